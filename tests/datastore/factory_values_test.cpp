// The factory values of each model size, the login and mail defaults with
// their settings, and the value table.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "datastore/factory_defaults.h"
#include "datastore/net_defaults.h"
#include "datastore/store_records.h"
#include "engine/codes.h"
#include "engine/port_fields.h"
#include "image/image.h"
#include "platform/digest.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"

namespace {

// Finds the storage index of a printed port number by trying all 640, as the inverse of
// port_index_to_no. Indexes count from 1, which leaves 0 free to mean that no port prints this
// number.
std::uint16_t storage_of(std::uint16_t printed) {
    for (std::uint16_t s = 1; s <= 640; ++s)
        if (port_index_to_no(s) == printed) return s;
    return 0;
}
// Reads the extension number of a port from the first two bytes of its four-byte record, high byte
// first. 0xFFFF means that the model has no such port; 0 means that the port exists but has no
// number.
std::uint16_t number_of(std::uint16_t printed) {
    const std::uint16_t s = storage_of(printed);
    if (s == 0) return 0xFFFF;
    const std::uint8_t* e = port_ext_no + 4 * (s - 1);
    return static_cast<std::uint16_t>(e[0] << 8 | e[1]);
}
std::string ipv4(const std::uint8_t* p) {
    return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." + std::to_string(p[3]);
}
// Takes exactly n bytes, NULs included, so a comparison can cover the terminator or a whole zeroed
// field.
std::string text(const std::uint8_t* p, std::size_t n) { return {reinterpret_cast<const char*>(p), n}; }

class FactoryValues : public FactoryImageSizeTest {
protected:
    // Size 0 is the small model and 2 the large one; size 1 is neither, so a check that tests just
    // one of the two treats it together with the remaining size.
    bool small() const { return GetParam() == 0; }
    bool large() const { return GetParam() == 2; }
};
VQ_ALL_MODEL_SIZES(FactoryValues);

TEST_P(FactoryValues, NumbersThePortsOfTheModel) {
    // "101" is 1, '0' (10), 1: nibbles 0x1A, 0x10.
    EXPECT_EQ(number_of(101), 0x1A10);
    EXPECT_EQ(number_of(501), 0x5A10);
    if (small()) {
        // A keyed 0 is stored as the nibble A, and a plain 0 nibble fills the unused place: 520
        // becomes 5, 2, A, 0.
        EXPECT_EQ(number_of(520), 0x52A0);
        EXPECT_EQ(number_of(521), 0);  // the port has no number on S
        EXPECT_EQ(number_of(113), 0);
    }
    const std::uint16_t virt_last = small() ? 20 : 96;
    // Numbers of the virtual extensions are two-byte entries, the first one at entry 100. The last
    // is entry 119 on the small model and 195 on the others, with 82 A0 for 820 and 89 60 for 896.
    const std::uint8_t* last = sys_h044 + 2 * (99 + virt_last);
    EXPECT_EQ(last[0], small() ? 0x82 : 0x89);
    EXPECT_EQ(last[1], small() ? 0xA0 : 0x60);
    if (small()) {
        EXPECT_EQ(rd16(sys_h044 + 2 * (99 + virt_last + 1)), 0);
    }
    // The copy of 0082 and the number order follow the numbers.
    const std::uint16_t s101 = storage_of(101);
    // The copy uses ten-byte records against four-byte ones in the original, so the same port lies
    // at different offsets, and just the two number bytes are compared.
    EXPECT_EQ(std::memcmp(port_ext_no_b + 10 * (s101 - 1), port_ext_no + 4 * (s101 - 1), 2), 0);
    EXPECT_NE(rd16(name_sort_head_b), 0);
}

TEST_P(FactoryValues, SpotChecksOfEveryDefaultStep) {
    struct Check {
        const char* what;
        std::uint32_t got;
        std::uint32_t want;
    };
    const std::uint8_t* p = port_cfg;
    const Check checks[] = {
        {"sys_m016 byte 3", sys_m016[17 * 59 + 3], 0x7F},
        {"sys_m016 byte 6", sys_m016[6], 0x0F},
        {"sched_m076 byte 11", sched_m076[12 * 979 + 11], 1},
        {"sched_m077 byte 11", sched_m077[12 * 4899 + 11], 1},
        {"port_cfg byte 0", p[0], 228},
        {"port_cfg byte 1", p[44 * 100 + 1], 158},
        {"port_cfg 433 byte 1", p[44 * 432 + 1], 156},
        {"port_cfg 33 byte 1", p[44 * 32 + 1], small() ? 190u : 158u},
        {"port_cfg byte 25", p[44 * 639 + 25], 255},
        {"port_cfg byte 33", p[33], 0x08},
        {"port_cfg byte 39", p[39], 'S'},
        {"trunk_cfg byte 24", trunk_cfg[26 * 95 + 24], 1},
        {"sys_opt_b byte 4", sys_opt_b[4], 'H'},
        {"sys_opt_b word 54", rd16(sys_opt_b + 54), 257},
        {"model telephone", rd16(sys_opt_b + 52), 1},
        {"sys_opt_c word", rd16(sys_opt_c + 4 + 64 * 12 + 32 + 8), 4},
        {"sys_h020", sys_h020[99], ' '},
        {"charge with tax", charge_with_tax(1000), 1100},
        {"sys_m028 word 4", rd16(sys_m028 + 48), 260},
        {"keyset_p0014 byte 5", keyset_p0014[8 * 447 + 5], 161},
        {"port_pair_mark", port_pair_mark[447], 'c'},
        {"sys_h072 word 16", rd16(sys_h072 + 20 * 127 + 16), 900},
        {"sys_h138_c key 12", sys_h138_c[16 * 48 + 11], small() ? 0u : 12u},
        {"sys_h138_c key 8", sys_h138_c[16 * 48 + 7], 8},
        {"sys_m030 byte 0", sys_m030[175 * 48], 7},
        {"port_p310 of 101", port_p310[576 * (storage_of(101) - 1) + 3 * 191], 11},
        {"port_p310 of 501", port_p310[576 * (storage_of(501) - 1)], 'c'},
        {"net_h195 byte 4", net_h195[8 * 639 + 4], 1},
        {"net_h195 entry 0", rd32(net_h195 + 5168), 0x6501A8C0},
        {"net_h195 entry 4 port", rd16(net_h195 + 5168 + 24 + 4), 50012},
        {"net_h195 port 256", rd16(net_h195 + 8 * 256 + 6), 50501},
        {"net_h195 port 275", rd16(net_h195 + 8 * 275 + 6), 50520},
        {"net_h195 port 311", rd16(net_h195 + 8 * 311 + 6), small() ? 0u : 50556u},
        {"net_h195 at 5388", rd16(net_h195 + 5388), 54101},
        {"net_h195 at 5390", rd16(net_h195 + 5390), 60002},
        {"sys_h008_b word 4", rd16(sys_h008_b + 4), 5060},
        {"sys_h008_b last port", rd16(sys_h008_b + 8 + 2 * (small() ? 19 : 55)), small() ? 55200u : 55560u},
        {"sys_h008_b after it", rd16(sys_h008_b + 8 + 2 * (small() ? 20 : 56)), small() ? 0u : 0xA8C0u},
        {"net_cfg byte 747", net_cfg[747], 211},
        {"sys_h039_b port", rd16(sys_h039_b + 8), 51000},
        {"net_h195 server word", rd16(net_h195 + 5124 + 6 * 7), 53008},
        {"port_ver_flags", port_ver_flags[639], 0x0C},
        {"port_h049 byte 30", port_h049[32 * 639 + 30], 0x50},
        {"port_h068_e 639", port_h068_e[5 * 638 + 2], 0x60},
        {"port_h068_e 255", port_h068_e[5 * 254 + 2], 0},
        {"sys_p9297_b byte 12", sys_p9297_b[13 * 167 + 12], 0x3F},
        {"port_h149_l", port_h149_l[0], 0x22},
        {"port_h068_g 423", port_h068_g[4 * 423], 0x08},
        {"trunk_h138", trunk_h138[191], 'c'},
        {"sys_h192 record 48", sys_h192[4 * 48], 0x04},
        {"sys_p9176", rd16(sys_p9176 + 94), 900},
        {"slot_h043 word 55", rd16(slot_h043 + 110), 56560},
        {"slot_h043 word 56", rd16(slot_h043 + 112), 57010},
        {"sys_p9457", rd16(sys_p9457), 65530},
        {"sys_h016 bit 0", sys_h016[2], 1},
        {"trunk_h120 byte 16", trunk_h120[20 * 95 + 16], 'c'},
        {"sys_opt_e byte 79", sys_opt_e[79], 1},
        {"port_h068_d byte 3", port_h068_d[5 * 639 + 3], 0x21},
        {"sys_opt_j byte 20", sys_opt_j[20], 8},
        {"sys_h008 byte 1", sys_h008[1], '3'},
        {"sys_opt_k byte 17", sys_opt_k[17], 0x80},
        {"grp_members row 47", rd16(grp_members + 10502 + 1300 * 47 + 2 * 647), 0xFFFF},
        {"grp_members word 648", rd16(grp_members + 10502 + 2 * 648), 0},
        {"sys_h037 free", sys_h037[8 * 1407], 0xFF},
        {"keyset end mark", keyset_buttons[848 * 447 + 846], 167},
        {"port_m062 byte 17", port_m062[20 * 447 + 17], 28},
        {"port_m062 of 449", port_m062[20 * 448 + 17], 0},
    };
    // Non-fatal checks, so one run reports each wrong value by its label.
    for (const Check& c : checks) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_P(FactoryValues, BoardAddressesByModel) {
    // From here on there are six-byte entries, four address bytes and a 16-bit port. Entry 4
    // therefore has its port at 24 + 4, as the spot checks read it.
    const std::uint8_t* entries = net_h195 + 5168;
    EXPECT_EQ(ipv4(entries), "192.168.1.101");
    EXPECT_EQ(ipv4(entries + 6 * 34), large() ? "192.168.1.148" : "0.0.0.0");
    EXPECT_EQ(ipv4(entries + 6 * 26), large() ? "192.168.1.138" : "0.0.0.0");
    // Entry 25 is filled on sizes 1 and 2, while entry 26 above is filled on the large model
    // alone; the two together fix where the middle model stops.
    EXPECT_EQ(ipv4(entries + 6 * 25), small() ? "0.0.0.0" : "192.168.1.137");
    EXPECT_EQ(ipv4(entries + 6 * 6), small() ? "192.168.1.114" : "192.168.1.114");
    EXPECT_EQ(rd16(net_h195 + 8 * 423 + 6), large() ? 50756 : 0);
    // This address stands by itself behind the entries; the words at 5388 and 5390 in the spot
    // checks follow directly after its four bytes.
    EXPECT_EQ(ipv4(net_h195 + 5384), "192.168.1.210");
    EXPECT_EQ(ipv4(sys_h008_b + 120), "192.168.1.1");
    EXPECT_EQ(ipv4(sys_h008_b + 206), "192.168.1.2");
}

TEST_P(FactoryValues, LabelsAndTheDirectory) {
    // A label record has 40 bytes: the sort name in the first 20 and the displayed name from byte
    // 20, read here up to its NUL.
    auto name = [](const std::uint8_t* rec) { return std::string(reinterpret_cast<const char*>(rec) + 20); };
    // The literal is split before "16" because a hex escape takes every hex digit that follows, so
    // "\x4D16" would be read as one oversized character. The "49" further down is split off for
    // the same reason.
    EXPECT_EQ(name(key_labels + 40 * 15), "\x8A\x4F\x90\xFC\x8E\xA9\x93\xAE\x94\xAD\x90\x4D" "16");
    EXPECT_EQ(name(key_labels + 40 * 16), "");
    EXPECT_EQ(name(key_labels + 40 * 200), "\x92Z\x8Fk\xC0\xDE\xB2\xD4\xD9\x94\xAD\x90M");  // 短縮ﾀﾞｲﾔﾙ発信
    EXPECT_EQ(name(key_labels + 40 * 201), "");
    EXPECT_EQ(name(key_labels + 40 * 700), "\x93\xE0\x90\xFC\x88\xEA\x90\xC4\x89\x9E\x93\x9A");  // 内線一斉応答
    EXPECT_EQ(name(key_labels + 40 * 948), "VMU\x93\xAF\x95\xF1" "49");
    EXPECT_EQ(name(key_labels + 40 * 949), "");
    // Directory rows: feature n at 1000 + n, virtual extension v at v.
    const auto* row = reinterpret_cast<const T_ICMNAME_APL*>(icm_rows + 47 * 1015);
    EXPECT_EQ(std::string(row->name), name(key_labels + 40 * 15));
    // Just the first 14 bytes of the 20-byte sort name are compared with the row's reading.
    EXPECT_EQ(std::string(row->reading, 14), text(key_labels + 40 * 15, 14));
    row = reinterpret_cast<const T_ICMNAME_APL*>(icm_rows + 47 * 96);
    EXPECT_EQ(std::string(row->name), name(trunk_labels + 40 * 95));
}

TEST_P(FactoryValues, LoginAccountsAndMailTexts) {
    // The fields follow one another without gaps: two names of 16 bytes at 750 and 766, then two
    // 32-byte digest fields at 782 and 814. A digest is 32 hex characters and fills its field,
    // leaving no room for a NUL.
    EXPECT_EQ(text(net_cfg + 750, 7), std::string("system\0", 7));
    EXPECT_EQ(text(net_cfg + 766, 6), std::string("admin\0", 6));
    EXPECT_EQ(text(net_cfg + 782, 32), "55cb4deeecccb71ca9d730457f42f685");  // "admin:Qv system:0000"
    EXPECT_EQ(text(net_cfg + 814, 32), std::string(32, '\0'));
    // Port index 1 is 101: MD5 of "user101:Qv system:0000".
    EXPECT_EQ(text(net_cfg + 878, 32), "e8959640b64faa095b98c857bf18b934");
    // The 646 port digests of 32 bytes each end at 878 + 32 * 646 = 21550, and the code lies two
    // bytes further on. rd16 takes the low byte first, so the bytes are 10 1A here, the reverse of
    // their order in port_ext_no.
    EXPECT_EQ(rd16(net_cfg + 878 + 32 * 646 + 2), 0x1A10);  // its extension-number code
    // Stays zero as long as no account_value is set; the settings test below fills the same 32
    // bytes.
    EXPECT_EQ(text(net_cfg + 21582, 32), std::string(32, '\0'));
    EXPECT_EQ(text(sys_w019, 3), std::string("rj\0", 3));
    EXPECT_EQ(text(sys_w019 + 16, 32), "287a90dac1b25a4926bdef6b6ab7209c");
    EXPECT_EQ(text(web_users + 60 * 419, 5), std::string("0000\0", 5));
    // A port without a printed number keeps a zero digest.
    for (std::uint16_t n = 1; n <= 646; ++n)
        if (port_index_to_no(n) == 0) {
            // Checking the first port without a printed number is enough, hence the break. If the
            // model numbers all 646 indexes, nothing is compared.
            EXPECT_EQ(text(net_cfg + 878 + 32 * (n - 1), 32), std::string(32, '\0')) << n;
            break;
        }

    EXPECT_EQ(rd16(web_cfg), 25);
    EXPECT_EQ(rd16(web_cfg + 2), 110);
    EXPECT_EQ(text(web_cfg + 858, 3), std::string("\x97l\0", 3));  // 様
    EXPECT_EQ(text(web_cfg + 159524, 3), std::string("%7\0", 3));
    EXPECT_EQ(text(web_cfg + 159814, 13), std::string("\x98^\x89\xB9\x92\xCA\x92m\x81\x46%1\0", 13));  // 録音通知：%1
    // Reads up to the NUL, so the size check below also fails if the terminator is missing or
    // misplaced. Sizes count bytes, and a Japanese character takes two of them: the last six bytes
    // are "%A", one wide space and "%B".
    const std::string mail(reinterpret_cast<const char*>(web_cfg + 159557));
    EXPECT_EQ(mail.size(), 108u);
    EXPECT_EQ(mail.substr(mail.size() - 6), "%A\x81@%B");  // %A　%B
    const std::string voice(reinterpret_cast<const char*>(web_cfg + 159913));
    EXPECT_EQ(voice.size(), 128u);
    EXPECT_EQ(voice.substr(0, 4), "%6\x82\xAA");  // %6が
}

// The default digests compared above depend on md5_digest, so the routine is checked here by
// itself against known results, the empty input among them.
TEST(FactoryDigest, Md5OfPublishedVectors) {
    const struct {
        const char* in;
        const char* hex;
    } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                 {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                 {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}};
    for (const auto& c : cases) {
        std::uint8_t out[16];
        ASSERT_EQ(md5_digest(c.in, std::strlen(c.in), out), 0u);
        // Room for 32 hex digits and the final NUL. Each snprintf writes two digits and a NUL,
        // which the next round overwrites.
        char hex[33];
        for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", out[i]);
        EXPECT_EQ(std::string(hex), c.hex);
    }
}

// The built-in values are settings; a malformed one falls back to its default.
TEST(FactorySettings, PasswordDigestsAndHostsComeFromTheSettings) {
    ScopedWorkFolder work;
    ScopedConfigFolder config;
    // Has to be written before factory_image, since the settings are taken up while the image is
    // built.
    config.write(
        "[unit]\ndefault_password = 4711\naccount_digest = 0123456789abcdef0123456789abcdef\n"
        "name_server = ns.example.test\nservice_address = 10.1.2.3\n"
        "account_value = ff00000000000000000000000000000000000000000000000000000000000001\n");
    factory_image(1);
    // One password setting reaches several places: this field, the web_users rows and, further
    // down, the digest of each numbered port.
    EXPECT_EQ(text(net_cfg + 846, 5), std::string("4711\0", 5));
    EXPECT_EQ(text(web_users, 4), "4711");
    // A digest given in the settings is stored as it stands and is not worked out again from the
    // new password.
    EXPECT_EQ(text(net_cfg + 782, 32), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(text(net_cfg + 232, 15), std::string("ns.example.test"));
    EXPECT_EQ(net_cfg[232 + 15], 0);
    EXPECT_EQ(ipv4(net_cfg + 96), "10.1.2.3");
    // The 64 hex digits become 32 raw bytes, so the first is 0xFF and the last, at 31, is 0x01.
    // The digest fields, in contrast, keep their hex characters as text.
    EXPECT_EQ(net_cfg[21582], 0xFF);
    EXPECT_EQ(net_cfg[21582 + 31], 0x01);
    std::uint8_t d[16];
    // Port 101 has no digest setting of its own, so the expected value is computed from its user
    // name, the fixed middle part and the new password.
    const char* in = "user101:Qv system:4711";
    md5_digest(in, std::strlen(in), d);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", d[i]);
    EXPECT_EQ(text(net_cfg + 878, 32), hex);

    // Each value breaks its form in another way: a letter among the password digits, a digest that
    // is too short and not hex, and an address part above 255.
    config.write("[unit]\ndefault_password = 12a4\naccount_digest = xyz\nservice_address = 300.1.1.1\n");
    factory_image(1);
    EXPECT_EQ(text(net_cfg + 846, 4), "0000");
    EXPECT_EQ(text(net_cfg + 782, 32), "55cb4deeecccb71ca9d730457f42f685");
    EXPECT_EQ(ipv4(net_cfg + 96), "0.0.0.0");
    // The port digest is back at its default, which shows that nothing of the first password
    // outlives the second build.
    EXPECT_EQ(text(net_cfg + 878, 32), "e8959640b64faa095b98c857bf18b934");
}

TEST(FactoryNetAccessors, FieldsModelIndexAndTextChecks) {
    ScopedWorkFolder work;
    for (std::uint8_t size : {0, 1, 2}) {
        factory_image(size);
        EXPECT_EQ(net_model_index(), size);
        // The accessor returns a pointer into net_cfg itself, so the text changes along with the
        // image.
        EXPECT_EQ(get_service_host(), reinterpret_cast<char*>(net_cfg + 112));
    }
    // From here on the image is the one of size 2, the last that the loop built.
    EXPECT_EQ(net_service_port(), 50010);
    EXPECT_EQ(net_byte(48), 1);
    EXPECT_EQ(net_byte(49), 0);
    std::uint8_t* at = nullptr;
    // Index 9 is the last one accepted; 10 is answered with -1.
    EXPECT_EQ(net_entry_at(9, &at), 0);
    EXPECT_EQ(at, net_cfg + 88);
    EXPECT_EQ(net_entry_at(10, &at), -1);
    EXPECT_EQ(net_ipv4_field(3), nullptr);
    EXPECT_EQ(std::memcmp(net_board_ipv4_copy(0), net_h195 + 5168, 4), 0);
    EXPECT_TRUE(str_fits("abc", 4));
    // The limit is the buffer size including the NUL: "abc" needs exactly 4 and fits, "abcd" would
    // need 5.
    EXPECT_FALSE(str_fits("abcd", 4));
    EXPECT_FALSE(str_fits(nullptr, 4));
    EXPECT_FALSE(str_nonempty_fits("", 4));
    EXPECT_TRUE(str_nonempty_fits("a", 2));
}

TEST(FactoryValueTable, EveryRowCarriesAMarkAndFitsItsArray) {
    EXPECT_TRUE(factory_table_fits());
    // All three kinds of mark must occur, so a table that lost one kind altogether fails even
    // though its rows still fit.
    const FactoryMarkCount c = factory_mark_count();
    EXPECT_GT(c.given, 100u);
    EXPECT_GT(c.chosen, 0u);
    EXPECT_GT(c.continued, 0u);
}

// The routines of the family that nothing calls.
TEST_P(FactoryValues, RoutinesWithoutACaller) {
    // Being static, the counter can be used by a lambda without captures. It also keeps its value
    // from one model size to the next, so it has to be set back to 0 each time.
    static unsigned walked;
    walked = 0;
    linear_port_walk([](std::uint16_t) { ++walked; });
    // Every linear port on the large configuration, fewer on the others.
    EXPECT_EQ(walked == 552u, large());
    EXPECT_GT(walked, 0u);

    // Entry 100 is the number of the first virtual extension. Argument 1 leaves it empty and 3
    // fills it again; the check after feature_code_defaults needs the filled state, so the order
    // of these calls matters.
    numbering_defaults(1);
    EXPECT_EQ(rd16(sys_h044 + 2 * 100), 0);
    numbering_defaults(3);
    EXPECT_NE(rd16(sys_h044 + 2 * 100), 0);
    feature_code_defaults();
    EXPECT_EQ(sys_p0080[0], 0);
    EXPECT_NE(rd16(sys_h044 + 2 * 100), 0);  // the virtual extensions keep their numbers

    // Covers the whole first label record, so that its first and last bytes cannot hold the
    // expected values by accident.
    std::memset(key_labels, 'x', 40);
    keylabel_defaults_small();
    EXPECT_EQ(key_labels[0], 0xB6);
    keylabel_defaults_large();
    EXPECT_EQ(key_labels[39], 0);

    trunk_p280[0] = 7;
    trunk_p280[383] = 9;
    std::array<std::uint8_t, 384> area{};
    trunk_p280_copy(area);
    EXPECT_EQ(area[0], 7);
    EXPECT_EQ(area[383], 9);

    wr16(sys_p163, 1234);
    // Source first, then destination. The move carries the 16-bit value over and leaves 0 behind.
    const ImageValueMove moves[] = {{sys_p163, sys_h038}};
    image_values_move(moves);
    EXPECT_EQ(rd16(sys_h038), 1234);
    EXPECT_EQ(rd16(sys_p163), 0);

    sys_opt_g[0] = 1;
    sys_h196_sync();
    EXPECT_EQ(rd16(sys_h196 + 34), 51000);
    EXPECT_EQ(sys_h196[0] & 1, 1);

    // Enters box 12 in the list, so the first call has nothing to repair. Boxes count from 1 and
    // records are 848 bytes long: box 12 is at 848 * 11, and box 13, which is repaired, at 848 *
    // 12.
    wr16(sys_h049, 12);
    box_key_repair(12);  // listed: nothing
    EXPECT_EQ(keyset_buttons[848 * 11], 12);
    box_key_repair(13);
    EXPECT_EQ(keyset_buttons[848 * 12], 13);
    EXPECT_EQ(rd16(keyset_buttons + 848 * 12 + 2), 13);

    grp_words_update(static_cast<std::uint16_t>(grp_no_base + 1));
    EXPECT_EQ(rd16(grp_words), 0);  // no key table claims the members of the factory image

    set_opt_h_byte(5);
    set_opt_m(6);
    set_opt_n(7);
    set_opt_o(8);
    // 5 + 6 + 7 + 8 = 26 holds if the setters replace the whole byte. Bits kept from the factory
    // values, such as the 0x60 in sys_opt_m, would raise the sum.
    EXPECT_EQ(sys_opt_h[0] + sys_opt_m[0] + sys_opt_n[0] + sys_opt_o[0], 26);
}

}  // namespace
