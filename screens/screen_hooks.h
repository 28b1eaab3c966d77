#pragma once
// The engine operations whose fixed answers steer the display screens, as
// one table of function pointers. Each entry starts as the engine's own
// operation; a caller that needs a different answer (a lookup that finds
// something, a sender that records what it is given) swaps the table and
// puts the old one back afterwards.

#include <cstdint>

// A fixed control record: 4-byte commands ended by four zero bytes.
using SCREEN_SEND = void (*)(const std::uint8_t* record);

struct SCREEN_HOOKS {
    // The number lookup of typed digits: the phone-book entry of the first
    // count digit characters; above 65534 none. The engine answers 0.
    std::uint16_t (*hook_ret0_b)(std::uint8_t count, const std::uint8_t* digits);
    // The extension lookup of four dial characters: an extension or object
    // index, 0 or 65535 none.
    std::uint16_t (*dial4_lookup_b)(char c1, char c2, char c3, char c4);
    // The key word shown at a display column. The engine answers 0.
    std::uint16_t (*hook_ret0_09)(std::uint8_t row, std::uint8_t col);
    // The three senders of fixed control records; empty on the PC.
    SCREEN_SEND term_send_msg;
    SCREEN_SEND term_send_msg_b;
    SCREEN_SEND hook_nop_c;
    // The screen flag (also an item index). The engine answers false.
    bool (*hook_ret_false)();
    // The tenant (0..48) of a terminal, 255 none. The engine answers 255.
    std::uint8_t (*hook_ret_ff)(std::uint16_t terminal);
    // The paging availability test (called with 32768). The engine answers
    // false.
    bool (*hook_false_04)(std::uint16_t value);
    // The paging source query: the source terminal for the zone mask, 0
    // none; sets the flags when source a or b must be released first. The
    // engine answers 0 and sets no flag.
    std::uint16_t (*hook_ret0_01)(std::uint8_t zones, bool* release_a, bool* release_b);
    // The channel query of a page to one extension (called with 4); 0 none.
    // The engine answers 0.
    std::uint16_t (*hook_ret0_08)(std::uint8_t kind);
    // The extension check of a page (240, extension, 0). The engine answers
    // false.
    bool (*hook_false_01)(std::uint8_t kind, std::uint16_t extension, std::uint8_t flag);
    // The unit presence test of the tenant line report. The engine answers
    // false.
    bool (*hook_false_06)(std::uint8_t tenant);
    // The mode query of the tenant line report. The engine answers 2.
    std::uint8_t (*hook_ret2_41)();
    // The version value of the version line. The engine answers 0.
    std::uint16_t (*hook_ret0_07)();
    // The key classifier of four display characters from (row, col).
    std::uint8_t (*get_key_func_code)(std::uint8_t row, std::uint8_t col);
};

// The table of the engine's own operations.
SCREEN_HOOKS screen_hooks_default();

// The table in use.
const SCREEN_HOOKS& screen_hooks();

// Puts a table in use and returns the one it replaces; a null entry takes
// the engine's operation.
SCREEN_HOOKS screen_hooks_swap(const SCREEN_HOOKS& hooks);

// Length in bytes of a control record, its closing zero command included.
std::uint16_t screen_record_len(const std::uint8_t* record);
