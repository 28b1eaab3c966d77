#pragma once
// The screen fixture with the engine's answers of the actions under the
// test's control: the screen flag, the tenant, the paging hooks, the mode
// and presence queries of the tenant report, the version value and the key
// classifier. Each starts as the engine answers; the runtime state of the
// screens and the paging state start cleared.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "screens/paging.h"
#include "screens/screen_state.h"
#include "tests/screens/screen_fixture.h"

class ScopedActionHooks {
public:
    static inline bool flag = false;
    static inline std::uint8_t tenant = 255;
    static inline bool available = false;
    static inline std::uint16_t source = 0;
    static inline bool release_a = false;
    static inline bool release_b = false;
    static inline std::uint16_t channel = 0;
    static inline bool ext_ok = false;
    static inline bool unit_present = false;
    static inline std::uint8_t mode = 2;
    static inline std::uint16_t version_value = 0;
    static inline std::uint8_t key_code = 0;
    static inline int key_code_calls = 0;
    static inline int availability_calls = 0;
    static inline int source_calls = 0;

    ScopedActionHooks() {
        flag = false;
        tenant = 255;
        available = ext_ok = unit_present = release_a = release_b = false;
        source = channel = version_value = 0;
        mode = 2;
        key_code = 0;
        key_code_calls = availability_calls = source_calls = 0;
        SCREEN_HOOKS h = screen_hooks();
        h.hook_ret_false = [] { return flag; };
        h.hook_ret_ff = [](std::uint16_t) { return tenant; };
        h.hook_false_04 = [](std::uint16_t) {
            ++availability_calls;
            return available;
        };
        h.hook_ret0_01 = [](std::uint8_t, bool* a, bool* b) {
            ++source_calls;
            *a = release_a;
            *b = release_b;
            return source;
        };
        h.hook_ret0_08 = [](std::uint8_t) { return channel; };
        h.hook_false_01 = [](std::uint8_t, std::uint16_t, std::uint8_t) { return ext_ok; };
        h.hook_false_06 = [](std::uint8_t) { return unit_present; };
        h.hook_ret2_41 = [] { return mode; };
        h.hook_ret0_07 = [] { return version_value; };
        h.get_key_func_code = [](std::uint8_t, std::uint8_t) {
            ++key_code_calls;
            return key_code;
        };
        old_ = screen_hooks_swap(h);
    }
    ~ScopedActionHooks() { screen_hooks_swap(old_); }
    ScopedActionHooks(const ScopedActionHooks&) = delete;
    ScopedActionHooks& operator=(const ScopedActionHooks&) = delete;

private:
    SCREEN_HOOKS old_;
};

class ActionTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen_state_clear();
        paging_clear();
        lcd_open_current();
        actions_ = std::make_unique<ScopedActionHooks>();
    }
    void TearDown() override {
        actions_.reset();
        ScreenTest::TearDown();
    }
    static std::uint8_t* term_bytes(std::uint16_t t) { return term_rec + 98u * (t - 1u); }
    static std::uint8_t* line_rec(std::uint16_t t) { return term_line + 110u * (t - 1u); }
    static void set_terminal(std::uint16_t t) { wr16(chan_row() + chan_cur_terminal, t); }

    std::unique_ptr<ScopedActionHooks> actions_;
};

using Hooks = ScopedActionHooks;

// A control record of the given commands with its closing zero command.
inline Bytes rec(std::initializer_list<std::uint8_t> commands) {
    Bytes r(commands);
    r.insert(r.end(), {0, 0, 0, 0});
    return r;
}
