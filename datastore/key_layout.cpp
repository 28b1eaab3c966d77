/*
 * Builds and edits the key tables of the telephones: 36 four-byte key entries per terminal,
 * followed by a map that places those keys by number. The cold restart calls key_layout_default
 * first, then the fixup, which moves five fixed functions to a chosen block of keys, and then the
 * copy, which spreads one terminal's layout to the others. Entries and map have to agree, so these
 * routines change both. The last two functions assign a single key and report whether it changed.
 */
#include "datastore/key_layout.h"

#include <cstring>

#include "datastore/factory_defaults.h"
#include "engine/labels_keys.h"
#include "engine/model.h"
#include "engine/ports_keys.h"
#include "engine/term.h"
#include "image/image.h"

// Result of key_assign_check: 1 for a key left as it was, 2 or 4 when the set call returned 0, 3
// or 5 when it returned something else. The higher of each pair means bit 0 of sys_p0030[0] was
// on. An early return for a missing terminal or key leaves the old value.
std::uint8_t model_tbl_ptr = 0;

namespace {

constexpr std::size_t keyset_rec = 848;
constexpr std::size_t key_entry = 4;
constexpr std::uint16_t keys = 36;
// The 36 entries of 4 bytes fill 0..143, so the map starts at 144 and ends at 846, one byte short
// of the 848-byte record.
constexpr std::size_t keymap_at = 144;
constexpr std::size_t keymap_len = 703;
constexpr std::uint8_t keymap_first = 128;
// Key k appears on the map as 127 + k, so 36 keys take 128..163.
constexpr std::uint8_t keymap_last = 163;
static_assert(image_size::keyset_buttons == keyset_rec * keyset_terminals);
static_assert(image_rec::keyset_buttons_b == 1172 && image_count::keyset_buttons_b == 4);
static_assert(image_rec::port_key_fields == 28 && image_count::port_key_fields == 640);

// Terminals count from 1; 0 would point in front of the array. The same holds for keys in entry().
std::uint8_t* record(std::uint16_t terminal) { return keyset_buttons + keyset_rec * (terminal - 1u); }
std::uint8_t* entry(std::uint16_t terminal, std::uint16_t key) { return record(terminal) + key_entry * (key - 1u); }
std::uint8_t* keymap(std::uint16_t terminal) { return record(terminal) + keymap_at; }
bool on_map(std::uint8_t v) { return v >= keymap_first && v <= keymap_last; }

// Byte 1 of the entry is left alone, so callers that need it at 0 must clear it themselves.
void set_key(std::uint8_t* e, std::uint8_t kind, std::uint16_t code) {
    e[0] = kind;
    wr16(e + 2, code);
}
std::uint16_t extended_code(const std::uint8_t* e) {
    // Joins the high four bits of the kind to the code word. Kind 140 (0x8C) with code 97 (0x61)
    // gives 0x800 + 0x61 = 0x861, which is 2145, the first of fixed_group_codes.
    return static_cast<std::uint16_t>((e[0] & 0xF0u) * 16u + rd16(e + 2));
}
// Holds for 0..99: 36 becomes 0x36, which is 54.
std::uint8_t to_bcd(unsigned n) { return static_cast<std::uint8_t>((n / 10) << 4 | (n % 10)); }

constexpr std::uint16_t fixed_group_codes[] = {2145, 2167, 2168, 2169, 2176};
// Runs parallel to fixed_group_codes: each value, stored with fixed_group_kind, reads back through
// extended_code as the code at the same index. Change the two lists together.
constexpr std::uint16_t fixed_group_keys[] = {97, 119, 120, 121, 128};
constexpr std::uint8_t fixed_group_kind = 140;
constexpr std::size_t fixup_first_pos = 250;
constexpr std::size_t fixup_more_pos = 576;

// terminals 257..260 own a keyset_buttons_b record each.
std::uint8_t* console_record(std::uint16_t terminal) {
    return keyset_buttons_b + image_rec::keyset_buttons_b * (terminal - 257u);
}

}  // namespace

void key_layout_default() {
    // Model class 0 gets codes and map places for 8 keys. Keys 9..36 still receive the default
    // kind, but with code 0 and no place on the map.
    const unsigned coded = get_model_class() == 0 ? 8 : keys;
    for (std::uint16_t t = 1; t <= keyset_terminals; ++t) {
        for (std::uint16_t k = 1; k <= keys; ++k) {
            std::uint8_t* e = entry(t, k);
            std::memset(e, 0, key_entry);
            set_key(e, key_kind_default, k <= coded ? to_bcd(k) : 0);
        }
        std::uint8_t* map = keymap(t);
        for (std::size_t i = 0; i < keymap_len; ++i)
            map[i] = i < coded ? static_cast<std::uint8_t>(keymap_first + i) : 0;
    }
    // The end marks and the bytes of port_m062.
    factory_apply_step(31);
    for (std::size_t e = 0; e < image_size::keyset_buttons_b / key_entry; ++e) {
        std::memset(keyset_buttons_b + key_entry * e, 0, key_entry);
        keyset_buttons_b[key_entry * e] = key_kind_default;
    }
    std::memset(port_key_fields, 0, image_size::port_key_fields);
}

void key_layout_copy() {
    // The word at 52 names the terminal to copy from; 0 or a number above keyset_terminals leaves
    // everything unchanged.
    const std::uint16_t model = rd16(sys_opt_b + 52);
    if (model == 0 || model > keyset_terminals) return;
    std::uint8_t keys_of_model[keys * key_entry];
    // The source is copied to locals first because the loop below also writes to the source
    // terminal itself.
    std::memcpy(keys_of_model, record(model), sizeof keys_of_model);
    std::uint8_t map_of_model[keymap_len];
    std::memcpy(map_of_model, keymap(model), keymap_len);
    for (std::uint16_t t = 1; t <= keyset_terminals; ++t) {
        for (std::uint16_t k = 1; k <= keys; ++k) {
            const std::uint8_t* from = keys_of_model + key_entry * (k - 1u);
            set_key(entry(t, k), from[0], rd16(from + 2));
        }
        std::uint8_t* map = keymap(t);
        for (std::size_t i = 0; i < keymap_len; ++i) {
            // Key numbers follow the source while other map values of the target survive: 130 over
            // 200 gives 130, 0 over 130 gives 0, and 0 over 200 leaves 200.
            if (on_map(map_of_model[i])) map[i] = map_of_model[i];
            else if (on_map(map[i])) map[i] = 0;
        }
    }
    static constexpr std::uint8_t msg[4] = {11, 4, 241, 0};
    for (std::uint16_t t = 257; t <= 260; ++t)
        for (std::uint16_t k = 1; k <= keys; ++k) key_dedupe(msg, t, k);
}

void key_layout_fixup() {
    static constexpr std::uint8_t bases[] = {31, 7, 13, 19, 25};
    const std::uint8_t choice = sys_p0033[0];
    // Choices 1..4 start the block at key 7, 13, 19 or 25, and other values at 31. Choice 2
    // therefore uses keys 13..17, with map values 140..144.
    const std::uint8_t base = choice >= 1 && choice <= 4 ? bases[choice] : bases[0];
    auto is_fixed = [](const std::uint8_t* e) {
        const std::uint16_t c = extended_code(e);
        for (std::uint16_t f : fixed_group_codes)
            if (c == f) return true;
        return false;
    };
    // 1: the fixed functions leave every key.
    for (std::uint16_t t = 1; t <= keyset_terminals; ++t)
        for (std::uint16_t k = 1; k <= keys; ++k)
            if (is_fixed(entry(t, k))) set_key(entry(t, k), key_kind_default, 0);
    for (std::uint16_t t = 257; t <= 260; ++t)
        for (std::size_t i = 0; i < 130; ++i) {
            std::uint8_t* e = console_record(t) + key_entry * i;
            if (is_fixed(e)) set_key(e, key_kind_default, 0);
        }
    // 2: the five keys leave the key map.
    for (std::uint16_t t = 1; t <= keyset_terminals; ++t) {
        // Has to come before step 4; otherwise a key could keep its old place on the map beside
        // the new one.
        std::uint8_t* map = keymap(t);
        for (std::size_t i = 0; i < keymap_len; ++i)
            if (map[i] >= base + 127 && map[i] <= base + 131) map[i] = 0;
    }
    // 3: the five keys of terminal 1, copied to every telephone.
    for (std::uint16_t j = 0; j < 5; ++j) set_key(entry(1, base + j), fixed_group_kind, fixed_group_keys[j]);
    // Copies whole entries, so byte 1, which set_key does not write, also becomes the same as on
    // terminal 1.
    for (std::uint16_t t = 2; t <= keyset_terminals; ++t)
        for (std::uint16_t j = 0; j < 5; ++j) std::memcpy(entry(t, base + j), entry(1, base + j), key_entry);
    // 4: their places on the key map.
    for (std::uint16_t t = 1; t <= keyset_terminals; ++t) {
        std::uint8_t* map = keymap(t);
        for (std::uint16_t j = 0; j < 5; ++j) {
            // The first key goes to position 250 and the other four to 576..579. The values
            // written run from 134 (base 7) to 162 (base 31, last key), inside 128..163.
            const std::size_t pos = j == 0 ? fixup_first_pos : fixup_more_pos + j - 1u;
            const unsigned v = base + 127u + j;
            map[pos] = on_map(static_cast<std::uint8_t>(v)) && v <= keymap_last ? static_cast<std::uint8_t>(v) : 0;
        }
    }
}

void key_layout_hook() {}

// The arguments are ignored: terminal and key come from the current terminal record, and the new
// code from the line record of the channel's key terminal. The code stays 0 when that terminal
// lies outside term_line.
void key_assign_check(std::uint16_t, std::uint16_t, std::uint16_t) {
    auto* cur = reinterpret_cast<std::uint8_t*>(term_cur);
    if (cur == nullptr) return;
    const std::uint16_t terminal = rd16(cur + 40);
    const std::uint16_t key = cur[38];
    std::uint8_t* kind_p = nullptr;
    std::uint8_t* code_p = nullptr;
    key_data_ptrs(terminal, key, &kind_p, &code_p);
    if (kind_p == nullptr) return;
    const std::uint16_t channel_terminal = rd16(chan_row() + chan_key_terminal);
    std::uint16_t new_code = 0;
    if (channel_terminal >= 1 && channel_terminal <= image_count::term_line)
        new_code = rd16(term_line + image_rec::term_line * (channel_terminal - 1u) + 8);
    // Kept from before the clear, because the comparison after the set call needs the old
    // contents.
    const std::uint8_t kind = *kind_p;
    const std::uint16_t code = rd16(code_p);
    const std::uint8_t low = kind & 0x0F;
    // Kinds from 0xC0 up, or with 10 or 13 in the low four bits, are not emptied: for kind 0x1D a
    // new code of 0 changes nothing and reports 1.
    if (((kind & 0xC0) == 0xC0 || low == 10 || low == 13) && new_code == 0) {
        model_tbl_ptr = 1;
        return;
    }
    key_label_code_clear(terminal, key);
    const std::uint16_t set = key_label_code_set(terminal, key, new_code);
    std::uint8_t& flags = sys_p0030[0];
    // Clearing and setting can give back the same entry, which counts as no change only while no
    // flag above bit 0 is set.
    if (*kind_p == kind && rd16(code_p) == code && flags <= 1) {
        model_tbl_ptr = 1;
    } else if (set != 0) {
        if ((flags & 1) != 0) {
            flags |= 4;
            model_tbl_ptr = 5;
        } else {
            model_tbl_ptr = 3;
        }
    } else {
        // Once the flag of value 4 is on, the flag of value 2 is no longer added.
        if ((flags & 4) == 0) flags |= 2;
        model_tbl_ptr = (flags & 1) != 0 ? 4 : 2;
    }
}

// Returns 0 when the key is unchanged or kept, 1 when the set call gave 0 or 115, and 2 for its
// other results or when the key has no entry. It uses its arguments and leaves sys_p0030 and
// model_tbl_ptr alone.
std::uint8_t key_set_direct(std::uint16_t terminal, std::uint16_t key, std::uint16_t code) {
    std::uint8_t* kind_p = nullptr;
    std::uint8_t* code_p = nullptr;
    key_data_ptrs(terminal, key, &kind_p, &code_p);
    if (kind_p == nullptr) return 2;
    const std::uint8_t kind = *kind_p;
    const std::uint16_t old = rd16(code_p);
    const std::uint8_t low = kind & 0x0F;
    // The kept kinds differ from key_assign_check: 11 in the low bits counts here, and there is no
    // test for 0xC0.
    if ((low == 10 || low == 11 || low == 13) && code == 0) return 0;
    key_label_code_clear(terminal, key);
    const std::uint16_t set = key_label_code_set(terminal, key, code);
    if (*kind_p == kind && rd16(code_p) == old) return 0;
    return set == 0 || set == 115 ? 1 : 2;
}
