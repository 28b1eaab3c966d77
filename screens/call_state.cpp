/*
 * Carries out the stores behind call hand-over, terminal reset and tenant reports, and passes them
 * on through engine hooks and fixed records. Byte 10 of the current terminal's record holds its
 * partner's number: term_link and term_link_b write it and the term_unlink functions read it back,
 * so a release must run with the same terminal current as the link did. Functions that work on
 * terminal records look them up first and return before the first store if one is missing. The
 * lamp, level and unit senders check a value, map it to a code where needed and send a short
 * record.
 */
#include "screens/call_state.h"

#include <cstring>

#include "engine/display.h"
#include "engine/hooks.h"
#include "engine/sysquery_screens.h"
#include "engine/term_services.h"
#include "image/image.h"
#include "screens/screen_access.h"
#include "screens/screen_state.h"

namespace {

// clang-format off
constexpr std::uint8_t rec_link[]        = {0x06, 0x04, 0x03, 0x20, 0x07, 0x23, 0x04, 0x00, 0x16, 0x07, 0x00, 0x8C,
                                            0x16, 0x03, 0x00, 0x92, 0, 0, 0, 0};
constexpr std::uint8_t rec_link_b[]      = {0x06, 0x04, 0x03, 0x20, 0x16, 0x07, 0x00, 0x8D, 0x16, 0x03, 0x00, 0x93,
                                            0, 0, 0, 0};
constexpr std::uint8_t rec_unlink[]      = {0x06, 0x04, 0x1F, 0x00, 0x07, 0x23, 0x1F, 0x00, 0x16, 0x07, 0x00, 0x00,
                                            0x31, 0x47, 0x40, 0x00, 0x30, 0x47, 0x04, 0x1C, 0, 0, 0, 0};
constexpr std::uint8_t rec_unlink_full[] = {0x06, 0x04, 0x1F, 0x00, 0x16, 0x07, 0x00, 0x00, 0x31, 0x47, 0x40, 0x00,
                                            0x30, 0x47, 0x04, 0x1C, 0, 0, 0, 0};
constexpr std::uint8_t rec_step_2[]      = {0x30, 0x04, 0x1F, 0x01, 0x30, 0x04, 0x21, 0x2F, 0x09, 0x04, 0x01, 0x93,
                                            0x09, 0x04, 0x04, 0x93, 0x30, 0x24, 0x02, 0x02, 0x3E, 0x04, 0x11, 0x00,
                                            0, 0, 0, 0};
constexpr std::uint8_t rec_step_3[]      = {0x30, 0x04, 0x1F, 0x01, 0x30, 0x04, 0x24, 0x2C, 0x09, 0x04, 0x01, 0x93,
                                            0x09, 0x04, 0x09, 0x93, 0x30, 0x24, 0x02, 0x02, 0x3E, 0x04, 0x11, 0x00,
                                            0, 0, 0, 0};
constexpr std::uint8_t rec_step_other[]  = {0x09, 0x04, 0x01, 0x93, 0x09, 0x04, 0x03, 0x93, 0x30, 0x04, 0x1F, 0x01,
                                            0x30, 0x04, 0x24, 0x2C, 0x30, 0x24, 0x02, 0x02, 0x3E, 0x04, 0x11, 0x00,
                                            0, 0, 0, 0};
constexpr std::uint8_t rec_disp_reset[]  = {0x31, 0x04, 0x41, 0x00, 0, 0, 0, 0};
// clang-format on

constexpr std::uint8_t chan_busy_state = 2;
constexpr std::uint8_t step_kind = 142;
// Used in two positions of hook_nop_4: as the third argument when a hand-over is released, and as
// the second, in place of step_kind, in term_link_ext.
constexpr std::uint8_t release_kind = 148;
// Bounds both scans in tenant_line_notify, over lines and over trunks, which are numbered from 1.
constexpr std::uint8_t lines = 96;

std::uint16_t cur() { return scr_cur_terminal(); }
std::uint16_t word_at(const std::uint8_t* rec, std::size_t at) { return rd16(rec + at); }
std::uint16_t line_of(const std::uint8_t* rec) { return static_cast<std::uint16_t>(term_type_of(reinterpret_cast<const T_TERM_REC*>(rec)) - 128u); }
std::uint16_t chan_state() { return rd16(chan_row() + chan_state_word); }

// A kind may arrive as a letter or as a small number; both spellings select the same case, such as
// 'q' or 1.
bool kind_is(std::uint8_t kind, char letter, std::uint8_t number) { return kind == static_cast<std::uint8_t>(letter) || kind == number; }

// The stores that term_link and term_link_b share; a and t are terminals.
void link_stores(std::uint8_t* ra, std::uint8_t* rt, std::uint16_t a, std::uint16_t b) {
    const std::uint16_t t = cur();
    // The pair is stored in both directions: b in the current terminal's ext word and the current
    // terminal in b's line word. The partner words below do the same for a, and the one in rt is
    // what partner() follows on release.
    set_ext_word_b(t, b);
    set_line_word(b, t);
    bank_set_disp_line(term_type_of(reinterpret_cast<const T_TERM_REC*>(ra)));
    wr16(ra + term_partner_called, t);
    wr16(rt + term_partner_calling, a);
}

// The partner of the current terminal (u16 at byte 10) and both records;
// false when either is not a terminal.
bool partner(std::uint8_t*& ra, std::uint8_t*& rt) {
    // Use ra and rt only after a true result. On false, ra may be null or still hold the caller's
    // value.
    rt = scr_term_bytes(cur());
    if (rt == nullptr) return false;
    ra = scr_term_bytes(word_at(rt, term_partner_calling));
    return ra != nullptr;
}

void clear_runtime(std::uint16_t t) {
    // A terminal without a runtime record is skipped.
    if (T_TERM_RUNTIME* r = term_runtime_of(t)) std::memset(r->bytes, 0, sizeof r->bytes);
}

// Terminals are numbered from 1, so t must not be 0 here; term_state_step checks the terminal's
// record before it calls this.
std::uint8_t* lcd_record_of(std::uint16_t t) { return term_b0_620 + image_rec::term_b0_620 * (t - 1u); }

bool reported_line_tenant(std::uint8_t t, std::uint16_t u) {
    // The scan does not stop at the first match: each matching line is reported, and the result
    // tells the caller whether its trunk scan is still needed.
    bool any = false;
    for (std::uint8_t line = 1; line <= lines; ++line)
        if (get_line_byte_a(line) == t && get_line_byte_b(line) == 5) {
            hook_nop_15(t, u, 1);
            any = true;
        }
    return any;
}

// The release of the hand-over partner of the current terminal; with
// steps, the partner's release mark (unless the channel is busy) and the call
// step; with clear_called, both called-side words.
void unlink_partner(const std::uint8_t* record, bool steps, bool clear_called) {
    std::uint8_t *ra = nullptr, *rt = nullptr;
    // The partner has to be looked up before its number is cleared below, since that word is the
    // way to find it.
    if (!partner(ra, rt)) return;
    wr16(rt + term_partner_calling, 0);
    bank_set_disp_line(term_type_of(reinterpret_cast<const T_TERM_REC*>(ra)));
    if (steps) {
        // A channel in state 2 leaves the partner unmarked, but the step hook still runs.
        if (chan_state() != chan_busy_state) ra[term_release_mark] = term_released;
        hook_nop_4(line_of(ra), step_kind, release_kind, 0);
    }
    scr_send_b(record);
    wr16(rt + term_handover_state, 0);
    // Without clear_called the called-side words survive, so the partner's record still names the
    // current terminal after a plain release.
    if (clear_called) {
        wr16(ra + term_partner_called, 0);
        wr16(rt + term_partner_called, 0);
    }
}

void send_unit(std::uint8_t v, void (*send)(const std::uint8_t*)) {
    static constexpr std::uint8_t codes[4] = {0, 0x03, 0x07, 0x04};
    // Values 1, 2 and 3 send codes 0x03, 0x07 and 0x04; other values send nothing. The caller's
    // function pointer picks the channel.
    if (v < 1 || v > 3) return;
    const std::uint8_t rec[8] = {0x14, 0x04, codes[v], 0x80, 0, 0, 0, 0};
    send(rec);
}

std::uint8_t m051_byte(std::size_t at) {
    const std::uint8_t* r = scr_port_rec(port_m051, image_rec::port_m051, cur());
    // The 0 returned for a missing record lies outside the colour ranges of both lamp senders, so
    // they send no colour.
    return r != nullptr ? r[at] : 0;
}

}  // namespace

// ---- hand-over links ----

void term_link(std::uint16_t a, std::uint16_t b, std::uint8_t kind, std::uint8_t num1, std::uint8_t num2) {
    std::uint8_t* ra = scr_term_bytes(a);
    std::uint8_t* rt = scr_term_bytes(cur());
    // Both records are checked before link_stores runs, so a bad partner never leaves a half-made
    // link.
    if (ra == nullptr || rt == nullptr) return;
    link_stores(ra, rt, a, b);
    const std::uint16_t line = line_of(ra);
    // One number is passed on, and the kind decides which: kind 'q' or 1 sends num2 as the fourth
    // argument, other kinds send num1 as the second.
    if (kind_is(kind, 'q', 1)) hook_nop_g(line, 0, 0, num2, 255, 255);
    else hook_nop_g(line, num1, 0, 0, 255, 255);
    hook_nop_4(line, step_kind, kind, 0);
    scr_send_b(rec_link);
}

void term_link_b(std::uint16_t a, std::uint16_t b, std::uint8_t kind, std::uint8_t num1, std::uint8_t num2) {
    std::uint8_t* ra = scr_term_bytes(a);
    std::uint8_t* rt = scr_term_bytes(cur());
    if (ra == nullptr || rt == nullptr) return;
    link_stores(ra, rt, a, b);
    // Here the record goes out before the hooks and through scr_send_c, while term_link sends its
    // own last and through scr_send_b.
    scr_send_c(rec_link_b);
    const std::uint16_t line = line_of(ra);
    if (kind_is(kind, 's', 3)) hook_nop_g(line, 0, 0, num2, 255, 255);
    else hook_nop_g(line, num1, 0, 0, 255, 255);
    hook_nop_4(line, step_kind, kind, 1);
}

// The three releases share one path. The quiet one skips the release mark and the step hook; the
// full one sends a different record and also clears the called-side words.
void term_unlink() { unlink_partner(rec_unlink, true, false); }
void term_unlink_quiet() { unlink_partner(rec_unlink, false, false); }
void term_unlink_full() { unlink_partner(rec_unlink_full, true, true); }

void term_link_ext(std::uint16_t a, std::uint8_t kind, std::uint8_t num1, std::uint8_t num2) {
    const std::uint8_t* ra = scr_term_bytes(a);
    const std::uint16_t t = cur();
    if (ra == nullptr || scr_term_bytes(t) == nullptr) return;
    // This link lives in the two ext words. The partner words are not written, so the term_unlink
    // functions do not find it.
    set_ext_word(a, t);
    set_ext_word(t, a);
    hook_nop_b(a, 161);
    const std::uint16_t line = line_of(ra);
    if (kind_is(kind, 'p', 0)) hook_nop_g(line, 0, 0, num2, 255, 255);
    else hook_nop_g(line, num1, 0, 0, 255, 255);
    hook_nop_4(line, release_kind, kind, 0);
}

// ---- terminal state ----

void term_state_step() {
    const std::uint16_t t = cur();
    std::uint8_t* rec = scr_term_bytes(t);
    std::uint8_t* line = scr_term_line(t);
    if (rec == nullptr || line == nullptr) return;
    hook_nop_17(t, 0);
    T_LCD_REC* lcd = reinterpret_cast<T_LCD_REC*>(lcd_record_of(t));
    // The added 1 shifts the cases: port byte 1 takes case 2, port byte 2 takes case 3, and other
    // values take the default.
    switch (get_port_byte_b(t) + 1) {
    case 2:
        // The values 1, 2, 3 go to bytes 44 to 46 of the terminal line and to bytes 16 to 18 of
        // the shared block, which must agree.
        for (std::uint8_t i = 0; i < 3; ++i) {
            line[44 + i] = static_cast<std::uint8_t>(i + 1);
            sys_b0_623[16 + i] = static_cast<std::uint8_t>(i + 1);
        }
        line[0] = 6;
        sys_b0_623[0] = 2;
        lcd->list_row[3] = 2;
        clear_runtime(t);
        term_prog_line_clear(t);
        scr_send_c(rec_step_2);
        break;
    case 3:
        std::memset(rec + 49, 0xA5, 4);
        line[0] = 13;
        clear_runtime(t);
        lcd->cursor_col = 0;
        msg_cursor_set(2, 11);
        scr_send_c(rec_step_3);
        break;
    default:
        std::memset(rec + 49, 0xA5, 4);
        line[0] = 1;
        lcd->cursor_col = 1;
        msg_cursor_set(2, 6);
        clear_runtime(t);
        scr_send_c(rec_step_other);
        break;
    }
}

void term_display_reset() {
    const std::uint16_t t = cur();
    T_TERM_RUNTIME* rt = term_runtime_of(t);
    std::uint8_t* line = scr_term_line(t);
    // Both records are needed, so the check comes before the first store and a terminal is never
    // partly reset.
    if (rt == nullptr || line == nullptr) return;
    rt->flag = 0;
    scr_bit(line[5], 1, false);
    scr_bit(line[5], 3, false);
    scr_bit(line[38], 0, false);
    rt->disp_state[0] = 2;
    rt->disp_state[1] = 0;
    scr_send(rec_disp_reset);
}

void tenant_line_notify(std::uint8_t on) {
    const std::uint8_t t = scr_tenant();
    if (t == scr_tenant_none) return;
    const std::uint8_t q = screen_hooks().hook_ret2_41();
    // Only answers 0 and 2 of the hook lead to a report; they differ in how the unit u is found.
    if (q != 0 && q != 2) return;
    std::uint16_t u = 0;
    if (q == 2) {
        if (t == 0) return;
        // Tenant units follow 576: tenant 1 gives 577 and tenant 48 gives 624. Tenant 0 has none
        // and was turned away above.
        u = static_cast<std::uint16_t>(t + 576);
    } else {
        u = get_unit_word(screen_hooks().hook_false_06(t) ? 0 : 255);
    }
    if (u == 0) return;
    // Pins the table to 49 tenants of 175 bytes, the layout that the index below depends on for
    // tenants 0 to 48.
    static_assert(image_size::sys_m030 == 175u * 49u);
    const std::uint8_t mode = sys_m030[175u * t];
    if (mode != 7 && mode != 10 && mode != 12) return;
    // Switching off is reported once for the tenant, without a scan.
    if (on == 0) {
        hook_nop_15(t, u, 0);
        return;
    }
    if (on > 3) return;
    // Trunks are a fallback, scanned when no line of the tenant was reported.
    if (reported_line_tenant(t, u)) return;
    for (std::uint8_t trunk = 1; trunk <= lines; ++trunk)
        if ((trunk_h120[image_rec::trunk_h120 * (trunk - 1u)] & 63) == t && get_port_mode_bits(trunk) == 5)
            hook_nop_15(t, u, 1);
}

void port_release(std::uint16_t port) {
    // Ports count from 1 and the array from 0; a number outside the range is ignored.
    if (port >= 1 && port <= port_runtime_count) port_runtime[port - 1u] = T_PORT_RUNTIME{};
}

bool valid_call_record(const std::uint8_t* record) {
    if (record == nullptr || record[0] > 3) return false;
    // Returning here means that records of kind 0 and 1 are read no further than byte 0. Kinds 2
    // and 3 need at least 24 bytes.
    if (record[0] <= 1) return true;
    return (record[23] & 0xF0) != 0 && record[1] >= 1 && record[1] <= 16;
}

// ---- fixed-record senders ----

void send_lamp_colour(std::uint8_t v) {
    static constexpr std::uint8_t colours[10] = {0, 0x41, 0x43, 0x42, 0x46, 0x44, 0x45, 0x47, 0x49, 0x4A};
    static constexpr std::uint8_t rec_off[] = {0x04, 0x04, 0x00, 0x10, 0, 0, 0, 0};
    static constexpr std::uint8_t rec_on[] = {0x04, 0x04, 0x00, 0x07, 0, 0, 0, 0};
    static constexpr std::uint8_t rec_plain[] = {0x04, 0x04, 0x00, 0x00, 0, 0, 0, 0};
    // Values 0 and 10 send their own first record and then take the colour from the terminal's
    // port record. Values 1 to 9 carry the colour themselves: 3 sends rec_on and then code 0x42.
    if (v == 0) {
        scr_send(rec_off);
        v = m051_byte(4);
    } else if (v <= 9) {
        scr_send(rec_on);
    } else if (v == 10) {
        scr_send(rec_plain);
        v = m051_byte(4);
    }
    // Values above 10 arrive here with nothing sent. A stored colour out of range stops after the
    // first record.
    if (v < 1 || v > 9) return;
    const std::uint8_t rec[8] = {0x41, 0x04, colours[v], 0x00, 0, 0, 0, 0};
    scr_send(rec);
}

void send_lamp_colour_b(std::uint8_t v) {
    static constexpr std::uint8_t colours[8] = {0, 0xF1, 0xF3, 0xF2, 0xF6, 0xF4, 0xF5, 0xF7};
    // Unlike send_lamp_colour, this takes its stored colour from byte 3, and a single record is
    // sent.
    if (v == 0) v = m051_byte(3);
    if (v < 1 || v > 7) return;
    const std::uint8_t rec[8] = {0x0A, 0x04, colours[v], 0x00, 0, 0, 0, 0};
    scr_send(rec);
}

void send_level_record(std::uint8_t v) {
    if (v > 4) return;
    const std::uint8_t rec[8] = {0x18, 0x04, 0x81, v, 0, 0, 0, 0};
    scr_send(rec);
}

void send_unit_record(std::uint8_t v) { send_unit(v, screen_hooks().term_send_msg); }
void send_unit_record_b(std::uint8_t v) { send_unit(v, screen_hooks().term_send_msg_b); }

void send_unit_record_6() {
    // Code 0x06 is not in the table of send_unit, so it needs a sender of its own.
    static constexpr std::uint8_t rec[] = {0x14, 0x04, 0x06, 0x80, 0, 0, 0, 0};
    scr_send(rec);
}
