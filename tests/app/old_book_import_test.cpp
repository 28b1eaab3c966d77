// The two import buttons of the load chooser.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/file_select_dlg.h"
#include "datastore/pbook_store.h"
#include "datastore/process_globals.h"
#include "framework/text.h"
#include "tests/framework/headless_fixture.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// Each test starts with a number in entry 42 that the imported text files do not hold. Its
// disappearance shows that an import replaced the whole book and did not merge into it.
class OldBookImportTest : public HeadlessTest {
protected:
    void SetUp() override {
        factory_image(2);
        ReadWrite = 2;
        T_PHONEBOOK_APL r{};
        std::strcpy(r.tel_no1, "0312345678");
        sys_tel_set_ko(42, &r);
    }
    // Presses the button, picks the file and closes the chooser.
    void import(int button, const fs::path& file) {
        // The headless backend plays these actions while DoModal runs, so they are queued first.
        // The last one, Cancel, is what ends the chooser.
        ui.press(button).choose_file(file).press(fw::IDCANCEL);
        FileSelectDlg2 dlg;
        dlg.DoModal();
    }
    std::string tel(int n) {
        // The record starts zeroed, so an entry without a number reads as an empty string.
        T_PHONEBOOK_APL r{};
        sys_tel_get_ko(n, &r);
        return r.tel_no1;
    }
    fs::path write(const char* name, const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is used. Binary mode keeps the \r\n line ends as given.
        std::ofstream(work_.path() / name, std::ios::binary) << text;
        return work_.path() / name;
    }

    ScopedWorkFolder work_;
};

TEST_F(OldBookImportTest, TheButtonsImportAndARefusedFileChangesNothing) {
    // The line in <systan> gives entry 17 its number. The file is named .DAT3 while the filter
    // says *.dat3, so the case of the extension must not matter.
    const std::string good = "<USER>\r\n</USER>\r\n<systan>\r\n17,0455551234,N,R,1,0,0,\r\n</systan>\r\n";
    import(FileSelectDlg2::IDC_BT_OLD_NUMBER, write("good.DAT3", good));
    EXPECT_TRUE(ui.message_boxes().empty());
    EXPECT_EQ(tel(17), "0455551234");
    EXPECT_EQ(tel(42), "") << "the phone book was replaced";
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(fw::shown_text(ui.shown()[1].file.filter),
              " kod2ﾌｧｲﾙ(*.kod2)|*.kod2|ezd8ﾌｧｲﾙ(*.ezd8)|*.ezd8|ezd3ﾌｧｲﾙ(*.ezd3)|*.ezd3|dat3ﾌｧｲﾙ(*.dat3)|*.dat3|"
              "obdatﾌｧｲﾙ(*.obdat)|*.obdat|uwdatﾌｧｲﾙ(*.uwdat)|*.uwdat|");
    EXPECT_EQ(ui.shown()[1].file.default_ext, "ezd8");

    // Clearing the record makes the counts and shown()[1] below refer to this import alone. The
    // text lacks the <USER> block of the good one and has the short number 0455.
    ui.clear_record();
    import(FileSelectDlg2::IDC_BT_OLD_USE, write("bad.ezd3", "<systan>\r\n17,0455,N,R,1,0,0,\r\n</systan>\r\n"));
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(ui.message_boxes()[0].text, fw::sjis("\nファイルデータ取得エラー発生\n"));
    EXPECT_EQ(tel(17), "0455551234") << "untouched";
    // This button offers fewer kinds than the other, but the filter is no limit: the next test
    // loads a .KOD2 file through the same button.
    EXPECT_EQ(fw::shown_text(ui.shown()[1].file.filter),
              " ezd8ﾌｧｲﾙ(*.ezd8)|*.ezd8|ezd3ﾌｧｲﾙ(*.ezd3)|*.ezd3|dat3ﾌｧｲﾙ(*.dat3)|*.dat3|");

    // The content is the good text again, so only the extension can be the reason for the refusal.
    ui.clear_record();
    import(FileSelectDlg2::IDC_BT_OLD_NUMBER, write("x.txt", good));
    ASSERT_EQ(ui.message_boxes().size(), 1u) << "an unknown extension is refused";
    EXPECT_EQ(tel(17), "0455551234");
}

TEST_F(OldBookImportTest, AKod2FileIsReadAsAPhoneBookSettingFile) {
    // A phone book saved as a setting file stands in for a .kod2 file.
    T_PHONEBOOK_APL r{};
    std::strcpy(r.tel_no1, "0661112222");
    sys_tel_set_ko(5, &r);
    SetFileType = 1;
    ui.choose_file(work_.path() / "book.qvd2");
    {
        CFileSelectDlg engine;
        engine.WriteFile();
    }
    ASSERT_TRUE(ui.message_boxes().empty());
    // Only the name changes; the content stays as the engine saved it.
    fs::rename(work_.path() / "book.qvd2", work_.path() / "book.KOD2");
    sys_tel_set_ko(5, &r);
    // Entry 77 is stored after the save, so it is in the book but not in the file. Entry 42 was
    // set before the save and therefore comes back with the import.
    T_PHONEBOOK_APL extra{};
    std::strcpy(extra.tel_no1, "0779");
    sys_tel_set_ko(77, &extra);

    import(FileSelectDlg2::IDC_BT_OLD_USE, work_.path() / "book.KOD2");
    EXPECT_TRUE(ui.message_boxes().empty());
    EXPECT_EQ(tel(5), "0661112222");
    EXPECT_EQ(tel(42), "0312345678");
    EXPECT_EQ(tel(77), "") << "the phone book was emptied first";

    // A setting file without its data start is refused before anything is
    // emptied.
    ui.clear_record();
    import(FileSelectDlg2::IDC_BT_OLD_NUMBER, write("bad.kod2", "<root>\r\n<USER>\r\n</USER>\r\n</root>\r\n"));
    EXPECT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(tel(5), "0661112222");
}

}  // namespace
