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
#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "engine/prog_table.h"
#include "tools/make_command_lists/command_lists.h"
#include "webpages/page_script.h"
#include "webpages/query_form.h"

namespace {

namespace fs = std::filesystem;

// Reads the page-definition table and holds it against what is built from it. The text goes
// through page_source_parse, then page_source_expand where programme lists matter, then
// page_source_check_models where names must answer on a model. The refusal tests feed short texts
// and compare the error message. The coverage tests turn descriptors into field names with
// fielddesc_walk and page_name_of, and compare these as sets with the command lists, the settings
// text or the model's ports. File paths start at source_root, which comes from the build.
const fs::path source_root = VQ_SOURCE_ROOT;

// Binary mode keeps the bytes and line ends as they are in the file. A file that cannot be opened
// reads as an empty string, so a caller notices it only through its own checks.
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

// Returns the first error, or an empty string if the text is accepted. With models set, the names
// are also checked against the models; programme lists are not expanded here, so errors found by
// the expansion cannot come out of this helper.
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
        {head + "field h0002 - - - num L\ngroup 02 02system S\nprogs 0002 num L\n",
         "line 9: a programme list needs a page line"},
        {head + "field h0002 - - - num L\npage 03 Q\nprogs 0002-0001 num L\n", "line 9: a programme list takes"},
        {head + "field h0002 - - - num L\npage 03 Q\nprogs 0002,12 num L\n", "line 9: a programme list takes"},
        {head + "field h0002 - - - num L\npage 03 Q\nprogs 0002-100 num L\n", "line 9: a programme list takes"},
        {head + "field h0002 - - - num L\npage 03 Q\nprogs 0002 big L\n", "line 9: KIND must be"},
        {head + "field h0002 - - - num L\npage 03 Q\nprogs 0002 num\n", "line 9: a programme list needs LIST"},
        {head + "field h0002 - - - num L\npage 05-04 Q\n", "line 8: a page number must be two digits"},
        {head + "field h0002 - - - num L\npage 03-05 Q\npage 05 R\n", "line 9: the page 01hosyu_05m is defined twice"},
        {"counts b 1 2 3\n", "line 1: counts needs a set"},
        {"# x\ncounts s 99 16 68 99 17 60 59 76 80 70 2 39 45 53 26 6 3 1 1 16 42 29 7 39 5 14 13 6 1\n",
         "line 2: page 2 of set s must have 15 items, not 16"},
    };
    for (const Case& c : cases) {
        const std::string error = parse_error(c.text);
        // The message is compared up to the length of the expected text, so its wording may go on
        // after that. If the text is wrongly accepted the error is empty, and the comparison fails
        // too.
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
    // These texts parse, and fail when their names are tried on a model. The message gives the
    // first name that fails, not the whole range: h0021_%d over 1-9 is reported at h0021_5. An
    // item for all three sets is reported for board B here, an item for set s alone for the small
    // model.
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
    // The counterpart of the refused 1-61 above: 60 is the last row the small model has, so the
    // same field must pass with 1-60.
    EXPECT_EQ(parse_error(head + "item 1 s\nfield w010_%03dn%d 1-60,1-5 - 10 text L\n", true), "");
}

TEST(PageSource, TheCompiledSetsAndFoldersAreTheTables) {
    ScopedWorkFolder work;
    PageSource src;
    std::string error;
    ASSERT_TRUE(page_source_parse(read_text(source_root / "webpages/page_defs.txt"), src, error)) << error;
    ASSERT_TRUE(page_source_expand(src, error)) << error;
    ASSERT_TRUE(page_source_check_models(src, error)) << error;
    // Every item of the table is the compiled item of its set, descriptor by
    // descriptor.
    for (const SrcItem& item : src.items)
        for (int set = 0; set < 3; ++set) {
            // The sets value holds one bit per set, so an item for two sets is compared twice.
            // Item 0 is a request list and has no place in the compiled tables; without this check
            // the index below would be item 0 minus 1.
            if ((item.sets & (1u << set)) == 0 || item.item == 0) continue;
            // Groups and items count from 1 in the source and from 0 in the tables, so item 2 of
            // group 1 is pages[0][1].
            const page_item compiled = page_desc_tables(set).pages[item.group - 1][static_cast<std::size_t>(item.item) - 1];
            ASSERT_EQ(compiled.size(), item.fields.size()) << item.line;
            for (std::size_t k = 0; k < compiled.size(); ++k) {
                const field_desc& d = *compiled[k];
                const SrcField& f = item.fields[k];
                EXPECT_STREQ(d.format, f.format.c_str()) << item.line;
                EXPECT_EQ(d.repeat, f.repeat) << item.line;
                // The four-iterator form also compares lengths, so a missing or extra range fails.
                // A field without dimensions has no ranges in the source and passes on a compiled
                // count of 0, whatever its compiled ranges hold.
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
        // The names are looked up in the source tree, in the hoshu directory of each output
        // folder, so a page that was defined but not generated into one of the folders is reported
        // by name.
        for (const std::string& name : html_srctbl) EXPECT_TRUE(fs::exists(source_root / folder / "hoshu" / name)) << name;
        for (const char* start : {"hoshu.html", "hoshu_hkisei.html", "hoshu_kyohi.html", "hoshu/command.html",
                                  "hoshu/11kiseikyohi_01m.html", "hoshu/11kiseikyohi_02m.html", "hoshu/common.js",
                                  "hoshu/menu.js", "hoshu/md5.js", "hoshu/style.css"})
            EXPECT_TRUE(fs::exists(source_root / folder / start)) << folder << "/" << start;
    }
}

// The GET keys of every programme field of a set's items, and the names in
// page order.
std::set<std::string> programme_keys(const PageSource& src, int set, std::vector<std::string>* names = nullptr) {
    // The walk takes a plain function and a void pointer, so the lambda below cannot capture
    // anything; this struct carries both results to it.
    struct Ctx {
        std::set<std::string>* keys;
        std::vector<std::string>* names;
    };
    std::set<std::string> keys;
    Ctx ctx{&keys, names};
    for (const SrcItem& item : src.items) {
        if ((item.sets & (1u << set)) == 0) continue;
        for (const SrcField& f : item.fields) {
            // Programme fields are the ones whose name starts with 'h'. Other fields have no key
            // text to compare with the command lists.
            if (f.format[0] != 'h') continue;
            const field_desc d = f.desc();
            fielddesc_walk(d, nullptr,
                           [](const char* fmt, const page_index& ix, void* arg) {
                               auto* c = static_cast<Ctx*>(arg);
                               const std::string name = page_name_of(fmt, ix);
                               // The key text leaves out the value part, so h0070_1n1, h0070_1n2
                               // and h0070_1n3 all insert *00701# and the set keeps one entry. The
                               // names list keeps each name, repeats included, which lets a caller
                               // detect a name defined twice.
                               c->keys->insert(page_get_text(name));
                               if (c->names != nullptr) c->names->push_back(name);
                               return 0;
                           },
                           &ctx);
        }
    }
    return keys;
}

// Indexed by model size, where 0 is small, 1 is large and 2 is board B. The sets are numbered in
// the order b, l, s, so a model size must go through this table before it can serve as a set
// number.
constexpr int set_of_model[3] = {page_set_small, page_set_large, page_set_board_b};

// The programmes of the command lists that the pages carry: every address
// of the lists whose programme takes a value, but the command-page ones and
// the dial keys '*' and '#' that a field name cannot hold.
std::vector<std::string> page_commands(std::uint8_t size) {
    // This call must come first: command_lists_make takes no size, so the model can reach it only
    // through the state prepared here.
    command_lists_image(size);
    std::vector<std::string> out;
    for (const ModeList& list : command_lists_make())
        for (const CommandPair& c : list.commands) {
            // The read text starts with '*', then the programme number. Numbers that begin with 0
            // or 9 have four digits and the others three, so *00701# belongs to 0070 and a text
            // starting with *100 to programme 100.
            const std::size_t digits = c.read[1] == '0' || c.read[1] == '9' ? 4 : 3;
            const std::string number = c.read.substr(1, digits);
            const T_PROG_REC& rec = prog_def_table[prog_index_of_code(number)];
            // A and B in a read text are the letters looked for here to find addresses with the
            // two dial keys. Dropping one of these three conditions would report addresses as
            // missing that the pages leave out on purpose.
            if (command_page_only(number) || prog_value_count(rec) == 0 ||
                c.read.find_first_of("AB") != std::string::npos)
                continue;
            out.push_back(c.read);
        }
    return out;
}

class PageSourceModels : public ImageSizeTest {};

TEST_P(PageSourceModels, EveryListedProgrammeAddressIsOnAPage) {
    PageSource src;
    std::string error;
    ASSERT_TRUE(page_source_parse(read_text(source_root / "webpages/page_defs.txt"), src, error)) << error;
    ASSERT_TRUE(page_source_expand(src, error)) << error;
    const int set = set_of_model[GetParam()];
    const std::set<std::string> keys = programme_keys(src, set);
    std::set<std::string> missing_programmes;
    std::size_t missing = 0, listed = 0;
    for (const std::string& read : page_commands(GetParam())) {
        ++listed;
        // The comparison goes one way: each listed address must have a field, while a field
        // without a listed address is not reported here. Just the programme numbers are collected,
        // which keeps the failure message short when a whole programme is missing.
        if (keys.count(read) != 0) continue;
        ++missing;
        missing_programmes.insert(read.substr(1, read[1] == '0' || read[1] == '9' ? 4 : 3));
    }
    std::string names;
    for (const std::string& n : missing_programmes) names += " " + n;
    EXPECT_EQ(missing, 0u) << "addresses of the command lists on no page; programmes:" << names;
    // Without a lower limit an empty command list would pass, since nothing could then be missing.
    EXPECT_GT(listed, 1000u);
    // Every item of a programme list stays within the page's items and its
    // script (each row of it) fits the room the server gives.
    set_io_syssize(GetParam());
    Crstprc();
    std::vector<char> buf(65536);
    for (const SrcItem& item : src.items) {
        // Items without a page have no script to request. The test on 'h' also keeps out request
        // lists, whose item number is 0 and whose fields the parser limits to 'm' and 'w' names.
        if ((item.sets & (1u << set)) == 0 || item.page.empty() || item.fields.front().format[0] != 'h') continue;
        // Keeps the page name up to the underscore and puts the item number after it: item 12 on
        // page 01hosyu_02m is requested as 01hosyu_12m.js. The page's own number plays no part in
        // the script name.
        const std::string js = item.page.substr(0, item.page.find('_') + 1) + std::to_string(item.item) + "m.js";
        ASSERT_LE(item.item, page_item_counts[set][item.group - 1]) << js;
        const int rows = item.fields.front().repeat;
        // The first and the last row are tried. An item with one row makes the same call twice,
        // without a row parameter.
        for (const int row : {1, rows}) {
            const std::string params = std::to_string(row);
            EXPECT_GE(ExecCmdFromFile(js.c_str(), buf.data(), static_cast<int>(buf.size()),
                                      rows > 1 ? params.c_str() : nullptr),
                      0)
                << js << " row " << row;
        }
    }
}

// A removed programme list leaves its programmes on no page: the check above
// names them.
TEST(PageSource, AProgrammeLeftOffIsNamed) {
    ScopedWorkFolder work;
    PageSource src;
    std::string error;
    std::string text = read_text(source_root / "webpages/page_defs.txt");
    const std::size_t at = text.find("progs 9200-9299");
    ASSERT_NE(at, std::string::npos);
    // The 15 characters replaced are exactly the text searched for, so the rest of the line stays
    // valid. The list now ends at 9209, which makes 9210 the first programme without a page.
    text.replace(at, 15, "progs 9200-9209");
    ASSERT_TRUE(page_source_parse(text, src, error)) << error;
    ASSERT_TRUE(page_source_expand(src, error)) << error;
    // The page set and the size 0 given to page_commands below must mean the same model; otherwise
    // 9210 could be missing for another reason.
    const std::set<std::string> keys = programme_keys(src, page_set_small);
    bool named = false;
    for (const std::string& read : page_commands(0)) named |= keys.count(read) == 0 && read.starts_with("*9210");
    EXPECT_TRUE(named);
}

TEST(PageSource, ProgrammeListsExpandFromTheEngine) {
    ScopedWorkFolder work;
    const std::string text = counts_lines() +
                             "group 01 01hosyu T\npage 02-03 P\nprogs 0001,0030,0070,0007,0288 num 保守\n"
                             "group 02 02system S\npage 01 Q\nprogs 0070 num X\n";
    PageSource src;
    std::string error;
    ASSERT_TRUE(page_source_parse(text, src, error)) << error;
    EXPECT_FALSE(page_source_expand(src, error));
    EXPECT_EQ(error, "line 9: programme 0070 is listed on line 6 too");

    // The second group is cut off to remove the duplicate. The range 100-199 adds enough items to
    // fill page 02, so that the run 02-03 has to move on to page 03.
    ASSERT_TRUE(page_source_parse(text.substr(0, text.find("group 02")) + "progs 100-199 num 発信\n", src, error))
        << error;
    ASSERT_TRUE(page_source_expand(src, error)) << error;
    ASSERT_TRUE(page_source_check_models(src, error)) << error;
    // 0007 (command page) and 0288 (no value) are left out; one item each
    // of the others, numbered from 1, their formats from the programme table.
    std::map<std::string, const SrcItem*> by_format;
    std::set<std::string> pages;
    for (const SrcItem& item : src.items) {
        ASSERT_EQ(item.fields.size(), 1u);
        pages.insert(item.page);
        // Items from the 100-199 range count for the page check above but stay out of the map,
        // which is meant to hold the programmes listed one by one.
        if (!item.fields[0].format.starts_with("h0")) continue;
        by_format[item.fields[0].format] = &item;
        // The two characters of the label take three bytes each in UTF-8, hence 6.
        EXPECT_EQ(item.fields[0].label.substr(0, 6), "保守");
    }
    // The run moves on to its second page when the first is full.
    EXPECT_EQ(pages, (std::set<std::string>{"01hosyu_02m", "01hosyu_03m"}));
    ASSERT_EQ(by_format.size(), 3u);
    ASSERT_EQ(by_format.count("h0001_%d"), 1u);
    ASSERT_EQ(by_format.count("h0030_%03ds_%02d"), 1u);
    ASSERT_EQ(by_format.count("h0070_%dn%d"), 1u);
    EXPECT_EQ(by_format["h0001_%d"]->item, 1);
    EXPECT_EQ(by_format["h0001_%d"]->sets, page_sets_all);
    // The large table is shown a row at a time.
    const SrcItem& big = *by_format["h0030_%03ds_%02d"];
    EXPECT_GT(big.fields[0].repeat, 1);
    EXPECT_EQ(big.page, "01hosyu_02m");
    // Each set's names are exactly the answering addresses of the lists.
    for (std::uint8_t size = 0; size < 3; ++size) {
        std::vector<std::string> names;
        std::set<std::string> keys = programme_keys(src, set_of_model[size], &names);
        // Removes the programmes of the 100-199 range, whose keys start with *1. Keys of 0007 or
        // 0288 would stay and break the comparison below, so it also shows that both were left
        // out.
        std::erase_if(keys, [](const std::string& k) { return !k.starts_with("*0"); });
        std::erase_if(names, [](const std::string& n) { return !n.starts_with("h0"); });
        std::set<std::string> want;
        for (const std::string& read : page_commands(size))
            if (read.starts_with("*0001") || read.starts_with("*0030") || read.starts_with("*0070")) want.insert(read);
        EXPECT_EQ(keys, want) << int(size);
        // The key set cannot show a repeated name, because equal keys fall together; comparing the
        // number of distinct names with the length of the list does.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name twice";
    }
}

VQ_ALL_MODEL_SIZES(PageSourceModels);

// The settings text walks the same descriptors: each web block has one
// record per field key of the table for the model.
class PageSourceText : public WdataSizeTest {};

TEST_P(PageSourceText, WebBlocksHaveARecordPerKey) {
    PageSource src;
    std::string error;
    // Parsing is enough here: the expansion adds programme fields, and this test looks at 'w'
    // names.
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
                               // Cuts the name before the value part: w010_060n1 to w010_060n5 all
                               // become w010_060, one record. A name without 'n' is kept whole,
                               // because find then returns npos.
                               static_cast<Ctx*>(arg)->keys->insert(name.substr(0, name.find('n')));
                               return 0;
                           },
                           &ctx);
        }
    }
    ASSERT_EQ(keys.count("w010"), 1u);
    // Fixed numbers for sizes 0, 1 and 2. They catch a wrong range in the table even where the
    // settings text would follow the same mistake.
    EXPECT_EQ(keys["w010"].size(), GetParam() == 0 ? 60u : GetParam() == 1 ? 300u : 420u);
    for (const auto& [block, records] : keys) {
        std::string text;
        getWdata(block, text);
        // The text has one line per record and two more, the first of which starts with the
        // block's tag. A block of 60 records therefore has 62 line ends.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), records.size() + 2) << block;
        EXPECT_EQ(text.substr(0, 6), "<" + block + ">") << block;
    }
}

VQ_ALL_MODEL_SIZES(PageSourceText);

// Returns the last field of the last item, so the source must hold at least one item with a field.
// The pointer goes into src and must be fetched again after the next parse, as the test below
// does.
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
    // The port list 101-102 becomes two rows and the part after '+' a third. Each row has one set
    // of ranges, with the port as a range of a single value: 101, 101, then 1 to 36 and 1 to 3.
    EXPECT_EQ(f->repeat, 3);
    EXPECT_EQ(f->count, 1);
    EXPECT_EQ(f->ranges, (std::vector<std::uint16_t>{101, 101, 1, 36, 1, 3, 102, 102, 1, 36, 1, 3, 201, 201, 1, 36, 1, 3}));
    // The slots come from the suffix of the KIND column: text/e23 gives 2 and 3.
    EXPECT_EQ(f->edit_slots, "23");
    // Blocks of entries with further dimensions.
    ASSERT_TRUE(page_source_parse(head + "item 0 bls\nfield m071_%04d_%d blocks:2x10,3-4 - 10 ro L\n", src, error)) << error;
    f = only_field(src);
    // Two blocks of ten entries become two rows, 0 to 9 and 10 to 19, and the further dimension 3
    // to 4 is repeated in both. The field is marked as a request because it stands under item 0.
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
        // Cleared for each case, so that a text wrongly accepted cannot pass on the message left
        // by the case before it.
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
    // Also guards the check above: if the generated file could not be read, the text would be
    // empty and m071_ would be absent for that reason alone.
    EXPECT_NE(inc.find("m069_"), std::string::npos);
}

// The names of the families of one page group in one set, by walking them.
std::vector<std::string> group_names(const PageSource& src, int group, unsigned set_bit, std::string_view prefix) {
    // Names are kept in table order with repeats, which the port check needs to notice a port
    // defined twice.
    std::vector<std::string> out;
    for (const SrcItem& item : src.items) {
        // Takes the bit of a set, not its number as programme_keys does; passing a set number here
        // would select the wrong items without an error.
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
    // The base class is set up first. The table is parsed anew for each test and not expanded, so
    // src_ holds no fields from programme lists. A failed parse is fatal, and the test body then
    // does not run.
    void SetUp() override {
        WdataSizeTest::SetUp();
        std::string error;
        ASSERT_TRUE(page_source_parse(read_text(source_root / "webpages/page_defs.txt"), src_, error)) << error;
    }
    // Turns the model size into the bit of its page set, ready to be tested against an item's sets
    // value.
    unsigned set_bit() const {
        static constexpr unsigned bits[3] = {1u << page_set_small, 1u << page_set_large, 1u << page_set_board_b};
        return bits[GetParam()];
    }
    PageSource src_;
};

// The web and app group carries every item of the web table, and the
// settings text of that group has exactly those blocks.
TEST_P(PageSourceGroups, TheWebGroupCarriesEveryWebItem) {
    // Three sets of four-character tags must agree: the items the engine defines, those with a
    // field on a page of group 22, and the blocks of the exported text. Comparing both of the
    // others with the first shows which side lacks or adds an item.
    std::set<std::string> defined, carried, exported;
    for (std::uint32_t n = 0; n <= w_item_defs.highest; ++n) {
        // The item numbers may have gaps, so a number without a definition is skipped rather than
        // expected on a page.
        if (w_item_defs.find(n) == nullptr) continue;
        char tag[8];
        std::snprintf(tag, sizeof tag, "w%03u", n);
        defined.insert(tag);
    }
    for (const std::string& name : group_names(src_, 22, set_bit(), "w")) carried.insert(name.substr(0, 4));
    EXPECT_EQ(carried, defined);
    std::string text;
    getWdata("w0", text);
    // Opening tags alone match "<w", since a closing tag would have a slash after the bracket. The
    // next search starts one character further on, or it would find the same tag again.
    for (std::size_t at = text.find("<w"); at != std::string::npos; at = text.find("<w", at + 1))
        exported.insert(text.substr(at + 1, 4));
    EXPECT_EQ(exported, defined);
}

// The key settings and the per-port web items cover every port of the
// model, each once.
TEST_P(PageSourceGroups, PortFamiliesCoverEveryPortOfTheModel) {
    std::set<int> ports;
    for (int p = 100; p < 1000; ++p) {
        // Tries the three-digit numbers and takes 0 and 65535 as answers for a number that is no
        // port. The ports found are the model's own, so the test needs no port table per size.
        const std::uint16_t index = port_no_to_index(static_cast<std::uint16_t>(p));
        if (index != 0 && index != 65535) ports.insert(p);
    }
    // The number of names per port is the product of the field's other dimensions: i92 has 36
    // times 3, that is 108 names for each port.
    const struct {
        int group;
        const char* prefix;
        std::size_t per_port;  // names of one port
    } families[] = {{19, "i92", 36 * 3}, {18, "i14", 16 * 8 * 2}, {22, "w015", 2}, {23, "m069", 3}};
    for (const auto& fam : families) {
        std::map<int, std::size_t> seen;
        // The port is the number after the first underscore, and atoi stops at the next character
        // that is no digit: i92_101_01n1 counts for port 101.
        for (const std::string& name : group_names(src_, fam.group, set_bit(), fam.prefix))
            ++seen[std::atoi(name.c_str() + name.find('_') + 1)];
        std::set<int> got;
        for (const auto& [port, n] : seen) {
            if (port < 100) continue;  // the virtual extensions of the extension list
            got.insert(port);
            // An exact count catches both mistakes: a port listed twice shows 216 names for i92
            // instead of 108, and a missing dimension value shows fewer.
            EXPECT_EQ(n, fam.per_port) << fam.prefix << " " << port;
        }
        // Finds ports without any field and fields for ports the model does not have; neither
        // would show in the counts above.
        EXPECT_EQ(got, ports) << fam.prefix;
    }
}

VQ_ALL_MODEL_SIZES(PageSourceGroups);

}  // namespace
