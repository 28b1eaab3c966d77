#pragma once
// The data scripts of the setting pages and the walk over the page
// descriptors that also writes the settings text.
//
// A page item is a list of field descriptors. A descriptor names a family of
// form fields by a printf-style name format with up to four "%d"
// conversions and the index ranges of its rows; the walk formats every name
// and reads its value from the image: programme values keyed as GET lines
// into terminal 645, key settings, the store's lists, or the parameter field
// table. The script of an item is a JavaScript array of those values:
//
//   <!--
//   arVals=[ "A","B"];
//   //-->
//
// A row script puts the arrays arFormat, arSeq and arParam that describe the
// names of one table row in front of it; a request list ("16tansyuku_00m.js"
// with params) answers a list of single reads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One family of form fields.
struct field_desc {
    const char* format;   // name format, one conversion per dimension
    const char* deftext;  // the field's default text (not read here)
    std::int32_t count;   // range sets per row; 0 a scalar field
    std::int32_t dims;    // index dimensions, 0..4
    std::int32_t repeat;  // > 0 rows; <= 0 one row, dimension -repeat taken from the selection
    std::uint8_t nest[4]; // nest[L]: the dimension loop level L iterates (level 0 innermost)
    std::span<const std::uint16_t> ranges;  // per row, per set, per dimension: low, high
};

// One item of a page: its descriptors in order.
using page_item = std::span<const field_desc* const>;

// One table set: the items of each page 1..29.
struct page_desc_set {
    std::span<const page_item> pages[29];
};

inline constexpr int page_count = 29;
inline constexpr int page_max_number = 32;

// The sets of the board-B model, the other large models and the small model.
enum : int { page_set_board_b = 0, page_set_large = 1, page_set_small = 2 };
const page_desc_set& page_desc_tables(int set);
// The set for the model of the image.
const page_desc_set& page_desc_current();

// The index state of one name.
struct page_index {
    std::int32_t dims = 0;
    std::uint16_t idx[4] = {};
};

// The name a format gives for an index state.
std::string page_name_of(const char* format, const page_index& ix);

// One read's values: up to 17 texts.
using page_values = std::vector<std::string>;
inline constexpr std::size_t page_value_slots = 17;

// A walk of one request: the output, the selection and the value cache.
struct page_walk {
    std::string out;
    std::size_t limit = 0;      // the most bytes out may hold
    int nsel = 0;               // selectors; 0 with a range sel[0]..sel[1]
    std::uint16_t sel[4] = {};
    std::size_t row_offset = 0; // the first pair of the row script's row
    std::vector<page_values> records;
    int current = -1;           // the current record, -1 none
    std::string key;            // the cached key, compared over key_len bytes
    std::size_t key_len = 1;
    int row_pos = -1;
    int multi_reads = 0;

    bool append(std::string_view s);
    std::size_t room() const { return limit - out.size(); }
};

using page_walk_cb = int (*)(const char* format, const page_index& ix, void* arg);

// Calls cb for every index combination of fd (with the row selection of
// walk, when given); 0, or -1 when a callback returned a negative value.
int fielddesc_walk(const field_desc& fd, const page_walk* walk, page_walk_cb cb, void* arg);

// Appends one field's value (with the separator) to the walk's output; 0, or
// -1 when it did not fit. arg is the page_walk.
int page_value_cb(const char* format, const page_index& ix, void* arg);

// Reads the values of one field name into new records of walk; the number
// of values.
int page_value_item(std::string_view name, page_walk& walk);

// The key text of an 'h' field name ("h0030_101s_05" -> "*0030101#05#");
// empty when the name would key anything but a GET line of its programme.
std::string page_get_text(std::string_view name);

// The values of a displayed programme line: after the '=' or the '-' ahead
// of the first 'c' or 'P', up to the next 'c', split at ','. False when the
// line shows none.
bool page_reply_values(std::string_view reply, page_values& values);

// The format arrays of row `row` of fd into walk's output and the row offset
// into walk; -1 (nothing written) when they do not fit.
int page_format_arrays(const field_desc& fd, int row, page_walk& walk);

// The script `name` into dst (size bytes, NUL-terminated): the room left,
// the number of requests of a request list, or -1 with dst empty.
int ExecCmdFromFile(const char* name, char* dst, int size, const char* params);

// The script limit of the HTTP worker.
inline constexpr int page_script_limit = 65536;
