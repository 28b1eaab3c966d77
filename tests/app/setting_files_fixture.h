#pragma once
// Saves and loads of setting files through the headless backend: a factory
// image of the chosen size, a fixed clock, a user folder inside the fresh
// work folder, and the scripted file choice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/file_select_dlg.h"
#include "datastore/data_files.h"
#include "datastore/key_rows.h"
#include "datastore/process_globals.h"
#include "datastore/store_records.h"
#include "datastore/text_rows.h"
#include "files/setting_files.h"
#include "framework/headless.h"
#include "framework/text.h"
#include "tests/support/image_fixture.h"

// The command and value columns of the rendered i92 and i14 key rows.
inline std::string rendered_keys() {
    std::string out;
    for (int list : {key_rows_i92, key_rows_i14}) {
        usr_lcd(list);
        for (std::size_t r = 0; r < usr_all_rows && usr_all[r][0] != ' '; ++r)
            out += std::string(usr_all[r].data(), 16) + "|" + std::string(usr_all[r].data() + 64, 32) + "\n";
    }
    return out;
}

class SettingFilesTest : public ::testing::TestWithParam<std::uint8_t> {
protected:
    void SetUp() override {
        factory_image(GetParam());
        Size = GetParam();
        store_results_reset();
        std::tm t{};
        t.tm_year = 2024 - 1900;
        t.tm_mon = 2;
        t.tm_mday = 5;
        t.tm_hour = 9;
        t.tm_min = 7;
        user_header_clock_set(&t);
        CFileSelectDlg::SetClock(&t);
        corp_length = 40;
        std::memset(corp_data, ' ', corp_width);
        std::memcpy(corp_data, "ACME & <Sons>", 13);
        std::memset(name_data, ' ', name_width);
        std::memcpy(name_data, "Sato", 4);
        user_ = work_.path() / "user";
        std::filesystem::create_directories(user_);
    }
    void TearDown() override {
        user_header_clock_set(nullptr);
        CFileSelectDlg::SetClock(nullptr);
        setting_file_free_space_probe(nullptr);
        std::string all;
        for (const std::string& e : ui.take_errors()) all += "\n  " + e;
        EXPECT_TRUE(all.empty()) << "refused or unscripted:" << all;
        EXPECT_EQ(ui.pending(), 0u) << "scripted actions left over";
    }

    void save(int kind, const std::filesystem::path& file) {
        SetFileType = kind;
        ui.choose_file(file);
        if (std::filesystem::exists(file)) ui.answer(fw::IDYES);
        CFileSelectDlg engine;
        engine.WriteFile();
    }
    void load(int kind, const std::filesystem::path& file) {
        SetFileType = kind;
        ui.choose_file(file);
        CFileSelectDlg engine;
        engine.ReadFile();
    }
    // The texts (as UTF-8) of the message boxes shown since the last call.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const fw::Shown& s : ui.message_boxes()) out.push_back(fw::shown_text(s.text));
        ui.clear_record();
        return out;
    }
    // Every file and folder under the work folder, the user folder's own
    // files among them.
    std::vector<std::filesystem::path> everything() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(work_.path()))
            out.push_back(std::filesystem::relative(e.path(), work_.path()));
        std::sort(out.begin(), out.end());
        return out;
    }

    ScopedWorkFolder work_;
    std::filesystem::path user_;
    fw::HeadlessBackend ui;
    fw::ScopedBackend use{ui};
};
