#pragma once
// Display screens on the real engine: a cleared image, an open display
// record of the current terminal, and a recorder of what the screens send.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/term.h"
#include "image/block_list.h"
#include "image/image.h"
#include "screens/keys.h"
#include "screens/lcd.h"
#include "screens/lists.h"
#include "screens/screen_hooks.h"
#include "tests/support/image_fixture.h"

using Bytes = std::vector<std::uint8_t>;

// Records every control record handed to one of the three senders, with the
// sender's number (0 term_send_msg, 1 term_send_msg_b, 2 hook_nop_c).
struct SentRecord {
    int sender;
    Bytes bytes;
    bool operator==(const SentRecord&) const = default;
};

inline std::vector<SentRecord>& sent_records() {
    static std::vector<SentRecord> records;
    return records;
}

inline Bytes record_bytes(const std::uint8_t* r) { return Bytes(r, r + screen_record_len(r)); }

// Puts a table of hooks in use for the life of the object: the senders
// record, the lookups answer what the test sets.
class ScopedScreenHooks {
public:
    static inline std::uint16_t ext_index = 0;
    static inline std::uint16_t pbook_entry = 0;
    static inline std::uint16_t key_word = 0;
    static inline std::uint8_t lookup_count = 0;
    static inline std::string lookup_digits;
    static inline std::string ext_chars;

    ScopedScreenHooks() {
        sent_records().clear();
        ext_index = pbook_entry = key_word = 0;
        lookup_count = 0;
        lookup_digits.clear();
        ext_chars.clear();
        SCREEN_HOOKS h{};
        h.term_send_msg = [](const std::uint8_t* r) { sent_records().push_back({0, record_bytes(r)}); };
        h.term_send_msg_b = [](const std::uint8_t* r) { sent_records().push_back({1, record_bytes(r)}); };
        h.hook_nop_c = [](const std::uint8_t* r) { sent_records().push_back({2, record_bytes(r)}); };
        h.dial4_lookup_b = [](char a, char b, char c, char d) {
            ext_chars = std::string{a, b, c, d};
            return ext_index;
        };
        h.hook_ret0_b = [](std::uint8_t count, const std::uint8_t* digits) {
            lookup_count = count;
            lookup_digits.assign(reinterpret_cast<const char*>(digits), count);
            return pbook_entry;
        };
        h.hook_ret0_09 = [](std::uint8_t, std::uint8_t) { return key_word; };
        old_ = screen_hooks_swap(h);
    }
    ~ScopedScreenHooks() { screen_hooks_swap(old_); }
    ScopedScreenHooks(const ScopedScreenHooks&) = delete;
    ScopedScreenHooks& operator=(const ScopedScreenHooks&) = delete;

private:
    SCREEN_HOOKS old_;
};

// Every block of the four groups and the loose arrays the screens write.
inline Bytes image_bytes() {
    Bytes all;
    for (std::uint8_t g = 0; g < data_group_count; ++g)
        for (const DataBlock& b : data_block_list(g)) all.insert(all.end(), b.addr, b.addr + b.size);
    all.insert(all.end(), term_line, term_line + image_size::term_line);
    all.insert(all.end(), entry_fields, entry_fields + image_size::entry_fields);
    return all;
}

// Equal images, or the first offset where they differ.
inline ::testing::AssertionResult same_image(const Bytes& before) {
    const Bytes now = image_bytes();
    if (now == before) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < now.size() && i < before.size() && now[i] == before[i]) ++i;
    return ::testing::AssertionFailure() << "the image differs first at byte " << i;
}

class ScreenTest : public ImageTest {
protected:
    static constexpr std::uint16_t terminal = 3;

    void SetUp() override {
        ImageTest::SetUp();
        lcd_cur = nullptr;
        list_cur = nullptr;
        key_screens_clear();
        wr16(chan_row() + chan_cur_terminal, terminal);
    }
    void TearDown() override {
        lcd_cur = nullptr;
        list_cur = nullptr;
    }

    static void set_key(std::uint16_t key) { wr16(chan_row() + chan_key_code, key); }
    static std::uint8_t* record(std::uint16_t t = terminal) { return term_b0_620 + 210u * (t - 1u); }
    // Row r as it stands (20 bytes).
    static std::string row(std::uint8_t r) {
        return std::string(reinterpret_cast<const char*>(lcd_cur->rows[r - 1]), lcd_cols);
    }
    // Columns from..to of row r.
    static std::string cols(std::uint8_t r, std::uint8_t from, std::uint8_t to) {
        return row(r).substr(from - 1u, to - from + 1u);
    }
    // Sets row r to text, padded with '.' to 20 columns.
    static void set_row(std::uint8_t r, const std::string& text) {
        std::string t = text;
        t.resize(lcd_cols, '.');
        std::memcpy(lcd_cur->rows[r - 1], t.data(), lcd_cols);
    }
    static std::vector<Bytes> sent_bytes() {
        std::vector<Bytes> out;
        for (const SentRecord& r : sent_records()) out.push_back(r.bytes);
        return out;
    }

    ScopedScreenHooks hooks_;
};

// Text helpers: 0xA5 is written '~' in the tables of the tests.
inline std::string dots(std::string s) {
    for (char& c : s)
        if (c == '~') c = static_cast<char>(0xA5);
    return s;
}
