// The CSV files of the phone book, the name lists and the extension
// directory, read and written through all_file / all_read: the header line,
// the exact bytes of a phone book, round trips with double-byte texts, the
// clipping of imported fields, and files refused before anything changes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/csv_files.h"
#include "datastore/data_files.h"
#include "datastore/directory.h"
#include "datastore/name_lists.h"
#include "datastore/pbook_store.h"
#include "datastore/store_records.h"
#include "datastore/text_rows.h"
#include "datastore/user_header.h"
#include "image/image.h"
#include "platform/cp932.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/datastore/file_bytes.h"
#include "tests/support/image_fixture.h"

namespace {

// Takes the converted text of the result alone. Japanese characters become two bytes each, so
// every length in these tests counts bytes, not characters.
std::string sjis(const char* utf8) { return utf8_to_cp932(utf8).text; }

// Runs each test once per model size on a factory image. path01 and pFilename0 are globals that
// tell all_file and all_read which file to use, so a test picks another file by assigning them
// before the call. The clock, folder, file name and company width are set again for each test,
// because tests change them.
class CsvFilesTest : public FactoryImageSizeTest {
protected:
    void SetUp() override {
        FactoryImageSizeTest::SetUp();
        store_results_reset();
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so month 4 is May and the header stamp comes
        // out as 202405060708.
        t.tm_year = 2024 - 1900;
        t.tm_mon = 4;
        t.tm_mday = 6;
        t.tm_hour = 7;
        t.tm_min = 8;
        // The header line carries the time to the minute. With a fixed clock, two exports can be
        // compared byte for byte.
        user_header_clock_set(&t);
        path01 = work_.path();
        pFilename0 = "data.txt";
        // The width of the header's company field. The older-header test lowers it to 24, so each
        // test has to start from 40 again.
        corp_length = 40;
    }
    void TearDown() override { user_header_clock_set(nullptr); }
    // Built anew at each call, since tests change the folder and the name after SetUp.
    std::filesystem::path file() const { return path01 / pFilename0; }
    // Writes a file of the kind's header and column line followed by rows.
    void write_kind(int kind, const std::string& rows, const char* eol = "\r\n") {
        // eol ends the column line only. The header line brings its own CR LF and the rows must
        // bring their own endings.
        spit(file(), user_header_line() + csv_column_line(kind) + eol + rows);
    }
};
VQ_ALL_MODEL_SIZES(CsvFilesTest);

TEST_P(CsvFilesTest, PhoneBookOfAResetImageByteForByte) {
    ASSERT_EQ(all_file(1), all_file_ok);
    const std::string got = slurp(file());
    std::string header = "202405060708,";
    // The blank fields and separators add up to the fixed length: 13 + 41 + 3 * 25 + 73 + 4 + 2 =
    // 208 bytes.
    header += std::string(40, ' ') + "," + std::string(24, ' ') + "," + std::string(24, ' ') + "," +
              std::string(24, ' ') + "," + std::string(72, ' ') + "," + std::string(4, ' ') + "\r\n";
    ASSERT_EQ(header.size(), 208u);
    // Must stop a short file here: substr throws when its start lies beyond the end of the string.
    ASSERT_GE(got.size(), 208u);
    EXPECT_EQ(got.substr(0, 208), header);
    // Converted first, so that column.size() is the byte length in the file and the rows can be
    // located right behind it.
    const std::string column = sjis(
        "短縮番号,名前,ヨミガナ,電話番号１,外線グループ番号１,番号種別１,電話番号２,外線グループ番号２,番号種別２,"
        "電話番号３,外線グループ番号３,番号種別３,相手区分,マイ電話帳登録電話機,表示モード,定型文１,定型文２") + "\r\n";
    EXPECT_EQ(got.substr(208, column.size()), column);
    std::string rows;
    // Empty entries are written too, 0000 to 9999. Each row has 17 fields and thus 16 commas, and
    // the partner class of an empty entry is 01, not 00.
    for (int n = 0; n < 10000; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "%04d,,,,00,0,,00,0,,00,0,01,000,0,000,000\r\n", n);
        rows += line;
    }
    EXPECT_EQ(got.substr(208 + column.size()), rows);
    // The header carries minutes: a second file in the same minute has the same one.
    ASSERT_EQ(all_file(1), all_file_ok);
    EXPECT_EQ(slurp(file()), got);
}

// Stores one recognisable record per kind, exports all five kinds, wipes the image, imports the
// files and compares. Records sit at high positions, so a reader that stops early is noticed.
TEST_P(CsvFilesTest, EveryKindSurvivesWriteResetRead) {
    const std::string kanji = sjis("山田太郎商店");          // 12 bytes
    const std::string kana = "\xBB\xB0\xCB\xDE\xBD";     // single-byte kana
    T_PHONEBOOK_APL r{};
    std::strcpy(r.tel_no1, "0312345678");
    std::strcpy(r.tel_no2, "*#P-M1");
    std::strcpy(r.name, kanji.c_str());
    std::strcpy(r.reading, kana.c_str());
    r.group[0] = 3;
    r.kind[0] = 2;
    r.partner_class = 7;
    r.addinfo_mode = 3;
    r.addinfo_phrase1 = 12;
    r.addinfo_phrase2 = 999;
    sys_tel_set_use_chk_ko(4321, &r, 0);
    T_CONAME g{};
    std::strcpy(g.name, sjis("本社回線").c_str());
    // The index counts from 0 while the file counts from 1: group index 15 is row 16, partner
    // class 29 is row 30 and message 998 is row 999.
    sys_OutSideGroup_set(15, &g, 1);
    T_AITENAME_APL p{};
    std::strcpy(p.name, sjis("取引先ＡＢ").c_str());
    sys_PartnerClassification_set(29, &p, 1);
    T_ADDINFO_MESSAGE m{};
    std::strcpy(m.text, sjis("折り返し電話").c_str());
    sys_addinfo_set(998, &m, 1);
    T_ICMNAME_APL icm{};
    std::strcpy(icm.name, kanji.c_str());
    std::strcpy(icm.reading, kana.c_str());
    std::strcpy(icm.ext_no, "");
    ASSERT_EQ(eah_tel_set_ko(1, 101, &icm), 1);
    // Seven double-byte characters make 14 bytes. No terminator is copied, as corp_data is a
    // fixed-width field that is compared by width below.
    std::memcpy(corp_data, sjis("株式会社テスト").c_str(), 14);

    // Six slots, so that the kind number 1 to 5 is the index itself; slot 0 stays empty.
    std::string files[6];
    for (int kind = 1; kind <= 5; ++kind) {
        pFilename0 = "k" + std::to_string(kind) + ".txt";
        ASSERT_EQ(all_file(kind), all_file_ok) << kind;
        files[kind] = slurp(file());
    }
    const std::string corp(corp_data, corp_width);
    T_ICMNAME_APL icm_before{};
    // Read back instead of reusing icm, because the stored record also carries the extension
    // number that the image holds for port 101.
    eah_tel_get_ko(1, 101, &icm_before);

    // Drops everything stored above, so the values checked later can only have come from the
    // files. corp_data is cleared separately for the same reason.
    factory_image(GetParam());
    store_results_reset();
    std::memset(corp_data, 0, sizeof corp_data);
    for (int kind = 1; kind <= 5; ++kind) {
        pFilename0 = "k" + std::to_string(kind) + ".txt";
        ASSERT_EQ(all_read(kind), all_file_ok) << kind;
    }
    EXPECT_EQ(std::string(corp_data, corp_width), corp);
    EXPECT_EQ(g_nTelNumChk, 0);  // the import leaves the check off
    T_PHONEBOOK_APL back{};
    sys_tel_get_ko(4321, &back);
    EXPECT_STREQ(back.name, kanji.c_str());
    EXPECT_STREQ(back.reading, kana.c_str());
    EXPECT_STREQ(back.tel_no1, "0312345678");
    EXPECT_STREQ(back.tel_no2, "*#P-M1");
    EXPECT_EQ(back.group[0], 3);
    EXPECT_EQ(back.kind[0], 2);
    EXPECT_EQ(back.partner_class, 7);
    EXPECT_EQ(back.addinfo_phrase2, 999);
    T_CONAME g2{};
    sys_OutSideGroup_get(15, &g2);
    EXPECT_STREQ(g2.name, g.name);
    T_AITENAME_APL p2{};
    sys_PartnerClassification_get(29, &p2);
    EXPECT_STREQ(p2.name, p.name);
    T_ADDINFO_MESSAGE m2{};
    sys_addinfo_get(998, &m2);
    EXPECT_STREQ(m2.text, m.text);
    T_ICMNAME_APL icm_back{};
    eah_tel_get_ko(1, 101, &icm_back);
    // Compares the whole record, and so the extension number along with the name and the reading.
    EXPECT_EQ(std::memcmp(&icm_back, &icm_before, sizeof icm_back), 0);
    // Writing again gives the same files.
    for (int kind = 1; kind <= 5; ++kind) {
        pFilename0 = "k" + std::to_string(kind) + ".txt";
        ASSERT_EQ(all_file(kind), all_file_ok);
        // The byte comparison also covers what is not checked field by field above, such as
        // addinfo_mode and addinfo_phrase1 of entry 4321. It relies on the fixed clock and on the
        // company name having been read back.
        EXPECT_EQ(slurp(file()), files[kind]) << kind;
    }
}

TEST_P(CsvFilesTest, GroupNamesOfAResetImage) {
    ASSERT_EQ(all_file(2), all_file_ok);
    // The header comes from the writer's own helpers here, since the phone book test already pins
    // its bytes. What is under test is the 16 rows, each with an empty name and a closing comma.
    std::string expect = user_header_line() + csv_column_line(2) + "\r\n";
    for (int n = 1; n <= 16; ++n) {
        char line[16];
        std::snprintf(line, sizeof line, "%02d,,\r\n", n);
        expect += line;
    }
    EXPECT_EQ(slurp(file()), expect);
}

TEST_P(CsvFilesTest, OlderHeaderReadsWithItsCompanyWidth) {
    // 192 bytes: a 24-byte company field, the later fields 16 bytes earlier.
    std::string h = "202301020304,";
    h += std::string("COMPANY-24-BYTES-ABCDEFG").substr(0, 24) + ",";
    h += std::string("NAME-OF-PERSON-24-BYTES!") + ",";
    // One 24-byte field holds two values: 16 bytes for tel_data, 6 for tel_shigai and two blanks.
    h += std::string("0312345678901234") + std::string("ABCDEF") + "  ,";
    h += std::string("DATE-FIELD-24-BYTES-1234") + ",";
    h += std::string(72, 'M') + ",    \r\n";
    ASSERT_EQ(h.size(), 192u);
    spit(file(), h + csv_column_line(2) + "\r\n05,X,\r\n");
    // Tells the reader where the company field ends. With 40 it would look for the person's name
    // 16 bytes too far on.
    corp_length = 24;
    ASSERT_EQ(all_read(2), all_file_ok);
    // The 24 bytes read are padded with blanks to the full 40, so nothing of an earlier, longer
    // name can remain.
    EXPECT_EQ(std::string(corp_data, 40), "COMPANY-24-BYTES-ABCDEFG" + std::string(16, ' '));
    EXPECT_EQ(std::string(name_data, 24), "NAME-OF-PERSON-24-BYTES!");
    EXPECT_EQ(std::string(tel_data, 16), "0312345678901234");
    EXPECT_EQ(std::string(tel_shigai, 6), "ABCDEF");
    EXPECT_EQ(std::string(date_data, 24), "DATE-FIELD-24-BYTES-1234");
    EXPECT_EQ(std::string(memo_data, 72), std::string(72, 'M'));
    T_CONAME g{};
    // Row 05 is index 4. Finding it shows that the reader also located the rows behind the shorter
    // header.
    sys_OutSideGroup_get(4, &g);
    EXPECT_STREQ(g.name, "X");
}

// Builds a phone book row with an empty reading and one number. rest must supply the 13 fields
// after that number to reach the 17 of a full row.
std::string tel_line(int entry, const std::string& name, const std::string& number, const std::string& rest) {
    char head[8];
    std::snprintf(head, sizeof head, "%04d", entry);
    return std::string(head) + "," + name + ",," + number + "," + rest + "\r\n";
}
// The fields of an entry without special settings: group 00 and kind 0 for all three numbers,
// class 01, no telephone, mode 0 and no phrases.
const std::string tel_rest = "00,0,,00,0,,00,0,01,000,0,000,000";

TEST_P(CsvFilesTest, PhoneBookFieldsAreClipped) {
    const std::string kan = sjis("漢");  // a double-byte character
    // Names are cut at 20 bytes without splitting a character: 19 letters plus a double-byte one
    // are 21 bytes, and only the 19 letters stay. A double-byte character in a number empties the
    // whole number. Out-of-range values fall back, group 17 to 0, class 0 to 1 and mode 4 to 0,
    // while 16, 30 and 3 are still accepted.
    struct Case {
        const char* what;
        std::string name;
        std::string number;
        std::string rest;
        std::string want_name;
        std::string want_number;
        int group, partner, mode;
    } cases[] = {
        {"21 single bytes", std::string(21, 'A'), "1", tel_rest, std::string(20, 'A'), "1", 0, 1, 0},
        {"lead byte at 20", std::string(19, 'A') + kan, "1", tel_rest, std::string(19, 'A'), "1", 0, 1, 0},
        {"hyphens kept", "N", "03-1234-5678", tel_rest, "N", "03-1234-5678", 0, 1, 0},
        {"brackets dropped", "N", "(03)1234", tel_rest, "N", "031234", 0, 1, 0},
        {"double-byte digit", "N", "12" + sjis("３"), tel_rest, "N", "", 0, 1, 0},
        {"group 17, class 0, mode 4", "N", "5", "17,0,,00,0,,00,0,00,000,4,000,000", "N", "5", 0, 1, 0},
        {"group 16, class 30, mode 3", "N", "5", "16,0,,00,0,,00,0,30,000,3,000,000", "N", "5", 16, 30, 3},
    };
    // A phone book whose first row is not entry 0000 is refused as a whole, so this row has to
    // lead although nothing checks it later.
    std::string rows = tel_line(0, "first", "9", tel_rest);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        rows += tel_line(static_cast<int>(10 + i), cases[i].name, cases[i].number, cases[i].rest);
    rows += "0030,fifteen,,1,00,0,,00,0,,00,0,01,000,0,000\r\n";  // 15 commas: skipped
    write_kind(1, rows);
    ASSERT_EQ(all_read(1), all_file_ok);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        T_PHONEBOOK_APL r{};
        sys_tel_get_ko(static_cast<int>(10 + i), &r);
        EXPECT_EQ(std::string(r.name), cases[i].want_name) << cases[i].what;
        EXPECT_EQ(std::string(r.tel_no1), cases[i].want_number) << cases[i].what;
        // The double-byte case ends without a number, so its group, class and mode are not
        // compared.
        if (!cases[i].want_number.empty()) {
            EXPECT_EQ(r.group[0], cases[i].group) << cases[i].what;
            EXPECT_EQ(r.partner_class, cases[i].partner) << cases[i].what;
            EXPECT_EQ(r.addinfo_mode, cases[i].mode) << cases[i].what;
        }
    }
    T_PHONEBOOK_APL skipped{};
    sys_tel_get_ko(30, &skipped);
    // The short row is dropped on its own: the import still returned all_file_ok, and the entry is
    // left empty.
    EXPECT_STREQ(skipped.name, "");
}

TEST_P(CsvFilesTest, SettingFilePositionsBecomeExtensions) {
    ASSERT_EQ(SetUse(1, 99), 99);  // entries 100..199 are My-phone-book entries
    // Positions run through the extension blocks one after another. The first four blocks have 64
    // places, so 64 is 164 and 65 is 201; the 500s and 600s have 56, so 257 is 501, 313 is 601 and
    // 369 is 701. Position 700 belongs to no extension and gives 0.
    const struct {
        int position;
        int want;
    } cases[] = {{1, 101}, {64, 164}, {65, 201}, {128, 264}, {129, 301}, {193, 401}, {257, 501}, {313, 601},
                 {369, 701}, {700, 0}};
    std::string rows = tel_line(0, "first", "9", tel_rest);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        char rest[64];
        // The position goes into the fourteenth column, the telephone that owns the entry.
        std::snprintf(rest, sizeof rest, "00,0,,00,0,,00,0,01,%03d,0,000,000", cases[i].position);
        rows += tel_line(static_cast<int>(100 + i), "M", std::to_string(1000 + i), rest);
    }
    write_kind(1, rows);
    // Set around this one import, so that the column is taken as a position and turned into an
    // extension.
    g_ULTelData = 1;
    ASSERT_EQ(all_read(1), all_file_ok);
    g_ULTelData = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        T_PHONEBOOK_APL r{};
        sys_tel_get_ko(static_cast<int>(100 + i), &r);
        // Terminals the model has not keep their rows unstored; the value
        // that reached the store is what the test checks where it was stored.
        if (i == 0) {
            // Extension 101 has to be stored on each model size. Without this check the loop would
            // also pass if no row at all were stored.
            EXPECT_STRNE(r.tel_no1, "");
        }
        if (r.tel_no1[0] != '\0') {
            EXPECT_EQ(r.mytel_no, cases[i].want) << cases[i].position;
        }
    }
}

TEST_P(CsvFilesTest, NameListLinesTable) {
    // Row numbers need two digits, so "1,ONE," is skipped. A surplus field drops row 03, but row
    // 16, the highest number, keeps its first text. Row 17 lies outside the list.
    write_kind(2, "1,ONE,\r\n02,TWO,\r\n03,A,B,\r\n16,LAST,X,\r\n17,NO,\r\n");
    ASSERT_EQ(all_read(2), all_file_ok);
    const struct {
        int index;
        const char* want;
    } groups[] = {{0, ""}, {1, "TWO"}, {2, ""}, {15, "LAST"}};
    for (const auto& c : groups) {
        T_CONAME g{};
        sys_OutSideGroup_get(c.index, &g);
        EXPECT_STREQ(g.name, c.want) << c.index;
    }
    // Messages follow the same 20-byte cut: 25 letters become 20, and 19 letters plus a
    // double-byte character become 19.
    write_kind(4, "001," + std::string(25, 'P') + ",\r\n002," + std::string(19, 'Q') + sjis("漢") + ",\r\n");
    ASSERT_EQ(all_read(4), all_file_ok);
    T_ADDINFO_MESSAGE m{};
    sys_addinfo_get(0, &m);
    EXPECT_EQ(std::string(m.text), std::string(20, 'P'));
    T_ADDINFO_MESSAGE m2{};
    sys_addinfo_get(1, &m2);
    EXPECT_EQ(std::string(m2.text), std::string(19, 'Q'));
    // The partner list treats a surplus field the same way: row 05 is dropped, row 30 is kept as
    // "C".
    write_kind(3, "05,A,B,\r\n30,C,D,\r\n");
    ASSERT_EQ(all_read(3), all_file_ok);
    T_AITENAME_APL p5{}, p30{};
    sys_PartnerClassification_get(4, &p5);
    sys_PartnerClassification_get(29, &p30);
    EXPECT_STREQ(p5.name, "");
    EXPECT_STREQ(p30.name, "C");
}

TEST_P(CsvFilesTest, BadRowsAreSkippedAndForeignFilesRefused) {
    // One bad row among good ones: the others are stored; LF lines read as CR LF.
    for (const char* eol : {"\r\n", "\n"}) {
        // Starts each pass from empty names. Otherwise the names stored by the CR LF pass would
        // satisfy the checks of the LF pass.
        factory_image(GetParam());
        std::string rows = std::string("01,AAA,") + eol + "1,ABC," + eol + "03,CCC," + eol;
        write_kind(2, rows, eol);
        ASSERT_EQ(all_read(2), all_file_ok);
        T_CONAME a{}, b{}, c{};
        sys_OutSideGroup_get(0, &a);
        sys_OutSideGroup_get(1, &b);
        sys_OutSideGroup_get(2, &c);
        EXPECT_STREQ(a.name, "AAA");
        EXPECT_STREQ(b.name, "");
        EXPECT_STREQ(c.name, "CCC");
    }
    T_PHONEBOOK_APL r{};
    std::strcpy(r.tel_no1, "123");
    std::strcpy(r.name, "KEEP");
    // Gives the phone book some content, so that an import which clears entries before it refuses
    // the file would show up.
    sys_tel_set_use_chk_ko(5, &r, 0);
    std::memcpy(corp_data, "OLD", 3);

    // Files of another kind, or with no row the reader can parse.
    pFilename0 = "k2.txt";
    // The wrong-kind files come from the writer itself. They are well formed, so only their kind
    // can be the ground for refusal.
    ASSERT_EQ(all_file(2), all_file_ok);
    pFilename0 = "k4.txt";
    ASSERT_EQ(all_file(4), all_file_ok);
    pFilename0 = "k1.txt";
    ASSERT_EQ(all_file(1), all_file_ok);
    std::memcpy(corp_data, "OLD", 3);
    pFilename0 = "bad.txt";
    const std::string head = user_header_line();
    // "1,ABC," was merely skipped above, among good rows; here it is the only row, and with
    // nothing readable left the file is refused. A header alone, or a header and column line
    // without rows, is refused too.
    const struct {
        int kind;
        std::string file;
    } foreign[] = {
        {1, slurp(path01 / "k2.txt")},
        {3, slurp(path01 / "k2.txt")},
        {2, slurp(path01 / "k4.txt")},
        {5, slurp(path01 / "k1.txt")},
        {1, head + csv_column_line(1) + "\r\n" + tel_line(1, "x", "1", tel_rest)},  // does not start at 0
        {1, head + csv_column_line(1) + "\r\n" + "0000,short,,1\r\n"},
        {2, head + csv_column_line(2) + "\r\n" + "1,ABC,\r\n"},
        {2, csv_column_line(2) + "\r\n" + "01,ABC,\r\n"},  // no header
        {4, head},
        {5, head + csv_column_line(5) + "\r\n"},
    };
    for (const auto& f : foreign) {
        spit(file(), f.file);
        // Taken anew for each file and directly before the import, so that changes() lists only
        // bytes altered by this one call.
        const ImageSnapshot before;
        std::memcpy(corp_data, "NEW", 3);
        EXPECT_EQ(all_read(f.kind), all_file_bad_data) << f.kind;
        EXPECT_EQ(before.changes(), std::vector<ImageByte>{}) << f.kind;
        // corp_data is written after the snapshot and yet adds no change, so the snapshot does not
        // cover it and it needs its own check. Most of these files start with a valid header,
        // which must not be taken over either.
        EXPECT_EQ(std::string(corp_data, 3), "NEW") << f.kind;
    }
}

TEST_P(CsvFilesTest, MissingFileAndUnwritableFolder) {
    std::memcpy(corp_data, "KEPT", 4);
    pFilename0 = "absent.txt";
    EXPECT_EQ(all_read(1), all_file_cannot_open);
    EXPECT_EQ(std::string(corp_data, 4), "KEPT");

    // A missing folder is created.
    path01 = work_.path() / "new" / "folder";
    pFilename0 = "g.txt";
    // Neither "new" nor "folder" exists yet, so both levels have to be made.
    ASSERT_EQ(all_file(2), all_file_ok);
    const std::string old = slurp(file());
    ASSERT_FALSE(old.empty());

    // The temporary file cannot be made: 30, and the old file is whole.
    std::filesystem::create_directory(work_.path() / "new" / "folder" / "g.txt.tmp");
    T_CONAME g{};
    std::strcpy(g.name, "CHANGED");
    // Makes the next export differ from the file on disk. With equal content, an overwritten file
    // could not be told from an untouched one.
    sys_OutSideGroup_set(0, &g, 1);
    EXPECT_EQ(all_file(2), all_file_cannot_open);
    EXPECT_EQ(slurp(file()), old);
    // Removes the obstacle, so that the next failure can only come from the folder's permissions.
    std::filesystem::remove(work_.path() / "new" / "folder" / "g.txt.tmp");

    // A folder without write permission (not a restriction for root).
    if (geteuid() != 0) {
        ::chmod(path01.c_str(), 0555);
        // Without write permission on the folder no temporary file can be created in it. The
        // permission is given back afterwards so that the folder's contents can be removed.
        EXPECT_EQ(all_file(2), all_file_cannot_open);
        EXPECT_EQ(slurp(file()), old);
        ::chmod(path01.c_str(), 0755);
    }
    // Unknown kinds do nothing.
    EXPECT_EQ(all_file(7), all_file_ok);
    // An unknown kind also returns all_file_ok, so that result alone does not prove that a file
    // was read or written.
    EXPECT_EQ(all_read(7), all_file_ok);
}

TEST_P(CsvFilesTest, DirectoryImportKeysOnlyDigitNumbers) {
    const int before_len = [] {
        T_ICMNAME_APL r{};
        eah_tel_get_ko(1, 101, &r);
        return static_cast<int>(std::strlen(r.ext_no));
    }();
    // Extension 101 must have a number to begin with, or the comparison below would match two
    // empty strings.
    ASSERT_GT(before_len, 0);
    T_ICMNAME_APL before{};
    eah_tel_get_ko(1, 101, &before);
    // Only the number of the first row is unusable. Its name and reading are still expected to be
    // stored.
    write_kind(5, "101,1#2,NAME,READ\r\n102,,N2,R2\r\n");
    ASSERT_EQ(all_read(5), all_file_ok);
    T_ICMNAME_APL after{};
    eah_tel_get_ko(1, 101, &after);
    EXPECT_STREQ(after.ext_no, before.ext_no);  // '#' in the number is not keyed
    EXPECT_STREQ(after.name, "NAME");
    EXPECT_STREQ(after.reading, "READ");
}

TEST(CsvCutText, LeadByteRule) {
    EXPECT_EQ(csv_cut_text("ABC", 20), "ABC");
    // 8A BF is one double-byte character, so the text has 21 bytes. A plain cut at 20 would leave
    // the lone lead byte 8A, and the result is 19 bytes instead.
    EXPECT_EQ(csv_cut_text(std::string(19, 'A') + "\x8A\xBF", 20), std::string(19, 'A'));
    // Whole double-byte characters before the limit cost nothing: 4 + 17 bytes are cut to 4 + 16.
    EXPECT_EQ(csv_cut_text("\x8A\xBF\x8A\xBF" + std::string(17, 'A'), 20), "\x8A\xBF\x8A\xBF" + std::string(16, 'A'));
}

}  // namespace

namespace {

TEST_P(CsvFilesTest, SpeedDialLayoutWritesAndReadsRows) {
    for (USR_ROW& row : lcd_all) row.fill('\0');
    // Copies the text without a terminator and without a bounds check; at plus the length must
    // stay within the row.
    const auto put = [](std::size_t r, std::size_t at, std::string_view text) {
        std::memcpy(lcd_all[r].data() + at, text.data(), text.size());
    };
    put(0, 0, "0001");
    put(0, 4, "0312345678");
    put(0, 28, sjis("山田"));
    put(0, 49, "\xD4\xCF\xC0\xDE");
    put(0, 70, "005");
    put(0, 74, "01");
    put(0, 77, "3");
    // A row with nothing but its number is still exported, with six empty fields.
    put(1, 0, "0002");
    // Neither this row, which starts with a blank, nor the NUL-filled rows after it may appear in
    // the output.
    lcd_all[2][0] = ' ';
    std::string out;
    ASSERT_EQ(export_sdial_csv(out), 1);
    const std::string want = csv_column_line(0) + "\r\n0001,0312345678," + sjis("山田") +
                             ",\xD4\xCF\xC0\xDE,005,01,3\r\n0002,,,,,,\r\n";
    EXPECT_EQ(out, want);
    const USR_ROW first = lcd_all[0];
    // Blanks replace the NUL bytes between the fields, so the row can only equal the saved copy if
    // the import writes the gaps as well.
    for (USR_ROW& row : lcd_all) row.fill(' ');
    EXPECT_EQ(import_sdial_csv_text(out), 2);
    EXPECT_EQ(lcd_all[0], first);
    EXPECT_EQ(lcd_all[2][0], ' ');
    EXPECT_EQ(import_sdial_csv_text("no header\r\n"), 0);
}

TEST_P(CsvFilesTest, SpecialNumbersRoundTrip) {
    // From a cleared image where numbers beginning with '2' have four digits.
    const auto prepare = [] {
        reset_image(GetParam());
        sys_p0080[1] = 3;
    };
    prepare();
    // The keys are the programme 0081, the position 500 and the number 2998, closed by '#'.
    ASSERT_NE(key_input(1, "*00815002998#"), nullptr);
    T_ICMNAME_APL before{};
    ASSERT_EQ(eah_tel_get_ko(0, 500, &before), 1);
    ASSERT_STREQ(before.ext_no, "2998");
    ASSERT_EQ(all_file(5), all_file_ok);
    // Clears the number, so that it can only return through the file, and sets the digit plan
    // again, which the import needs to key four digits.
    prepare();
    ASSERT_EQ(all_read(5), all_file_ok);
    T_ICMNAME_APL after{};
    eah_tel_get_ko(0, 500, &after);
    EXPECT_STREQ(after.ext_no, before.ext_no);
}

TEST_P(CsvFilesTest, SpecialNumbersWithStarAndHashRoundTrip) {
    // Every first character gives four characters, '*' and '#' included.
    const auto prepare = [] {
        reset_image(GetParam());
        for (std::uint8_t& d : sys_p0080) d = 3;
    };
    prepare();
    // '*' and '#' are keyed as 'A' and 'B'.
    ASSERT_NE(key_input(1, "*0081500A123#"), nullptr);
    // Position 501 receives "2B3A", which reads back as "2#3*". The letters are needed because '*'
    // opens and '#' closes a key sequence.
    ASSERT_NE(key_input(1, "*00815012B3A#"), nullptr);
    ASSERT_NE(key_input(1, "*0081510AB12#"), nullptr);
    ASSERT_EQ(all_file(5), all_file_ok);
    prepare();
    ASSERT_EQ(all_read(5), all_file_ok);
    // The first element is spelled std::pair because the type of the list is deduced from it; the
    // braced ones after it could not supply a type.
    for (const auto& [position, number] : {std::pair{500, "*123"}, {501, "2#3*"}, {510, "*#12"}}) {
        T_ICMNAME_APL after{};
        eah_tel_get_ko(0, position, &after);
        EXPECT_STREQ(after.ext_no, number) << position;
    }
}

}  // namespace
