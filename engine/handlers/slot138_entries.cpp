/*
 * Implements SET and GET routines for the variants of handler slot 138, each working on fixed
 * positions of the programming line and on packed records in the image arrays. A SET reads and
 * checks its whole request before the first write, so prog_invalid means that nothing was changed.
 * Several SETs then read the stored value back and report a difference, which can leave part of a
 * range written. Where a value may stand in one place only, the old holders are cleared before the
 * new value is stored, and that order must stay. The GETs append the stored values to the same
 * line.
 */
#include "engine/handlers/slot138_entries.h"

#include <cstddef>
#include <cstring>

#include "engine/bit_fields.h"
#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/hooks.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/store_services.h"
#include "engine/sysquery.h"
#include "engine/handlers/line_helpers.h"
#include "image/bytes.h"
#include "image/image.h"

namespace {

// Failure answers of the field readers. The numeric ranges read here end at 99 for bytes and 999
// for words, so neither can be a keyed number.
constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;

// ---- line positions, for a three-digit programme number ----

using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;
using line_helpers::verdict;

bool blank_at(const T_TERM_REC* rec, std::uint8_t pos) { return char_at(rec, pos) == ' '; }

std::uint16_t get_u16(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint16_t min,
                      std::uint16_t max) {
    return fld_get_u16(rec, at(pos), n, min, max);
}

void put_num(T_TERM_REC* rec, std::uint16_t v, std::uint8_t n) { fld_put_num(rec, v, n, 10); }
void put(T_TERM_REC* rec, char c) { prog_line_put(rec, c); }

// ---- entry ranges ----

constexpr std::uint8_t entry_pos = 4;
// Position 7 is shared: it holds the '-' of the one-entry form or the first digit of the last
// entry, and that tells the two forms apart.
constexpr std::uint8_t last_entry_pos = 7;
constexpr std::uint8_t one_entry_dash = 7;
constexpr std::uint8_t one_entry_value = 8;
constexpr std::uint8_t range_dash = 9;
constexpr std::uint8_t range_value = 10;

// Both ends start out invalid, and value tells the caller where its own fields begin: 8 after one
// entry, 10 after a range.
struct Entries {
    std::uint8_t first = invalid8;
    std::uint8_t last = invalid8;
    std::uint8_t value = 0;  // position of the first value
    bool single = true;
};

// One entry when position 7 holds '-', else a range whose last entry may
// not lie below the first. False when an entry is invalid.
bool read_entries(const T_TERM_REC* rec, std::uint8_t min, std::uint8_t max, Entries& e) {
    e.first = read_u8(rec, entry_pos, 2, min, max);
    e.single = char_at(rec, one_entry_dash) == '-';
    if (e.single) {
        e.last = e.first;
        e.value = one_entry_value;
    } else {
        // Using the first entry as the minimum refuses a falling range such as 12 to 09. If the
        // first entry was itself invalid, the return test still catches it.
        e.last = read_u8(rec, last_entry_pos, 2, e.first, max);
        e.value = range_value;
    }
    return e.first != invalid8 && e.last != invalid8;
}

// The one entry of a GET line (position 7 '-'); 255 when invalid.
std::uint8_t get_entry(const T_TERM_REC* rec, std::uint8_t min, std::uint8_t max) {
    // A GET shows one entry, so the range form is refused.
    if (char_at(rec, one_entry_dash) != '-') return invalid8;
    return read_u8(rec, entry_pos, 2, min, max);
}


// ---- sys_h138_c: entries 1..48 ----

constexpr std::size_t trunk_slots = 12;
// An entry's 16-byte record holds twelve trunk slots in bytes 0..11, the pair in 12 and 13 and the
// value of 9528 in 14. Three programmes share the record and each must leave the others' bytes
// alone.
constexpr std::size_t pair_a_at = 12;    // a 0..31
constexpr std::size_t pair_k_at = 13;    // low nibble k 0..7
constexpr std::size_t entry_value_at = 14;
// The empty pair 31, 7 is the top of both keyed ranges, so it can also be keyed, which empties the
// entry.
constexpr std::uint8_t empty_a = 31;
constexpr std::uint8_t empty_k = 7;
static_assert(image_rec::sys_h138_c == 16 && image_count::sys_h138_c == 49);

// The array has 49 records, so entry n is record n without subtracting 1, and record 0 belongs to
// no keyed entry.
std::uint8_t* h138c_rec(std::uint8_t n) { return sys_h138_c + image_rec::sys_h138_c * n; }

// ---- sys_h138_b: words of 9527 and 9534, flags of 9538 and 9539 ----

constexpr std::size_t words_9527_at = 0;    // word n at byte 2n, n = 1..12
constexpr std::size_t flags_at = 155;       // bit 0: 9538, bit 1: 9539
// Numbers start at 1, so the first word lies at 156 and the flag byte at 155 stays clear of it.
// The fourth ends at byte 163, just inside the limit asserted below.
constexpr std::size_t words_9534_at = 154;  // word n at byte 154 + 2n, n = 1..4
static_assert(words_9534_at + 2 * 4 + 2 <= 164);  // below the bytes of 9524

std::uint8_t* word_9527(std::uint8_t n) { return sys_h138_b + words_9527_at + 2u * n; }
std::uint8_t* word_9534(std::uint8_t n) { return sys_h138_b + words_9534_at + 2u * n; }

// ---- sys_h083_words bytes of 120, 836 and 837 ----

constexpr std::size_t h083_120_at = 2375;  // byte 2375 + n, shown by 120
constexpr std::size_t h083_837_at = 2423;
constexpr std::size_t h083_836_at = 2471;
static_assert(h083_836_at + 48 < image_size::sys_h083_words);

// ---- group member numbers ----

constexpr std::size_t member_no_at = 10502;  // behind the 128 member rows and three words
constexpr std::size_t member_row_bytes = 2 * 650;
// Ties the start and the row size to the array: 10502 + 48 * 1300 = 72902 bytes. Group 2 therefore
// starts at 10502 + 1300 = 11802.
static_assert(member_no_at + 48 * member_row_bytes == image_size::grp_members);

// The member slot of a member code, or -1 for none: member_no_check answers
// -1 (65535 as a word) for a number that names no member.
int member_slot(std::uint16_t code) {
    // Both ends are tested, so either form of the no-member answer ends up as -1.
    const int slot = member_no_check(code);
    return slot >= 0 && slot < grp_member_slots ? slot : -1;
}

constexpr std::uint16_t no_member = 65535;
constexpr std::uint16_t line_member_base = 1000;  // outside line n is member n + 1000

}  // namespace

// Groups count from 1; outside 1..48 the answer is null. member_word adds to the result without
// testing it, so its callers check the group first.
std::uint8_t* grp_member_no_row(std::uint8_t group) {
    if (group < 1 || group > 48) return nullptr;
    return grp_members + member_no_at + member_row_bytes * (group - 1u);
}

// ---- 9525 ----

PROG_SET_RESULT prog_set_h138_v03(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, 48);
    const std::uint8_t a = read_u8(rec, 7, 2, 0, 31);
    const std::uint8_t k = read_u8(rec, 10, 1, 0, 7);
    if (n == invalid8 || a == invalid8 || k == invalid8) return prog_invalid;
    // A pair stands in one entry only: any entry holding it is emptied first.
    for (std::uint8_t r = 0; r < image_count::sys_h138_c; ++r) {
        std::uint8_t* p = h138c_rec(r);
        if (p[pair_a_at] == a && bf_get_lo4(p + pair_k_at) == k) {
            p[pair_a_at] = empty_a;
            bf_set_lo4(empty_k, p + pair_k_at);
        }
    }
    // Stored after the search: if entry n already held this pair, the loop has just emptied it,
    // and these writes put it back.
    std::uint8_t* p = h138c_rec(n);
    p[pair_a_at] = a;
    bf_set_lo4(k, p + pair_k_at);
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v03(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, 48);
    if (n == invalid8) return prog_invalid;
    const std::uint8_t* p = h138c_rec(n);
    put_num(rec, p[pair_a_at], 2);
    put(rec, ',');
    put_num(rec, bf_get_lo4(p + pair_k_at), 1);
    return prog_ok;
}

// ---- 9526 ----

PROG_SET_RESULT prog_set_h138_v04(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, 48);
    const std::uint8_t s = read_u8(rec, 7, 2, 0, trunk_slots);
    const std::uint8_t t = fld_get_line2(rec, at(10), 0);
    if (n == invalid8 || s == invalid8 || t == invalid8) return prog_invalid;
    std::uint8_t* p = h138c_rec(n);
    // Slot 0 addresses the whole entry and is accepted only with trunk 0. It clears the twelve
    // slot bytes and leaves the pair and the value in bytes 12..14.
    if (s == 0) {
        if (t != 0) return prog_invalid;
        std::memset(p, 0, trunk_slots);
        return prog_ok;
    }
    // Trunk 0 skips the search and simply empties slot s. The search covers this entry alone, so
    // another entry may hold the same trunk.
    if (t != 0) {
        // A trunk stands in one slot of the entry only.
        for (std::size_t i = 0; i < trunk_slots; ++i)
            if (p[i] == t) p[i] = 0;
    }
    p[s - 1] = t;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v04(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, 48);
    const std::uint8_t s = read_u8(rec, 7, 2, 1, trunk_slots);
    if (n == invalid8 || s == invalid8) return prog_invalid;
    put_num(rec, h138c_rec(n)[s - 1], 2);
    return prog_ok;
}

// ---- 9527 ----

namespace {

// Both ends are included; a single number has first equal to last.
struct NumberRange {
    std::uint16_t first;
    std::uint16_t last;
};
// The numbers 9527 accepts.
constexpr NumberRange numbers_9527[] = {
    {0, 0},     {551, 598}, {700, 700}, {771, 790}, {877, 880}, {965, 965}, {969, 969}, {972, 972},
    {973, 973}, {980, 980}, {984, 984}, {990, 990}, {992, 992}, {994, 994}, {995, 995}, {996, 996},
    {998, 998},
};

// Tries each range in turn: 551 and 598 pass, 550 and 599 fail. The 0, 0 range lets through the
// value that clears a word.
bool number_9527_ok(std::uint16_t v) {
    for (const NumberRange& r : numbers_9527)
        if (v >= r.first && v <= r.last) return true;
    return false;
}

}  // namespace

PROG_SET_RESULT prog_set_h138_v05(T_TERM_REC* rec) {
    const std::uint16_t v = get_u16(rec, 7, 3, 0, 999);
    if (v == invalid16 || !number_9527_ok(v)) return prog_invalid;
    const std::uint8_t n = read_u8(rec, 4, 2, 1, 12);
    if (n == invalid8) return prog_invalid;
    // 0 means an empty word and may stand in several words, so it is not searched for.
    if (v != 0) {
        // A number stands in one word only.
        for (std::uint8_t i = 1; i <= 12; ++i)
            if (rd16(word_9527(i)) == v) wr16(word_9527(i), 0);
    }
    wr16(word_9527(n), v);
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v05(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, 12);
    if (n == invalid8) return prog_invalid;
    // Shows the low 12 bits only. The largest accepted number, 998, fits in them, so a keyed
    // number is shown unchanged.
    put_num(rec, static_cast<std::uint16_t>(rd16(word_9527(n)) & 0x0FFFu), 3);
    return prog_ok;
}

// ---- 9528 ----

PROG_SET_RESULT prog_set_h138_v06(T_TERM_REC* rec) {
    Entries e;
    if (!read_entries(rec, 1, 48, e)) return prog_invalid;
    const std::uint8_t v = read_u8(rec, e.value, 2, 1, 48);
    if (v == invalid8) return prog_invalid;
    // A range writes the same value to every entry: entries 03 to 05 set byte 14 of records 3, 4
    // and 5.
    for (unsigned n = e.first; n <= e.last; ++n) h138c_rec(static_cast<std::uint8_t>(n))[entry_value_at] = v;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v06(T_TERM_REC* rec) {
    const std::uint8_t n = get_entry(rec, 1, 48);
    if (n == invalid8) return prog_invalid;
    put_num(rec, h138c_rec(n)[entry_value_at], 2);
    return prog_ok;
}

// ---- 9538 and 9539 ----

namespace {

// 9538 and 9539 share one byte, so only the given bit may change: with the byte at 3, clearing bit
// 1 leaves 1.
PROG_SET_RESULT set_flag_bit(T_TERM_REC* rec, unsigned bit) {
    const std::uint8_t v = read_u8(rec, 4, 1, 0, 1);
    if (v == invalid8) return prog_invalid;
    std::uint8_t& b = sys_h138_b[flags_at];
    b = static_cast<std::uint8_t>(v != 0 ? (b | (1u << bit)) : (b & ~(1u << bit)));
    return prog_ok;
}

PROG_SET_RESULT get_flag_bit(T_TERM_REC* rec, unsigned bit) {
    put_num(rec, static_cast<std::uint16_t>((sys_h138_b[flags_at] >> bit) & 1u), 1);
    return prog_ok;
}

}  // namespace

PROG_SET_RESULT prog_set_h138_v07(T_TERM_REC* rec) { return set_flag_bit(rec, 0); }
PROG_SET_RESULT prog_get_h138_v07(T_TERM_REC* rec) { return get_flag_bit(rec, 0); }
PROG_SET_RESULT prog_set_h138_v08(T_TERM_REC* rec) { return set_flag_bit(rec, 1); }
PROG_SET_RESULT prog_get_h138_v08(T_TERM_REC* rec) { return get_flag_bit(rec, 1); }

// ---- 9534 ----

namespace {
constexpr std::uint16_t first_hi_index = 425;  // linear index of port 801
}

// Port 0 stores 0 and so clears the word. Any other port must have a linear index of at least 425,
// tested before the index is mapped to the storage index that the word keeps.
PROG_SET_RESULT prog_set_h138_v10(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 1, 1, 4);
    const std::uint16_t port = fld_get_port_ext(rec, at(6));
    if (n == invalid8 || port == port_none) return prog_invalid;
    std::uint16_t m = 0;
    if (port != 0) {
        if (port < first_hi_index) return prog_invalid;
        m = port_index_map(port);
        if (m == port_none) return prog_invalid;
    }
    wr16(word_9534(n), m);
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v10(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 1, 1, 4);
    if (n == invalid8) return prog_invalid;
    // The word holds a storage index, and it is passed to fld_put_port as stored.
    fld_put_port(rec, rd16(word_9534(n)));
    return prog_ok;
}

// ---- 9417 ----

namespace {
constexpr std::uint8_t time_flag_bit = 3;  // of sys_opt_a byte 1213
std::uint8_t* time_flag_byte() { return opt_at<1213>(sys_opt_a); }
std::uint8_t* time_hour_byte() { return opt_at<1217>(sys_opt_a); }
std::uint8_t* time_minute_byte() { return opt_at<1218>(sys_opt_a); }
}  // namespace

// The minute at 8 follows the hour at 6 with no separator. The numbers are read only to check the
// ranges 0..23 and 0..59.
PROG_SET_RESULT prog_set_h138_v12(T_TERM_REC* rec) {
    const std::uint8_t flag = read_u8(rec, 4, 1, 0, 1);
    const std::uint8_t hour = read_u8(rec, 6, 2, 0, 23);
    const std::uint8_t minute = read_u8(rec, 8, 2, 0, 59);
    if (flag == invalid8 || hour == invalid8 || minute == invalid8) return prog_invalid;
    // The hour and the minute are kept as two dial digits each ('0' is 10).
    bit_set8(rec, time_flag_bit, flag, time_flag_byte());
    // Takes the digits from the line again, because the dial-digit form is stored and not the
    // binary number checked above.
    fld_get_dialnum(rec, 2, at(6), time_hour_byte());
    fld_get_dialnum(rec, 2, at(8), time_minute_byte());
    // Compares all three stored fields with the request; one difference is enough to change the
    // verdict.
    const bool equal = bit_cmp8(time_flag_bit, flag, time_flag_byte()) == 0 &&
                       fld_cmp_dialnum(rec, 2, at(6), time_hour_byte()) == 0 &&
                       fld_cmp_dialnum(rec, 2, at(8), time_minute_byte()) == 0;
    return verdict(equal);
}

PROG_SET_RESULT prog_get_h138_v12(T_TERM_REC* rec) {
    fld_put_bit8(rec, time_flag_bit, time_flag_byte());
    put(rec, ',');
    fld_put_dialnum(rec, 2, time_hour_byte());
    fld_put_dialnum(rec, 2, time_minute_byte());
    return prog_ok;
}

// ---- 120 ----

namespace {
// Values up to 20 fit in five bits; the upper three bits of the byte are kept.
constexpr std::uint8_t low5 = 0x1F;
}

PROG_SET_RESULT prog_set_h138_v13(T_TERM_REC* rec) {
    Entries e;
    if (!read_entries(rec, 1, 48, e)) return prog_invalid;
    // In the range form this programme also insists on the '-' at position 9, which read_entries
    // does not look at.
    if (!e.single && char_at(rec, range_dash) != '-') return prog_invalid;
    const std::uint8_t v = read_u8(rec, e.value, 2, 1, 20);
    if (v == invalid8) return prog_invalid;
    bool equal = true;
    for (unsigned n = e.first; n <= e.last; ++n) {
        std::uint8_t& b = sys_opt_l[n];
        // Merges the value under the kept bits: 0xE3 with value 12 becomes 0xE0 | 0x0C = 0xEC.
        b = static_cast<std::uint8_t>((b & ~low5) | v);
        // A difference is noted and the loop goes on, so the whole range is written before the
        // verdict.
        if ((b & low5) != v) equal = false;
    }
    return verdict(equal);
}

PROG_SET_RESULT prog_get_h138_v13(T_TERM_REC* rec) {
    const std::uint8_t n = get_entry(rec, 1, 48);
    if (n == invalid8) return prog_invalid;
    put_num(rec, sys_opt_l[n] & low5, 2);
    put(rec, '-');
    // The second number comes from a separate table that the SET above does not write.
    put_num(rec, sys_h083_words[h083_120_at + n] & low5, 2);
    return prog_ok;
}

// ---- 836 and 837 ----

namespace {

// Shared by 836 and 837, which differ in the area and in the smallest value: 836 starts at 1,
// while 837 also takes 0. base lies one byte before entry 1, so n is added as it is.
PROG_SET_RESULT set_h083_bytes(T_TERM_REC* rec, std::size_t base, std::uint8_t min) {
    Entries e;
    if (!read_entries(rec, 1, 48, e)) return prog_invalid;
    const std::uint8_t v = read_u8(rec, e.value, 2, min, 48);
    if (v == invalid8) return prog_invalid;
    bool equal = true;
    for (unsigned n = e.first; n <= e.last; ++n) {
        sys_h083_words[base + n] = v;
        if (sys_h083_words[base + n] != v) equal = false;
    }
    return verdict(equal);
}

PROG_SET_RESULT get_h083_byte(T_TERM_REC* rec, std::size_t base) {
    const std::uint8_t n = get_entry(rec, 1, 48);
    if (n == invalid8) return prog_invalid;
    put_num(rec, sys_h083_words[base + n], 2);
    return prog_ok;
}

}  // namespace

PROG_SET_RESULT prog_set_h138_v16(T_TERM_REC* rec) { return set_h083_bytes(rec, h083_836_at, 1); }
PROG_SET_RESULT prog_get_h138_v16(T_TERM_REC* rec) { return get_h083_byte(rec, h083_836_at); }
PROG_SET_RESULT prog_set_h138_v24(T_TERM_REC* rec) { return set_h083_bytes(rec, h083_837_at, 0); }
PROG_SET_RESULT prog_get_h138_v24(T_TERM_REC* rec) { return get_h083_byte(rec, h083_837_at); }

// ---- 368 ----

namespace {
constexpr std::uint8_t low6 = 0x3F;
// Trunks count from 1 and take two bytes each: trunk 1 is at byte 0, trunk 96 at byte 190.
std::uint8_t* p368_rec(std::uint8_t trunk) { return trunk_p368 + image_rec::trunk_p368 * (trunk - 1u); }
static_assert(image_rec::trunk_p368 == 2 && image_count::trunk_p368 == 96);
}  // namespace

PROG_SET_RESULT prog_set_h138_v18(T_TERM_REC* rec) {
    Entries e;
    // Position 8 holds a digit in either form, the value's or the second of the last entry, so a
    // '-' there is refused.
    if (!read_entries(rec, 1, 96, e) || char_at(rec, 8) == '-') return prog_invalid;
    const std::uint8_t a = read_u8(rec, e.value, 1, 0, 2);
    // The first value is one digit and a separator follows, hence + 2: position 10 after one
    // entry, 12 after a range.
    const std::uint8_t b = read_u8(rec, static_cast<std::uint8_t>(e.value + 2), 2, 0, 48);
    if (a == invalid8 || b == invalid8) return prog_invalid;
    for (unsigned t = e.first; t <= e.last; ++t) {
        std::uint8_t* p = p368_rec(static_cast<std::uint8_t>(t));
        bf_set_10(a, p);
        // Values up to 48 fit in the low six bits; the top two bits of the byte are kept.
        p[1] = static_cast<std::uint8_t>((p[1] & ~low6) | b);
        // Stops at the first trunk that reads back differently; the trunks before it stay changed.
        if (bf_get_10(p) != a || (p[1] & low6) != b) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v18(T_TERM_REC* rec) {
    const std::uint8_t t = get_entry(rec, 1, 96);
    if (t == invalid8) return prog_invalid;
    const std::uint8_t* p = p368_rec(t);
    put_num(rec, bf_get_10(p), 1);
    put(rec, ',');
    put_num(rec, p[1] & low6, 2);
    return prog_ok;
}

// ---- 9536 ----

PROG_SET_RESULT prog_set_h138_v20(T_TERM_REC* rec) {
    Entries e;
    // Entries start at 0 here and index sys_h138 directly.
    if (!read_entries(rec, 0, 31, e) || char_at(rec, 8) == '-') return prog_invalid;
    const std::uint8_t a = read_u8(rec, e.value, 2, 3, 15);
    // The first value has two digits, so the second lies three positions on: 11 after one entry,
    // 13 after a range.
    const std::uint8_t b = read_u8(rec, static_cast<std::uint8_t>(e.value + 3), 1, 0, 7);
    if (a == invalid8 || b == invalid8) return prog_invalid;
    for (unsigned n = e.first; n <= e.last; ++n) {
        std::uint8_t* p = sys_h138 + n;
        // Both values share one byte: at most 15 fits the high nibble and at most 7 the low three
        // bits. Both are checked after the two writes, so a disturbance of one by the other would
        // show.
        bf_set_hi4(a, p);
        bf_set_210(b, p);
        if (bf_get_hi4(p) != a || bf_get_210(p) != b) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v20(T_TERM_REC* rec) {
    const std::uint8_t n = get_entry(rec, 0, 31);
    if (n == invalid8) return prog_invalid;
    put_num(rec, bf_get_hi4(sys_h138 + n), 2);
    put(rec, ',');
    put_num(rec, bf_get_210(sys_h138 + n), 1);
    return prog_ok;
}

// ---- 9541 ----

namespace {

// The member code of the three characters at pos: a port's storage index
// (0 for '000'), or an outside line 1..96 as line + 1000; 65535 when
// neither.
std::uint16_t read_member(const T_TERM_REC* rec, std::uint8_t pos) {
    const std::uint16_t port = fld_get_port_ext(rec, at(pos));
    if (port != port_none) return port_index_map(port);
    const std::uint16_t line = get_u16(rec, pos, 3, 1, 96);
    return line == invalid16 ? invalid16 : static_cast<std::uint16_t>(line + line_member_base);
}

// Two bytes per slot. The caller must pass a group of 1..48 and a slot that isn't negative.
std::uint8_t* member_word(std::uint8_t group, int slot) { return grp_member_no_row(group) + 2 * slot; }

}  // namespace

// A '-' at position 11 marks one group, with the member at 8 and the value at 12. Otherwise the
// last group is at 7, the member at 10 and the value at 14.
PROG_SET_RESULT prog_set_h138_v23(T_TERM_REC* rec) {
    const bool single = char_at(rec, 11) == '-';
    const std::uint8_t first = read_u8(rec, 4, 2, 1, 48);
    const std::uint8_t last = single ? first : read_u8(rec, 7, 2, 1, 48);
    const std::uint8_t member_pos = single ? 8 : 10;
    const std::uint8_t value_pos = single ? 12 : 14;

    const std::uint16_t code = read_member(rec, member_pos);
    if (code == invalid16) return prog_invalid;
    // The value is the single digit 0 (clear) or three digits.
    const std::uint8_t digits = count_digits(rec->prog_line + at(value_pos), 3);
    // The digit count separates the two requests: a lone 0 clears, while 000 stores the number 0.
    // Two digits, or a single digit other than 0, are refused.
    const bool clear = digits == 1;
    if (clear ? char_at(rec, value_pos) != '0' : digits != 3) return prog_invalid;
    const std::uint16_t value = clear ? 0 : get_u16(rec, value_pos, 3, 0, 999);
    if (value == invalid16) return prog_invalid;
    if (first == invalid8 || last == invalid8 || first > last) return prog_invalid;
    // Member 000 stands for all slots of the group. That makes sense only for clearing, since a
    // number may stand in one slot only.
    if (!clear && code == 0) return prog_invalid;

    // -1 covers both member 000 and a code that names no member; the clear branch tells them apart
    // by looking at code again.
    const int slot = code == 0 ? -1 : member_slot(code);
    if (clear) {
        bool equal = true;
        for (unsigned g = first; g <= last; ++g) {
            const auto group = static_cast<std::uint8_t>(g);
            if (code == 0) {
                for (int s = 0; s < grp_member_slots; ++s) {
                    wr16(member_word(group, s), no_member);
                    if (rd16(member_word(group, s)) != no_member) equal = false;
                }
            } else if (slot >= 0) {
                wr16(member_word(group, slot), no_member);
                if (rd16(member_word(group, slot)) != no_member) equal = false;
            }
        }
        return verdict(equal);
    }
    for (unsigned g = first; g <= last; ++g) {
        const auto group = static_cast<std::uint8_t>(g);
        // A number stands in one slot of a group only.
        for (int s = 0; s < grp_member_slots; ++s)
            if (rd16(member_word(group, s)) == value) wr16(member_word(group, s), no_member);
        // For a code without a slot the number has still been removed from the group, and nothing
        // is stored.
        if (slot < 0) continue;
        wr16(member_word(group, slot), value);
        if (rd16(member_word(group, slot)) != value) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v23(T_TERM_REC* rec) {
    if (char_at(rec, 11) != '-') return prog_invalid;
    const std::uint8_t group = read_u8(rec, 4, 2, 1, 48);
    const std::uint16_t code = read_member(rec, 8);
    if (group == invalid8 || code == invalid16 || code == 0) return prog_invalid;
    const int slot = member_slot(code);
    if (slot < 0) return prog_invalid;
    const std::uint16_t w = rd16(member_word(group, slot));
    // An empty slot adds nothing to the line but still answers prog_ok.
    if (w != no_member) put_num(rec, w, 3);
    return prog_ok;
}

// ---- 121 ----

PROG_SET_RESULT prog_set_h138_v32(T_TERM_REC* rec) {
    Entries e;
    if (!read_entries(rec, 0, 99, e)) return prog_invalid;
    const std::uint8_t v = read_u8(rec, e.value, 2, 0, 99);
    // Accepts 0..20 and 99; 21..98 are refused although they have two digits.
    if (v == invalid8 || (v > 20 && v != 99)) return prog_invalid;
    // A block's use changes only while none of its phone-book rows is in use.
    for (unsigned b = e.first; b <= e.last; ++b)
        if (!tel_block_is_empty(static_cast<std::uint8_t>(b))) return prog_invalid;
    // Runs as a second pass, so one block in use refuses the request before any block of the range
    // has changed.
    for (unsigned b = e.first; b <= e.last; ++b) {
        sys_p121[b] = v;
        if (sys_p121[b] != v) return prog_differs;
        // Called only once the new use has been read back correctly.
        tel_block_flag(static_cast<std::uint8_t>(b), v);
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v32(T_TERM_REC* rec) {
    const std::uint8_t b = get_entry(rec, 0, 99);
    if (b == invalid8) return prog_invalid;
    put_num(rec, sys_p121[b], 2);
    return prog_ok;
}

// ---- 9280 ----

namespace {

constexpr std::uint8_t list_ports = 5;
constexpr std::uint8_t list_entries = 80;
constexpr std::uint8_t key_port_pos = 7;
constexpr std::uint8_t second_port_pos = 11;
// The ports stand four positions apart, three characters and a separator: 7, 11, 15, 19 and 23.
// The last three may be missing.
constexpr std::uint8_t more_port_pos[] = {15, 19, 23};
static_assert(image_rec::sys_p9280 == 2 * list_ports && image_count::sys_p9280 == list_entries);

// Entries count from 1 and words from 0. Word 0 is the key port, and the other four follow it in
// the 10-byte record.
std::uint8_t* list_word(std::uint8_t entry, std::uint8_t i) {
    return sys_p9280 + image_rec::sys_p9280 * (entry - 1u) + 2u * i;
}
void list_clear(std::uint8_t entry) { std::memset(list_word(entry, 0), 0, image_rec::sys_p9280); }

}  // namespace

PROG_SET_RESULT prog_set_h138_v36(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 0, list_entries);
    const std::uint16_t key = fld_get_port_d(rec, at(key_port_pos));
    if (n == invalid8 || key == port_none) return prog_invalid;
    // Entry 0 means the whole list and is accepted only with key port 0, which then clears all 80
    // entries.
    if (n == 0) {
        if (key != 0) return prog_invalid;
        for (std::uint8_t e = 1; e <= list_entries; ++e) list_clear(e);
        return prog_ok;
    }
    // Key port 0 clears just this entry, and the rest of the line is not read.
    if (key == 0) {
        list_clear(n);
        return prog_ok;
    }

    // Starting from zeros makes a shorter list overwrite the old ports of the entry with 0.
    std::uint16_t ports[list_ports] = {key, 0, 0, 0, 0};
    for (std::uint8_t i = 0; i < 3; ++i)
        if (blank_at(rec, static_cast<std::uint8_t>(second_port_pos + i))) return prog_invalid;
    // The second port is required: a blank in any of its three positions has already refused the
    // line.
    ports[1] = fld_get_port_d(rec, at(second_port_pos));
    for (std::uint8_t k = 0; k < 3; ++k) {
        const std::uint8_t pos = more_port_pos[k];
        if (blank_at(rec, pos)) break;  // the list ends here
        if (blank_at(rec, static_cast<std::uint8_t>(pos + 1)) || blank_at(rec, static_cast<std::uint8_t>(pos + 2)))
            return prog_invalid;
        ports[2 + k] = fld_get_port_d(rec, at(pos));
    }
    // Tests all the ports before the old entry is cleared, so a bad port loses no data.
    for (std::uint16_t p : ports)
        if (p == port_none) return prog_invalid;

    // A key port stands in one entry only.
    for (std::uint8_t e = 1; e <= list_entries; ++e) {
        // The first match suffices because each SET keeps the key unique. If the match is entry n
        // itself, it is cleared here and filled again below.
        if (rd16(list_word(e, 0)) == key) {
            list_clear(e);
            break;
        }
    }
    for (std::uint8_t i = 0; i < list_ports; ++i) {
        // Ports are stored as fld_get_port_d returned them, without the port_index_map step that
        // 9131 and 9187 use.
        wr16(list_word(n, i), ports[i]);
        if (rd16(list_word(n, i)) != ports[i]) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v36(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, list_entries);
    if (n == invalid8) return prog_invalid;
    for (std::uint8_t i = 0; i < list_ports; ++i) {
        if (i != 0) put(rec, ',');
        fld_put_port(rec, rd16(list_word(n, i)));
    }
    return prog_ok;
}

// ---- 9131 ----

namespace {
std::uint8_t* p9131_word(std::uint8_t n) { return sys_p9131 + 2u * (n - 1u); }
}  // namespace

PROG_SET_RESULT prog_set_h138_v42(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 1, 1, 8);
    const std::uint16_t port = fld_get_port(rec, at(6));
    if (n == invalid8 || port == port_none) return prog_invalid;
    // Port 0 bypasses the map and stores 0, which clears the word.
    const std::uint16_t m = port == 0 ? 0 : port_index_map(port);
    if (m == port_none) return prog_invalid;
    wr16(p9131_word(n), m);
    return verdict(rd16(p9131_word(n)) == m);
}

PROG_SET_RESULT prog_get_h138_v42(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 1, 1, 8);
    if (n == invalid8) return prog_invalid;
    fld_put_port(rec, rd16(p9131_word(n)));
    return prog_ok;
}

// ---- 286 ----

namespace {

constexpr std::uint8_t numbers_286 = 16;
static_assert(image_rec::grp_p286 == 2 * numbers_286 && image_count::grp_p286 == 128);

// The row of a group storage index grp_no_base + 1 .. + 128; null outside.
std::uint8_t* p286_row(std::uint16_t g) {
    // The bounds are tested before the subtraction: the first group after grp_no_base gets row 0,
    // and each row takes 32 bytes.
    if (g <= grp_no_base || g > grp_no_base + image_count::grp_p286) return nullptr;
    return grp_p286 + image_rec::grp_p286 * (g - grp_no_base - 1u);
}

// The largest number of the model.
std::uint16_t max_286() {
    // The board test comes first and gives 96 whatever the model class; the class then decides
    // between 48 and 8.
    if (is_board_b() != 0) return 96;
    return get_model_class() != 0 ? 48 : 8;
}

}  // namespace

// The '-' tells the forms apart: at 11 for one group, with the slot at 9 and the number at 12; at
// 14 for a range, with the last group at 8, the slot at 12 and the number at 15.
PROG_SET_RESULT prog_set_h138_v43(T_TERM_REC* rec) {
    std::uint16_t first = port_none;
    std::uint16_t last = port_none;
    std::uint8_t slot_pos = 0;
    if (char_at(rec, 11) == '-') {
        first = last = fld_get_port_8x(rec, at(4));
        slot_pos = 9;
    } else if (char_at(rec, 14) == '-') {
        first = fld_get_port_8x(rec, at(4));
        last = fld_get_port_8x(rec, at(8));
        slot_pos = 12;
    } else {
        return prog_invalid;
    }
    if (first == 0 || first == port_none || last == 0 || last == port_none || first > last) return prog_invalid;
    const std::uint8_t slot = read_u8(rec, slot_pos, 2, 1, numbers_286);
    const std::uint16_t number = get_u16(rec, static_cast<std::uint8_t>(slot_pos + 3), 3, 0, 999);
    if (slot == invalid8 || number == invalid16 || number > max_286()) return prog_invalid;

    for (std::uint32_t p = first; p <= last; ++p) {
        const std::uint16_t g = port_index_norm(static_cast<std::uint16_t>(p));
        std::uint8_t* row = p286_row(g);
        // An index in the range that has no row is skipped without failing the request.
        if (row == nullptr) continue;
        // A number stands in one slot of a group only.
        for (std::uint8_t i = 0; i < numbers_286; ++i)
            if (rd16(row + 2u * i) == number) wr16(row + 2u * i, 0);
        // Taken after the search, which may just have cleared this same slot. Number 0 passes the
        // checks too and empties the slot.
        std::uint8_t* w = row + 2u * (slot - 1u);
        wr16(w, number);
        if (rd16(w) != number) return prog_differs;
        // Runs once for each group whose number read back correctly; a mismatch returns before it.
        hook_nop_05(g, ext_kind_of(g));
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h138_v43(T_TERM_REC* rec) {
    if (char_at(rec, 11) != '-') return prog_invalid;
    const std::uint16_t p = fld_get_port_8x(rec, at(4));
    const std::uint8_t slot = read_u8(rec, 9, 2, 1, numbers_286);
    if (p == 0 || p == port_none || slot == invalid8) return prog_invalid;
    const std::uint8_t* row = p286_row(port_index_norm(p));
    if (row == nullptr) return prog_invalid;
    put_num(rec, rd16(row + 2u * (slot - 1u)), 3);
    return prog_ok;
}

// ---- 9187 ----

namespace {

constexpr std::uint8_t ports_9187 = 32;
static_assert(image_rec::grp_p9187 == 2 * ports_9187 && image_count::grp_p9187 == 48);

std::uint8_t* p9187_word(std::uint8_t group, std::uint8_t i) {
    return grp_p9187 + image_rec::grp_p9187 * (group - 1u) + 2u * i;
}

}  // namespace

PROG_SET_RESULT prog_set_h138_v46(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, 48);
    const std::uint8_t s = read_u8(rec, 7, 2, 0, ports_9187);
    const std::uint16_t port = fld_get_port(rec, at(10));
    if (n == invalid8 || s == invalid8 || port == port_none) return prog_invalid;
    const std::uint16_t m = port == 0 ? 0 : port_index_map(port);
    // A port that maps to 0 must be refused, because 0 in the table marks an empty slot.
    if (port != 0 && (m == 0 || m == port_none)) return prog_invalid;

    // Slot 0 addresses all 32 words of the group and is accepted only with port 0, which clears
    // them.
    if (s == 0) {
        if (port != 0) return prog_invalid;
        bool equal = true;
        for (std::uint8_t i = 0; i < ports_9187; ++i) {
            wr16(p9187_word(n, i), 0);
            if (rd16(p9187_word(n, i)) != 0) equal = false;
        }
        return verdict(equal);
    }
    // Storage 0 empties one slot and skips the search, which would otherwise match any empty slot.
    // Unlike 286, which moves a number, this programme refuses a port already in the group, even
    // in the same slot.
    if (m != 0) {
        // A port stands in one slot of a group only; keying it again is refused.
        for (std::uint8_t i = 0; i < ports_9187; ++i)
            if (rd16(p9187_word(n, i)) == m) return prog_invalid;
    }
    std::uint8_t* w = p9187_word(n, static_cast<std::uint8_t>(s - 1));
    wr16(w, m);
    return verdict(rd16(w) == m);
}

PROG_SET_RESULT prog_get_h138_v46(T_TERM_REC* rec) {
    const std::uint8_t n = read_u8(rec, 4, 2, 1, 48);
    // The smallest slot is 1 here, because slot 0 has a meaning only for clearing.
    const std::uint8_t s = read_u8(rec, 7, 2, 1, ports_9187);
    if (n == invalid8 || s == invalid8) return prog_invalid;
    fld_put_port(rec, rd16(p9187_word(n, static_cast<std::uint8_t>(s - 1))));
    return prog_ok;
}
