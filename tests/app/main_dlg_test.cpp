// The main window and the installer menu on the headless backend: the model
// choice and the resets around a period of work, offline and online starts,
// the end questions, the manual, and the menu's entries and its course of
// an operation.

#include "app/main_dlg.h"
#include "app/ra_zorivar_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/com_sts_dlg.h"
#include "app/desktop_open.h"
#include "app/file_save_dlg.h"
#include "app/ip_addr_inp_dlg.h"
#include "app/menu_dlg.h"
#include "app/ra_zorivar_app.h"
#include "app/tantou_set_dlg.h"
#include "datastore/data_files.h"
#include "datastore/factory_defaults.h"
#include "datastore/name_lists.h"
#include "datastore/process_globals.h"
#include "datastore/store_records.h"
#include "framework/text.h"
#include "image/block_list.h"
#include "print/make_qr_dlg.h"
#include "print/print_dlg.h"
#include "transfer/tcp_file_transfer.h"
#include "tests/framework/headless_fixture.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// Every byte of the image.
std::string image_bytes() {
    // Joins the blocks of all groups in list order, so equal strings mean equal images. Tests
    // compare with == inside EXPECT_TRUE, which keeps a failure from printing the whole image.
    std::string all;
    for (std::uint8_t g = 0; g < data_group_count; ++g)
        for (const DataBlock& b : data_block_list(g)) all.append(reinterpret_cast<const char*>(b.addr), b.size);
    return all;
}

// Replaces the current image as a side effect: whoever needs another size afterwards must call
// factory_image() again.
std::string factory_bytes(std::uint8_t size) {
    factory_image(size);
    return image_bytes();
}

// Leaves a trace in the image.
void touch_image() { data_block_list(1)[0].addr[0] ^= 0x5a; }

// Control ids of the menu buttons that are disabled while working offline.
constexpr int kUnitButtons[] = {1080, 2132, 2133, 1083, 1084, 2134, 2135, 1085, 1077};

// Starts each test from a size 0 factory image with its own work folder as the application path,
// and clears the static manual settings and the transfer object afterwards.
class MainDlgTest : public HeadlessTest {
protected:
    void SetUp() override {
        factory_image(0);
        gApplicationPath = work_.path();
        // Not empty, so that a test can tell whether ending the window clears the path and whether
        // answering No keeps it.
        strLogSavePath = "/tmp/logs";
    }
    void TearDown() override {
        // The opener and the file are static and would otherwise reach into the next test, with
        // references to locals that are gone.
        CMainDlg::SetManualOpener({});
        CMainDlg::SetManualFile({});
        theApp.m_pFileTransfer.reset();
        HeadlessTest::TearDown();
    }
    ScopedWorkFolder work_;
};

TEST_F(MainDlgTest, OfflineWorkOpensTheMenuForTheChosenModelBetweenTwoResets) {
    const std::string factory_l = factory_bytes(2);
    // Goes back to size 0 after the expected image was taken, so only the window's own reset can
    // bring the size 2 image.
    factory_image(0);
    // The opposite of what an offline start must leave, so the check for 0 in the menu means
    // something.
    MODE = 1;
    std::vector<int> kinds;
    ui.press(CMainDlg::IDC_RDO_SIZE_PRKB, CMainDlg::IDD).press(CMainDlg::IDC_BT_OFFLINE, CMainDlg::IDD);
    ui.step(
        [&](fw::Dialog& menu) {
            EXPECT_EQ(Size, 2);
            EXPECT_EQ(MODE, 0);
            EXPECT_TRUE(image_bytes() == factory_l) << "the reset used the limits of the chosen model";
            EXPECT_EQ(fw::shown_text(menu.GetWindowText()), "工事者用メニュー");
            for (int id : kUnitButtons) EXPECT_FALSE(menu.Item(id).IsWindowEnabled()) << id;
            for (int id : {1082, 1081, 1086, 2136, 1087, 2137, 1076, 1078})
                EXPECT_TRUE(menu.Item(id).IsWindowEnabled()) << id;
            // Changes the image inside the menu; without this the last comparison would hold even
            // if the second reset never happened.
            touch_image();
        },
        CRaZorivarDlg::IDD);
    // The user information, then each per-kind menu.
    ui.press(CRaZorivarDlg::IDC_BT_TANTOU, CRaZorivarDlg::IDD).press(fw::IDCANCEL, CTantouSetDlg::IDD);
    for (int id : {1086, 2136, 1087, 2137}) {
        // Each menu adds SetType as the tens and, from type 3 on, SetFileType as the units. Types
        // 1 and 2 leave the units at 0, because the file type is not part of the check there.
        ui.press(id, CRaZorivarDlg::IDD)
            .step([&](fw::Dialog&) { kinds.push_back(SetType * 10 + (SetType >= 3 ? SetFileType : 0)); },
                  CMenuDlg::IDD)
            .press(fw::IDCANCEL, CMenuDlg::IDD);
    }
    ui.press(CRaZorivarDlg::IDC_BT_END, CRaZorivarDlg::IDD).answer(fw::IDYES);
    ui.press(CMainDlg::IDC_BT_END, CMainDlg::IDD).answer(fw::IDYES);

    CMainDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 1);
    // 37 is type 3 with file type 7, and 48 is type 4 with file type 8.
    EXPECT_EQ(kinds, (std::vector<int>{10, 20, 37, 48}));
    EXPECT_TRUE(image_bytes() == factory_l) << "the image is the factory image again";
    EXPECT_TRUE(strLogSavePath.empty()) << "終了 forgets the log folder";
    EXPECT_NE(theApp.m_pFileTransfer, nullptr);
    // Entry 0 is the main window itself, so the menu is found at 1 and the first dialog opened
    // from it at 2.
    const auto shown = ui.dialogs_shown();
    EXPECT_EQ(shown.at(1).dialog, CRaZorivarDlg::IDD);
    EXPECT_EQ(shown.at(2).dialog, CTantouSetDlg::IDD);
}

TEST_F(MainDlgTest, ACancelledHostDialogOpensNoMenu) {
    const std::string factory_s = factory_bytes(0);
    // The image is changed twice, here and again inside the host dialog, so that the reset before
    // that dialog and the one after its Cancel are each seen on their own.
    touch_image();
    ui.press(CMainDlg::IDC_BT_ONLINE, CMainDlg::IDD)
        .step(
            [&](fw::Dialog&) {
                EXPECT_EQ(MODE, 1);
                EXPECT_TRUE(image_bytes() == factory_s) << "reset before the dialog";
                touch_image();
            },
            CIPAddrInpDlg::IDD)
        .press(fw::IDCANCEL, CIPAddrInpDlg::IDD)
        .key(fw::Key::Escape, CMainDlg::IDD)
        .answer(fw::IDYES);
    CMainDlg dlg;
    // Escape and the close box end the window with 2, the end button with 1.
    EXPECT_EQ(dlg.DoModal(), 2);
    const auto shown = ui.dialogs_shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].dialog, CIPAddrInpDlg::IDD) << "no menu";
    EXPECT_TRUE(image_bytes() == factory_s);
}

TEST_F(MainDlgTest, EndQuestionsOfButtonEscapeAndClose) {
    // Each of the three ways to end is refused once with No, and the step then finds the window
    // still running. Only the last close is answered with Yes, which makes four questions in all.
    ui.press(CMainDlg::IDC_BT_END, CMainDlg::IDD)
        .answer(fw::IDNO)
        .key(fw::Key::Escape, CMainDlg::IDD)
        .answer(fw::IDNO)
        .close(CMainDlg::IDD)
        .answer(fw::IDNO)
        .step([](fw::Dialog& d) { EXPECT_FALSE(d.HasEnded()); }, CMainDlg::IDD)
        .close(CMainDlg::IDD)
        .answer(fw::IDYES);
    CMainDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 2);
    const auto boxes = ui.message_boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(fw::shown_text(boxes[0].caption), "終了確認");
    EXPECT_EQ(fw::shown_text(boxes[0].text), "　データ設定アプリケーションQvを終了しますか？");
    EXPECT_EQ(boxes[0].buttons(), fw::MB_YESNO);
    EXPECT_EQ(boxes[0].icon(), fw::MB_ICONQUESTION);
}

TEST_F(MainDlgTest, InitialisationSelectsTheSmallModelAndShowsTheVersions) {
    // Starts at 0 so that the 1 found after the window has run must have been set by the window.
    g_nBrowser = 0;
    ui.step(
          [](fw::Dialog& d) {
              EXPECT_TRUE(d.IsDlgButtonChecked(CMainDlg::IDC_RDO_SIZE_S));
              EXPECT_EQ(fw::shown_text(d.GetDlgItemText(CMainDlg::IDC_STC_VERSION)), "バージョン： \tVer 3.1.0.1");
              EXPECT_EQ(fw::shown_text(d.GetDlgItemText(CMainDlg::IDC_STC_UNIT_VERSIONS)),
                        "対応主装置版数：｢1-X｣～｢3-X｣");
              EXPECT_FALSE(d.Item(CMainDlg::IDC_RDO_EDGE).IsWindowVisible());
              EXPECT_TRUE(d.Item(CMainDlg::IDC_BT_UPDATE).IsWindowEnabled());
          },
          CMainDlg::IDD)
        .press(CMainDlg::IDC_BT_END, CMainDlg::IDD)
        .answer(fw::IDYES);
    CMainDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(g_nBrowser, 1);
}

TEST_F(MainDlgTest, ManualMessagesFollowTheOpener) {
    const fs::path manual = work_.path() / "manual.pdf";
    std::ofstream(manual) << "%PDF-1.4\n";
    CMainDlg::SetManualFile(manual);
    std::vector<fs::path> opened;
    int status = 0;
    // The opener captures status by reference, so the loop changes its result without installing
    // it again.
    CMainDlg::SetManualOpener([&](const fs::path& file) {
        opened.push_back(file);
        return status;
    });
    const std::string cannot_open =
        "PDFファイルが開けません。\nコントロールパネルの「規定のプログラム」設定を確認してください。";
    struct Case {
        int status;
        bool message;
    };
    // The results 0, 1 and kOpenerRunning are silent; 3, 4 and kOpenerNotStarted lead to the
    // message.
    for (const Case c : {Case{0, false}, Case{kOpenerRunning, false}, Case{1, false}, Case{3, true}, Case{4, true},
                         Case{kOpenerNotStarted, true}}) {
        SCOPED_TRACE(c.status);
        status = c.status;
        ui.clear_record();
        CMainDlg dlg;
        // Created without DoModal(), so the test keeps control and can press the button directly.
        ASSERT_TRUE(dlg.Create());
        dlg.ShowWindow(fw::SW_SHOW);
        if (c.message) ui.answer(fw::IDOK);
        ASSERT_TRUE(ui.user(dlg).press(CMainDlg::IDC_BT_MANUAL));
        const auto boxes = ui.message_boxes();
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(fw::shown_text(boxes[0].text), cannot_open);
            EXPECT_EQ(fw::shown_text(boxes[0].caption), "エラー");
            EXPECT_EQ(boxes[0].icon(), fw::MB_ICONWARNING);
        }
        dlg.DestroyWindow();
    }
    // The opener was called once for each of the six results, including those that led to a
    // message.
    EXPECT_EQ(opened.size(), 6u);
    EXPECT_EQ(opened[0], manual);

    // A missing file: the opener is not asked.
    fs::remove(manual);
    CMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(fw::SW_SHOW);
    // Clears the record of the loop's last pass, so the single box counted below is the one about
    // the absent file.
    ui.clear_record();
    ui.answer(fw::IDOK);
    ASSERT_TRUE(ui.user(dlg).press(CMainDlg::IDC_BT_MANUAL));
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(fw::shown_text(ui.message_boxes()[0].text),
              "説明書ファイルが見つかりません。\nファイルが削除/移動された可能性がありますので、\n"
              "本アプリケーションを再インストールしてください。");
    // Still six: the existence of the file is checked before the opener is called.
    EXPECT_EQ(opened.size(), 6u);
}

TEST_F(MainDlgTest, TheManualOfTheDataFolderIsAPdf) {
    // No file was set in this test, so ManualFile() gives its default path.
    std::ifstream in(CMainDlg::ManualFile(), std::ios::binary);
    std::string head(5, '\0');
    // read() leaves the stream in a failed state when fewer than five bytes are there or the file
    // did not open, so one check covers both.
    ASSERT_TRUE(in.read(head.data(), 5)) << CMainDlg::ManualFile();
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(MainDlgTest, BrowserChoiceInTheIniFile) {
    const ScopedConfigFolder config;
    CMainDlg dlg;
    g_nBrowser = 0;
    dlg.InifileRead();
    EXPECT_EQ(g_nBrowser, 1) << "no file: the default";
    // Writes 1 first and 0 after it; the text below has a single entry, so the second write
    // replaces the first.
    dlg.InifileWrite();
    g_nBrowser = 0;
    dlg.InifileWrite();
    // Opened as binary so that the carriage returns stay visible in the comparison.
    std::ifstream in(CMainDlg::IniFile(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "[Browser]\r\nBrowser=0\r\n");
    g_nBrowser = 1;
    dlg.InifileRead();
    EXPECT_EQ(g_nBrowser, 0);
    // 7 is not a valid choice and leaves the value as it was, while 1 is accepted.
    dlg.SetSelBrowser(7);
    EXPECT_EQ(g_nBrowser, 0);
    dlg.SetSelBrowser(1);
    EXPECT_EQ(g_nBrowser, 1);
}

// ---- the installer menu ----

class InstallerMenuTest : public MainDlgTest {
protected:
    void SetUp() override {
        MainDlgTest::SetUp();
        // Set before Create() so that the menu starts in online mode; in offline mode the unit
        // buttons would be disabled.
        MODE = 1;
        ASSERT_TRUE(menu.Create());
        menu.ShowWindow(fw::SW_SHOW);
        // Drops whatever was recorded while the menu was set up, so tests count dialogs and boxes
        // from zero.
        ui.clear_record();
    }
    void TearDown() override {
        // The menu goes before the base class resets the transfer object.
        menu.DestroyWindow();
        MainDlgTest::TearDown();
    }
    CRaZorivarDlg menu;
};

TEST_F(InstallerMenuTest, StartAndEndTextsByKindAndDirection) {
    struct Case {
        int type, rw;
        const char* what;
    };
    // The type selects what is moved and the direction selects the verb: 2 is a read, 3 a write,
    // and 1 with type 5 the fetching of the log. The unknown pair 9, 9 gives an empty phrase, so
    // its captions are only the fixed endings.
    for (const Case c : {Case{1, 2, "データ設定・ボタン設定の読込"}, Case{2, 3, "電話帳関連データの書込"},
                         Case{3, 2, "発信規制番号の読込"}, Case{4, 3, "着信拒否番号の書込"},
                         Case{5, 1, "主装置ログの取得"}, Case{9, 9, ""}}) {
        SetType = c.type;
        ReadWrite = c.rw;
        ui.clear_record();
        // The two answers serve the two start questions, OK giving 1 and Cancel 0. The end message
        // has only an OK button and gets no answer here.
        ui.answer(fw::IDOK).answer(fw::IDCANCEL);
        EXPECT_EQ(menu.CheckMessageBox(1), 1);
        EXPECT_EQ(menu.CheckMessageBox(1), 0);
        EXPECT_EQ(menu.CheckMessageBox(2), 1);
        const auto boxes = ui.message_boxes();
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(fw::shown_text(boxes[0].caption), std::string(c.what) + "確認");
        EXPECT_EQ(fw::shown_text(boxes[0].text), "\n" + std::string(c.what) + "を開始します。\n");
        EXPECT_EQ(boxes[0].style, fw::MB_OKCANCEL | fw::MB_ICONQUESTION);
        EXPECT_EQ(fw::shown_text(boxes[2].caption), std::string(c.what) + "終了");
        EXPECT_EQ(fw::shown_text(boxes[2].text), "\n" + std::string(c.what) + "が正常に終了しました。\n");
        EXPECT_EQ(boxes[2].style, fw::MB_OK | fw::MB_ICONINFORMATION);
    }
}

TEST_F(InstallerMenuTest, DataWriteMaximumByModelAndFirmware) {
    // The limit lies exactly at firmware 6.0 for sizes 0 and 1, where 5.9 still gives the lower
    // value. Size 2 has the same maximum on both sides.
    EXPECT_EQ(CRaZorivarDlg::DataWriteMaximum(0, 5.9F), 60);
    EXPECT_EQ(CRaZorivarDlg::DataWriteMaximum(0, 6.0F), 65);
    EXPECT_EQ(CRaZorivarDlg::DataWriteMaximum(1, 5.9F), 143);
    EXPECT_EQ(CRaZorivarDlg::DataWriteMaximum(1, 6.0F), 150);
    EXPECT_EQ(CRaZorivarDlg::DataWriteMaximum(2, 6.0F), 205);
    EXPECT_EQ(CRaZorivarDlg::DataWriteMaximum(2, 4.0F), 205);
}

TEST_F(InstallerMenuTest, CancelAtTheStartQuestionSendsNothing) {
    int calls = 0;
    ui.answer(fw::IDCANCEL);
    // The braces hold the button to return to, SetType, ReadWrite, the progress mode and, where
    // given, the maximum. An empty second argument means there are no files to make first. The
    // transfer counts its call and returns 0 for success; a result of 1 means the user cancelled.
    EXPECT_EQ(menu.RunOperation({1083, 3, 2, 5}, {}, [&] { return ++calls, 0; }), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ui.dialogs_shown().size(), 0u) << "no progress window";
    EXPECT_EQ(fw::shown_text(ui.message_boxes().at(0).caption), "発信規制番号の読込確認");
}

TEST_F(InstallerMenuTest, ACompletedOperationRefusesEveryInputWhileItRuns) {
    bool followed = false;
    ui.answer(fw::IDOK);
    const int result = menu.RunOperation(
        {1084, 1, 3, 2, 150}, {},
        [&] {
            // Runs in place of the transfer, so everything checked here is the state while an
            // operation is under way.
            auto* sts = dynamic_cast<CComStsDlg*>(ui.find_open(CComStsDlg::IDD));
            EXPECT_NE(sts, nullptr);
            // An ASSERT cannot be used in a lambda that returns int, because it returns without a
            // value; hence the check followed by the guard.
            if (sts) {
                EXPECT_EQ(sts->m_nMode, 2);
                EXPECT_EQ(sts->m_nMaxVal, 150);
                EXPECT_EQ(sts->m_ctrlProgress().GetPos(), 0);
            }
            EXPECT_EQ(SetType, 1);
            EXPECT_EQ(ReadWrite, 3);
            EXPECT_EQ(theApp.m_pFileTransfer->GetRootPath(), work_.path().string());
            EXPECT_TRUE(menu.IsBusy());
            // Other buttons, the QR entry, Escape and the close box.
            auto hand = ui.user(menu);
            EXPECT_FALSE(hand.press(CRaZorivarDlg::IDC_BT_SETDATA));
            EXPECT_FALSE(hand.press(CRaZorivarDlg::IDC_BT_MAKEQR));
            EXPECT_FALSE(hand.press(CRaZorivarDlg::IDC_BT_END));
            hand.key(fw::Key::Escape);
            hand.close();
            // Takes the expected refusals out of the backend's list so that they no longer stand
            // there as errors. Five inputs give four entries, so one of them is ignored without
            // being reported.
            const auto refused = ui.take_errors();
            EXPECT_EQ(refused.size(), 4u) << ::testing::PrintToString(refused);
            EXPECT_FALSE(menu.HasEnded());
            return 0;
        },
        [&] { return followed = true; });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(followed);
    EXPECT_EQ(ui.find_open(CComStsDlg::IDD), nullptr);
    EXPECT_FALSE(menu.IsBusy());
    EXPECT_TRUE(menu.Item(CRaZorivarDlg::IDC_BT_SETDATA).IsWindowEnabled());
    EXPECT_EQ(menu.GetFocusId(), 1084);
    const auto boxes = ui.message_boxes();
    // The Escape and the close box tried during the transfer must not ask their question later
    // either.
    ASSERT_EQ(boxes.size(), 2u) << "the question and the end message; no end question";
    EXPECT_EQ(fw::shown_text(boxes[1].caption), "データ設定・ボタン設定の書込終了");
}

TEST_F(InstallerMenuTest, FailuresGiveTheirMessagesAndGiveTheButtonsBack) {
    struct Case {
        int transfer;
        bool follow_up;
        const char* text;
    };
    // The three ways to fail: a transfer result other than 0 is a communication error,
    // kFilesNotMade has its own message, and a good transfer whose follow-up returns false is an
    // error in taking over the data.
    for (const Case c : {Case{1, true, "\n通信エラーが発生しました。\n"},
                         Case{CRaZorivarDlg::kFilesNotMade, true, "\nファイルデータ保存エラー発生\n"},
                         Case{0, false, "\nファイルデータ取得エラー発生\n"}}) {
        SCOPED_TRACE(c.text);
        ui.clear_record();
        // Moves the focus away first, so finding it on 2132 afterwards shows that the operation
        // put it there.
        menu.GotoDlgCtrl(CRaZorivarDlg::IDC_BT_END);
        ui.answer(fw::IDOK).answer(fw::IDOK);
        // Each failure gives -1, which keeps it apart from the 1 of a cancel.
        EXPECT_EQ(menu.RunOperation({2132, 2, 2, 3}, {}, [&] { return c.transfer; }, [&] { return c.follow_up; }), -1);
        const auto boxes = ui.message_boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(fw::shown_text(boxes[1].text), c.text);
        EXPECT_EQ(fw::shown_text(boxes[1].caption), "エラー");
        EXPECT_EQ(boxes[1].icon(), fw::MB_ICONWARNING);
        EXPECT_TRUE(menu.Item(CRaZorivarDlg::IDC_BT_SETTEL).IsWindowEnabled());
        EXPECT_TRUE(menu.IsCloseBoxEnabled());
        EXPECT_EQ(menu.GetFocusId(), 2132);
        EXPECT_EQ(ui.find_open(CComStsDlg::IDD), nullptr);
    }
}

TEST_F(InstallerMenuTest, FilesThatWereNotMadeAreNeverSent) {
    // kReported means the message was already shown by whoever made the files, so the operation
    // adds none. That leaves one box, the start question, against two for kFilesNotMade.
    for (const int made : {CRaZorivarDlg::kFilesNotMade, CRaZorivarDlg::kReported}) {
        SCOPED_TRACE(made);
        ui.clear_record();
        int sent = 0;
        ui.answer(fw::IDOK);
        if (made == CRaZorivarDlg::kFilesNotMade) ui.answer(fw::IDOK);
        // The second argument makes the files before the transfer; any result other than 0 here
        // must keep the third from being called.
        EXPECT_EQ(menu.RunOperation({1085, 3, 3, 6}, [&] { return made; }, [&] { return ++sent, 0; }), -1);
        EXPECT_EQ(sent, 0);
        const auto boxes = ui.message_boxes();
        ASSERT_EQ(boxes.size(), made == CRaZorivarDlg::kFilesNotMade ? 2u : 1u);
        if (boxes.size() == 2) {
            EXPECT_EQ(fw::shown_text(boxes[1].text), "\nファイルデータ保存エラー発生\n");
        }
        EXPECT_TRUE(menu.IsWindowEnabled());
        EXPECT_FALSE(menu.IsBusy());
        EXPECT_EQ(menu.GetFocusId(), 1085);
    }
}

// The restriction write stops at a list text that cannot be written.
TEST_F(InstallerMenuTest, AListTextThatCannotBeWrittenStopsTheWrite) {
    gApplicationPath = work_.path() / "missing" / "root";
    // With an ordinary file at this place no folder can be made below it, so the write fails
    // whatever rights the user has.
    std::ofstream(work_.path() / "missing") << "a file where the folder should be";
    theApp.m_pFileTransfer = std::make_unique<CTCPFileTransfer>();
    // A connection attempt to this address would add a message of its own, so the count of two
    // boxes also shows that none was made.
    theApp.m_pFileTransfer->SetConnectInfo("127.0.0.1", 1);
    ui.answer(fw::IDOK).answer(fw::IDOK);
    ASSERT_TRUE(ui.user(menu).press(CRaZorivarDlg::IDC_BT_TANUP2));
    const auto boxes = ui.message_boxes();
    ASSERT_EQ(boxes.size(), 2u) << "the question and the one message; no connection";
    EXPECT_EQ(fw::shown_text(boxes[1].text), "\nファイルデータ保存エラー発生\n");
    EXPECT_TRUE(menu.IsWindowEnabled());
}

// The log button runs the download's course: for a unit addressed by its
// IPv4 address the save location comes first, and its Cancel ends it.
TEST_F(InstallerMenuTest, LogButtonStartsTheDownloadCourse) {
    theApp.m_pFileTransfer = std::make_unique<CTCPFileTransfer>();
    theApp.m_pFileTransfer->SetConnectInfo("127.0.0.1", 1);
    // Brings the buttons into their online state now that a transfer object exists; the log button
    // has to be enabled before it can be pressed.
    menu.SetBtnEnable(1);
    ui.press(fw::IDCANCEL, FileSaveDlg::IDD);
    ASSERT_TRUE(ui.user(menu).press(CRaZorivarDlg::IDC_BT_DATASET));
    const auto shown = ui.dialogs_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].dialog, FileSaveDlg::IDD);
    EXPECT_TRUE(ui.message_boxes().empty());
    // The type is already set before the save location is asked for, so a Cancel leaves it at 5.
    EXPECT_EQ(SetType, 5);
    EXPECT_TRUE(menu.Item(CRaZorivarDlg::IDC_BT_DATASET).IsWindowEnabled());
}

// The update button of the main window runs the update check; without an
// update server it says the server cannot be reached.
TEST_F(MainDlgTest, UpdateButtonRunsTheUpdateCheck) {
    ui.press(CMainDlg::IDC_BT_UPDATE, CMainDlg::IDD).answer(fw::IDOK);
    ui.press(CMainDlg::IDC_BT_END, CMainDlg::IDD).answer(fw::IDYES);
    CMainDlg dlg;
    dlg.DoModal();
    const auto boxes = ui.message_boxes();
    // Guards the indexed read; the update message comes before the end question of the window.
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(fw::shown_text(boxes[0].text), "サーバーにアクセスできません。接続を確認してください。");
}

TEST_F(InstallerMenuTest, EntriesOfPrintQrAboutAndEnd) {
    // Each entry opens its dialog inside the press, which returns only after that dialog has
    // closed, so the closing action must be queued first.
    ui.step([](fw::Dialog&) {}, CPrintDlg::IDD).press(fw::IDCANCEL, CPrintDlg::IDD);
    ASSERT_TRUE(ui.user(menu).press(CRaZorivarDlg::IDC_BT_VERUP));
    ui.press(fw::IDCANCEL, CMakeQRDlg::IDD);
    ASSERT_TRUE(ui.user(menu).press(CRaZorivarDlg::IDC_BT_MAKEQR));
    ui.press(fw::IDOK, CAboutDlg::IDD);
    menu.user_system_command(CRaZorivarDlg::IDM_ABOUTBOX);
    const auto shown = ui.dialogs_shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].dialog, CPrintDlg::IDD);
    EXPECT_EQ(shown[1].dialog, CMakeQRDlg::IDD);
    EXPECT_EQ(shown[2].dialog, CAboutDlg::IDD);
    EXPECT_EQ(fw::shown_text(shown[2].caption), "RaZorivarのﾊﾞｰｼﾞｮﾝ情報");
    ASSERT_EQ(menu.system_menu_items().size(), 1u);
    // The id 16 leaves the low four bits clear, which Windows uses itself in system menu commands.
    EXPECT_EQ(menu.system_menu_items()[0].first, 16);

    // The end question: No keeps the menu and the log folder.
    ui.answer(fw::IDNO);
    ASSERT_TRUE(ui.user(menu).press(CRaZorivarDlg::IDC_BT_END));
    // The path from the fixture is still there, whereas a Yes would have cleared it.
    EXPECT_EQ(strLogSavePath, "/tmp/logs");
    const auto box = ui.last_message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(fw::shown_text(box->caption), "工事者用メニュー終了確認");
    EXPECT_EQ(fw::shown_text(box->text), "設定済みデータがある場合、PC内のデータは初期化されます。\nよろしいですか？");
}

TEST_F(InstallerMenuTest, ListTextsWriteAndReadBack) {
    const fs::path file = work_.path() / "hkiseino.txt";
    std::strcpy(corp_data, "corp");
    ASSERT_EQ(menu.WriteHatsuDat(7, file), 1);
    // Taken after the write and used as the reference twice: a read of an absent file and a read
    // of the menu's own text must both leave the image as it is.
    const std::string factory = image_bytes();
    EXPECT_EQ(menu.ReadHatsuDat(7, 7, work_.path() / "missing.txt"), 0);
    EXPECT_TRUE(image_bytes() == factory);
    // Set to 0 so that the 40 below must come from the read. It is not the length of "corp", which
    // would be 4.
    corp_length = 0;
    EXPECT_EQ(menu.ReadHatsuDat(7, 7, file), 1);
    EXPECT_EQ(corp_length, 40);
    EXPECT_TRUE(image_bytes() == factory);

    // A file that cannot be made is reported and returned as a failure.
    ui.answer(fw::IDOK);
    // The path lies below an ordinary file, so it cannot be created.
    EXPECT_EQ(menu.WriteHatsuDat(7, file / "under-a-file.txt"), 0);
    EXPECT_EQ(fw::shown_text(ui.last_message_box()->text), "\nファイルデータ保存エラー発生\n");
}

TEST_F(InstallerMenuTest, PhoneBookTextsWrittenForAWriteReadBackIntoTheStore) {
    T_ADDINFO_MESSAGE rec{};
    std::strcpy(rec.text, "phrase");
    // Entry 4 of the phrases serves as the sample that has to survive the way through the text
    // files.
    ASSERT_EQ(sys_addinfo_set(4, &rec, 1), 1);
    ASSERT_TRUE(menu.WritePhoneBookTexts());
    // Three of the five texts are written with "tmp" in their names; reading back looks for them
    // without it, which is why they are renamed below.
    for (const char* name : {"sys-tan.txt", "naisen.txt", "usertkbntmp.txt", "grpnametmp.txt", "clsnametmp.txt"})
        EXPECT_TRUE(fs::exists(work_.path() / name)) << name;
    // What the unit sends back carries the names without "tmp".
    for (const char* name : {"usertkbn", "grpname", "clsname"})
        fs::rename(work_.path() / (std::string(name) + "tmp.txt"), work_.path() / (std::string(name) + ".txt"));
    // Empties the store, so the phrase found afterwards can only come from the files.
    factory_image(0);
    ASSERT_TRUE(menu.ReadBackPhoneBook());
    EXPECT_EQ(g_nConv, 0);
    EXPECT_EQ(g_ULTelData, 0);
    T_ADDINFO_MESSAGE back{};
    sys_addinfo_get(4, &back);
    EXPECT_STREQ(back.text, "phrase");

    // One absent text is enough to make the whole read fail, even though the others are still in
    // place.
    fs::remove(work_.path() / "naisen.txt");
    EXPECT_FALSE(menu.ReadBackPhoneBook());
}

}  // namespace
