// Per-port ringing blocks (310 to 313) and the telephone copy (0034), keyed
// through the emulated terminal on every model size.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/ringing_copy.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& keys) { return term_key_line("*" + keys + "#"); }
std::string two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

std::uint8_t* block(int storage) { return port_p310 + 576 * (storage - 1); }

class Ringing : public ImageSizeTest {
protected:
    bool large() const { return GetParam() == 2; }
    int lines() const { return large() ? 96 : 48; }
    // The last port of the configuration and its storage index.
    std::string last_port() const { return large() ? "928" : "896"; }
    int last_storage() const { return large() ? 576 : 544; }
};
VQ_ALL_MODEL_SIZES(Ringing);

struct RingingProg {
    const char* prog;
    bool night;
    int day_at;    // byte of address 1
    int night_at;
    bool lines;    // outside lines (else DIL-IN numbers 1..96)
};
const RingingProg ringing_progs[] = {
    {"310", false, 0, 96, true},
    {"311", true, 0, 96, true},
    {"312", false, 288, 384, false},
    {"313", true, 288, 384, false},
};

// The first and the last port, the first and the last address: the SET line,
// the bytes named and nothing else, the GET line.
TEST_P(Ringing, RoundTripsAtTheEdgesOfPortsAndAddresses) {
    for (const RingingProg& r : ringing_progs) {
        const int addresses = r.lines ? lines() : 96;
        for (const auto& [port, storage] : {std::pair<std::string, int>{"101", 1}, {last_port(), last_storage()}}) {
            for (int a : {1, addresses}) {
                const std::string p = r.prog;
                SCOPED_TRACE(p + " " + port + " " + two(a));
                const ImageSnapshot snap;
                const std::string value = r.night ? "21,35" : "56";
                const std::string keys = p + port + "#" + two(a) + (r.night ? "2135" : "56");
                EXPECT_EQ(key(keys), p + "=" + port + ",," + two(a) + "-" + value + "P");
                std::vector<ImageByte> expect;
                if (r.night) {
                    const std::size_t at = 576 * (storage - 1) + r.night_at + 2 * (a - 1);
                    expect = {{"port_p310", at, 21}, {"port_p310", at + 1, 35}};
                } else {
                    expect = {{"port_p310", std::size_t(576 * (storage - 1) + r.day_at + a - 1), 56}};
                }
                EXPECT_EQ(snap.changes(), expect);
                EXPECT_EQ(key(p + port + "#" + two(a)), p + "=" + port + ",," + two(a) + "-" + value + "c");
            }
        }
    }
}

// Address 0 covers every line of the model (310, 311) or DIL-IN numbers
// 1..96 on every model (312, 313); its GET shows the common value.
TEST_P(Ringing, AddressZeroCoversTheWholeRange) {
    for (const RingingProg& r : ringing_progs) {
        reset_image(GetParam());
        const std::string p = r.prog;
        SCOPED_TRACE(p);
        const int count = r.lines ? lines() : 96;
        const ImageSnapshot snap;
        EXPECT_EQ(key(p + "201#00" + (r.night ? "1112" : "11")).back(), 'P');
        EXPECT_EQ(snap.changes(200).size(), std::size_t(r.night ? 2 * count : count));
        const std::uint8_t* b = block(65);
        for (int a = 1; a <= count; ++a) {
            if (r.night) {
                EXPECT_EQ(b[r.night_at + 2 * (a - 1)], 11);
                EXPECT_EQ(b[r.night_at + 2 * (a - 1) + 1], 12);
            } else {
                EXPECT_EQ(b[r.day_at + a - 1], 11);
            }
        }
        const std::string shown = r.night ? "11,12" : "11";
        EXPECT_EQ(key(p + "201#00"), p + "=201,,00-" + shown + "c");
        // One address that differs: no common value.
        block(65)[(r.night ? r.night_at + 2 * (count - 1) + 1 : r.day_at + count - 1)] = 13;
        EXPECT_EQ(key(p + "201#00"), "--P");
        EXPECT_EQ(key(p + "201#" + two(count)), p + "=201,," + two(count) + "-" + (r.night ? "11,13" : "13") + "c");
    }
}

TEST_P(Ringing, LinesBeyondTheModelAreRefusedDilNumbersAreNot) {
    const ImageSnapshot snap;
    EXPECT_EQ(key("310201#4911"), large() ? "310=201,,49-11P" : "--P");
    EXPECT_EQ(key("310201#9711"), "--P");
    EXPECT_EQ(key("312201#9611"), "312=201,,96-11P");
    EXPECT_EQ(key("312201#9711"), "--P");
    if (!large()) {
        EXPECT_EQ(snap.changes(), (std::vector<ImageByte>{{"port_p310", 576 * 64 + 288 + 95, 11}}));
    }
}

TEST_P(Ringing, OnlyRingingValuesAreAccepted) {
    const struct {
        const char* value;
        bool ok;
    } cases[] = {{"00", true}, {"11", true}, {"17", true}, {"21", true}, {"47", true}, {"51", true},
                 {"56", true}, {"99", true}, {"10", false}, {"18", false}, {"20", false}, {"48", false},
                 {"50", false}, {"57", false}, {"60", false}, {"98", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        for (const char* p : {"310", "312"}) {
            const ImageSnapshot snap;
            const std::string v = c.value;
            EXPECT_EQ(key(std::string(p) + "101#05" + v), c.ok ? std::string(p) + "=101,,05-" + v + "P" : "--P");
            if (!c.ok) {
                EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
            }
        }
        // Either night value.
        const std::string v = c.value;
        EXPECT_EQ(key("311101#05" + v + "11") != "--P", c.ok);
        EXPECT_EQ(key("313101#0511" + v) != "--P", c.ok);
    }
}

TEST_P(Ringing, ABlankSecondNightValueRepeatsTheFirst) {
    EXPECT_EQ(key("311201#0521"), "311=201,,05-21,P");
    EXPECT_EQ(block(65)[96 + 8], 21);
    EXPECT_EQ(block(65)[96 + 9], 21);
    EXPECT_EQ(key("311201#05"), "311=201,,05-21,21c");
    const ImageSnapshot snap;
    EXPECT_EQ(key("311201#05213"), "--P");  // second value of one digit
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
}

// A range runs over the linear ports first..last and leaves out those
// without a storage index (the small model's gaps 157..164).
TEST_P(Ringing, RangesOfPortsSkipPortsWithoutStorage) {
    const ImageSnapshot snap;
    EXPECT_EQ(key("310156201" "0311"), "310=156,201,03-11P");
    const auto changed = snap.changes(200);
    std::vector<ImageByte> expect;
    const int ports = large() ? 10 : 2;  // 156..164 and 201, or 156 and 201
    for (int s = 56; s <= 65; ++s)
        if (large() || s == 56 || s == 65) expect.push_back({"port_p310", std::size_t(576 * (s - 1) + 2), 11});
    EXPECT_EQ(changed.size(), std::size_t(ports));
    EXPECT_EQ(changed, expect);
}

TEST_P(Ringing, RefusedLinesLeaveTheImage) {
    const ImageSnapshot snap;
    for (const char* keys : {"310000#0111", "310201101" "0111", "310999#0111", "311201#0519", "313201#05" "1118"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(key(keys), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    // GET: the range form, and a port without storage.
    EXPECT_EQ(key("310101102" "01"), "--P");
    EXPECT_EQ(key("310000#01"), "--P");
}

TEST_P(Ringing, UnknownVariantsAreRefused) {
    PROG_SET_RESULT result = prog_ok;
    for (std::uint8_t slot : {std::uint8_t{183}, std::uint8_t{184}}) {
        for (std::uint8_t variant : {std::uint8_t{0}, std::uint8_t{3}}) {
            const T_PROG_REC r = variant_rec(slot, variant);
            EXPECT_EQ(line_set(ringing_set, r, "310=101,,01-11"), prog_invalid);
            EXPECT_EQ(line_get(ringing_get, r, "310=101,,01-", result), "");
            EXPECT_EQ(result, prog_invalid);
        }
    }
    EXPECT_EQ(block(1)[0], 0);
}

TEST(RingingValues, TheTableOfValues) {
    int count = 0;
    for (int v = 0; v < 256; ++v) count += ringing_value_ok(static_cast<std::uint8_t>(v)) ? 1 : 0;
    EXPECT_EQ(count, 2 + 4 * 7 + 6);
}

// ---- 0034 ----

class TelephoneCopy : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(keyset_buttons_b, 0, image_size::keyset_buttons_b);
    }
};
VQ_ALL_MODEL_SIZES(TelephoneCopy);

std::uint8_t* buttons(int s) { return keyset_buttons + 848 * (s - 1); }
std::uint8_t* rows(int s) { return keyset_p0034 + 512 * (s - 1); }
std::uint8_t& m051_b8(int s) { return port_m051[18 * (s - 1) + 8]; }
std::uint8_t* mark(int s) { return keyset_p0034_src + 4 * (s - 1); }
void set_kind(int s, int kind) { port_cfg[44 * (s - 1) + 32] = static_cast<std::uint8_t>(kind << 2); }

// Fills the source's records with bytes that differ from every destination.
void fill_source(int s) {
    for (int i = 0; i < 848; ++i) buttons(s)[i] = static_cast<std::uint8_t>(i % 120 + 1);
    for (int i = 144; i <= 846; i += 7) buttons(s)[i] = static_cast<std::uint8_t>(128 + i % 36);
    for (int i = 0; i < 512; ++i) rows(s)[i] = static_cast<std::uint8_t>(i % 200 + 1);
    for (int i = 0; i < 576; ++i) block(s)[i] = static_cast<std::uint8_t>(i % 99 + 1);
    m051_b8(s) = 77;
}

// Destination records: a pattern of their own, with key positions in the
// key map that the copy must clear.
void fill_destination(int s) {
    for (int i = 0; i < 848; ++i) buttons(s)[i] = 200;
    for (int i = 145; i <= 846; i += 11) buttons(s)[i] = 150;
    for (int i = 0; i < 512; ++i) rows(s)[i] = 201;
    for (int i = 0; i < 576; ++i) block(s)[i] = 202;
    m051_b8(s) = 5;
}

// The records of destination d after a copy from s that took the keys (or
// not) and so on.
void expect_copied(int d, int s, bool keys, bool ringing, bool m051) {
    SCOPED_TRACE("destination " + std::to_string(d));
    for (int k = 0; k < 36; ++k) {
        EXPECT_EQ(buttons(d)[4 * k], keys ? buttons(s)[4 * k] : 200);
        EXPECT_EQ(buttons(d)[4 * k + 1], 200);  // byte 1 stays
        EXPECT_EQ(buttons(d)[4 * k + 2], keys ? buttons(s)[4 * k + 2] : 200);
        EXPECT_EQ(buttons(d)[4 * k + 3], keys ? buttons(s)[4 * k + 3] : 200);
    }
    for (int i = 144; i <= 846; ++i) {
        const std::uint8_t src = buttons(s)[i];
        const std::uint8_t before = (i - 145) % 11 == 0 && i >= 145 ? 150 : 200;
        std::uint8_t want = before;
        if (keys) {
            if (before >= 128 && before <= 163) want = 0;
            if (src >= 128 && src <= 163) want = src;
        }
        ASSERT_EQ(buttons(d)[i], want) << "key map byte " << i;
    }
    EXPECT_EQ(buttons(d)[847], 200);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(rows(d)[i], keys && i % 4 != 1 ? rows(s)[i] : 201) << "row byte " << i;
    for (int i = 0; i < 576; ++i) ASSERT_EQ(block(d)[i], ringing ? block(s)[i] : 202) << "ringing byte " << i;
    EXPECT_EQ(m051_b8(d), m051 ? 77 : 5);
}

// Each mode copies its arrays to every destination and marks them all.
TEST_P(TelephoneCopy, EachModeCopiesItsArrays) {
    const struct {
        char mode;
        bool keys, ringing, m051;
    } modes[] = {{'0', true, true, true}, {'1', true, false, false}, {'2', false, true, false},
                 {'3', false, false, true}};
    for (const auto& m : modes) {
        SCOPED_TRACE(std::string("mode ") + m.mode);
        reset_image(GetParam());
        fill_source(1);
        fill_destination(2);
        fill_destination(3);
        fill_destination(4);
        EXPECT_EQ(key(std::string("0034102103101") + m.mode + "#1"),
                  std::string("0034=102,103-101,") + m.mode + "P");
        expect_copied(2, 1, m.keys, m.ringing, m.m051);
        expect_copied(3, 1, m.keys, m.ringing, m.m051);
        expect_copied(4, 1, false, false, false);  // outside the range
        for (int d : {2, 3}) {
            EXPECT_EQ(mark(d)[0], 1);
            EXPECT_EQ(mark(d)[1], 0);
            EXPECT_EQ(mark(d)[2], m.mode - '0');
        }
        EXPECT_EQ(mark(4)[2], 0);
        // The source lies outside the range, and is marked all the same.
        EXPECT_EQ(rd16(mark(1)), 1);
        EXPECT_EQ(mark(1)[2], m.mode - '0');
        EXPECT_EQ(key("0034103#"), std::string("0034=103,-101,") + m.mode + "c");
        EXPECT_EQ(key("0034101#"), std::string("0034=101,-101,") + m.mode + "c");
    }
}

// The source within the range is marked but not copied into; the one-port
// form copies one port.
TEST_P(TelephoneCopy, TheSourceIsMarkedButNotCopiedInto) {
    fill_source(3);
    fill_destination(1);
    fill_destination(2);
    const ImageSnapshot snap;
    EXPECT_EQ(key("0034101103" "1032#1"), "0034=101,103-103,2P");
    EXPECT_EQ(std::memcmp(block(1), block(3), 576), 0);
    EXPECT_EQ(std::memcmp(block(2), block(3), 576), 0);
    for (int d : {1, 2, 3}) {
        EXPECT_EQ(rd16(mark(d)), 3);
        EXPECT_EQ(mark(d)[2], 2);
    }
    EXPECT_EQ(key("0034103#"), "0034=103,-103,2c");

    fill_destination(1);
    EXPECT_EQ(key("0034101#2013#1"), "0034=101,-201,3P");
    EXPECT_EQ(m051_b8(1), 0);  // port 201's byte
    EXPECT_EQ(rd16(mark(1)), 65);
    EXPECT_EQ(key("0034101#"), "0034=101,-201,3c");
    EXPECT_EQ(key("0034201#"), "0034=201,-201,3c");  // the source, outside the one port
    EXPECT_EQ(key("0034102#"), "0034=102,-103,2c");
}

// Ports of kind 1 or 3 take no keys (modes 0, 1) and no mark in those modes;
// modes 2 and 3 copy to them.
TEST_P(TelephoneCopy, PortsOfKindOneOrThreeAreLeftOutInModesZeroAndOne) {
    for (char mode : {'0', '1', '2', '3'}) {
        SCOPED_TRACE(std::string("mode ") + mode);
        reset_image(GetParam());
        fill_source(1);
        fill_destination(2);
        fill_destination(3);
        set_kind(2, 1);
        set_kind(3, 3);
        const bool keys_mode = mode <= '1';
        EXPECT_EQ(key(std::string("0034102103101") + mode + "#1").back(), 'P');
        for (int d : {2, 3}) {
            expect_copied(d, 1, false, !keys_mode && mode == '2', !keys_mode && mode == '3');
            EXPECT_EQ(mark(d)[0], keys_mode ? 0 : 1);
        }
    }
}

// A console terminal 257..260 loses a key that repeats the feature of a key
// copied after it; other terminals keep both.
TEST_P(TelephoneCopy, ConsoleDestinationsDropRepeatedFeatureKeys) {
    fill_source(1);
    for (int k = 0; k < 36; ++k) {
        buttons(1)[4 * k] = 12;
        wr16(buttons(1) + 4 * k + 2, 0);
    }
    for (int k : {0, 4}) {
        buttons(1)[4 * k] = 28;
        wr16(buttons(1) + 4 * k + 2, 7);
    }
    EXPECT_EQ(key("0034501#1011#1"), "0034=501,-101,1P");
    EXPECT_EQ(key("0034102#1011#1"), "0034=102,-101,1P");
    EXPECT_EQ(buttons(257)[0], 12);
    EXPECT_EQ(rd16(buttons(257) + 2), 0);
    EXPECT_EQ(buttons(257)[16], 28);
    EXPECT_EQ(rd16(buttons(257) + 18), 7);
    EXPECT_EQ(buttons(2)[0], 28);
    EXPECT_EQ(rd16(buttons(2) + 2), 7);
    EXPECT_EQ(buttons(2)[16], 28);
}

TEST_P(TelephoneCopy, RefusedLinesLeaveTheImage) {
    fill_source(1);
    set_kind(5, 1);
    const ImageSnapshot snap;
    for (const char* keys : {"00341561011010#", "0034000101" "1010#", "0034101102" "1014#", "0034101102" "1050#",
                             "0034101102" "1052#", "0034105106" "1010#"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(term_key_line(std::string("*") + keys), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
}

TEST_P(TelephoneCopy, GetNeedsOnePortAndAModeOfZeroToThree) {
    EXPECT_EQ(key("0034101#"), "0034=101,-000,0c");
    EXPECT_EQ(key("0034000#"), "--P");
    mark(1)[2] = 4;
    EXPECT_EQ(key("0034101#"), "--P");
    mark(1)[2] = 3;
    wr16(mark(1), 548);
    EXPECT_EQ(key("0034101#"), GetParam() == 2 ? "0034=101,-900,3c" : "0034=101,-000,3c");
}

// The copies alone: the last port with keys, and ports without storage.
TEST_P(TelephoneCopy, CopiesStayWithinTheirArrays) {
    fill_source(1);
    fill_destination(424);
    keyset_copy_buttons(424, 424, 1);
    keyset_copy_rows(424, 424, 1);
    port_copy_ringing(424, 424, 1, 2);
    port_copy_m051_b8(424, 424, 1, 3);
    keyset_copy_mark(424, 424, 1, 3);
    const bool has_424 = GetParam() == 2;  // 764 is a port of the large configuration only
    EXPECT_EQ(buttons(424)[0] == buttons(1)[0], has_424);
    EXPECT_EQ(rows(424)[0] == rows(1)[0], has_424);
    EXPECT_EQ(block(424)[0] == block(1)[0], has_424);
    EXPECT_EQ(mark(424)[2], has_424 ? 3 : 0);

    // Linear 425..552 have storage indexes 449..576, beyond the key tables.
    const ImageSnapshot snap;
    keyset_copy_buttons(425, 552, 1);
    keyset_copy_rows(425, 552, 1);
    keyset_copy_mark(425, 552, 1, 3);  // marks only the source, as the call above did
    keyset_copy_buttons(0, 0, 1);
    keyset_copy_rows(1, 1, 0);
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    port_copy_ringing(552, 552, 1, 2);
    EXPECT_EQ(block(576)[0] == block(1)[0], has_424);
}

}  // namespace
