// Port references and number entries of handler slots 71, 73, 78 and 161,
// keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/port_refs.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// The star and the closing hash are added here, so the strings below leave them out. A hash inside
// a string stays: "0205101#" is keyed as "*0205101##", which closes the port first and then the
// line.
std::string key(const std::string& text) { return term_key_line("*" + text + "#"); }

class PortRefs : public ImageSizeTest {
protected:
    bool large() const { return GetParam() == 2; }
    // The last port of the configuration: printed number and storage index.
    std::string last_port() const { return large() ? "928" : "896"; }
    // Port 801 has index 449, so 896 gives 449 + 95 = 544 and 928 gives 449 + 127 = 576.
    std::uint16_t last_index() const { return large() ? 576 : 544; }
    // The last extension port (groups 1..4 large, 1..3 small).
    std::string last_ext() const { return large() ? "464" : "356"; }
    // Groups 1 to 4 lie 64 indexes apart: 301 is 129, so 356 is 129 + 55 = 184, and 464 is 193 +
    // 63 = 256.
    std::uint16_t last_ext_index() const { return large() ? 256 : 184; }
};
VQ_ALL_MODEL_SIZES(PortRefs);

// ---- slot 71: programme 351 ----

std::vector<std::uint8_t> number_of(std::uint16_t e) {
    // Copies the four packed bytes out of the image, so the result can be compared whole and later
    // keying does not change it.
    const std::uint8_t* n = num_entry_number(e);
    return {n, n + 4};
}
// The first two bytes of the record hold a storage index, low byte first, not the printed port
// number.
std::uint16_t port_of(std::uint16_t e) { return rd16(num_entry_rec(e)); }
std::uint8_t flags_of(std::uint16_t e) { return num_entry_rec(e)[2]; }
// Puts a number, port and flag byte into entry e directly.
void fill_entry(std::uint16_t e, std::vector<std::uint8_t> number, std::uint16_t port, std::uint8_t flags) {
    // Always copies four bytes, so the vector must hold at least four; a shorter number is padded
    // with zero bytes by the caller.
    std::memcpy(num_entry_number(e), number.data(), 4);
    wr16(num_entry_rec(e), port);
    num_entry_rec(e)[2] = flags;
}
std::string entry(int e) {
    std::string s = std::to_string(e);
    // Pads to three digits, 7 to "007". The value must lie in 0..999, since a fourth digit would
    // make the pad length wrap below zero.
    return std::string(3 - s.size(), '0') + s;
}
// The length sits in the low four bits, with the upper four set: 8 gives 0xF8. Keep n in 0..15, as
// higher bits would be lost in the ones.
void number_length(std::uint8_t n) { sys_opt_k[16] = static_cast<std::uint8_t>(0xF0 | n); }

TEST_P(PortRefs, Programme351StoresTheFirstAndTheLastEntry) {
    number_length(8);
    // Digit 0 is packed as nibble A, which leaves nibble 0 free for "no digit": 90123456 becomes
    // 9A 12 34 56.
    const struct {
        int e;
        std::string port;
        std::uint16_t index;
        std::string number;
        std::vector<std::uint8_t> packed;
    } cases[] = {{1, "101", 1, "90123456", {0x9A, 0x12, 0x34, 0x56}},
                 {300, last_port(), last_index(), "87654301", {0x87, 0x65, 0x43, 0xA1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.e);
        const std::string line = "351=" + entry(c.e) + "-" + c.port + ",1," + c.number;
        // Taken anew for each case, so the bytes written for entry 1 do not count among the
        // changes of entry 300.
        const OptSnapshot before;
        EXPECT_EQ(key("351" + entry(c.e) + c.port + "1" + c.number), line + "P");
        // Numbers and records are kept in two arrays with different starts. Entry 1 has its number
        // at 12 and its record at 0; entry 300 has them at 1208 and 1196.
        const std::size_t at = 8 + 4 * static_cast<std::size_t>(c.e);
        const std::size_t rec = 4 * static_cast<std::size_t>(c.e - 1);
        std::vector<OptDiff> want = {
            {"sys_h023", at, 0, c.packed[0]},     {"sys_h023", at + 1, 0, c.packed[1]},
            {"sys_h023", at + 2, 0, c.packed[2]}, {"sys_h023", at + 3, 0, c.packed[3]},
            {"sys_p351", rec, 0, static_cast<std::uint8_t>(c.index)},
            {"sys_p351", rec + 1, 0, static_cast<std::uint8_t>(c.index >> 8)}, {"sys_p351", rec + 2, 0, 1},
        };
        // A snapshot reports only bytes that differ. Index 1 has a zero high byte over a zero
        // byte, so that row must go, while 576 (0x0240) keeps both of its bytes.
        std::erase_if(want, [](const OptDiff& d) { return d.after == d.before; });
        EXPECT_EQ(before.changes(), want);
        EXPECT_EQ(key("351" + entry(c.e)), line + "c");
    }
}

TEST_P(PortRefs, Programme351RefusesBadLines) {
    number_length(4);
    fill_entry(1, {0, 0, 0, 0}, 5, 0x01);  // an entry whose number is empty
    // Entry 2 already holds 1234, the number in several lines below. A line refused only after the
    // old holder had been cleared would show up in the snapshot.
    fill_entry(2, {0x12, 0x34, 0, 0}, 1, 0x01);
    const OptSnapshot before;
    const std::vector<std::string> refused = {
        "3510011011123",        // three digits where four are required
        "351001101112345",      // five digits
        "3510011011",           // no number at all
        "351000101111234",      // entry 000 with a port
        "351301101111234",      // no entry 301
        "351001000111234",      // port 000 with a number
        "351001999111234",      // no port 999
        "351001101211234",      // flag 2
    };
    for (const std::string& line : refused) EXPECT_EQ(key(line), "--P") << line;
    EXPECT_EQ(key("351000"), "--P");  // a read needs an entry
    if (!large()) {
        // Port 164 has index 64, which is a port on the large configuration only; group 1 of the
        // small one ends at 156.
        EXPECT_EQ(key("351001164111234"), "--P");
    }
    EXPECT_TRUE(before.changes().empty());
    // The empty number is refused even where the length asks for none.
    number_length(0);
    EXPECT_EQ(key("3510011011"), "--P");
    // A search for the empty number would have matched entry 1 and cleared it, so its port and
    // flag are the proof that the line stopped earlier.
    EXPECT_EQ(port_of(1), 5);
    EXPECT_EQ(flags_of(1), 1);
}

TEST_P(PortRefs, Programme351MovesANumberToItsNewEntry) {
    number_length(4);
    // Flag byte 0x81 has bit 7 set beside the flag in bit 0. When the number moves away, bit 0 is
    // cleared and bit 7 stays, which leaves 0x80.
    fill_entry(7, {0x12, 0x34, 0, 0}, 1, 0x81);
    // The adjacent literals join into one string: entry 009 with port 102, flag 0, number 1234.
    EXPECT_EQ(key("351009102" "0" "1234"), "351=009-102,0,1234P");
    EXPECT_EQ(number_of(7), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(port_of(7), 0);
    EXPECT_EQ(flags_of(7), 0x80);
    EXPECT_EQ(number_of(9), (std::vector<std::uint8_t>{0x12, 0x34, 0, 0}));
    EXPECT_EQ(port_of(9), 2);
    // A cleared entry can still be read: it shows port 000, flag 0 and no digits.
    EXPECT_EQ(key("351007"), "351=007-000,0,c");
    // Keyed again into its own entry: cleared and written anew.
    EXPECT_EQ(key("351009103" "1" "1234"), "351=009-103,1,1234P");
    EXPECT_EQ(port_of(9), 3);
    EXPECT_EQ(flags_of(9), 1);
}

TEST_P(PortRefs, Programme351KeepsOneFlagPerPort) {
    number_length(4);
    fill_entry(2, {0x11, 0x11, 0, 0}, 1, 0x01);
    fill_entry(4, {0x22, 0x22, 0, 0}, 2, 0x01);
    // Entries 2, 8 and 300 share index 1 with the line keyed below, and entry 4 has another port.
    // Only bit 0 is taken away, so 0x03 here becomes 2; entry 300 shows that the search runs to
    // the end of the table.
    fill_entry(8, {0x33, 0x33, 0, 0}, 1, 0x03);
    fill_entry(300, {0x44, 0x44, 0, 0}, 1, 0x01);
    EXPECT_EQ(key("351005101" "1" "5555"), "351=005-101,1,5555P");
    EXPECT_EQ(flags_of(2), 0);
    EXPECT_EQ(flags_of(4), 1);
    EXPECT_EQ(flags_of(8), 2);
    EXPECT_EQ(flags_of(300), 0);
    EXPECT_EQ(flags_of(5), 1);
    // Flag 0 leaves the others alone.
    fill_entry(2, {0x11, 0x11, 0, 0}, 1, 0x01);
    EXPECT_EQ(key("351006101" "0" "6666"), "351=006-101,0,6666P");
    EXPECT_EQ(flags_of(2), 1);
    EXPECT_EQ(flags_of(5), 1);
}

TEST_P(PortRefs, Programme351ClearsOneEntryOrAll) {
    // Every entry gets the same number, so clearing entry 7 must go by its entry and not by a
    // matching number, or entry 8 would be lost too.
    for (std::uint16_t e = 1; e <= 300; ++e) fill_entry(e, {0x12, 0x34, 0x56, 0x78}, e, 0x03);
    EXPECT_EQ(key("351007000"), "351=007-000,P");
    EXPECT_EQ(number_of(7), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(port_of(7), 0);
    // Bit 0 goes and bit 1 survives: 3 becomes 2.
    EXPECT_EQ(flags_of(7), 2);
    EXPECT_EQ(port_of(8), 8);
    EXPECT_EQ(key("351000000"), "351=000-000,P");
    for (std::uint16_t e = 1; e <= 300; ++e) {
        ASSERT_EQ(number_of(e), (std::vector<std::uint8_t>{0, 0, 0, 0})) << e;
        ASSERT_EQ(port_of(e), 0) << e;
        ASSERT_EQ(flags_of(e), 2) << e;
    }
}

TEST_P(PortRefs, Programme351TakesPort990) {
    number_length(2);
    EXPECT_EQ(key("351010990" "0" "07"), "351=010-990,0,07P");
    // 990 is stored as itself, unlike 101, which is stored as index 1.
    EXPECT_EQ(port_of(10), 990);
    EXPECT_EQ(key("351010"), "351=010-990,0,07c");
}

// ---- slot 73: programme 0205 ----

std::uint8_t* addr_of(std::uint16_t i) { return sys_p0205 + 4 * (i - 1u); }
void fill_addr(std::uint16_t i) {
    // The last byte is the low byte of the index, so index 256 gives 0 there; the other three
    // bytes still tell a filled entry from a cleared one.
    const std::uint8_t bytes[4] = {192, 168, 1, static_cast<std::uint8_t>(i)};
    std::memcpy(addr_of(i), bytes, 4);
    port_p0205_b[i - 1u] = 9;
}
bool addr_clear(std::uint16_t i) {
    const std::uint8_t* a = addr_of(i);
    // A port counts as clear only when its byte in the second array is zero as well.
    return a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0 && port_p0205_b[i - 1u] == 0;
}
std::uint16_t chan_word(std::size_t at) { return rd16(chan_row() + at); }

TEST_P(PortRefs, Programme0205ClearsOnePort) {
    const struct {
        std::string port;
        std::uint16_t index;
    } cases[] = {{"101", 1}, {last_ext(), last_ext_index()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        fill_addr(c.index);
        // Index 2 lies in neither case and is the control: clearing the one port must leave it
        // filled.
        fill_addr(2);
        // The remainder follows the cast in fill_addr(): index 256 shows 000 as its last part,
        // index 184 shows 184.
        EXPECT_EQ(key("0205" + c.port + "#"), "0205=" + c.port + ",-192,168,001," + entry(c.index % 256) + "c");
        EXPECT_EQ(key("0205" + c.port + "#00"), "0205=" + c.port + ",-00P");
        EXPECT_TRUE(addr_clear(c.index));
        // The line also leaves a result in the channel row: the form that was used and, for a
        // single port, its storage index.
        EXPECT_EQ(chan_word(chan_key_result), key_result_p0205_single);
        EXPECT_EQ(chan_word(chan_p0205_index), c.index);
        EXPECT_EQ(key("0205" + c.port + "#"), "0205=" + c.port + ",-000,000,000,000c");
        if (c.index != 2) {
        EXPECT_FALSE(addr_clear(2));
    }
    }
}

TEST_P(PortRefs, Programme0205ClearsARangeWithoutTheConfigurationTest) {
    for (std::uint16_t i = 50; i <= 70; ++i) fill_addr(i);
    EXPECT_EQ(key("0205" "156" "206" "00"), "0205=156,206-00P");
    EXPECT_EQ(chan_word(chan_key_result), key_result_p0205_range);
    // 156 is index 56 and 206 is index 65 + 5 = 70. Indexes 57 to 64 are cleared on the small
    // configuration too, although it has no such ports.
    for (std::uint16_t i = 50; i <= 70; ++i) EXPECT_EQ(addr_clear(i), i >= 56 && i <= 70) << i;
}

TEST_P(PortRefs, Programme0205RefusesBadLines) {
    fill_addr(1);
    fill_addr(3);
    // A known value in the index word shows that a refused line leaves the earlier result alone.
    wr16(chan_row() + chan_p0205_index, 77);
    const OptSnapshot before;
    // Refused are a value other than 00, a first port above the last, port 000 at either end, and
    // a port of group 5.
    for (const std::string line : {"0205101#01", "0205101#10", "0205103101" "00", "0205101103" "01",
                                    "0205501#00", "0205000#00", "0205101000" "00", "0205000103" "00"})
        EXPECT_EQ(key(line), "--P") << line;
    EXPECT_EQ(key("0205101103"), "--P");  // a read takes a single port
    EXPECT_EQ(key("0205501#"), "--P");
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(chan_word(chan_p0205_index), 77);
}

// ---- slot 78: programmes 707, 9158, 9143 ----

struct DestRow {
    const char* prog;
    std::uint8_t variant;
    std::uint8_t* array;
    std::size_t rec_size;
    std::size_t at;
};
// The order matters: tests below take 707 as row 0 and 9143 as row 2.
const DestRow dest_rows[] = {
    {"707", 1, port_cfg, 44, 28},
    {"9158", 2, port_h068_c, 6, 4},
    {"9143", 3, port_h068_b, 6, 4},
};
// Reads the array directly and not through port_dest_word(). For 707 and index 5 the word is at 44
// * 4 + 28 = 204.
std::uint16_t dest_word(const DestRow& r, std::uint16_t p) { return rd16(r.array + r.rec_size * (p - 1u) + r.at); }

TEST_P(PortRefs, Slot78StoresAPortAtTheFirstAndTheLastPort) {
    for (const DestRow& r : dest_rows) {
        const std::string p = r.prog;
        for (const auto& [port, index] : {std::pair<std::string, std::uint16_t>{"101", 1}, {last_port(), last_index()}}) {
            SCOPED_TRACE(p + " " + port);
            const OptSnapshot before;
            EXPECT_EQ(key(p + port + "#" + "801"), p + "=" + port + ",-801P");
            EXPECT_EQ(dest_word(r, index), 449);
            // 449 is 0x01C1, so both bytes differ from the zero word and exactly two changes are
            // due.
            EXPECT_EQ(before.changes().size(), 2u);
            EXPECT_EQ(key(p + port + "#"), p + "=" + port + ",-801c");
            EXPECT_EQ(key(p + port + "#" + "000"), p + "=" + port + ",-000P");
            EXPECT_EQ(dest_word(r, index), 0);
            EXPECT_EQ(key(p + port + "#"), p + "=" + port + ",-000c");
        }
    }
}

TEST_P(PortRefs, Slot78NumbersInPlaceOfAPort) {
    // 707: an outside line 1..96 as 1000 + n.
    EXPECT_EQ(key("707101#012"), "707=101,-012P");
    // The offset of 1000 keeps lines and ports apart: 1012 is read back as 012, while a stored 1
    // is read back as port 101.
    EXPECT_EQ(dest_word(dest_rows[0], 1), 1012);
    EXPECT_EQ(key("707101#"), "707=101,-012c");
    EXPECT_EQ(key("707101#096"), "707=101,-096P");
    EXPECT_EQ(dest_word(dest_rows[0], 1), 1096);
    EXPECT_EQ(key("707101#101"), "707=101,-101P");
    EXPECT_EQ(dest_word(dest_rows[0], 1), 1);
    EXPECT_EQ(key("707101#"), "707=101,-101c");
    // 9143: 999 stands for itself; 9158 has no such value.
    EXPECT_EQ(key("9143101#999"), "9143=101,-999P");
    EXPECT_EQ(dest_word(dest_rows[2], 1), 999);
    EXPECT_EQ(key("9143101#"), "9143=101,-999c");
    // Taken after the accepted lines, so the words already stored for port 101 must survive the
    // refused ones as well.
    const OptSnapshot before;
    for (const std::string line : {"9158101#999", "707101#097", "707101#999", "9143101#998", "707102101205",
                                    "707000#101", "707101000101", "707999#101"})
        EXPECT_EQ(key(line), "--P") << line;
    EXPECT_EQ(key("707101103"), "--P");  // a read takes a single port
    if (!large()) {
        EXPECT_EQ(key("707101#164"), "--P");
    }
    EXPECT_TRUE(before.changes().empty());
}

TEST_P(PortRefs, Slot78RangeSkipsIndexesWithoutAPort) {
    for (const DestRow& r : dest_rows) {
        const std::string p = r.prog;
        SCOPED_TRACE(p);
        // The range runs from index 56 to 66 and stores 69, the index of 205.
        EXPECT_EQ(key(p + "156" + "202" + "205"), p + "=156,202-205P");
        for (std::uint16_t i = 55; i <= 67; ++i) {
            // On the small configuration only 56, 65 and 66 are written. The loop looks one index
            // past each end to catch a range that runs too far.
            const bool port = i >= 56 && i <= 66 && (large() || i <= 56 || i >= 65);
            EXPECT_EQ(dest_word(r, i), port ? 69 : 0) << i;
        }
    }
}

TEST_F(ImageTest, Slot78OtherVariantsAreRefused) {
    const T_PROG_REC r{0, 0x21, {0x33, 0x03, 0x33, 0, 0, 0}, 1, 78, 4, 0, 0};
    T_TERM_REC* rec = term_rec_of(1);
    // The text would be valid for 707, so only the variant can be the cause of the refusal.
    prog_line_set_text(rec, "707=101,-101");
    prog_digit_shift = 0;
    const OptSnapshot before;
    EXPECT_EQ(port_dest_set(rec, r), prog_invalid);
    // Nine characters are "707=101,-", so the read starts right after the dash.
    rec->write_pos = 9;
    EXPECT_EQ(port_dest_get(rec, r), prog_invalid);
    EXPECT_TRUE(before.changes().empty());
    EXPECT_EQ(port_dest_word(4, 1), nullptr);
    // Indexes start at 1, so 0 has no word even for a variant that exists.
    EXPECT_EQ(port_dest_word(1, 0), nullptr);
    EXPECT_EQ(port_dest_word(1, 641), nullptr);
}

// ---- slot 161: programme 711 ----

std::uint16_t pair_of(std::uint16_t p) { return rd16(port_cfg + 44 * (p - 1u) + 26); }

TEST_P(PortRefs, Programme711PairsPorts) {
    EXPECT_EQ(key("711101" + last_port()), "711=101-" + last_port() + "P");
    EXPECT_EQ(pair_of(1), last_index());
    EXPECT_EQ(key("711101"), "711=101-" + last_port() + "c");
    EXPECT_EQ(key("711" + last_port() + "101"), "711=" + last_port() + "-101P");
    EXPECT_EQ(pair_of(last_index()), 1);
    // Partner 000 removes the pairing by storing 0, while 000 as the first port is refused below.
    EXPECT_EQ(key("711101000"), "711=101-000P");
    EXPECT_EQ(pair_of(1), 0);
    EXPECT_EQ(key("711101"), "711=101-000c");

    const OptSnapshot before;
    // A port cannot be paired with itself, and 999 is refused on either side.
    for (const std::string line : {"711101101", "711000101", "711101999", "711999101"})
        EXPECT_EQ(key(line), "--P") << line;
    if (!large()) {
        EXPECT_EQ(key("711101164"), "--P");
    }
    EXPECT_EQ(key("711000"), "--P");
    EXPECT_TRUE(before.changes().empty());
}

}  // namespace
