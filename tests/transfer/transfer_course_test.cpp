// Whole transfers and login probes against the simulated main unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "datastore/data_files.h"
#include "datastore/directory.h"
#include "datastore/number_lists.h"
#include "datastore/pbook_store.h"
#include "datastore/process_globals.h"
#include "datastore/store_records.h"
#include "files/data_convert.h"
#include "files/list_text.h"
#include "platform/paths.h"
#include "tests/transfer/file_phase_fixture.h"
#include "transfer/transfer_lists.h"

namespace fs = std::filesystem;

namespace {

const std::string kMsgLoginFailed = sjis("ログインに失敗しました。");
const std::string kMsgUnitConnectFailed = sjis("主装置との接続に失敗しました。");

class CourseTest : public FilePhaseTest {
protected:
    static constexpr int kEndOfWrite = 11, kEndOfRead = 13, kMakingPump = 17, kMakingEnd = 19;

    void SetUp() override {
        FilePhaseTest::SetUp();
        TransferWaits w = transfer_waits();
        w.end_of_write_ms = kEndOfWrite;
        w.end_of_read_ms = kEndOfRead;
        w.file_making_pump_ms = kMakingPump;
        w.file_making_end_ms = kMakingEnd;
        set_transfer_waits(w);
        SocketWaits s = socket_waits();
        s.accept_limit_ms = 3000;
        set_socket_waits(s);
        t.SetRoot(root_.string());
        // Files written before and after a transfer are compared whole, so
        // their header time must not move to the next minute between them.
        std::tm now{};
        now.tm_year = 2026 - 1900;
        now.tm_mon = 11;
        now.tm_mday = 18;
        now.tm_hour = 9;
        now.tm_min = 41;
        user_header_clock_set(&now);
    }

    // A factory image of the model size, which the application keeps in Size.
    static void use_size(std::uint8_t size) {
        factory_image(size);
        Size = size;
    }

    // What a failed transfer leaves to read: the PC's messages, the unit's
    // events and its last exchanges of the file phase.
    std::string story() {
        const std::vector<std::string> log = unit.file_log();
        const std::vector<std::string> last(log.end() - std::min<std::ptrdiff_t>(std::ssize(log), 4), log.end());
        return "messages " + testing::PrintToString(messages()) + ", unit " + testing::PrintToString(unit.events()) +
               ", last exchanges " + testing::PrintToString(last);
    }

    // Waits until the unit has ended the session of the last transfer.
    void settled() { EXPECT_TRUE(unit.wait_for("session end", 5000, ++sessions_)); }
    int sessions_ = 0;
    void TearDown() override {
        unit.stop();
        user_header_clock_set(nullptr);
        FilePhaseTest::TearDown();
    }

    // A port that nobody holds now.
    static std::uint16_t free_port() {
        const std::uint16_t port = free_port_run(1);
        EXPECT_NE(port, 0);
        return port;
    }

    // Starts the unit for the transfers of `t`, which connects to it and
    // listens on a port of its own for the connection back.
    void start_unit(SimUnitOptions o = {}, bool connect_back = true) {
        const std::uint16_t local = free_port();
        o.connect_back_port = connect_back ? local : 0;
        o.file_phase = true;
        // The PC makes some files when they are asked for (the list-24 files,
        // nandemo101.txt), which takes seconds in a sanitized build on a busy
        // machine: the unit waits for them as long as it takes.
        o.file_wait_ms = std::max(o.file_wait_ms, 120000);
        ASSERT_TRUE(unit.start(std::move(o)));
        t.SetConnectInfo("127.0.0.1", unit.port());
        t.m_nLocalPort = local;
        t.SetPassword("1234");
        t.SetRoot(root_.string());
        windows.clear();
    }

    // The names that the unit requested, in order.
    std::vector<std::string> requested() const {
        std::vector<std::string> names;
        for (const std::string& line : unit.file_log()) names.push_back(line.substr(0, line.find(' ')));
        return names;
    }

    // The bar positions posted to the progress window.
    std::vector<winmsg::WPARAM> positions() {
        std::vector<winmsg::WPARAM> out;
        for (const RecordedPost& p : windows.posts())
            if (p.message == winmsg::WM_PRG_POS) out.push_back(p.wparam);
        return out;
    }

    // The messages shown, each checked for the transfer's caption and icon.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const RecordedBox& b : windows.boxes()) {
            EXPECT_EQ(b.caption, sjis("エラー"));
            EXPECT_EQ(b.style & winmsg::MB_ICONS, winmsg::MB_ICONEXCLAMATION);
            out.push_back(b.text);
        }
        return out;
    }

    void expect_released() {
        EXPECT_FALSE(t.m_pClientSock);
        EXPECT_FALSE(t.m_pListenSock);
        EXPECT_FALSE(t.m_pDataSock);
        EXPECT_EQ(key_clt.load(), 0u) << "the key is destroyed";
    }
};

class DataTransfer : public CourseTest, public ::testing::WithParamInterface<std::uint8_t> {};
VQ_ALL_MODEL_SIZES(DataTransfer);

// A write of the data and button settings serves the list in order, each
// file twice; a read of the unit's files onto a factory image gives back
// the same transfer files.
TEST_P(DataTransfer, AWriteReadBackGivesTheSameData) {
    const std::uint8_t size = GetParam();
    use_size(size);
    change_data_settings();
    t.m_fFwVer = 5.0F;
    ASSERT_EQ(t.CreateDLFile(), 0);
    start_unit();
    ASSERT_EQ(t.DoAllFileDownload(), 0) << story();
    settled();
    expect_released();
    const std::vector<std::string> list = all_write_names(size, 5.0F);
    std::vector<std::string> expected{"file_list.xml"};
    expected.insert(expected.end(), list.begin(), list.end());
    EXPECT_EQ(requested(), expected);
    EXPECT_EQ(t.m_nFileCount, static_cast<int>(list.size()));
    const winmsg::WPARAM step = std::max<std::size_t>(95 / list.size(), 1);
    std::vector<winmsg::WPARAM> bar{0, 5};
    for (std::size_t k = 0; k <= list.size(); ++k) bar.push_back(5 + k * step);
    bar.push_back(999);
    EXPECT_EQ(positions(), bar);
    EXPECT_EQ(sleeps_of(kEndOfWrite), 1);
    EXPECT_TRUE(messages().empty());

    use_size(size);
    std::strcpy(HostName, "0123456789ab");
    HostNameSaved = 1;
    windows.clear();
    ASSERT_EQ(t.DoAllFileUpload(), 0) << story();
    settled();
    expect_released();
    EXPECT_EQ(HostName[0], '\0');
    EXPECT_EQ(HostNameSaved, 0);
    EXPECT_EQ(t.m_nFileCount, 20);
    const std::vector<winmsg::WPARAM> read_bar = positions();
    ASSERT_GE(read_bar.size(), 3u);
    EXPECT_EQ(std::vector<winmsg::WPARAM>(read_bar.begin(), read_bar.begin() + 3), (std::vector<winmsg::WPARAM>{0, 5, 5}));
    EXPECT_EQ(read_bar.back(), 100u);
    EXPECT_EQ(sleeps_of(kEndOfRead), 10);

    CTCPFileTransfer again;
    const fs::path back = work_.path() / "back";
    fs::create_directories(back);
    again.SetRoot(back.string());
    ASSERT_EQ(again.CreateDLFile(), 0);
    ASSERT_EQ(CDataConvert::ConvICmdtoXML(back / "one-touch101.txt", back / "nandemo.txt", 0), 1);
    std::string differing;
    for (const auto& [name, body] : unit.received_files())
        if (name != "file_list.xml" && file_text(back / name) != body) differing += name + " ";
    EXPECT_EQ(differing, "");
}

class NumberListTransfer : public CourseTest, public ::testing::WithParamInterface<std::uint8_t> {};
VQ_ALL_MODEL_SIZES(NumberListTransfer);

// The restriction and rejection numbers written to the unit and read back
// onto an empty image, loaded as the installer menu loads them, are the
// numbers written.
TEST_P(NumberListTransfer, AWriteReadBackGivesTheSameNumbers) {
    use_size(GetParam());
    T_HATSU_KISEI h{};
    std::memcpy(h.tel_no, "012345678901234567890123", 24);
    sys_hatsukisei_set(0, &h, 1);
    sys_hatsukisei_set(1999, &h, 1);
    T_HATSU_KISEI k{};
    std::memcpy(k.tel_no, "0312345678", 10);
    sys_kyohi_set(9999, &k, 1);
    struct Kind {
        int type;
        const char* tmp;
        const char* read;
        int (CTCPFileTransfer::*make)();
        int (CTCPFileTransfer::*write)();
        int (CTCPFileTransfer::*load)();
    };
    const Kind kinds[] = {
        {7, "hkiseinotmp.txt", "hkiseino.txt", &CTCPFileTransfer::CreateDLFile_Hatsu,
         &CTCPFileTransfer::DoHatsuFileDownload, &CTCPFileTransfer::DoHatsuFileUpload},
        {0, "tkyohinotmp.txt", "tkyohino.txt", &CTCPFileTransfer::CreateDLFile_Kyohi,
         &CTCPFileTransfer::DoKyohiFileDownload, &CTCPFileTransfer::DoKyohiFileUpload},
    };
    std::string written[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(write_hatsu_list(kinds[i].type, root_ / kinds[i].tmp), 1);
        written[i] = file_text(root_ / kinds[i].tmp);
        ASSERT_EQ((t.*kinds[i].make)(), 0);
    }
    start_unit();
    for (const Kind& kind : kinds) ASSERT_EQ((t.*kind.write)(), 0) << story();
    reset_image(GetParam());
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ((t.*kinds[i].load)(), 0) << story();
        ASSERT_EQ(read_hatsu_list(kinds[i].type, root_ / kinds[i].read), 1);
        ASSERT_EQ(write_hatsu_list(kinds[i].type, root_ / "again.txt"), 1);
        EXPECT_EQ(file_text(root_ / "again.txt"), written[i]) << kinds[i].read;
    }
    EXPECT_NE(written[0].find("1999,012345678901234567890123,"), std::string::npos);
}

// The phone-book data as the store's intermediate texts (kinds 1 to 5).
std::string phone_book_texts(const fs::path& folder) {
    std::string out;
    path01 = folder;
    pFilename0 = "snap.txt";
    for (int kind = 1; kind <= 5; ++kind) {
        EXPECT_EQ(all_file(kind), all_file_ok);
        const std::string text = file_text(folder / "snap.txt");
        out += text.substr(text.find('\n') + 1);  // without the user-header line
    }
    return out;
}

class PhoneBookTransfer : public CourseTest, public ::testing::WithParamInterface<std::uint8_t> {};
VQ_ALL_MODEL_SIZES(PhoneBookTransfer);

// The phone-book data with every flag of the selection written to the unit,
// read back onto a factory image and loaded as the installer menu loads the
// received texts, is the data written.
TEST_P(PhoneBookTransfer, AWriteReadBackGivesTheSamePhoneBook) {
    use_size(GetParam());
    for (int n : {0, 251, 9999}) {
        T_PHONEBOOK_APL r{};
        std::memcpy(r.name, "NAME", 4);
        const std::string tel = "03" + std::to_string(1000 + n);
        std::memcpy(r.tel_no1, tel.data(), tel.size());
        r.partner_class = 4;
        g_nTelNumChk = 0;
        sys_tel_set_use_chk_ko(n, &r, 0);
    }
    T_ICMNAME_APL ext{};
    std::memcpy(ext.ext_no, "101", 3);
    std::memcpy(ext.name, "EXT ONE", 7);
    eah_tel_set_ko(1, 101, &ext);
    const std::string before = phone_book_texts(work_.path());
    EXPECT_NE(before.find("EXT ONE"), std::string::npos);

    path01 = root_;
    const char* const inputs[] = {"sys-tan.txt", "grpnametmp.txt", "clsnametmp.txt", "usertkbntmp.txt", "naisen.txt"};
    for (int kind = 1; kind <= 5; ++kind) {
        pFilename0 = inputs[kind - 1];
        ASSERT_EQ(all_file(kind), all_file_ok);
    }
    ASSERT_EQ(t.CreateDLFile_SysTan(), 0);
    ASSERT_EQ(t.CreateDLFile_TelTan(), 0);
    ASSERT_EQ(t.CreateDLFile_AddInfo(), 0);
    ASSERT_EQ(t.CreateDLFile_Wless(), 0);
    std::fill(std::begin(den_chkbox), std::end(den_chkbox), 1);
    t.m_fFwVer = 6.0F;
    SimUnitOptions o;
    o.fw_ver = "6.00";
    start_unit(o);
    ASSERT_EQ(t.DoTanFileDownload(), 0) << story();
    settled();

    use_size(GetParam());
    ASSERT_NE(phone_book_texts(work_.path()), before);
    ASSERT_EQ(t.DoTanFileUpload(), 0) << story();
    const char* const received[] = {"sys-tan.txt", "grpname.txt", "clsname.txt", "usertkbn.txt", "naisen.txt"};
    for (int kind = 1; kind <= 5; ++kind) {
        path01 = root_;
        pFilename0 = received[kind - 1];
        g_ULTelData = kind == 1 ? 1 : 0;
        EXPECT_EQ(all_read(kind), all_file_ok) << received[kind - 1];
        g_ULTelData = 0;
    }
    // Compared whole: a difference would print the tables in full.
    EXPECT_TRUE(phone_book_texts(work_.path()) == before);
}

TEST_F(CourseTest, TheOtherWritesServeTheirLists) {
    use_size(2);
    ASSERT_EQ(t.CreateDLFile_Hatsu(), -1) << "no intermediate file yet";
    ASSERT_EQ(write_hatsu_list(7, root_ / "hkiseinotmp.txt"), 1);
    std::fill(std::begin(den_chkbox), std::end(den_chkbox), 0);
    EXPECT_EQ(t.DoTanFileDownload(), -1) << "no selection: nothing is connected";
    EXPECT_TRUE(windows.boxes().empty());

    start_unit();
    ASSERT_EQ(t.CreateDLFile_Hatsu(), 0);
    ASSERT_EQ(t.DoHatsuFileDownload(), 0) << story();
    settled();
    expect_released();
    const std::vector<std::string> h = number_list_write_names("hkiseino");
    std::vector<std::string> expected{"file_list.xml"};
    expected.insert(expected.end(), h.begin(), h.end());
    EXPECT_EQ(requested(), expected);

    den_chkbox[24] = 1;
    ASSERT_EQ(t.CreateDLFile_Wless(), 0);
    const std::size_t before = requested().size();
    ASSERT_EQ(t.DoTanFileDownload(), 0) << story();
    settled();
    const std::vector<std::string> all = requested();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<std::string>{"file_list.xml", "wcbtname101.txt", "wcbtname201.txt", "wcbtname301.txt",
                                        "wcbtname401.txt", "wcbtname501.txt", "wcbtname501.txt"}));
    expect_released();
}

// Every failure ends the transfer with -1 after its message, the sockets gone.
TEST_F(CourseTest, FailuresReportTheirReason) {
    struct Case {
        const char* what;
        SimUnitOptions options;
        bool connect_back = true;
        int accept_limit_ms = 3000;
        std::string message;
    };
    SimUnitOptions wrong_family;
    wrong_family.dev_type = "XX/S";
    SimUnitOptions wrong_password;
    wrong_password.password = "9876";
    SimUnitOptions other_size;
    other_size.dev_type = "Qv/L(PRKA)";
    const Case cases[] = {
        {"never connects back", {}, false, 200, kMsgUnitConnectFailed},
        {"wrong family", wrong_family, true, 3000, kMsgWrongUnitType},
        {"wrong password", wrong_password, true, 3000, kMsgLoginFailed},
    };
    use_size(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_unit(c.options, c.connect_back);
        SocketWaits s = socket_waits();
        s.accept_limit_ms = c.accept_limit_ms;
        set_socket_waits(s);
        EXPECT_EQ(t.DoKyohiFileUpload(), -1);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        expect_released();
        unit.stop();
    }

    // A port that refuses: the connect fails.
    start_unit();
    const std::uint16_t closed = free_port();
    t.SetConnectInfo("127.0.0.1", closed);
    EXPECT_EQ(t.DoHatsuFileUpload(), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{kMsgConnectFailed});
    expect_released();
    unit.stop();

    // The PC's port is taken: the transfer ends at once with the bind
    // message, and no other port is tried.
    start_unit();
    CDSASock holder;
    holder.Create(1);
    SocketBinding b;
    b.port = static_cast<std::uint16_t>(t.m_nLocalPort);
    b.ports_tried = 1;
    ASSERT_EQ(holder.StartServer(b), 1);
    windows.clear();
    EXPECT_EQ(t.DoHatsuFileUpload(), -1);
    const std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(sjis("\nバインドに失敗しました。\n"), 0), 0u) << shown[0];
    expect_released();
    holder.Close();
    unit.stop();

    // A main unit of another size passes a transfer's family check.
    start_unit(other_size);
    ASSERT_EQ(write_hatsu_list(0, root_ / "tkyohinotmp.txt"), 1);
    ASSERT_EQ(t.CreateDLFile_Kyohi(), 0);
    EXPECT_EQ(t.DoKyohiFileDownload(), 0) << story();
}

TEST_F(CourseTest, AUnitThatStopsRequestingEndsTheWrite) {
    use_size(0);
    ASSERT_EQ(write_hatsu_list(7, root_ / "hkiseinotmp.txt"), 1);
    ASSERT_EQ(t.CreateDLFile_Hatsu(), 0);
    SimUnitOptions o;
    o.file_fault = SimFileFault::SkipFile;
    o.fault_file = "hkiseino5000.txt";
    start_unit(o);
    // Once the unit is connected back, a "second" of the file phase is short.
    std::thread shorten([this] {
        unit.wait_for("connected back", 10000);
        SocketWaits s = socket_waits();
        s.second_ms = 2;
        set_socket_waits(s);
    });
    EXPECT_EQ(t.DoHatsuFileDownload(), -1);
    settled();
    shorten.join();
    expect_released();
    const std::vector<std::string> names = requested();
    EXPECT_EQ(std::count(names.begin(), names.end(), "skipped"), 1);
}

TEST_F(CourseTest, TheProbeChecksModelAndPassword) {
    struct Case {
        std::uint8_t size;
        const char* dev_type;
        const char* password;
        int result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {0, "Qv/L(PRKA)", "1234", -1, {kMsgWrongUnitType}},
        {1, "Qv/L(PRKA)", "9999", -1, {kMsgLoginFailed}},
        {1, "Qv/L(PRKA)", "1234", 0, {}},
        {2, "Qv/L(PRKB)", "1234", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dev_type);
        use_size(c.size);
        SimUnitOptions o;
        o.dev_type = c.dev_type;
        o.password = c.password;
        o.fw_ver = "6.00";
        start_unit(o, false);
        EXPECT_EQ(t.CheckKisyuPass(kOwner), c.result);
        EXPECT_EQ(messages(), c.messages);
        for (const RecordedBox& b : windows.boxes()) EXPECT_EQ(b.owner, kOwner);
        EXPECT_EQ(key_clt.load(), 0u);
        ASSERT_TRUE(t.m_pClientSock);
        EXPECT_FALSE(t.m_pClientSock->IsOpen());
        EXPECT_FALSE(t.m_pListenSock->IsOpen());
        EXPECT_FLOAT_EQ(t.m_fFwVer, 6.0F) << "the firmware of the last login";
        unit.stop();
    }
}

TEST_F(CourseTest, TransfersInARowStartAfreshAndClearOldTemporaryFiles) {
    use_size(0);
    fs::create_directories(root_ / "Qv");
    write_file(root_ / "Qv" / "old.tmp", "x");
    write_file(root_ / "Qv" / "keep.txt", "x");
    ASSERT_EQ(write_hatsu_list(0, root_ / "tkyohinotmp.txt"), 1);
    ASSERT_EQ(t.CreateDLFile_Kyohi(), 0);
    start_unit();
    ASSERT_EQ(t.DoKyohiFileDownload(), 0) << story();
    settled();
    EXPECT_FALSE(fs::exists(root_ / "Qv" / "old.tmp"));
    EXPECT_TRUE(fs::exists(root_ / "Qv" / "keep.txt"));
    ASSERT_EQ(t.DoKyohiFileUpload(), 0) << story();
    settled();
    expect_released();
    EXPECT_TRUE(unit.wait_for("accepted", 5000, 2)) << "a new connection for the second";
    EXPECT_EQ(requested().back(), "tkyohino.txt");
}

// The transfer files of the data settings come with their progress to the
// window "ファイル作成中".
TEST(CreateDLFileProgress, PostsAStepPerCommandList) {
    ScopedWorkFolder work;
    factory_image(1);
    static std::vector<RecordedPost> posts;
    posts.clear();
    constexpr winmsg::WindowId kMaking = 91;
    const winmsg::WindowHooks hooks{
        [](std::string_view title) -> winmsg::WindowId { return title == winmsg::kFileMakeTitle ? kMaking : 0; },
        [](winmsg::WindowId, unsigned, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT { return 0; },
        [](winmsg::WindowId w, unsigned m, winmsg::WPARAM wp, winmsg::LPARAM) {
            if (w == kMaking) posts.push_back({m, wp});
            return w == kMaking;
        },
        [](int) { return 0; },
        [](winmsg::WindowId, std::string_view, std::string_view, unsigned) { return winmsg::IDOK; },
        [](bool) { return false; },
    };
    winmsg::ScopedWindowHooks use(hooks);
    TransferWaits w;
    w.sleep = [](int) {};
    set_transfer_waits(w);
    CTCPFileTransfer t;
    EXPECT_EQ(t.CreateDLFile(), 0);
    set_transfer_waits(TransferWaits{});
    std::vector<winmsg::WPARAM> pos, starts;
    for (const RecordedPost& p : posts) {
        if (p.message == winmsg::WM_PRG_POS) pos.push_back(p.wparam);
        if (p.message == winmsg::WM_PRG_START) starts.push_back(p.wparam);
        if (p.message == winmsg::WM_PRG_RANGE) {
            EXPECT_EQ(p.wparam, 18u);
        }
    }
    std::vector<winmsg::WPARAM> want_pos{0}, want_starts;
    for (int i = 0; i < 27; ++i) {
        want_starts.push_back(static_cast<winmsg::WPARAM>(5 * i));
        want_pos.push_back(static_cast<winmsg::WPARAM>(5 * (i + 1)));
    }
    want_starts.push_back(135);
    want_pos.push_back(999);
    EXPECT_EQ(starts, want_starts);
    EXPECT_EQ(pos, want_pos);
    EXPECT_TRUE(fs::exists(work_folder() / "vorn-000.txt"));

    // A root where nothing can be created fails the preparation.
    write_file(work.path() / "plain", "x");
    t.SetRoot((work.path() / "plain").string());
    EXPECT_EQ(t.CreateDLFile(), -1);
}

}  // namespace
