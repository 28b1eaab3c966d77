/*
 * Drives the host dialog and the port dialog without a display. Each test queues the user's
 * actions in ui, then runs DoModal on a dialog built over the shared transfer object t. Afterwards
 * it checks the dialog's result, the recorded message boxes and what the dialog left in t. The
 * host tests go as far as a login to a simulated unit on the loopback address, while the port test
 * needs no connection. The queue must be filled before DoModal, because nothing can add to it
 * while the dialog runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ip_addr_inp_dlg.h"
#include "app/port_no_inp_dlg.h"
#include "datastore/store_globals.h"
#include "framework/text.h"
#include "platform/paths.h"
#include "tests/framework/headless_fixture.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"
#include "tests/support/unit_simulator.h"
#include "tests/transfer/socket_fixture.h"
#include "transfer/tcp_file_transfer.h"

namespace {

using H = CIPAddrInpDlg;
using P = CPortNoInpDlg;

class ConnectionDlgTest : public HeadlessTest {
protected:
    void SetUp() override {
        SocketWaits w;
        // Short waits keep the failing connections brief. They are set outside the fixture, so
        // TearDown has to put the defaults back for later tests.
        w.second_ms = 150;
        w.recv_start_pause_ms = 0;
        w.pump_pause_ms = 0;
        w.idle_slice_ms = 5;
        set_socket_waits(w);
        reset_image(0);
        Size = 0;
        key_clt = 0;
        FirstSendflg = 0;
    }
    void TearDown() override {
        unit.stop();
        set_socket_waits(SocketWaits{});
        HeadlessTest::TearDown();
    }

    // Runs the host dialog with the entries, answering `boxes` message boxes;
    // the dialog is left with Cancel unless it closed. Its result.
    int host_dialog(const std::string& host, const std::string& password, int boxes, bool closes = false) {
        // The order of the queue is the order of events: both entries, OK, one OK per expected
        // message box, then Cancel for a dialog that stayed open. With closes set no Cancel is
        // queued, as no dialog would be left to take it.
        ui.type(H::IDC_EDT_HOST, host).type(H::IDC_EDT_PASSWORD, password).press(fw::IDOK);
        for (int i = 0; i < boxes; ++i) ui.answer(fw::IDOK);
        if (!closes) ui.press(fw::IDCANCEL);
        H dlg(t);
        // Port 0 stands for a unit that was not started; the dialog then keeps its own port.
        if (unit.port() != 0) dlg.m_nUnitPort = unit.port();
        return dlg.DoModal();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const fw::Shown& s : ui.message_boxes()) {
            EXPECT_EQ(s.caption, fw::sjis("エラー"));
            EXPECT_EQ(s.icon(), fw::MB_ICONEXCLAMATION);
            out.push_back(s.text);
        }
        return out;
    }

    ScopedWorkFolder work_;
    ScopedConfigFolder config_;
    SimUnit unit;
    CTCPFileTransfer t;
};

TEST_F(ConnectionDlgTest, TheHostDialogChecksItsEntriesFirst) {
    struct Case {
        std::string host, password, message;
    };
    // Each case spoils one entry and keeps the other good, so the message shows which check
    // refused it. "ab\x82\xa0" is four bytes long and so passes the length check that "123" fails;
    // only its last two bytes are refused.
    const Case cases[] = {
        {"", "1234", "\nホスト名またはIPアドレスを入力してください。\n"},
        {fw::sjis("ホスト"), "1234", "\nホスト名は半角英数字で入力してください。\n"},
        {"192.168.0.1", "123", "パスワードを入力してください。"},
        {"192.168.0.1", "ab\x82\xa0", "パスワードは半角英数字で入力してください。"},
    };
    for (const Case& c : cases) {
        ui.clear_record();
        EXPECT_EQ(host_dialog(c.host, c.password, 1), fw::IDCANCEL);
        EXPECT_EQ(texts(), std::vector<std::string>{fw::sjis(c.message)});
        EXPECT_EQ(t.m_strRemoteHost, "Localhost") << "no connection tried";
    }
    // A host of 64 characters is taken; one that is no plain host fails at the connect.
    ui.clear_record();
    const std::string long_host(64, 'a');
    EXPECT_EQ(host_dialog(long_host, "1234", 1), fw::IDCANCEL);
    EXPECT_EQ(t.m_strRemoteHost, long_host);
    EXPECT_EQ(texts(), std::vector<std::string>{fw::sjis("接続に失敗しました。")});
}

TEST_F(ConnectionDlgTest, TheHostDialogClosesOnlyAfterASuccessfulProbe) {
    SimUnitOptions o;
    o.password = "5678";
    ASSERT_TRUE(unit.start(o));
    // The PC listens on a port of its own during the probe.
    t.m_nLocalPort = free_port_run(1);
    ASSERT_NE(t.m_nLocalPort, 0);
    EXPECT_EQ(host_dialog("127.0.0.1", "1234", 1), fw::IDCANCEL);
    EXPECT_EQ(texts(), std::vector<std::string>{fw::sjis("ログインに失敗しました。")});
    ui.clear_record();
    EXPECT_EQ(host_dialog("127.0.0.1", "5678", 0, true), fw::IDOK);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(t.m_strPassword, "5678");
    EXPECT_EQ(t.GetRootPath(), work_folder().string());
}

TEST_F(ConnectionDlgTest, ThePortDialogTakesOnlyTheLogPortRange) {
    struct Case {
        const char* text;
        int stored;  // 0: refused
    };
    // Both limits are tried with their outer neighbours: 1024 and 65535 are stored, 1023 and 65536
    // refused.
    const Case cases[] = {{"1024", 1024}, {"65535", 65535}, {"1023", 0}, {"65536", 0}, {"", 0}, {"99999", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.clear_record();
        // 7 lies outside the accepted range, so finding it afterwards proves that a refused entry
        // left t alone.
        t.m_nLogPort = 7;
        std::string shown;
        // This step runs before the typing and catches the initial text, which is 50010 although t
        // holds 7.
        ui.step([&](fw::Dialog& d) { shown = d.GetDlgItemText(P::IDC_EDT_PORTNO); })
            .type(P::IDC_EDT_PORTNO, c.text)
            .press(fw::IDOK);
        if (c.stored == 0) ui.answer(fw::IDOK).press(fw::IDCANCEL);
        P dlg(t);
        EXPECT_EQ(dlg.DoModal(), c.stored != 0 ? fw::IDOK : fw::IDCANCEL);
        EXPECT_EQ(shown, "50010");
        EXPECT_EQ(t.m_nLogPort, c.stored != 0 ? c.stored : 7);
        if (c.stored == 0) {
            EXPECT_EQ(texts(), std::vector<std::string>{fw::sjis("\n入力値エラーです。\n")});
        }
    }
}

}  // namespace
