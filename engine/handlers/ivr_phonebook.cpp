/*
 * Each handler reads numbers and codes from fixed positions of the programme line and refuses the
 * line with prog_invalid before anything is stored. It then writes into the image arrays and reads
 * the bytes back, answering prog_differs when they did not take the value. An IVR item is held
 * twice, as a path in the item list and as a destination in a table addressed by that path, and
 * the two must change together. The get handlers read the same places and append the stored values
 * to the line.
 */
#include "engine/handlers/ivr_phonebook.h"

#include <cstring>

#include "engine/fields.h"
#include "engine/handlers/port_range.h"
#include "engine/handlers/slot138_entries.h"
#include "engine/port_fields.h"
#include "image/image.h"

static_assert(image_size::sys_m017 >= ivr_entries * ivr_rec_size);
// The table has 11 x 11 x 11 words because a path digit takes the values 0..10: 318 + 2662 = 2980,
// the record size.
static_assert(ivr_table_at + ivr_table_bytes == ivr_rec_size);
static_assert(ivr_path_at + 3 * ivr_items == ivr_table_at);

namespace {

// Serves as the failure mark of the readers below; no range they accept reaches it, the largest
// being 9999.
constexpr std::uint16_t invalid16 = 65535;

// n characters at line position p (shift added here) that are all digits,
// as a number min..max; 65535 otherwise.
std::uint16_t digits_at(const T_TERM_REC* rec, std::uint8_t p, std::uint8_t n, std::uint16_t min,
                        std::uint16_t max) {
    const std::uint8_t pos = line_pos(p);
    // A field only partly filled with digits is refused here, before its number is taken.
    if (count_digits(rec->prog_line + pos, n) != n) return invalid16;
    return fld_get_u16(rec, pos, n, min, max);
}

char char_at(const T_TERM_REC* rec, std::uint8_t p) { return prog_line_char(rec, line_pos(p)); }

// ---- 9183 ----

constexpr std::uint8_t ivr_entry_pos = 4;
constexpr std::uint8_t ivr_item_pos = 7;
constexpr std::uint8_t ivr_dest_pos = 11;
constexpr std::uint8_t ivr_dir_pos = 16;  // the path: up to three digits
constexpr std::uint8_t digit_zero = 10;   // '0' as a stored digit

std::uint8_t* item_path(std::uint8_t* record, std::uint8_t item) { return record + ivr_path_at + 3u * (item - 1u); }

// The path of the line: its digits (1..9, 10 for '0') and their number;
// false when a digit is not 0..9.
struct IvrPath {
    // Places without a digit stay 0, so a short path still gives a full (x, y, z). With '0' stored
    // as 10, "5" is (5, 0, 0) and "50" is (5, 10, 0), two different table words.
    std::uint8_t d[3] = {0, 0, 0};
    std::uint8_t count = 0;
};
bool read_path(const T_TERM_REC* rec, IvrPath& path) {
    const bool blank1 = char_at(rec, ivr_dir_pos + 1) == ' ';
    const bool blank2 = char_at(rec, ivr_dir_pos + 2) == ' ';
    // The length is judged from the end: trailing blanks shorten the path, while a gap as in "1 2"
    // counts as three characters, so the blank goes through the digit check below.
    if (char_at(rec, ivr_dir_pos) == ' ' && blank1 && blank2) path.count = 0;
    else if (blank1 && blank2) path.count = 1;
    else if (blank2) path.count = 2;
    else path.count = 3;
    for (std::uint8_t k = 0; k < path.count; ++k) {
        const std::uint8_t d = key_to_digit(char_at(rec, static_cast<std::uint8_t>(ivr_dir_pos + k)));
        if (d == 0) return false;
        path.d[k] = d;
    }
    return true;
}

// The destination of the four characters at 11: 0, 100, a port number
// 101..928, 1001..1300, 2001..2048, 3001..3048, 4001..4048 or 9000..9001;
// 65535 when invalid.
std::uint16_t read_destination(const T_TERM_REC* rec) {
    const char lead = char_at(rec, ivr_dest_pos);
    switch (lead) {
    case '0': {
        // Two leading zeros leave 0000 as the one accepted value, which stands for no destination;
        // "0012" is refused.
        if (char_at(rec, ivr_dest_pos + 1) == '0') return digits_at(rec, ivr_dest_pos, 4, 0, 0);
        const std::uint8_t p = ivr_dest_pos + 1;
        if (digits_at(rec, p, 3, 100, 100) == 100) return 100;
        const std::uint16_t port = fld_get_port_ext(rec, line_pos(p));
        // A port must have a name and a storage index, yet the destination keeps the port number
        // itself, unlike read_value, which returns the index.
        if (!port_named(port) || port_index_map(port) == port_none) return invalid16;
        return digits_at(rec, p, 3, 101, 928);
    }
    case '1': return digits_at(rec, ivr_dest_pos, 4, 1001, 1300);
    case '2': return digits_at(rec, ivr_dest_pos, 4, 2001, 2048);
    case '3': return digits_at(rec, ivr_dest_pos, 4, 3001, 3048);
    case '4': return digits_at(rec, ivr_dest_pos, 4, 4001, 4048);
    case '9': return digits_at(rec, ivr_dest_pos, 4, 9000, 9001);
    default: return invalid16;
    }
}

// Clears every item's path and the whole destination table of a record.
PROG_SET_RESULT ivr_record_clear(std::uint8_t* record) {
    // The bytes before the path area are left as they are.
    std::uint8_t* from = record + ivr_path_at;
    const std::size_t n = ivr_rec_size - ivr_path_at;
    std::memset(from, 0, n);
    for (std::size_t k = 0; k < n; ++k)
        if (from[k] != 0) return prog_differs;
    return prog_ok;
}

}  // namespace

std::uint8_t* ivr_record(std::uint8_t entry) {
    if (entry < 1 || entry > ivr_entries) return nullptr;
    return sys_m017 + ivr_rec_size * (entry - 1u);
}

// The weights are bytes: 2 per z, 11 x 2 = 22 per y, 11 x 22 = 242 per x. Path "12" is (1, 2, 0),
// so its word is at 318 + 242 + 44 = 604; (10, 10, 10) is at 2978, the last word of the record.
std::uint8_t* ivr_dest_word(std::uint8_t* record, std::uint8_t x, std::uint8_t y, std::uint8_t z) {
    return record + ivr_table_at + 242u * x + 22u * y + 2u * z;
}

// The word goes first because the path is what locates it; if the word does not clear, the path is
// kept and still points to it. An item without a path addresses word (0, 0, 0), which
// prog_set_h222 never fills since it refuses a destination without digits.
std::uint8_t ivr_item_clear(std::uint8_t entry, std::uint8_t item) {
    std::uint8_t* record = ivr_record(entry);
    if (record == nullptr || item < 1 || item > ivr_items) return prog_invalid;
    std::uint8_t* path = item_path(record, item);
    // A path byte above 10 names no table word: only the path is cleared.
    if (path[0] <= digit_zero && path[1] <= digit_zero && path[2] <= digit_zero) {
        std::uint8_t* word = ivr_dest_word(record, path[0], path[1], path[2]);
        wr16(word, 0);
        if (rd16(word) != 0) return prog_differs;
    }
    std::memset(path, 0, 3);
    return path[0] == 0 && path[1] == 0 && path[2] == 0 ? prog_ok : prog_differs;
}

bool ivr_path_in_use(std::uint8_t entry, std::uint8_t item, std::uint8_t x, std::uint8_t y, std::uint8_t z) {
    std::uint8_t* record = ivr_record(entry);
    if (record == nullptr) return false;
    for (std::uint8_t k = 1; k <= ivr_items; ++k) {
        // The item's own path is no conflict, so it can be entered again with another destination.
        if (k == item) continue;
        const std::uint8_t* p = item_path(record, k);
        if (p[0] == x && p[1] == y && p[2] == z) return true;
    }
    return false;
}

PROG_SET_RESULT prog_set_h222(T_TERM_REC* rec) {
    const std::uint16_t entry = digits_at(rec, ivr_entry_pos, 2, 1, ivr_entries);
    const std::uint16_t item = digits_at(rec, ivr_item_pos, 3, 0, ivr_items);
    const std::uint16_t dest = read_destination(rec);
    IvrPath path;
    if (entry == invalid16 || item == invalid16 || dest == invalid16 || !read_path(rec, path)) return prog_invalid;
    const auto g = static_cast<std::uint8_t>(entry);
    const auto i = static_cast<std::uint8_t>(item);
    std::uint8_t* record = ivr_record(g);

    // Blank path and destination 0 together mean delete: item 0 clears the whole entry, any other
    // item just itself.
    if (path.count == 0 && dest == 0) return i == 0 ? ivr_record_clear(record) : ivr_item_clear(g, i);
    // Setting needs a real item, a path and a destination; one without the other is refused.
    if (i == 0 || path.count == 0 || dest == 0) return prog_invalid;
    const std::uint8_t x = path.d[0], y = path.d[1], z = path.d[2];
    // Items with equal paths would share one table word, so clearing one would also remove the
    // other's destination.
    if (ivr_path_in_use(g, i, x, y, z)) return prog_invalid;
    // The old path must be cleared before the new one is written. On a change from "12" to "13",
    // the word of "12" would otherwise keep its destination with no item naming it; with an
    // unchanged path, clearing later would wipe the new value.
    if (ivr_item_clear(g, i) != prog_ok) return prog_differs;

    std::uint8_t* p = item_path(record, i);
    p[0] = x;
    p[1] = y;
    p[2] = z;
    std::uint8_t* word = ivr_dest_word(record, x, y, z);
    wr16(word, dest);
    if (p[0] != x || p[1] != y || p[2] != z || rd16(word) != dest) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h222(T_TERM_REC* rec) {
    const std::uint16_t entry = digits_at(rec, ivr_entry_pos, 2, 1, ivr_entries);
    const std::uint16_t item = digits_at(rec, ivr_item_pos, 3, 1, ivr_items);
    if (entry == invalid16 || item == invalid16) return prog_invalid;
    std::uint8_t* record = ivr_record(static_cast<std::uint8_t>(entry));
    const std::uint8_t* p = item_path(record, static_cast<std::uint8_t>(item));
    // A byte above 10 would address a word outside its place in the table.
    if (p[0] > digit_zero || p[1] > digit_zero || p[2] > digit_zero) return prog_invalid;
    const std::uint16_t dest = rd16(ivr_dest_word(record, p[0], p[1], p[2]));
    fld_put_num(rec, dest, 4, 10);
    prog_line_put(rec, ',');
    if (dest == 0) return prog_ok;
    // The first 0 after the leading digit ends the path; a dialled '0' is 10 here and does not end
    // it, and the remainder below turns it back into 0.
    const std::uint8_t shown = p[1] == 0 ? 1 : p[2] == 0 ? 2 : 3;
    for (std::uint8_t k = 0; k < shown; ++k) fld_put_num(rec, p[k] % digit_zero, 1, 10);
    return prog_ok;
}

// ---- 9540: first number, last number and count ----

namespace {
constexpr std::size_t range_words_at = 10496;
constexpr std::uint16_t range_count_max = 520;
static_assert(image_size::grp_members >= range_words_at + 6);
}  // namespace

PROG_SET_RESULT prog_set_h223(T_TERM_REC* rec) {
    const std::uint16_t first = digits_at(rec, 4, 3, 0, 999);
    const std::uint16_t last = digits_at(rec, 8, 3, 0, 999);
    const std::uint16_t count = digits_at(rec, 12, 3, 0, range_count_max);
    if (first == invalid16 || last == invalid16 || count == invalid16) return prog_invalid;
    // The count may not exceed the numbers in the range, both ends included: 100 to 149 allows at
    // most 50. A count of 0 is accepted.
    if (first > last || count > last - first + 1) return prog_invalid;
    std::uint8_t* w = grp_members + range_words_at;
    wr16(w, first);
    wr16(w + 2, last);
    wr16(w + 4, count);
    return rd16(w) == first && rd16(w + 2) == last && rd16(w + 4) == count ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h223(T_TERM_REC* rec) {
    const std::uint8_t* w = grp_members + range_words_at;
    for (std::size_t k = 0; k < 3; ++k) {
        if (k != 0) prog_line_put(rec, ',');
        fld_put_num(rec, rd16(w + 2 * k), 3, 10);
    }
    return prog_ok;
}

// ---- 9542, 9543: a word per group ----

namespace {
constexpr std::uint8_t var_9542 = 0;
constexpr std::uint8_t var_9543 = 1;
constexpr std::size_t word_9542 = 648;
constexpr std::size_t word_9543 = 649;
constexpr std::uint16_t number_base = 1000;  // 9542 keeps a number n 1..96 as 1000 + n
constexpr std::uint8_t groups = 48;

std::uint8_t* group_word(std::uint8_t group, std::uint8_t variant) {
    // The constants count words, hence the doubling: word 648 begins at byte 1296 of the row.
    std::uint8_t* row = grp_member_no_row(group);
    return row == nullptr ? nullptr : row + 2 * (variant == var_9542 ? word_9542 : word_9543);
}

// The value of the line at p: 9542 a port (its storage index) or a number
// 1..96 (kept as 1000 + n), 9543 four digits; 65535 when invalid.
std::uint16_t read_value(const T_TERM_REC* rec, std::uint8_t variant, std::uint8_t p) {
    if (variant == var_9543) return digits_at(rec, p, 4, 0, 9999);
    const std::uint16_t port = fld_get_port_ext(rec, line_pos(p));
    // A port takes precedence; the text is tried as a number 1..96 when it gives no port with a
    // storage index. So 005 that is no such port is kept as 1005.
    if (port_named(port)) {
        const std::uint16_t s = port_index_map(port);
        if (s != port_none) return s;
    }
    const std::uint16_t n = digits_at(rec, p, 3, 1, 96);
    return n == invalid16 ? invalid16 : static_cast<std::uint16_t>(number_base + n);
}
}  // namespace

PROG_SET_RESULT pb_download_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != var_9542 && r.variant != var_9543) return prog_invalid;
    const bool single = line_dash_at(rec, 7);
    const std::uint16_t first = digits_at(rec, 4, 2, 1, groups);
    // In the single form the value starts at 8; otherwise 7 holds the last group and the value
    // starts at 10.
    const std::uint16_t last = single ? first : digits_at(rec, 7, 2, 1, groups);
    const std::uint16_t value = read_value(rec, r.variant, single ? 8 : 10);
    if (first == invalid16 || last == invalid16 || first > last || value == invalid16) return prog_invalid;
    PROG_SET_RESULT result = prog_ok;
    for (std::uint16_t g = first; g <= last; ++g) {
        std::uint8_t* w = group_word(static_cast<std::uint8_t>(g), r.variant);
        wr16(w, value);
        // A failed read-back does not stop the loop, so the remaining groups are still written and
        // the answer covers the whole range.
        if (rd16(w) != value) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT pb_download_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != var_9542 && r.variant != var_9543) return prog_invalid;
    // Reading answers for one group at a time; the range form is refused.
    if (!line_dash_at(rec, 7)) return prog_invalid;
    const std::uint16_t g = digits_at(rec, 4, 2, 1, groups);
    if (g == invalid16) return prog_invalid;
    const std::uint16_t v = rd16(group_word(static_cast<std::uint8_t>(g), r.variant));
    if (r.variant == var_9543) fld_put_num(rec, v, 4, 10);
    else if (v > number_base && v <= number_base + 96) fld_put_num(rec, static_cast<std::uint16_t>(v - number_base), 3, 10);
    else fld_put_port(rec, v);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h224(T_TERM_REC* rec) { return pb_download_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h224(T_TERM_REC* rec) { return pb_download_get(rec, prog_cur_rec()); }
