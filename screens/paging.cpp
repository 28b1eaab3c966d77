/*
 * Starts, answers and releases pages for the current terminal, choosing between a direct route and
 * one through a source terminal. The choice rests on the paging_ variables, which must be filled
 * in before page_start is called. On the source route, the source's terminal record holds the
 * page's kind, zones and terminal, and page_release uses that terminal field to find the source
 * again. A successful start sets paging_busy, which blocks further starts; page_release leaves it
 * set and paging_clear resets it.
 */
#include "screens/paging.h"

#include "engine/hooks.h"
#include "image/image.h"
#include "screens/screen_access.h"

std::uint16_t paging_src_a;
std::uint16_t paging_src_b;
std::uint16_t paging_cur_src;
std::uint8_t paging_kind;
std::uint8_t paging_number;
std::uint16_t paging_ext;
std::uint8_t paging_sel;
std::uint8_t paging_busy;
std::uint8_t paging_kind_last;
std::uint8_t paging_answer_kind;
std::array<std::uint8_t, 4> paging_zones;
std::array<std::uint8_t, 48> paging_targets;

namespace {

// clang-format off
constexpr std::uint8_t rec_direct_start[]  = {0x31, 0x04, 0x10, 0x00, 0x31, 0x04, 0x11, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_source_start[]  = {0x16, 0x03, 0x00, 0xBC, 0x31, 0x83, 0x10, 0x00, 0x31, 0x83, 0x11, 0x00,
                                              0, 0, 0, 0};
constexpr std::uint8_t rec_source_answer[] = {0x16, 0x03, 0x00, 0xBC, 0x42, 0x02, 0x42, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_plain_answer[]  = {0x42, 0x02, 0x42, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_source_release[] = {0x16, 0x03, 0x00, 0x00, 0x42, 0x02, 0x02, 0x00, 0x30, 0x83, 0x03, 0x06,
                                               0x30, 0x83, 0x0D, 0x42, 0, 0, 0, 0};
constexpr std::uint8_t rec_plain_release[] = {0x42, 0x02, 0x02, 0x00, 0, 0, 0, 0};
// clang-format on

constexpr std::uint8_t kind_numbered_first = 11;
constexpr std::uint8_t kind_numbered_last = 13;
constexpr std::uint8_t kind_extension = 99;
constexpr std::uint16_t ext_max = 300;
constexpr std::uint16_t availability_arg = 32768;
constexpr std::uint8_t page_code = 188;
constexpr std::uint8_t side_a = '@';
constexpr std::uint8_t side_b = '?';
constexpr std::uint16_t line_a = 161;
constexpr std::uint16_t line_b = 160;
constexpr std::uint16_t bitmap_terminals = 640;

bool is_plain(std::uint8_t kind) { return kind < kind_numbered_first; }
bool is_numbered(std::uint8_t kind) { return kind >= kind_numbered_first && kind <= kind_numbered_last; }

// Needs paging_sel + 2 x kind inside the table, which page_start checks beforehand. Kind 3 with
// selector 1 reads entry 7, which is 50; v = 2 makes it 54.
std::uint8_t table_value(std::uint8_t v) {
    return static_cast<std::uint8_t>(paging_kind_table[paging_sel + 2u * paging_kind] + 2u * v);
}

void set_term_bit(std::uint16_t t) {
    // Terminals count from 1 while bits count from 0: terminal 10 is bit 1 of byte 1. Numbers
    // outside the map are ignored.
    if (t < 1 || t > bitmap_terminals) return;
    std::uint8_t& b = chan_row()[chan_term_bitmap + (t - 1u) / 8u];
    b = static_cast<std::uint8_t>(b | 1u << ((t - 1u) & 7u));
}

// Zones 0 and 2 selected give 5. Only bit 0 of each zone byte is looked at.
std::uint8_t zone_mask() {
    std::uint8_t m = 0;
    for (std::uint8_t z = 0; z < paging_zones.size(); ++z)
        if ((paging_zones[z] & 1) != 0) m = static_cast<std::uint8_t>(m | 1u << z);
    return m;
}

bool any_target() {
    for (std::uint8_t b : paging_targets)
        if (b != 0) return true;
    return false;
}

// Any source other than paging_src_a is treated as the second one.
std::uint8_t side_of(std::uint16_t s) { return s == paging_src_a ? side_a : side_b; }

// The source query; the flagged sources are released.
std::uint16_t query_source(std::uint8_t zones) {
    bool release_a = false, release_b = false;
    const std::uint16_t s = screen_hooks().hook_ret0_01(zones, &release_a, &release_b);
    // Without a usable source the flags are ignored and nothing is released, so callers can give
    // up on 0.
    if (s == 0 || scr_term_bytes(s) == nullptr) return 0;
    if (release_a) hook_nop_01(paging_src_a);
    if (release_b) hook_nop_01(paging_src_b);
    hook_nop_02();
    return s;
}

// Byte 26 of a set source's record, or 0.
std::uint8_t zones_held(std::uint16_t src) {
    const std::uint8_t* r = src != 0 ? scr_term_bytes(src) : nullptr;
    return r != nullptr ? r[page_zones_at] : 0;
}

}  // namespace

bool page_term_bit(std::uint16_t t) {
    if (t < 1 || t > bitmap_terminals) return false;
    return (chan_row()[chan_term_bitmap + (t - 1u) / 8u] >> ((t - 1u) & 7u) & 1u) != 0;
}

std::uint8_t page_start() {
    const std::uint16_t t = scr_cur_terminal();
    std::uint8_t* rt = scr_term_bytes(t);
    const std::uint8_t m = zone_mask();
    const bool g = any_target();
    // A page needs at least one zone or one target group.
    if (m == 0 && !g) return page_not_started;
    if (paging_busy != 0 || rt == nullptr) return page_not_started;
    const std::uint8_t kind = paging_kind;
    // Selector 2 with kind 10 reads the last entry, 22; selector 3 would give 23 and is refused.
    if (is_plain(kind) && paging_sel + 2u * kind >= paging_kind_table.size()) return page_not_started;
    if (!is_plain(kind) && !is_numbered(kind) && kind != kind_extension) return page_not_started;
    if (is_numbered(kind) && (paging_number < 10 || paging_number > 99)) return page_not_started;
    std::uint16_t ch = 0;
    if (kind == kind_extension) {
        // The range is tested first, so the hook sees only extensions 1..300.
        if (paging_ext < 1 || paging_ext > ext_max || !screen_hooks().hook_false_01(240, paging_ext, 0))
            return page_not_started;
        ch = screen_hooks().hook_ret0_08(4);
        if (ch == 0) return page_no_channel;
    }
    // With zones, v is an option value of 0..7; without zones it is fixed at 1.
    const std::uint8_t v = m != 0 ? static_cast<std::uint8_t>(sys_opt_b[26] & 7) : 1;

    // Numbered and extension pages without zones need no source. The extension's channel goes into
    // the current terminal's own record here, while the source route puts it in the source's.
    if (!is_plain(kind) && m == 0) {
        if (kind == kind_extension) {
            hook_nop_b(ch, 147);
            wr16(rt + page_channel_at, ch);
            bank_set_byte_a(0);
        } else {
            // Number 25 with v = 1 gives 52. Even 99 with v = 7 gives 212, so the value fits a
            // byte.
            bank_set_byte_a(static_cast<std::uint8_t>((paging_number + v) * 2));
        }
        bank_set_byte_b(v);
        scr_send(rec_direct_start);
        paging_busy = 1;
        return page_started;
    }
    // Plain pages go direct only if there is neither a zone nor a first source; with either of
    // them they take the source route below.
    if (is_plain(kind) && paging_src_a == 0 && m == 0) {
        if (!screen_hooks().hook_false_04(availability_arg)) return page_not_started;
        bank_set_byte_a(table_value(v));
        bank_set_byte_b(v);
        scr_send(rec_direct_start);
        paging_kind_last = kind;
        paging_busy = 1;
        hook_nop_f(page_code, 255, 7, 0);
        return page_started;
    }

    // Reached by every page with zones, and by plain pages without zones when a first source is
    // set.
    const std::uint16_t s = query_source(m);
    if (s == 0) return page_not_started;
    std::uint8_t* rs = scr_term_bytes(s);
    const std::uint8_t side = side_of(s);
    bank_set_disp_col(s);
    bank_set_disp_line(s == paging_src_a ? line_a : line_b);
    // Read before the loop, so zones claimed below do not affect the test. A zone held by either
    // source is skipped: with zone 0 held and zones 0 and 1 selected, only zone 1 is claimed.
    const std::uint8_t held = static_cast<std::uint8_t>(zones_held(paging_src_a) | zones_held(paging_src_b));
    for (std::uint8_t z = 0; z < paging_zones.size(); ++z) {
        if (paging_zones[z] == 0 || (held >> z & 1u) != 0) continue;
        bank_set_flag_a(1, static_cast<std::uint8_t>(z + 1));
        // Numbers the source from 1: paging_src_a gives 1, and a source one terminal higher gives
        // 2.
        bank_set_flag_b(static_cast<std::uint8_t>(s - paging_src_a + 1), static_cast<std::uint8_t>(z + 1));
        rs[page_zones_at] = static_cast<std::uint8_t>(rs[page_zones_at] | 1u << z);
    }
    paging_cur_src = s;
    rs[page_kind_at] = paging_kind;
    // page_release compares this field with the current terminal, so it ties the page to the
    // terminal that may end it.
    wr16(rs + page_terminal_at, t);
    rs[page_state_at] = 2;
    if (kind == kind_extension) {
        hook_nop_b(ch, 147);
        wr16(rs + page_channel_at, ch);
        bank_set_byte_a(0);
    } else if (is_numbered(kind)) {
        bank_set_byte_a(static_cast<std::uint8_t>((paging_number + v) * 2));
    } else {
        bank_set_byte_a(table_value(v));
    }
    bank_set_byte_b(v);
    hook_nop_e(side, page_code);
    scr_send(rec_source_start);
    hook_nop_f(page_code, 255, 7, 0);
    paging_busy = 1;
    return page_started;
}

bool page_answer() {
    const std::uint16_t t = scr_cur_terminal();
    if (scr_term_bytes(t) == nullptr) return false;
    if (paging_src_a != 0) {
        // An answer asks for no zones and leaves the source's zone bits as they are.
        const std::uint16_t s = query_source(0);
        if (s == 0) return false;
        std::uint8_t* rs = scr_term_bytes(s);
        const std::uint8_t side = side_of(s);
        bank_set_disp_col(t);
        bank_set_disp_line(s == paging_src_a ? line_a : line_b);
        paging_cur_src = s;
        rs[page_kind_at] = paging_answer_kind;
        wr16(rs + page_terminal_at, t);
        rs[page_state_at] = 1;
        // Marks the answering terminal in the channel row's bit map, where page_term_bit reads it.
        set_term_bit(t);
        hook_nop_e(side, page_code);
        scr_send(rec_source_answer);
    } else {
        if (!screen_hooks().hook_false_04(availability_arg)) return false;
        // There is no source record to hold the kind, so it is kept in paging_kind_last.
        paging_kind_last = paging_answer_kind;
        set_term_bit(t);
        scr_send(rec_plain_answer);
    }
    hook_nop_f(page_code, 255, 7, 0);
    return true;
}

void page_release() {
    const std::uint16_t t = scr_cur_terminal();
    if (scr_term_bytes(t) == nullptr) return;
    if (paging_src_a != 0) {
        std::uint16_t s = 0;
        const std::uint8_t* ra = scr_term_bytes(paging_src_a);
        // The second source is considered only while a first one is set.
        const std::uint8_t* rb = paging_src_b != 0 ? scr_term_bytes(paging_src_b) : nullptr;
        if (ra != nullptr && rd16(ra + page_terminal_at) == t) {
            bank_set_disp_col(t);
            bank_set_disp_line(line_a);
            s = paging_src_a;
        } else if (rb != nullptr && rd16(rb + page_terminal_at) == t) {
            bank_set_disp_col(t);
            bank_set_disp_line(line_b);
            s = paging_src_b;
        } else {
            // The terminal belongs to neither source, so nothing is sent or changed.
            return;
        }
        paging_cur_src = 0;
        set_term_bit(t);
        scr_send(rec_source_release);
        std::uint8_t* rs = scr_term_bytes(s);
        // Gives up zones 0..3 so that a later start can claim them, and keeps the upper four bits:
        // 0x35 becomes 0x30.
        rs[page_zones_at] = static_cast<std::uint8_t>(rs[page_zones_at] & 0xF0);
        hook_nop_e(s == paging_src_a ? side_a : side_b, 0);
    } else {
        set_term_bit(t);
        scr_send(rec_plain_release);
    }
    hook_nop_f(page_code, 255, 0, 0);
}

// Resets only these variables; zone bits in source records and the terminal bit map keep their
// contents.
void paging_clear() {
    paging_src_a = paging_src_b = paging_cur_src = 0;
    paging_kind = paging_number = 0;
    paging_ext = 0;
    paging_sel = paging_busy = paging_kind_last = paging_answer_kind = 0;
    paging_zones.fill(0);
    paging_targets.fill(0);
}
