/*
 * Locates programmable keys in two button tables through key_data_ptrs, which hides where an entry
 * lives, and works on the entries it finds. The dedupe functions clear other keys holding the same
 * function, and the sending one passes each cleared key on to key_lamp_send. The pointers handed
 * out lead straight into the image, so a write through them changes the stored key.
 */
#include "engine/ports_keys.h"

#include "engine/sysquery.h"
#include "image/image.h"

static_assert(image_size::keyset_buttons == 848u * keyset_terminals);
static_assert(image_size::keyset_buttons_b == 4u * 1172u);

namespace {

constexpr std::size_t keyset_rec = 848;
constexpr std::size_t keyset_b_rec = 1172;
constexpr std::uint16_t keys_main = 36;
constexpr std::uint16_t keys_last = 166;

bool is_feature_kind(std::uint8_t kind) {
    switch (kind) {
    case 12: case 28: case 76: case 92: case 108: case 124: case 140: case 156: return true;
    default: return false;
    }
}

bool has_extended_keys(std::uint16_t terminal) { return terminal >= 257 && terminal <= 260; }

// Clears every other key of the terminal that holds the same kind and code as
// key k; lamp messages only when msg is given.
void dedupe(const std::uint8_t* msg, bool send, std::uint16_t terminal, std::uint16_t key) {
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(terminal, key, &kind, &code);
    if (kind == nullptr || !is_feature_kind(*kind)) return;
    const std::uint8_t k_kind = *kind;
    const std::uint16_t k_code = rd16(code);
    // Other terminals must stop at key 36: key_data_ptrs maps their keys 37 and up to the record
    // of terminal 257, whose keys would be cleared instead.
    const std::uint16_t last = has_extended_keys(terminal) ? keys_last : keys_main;
    for (std::uint16_t j = 1; j <= last; ++j) {
        if (j == key) continue;
        std::uint8_t* jk = nullptr;
        std::uint8_t* jc = nullptr;
        key_data_ptrs(terminal, j, &jk, &jc);
        if (jk == nullptr || *jk != k_kind || rd16(jc) != k_code) continue;
        *jk = key_kind_default;
        // Byte 1 of the entry keeps its value; kind and code alone are reset.
        wr16(jc, 0);
        // The flag of 1 makes key_lamp_send use its fixed record, whatever msg holds.
        if (send) key_lamp_send(msg, terminal, j, 1);
    }
}

}  // namespace

// Terminal 2, key 3 lies at 848 + 8 = 856 with its code at 858; terminal 258, key 40 lies at 1172
// + 16 = 1188 of the second table.
void key_data_ptrs(std::uint16_t terminal, std::uint16_t key, std::uint8_t** kind, std::uint8_t** code) {
    std::uint8_t* entry = nullptr;
    if (key >= 1 && key <= keys_main) {
        if (terminal >= 1 && terminal <= keyset_terminals)
            entry = keyset_buttons + keyset_rec * (terminal - 1u) + 4u * (key - 1u);
    } else if (key > keys_main && key <= keys_last) {
        const unsigned rec = has_extended_keys(terminal) ? terminal - 257u : 0u;
        entry = keyset_buttons_b + keyset_b_rec * rec + 4u * (key - keys_main);
    }
    if (kind != nullptr) *kind = entry;
    if (code != nullptr) *code = entry != nullptr ? entry + 2 : nullptr;
}

std::uint8_t key_lamp_code(std::uint16_t key) {
    if (key >= 1 && key <= keys_main) return static_cast<std::uint8_t>(key + 15);
    // Must precede the range test below, which would answer 152 for key 129.
    if (key == 129) return 150;
    if (key > keys_main && key <= keys_last) return static_cast<std::uint8_t>(key + 23);
    return 0;
}

std::uint8_t key_lamp_send(const std::uint8_t* msg, std::uint16_t terminal, std::uint16_t key, std::uint8_t flag) {
    static constexpr std::uint8_t lamp_refresh[4] = {2, 4, 101, 0};
    // A null message falls back to the fixed record too, so nibble_adjust is not handed a null
    // one.
    if (flag != 0 || msg == nullptr) msg = lamp_refresh;
    return nibble_adjust(msg, key_lamp_code(key), terminal, flag);
}

void key_dedupe(const std::uint8_t* msg, std::uint16_t terminal, std::uint16_t key) { dedupe(msg, true, terminal, key); }

void key_dedupe_quiet(std::uint16_t terminal, std::uint16_t key) { dedupe(nullptr, false, terminal, key); }

std::uint8_t key_find_code50(std::uint16_t terminal) {
    // Keys 37 and up are not searched, even for terminals 257..260.
    for (std::uint8_t k = 1; k <= keys_main; ++k) {
        std::uint8_t* kind = nullptr;
        std::uint8_t* code = nullptr;
        key_data_ptrs(terminal, k, &kind, &code);
        if (kind != nullptr && *kind == 156 && rd16(code) == 50) return k;
    }
    return 0;
}
