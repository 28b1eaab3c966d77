// Extension numbers (0082), unit information (0207), the flags of the
// records of 0301 and the terminal flags of 0211 and 0302.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/extension_numbers.h"
#include "engine/keyin.h"
#include "engine/prog_table.h"
#include "engine/slots.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

std::string key(const std::string& text) { return term_key_line(text); }

// The snapshot is taken before the keys are sent, so a handler that stores something and then
// refuses the line fails here too.
void expect_refused(const std::string& keys) {
    SCOPED_TRACE(keys);
    const ImageSnapshot before;
    EXPECT_EQ(key(keys), "--P");
    EXPECT_EQ(before.changes(), Bytes{});
}

// Two packed bytes, first byte high.
std::uint16_t packed(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
// Storage indexes count from 1 and entries are four bytes long, with the number in the first two.
std::uint8_t* port_no(int storage) { return port_ext_no + 4 * (storage - 1); }
// Virtual extension 1 is word 100 of the table, at byte offset 200.
std::uint8_t* virt_no(int nn) { return sys_h044 + 2 * (99 + nn); }

// A member counts as linked when the head names it or the first word of its four-byte link entry
// is not zero. Its position in the order is not checked.
bool in_number_order(std::uint16_t member) {
    return rd16(name_sort_head_b) == member || rd16(name_sort_links_b + 4 * member) != 0;
}

// ---- 0082 ----

class ExtensionNumbers : public ImageSizeTest {
protected:
    // Each byte holds the length less one and is indexed by the key code less one; '0' has code 10
    // and therefore uses index 9.
    void SetUp() override {
        ImageSizeTest::SetUp();
        sys_p0080[0] = 2;  // numbers beginning with '1': three digits
        sys_p0080[1] = 3;  // '2': four digits
        sys_p0080[9] = 0;  // '0': one digit
    }
    bool large() const { return GetParam() == 2; }
};
VQ_ALL_MODEL_SIZES(ExtensionNumbers);

// The first and last port of each configuration and the first and last
// virtual extension: storage index (0 for a virtual one) and entry NN.
TEST_P(ExtensionNumbers, StoresAndShowsTheNumberOfEveryHolder) {
    struct Case {
        const char* address;
        int storage;  // port storage index, or 0 for virtual extension nn
        int nn;
        bool large_only;
    };
    // Addresses 1xx map to storage by subtracting 100, and those from 801 on by subtracting 352:
    // 899 gives 547 and 928 gives 576. The large_only addresses must be refused on the other model
    // sizes.
    const Case cases[] = {
        {"101", 1, 0, false},   {"156", 56, 0, false},  {"164", 64, 0, true},  {"801", 449, 0, false},
        {"896", 544, 0, false}, {"899", 547, 0, true},  {"928", 576, 0, true}, {"001", 0, 1, false},
        {"096", 0, 96, false},
    };
    for (const Case& c : cases) {
        if (c.large_only && !large()) {
            expect_refused(std::string("*0082") + c.address + "123#");
            continue;
        }
        SCOPED_TRACE(c.address);
        reset_image(GetParam());
        // The reset discards the length entered by SetUp, and without it the three digits of 123
        // would not be sure to fit.
        sys_p0080[0] = 2;
        EXPECT_EQ(key(std::string("*0082") + c.address + "123#"), std::string("0082=") + c.address + "-123P");
        const std::uint8_t* entry = c.storage != 0 ? port_no(c.storage) : virt_no(c.nn);
        // Digits are packed from the left and the unused last nibble stays 0, so 123 reads as
        // 0x1230.
        EXPECT_EQ(packed(entry), 0x1230);
        // The order list numbers ports by storage index and virtual extensions from 641 on, so 096
        // is member 736.
        EXPECT_TRUE(in_number_order(static_cast<std::uint16_t>(c.storage != 0 ? c.storage : 640 + c.nn)));
        EXPECT_EQ(key(std::string("*0082") + c.address + "#"), std::string("0082=") + c.address + "-123c");
    }
}

TEST_P(ExtensionNumbers, RefusedLinesChangeNothing) {
    for (const char* keys : {
             "*0082000123#", "*0082097123#", "*0082100123#",  // no port, no entry 97
             "*008210112#", "*00821011234#",                  // '1' takes three digits
             "*0082101234#", "*0082101023#",                  // '2' takes four, '0' one
             "*0082165123#", "*0082965123#",                  // ports of no configuration
         })
        expect_refused(keys);
    // Reads without a value are refused for the same bad addresses, and for 999, which stands for
    // a release and has no number to show.
    for (const char* keys : {"*0082000#", "*0082097#", "*0082999#"}) expect_refused(keys);
}

TEST_P(ExtensionNumbers, LengthFollowsTheFirstDigit) {
    const struct {
        bool shorter_ok;
        const char* keys;
        const char* line;
    } cases[] = {
        {false, "*008210112#", "--P"},
        {true, "*008210112#", "0082=101-12P"},
        {true, "*00821011234#", "--P"},
        {false, "*00821012345#", "0082=101-2345P"},
        {false, "*00821010#", "0082=101-0P"},
        {true, "*00821010#", "0082=101-0P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // With the option on, a number may be shorter than the length set for its first digit but
        // not longer: 12 passes where three digits are set, 1234 does not.
        sys_opt_g[1] = c.shorter_ok ? 1 : 0;
        EXPECT_EQ(key(c.keys), c.line);
    }
}

// A number given to one holder is taken from every other, the features
// included; 999 takes it from the ports and virtual extensions only.
TEST_P(ExtensionNumbers, ANumberHasOneHolder) {
    ASSERT_EQ(key("*0082105123#"), "0082=105-123P");
    // This store already takes the number from port 105; the checks for both earlier holders
    // follow the store for 107.
    ASSERT_EQ(key("*0082001123#"), "0082=001-123P");
    // The feature's number is written straight into its table, packed as 0x1230, so that the purge
    // by 0082 can be seen without going through the feature programme.
    ext_h044[2 * 500] = 0x12;
    ext_h044[2 * 500 + 1] = 0x30;
    EXPECT_EQ(key("*0082107123#"), "0082=107-123P");
    EXPECT_EQ(packed(port_no(5)), 0);
    EXPECT_EQ(packed(virt_no(1)), 0);
    EXPECT_EQ(packed(ext_h044 + 2 * 500), 0);
    EXPECT_EQ(packed(port_no(7)), 0x1230);
    EXPECT_TRUE(in_number_order(7));

    ASSERT_EQ(key("*0082002123#"), "0082=002-123P");
    EXPECT_EQ(packed(port_no(7)), 0);
    // The store for 107 cleared this word, so it is planted again before the release.
    ext_h044[2 * 500] = 0x12;
    ext_h044[2 * 500 + 1] = 0x30;
    // The release answers like a store, yet 002 loses its number and the feature's word remains.
    EXPECT_EQ(key("*0082999123#"), "0082=999-123P");
    EXPECT_EQ(packed(virt_no(2)), 0);
    EXPECT_EQ(packed(ext_h044 + 2 * 500), 0x1230);  // features keep it
    EXPECT_EQ(key("*0082002#"), "0082=002-c");
}

// A value that does not begin with a digit, through the dispatch.
TEST_P(ExtensionNumbers, AValueBeginningWithAnythingButADigitIsRefused) {
    T_TERM_REC* rec = term_rec_of(1);
    for (const char* line : {"0082=101-*12", "0082=101- 12", "0082=101-#12"}) {
        SCOPED_TRACE(line);
        // The line is placed in the terminal and handed to prog_set directly, so the refusal has
        // to come from the set path and not from key entry.
        prog_line_set_text(rec, line);
        EXPECT_EQ(prog_set(rec), prog_invalid);
    }
}

// ---- 0207 ----

class UnitInfo : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // Both tables start at zero so that slots not filled by the test count as empty; slot 09,
        // for example, then shows 255.
        std::memset(slot_unit_kind_tbl, 0, image_size::slot_unit_kind_tbl);
        std::memset(slot_sub_c_tbl, 0, image_size::slot_sub_c_tbl);
    }
};
VQ_ALL_MODEL_SIZES(UnitInfo);

TEST_P(UnitInfo, ShowsTheUnitOfASlot) {
    const bool large = GetParam() == 2;
    const bool small_class = GetParam() == 0;
    sys_model_cfg[5] = 1;
    slot_unit_kind_tbl[slot_no_to_index(11)] = 23;
    slot_unit_kind_tbl[slot_no_to_index(15)] = 7;
    slot_unit_kind_tbl[slot_no_to_index(41)] = 8;
    const std::uint8_t u = slot_no_to_index(70);
    slot_unit_kind_tbl[u] = 209;
    // Slot 70 has kind 209, for which the display lists the slot's four sub bytes in place of the
    // kind. The values 1, 2, 3 and 255 all differ, so a wrong order would show.
    for (std::uint8_t i = 0; i < 4; ++i) slot_sub_c_tbl[4 * u + i] = static_cast<std::uint8_t>(i + 1);
    slot_sub_c_tbl[4 * u + 3] = 255;

    // Two expected lines depend on the model size: slot 15 shows 255 on size 0 although its kind
    // is 7, and slot 41 is refused unless the size is 2.
    const struct {
        const char* keys;
        std::string line;
    } cases[] = {
        {"*020708#", "0207=08-003c"},
        {"*020709#", "0207=09-255c"},
        {"*020710#", "0207=10-255c"},
        {"*020711#", "0207=11-023c"},
        {"*020715#", small_class ? "0207=15-255c" : "0207=15-007c"},
        {"*020741#", large ? "0207=41-008c" : "--P"},
        {"*020770#", "0207=70-001,002,003,255c"},
        {"*020702#", "--P"},
        {"*020776#", "--P"},
        {"*020719#", "--P"},  // no slot of that number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(key(c.keys), c.line);
    }
}

// ---- 0301 ----

class LineFlags : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // The handler accepts entries up to this count, so all 64 records are put in use.
        wr16(sys_p0301_count, 64);
    }
};
VQ_ALL_MODEL_SIZES(LineFlags);

TEST_P(LineFlags, SingleEntriesRoundTripInTheFirstAndLastRecord) {
    for (int e : {1, 64}) {
        const std::string nn = e == 1 ? "01" : "64";
        SCOPED_TRACE(nn);
        // The flag is bit 7 of byte 2 in a 60-byte record. Other bits are set beforehand to show
        // that they survive: 05 becomes 85 and then 05 again.
        sys_p0301[60 * (e - 1) + 2] = 0x05;
        const ImageSnapshot before;
        // The '#' after the entry leaves the second end of the range empty, which is why the line
        // shows "01,-1".
        EXPECT_EQ(key("*0301" + nn + "#1#"), "0301=" + nn + ",-1P");
        EXPECT_EQ(before.changes(), (Bytes{{"sys_p0301", std::size_t(60 * (e - 1) + 2), 0x85}}));
        EXPECT_EQ(key("*0301" + nn + "##"), "0301=" + nn + ",-1c");
        EXPECT_EQ(key("*0301" + nn + "#0#"), "0301=" + nn + ",-0P");
        EXPECT_EQ(sys_p0301[60 * (e - 1) + 2], 0x05);
        EXPECT_EQ(key("*0301" + nn + "##"), "0301=" + nn + ",-0c");
    }
}

TEST_P(LineFlags, ARangeSetsEveryRecordOfIt) {
    const ImageSnapshot before;
    EXPECT_EQ(key("*030162641#"), "0301=62,64-1P");
    // Entry 62 has index 61, so its flag lies at 60 * 61 + 2 = 3662; the next two follow at
    // distances of 60.
    EXPECT_EQ(before.changes(), (Bytes{{"sys_p0301", 60 * 61 + 2, 0x80},
                                       {"sys_p0301", 60 * 62 + 2, 0x80},
                                       {"sys_p0301", 60 * 63 + 2, 0x80}}));
    EXPECT_EQ(key("*030101641#"), "0301=01,64-1P");
    EXPECT_EQ(key("*030101640#"), "0301=01,64-0P");
    for (int e = 0; e < 64; ++e) EXPECT_EQ(sys_p0301[60 * e + 2], 0) << e;
}

TEST_P(LineFlags, EntriesStopAtTheRecordsInUse) {
    // Besides entries 0 and 65 and the value 2, this covers a range running backwards (10 to 09)
    // and a second entry of one digit.
    for (const char* keys : {"*030165#1#", "*030100#1#", "*030164651#", "*030110091#", "*0301010#1#", "*030101#2#"})
        expect_refused(keys);
    expect_refused("*030165##");
    // With ten records in use, entry 11 is refused although record 11 exists, while entry 10 still
    // works.
    wr16(sys_p0301_count, 10);
    expect_refused("*030111#1#");
    EXPECT_EQ(key("*030110#1#"), "0301=10,-1P");
    // A count beyond the 64 records still ends at record 64.
    wr16(sys_p0301_count, 200);
    expect_refused("*030165#1#");
    expect_refused("*030160701#");
}

TEST_F(ImageTest, LineFlagsUseTheMaskOfTheRecord) {
    wr16(sys_p0301_count, 64);
    // The last field, 0x03, is the mask. Setting the flag must therefore switch on both low bits
    // instead of bit 7.
    const T_PROG_REC r{0, 0x21, {0x22, 0x02, 0x11, 0, 0, 0}, 1, 97, 0, 0, 0x03};
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, "0301=02,-1");
    // The line starts with a four-digit programme number, so its fields lie one place further
    // right than with three digits.
    prog_digit_shift = 1;
    EXPECT_EQ(line_flag_set(rec, r), prog_ok);
    EXPECT_EQ(sys_p0301[60 + 2], 0x03);
}

// ---- 0211, 0302 ----

class TerminalFlags : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(TerminalFlags);

TEST_P(TerminalFlags, EntriesNameTheirTerminalsThroughTheirWords) {
    const struct {
        int entry;
        int word;
    } cases[] = {{1, 128}, {10, 137}, {11, 94}, {12, 95}, {13, 138}, {28, 153}};
    // The words are not consecutive: entries 1 to 10 use 128 to 137, entries 11 and 12 use 94 and
    // 95, and 13 to 28 continue at 138. The cases sit at the ends of these runs.
    for (const auto& c : cases) {
        const std::string nn = (c.entry < 10 ? "0" : "") + std::to_string(c.entry);
        SCOPED_TRACE(nn);
        reset_image(GetParam());
        // Terminal 648 is the highest number accepted. The entry reaches it through this word, not
        // by its own number.
        wr16(sys_p0303 + 2 * c.word, 648);
        T_TERM_REC* t = term_rec_of(648);
        t->term_flags = 0x01;
        EXPECT_EQ(term_entry_word(static_cast<std::uint8_t>(c.entry)), sys_p0303 + 2 * c.word);
        EXPECT_EQ(key("*0302" + nn + "1#"), "0302=" + nn + "-1P");
        EXPECT_EQ(t->term_flags, 0x81);
        EXPECT_EQ(key("*0302" + nn + "#"), "0302=" + nn + "-1c");
        EXPECT_EQ(key("*0211" + nn + "#"), "0211=" + nn + "-01c");
        // 0211 shows bits 1 and 0 as two digits: 0x81 gave "01" and 0x82 gives "10". The flag of
        // 0302 is bit 7 and does not appear there.
        t->term_flags = 0x82;
        EXPECT_EQ(key("*0211" + nn + "#"), "0211=" + nn + "-10c");
        EXPECT_EQ(key("*0302" + nn + "0#"), "0302=" + nn + "-0P");
        EXPECT_EQ(t->term_flags, 0x02);
    }
    EXPECT_EQ(term_entry_word(0), nullptr);
    EXPECT_EQ(term_entry_word(29), nullptr);
}

// A terminal number of 0 or beyond the 648 terminals names no terminal.
TEST_P(TerminalFlags, EntriesWithoutATerminalAreRefused) {
    for (std::uint16_t terminal : {0, 649, 65535}) {
        SCOPED_TRACE(terminal);
        wr16(sys_p0303 + 2 * 128, terminal);
        expect_refused("*0302011#");
        expect_refused("*030201#");
        expect_refused("*021101#");
    }
    // With a valid terminal behind entry 1, the refusal of "*0302012#" must come from the value 2
    // and not from a missing terminal.
    wr16(sys_p0303 + 2 * 128, 2);
    for (const char* keys : {"*0302001#", "*0302291#", "*0302012#", "*030229#", "*021100#", "*021129#"})
        expect_refused(keys);
}

}  // namespace
