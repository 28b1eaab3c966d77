// The terminal record, the programme line and the channel rows.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using TermTest = ImageTest;

// Pins the byte layout and the limits of the terminal records, the programme line inside them and
// the key queue in the channel row. The tests write through the typed record or its helpers and
// read raw image bytes back, or the reverse, so a moved field or a changed byte order shows up.
// Terminal numbers count from 1 with a stride of 98 bytes, and 0 and 649 give a null record.
TEST_F(TermTest, RecordsLieInTheImage) {
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(term_rec_of(1)), term_rec);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(term_rec_of(648)), term_rec + 98 * 647);
    EXPECT_EQ(term_rec_of(0), nullptr);
    EXPECT_EQ(term_rec_of(649), nullptr);
    EXPECT_EQ(chan_row(), term_chan + 6);

    T_TERM_REC* rec = term_rec_of(2);
    set_term_type(rec, 0x01A3);
    // The cursor is split across the record: 0x1234 puts 0x12 in byte 44 and 0x34 in byte 96,
    // while the type word lies low byte first in bytes 0 and 1.
    set_read_cursor(rec, 0x1234);
    std::uint8_t* raw = term_rec + 98;
    EXPECT_EQ(raw[0], 0xA3);
    EXPECT_EQ(raw[1], 0x01);
    EXPECT_EQ(raw[44], 0x12);
    EXPECT_EQ(raw[96], 0x34);
    EXPECT_EQ(read_cursor_of(rec), 0x1234);
}

TEST_F(TermTest, WritesStopBeforeTheEntryCounters) {
    T_TERM_REC* rec = term_rec_of(1);
    std::uint8_t* raw = term_rec;
    // The line starts at byte 49 and holds 41 characters, so 49 + 41 = 90 is the first byte past
    // it; the pattern shows whether a refused write reaches it.
    std::memset(raw + 90, 0x5A, 8);
    rec->write_pos = 39;
    prog_line_overflow = 0;
    EXPECT_EQ(prog_line_put(rec, '1'), 1);
    EXPECT_EQ(prog_line_put(rec, '2'), 1);
    EXPECT_EQ(prog_line_overflow, 0);
    EXPECT_EQ(rec->write_pos, 41);
    EXPECT_EQ(prog_line_put(rec, '3'), 0);
    EXPECT_EQ(prog_line_overflow, 1);
    EXPECT_EQ(rec->write_pos, 41);
    EXPECT_EQ(raw[49 + 39], '1');
    EXPECT_EQ(raw[49 + 40], '2');
    for (int i = 90; i < 98; ++i) EXPECT_EQ(raw[i], 0x5A) << i;

    rec->write_pos = 200;  // a position set wildly elsewhere is refused as well
    EXPECT_EQ(prog_line_put(rec, '4'), 0);
}

TEST_F(TermTest, CopiedTextIsCutAtThirtyCharacters) {
    T_TERM_REC* rec = term_rec_of(1);
    std::memset(rec->prog_line, 'x', prog_text_len);
    prog_line_set_text(rec, "0082=001-");
    EXPECT_EQ(prog_line_view(rec), "0082=001-                     ");
    prog_line_set_text(rec, std::string(40, '7'));
    EXPECT_EQ(prog_line_view(rec), std::string(30, '7'));
    EXPECT_EQ(prog_text_view(rec).substr(30), std::string(11, 'x'));
}

TEST_F(TermTest, ProgCode) {
    T_TERM_REC* rec = term_rec_of(1);
    struct Case {
        const char* line;
        std::uint8_t length;
        std::uint16_t code;
    };
    // A four-digit code with a leading zero gets 10000 added, which keeps 0080 (10080) apart from
    // 80. In "12=" the length of 3 takes in the '=', which adds nothing to the code.
    for (const Case c : {Case{"0080=", 4, 10080}, Case{"0206=", 4, 10206}, Case{"9211=", 4, 9211},
                         Case{"729=", 3, 729}, Case{"12=", 3, 12}, Case{"0000=", 4, 10000}}) {
        prog_line_set_text(rec, c.line);
        EXPECT_EQ(prog_code(rec, c.length, 0), c.code) << c.line;
    }
}

TEST_F(TermTest, KeyQueue) {
    std::uint8_t* row = chan_row();
    key_queue_push(35);
    key_queue_push(42);
    EXPECT_EQ(rd16(row + 4), 35);
    EXPECT_EQ(rd16(row + 6), 42);
    EXPECT_EQ(row[2], 1);
    EXPECT_EQ(row[89], 255);

    key_queue_push_front(7);
    EXPECT_EQ(rd16(row + 4), 7);
    EXPECT_EQ(rd16(row + 6), 35);
    EXPECT_EQ(rd16(row + 8), 42);

    // Sixteen nonzero entries fill bytes 4 to 35, so the push below is dropped and leaves row[2]
    // and row[89] at 0.
    for (int i = 0; i < 16; ++i) wr16(row + 4 + 2 * i, static_cast<std::uint16_t>(100 + i));
    row[2] = 0;
    row[89] = 0;
    key_queue_push(9);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rd16(row + 4 + 2 * i), 100 + i);
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[89], 0);

    key_queue_push_front(9);  // entry 15 is lost
    EXPECT_EQ(rd16(row + 4), 9);
    EXPECT_EQ(rd16(row + 34), 114);
    EXPECT_EQ(row[2], 1);
}

TEST_F(TermTest, TerminalClassOfAnIdleDisplayTerminal) {
    T_TERM_REC* rec = term_rec_of(3);
    // Terminal 3 has index 2 in rows of 110 bytes, and its class is read from byte 42 of that row.
    term_line[110 * 2 + 42] = 11;
    rec->sub_type = 16;
    EXPECT_EQ(term_type_if_idle(3), 11);
    rec->sub_type = 17;
    EXPECT_EQ(term_type_if_idle(3), 0);
    rec->sub_type = 16;
    set_term_type(rec, 163);
    EXPECT_EQ(term_type_if_idle(3), 0);
    EXPECT_EQ(term_type_if_idle(0), 0);
    EXPECT_EQ(term_type_if_idle(649), 0);
    term_line[110 * 2 + 42] = 0;
}

}  // namespace
