/*
 * Keeps one table of function pointers through which the screens reach engine operations, so that
 * an answer can be replaced at run time. The table starts as a full set of wrappers around the
 * engine's global functions. Callers read it through screen_hooks(), while screen_hooks_swap()
 * fills null entries from the defaults, installs the result and hands back the previous table for
 * a later restore. The table is a single shared object without locking.
 */
#include "screens/screen_hooks.h"

#include <cstring>

#include "engine/codes.h"
#include "engine/hooks.h"
#include "engine/sysquery_screens.h"

namespace {

// Filled by a function call during static initialisation, so initialisers of statics in other
// source files must not rely on it being ready.
SCREEN_HOOKS hooks_in_use = screen_hooks_default();

// Both arguments must deduce to the same pointer type, so pairing an entry with a default of
// another signature does not compile.
template <typename T>
void keep_default(T& entry, T fallback) {
    if (entry == nullptr) entry = fallback;
}

}  // namespace

SCREEN_HOOKS screen_hooks_default() {
    SCREEN_HOOKS h{};
    // A lambda without captures converts to a plain function pointer only when the return types
    // match exactly, hence the spelled-out return type here and on similar entries.
    h.hook_ret0_b = [](std::uint8_t count, const std::uint8_t* digits) -> std::uint16_t {
        return ::hook_ret0_b(count, digits);
    };
    h.dial4_lookup_b = [](char c1, char c2, char c3, char c4) { return ::dial4_lookup_b(c1, c2, c3, c4); };
    h.hook_ret0_09 = [](std::uint8_t row, std::uint8_t col) -> std::uint16_t { return ::hook_ret0_09(row, col); };
    h.term_send_msg = [](const std::uint8_t* record) { ::term_send_msg(record); };
    h.term_send_msg_b = [](const std::uint8_t* record) { ::term_send_msg_b(record); };
    h.hook_nop_c = [](const std::uint8_t* record) { ::hook_nop_c(record); };
    h.hook_ret_false = [] { return ::hook_ret_false(); };
    h.hook_ret_ff = [](std::uint16_t terminal) -> std::uint8_t { return ::hook_ret_ff(terminal); };
    h.hook_false_04 = [](std::uint16_t value) { return ::hook_false_04(value); };
    h.hook_ret0_01 = [](std::uint8_t zones, bool* a, bool* b) -> std::uint16_t { return ::hook_ret0_01(zones, a, b); };
    h.hook_ret0_08 = [](std::uint8_t kind) -> std::uint16_t { return ::hook_ret0_08(kind); };
    h.hook_false_01 = [](std::uint8_t kind, std::uint16_t ext, std::uint8_t flag) {
        return ::hook_false_01(kind, ext, flag);
    };
    h.hook_false_06 = [](std::uint8_t tenant) { return ::hook_false_06(tenant); };
    h.hook_ret2_41 = [] { return ::hook_ret2_41(); };
    h.hook_ret0_07 = []() -> std::uint16_t { return ::hook_ret0_07(); };
    h.get_key_func_code = [](std::uint8_t row, std::uint8_t col) { return ::get_key_func_code(row, col); };
    return h;
}

const SCREEN_HOOKS& screen_hooks() { return hooks_in_use; }

// A field added to SCREEN_HOOKS needs a default above and a keep_default line here; otherwise a
// null in it stays in the table.
SCREEN_HOOKS screen_hooks_swap(const SCREEN_HOOKS& hooks) {
    const SCREEN_HOOKS old = hooks_in_use;
    const SCREEN_HOOKS base = screen_hooks_default();
    // Working on a copy leaves the caller's table unchanged, nulls included.
    SCREEN_HOOKS next = hooks;
    keep_default(next.hook_ret0_b, base.hook_ret0_b);
    keep_default(next.dial4_lookup_b, base.dial4_lookup_b);
    keep_default(next.hook_ret0_09, base.hook_ret0_09);
    keep_default(next.term_send_msg, base.term_send_msg);
    keep_default(next.term_send_msg_b, base.term_send_msg_b);
    keep_default(next.hook_nop_c, base.hook_nop_c);
    keep_default(next.hook_ret_false, base.hook_ret_false);
    keep_default(next.hook_ret_ff, base.hook_ret_ff);
    keep_default(next.hook_false_04, base.hook_false_04);
    keep_default(next.hook_ret0_01, base.hook_ret0_01);
    keep_default(next.hook_ret0_08, base.hook_ret0_08);
    keep_default(next.hook_false_01, base.hook_false_01);
    keep_default(next.hook_false_06, base.hook_false_06);
    keep_default(next.hook_ret2_41, base.hook_ret2_41);
    keep_default(next.hook_ret0_07, base.hook_ret0_07);
    keep_default(next.get_key_func_code, base.get_key_func_code);
    hooks_in_use = next;
    return old;
}

// Steps by whole commands, so four zero bytes that straddle two commands do not end the record.
// For 0A 04 B0 00 followed by four zeros, n stops at 4 and the result is 8. The closing zero
// command must be present, because nothing else stops the scan.
std::uint16_t screen_record_len(const std::uint8_t* record) {
    if (record == nullptr) return 0;
    static constexpr std::uint8_t zero[4] = {};
    std::uint16_t n = 0;
    while (std::memcmp(record + n, zero, 4) != 0) n = static_cast<std::uint16_t>(n + 4);
    return static_cast<std::uint16_t>(n + 4);
}
