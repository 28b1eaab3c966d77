// The print lines of the phone book and of the extension directory.

#include "datastore/print_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/directory.h"
#include "datastore/pbook_store.h"
#include "datastore/text_rows.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

std::string row_text(std::size_t n) { return std::string(lcd_all[n].data(), usr_row_len); }
// The text of a row up to its first NUL.
std::string line_of(std::size_t n) { return std::string(lcd_all[n].data(), strnlen(lcd_all[n].data(), usr_row_len)); }

class PhoneBookPrint : public ImageTest {};

TEST_F(PhoneBookPrint, EveryEntryGetsItsLine) {
    lcd_all[0][0] = '#';
    lcd_all[10000][5] = '#';
    EXPECT_EQ(sys_all_get(10001), 0);
    EXPECT_EQ(lcd_all[0][0], '#');
    EXPECT_EQ(lcd_all[10000][5], '#');

    T_PHONEBOOK_APL rec{};
    std::strcpy(rec.name, "\x8e\x52\x93\x63");  // 山田
    std::strcpy(rec.reading, "YAMADA");
    std::strcpy(rec.tel_no1, "0312345678");
    std::strcpy(rec.tel_no2, "0901111");
    rec.group[0] = 3;
    rec.group[1] = 12;
    rec.kind[0] = 1;
    rec.kind[1] = 2;
    rec.partner_class = 7;
    rec.addinfo_mode = 3;
    rec.addinfo_phrase1 = 5;
    rec.addinfo_phrase2 = 123;
    ASSERT_EQ(sys_tel_set_ko(41, &rec), 1);
    T_PHONEBOOK_APL stored{};
    ASSERT_EQ(sys_tel_get_ko(41, &stored), 1);

    ASSERT_EQ(sys_all_get(0), 1);
    char expected[200];
    std::snprintf(expected, sizeof expected, "0042,\x8e\x52\x93\x63,YAMADA,0312345678,03,1,0901111,12,2,,%02d,%d,07,%d,3,005,123",
                  stored.group[2], stored.kind[2], int{stored.mytel_no});
    EXPECT_EQ(line_of(41), expected);
    EXPECT_EQ(row_text(41).substr(std::strlen(expected)), std::string(1, '\0') + std::string(usr_row_len - std::strlen(expected) - 1, ' '));
    // Empty entries have their lines too; the row after the last stays blank.
    for (const std::size_t n : {0, 1, 9998}) {
        char number[8];
        std::snprintf(number, sizeof number, "%04zu,", n + 1);
        EXPECT_EQ(line_of(n).substr(0, 5), number);
        EXPECT_GT(line_of(n).size(), 30u);
    }
    EXPECT_EQ(line_of(9999).substr(0, 6), "10000,");
    EXPECT_EQ(row_text(10000), std::string(usr_row_len, ' '));

    // From a later first entry the rows before it stay blank.
    ASSERT_EQ(sys_all_get(42), 1);
    EXPECT_EQ(row_text(41), std::string(usr_row_len, ' '));
    EXPECT_EQ(line_of(42).substr(0, 5), "0043,");
}

class DirectoryPrint : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        sys_p0080[1] = 3;  // numbers beginning with '2': four digits
    }
};
VQ_ALL_MODEL_SIZES(DirectoryPrint);

TEST_P(DirectoryPrint, PortsThenVirtualPositionsThenSpecialNumbers) {
    struct Expect {
        std::size_t ports_end, virtual_end, lines;
        const char* last_port;
    };
    // Every special number that the model's check accepts, 0 to 990.
    const Expect e[] = {{62, 158, 418, "820"}, {376, 472, 772, "896"}, {552, 648, 948, "928"}};
    const Expect& x = e[GetParam()];
    lcd_all[x.lines + 3][0] = '#';
    EXPECT_EQ(eah_all_get(101, 980), 1);
    EXPECT_EQ(line_of(0).substr(0, 3), "101");
    EXPECT_EQ(line_of(x.ports_end - 1).substr(0, 3), x.last_port);
    EXPECT_EQ(line_of(x.ports_end).substr(0, 3), "001");
    EXPECT_EQ(line_of(x.virtual_end - 1).substr(0, 3), "096");
    EXPECT_EQ(line_of(x.virtual_end).substr(0, 4), "t000");
    EXPECT_EQ(line_of(x.lines - 1).substr(0, 4), "t990");
    EXPECT_NE(lcd_all[x.lines - 1][0], 0);
    EXPECT_EQ(row_text(x.lines), std::string(usr_row_len, '\0'));
    EXPECT_EQ(row_text(x.lines + 3), std::string(usr_row_len, '\0'));
}

TEST_P(DirectoryPrint, FieldsRunOnWhenTheyAreFull) {
    T_ICMNAME_APL rec{};
    std::strcpy(rec.name, "ABCDEFGHIJKLMNOPQRST");  // 20 bytes
    std::strcpy(rec.reading, "ABC");
    ASSERT_EQ(eah_tel_set_ko(1, 101, &rec), 1);
    ASSERT_NE(key_input(1, "*00821012101#"), nullptr);
    rec = {};
    std::strcpy(rec.name, "\x8e\x52\x93\x63");  // 山田
    ASSERT_EQ(eah_tel_set_ko(1, 102, &rec), 1);
    rec = {};
    std::strcpy(rec.name, "SP");
    ASSERT_EQ(eah_tel_set_ko(0, 0, &rec), 1);
    ASSERT_EQ(eah_all_get(101, 980), 1);
    const std::string four = std::string("1012101ABCDEFGHIJKLMNOPQRSTABC") + '\0';
    EXPECT_EQ(row_text(0).substr(0, four.size() + 1), four + '\0');
    // A number shorter than four characters is followed by one blank, a
    // short name and a short reading by their NULs.
    T_ICMNAME_APL shown{};
    ASSERT_EQ(eah_tel_get_ko(1, 102, &shown), 1);
    const std::string number(shown.ext_no);
    ASSERT_LT(number.size(), 4u);
    EXPECT_EQ(row_text(1).substr(0, 3 + number.size() + 8), "102" + number + " \x8e\x52\x93\x63" + '\0' + '\0' + '\0');
}

}  // namespace
