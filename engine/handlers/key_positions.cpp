/*
 * Stores and prints what each key position of a key pattern is used for: a feature code, a value
 * in one of two tables, or a place in one of two ordered lists. It also keeps a bitmap of
 * relations between patterns. A SET that gives a position a use first takes it out of the other
 * tables, then writes its own entry and reads it back. keycode_users mirrors keypos_p362, so the
 * two must change together, as code_set and keypos_member_clear do. In these SETs a line with both
 * numbers 0 empties the pattern's whole row or list.
 */
#include "engine/handlers/key_positions.h"

#include "engine/fields.h"
#include "engine/hooks.h"
#include "engine/port_fields.h"
#include "image/image.h"

// These tables are indexed by the pattern number itself, so patterns 1 to 48 need 49 rows; row 0
// is not reached, because the handlers refuse pattern 0.
static_assert(image_size::keypos_p362 == 49u * keypos_count);
static_assert(image_size::keypos_p652 == 49u * keypos_count);
static_assert(image_size::keypos_p652_b == 49u * keypos_count);
static_assert(image_rec::keypos_list == 48 && image_count::keypos_list == 49);
static_assert(image_rec::sys_h041 == keypos_places && image_count::sys_h041 == 49);
static_assert(image_size::keycode_users == 8u * (keycode_max + 1));
static_assert(image_size::keypat_p9186 == 6u * keypat_count);

namespace {

constexpr std::uint8_t pattern_pos = 4;
constexpr std::uint8_t second_pos = 7;  // key position (362, 652, 653), place (655), pattern u (9186)
constexpr std::uint8_t value_pos = 11;  // code (362), value (652, 653)
constexpr std::uint8_t place_key_pos = 10;  // key position of 655
constexpr std::uint8_t flag_pos = 10;       // flag of 9186
constexpr std::uint8_t no_value = 255;

constexpr std::uint8_t value_max_653 = 96;
constexpr std::uint8_t value_max_652 = 32;

bool valid_pattern(std::uint8_t t) { return t >= 1 && t <= keypat_count; }
bool valid_position(std::uint8_t kp) { return kp >= 1 && kp <= keypos_count; }

// Row of pattern t in a per-position table: entry kp at row[kp - 1].
std::uint8_t* pos_row(std::uint8_t* table, std::uint8_t t) { return table + keypos_count * t; }
std::uint8_t* list_places(std::uint8_t t) { return keypos_list + image_rec::keypos_list * t; }
std::uint8_t* h041_places(std::uint8_t t) { return sys_h041 + image_rec::sys_h041 * t; }

// A min of 0 lets position 0 through, which the SETs use for clearing; the GETs pass 1. The
// failure answer 255 cannot be mistaken for a position, as those end at 180.
std::uint8_t key_pos_at(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min) {
    return fld_get_key_pos(rec, static_cast<std::uint8_t>(pos + prog_digit_shift), min);
}
std::uint8_t num_at(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t n, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, static_cast<std::uint8_t>(pos + prog_digit_shift), n, min, max);
}

// Removes kp from the 24 places of both key lists of pattern t.
void places_drop(std::uint8_t t, std::uint8_t kp) {
    // Places are zeroed where they stand and the others keep their numbers, so a list may have
    // gaps.
    std::uint8_t* lists[] = {list_places(t), h041_places(t)};
    for (std::uint8_t* places : lists)
        for (std::uint8_t s = 0; s < keypos_places; ++s)
            if (places[s] == kp) places[s] = 0;
}

// Frees (t, kp) from the two value tables, except `keep`.
void values_drop(std::uint8_t t, std::uint8_t kp, const std::uint8_t* keep) {
    // value_set passes its own table as keep, because it writes that entry itself afterwards;
    // nullptr frees the position from both tables.
    for (std::uint8_t* table : {keypos_p652, keypos_p652_b})
        if (table != keep) pos_row(table, t)[kp - 1] = 0;
}

// ---- programme 362: the feature code of a key ----

PROG_SET_RESULT code_set(T_TERM_REC* rec) {
    const std::uint8_t t = num_at(rec, pattern_pos, 2, 1, keypat_count);
    const std::uint8_t kp = key_pos_at(rec, second_pos, 0);
    const std::uint8_t q = num_at(rec, value_pos, 2, 0, keycode_max);
    if (t == no_value || kp == no_value || q == no_value) return prog_invalid;
    std::uint8_t* row = pos_row(keypos_p362, t);

    if (kp == 0) {
        if (q != 0) return prog_invalid;
        // Clear the whole pattern.
        PROG_SET_RESULT result = prog_ok;
        // No keycode_unique test is needed when every entry goes: if several keys hold one code,
        // the first clears the pattern's bit and the later ones clear it again without effect. The
        // loop stops at the first entry or bit that does not read back as cleared.
        for (std::uint8_t k = 1; k <= keypos_count && result == prog_ok; ++k) {
            const std::uint8_t old = row[k - 1];
            row[k - 1] = 0;
            if (old != 0) keycode_user_put(old, t, false);
            if (row[k - 1] != 0 || (old != 0 && keycode_user_bit(old, t))) result = prog_differs;
        }
        hook_nop_i();
        return result;
    }

    const std::uint8_t old = row[kp - 1];
    // Only a real code displaces the other uses; code 0 takes the feature code off and leaves
    // places and values alone.
    if (q != 0) {
        places_drop(t, kp);
        values_drop(t, kp, nullptr);
    }
    // The old code's bit goes only if no other key of the pattern holds that code. It must be
    // cleared before the new bit is set: when the same code is entered again, old equals q, and
    // the reverse order would leave the bit off while the key holds the code.
    const bool release = old != 0 && keycode_unique(t, kp, old) != 0;
    if (release) keycode_user_put(old, t, false);
    row[kp - 1] = q;
    if (q != 0) keycode_user_put(q, t, true);

    PROG_SET_RESULT result = prog_ok;
    if (row[kp - 1] != q) result = prog_differs;
    // A new code must read back with its bit set. For code 0 the old bit must read clear, but only
    // if it was released, since another key may still need it.
    if (q != 0 ? !keycode_user_bit(q, t) : release && keycode_user_bit(old, t)) result = prog_differs;
    hook_nop_i();
    return result;
}

PROG_SET_RESULT code_get(T_TERM_REC* rec) {
    const std::uint8_t t = num_at(rec, pattern_pos, 2, 1, keypat_count);
    const std::uint8_t kp = key_pos_at(rec, second_pos, 1);
    if (t == no_value || kp == no_value) return prog_invalid;
    fld_put_num(rec, pos_row(keypos_p362, t)[kp - 1] % 100, 2, 10);
    return prog_ok;
}

// ---- programme 655: the ordered key list ----

PROG_SET_RESULT place_set(T_TERM_REC* rec, bool key_list) {
    const std::uint8_t t = num_at(rec, pattern_pos, 2, 1, keypat_count);
    const std::uint8_t s = num_at(rec, second_pos, 2, 0, keypos_places);
    const std::uint8_t kp = key_pos_at(rec, place_key_pos, 0);
    if (t == no_value || s == no_value || kp == no_value) return prog_invalid;
    std::uint8_t* places = key_list ? list_places(t) : h041_places(t);

    // Place 0 is valid only with key 0, and empties the 24 places of this one list; the other list
    // is not touched.
    if (s == 0) {
        if (kp != 0) return prog_invalid;
        for (std::uint8_t i = 0; i < keypos_places; ++i) {
            places[i] = 0;
            if (places[i] != 0) return prog_differs;
        }
        return prog_ok;
    }
    // The key leaves both lists before it is written, so it moves instead of appearing twice:
    // position 37 at place 3, entered at place 5, leaves place 3 at 0. After the write, the drop
    // would erase the new entry too. Key 0 skips this and just empties place s.
    if (kp != 0) {
        places_drop(t, kp);
        values_drop(t, kp, nullptr);
        keypos_member_clear(t, kp);
    }
    places[s - 1] = kp;
    if (places[s - 1] != kp) return prog_differs;
    if (key_list) hook_nop_i();
    return prog_ok;
}

PROG_SET_RESULT place_get(T_TERM_REC* rec, bool key_list) {
    const std::uint8_t t = num_at(rec, pattern_pos, 2, 1, keypat_count);
    const std::uint8_t s = num_at(rec, second_pos, 2, 1, keypos_places);
    if (t == no_value || s == no_value) return prog_invalid;
    const std::uint8_t v = (key_list ? list_places(t) : h041_places(t))[s - 1];
    if (!key_list) {
        fld_put_num(rec, v, 3, 10);
        return prog_ok;
    }
    // 'PKK': page and key; a key 0 is key 36 of the page before.
    std::uint16_t printed = 0;
    // Position 37 is page 1, key 1 and prints as 101. Position 36 divides to page 1, key 0, which
    // is corrected to page 0, key 36; position 180 likewise becomes 436. An empty place prints as
    // 0.
    if (v != 0) {
        std::uint16_t page = v / 36;
        std::uint16_t key = v % 36;
        if (key == 0) {
            key = 36;
            --page;
        }
        printed = static_cast<std::uint16_t>(page * 100 + key);
    }
    fld_put_num(rec, printed, 3, 10);
    return prog_ok;
}

// ---- programmes 652 and 653: key values ----

PROG_SET_RESULT value_set(T_TERM_REC* rec, std::uint8_t* table, std::uint8_t max) {
    const std::uint8_t t = num_at(rec, pattern_pos, 2, 1, keypat_count);
    const std::uint8_t kp = key_pos_at(rec, second_pos, 0);
    const std::uint8_t value = num_at(rec, value_pos, 2, 0, max);
    // The hook runs on every way out of this function, refusals included, whereas code_set returns
    // from a refused line without it.
    if (t == no_value || kp == no_value || value == no_value) {
        hook_nop_i();
        return prog_invalid;
    }
    std::uint8_t* row = pos_row(table, t);
    PROG_SET_RESULT result = prog_ok;

    if (kp == 0) {
        if (value != 0) {
            hook_nop_i();
            return prog_invalid;
        }
        for (std::uint8_t k = 0; k < keypos_count && result == prog_ok; ++k) {
            row[k] = 0;
            if (row[k] != 0) result = prog_differs;
        }
        hook_nop_i();
        return result;
    }

    // Uniqueness holds within one table only: the same number may stand in the other value table
    // for a different key. Value 0 skips this block and clears just the entry in this table.
    if (value != 0) {
        // The value is unique within the pattern, and the key serves no other use.
        for (std::uint8_t k = 1; k <= keypos_count; ++k)
            if (k != kp && row[k - 1] == value) row[k - 1] = 0;
        places_drop(t, kp);
        values_drop(t, kp, table);
        keypos_member_clear(t, kp);
    }
    row[kp - 1] = value;
    if (row[kp - 1] != value) result = prog_differs;
    hook_nop_i();
    return result;
}

PROG_SET_RESULT value_get(T_TERM_REC* rec, const std::uint8_t* table) {
    const std::uint8_t t = num_at(rec, pattern_pos, 2, 1, keypat_count);
    const std::uint8_t kp = key_pos_at(rec, second_pos, 1);
    if (t == no_value || kp == no_value) return prog_invalid;
    fld_put_num(rec, table[keypos_count * t + kp - 1] % 100, 2, 10);
    return prog_ok;
}

// ---- programme 9186: related key patterns ----

std::uint8_t* relation_rec(std::uint8_t t) { return keypat_p9186 + image_rec::keypat_p9186 * (t - 1u); }

PROG_SET_RESULT relation_set(T_TERM_REC* rec) {
    const std::uint8_t t = num_at(rec, pattern_pos, 2, 1, keypat_count);
    const std::uint8_t u = num_at(rec, second_pos, 2, 0, keypat_count);
    const std::uint8_t flag = num_at(rec, flag_pos, 1, 0, 1);
    if (t == no_value || u == no_value || flag == no_value) return prog_invalid;
    std::uint8_t* words = relation_rec(t);
    if (u == 0) {
        const std::uint16_t all = flag != 0 ? 0xFFFF : 0;
        for (unsigned w = 0; w < 3; ++w) {
            wr16(words + 2 * w, all);
            if (rd16(words + 2 * w) != all) return prog_differs;
        }
        return prog_ok;
    }
    // Pattern u is bit (u - 1) % 16 of word (u - 1) / 16: u 18 is bit 1 of word 1, u 48 is bit 15
    // of word 2. Only the record of t changes; the relation is not mirrored into the record of u.
    std::uint8_t* word = words + 2 * ((u - 1) / 16);
    const auto bit = static_cast<std::uint16_t>(1u << ((u - 1) % 16));
    const std::uint16_t v = rd16(word);
    wr16(word, static_cast<std::uint16_t>(flag != 0 ? v | bit : v & ~bit));
    if (((rd16(word) & bit) != 0) != (flag != 0)) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT relation_get(T_TERM_REC* rec) {
    const std::uint8_t t = num_at(rec, pattern_pos, 2, 1, keypat_count);
    const std::uint8_t u = num_at(rec, second_pos, 2, 1, keypat_count);
    if (t == no_value || u == no_value) return prog_invalid;
    const std::uint16_t word = rd16(relation_rec(t) + 2 * ((u - 1) / 16));
    prog_line_put(rec, (word >> ((u - 1) % 16) & 1) != 0 ? '1' : '0');
    return prog_ok;
}

}  // namespace

// ---- shared with the range programmes ----

bool keycode_user_bit(std::uint8_t q, std::uint8_t t) {
    if (q < 1 || q > keycode_max || !valid_pattern(t)) return false;
    // These words hold 15 patterns each and leave bit 0 unused, unlike the 16 per word of 9186.
    // For t 31, w is 30 / 15 = 2 and the bit is 31 - 30 = 1.
    const unsigned w = (t - 1u) / 15;
    return (rd16(keycode_users + 8u * q + 2 * w) >> (t - 15 * w) & 1) != 0;
}

void keycode_user_put(std::uint8_t q, std::uint8_t t, bool on) {
    if (q < 1 || q > keycode_max || !valid_pattern(t)) return;
    const unsigned w = (t - 1u) / 15;
    std::uint8_t* word = keycode_users + 8u * q + 2 * w;
    const auto bit = static_cast<std::uint16_t>(1u << (t - 15 * w));
    wr16(word, static_cast<std::uint16_t>(on ? rd16(word) | bit : rd16(word) & ~bit));
}

// Position kp is left out of the search, so the answer is the same before and after its own entry
// changes. A pattern out of range answers 1.
std::uint8_t keycode_unique(std::uint8_t t, std::uint8_t kp, std::uint8_t q) {
    if (!valid_pattern(t)) return 1;
    const std::uint8_t* row = pos_row(keypos_p362, t);
    for (std::uint8_t k = 1; k <= keypos_count; ++k)
        if (k != kp && row[k - 1] == q) return 0;
    return 1;
}

void keypos_member_clear(std::uint8_t t, std::uint8_t kp) {
    if (!valid_pattern(t) || !valid_position(kp)) return;
    std::uint8_t& entry = pos_row(keypos_p362, t)[kp - 1];
    const std::uint8_t q = entry;
    if (q == 0) return;
    if (keycode_unique(t, kp, q) != 0) keycode_user_put(q, t, false);
    entry = 0;
}

// ---- the slots ----

PROG_SET_RESULT keypos_place_set(T_TERM_REC* rec, const T_PROG_REC& r) { return place_set(rec, r.variant == 1); }
PROG_SET_RESULT keypos_place_get(T_TERM_REC* rec, const T_PROG_REC& r) { return place_get(rec, r.variant == 1); }

PROG_SET_RESULT keypos_value_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    // The two value programmes share value_set and differ only in table and highest value, 96 here
    // and 32 for variant 2.
    case 1: return value_set(rec, keypos_p652_b, value_max_653);
    case 2: return value_set(rec, keypos_p652, value_max_652);
    case 3: return relation_set(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT keypos_value_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return value_get(rec, keypos_p652_b);
    case 2: return value_get(rec, keypos_p652);
    case 3: return relation_get(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h041(T_TERM_REC* rec) { return keypos_place_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h041(T_TERM_REC* rec) { return keypos_place_get(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h042(T_TERM_REC* rec) { return code_set(rec); }
PROG_SET_RESULT prog_get_h042(T_TERM_REC* rec) { return code_get(rec); }
PROG_SET_RESULT prog_set_h104(T_TERM_REC* rec) { return keypos_value_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h104(T_TERM_REC* rec) { return keypos_value_get(rec, prog_cur_rec()); }
