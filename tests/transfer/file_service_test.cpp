// The file list and the service of the main unit's requests in a write.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "files/data_convert.h"
#include "tests/transfer/file_phase_fixture.h"
#include "transfer/file_names.h"

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------ the file list

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.SetRoot((work_.path() / "root").string());
        // A write lists files at the PC's address and a read at the unit's. Two different values
        // let the expected texts show which one was used.
        t.m_strLocalIP = "192.168.0.10";
        t.m_strRemoteHost = "192.168.0.1";
    }
    // Writes the list for `files` and returns its text. It expects success, so at least one name
    // has to be given; the path is taken from m_szFileListPath, which CreateDateSetXML sets.
    std::string written(std::vector<std::string> files, int read) {
        t.m_lstFiles.assign(files.begin(), files.end());
        EXPECT_EQ(t.CreateDateSetXML(read), 1);
        return file_text(t.m_szFileListPath);
    }
    // Declared before t and so destroyed after it: the folder outlasts the transfer object that
    // works in it.
    ScopedWorkFolder work_;
    CTCPFileTransfer t;
};

TEST_F(FileListTest, NamesEachKnownFileWithItsTagAndAddress) {
    // a.txt is not a known name. It is left out of the list without making the call fail.
    EXPECT_EQ(written({"a.txt", "vorn-000.txt"}, 0),
              "<root>\r\n<UD-TYPE>UPLOAD</UD-TYPE>\r\n<VORN-000>192.168.0.10/vorn-000.txt</VORN-000>\r\n</root>\r\n");
    // The tag is not always the name in capitals: this one has a tag of its own.
    EXPECT_EQ(written({"tkyohino.txt"}, 1),
              "<root>\r\n<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n<KYOHI>192.168.0.1/tkyohino.txt</KYOHI>\r\n</root>\r\n");
    // A name given twice gets two lines; duplicates are not merged.
    EXPECT_EQ(written({"one-touch501.txt", "one-touch501.txt"}, 0),
              "<root>\r\n<UD-TYPE>UPLOAD</UD-TYPE>\r\n<ONE-TOUCH501>192.168.0.10/one-touch501.txt</ONE-TOUCH501>\r\n"
              "<ONE-TOUCH501>192.168.0.10/one-touch501.txt</ONE-TOUCH501>\r\n</root>\r\n");
    // find returning 0 means that the path begins with this folder, so the list lies in Qv below
    // the root.
    EXPECT_EQ(t.m_szFileListPath.find((work_.path() / "root" / "Qv").string()), 0u);
}

TEST_F(FileListTest, AnEmptyListWritesNothing) {
    // Leaves one list and a non-empty path behind, so that the second call has something to clear.
    written({"vorn-000.txt"}, 0);
    t.m_lstFiles.clear();
    EXPECT_EQ(t.CreateDateSetXML(0), 0);
    // The path of the earlier list is cleared as well, so it can't be mistaken for the result of
    // the failed call.
    EXPECT_EQ(t.m_szFileListPath, "");
    int lists = 0;
    // is_regular_file gives a bool, which adds 1 for a file and 0 for a folder.
    for (const auto& e : fs::directory_iterator(work_.path() / "root" / "Qv")) lists += e.is_regular_file();
    EXPECT_EQ(lists, 1) << "only the list of the first call";
}

TEST(FileNames, TheTableOfKnownNames) {
    const std::vector<std::string>& served = served_file_names();
    EXPECT_EQ(served.size(), 293u);
    // A set drops duplicates, so an equal size proves that the names differ from each other.
    EXPECT_EQ(std::set<std::string>(served.begin(), served.end()).size(), 293u) << "no name twice";
    EXPECT_EQ(read_only_file_names().size(), 5u);
    const struct {
        const char* name;
        const char* tag;  // "" for a name that is not known
        bool served;
    } cases[] = {
        {"data-set.txt", "DATA-SET", true},       {"vorn-000.txt", "VORN-000", true},
        {"vorn-0030-4.txt", "VORN-0030-4", true}, {"vorn-0030-5.txt", "", false},
        {"vorn-0030.txt", "", false},             {"vorn-642.txt", "VORN-642", true},
        {"vorn-642-9.txt", "VORN-642-9", true},   {"vorn-652.txt", "", false},
        {"vorn-313-14.txt", "VORN-313-14", true}, {"vorn-9541-6.txt", "VORN-9541-6", true},
        {"vorn-web.txt", "VORN-WEB", true},       {"vorn-web3.txt", "VORN-WEB3", true},
        {"vorn-121.txt", "VORN-121", true},       {"vorn-600-1.txt", "", false},
        {"w025-865.txt", "W025-865", true},       {"w025-901.txt", "", false},
        {"sys-tan.txt", "SYS-TAN", true},         {"sys-tan0000.txt", "SYS-TAN0000", true},
        {"sys-tan9750.txt", "SYS-TAN9750", true}, {"sys-tan0100.txt", "", false},
        {"naisen401.txt", "NAISEN401", true},     {"naisen501.txt", "", false},
        {"hkiseino9000.txt", "HKISEINO9000", true}, {"tkyohino.txt", "KYOHI", true},
        {"tkyohino1000.txt", "TKYOHINO1000", true}, {"usertkbn.txt", "m046", true},
        {"grpname.txt", "m006", true},            {"clsname.txt", "m042", true},
        {"one-touch701.txt", "ONE-TOUCH701", true}, {"one-touch801.txt", "", false},
        {"nandemo749.txt", "NANDEMO749", true},   {"nandemo102.txt", "", false},
        {"wcbtname501.txt", "WCBTNAME501", true}, {"wcbtname.txt", "m066", false},
        {"wcbtname2.txt", "m055", false},         {"vorn-200.txt", "VORN-200", false},
        {"vorn-9000.txt", "VORN-9000", false},    {"one-touch.txt", "ONE-TOUCH", false},
        {"VORN-100.TXT", "VORN-100", true},       {"file_list.xml", "", false},
        {"../vorn-000.txt", "", false},           {"vorn-000.txt ", "", false},
        {"", "", false},
    };
    // Having a tag and being served are separate questions: wcbtname.txt has a tag but is not
    // served. Letter case is ignored, as VORN-100.TXT shows, while a leading path or a trailing
    // space makes a name unknown.
    for (const auto& c : cases) {
        EXPECT_EQ(file_list_tag(c.name), c.tag) << c.name;
        EXPECT_EQ(is_served_file_name(c.name), c.served) << c.name;
    }
    // Every served name is tagged by the rule unless it is one of the six.
    for (const std::string& name : served) {
        // Takes off the four characters of ".txt", so that vorn-000.txt gives VORN-000 after the
        // capitals are made.
        std::string stem = name.substr(0, name.size() - 4);
        std::transform(stem.begin(), stem.end(), stem.begin(), ::toupper);
        const std::string tag = file_list_tag(name);
        // The small "m0" can't be confused with a stem, which is all capitals by now.
        EXPECT_TRUE(tag == stem || tag == "KYOHI" || tag.starts_with("m0")) << name;
    }
}

// ------------------------------------------------------------ serving

using FileServiceTest = FilePhaseTest;

// One session: what the unit requests, what each served request returns, and the unit's log with
// the status of the first and the second answer. "-" stands for a first answer that was not
// needed, because the credentials came at once. The number of results also sets how many requests
// are served.
struct ServiceCase {
    const char* name;
    std::vector<std::string> requests;
    std::vector<int> results;
    std::vector<std::string> log;
    // Changes the unit's options before the login; null keeps the defaults.
    void (*options)(SimUnitOptions&) = nullptr;
    // What else the case shows, once the unit has ended.
    void (*check)(const CTCPFileTransfer&, const SimUnit&) = nullptr;
    const char* missing = nullptr;  // a file removed before the case
};

// The bodies of the files received, in order, without the file list.
std::vector<std::string> bodies(const SimUnit& u) {
    // Keeps repeated deliveries of one name in order, which received_files(), looked up by name,
    // can't show.
    std::vector<std::string> out;
    for (const auto& [name, body] : u.received_bodies())
        if (name != "file_list.xml") out.push_back(body);
    return out;
}

// Covers credentials, the method, the names that may be fetched and repeated requests. serve_with
// stops at the first failure, so a 0 can stand only at the end of the expected results.
TEST_F(FileServiceTest, AnswersEachRequestAsItDeserves) {
    const ServiceCase cases[] = {
        {"no credentials twice", {"file_list.xml"}, {0}, {"file_list.xml 401 401"},
         [](SimUnitOptions& o) { o.credentials = false; }},
        {"credentials in the first request", {"file_list.xml"}, {1}, {"file_list.xml - 200"},
         [](SimUnitOptions& o) { o.credentials_first = ":1234"; }},
        {"the password alone", {"file_list.xml"}, {1}, {"file_list.xml 401 200"},
         [](SimUnitOptions& o) { o.credentials_second = "1234"; }},
        {"':' and the password", {"file_list.xml"}, {1}, {"file_list.xml 401 200"}},
        {"the password and ':'", {"file_list.xml"}, {1}, {"file_list.xml 401 200"},
         [](SimUnitOptions& o) { o.credentials_second = "1234:"; }},
        {"a ':' inside", {"file_list.xml"}, {1}, {"file_list.xml 401 200"},
         [](SimUnitOptions& o) { o.credentials_second = "12:34"; }},
        {"another password", {"file_list.xml"}, {0}, {"file_list.xml 401 401"},
         [](SimUnitOptions& o) { o.credentials_second = "1235"; }},
        {"empty credentials", {"file_list.xml"}, {0}, {"file_list.xml 401 401"},
         [](SimUnitOptions& o) { o.credentials_second = ""; }},
        {"a longer password", {"file_list.xml"}, {0}, {"file_list.xml 401 401"},
         [](SimUnitOptions& o) { o.credentials_second = "12345"; }},
        {"a user name", {"file_list.xml"}, {0}, {"file_list.xml 401 401"},
         [](SimUnitOptions& o) { o.credentials_second = "user:1234"; }},
        {"HEAD", {"file_list.xml"}, {0}, {"file_list.xml 401 501"}, [](SimUnitOptions& o) { o.method = "HEAD"; }},
        {"a name outside the list", {"file_list.xml", "x.txt"}, {1, 0}, {"file_list.xml 401 200", "x.txt 401 404"}},
        {"a path into another folder", {"file_list.xml", "Qv/../vorn-000.txt"}, {1, 0},
         {"file_list.xml 401 200", "Qv/../vorn-000.txt 401 404"}},
        {"a NUL in the name", {"file_list.xml", "vorn-000.txt%00"}, {1, 0},
         {"file_list.xml 401 200", "vorn-000.txt%00 401 404"}},
        {"a name only a read requests", {"file_list.xml", "vorn-9000.txt"}, {1, 0},
         {"file_list.xml 401 200", "vorn-9000.txt 401 404"}},
        {"a missing file", {"file_list.xml", "vorn-100.txt"}, {1, 0},
         {"file_list.xml 401 200", "vorn-100.txt 401 404"}},
        {"a file before the list", {"sys-tan0250.txt"}, {0}, {"sys-tan0250.txt 401 403"}},
        {"a name in capitals", {"file_list.xml", "VORN-000.TXT"}, {1, 1},
         {"file_list.xml 401 200", "VORN-000.TXT 401 200"}, nullptr,
         [](const CTCPFileTransfer& pc, const SimUnit& u) {
             // The request in capitals gets the file stored in small letters and also removes that
             // entry from the pending list, which leaves vorn-600.txt.
             EXPECT_EQ(bodies(u), std::vector<std::string>{"bytes of vorn-000.txt"});
             EXPECT_EQ(pc.m_lstFiles, std::list<std::string>{"vorn-600.txt"});
         }},
        {"vorn-600 three times", {"file_list.xml", "vorn-600.txt", "vorn-600.txt", "vorn-600.txt"}, {1, 1, 1, 1},
         {"file_list.xml 401 200", "vorn-600.txt 401 200", "vorn-600.txt 401 200", "vorn-600.txt 401 200"}, nullptr,
         [](const CTCPFileTransfer&, const SimUnit& u) {
             // The second request for the name gets vorn-600-1.txt, and the third starts over with
             // the first file.
             EXPECT_EQ(bodies(u), (std::vector<std::string>{"bytes of vorn-600.txt", "bytes of vorn-600-1.txt",
                                                            "bytes of vorn-600.txt"}));
         }},
        {"vorn-600 twice without its second file", {"file_list.xml", "vorn-600.txt", "vorn-600.txt"}, {1, 1, 0},
         {"file_list.xml 401 200", "vorn-600.txt 401 200", "vorn-600.txt 401 403"}, nullptr, nullptr,
         "vorn-600-1.txt"},
        {"the list again restarts the count", {"file_list.xml", "vorn-600.txt", "file_list.xml", "vorn-600.txt"},
         {1, 1, 1, 1}, {"file_list.xml 401 200", "vorn-600.txt 401 200", "file_list.xml 401 200", "vorn-600.txt 401 200"},
         nullptr, [](const CTCPFileTransfer&, const SimUnit& u) {
             // Without the new request for the list, the second request would have been answered
             // with vorn-600-1.txt.
             EXPECT_EQ(bodies(u), (std::vector<std::string>{"bytes of vorn-600.txt", "bytes of vorn-600.txt"}));
         }},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since one case removes a file. vorn-100.txt is left out on
        // purpose: the case of the missing file requests it.
        for (const char* f : {"vorn-000.txt", "sys-tan0250.txt", "vorn-600.txt", "vorn-600-1.txt", "vorn-9000.txt"})
            write_file(root_ / f, std::string("bytes of ") + f);
        if (c.missing) fs::remove(root_ / c.missing);
        SimUnitOptions o;
        o.requests = c.requests;
        // Applied last, so that a case can override what was set before it.
        if (c.options) c.options(o);
        SimUnit u;
        CTCPFileTransfer pc;
        // These two names are the pending list. They don't limit what is served: a known name
        // outside it is still looked up in the root folder.
        start_with(pc, u, o, {"vorn-000.txt", "vorn-600.txt"});
        EXPECT_EQ(serve_with(pc, static_cast<int>(c.results.size())), c.results);
        // The unit's log and bodies are compared after its session has ended, when nothing is
        // added to them any more.
        finish_with(pc, u);
        EXPECT_EQ(u.file_log(), c.log);
        // No refusal in the table is reported to the user; the result 0 is the sole sign on the
        // PC's side.
        EXPECT_TRUE(windows.boxes().empty());
        if (c.check) c.check(pc, u);
    }
}

}  // namespace

namespace {

// The sizes sit at the edges of the pause rules: 41983 bytes give none, 41984 and 61440 one medium
// pause, 61441 none, and 62464 thirty of the large kind.
TEST_F(FileServiceTest, LargeFilesArePausedAfterAndArriveWhole) {
    // Bytes of every value, so that the unit's deciphering is seen whole.
    auto bytes = [](std::size_t n) {
        std::string s(n, '\0');
        // Since 7 is odd, i * 7 runs through all 256 byte values. i / 251 shifts the pattern as it
        // goes, so that a lost or swapped block doesn't go unnoticed: at i = 251 the value is
        // (1757 + 1) & 0xFF = 222.
        for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return s;
    };
    const struct {
        const char* name;
        std::size_t size;
        int large_pauses, medium_pauses;
    } cases[] = {
        {"vorn-100.txt", 61441, 0, 0},
        {"vorn-300.txt", 62464, 30, 0},
        {"vorn-400.txt", 41984, 0, 1},
        {"vorn-500.txt", 61440, 0, 1},
        {"vorn-700.txt", 41983, 0, 0},
    };
    // The list has to be requested first; a file asked for before it is refused with 403.
    std::vector<std::string> names{"file_list.xml"};
    for (const auto& c : cases) {
        write_file(root_ / c.name, bytes(c.size));
        names.emplace_back(c.name);
    }
    SimUnitOptions o;
    o.requests = names;
    // One pending name is enough here, because the unit follows its own `requests` instead of the
    // list.
    start(o, {"vorn-100.txt"});
    ASSERT_EQ(serve(1), std::vector<int>{1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded pauses add up over the whole test, so each file is judged by the
        // difference.
        const int large = sleeps_of(kAfterLarge), medium = sleeps_of(kAfterMedium);
        windows.clear();
        ASSERT_EQ(serve(1), std::vector<int>{1});
        EXPECT_EQ(sleeps_of(kAfterLarge) - large, c.large_pauses);
        EXPECT_EQ(sleeps_of(kAfterMedium) - medium, c.medium_pauses);
        // The step of the file: its range is the file's length.
        const auto posts = windows.posts();
        // At least three, as the number of step posts in between is left open. Start and end are 5
        // and 5 + 9 = 14 for each file, because nothing here moves the step on.
        ASSERT_GE(posts.size(), 3u);
        EXPECT_EQ(posts[0], (RecordedPost{winmsg::WM_PRG_START, 5}));
        EXPECT_EQ(posts[1], (RecordedPost{winmsg::WM_PRG_END, 14}));
        EXPECT_EQ(posts[2], (RecordedPost{winmsg::WM_PRG_RANGE, c.size}));
        // The last post must reach the full length, so that the bar ends at the end of its range.
        EXPECT_EQ(posts.back(), (RecordedPost{winmsg::WM_PRG_STEP, c.size}));
    }
    finish();
    // Read after finish, when the unit has stored the last file. The expected bytes are simply
    // generated again from the size.
    const auto received = unit.received_files();
    for (const auto& c : cases) EXPECT_EQ(received.at(c.name), bytes(c.size)) << c.name;
}

TEST_F(FileServiceTest, CommandList24AndTheKeyFilesAreMadeWhenRequested) {
    // Makes an older vorn-9500.txt in advance. Serving this copy as it stands would be the mistake
    // that the test looks for.
    ASSERT_EQ(CDataConvert::ConvCmdtoXML(24, root_, 0), 1);
    const std::string before = file_text(root_ / "vorn-9500.txt");
    SimUnitOptions o;
    o.requests = {"file_list.xml", "vorn-9500.txt", "nandemo101.txt"};
    start(o, {"vorn-9500.txt"});
    ASSERT_EQ(serve(1), std::vector<int>{1});
    // The setting changes after the list was served and before the file is. The unit may already
    // be asking, but the PC does not answer until serve(2) runs.
    char line[] = "*9528010105#";
    SetComm(line, sizeof line);
    // Proves that the key file is not left over from earlier and has to be made by the request
    // itself.
    ASSERT_FALSE(fs::exists(root_ / "nandemo101.txt"));
    EXPECT_EQ(serve(2), (std::vector<int>{1, 1}));
    finish();
    const std::string after = file_text(root_ / "vorn-9500.txt");
    // Shows that the command really altered the file; otherwise the next check could not tell a
    // new conversion from the old copy.
    EXPECT_NE(after, before);
    EXPECT_EQ(unit.received_files().at("vorn-9500.txt"), after) << "served as converted at the request";
    // Nobody asked for this file: the request for nandemo101.txt makes both key files of the pair.
    EXPECT_TRUE(fs::exists(root_ / "one-touch101.txt"));
    EXPECT_EQ(unit.received_files().at("nandemo101.txt"), file_text(root_ / "nandemo101.txt"));
}

TEST_F(FileServiceTest, OnlyTheUnitMayConnectBack) {
    // Another host of the network connects first; it is turned away, and
    // the unit's own connection is served.
    SimUnitOptions o;
    o.requests = {"file_list.xml"};
    // Holds the unit back for 200 ms, so that the other host is first in the queue.
    o.connect_back_delay_ms = 200;
    start(o, {"vorn-000.txt"});
    o.connect_back_port = 0;
    RawPeer intruder;
    // The port was chosen when the fixture began to listen, so it is read back from the listening
    // socket.
    const std::uint16_t port = [&] {
        netio::Ipv4Address a;
        EXPECT_TRUE(netio::local_address(t.m_pListenSock->Handle(), a));
        return a.port;
    }();
    // A second address of the loopback network plays the other host, so the PC can tell it from
    // the unit by address alone.
    ASSERT_TRUE(intruder.connect(port, 0x7F000002));
    // This one call turns the first connection away and goes on waiting until the unit's own
    // arrives.
    EXPECT_EQ(serve(1), std::vector<int>{1});
    EXPECT_EQ(t.m_pDataSock->PeerAddress().address, netio::kLoopbackAddress);
    EXPECT_TRUE(intruder.closed_by_other_side());
    finish();
    EXPECT_EQ(unit.file_log(), std::vector<std::string>{"file_list.xml 401 200"});
}

// The reverse of the test above: here the unit itself comes from an address that is not the
// expected one, and nobody else follows.
TEST_F(FileServiceTest, AUnitThatDoesNotConnectBackFromItsAddressIsNotServed) {
    SimUnitOptions o;
    o.requests = {"file_list.xml"};
    o.connect_back_from = 0x7F000002;
    start(o, {"vorn-000.txt"});
    SocketWaits w = socket_waits();
    // The PC keeps waiting for a proper connection until this limit, so it is cut from the
    // fixture's 3000 ms to keep the test short.
    w.accept_limit_ms = 500;
    set_socket_waits(w);
    EXPECT_EQ(serve(1), std::vector<int>{0});
    EXPECT_EQ(the_message(), sjis("主装置との接続に失敗しました。"));
    // The refused connection must not count as accepted, or the next request would be read from a
    // socket that was never taken over.
    EXPECT_EQ(t.m_bAccepted, 0);
    finish();
    EXPECT_EQ(unit.file_log(), std::vector<std::string>{"file_list.xml -1"}) << "turned away without an answer";
}

TEST_F(FileServiceTest, AStalledRequestEndsTheService) {
    for (const SimFileFault fault : {SimFileFault::StalledStatus, SimFileFault::StalledHeader}) {
        SCOPED_TRACE(static_cast<int>(fault));
        SimUnitOptions o;
        o.requests = {"file_list.xml"};
        o.file_fault = fault;
        // Ties the fault to the file list, the first and only request, so that the stall meets the
        // PC at the start of its service.
        o.fault_file = "file_list.xml";
        SimUnit u;
        CTCPFileTransfer pc;
        start_with(pc, u, o, {"vorn-000.txt"});
        SocketWaits w = socket_waits();
        w.second_ms = 2;  // 900 "seconds" per byte: 1.8 s
        set_socket_waits(w);
        EXPECT_EQ(serve_with(pc, 1), std::vector<int>{0});
        // Differs from the collection of files, where the same kind of stall brings up the timeout
        // box.
        EXPECT_TRUE(windows.boxes().empty()) << "no message";
        finish_with(pc, u);
        EXPECT_EQ(u.file_log(), std::vector<std::string>{"file_list.xml stalled"});
    }
}

TEST_F(FileServiceTest, AFileTheUnitNeverRequestsStaysPending) {
    write_file(root_ / "vorn-000.txt", "zero");
    write_file(root_ / "vorn-100.txt", "one");
    SimUnitOptions o;
    // The unit reads the list but passes over this one file, then asks for the next.
    o.file_fault = SimFileFault::SkipFile;
    o.fault_file = "vorn-000.txt";
    start(o, {"vorn-000.txt", "vorn-100.txt"});
    SocketWaits w = socket_waits();
    w.second_ms = 2;
    set_socket_waits(w);
    // The first result is for the list and the second for vorn-100.txt. No further request comes,
    // so the third call ends with 0.
    EXPECT_EQ(serve(3), (std::vector<int>{1, 1, 0})) << "the wait for a third request runs out";
    // An entry is removed when its file is served, not when a later one is, so the skipped name is
    // what remains.
    EXPECT_EQ(t.m_lstFiles, std::list<std::string>{"vorn-000.txt"});
    finish();
    EXPECT_EQ(unit.file_log(),
              (std::vector<std::string>{"file_list.xml 401 200", "skipped vorn-000.txt", "vorn-100.txt 401 200"}));
}

TEST_F(FileServiceTest, AWriteServesEveryListedFileInOrder) {
    // The first name is listed a second time at the end, to show that a repeated entry is served
    // again.
    std::vector<std::string> files{"vorn-000.txt", "vorn-100.txt", "vorn-000.txt"};
    write_file(root_ / "vorn-000.txt", "zero");
    write_file(root_ / "vorn-100.txt", "one");
    // No `requests` are set, so the unit works through the file list it was given.
    start(SimUnitOptions{}, files);
    // Four requests: the list and three files. Each served file takes one entry off the pending
    // list, the repeated name included, which leaves it empty.
    EXPECT_EQ(serve(4), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(t.m_lstFiles.empty());
    finish();
    EXPECT_EQ(unit.file_log(), (std::vector<std::string>{"file_list.xml 401 200", "vorn-000.txt 401 200",
                                                          "vorn-100.txt 401 200", "vorn-000.txt 401 200"}));
    EXPECT_EQ(unit.received_files().at("vorn-100.txt"), "one");
}

}  // namespace
