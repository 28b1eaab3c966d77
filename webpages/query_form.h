#pragma once
// A posted setting page applied to the image.
//
// The form is the request body: name=value fields joined by '&'. Each field
// becomes what an installer would key or what the store would write:
//
//   'h'  one value of a programme: "*" + number and address digits + value + "#"
//        ("h0002=5", "h0030_101s_05=3"; grouped: "h0070_1n2=4", the 2nd value)
//   'c'  whole programme lines, each ended by '.': "0014*101_1-2." keys
//        "*00141011#2#" (fields closed by '_' or '-', the last address by '-')
//   'i'  key settings: "i92_101_01n2" (letter), n3 (value); "i14_..." whole
//   'm'  "m018_NNNN" restriction numbers, "m014_NNNN" rejection numbers
//   'w'  the web and app settings of the parameter field table
//
// 'h' and 'c' texts go through exec_feature_cmd and are keyed into terminal 1.
// Only 'c' commands report failure: bit (n mod 32) of the result for command
// n of its field.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/prog_table.h"

// The command text buffer: at most 63 characters and a NUL.
inline constexpr std::size_t query_text_size = 64;

// Applies the form (NUL-terminated); returns the mask of the failed 'c'
// commands. Resets g_nerrTelCnt and g_errTelNum first. The caller holds the
// application lock.
std::uint32_t SetDataFromQuery(char* query);

// Decodes one value from src (up to its NUL) into dst (size bytes, NUL-
// terminated): characters up to the next one of stopset are copied, "%" and
// two hexadecimal digits give that byte, "+" a blank when '%' and '+' are in
// stopset; any other character of stopset ends the value. Returns the length,
// or 0 for an empty value, a '%' without two hexadecimal digits, or a value
// that does not fit (more than size - 1 bytes).
int url_decode(const char* src, char* dst, int size, const char* stopset);
// The same for a value that ends with the view.
int url_decode_view(std::string_view src, char* dst, int size, const char* stopset);

// The index in prog_def_table of the programme whose number begins text (3
// digits, 4 when the first is '0' or '9'); prog_not_found when there is none,
// as for a keyed line (771 included).
std::uint16_t prog_index_of_code(std::string_view text);

// The value fields of a programme as its record describes them.
struct QueryLayout {
    std::uint8_t addr_fields = 0;
    std::uint8_t value_fields = 0;  // 0..8
    std::uint8_t min[8] = {};
    std::uint8_t max[8] = {};
    int first_variable = -1;  // the first value field of variable width but the last; -1 none
};
QueryLayout item_field_layout(std::uint16_t index);

// The value slots of one grouped record: the undecoded value of field k at
// k - 1 (empty view with a null data pointer for a field not posted).
struct QueryGroup {
    std::string_view slots[8];
    std::size_t found = 0;  // slots filled
};

// Collects the record that begins at the field at pos of form: every later
// field whose name begins with the record's prefix (the name without its last
// digit k, at most 16 characters) files its value into slot k - 1, k 1..slots,
// until wanted slots are filled. False when the first field is no record.
bool query_collect_group(std::string_view form, std::size_t pos, std::size_t slots, std::size_t wanted,
                         QueryGroup& group);

// Appends the values of a record to text (length len, room query_text_size)
// as the programme's value fields take them. False when the record cannot be
// keyed (a value too short for its field, or no room).
bool query_join_fields(const QueryLayout& layout, const QueryGroup& group, char* text, std::size_t& len);

// Applies the 'c' field at pos: returns where the next field begins, or
// npos when the form ends here. Failed commands set bits of result.
std::size_t query_apply_c(std::string_view form, std::size_t pos, std::uint32_t& result);

// Applies the 'i' field (or 'i92' record group) at pos; returns where the
// next field begins, or npos when the form ends.
std::size_t query_apply_i(std::string_view form, std::size_t pos);

// The keying of the form's texts. Tests put a recorder in front of it; the
// previous function is returned.
using QueryKeyFn = const char* (*)(std::uint16_t terminal, const char* text);
QueryKeyFn query_key_swap(QueryKeyFn fn);
// Keys text into terminal 1 through the current keying function.
const char* query_key(const char* text);
