// Call-state actions: hand-over links, state steps, the display reset, the
// tenant report, port release, call records and the fixed records.

#include "screens/call_state.h"

#include <gtest/gtest.h>

#include "screens/screen_access.h"
#include "tests/screens/action_fixture.h"

namespace {

using CallStateTest = ActionTest;


// Runs the call-state actions on the fixture's current terminal, with terminal 9 as the other
// side, and checks two results of each step: the words and bytes left in the records, and the
// command records sent. Terminals and ports are numbered from 1 while their tables start at 0,
// hence the "- 1" in the offsets. Sent records pile up across calls, so a test that repeats an
// action clears the list first to see one step's output.
constexpr std::uint16_t partner = 9;

// Kinds 0 and 1 in byte 0 pass whatever the rest holds. Kinds 2 and 3 need byte 1 within 1 to 16
// and something in the upper half of byte 23, so 0x0F there fails. Kind 4 and a null record are
// refused.
TEST_F(CallStateTest, ValidCallRecord) {
    struct Case {
        std::uint8_t b0, b1, b23;
        bool want;
    };
    const Case cases[] = {
        {2, 17, 0x10, false}, {2, 16, 0x10, true}, {3, 1, 0xF0, true}, {2, 0, 0x10, false},
        {2, 5, 0x0F, false},  {0, 0, 0, true},     {1, 99, 0, true},   {4, 1, 0x10, false},
    };
    for (const Case& c : cases) {
        std::uint8_t r[24] = {};
        r[0] = c.b0, r[1] = c.b1, r[23] = c.b23;
        EXPECT_EQ(valid_call_record(r), c.want) << int(c.b0) << " " << int(c.b1) << " " << int(c.b23);
    }
    EXPECT_FALSE(valid_call_record(nullptr));
}

TEST_F(CallStateTest, LinkStoresAndRecord) {
    wr16(term_bytes(partner), 300);  // type word
    term_link(partner, 710, 'q', 1, 2);
    EXPECT_EQ(rd16(term_bytes(partner) + 8), terminal);
    EXPECT_EQ(rd16(term_bytes(terminal) + 10), partner);
    EXPECT_EQ(rd16(term_bytes(terminal) + 12), 710);
    EXPECT_EQ(rd16(sys_p0301 + 60 * (710 - 704)), terminal);  // line word of b (set_line_word)
    EXPECT_EQ(rd16(chan_row() + 68), 300);                         // display line of a's type
    term_link_b(partner, 5, 's', 1, 2);
    // The list is not cleared between the two link calls, so it also fixes the order in which
    // their records go out.
    EXPECT_EQ(sent_records(), (std::vector<SentRecord>{
                                  {1, rec({0x06, 0x04, 0x03, 0x20, 0x07, 0x23, 0x04, 0x00, 0x16, 0x07, 0x00, 0x8C,
                                           0x16, 0x03, 0x00, 0x92})},
                                  {2, rec({0x06, 0x04, 0x03, 0x20, 0x16, 0x07, 0x00, 0x8D, 0x16, 0x03, 0x00, 0x93})},
                              }));
    // This form of the link uses word 8 on both sides, the pair that term_unlink_full takes down
    // again.
    term_link_ext(partner, 'p', 1, 2);
    EXPECT_EQ(rd16(term_bytes(partner) + 8), terminal);
    EXPECT_EQ(rd16(term_bytes(terminal) + 8), partner);
}

TEST_F(CallStateTest, UnlinkKeepsThePartnerWhileTheChannelIsBusy) {
    // State word 2 leaves byte 6 of the partner alone, and 0 sets it to 162. This terminal's own
    // link words are cleared and the same record is sent either way.
    for (std::uint16_t state : {2, 0}) {
        sent_records().clear();
        wr16(chan_row() + chan_state_word, state);
        wr16(term_bytes(terminal) + 10, partner);
        wr16(term_bytes(terminal) + 12, 0x5555);
        term_bytes(partner)[6] = 0x11;
        term_unlink();
        EXPECT_EQ(term_bytes(partner)[6], state == 2 ? 0x11 : 162) << state;
        EXPECT_EQ(rd16(term_bytes(terminal) + 10), 0);
        EXPECT_EQ(rd16(term_bytes(terminal) + 12), 0);
        EXPECT_EQ(sent_records(), (std::vector<SentRecord>{{1, rec({0x06, 0x04, 0x1F, 0x00, 0x07, 0x23, 0x1F, 0x00,
                                                                    0x16, 0x07, 0x00, 0x00, 0x31, 0x47, 0x40, 0x00,
                                                                    0x30, 0x47, 0x04, 0x1C})}}));
    }
    wr16(term_bytes(terminal) + 10, partner);
    // The full unlink is checked on word 8 of both terminals. The channel's state word is still 0
    // here from the last pass of the loop.
    wr16(term_bytes(terminal) + 8, 4);
    wr16(term_bytes(partner) + 8, 4);
    sent_records().clear();
    term_unlink_full();
    EXPECT_EQ(rd16(term_bytes(terminal) + 8), 0);
    EXPECT_EQ(rd16(term_bytes(partner) + 8), 0);
    // This record is that of term_unlink without its second command, 07 23 1F 00.
    EXPECT_EQ(sent_records(), (std::vector<SentRecord>{{1, rec({0x06, 0x04, 0x1F, 0x00, 0x16, 0x07, 0x00, 0x00, 0x31,
                                                                0x47, 0x40, 0x00, 0x30, 0x47, 0x04, 0x1C})}}));
}

TEST_F(CallStateTest, UnlinkWithoutPartnerDoesNothing) {
    // Both values lie just outside the terminal numbers 1 to 648. Used as a record index they
    // would point outside the table, so every one of these actions has to stop before it stores or
    // sends, even with a line number in word 12.
    for (std::uint16_t p : {0, 649}) {
        wr16(term_bytes(terminal) + 10, p);
        wr16(term_bytes(terminal) + 12, 7);
        const Bytes before = image_bytes();
        term_unlink();
        term_unlink_quiet();
        term_unlink_full();
        term_link(p, 1, 1, 1, 1);
        term_link_ext(p, 0, 1, 1);
        EXPECT_TRUE(same_image(before)) << p;
        EXPECT_TRUE(sent_records().empty());
    }
}

// Bits 4 and 5 of the port byte choose the step: value 1 leads to state 6, value 2 to state 13 and
// value 0 to state 1. Each step sends a single record, and state 1 differs in order too, with its
// two 09 commands ahead of the 30 commands.
TEST_F(CallStateTest, StateSteps) {
    struct Case {
        std::uint8_t port_bits;  // bits 4..5 of port_h068_b byte 2
        std::uint8_t state;
        Bytes record;
    };
    const Case cases[] = {
        {0x10, 6, rec({0x30, 0x04, 0x1F, 0x01, 0x30, 0x04, 0x21, 0x2F, 0x09, 0x04, 0x01, 0x93, 0x09, 0x04, 0x04, 0x93,
                       0x30, 0x24, 0x02, 0x02, 0x3E, 0x04, 0x11, 0x00})},
        {0x20, 13, rec({0x30, 0x04, 0x1F, 0x01, 0x30, 0x04, 0x24, 0x2C, 0x09, 0x04, 0x01, 0x93, 0x09, 0x04, 0x09, 0x93,
                        0x30, 0x24, 0x02, 0x02, 0x3E, 0x04, 0x11, 0x00})},
        {0x00, 1, rec({0x09, 0x04, 0x01, 0x93, 0x09, 0x04, 0x03, 0x93, 0x30, 0x04, 0x1F, 0x01, 0x30, 0x04, 0x24, 0x2C,
                       0x30, 0x24, 0x02, 0x02, 0x3E, 0x04, 0x11, 0x00})},
    };
    for (const Case& c : cases) {
        sent_records().clear();
        port_h068_b[6u * (terminal - 1u) + 2] = c.port_bits;
        // Filling the runtime bytes and the last 50 bytes of the 98-byte terminal record with
        // nonzero values makes each byte cleared or set by the step visible.
        std::memset(term_runtime[terminal - 1].bytes, 0x77, term_runtime_len);
        std::memset(term_bytes(terminal) + 48, 0x31, 50);
        term_state_step();
        EXPECT_EQ(line_rec(terminal)[0], c.state);
        EXPECT_EQ(term_runtime[terminal - 1].bytes[21], 0);
        EXPECT_EQ(sent_records(), (std::vector<SentRecord>{{2, c.record}})) << int(c.state);
        // State 6 builds a list: the entries 1, 2, 3 must appear both in the line record and in
        // the shared block, and byte 49 is emptied.
        if (c.state == 6) {
            EXPECT_EQ(term_bytes(terminal)[49], 0);
            EXPECT_EQ(Bytes(line_rec(terminal) + 44, line_rec(terminal) + 47), (Bytes{1, 2, 3}));
            EXPECT_EQ(Bytes(sys_b0_623 + 16, sys_b0_623 + 19), (Bytes{1, 2, 3}));
            EXPECT_EQ(sys_b0_623[0], 2);
            EXPECT_EQ(lcd_cur->list_row[3], 2);
        } else {
            // The other two states fill bytes 49 to 52 with 0xA5 and build no list that is checked
            // here; they differ in the cursor column and in byte 2 of the shared block.
            EXPECT_EQ(Bytes(term_bytes(terminal) + 49, term_bytes(terminal) + 53), (Bytes{0xA5, 0xA5, 0xA5, 0xA5}));
            EXPECT_EQ(lcd_cur->cursor_col, c.state == 13 ? 0 : 1);
            EXPECT_EQ(sys_b0_623[2], c.state == 13 ? 11 : 6);
        }
    }
}

TEST_F(CallStateTest, DisplayResetAndPortRelease) {
    T_TERM_RUNTIME& r = term_runtime[terminal - 1];
    r.flag = 1;
    r.disp_state[0] = 9, r.disp_state[1] = 9, r.disp_state[2] = 9;
    // Starting from all ones shows exactly which bits the reset drops: bits 1 and 3 of byte 5
    // (0xFF to 0xF5) and bit 0 of byte 38 (0xFF to 0xFE).
    line_rec(terminal)[5] = 0xFF;
    line_rec(terminal)[38] = 0xFF;
    term_display_reset();
    EXPECT_EQ(r.flag, 0);
    // Only the first two display states are set; the third keeps its 9.
    EXPECT_EQ(Bytes(r.disp_state, r.disp_state + 3), (Bytes{2, 0, 9}));
    EXPECT_EQ(line_rec(terminal)[5], 0xF5);
    EXPECT_EQ(line_rec(terminal)[38], 0xFE);
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{rec({0x31, 0x04, 0x41, 0x00})}));

    // Entry 639 belongs to port 640, the last one. Releasing 641 must not touch it, and releasing
    // 640 must clear it.
    std::memset(&port_runtime[639], 0x5A, sizeof(T_PORT_RUNTIME));
    port_release(641);
    EXPECT_EQ(port_runtime[639].bytes[0], 0x5A);
    port_release(640);
    EXPECT_EQ(port_runtime[639].word_b[1], 0);
}

// Goes through three modes with five values of the argument each. Only the image is compared, so
// nothing is said here about what the report sends.
TEST_F(CallStateTest, TenantLineReportStoresNothing) {
    Hooks::tenant = 3;
    sys_m030[175 * 3] = 7;
    const Bytes before = image_bytes();
    for (std::uint8_t mode : {0, 2, 1})
        for (std::uint8_t on = 0; on <= 4; ++on) {
            Hooks::mode = mode;
            tenant_line_notify(on);
        }
    EXPECT_TRUE(same_image(before));
}

TEST_F(CallStateTest, FixedRecords) {
    // Byte 4 of the port's 18-byte record is its colour; 3 comes out as code 0x42 in the records
    // for the arguments 0 and 10.
    port_m051[18u * (terminal - 1u) + 4] = 3;
    port_m051[18u * (terminal - 1u) + 3] = 7;
    send_lamp_colour(0);   // off, then the port's colour 3
    send_lamp_colour(9);
    send_lamp_colour(10);  // plain, then the port's colour 3
    send_lamp_colour(11);  // nothing
    send_lamp_colour_b(0);
    send_lamp_colour_b(4);
    send_lamp_colour_b(8);
    send_level_record(4);
    send_level_record(5);
    send_unit_record(1);
    send_unit_record(3);
    send_unit_record(4);
    send_unit_record_b(2);
    send_unit_record_6();
    // The first six records belong to send_lamp_colour, two each for 0, 9 and 10. The ten calls
    // after those leave only seven, so some arguments are meant to send nothing; an extra or
    // missing record shifts the whole list.
    EXPECT_EQ(sent_records(), (std::vector<SentRecord>{
                                  {0, rec({0x04, 0x04, 0x00, 0x10})}, {0, rec({0x41, 0x04, 0x42, 0x00})},
                                  {0, rec({0x04, 0x04, 0x00, 0x07})}, {0, rec({0x41, 0x04, 0x4A, 0x00})},
                                  {0, rec({0x04, 0x04, 0x00, 0x00})}, {0, rec({0x41, 0x04, 0x42, 0x00})},
                                  {0, rec({0x0A, 0x04, 0xF7, 0x00})}, {0, rec({0x0A, 0x04, 0xF6, 0x00})},
                                  {0, rec({0x18, 0x04, 0x81, 0x04})}, {0, rec({0x14, 0x04, 0x03, 0x80})},
                                  {0, rec({0x14, 0x04, 0x04, 0x80})}, {1, rec({0x14, 0x04, 0x07, 0x80})},
                                  {0, rec({0x14, 0x04, 0x06, 0x80})},
                              }));
    // The colour codes of 1..9.
    const std::uint8_t codes[10] = {0, 0x41, 0x43, 0x42, 0x46, 0x44, 0x45, 0x47, 0x49, 0x4A};
    for (std::uint8_t v = 1; v <= 9; ++v) {
        sent_records().clear();
        send_lamp_colour(v);
        // A fatal check, because the next line reads the second record and would run past a
        // shorter list.
        ASSERT_EQ(sent_records().size(), 2u);
        EXPECT_EQ(sent_records()[1].bytes[2], codes[v]);
    }
}

}  // namespace
