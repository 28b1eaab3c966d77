// The QR dialog of the mobile extension over the headless backend and the
// recording output: the position lists, the host part, the payload, the
// settings text it reads, and the pages with their codes.

#include "print/make_qr_dlg.h"

#include <cstring>
#include <fstream>
#include <map>

#include "datastore/command_driver.h"
#include "datastore/print_queries.h"
#include "datastore/process_globals.h"
#include "image/image.h"
#include "platform/paths.h"
#include "tests/print/print_fixture.h"
#include "tests/support/config_fixture.h"
#include "tests/support/qr_reader.h"

namespace {

using namespace print_test;
using D = CMakeQRDlg;
namespace fs = std::filesystem;

// Settings text by block name, standing in for the real source. The provider looks here on each
// call, so a test can replace an entry after SetUp and the next read sees the new text.
std::map<std::string, std::string> blocks;

// A name with no entry gives an empty string, not an error, so the code under test has to cope
// with a block that is absent.
const WdataProvider block_provider{
    [](std::string_view names) {
        const auto it = blocks.find(std::string(names));
        return it == blocks.end() ? std::string() : it->second;
    },
    nullptr,
};

// For w005 and 8080 this gives the opening tag, the row 001@8080 and the closing tag, each ended
// by CR LF.
std::string one_value_block(const std::string& name, const std::string& value) {
    return "<" + name + ">\r\n001@" + value + "\r\n</" + name + ">\r\n";
}

// What MakeXml gives for extension 2001 with an empty host part. 8080, ID01 and PW01 come from the
// blocks of SetUp; the address and the two other ports come from the key lines typed in
// PayloadAndPageOfOneExtension, so a change in either place must be made here too.
const char* const full_payload =
    "EXTENSION_NUMBER<2001>,MAIN_EQUIPMENT_IP_ADRESS<192.168.001.101>,MAIN_EQUIPMENT_HOST_NAME<>,"
    "MAIN_EQUIPMENT_TCP_PORT<05060>,PUSH_NOTIFY<1>,ANYWHERE_PHONE_USE<0>,ANYWHERE_PHONE_PORT<05070>,"
    "SERVER_CONTACTS_PORT<8080>,SERVER_CONTACTS_AUTH_ID<ID01>,SERVER_CONTACTS_AUTH_PASSWORD<PW01>";

class QrDialog : public PrintTest {
protected:
    // The base SetUp prepares size 1, so it has to run before use(0); the other way round the
    // tests would run on the wrong model size.
    void SetUp() override {
        PrintTest::SetUp();
        use(0);
        // The host part typed last lives in process globals and is offered by the next dialog.
        // Clearing it keeps one test from prefilling the field of another.
        HostName[0] = '\0';
        HostNameSaved = 0;
        previous_ = wdata_install(&block_provider);
        // The rows of w010 carry an extension number, an ID and a password between '@' signs. The
        // row of 2002 is escaped on purpose: numeric entities for '<', '>' and '&', and a
        // backslash with f for the comma, which otherwise ends a row.
        blocks = {
            {"w005", one_value_block("w005", "8080")},
            {"w010", "<w010>\r\n001@2001@x@ID01@y@PW01,\r\n002@2002@x@&#60;id&#62;@y@p\\fw&#38;1,\r\n</w010>\r\n"},
        };
    }
    void TearDown() override {
        // The earlier provider goes back before the blocks are emptied, so nothing installed still
        // reads from this test's map.
        wdata_install(previous_);
        blocks.clear();
        PrintTest::TearDown();
    }
    // Changing the size resets the image, so the number length has to be set again each time. Call
    // this rather than prepare, and before any extension is entered.
    void use(std::uint8_t size) {
        prepare(size);
        sys_p0080[1] = 3;  // numbers beginning with '2': four digits
    }
    // Port 501 with number 2001 is typed as *00825012001#. A failed assertion here leaves only
    // this helper, and the test itself runs on.
    void extension(int port, const std::string& number) {
        ASSERT_NE(key_input(1, ("*0082" + std::to_string(port) + number + "#").c_str()), nullptr);
    }
    void open() {
        ASSERT_TRUE(dlg_.Create());
        dlg_.ShowWindow(fw::SW_SHOW);
    }
    // Finds the position by its text, because its index differs with the model size. A position
    // that is not in the list gives a negative index and fails here.
    void choose_first(int position) {
        const int index = dlg_.Item(D::IDC_CMB_QR_S).FindStringExact(std::to_string(position));
        ASSERT_GE(index, 0);
        ASSERT_TRUE(ui_.user(dlg_).select(D::IDC_CMB_QR_S, index));
    }
    // Names of the temporary picture folders now in the work folder. Tests expect none, both after
    // a print and after a dialog opens.
    std::vector<std::string> bitmap_folders() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(work_folder()))
            if (e.path().filename().string().rfind("qr-", 0) == 0) out.push_back(e.path().filename().string());
        return out;
    }
    // Decodes the code from the picture actually placed on the page, so the whole way from payload
    // to image is tested. A page without the field or its image gives an empty string, which then
    // fails the comparison with the payload.
    static std::string read_page_code(const wr::Page& page, const fs::path& scratch) {
        const wr::FieldState* f = page.field("WrImageQR");
        if (f == nullptr || !f->image) return {};
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the reader opens it.
        std::ofstream(scratch, std::ios::binary)
            .write(reinterpret_cast<const char*>(f->image->data()), static_cast<std::streamsize>(f->image->size()));
        return qr_read_file(scratch);
    }
    const WdataProvider* previous_ = nullptr;
    D dlg_;
};

TEST_F(QrDialog, LastListFollowsTheFirstPosition) {
    open();
    EXPECT_EQ(dlg_.Item(D::IDC_CMB_QR_S).GetCount(), 20);
    // The preselected end is 510, which makes ten positions from 501.
    EXPECT_EQ(dlg_.Item(D::IDC_CMB_QR_E).GetLBText(dlg_.Item(D::IDC_CMB_QR_E).GetCurSel()), "510");
    choose_first(515);
    const fw::Control& last = dlg_.Item(D::IDC_CMB_QR_E);
    // The empty first item means no end position. The rest are the positions after the first, here
    // only five, so the selection falls on the last of them, index 5 for 520.
    EXPECT_EQ(last.items(), (std::vector<std::string>{"", "516", "517", "518", "519", "520"}));
    EXPECT_EQ(last.GetCurSel(), 5);
    EXPECT_TRUE(last.IsWindowEnabled());
    choose_first(520);
    // Nothing follows 520, so only the empty item is left and the list is disabled.
    EXPECT_EQ(last.GetCount(), 1);
    EXPECT_FALSE(last.IsWindowEnabled());
    EXPECT_EQ(dlg_.GetDlgItemText(D::IDC_STC_QR_SIZE), "QvS");
}

TEST_F(QrDialog, HostPartIsCheckedBeforeAnythingIsMade) {
    extension(501, "2001");
    struct Case {
        const char* host;
        bool accepted;
    };
    // The refused cases are eleven characters, capital letters and a letter past f; the accepted
    // one is twelve lower-case hexadecimal digits.
    for (const Case c : {Case{"0123456789a", false}, Case{"0123456789AB", false}, Case{"0123456789ag", false},
                         Case{"0123456789ab", true}}) {
        // The record is cleared and a new dialog made for each case, so that message box 0 belongs
        // to this case and no earlier host part remains in the field.
        ui_.clear_record();
        D dlg;
        ASSERT_TRUE(dlg.Create());
        dlg.ShowWindow(fw::SW_SHOW);
        ASSERT_TRUE(ui_.user(dlg).type(D::IDC_EDT_QR_MAC, c.host));
        // Item 0 is the empty end position, so only the first position, 501, is printed, and that
        // one has a number.
        ASSERT_TRUE(ui_.user(dlg).select(D::IDC_CMB_QR_E, 0));
        ASSERT_TRUE(ui_.user(dlg).press(D::IDC_BT_QR_MAKE));
        if (c.accepted) {
            EXPECT_TRUE(ui_.message_boxes().empty()) << c.host;
            ASSERT_NE(dlg.GetPreview(), 0u);
            dlg.OnBnClickedCancel();
            EXPECT_EQ(dlg.GetPreview(), 0u);  // closed with the dialog
        } else {
            // A refused host part gives exactly one warning and leaves no preview handle.
            ASSERT_EQ(message_texts(), std::vector<std::string>{"不正な文字が入力されました。"}) << c.host;
            EXPECT_EQ(fw::shown_text(ui_.message_boxes()[0].caption), "エラー");
            EXPECT_EQ(ui_.message_boxes()[0].icon(), fw::MB_ICONWARNING);
            EXPECT_EQ(dlg.GetPreview(), 0u);
        }
    }
}

TEST_F(QrDialog, PayloadAndPageOfOneExtension) {
    extension(501, "2001");
    for (const char* line : {"*94000192168001101#", "*940205060#", "*94901#", "*945705070#"})
        ASSERT_NE(key_input(1, line), nullptr) << line;
    open();
    EXPECT_EQ(dlg_.GetDlgItemText(D::IDC_STC_QR_IP), "192.168.001.101");
    EXPECT_EQ(dlg_.MakeXml(501, ""), full_payload);

    // An empty host part forces the service off, whatever was chosen.
    dlg_.CheckRadioButton(D::IDC_RAD_QR_NOUSE, D::IDC_RAD_QR_USE, D::IDC_RAD_QR_USE);
    ASSERT_TRUE(ui_.user(dlg_).select(D::IDC_CMB_QR_E, 0));
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_QR_MAKE));
    // The radio button was set to use before the press; the dialog itself has moved it back.
    EXPECT_EQ(dlg_.IsDlgButtonChecked(D::IDC_RAD_QR_NOUSE), 1);
    ASSERT_EQ(preview_pages().size(), 1u);
    const wr::Page& page = preview_pages()[0];
    const std::map<std::string, std::string> expected = {
        {"WrTextSyuyo", "501"}, {"WrTextNaisen", "2001"}, {"WrTextIP", "192.168.001.101"}, {"WrTextHost", ""},
        {"WrTextPort", "05060"}, {"WrTextPush", "1：あり"}, {"WrTextDoko", "0：利用しない"},
        {"WrTextCPort", "8080"}, {"WrTextID", "ID01"}, {"WrTextPass", "PW01"},
    };
    for (const auto& [name, text] : expected) EXPECT_EQ(fw::shown_text(page.text(name)), text) << name;
    EXPECT_EQ(read_page_code(page, work_folder_.path() / "page.bmp"), full_payload);
    EXPECT_TRUE(bitmap_folders().empty());
    EXPECT_TRUE(message_texts().empty());
}

TEST_F(QrDialog, SettingsTextValues) {
    std::string id, pass;
    EXPECT_EQ(D::GetIdPass("2001", id, pass), 1);
    EXPECT_EQ(id + "/" + pass, "ID01/PW01");
    // Escapes of the settings text are undone: '<', '>', '&' and ','.
    EXPECT_EQ(D::GetIdPass("2002", id, pass), 1);
    EXPECT_EQ(id + "/" + pass, "<id>/p,w&1");
    EXPECT_EQ(D::GetIdPass("0000", id, pass), 0);
    EXPECT_EQ(D::GetIdPass("2003", id, pass), 0);
    // Both strings held the values of 2002 before, so this shows that a failed look-up empties
    // them instead of leaving old values.
    EXPECT_EQ(id + pass, "");
    // Twenty and seventeen characters are cut to sixteen each, and the look-up still succeeds.
    // This row also has no closing comma.
    blocks["w010"] = "<w010>\r\n001@2004@x@" + std::string(20, 'i') + "@y@" + std::string(17, 'p') + "\r\n</w010>\r\n";
    EXPECT_EQ(D::GetIdPass("2004", id, pass), 1);
    EXPECT_EQ(id, std::string(16, 'i'));
    EXPECT_EQ(pass, std::string(16, 'p'));

    // Eight bytes hold seven characters and the terminator, so 8080 fits while 12345678 below is
    // one too long.
    char value[8] = "keep";
    EXPECT_EQ(D::GetOnly1WCmdData("w005", 1024, value, sizeof value), 1);
    EXPECT_STREQ(value, "8080");
    // Four ways to fail: a value too long for the buffer, an empty value, a row without '@', and a
    // block broken off before its line end and closing tag.
    for (const std::string& block : {one_value_block("w005", "12345678"), one_value_block("w005", ""),
                                     std::string("<w005>\r\n001 8080\r\n</w005>\r\n"), std::string("<w005>\r\n001@80")}) {
        blocks["w005"] = block;
        // The buffer is filled again each time, since the check is that a failed read does not
        // touch it.
        std::strcpy(value, "keep");
        EXPECT_EQ(D::GetOnly1WCmdData("w005", 1024, value, sizeof value), 0) << block;
        EXPECT_STREQ(value, "keep");
    }
}

TEST_F(QrDialog, TenPagesAtMostEachWithItsOwnCode) {
    use(2);
    // Each number is the port plus 2000, so 552 becomes 2552 and no two codes are alike. Port 606
    // has a number too but lies just past the ten positions, so it must not appear.
    for (int port : {552, 553, 556, 601, 605, 606})
        extension(port, std::to_string(2000 + port));
    blocks["w033"] = one_value_block("w033", "00aa11bb22cc");
    // A folder left behind by an earlier run goes when the dialog opens.
    fs::create_directory(work_folder() / "qr-AbC123");
    open();
    EXPECT_TRUE(bitmap_folders().empty());
    EXPECT_EQ(dlg_.GetDlgItemText(D::IDC_EDT_QR_MAC), "00aa11bb22cc");
    EXPECT_EQ(dlg_.GetDlgItemText(D::IDC_STC_QR_SIZE), "QvL(PRKB)");
    choose_first(552);
    // Ten positions counted from 552 run over the gap in the numbering: 552 to 556, then 601 to
    // 605.
    EXPECT_EQ(dlg_.Item(D::IDC_CMB_QR_E).GetLBText(dlg_.Item(D::IDC_CMB_QR_E).GetCurSel()), "605");
    ASSERT_TRUE(ui_.user(dlg_).type(D::IDC_EDT_QR_MAC, "0123456789ab"));
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_QR_MAKE));
    EXPECT_TRUE(message_texts().empty());

    // 552 to 556 and 601 to 605; 554, 555 and 602 to 604 have no number.
    const std::vector<wr::Page>& pages = preview_pages();
    ASSERT_EQ(pages.size(), 5u);
    const char* const positions[] = {"552", "553", "556", "601", "605"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].text("WrTextSyuyo"), positions[i]);
        const int no = std::atoi(positions[i]);
        // The payload is made again for this position and compared with the code on its page,
        // which would show codes swapped between pages.
        EXPECT_EQ(read_page_code(pages[i], work_folder_.path() / "page.bmp"), dlg_.MakeXml(no, "0123456789ab"))
            << no;
    }
    EXPECT_TRUE(bitmap_folders().empty());
    EXPECT_EQ(std::string(HostName), "0123456789ab");
    EXPECT_EQ(HostNameSaved, 1);

    // The next dialog offers the host part typed last.
    dlg_.OnBnClickedCancel();
    D again;
    ASSERT_TRUE(again.Create());
    // The block w033 still holds 00aa11bb22cc, so the host part kept from the last print comes
    // before the settings text.
    EXPECT_EQ(again.GetDlgItemText(D::IDC_EDT_QR_MAC), "0123456789ab");
}

TEST_F(QrDialog, NoExtensionNumberOnlySaysSo) {
    // 519 lies outside the range chosen below; a number elsewhere must not count for the range.
    extension(519, "2019");
    open();
    choose_first(515);
    ASSERT_TRUE(ui_.user(dlg_).select(D::IDC_CMB_QR_E, 3));  // 515 to 518
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_QR_MAKE));
    ASSERT_EQ(message_texts(), std::vector<std::string>{"作成対象の収容位置に内線番号の設定がありません。"});
    EXPECT_EQ(fw::shown_text(ui_.message_boxes()[0].caption), "VORNAP-QV");
    EXPECT_EQ(dlg_.GetPreview(), 0u);
    // A preview may have been started before the lack of numbers was found, but none may stay
    // open.
    for (const auto& p : out_.previews()) EXPECT_FALSE(p.open);
    EXPECT_TRUE(bitmap_folders().empty());
}

TEST_F(QrDialog, HostNameCarriesTheSuffixOfTheModelSize) {
    ScopedConfigFolder config;
    config.write("[qr]\nhost_suffix_s = .units.example\n");
    EXPECT_EQ(D::HostNameOf("0123456789ab"), "0123456789ab.units.example");
    // An empty host part stays empty; the suffix is never returned alone.
    EXPECT_EQ(D::HostNameOf(""), "");
    open();
    EXPECT_EQ(dlg_.GetDlgItemText(D::IDC_STC_QR_SUFFIX), ".units.example");
}

}  // namespace
