// The main window and the installer menu online, against the simulated main
// unit: the host dialog's probe opens the menu, each write lands in the
// unit, each read comes back into the store, and a refused login gives the
// menu's message with the buttons back. One unit serves the whole sequence.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "app/com_sts_dlg.h"
#include "app/denwa_dlg.h"
#include "app/ip_addr_inp_dlg.h"
#include "app/main_dlg.h"
#include "app/ra_zorivar_app.h"
#include "app/ra_zorivar_dlg.h"
#include "datastore/name_lists.h"
#include "datastore/number_lists.h"
#include "datastore/process_globals.h"
#include "datastore/store_records.h"
#include "framework/text.h"
#include "tests/framework/headless_fixture.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"
#include "tests/support/unit_simulator.h"
#include "transfer/easy_socket.h"
#include "transfer/tcp_file_transfer.h"

namespace {

using M = CRaZorivarDlg;

// Joins a simulated unit on the loopback address to the real transfer object. A test queues all
// user actions first and then runs CMainDlg::DoModal(), which works through them; steps in between
// copy what they see into locals that are checked after the window has ended.
class InstallerOnlineTest : public HeadlessTest {
protected:
    void SetUp() override {
        SocketWaits w;
        w.second_ms = 150;
        w.accept_limit_ms = 3000;
        w.recv_start_pause_ms = 0;
        w.pump_pause_ms = 0;
        w.idle_slice_ms = 5;
        // These waits are held outside the fixture, so TearDown has to put the defaults back, or
        // later tests in the same process would run with the short ones.
        set_socket_waits(w);
        TransferWaits t;
        t.before_second_request_ms = 1;
        t.before_body_ms = 1;
        t.after_large_file_ms = 1;
        t.after_medium_file_ms = 1;
        t.end_of_write_ms = 1;
        t.end_of_read_ms = 1;
        t.file_making_pump_ms = 1;
        t.file_making_end_ms = 1;
        // Waits that go through this function take no time at all.
        t.sleep = [](int) {};
        set_transfer_waits(t);
        // The image and the globals below outlive a test, so each one starts again from a size 0
        // factory image without a key or a sent flag.
        factory_image(0);
        Size = 0;
        key_clt = 0;
        FirstSendflg = 0;
        gApplicationPath = work_.path();
        theApp.m_pFileTransfer = std::make_unique<CTCPFileTransfer>();
        // The PC listens for the unit on a port that the system chose.
        CDSASock s;
        s.Create(1);
        SocketBinding b;
        b.address = netio::kLoopbackAddress;
        // StartServer() writes the chosen port into b. A failed ASSERT leaves SetUp at once, and
        // the test body is then not run.
        ASSERT_EQ(s.StartServer(b), 1);
        // Only the number is needed: the socket is closed so that the transfer object can listen
        // on that port itself.
        s.Close();
        theApp.m_pFileTransfer->m_nLocalPort = b.port;
        SimUnitOptions o;
        // Has to be the same number as m_nLocalPort above, since the unit connects back to the
        // port on which the PC listens.
        o.connect_back_port = b.port;
        o.file_phase = true;
        ASSERT_TRUE(unit.start(o));
    }
    void TearDown() override {
        // The unit works on its own thread, so it is stopped before the waits and the transfer
        // object are taken away.
        unit.stop();
        set_socket_waits(SocketWaits{});
        set_transfer_waits(TransferWaits{});
        // exchange(0) hands over the key and leaves 0 in the global, so the destroyed key is not
        // kept there.
        QEL_KeyDestroy(key_clt.exchange(0));
        FirstSendflg = 0;
        theApp.m_pFileTransfer.reset();
        HeadlessTest::TearDown();
    }

    // The host dialog with the simulated unit's address and a password.
    void log_in(const char* password) {
        // Queues the actions without running them. The dialog id given with each ties it to the
        // host dialog, and the step sets the simulated unit's port, which differs from run to run,
        // before OK starts the connection.
        ui.type(CIPAddrInpDlg::IDC_EDT_HOST, "127.0.0.1", CIPAddrInpDlg::IDD)
            .type(CIPAddrInpDlg::IDC_EDT_PASSWORD, password, CIPAddrInpDlg::IDD)
            .step([this](fw::Dialog& d) { static_cast<CIPAddrInpDlg&>(d).m_nUnitPort = unit.port(); },
                  CIPAddrInpDlg::IDD)
            .press(fw::IDOK, CIPAddrInpDlg::IDD);
    }
    // An operation answered OK at the start question (unless it has none)
    // and at the end message.
    void run(int button, bool asks = true) {
        ui.press(button, M::IDD);
        if (asks) ui.answer(fw::IDOK);
        ui.answer(fw::IDOK);
    }
    // The names the unit requested in its last transfer since `from`; the
    // unit records on its own thread, so up to `count` names are awaited.
    std::vector<std::string> requests_of_last_transfer(std::size_t from, std::size_t count) const {
        std::vector<std::string> names;
        // Waits for at most about two seconds, 200 tries of 10 ms, and rebuilds the list from the
        // log on every try.
        for (int tries = 0; tries < 200; ++tries) {
            names.clear();
            const auto log = unit.file_log();
            for (std::size_t i = from; i < log.size(); ++i) {
                // The name is the entry up to its first space; without a space, find() gives npos
                // and the whole entry is taken.
                const std::string name = log[i].substr(0, log[i].find(' '));
                // file_list.xml opens a transfer, so starting over here drops the earlier ones:
                // file_list.xml, a, file_list.xml, b gives file_list.xml, b.
                if (name == "file_list.xml") names.clear();
                names.push_back(name);
            }
            if (names.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After the last try a short list is returned as it is, so the caller's comparison shows
        // which names are absent.
        return names;
    }

    ScopedWorkFolder work_;
    ScopedConfigFolder config_;
    // Declared last and so destroyed first, while both folders still exist.
    SimUnit unit;
};

TEST_F(InstallerOnlineTest, EveryOperationRunsItsCourseAgainstTheUnit) {
    T_HATSU_KISEI h{};
    // Copies the ten digits without a terminator; the bytes after them are zero from the
    // initialisation.
    std::memcpy(h.tel_no, "0120123456", 10);
    ASSERT_EQ(sys_hatsukisei_set(17, &h, 1), 1);
    T_HATSU_KISEI k{};
    std::memcpy(k.tel_no, "0312345678", 10);
    ASSERT_EQ(sys_kyohi_set(42, &k, 1), 1);
    T_ADDINFO_MESSAGE phrase{};
    std::strcpy(phrase.text, "phrase");
    ASSERT_EQ(sys_addinfo_set(4, &phrase, 1), 1);

    std::vector<int> modes, maxima;
    std::size_t naisen_from = 0;
    std::vector<std::string> naisen_only;
    // Collects one mode and one maximum per operation, in the order of the script. The cast holds
    // because each use of this step is tied to CComStsDlg::IDD.
    const auto watch = [&](fw::Dialog& d) {
        auto& sts = static_cast<CComStsDlg&>(d);
        modes.push_back(sts.m_nMode);
        maxima.push_back(sts.m_nMaxVal);
    };

    ui.press(CMainDlg::IDC_BT_ONLINE, CMainDlg::IDD);
    log_in("1234");
    // The menu keeps the image the main window made for this period of work,
    // so the changes above are put back after its reset.
    ui.step(
        [&](fw::Dialog&) {
            // A failed ASSERT in here leaves only the lambda; the rest of the script still runs.
            ASSERT_EQ(sys_hatsukisei_set(17, &h, 1), 1);
            ASSERT_EQ(sys_kyohi_set(42, &k, 1), 1);
            ASSERT_EQ(sys_addinfo_set(4, &phrase, 1), 1);
        },
        M::IDD);
    // The writes.
    for (int id : {M::IDC_BT_TANUP2, M::IDC_BT_TANDOWN2}) {
        // The watching step stands between the two answers because the progress window is open
        // only after the start question and before the end message.
        ui.press(id, M::IDD).answer(fw::IDOK).step(watch, CComStsDlg::IDD).answer(fw::IDOK);
    }
    // The phone book, first with the extension directory alone, then all of it.
    ui.step([&](fw::Dialog&) { naisen_from = unit.file_log().size(); }, M::IDD)
        .press(M::IDC_BT_DOWNLOAD2, M::IDD)
        .press(CDenwaDlg::BoxId(20), CDenwaDlg::IDD)
        .press(fw::IDOK, CDenwaDlg::IDD)
        .step(watch, CComStsDlg::IDD)
        .answer(fw::IDOK)
        .step([&](fw::Dialog&) { naisen_only = requests_of_last_transfer(naisen_from, 6); }, M::IDD)
        .press(M::IDC_BT_DOWNLOAD2, M::IDD)
        .press(CDenwaDlg::IDC_BTN_ALLSEL, CDenwaDlg::IDD)
        .press(fw::IDOK, CDenwaDlg::IDD)
        .step(watch, CComStsDlg::IDD)
        .answer(fw::IDOK);
    ui.press(M::IDC_BT_UPLOAD2, M::IDD).answer(fw::IDOK).step(watch, CComStsDlg::IDD).answer(fw::IDOK);
    // The reads onto a factory image.
    ui.step([](fw::Dialog&) { factory_image(0); }, M::IDD);
    // The step above emptied the store, so values found after these reads can only have come from
    // the unit, which kept what was written earlier.
    for (int id : {M::IDC_BT_TANUP, M::IDC_BT_TANDOWN, M::IDC_BT_DOWNLOAD, M::IDC_BT_UPLOAD}) {
        ui.press(id, M::IDD).answer(fw::IDOK).step(watch, CComStsDlg::IDD).answer(fw::IDOK);
    }
    T_HATSU_KISEI h_back{}, k_back{};
    T_ADDINFO_MESSAGE phrase_back{};
    ui.step(
        [&](fw::Dialog& menu) {
            // Read while the menu is still open, because leaving it resets the image again.
            sys_hatsukisei_get(17, &h_back, 1);
            sys_kyohi_get(42, &k_back, 1);
            sys_addinfo_get(4, &phrase_back);
            EXPECT_EQ(menu.GetFocusId(), M::IDC_BT_UPLOAD);
            EXPECT_TRUE(menu.Item(M::IDC_BT_UPLOAD2).IsWindowEnabled());
        },
        M::IDD);
    ui.press(M::IDC_BT_END, M::IDD).answer(fw::IDYES).press(CMainDlg::IDC_BT_END, CMainDlg::IDD).answer(fw::IDYES);

    CMainDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 1);

    // Writes have even modes and the matching read is one lower: 6 and 5, 8 and 7, 4 and 3, 2 and
    // 1. The 4 appears twice for the two phone book writes.
    EXPECT_EQ(modes, (std::vector<int>{6, 8, 4, 4, 2, 5, 7, 3, 1}));
    // The 60 belongs to the data write, fifth in the sequence; size 0 with a firmware below 6.0
    // gives that maximum.
    EXPECT_EQ(maxima, (std::vector<int>{100, 100, 100, 100, 60, 100, 100, 100, 100})) << "firmware 5.0, size 0";
    // The six names awaited in the step include file_list.xml and the second request for
    // naisen401.txt.
    EXPECT_EQ(naisen_only, (std::vector<std::string>{"file_list.xml", "naisen101.txt", "naisen201.txt",
                                                     "naisen301.txt", "naisen401.txt", "naisen401.txt"}));
    EXPECT_STREQ(h_back.tel_no, "0120123456");
    EXPECT_STREQ(k_back.tel_no, "0312345678");
    EXPECT_STREQ(phrase_back.text, "phrase");

    std::vector<std::string> captions;
    for (const fw::Shown& box : ui.message_boxes()) captions.push_back(fw::shown_text(box.caption));
    // The phone book writes have an end message but no start question, since the selection dialog
    // comes in its place. The last two captions are the end questions of the menu and of the main
    // window.
    const std::vector<std::string> expected{
        "発信規制番号の書込確認",           "発信規制番号の書込終了",
        "着信拒否番号の書込確認",           "着信拒否番号の書込終了",
        "電話帳関連データの書込終了",       "電話帳関連データの書込終了",
        "データ設定・ボタン設定の書込確認", "データ設定・ボタン設定の書込終了",
        "発信規制番号の読込確認",           "発信規制番号の読込終了",
        "着信拒否番号の読込確認",           "着信拒否番号の読込終了",
        "電話帳関連データの読込確認",       "電話帳関連データの読込終了",
        "データ設定・ボタン設定の読込確認", "データ設定・ボタン設定の読込終了",
        "工事者用メニュー終了確認",         "終了確認",
    };
    EXPECT_EQ(captions, expected);
}

TEST_F(InstallerOnlineTest, ARefusedPasswordGivesTheMenusMessageAndTheButtonsBack) {
    ui.press(CMainDlg::IDC_BT_ONLINE, CMainDlg::IDD);
    log_in("1234");
    // The unit's password changes after the menu opened.
    ui.step(
        [this](fw::Dialog&) {
            // The menu was opened with the first password and goes on using it, so the restarted
            // unit refuses the next login.
            unit.stop();
            SimUnitOptions o;
            o.password = "5678";
            o.connect_back_port = static_cast<std::uint16_t>(theApp.m_pFileTransfer->m_nLocalPort);
            o.file_phase = true;
            // The unit must come back on the port the application remembers; otherwise the
            // connection would fail before any login was tried.
            o.port = theApp.m_pFileTransfer->m_nRemotePort;
            ASSERT_TRUE(unit.start(o));
        },
        M::IDD);
    // The three answers are for the start question, the login message and the communication error.
    ui.press(M::IDC_BT_TANUP, M::IDD).answer(fw::IDOK).answer(fw::IDOK).answer(fw::IDOK);
    ui.step(
        [](fw::Dialog& menu) {
            EXPECT_EQ(menu.GetFocusId(), M::IDC_BT_TANUP);
            for (int id : {M::IDC_BT_TANUP, M::IDC_BT_UPLOAD2, M::IDC_BT_SETDATA, M::IDC_BT_END})
                EXPECT_TRUE(menu.Item(id).IsWindowEnabled()) << id;
        },
        M::IDD);
    ui.press(M::IDC_BT_END, M::IDD).answer(fw::IDYES).press(CMainDlg::IDC_BT_END, CMainDlg::IDD).answer(fw::IDYES);
    CMainDlg dlg;
    dlg.DoModal();
    std::vector<std::string> texts;
    for (const fw::Shown& box : ui.message_boxes()) texts.push_back(fw::shown_text(box.text));
    // Guards the two indexed reads below; texts[0] is the start question.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[1], "ログインに失敗しました。");
    EXPECT_EQ(texts[2], "\n通信エラーが発生しました。\n");
}

}  // namespace
