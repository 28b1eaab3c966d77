/*
 * Sets, shows or merely checks small settings keyed on a programme line. Slots that put one value
 * into one field share a table: setting_of picks a Setting by the record's slot and variant, and
 * small_value_set and small_value_get follow it to parse the line, find the byte and run the field
 * codec. The other slots have their own handlers for flag lists, text, lines, dial numbers and
 * presets. Handlers that store compare the image with the keyed value afterwards and answer
 * prog_differs on a mismatch. Some settings also start further work, such as term_init_ports or
 * the loading of presets.
 */
#include "engine/handlers/small_values.h"

#include <iterator>
#include <utility>

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/key_entry.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/store_services.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// Marks a refused field from the readers and from entry_of. No range used here reaches 255, so it
// cannot be mistaken for a keyed value.
constexpr std::uint8_t bad = 255;

using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;

void put_digits(T_TERM_REC* rec, std::uint16_t value, std::uint8_t n) { fld_put_num(rec, value, n, 10); }

// ---- one value into a field of an option byte (slots 111, 112, 114, 116, 117, 119) ----

using FieldSet = void (*)(std::uint32_t, std::uint8_t*);
using FieldGet = std::uint8_t (*)(const std::uint8_t*);

// Any non-zero value is stored as 1 and read back as 1, so the range of a setting using this pair
// must end at 1 or the read-back would differ.
void set_bit1(std::uint32_t v, std::uint8_t* p) { *p = static_cast<std::uint8_t>(v != 0 ? (*p | 0x02) : (*p & ~0x02)); }
std::uint8_t get_bit1(const std::uint8_t* p) { return (*p & 0x02) != 0 ? 1 : 0; }
void set_byte(std::uint32_t v, std::uint8_t* p) { *p = static_cast<std::uint8_t>(v); }
std::uint8_t get_byte(const std::uint8_t* p) { return *p; }

// The byte of an entry (1-based; 0 where the setting has no entry); null
// when the record names none.
using ByteOf = std::uint8_t* (*)(std::uint8_t entry, const T_PROG_REC& r);

// One row describes both directions. The set direction uses all of it; the get direction ignores
// the value range, the refused values and init_ports.
struct Setting {
    std::uint8_t entry_digits;  // 0 (no entry), 1 or 2: the value follows at 4, 6 or 7
    std::uint8_t entry_min, entry_max;
    bool no_entry_4_5;          // entries 4 and 5 are refused
    std::uint8_t value_digits;
    std::uint8_t value_min, value_max;
    // Only values 0..15 can be named here; larger ones pass and are limited by value_max alone.
    std::uint16_t refused_values;  // bit v: value v is refused
    // Gets the entry after its range check and does no check of its own, so entry_max must match
    // the size of the block behind it.
    ByteOf byte;
    FieldSet set;
    FieldGet get;
    bool init_ports;            // term_init_ports after the store
};

constexpr std::size_t p9203_rec = 4;
static_assert(image_rec::sys_p9203 == p9203_rec && image_count::sys_p9203 == 13);
// Byte 0..3 of a four-byte record, with entries counted from 1: entry 3, byte 2 is offset 4 * 2 +
// 2 = 10. Entry 0 would wrap and point outside the table.
std::uint8_t* p9203(std::uint8_t e, std::size_t byte) { return sys_p9203 + p9203_rec * (e - 1u) + byte; }
// These sizes back the entry_max values in the tables below; raising one of those needs the
// matching block to be large enough.
static_assert(image_size::sys_h114 == 13 && image_size::sys_h112 == 4);
static_assert(image_rec::sys_p9250 == 6 && image_count::sys_p9250 == 2);
static_assert(14 + 2 < image_size::sys_opt_d && 5 + 13 < image_size::sys_opt_a);

// The bytes of the settings, by entry.
std::uint8_t* opt_d_14(std::uint8_t e, const T_PROG_REC&) { return sys_opt_d + 14 + e; }
std::uint8_t* p9250_rec(std::uint8_t e, const T_PROG_REC&) { return sys_p9250 + image_rec::sys_p9250 * (e - 1u); }
std::uint8_t* h112_byte(std::uint8_t e, const T_PROG_REC&) { return sys_h112 + (e - 1u); }
std::uint8_t* p9203_0(std::uint8_t e, const T_PROG_REC&) { return p9203(e, 0); }
std::uint8_t* p9203_1(std::uint8_t e, const T_PROG_REC&) { return p9203(e, 1); }
std::uint8_t* p9203_2(std::uint8_t e, const T_PROG_REC&) { return p9203(e, 2); }
std::uint8_t* p9203_3(std::uint8_t e, const T_PROG_REC&) { return p9203(e, 3); }
std::uint8_t* h114_byte(std::uint8_t e, const T_PROG_REC&) { return sys_h114 + (e - 1u); }
// Entry 1 is byte 6. Programmes 9208 and 9209 share these bytes, one in bits 5-4 and the other in
// bit 1, so each codec must keep the bits it does not own.
std::uint8_t* opt_a_5(std::uint8_t e, const T_PROG_REC&) { return sys_opt_a + 5 + e; }
std::uint8_t* opt_h_8(std::uint8_t, const T_PROG_REC&) { return opt_at<8>(sys_opt_h); }
std::uint8_t* opt_f_65(std::uint8_t, const T_PROG_REC&) { return opt_at<65>(sys_opt_f); }
// The only byte function here that uses the record: its extra1 picks the table entry, so this
// setting needs the real record and not one made up from a slot number.
std::uint8_t* opt_b_entry(std::uint8_t, const T_PROG_REC& r) { return opt_tbl_b(r.extra1); }
std::uint8_t* h039_1(std::uint8_t, const T_PROG_REC&) { return opt_at<1>(sys_h039); }
std::uint8_t* opt_h_26(std::uint8_t, const T_PROG_REC&) { return opt_at<26>(sys_opt_h); }

// Bits 1 and 2 are set (0x0006), which refuses the values 1 and 2 and leaves 0 and 3..6.
constexpr std::uint16_t refuse_1_2 = 0x0006;

// clang-format off
//                          entry           4, 5   value             byte         field
constexpr Setting h111    = {1, 1, 2,  false, 1, 0, 3, 0,            opt_d_14,    bf_set_10,  bf_get_10,  false};
constexpr Setting h112_v1 = {1, 1, 2,  false, 1, 0, 2, 0,            p9250_rec,   bf_set_10,  bf_get_10,  false};
// The only setting with a two-digit value. It fills a whole byte, so small_value_get has to deal
// with loaded bytes that two digits cannot show.
constexpr Setting h112_v2 = {1, 1, 4,  false, 2, 0, 96, 0,           h112_byte,   set_byte,   get_byte,   false};
// Indexed by variant - 1, so the order of the rows matters. The second and third rows share a
// byte, as do the last two, each pair in different bits.
constexpr Setting h114[] = {
    {2, 1, 13, true,  1, 0, 7, 0,            p9203_2,     bf_set_210, bf_get_210, true},   // 0616
    {2, 1, 13, true,  1, 0, 7, 0,            p9203_3,     bf_set_210, bf_get_210, true},   // 0617
    {2, 1, 13, true,  1, 0, 7, 0,            p9203_3,     bf_set_654, bf_get_654, true},   // 0618
    {1, 1, 3,  false, 1, 0, 6, 0,            h114_byte,   bf_set_210, bf_get_210, true},   // 0624
    {1, 1, 3,  false, 1, 0, 6, 0,            h114_byte,   bf_set_654, bf_get_654, true},   // 0625
};
// Entries 4 and 5 are allowed here, although two rows of sys_p9203 in slot 114 refuse them
// together with the third.
constexpr Setting h116    = {2, 1, 13, false, 1, 0, 3, 0,            p9203_0,     bf_set_10,  bf_get_10,  false};
// Indexed by variant - 2: the first row belongs to variant 2.
constexpr Setting h117[] = {
    {2, 1, 13, false, 1, 1, 9, 0,            p9203_1,     bf_set_lo4, bf_get_lo4, false},  // 9204
    {2, 1, 13, true,  1, 0, 3, 0,            opt_a_5,     bf_set_54,  bf_get_54,  false},  // 9208
    {1, 1, 3,  false, 1, 0, 1, 0,            opt_a_5,     set_bit1,   get_bit1,   false},  // 9209
};
// Variant 4 has no row, so the index does not follow the variant and setting_of maps each one by
// hand.
constexpr Setting h119[] = {
    {0, 0, 0,  false, 1, 0, 6, 0,            opt_h_8,     bf_set_765, bf_get_765, false},  // 144, variant 2
    {0, 0, 0,  false, 1, 0, 6, refuse_1_2,   opt_f_65,    bf_set_lo4, bf_get_lo4, false},  // 291, variant 3
    {0, 0, 0,  false, 1, 0, 6, 0,            opt_b_entry, bf_set_hi4, bf_get_hi4, false},  // 508, variant 5
    {0, 0, 0,  false, 1, 0, 6, 0,            h039_1,      bf_set_654, bf_get_654, false},  // 9114, variant 6
    {0, 0, 0,  false, 1, 1, 4, 0,            opt_h_26,    bf_set_765, bf_get_765, false},  // 149, variant 7
};
// clang-format on

// The setting of a slot and variant; null for a variant the slot does not know.
const Setting* setting_of(const T_PROG_REC& r) {
    // The record's slot decides, not the handler that was called. The range tests on the variant
    // also guard the array index: slot 114 with variant 5 gives h114[4], variant 6 gives null.
    switch (r.slot) {
    case 111: return &h111;
    case 112: return r.variant == 1 ? &h112_v1 : r.variant == 2 ? &h112_v2 : nullptr;
    case 114: return r.variant >= 1 && r.variant <= 5 ? &h114[r.variant - 1] : nullptr;
    case 116: return r.variant == 0 ? &h116 : nullptr;
    case 117: return r.variant >= 2 && r.variant <= 4 ? &h117[r.variant - 2] : nullptr;
    case 119:
        switch (r.variant) {
        case 2: return &h119[0];
        case 3: return &h119[1];
        case 5: return &h119[2];
        case 6: return &h119[3];
        case 7: return &h119[4];
        default: return nullptr;
        }
    default: return nullptr;
    }
}

// The entry of the line (0 for a setting without one); bad when invalid.
std::uint8_t entry_of(const T_TERM_REC* rec, const Setting& s) {
    // Entry 0 means that the setting has none; the byte functions of those rows ignore it.
    if (s.entry_digits == 0) return 0;
    const std::uint8_t e = read_u8(rec, 4, s.entry_digits, s.entry_min, s.entry_max);
    if (s.no_entry_4_5 && (e == 4 || e == 5)) return bad;
    return e;
}
// Values 0..15 can be refused one by one.
bool refused(const Setting& s, std::uint8_t v) { return v < 16 && (s.refused_values >> v & 1u) != 0; }

std::uint8_t value_pos(const Setting& s) {
    // The entry starts at 4 and one separator follows it: a two-digit entry takes 4 and 5, so its
    // value starts at 7. Without an entry the value itself starts at 4.
    return static_cast<std::uint8_t>(s.entry_digits == 0 ? 4 : 5 + s.entry_digits);
}

// ---- slot 109: programme 9334 ----
struct FlagBit {
    std::size_t byte;
    std::uint8_t mask;
};
// In the order in which the flags are keyed and shown; moving a row changes the meaning of the
// line.
constexpr FlagBit h109_bits[] = {{12, 0x10}, {12, 0x20}, {12, 0x40}, {28, 0x40}, {28, 0x80}};
static_assert(28 < image_size::sys_h002);

// ---- slot 113 ----
constexpr std::size_t h113_at = 10;
// The text takes bytes 10..21, the end of sys_h101, and the assertion pins that.
constexpr std::uint8_t h113_chars = 12;
static_assert(h113_at + h113_chars == image_size::sys_h101);

// ---- slot 206: programme 422 ----
constexpr std::uint8_t p422_entries = 8;
// Eight numbers of six bytes at the very end of sys_h023: entry 3 starts at 4348 + 6 * 2 = 4360.
// An entry holds either a line in sys_p422 or a number here.
constexpr std::size_t p422_numbers_at = 4348;
constexpr std::size_t p422_number_bytes = 6;
constexpr std::uint8_t p422_digits = 11;
constexpr std::uint8_t p422_line = 1;
constexpr std::uint8_t p422_number = 2;
static_assert(image_size::sys_p422 == p422_entries);
static_assert(p422_numbers_at + p422_entries * p422_number_bytes == image_size::sys_h023);

std::uint8_t* p422_number_of(std::uint8_t e) { return sys_h023 + p422_numbers_at + p422_number_bytes * (e - 1u); }
// Empties both halves of the entry, the line and the number, so that neither form is left behind
// when the other is stored.
void p422_clear(std::uint8_t e) {
    sys_p422[e - 1] = 0;
    std::uint8_t* n = p422_number_of(e);
    for (std::size_t i = 0; i < p422_number_bytes; ++i) n[i] = 0;
}
bool p422_cleared(std::uint8_t e, std::uint8_t line) {
    if (sys_p422[e - 1] != line) return false;
    const std::uint8_t* n = p422_number_of(e);
    for (std::size_t i = 0; i < p422_number_bytes; ++i)
        if (n[i] != 0) return false;
    return true;
}

// ---- slot 208: programmes 9210, 9211 ----
constexpr std::size_t p9210_rec = 20;
constexpr std::uint8_t p9210_entries = 3;
constexpr std::uint8_t p9210_digits = 16;
constexpr std::size_t p9210_number_bytes = 8;
constexpr std::uint8_t p9211_digits = 4;
// The base is for s counted from 1: the pairs lie at 16 and 18, behind two numbers of eight bytes
// at 0 and 8. Bytes 14 and 15 still belong to the second number.
constexpr std::size_t p9211_pairs_at = 14;  // pair s at 14 + 2s
static_assert(image_rec::sys_p9210 == p9210_rec);

std::uint8_t* p9210_record(std::uint8_t e) { return sys_p9210 + p9210_rec * (e - 1u); }

// ---- slot 210: programme 9361 ----
constexpr std::uint8_t verify_on = 1;

}  // namespace

// Takes digits and capital A..F; '1F' gives 31. The answer 0 stands both for '00' and for a
// character that is not a hex digit, so a caller cannot tell the two apart.
std::uint8_t fld_get_hex2(const T_TERM_REC* rec, std::uint8_t pos) {
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const int hi = nibble(prog_line_char(rec, at(pos)));
    const int lo = nibble(prog_line_char(rec, at(static_cast<std::uint8_t>(pos + 1))));
    if (hi < 0 || lo < 0) return 0;
    return static_cast<std::uint8_t>(hi << 4 | lo);
}

// ---- one value into a field ----

PROG_SET_RESULT small_value_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const Setting* s = setting_of(r);
    if (s == nullptr) return prog_invalid;
    const std::uint8_t e = entry_of(rec, *s);
    const std::uint8_t v = read_u8(rec, value_pos(*s), s->value_digits, s->value_min, s->value_max);
    // Has to come before the byte lookup: an entry of 255 would be turned into an offset outside
    // the block.
    if (e == bad || v == bad || refused(*s, v)) return prog_invalid;
    std::uint8_t* byte = s->byte(e, r);
    if (byte == nullptr) return prog_invalid;
    s->set(v, byte);
    // The answer is settled before term_init_ports runs, so nothing that call does can change it.
    const PROG_SET_RESULT result = s->get(byte) == v ? prog_ok : prog_differs;
    // Runs after a mismatch as well, because the byte has been written by then.
    if (s->init_ports) term_init_ports();
    return result;
}

PROG_SET_RESULT small_value_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const Setting* s = setting_of(r);
    if (s == nullptr) return prog_invalid;
    const std::uint8_t e = entry_of(rec, *s);
    if (e == bad) return prog_invalid;
    const std::uint8_t* byte = s->byte(e, r);
    if (byte == nullptr) return prog_invalid;
    const std::uint8_t v = s->get(byte);
    // One-digit fields go out as a hex digit without a range check; the two-digit one is limited
    // to 99 by the branch below.
    if (s->value_digits == 1) prog_line_put(rec, hex_digit_char(v));
    else if (v <= 99) put_digits(rec, v, 2);
    else return prog_invalid;  // a loaded byte beyond two digits
    return prog_ok;
}

namespace {
// All zero but the slot. That is enough for slot 111, whose row is chosen without the variant and
// whose byte function ignores the record.
T_PROG_REC no_record(std::uint8_t slot) { return T_PROG_REC{0, 0, {0, 0, 0, 0, 0, 0}, 0, slot, 0, 0, 0}; }
// No record names slot 112: its variant is that of the current record.
T_PROG_REC slot_112_record() {
    // A copy, so that changing the slot leaves the record being dispatched as it is.
    T_PROG_REC r = prog_cur_rec();
    r.slot = 112;
    return r;
}
}  // namespace

PROG_SET_RESULT prog_set_h111(T_TERM_REC* rec) { return small_value_set(rec, no_record(111)); }
PROG_SET_RESULT prog_get_h111(T_TERM_REC* rec) { return small_value_get(rec, no_record(111)); }
PROG_SET_RESULT prog_set_h112(T_TERM_REC* rec) { return small_value_set(rec, slot_112_record()); }
PROG_SET_RESULT prog_get_h112(T_TERM_REC* rec) { return small_value_get(rec, slot_112_record()); }
// From here on the current record is passed unchanged; setting_of finds a row only if the record
// itself carries the slot number.
PROG_SET_RESULT prog_set_h114(T_TERM_REC* rec) { return small_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h114(T_TERM_REC* rec) { return small_value_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h116(T_TERM_REC* rec) { return small_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h116(T_TERM_REC* rec) { return small_value_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h117(T_TERM_REC* rec) { return small_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h117(T_TERM_REC* rec) { return small_value_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h119(T_TERM_REC* rec) { return small_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h119(T_TERM_REC* rec) { return small_value_get(rec, prog_cur_rec()); }

// ---- slot 109: programme 9334, five flags ----

PROG_SET_RESULT prog_set_h109(T_TERM_REC* rec) {
    // All five flags are read before the first store, so one bad digit leaves every flag as it
    // was.
    std::uint8_t v[std::size(h109_bits)];
    for (std::size_t i = 0; i < std::size(h109_bits); ++i) {
        // The flags stand at 4, 6, 8, 10 and 12. Keying 1,0,1,0,0 sets 0x10 and 0x40 and clears
        // 0x20 in byte 12, and clears 0x40 and 0x80 in byte 28.
        v[i] = read_u8(rec, static_cast<std::uint8_t>(4 + 2 * i), 1, 0, 1);
        if (v[i] == bad) return prog_invalid;
    }
    bool equal = true;
    for (std::size_t i = 0; i < std::size(h109_bits); ++i) {
        std::uint8_t* b = sys_h002 + h109_bits[i].byte;
        const std::uint8_t m = h109_bits[i].mask;
        *b = static_cast<std::uint8_t>(v[i] != 0 ? (*b | m) : (*b & ~m));
        // Collects the result without leaving the loop, so a mismatch in one flag does not keep
        // the later ones from being stored.
        equal = equal && ((*b & m) != 0) == (v[i] != 0);
    }
    return equal ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h109(T_TERM_REC* rec) {
    for (std::size_t i = 0; i < std::size(h109_bits); ++i) {
        if (i != 0) prog_line_put(rec, ',');
        prog_line_put(rec, (sys_h002[h109_bits[i].byte] & h109_bits[i].mask) != 0 ? '1' : '0');
    }
    return prog_ok;
}

// ---- slot 113: twelve characters ----

PROG_SET_RESULT prog_set_h113(T_TERM_REC* rec) {
    std::uint8_t* p = sys_h101 + h113_at;
    // Reads positions 4..15 of the line. Both loops use it, so the store and the check see the
    // same characters. There is no refusal in this handler.
    const auto keyed = [rec](std::uint8_t i) {
        return static_cast<std::uint8_t>(char_at(rec, static_cast<std::uint8_t>(4 + i)));
    };
    for (std::uint8_t i = 0; i < h113_chars; ++i) p[i] = keyed(i);
    for (std::uint8_t i = 0; i < h113_chars; ++i)
        if (p[i] != keyed(i)) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h113(T_TERM_REC* rec) {
    for (std::uint8_t i = 0; i < h113_chars; ++i) prog_line_put(rec, static_cast<char>(sys_h101[h113_at + i]));
    return prog_ok;
}

// ---- slot 140: check only ----

PROG_SET_RESULT prog_set_h140(T_TERM_REC* rec) {
    // The range read is 1..5, yet 2 is the one value accepted. Nothing is stored by this handler.
    if (read_u8(rec, 4, 1, 1, 5) != 2) return prog_invalid;
    // Two hex pairs at 6 and 9. Since 0 also means unreadable, a pair of '00' is refused too.
    if (fld_get_hex2(rec, 6) == 0 || fld_get_hex2(rec, 9) == 0) return prog_invalid;
    // A blank must follow the second pair, so a line such as 2,1F,0A with a further character
    // directly behind it is refused.
    return char_at(rec, 11) == ' ' ? prog_ok : prog_invalid;
}

// ---- slot 146: check only ----

PROG_SET_RESULT prog_set_h146(T_TERM_REC* rec) {
    if (fld_get_port_any(rec, at(4)) == port_none) return prog_invalid;
    // Positions 8..12 must all be '0'. The line is only checked; no setting is written.
    for (std::uint8_t i = 8; i <= 12; ++i)
        if (char_at(rec, i) != '0') return prog_invalid;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h146(T_TERM_REC* rec) {
    const std::uint16_t p = fld_get_port_any(rec, at(4));
    // Stricter than the set direction, which refuses port_none but lets port 0 pass. On success
    // nothing is added to the line.
    return p == 0 || p == port_none ? prog_invalid : prog_ok;
}

// ---- slot 206: programme 422, a line or a dial number per entry ----

PROG_SET_RESULT prog_set_h206(T_TERM_REC* rec) {
    // Entry 0 is let through here for one purpose, clearing all entries with '00'; the other paths
    // refuse it themselves.
    const std::uint8_t e = read_u8(rec, 4, 1, 0, p422_entries);
    const std::uint8_t kind = read_u8(rec, 6, 1, p422_line, p422_number);
    if (e == bad || kind == bad) return prog_invalid;
    const std::uint8_t pos = at(8);

    if (kind == p422_number) {
        if (e == 0) return prog_invalid;
        // The line goes to 0 first, because prog_get_h206 shows a number only while the line is 0.
        sys_p422[e - 1] = 0;
        std::uint8_t* n = p422_number_of(e);
        fld_get_dialnum(rec, p422_digits, pos, n);
        if (sys_p422[e - 1] != 0) return prog_differs;
        // The comparison of the stored bytes with the keyed digits decides the answer; what the
        // conversion above returns is not used.
        return fld_cmp_dialnum(rec, p422_digits, pos, n);
    }

    // A line takes exactly two digits, so 7 must be keyed as 07.
    if (count_digits(rec->prog_line + pos, p422_digits) != 2) return prog_invalid;
    if (char_at(rec, 8) == '0' && char_at(rec, 9) == '0') {
        if (e == 0) {
            // Clears all eight entries before checking any, so a mismatch in one does not stop the
            // rest from being cleared.
            for (std::uint8_t i = 1; i <= p422_entries; ++i) p422_clear(i);
            for (std::uint8_t i = 1; i <= p422_entries; ++i)
                if (!p422_cleared(i, 0)) return prog_differs;
            return prog_ok;
        }
        p422_clear(e);
        return p422_cleared(e, 0) ? prog_ok : prog_differs;
    }
    if (e == 0) return prog_invalid;
    const std::uint8_t line = fld_get_line2(rec, pos, 1);
    if (line == bad) return prog_invalid;
    // Removes an old dial number before the line is stored; p422_cleared then checks both the new
    // line and the empty number.
    p422_clear(e);
    sys_p422[e - 1] = line;
    return p422_cleared(e, line) ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h206(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 1, p422_entries);
    if (e == bad) return prog_invalid;
    const std::uint8_t line = sys_p422[e - 1];
    const std::uint8_t* n = p422_number_of(e);
    bool has_number = false;
    for (std::size_t i = 0; i < p422_number_bytes; ++i) has_number = has_number || n[i] != 0;
    // A number shows as 2 and its digits. Everything else takes the line form, so an empty entry
    // reads 1,00, which is also what clears it when keyed.
    if (line == 0 && has_number) {
        prog_line_put(rec, '2');
        prog_line_put(rec, ',');
        fld_put_dialnum(rec, p422_digits, n);
        return prog_ok;
    }
    if (line > 99) return prog_invalid;  // a loaded byte beyond two digits
    prog_line_put(rec, '1');
    prog_line_put(rec, ',');
    put_digits(rec, line, 2);
    return prog_ok;
}

// ---- slot 208: programmes 9210 and 9211 ----

PROG_SET_RESULT prog_set_h208(T_TERM_REC* rec) {
    const T_PROG_REC& r = prog_cur_rec();
    const std::uint8_t e = read_u8(rec, 4, 1, 1, p9210_entries);
    const std::uint8_t s = read_u8(rec, 6, 1, 1, 2);
    if (e == bad || s == bad) return prog_invalid;
    std::uint8_t* record = p9210_record(e);
    const std::uint8_t pos = at(8);

    if (r.variant == 1) {
        // Number 1 is at byte 0 of the record and number 2 at byte 8.
        std::uint8_t* n = record + p9210_number_bytes * (s - 1u);
        // Exactly three zeros clear the number. A longer string such as 0001 counts four digits
        // and is stored as a dial number.
        if (count_digits(rec->prog_line + pos, p9210_digits) == 3 && char_at(rec, 8) == '0' && char_at(rec, 9) == '0' &&
            char_at(rec, 10) == '0') {
            for (std::size_t i = 0; i < p9210_number_bytes; ++i) n[i] = 0;
            for (std::size_t i = 0; i < p9210_number_bytes; ++i)
                if (n[i] != 0) return prog_differs;
            return prog_ok;
        }
        fld_get_dialnum(rec, p9210_digits, pos, n);
        return fld_cmp_dialnum(rec, p9210_digits, pos, n);
    }
    if (r.variant == 2) {
        std::uint8_t* pair = record + p9211_pairs_at + 2u * s;
        fld_get_dialnum_c(rec, p9211_digits, pos, pair);
        // Compared before the swap, while the pair is still in the order in which the conversion
        // wrote it. Swapping first would make most correct entries look different.
        const PROG_SET_RESULT result = fld_cmp_dialnum_c(rec, p9211_digits, pos, pair);
        std::swap(pair[0], pair[1]);  // kept low byte first
        return result;
    }
    return prog_invalid;
}

PROG_SET_RESULT prog_get_h208(T_TERM_REC* rec) {
    const T_PROG_REC& r = prog_cur_rec();
    const std::uint8_t e = read_u8(rec, 4, 1, 1, p9210_entries);
    const std::uint8_t s = read_u8(rec, 6, 1, 1, 2);
    if (e == bad || s == bad) return prog_invalid;
    const std::uint8_t* record = p9210_record(e);
    if (r.variant == 1) {
        fld_put_dialnum(rec, p9210_digits, record + p9210_number_bytes * (s - 1u));
        return prog_ok;
    }
    if (r.variant == 2) {
        // The stored pair is low byte first: render a swapped copy, the image stays.
        const std::uint8_t* pair = record + p9211_pairs_at + 2u * s;
        // Undoes the swap of the set direction in a local array, so showing a value never alters
        // the record.
        const std::uint8_t shown[2] = {pair[1], pair[0]};
        fld_put_dialnum_c(rec, p9211_digits, shown);
        return prog_ok;
    }
    return prog_invalid;
}

// ---- slot 210: programme 9361, preset choice ----

PROG_SET_RESULT prog_set_h210(T_TERM_REC* rec) {
    // The range 0..3 fills the two bits 7-6 exactly.
    const std::uint8_t v = read_u8(rec, 4, 1, 0, 3);
    if (v == bad) return prog_invalid;
    std::uint8_t* b = opt_at<50>(sys_opt_a);
    bf_set_76(v, b);
    // The presets are loaded only after the choice has read back. From then on the answer is that
    // of defaults_h206, so the choice can be stored although the handler does not answer prog_ok.
    if (bf_get_76(b) != v) return prog_differs;
    return defaults_h206(v, verify_on);
}

PROG_SET_RESULT prog_get_h210(T_TERM_REC* rec) {
    prog_line_put(rec, hex_digit_char(bf_get_76(opt_at<50>(sys_opt_a))));
    prog_line_put(rec, 'c');
    return prog_ok;
}

// ---- slot 232: reload of the number and field presets ----

PROG_SET_RESULT prog_set_h232(T_TERM_REC* rec) {
    // A keyed 0 is a readable value but is refused like any other; only 1 starts the reload, whose
    // own result becomes the answer.
    if (read_u8(rec, 4, 1, 0, 1) != 1) return prog_invalid;
    return defaults_h211(verify_on);
}
