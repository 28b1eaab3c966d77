/*
 * Setting and reading 16-bit numbers in the image goes through three steps: find the word, check
 * the number against its class, then write it and read it back. For slots 225 and 226 the record's
 * variant picks a table row holding the address and the class; slot 227 takes both parts of its
 * address from the keyed line. A setter stores nothing until the address and the number have both
 * been accepted. The getters use the same address functions as the setters, so both sides agree on
 * where a word lies.
 */
#include "engine/handlers/message_numbers.h"

#include "engine/fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid8 = 255;
constexpr std::uint16_t invalid16 = 65535;

using line_helpers::at;

// Where an entry's word lies: record (entry - base) of `size` bytes from
// `first`, word at `offset` in it.
struct MESSAGE_TARGET {
    // The entry reader's lower bound. In each row it is at least base, which word_of relies on.
    std::uint8_t min = 0;
    std::uint8_t max = 0;  // 0: the variant has no target
    std::uint8_t value_class = 0;
    std::uint16_t value_max = 999;  // of the three-digit reader
    std::uint8_t* first = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    std::uint8_t base = 0;  // entry of record 0
};

// Byte size of one record, used both as the stride in target_of and in the size check below.
constexpr std::size_t m017_rec = 2980;
constexpr std::size_t opt_a_rec = 58;
static_assert(image_rec::sys_h163 == 16 && image_count::sys_h163 == 49);
static_assert(image_rec::sys_h043_b == 298 && image_count::sys_h043_b == 49);
// Base 0 rows address record 48 for entry 48, so 49 records are needed and a count of exactly 48
// would be too few.
static_assert(image_count::sys_h083_words > 48);
static_assert(image_rec::sys_h218 == 6 && image_count::sys_h218 == 48);
static_assert(image_rec::sys_p443 == 4 && image_count::sys_p443 == 48);
static_assert(image_size::sys_m017 >= m017_rec * 48);
// The highest word belongs to entry 20: record 19 at offset 100, two bytes long.
static_assert(100 + opt_a_rec * 19 + 2 <= image_size::sys_opt_a);
static_assert(image_count::sys_p9617 == 28 && image_count::sys_p9176 == 48);
// Entries 55 and 56 use bytes 152 to 155, hence 156 bytes.
static_assert(156 <= image_size::sys_opt_g);

// Values follow the field order of MESSAGE_TARGET: entry range, class, reader limit, array,
// stride, offset, base. Variant 1 with entry 1 gives sys_h163 + 16 * 1 + 6, byte 22, so record 0
// is not reached there.
MESSAGE_TARGET target_of(std::uint8_t variant) {
    switch (variant) {
    case 1: return {1, 48, 1, 999, sys_h163, 16, 6, 0};          // 340
    case 2: return {1, 48, 2, 999, sys_h043_b, 298, 0, 0};       // 381
    case 3: return {1, 48, 3, 999, sys_h043_b, 298, 2, 0};       // 383
    case 4: return {1, 48, 4, 999, sys_h043_b, 298, 16, 0};      // 402
    case 5: return {1, 48, 1, 999, sys_h163, 16, 4, 0};          // 504
    case 6: return {1, 48, 2, 999, sys_h083_words, 2, 0, 0};     // 603
    case 7: return {1, 48, 3, 999, sys_h043_b, 298, 18, 0};      // 605
    // With base 1, entry 1 is record 0: its word lies at byte 2 and that of entry 48 at 6 * 47 + 2
    // = 284.
    case 8: return {1, 48, 2, 999, sys_h218, 6, 2, 1};           // 438
    case 9: return {1, 48, 4, 999, sys_h218, 6, 4, 1};           // 441
    case 10: return {1, 48, 5, 999, sys_p443, 4, 2, 1};          // 443
    case 11: return {1, 48, 4, 999, sys_m017, m017_rec, 14, 1};  // 9181
    case 12: return {1, 48, 4, 999, sys_m017, m017_rec, 16, 1};  // 9184
    // The offset is larger than the 58-byte stride because the records start further inside
    // sys_opt_a. Entry 1 lies at byte 90 and entry 2 at 148.
    case 13: return {1, 20, 6, 999, sys_opt_a, opt_a_rec, 90, 1};   // 9266
    case 14: return {1, 20, 2, 999, sys_opt_a, opt_a_rec, 100, 1};  // 9268
    case 15: return {1, 28, 7, 300, sys_p9617, 2, 0, 1};         // 9617
    // The base equals the lowest entry, so entry 55 maps to byte 152 and entry 56 to 154.
    case 16: return {55, 56, 7, 300, sys_opt_g, 2, 152, 55};     // 309
    case 17: return {1, 48, 4, 999, sys_p9176, 2, 0, 1};         // 9176
    // Leaves max at 0, which callers must test before they use the target, as first is then null.
    default: return {};
    }
}

// The entry must have passed the range t.min to t.max. An entry below base would make the
// difference negative, and the cast would turn it into a huge offset.
std::uint8_t* word_of(const MESSAGE_TARGET& t, std::uint8_t entry) {
    return t.first + t.size * static_cast<std::size_t>(entry - t.base) + t.offset;
}

// Stores a word and reads it back: 0 or 2.
PROG_SET_RESULT store_word(std::uint8_t* p, std::uint16_t v) {
    wr16(p, v);
    return rd16(p) == v ? prog_ok : prog_differs;
}

// Slot 226: one word without address.
struct OPTION_WORD {
    std::uint8_t* p = nullptr;
    std::uint8_t value_class = 0;
};
static_assert(10 <= image_size::sys_opt_e && 16 <= image_size::sys_opt_h);

// A null p marks a variant without a word; both callers test it before any access.
OPTION_WORD option_word_of(std::uint8_t variant) {
    if (variant == 1) return {sys_opt_e + 8, 4};   // 407
    if (variant == 2) return {sys_opt_h + 14, 3};  // 724
    return {};
}

// Slot 227 (9253): sys_h024 record n - 1, bytes 2-3 kind 0, 4-5 kind 1.
constexpr std::uint8_t h024_entries = 20;
static_assert(image_rec::sys_h024 == 6 && image_count::sys_h024 == h024_entries);
constexpr std::uint8_t h024_class = 8;

// Returns null when either field is refused, so callers have one test for both. Entry 3 with kind
// 1 gives 6 * 2 + 2 + 2, byte 16 of sys_h024.
std::uint8_t* h024_word(const T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, at(4), 2, 1, h024_entries);
    const std::uint8_t kind = fld_get_u8(rec, at(7), 1, 0, 1);
    if (n == invalid8 || kind == invalid8) return nullptr;
    return sys_h024 + image_rec::sys_h024 * (n - 1u) + 2 + 2 * kind;
}

}  // namespace

bool message_no_ok(std::uint8_t value_class, std::uint16_t v) {
    // Zero is left out here because classes 4 and 6 refuse it; the classes that accept it say so
    // themselves.
    const bool low = v >= 1 && v <= 300;
    switch (value_class) {
    case 1: return v == 0 || low || v == 999;
    case 2: return v == 0 || low || v == 900;
    case 3: return v == 0 || low || v == 900 || v == 997 || v == 998;
    case 4: return low || v == 900;
    case 5: return v == 0 || low || v == 900 || v == 999;
    case 6: return low || v == 900 || v == 999;
    case 7: return v == 0 || low;
    case 8: return v == 0 || low || (v >= 900 && v <= 902);
    // Class 0, the default of the target structs, accepts no number.
    default: return false;
    }
}

PROG_SET_RESULT message_no_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const MESSAGE_TARGET t = target_of(r.variant);
    if (t.max == 0) return prog_invalid;
    const std::uint8_t entry = fld_get_u8(rec, at(4), 2, t.min, t.max);
    // The number starts at 7, after the two-digit entry and its separator. The class check below
    // still decides which values up to value_max are allowed.
    const std::uint16_t v = fld_get_u16(rec, at(7), 3, 0, t.value_max);
    if (entry == invalid8 || v == invalid16 || !message_no_ok(t.value_class, v)) return prog_invalid;
    // Variant 10, entry 3 and number 900 pass class 5 and store 900 at sys_p443 + 4 * 2 + 2, byte
    // 10.
    return store_word(word_of(t, entry), v);
}

PROG_SET_RESULT message_no_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const MESSAGE_TARGET t = target_of(r.variant);
    if (t.max == 0) return prog_invalid;
    const std::uint8_t entry = fld_get_u8(rec, at(4), 2, t.min, t.max);
    if (entry == invalid8) return prog_invalid;
    // The stored word is shown as it stands, without a class check.
    fld_put_num(rec, rd16(word_of(t, entry)), 3, 10);
    return prog_ok;
}

PROG_SET_RESULT message_word_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    const OPTION_WORD w = option_word_of(r.variant);
    if (w.p == nullptr) return prog_invalid;
    // The number takes the position that holds the entry in slot 225, as these variants have no
    // address field.
    const std::uint16_t v = fld_get_u16(rec, at(4), 3, 0, 999);
    if (v == invalid16 || !message_no_ok(w.value_class, v)) return prog_invalid;
    return store_word(w.p, v);
}

PROG_SET_RESULT message_word_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    const OPTION_WORD w = option_word_of(r.variant);
    if (w.p == nullptr) return prog_invalid;
    fld_put_num(rec, rd16(w.p), 3, 10);
    return prog_ok;
}

// The dispatched record supplies the variant; the cores themselves take it as a parameter.
PROG_SET_RESULT prog_set_h225(T_TERM_REC* rec) { return message_no_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h225(T_TERM_REC* rec) { return message_no_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h226(T_TERM_REC* rec) { return message_word_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h226(T_TERM_REC* rec) { return message_word_get(rec, prog_cur_rec()); }

PROG_SET_RESULT prog_set_h227(T_TERM_REC* rec) {
    std::uint8_t* p = h024_word(rec);
    // 902 is the highest number of class 8, the class used for this slot.
    const std::uint16_t v = fld_get_u16(rec, at(9), 3, 0, 902);
    // The null test for p stands before the store, so a refused entry or kind writes nothing.
    if (p == nullptr || v == invalid16 || !message_no_ok(h024_class, v)) return prog_invalid;
    return store_word(p, v);
}

PROG_SET_RESULT prog_get_h227(T_TERM_REC* rec) {
    const std::uint8_t* p = h024_word(rec);
    if (p == nullptr) return prog_invalid;
    fld_put_num(rec, rd16(p), 3, 10);
    return prog_ok;
}
