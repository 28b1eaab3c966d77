// The factory key layout, its two reset-time variants and the key
// assignment check of the programme entry.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datastore/key_layout.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// One record of 848 bytes per telephone, counted from 1.
std::uint8_t* keyrec(int t) { return keyset_buttons + 848 * (t - 1); }
std::uint8_t kind(int t, int k) { return keyrec(t)[4 * (k - 1)]; }
std::uint16_t code(int t, int k) { return rd16(keyrec(t) + 4 * (k - 1) + 2); }
// The map follows the 36 keys of 4 bytes, 36 * 4 = 144, which leaves 704 bytes of the record for
// it.
std::uint8_t* keymap(int t) { return keyrec(t) + 144; }

class KeyLayout : public FactoryImageSizeTest {
protected:
    bool small() const { return GetParam() == 0; }
};
VQ_ALL_MODEL_SIZES(KeyLayout);

TEST_P(KeyLayout, FactoryKeysCarryTheirNumbers) {
    // The smallest model numbers its first 8 keys and the larger ones all 36; the remaining keys
    // keep kind 12 with code 0.
    const int coded = small() ? 8 : 36;
    for (int t : {1, 257, 448}) {
        for (int k = 1; k <= 36; ++k) {
            EXPECT_EQ(kind(t, k), 12);
            // The key number is stored as two decimal digits in hex form: key 12 gives 1 << 4 | 2
            // = 0x12.
            EXPECT_EQ(code(t, k), k <= coded ? (k / 10) << 4 | (k % 10) : 0) << k;
        }
        // A map entry names the key that carries a function, as 127 plus the key number. Entry 7
        // belongs to code 8 and holds 127 + 8 = 135. The values 164 and 167 checked below lie past
        // key 36, which would be 163.
        EXPECT_EQ(keymap(t)[7], 135);
        EXPECT_EQ(keymap(t)[8], small() ? 0 : 136);
        EXPECT_EQ(keymap(t)[coded - 1], 127 + coded);
        EXPECT_EQ(keymap(t)[coded], 0);
        EXPECT_EQ(keymap(t)[699], 164);
        EXPECT_EQ(keymap(t)[702], 167);
    }
    EXPECT_EQ(port_m062[20 * 0 + 16], 23);
    EXPECT_EQ(port_m062[20 * 447 + 13], 9);
}

TEST_P(KeyLayout, FixupReservesFiveKeysOnEveryTelephone) {
    // A key that already holds one of the five functions gives it up.
    keyrec(9)[4 * 2] = 140;
    // Telephone 9 now has function 119 on key 3, and its map entry 30 points to key 14 (127 + 14 =
    // 141). The fixup takes over keys 13 to 17, so both must be gone afterwards.
    wr16(keyrec(9) + 4 * 2 + 2, 119);
    keymap(9)[30] = 141;
    sys_p0033[0] = 2;
    key_layout_fixup();
    const std::uint16_t codes[] = {97, 119, 120, 121, 128};
    for (int t : {1, 9, 260, 448}) {
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(kind(t, 13 + j), 140) << t;
            EXPECT_EQ(code(t, 13 + j), codes[j]) << t;
        }
        // Key 13 is 127 + 13 = 140, and the other four functions have consecutive entries, 576 to
        // 579, for keys 14 to 17.
        EXPECT_EQ(keymap(t)[250], 140);
        for (int j = 1; j < 5; ++j) EXPECT_EQ(keymap(t)[575 + j], 140 + j) << t;
    }
    EXPECT_EQ(kind(9, 3), 12);
    EXPECT_EQ(code(9, 3), 0);
    EXPECT_EQ(keymap(9)[30], 0);
}

TEST_P(KeyLayout, CopyTakesTheModelTelephone) {
    // The word at offset 52 names telephone 5 as the model. Its key 3 and one map entry are
    // changed, so that the copies can be told from the factory layout.
    wr16(sys_opt_b + 52, 5);
    keyrec(5)[4 * 2] = 140;
    wr16(keyrec(5) + 4 * 2 + 2, 50);
    keymap(5)[100] = 131;
    keymap(7)[200] = 133;  // not on the model telephone: removed
    key_layout_copy();
    for (int t : {1, 7, 448}) {
        EXPECT_EQ(kind(t, 3), 140);
        EXPECT_EQ(code(t, 3), 50);
        EXPECT_EQ(keymap(t)[100], 131);
    }
    EXPECT_EQ(keymap(7)[200], 0);
    // No model telephone: nothing changes.
    wr16(sys_opt_b + 52, 0);
    // Changes key 1 of the former model telephone. Were it still copied, telephone 1 would show
    // kind 44 instead of 12.
    keyrec(5)[0] = 44;
    key_layout_copy();
    EXPECT_EQ(kind(1, 1), 12);
}

class KeyAssignCheck : public FactoryImageSizeTest {
protected:
    // Terminal 3, key 4 of the programme entry, with the key and new code given.
    void entry(std::uint8_t key_kind, std::uint16_t key_code, std::uint16_t new_code, std::uint8_t flags) {
        term_cur = term_rec_of(1);
        auto* cur = reinterpret_cast<std::uint8_t*>(term_cur);
        wr16(cur + 40, 3);
        cur[38] = 4;
        wr16(chan_row() + chan_key_terminal, 1);
        wr16(term_line + 8, new_code);
        // Key 4 starts at byte 4 * 3 = 12 of the record, and its code at byte 14.
        keyrec(3)[12] = key_kind;
        wr16(keyrec(3) + 14, key_code);
        sys_p0030[0] = flags;
        // No case expects record 0, so a check that selects nothing cannot pass.
        model_tbl_ptr = 0;
    }
};
VQ_ALL_MODEL_SIZES(KeyAssignCheck);

TEST_P(KeyAssignCheck, SelectsTheResultRecordAndFlags) {
    // Code 0x0123 is split into its hundreds digit, which goes into the upper half of the kind (1
    // << 4 | 12 = 0x1C), and the low byte 0x23. A code above 999 empties the key to 12 and 0. Bit
    // 0 of the flags marks a range entry and is kept; within a range, setting a key adds bit 2 (1
    // becomes 5) and a code above 999 adds bit 1 (1 becomes 3), unless bit 2 was already there.
    const struct {
        const char* what;
        std::uint8_t kind;
        std::uint16_t code, new_code;
        std::uint8_t flags;
        std::uint8_t record, flags_after, kind_after;
        std::uint16_t code_after;
    } cases[] = {
        {"extension key, code 0", 10, 7, 0, 0, 1, 0, 10, 7},
        {"top bits set, code 0", 0xC2, 7, 0, 0, 1, 0, 0xC2, 7},
        {"unchanged", 12, 0x05, 0x0005, 0, 1, 0, 12, 0x05},
        {"unchanged, range entry", 12, 0x05, 0x0005, 1, 1, 1, 12, 0x05},
        {"set", 12, 0, 0x0123, 0, 3, 0, 0x1C, 0x23},
        {"set, range entry", 12, 0, 0x0123, 1, 5, 5, 0x1C, 0x23},
        {"above 999", 12, 0x05, 0x1000, 0, 2, 2, 12, 0},
        {"above 999, range entry", 12, 0x05, 0x1000, 1, 4, 3, 12, 0},
        {"above 999, bit 2 set", 12, 0x05, 0x1000, 5, 4, 5, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The check changes the key, the flags and the record, so each case sets them anew.
        entry(c.kind, c.code, c.new_code, c.flags);
        key_assign_check(0, 0, 0);
        EXPECT_EQ(model_tbl_ptr, c.record);
        EXPECT_EQ(sys_p0030[0], c.flags_after);
        EXPECT_EQ(kind(3, 4), c.kind_after);
        EXPECT_EQ(code(3, 4), c.code_after);
    }
}

TEST_P(KeyAssignCheck, DirectSetAnswers) {
    keyrec(3)[12] = 11;
    EXPECT_EQ(key_set_direct(3, 4, 0), 0);
    EXPECT_EQ(kind(3, 4), 11);
    keyrec(3)[12] = 12;
    wr16(keyrec(3) + 14, 0x05);
    // The answers are 0 when nothing changes, 1 for a code above 999 and 2 when the key was set.
    // Kind 11 above is refused with 0 and stays.
    EXPECT_EQ(key_set_direct(3, 4, 0x0005), 0);
    EXPECT_EQ(key_set_direct(3, 4, 0x1000), 1);
    EXPECT_EQ(key_set_direct(3, 4, 0x0123), 2);
    EXPECT_EQ(code(3, 4), 0x23);
}

}  // namespace
