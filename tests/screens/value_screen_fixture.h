#pragma once
// Value screens (tones, charges, names, absence, schedules) on the real
// engine: the display record of the current terminal open, the engine
// answers of the value screens injected through the hook table, and a
// snapshot of every array of the image for the cases that must change
// nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "image/image.h"
#include "platform/cp932.h"
#include "screens/display_names.h"
#include "screens/screen_hooks.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/screens/screen_fixture.h"

// UTF-8 text of a test table as CP932 bytes.
inline std::string sj(std::string_view utf8) {
    const TextConversion c = utf8_to_cp932(utf8);
    EXPECT_TRUE(c.ok) << utf8;
    return c.text;
}

// Every array of the image, listed or loose, one after the other.
inline Bytes whole_image() {
    Bytes all;
    for (const ImageArrayRef& a : image_array_refs()) all.insert(all.end(), a.data, a.data + a.size);
    return all;
}

inline ::testing::AssertionResult same_whole_image(const Bytes& before) {
    const Bytes now = whole_image();
    if (now == before) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < now.size() && i < before.size() && now[i] == before[i]) ++i;
    return ::testing::AssertionFailure() << "the image differs first at byte " << i;
}

class ValueScreenTest : public ScreenTest {
protected:
    static inline std::uint8_t tenant = 0xFF;
    static inline std::uint8_t tone_index = 0xFF;
    static inline bool port_ok = false;
    static inline bool item_ok = false;
    static inline std::uint32_t counters[16] = {};

    void SetUp() override {
        ScreenTest::SetUp();
        tenant = tone_index = 0xFF;
        port_ok = item_ok = false;
        std::memset(counters, 0, sizeof counters);
        // The loose arrays of these screens are not part of the image reset.
        for (auto [a, n] : {std::pair{ext_charges, image_size::ext_charges},
                            {ext_charges_b, image_size::ext_charges_b},
                            {dial_records, image_size::dial_records},
                            {names8_a, image_size::names8_a},
                            {names8_b, image_size::names8_b},
                            {daymode_names, image_size::daymode_names},
                            {stamp_entries, image_size::stamp_entries}})
            std::memset(a, 0, n);
        std::memset(pbook_no_by_port, 0, sizeof pbook_no_by_port);
        SCREEN_HOOKS h = screen_hooks();
        h.hook_ret_ff = [](std::uint16_t) { return tenant; };
        h.hook_ret_ff_01 = [](std::uint16_t) { return tone_index; };
        h.hook_false_01 = [](std::uint8_t, std::uint16_t, std::uint8_t) { return port_ok; };
        h.hook_false_03 = [](std::uint16_t) { return item_ok; };
        h.call_counter = [](std::uint8_t n) { return n < 16 ? counters[n] : 0u; };
        old_ = screen_hooks_swap(h);
        lcd_open_current();
    }
    void TearDown() override {
        screen_hooks_swap(old_);
        ScreenTest::TearDown();
    }

    // Columns from..to of row r as they stand.
    static std::string at(std::uint8_t r, std::uint8_t from, std::uint8_t to) { return cols(r, from, to); }
    // Blanks the six rows.
    static void clear_rows() { std::memset(lcd_cur->rows, ' ', sizeof lcd_cur->rows); }

private:
    SCREEN_HOOKS old_{};
};
