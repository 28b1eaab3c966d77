// Handler slots 100 and 107: the read-only status programmes, on an image
// seeded with the values the store fills in.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/handlers/status_views.h"
#include "engine/keyin.h"
#include "image/bytes.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& text) { return term_key_line(text); }

class StatusViews : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // Loose arrays keep their bytes between tests; the reset leaves every
        // slot without a unit.
        std::memset(slot_unit_kind_tbl, 255, image_size::slot_unit_kind_tbl);
        std::memset(sys_p0217, 0, image_size::sys_p0217);
        wr16(sys_b0_516 + 22, 0x1234);
        wr16(sys_b0_516 + 24, 0xF000);
        wr16(sys_b0_516 + 26, 0xABCD);
        wr16(sys_b0_516 + 28, 0x0009);
        wr16(sys_b0_516 + 36, 0x0102);
        wr16(sys_b0_516 + 38, 0xFFFF);
        std::memcpy(sys_b0_516 + 58, "MAIN01X", 7);
        std::memcpy(sys_b0_516 + 90, "AB\0CDE", 6);
        std::memcpy(data_version, "0312345", 7);
    }
    bool large() const { return GetParam() == 2; }
};
VQ_ALL_MODEL_SIZES(StatusViews);

// Printed slots 11..18, 21..28 ... are the slot indexes 0, 2, 4 ... in order.
std::uint8_t slot_index_of(std::uint8_t slot) {
    return static_cast<std::uint8_t>(2 * (8 * (slot / 10 - 1) + slot % 10 - 1));
}
// A unit of the given kind in a printed slot.
void put_unit(std::uint8_t slot, std::uint8_t kind) { slot_unit_kind_tbl[slot_index_of(slot)] = kind; }
// The information record r (the record of slot index r - 1).
std::uint8_t* info(std::uint8_t r) { return slot_info + 44 * r; }

TEST_P(StatusViews, VersionWordsOfTheMainUnit) {
    const struct {
        const char* keys;
        const char* reply;
    } cases[] = {
        {"*020100#", "0201=00-ABCDc"}, {"*020101#", "0201=01-0102c"}, {"*020102#", "0201=02-FFFFc"},
        {"*020109#", "0201=09-0009c"}, {"*020198#", "0201=98-1234c"}, {"*020199#", "0201=99-F000c"},
        {"*020190#", "0201=90-0234c"},  // the sum modulo 65536
        {"*020103#", "--P"},           {"*020110#", "--P"},           {"*020119#", "--P"},
        {"*020189#", "--P"},           {"*020197#", "--P"},           {"*020150#", "--P"},
        {"*020111#", "--P"},  // a slot without a unit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(key(c.keys), c.reply);
    }
}

TEST_P(StatusViews, VersionOfAUnit) {
    put_unit(18, 12);
    info(15)[0] = 2;  // slot 18 is slot index 14: record 15
    info(15)[1] = 0x12;
    info(15)[2] = 0x3A;
    EXPECT_EQ(key("*020118#"), large() ? "0201=18-123Ac" : "--P");
    // The record after the slot's own stands in when the own has no field.
    put_unit(11, 254);
    info(2)[0] = 2;
    info(2)[1] = 0x01;
    info(2)[2] = 0x02;
    EXPECT_EQ(key("*020111#"), "0201=11-0102c");
    // Kinds without a version, and a unit without the field, are refused.
    put_unit(12, 9);
    info(3)[0] = 2;
    EXPECT_EQ(key("*020112#"), "--P");
    put_unit(13, 8);
    EXPECT_EQ(key("*020113#"), "--P");
    // Slots 38 and 41..48 belong to the large configuration only.
    put_unit(37, 35);
    put_unit(38, 35);
    put_unit(41, 35);
    info(slot_index_of(37) + 1)[0] = 2;
    info(slot_index_of(38) + 1)[0] = 2;
    info(slot_index_of(41) + 1)[0] = 2;
    EXPECT_EQ(key("*020137#"), "0201=37-0000c");
    EXPECT_EQ(key("*020138#"), large() ? "0201=38-0000c" : "--P");
    EXPECT_EQ(key("*020141#"), large() ? "0201=41-0000c" : "--P");
}

TEST_P(StatusViews, Texts) {
    EXPECT_EQ(key("*020000#"), "0200=00-031234c");
    EXPECT_EQ(key("*020001#"), "0200=01-MAIN01c");
    EXPECT_EQ(key("*020091#"), "0200=91-AB    c");  // ends at a byte 0
    EXPECT_EQ(key("*020090#"), "0200=90-      c");
    sys_b0_516[60] = 255;
    EXPECT_EQ(key("*020001#"), "0200=01-MA    c");  // and at a byte 255
    EXPECT_EQ(key("*020002#"), "--P");
    EXPECT_EQ(key("*020098#"), "--P");
    // A unit's text of four characters shows with two '-'; one of eight
    // shows its first six.
    put_unit(21, 26);
    std::uint8_t* r = info(slot_index_of(21) + 1);
    r[3] = 4;
    std::memcpy(r + 4, "V1.2", 4);
    EXPECT_EQ(key("*020021#"), "0200=21-V1.2--c");
    r[3] = 8;
    std::memcpy(r + 4, "ABCDEFGH", 8);
    EXPECT_EQ(key("*020021#"), "0200=21-ABCDEFc");
    put_unit(22, 26);
    EXPECT_EQ(key("*020022#"), "--P");  // no text
}

TEST_P(StatusViews, EntryValues) {
    for (int n = 1; n <= 99; ++n) sys_p0217[n - 1] = static_cast<std::uint8_t>(n + 100);
    sys_p0217[98] = 255;
    for (int n = 0; n <= 99; ++n) {
        const bool listed = n == 1 || n == 2 || (n >= 11 && n <= 17) || (n >= 21 && n <= 28) ||
                            (n >= 31 && n <= 41) || (n >= 51 && n <= 62) || n == 99;
        char keys[16];
        std::snprintf(keys, sizeof keys, "*0217%02d#", n);
        char reply[32];
        std::snprintf(reply, sizeof reply, "0217=%02d-%03dc", n, n == 99 ? 255 : n + 100);
        EXPECT_EQ(key(keys), listed ? std::string(reply) : "--P") << n;
    }
}

TEST_P(StatusViews, UnitAddress) {
    put_unit(11, 35);
    std::uint8_t* r = info(1);
    r[21] = 1;
    wr32(r + 24, 0xC0A8010A);
    EXPECT_EQ(key("*022211#"), "0222=11-192168001010c");
    put_unit(11, 12);  // another kind: accepted, nothing shown
    EXPECT_EQ(key("*022211#"), "0222=11-c");
    put_unit(12, 254);  // no address
    EXPECT_EQ(key("*022212#"), "0222=12-c");
    EXPECT_EQ(key("*022219#"), "--P");
    EXPECT_EQ(key("*022210#"), "--P");
    EXPECT_EQ(key("*022248#"), large() ? "0222=48-c" : "--P");
}

TEST_P(StatusViews, ValueAndDigitWithoutAddress) {
    wr32(sys_p9310 + 52, 0x89ABCDEF);
    sys_p0218[0] = 7;
    EXPECT_EQ(key("*0203#"), "0203=89ABCDEFc");
    EXPECT_EQ(key("*0218#"), "0218=7c");
}

TEST_P(StatusViews, SetChangesNothing) {
    const ImageSnapshot snap;
    for (const char* line : {"0200=11-1", "0201=11-1", "0217=01-5", "0222=11-1", "0203=1", "0218=1"}) {
        SCOPED_TRACE(line);
        prog_line_set_text(term_rec_of(1), line);
        EXPECT_EQ(prog_set(term_rec_of(1)), prog_ok);
    }
    EXPECT_TRUE(snap.changes().empty());
}

// Variants that no programme record uses.
TEST_P(StatusViews, TerminalDigitOfSlot100) {
    const T_PROG_REC r = variant_rec(100, 2);
    wr16(sys_p0303 + 2 * (95 + 3), 5);
    term_rec[98 * 4 + 6] = 0x3C;
    wr16(sys_p0303 + 2 * (95 + 32), 648);
    term_rec[98 * 647 + 6] = 0x07;
    PROG_SET_RESULT result = 9;
    EXPECT_EQ(line_get(status_get_h100, r, "999=03-", result), "C");
    EXPECT_EQ(result, prog_ok);
    EXPECT_EQ(line_get(status_get_h100, r, "999=32-", result), "7");
    EXPECT_EQ(result, prog_ok);
    // No terminal, a terminal beyond the table, an entry beyond 1..32.
    wr16(sys_p0303 + 2 * (95 + 4), 649);
    wr16(sys_p0303 + 2 * (95 + 5), 65535);
    for (const char* line : {"999=01-", "999=04-", "999=05-", "999=33-", "999=00-"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line_get(status_get_h100, r, line, result), "");
        EXPECT_EQ(result, prog_invalid);
    }
}

TEST_P(StatusViews, FixedTextsAndOtherVariants) {
    PROG_SET_RESULT result = 9;
    sys_b0_516[42] = 'Q';
    sys_b0_516[43] = '7';
    EXPECT_EQ(line_get(status_get_h100, variant_rec(100, 4), "999=", result), "0401-01,Q7");
    EXPECT_EQ(result, prog_ok);
    sys_h107[0] = 0x12;
    sys_h107[1] = 0xAB;
    sys_h107[2] = 0x05;
    EXPECT_EQ(line_get(status_get_h107, variant_rec(107, 4), "999=", result), "12 AB/05");
    EXPECT_EQ(result, prog_ok);
    for (std::uint8_t v : {0, 7, 255}) {
        EXPECT_EQ(line_get(status_get_h100, variant_rec(100, v), "999=", result), "");
        EXPECT_EQ(result, prog_ok);
        EXPECT_EQ(line_get(status_get_h107, variant_rec(107, v), "999=", result), "");
        EXPECT_EQ(result, prog_ok);
    }
}

}  // namespace
