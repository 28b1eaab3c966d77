/*
 * Maintains two views of a terminal's keys: the kind and code stored for a key, and a map in
 * keyset_buttons that leads from a label code back to the key carrying it. key_label_code_set and
 * key_label_code_clear write both, turning BCD function numbers into label codes through
 * label_code_of. Separately, key_pos_usage and key_assign_lookup turn a port and key into a
 * pattern and position and report which of four image tables claims that place.
 */
#include "engine/labels_keys.h"

#include "engine/labels.h"
#include "engine/ports.h"
#include "engine/ports_keys.h"
#include "engine/sysquery.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t bcd3(unsigned n) {
    return static_cast<std::uint16_t>((n / 100) << 8 | (n / 10 % 10) << 4 | n % 10);
}

constexpr std::array<T_KEYPOS_ROW, keypos_key_count> build_keypos() {
    constexpr std::uint16_t hw[32] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 36, 37, 38, 39,
                                      44, 45, 46, 47, 52, 53, 54, 55, 16, 17, 18, 12, 13, 14, 15, 19};
    std::array<T_KEYPOS_ROW, keypos_key_count> t{};
    for (unsigned k = 1; k <= keypos_key_count; ++k) {
        T_KEYPOS_ROW& row = t[k - 1];
        row.hw_code = k <= 32 ? hw[k - 1] : 0;
        // Numbering restarts after key 36: key 37 is number 1 again.
        row.key_no = bcd3(k <= 36 ? k : k - 36);
        row.key_no_b = k <= 36 ? row.key_no : 0;
        // Keys 1..36 give 128..163, keys 37..116 give 172..251, and key 117 starts again at 12,
        // which keeps the value within a byte.
        row.map_value = static_cast<std::uint8_t>(k <= 36 ? 127 + k : k <= 116 ? 135 + k : k - 105);
        row.zero = 0;
    }
    return t;
}

constexpr std::size_t keyset_rec = 848;
constexpr std::size_t keymap_at = 143;
constexpr std::uint16_t keymap_last = 703;
constexpr std::size_t pattern_keys = 180;
constexpr std::size_t list_rec = 48;
constexpr std::uint8_t list_places = 24;
constexpr std::uint8_t pattern_last = 48;

// The code below indexes these image areas by plain arithmetic, so a changed layout has to stop
// the build here. Patterns run from 0 to 48, hence 49 rows.
static_assert(image_size::keyset_buttons == keyset_rec * keyset_terminals);
static_assert(image_size::keypos_p362 == pattern_keys * (pattern_last + 1));
static_assert(image_size::keypos_list == list_rec * (pattern_last + 1));

// True for kinds whose low four bits are 12 and whose high four bits, the hundreds digit, are 0, 1
// or 4 to 9.
bool is_function_kind(std::uint8_t kind) {
    switch (kind) {
    case 12: case 28: case 76: case 92: case 108: case 124: case 140: case 156: return true;
    default: return false;
    }
}

// The key-map byte of label code L of terminal t; null outside the map.
std::uint8_t* keymap_byte(std::uint16_t terminal, std::uint16_t label) {
    if (terminal < 1 || terminal > keyset_terminals || label < 1 || label > keymap_last) return nullptr;
    // The largest label, 703, lands at offset 846 of the 848-byte record.
    return keyset_buttons + keyset_rec * (terminal - 1u) + keymap_at + label;
}

void key_reset(std::uint8_t* kind, std::uint8_t* code) {
    *kind = key_kind_default;
    wr16(code, 0);
}

// Key position and pattern of a lookup; false when there is none.
bool key_position(std::uint16_t port, std::uint16_t key, std::uint8_t page_flag, std::uint16_t* pos,
                  std::uint8_t* pattern) {
    std::uint32_t p = key;
    if (page_flag != 0) {
        // The page must be read from the port as passed in, before port_rec_word replaces it
        // below. Key 1 on page 0 is position 37, key 36 on page 3 is position 180.
        std::uint8_t page = port_kind_bits(port);
        if (page > 3) page = 0;
        p = key + 36u * (page + 1u);
        if (p < 37 || p > pattern_keys) return false;
        port = port_rec_word(port);
        if (port == 0) return false;
    }
    if (p < 1 || p > pattern_keys) return false;
    const std::uint8_t t = ext_kind_of(port);
    if (t > pattern_last) return false;
    *pos = static_cast<std::uint16_t>(p);
    *pattern = t;
    return true;
}

// The claim on (pattern, pos): the table number 1..4 and its byte; 0 none.
std::uint8_t key_claim(std::uint8_t pattern, std::uint16_t pos, std::uint16_t* value) {
    // Pattern 2, position 37 gives 2 * 180 + 36 = 396. The tables are tried in a fixed order and
    // the first claim wins.
    const std::size_t at = pattern_keys * pattern + pos - 1u;
    if (keypos_p362[at] != 0) {
        *value = keypos_p362[at];
        return 1;
    }
    if (keypos_p652[at] != 0) {
        *value = keypos_p652[at];
        return 2;
    }
    if (keypos_p652_b[at] != 0) {
        *value = keypos_p652_b[at];
        return 3;
    }
    const std::uint8_t* places = keypos_list + list_rec * pattern;
    for (std::uint8_t s = 0; s < list_places; ++s) {
        // pos is at least 1, so a place holding 0 never matches.
        if (places[s] == pos) {
            *value = static_cast<std::uint16_t>(s + 1);
            return 4;
        }
    }
    return 0;
}

}  // namespace

const std::array<T_KEYPOS_ROW, keypos_key_count> keypos_table = build_keypos();

std::uint8_t keytbl_byte(std::uint16_t key, std::uint8_t column_flag) {
    return static_cast<std::uint8_t>(keytbl_word(key, column_flag));
}

// 0 is returned for a key outside the table, but column B also holds 0 for keys above 36.
std::uint16_t keytbl_word(std::uint16_t key, std::uint8_t column_flag) {
    if (key < 1 || key > keypos_key_count) return 0;
    const T_KEYPOS_ROW& row = keypos_table[key - 1u];
    return column_flag != 0 ? row.key_no_b : row.key_no;
}

void key_label_code_clear(std::uint16_t terminal, std::uint16_t key) {
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(terminal, key, &kind, &code);
    if (kind == nullptr) return;
    if (is_function_kind(*kind)) {
        const std::uint8_t low = code[0];
        // Kind 76 with low byte 0x51 gives 400 + 50 + 1 = 451, whose label code is 151.
        unsigned n = (*kind >> 4) * 100u + (low >> 4) * 10u + (low & 15u);
        if (n > 999) n = 0;
        // key_label_code_set stores 920..923 as kind 28 with codes 1..4, which read as 101..104
        // here; adding 819 restores them.
        if (n >= 101 && n <= 104) n += 819;
        const std::uint16_t label = label_code_of(static_cast<std::uint16_t>(n));
        if (std::uint8_t* m = keymap_byte(terminal, label)) *m = 0;
    }
    key_reset(kind, code);
}

// Does not reset the map byte of a function the key held before. key_label_code_clear can find
// that byte only while the old kind and code are still stored, so it has to run first.
std::uint16_t key_label_code_set(std::uint16_t terminal, std::uint16_t key, std::uint16_t v) {
    unsigned n = (v >> 12) * 1000u + (v >> 8 & 15u) * 100u + (v >> 4 & 15u) * 10u + (v & 15u);
    if (n > 999) {
        n = 0;
        v = 0;
    }
    const std::uint16_t label = label_code_of(static_cast<std::uint16_t>(n));
    if (label != 0 && key >= 1 && key <= keypos_key_count)
        if (std::uint8_t* m = keymap_byte(terminal, label)) *m = keypos_table[key - 1u].map_value;
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(terminal, key, &kind, &code);
    if (kind != nullptr) {
        if (label >= 620 && label <= 623) {
            *kind = 28;
            wr16(code, static_cast<std::uint16_t>(label - 619));
        } else {
            *kind = static_cast<std::uint8_t>((v >> 8 & 15u) << 4 | 12u);
            wr16(code, static_cast<std::uint16_t>(v & 0xFF));
        }
    }
    return v;
}

std::uint8_t key_pos_usage(std::uint16_t port, std::uint16_t key, std::uint8_t page_flag) {
    std::uint16_t pos = 0;
    std::uint8_t pattern = 0;
    std::uint16_t value = 0;
    if (!key_position(port, key, page_flag, &pos, &pattern)) return 0;
    return key_claim(pattern, pos, &value);
}

std::uint8_t key_assign_lookup(std::uint16_t port, std::uint16_t key, std::uint8_t page_flag, std::uint8_t* kind,
                               std::uint16_t* code) {
    // Indexed by the claim number from key_claim; entry 0 is never read, as claim 0 returns
    // earlier.
    static constexpr std::uint8_t claim_kinds[5] = {0, 30, '>', 'N', '.'};
    std::uint16_t pos = 0;
    std::uint8_t pattern = 0;
    std::uint16_t value = 0;
    if (!key_position(port, key, page_flag, &pos, &pattern)) return 0;
    const std::uint8_t claim = key_claim(pattern, pos, &value);
    if (claim == 0) return 0;
    if (kind != nullptr) *kind = claim_kinds[claim];
    if (code != nullptr) *code = value;
    return 1;
}
