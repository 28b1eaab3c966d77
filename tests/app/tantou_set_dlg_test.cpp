/*
 * Runs the user information dialog from a script, with no real window, and checks the global user
 * fields and the message boxes afterwards. Typing, focus changes, button presses and steps are
 * queued on ui first, and DoModal then plays them, so a script must be complete before that call.
 * On 登録 the fields are checked and stored one after another, and a refused value therefore leaves
 * the earlier ones already written. Stored texts are CP932 bytes filled up with blanks to the
 * width of their field, and reopening the dialog shows them without that filling.
 */
#include "app/tantou_set_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datastore/user_header.h"
#include "tests/framework/headless_fixture.h"

namespace {

using D = CTantouSetDlg;

// Compared byte for byte with the text of the box, so it is written as CP932 bytes.
const char kInputError[] = "\n\x93\xfc\x97\xcd\x92\x6c\x83\x47\x83\x89\x81\x5b\x82\xc5\x82\xb7\x81\x42\n";  // 入力値エラーです。
const char kErrorCaption[] = "\x83\x47\x83\x89\x81\x5b";                                            // エラー

std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

class TantouSetDlgTest : public HeadlessTest {
protected:
    void SetUp() override {
        // The fields are globals shared by the tests. Zeroing them whole makes an untouched field
        // start with a NUL, which differs from a stored empty field, as that starts with a blank.
        std::memset(corp_data, 0, sizeof corp_data);
        std::memset(name_data, 0, sizeof name_data);
        std::memset(tel_shigai, 0, sizeof tel_shigai);
        std::memset(tel_data, 0, sizeof tel_data);
        std::memset(date_data, 0, sizeof date_data);
        std::memset(memo_data, 0, sizeof memo_data);
    }

    // Opens the dialog and reads what its fields show, then leaves with 戻る.
    std::vector<std::string> shown_fields() {
        std::vector<std::string> out;
        // The step is queued here and runs while DoModal below has the dialog open, which is when
        // out gets its six texts. Leaving with 戻る means that looking does not change the fields.
        ui.step([&](fw::Dialog& d) {
              for (int id : {D::IDC_EDT_USERNAME, D::IDC_EDT_TANTOU, D::IDC_EDT_SHIGAINO, D::IDC_EDT_DIALNO,
                             D::IDC_EDT_DATE, D::IDC_EDT_MEMO})
                  out.push_back(d.GetDlgItemText(id));
          }).press(fw::IDCANCEL);
        D dlg;
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
        return out;
    }
};

TEST_F(TantouSetDlgTest, StoresEveryFieldBlankPaddedAndShowsItTrimmed) {
    // The memo is typed below with a bare line feed, but it is stored and shown again with CR LF.
    const std::string memo = "\x90\xdd\x92\x75\r\nline 2";  // 設置 and a line break
    ui.type(D::IDC_EDT_USERNAME, "\x8a\x94\x8e\xae\x89\xef\x8e\xd0 ACME")  // 株式会社 ACME
        .type(D::IDC_EDT_TANTOU, "Sato")
        .type(D::IDC_EDT_SHIGAINO, "03")
        .type(D::IDC_EDT_DIALNO, "1234*5678#")
        .type(D::IDC_EDT_DATE, "2024/03/05")
        .type(D::IDC_EDT_MEMO, "\x90\xdd\x92\x75\nline 2")
        .press(fw::IDOK);
    D dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    // The company takes 8 + 5 = 13 bytes, so 27 blanks follow.
    EXPECT_EQ(std::string(corp_data), padded("\x8a\x94\x8e\xae\x89\xef\x8e\xd0 ACME", 40));
    EXPECT_EQ(std::string(name_data), padded("Sato", 24));
    EXPECT_EQ(std::string(tel_shigai), padded("03", 10));
    EXPECT_EQ(std::string(tel_data), padded("1234*5678#", 16));
    EXPECT_EQ(std::string(date_data), padded("2024/03/05", 24));
    EXPECT_EQ(std::string(memo_data), padded(memo, 72)) << "line breaks kept as typed";
    EXPECT_TRUE(ui.message_boxes().empty());

    EXPECT_EQ(shown_fields(), (std::vector<std::string>{"\x8a\x94\x8e\xae\x89\xef\x8e\xd0 ACME", "Sato", "03",
                                                        "1234*5678#", "2024/03/05", memo}));
}

TEST_F(TantouSetDlgTest, AHyphenInTheNumberStopsAfterTheAreaCode) {
    // Unpadded, so that a write of any kind to this field would show in the last check.
    std::memcpy(tel_data, "0000", 5);
    ui.type(D::IDC_EDT_USERNAME, "ACME")
        .type(D::IDC_EDT_TANTOU, "Sato")
        .type(D::IDC_EDT_SHIGAINO, "06")
        .type(D::IDC_EDT_DIALNO, "1234-5678")
        .press(fw::IDOK)
        .step([](fw::Dialog& d) { EXPECT_TRUE(d.IsWindowVisible()) << "the dialog stays open"; })
        .press(fw::IDCANCEL);
    D dlg;
    // The refused 登録 keeps the dialog open, so it takes the 戻る queued behind it to end DoModal.
    // That does not take back the three fields stored before the number was refused.
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    auto box = ui.last_message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, kInputError);
    EXPECT_EQ(box->caption, kErrorCaption);
    EXPECT_EQ(box->icon(), fw::MB_ICONWARNING);
    EXPECT_EQ(box->dialog, D::IDD);
    EXPECT_EQ(std::string(corp_data), padded("ACME", 40));
    EXPECT_EQ(std::string(name_data), padded("Sato", 24));
    EXPECT_EQ(std::string(tel_shigai), padded("06", 10));
    EXPECT_EQ(std::string(tel_data), "0000") << "unchanged";
}

TEST_F(TantouSetDlgTest, ABadAreaCodeStopsBeforeIt) {
    std::memcpy(tel_shigai, "0120", 5);
    // The brackets are what the area code does not take. The company was left empty and is stored
    // before the area code is tested, hence the 40 blanks below.
    ui.type(D::IDC_EDT_SHIGAINO, "(03)").press(fw::IDOK).press(fw::IDCANCEL);
    D dlg;
    dlg.DoModal();
    EXPECT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(std::string(tel_shigai), "0120");
    EXPECT_EQ(std::string(corp_data), padded("", 40)) << "written before the test";
}

TEST_F(TantouSetDlgTest, EmptyFieldsAreStoredAsBlanksAndShowEmpty) {
    ui.press(fw::IDOK);
    D dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(std::string(corp_data), std::string(40, ' '));
    EXPECT_EQ(std::string(memo_data), std::string(72, ' '));
    EXPECT_EQ(std::string(tel_shigai), std::string(10, ' '));
    // Six empty texts: a field of nothing but blanks is shown as empty.
    EXPECT_EQ(shown_fields(), std::vector<std::string>(6));
}

TEST_F(TantouSetDlgTest, ACompanyStartingWithABlankShowsEmpty) {
    ui.type(D::IDC_EDT_USERNAME, " ACME").press(fw::IDOK);
    D dlg;
    dlg.DoModal();
    EXPECT_EQ(std::string(corp_data), padded(" ACME", 40));
    // The leading blank is stored as typed, yet the field then shows nothing. A blank inside the
    // text, as in the first test, does no such harm.
    EXPECT_EQ(shown_fields()[0], "");
}

TEST_F(TantouSetDlgTest, TypingStopsAtEachFieldsWidth) {
    std::string long_name;
    // 26 bytes for a field of 24: the limit falls between two characters, so 12 whole ones remain.
    for (int i = 0; i < 13; ++i) long_name += "\x96\xbc";  // 名 x13: 26 bytes
    ui.type(D::IDC_EDT_USERNAME, std::string(50, 'A'))
        .type(D::IDC_EDT_TANTOU, long_name)
        .type(D::IDC_EDT_SHIGAINO, "0123456789")
        .type(D::IDC_EDT_MEMO, std::string(80, 'm'))
        .press(fw::IDOK);
    D dlg;
    dlg.DoModal();
    EXPECT_EQ(std::string(corp_data), std::string(40, 'A'));
    EXPECT_EQ(std::string(name_data), long_name.substr(0, 24)) << "12 whole characters";
    // Typing stops after 6 digits although the stored field is 10 wide, so four blanks follow.
    EXPECT_EQ(std::string(tel_shigai), padded("012345", 10));
    EXPECT_EQ(std::string(memo_data), std::string(72, 'm'));
}

TEST_F(TantouSetDlgTest, CancelWritesNothing) {
    ui.type(D::IDC_EDT_USERNAME, "ACME").press(fw::IDCANCEL);
    D dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // A NUL and not a blank, so not even an empty field was stored.
    EXPECT_EQ(corp_data[0], '\0');
}

TEST_F(TantouSetDlgTest, TheNumberFieldsTakeHalfWidthInput) {
    std::vector<bool> modes;
    // Notes the input mode at the moment it runs, so each look must be queued right after the
    // focus change that it belongs to.
    auto look = [&](fw::Dialog& d) { modes.push_back(d.IsAlphanumericInput()); };
    ui.focus(D::IDC_EDT_TANTOU).step(look)
        .focus(D::IDC_EDT_SHIGAINO).step(look)
        .focus(D::IDC_EDT_DIALNO).step(look)
        .focus(D::IDC_EDT_DATE).step(look)
        .press(fw::IDCANCEL);
    D dlg;
    dlg.DoModal();
    EXPECT_EQ(modes, (std::vector<bool>{false, true, true, false}));
}

}  // namespace
