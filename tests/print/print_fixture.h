#pragma once
// The print dialogs under test: the headless window backend, the recording
// report output, a fresh work folder with command lists of the test's own,
// and a fixed date. Programme 0081 answers through a GET of the test that
// shows a running count (or a chosen text), so every row is known.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "datastore/model_size.h"
#include "datastore/text_rows.h"
#include "engine/prog_table.h"
#include "engine/term.h"
#include "framework/headless.h"
#include "framework/report/recording_output.h"
#include "framework/report/report.h"
#include "framework/text.h"
#include "print/print_support.h"
#include "tests/support/image_fixture.h"
#include "tests/support/slot_swap.h"

namespace print_test {

inline int shown_count = 0;
inline std::string shown_text;  // when set, shown instead of the count

inline PROG_SET_RESULT counting_get(T_TERM_REC* rec) {
    const std::string shown = shown_text.empty() ? "R" + std::to_string(++shown_count) : shown_text;
    std::size_t p = rec->write_pos;
    for (char c : shown)
        if (p < prog_text_len) rec->prog_line[p++] = c;
    rec->write_pos = static_cast<std::uint8_t>(p);
    return prog_ok;
}

inline PROG_SET_RESULT refused_set(T_TERM_REC*) { return prog_invalid; }

// The display text of the row that the count n shows.
inline std::string row_text(int n) { return "0081=001-R" + std::to_string(n) + "c"; }

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(1); }
    void TearDown() override {
        cmd_list_folder_set({});
        report_folder_set({});
        print_date_set(std::nullopt);
        wr::WRExit(work_);
    }

    void prepare(std::uint8_t size) {
        reset_image(size);
        size_ = size;
        folder_ = work_folder_.path() / "Command";
        std::filesystem::create_directories(folder_);
        cmd_list_folder_set(folder_);
        print_date_set(PrintDate{2026, 4, 1});
        shown_count = 0;
        shown_text.clear();
    }

    // A read list of `rows` commands for a mode of the current size.
    void write_list(std::uint32_t mode, int rows) {
        std::ofstream out(folder_ / cmd_list_name(false, mode, cmd_size_letter(size_)));
        for (int i = 0; i < rows; ++i) out << hex_line("*0081001#") << "\n";
        out << hex_line("\xFF") << "\n";
    }

    void write_baseline(const std::string& text) {
        std::ofstream(folder_.parent_path() / changes_baseline_name(size_), std::ios::binary) << text;
    }

    static std::string hex_line(std::string_view keys) {
        std::string s;
        char buf[4];
        for (std::size_t i = 0; i < cmd_record_len; ++i) {
            const unsigned char c = i < keys.size() ? static_cast<unsigned char>(keys[i]) : 0;
            std::snprintf(buf, sizeof buf, i == 0 ? "%02X" : " %02X", c);
            s += buf;
        }
        return s;
    }

    // The lines of a page, slot by slot, up to the first empty slot.
    static std::vector<std::string> lines(const wr::Page& page) {
        std::vector<std::string> out;
        for (int i = 1; i <= print_lines_per_page; ++i) {
            const std::string t = page.text("Com" + std::to_string(i));
            if (t.empty()) break;
            out.push_back(t);
        }
        return out;
    }

    const std::vector<wr::Page>& preview_pages() const {
        static const std::vector<wr::Page> none;
        return out_.previews().empty() ? none : out_.previews().back().pages;
    }

    std::vector<std::string> message_texts() const {
        std::vector<std::string> texts;
        for (const fw::Shown& s : ui_.message_boxes()) texts.push_back(fw::shown_text(s.text));
        return texts;
    }

    ScopedWorkFolder work_folder_;
    std::filesystem::path folder_;
    std::uint8_t size_ = 1;
    fw::HeadlessBackend ui_;
    fw::ScopedBackend use_ui_{ui_};
    wr::RecordingOutput out_;
    wr::ScopedOutput use_out_{out_};
    ScopedSlots slots_{refused_set, counting_get, {44}};
    wr::WRWORK work_;
};

// The output side alone, for prints that read the store: the headless
// backend, the recording output and a fixed date. The test sets up the image.
class PrintOutput {
protected:
    PrintOutput() { print_date_set(PrintDate{2026, 4, 1}); }
    ~PrintOutput() {
        print_date_set(std::nullopt);
        wr::WRExit(work_);
    }

    // Previews the print of a created dialog; the pages shown.
    template <class Dlg>
    const std::vector<wr::Page>& preview(Dlg& dlg) {
        static const std::vector<wr::Page> none;
        EXPECT_EQ(dlg.PrintReport(dlg.GetSafeHwnd(), 1, ""), 1) << wr::WRGetLastErrorText();
        EXPECT_TRUE(ui_.message_boxes().empty());
        return out_.previews().empty() ? none : out_.previews().back().pages;
    }

    ScopedWorkFolder work_folder_;
    fw::HeadlessBackend ui_;
    fw::ScopedBackend use_ui_{ui_};
    wr::RecordingOutput out_;
    wr::ScopedOutput use_out_{out_};
    wr::WRWORK work_;
};

// The same on each model size.
class PrintSizeTest : public ::testing::TestWithParam<std::uint8_t>, protected PrintOutput {
protected:
    void SetUp() override { reset_image(GetParam()); }
};

}  // namespace print_test
