#include "engine/sysquery_dial.h"

#include "engine/ports_conv.h"
#include "engine/term.h"
#include "image/image.h"

static_assert(image_count::ext_h044 == feat_entry_count);
static_assert(image_size::sys_h044 >= 200 + 2 * feat_virtual_count);

namespace {

// Function codes of the ext_h044 entries. Entries 0..15 are the fixed codes
// 2000..2015; entries 16..999 continue the same rule, code = 2000 + entry
// (continued entries, not transcribed).
constexpr std::uint16_t feat_given[16] = {
    2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014, 2015,
};

constexpr std::array<std::uint16_t, feat_entry_count> make_feat_codes() {
    std::array<std::uint16_t, feat_entry_count> t{};
    for (std::uint16_t i = 0; i < feat_entry_count; ++i)
        t[i] = i < 16 ? feat_given[i] : static_cast<std::uint16_t>(2000 + i);  // from 16 on: continued
    return t;
}

constexpr std::array<std::uint16_t, feat_virtual_count> make_virtual_codes() {
    std::array<std::uint16_t, feat_virtual_count> t{};
    for (std::uint8_t i = 0; i < feat_virtual_count; ++i) t[i] = static_cast<std::uint16_t>(1001 + i);
    return t;
}

constexpr std::uint16_t none16 = 65535;
constexpr std::size_t virtual_at = 200;

bool option_final() { return (sys_opt_g[1] & 1) != 0; }

// Index of the first entry whose byte 0 is key1 and, when match2, whose byte 1
// is key2; -1 when none.
int find_feat(const std::uint8_t* table, unsigned count, std::uint8_t key1, bool match2, std::uint8_t key2) {
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* e = table + 2 * i;
        if (e[0] == key1 && (!match2 || e[1] == key2)) return static_cast<int>(i);
    }
    return -1;
}

// The multi-digit search: ext_h044 first, the 96 entries second. `last` is
// the digit that completes the number; a code 2000..2015 counts only when it
// is dialled. No match: 0 when the number is complete or the option makes
// shorter numbers final, else more digits are needed.
std::uint16_t search_long(std::uint8_t key1, std::uint8_t key2, std::uint8_t last) {
    int i = find_feat(ext_h044, feat_entry_count, key1, true, key2);
    if (i >= 0) {
        const std::uint16_t code = feat_func_codes[static_cast<unsigned>(i)];
        if (code < 2000 || code > 2015) return code;
        return last != 0 ? code : none16;
    }
    i = find_feat(sys_h044 + virtual_at, feat_virtual_count, key1, true, key2);
    if (i >= 0) return feat_virtual_codes[static_cast<unsigned>(i)];
    return (last != 0 || option_final()) ? 0 : none16;
}

}  // namespace

const std::array<std::uint16_t, feat_entry_count> feat_func_codes = make_feat_codes();
const std::array<std::uint16_t, feat_virtual_count> feat_virtual_codes = make_virtual_codes();

std::uint16_t classify_dial_code(const std::uint8_t digits[4]) {
    if (digits == nullptr) return 0;
    const std::uint8_t d1 = digits[0] & 15, d2 = digits[1] & 15, d3 = digits[2] & 15, d4 = digits[3] & 15;
    const std::uint8_t key1 = static_cast<std::uint8_t>(d1 << 4 | d2);
    const std::uint8_t key2 = static_cast<std::uint8_t>(d3 << 4 | d4);
    if ((d2 == 12 || d3 == 12 || d4 == 12) && option_final()) return 0;
    switch (dial_digit_class(d1)) {
    case 0: {
        if (d2 != 0) return 0;
        int i = find_feat(ext_h044, feat_entry_count, key1, false, 0);
        if (i >= 0) return feat_func_codes[static_cast<unsigned>(i)];
        i = find_feat(sys_h044 + virtual_at, feat_virtual_count, key1, false, 0);
        return i >= 0 ? feat_virtual_codes[static_cast<unsigned>(i)] : 0;
    }
    case 1: {
        if (d1 == 15 && digits[1] != 0) {
            const std::uint16_t key = rd16(chan_row() + chan_key_code);
            if (key >= 32790 && key <= 32807) return 0;
        }
        if (d2 == 0 && !option_final()) return none16;
        if (d3 != 0) return 0;
        return search_long(key1, 0, d2);
    }
    case 2:
        if (d3 == 0 && !option_final()) return none16;
        if (d4 != 0) return 0;
        return search_long(key1, key2, d3);
    case 3:
        if (d4 == 0 && !option_final()) return none16;
        return search_long(key1, key2, d4);
    default:
        return 0;
    }
}
