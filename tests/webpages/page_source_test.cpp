// The page-definition table: what it refuses, and that the compiled
// descriptor sets and the page folders are the ones it gives.

#include "tools/make_pages/page_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "datastore/print_queries.h"
#include "engine/codes_ports.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/wdata_fixture.h"
#include "webpages/page_names.h"
#include "webpages/param_fields.h"
#include "webpages/wdata_text.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_root = VQ_SOURCE_ROOT;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string counts_lines() {
    std::string out;
    for (int s = 0; s < 3; ++s) {
        out += std::string("counts ") + "bls"[s];
        for (int n : page_item_counts[s]) out += " " + std::to_string(n);
        out += "\n";
    }
    return out;
}

std::string parse_error(const std::string& text, bool models = false) {
    PageSource src;
    std::string error;
    if (!page_source_parse(text, src, error)) return error;
    if (models && !page_source_check_models(src, error)) return error;
    return "";
}

TEST(PageSource, RefusedLinesNameTheirLine) {
    const std::string head = counts_lines() + "group 01 01hosyu T\npage 02 P\nitem 1 bls\n";  // lines 1..6
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {head + "fieldx h0002 - - - num L\n", "line 7: unknown line kind"},
        {head + "field h0002 - - - num\n", "line 7: a field needs"},
        {head + "field h0002_%d 1-2,1-3 - - num L\n", "line 7: the name format needs one conversion per dimension"},
        {head + "field h0002_%03x 1-2 - - num L\n", "line 7: the name format takes only"},
        {head + "field x0002 - - - num L\n", "line 7: the name x0002 is not a form-field name"},
        {head + "field h2 - - - num L\n", "line 7: the name h2 is not"},
        {head + "field h0001_%02d 1-100 - - num L\n", "line 7: an index does not fit"},
        {head + "field h0070_%dn%d 1-3,1-3 - 11 num L\n", "line 7: NEST must name every dimension once"},
        {head + "field h0002 - - - big L\n", "line 7: KIND must be"},
        {head + "item 100 b\n", "line 7: item 100 lies beyond the items of its page"},
        {head + "field h0002 - - - num L\nitem 1 s\n", "line 8: item 1 is defined twice"},
        {head, "line 6: an item needs at least one field"},
        {head + "field h0002 - - - num L\npage 03 Q\nfield h0008 - - - num L\n", "line 9: a field needs an item"},
        {"counts b 1 2 3\n", "line 1: counts needs a set"},
        {"# x\ncounts s 99 16 68 99 17 60 59 76 80 70 2 39 45 53 26 6 3 1 1 16 42 29 7 39 5 14 13 6 1\n",
         "line 2: page 2 of set s must have 15 items, not 16"},
    };
    for (const Case& c : cases) {
        const std::string error = parse_error(c.text);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    }
}

TEST(PageSource, FieldsBeyondTheModelAreRefused) {
    ScopedWorkFolder work;
    const std::string head = counts_lines() + "group 01 01hosyu T\npage 02 P\n";  // lines 1..5
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        // Port groups beyond the small model.
        {head + "item 1 bls\nfield h0021_%d 1-9 - - num L\n", "line 7 (board B): h0021_5 cannot be read"},
        {head + "item 1 bls\nfield h0001_%d 1-2 - - num L\nfield h0003 - - - num L\n", "line 8 (board B): no programme"},
        {head + "item 1 bls\nfield h0001 - - - num L\n", "line 7 (board B): h0001 needs 1 address parts"},
        {head + "item 1 bls\nfield h0070_%dn%d 1-3,1-4 - 10 num L\n", "line 7 (board B): h0070_1n4 names value 4"},
        {head + "item 1 s\nfield w010_%03dn%d 1-61,1-5 - 10 text L\n", "line 7 (small): w010_061n1 lies beyond"},
        {head + "item 1 bls\nfield m018_%05d 10000-10000 - - text L\n", "line 7"},
        // Reached through the command page only.
        {head + "item 1 bls\nfield h0999 - - - num L\n", "line 7 (board B): programme 0999 is keyed on the command page only"},
        {head + "item 1 bls\nfield h0205_%d 1-2 - - num L\n", "line 7 (board B): programme 0205 is keyed"},
    };
    for (const Case& c : cases) {
        const std::string error = parse_error(c.text, true);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text << " -> " << error;
    }
    EXPECT_EQ(parse_error(head + "item 1 s\nfield w010_%03dn%d 1-60,1-5 - 10 text L\n", true), "");
}

TEST(PageSource, TheCompiledSetsAndFoldersAreTheTables) {
    ScopedWorkFolder work;
    PageSource src;
    std::string error;
    ASSERT_TRUE(page_source_parse(read_text(source_root / "webpages/page_defs.txt"), src, error)) << error;
    ASSERT_TRUE(page_source_check_models(src, error)) << error;
    // Every item of the table is the compiled item of its set, descriptor by
    // descriptor.
    for (const SrcItem& item : src.items)
        for (int set = 0; set < 3; ++set) {
            if ((item.sets & (1u << set)) == 0 || item.item == 0) continue;
            const page_item compiled = page_desc_tables(set).pages[item.group - 1][static_cast<std::size_t>(item.item) - 1];
            ASSERT_EQ(compiled.size(), item.fields.size()) << item.line;
            for (std::size_t k = 0; k < compiled.size(); ++k) {
                const field_desc& d = *compiled[k];
                const SrcField& f = item.fields[k];
                EXPECT_STREQ(d.format, f.format.c_str()) << item.line;
                EXPECT_EQ(d.repeat, f.repeat) << item.line;
                EXPECT_TRUE(std::equal(d.ranges.begin(), d.ranges.end(), f.ranges.begin(), f.ranges.end()) ||
                            (f.ranges.empty() && d.count == 0))
                    << item.line;
            }
        }
    for (int set = 0; set < 3; ++set)
        for (int p = 0; p < page_count; ++p)
            EXPECT_EQ(static_cast<int>(page_desc_tables(set).pages[p].size()), page_item_counts[set][p]);
    // Every page name the server registers, and the start pages, are in each folder.
    for (const std::string& folder : page_output_folders()) {
        for (const std::string& name : html_srctbl) EXPECT_TRUE(fs::exists(source_root / folder / "hoshu" / name)) << name;
        for (const char* start : {"hoshu.html", "hoshu_hkisei.html", "hoshu_kyohi.html", "hoshu/command.html",
                                  "hoshu/11kiseikyohi_01m.html", "hoshu/11kiseikyohi_02m.html", "hoshu/common.js",
                                  "hoshu/menu.js", "hoshu/md5.js", "hoshu/style.css"})
            EXPECT_TRUE(fs::exists(source_root / folder / start)) << folder << "/" << start;
    }
}

// The settings text walks the same descriptors: each web block has one
// record per field key of the table for the model.
class PageSourceText : public WdataSizeTest {};

TEST_P(PageSourceText, WebBlocksHaveARecordPerKey) {
    PageSource src;
    std::string error;
    ASSERT_TRUE(page_source_parse(read_text(source_root / "webpages/page_defs.txt"), src, error)) << error;
    static constexpr unsigned set_of_size[3] = {1u << page_set_small, 1u << page_set_large, 1u << page_set_board_b};
    std::map<std::string, std::set<std::string>> keys;
    for (const SrcItem& item : src.items) {
        if ((item.sets & set_of_size[GetParam()]) == 0) continue;
        for (const SrcField& f : item.fields) {
            // The port settings are exported over the model's whole port list.
            if (f.format[0] != 'w' || f.format.starts_with("w025")) continue;
            struct Ctx {
                std::set<std::string>* keys;
            } ctx{&keys[f.format.substr(0, 4)]};
            const field_desc d = f.desc();
            fielddesc_walk(d, nullptr,
                           [](const char* fmt, const page_index& ix, void* arg) {
                               const std::string name = page_name_of(fmt, ix);
                               static_cast<Ctx*>(arg)->keys->insert(name.substr(0, name.find('n')));
                               return 0;
                           },
                           &ctx);
        }
    }
    ASSERT_EQ(keys.count("w010"), 1u);
    EXPECT_EQ(keys["w010"].size(), GetParam() == 0 ? 60u : GetParam() == 1 ? 300u : 420u);
    for (const auto& [block, records] : keys) {
        std::string text;
        getWdata(block, text);
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), records.size() + 2) << block;
        EXPECT_EQ(text.substr(0, 6), "<" + block + ">") << block;
    }
}

VQ_ALL_MODEL_SIZES(PageSourceText);

const SrcField* only_field(const PageSource& src) { return &src.items.back().fields.back(); }

TEST(PageSource, RowsPerIndexBlocksEditSlotsAndRequestLists) {
    const std::string head = counts_lines() + "group 19 19one T\npage 01 P\n";  // lines 1..5
    PageSource src;
    std::string error;
    // A row for each port of each set, the other dimensions kept.
    ASSERT_TRUE(page_source_parse(head + "item 1 bls\nfield i92_%03d_%02dn%d rows:101-102,1-36,1-3+201,1-36,1-3 - 210 text/e23 L\n",
                                  src, error))
        << error;
    const SrcField* f = only_field(src);
    EXPECT_EQ(f->repeat, 3);
    EXPECT_EQ(f->count, 1);
    EXPECT_EQ(f->ranges, (std::vector<std::uint16_t>{101, 101, 1, 36, 1, 3, 102, 102, 1, 36, 1, 3, 201, 201, 1, 36, 1, 3}));
    EXPECT_EQ(f->edit_slots, "23");
    // Blocks of entries with further dimensions.
    ASSERT_TRUE(page_source_parse(head + "item 0 bls\nfield m071_%04d_%d blocks:2x10,3-4 - 10 ro L\n", src, error)) << error;
    f = only_field(src);
    EXPECT_EQ(f->repeat, 2);
    EXPECT_EQ(f->dims, 2);
    EXPECT_TRUE(f->request);
    EXPECT_EQ(f->ranges, (std::vector<std::uint16_t>{0, 9, 3, 4, 10, 19, 3, 4}));
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {head + "item 1 bls\nfield h0002 - - - num/e2 L\n", "line 7: a KIND suffix must read"},
        {head + "item 1 bls\nfield i92_%03d_%02dn%d rows:101-102,1-36,1-3/103,1-36,1-3 - 210 text L\n",
         "line 7: rows: takes one row of sets"},
        {head + "item 1 bls\nfield m071_%04d_%d blocks:2x10,3-4/5-6 - 10 ro L\n", "line 7: blocks must read"},
        {head + "item 0 bls\nfield h0002 - - - num L\n", "line 7: a request list reads 'm' and 'w' names only"},
        {head + "item 0 bls\nfield m072_%03d 1-2 - - ro L\nitem 0 s\n", "line 8: item 0 is defined twice"},
        {counts_lines() + "group 19 19one T\npage - -\nitem 0 bls\n", "line 6: a request list needs a page"},
    };
    for (const Case& c : cases) {
        error = "";
        page_source_parse(c.text, src, error);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    }
    // A request list on each of two pages of a group.
    EXPECT_EQ(parse_error(head + "item 0 bls\nfield m072_%03d 1-2 - - ro L\npage 02 Q\nitem 0 bls\nfield m072_%03d 3-4 - - ro L\n"),
              "");
    // Request lists stay out of the descriptor sets.
    ASSERT_TRUE(page_source_parse(read_text(source_root / "webpages/page_defs.txt"), src, error)) << error;
    const std::string inc = read_text(source_root / "webpages/page_desc_gen.inc");
    EXPECT_EQ(inc.find("m071_"), std::string::npos);
    EXPECT_NE(inc.find("m069_"), std::string::npos);
}

// The names of the families of one page group in one set, by walking them.
std::vector<std::string> group_names(const PageSource& src, int group, unsigned set_bit, std::string_view prefix) {
    std::vector<std::string> out;
    for (const SrcItem& item : src.items) {
        if (item.group != group || (item.sets & set_bit) == 0) continue;
        for (const SrcField& f : item.fields) {
            if (!f.format.starts_with(prefix)) continue;
            const field_desc d = f.desc();
            fielddesc_walk(d, nullptr,
                           [](const char* fmt, const page_index& ix, void* arg) {
                               static_cast<std::vector<std::string>*>(arg)->push_back(page_name_of(fmt, ix));
                               return 0;
                           },
                           &out);
        }
    }
    return out;
}

class PageSourceGroups : public WdataSizeTest {
protected:
    void SetUp() override {
        WdataSizeTest::SetUp();
        std::string error;
        ASSERT_TRUE(page_source_parse(read_text(source_root / "webpages/page_defs.txt"), src_, error)) << error;
    }
    unsigned set_bit() const {
        static constexpr unsigned bits[3] = {1u << page_set_small, 1u << page_set_large, 1u << page_set_board_b};
        return bits[GetParam()];
    }
    PageSource src_;
};

// The web and app group carries every item of the web table, and the
// settings text of that group has exactly those blocks.
TEST_P(PageSourceGroups, TheWebGroupCarriesEveryWebItem) {
    std::set<std::string> defined, carried, exported;
    for (std::uint32_t n = 0; n <= w_item_defs.highest; ++n) {
        if (w_item_defs.find(n) == nullptr) continue;
        char tag[8];
        std::snprintf(tag, sizeof tag, "w%03u", n);
        defined.insert(tag);
    }
    for (const std::string& name : group_names(src_, 22, set_bit(), "w")) carried.insert(name.substr(0, 4));
    EXPECT_EQ(carried, defined);
    std::string text;
    getWdata("w0", text);
    for (std::size_t at = text.find("<w"); at != std::string::npos; at = text.find("<w", at + 1))
        exported.insert(text.substr(at + 1, 4));
    EXPECT_EQ(exported, defined);
}

// The key settings and the per-port web items cover every port of the
// model, each once.
TEST_P(PageSourceGroups, PortFamiliesCoverEveryPortOfTheModel) {
    std::set<int> ports;
    for (int p = 100; p < 1000; ++p) {
        const std::uint16_t index = port_no_to_index(static_cast<std::uint16_t>(p));
        if (index != 0 && index != 65535) ports.insert(p);
    }
    const struct {
        int group;
        const char* prefix;
        std::size_t per_port;  // names of one port
    } families[] = {{19, "i92", 36 * 3}, {18, "i14", 16 * 8 * 2}, {22, "w015", 2}, {23, "m069", 3}};
    for (const auto& fam : families) {
        std::map<int, std::size_t> seen;
        for (const std::string& name : group_names(src_, fam.group, set_bit(), fam.prefix))
            ++seen[std::atoi(name.c_str() + name.find('_') + 1)];
        std::set<int> got;
        for (const auto& [port, n] : seen) {
            if (port < 100) continue;  // the virtual extensions of the extension list
            got.insert(port);
            EXPECT_EQ(n, fam.per_port) << fam.prefix << " " << port;
        }
        EXPECT_EQ(got, ports) << fam.prefix;
    }
}

VQ_ALL_MODEL_SIZES(PageSourceGroups);

}  // namespace
