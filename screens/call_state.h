#pragma once
// Call-state actions behind some screen keys: linking two terminals for a
// call hand-over and releasing the link, the state step and display reset
// of a terminal, the tenant line report, the release of a port's runtime
// state, and the senders of the fixed control records that select a lamp
// colour, a level or a unit mode. The call handling they reach is the
// engine's hooks, so their effect here is their stores.
//
// t is the current terminal. Partner terminals a are 1..648; a link or
// release with another partner (0 included) does nothing.

#include <cstdint>

// Fields of a T_TERM_REC used by the hand-over.
inline constexpr std::size_t term_partner_called = 8;   // u16
inline constexpr std::size_t term_partner_calling = 10; // u16
inline constexpr std::size_t term_handover_state = 12;  // u16
inline constexpr std::size_t term_release_mark = 6;     // byte, 162 on release
inline constexpr std::uint8_t term_released = 162;

// ---- hand-over links ----
void term_link(std::uint16_t a, std::uint16_t b, std::uint8_t kind, std::uint8_t num1, std::uint8_t num2);
void term_link_b(std::uint16_t a, std::uint16_t b, std::uint8_t kind, std::uint8_t num1, std::uint8_t num2);
void term_unlink();
void term_unlink_quiet();
void term_unlink_full();
void term_link_ext(std::uint16_t a, std::uint8_t kind, std::uint8_t num1, std::uint8_t num2);

// ---- terminal state ----
void term_state_step();
void term_display_reset();
void tenant_line_notify(std::uint8_t on);
// Clears port p's runtime record (ports 1..640).
void port_release(std::uint16_t port);
// byte 0 above 3: false; 0, 1: true; 2, 3: bits 4..7 of byte 23 not all 0
// and byte 1 in 1..16.
bool valid_call_record(const std::uint8_t* record);

// ---- fixed-record senders ----
void send_lamp_colour(std::uint8_t v);
void send_lamp_colour_b(std::uint8_t v);
void send_level_record(std::uint8_t v);
void send_unit_record(std::uint8_t v);
void send_unit_record_b(std::uint8_t v);
void send_unit_record_6();
