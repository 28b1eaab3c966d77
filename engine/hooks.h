#pragma once
// The main unit's hardware layer (messages to terminals, lamps, unit polling,
// timers, line and call state) does nothing on the PC: each call is a hook
// with a fixed result. Callers keep their calls, because the fixed results
// steer their branches. The hooks take whatever their callers pass (noted
// beside each) and ignore it.
//
// Also here: the setters of the task context that the display screens use
// (the model banks) and scale_value.

#include <cstdint>

// clang-format off
#define VQ_HOOK(type, name, value) \
    template <typename... A> constexpr type name(const A&...) noexcept { return value; }
#define VQ_HOOK_NOP(name) \
    template <typename... A> constexpr void name(const A&...) noexcept {}
// clang-format on

// ---- hooks reached from the program's entry points ----
VQ_HOOK_NOP(term_send_msg_b)              // message record
VQ_HOOK_NOP(hook_nop_06)
VQ_HOOK(std::uint8_t, hook_ret0_msg, 0)   // message id 6, buffer; result ignored
VQ_HOOK_NOP(hook_nop_07)                  // two values
VQ_HOOK_NOP(hook_nop_08)                  // 21, 0, 0, 0, 0
VQ_HOOK_NOP(hook_nop_09)
VQ_HOOK_NOP(hook_nop_10)
VQ_HOOK_NOP(hook_nop_11)                  // one value
VQ_HOOK_NOP(hook_nop_12)                  // one value
VQ_HOOK_NOP(hook_nop_13)                  // index
VQ_HOOK(bool, hook_false_05, false)       // index: the guarded branch is never taken
VQ_HOOK(std::uint8_t, hook_ret1_09, 1)    // value: the store's test for 1 always holds
VQ_HOOK(std::uint8_t, hook_ret_ff, 255)   // port or terminal: no tenant / port state 255
VQ_HOOK_NOP(hook_nop_d)
VQ_HOOK(std::uint8_t, hook_ret0_10, 0)    // 0, 0, 37, 648, 0
VQ_HOOK(std::uint8_t, unit_tlv_hook_b, 0) // kind, buffer: never runs on the PC
VQ_HOOK(std::uint8_t, hook_ret1_05, 1)    // value: the GET renders '0'
VQ_HOOK(std::uint8_t, hook_ret1_01, 1)    // record buffer, record number, 1: buffer not filled
VQ_HOOK(std::uint8_t, hook_ret1_02, 1)
VQ_HOOK(std::uint8_t, hook_ret1_03, 1)
VQ_HOOK_NOP(hook_nop_04)
VQ_HOOK(std::uint8_t, hook_ret1_08, 1)    // terminal: always busy, the guarded branch is taken
VQ_HOOK(bool, hook_false_07, false)       // port index
VQ_HOOK(bool, hook_false_08, false)
VQ_HOOK(bool, hook_false_09, false)
VQ_HOOK_NOP(hook_nop_19)                  // value
VQ_HOOK_NOP(hook_nop_05)                  // port, its key pattern
VQ_HOOK_NOP(hook_nop_i)
VQ_HOOK_NOP(hook_nop_42)                  // port state index, value
VQ_HOOK(std::uint8_t, hook_ret2_40, 2)    // callers test for 1: never holds
VQ_HOOK(std::uint8_t, hook_ret2_41, 2)    // mode query
VQ_HOOK(bool, hook_false_41, false)       // print hook: 4, 2 and others
VQ_HOOK(bool, prog_mode_hook, false)      // 199 entering / 198 leaving programme mode, 0, 0
VQ_HOOK_NOP(hook_nop_40)
VQ_HOOK_NOP(hook_nop_41)

// The message-buffer request of the unit message poster: supplies no buffer
// (null) and answers 0, so nothing is posted.
inline std::uint8_t unit_tlv_hook_a(std::uint8_t** buffer, std::uint32_t /*size*/) noexcept {
    if (buffer != nullptr) *buffer = nullptr;
    return 0;
}

// ---- hooks of the display screens, of functions without callers, or unused ----
VQ_HOOK_NOP(term_send_msg)                // message record
VQ_HOOK_NOP(hook_nop_4)                   // line, 142 or 148, kind, flag
VQ_HOOK_NOP(hook_nop_g)                   // six values
VQ_HOOK_NOP(hook_nop_01)
VQ_HOOK_NOP(hook_nop_02)
VQ_HOOK_NOP(hook_nop_f)                   // 188, 255, state, 0
VQ_HOOK_NOP(hook_nop_14)
VQ_HOOK_NOP(hook_nop_15)                  // tenant, word, value
VQ_HOOK_NOP(hook_nop_16)                  // caption text
VQ_HOOK_NOP(hook_nop_17)                  // terminal, 0
VQ_HOOK_NOP(hook_nop_18)                  // tenant, 0
VQ_HOOK_NOP(hook_nop_b)                   // terminal or port, code
VQ_HOOK_NOP(hook_nop_c)                   // record
VQ_HOOK_NOP(hook_nop_e)                   // side, value
VQ_HOOK_NOP(hook_nop_h)                   // terminal, 185..187, value
VQ_HOOK_NOP(hook_nop_03)                  // terminal
VQ_HOOK_NOP(tick_hook)
VQ_HOOK_NOP(tick_hook_b)
VQ_HOOK_NOP(unit_hook_nop)
VQ_HOOK_NOP(unit_msg_hook)
VQ_HOOK_NOP(hook_nop_50)
VQ_HOOK_NOP(hook_nop_51)
VQ_HOOK_NOP(hook_nop_52)
VQ_HOOK_NOP(hook_nop_53)
VQ_HOOK_NOP(hook_nop_54)

VQ_HOOK(std::uint8_t, hook_ret0_01, 0)    // zone mask, two out flags (left unset)
VQ_HOOK(std::uint8_t, hook_ret0_02, 0)
VQ_HOOK(std::uint8_t, hook_ret0_03, 0)
VQ_HOOK(std::uint8_t, hook_ret0_04, 0)
VQ_HOOK(std::uint8_t, hook_ret0_05, 0)
VQ_HOOK(std::uint8_t, hook_ret0_06, 0)
VQ_HOOK(std::uint8_t, hook_ret0_07, 0)
VQ_HOOK(std::uint8_t, hook_ret0_08, 0)
VQ_HOOK(std::uint8_t, hook_ret0_09, 0)
VQ_HOOK(std::uint8_t, hook_ret0_11, 0)
VQ_HOOK(std::uint8_t, hook_ret0_12, 0)
VQ_HOOK(std::uint8_t, hook_ret0_13, 0)
VQ_HOOK(std::uint8_t, hook_ret0_14, 0)
VQ_HOOK(std::uint8_t, hook_ret0_b, 0)     // the first phone-book row
VQ_HOOK(std::uint8_t, unit_hook_ret0, 0)
VQ_HOOK(std::uint8_t, hook_ret0_50, 0)
VQ_HOOK(std::uint8_t, hook_ret0_43, 0)    // unit message buffer request: supplies none
VQ_HOOK(std::uint8_t, hook_ret0_42, 0)    // unit message buffer release

VQ_HOOK(bool, hook_false_01, false)
VQ_HOOK(bool, hook_false_02, false)
VQ_HOOK(bool, hook_false_03, false)
VQ_HOOK(bool, hook_false_04, false)
VQ_HOOK(bool, hook_false_06, false)
VQ_HOOK(bool, hook_ret_false, false)
VQ_HOOK(bool, hook_false_40, false)
VQ_HOOK(bool, hook_false_50, false)
VQ_HOOK(bool, hook_false_51, false)
VQ_HOOK(bool, hook_false_52, false)
VQ_HOOK(bool, hook_false_53, false)

VQ_HOOK(std::uint8_t, hook_ret1_04, 1)    // port: a sub-port
VQ_HOOK(std::uint8_t, hook_ret1_06, 1)    // terminal: full-width display
VQ_HOOK(std::uint8_t, hook_ret1_07, 1)
VQ_HOOK(std::uint8_t, hook_ret1_50, 1)

VQ_HOOK(std::uint8_t, hook_ret2_42, 2)

VQ_HOOK(std::uint8_t, hook_ret_ff_01, 255)  // tone index of a port: none
VQ_HOOK(std::uint8_t, hook_ret_ff_02, 255)
VQ_HOOK(std::uint8_t, unit_hook_ff, 255)

#undef VQ_HOOK
#undef VQ_HOOK_NOP

// ---- model banks: fields of the running task's row of term_chan ----
void bank_set_byte_a(std::uint8_t v);               // byte 55
void bank_set_byte_b(std::uint8_t v);               // byte 56
std::uint16_t bank_set_disp_pos(std::uint16_t v);   // u16 at 64; returns v
void bank_set_disp_col(std::uint16_t v);            // u16 at 66
void bank_set_disp_line(std::uint16_t v);           // u16 at 68

// Two process-wide flag bytes: four one-bit flags and four two-bit fields.
extern std::uint8_t bank_flag_byte_a;
extern std::uint8_t bank_flag_byte_b;

// Bit n - 1 of the first flag byte = b (0 or 1, n 1..4); returns b shifted
// into place. Nothing changes (result 0) for b > 1 or n outside 1..4.
std::uint8_t bank_set_flag_a(std::uint8_t b, std::uint8_t n);
// Bits 2(n - 1) and 2(n - 1) + 1 of the second flag byte = b (0..2, n 1..4);
// nothing changes otherwise.
void bank_set_flag_b(std::uint8_t b, std::uint8_t n);

// x * factor / 1000, adjusted by the low three bits of mode: 0 rounds up
// (+0.9), 1 truncates, 2 and 3 round; 4, 5, 6 and 7 do the same (+9, none,
// +5) on the way down to a multiple of ten.
std::uint32_t scale_value(std::uint32_t x, std::uint16_t factor, std::uint8_t mode);
