#pragma once
// Runtime state of the screens and of the call-state actions that the
// engine would keep beside the image: nothing of it is saved, and a reset of
// the image leaves it alone (screen_state_clear clears it).

#include <cstdint>

#include "engine/term.h"

// ---- per terminal (terminal t at t - 1) ----
inline constexpr std::uint8_t term_runtime_len = 22;
struct T_TERM_RUNTIME {
    std::uint8_t bytes[term_runtime_len];  // cleared by the state step
    std::uint8_t flag;                     // cleared by the display reset
    std::uint8_t disp_state[3];            // display state; reset to (2, 0, kept)
};
static_assert(sizeof(T_TERM_RUNTIME) == 26);
extern T_TERM_RUNTIME term_runtime[term_count];
// The record of terminal 1..648; null for any other number.
T_TERM_RUNTIME* term_runtime_of(std::uint16_t terminal);

// One byte per terminal: where save_port_m051_3 keeps byte 3 of port_m051.
extern std::uint8_t m051_save_area[term_count];

// ---- per port (port p at p - 1, ports 1..640) ----
inline constexpr std::uint16_t port_runtime_count = 640;
struct T_PORT_RUNTIME {
    std::uint8_t bytes[5];
    std::uint8_t field[3];
    std::uint8_t word_a[2];
    std::uint8_t word_b[2];
};
static_assert(sizeof(T_PORT_RUNTIME) == 12);
extern T_PORT_RUNTIME port_runtime[port_runtime_count];

// ---- system ----
// The byte array of set_runtime_byte.
inline constexpr std::uint16_t runtime_byte_count = 256;
extern std::uint8_t runtime_bytes[runtime_byte_count];
// The engine's copy of sys_m002.
inline constexpr std::uint8_t sys_m002_len = 18;
extern std::uint8_t sys_m002_copy[sys_m002_len];

// The main unit's version texts, version word and code text. They are
// reported by the main unit at run time; nothing in this system fills them,
// so they stay empty (NUL).
extern char unit_version_text[5];
extern char unit_version_text_b[4];
extern std::uint16_t unit_version_word;
extern char unit_code_text[8];

// Clears everything above.
void screen_state_clear();
