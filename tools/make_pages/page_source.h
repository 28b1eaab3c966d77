#pragma once
// The page-definition table (webpages/page_defs.txt) read into memory, and
// everything written from it: the descriptor sets of the page scripts, the
// page folders of the three models and the lists of the browser test.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "webpages/page_script.h"

// Set bits: bit 0 board B, bit 1 other large, bit 2 small (the order of
// page_set_board_b, page_set_large, page_set_small).
inline constexpr unsigned page_sets_all = 7;

struct SrcField {
    int line = 0;
    std::string format;
    std::int32_t count = 0;
    std::int32_t dims = 0;
    std::int32_t repeat = 1;
    std::uint8_t nest[4] = {};
    std::vector<std::uint16_t> ranges;
    std::string kind;      // num, text, pass, ro
    int password_slot = 0; // values of this "nK" slot are passwords, 0 none
    std::string edit_slots; // the "nK" slots a page may change, empty all
    bool request = false;   // read through the page's request list (item 0)
    std::string label;     // UTF-8

    field_desc desc() const;  // points into this record
};

struct SrcItem {
    int line = 0;
    int group = 0;
    int item = 0;
    unsigned sets = 0;
    std::string page;  // the HTML page's base name, empty when no page shows it
    std::vector<SrcField> fields;
};

struct SrcPage {
    int group = 0;
    std::string name;   // "01hosyu_02m"
    std::string title;  // UTF-8
};

struct SrcGroup {
    int number = 0;
    std::string prefix;
    std::string title;
};

// A programme list of a page ("progs LIST KIND LABEL"): every data
// programme of the command lists whose number lies in one of the ranges
// becomes items of the page, expanded from the engine per model.
struct SrcProgs {
    int line = 0;
    int group = 0;
    std::vector<std::string> pages;  // the run of pages the list fills in turn
    std::vector<std::pair<std::string, std::string>> ranges;  // lo, hi of equal length
    std::string kind;
    std::string label;  // UTF-8; the programme number follows it
};

struct PageSource {
    std::array<std::array<int, page_count>, 3> counts{};
    std::vector<SrcGroup> groups;
    std::vector<SrcPage> pages;
    std::vector<SrcItem> items;
    std::vector<SrcProgs> progs;
};

// A programme family holds this many names at most before its item shows
// them a row at a time, and items that carry several programmes hold at
// most this many names together.
inline constexpr std::size_t page_row_names = 256;
// A run of pages moves on to its next page before a page shows more names
// than this.
inline constexpr std::size_t page_shown_names = 1000;

// True when the programme is keyed on the command page only.
bool command_page_only(std::string_view number);

// Turns the programme lists into items: per model, each listed programme
// that the command lists hold becomes a field family over the addresses
// whose GET answers there (one item each; several to an item where the page
// group has fewer free items than programmes). The caller's image is reset
// per set. False with "line N: reason".
bool page_source_expand(PageSource& src, std::string& error);

// The item counts per page of the three sets, as the script names address
// them: the source must declare exactly these.
extern const int page_item_counts[3][page_count];

// Reads the table; on a line it cannot take, false with "line N: reason" in
// error.
bool page_source_parse(std::string_view text, PageSource& src, std::string& error);

// Checks every field name against the model of each set it belongs to: the
// names follow the form-field grammar, a programme field names a programme
// with as many address parts as its record has address fields, digit widths
// fit the record, and every index of a range reads on that model. The
// caller's image is reset per set. False with "line N: reason".
bool page_source_check_models(const PageSource& src, std::string& error);

// The descriptor sets as webpages/page_desc_gen.inc holds them.
std::string page_desc_inc(const PageSource& src);

// Every file written from the source, by its path from the source root.
using PageFiles = std::map<std::string, std::string>;
bool page_source_outputs(const PageSource& src, PageFiles& files, std::string& error);

// The folders whose every file is written from the source (a file found
// there that the source does not write is a difference).
std::vector<std::string> page_output_folders();
