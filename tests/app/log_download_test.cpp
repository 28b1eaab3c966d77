// The download of the main unit's log files.

#include "app/log_download.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/com_sts_dlg.h"
#include "datastore/process_globals.h"
#include "framework/progress_messages.h"
#include "framework/text.h"
#include "tests/framework/headless_fixture.h"
#include "tests/support/config_fixture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/image_fixture.h"
#include "transfer/tcp_file_transfer.h"

namespace fs = std::filesystem;

namespace {

// std::tm counts years from 1900 and months from 0, so day(2024, 3, 5) holds 124, 2 and 5. The
// remaining fields stay zero.
std::tm day(int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    return t;
}

TEST(LogFilesTest, NamesAndUrlsFollowTheAddressFirmwareAndDate) {
    // For an IPv4 address the name begins with its last two numbers at three digits each, 1 and
    // 100 giving 001100, followed by the date as yymmdd. Port 0 gives plain http on port 80.
    const auto files = log_files({"192.168.1.100", "pw", 0, 4.0F}, day(2024, 3, 5));
    ASSERT_EQ(files.size(), 7u);
    EXPECT_EQ(files[0].name, "001100_240305.qvd0");
    EXPECT_EQ(files[0].url, "http://192.168.1.100:80/001100_240305.qvd0");
    EXPECT_EQ(files[6].name, "001100_240305.qvl6");
    EXPECT_EQ(files[6].url, "http://192.168.1.100:80/001100_240305.qvl6");

    // Firmware 5.0 adds an eighth file to the seven of 4.0; the first seven keep their names and
    // order.
    const auto v5 = log_files({"192.168.1.100", "pw", 0, 5.0F}, day(2024, 3, 5));
    ASSERT_EQ(v5.size(), 8u);
    EXPECT_EQ(v5[7].name, "001100_240305.qvl7");

    // For a host name the first six characters are skipped and the next six are taken, so
    // unit01abcdefgh gives abcdef. The given port is used, with https.
    const auto named = log_files({"unit01abcdefgh.example", "pw", 50010, 4.5F}, day(2031, 12, 31));
    EXPECT_EQ(named[1].name, "abcdef_311231.qvl1");
    EXPECT_EQ(named[1].url, "https://unit01abcdefgh.example:50010/abcdef_311231.qvl1");

    // "short" has only five characters, so nothing is left after the skip and the name begins with
    // the underscore.
    EXPECT_EQ(log_files({"short", "", 443, 4.0F}, day(2024, 3, 5))[0].name, "_240305.qvd0");
    // After the skip "/x\x01yz" remains, and the slash and the control byte each become an
    // underscore. The hex escape ends before y, which is no hex digit.
    EXPECT_EQ(log_files({"abcdef/x\x01yz", "", 443, 4.0F}, day(2024, 3, 5))[0].name, "_x_yz_240305.qvd0")
        << "no folder or control byte gets into a file name";
}

TEST(LogFilesTest, OnlyAHostNameBelowFirmware5AsksForThePort) {
    struct Case {
        const char* host;
        float fw;
        bool asks;
    };
    // The port is asked for when the firmware is below 5.0 and the host is not a complete IPv4
    // address; three numbers, or a number of 256, count as a host name.
    for (const Case& c : {Case{"192.168.1.100", 4.0F, false}, Case{"unit.example", 4.5F, true},
                          Case{"unit.example", 5.0F, false}, Case{"192.168.1", 4.0F, true},
                          Case{"192.168.1.256", 4.0F, true}, Case{"10.0.0.1", 5.0F, false}})
        EXPECT_EQ(log_needs_port_dialog({c.host, "", 0, c.fw}), c.asks) << c.host << " " << c.fw;
}

// A progress window that records the positions it was given.
class RecordingProgress : public CComStsDlg {
public:
    // The position is noted first and the message is then passed on, so the window still behaves
    // like the real one.
    fw::LRESULT WindowProc(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) override {
        if (message == fw::WM_PRG_POS) positions.push_back(static_cast<int>(wParam));
        return CComStsDlg::WindowProc(message, wParam, lParam);
    }
    std::vector<int> positions;
};

class LogDownloadTest : public HeadlessTest {
protected:
    void SetUp() override {
        server.require(HttpTestServer::Auth::Digest, "pcapp", "4321");
        // Names the test server's own authority file, which the client needs to accept the
        // server's certificate.
        config.write("[log]\nca_file = " + server.ca_file().string() + "\n");
        unit = {"localhost", "4321", server.port(), 5.0F};
        // With firmware 5.0 all eight names are served, which also covers the seven that a 4.0
        // unit asks for.
        for (const LogFile& f : log_files(unit, today())) server.serve("/" + f.name, "log of " + f.name);
        strLogSavePath = work_.path();
    }
    static std::tm today() {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return t;
    }

    ScopedWorkFolder work_;
    ScopedConfigFolder config;
    HttpTestServer server{true};
    LogUnit unit;
};

TEST_F(LogDownloadTest, FetchesEveryFileWithTheUnitsLoginAndReportsProgress) {
    RecordingProgress progress;
    progress.SetUDMode(9, 0);
    ASSERT_TRUE(progress.Create());
    // The window is not handed over: GetLogfile() has to reach the one created above by itself.
    EXPECT_EQ(GetLogfile(unit, work_.path(), today()), 1);
    // One step of 10 for each of the eight files, so the last position is 80.
    EXPECT_EQ(progress.positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
    for (const LogFile& f : log_files(unit, today())) {
        std::ifstream in(work_.path() / f.name);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "log of " + f.name);
    }
    for (const auto& s : server.seen()) {
        // A request without a scheme carried no login, as the first one before a challenge does,
        // and is passed over.
        if (!s.scheme.empty()) {
            EXPECT_EQ(s.scheme, "Digest");
        }
    }
}

TEST_F(LogDownloadTest, AWrongPasswordFailsAtTheFirstFile) {
    unit.password = "0000";
    EXPECT_EQ(GetLogfile(unit, work_.path(), today()), 0);
    EXPECT_EQ(server.seen().size(), 2u) << "one challenge, one answer, then the end";
    // The failed file must not leave an empty or partial one behind.
    EXPECT_TRUE(fs::is_empty(work_.path()));
}

TEST_F(LogDownloadTest, TheButtonsCourseAsksThenFetchesAndReports) {
    CTCPFileTransfer transfer;
    transfer.m_strRemoteHost = "localhost";
    transfer.m_strPassword = "4321";
    transfer.m_fFwVer = 4.0F;
    transfer.m_nLogPort = 0;
    std::vector<std::string> calls;
    // The steps stand for port dialog, folder choice, start question, end message and button
    // switch. Each notes its name, so calls shows the order in which the course uses them.
    LogDownloadSteps steps{
        [&] {
            calls.push_back("port");
            // The port was 0 until now, so the download can succeed only if the course reads it
            // after this step.
            transfer.m_nLogPort = server.port();
            return true;
        },
        [&] {
            calls.push_back("folder");
            return true;
        },
        [&] {
            calls.push_back("start");
            return true;
        },
        [&] { calls.push_back("done"); },
        [&](bool on) { calls.push_back(on ? "on" : "off"); },
    };
    // A host name with firmware 4.0 is the case that asks for the port.
    EXPECT_EQ(RunLogDownload(nullptr, transfer, steps), 1);
    // The buttons go off only after the last question and come back after the end message.
    EXPECT_EQ(calls, (std::vector<std::string>{"port", "folder", "start", "off", "done", "on"}));
    EXPECT_EQ(SetType, 5);
    EXPECT_EQ(ReadWrite, 1);
    // Index 6 is the last of the seven files of firmware 4.0; the list made for 5.0 has the same
    // name there.
    EXPECT_TRUE(fs::exists(work_.path() / log_files(unit, today())[6].name));
    EXPECT_TRUE(ui.message_boxes().empty());

    calls.clear();
    transfer.m_strPassword = "bad";
    EXPECT_EQ(RunLogDownload(nullptr, transfer, steps), 0);
    // A failure skips "done" and shows a warning instead, but the buttons still come back.
    EXPECT_EQ(calls, (std::vector<std::string>{"port", "folder", "start", "off", "on"}));
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(ui.message_boxes()[0].text, fw::sjis("\nログ取得に失敗しました。\n"));
    EXPECT_EQ(ui.message_boxes()[0].icon(), fw::MB_ICONWARNING);

    // Cancel in the port dialog stops silently before anything else.
    calls.clear();
    steps.ask_port = [&] {
        calls.push_back("port");
        return false;
    };
    // The result tells the three ends apart: 1 for success, 0 for failure, -1 for a cancel.
    // Nothing was switched off yet, so there is no "on" either.
    EXPECT_EQ(RunLogDownload(nullptr, transfer, steps), -1);
    EXPECT_EQ(calls, std::vector<std::string>{"port"});
}

}  // namespace
