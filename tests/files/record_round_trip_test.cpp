// Records written into the transfer files and decoded back onto a reset
// image give every row its value again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/name_lists.h"
#include "datastore/print_queries.h"
#include "datastore/text_rows.h"
#include "files/data_convert.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// The command and the value of every row of every list.
std::vector<std::vector<std::string>> rendered_values() {
    std::vector<std::vector<std::string>> lists;
    for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) {
        all_lcd(mode);
        std::vector<std::string> rows;
        for (std::size_t r = 0; r < lcd_all_rows && lcd_all[r][0] != ' '; ++r)
            rows.emplace_back(std::string(lcd_all[r].data(), usr_row::command_len) + "|" +
                              std::string(lcd_all[r].data() + usr_row::value, usr_row::value_len));
        lists.push_back(std::move(rows));
    }
    return lists;
}

// Decodes every record of a transfer file.
void decode_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    CDataConvert::StringToken(lines, text, "\r\n");
    std::string programme;
    for (std::string& line : lines) {
        if (line.starts_with("</")) {
            programme.clear();
        } else if (line.starts_with("<h") && line.ends_with(">")) {
            programme = line.substr(2, line.size() - 3);
        } else if (!programme.empty() && !line.empty()) {
            if (line.back() == ',') line.pop_back();
            CDataConvert::ConvXMLtoCmd_1Rec(programme, line);
        }
    }
}

// The programme number of a row key.
std::string programme_of(const std::string& row, std::size_t list) {
    const std::size_t width = list <= 1 || list >= 20 ? 4 : 3;
    return row.substr(1, width);
}

// The rows that differ, counted by programme.
using RenderedLists = std::vector<std::vector<std::string>>;
void count_differing(const RenderedLists& before, const RenderedLists& after, std::map<std::string, int>& differing) {
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t l = 0; l < before.size(); ++l) {
        ASSERT_EQ(before[l].size(), after[l].size());
        for (std::size_t r = 0; r < before[l].size(); ++r)
            if (before[l][r] != after[l][r]) ++differing[programme_of(before[l][r], l)];
    }
}

// Writes the factory image of `size`, decodes every record onto a cleared
// image (`onto_factory` false) or a factory image, and returns the
// programmes whose rows do not come back, with their counts.
std::map<std::string, int> round_trip(std::uint8_t size, bool onto_factory, const fs::path& out) {
    factory_image(size);
    CDataConvert::n080 = 0;
    fs::create_directories(out);
    std::vector<std::vector<std::string>> files_of_list;
    std::set<std::string> seen;
    for (int list = 0; list <= 25; ++list) {
        CDataConvert::ConvCmdtoXML(list, out, 0);
        std::vector<std::string> fresh;
        for (const auto& e : fs::directory_iterator(out))
            if (seen.insert(e.path().filename().string()).second) fresh.push_back(e.path().filename().string());
        std::sort(fresh.begin(), fresh.end());
        files_of_list.push_back(std::move(fresh));
    }
    const auto before = rendered_values();

    if (onto_factory)
        factory_image(size);
    else
        reset_image(size);
    for (const auto& files : files_of_list)
        for (const std::string& f : files) decode_file(out / f);
    const auto after = rendered_values();

    std::map<std::string, int> differing;
    EXPECT_EQ(before.size(), after.size());
    for (std::size_t l = 0; l < before.size() && l < after.size(); ++l) {
        EXPECT_EQ(before[l].size(), after[l].size());
        for (std::size_t r = 0; r < before[l].size() && r < after[l].size(); ++r)
            if (before[l][r] != after[l][r]) ++differing[programme_of(before[l][r], l)];
    }
    return differing;
}

std::string listed(const std::map<std::string, int>& differing) {
    std::string list;
    for (const auto& [p, n] : differing) list += p + ":" + std::to_string(n) + " ";
    return list;
}

class RecordRoundTrip : public ::testing::TestWithParam<std::uint8_t> {
protected:
    ScopedWorkFolder work_;
};
VQ_ALL_MODEL_SIZES(RecordRoundTrip);

// What a transfer does: the records land on a factory image.
TEST_P(RecordRoundTrip, DecodedRecordsGiveBackEveryValueOnAFactoryImage) {
    const auto differing = round_trip(GetParam(), true, work_.path() / "out");
    EXPECT_TRUE(differing.empty()) << listed(differing);
}

// The records alone carry the values: decoded onto a cleared image, every
// row comes back but for programmes that depend on state no record sets.
TEST_P(RecordRoundTrip, DecodedRecordsGiveBackTheValuesOnAClearedImage) {
    auto differing = round_trip(GetParam(), false, work_.path() / "out");
    // - 0301: its SET and GET take only entries up to sys_p0301_count, which
    //   the factory reset sets to 64 and no programme sets; on the cleared
    //   image the count is 0 and every row is refused.
    // - 419: its SET takes 1 up to a limit set by programme 418 (bits 7-6 of
    //   sys_opt_a byte 1213); the factory value 5 lies above the limit that
    //   the cleared image gives, so the keyed value is refused.
    // - 0084: its value reads back until the records of 710 (the port
    //   assignment) are decoded later in the set, which clear it.
    for (const char* p : {"0084", "0301", "419"}) differing.erase(p);
    EXPECT_TRUE(differing.empty()) << listed(differing);
}

// A settings text that records every block applied to it; w025 holds
// several hundred lines.
std::map<std::string, std::string> applied_blocks;

std::string w025_lines() {
    std::string text;
    for (int n = 1; n <= 600; ++n) text += std::to_string(100000 + n) + ",1,2,\r\n";
    return text;
}
std::string recorded_text(std::string_view names) {
    const std::string tag(names);
    const std::string body = tag == "w025" ? w025_lines() : "001@" + tag + ",\r\n";
    return "<" + tag + ">\r\n" + body + "</" + tag + ">\r\n";
}
int record_apply(std::string_view name, std::string_view text) {
    applied_blocks[std::string(name)] += std::string(text);
    return 1;
}
const WdataProvider recording_provider{recorded_text, record_apply};

class DataSettingRoundTrip : public ::testing::TestWithParam<std::uint8_t> {
protected:
    void SetUp() override {
        previous_ = wdata_install(&recording_provider);
        applied_blocks.clear();
    }
    void TearDown() override { wdata_install(previous_); }
    ScopedWorkFolder work_;
    const WdataProvider* previous_ = nullptr;
};
VQ_ALL_MODEL_SIZES(DataSettingRoundTrip);

TEST_P(DataSettingRoundTrip, LoadedFileGivesBackEveryProgrammeNameAndBlock) {
    const std::uint8_t size = GetParam();
    factory_image(size);
    CDataConvert::n080 = 0;
    // Changes: members of group 1 of 0084 and three name tables.
    for (const char* c : {"*00840101101#", "*00840102102#", "*00840103103#", "*00840104104#",
                          "*00840105501#", "*00840106502#"}) {
        char line[64] = {};
        std::strcpy(line, c);
        SetComm(line, sizeof line);
    }
    ASSERT_EQ(SetAnsmsgName(7, "ANS-7"), 1);
    ASSERT_EQ(SetTenantName(48, "TENANT"), 1);
    ASSERT_EQ(SetServiceName(2, 100, "SERVICE"), 1);
    const fs::path file = work_.path() / "data.txt";
    ASSERT_EQ(CDataConvert::ConvCmdtoXML_2(file), 1);
    const auto before = rendered_values();

    reset_image(size);
    ASSERT_NE(rendered_values(), before);
    CDataConvert::StartDataSetRead();
    ASSERT_EQ(CDataConvert::ConvXMLtoCmd_Text(file), 1);
    const auto after = rendered_values();

    std::map<std::string, int> differing;
    ASSERT_NO_FATAL_FAILURE(count_differing(before, after, differing));
    // The two of the record round trip onto a cleared image above that
    // keying cannot give back.
    const std::set<std::string> exceptions = {"0301", "419"};
    std::string list;
    for (const auto& [p, n] : differing)
        if (!exceptions.contains(p)) list += p + ":" + std::to_string(n) + " ";
    EXPECT_TRUE(list.empty()) << list;

    char name[21] = {};
    GetAnsmsgName(7, name);
    EXPECT_STREQ(name, "ANS-7");
    GetTenantName(48, name);
    EXPECT_STREQ(name, "TENANT");
    GetServiceName(2, 100, name);
    EXPECT_STREQ(name, "SERVICE");

    for (int t = 0; CDataConvert::wcom[t][0] != '\0'; ++t) {
        const std::string tag = CDataConvert::wcom[t];
        EXPECT_EQ(applied_blocks[tag], tag == "w025" ? w025_lines() : "001@" + tag + ",\r\n") << tag;
    }
    EXPECT_EQ(applied_blocks.size(), 22u);
}

}  // namespace
