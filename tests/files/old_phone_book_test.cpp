// The import of older products' phone books: parsing the whole file before
// anything changes, and the two ways of storing (numbers first, uses first).

#include "files/old_phone_book.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/pbook_store.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// One row of the field table of the element forms.
struct Row {
    // The order of the members is the order the tests list their values in, and it is also the
    // column order of the element forms.
    int number;
    std::string tel, name, reading;
    std::string use;
    // From here on a row may leave out its trailing values: most rows stop after the use and get
    // zeros and empty phrases.
    int partner = 0, group = 0, mode = 0;
    std::string phrase1 = "", phrase2 = "";
};

// Kept as one constant because the refusal test searches for exactly this text and erases it to
// get a file without a user block.
const char kUserBlock[] = "<USER>\r\n<corp>x</corp>\r\n</USER>\r\n";

// An .ezd8 text (or .ezd3/.dat3 with 7 fields) from rows, records joined
// by CR on one line or one per line.
std::string element_file(const std::vector<Row>& rows, bool ezd8, bool one_line = false) {
    // Builds the file from outside in: root, user block, data element, then the records. A record
    // has seven fields, or ten in the ezd8 form, and a comma stands behind the last field too.
    std::string t = "<root>\r\n";
    t += kUserBlock;
    t += ezd8 ? "<systanf>\r\n" : "<systan>\r\n";
    for (const Row& r : rows) {
        t += std::to_string(r.number) + "," + r.tel + "," + r.name + "," + r.reading + "," + r.use + "," +
             std::to_string(r.partner) + "," + std::to_string(r.group) + ",";
        // These three fields exist in ezd8 alone. They must come after the group, since a record
        // is read by position.
        if (ezd8) t += std::to_string(r.mode) + "," + r.phrase1 + "," + r.phrase2 + ",";
        t += one_line ? "\r" : "\r\n";
    }
    // In the one-line form the records end in a bare CR, so this LF is what finally ends the line.
    if (one_line) t += "\n";
    t += ezd8 ? "</systanf>\r\n</root>\r\n" : "</systan>\r\n</root>\r\n";
    return t;
}

// Unlike in the element forms, the reading comes before the name here, and there is no use, group
// or mode column. A use given in a row is therefore lost.
std::string obdat_file(const std::vector<Row>& rows) {
    // The header line is required: the refusal test feeds a file without one and expects bad data.
    std::string t = "\x83\x4f\x83\x8b\x81\x5b\x83\x76\x94\xd4\x8d\x86,a,b,c,d\r\n";  // グループ番号
    for (const Row& r : rows)
        t += std::to_string(r.number) + "," + r.tel + "," + r.reading + "," + r.name + "," +
             std::to_string(r.partner) + "\r\n";
    return t;
}

// Input files go into a work folder and the imports change the image, so SetUp gives each test a
// new factory image of size 2.
class OldPhoneBookTest : public ::testing::Test {
protected:
    void SetUp() override { factory_image(2); }
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = work_.path() / name;
        // Binary mode keeps CR and LF as the test wrote them. The unnamed stream closes at the end
        // of this statement, so the file is complete before a reader opens it.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // The record is zeroed before the read, so an entry that yields nothing compares equal to an
    // empty string.
    static T_PHONEBOOK_APL entry(int n) {
        T_PHONEBOOK_APL r{};
        sys_tel_get_ko(n, &r);
        return r;
    }
    // Puts a marker entry that a refused import must leave.
    static void mark() {
        // Entry 42 is a number that none of the refused files uses, so a change to it can only
        // come from clearing or rewriting the book.
        T_PHONEBOOK_APL r{};
        std::strcpy(r.tel_no1, "0312345678");
        std::strcpy(r.name, "KEEP");
        sys_tel_set_ko(42, &r);
    }

    ScopedWorkFolder work_;
};

// Kind 10 stores uses first. The numbers 500 and 900 upwards are not kept; entries are numbered
// anew in groups of 100, and use 8 comes before use 1 although it stands later in the file.
TEST_F(OldPhoneBookTest, UseFirstAllotsGroupsByUseInTheOrderOfTheUses) {
    std::vector<Row> rows;
    // 150 entries overflow one group of 100, so use 1 takes groups 1 and 2.
    for (int i = 0; i < 150; ++i) rows.push_back({500 + i, "0300" + std::to_string(1000 + i), "A", "A", "1"});
    for (int i = 0; i < 20; ++i) rows.push_back({900 + i, "0600" + std::to_string(1000 + i), "B", "B", "8"});
    rows.push_back({999, "0999", "C", "C", "9"});  // dropped
    ASSERT_EQ(ReadFile_ezd8(write("a.ezd8", element_file(rows, true)), 10), old_book_ok);
    // Group 0 holds use 8 and has setting 0; groups 1 and 2 hold use 1 and have setting 1.
    EXPECT_EQ(Get121Setting(0), 0);
    EXPECT_EQ(Get121Setting(1), 1);
    EXPECT_EQ(Get121Setting(2), 1);
    EXPECT_STREQ(entry(0).tel_no1, "06001000") << "the use-8 entries open group 0";
    EXPECT_STREQ(entry(19).tel_no1, "06001019");
    EXPECT_STREQ(entry(100).tel_no1, "03001000");
    // The last of the 150 entries lands on 100 + 149 = 249, which shows that the second group
    // follows on without a gap.
    EXPECT_STREQ(entry(249).tel_no1, "03001149");
    EXPECT_STREQ(entry(20).tel_no1, "") << "nothing of the dropped use 9";
}

// Kind 9 keeps the number of the file. The one-line form is used here, so this also covers records
// separated by a bare CR.
TEST_F(OldPhoneBookTest, NumberFirstKeepsNumbersAndFillsTheRecordFromTheFields) {
    const std::vector<Row> rows = {
        {7, "0311112222", "\x83\x65\x83\x58\x83\x67", "TESUTO", "3", 2, 5, 3, "012abc", "7"},
        {8, "0322", "N", "R", "9"},  // dropped
    };
    ASSERT_EQ(ReadFile_ezd8(write("b.ezd8", element_file(rows, true, true)), 9), old_book_ok);
    const T_PHONEBOOK_APL r = entry(7);
    EXPECT_STREQ(r.tel_no1, "0311112222");
    EXPECT_STREQ(r.name, "\x83\x65\x83\x58\x83\x67");
    EXPECT_STREQ(r.reading, "TESUTO");
    EXPECT_EQ(r.partner_class, 2);
    EXPECT_EQ(r.group[0], 5);
    EXPECT_EQ(r.addinfo_mode, 3);
    // The text 012abc gives 12: digits are read as decimal up to the first letter, and the leading
    // zero has no effect.
    EXPECT_EQ(r.addinfo_phrase1, 12);
    EXPECT_EQ(r.addinfo_phrase2, 7);
    // Use 9 is dropped under this kind as well, although number 8 was free.
    EXPECT_STREQ(entry(8).tel_no1, "");
}

TEST_F(OldPhoneBookTest, EveryFormImportsUnderBothKindsWhateverTheCaseOfItsExtension) {
    // The gap between numbers 0 and 3 is what tells the two kinds apart.
    const std::vector<Row> rows = {{0, "0451234567", "NAME", "YOMI", "2", 1}, {3, "0459999", "N2", "Y2", "2", 1}};
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"x.EZD8", element_file(rows, true)}, {"x.ezd3", element_file(rows, false)},
        {"x.Dat3", element_file(rows, false)}, {"x.OBDAT", obdat_file(rows)}, {"x.uwdat", obdat_file(rows)},
    };
    for (const Case& c : cases) {
        for (int kind : {9, 10}) {
            // Without this reset, entries stored by the case before could satisfy the checks of
            // this one.
            reset_image(2);
            const fs::path p = write(c.name, c.text);
            // Stays at -1 if the extension is not recognised, so no reader runs.
            int result = -1;
            switch (old_book_format(p)) {
            case OldBookFormat::Ezd8: result = ReadFile_ezd8(p, kind); break;
            case OldBookFormat::Ezd3: result = ReadFile_ezd3(p, kind); break;
            case OldBookFormat::Dat3: result = ReadFile_dat3(p, kind); break;
            case OldBookFormat::Obdat: result = ReadFile_obdat(p); break;
            case OldBookFormat::Uwdat: result = ReadFile_uwdat(p); break;
            default: break;
            }
            ASSERT_EQ(result, old_book_ok) << c.name << " kind " << kind;
            // Use-first numbers anew from the first group of the use.
            const int second = kind == 10 && old_book_format(p) != OldBookFormat::Obdat &&
                                       old_book_format(p) != OldBookFormat::Uwdat
                                   ? 1
                                   : 3;
            EXPECT_STREQ(entry(0).tel_no1, "0451234567") << c.name << " kind " << kind;
            EXPECT_STREQ(entry(second).tel_no1, "0459999") << c.name << " kind " << kind;
            EXPECT_STREQ(entry(second).name, "N2") << c.name;
            EXPECT_EQ(entry(second).partner_class, 1) << c.name;
        }
    }
    EXPECT_EQ(old_book_format("a.KOD2"), OldBookFormat::Kod2);
    EXPECT_EQ(old_book_format("a.ezd9"), OldBookFormat::Unknown);
}

// The parser is first tried alone on each kind of bad text, then three failing imports run against
// a book that holds a marker.
TEST_F(OldPhoneBookTest, EveryRefusalLeavesThePhoneBookUntouched) {
    const std::vector<Row> good = {{0, "0451234567", "NAME", "YOMI", "2"}};
    std::string no_user = element_file(good, true);
    no_user.erase(no_user.find(kUserBlock), std::strlen(kUserBlock));
    std::string no_start = element_file(good, true);
    // The 9 is the length of the opening tag. The closing tag stays, so the start of the data is
    // the one thing missing.
    no_start.replace(no_start.find("<systanf>"), 9, "<other>");
    struct Case {
        const char* what;
        OldBookFormat format;
        std::string text;
    };
    const Case cases[] = {
        {"no user block", OldBookFormat::Ezd8, no_user},
        {"no data start", OldBookFormat::Ezd8, no_start},
        {"short record", OldBookFormat::Ezd8, "<USER>\n</USER>\n<systanf>\n1,2,3,4,1,0,0,0\r\n</systanf>\n"},
        {"short ezd3 record", OldBookFormat::Ezd3, "<USER>\n</USER>\n<systan>\n1,2,3,4,1\r\n</systan>\n"},
        {"first entry not 0", OldBookFormat::Obdat, obdat_file({{5, "03", "R", "N", ""}})},
        {"no header", OldBookFormat::Uwdat, "0,03,R,N,0\n"},
        {"short csv line", OldBookFormat::Obdat, obdat_file(good) + "1,2,3\n"},
        {"unknown form", OldBookFormat::Unknown, element_file(good, true)},
    };
    // The format is passed in directly, so no file or extension plays a part. Five of seven and
    // eight of ten fields are too few, while one missing last field is accepted, as the next test
    // shows.
    for (const Case& c : cases) {
        std::vector<OldBookEntry> entries;
        EXPECT_EQ(parse_old_book(c.format, c.text, entries), old_book_bad_data) << c.what;
    }
    // Through a reader: the marker stays.
    mark();
    EXPECT_EQ(ReadFile_obdat(write("r.obdat", obdat_file({{5, "03", "R", "N", ""}}))), old_book_bad_data);
    EXPECT_EQ(ReadFile_ezd8(write("r.ezd8", no_user), 9), old_book_bad_data);
    // A file that cannot be found has its own result, distinct from bad data.
    EXPECT_EQ(ReadFile_ezd3(work_.path() / "missing.ezd3", 9), old_book_no_file);
    EXPECT_STREQ(entry(42).name, "KEEP");
}

TEST_F(OldPhoneBookTest, FieldsAreCutOnACharacterBoundaryAndAMissingLastFieldIsEmpty) {
    // 20 bytes of name: ten double-byte characters and one more that does
    // not fit whole after an odd start.
    std::string name = "A";
    // The name is 1 + 20 = 21 bytes. A cut at 20 would split the last character, which starts at
    // byte 19, so 19 bytes remain.
    for (int i = 0; i < 10; ++i) name += "\x83\x65";
    const std::string text = std::string("<USER>\n</USER>\n<systan>\n") + "4,0123456789012345678901234567," + name +
                             ",YOMI,1,2\r\n</systan>\n";
    std::vector<OldBookEntry> entries;
    ASSERT_EQ(parse_old_book(OldBookFormat::Ezd3, text, entries), old_book_ok);
    ASSERT_EQ(entries.size(), 1u);
    // The 28 digits are cut to 24.
    EXPECT_EQ(std::string(entries[0].rec.tel_no1), "012345678901234567890123");
    EXPECT_EQ(std::string(entries[0].rec.name), name.substr(0, 19)) << "no half character";
    EXPECT_EQ(entries[0].rec.group[0], 0) << "field 6 missing: empty";
    EXPECT_EQ(entries[0].rec.use, 1);
}

}  // namespace
