// Per-trunk settings: handler slots 90, 91, 92, 93, 95, 141, 142, 143, 144,
// 145 and 211, keyed through the emulated terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers/trunk_settings.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

// The reply ends in 'P' when a value was written and in 'c' when one was read. A '#' in place of
// the last trunk leaves that field blank: "*11002#050#" comes back as "110=02,,05-0P", so only
// trunk 2 is addressed.
std::string key(const std::string& text) { return term_key_line(text); }

class TrunkSettings : public ImageSizeTest {
protected:
    static bool large() { return is_board_b() != 0; }
    // The last trunk that fld_get_line2 accepts on the model.
    static int last_trunk() { return large() ? 96 : 48; }
    // 48 and 96 both have two digits, so the text can be spliced straight into a keyed line and
    // into the expected reply without padding.
    static std::string last_text() { return std::to_string(last_trunk()); }
};
VQ_ALL_MODEL_SIZES(TrunkSettings);

// Trunks count from 1 and records from 0, hence t - 1: cfg(2) is trunk_cfg + 26. The helpers below
// differ only in table and record length, and none checks its range, so t must be 1 or more.
std::uint8_t* cfg(int t) { return trunk_cfg + 26 * (t - 1); }
std::uint8_t* h083(int t) { return trunk_h083 + 18 * (t - 1); }
std::uint8_t* h120(int t) { return trunk_h120 + 20 * (t - 1); }
std::uint8_t* h143(int t) { return trunk_h143 + 42 * (t - 1); }
std::uint8_t* h138(int t) { return trunk_h138 + 2 * (t - 1); }
std::uint8_t* h167(int t) { return trunk_h167 + 5 * (t - 1); }

// Each line is answered "--P" and leaves the whole image as it was.
void expect_refused(const std::vector<std::string>& lines) {
    // The snapshot is taken anew for each line, so a write by one refused line is reported under
    // that line's trace and not blamed on the next.
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const ImageSnapshot before;
        EXPECT_EQ(key(line), "--P");
        EXPECT_EQ(before.changes(), Bytes{});
    }
}

// Runs a line through the dispatch (for the range entry that the key entry
// does not run); a GET line gets what the handler appended and 'c'.
std::string dispatch(const std::string& line) {
    // Everything goes through terminal 1's record: the text is put in it first, then the set or
    // get dispatch works on that record.
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    // The last character picks the direction: a line ending in '-' has no value yet and is a GET,
    // anything else is a SET. The line must not be empty, because back() needs a character.
    if (line.back() != '-') return prog_set(rec) == prog_ok ? line + "P" : "--P";
    // The write position has to stand just after the '-', since the handler appends its answer
    // there. After the call it marks the end of the answer and so gives the length of the returned
    // string.
    rec->write_pos = static_cast<std::uint8_t>(line.size());
    if (prog_get(rec) != prog_ok) return "--c";
    return std::string(rec->prog_line, rec->write_pos) + "c";
}

// ---- slot 90 (110, 117): columns of the two 16-bit bitmaps ----

TEST_P(TrunkSettings, Programme110ColumnsOfBothBitmaps) {
    const std::string last = last_text();
    // Column 00 sets all 16 columns of both bitmaps of every trunk of the range.
    EXPECT_EQ(key("*11001" + last + "001#"), "110=01," + last + ",00-1P");
    // Bytes 14 and 15 hold the first bitmap, 24 and 25 the second. Trunks 1 and 2 and the last one
    // stand for the whole range.
    for (int t : {1, 2, last_trunk()})
        for (int b : {14, 15, 24, 25}) EXPECT_EQ(cfg(t)[b], 0xFF) << t << " " << b;
    EXPECT_EQ(key("*11002#050#"), "110=02,,05-0P");
    // Column c is bit (c - 1) % 8 of byte (c - 1) / 8 in each bitmap. Clearing column 5 drops bit
    // 4 of the first byte: 0xFF becomes 0xEF, and the other columns stay set.
    EXPECT_EQ(cfg(2)[14], 0xEF);
    EXPECT_EQ(cfg(2)[24], 0xEF);
    EXPECT_EQ(key("*11002#05#"), "110=02,,05-0c");
    EXPECT_EQ(key("*11002#16#"), "110=02,,16-1c");
    EXPECT_EQ(key("*11001" + last + "000#"), "110=01," + last + ",00-0P");
    EXPECT_EQ(cfg(last_trunk())[25], 0);

    // Column 16 is bit 7 of the second byte.
    const ImageSnapshot before;
    EXPECT_EQ(key("*110" + last + "#161#"), "110=" + last + ",,16-1P");
    // The last trunk's record starts at 26 * 47 = 1222 or 26 * 95 = 2470, depending on the model.
    // Its bitmaps were cleared above, so setting column 16 must show as exactly two bytes going to
    // 0x80.
    const auto at = static_cast<std::size_t>(26 * (last_trunk() - 1));
    EXPECT_EQ(before.changes(), (Bytes{{"trunk_cfg", at + 15, 0x80}, {"trunk_cfg", at + 25, 0x80}}));
}

TEST_P(TrunkSettings, Programme117OnlyTheSecondBitmap) {
    const ImageSnapshot before;
    EXPECT_EQ(key("*1170102001#"), "117=01,02,00-1P");
    Bytes want;
    // The expected changes are built in rising offset order because the two vectors are compared
    // element by element. Bytes 14 and 15 are missing from the list, which proves that 117 leaves
    // the first bitmap alone.
    for (std::size_t t : {0u, 1u})
        for (std::size_t b : {24u, 25u}) want.push_back({"trunk_cfg", 26 * t + b, 0xFF});
    EXPECT_EQ(before.changes(), want);
    EXPECT_EQ(key("*11701#01#"), "117=01,,01-1c");
}

TEST_P(TrunkSettings, Slot90Refusals) {
    cfg(3)[14] = 0x55;
    expect_refused({"*11001#171#", "*11001#012#", "*11000#011#", "*1100501011#", "*110010205#", "*11097#01#"});
    // On the smaller model trunk 49 must be refused both as the first trunk and as the end of a
    // range.
    if (!large()) expect_refused({"*11049#011#", "*1100149011#"});
    // A one-digit last trunk puts the '-' at 11.
    EXPECT_EQ(dispatch("110=01,2,05-1"), "--P");
    EXPECT_EQ(dispatch("110=01,,00-"), "--c");  // no column 0 in a GET
}

// ---- slot 91 (112): 1..16 kept as 0..15 ----

TEST_P(TrunkSettings, Programme112LowNibble) {
    // The high nibble is filled beforehand to show that it survives: 16 is stored as 15 in the low
    // nibble, so 0xA0 becomes 0xAF. A GET adds the 1 back and answers 16.
    cfg(1)[1] = 0xA0;
    const ImageSnapshot before;
    EXPECT_EQ(key("*11201#16#"), "112=01,-16P");
    EXPECT_EQ(before.changes(), (Bytes{{"trunk_cfg", 1, 0xAF}}));
    EXPECT_EQ(key("*11201##"), "112=01,-16c");
    const std::string last = last_text();
    EXPECT_EQ(key("*11202" + last + "01#"), "112=02," + last + "-01P");
    EXPECT_EQ(key("*112" + last + "##"), "112=" + last + ",-01c");
    EXPECT_EQ(cfg(last_trunk())[1], 0);
    expect_refused({"*11201#00#", "*11201#17#", "*1120201##"});
    EXPECT_EQ(dispatch("112=01,2-05"), "--P");
}

// ---- slot 92 (641, 651) ----

TEST_P(TrunkSettings, Slot92ByteValues) {
    struct Case {
        const char* prog;
        std::uint8_t* (*record)(int);
        int byte;
        const char* min;
        const char* max;
        const char* over;
    };
    // 641 keeps 1 to 48 in byte 4 of trunk_cfg, 651 keeps 0 to 32 in byte 14 of trunk_h083. Both
    // run the same steps, with limits written as two digits because they are pasted into the
    // lines.
    for (const Case& c : {Case{"641", cfg, 4, "01", "48", "49"}, Case{"651", h083, 14, "00", "32", "33"}}) {
        SCOPED_TRACE(c.prog);
        const std::string p = c.prog;
        const std::string last = last_text();
        EXPECT_EQ(key("*" + p + "01" + last + c.max + "#"), p + "=01," + last + "-" + c.max + "P");
        for (int t : {1, last_trunk()}) EXPECT_EQ(c.record(t)[c.byte], std::stoi(c.max)) << t;
        // Only trunk 1 is lowered to the minimum here. The last trunk must still answer with the
        // maximum from the range entry, which shows that a blank last trunk limits the write to
        // one record.
        EXPECT_EQ(key("*" + p + "01#" + c.min + "#"), p + "=01,-" + c.min + "P");
        EXPECT_EQ(key("*" + p + "01##"), p + "=01,-" + c.min + "c");
        EXPECT_EQ(key("*" + p + last + "##"), p + "=" + last + ",-" + c.max + "c");
        expect_refused({"*" + p + "01#" + c.over + "#", "*" + p + "00#" + c.min + "#"});
    }
    // Trunk 49 exists only on the large model.
    if (large())
        EXPECT_EQ(key("*64149#05#"), "641=49,-05P");
    else
        expect_refused({"*64149#05#"});
    expect_refused({"*64100#00#"});
}

// ---- slot 93 (no programme): four dial pairs per entry ----

TEST_P(TrunkSettings, Slot93DialPairs) {
    // Starts as invalid so that the first GET has to set it to prog_ok itself. With no programme
    // number to key, the set and get handlers of this slot are called directly with a variant
    // record.
    PROG_SET_RESULT result = prog_invalid;
    const T_PROG_REC h083_b = variant_rec(93, 1);
    const T_PROG_REC h093 = variant_rec(93, 0);
    {
        // Variant 1: pair 2 at bytes 5 and 6 of trunk_h083_b, each two characters low nibble first.
        const ImageSnapshot before;
        // The first character of a pair goes to the low nibble and the second to the high one:
        // "12" is stored as 0x21 and "34" as 0x43.
        EXPECT_EQ(line_set(trunk_dial_set_h093, h083_b, "999=01,,2-12,34"), prog_ok);
        EXPECT_EQ(before.changes(), (Bytes{{"trunk_h083_b", 5, 0x21}, {"trunk_h083_b", 6, 0x43}}));
        EXPECT_EQ(line_get(trunk_dial_get_h093, h083_b, "999=01,,2-", result), "12,34");
        EXPECT_EQ(result, prog_ok);
    }
    {
        // Index 4 writes all four pairs; entries 1..96 on every model; '0' is code 10.
        const ImageSnapshot before;
        EXPECT_EQ(line_set(trunk_dial_set_h093, h093, "999=95,96,4-00,79"), prog_ok);
        Bytes want;
        // Entries 95 and 96 are records 94 and 95 of 12 bytes each. Even bytes take the first
        // value, "00" as 0xAA, and odd bytes the second, "79" as 0x97; the last four bytes of the
        // record stay untouched.
        for (std::size_t t : {94u, 95u})
            for (std::size_t b = 0; b < 8; ++b)
                want.push_back({"trunk_h093", 12 * t + b, std::uint8_t(b % 2 ? 0x97 : 0xAA)});
        EXPECT_EQ(before.changes(), want);
        EXPECT_EQ(line_get(trunk_dial_get_h093, h093, "999=96,,3-", result), "00,79");
    }
    const ImageSnapshot before;
    // In order: an index past 4, 80 as first and as second value, an entry past 96, a reversed
    // range, a one-digit last entry and entry 00.
    for (const char* bad : {"999=01,,5-12,34", "999=01,,1-80,00", "999=01,,1-00,80", "999=97,,1-00,00",
                            "999=02,01,1-00,00", "999=01,2,1-00,00", "999=00,,1-00,00"})
        EXPECT_EQ(line_set(trunk_dial_set_h093, h093, bad), prog_invalid) << bad;
    EXPECT_EQ(before.changes(), Bytes{});
    // Index 4 means all four pairs and works only for a SET; a GET must name a single pair. The
    // next call shows that a GET with a last entry is refused too.
    line_get(trunk_dial_get_h093, h093, "999=01,,4-", result);
    EXPECT_EQ(result, prog_invalid);
    line_get(trunk_dial_get_h093, h093, "999=01,02,1-", result);
    EXPECT_EQ(result, prog_invalid);
}

// ---- slot 95 (333, 323): two ports per trunk ----

TEST_P(TrunkSettings, Programme333TwoPorts) {
    const ImageSnapshot before;
    EXPECT_EQ(key("*33301#101#"), "333=01,-101,P");  // a blank second port repeats the first
    // The ports are 16-bit words at bytes 12 and 22, low byte first. Port 101 is stored as 1, so
    // the high bytes do not change.
    EXPECT_EQ(before.changes(), (Bytes{{"trunk_cfg", 12, 1}, {"trunk_cfg", 22, 1}}));
    EXPECT_EQ(key("*33301##"), "333=01,-101,101c");
    const std::string last = last_text();
    EXPECT_EQ(key("*33302" + last + "801000#"), "333=02," + last + "-801,000P");
    for (int t : {2, last_trunk()}) {
        // A port's first digit counts blocks of 64: 801 gives (8 - 1) * 64 + 1 = 449. Port 000 is
        // stored as 0.
        EXPECT_EQ(rd16(cfg(t) + 12), 449) << t;
        EXPECT_EQ(rd16(cfg(t) + 22), 0) << t;
    }
    EXPECT_EQ(key("*333" + last + "##"), "333=" + last + ",-801,000c");
    if (large()) {
        EXPECT_EQ(key("*33303#928#"), "333=03,-928,P");
        // 928 does not follow the 64-per-hundred rule, which would give 8 * 64 + 28 = 540; it is
        // stored as 576.
        EXPECT_EQ(rd16(cfg(3) + 12), 576);
    } else {
        expect_refused({"*33303#928#", "*33303#401#"});
    }
    // A second port must be blank or have all three digits, so one or two digits are refused.
    // Ports ending in 00 are refused in either place, except 000, and a range may not run
    // backwards.
    expect_refused({"*33301#1011#", "*33301#10112#", "*33301#100#", "*33301#101100#", "*3330201101#"});
    EXPECT_EQ(dispatch("333=01,2-101,101"), "--P");
    EXPECT_EQ(dispatch("333=01,-101,1x1"), "--P");
}

TEST_P(TrunkSettings, Programme323PortsMustBelongToTheTrunksGroup) {
    // Byte 4 is the one that programme 641 writes. Group g is bit (g - 1) % 8 of byte 7 + (g - 1)
    // / 8 in a port's 44-byte record, so group 5 is 0x10 and group 4 is 0x08 in byte 7.
    cfg(1)[4] = 5;                // trunk 1: outside-line group 5
    port_cfg[44 * 1 + 7] = 0x10;  // port 102 in group 5
    port_cfg[44 * 0 + 7] = 0x08;  // port 101 in group 4 only
    cfg(2)[4] = 0;                // trunk 2: no group
    // Either port can cause the refusal. The range 01 to 02 fails because of trunk 1 alone, and
    // trunk 2, which would take the ports, is not written either.
    expect_refused({"*32301#101#", "*32301#102101#", "*3230102102101#"});
    // A port '000' is not tested; a trunk without a group takes any port.
    EXPECT_EQ(key("*32301#102000#"), "323=01,-102,000P");
    EXPECT_EQ(rd16(cfg(1) + 10), 2);
    EXPECT_EQ(rd16(cfg(1) + 20), 0);
    EXPECT_EQ(key("*32302#101#"), "323=02,-101,P");
    EXPECT_EQ(key("*32302##"), "323=02,-101,101c");
    EXPECT_EQ(rd16(cfg(2) + 12), 0);  // 333's words stay
    // Group 48 is bit 7 of byte 12.
    cfg(3)[4] = 48;
    port_cfg[44 * 2 + 12] = 0x80;
    EXPECT_EQ(key("*32303#103#"), "323=03,-103,P");
}

// ---- slots 141 (355) and 142 (356): odd trunks, entry (T + 1) / 2 ----

TEST_P(TrunkSettings, Programme355OddTrunks) {
    const ImageSnapshot before;
    EXPECT_EQ(key("*355011#"), "355=01-1P");
    EXPECT_EQ(key("*355031#"), "355=03-1P");
    EXPECT_EQ(key("*355030#"), "355=03-0P");
    // Trunk 3 was set and then cleared again, so only trunk 1's byte differs. A 1 is stored as
    // 128.
    EXPECT_EQ(before.changes(), (Bytes{{"sys_p355", 0, 128}}));
    // With the lowest bit set as well, the GET must still answer a plain 1.
    sys_p355[1] = 0x81;
    EXPECT_EQ(key("*35503#"), "355=03-1c");
    EXPECT_EQ(key("*35505#"), "355=05-0c");
    const int odd_last = last_trunk() - 1;
    EXPECT_EQ(key("*355" + std::to_string(odd_last) + "1#"), "355=" + std::to_string(odd_last) + "-1P");
    // For an odd trunk T, T / 2 equals the entry number less one: trunk 47 gives 23 and trunk 95
    // gives 47.
    EXPECT_EQ(sys_p355[odd_last / 2], 128);
    expect_refused({"*355021#", "*355012#", "*355001#", "*35502#", "*355" + last_text() + "1#"});
    if (!large()) expect_refused({"*355491#"});
    // Slot 141 answers only for variant 0.
    PROG_SET_RESULT result = prog_ok;
    EXPECT_EQ(line_set(trunk_odd_set_h141, variant_rec(141, 1), "355=01-1"), prog_invalid);
    line_get(trunk_odd_get_h141, variant_rec(141, 1), "355=01-", result);
    EXPECT_EQ(result, prog_invalid);
}

TEST_P(TrunkSettings, Programme356NumberRecords) {
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*3560111234#"), "356=01,1-1234P");
        // The digits are stored as characters. The digit before the number picks one of three
        // tables, which start at 1612, 2140 and 2668, 528 bytes apart, or 48 records of 11 bytes.
        EXPECT_EQ(before.changes(), (Bytes{{"sys_h023", 1612, '1'},
                                           {"sys_h023", 1613, '2'},
                                           {"sys_h023", 1614, '3'},
                                           {"sys_h023", 1615, '4'}}));
        EXPECT_EQ(key("*356011#"), "356=01,1-1234c");
    }
    // Five '9' fill the record with 255; five '0' clear it.
    EXPECT_EQ(key("*35603299999#"), "356=03,2-99999P");
    const std::uint8_t* rec2 = sys_h023 + 2140 + 11;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(rec2[i], 255) << i;
    EXPECT_EQ(key("*356032#"), "356=03,2-99999c");
    EXPECT_EQ(key("*35603200000#"), "356=03,2-00000P");
    for (int i = 0; i < 11; ++i) EXPECT_EQ(rec2[i], 0) << i;
    EXPECT_EQ(key("*356032#"), "356=03,2-00000c");

    // Eleven digits in the last record of table 3; a shorter number clears the rest.
    const std::string t = std::to_string(last_trunk() - 1);
    const std::uint8_t* last = sys_h023 + 2668 + 11 * ((last_trunk() - 1 + 1) / 2 - 1);
    EXPECT_EQ(key("*356" + t + "312345678901#"), "356=" + t + ",3-12345678901P");
    EXPECT_EQ(last[10], '1');
    EXPECT_EQ(key("*356" + t + "3#"), "356=" + t + ",3-12345678901c");
    // Four zeros are an ordinary number, kept as characters, unlike the five zeros that clear a
    // record. The fifth byte held '5' from the longer number and must now be 0.
    EXPECT_EQ(key("*356" + t + "30000#"), "356=" + t + ",3-0000P");
    EXPECT_EQ(last[4], 0);
    EXPECT_EQ(key("*356" + t + "3#"), "356=" + t + ",3-0000c");
    expect_refused({"*356024#", "*3560141234#", "*3560101234#"});
}

// ---- slot 143 (643, 365, 761, 767): entries 1..96 on every model ----

TEST_P(TrunkSettings, Slot143ValuesAndPort) {
    struct Case {
        const char* prog;
        std::uint8_t* (*record)(int);
        int byte;
        const char* good;
        std::vector<std::string> bad;
    };
    // 365 takes 00, as the separate line after the loop shows, while 643 and 761 start at 01; that
    // is why its refused list has only the upper limit.
    const Case cases[] = {{"643", h120, 0, "48", {"00", "49"}},
                          {"365", h143, 0, "32", {"33"}},
                          {"761", h143, 1, "01", {"00", "49"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prog);
        const std::string p = c.prog;
        EXPECT_EQ(key("*" + p + "0196" + c.good + "#"), p + "=01,96-" + c.good + "P");
        for (int t : {1, 96}) EXPECT_EQ(c.record(t)[c.byte], std::stoi(c.good)) << t;
        EXPECT_EQ(key("*" + p + "96##"), p + "=96,-" + c.good + "c");
        std::vector<std::string> bad;
        for (const std::string& v : c.bad) bad.push_back("*" + p + "01#" + v + "#");
        bad.push_back("*" + p + "97#01#");
        bad.push_back("*" + p + "0201" + "01#");
        expect_refused(bad);
    }
    EXPECT_EQ(key("*3650196" "00#"), "365=01,96-00P");
    const ImageSnapshot before;
    EXPECT_EQ(key("*76796#801#"), "767=96,-801P");
    // 801 is 449, or 0x1C1, written low byte first as 0xC1 and 0x01 at bytes 40 and 41 of the last
    // record.
    EXPECT_EQ(before.changes(), (Bytes{{"trunk_h143", 42 * 95 + 40, 0xC1}, {"trunk_h143", 42 * 95 + 41, 0x01}}));
    EXPECT_EQ(key("*76796##"), "767=96,-801c");
    EXPECT_EQ(key("*76701#000#"), "767=01,-000P");
    EXPECT_EQ(key("*76701##"), "767=01,-000c");
    expect_refused({"*76701#100#", "*76701#165#"});
}

// ---- slot 144 (663, 664, 762, 367): two values per entry ----

TEST_P(TrunkSettings, Slot144ValuePairs) {
    {
        const ImageSnapshot before;
        EXPECT_EQ(key("*66301#99#"), "663=01,-99,P");  // B left blank copies A
        EXPECT_EQ(before.changes(), (Bytes{{"trunk_h120", 15, 99}, {"trunk_h120", 16, 99}}));
    }
    EXPECT_EQ(key("*6630296" "0163#"), "663=02,96-01,63P");
    for (int t : {2, 96}) {
        EXPECT_EQ(h120(t)[15], 1);
        EXPECT_EQ(h120(t)[16], 63);
    }
    EXPECT_EQ(key("*66396##"), "663=96,-01,63c");
    EXPECT_EQ(key("*66496#9599#"), "664=96,-95,99P");
    EXPECT_EQ(h120(96)[18], 95);
    EXPECT_EQ(h120(96)[19], 99);
    EXPECT_EQ(key("*76201#1103#"), "762=01,-11,03P");
    // Both values of 762 share one byte: A = 11 is the low nibble 0xB and B = 3 the high nibble,
    // giving 0x3B.
    EXPECT_EQ(h143(1)[38], 0x3B);
    EXPECT_EQ(key("*76201##"), "762=01,-11,03c");
    EXPECT_EQ(key("*36796#0099#"), "367=96,-00,99P");
    EXPECT_EQ(h138(96)[0], 0);
    EXPECT_EQ(h138(96)[1], 99);
    EXPECT_EQ(key("*36796##"), "367=96,-00,99c");
    // 663 takes 1 to 63 and also 99, so 64 and 00 fail for A and 64 fails for B. 664 and 367
    // accept 95 and 99 but not 96. "055" fails because B has only one digit.
    expect_refused({"*66301#64#", "*66301#00#", "*66301#0564#", "*66301#055#", "*66401#96#", "*76201#12#",
                    "*76201#0098#", "*36701#96#", "*36797#01#"});
}

// ---- slot 145 (334): two ports per entry in trunk_h120 ----

TEST_P(TrunkSettings, Programme334TwoPorts) {
    const ImageSnapshot before;
    EXPECT_EQ(key("*33401#201#"), "334=01,-201,P");
    // 201 is (2 - 1) * 64 + 1 = 65. The blank second port gets the same word at byte 10.
    EXPECT_EQ(before.changes(), (Bytes{{"trunk_h120", 8, 65}, {"trunk_h120", 10, 65}}));
    EXPECT_EQ(key("*3340296101801#"), "334=02,96-101,801P");
    for (int t : {2, 96}) {
        EXPECT_EQ(rd16(h120(t) + 8), 1);
        EXPECT_EQ(rd16(h120(t) + 10), 449);
    }
    EXPECT_EQ(key("*33496##"), "334=96,-101,801c");
    expect_refused({"*33401#1011#", "*33401#10180#", "*33401#165#", "*33497#101#"});
}

// ---- slot 211 (169): the preset of trunk_h167, then bits 1-0 of byte 4 ----

TEST_P(TrunkSettings, Programme169PresetAndValue) {
    const std::string last = last_text();
    // Bits 7 to 2 are set beforehand to prove that the value only replaces bits 1 and 0: 0xFC with
    // value 3 becomes 0xFF, while the last trunk ends up with plain 3.
    h167(1)[4] = 0xFC;
    EXPECT_EQ(dispatch("169=01," + last + "-3"), "169=01," + last + "-3P");
    for (int t : {1, last_trunk()}) {
        EXPECT_EQ(h167(t)[0], 7);
        EXPECT_EQ(h167(t)[1], 7);
        EXPECT_EQ(h167(t)[2], 7);
        EXPECT_EQ(h167(t)[3], 5);
    }
    EXPECT_EQ(h167(1)[4], 0xFF);
    EXPECT_EQ(h167(last_trunk())[4], 3);
    EXPECT_EQ(dispatch("169=01,-"), "169=01,-3c");

    const ImageSnapshot before;
    EXPECT_EQ(dispatch("169=02,-1"), "169=02,-1P");
    const std::size_t r = 5;
    // Trunk 2 still holds 7, 7, 7, 5 and 3 from the range entry, so value 1 changes all five bytes
    // of its record.
    EXPECT_EQ(before.changes(), (Bytes{{"trunk_h167", r + 0, 1},
                                       {"trunk_h167", r + 1, 1},
                                       {"trunk_h167", r + 2, 3},
                                       {"trunk_h167", r + 3, 1},
                                       {"trunk_h167", r + 4, 1}}));
    EXPECT_EQ(dispatch("169=02,-2"), "169=02,-2P");
    EXPECT_EQ(h167(2)[2], 3);
    EXPECT_EQ(dispatch("169=02,-"), "169=02,-2c");
    EXPECT_EQ(dispatch("169=02,-0"), "169=02,-0P");
    EXPECT_EQ(h167(2)[3], 5);

    const ImageSnapshot unchanged;
    for (const std::string& bad : {std::string("169=01,-4"), std::string("169=00,-1"), std::string("169=02,01-1"),
                                   std::string("169=01,2-1"), std::string("169=97,-1")})
        EXPECT_EQ(dispatch(bad), "--P") << bad;
    EXPECT_EQ(dispatch("169=01,02-"), "--c");
    EXPECT_EQ(unchanged.changes(), Bytes{});
}

TEST_P(TrunkSettings, Trunk167FillChecksItsArguments) {
    const ImageSnapshot before;
    // Each call breaks one rule: first trunk 0, reversed range, trunk 97, position outside 1 to 4,
    // flag above 1, value outside 1 to 16. Position 5 being refused keeps this function away from
    // byte 4, where the 169 value lives.
    EXPECT_EQ(trunk_h167_fill(0, 1, 1, 0, 1), prog_invalid);
    EXPECT_EQ(trunk_h167_fill(2, 1, 1, 0, 1), prog_invalid);
    EXPECT_EQ(trunk_h167_fill(1, 97, 1, 0, 1), prog_invalid);
    EXPECT_EQ(trunk_h167_fill(1, 1, 0, 0, 1), prog_invalid);
    EXPECT_EQ(trunk_h167_fill(1, 1, 5, 0, 1), prog_invalid);
    EXPECT_EQ(trunk_h167_fill(1, 1, 1, 2, 1), prog_invalid);
    EXPECT_EQ(trunk_h167_fill(1, 1, 1, 0, 0), prog_invalid);
    EXPECT_EQ(trunk_h167_fill(1, 1, 1, 0, 17), prog_invalid);
    EXPECT_EQ(trunk_h167_preset(1, 1, 4), prog_invalid);
    EXPECT_EQ(before.changes(), Bytes{});
    // The flag adds 128; trunks 1..96 on every model.
    EXPECT_EQ(trunk_h167_fill(95, 96, 4, 1, 16), prog_ok);
    // Position 4 is byte 3 of the 5-byte record, and 16 + 128 = 144 is written for both trunks.
    EXPECT_EQ(before.changes(), (Bytes{{"trunk_h167", 5 * 94 + 3, 144}, {"trunk_h167", 5 * 95 + 3, 144}}));
}

}  // namespace
