/*
 * Counts how many units of a kind are fitted and how many lines, extension ports and slots are
 * still free. Slots are read in pairs, an even slot and the next one, whose two codes are compared
 * with cap_pair_table; terminals are matched through cap_kind_table. The unit and terminal counts
 * are then cut to a limit set by the model class and the board type. The free counts subtract the
 * terminals in use from what the slots or ports offer and stop at 0. Nothing is stored here, so
 * the calls can come in any order.
 */
#include "screens/capacity.h"

#include <algorithm>

#include "engine/model.h"
#include "engine/slots.h"
#include "engine/store_services.h"
#include "engine/sysquery_screens.h"
#include "engine/term.h"
#include "image/image.h"
#include "screens/screen_access.h"

// clang-format off
const std::array<T_CAP_PAIR, cap_kind_last - cap_kind_first + 1> cap_pair_table = {{
    {0, 255},   {6, 6},     {1, 255},   {7, 7},     {9, 255},     // 31..35
    {2, 2},     {26, 26},   {38, 38},   {8, 8},     {128, 128},   // 36..40
    {27, 27},                                                     // 41
    {255, 255}, {255, 255}, {255, 255}, {255, 255}, {255, 255},   // 42..46
    {255, 255}, {255, 255}, {255, 255}, {255, 255},               // 47..50
    {255, 22},  {255, 16},  {24, 24},   {255, 10},  {255, 17},    // 51..55
    {19, 19},   {255, 12},  {255, 36},  {37, 37},   {35, 35},     // 56..60
    {255, 23},  {255, 18},  {255, 255},                           // 61..63
}};

// Several type bytes share a kind. The entry with type 0 ends the search and must stay last.
const std::array<T_CAP_KIND, 37> cap_kind_table = {{
    {0x82, 11}, {0x42, 11}, {0xC2, 11}, {0x02, 11}, {0xCD, 11},
    {0x05, 10}, {0x85, 10}, {0x45, 10},
    {0x81, 12}, {0x41, 12}, {0xC1, 12}, {0x01, 12},
    {0x83, 13}, {0x43, 13}, {0xC3, 13}, {0x03, 13},
    {0x84, 14}, {0x44, 14},
    {0x07, 15}, {0x87, 15}, {0x47, 15},
    {0x86, 16}, {0x46, 16}, {0xC6, 16},
    {0x4C, 17},
    {0x88, 21}, {0x68, 21}, {0xE8, 21}, {0x28, 21},
    {0x89, 23}, {0x69, 23}, {0xE9, 22},
    {0x61, 24}, {0x63, 25}, {0x64, 26}, {0x6B, 27},
    {0x00, 0},
}};
// clang-format on

namespace {

constexpr std::uint8_t empty_slot = 255;
constexpr std::uint8_t shelf_slots = 16;
// A shelf of 16 slots has eight pairs. The pair at slots 14 and 15 is counted separately from the
// other seven.
constexpr std::uint8_t shelf_end_pair = 14;  // first slot of a shelf's last pair, within the shelf
constexpr std::size_t term_class_at = 50;    // term_line byte: the terminal type byte

// Slots scanned: 0..7 on the small model, else 0..63.
std::uint8_t scan_slots() { return get_model_class() == 0 ? 8 : 64; }

// first_slot must be even, since each half is compared with its own column of the table.
bool pair_is(std::uint8_t first_slot, std::uint8_t k) {
    return cap_pair_match(slot_kind_get(first_slot), k, 0) && cap_pair_match(slot_kind_get(static_cast<std::uint8_t>(first_slot + 1)), k, 1);
}

bool pair_empty(std::uint8_t first_slot) {
    return slot_kind_get(first_slot) == empty_slot && slot_kind_get(static_cast<std::uint8_t>(first_slot + 1)) == empty_slot;
}

std::uint16_t limit_units(std::uint8_t k, std::uint16_t n) {
    const std::uint8_t m = get_model_class();
    std::uint16_t cap = 0;
    // On the small model a kind not named here has a limit of 0, so its units are not counted even
    // when fitted.
    if (m == 0) {
        cap = k == 32 ? 1 : k == 31 ? 4 : (k == 33 || k == 35 || k == 37) ? 3 : 0;
    } else if (k == 40 || k == 41) {
        cap = 2;
    } else if (is_board_b() != 0) {
        // The limit grows by 8 per model step with this board and by 7 without it. Model 2 without
        // it cuts 15 matching pairs to 14.
        cap = m == 1 ? 8 : m == 2 ? 16 : m == 3 ? 24 : 32;
    } else {
        cap = m == 1 ? 7 : m == 2 ? 14 : 21;
    }
    return std::min(n, cap);
}

std::uint16_t limit_units_b(std::uint8_t k, std::uint16_t n) {
    const std::uint8_t m = get_model_class();
    const bool ip = k == 53 || k == 56 || k == 59;
    std::uint16_t cap = 0;
    if (m == 0) {
        cap = k == 59 ? 1 : (k == 51 || k == 52 || k == 54 || k == 55 || k == 57 || k == 58) ? 2 : 0;
    } else if (is_board_b() == 0) {
        // The order of the tests matters: the ip kinds and kind 60 have limits of their own that
        // must win over the general one. With model 2 and board b, kind 53 stops at 12, kind 60 at
        // 6 and the others at 16.
        cap = ip ? 6 : k == 60 ? 3 : m == 1 ? 7 : 12;
    } else if (m == 1) {
        cap = k == 60 ? 3 : 8;
    } else if (m == 2) {
        cap = ip ? 12 : k == 60 ? 6 : 16;
    } else {
        cap = ip ? 12 : k == 60 ? 6 : 24;
    }
    return std::min(n, cap);
}

std::uint16_t limit_terminals(std::uint8_t k, std::uint16_t n) {
    const std::uint8_t m = get_model_class();
    const bool b = is_board_b() != 0;
    std::uint16_t cap = 0;
    // Kinds 10 to 17 gain room with a larger model, while the other kinds lose it: without board
    // b, model 3 allows 168 of the former but 56 of the latter.
    if (m == 0) cap = 20;
    else if (k >= 10 && k <= 17)
        cap = !b ? (m == 1 ? 56 : m == 2 ? 112 : 168) : (m == 1 ? 64 : m == 2 ? 128 : m == 3 ? 192 : 256);
    else
        cap = !b ? ((m == 1 || m == 2) ? 112 : 56) : ((m == 1 || m == 2) ? 168 : m == 3 ? 112 : 56);
    return std::min(n, cap);
}

bool kind_of_type(std::uint8_t type, std::uint8_t k) {
    for (const T_CAP_KIND& r : cap_kind_table) {
        // Stopping at the end entry means that a type byte of 0 matches no kind.
        if (r.type == 0) break;
        if (r.type == type && r.kind == k) return true;
    }
    return false;
}

// The flag condition that takes one slot off: the system flag is 1 and the
// low nibble of byte 1 of sys_h010 is 7.
bool slot_reserved() { return get_sys_flag_a(1) == 1 && (sys_h010[1] & 15) == 7; }

std::uint8_t model_shelves() {
    const std::uint8_t m = get_model_class();
    // Other classes count as four shelves, class 0 included, so callers must handle the small
    // model before they ask.
    return m >= 1 && m <= 3 ? m : 4;
}

std::uint16_t sum_terminals(std::uint8_t from, std::uint8_t to) {
    std::uint16_t used = 0;
    // Each kind is cut to its limit on its own, so the sum can be larger than the limit of a
    // single kind.
    for (std::uint8_t k = from; k <= to; ++k) used = static_cast<std::uint16_t>(used + cap_terminals(k));
    return used;
}

// The last port of cap_free_ext; 0 when option flag 5 is clear.
std::uint16_t ext_last_port() {
    if (sys_model_cfg[5] == 0) return 0;
    const std::uint8_t m = get_model_class();
    const bool f6 = sys_model_cfg[6] != 0;
    const bool f7 = sys_model_cfg[7] != 0;
    if (m == 0) return 276;
    // Ports start at 257, so 312, 368 and 424 stand for 56, 112 and 168 ports, and 276 on the
    // small model for 20. Flag 7 counts only together with flag 6.
    if (is_board_b() == 0) return (m == 1 || m == 2) && f6 ? 368 : 312;
    if (m == 1 || m == 2) return f6 && f7 ? 424 : f6 ? 368 : 312;
    if (m == 3) return f6 ? 368 : 312;
    return 312;
}

}  // namespace

bool cap_pair_match(std::uint8_t code, std::uint8_t k, std::uint8_t half) {
    // The range check protects the table index, which starts at cap_kind_first. A kind whose entry
    // is 255, 255 matches an empty pair.
    if (k < cap_kind_first || k > cap_kind_last || half > 1) return false;
    const T_CAP_PAIR& p = cap_pair_table[k - cap_kind_first];
    return code == (half == 0 ? p.first : p.second);
}

std::uint16_t cap_units(std::uint8_t k) {
    std::uint16_t n = 0;
    for (std::uint8_t s = 0; s < scan_slots(); s = static_cast<std::uint8_t>(s + 2))
        if (pair_is(s, k)) ++n;
    return limit_units(k, n);
}

std::uint16_t cap_units_b(std::uint8_t k) {
    std::uint16_t n = 0;
    for (std::uint8_t s = 0; s < scan_slots(); s = static_cast<std::uint8_t>(s + 2)) {
        if (!pair_is(s, k)) continue;
        ++n;
        // Code 35 marks a unit that covers two pairs. The extra step skips the second one, so
        // slots 0 to 3 all holding 35 count as one unit and not two.
        if (slot_kind_get(s) == 35) s = static_cast<std::uint8_t>(s + 2);
    }
    return limit_units_b(k, n);
}

bool cap_is_kind_ip(std::uint8_t k) { return k == 53 || k == 56 || k == 59; }

std::uint16_t cap_terminals(std::uint8_t k) {
    const std::uint16_t last = static_cast<std::uint16_t>(std::min<std::uint32_t>(grp_no_base, cap_terminal_max));
    std::uint16_t n = 0;
    for (std::uint16_t t = 1; t <= last; ++t) {
        const T_TERM_REC* rec = term_rec_of(t);
        // Terminals with either of the top two flag bits set are left out.
        if ((rec->term_flags & 0xC0) != 0) continue;
        // Kind 15 is recognised by its own type and sub-type; the other kinds share type 0 with
        // sub-type 16. The type byte in the terminal line must then map to k as well.
        const bool plain = k != 15 ? term_type_of(rec) == 0 && rec->sub_type == 16
                                   : term_type_of(rec) == 163 && rec->sub_type == 18;
        if (plain && kind_of_type(scr_term_line(t)[term_class_at], k)) ++n;
    }
    return limit_terminals(k, n);
}

std::uint16_t cap_count_ports(std::uint16_t first, std::uint16_t last) {
    std::uint16_t n = 0;
    // The counter is wider than last, so the loop still ends when last is 65535.
    for (std::uint32_t p = first; p <= last; ++p)
        if (get_port_class_b(static_cast<std::uint16_t>(p)) == 1) ++n;
    return n;
}

std::uint16_t cap_free_lines() {
    std::uint32_t lines = 0;
    for (std::uint8_t s = 0; s < scan_slots(); s = static_cast<std::uint8_t>(s + 2)) {
        // A pair offers 4, 8 or 6 lines by its kind. One pair of kind 31 and one of kind 32 offer
        // 12; with 5 terminals of kinds 10 to 17 in use, 7 stay free.
        if (pair_is(s, 31)) lines += 4;
        else if (pair_is(s, 32)) lines += 8;
        else if (pair_is(s, 36)) lines += 6;
    }
    const std::uint32_t used = sum_terminals(10, 17);
    // The comparison keeps the unsigned difference from wrapping when more terminals are in use
    // than the slots offer.
    return static_cast<std::uint16_t>(lines > used ? lines - used : 0);
}

std::uint16_t cap_free_ext() {
    const std::uint16_t last = ext_last_port();
    // A last port of 0 means the option is off, and no ports are counted.
    const std::uint32_t ports = last != 0 ? cap_count_ports(257, last) : 0;
    const std::uint32_t used = sum_terminals(21, 27);
    return static_cast<std::uint16_t>(ports > used ? ports - used : 0);
}

std::uint16_t cap_empty_pairs() {
    const std::uint8_t m = get_model_class();
    const std::uint8_t end = m == 0 ? 8 : static_cast<std::uint8_t>(shelf_slots * model_shelves());
    std::uint16_t n = 0;
    for (std::uint8_t s = 0; s < end; s = static_cast<std::uint8_t>(s + 2))
        if (s % shelf_slots != shelf_end_pair && pair_empty(s)) ++n;
    const std::uint16_t cap = m == 0 ? 4 : static_cast<std::uint16_t>(7 * model_shelves());
    return std::min(n, cap);
}

std::uint16_t cap_empty_shelf_ends() {
    if (get_model_class() == 0) return 0;
    const std::uint8_t shelves = model_shelves();
    std::uint16_t n = 0;
    for (std::uint8_t sh = 0; sh < shelves; ++sh)
        if (pair_empty(static_cast<std::uint8_t>(shelf_slots * sh + shelf_end_pair))) ++n;
    // The reserved slot is taken off here for the larger models; the test for 0 keeps the count
    // from wrapping.
    if (n != 0 && slot_reserved()) --n;
    return std::min<std::uint16_t>(n, shelves);
}

std::uint16_t cap_free_slots() {
    // The sum already has the reserved slot taken off by cap_empty_shelf_ends. The small model
    // gets 0 from that function, so it takes the slot off below.
    if (get_model_class() != 0) return static_cast<std::uint16_t>(cap_empty_pairs() + cap_empty_shelf_ends());
    std::uint16_t n = cap_empty_pairs();
    if (n != 0 && slot_reserved()) --n;
    return n;
}
