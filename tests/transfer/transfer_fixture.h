#pragma once
// The transfer object against the simulated main unit, on the loopback
// address, with the socket layer's waits shortened (one "second" is 150 ms:
// the unit's key exchange must fit in the first wait even on a loaded machine
// under the sanitizers) and the window calls recorded.

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "tests/support/image_fixture.h"
#include "tests/support/unit_simulator.h"
#include "tests/transfer/socket_fixture.h"
#include "transfer/tcp_file_transfer.h"

// CP932 bytes of a text written in UTF-8.
inline std::string sjis(std::string_view utf8) { return utf8_to_cp932(utf8).text; }

// The error messages of the login.
inline const std::string kMsgSendFailed = sjis("送信が正常に終了しませんでした");
inline const std::string kMsgConnectFailed = sjis("接続に失敗しました。");
inline const std::string kMsgWrongUnitType = sjis("主装置タイプが間違っています。");
inline const std::string kMsgTimedOut = sjis("主装置との接続がタイムアウトしました。");
inline const std::string kMsgNotLoaded = sjis("受信ファイルの読み込みに失敗しました。");

// Whether TCP keep-alive is on for the socket.
inline bool keep_alive_on(const CEasySocket& sock) {
    int v = 0;
    socklen_t len = sizeof v;
    return ::getsockopt(sock.Handle(), SOL_SOCKET, SO_KEEPALIVE, &v, &len) == 0 && v != 0;
}

class TransferTest : public SocketTest {
protected:
    static constexpr winmsg::WindowId kOwner = 4242;

    void SetUp() override {
        SocketTest::SetUp();
        SocketWaits w = socket_waits();
        w.second_ms = 150;
        set_socket_waits(w);
        reset_image(0);
        FirstSendflg = 0;
        root_ = work_.path() / "root";
        std::filesystem::create_directories(root_);
    }

    // A login of `pc` against `u` started with the options: the result of
    // GetRemoteHostInfo, -1 when the connection could not be made. The
    // message boxes are recorded anew and the transfer key is new.
    int login_with(CTCPFileTransfer& pc, SimUnit& u, SimUnitOptions options) {
        windows.clear();
        QEL_KeyDestroy(key_clt.exchange(0));
        FirstSendflg = 0;
        pc.SetRoot(root_.string());
        pc.m_hMsgWnd = kOwner;
        if (!u.start(std::move(options))) return -1;
        pc.m_pClientSock = std::make_unique<CDSASock>();
        if (pc.m_pClientSock->Create(1) != 1 || pc.m_pClientSock->Connect("127.0.0.1", u.port()) != 1) return -1;
        key_clt = QEL_KeyCreate(pc.m_abKeyBlob.data());
        pc.m_nState = CTCPFileTransfer::STATE_LOGIN;
        return pc.GetRemoteHostInfo();
    }
    int login(SimUnitOptions options) { return login_with(t, unit, std::move(options)); }

    // The one message box shown, with the caption, icon and owner of the
    // transfer's errors; "" when none.
    std::string the_message() {
        const auto boxes = windows.boxes();
        if (boxes.empty()) return {};
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, sjis("エラー"));
        EXPECT_EQ(boxes[0].style & winmsg::MB_ICONS, winmsg::MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes[0].owner, kOwner);
        return boxes[0].text;
    }

    // The files left in the folder of the temporary files with this extension.
    int files_left(std::string_view extension) const {
        int n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(root_ / "Qv", ec)) {
            if (e.path().extension() == extension) ++n;
        }
        return n;
    }

    ScopedWorkFolder work_;
    std::filesystem::path root_;
    SimUnit unit;
    CTCPFileTransfer t;
};
