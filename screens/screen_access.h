#pragma once
// Checked access to the records that the setters, stores and call-state
// actions of the screens address: by terminal, by port and by tenant. Every
// accessor answers null outside its array, so a caller stores nothing there.

#include <cstddef>
#include <cstdint>

#include "engine/term.h"
#include "image/image.h"
#include "screens/lcd.h"
#include "screens/screen_hooks.h"

// Ports with per-port records: 1..640 (terminals 641..648 have none).
inline constexpr std::uint16_t scr_port_count = 640;
inline constexpr std::uint8_t scr_tenant_max = 48;
inline constexpr std::uint8_t scr_tenant_none = 0xFF;

// Record p - 1 of a per-port array of records of rec bytes; null for a
// port outside 1..640.
template <std::size_t N>
inline std::uint8_t* scr_port_rec(std::uint8_t (&array)[N], std::size_t rec, std::uint16_t port) {
    if (port < 1 || port > scr_port_count || rec * port > N) return nullptr;
    return array + rec * (port - 1u);
}

// The bytes of terminal t's T_TERM_REC / term_line record; null outside
// 1..648.
inline std::uint8_t* scr_term_bytes(std::uint16_t terminal) {
    return reinterpret_cast<std::uint8_t*>(term_rec_of(terminal));
}
inline std::uint8_t* scr_term_line(std::uint16_t terminal) {
    if (terminal < 1 || terminal > term_count) return nullptr;
    return term_line + image_rec::term_line * (terminal - 1u);
}

// The tenant of the current terminal (the engine's tenant query): 0..48, or
// 0xFF for none (also for any answer above 48).
inline std::uint8_t scr_tenant() {
    const std::uint8_t t = screen_hooks().hook_ret_ff(scr_cur_terminal());
    return t <= scr_tenant_max ? t : scr_tenant_none;
}

// The screen flag of the engine.
inline bool scr_flag() { return screen_hooks().hook_ret_false(); }

// The three senders of fixed control records.
inline void scr_send(const std::uint8_t* record) { screen_hooks().term_send_msg(record); }
inline void scr_send_b(const std::uint8_t* record) { screen_hooks().term_send_msg_b(record); }
inline void scr_send_c(const std::uint8_t* record) { screen_hooks().hook_nop_c(record); }

// Bits of a byte.
inline void scr_bit(std::uint8_t& byte, unsigned bit, bool on) {
    if (on) byte = static_cast<std::uint8_t>(byte | 1u << bit);
    else byte = static_cast<std::uint8_t>(byte & ~(1u << bit));
}
inline void scr_bits(std::uint8_t& byte, std::uint8_t mask, std::uint8_t value) {
    byte = static_cast<std::uint8_t>((byte & ~mask) | (value & mask));
}

// ---- fields of the channel row of the running task (term_chan) ----
inline constexpr std::size_t chan_tenant = 52;    // u8: the tenant of the last night-mode or absence change
// CHOSEN: the channel's state word, a u16 that no other field of the row uses.
inline constexpr std::size_t chan_state_word = 100;
inline constexpr std::size_t chan_term_bitmap = 120;  // bit t - 1 per terminal 1..640
