// Paired port rows of programme 830 (handler slot 49).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers/port_pairs.h"
#include "engine/keyin.h"
#include "engine/prog_table.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

// Storage indexes of ports 1NN are NN.
std::uint16_t row(int r) { return rd16(sys_h049 + 2 * (r - 1)); }
std::uint8_t* cfg(int p) { return port_cfg + 44 * (p - 1); }
std::uint16_t partner(int p) { return rd16(cfg(p) + 30); }
std::uint16_t place(int q, int b) { return rd16(port_h049 + 32 * (q - 1) + 22 + 2 * (b - 1)); }
void set_partner(int p, int q, std::uint8_t bits) {
    wr16(cfg(p) + 30, static_cast<std::uint16_t>(q));
    cfg(p)[32] = bits;
}
void set_place(int q, int b, int p) { wr16(port_h049 + 32 * (q - 1) + 22 + 2 * (b - 1), static_cast<std::uint16_t>(p)); }

// Runs a line through the dispatch (for lines the key entry does not close).
PROG_SET_RESULT dispatch_set(const char* line) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    return prog_set(rec);
}

class PortPairSizes : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(PortPairSizes);

// Terminal 1 keys every line, and port 101 is storage index 1: the keying
// terminal is not compared with the first port.
TEST_P(PortPairSizes, RowAttachesAPortToAPlace) {
    const ImageSnapshot before;
    EXPECT_EQ(term_key_line("*8300512101102#"), "830=05-1,2,101,102P");
    EXPECT_EQ(before.changes(), (Bytes{{"port_cfg", 30, 2},           // partner 102
                                       {"port_cfg", 32, 0x05},        // mode 1, place 2
                                       {"port_h049", 32 + 24, 1},     // place 2 of 102
                                       {"sys_h049", 8, 1}}));         // row 5: port 101
    EXPECT_EQ(term_key_line("*83005#"), "830=05-1,2,101,102c");
    EXPECT_EQ(term_key_line("*83007#"), "830=07-0,0,000,000c");

    EXPECT_EQ(term_key_line("*830050#"), "830=05-0,P");  // mode 0 alone empties the row
    EXPECT_EQ(before.changes(), Bytes{});
    EXPECT_EQ(term_key_line("*83005#"), "830=05-0,0,000,000c");
}

TEST_P(PortPairSizes, RefusedLinesChangeNothing) {
    set_partner(3, 1, 0x04);  // port 103 has 101 as partner
    set_partner(4, 9, 0x04);  // port 104 has a partner
    const char* const refused[] = {
        "*8300512101101#",  // the same port twice
        "*8300512101000#",  // no second port
        "*8300512000102#",  // no first port
        "*8300512501102#",  // the first port outside the extension groups
        "*8300512101801#",  // the second port outside groups 1..7
        "*8300510101102#",  // place 0 with mode 1
        "*8300515101102#",  // place 5
        "*8300012101102#",  // row 00
        "*8300512101105#",  // 101 is partner of 103
        "*8300512105104#",  // 104 has a partner
        "*8300500101102#",  // mode 0 with ports
        "*83000#",          // GET of row 00
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        const ImageSnapshot before;
        EXPECT_EQ(term_key_line(line), "--P");
        EXPECT_EQ(before.changes(), Bytes{});
    }
    const ImageSnapshot before;
    EXPECT_EQ(dispatch_set("830=05-0,1"), prog_invalid);
    EXPECT_EQ(before.changes(), Bytes{});
}

class PortPairTest : public ImageTest {};

TEST_F(PortPairTest, ModeZeroForms) {
    ASSERT_EQ(term_key_line("*8300512101102#"), "830=05-1,2,101,102P");
    EXPECT_EQ(term_key_line("*8300500000000#"), "830=05-0,0,000,000P");
    EXPECT_EQ(row(5), 0);
    EXPECT_EQ(partner(1), 0);
    EXPECT_EQ(place(2, 2), 0);
    EXPECT_EQ(dispatch_set("830=06-0"), prog_ok);  // an empty row stays empty
}

TEST_F(PortPairTest, AnotherPortAtTheSamePlaceDissolvesTheOldRow) {
    ASSERT_EQ(term_key_line("*8300512101102#"), "830=05-1,2,101,102P");
    EXPECT_EQ(term_key_line("*8300612103102#"), "830=06-1,2,103,102P");
    EXPECT_EQ(row(5), 0);
    EXPECT_EQ(partner(1), 0);
    EXPECT_EQ(cfg(1)[32] & 0x0F, 0);
    EXPECT_EQ(row(6), 3);
    EXPECT_EQ(partner(3), 2);
    EXPECT_EQ(place(2, 2), 3);

    // Another place of the same port keeps the row.
    EXPECT_EQ(term_key_line("*8300713105102#"), "830=07-1,3,105,102P");
    EXPECT_EQ(row(6), 3);
    EXPECT_EQ(place(2, 3), 5);
}

TEST_F(PortPairTest, ARowInUseAndAFirstPortInAnotherRowAreDissolved) {
    ASSERT_EQ(term_key_line("*8300512101102#"), "830=05-1,2,101,102P");
    EXPECT_EQ(term_key_line("*8300513104105#"), "830=05-1,3,104,105P");
    EXPECT_EQ(place(2, 2), 0);
    EXPECT_EQ(partner(1), 0);
    EXPECT_EQ(row(5), 4);

    EXPECT_EQ(term_key_line("*8300711104106#"), "830=07-1,1,104,106P");
    EXPECT_EQ(row(5), 0);
    EXPECT_EQ(place(5, 3), 0);
    EXPECT_EQ(row(7), 4);
    EXPECT_EQ(partner(4), 6);
    EXPECT_EQ(term_key_line("*83007#"), "830=07-1,1,104,106c");
}

TEST_F(PortPairTest, LinksOfOtherModesToTheSecondPortAreEnded) {
    set_partner(10, 2, 0x0C | 0x30);  // port 110 linked to 102 in mode 3; bits 5..4 belong to others
    set_place(2, 1, 10);
    wr16(port_b0_50 + 8 * 1, 0xFFFF);
    port_b0_50[8 + 2] = 0x44;
    term_rec_of(2)->term_flags = 0xFF;
    EXPECT_EQ(term_key_line("*8300512101102#"), "830=05-1,2,101,102P");
    EXPECT_EQ(partner(10), 0);
    EXPECT_EQ(cfg(10)[32], 0x30);
    EXPECT_EQ(place(2, 1), 0);
    EXPECT_EQ(rd16(port_b0_50 + 8), 0);
    EXPECT_EQ(port_b0_50[8 + 2], 0x44);
    EXPECT_EQ(term_rec_of(2)->term_flags, 0xDF);
}

TEST_F(PortPairTest, FirstPortLinkedInModeThreeLeavesItsPartner) {
    set_partner(1, 20, 0x0C);
    set_place(20, 1, 1);
    set_place(20, 2, 1);
    EXPECT_EQ(term_key_line("*8300512101102#"), "830=05-1,2,101,102P");
    EXPECT_EQ(place(20, 1), 0);
    EXPECT_EQ(place(20, 2), 1);
    EXPECT_EQ(partner(1), 2);
}

TEST_F(PortPairTest, ThePairKeyOfTheFirstPortBecomesADefaultKey) {
    std::uint8_t* keys = keyset_buttons + 848 * 0;
    for (int k : {3, 5}) {
        keys[4 * (k - 1)] = 156;
        wr16(keys + 4 * (k - 1) + 2, 50);
    }
    keys[775] = 9;
    EXPECT_EQ(term_key_line("*8300512101102#"), "830=05-1,2,101,102P");
    EXPECT_EQ(keys[8], 12);
    EXPECT_EQ(rd16(keys + 10), 0);
    EXPECT_EQ(keys[16], 156);
    EXPECT_EQ(rd16(keys + 18), 50);
    EXPECT_EQ(keys[775], 0);
}

TEST_F(PortPairTest, KeyrowClearEntry) {
    set_partner(1, 2, 0x06);  // place 3
    set_place(2, 3, 1);
    set_place(2, 1, 1);
    for (int r : {0, 5, 100}) {  // no row, an empty row, beyond the rows
        keyrow_clear_entry(static_cast<std::uint8_t>(r));
        EXPECT_EQ(place(2, 3), 1);
    }
    wr16(sys_h049 + 8, 1);
    keyrow_clear_entry(5);
    EXPECT_EQ(place(2, 3), 0);
    EXPECT_EQ(place(2, 1), 1);
    EXPECT_EQ(row(5), 1);  // the row itself stays

    wr16(sys_h049 + 10, 7);  // a port without a partner
    const ImageSnapshot before;
    keyrow_clear_entry(6);
    EXPECT_EQ(before.changes(), Bytes{});
}

}  // namespace
