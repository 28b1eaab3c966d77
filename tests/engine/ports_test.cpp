// Port, line and group accessors, the channel-use copy, the IPv4 entries,
// the small conversions and the key tables.

#include "engine/ports.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/ports_conv.h"
#include "engine/ports_ip.h"
#include "engine/ports_keys.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Shared set-up for the image tests that run once per model size; GetParam() tells a test which
// size it is on. Tests write raw bytes into the image tables and then read them back through the
// accessors, so the offsets in the tests state the table layouts.
class PortsTest : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // IpEntries asserts that refused calls leave each byte of this table 0, so it has to start
        // out cleared.
        std::memset(ip_entry_tbl, 0, sizeof ip_entry_tbl);
        std::memset(keyset_buttons_b, 0, sizeof keyset_buttons_b);
    }
    // Makes port p a wireless sub-port whose own port number is q.
    static void make_sub_port(std::uint16_t p, std::uint16_t q) {
        T_TERM_REC* rec = term_rec_of(p);
        set_term_type(rec, 164);
        rec->sub_type = 1;
        // Records are 32 bytes and ports count from 1, so p must be at least 1; with 0 the write
        // would land before the table.
        wr16(wl_sub_tbl + 32 * (p - 1) + 2, q);
    }
};

TEST_P(PortsTest, WirelessSubPortsMapToTheirBasePort) {
    make_sub_port(20, 453);
    make_sub_port(21, 6);
    make_sub_port(22, 0);   // own number 0: the port itself, made odd
    // 453 leads to 5, which is 448 less. 6 is even and goes down to 5. 0 stands for port 22
    // itself, which goes down to 21.
    EXPECT_EQ(get_wl_base_port(20), 5);
    EXPECT_EQ(get_wl_base_port(21), 5);
    EXPECT_EQ(get_wl_base_port(22), 21);
    EXPECT_EQ(get_wl_base_port(30), 30);  // an ordinary port
    set_term_type(term_rec_of(31), 164);  // type 164 without sub-type 1
    EXPECT_EQ(get_wl_base_port(31), 31);
    // Port numbers out of range come back unchanged, not as an error value.
    for (std::uint16_t p : {0, 649, 65535}) EXPECT_EQ(get_wl_base_port(p), p);

    // 0xC7 has bits 6 and 7 set as well; the expected 7 shows that they are masked off.
    port_cfg[44 * 4 + 2] = 0xC7;  // port 5: key pattern 7
    EXPECT_EQ(ext_kind_of(5), 7);
    // Relies on the sub-port made above: 20 resolves to 5 first, and then port 5's byte is read.
    EXPECT_EQ(ext_kind_of(20), 7);  // through its base port
    EXPECT_EQ(ext_kind_of(0), 255);
    EXPECT_EQ(ext_kind_of(641), 255);
}

TEST_P(PortsTest, ImageFieldAccessorsAndTheirRanges) {
    // Line n uses byte n here, not n - 1. Only the low five bits count: 0xFF gives 31 and 0x25
    // gives 5.
    sys_opt_l[1] = 0xFF;
    sys_opt_l[48] = 0x25;
    EXPECT_EQ(line_attr_of(1), 31);
    EXPECT_EQ(line_attr_of(48), 5);
    EXPECT_EQ(line_attr_of(0), 255);
    EXPECT_EQ(line_attr_of(49), 255);

    // Rows count from 0, so 9999 is the last one and 10000 is refused. The kind is the high half
    // of byte 118: 0x63 gives 6.
    pbook_rows[128 * 9999 + 118] = 0x63;
    EXPECT_EQ(pbook_kind(9999), 6);
    EXPECT_EQ(pbook_kind(10000), 255);
    EXPECT_EQ(pbook_reading_ptr(9999), pbook_rows + 128 * 9999 + 75);
    EXPECT_EQ(pbook_reading_ptr(10000), nullptr);
    std::uint8_t row[128] = {};
    EXPECT_EQ(pbook_rec_unused(0, row), 1);
    // Each of these bytes alone makes the row count as used. It is set back to 0 after the check
    // so that the next round tests one byte only.
    for (int at : {0, 75, 96}) {
        row[at] = 1;
        EXPECT_EQ(pbook_rec_unused(0, row), 0) << at;
        row[at] = 0;
    }
    row[25] = row[118] = 5;  // second number and kind do not count
    EXPECT_EQ(pbook_rec_unused(0, row), 1);

    // hi_port_attr reads byte 26 + (n - 449) of sys_h138_b.
    sys_h138_b[26] = 9;
    // The last port of the range: 26 + (576 - 449) = 153.
    sys_h138_b[153] = 12;
    EXPECT_EQ(hi_port_attr(449), 9);
    EXPECT_EQ(hi_port_attr(576), 12);
    EXPECT_EQ(hi_port_attr(448), 255);
    EXPECT_EQ(hi_port_attr(577), 255);
    EXPECT_EQ(hi_port_usable(449), 1);
    EXPECT_EQ(hi_port_usable(576), 0);
    // The usage flag overrides the attribute: 449 was usable with attribute 9 a moment ago and
    // stops being so once this bit is set.
    sys_h072[14] = 0x80;
    EXPECT_EQ(grp_usage_flag(449), 1);
    EXPECT_EQ(hi_port_usable(449), 0);
    EXPECT_EQ(grp_usage_flag(448), 0);
    EXPECT_EQ(grp_usage_flag(577), 0);
}

TEST_P(PortsTest, PairFlagFallsBackToThePartnerTrunk) {
    // Records are 18 bytes and trunk n is record n - 1; the flag is bit 4 of byte 2. Only trunk 2
    // is marked, so the 1 for trunk 1 can come only from its partner.
    trunk_h083[18 * 1 + 2] = 0x10;  // trunk 2
    EXPECT_EQ(pair_flag_of(1), 1);   // partner of 1 is 2
    EXPECT_EQ(pair_flag_of(2), 1);
    EXPECT_EQ(pair_flag_of(3), 0);
    trunk_h083[18 * 95 + 2] = 0x10;  // trunk 96
    EXPECT_EQ(pair_flag_of(95), 1);
    EXPECT_EQ(pair_flag_of(0), 0);
    EXPECT_EQ(pair_flag_of(97), 0);
}

TEST_P(PortsTest, LineEntries) {
    // Entries are 4 bytes: the port as a 16-bit number, then a flag byte. The 2 written there sets
    // bit 1 and leaves bit 0 clear.
    wr16(line_entry_tbl + 4 * 9, 300);  // line 10
    line_entry_tbl[4 * 9 + 2] = 2;
    wr16(line_entry_tbl + 4 * 95, 640);
    // The search runs from port to line and answers with a line number counted from 1, which
    // leaves 0 free to mean no line.
    EXPECT_EQ(line_index_of_port(300), 10);
    EXPECT_EQ(line_index_of_port(640), 96);
    EXPECT_EQ(line_index_of_port(0), 0);
    EXPECT_EQ(line_index_of_port(641), 0);
    EXPECT_EQ(line_flag_bit0(300), 0);
    EXPECT_EQ(line_flag_bit1(300), 1);
    EXPECT_EQ(line_flag_bit1(5), 0);
    EXPECT_EQ(line_port_of(10), 300);
    EXPECT_EQ(line_port_of(96), GetParam() == 2 ? 640 : 0);  // beyond 48 lines only on the large model
    // This option opens the lines above 48 on the other sizes too, so the same call now gives 640
    // whatever the parameter.
    sys_opt_l[0] = 1;
    EXPECT_EQ(line_port_of(96), 640);
    EXPECT_EQ(line_port_of(0), 0);
    EXPECT_EQ(line_port_of(97), 0);

    // The fifth 4-byte entry, so the index found is 5; 0 means that no entry holds the number.
    wr16(trunk_p280 + 4 * 4, 77);
    EXPECT_EQ(trunk_p280_index(77), 5);
    EXPECT_EQ(trunk_p280_index(78), 0);
    // Port 640 is the 5-byte record 639. The high half of its byte 4 is the result: 0xA1 gives 10.
    port_h068_d[5 * 639 + 4] = 0xA1;
    EXPECT_EQ(port_h068_hi(640), 10);
    EXPECT_EQ(port_h068_hi(0), 0);
    EXPECT_EQ(port_h068_hi(641), 0);
}

TEST_P(PortsTest, PortBitsSyncCopiesByteFourOfEachRecord) {
    // Towards net_h195: low 3 bits of sys_h110[p] into byte 8p + 4, other bits kept.
    sys_h110[0] = 0xFD;
    sys_h110[639] = 0x03;
    net_h195[4] = 0xF0;
    net_h195[8 * 639 + 4] = 0x0F;
    net_h195[0] = 0x55;  // byte 0 of the record is not touched
    // The byte after the 640 port bytes selects the direction: bit 0 set copies towards net_h195.
    // Bit 7 is set as well to show that clearing the direction leaves the other bits alone.
    sys_h110[640] = 0x81;
    port_bits_sync();
    // 0xFD gives its low bits 5, and 0xF0 keeps the rest: 0xF5. For the last port, 0x0F keeps 8
    // and takes 3: 0x0B.
    EXPECT_EQ(net_h195[4], 0xF5);
    EXPECT_EQ(net_h195[8 * 639 + 4], 0x0B);
    EXPECT_EQ(net_h195[0], 0x55);
    EXPECT_EQ(sys_h110[640], 0x80);  // the direction bit is cleared
    EXPECT_EQ(sys_h110[0], 0xFD);

    // The other way while bit 0 is clear.
    net_h195[8 * 10 + 4] = 0x06;
    sys_h110[10] = 0xF8;
    net_h195[4] = 0xF2;
    port_bits_sync();
    // 0xF8 takes the low bits 6 and becomes 0xFE; 0xFD takes 2 from 0xF2 and becomes 0xFA.
    EXPECT_EQ(sys_h110[10], 0xFE);
    EXPECT_EQ(sys_h110[0], 0xFA);
    EXPECT_EQ(net_h195[4], 0xF2);
}

TEST_P(PortsTest, IpEntries) {
    std::uint32_t v = 1;
    EXPECT_EQ(ip_entry_set(0, "192168001101"), 7);
    EXPECT_EQ(ip_entry_set(31, "192168001101"), 7);
    EXPECT_EQ(ip_entry_set(1, nullptr), 6);
    for (std::uint8_t b : ip_entry_tbl) ASSERT_EQ(b, 0);

    EXPECT_EQ(ip_entry_set(1, "192168001101"), 0);
    // Three digits make one byte, stored from byte 8 of the 60-byte record in the order of the
    // text.
    EXPECT_EQ(ip_entry_tbl[8], 192);
    EXPECT_EQ(ip_entry_tbl[9], 168);
    EXPECT_EQ(ip_entry_tbl[10], 1);
    EXPECT_EQ(ip_entry_tbl[11], 101);
    EXPECT_EQ(ip_entry_get(1, &v), 0);
    // The first part of the address is the lowest byte of the number.
    EXPECT_EQ(v, 192u | 168u << 8 | 1u << 16 | 101u << 24);

    EXPECT_EQ(ip_entry_set(30, "010000000001"), 0);  // the last entry stays inside the table
    EXPECT_EQ(ip_entry_tbl[60 * 29 + 8], 10);
    EXPECT_EQ(ip_entry_tbl[60 * 29 + 11], 1);
    // A byte far from the address, to show that an empty text wipes all 60 bytes and not just the
    // four address bytes.
    ip_entry_tbl[60 * 29 + 50] = 7;
    EXPECT_EQ(ip_entry_set(30, ""), 0);  // clears the whole record
    for (int i = 0; i < 60; ++i) EXPECT_EQ(ip_entry_tbl[60 * 29 + i], 0);

    EXPECT_EQ(ip_entry_set(2, "010"), 0);  // a short text reads as padded
    EXPECT_EQ(ip_entry_tbl[60 + 8], 10);
    EXPECT_EQ(ip_entry_tbl[60 + 9], 0);

    EXPECT_EQ(ip_entry_get(0, &v), 7);
    EXPECT_EQ(ip_entry_get(31, &v), 7);
    EXPECT_EQ(ip_entry_get(1, nullptr), 6);
}

TEST(PortsConv, KeyCharsAndNumbers) {
    EXPECT_EQ(keychar_to_code('#'), 12);
    EXPECT_EQ(keychar_to_code('*'), 11);
    EXPECT_EQ(keychar_to_code('0'), 10);
    EXPECT_EQ(keychar_to_code('1'), 1);
    EXPECT_EQ(keychar_to_code('9'), 9);
    EXPECT_EQ(keychar_to_code('A'), 0);
    EXPECT_EQ(keychar_to_code(' '), 0);

    EXPECT_EQ(num_to_bcd8(0), 0u);
    EXPECT_EQ(num_to_bcd8(1234), 0x1234u);
    // The leading 42 does not fit into eight BCD digits and is dropped.
    EXPECT_EQ(num_to_bcd8(4294967295u), 0x94967295u);  // the lowest eight digits

    struct Case {
        const char* text;
        std::uint8_t n;
        std::uint32_t value;
    };
    // A character that is no digit sets the total back to 0 and reading goes on: "1x3" gives 3,
    // "12 " gives 0. The count n, not the end of the text, limits what is read: "123" with 2 gives
    // 12.
    const Case cases[] = {
        {"123", 3, 123}, {"123", 2, 12}, {"007", 3, 7},   {"", 0, 0},        {"9", 0, 0},
        {"1x3", 3, 3},   {"12 ", 3, 0},  {"x12", 3, 12},  {"4294967295", 10, 4294967295u},
    };
    for (const Case& c : cases) EXPECT_EQ(digits_to_num(c.text, c.n), c.value) << c.text << " " << int(c.n);
}

TEST_P(PortsTest, DialDigitClassAndAccommodationNumbers) {
    // The upper six bits are all set, so a result of d & 3 proves that only the low two are read.
    for (std::uint8_t d = 1; d <= 12; ++d) sys_p0080[d - 1] = static_cast<std::uint8_t>(0xFC | (d & 3));
    for (std::uint8_t d = 1; d <= 12; ++d) EXPECT_EQ(dial_digit_class(d), d & 3) << int(d);
    EXPECT_EQ(dial_digit_class(15), 1);
    for (std::uint8_t d : {0, 13, 14, 16}) EXPECT_EQ(dial_digit_class(d), 255) << int(d);

    struct Case {
        std::uint16_t number, port;
    };
    // From 201 on, each hundred holds 56 numbers after port 84: 356 gives 84 + 56 + 56 = 196. The
    // first hundred ends at 160, and numbers in the gaps give 0.
    for (const Case c : {Case{101, 1}, Case{160, 60}, Case{161, 0}, Case{200, 0}, Case{201, 85}, Case{256, 140},
                         Case{301, 141}, Case{356, 196}, Case{401, 197}, Case{456, 252}, Case{457, 0}, Case{0, 0}})
        EXPECT_EQ(acc_no_to_index16(c.number), c.port) << c.number;
}

TEST_P(PortsTest, KeyEntriesAndLampCodes) {
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(2, 3, &kind, &code);
    EXPECT_EQ(kind, keyset_buttons + 848 + 8);
    EXPECT_EQ(code, keyset_buttons + 848 + 10);
    // Extended keys start at 37 in a table of their own, and terminal 258 has the second block
    // there. Key 37 is slot 1 and key 166 is slot 130, both k - 36.
    key_data_ptrs(258, 37, &kind, &code);
    EXPECT_EQ(kind, keyset_buttons_b + 1172 + 4);
    key_data_ptrs(258, 166, &kind, &code);
    EXPECT_EQ(kind, keyset_buttons_b + 1172 + 4 * 130);
    key_data_ptrs(5, 40, &kind, &code);  // another terminal's extended keys: terminal 257's
    EXPECT_EQ(kind, keyset_buttons_b + 16);
    // Both pointers still hold addresses from the calls above, so null here shows that a refused
    // call overwrites them.
    for (const auto& [t, k] : {std::pair<int, int>{1, 0}, {1, 167}, {0, 1}, {449, 1}}) {
        key_data_ptrs(static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(k), &kind, &code);
        EXPECT_EQ(kind, nullptr) << t << "," << k;
        EXPECT_EQ(code, nullptr);
    }

    struct Case {
        std::uint16_t key;
        std::uint8_t lamp;
    };
    // Up to key 36 the code is the key plus 15, from 37 on plus 23. Key 129 breaks the pattern
    // with 150 instead of 152.
    for (const Case c : {Case{0, 0}, Case{1, 16}, Case{36, 51}, Case{37, 60}, Case{128, 151}, Case{129, 150},
                         Case{130, 153}, Case{166, 189}, Case{167, 0}})
        EXPECT_EQ(key_lamp_code(c.key), c.lamp) << c.key;
    const std::uint8_t msg[4] = {0, 0, 0, 0x21};
    EXPECT_EQ(key_lamp_send(msg, 1, 1, 0), 1);  // nothing is sent; the message step answers
}

// Sets key k of terminal t.
void put_key(std::uint16_t t, std::uint16_t k, std::uint8_t kind, std::uint16_t code) {
    // The pointers are written through unchecked, so t and k must be a pair that key_data_ptrs
    // accepts.
    std::uint8_t* pk = nullptr;
    std::uint8_t* pc = nullptr;
    key_data_ptrs(t, k, &pk, &pc);
    *pk = kind;
    wr16(pc, code);
}

std::pair<int, int> get_key(std::uint16_t t, std::uint16_t k) {
    std::uint8_t* pk = nullptr;
    std::uint8_t* pc = nullptr;
    key_data_ptrs(t, k, &pk, &pc);
    return {*pk, rd16(pc)};
}

TEST_P(PortsTest, DedupeClearsOtherKeysWithTheSameFeature) {
    put_key(3, 1, 28, 4);
    put_key(3, 7, 28, 4);
    put_key(3, 36, 28, 4);
    put_key(3, 8, 28, 5);   // another code
    put_key(3, 9, 76, 4);   // another kind
    put_key(4, 1, 28, 4);   // another terminal
    // Key 1 is the one to keep. Its duplicates turn into default keys, kind 12 with code 0, while
    // a match in only the kind or only the code is left alone.
    key_dedupe(nullptr, 3, 1);
    EXPECT_EQ(get_key(3, 1), std::make_pair(28, 4));
    EXPECT_EQ(get_key(3, 7), std::make_pair(12, 0));
    EXPECT_EQ(get_key(3, 36), std::make_pair(12, 0));
    EXPECT_EQ(get_key(3, 8), std::make_pair(28, 5));
    EXPECT_EQ(get_key(3, 9), std::make_pair(76, 4));
    EXPECT_EQ(get_key(4, 1), std::make_pair(28, 4));

    // A kind outside the feature kinds does nothing.
    put_key(3, 10, 30, 9);
    put_key(3, 11, 30, 9);
    key_dedupe(nullptr, 3, 10);
    EXPECT_EQ(get_key(3, 11), std::make_pair(30, 9));

    // A default key with code 0 rewrites every other default key to itself.
    put_key(3, 12, 12, 0);
    key_dedupe_quiet(3, 12);
    EXPECT_EQ(get_key(3, 12), std::make_pair(12, 0));
    EXPECT_EQ(get_key(3, 7), std::make_pair(12, 0));

    // Terminals 257..260 include their extended keys.
    put_key(259, 2, 156, 50);
    put_key(259, 100, 156, 50);
    put_key(259, 166, 156, 50);
    // The same feature on a neighbouring terminal's extended key, which must survive the clearing
    // on 259.
    put_key(258, 100, 156, 50);
    // Has to run before the clearing: keys 2, 100 and 166 all match at this point, and the lowest
    // is returned.
    EXPECT_EQ(key_find_code50(259), 2);
    key_dedupe(nullptr, 259, 2);
    EXPECT_EQ(get_key(259, 100), std::make_pair(12, 0));
    EXPECT_EQ(get_key(259, 166), std::make_pair(12, 0));
    EXPECT_EQ(get_key(258, 100), std::make_pair(156, 50));
    EXPECT_EQ(key_find_code50(3), 0);
}

// Without this the TEST_P cases have no parameter values and do not run.
VQ_ALL_MODEL_SIZES(PortsTest);

}  // namespace
