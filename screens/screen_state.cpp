/*
 * Holds the screens' runtime arrays and version texts, which are zero at program start because
 * they have static storage. screen_state_clear() brings them back to that state, and
 * term_runtime_of() turns a terminal number counted from 1 into its record.
 */
#include "screens/screen_state.h"

#include <cstring>

T_TERM_RUNTIME term_runtime[term_count];
std::uint8_t m051_save_area[term_count];
T_PORT_RUNTIME port_runtime[port_runtime_count];
std::uint8_t runtime_bytes[runtime_byte_count];
std::uint8_t sys_m002_copy[sys_m002_len];
char unit_version_text[5];
char unit_version_text_b[4];
std::uint16_t unit_version_word;
char unit_code_text[8];

T_TERM_RUNTIME* term_runtime_of(std::uint16_t terminal) {
    return terminal >= 1 && terminal <= term_count ? &term_runtime[terminal - 1] : nullptr;
}

// The sizeof operands are arrays, not pointers, so each memset covers the whole object. A variable
// added above needs its own line here.
void screen_state_clear() {
    std::memset(term_runtime, 0, sizeof term_runtime);
    std::memset(m051_save_area, 0, sizeof m051_save_area);
    std::memset(port_runtime, 0, sizeof port_runtime);
    std::memset(runtime_bytes, 0, sizeof runtime_bytes);
    std::memset(sys_m002_copy, 0, sizeof sys_m002_copy);
    std::memset(unit_version_text, 0, sizeof unit_version_text);
    std::memset(unit_version_text_b, 0, sizeof unit_version_text_b);
    unit_version_word = 0;
    std::memset(unit_code_text, 0, sizeof unit_code_text);
}
