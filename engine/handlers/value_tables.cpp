/*
 * Reads and writes small tables of the system image for the programme handlers of slots 127, 132
 * and 133. A setter parses fixed positions of the programme line, refuses bad fields before it
 * touches the image, then writes and compares what it reads back. A getter parses the address part
 * in the same way and appends the stored values to the line. Slot 132 serves four programmes, told
 * apart by the variant of the current programme record. Slots 132 and 133 share the records of
 * sys_h132_c: one handles their words, the other their two values and number.
 */
#include "engine/handlers/value_tables.h"

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// The field readers answer these marks when a field is not a number within its limits. A byte
// value that may itself be 255 is therefore read as u16, where 255 stays an ordinary value and
// 65535 is the failure.
constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;

using line_helpers::at;
using line_helpers::verdict;

std::uint8_t one_digit(const T_TERM_REC* rec, unsigned pos, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, at(pos), 1, min, max);
}
std::uint16_t three_digits(const T_TERM_REC* rec, unsigned pos, std::uint16_t min, std::uint16_t max) {
    return fld_get_u16(rec, at(pos), 3, min, max);
}
void put3(T_TERM_REC* rec, std::uint16_t v) { fld_put_num(rec, v, 3, 10); }

// ---- sys_h132_c: 160 records of 16 bytes ----

constexpr std::uint8_t h132_c_entries = 160;
static_assert(image_count::sys_h132_c == h132_c_entries && image_rec::sys_h132_c == 16);
// Eleven digits at two per byte need six bytes, so the number ends at byte 7, just before the
// first word at byte 8.
constexpr std::uint8_t h132_c_number_at = 2;   // bytes 2..7: eleven dial digits
constexpr std::uint8_t h132_c_clear_len = 8;   // bytes 0..7: two values and the number
constexpr std::uint8_t h132_c_digits = 11;

// entry counts from 1: entry 160 starts at byte 16 x 159 = 2544. Callers handle 0 (all records)
// themselves, because entry - 1u would wrap.
std::uint8_t* h132_c_rec(std::uint16_t entry) { return sys_h132_c + image_rec::sys_h132_c * (entry - 1u); }
// Word k (1..3) of a record: u16 at byte 6 + 2k.
std::uint8_t* h132_c_word(std::uint16_t entry, std::uint8_t k) { return h132_c_rec(entry) + 6u + 2u * k; }

// ---- sys_h132: 4 groups of 48 words; sys_h132_b: 32 bytes ----

constexpr std::uint8_t h132_groups = 4;
constexpr std::uint8_t h132_group_words = 48;
static_assert(image_size::sys_h132 == 2u * h132_groups * h132_group_words);
// Layout of the 32 bytes: 0..11 first values of 9326, 12..23 its second values, 24..27 first
// values of 9325, 28..31 its second values. The last two offsets below are one less than the start
// of their range because g counts from 1.
static_assert(image_size::sys_h132_b == 32);
constexpr std::uint8_t h132_b_second_table = 12;  // 9326: the second value's table
constexpr std::uint8_t h132_b_first_at = 23;      // 9325: byte 23 + g
constexpr std::uint8_t h132_b_second_at = 27;     // 9325: byte 27 + g

// g and k count from 1, but e is used as it stands, so words 0..2 of a group are not reached with
// e from 1. Group 2, e 1, k 1 gives word 48 + 3 + 0 = 51, which is byte 102.
std::uint8_t* h132_word(std::uint8_t g, std::uint8_t e, std::uint8_t k) {
    return sys_h132 + 2u * ((g - 1u) * h132_group_words + e * 3u + k - 1u);
}
// Four rows of three bytes: e 4, k 3 gives 9 + 3 - 1 = 11, the last byte before the second table.
std::uint8_t* h132_b_cell(std::uint8_t e, std::uint8_t k) { return sys_h132_b + (e - 1u) * 3u + k - 1u; }

enum : std::uint8_t { var_9317 = 1, var_9315 = 2, var_9326 = 3, var_9325 = 4 };

// The result comes from reading the word back, not from the write itself.
PROG_SET_RESULT store_word(std::uint8_t* w, std::uint16_t v) {
    bf_set_u16(v, w);
    return verdict(bf_get_u16(w) == v);
}
// Both bytes are written before either is compared, so a mismatch in the first still leaves the
// second stored.
PROG_SET_RESULT store_byte_pair(std::uint8_t* first, std::uint8_t a, std::uint8_t* second, std::uint8_t b) {
    bf_set_u8(a, first);
    bf_set_u8(b, second);
    return verdict(bf_get_u8(first) == a && bf_get_u8(second) == b);
}

// ---- 9317: word k of one or all records ----

PROG_SET_RESULT set_9317(const T_TERM_REC* rec) {
    const std::uint16_t entry = three_digits(rec, 4, 0, h132_c_entries);
    const std::uint8_t k = one_digit(rec, 8, 1, 3);
    const std::uint16_t v = three_digits(rec, 10, 0, 999);
    // The accepted values are 0 and 2..998. 0 clears the word; 1 and 999 pass the three-digit
    // field check and have to be refused here.
    if (entry == invalid16 || k == invalid8 || v == invalid16 || v == 1 || v == 999) return prog_invalid;
    if (entry != 0) return store_word(h132_c_word(entry, k), v);
    // Entry 0 addresses all 160 records and is accepted for clearing only, so a value cannot be
    // spread over the table by mistake.
    if (v != 0) return prog_invalid;
    bool cleared = true;
    for (std::uint16_t e = 1; e <= h132_c_entries; ++e) {
        std::uint8_t* w = h132_c_word(e, k);
        bf_set_u16(0, w);
        // A mismatch is remembered but does not end the loop, so the remaining records are still
        // cleared.
        if (bf_get_u16(w) != 0) cleared = false;
    }
    return verdict(cleared);
}

PROG_SET_RESULT get_9317(T_TERM_REC* rec) {
    // The lower limit is 1 here: a read shows one record, so the "all" entry of the setter is
    // refused.
    const std::uint16_t entry = three_digits(rec, 4, 1, h132_c_entries);
    const std::uint8_t k = one_digit(rec, 8, 1, 3);
    if (entry == invalid16 || k == invalid8) return prog_invalid;
    put3(rec, bf_get_u16(h132_c_word(entry, k)));
    return prog_ok;
}

// ---- 9315: word e x 3 + k - 1 of group g ----

struct WORD_ADDR {
    std::uint8_t g = invalid8;
    std::uint8_t e = invalid8;
    std::uint8_t k = invalid8;
    bool valid() const { return g != invalid8 && e != invalid8 && k != invalid8; }
};
// Set and get both take the address from here: g at 4, e as two digits at 6..7, k at 9. The
// setter's value follows at 11.
WORD_ADDR read_9315(const T_TERM_REC* rec) {
    return {one_digit(rec, 4, 1, h132_groups), fld_get_u8(rec, at(6), 2, 1, 13), one_digit(rec, 9, 1, 3)};
}

// ---- slot 133 (9316): two values and a number of a record ----

bool record_is_clear(const std::uint8_t* r) {
    // Looks at bytes 0..7 only. The three words behind them belong to 9317 and take no part in the
    // test.
    for (std::uint8_t i = 0; i < h132_c_clear_len; ++i)
        if (r[i] != 0) return false;
    return true;
}
bool clear_record(std::uint8_t* r) {
    // Stops before byte 8, so clearing a record through slot 133 keeps the words set through 9317.
    for (std::uint8_t i = 0; i < h132_c_clear_len; ++i) r[i] = 0;
    return record_is_clear(r);
}

// ---- slot 127: twelve characters for each of 8 entries of sys_m020 ----

constexpr std::uint8_t m020_entries = 8;
constexpr std::uint8_t m020_chars = 12;
constexpr std::uint8_t m020_text_pos = 6;
// Only the first eight records are used; the image may hold more, but a record must be exactly the
// twelve characters long.
static_assert(image_rec::sys_m020 == m020_chars && image_count::sys_m020 >= m020_entries);

std::uint8_t* m020_rec(std::uint8_t entry) { return sys_m020 + image_rec::sys_m020 * (entry - 1u); }

PROG_SET_RESULT copy_name(const T_TERM_REC* rec, std::uint8_t entry) {
    std::uint8_t* text = m020_rec(entry);
    for (std::uint8_t i = 0; i < m020_chars; ++i) {
        // The characters are taken unchecked from positions 6..17, and twelve are always taken, so
        // a shorter name overwrites the whole old one.
        const auto c = static_cast<std::uint8_t>(prog_line_char(rec, at(m020_text_pos + i)));
        text[i] = c;
        if (text[i] != c) return prog_differs;
    }
    return prog_ok;
}

}  // namespace

// ---- slot 132 ----

PROG_SET_RESULT value_table_set_h132(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_9317: return set_9317(rec);
    case var_9315: {
        const WORD_ADDR a = read_9315(rec);
        // Unlike 9317, this programme refuses 0 as well, so a word cannot be cleared through it.
        const std::uint16_t v = three_digits(rec, 11, 2, 998);
        if (!a.valid() || v == invalid16) return prog_invalid;
        return store_word(h132_word(a.g, a.e, a.k), v);
    }
    case var_9326: {
        const std::uint8_t e = one_digit(rec, 4, 1, 4);
        const std::uint8_t k = one_digit(rec, 6, 1, 3);
        // Three digits could reach 999; the limit of 255 is what makes the casts to a byte below
        // lossless.
        const std::uint16_t first = three_digits(rec, 8, 1, 255);
        const std::uint16_t second = three_digits(rec, 12, 1, 255);
        if (e == invalid8 || k == invalid8 || first == invalid16 || second == invalid16) return prog_invalid;
        std::uint8_t* cell = h132_b_cell(e, k);
        return store_byte_pair(cell, static_cast<std::uint8_t>(first), cell + h132_b_second_table,
                               static_cast<std::uint8_t>(second));
    }
    case var_9325: {
        const std::uint8_t g = one_digit(rec, 4, 1, h132_groups);
        const std::uint16_t first = three_digits(rec, 6, 1, 180);
        const std::uint8_t second = fld_get_u8(rec, at(10), 2, 10, 20);
        if (g == invalid8 || first == invalid16 || second == invalid8) return prog_invalid;
        // For g 3 the pair goes to bytes 26 and 30.
        return store_byte_pair(sys_h132_b + h132_b_first_at + g, static_cast<std::uint8_t>(first),
                               sys_h132_b + h132_b_second_at + g, second);
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT value_table_get_h132(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_9317: return get_9317(rec);
    case var_9315: {
        const WORD_ADDR a = read_9315(rec);
        if (!a.valid()) return prog_invalid;
        put3(rec, bf_get_u16(h132_word(a.g, a.e, a.k)));
        return prog_ok;
    }
    case var_9326: {
        const std::uint8_t e = one_digit(rec, 4, 1, 4);
        const std::uint8_t k = one_digit(rec, 6, 1, 3);
        if (e == invalid8 || k == invalid8) return prog_invalid;
        const std::uint8_t* cell = h132_b_cell(e, k);
        // The output repeats the setter's layout, first value, comma, second value, so the line
        // reads as it would be keyed.
        put3(rec, cell[0]);
        prog_line_put(rec, ',');
        put3(rec, cell[h132_b_second_table]);
        return prog_ok;
    }
    case var_9325: {
        const std::uint8_t g = one_digit(rec, 4, 1, h132_groups);
        if (g == invalid8) return prog_invalid;
        put3(rec, sys_h132_b[h132_b_first_at + g]);
        prog_line_put(rec, ',');
        fld_put_num(rec, sys_h132_b[h132_b_second_at + g], 2, 10);
        return prog_ok;
    }
    default: return prog_invalid;
    }
}

// The variant that selects the table comes from the record being dispatched, so prog_cur_rec()
// must already point at this programme.
PROG_SET_RESULT prog_set_h132(T_TERM_REC* rec) { return value_table_set_h132(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h132(T_TERM_REC* rec) { return value_table_get_h132(rec, prog_cur_rec()); }

// ---- slot 133 ----

PROG_SET_RESULT prog_set_h133(T_TERM_REC* rec) {
    const std::uint16_t entry = three_digits(rec, 4, 0, h132_c_entries);
    const std::uint16_t a = three_digits(rec, 8, 0, 255);
    const std::uint16_t b = three_digits(rec, 12, 0, 255);
    if (entry == invalid16 || a == invalid16 || b == invalid16) return prog_invalid;
    // The number: up to eleven digits from position 16, present when that
    // position is not blank, and ended by a blank.
    const std::uint8_t number_pos = at(16);
    const bool has_number = prog_line_char(rec, number_pos) != ' ';
    if (has_number) {
        // Counting stops at eleven digits and the next character must be blank. That refuses a
        // twelfth digit as well as "12A", where n is 2 and an 'A' follows. A first character that
        // is no digit gives n = 0.
        const std::uint8_t n = count_digits(rec->prog_line + number_pos, h132_c_digits);
        if (n == 0 || prog_line_char(rec, number_pos + n) != ' ') return prog_invalid;
    }
    // Two zeros without a number are the clear form, for one record or, with entry 0, for all of
    // them. Two zeros with a number are ordinary data and go on to be stored.
    if (a == 0 && b == 0 && !has_number) {
        if (entry != 0) return verdict(clear_record(h132_c_rec(entry)));
        bool cleared = true;
        for (std::uint16_t e = 1; e <= h132_c_entries; ++e)
            if (!clear_record(h132_c_rec(e))) cleared = false;
        return verdict(cleared);
    }
    // What is left is a store, which needs one record and a number. Non-zero values without a
    // number are refused here.
    if (entry == 0 || !has_number) return prog_invalid;
    std::uint8_t* r = h132_c_rec(entry);
    bf_set_u8(static_cast<std::uint8_t>(a), r);
    bf_set_u8(static_cast<std::uint8_t>(b), r + 1);
    fld_get_dialnum(rec, h132_c_digits, number_pos, r + h132_c_number_at);
    // The number is compared through the line again, digit by digit position, since its stored
    // form is packed.
    const bool same = bf_get_u8(r) == a && bf_get_u8(r + 1) == b &&
                      fld_cmp_dialnum(rec, h132_c_digits, number_pos, r + h132_c_number_at) == 0;
    return verdict(same);
}

PROG_SET_RESULT prog_get_h133(T_TERM_REC* rec) {
    const std::uint16_t entry = three_digits(rec, 4, 1, h132_c_entries);
    if (entry == invalid16) return prog_invalid;
    const std::uint8_t* r = h132_c_rec(entry);
    put3(rec, r[0]);
    prog_line_put(rec, ',');
    put3(rec, r[1]);
    prog_line_put(rec, ',');
    fld_put_dialnum(rec, h132_c_digits, r + h132_c_number_at);
    return prog_ok;
}

// ---- slot 127 (no programme record) ----

PROG_SET_RESULT prog_set_h127(T_TERM_REC* rec) {
    const std::uint8_t entry = one_digit(rec, 4, 0, m020_entries);
    if (entry == invalid8) return prog_invalid;
    if (entry != 0) return copy_name(rec, entry);
    // Entry 0 gives the same name to all eight entries. The first mismatch ends the loop and
    // leaves the later entries as they were.
    for (std::uint8_t e = 1; e <= m020_entries; ++e)
        if (copy_name(rec, e) != prog_ok) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h127(T_TERM_REC* rec) {
    const std::uint8_t entry = one_digit(rec, 4, 1, m020_entries);
    if (entry == invalid8) return prog_invalid;
    const std::uint8_t* text = m020_rec(entry);
    for (std::uint8_t i = 0; i < m020_chars; ++i) prog_line_put(rec, static_cast<char>(text[i]));
    return prog_ok;
}
