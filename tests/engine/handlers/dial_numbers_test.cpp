// The dial-number settings of slots 181, 186, 190, 191, 204 and 229, keyed
// through the emulated terminal on every model size.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/dial_numbers.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

// A stored SET comes back with a closing 'P' and a GET with a closing 'c'. A refused line of
// either kind comes back as "--P", so the reply text alone separates the outcomes.
std::string key(const std::string& keys) { return term_key_line("*" + keys + "#"); }
// Good for 0 to 99 only, which covers every entry and line number keyed in two digits.
std::string two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

// The dial coding of a number, high nibble first, in `bytes` bytes.
std::vector<std::uint8_t> packed(const std::string& digits, std::size_t bytes) {
    // Every digit takes half a byte and unused places stay 0. For example "987" in 6 bytes gives
    // 0x98, 0x70 and four zero bytes. Digits beyond 2 * bytes are dropped.
    std::vector<std::uint8_t> out(bytes, 0);
    for (std::size_t i = 0; i < digits.size() && i < 2 * bytes; ++i) {
        // '0' is coded as 10 because a zero half byte already means an empty place. "0987" in 2
        // bytes is therefore 0xA9 0x87, and a number that ends in 0 differs from a shorter one.
        const std::uint8_t code = digits[i] == '0' ? 10 : static_cast<std::uint8_t>(digits[i] - '0');
        out[i / 2] = static_cast<std::uint8_t>(out[i / 2] | (i % 2 == 0 ? code << 4 : code));
    }
    return out;
}

// The changes that the bytes at array[at..] make on a cleared image.
std::vector<ImageByte> bytes_at(const char* array, std::size_t at, const std::vector<std::uint8_t>& bytes) {
    std::vector<ImageByte> out;
    // Zero bytes are left out because a snapshot reports only bytes that changed, and a zero
    // written over a zero is no change. "98" in 6 bytes at 553 gives the one entry {553, 0x98}.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != 0) out.push_back({array, at + i, bytes[i]});
    return out;
}
std::vector<ImageByte> operator+(std::vector<ImageByte> a, const std::vector<ImageByte>& b) {
    // The joined list is compared element by element with the snapshot's list, so the operands
    // have to be given in ascending byte order. That is why the number comes first for 185, where
    // the group byte follows it, and second for 161.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class DialNumbers : public ImageSizeTest {
protected:
    // Only model size 2 has 96 outside lines and ports up to 928. The other sizes share the limits
    // of 48 lines and port 896.
    bool large() const { return GetParam() == 2; }
    int lines() const { return large() ? 96 : 48; }
};
VQ_ALL_MODEL_SIZES(DialNumbers);

// One SET and the GET that reads it back, together with the complete set of bytes the SET may
// change. The bytes are written as for a zeroed record, so no two cases of a list may use the same
// one.
struct RoundTrip {
    std::string set_keys;  // without '*' and the final '#'
    std::string line;      // the SET line without 'P'
    std::string get_keys;
    std::string shown;     // the GET line without 'c'
    std::vector<ImageByte> bytes;
};

void run(const std::vector<RoundTrip>& cases) {
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.set_keys);
        // A new snapshot for each case keeps the writes of earlier cases out of the comparison.
        // Since the whole change list is compared, a stray write next to the record fails the case
        // as well.
        const ImageSnapshot snap;
        EXPECT_EQ(key(c.set_keys), c.line + "P");
        EXPECT_EQ(snap.changes(), c.bytes);
        EXPECT_EQ(key(c.get_keys), c.shown + "c");
    }
}

// The first and the last entry of every table.
TEST_P(DialNumbers, NumbersRoundTripInTheFirstAndLastEntry) {
    const std::string last_line = two(lines());
    const std::size_t last_line_at = std::size_t(lines() - 1);
    const std::string last_port = large() ? "928" : "896";
    // Each port has four password bytes. Port 101 is the first port and sits at byte 8, which is 4
    // * (1 + 1). In the same way port 896 counts as 544 and lands at 4 * 545 = 2180, and port 928
    // counts as 576 and lands at 4 * 577 = 2308.
    const std::size_t last_password = 4 * std::size_t((large() ? 576 : 544) + 1);
    // The offsets give the record sizes: 161 uses 4 bytes per entry (entry 32 at 124), 185 uses 7
    // (entry 80 at 553) and 165 and 166 use 6 (entry 16 at 90). 619 reserves 175 bytes per entry
    // and counts from 175, while 763 reserves 42 and counts from 0. The '#' keyed after a line
    // number of 254 or 275 leaves the second line of a range empty.
    run({
        {"161015123456", "161=01-5,123456", "16101", "161=01-5,123456",
         bytes_at("sys_h186", 0, {1}) + bytes_at("sys_h186", 1, packed("123456", 3))},
        {"161328987654", "161=32-8,987654", "16132", "161=32-8,987654",
         bytes_at("sys_h186", 124, {4}) + bytes_at("sys_h186", 125, packed("987654", 3))},
        {"1850116123456789012", "185=01-16,123456789012", "18501", "185=01-16,123456789012",
         bytes_at("sys_p185", 0, packed("123456789012", 6)) + bytes_at("sys_p185", 6, {16})},
        {"185800198", "185=80-01,98", "18580", "185=80-01,98",
         bytes_at("sys_p185", 553, packed("98", 6)) + bytes_at("sys_p185", 559, {1})},
        {"25401#112345678901", "254=01,-1,12345678901", "25401#", "254=01,-1,12345678901",
         bytes_at("trunk_p161", 0, {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', 1})},
        {"254" + last_line + "#0987", "254=" + last_line + ",-0,987", "254" + last_line + "#",
         "254=" + last_line + ",-0,987", bytes_at("trunk_p161", 12 * last_line_at, {'9', '8', '7'})},
        {"27501#12345", "275=01,-12345", "27501#", "275=01,-12345", bytes_at("trunk_p275", 0, packed("12345", 3))},
        {"275" + last_line + "#98", "275=" + last_line + ",-98", "275" + last_line + "#",
         "275=" + last_line + ",-98", bytes_at("trunk_p275", 3 * last_line_at, packed("98", 3))},
        {"2961812345", "296=1-8,12345", "2961", "296=1-8,12345",
         bytes_at("sys_p296", 0, {8}) + bytes_at("sys_p296", 1, packed("12345", 3))},
        {"296205", "296=2-0,5", "2962", "296=2-0,5", bytes_at("sys_p296", 5, packed("5", 3))},
        {"165011123", "165=01-1,123", "16501", "165=01-1,123",
         bytes_at("sys_p165", 0, {1}) + bytes_at("sys_p165", 1, packed("123", 5))},
        {"1651641234567890", "165=16-4,1234567890", "16516", "165=16-4,1234567890",
         bytes_at("sys_p165", 90, {4}) + bytes_at("sys_p165", 91, packed("1234567890", 5))},
        {"1660129876", "166=01-2,9876", "16601", "166=01-2,9876",
         bytes_at("sys_p165_b", 0, {2}) + bytes_at("sys_p165_b", 1, packed("9876", 5))},
        {"166163555", "166=16-3,555", "16616", "166=16-3,555",
         bytes_at("sys_p165_b", 90, {3}) + bytes_at("sys_p165_b", 91, packed("555", 5))},
        {"6190101" "1" "123456789012", "619=01,01,1-123456789012", "6190101" "1", "619=01,01,1-123456789012",
         bytes_at("sys_m030", 177, packed("123456789012", 6))},
        {"6194814" "1" "7", "619=48,14,1-7", "6194814" "1", "619=48,14,1-7",
         bytes_at("sys_m030", 175 * 48 + 2 + 12 * 13, packed("7", 6))},
        {"763011" "1" "123456789012", "763=01,1,1-123456789012", "763011" "1", "763=01,1,1-123456789012",
         bytes_at("trunk_h143", 2, packed("123456789012", 6))},
        {"763963" "1" "45", "763=96,3,1-45", "763963" "1", "763=96,3,1-45",
         bytes_at("trunk_h143", 42 * 95 + 2 + 24, packed("45", 6))},
        {"9141101" "1234", "9141=101-1234", "9141101", "9141=101-1234", bytes_at("sys_h064", 8, packed("1234", 2))},
        {"9141" + last_port + "0987", "9141=" + last_port + "-0987", "9141" + last_port,
         "9141=" + last_port + "-0987", bytes_at("sys_h064", last_password, packed("0987", 2))},
    });
}

TEST_P(DialNumbers, Programme161CategoriesAndClearing) {
    EXPECT_EQ(key("161055123456"), "161=05-5,123456P");
    // Entry 5 starts at 4 * (5 - 1) = 16. The keyed category is not what is stored: 5 becomes 1
    // here, and 8 becomes 4 in the round trip above.
    EXPECT_EQ(sys_h186[16], 1);
    EXPECT_EQ(key("161068123"), "161=06-8,123P");
    EXPECT_EQ(key("16106"), "161=06-8,123c");
    // Entries 5 and 6 hold numbers at this point, so the empty change list also proves that a
    // refused line leaves existing records alone. The lines fail on a category outside 5 to 8, on
    // entry 0 or 33 with a number, on a missing number, and on category 0 with a number.
    const ImageSnapshot snap;
    for (const char* keys : {"161053123456", "161051123456", "161004123456", "161055", "161330123456",
                             "161009123456", "161050123456"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(key(keys), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    // Category 0 without a number is the clear form. With an entry it empties that record alone,
    // which the GET of entry 6 confirms, and with entry 00 it empties the whole table.
    EXPECT_EQ(key("161050"), "161=05-0,P");  // one record
    EXPECT_EQ(key("16105"), "161=05-0,c");
    EXPECT_EQ(key("16106"), "161=06-8,123c");
    EXPECT_EQ(key("161000"), "161=00-0,P");  // all 32
    EXPECT_EQ(key("16106"), "161=06-0,c");
    // Entry 0 is accepted only as the target of a clear. Reading it is refused just like reading
    // an entry past 32.
    EXPECT_EQ(key("16100"), "--P");
    EXPECT_EQ(key("16133"), "--P");
}

TEST_P(DialNumbers, Programme185GroupsAndClearing) {
    EXPECT_EQ(key("1850716" "5"), "185=07-16,5P");
    EXPECT_EQ(key("1858001" "6"), "185=80-01,6P");
    const ImageSnapshot snap;
    // The group must be 1 to 16 when a number follows, and a group without a number is refused
    // too. Entry 0 with a number and entry 81 fall outside the table.
    for (const char* keys : {"1850700" "123", "1850717" "1", "1850005" "1", "1850705", "1858101" "1"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(key(keys), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    // Group 00 with nothing after it clears. Entry 80 must still show its 6 afterwards, and it
    // loses it only through the form with entry 00.
    EXPECT_EQ(key("1850700"), "185=07-00,P");
    EXPECT_EQ(key("18507"), "185=07-00,c");
    EXPECT_EQ(key("18580"), "185=80-01,6c");
    EXPECT_EQ(key("1850000"), "185=00-00,P");
    EXPECT_EQ(key("18580"), "185=80-00,c");
    // The walk covers every byte of the table, group bytes included, and the ASSERT stops at the
    // first one left over instead of reporting each.
    for (std::size_t i = 0; i < image_size::sys_p185; ++i) ASSERT_EQ(sys_p185[i], 0) << i;
}

// Variant 1 of slot 186 (no programme): the same scheme over sys_h186_b,
// entries 1..10 with a value 0..96.
TEST_P(DialNumbers, GroupNumbersOfVariantOne) {
    const T_PROG_REC r = variant_rec(186, 1);
    PROG_SET_RESULT result = prog_invalid;
    EXPECT_EQ(line_set(dial_number_set, r, "999=01-96,123456789012"), prog_ok);
    EXPECT_EQ(line_set(dial_number_set, r, "999=10-01,5"), prog_ok);
    // Records have 7 bytes, six for the number and the value in byte 6. Entry 10 starts at 7 * 9 =
    // 63, and its single digit 5 is stored as 0x50 because the high half byte is filled first.
    EXPECT_EQ(sys_h186_b[6], 96);
    EXPECT_EQ(sys_h186_b[63 + 6], 1);
    EXPECT_EQ(sys_h186_b[63], 0x50);
    EXPECT_EQ(line_get(dial_number_get, r, "999=01-", result), "96,123456789012");
    EXPECT_EQ(result, prog_ok);
    EXPECT_EQ(line_get(dial_number_get, r, "999=10-", result), "01,5");
    // 96 was accepted above, so entry 11 and value 97 are the first ones past each limit.
    const ImageSnapshot snap;
    EXPECT_EQ(line_set(dial_number_set, r, "999=11-01,5"), prog_invalid);
    EXPECT_EQ(line_set(dial_number_set, r, "999=01-97,5"), prog_invalid);
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    line_get(dial_number_get, r, "999=11-", result);
    EXPECT_EQ(result, prog_invalid);
    EXPECT_EQ(line_set(dial_number_set, r, "999=00-00,"), prog_ok);
    EXPECT_EQ(sys_h186_b[6], 0);
    EXPECT_EQ(sys_h186_b[63 + 6], 0);
}

TEST_P(DialNumbers, UnknownVariantsAreRefused) {
    // Starting from prog_ok means that the first GET check passes only if the call really reports
    // prog_invalid.
    PROG_SET_RESULT result = prog_ok;
    const ImageSnapshot snap;
    for (std::uint8_t v : {std::uint8_t{6}, std::uint8_t{9}}) {
        EXPECT_EQ(line_set(dial_number_set, variant_rec(186, v), "999=01-1,123456"), prog_invalid);
        line_get(dial_number_get, variant_rec(186, v), "999=01-", result);
        EXPECT_EQ(result, prog_invalid);
    }
    for (std::uint8_t v : {std::uint8_t{0}, std::uint8_t{3}}) {
        EXPECT_EQ(line_set(carrier_number_set, variant_rec(190, v), "999=01-1,123"), prog_invalid);
        line_get(carrier_number_get, variant_rec(190, v), "999=01-", result);
        EXPECT_EQ(result, prog_invalid);
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
}

// 254: calling and called numbers as plain characters per outside line.
TEST_P(DialNumbers, Programme254LinesAndRanges) {
    EXPECT_EQ(key("25403#012345"), "254=03,-0,12345P");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(trunk_p161 + 24), 5), "12345");
    EXPECT_EQ(trunk_p161[24 + 5], 0);
    EXPECT_EQ(key("25403#"), "254=03,-0,12345c");
    // Five '0': the text is cleared, the flag stored.
    EXPECT_EQ(key("25403#100000"), "254=03,-1,00000P");
    // Bytes 0 to 10 of the record are the text and byte 11 is the flag. The clear must stop before
    // byte 11, or the flag just keyed would be lost.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(trunk_p161[24 + i], 0);
    EXPECT_EQ(trunk_p161[24 + 11], 1);
    EXPECT_EQ(key("25403#"), "254=03,-1,c");
    // Four or six '0' are characters.
    EXPECT_EQ(key("25403#10000"), "254=03,-1,0000P");
    // Only a run of exactly five zeros clears, so both neighbouring lengths have to survive as
    // text and the longer one is read back.
    EXPECT_EQ(key("25403#1000000"), "254=03,-1,000000P");
    EXPECT_EQ(key("25403#"), "254=03,-1,000000c");
    // A range: every line, flag and text.
    EXPECT_EQ(key("2540406" "1" "77"), "254=04,06-1,77P");
    for (int line : {4, 5, 6}) {
        EXPECT_EQ(trunk_p161[12 * (line - 1)], '7');
        EXPECT_EQ(trunk_p161[12 * (line - 1) + 11], 1);
    }
    EXPECT_EQ(trunk_p161[12 * 6 + 11], 0);
    const ImageSnapshot snap;
    for (const std::string& keys : std::vector<std::string>{"25406041" "77", "25403#2" "77", "25400#1" "77",
                                                             "254" + two(lines() + 1) + "#177", "2540306"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(key(keys), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
}

TEST_P(DialNumbers, Programme254RefusesOtherForms) {
    const ImageSnapshot snap;
    // The line is written straight into the terminal because the second field has a single digit
    // here, while the accepted lines above show it either empty or with two digits.
    prog_line_set_text(term_rec_of(1), "254=03,0-1,123");
    EXPECT_EQ(prog_set(term_rec_of(1)), prog_invalid);
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
}

TEST_P(DialNumbers, Programme275ClearsAndRefusesALeadingZero) {
    EXPECT_EQ(key("27503#456"), "275=03,-456P");
    EXPECT_EQ(key("2750305" "789"), "275=03,05-789P");
    for (int line : {3, 4, 5}) EXPECT_EQ(trunk_p275[3 * (line - 1)], 0x78);
    EXPECT_EQ(key("27503#"), "275=03,-789c");
    const ImageSnapshot snap;
    EXPECT_EQ(key("27503#0123"), "--P");
    EXPECT_EQ(key("27503#00"), "--P");
    EXPECT_EQ(key("2750503" "1"), "--P");
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    EXPECT_EQ(key("2750304" "0"), "275=03,04-0P");
    EXPECT_EQ(trunk_p275[6], 0);
    EXPECT_EQ(trunk_p275[9], 0);
    EXPECT_EQ(trunk_p275[12], 0x78);
    EXPECT_EQ(key("27504#"), "275=04,-c");
    EXPECT_EQ(key("2750304"), "--P");  // GET of a range
}

TEST_P(DialNumbers, Programme296CountAndFiveZeros) {
    // These presets fill the half bytes that the programme does not own. The count uses the low
    // half of byte 0, and the five digits use bytes 1 and 2 and the high half of byte 3. A SET
    // that wrote whole bytes would wipe the 5 or the C.
    sys_p296[0] = 0x50;
    sys_p296[3] = 0x0C;
    EXPECT_EQ(key("2961" "3" "1234"), "296=1-3,1234P");
    EXPECT_EQ(sys_p296[0], 0x53);  // the high nibble stays
    EXPECT_EQ(sys_p296[3], 0x0C);  // so does the low nibble of byte 3
    sys_p296[3] = 0;
    // Five zeros empty the number instead of storing five coded zeros, but the count of 2 is still
    // written. The GET therefore shows the count with nothing behind the comma.
    EXPECT_EQ(key("2961" "2" "00000"), "296=1-2,00000P");
    EXPECT_EQ(sys_p296[1], 0);
    EXPECT_EQ(sys_p296[2], 0);
    EXPECT_EQ(sys_p296[3], 0);
    EXPECT_EQ(key("2961"), "296=1-2,c");
    const ImageSnapshot snap;
    // There are two entries and the count ends at 8, so entry 3, count 9 and entry 0 are each one
    // step outside.
    EXPECT_EQ(key("2963" "1" "1"), "--P");
    EXPECT_EQ(key("2961" "9" "1"), "--P");
    EXPECT_EQ(key("2960" "1" "1"), "--P");
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
}

TEST_P(DialNumbers, Programmes165And166NeedThreeDigitsOrTheClearForm) {
    EXPECT_EQ(key("16501" "3" "123"), "165=01-3,123P");
    const ImageSnapshot snap;
    // The lines fail on a number of two digits, on a kind outside 1 to 4, on entry 17 or 0, and on
    // two zeros, which are neither a number of three digits nor the lone 0 that clears.
    for (const char* keys : {"16501" "1" "12", "16501" "0" "123", "16501" "5" "123", "16517" "1" "123",
                             "16500" "1" "123", "16601" "1" "00"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(key(keys), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    // The kind lies in the low three bits. Byte 0 holds 3 here and becomes 0xFB, and the clear
    // must bring it to 0xF8. The reply repeats the keyed kind 1 although kind 0 is what gets
    // stored.
    sys_p165[0] |= 0xF8;
    EXPECT_EQ(key("16501" "1" "0"), "165=01-1,0P");
    EXPECT_EQ(sys_p165[0], 0xF8);  // the kind bits only
    for (int i = 1; i < 6; ++i) EXPECT_EQ(sys_p165[i], 0);
    EXPECT_EQ(key("16501"), "165=01-0,c");
}

// 619 and 763: a destination as two halves of 12 characters.
TEST_P(DialNumbers, ForwardingDestinationsInTwoHalves) {
    // Both programmes use the same layout, 12 bytes per destination after two leading bytes of the
    // entry, and differ in entry size, in the number of destinations and in the digits keyed for
    // one.
    const struct {
        std::string prog;
        std::string entry_dest;  // entry and destination as keyed
        std::string line_head;   // "619=05,02," / "763=05,2,"
        const char* array;
        std::uint8_t* data;
        std::size_t dest_at;     // byte of the destination
        std::size_t entry_at;    // byte of the entry's destination 1
        int dests;
    } tables[] = {
        {"619", "0502", "619=05,02,", "sys_m030", sys_m030, 175 * 5 + 2 + 12, 175 * 5 + 2, 14},
        {"763", "052", "763=05,2,", "trunk_h143", trunk_h143, 42 * 4 + 2 + 12, 42 * 4 + 2, 3},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.prog);
        const std::string head = t.prog + t.entry_dest;
        // The second half waits for a full first half.
        EXPECT_EQ(key(head + "1" "12345678901"), t.line_head + "1-12345678901P");
        // Only 11 of the 12 places of the first half are filled, so a second half would leave a
        // gap inside the number. One more digit makes the same kind of line acceptable.
        EXPECT_EQ(key(head + "2" "5"), "--P");
        EXPECT_EQ(key(head + "1" "123456789012"), t.line_head + "1-123456789012P");
        EXPECT_EQ(key(head + "2" "987"), t.line_head + "2-987P");
        EXPECT_EQ(key(head + "2"), t.line_head + "2-987c");
        // Each half takes 6 of the destination's 12 bytes, so the second half begins at byte 6.
        EXPECT_EQ(std::vector<std::uint8_t>(t.data + t.dest_at + 6, t.data + t.dest_at + 12), packed("987", 6));
        // Setting the first half again clears the second.
        EXPECT_EQ(key(head + "1" "55"), t.line_head + "1-55P");
        // A shorter first half no longer connects to the old second half, so 987 must be gone and
        // not merely hidden.
        EXPECT_EQ(key(head + "2"), t.line_head + "2-c");
        // Half 1 with a lone '0' clears the destination.
        EXPECT_EQ(key(head + "1" "123456789012"), t.line_head + "1-123456789012P");
        EXPECT_EQ(key(head + "2" "9"), t.line_head + "2-9P");
        EXPECT_EQ(key(head + "1" "0"), t.line_head + "1-0P");
        for (int i = 0; i < 12; ++i) EXPECT_EQ(t.data[t.dest_at + i], 0);
        // Destination 0 with half 0 and a lone '0' clears every destination.
        const std::string entry = t.entry_dest.substr(0, 2);
        const std::string zero_dest = t.prog == "619" ? "00" : "0";
        // The destinations are filled with 0x11 and the bytes directly before and after them get
        // marks of their own. Both marks lie inside the same entry, so they show that the clear
        // covers the destinations and not the whole entry.
        for (std::size_t i = 0; i < 12 * std::size_t(t.dests); ++i) t.data[t.entry_at + i] = 0x11;
        t.data[t.entry_at - 1] = 0x22;
        t.data[t.entry_at + 12 * t.dests] = 0x33;
        // A refused line ends in 'P' too, so it is the byte checks that follow which show that the
        // clear took place.
        EXPECT_EQ(key(t.prog + entry + zero_dest + "0" "0").back(), 'P');
        for (std::size_t i = 0; i < 12 * std::size_t(t.dests); ++i) ASSERT_EQ(t.data[t.entry_at + i], 0) << i;
        EXPECT_EQ(t.data[t.entry_at - 1], 0x22);
        EXPECT_EQ(t.data[t.entry_at + 12 * t.dests], 0x33);
        // Other forms with destination or half 0 are refused; so are GETs of them.
        const ImageSnapshot snap;
        // A zero destination and a zero half are valid only together and only with the lone 0.
        // Each line here breaks one part of that combination, apart from the one with half 3,
        // which does not exist.
        EXPECT_EQ(key(t.prog + entry + zero_dest + "1" "5"), "--P");
        EXPECT_EQ(key(head + "0" "5"), "--P");
        EXPECT_EQ(key(head + "0" "0"), "--P");
        EXPECT_EQ(key(t.prog + entry + zero_dest + "1" "0"), "--P");
        EXPECT_EQ(key(head + "3" "5"), "--P");
        EXPECT_EQ(key(head + "0"), "--P");
        EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    }
    // 619 ends at entry 48 and destination 14, and 763 at entry 96 and destination 3.
    EXPECT_EQ(key("619491511"), "--P");
    EXPECT_EQ(key("6190115" "11"), "--P");
    EXPECT_EQ(key("763971" "11"), "--P");
    EXPECT_EQ(key("763014" "11"), "--P");
}

TEST_P(DialNumbers, PasswordNeedsAPortWithStorage) {
    const ImageSnapshot snap;
    EXPECT_EQ(key("9141000" "1234"), "--P");
    EXPECT_EQ(key("9141999" "1234"), "--P");
    // Port 164 has storage only on the large model, so the same keys are stored there and refused
    // elsewhere.
    EXPECT_EQ(key("9141164" "1234"), large() ? "9141=164-1234P" : "--P");
    // On the large model the password for port 164 has just changed the image, so an empty change
    // list can be asked for only on the other sizes.
    if (!large()) {
        EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    }
    EXPECT_EQ(key("9141000"), "--P");
    EXPECT_EQ(key("9141101"), "9141=101-c");
}

// Slot 181 (no programme): four characters and a kind per entry 1..8.
TEST_P(DialNumbers, Slot181KindsAndClearing) {
    PROG_SET_RESULT result = prog_invalid;
    const T_PROG_REC r = variant_rec(181, 0);
    auto set = [&](const char* line) { return line_set(no_rec<prog_set_h181>, r, line); };
    auto get = [&](const char* line) { return line_get(no_rec<prog_get_h181>, r, line, result); };
    // An entry has three bytes, four half bytes for the characters and the kind in the low half of
    // the third. The preset high half belongs to neither and has to survive both the SET, giving
    // 0xF3, and the clear, giving 0xF0.
    sys_h181[2] = 0xF0;
    EXPECT_EQ(set("999=1-3,1234"), prog_ok);
    EXPECT_EQ(sys_h181[0], 0x12);
    EXPECT_EQ(sys_h181[1], 0x34);
    EXPECT_EQ(sys_h181[2], 0xF3);
    EXPECT_EQ(get("999=1-"), "3,1234");
    EXPECT_EQ(set("999=8-1,0009"), prog_ok);
    // Entry 8 starts at 3 * 7 = 21. Leading zeros count as characters here, so "0009" is stored as
    // 0xAA 0xA9 and reads back in full.
    EXPECT_EQ(sys_h181[21], 0xAA);
    EXPECT_EQ(sys_h181[22], 0xA9);
    EXPECT_EQ(get("999=8-"), "1,0009");
    const ImageSnapshot snap;
    // Kind 0 and the text 0000 are valid only as a pair, which is the clear form. Either of them
    // alone is refused, and so is a fourth character that is a space, entries 0 and 9, and kind 4.
    for (const char* line : {"999=1-1,0000", "999=1-0,1234", "999=9-1,1234", "999=0-1,1234", "999=1-4,1234",
                             "999=1-0,000 "}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(set(line), prog_invalid);
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    EXPECT_EQ(set("999=1-0,0000"), prog_ok);
    EXPECT_EQ(sys_h181[0], 0);
    EXPECT_EQ(sys_h181[1], 0);
    EXPECT_EQ(sys_h181[2], 0xF0);
    EXPECT_EQ(get("999=1-"), "0,");
    get("999=9-");
    EXPECT_EQ(result, prog_invalid);
}

}  // namespace
