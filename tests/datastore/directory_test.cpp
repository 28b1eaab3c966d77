// The extension directory and the wireless call-button names.

#include "datastore/directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/name_lists.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Runs each test once per model size, with a digit plan under which numbers such as 2101 can be
// keyed.
class Directory : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        sys_p0080[1] = 3;  // numbers beginning with '2': four digits
    }
    // The model size, 0 to 2, also serves as the column index of the validity tables.
    std::uint8_t size() const { return GetParam(); }
};
VQ_ALL_MODEL_SIZES(Directory);

TEST_P(Directory, NumbersAreCheckedByModel) {
    T_ICMNAME_APL rec{};
    EXPECT_EQ(eah_tel_get_ko(0, 16, &rec), -1);
    // Port 113 does not exist on the smallest model. The first argument selects function entries
    // (0) or ports (1).
    EXPECT_EQ(eah_tel_get_ko(1, 113, &rec), size() == 0 ? -1 : 1);
    EXPECT_EQ(eah_tel_set_ko(0, 16, &rec), -1);
    struct Case {
        int n;
        int valid[3];  // per model size
    };
    const Case functions[] = {{0, {0, 0, 0}},    {15, {0, 0, 0}},     {230, {-1, 0, 0}},   {340, {-1, 0, 0}},
                              {990, {0, 0, 0}},  {991, {-1, -1, -1}}, {-1, {-1, -1, -1}}, {806, {-1, 0, 0}},
                              {813, {-1, -1, -1}}};
    // The checks return 0 for a valid number and -1 otherwise, whereas the record calls return 1
    // on success.
    for (const Case& c : functions) EXPECT_EQ(icm_no_check(c.n), c.valid[size()]) << c.n;
    const Case ports[] = {{1, {0, 0, 0}},        {96, {0, 0, 0}},      {97, {-1, -1, -1}},  {133, {0, 0, 0}},
                          {156, {-1, 0, 0}},     {164, {-1, -1, 0}},   {520, {0, 0, 0}},    {801, {0, 0, 0}},
                          {820, {0, 0, 0}},     {821, {-1, 0, 0}},    {896, {-1, 0, 0}},   {928, {-1, -1, 0}},
                          {929, {-1, -1, -1}},   {0, {-1, -1, -1}}};
    for (const Case& c : ports) EXPECT_EQ(icm_no_check_b(c.n), c.valid[size()]) << c.n;
}

TEST_P(Directory, NumberComesBackThroughTheProgrammes) {
    ASSERT_NE(key_input(1, "*00821012101#"), nullptr);
    T_ICMNAME_APL rec{};
    std::strcpy(rec.ext_no, "9999");  // not stored: the programme holds the number
    std::strcpy(rec.name, "Desk");
    std::strcpy(rec.reading, "DESK");
    ASSERT_EQ(eah_tel_set_ko(1, 101, &rec), 1);
    T_ICMNAME_APL out{};
    // Filled with 'x' so that a field left unwritten or unterminated by the call would show.
    std::memset(&out, 'x', sizeof out);
    ASSERT_EQ(eah_tel_get_ko(1, 101, &out), 1);
    EXPECT_STREQ(out.ext_no, "2101");
    EXPECT_STREQ(out.name, "Desk");
    EXPECT_STREQ(out.reading, "DESK");
    // A row takes 47 bytes and starts with the number. The caller's "9999" does reach the row, but
    // reading the entry returns the programmed 2101 instead.
    EXPECT_STREQ(reinterpret_cast<const char*>(icm_rows + 47 * 101), "9999");

    ASSERT_NE(key_input(1, "*00815002999#"), nullptr);
    std::strcpy(rec.name, "Func");
    ASSERT_EQ(eah_tel_set_ko(0, 500, &rec), 1);
    ASSERT_EQ(eah_tel_get_ko(0, 500, &out), 1);
    EXPECT_STREQ(out.ext_no, "2999");
    EXPECT_STREQ(out.name, "Func");
    // Function entry 500 lies in row 1500, apart from the ports, and the name starts 26 bytes into
    // the row.
    EXPECT_STREQ(reinterpret_cast<const char*>(icm_rows + 47 * 1500 + 26), "Func");

    ASSERT_EQ(eah_tel_get_ko(1, 102, &out), 1);  // no number: empty
    EXPECT_STREQ(out.ext_no, "");
}

TEST_P(Directory, ReadingsAndNamesAreCleaned) {
    T_ICMNAME_APL rec{};
    std::strcpy(rec.reading, "\xc3\xde\xbd\xb8");  // half-width katakana: kept
    std::strcpy(rec.name, "a,b");
    ASSERT_EQ(eah_tel_set_ko(1, 1, &rec), 1);
    T_ICMNAME_APL out{};
    eah_tel_get_ko(1, 1, &out);
    EXPECT_STREQ(out.reading, "\xc3\xde\xbd\xb8");
    EXPECT_STREQ(out.name, "a b");

    std::strcpy(rec.reading, "AB\x83\x65");  // a full-width character: empty
    eah_tel_set_ko(1, 1, &rec);
    eah_tel_get_ko(1, 1, &out);
    EXPECT_STREQ(out.reading, "");

    // Stores a known reading first, so that the next call can be seen to keep it rather than empty
    // it.
    std::strcpy(rec.reading, "KEEP");
    eah_tel_set_ko(1, 1, &rec);
    std::strcpy(rec.reading, "X\x80Y");  // 0x80: the stored reading stays
    eah_tel_set_ko(1, 1, &rec);
    eah_tel_get_ko(1, 1, &out);
    EXPECT_STREQ(out.reading, "KEEP");

    // Angle brackets and the quotation mark each become a blank, so the length stays the same.
    std::strcpy(rec.reading, "<A>\"");
    // Bytes 0 to 18 are letters and byte 19 is the lead byte. The record started zeroed, so byte
    // 20 still ends the string.
    std::memset(rec.name, 'n', 19);
    rec.name[19] = '\x88';  // a dangling lead byte: 19 bytes kept
    eah_tel_set_ko(1, 1, &rec);
    eah_tel_get_ko(1, 1, &out);
    EXPECT_STREQ(out.reading, " A  ");
    EXPECT_EQ(std::string(out.name), std::string(19, 'n'));
}

TEST_P(Directory, WirelessButtonNames) {
    const int port = 101;
    ASSERT_NE(key_input(1, "*00821012101#"), nullptr);
    T_ICMNAME_APL entry{};
    std::strcpy(entry.name, "Handset");
    eah_tel_set_ko(1, port, &entry);

    T_WIRELESSNAME_APL rec{};
    // Button names hold 8 bytes. The final lead byte has no partner and is dropped, which leaves
    // 7.
    std::strcpy(rec.button_name[0], "abcdefg\x82");  // 8 bytes ending in a lead byte
    std::strcpy(rec.button_name[1], "a<b");
    // Three double-byte characters and two digits fill the 8 bytes exactly, so nothing is cut.
    std::strcpy(rec.button_name[7], "\x83\x65\x83\x58\x83\x67\x31\x32");  // 8 whole bytes
    ASSERT_EQ(sys_Wireless_set(port, &rec, 0), 1);

    T_WIRELESSNAME_APL out{};
    ASSERT_EQ(sys_Wireless_get(port, &out), 1);
    EXPECT_EQ(out.port_no, 101u);
    // The number and the name come from the directory entry of the same port, not from the record
    // passed to sys_Wireless_set.
    EXPECT_STREQ(out.ext_no, "2101");
    EXPECT_STREQ(out.name, "Handset");
    EXPECT_STREQ(out.button_name[0], "abcdefg");
    EXPECT_STREQ(out.button_name[1], "a b");
    EXPECT_STREQ(out.button_name[7], "\x83\x65\x83\x58\x83\x67\x31\x32");

    // Ports that are no wireless extension of the model.
    const int not_wireless = size() == 0 ? 113 : 165;
    // The wireless calls report a refused port with 0, not with the -1 of the directory calls.
    EXPECT_EQ(sys_Wireless_set(not_wireless, &rec, 0), 0);
    EXPECT_EQ(sys_Wireless_get(not_wireless, &out), 0);
    EXPECT_EQ(sys_Wireless_get(757, &out), 0);
    EXPECT_EQ(sys_Wireless_set(-5, &rec, 0), 0);
    // Port 756 is accepted on the largest model, while 757 was refused on each size.
    EXPECT_EQ(sys_Wireless_set(size() == 2 ? 756 : 520, &rec, 0), 1);
    clear_name_tables();
    // Clearing the tables empties the button names, but the port itself stays valid and can still
    // be read.
    ASSERT_EQ(sys_Wireless_get(port, &out), 1);
    EXPECT_STREQ(out.button_name[0], "");
}

}  // namespace
