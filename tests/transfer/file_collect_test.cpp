// The collection of the files of a read from the simulated main unit and
// their conversion.

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/data_files.h"
#include "datastore/directory.h"
#include "datastore/key_texts.h"
#include "files/data_convert.h"
#include "files/xml_access.h"
#include "tests/transfer/file_phase_fixture.h"
#include "transfer/file_names.h"

namespace {

namespace fs = std::filesystem;

// Reads files from a simulated main unit with FileUpLoadProc, one call per listed file, and checks
// what arrives, what stays pending and what the conversion makes of it. The order is fixed: log
// in, let the unit fetch the file list, then collect. The fixtures further down build on this one:
// one lets a single file be converted, one swaps the converters of a full read for recorders, and
// one writes settings to the unit and reads them back. The header clock, the socket waits and the
// converters are global settings, so what a test changes has to be restored for the next one.
class FileCollectTest : public FilePhaseTest {
protected:
    void SetUp() override {
        FilePhaseTest::SetUp();
        std::tm now{};
        // tm_year counts from 1900 and tm_mon from 0, hence the subtraction and the 11 for
        // December.
        now.tm_year = 2026 - 1900;
        now.tm_mon = 11;
        now.tm_mday = 18;
        now.tm_hour = 9;
        now.tm_min = 41;
        user_header_clock_set(&now);
    }
    void TearDown() override {
        // The clock setting outlives the fixture object, so it is taken back here before the base
        // class ends.
        user_header_clock_set(nullptr);
        FilePhaseTest::TearDown();
    }

    // Logs in for a read of `files`, served by the unit from `served`, and
    // serves the file list.
    void start_read(SimUnitOptions o, const std::vector<std::string>& files) {
        // Not set by start_with; it supplies the Host header that the first test compares byte for
        // byte.
        t.m_strRemoteHost = "192.168.0.1";
        start(std::move(o), files, true);
        // A fatal failure here ends this helper alone; the calling test goes on and fails at its
        // own checks.
        ASSERT_EQ(serve(1), std::vector<int>{1});
        // serve_with makes a new object for each request it serves. The tests call FileUpLoadProc
        // directly, so the object used for the file list is replaced here.
        t.m_pHttpData = std::make_unique<CHttpData>();
        // Drops what serving the list posted, so that posts()[0] belongs to the first collected
        // file.
        windows.clear();
    }
};

// The unit answers a request without credentials with 401, and the PC repeats it with them on the
// same connection. One call of FileUpLoadProc covers both requests, the body and the bookkeeping.
TEST_F(FileCollectTest, RequestsEachFileTwiceAndKeepsItsBody) {
    const std::string body = "<root>\r\n<h100>\r\n101_01@1,\r\n</h100>\r\n</root>\r\n";
    SimUnitOptions o;
    o.serve_files["vorn-000.txt"] = body;
    start_read(o, {"vorn-000.txt"});
    EXPECT_EQ(t.FileUpLoadProc(), 1);
    finish();
    // What the PC sent after its answer with the file list.
    const std::string received = unit.data_received();
    // The file list is the first text the unit received that ends in "</root>\r\n". The 9 is the
    // length of that ending, so the rest is exactly the two requests.
    EXPECT_EQ(received.substr(received.find("</root>\r\n") + 9),
              "GET /vorn-000.txt HTTP/1.1\r\nHost: 192.168.0.1\r\n\r\n"
              "GET /vorn-000.txt HTTP/1.1\r\nHost: 192.168.0.1\r\nAuthorization: MTIzNA==\r\n\r\n");
    EXPECT_EQ(unit.file_log(),
              (std::vector<std::string>{"file_list.xml 401 200", "vorn-000.txt 401", "vorn-000.txt 200"}));
    // A collected file leaves the pending list and enters two others, one with its path and one
    // with its name.
    EXPECT_TRUE(t.m_lstFiles.empty());
    ASSERT_EQ(t.m_lstRecvFiles.size(), 1u);
    EXPECT_EQ(t.m_lstRecvFiles.back(), t.m_szTempPath);
    EXPECT_EQ(file_text(t.m_szTempPath), body);
    EXPECT_EQ(t.m_lstRecvNames, std::list<std::string>{"vorn-000.txt"});
    // The pauses are recorded by length instead of slept, and the fixture gives each kind its own
    // length, so a count by length counts one kind. It runs from SetUp, so serving the list must
    // not add to it.
    EXPECT_EQ(sleeps_of(kBeforeSecond), 30);
    EXPECT_EQ(sleeps_of(kBeforeBody), 10);
    const auto posts = windows.posts();
    // Further posts may follow; the first three are fixed. The step runs from m_nStepStart, 5, to
    // 5 + 9 = 14, and its range is the body's 45 bytes.
    ASSERT_GE(posts.size(), 3u);
    EXPECT_EQ(posts[0], (RecordedPost{winmsg::WM_PRG_START, 5}));
    EXPECT_EQ(posts[1], (RecordedPost{winmsg::WM_PRG_END, 14}));
    EXPECT_EQ(posts[2], (RecordedPost{winmsg::WM_PRG_RANGE, body.size()}));
    EXPECT_TRUE(windows.boxes().empty());
}

// Whatever goes wrong, the call returns 0 and the file stays pending. The cases differ in whether
// the PC closes the connection, whether it shows a message and whether part of a body was already
// written.
TEST_F(FileCollectTest, AFailedAnswerEndsTheCollection) {
    const std::string body(3000, 'x');
    const struct {
        const char* name;
        SimFileFault fault;
        int status;                 // of OtherStatus
        bool missing;               // the unit has no such file
        const char* unit_password;  // the PC's idea of it, when not the unit's
        bool closed;                // the PC closes the unit's connection
        bool timed_out;             // "主装置との接続がタイムアウトしました。"
        std::size_t kept;           // bytes of the file kept, when one was begun
    } cases[] = {
        {"a refusal first", SimFileFault::OtherStatus, 403, false, nullptr, true, false, 0},
        {"a server error first", SimFileFault::OtherStatus, 500, false, nullptr, true, false, 0},
        {"a missing file", SimFileFault::None, 0, true, nullptr, true, false, 0},
        {"other credentials", SimFileFault::None, 0, false, "4321", true, false, 0},
        {"a stalled status line", SimFileFault::StalledStatus, 0, false, nullptr, false, true, 0},
        {"a stalled header line", SimFileFault::StalledHeader, 0, false, nullptr, false, true, 0},
        {"no Content-Length", SimFileFault::NoContentLength, 0, false, nullptr, true, false, 0},
        {"a short body", SimFileFault::ShortBody, 0, false, nullptr, false, false, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimUnitOptions o;
        // A missing file is simply not given to the unit, which then has nothing to serve under
        // that name.
        if (!c.missing) o.serve_files["vorn-100.txt"] = body;
        o.file_fault = c.fault;
        o.other_status = c.status;
        SimUnit u;
        CTCPFileTransfer pc;
        pc.m_strRemoteHost = "192.168.0.1";
        start_with(pc, u, o, {"vorn-100.txt"}, true);
        ASSERT_EQ(serve_with(pc, 1), std::vector<int>{1});
        // Changed after the login and the file list, which need the right password, so that the
        // file request is the first to carry the wrong one.
        if (c.unit_password) pc.m_strUnitPassword = c.unit_password;
        // start_with left a "second" at 4 ms; halving it brings the wait from 2160 ms down to 540
        // * 2 = 1080 ms.
        SocketWaits w = socket_waits();
        w.second_ms = 2;  // 540 "seconds" per byte: about a second
        set_socket_waits(w);
        windows.clear();
        EXPECT_EQ(pc.FileUpLoadProc(), 0);
        // Refusals and a missing length make the PC close the connection itself; after a stall or
        // a short body it is still open, and finish_with closes it.
        EXPECT_EQ(pc.m_pDataSock->IsOpen(), !c.closed);
        const auto boxes = windows.boxes();
        // Running out of time is the one failure here that is reported to the user. A short body
        // ends without a box although bytes are missing.
        if (c.timed_out) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kMsgTimedOut);
            EXPECT_EQ(boxes[0].owner, WindowRecorder::kProgressWindow);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(pc.m_lstFiles, std::list<std::string>{"vorn-100.txt"}) << "still pending";
        // An entry in the received list exists once a body was begun. With 3000 bytes expected and
        // 1500 sent, the file holds exactly the first 1500.
        if (c.kept > 0) {
            ASSERT_EQ(pc.m_lstRecvFiles.size(), 1u);
            EXPECT_EQ(file_text(pc.m_lstRecvFiles.back()), body.substr(0, c.kept)) << "never padded";
        } else {
            EXPECT_TRUE(pc.m_lstRecvFiles.empty());
        }
        // Waits for the unit's session to end before pc and u go out of scope and the next case
        // starts its own pair.
        finish_with(pc, u);
    }
}

TEST_F(FileCollectTest, AStalledStatusLineWithoutTheProgressWindowIsReportedToTheTransfersWindow) {
    SimUnitOptions o;
    o.file_fault = SimFileFault::StalledStatus;
    start_read(o, {"vorn-100.txt"});
    SocketWaits w = socket_waits();
    w.second_ms = 2;
    set_socket_waits(w);
    // Closed after the login and the file list, so that the collection alone runs without it. The
    // timeout text must still be shown, although the window that owned the box in the table above
    // is gone.
    windows.close_progress_window();
    EXPECT_EQ(t.FileUpLoadProc(), 0);
    EXPECT_EQ(the_message(), kMsgTimedOut);
    finish();
}

}  // namespace

namespace {

// Collects one file of each name and returns the file in the root folder
// that its conversion wrote ("" when none).
class CollectedFile : public FileCollectTest {
protected:
    // Uses its own unit and transfer object, so a test can call it repeatedly. Call it once per
    // name within a test: a file left under that name by an earlier call would be returned as
    // well.
    std::string collect(const std::string& name, const std::string& body) {
        SimUnitOptions o;
        o.serve_files[name] = body;
        SimUnit u;
        CTCPFileTransfer pc;
        pc.m_strRemoteHost = "192.168.0.1";
        start_with(pc, u, o, {name}, true);
        // The function returns a value, so the fatal ASSERT macros can't be used in it.
        EXPECT_EQ(serve_with(pc, 1), std::vector<int>{1});
        EXPECT_EQ(pc.FileUpLoadProc(), 1);
        // Remembered before pc is destroyed, so that a test can run a converter on the same
        // received file and compare.
        received_ = pc.m_szTempPath;
        finish_with(pc, u);
        return fs::exists(root_ / name) ? file_text(root_ / name) : std::string();
    }
    fs::path received_;
};

// The expected text comes from calling the converter directly on the received file. The test
// therefore checks which converter and arguments a name selects, and the header line put in front,
// not the conversion itself.
TEST_F(CollectedFile, EachNameLandsWithItsConverter) {
    // One document with both lists, used for two names, so that taking the wrong element shows in
    // the output.
    const std::string lists = "<root>\r\n<m018>\r\n0001@0311112222,\r\n</m018>\r\n"
                              "<m014>\r\n0002@0633334444,\r\n</m014>\r\n</root>\r\n";
    // What the converter that the name calls for makes of the received file.
    enum Conv { Systan, Teltan, Restriction, Rejection, Phrases, Groups, Classes };
    const auto expect = [](Conv conv, const fs::path& received) {
        std::string s;
        CXMLAccess xml;
        // Needed by the two cases that pass an element list; the other converters open the file by
        // its path.
        xml.LoadFile(received);
        switch (conv) {
            case Systan: CDataConvert::ConvXMLtoSystan(received, s, 1); break;
            case Teltan: CDataConvert::ConvXMLtoTeltan1(received, s, 0); break;
            // This case and the next share one converter; the element handed over and the last
            // argument tell them apart.
            case Restriction: CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName("m018"), s, 0, 7); break;
            case Rejection: CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName("m014"), s, 0, 0); break;
            // Phrases, groups and classes share one converter, which is steered by its last
            // argument: 4, 2 and 3.
            case Phrases: CDataConvert::ConvXMLtoAddInfo(received, s, 1, 4); break;
            case Groups: CDataConvert::ConvXMLtoAddInfo(received, s, 1, 2); break;
            case Classes: CDataConvert::ConvXMLtoAddInfo(received, s, 1, 3); break;
        }
        return s;
    };
    const struct {
        const char* name;
        std::string body;
        Conv conv;
        const char* carries;  // a text the output must hold
    } cases[] = {
        {"sys-tan.txt", "<root>\n\n<systan>\n\n00001,1,0312345678,ABC,\n</systan>\n\n</root>", Systan, "0312345678"},
        {"naisen.txt", "<root>\n\n<naisen>\n\n101,NAME,\n</naisen>\n\n</root>\n", Teltan, "101,NAME"},
        {"hkiseino.txt", lists, Restriction, "0311112222"},
        {"tkyohino.txt", lists, Rejection, "0633334444"},
        {"usertkbn.txt", "<root>\r\n<m046>\r\n001,PHRASE,\r\n</m046>\r\n</root>", Phrases, "PHRASE"},
        {"grpname.txt", "<root>\r\n<m006>\r\n01,GROUP,\r\n</m006>\r\n</root>", Groups, "GROUP"},
        {"clsname.txt", "<root>\r\n<m042>\r\n01,CLASS,\r\n</m042>\r\n</root>", Classes, "CLASS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = collect(c.name, c.body);
        // Must stop the test when it fails: substr throws if its start lies beyond the end of the
        // string.
        ASSERT_GE(out.size(), user_header_len);
        EXPECT_EQ(out.substr(0, user_header_len), user_header_line()) << "the user-header line first";
        EXPECT_EQ(out.substr(user_header_len), expect(c.conv, received_));
        // Guards against both sides being equally empty, which the comparison above would accept.
        EXPECT_NE(out.find(c.carries), std::string::npos);
        EXPECT_EQ(file_text(received_), c.body) << "the received file is kept";
    }
    // The other list of the document is not taken.
    EXPECT_EQ(file_text(root_ / "hkiseino.txt").find("0633334444"), std::string::npos);
}

TEST_F(CollectedFile, GroupUsesAndWirelessNamesGoStraightIntoTheStore) {
    // Sets entry 03 to 07, which Get121Setting(3) returns as 7 on the next line. The array
    // includes the closing NUL in its size.
    char line[] = "*12103#07#";
    SetComm(line, sizeof line);
    ASSERT_EQ(Get121Setting(3), 7);
    T_WIRELESSNAME_APL w{};
    std::snprintf(w.button_name[2], sizeof w.button_name[2], "BTN-C");
    sys_Wireless_set(101, &w, 0);
    // Both files are written under names that are not collected below. The "" expected from
    // collect would otherwise be spoiled by these files lying in the root folder.
    ASSERT_EQ(CDataConvert::MakeVorn121(root_ / "uses.txt"), 1);
    ASSERT_EQ(CDataConvert::SaveWirelessFile(root_ / "wcbtname101.txt", 1, 0), 1);
    const std::string uses = file_text(root_ / "uses.txt"), names = file_text(root_ / "wcbtname101.txt");
    // Wipes the settings after their files are read into strings. The check that follows proves
    // it; without it the test could pass on values that were there all along.
    reset_image(0);
    ASSERT_NE(Get121Setting(3), 7);

    EXPECT_EQ(collect("vorn-121.txt", uses), "");
    EXPECT_EQ(Get121Setting(3), 7);
    for (const char* name : {"wcbtname.txt", "wcbtname2.txt"}) {
        SCOPED_TRACE(name);
        // Clears what the previous name stored, so that each name has to bring the button text
        // back by itself.
        reset_image(0);
        EXPECT_EQ(collect(name, names), "");
        T_WIRELESSNAME_APL got{};
        ASSERT_NE(sys_Wireless_get(101, &got), 0);
        EXPECT_STREQ(got.button_name[2], "BTN-C");
    }
}

}  // namespace

namespace {

// What the converters of a full read were handed, in order: "text <file>",
// "i92 <file>", "i14 <file>" (the file's name), with the text of the
// element for the key settings.
std::vector<std::string>& handed() {
    // A static of the function, reached by the recorders without a capture. It lasts for the whole
    // program, so SetUp clears it for each test.
    static std::vector<std::string> calls;
    return calls;
}
// Each recorder notes its kind and the file it was given, and the text one returns 1 for success.
// item(0) needs a non-empty list, so each test document has an i92 and an i14 element.
const FullReadConverters kRecorder{
    [](const fs::path& p) {
        handed().push_back("text " + p.filename().string());
        return 1;
    },
    [](const CXMLNodeList& l, std::FILE*) { handed().push_back("i92 " + l.item(0).text()); },
    [](const CXMLNodeList& l, std::FILE*) { handed().push_back("i14 " + l.item(0).text()); },
};

class FullReadTest : public FileCollectTest {
protected:
    void SetUp() override {
        FileCollectTest::SetUp();
        // The previous converters are kept and put back in TearDown, because the setting is shared
        // by the tests that convert for real.
        previous_ = set_full_read_converters(&kRecorder);
        handed().clear();
    }
    void TearDown() override {
        set_full_read_converters(previous_);
        FileCollectTest::TearDown();
    }
    // Received files of these names, each a document whose i92 and i14
    // elements name the file.
    void received(const std::vector<std::string>& names) {
        t.ClearRecvFiles();
        for (const std::string& n : names) {
            const fs::path p = root_ / n;
            // Both elements carry the file name, so a record shows the converter and the file:
            // handing the last file to the wrong one would give "i92 nandemo.txt".
            write_file(p, "<root>\r\n<i92>" + n + "</i92>\r\n<i14>" + n + "</i14>\r\n</root>\r\n");
            // The two lists run in parallel, path and name at the same position, so they are
            // extended together.
            t.m_lstRecvFiles.push_back(p.string());
            t.m_lstRecvNames.push_back(n);
        }
    }
    const FullReadConverters* previous_ = nullptr;
};

// The order is that of a read, not of the numbers: 300 and 400 come after 800. Tests below also
// rely on there being ten names.
const std::vector<std::string> kVornFiles = {"vorn-000.txt", "vorn-100.txt", "vorn-200.txt", "vorn-500.txt",
                                             "vorn-600.txt", "vorn-700.txt", "vorn-800.txt", "vorn-300.txt",
                                             "vorn-400.txt", "vorn-9000.txt"};

TEST_F(FullReadTest, EachFileGoesToItsConverterByItsPlaceInTheRead) {
    for (const bool web : {false, true}) {
        for (const float fw : {4.0F, 5.0F}) {
            SCOPED_TRACE(std::string(web ? "with" : "without") + " vorn-web.txt, firmware " + std::to_string(fw));
            std::vector<std::string> names = kVornFiles;
            if (web) names.emplace_back("vorn-web.txt");
            names.emplace_back("one-touch.txt");
            names.emplace_back("nandemo.txt");
            // Replaces the lists of the previous pass, whose length may differ by vorn-web.txt.
            received(names);
            handed().clear();
            windows.clear();
            t.m_fFwVer = fw;
            // No login runs in this test, so the window that gets the progress posts and the start
            // of the step are set by hand.
            t.m_hMsgWnd = WindowRecorder::kProgressWindow;
            t.m_nStepStart = 20;
            EXPECT_EQ(t.ConvertFullRead(), 1);
            std::vector<std::string> expected;
            std::vector<RecordedPost> positions;
            // Leaves out the last two names, which go to the key converters. Writing i + 2 <
            // size() avoids a subtraction on an unsigned value.
            for (std::size_t i = 0; i + 2 < names.size(); ++i) expected.push_back("text " + names[i]);
            expected.emplace_back("i92 one-touch.txt");
            expected.emplace_back("i14 nandemo.txt");
            for (std::size_t i = 0; i < names.size(); ++i)
                positions.push_back({winmsg::WM_PRG_POS, 20 + 6 * i});
            EXPECT_EQ(handed(), expected);
            // The posts must match exactly, one position per file in steps of 6 from 20: twelve
            // names end at 20 + 6 * 11 = 86, thirteen at 92.
            EXPECT_EQ(windows.posts(), positions);
        }
    }
}

TEST_F(FullReadTest, AKeyFileThatDoesNotLoadFailsTheRead) {
    std::vector<std::string> names = kVornFiles;
    names.emplace_back("one-touch.txt");
    names.emplace_back("nandemo.txt");
    received(names);
    // Written after received(), which would overwrite it. The elements are left open, so the
    // document can't be loaded.
    write_file(root_ / "one-touch.txt", "<root><i92>");
    EXPECT_EQ(t.ConvertFullRead(), 0);
    EXPECT_EQ(handed().size(), 10u) << "the vorn files, then the failure";
}

TEST_F(FullReadTest, TheArrivalOfNandemoConvertsTheRead) {
    SimUnitOptions o;
    std::vector<std::string> names = kVornFiles;
    names.emplace_back("one-touch.txt");
    names.emplace_back("nandemo.txt");
    for (const std::string& n : names) o.serve_files[n] = "<root>\r\n<i92>" + n + "</i92>\r\n<i14>" + n + "</i14>\r\n</root>\r\n";
    start_read(o, names);
    // The received lists must hold this read alone, since the conversion goes by a file's place in
    // them.
    t.ClearRecvFiles();
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(t.FileUpLoadProc(), 1) << names[i];
        // Nothing is converted while files are still arriving; the twelfth call, for nandemo.txt,
        // hands over all twelve at once.
        EXPECT_EQ(handed().size(), i + 1 == names.size() ? names.size() : 0u);
    }
    finish();
    EXPECT_EQ(handed()[10], "i92 one-touch.txt");
    EXPECT_EQ(handed()[11], "i14 nandemo.txt");
    EXPECT_TRUE(t.m_lstFiles.empty());
}

}  // namespace

namespace {

// The transfer files of the data and button settings of the image, by name.
std::map<std::string, std::string> data_files(const fs::path& folder) {
    fs::create_directories(folder);
    // List 25 has nothing for the small model.
    for (int list = 0; list <= 26; ++list) CDataConvert::ConvCmdtoXML(list, folder, 0);
    EXPECT_EQ(CDataConvert::ConvICmdtoXML(folder / "one-touch101.txt", folder / "nandemo.txt", 0), 1);
    // The map sorts by name, and the round trip below depends on that order when it searches its
    // list of changed files.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".txt") files[e.path().filename().string()] = file_text(e.path());
    return files;
}

class DataRoundTrip : public FileCollectTest, public ::testing::WithParamInterface<std::uint8_t> {};
VQ_ALL_MODEL_SIZES(DataRoundTrip);

// A write of the data and button settings to the unit, then a read of the
// files the unit makes of them onto a factory image, gives the same
// settings: the transfer files made again are the files written.
TEST_P(DataRoundTrip, WhatTheUnitReceivedComesBackInARead) {
    const std::uint8_t size = GetParam();
    // The baseline is taken before any setting changes, so that the later comparison shows which
    // files the commands affect.
    factory_image(size);
    const std::map<std::string, std::string> factory = data_files(work_.path() / "factory");
    for (const char* c : {"*952010123ABCD#", "*00840101101#"}) {
        char line[64] = {};
        std::snprintf(line, sizeof line, "%s", c);
        SetComm(line, sizeof line);
    }
    // Keys in the first and the last key files of every model size.
    for (const char* port : {"101", "501"}) {
        SetiComm((std::string("i92=") + port + "#05-B,33").c_str());
        SetiComm((std::string("i14=") + port + "#05-3nI_07").c_str());
    }
    // Written into the root folder, because that is where the transfer looks for the files the
    // unit requests.
    const std::map<std::string, std::string> written = data_files(root_);

    // Follows the table of served names and skips those that this model size did not produce.
    std::vector<std::string> list;
    for (const std::string& name : served_file_names())
        if (written.contains(name)) list.push_back(name);
    // Keeps the round trip from passing on a nearly empty list.
    ASSERT_GT(list.size(), 50u);
    // Some files are converted when they are requested, which takes seconds
    // on a loaded machine under the sanitizers: both ends wait longer here
    // than the stall tests allow.
    SimUnitOptions write_options;
    write_options.file_wait_ms = 120000;
    start(std::move(write_options), list);
    // Has to follow start, which sets its own short waits at its end.
    SocketWaits w = socket_waits();
    w.second_ms = 100;
    set_socket_waits(w);
    // One request more than there are files, the first being for the file list.
    EXPECT_EQ(serve(static_cast<int>(list.size()) + 1), std::vector<int>(list.size() + 1, 1));
    finish();
    ASSERT_EQ(unit.received_files().size(), list.size());

    // Removes the settings from the image, so that what is found at the end can have come from the
    // read alone.
    factory_image(size);
    // The changes lie in files of three families of the read.
    std::string changed;
    // at() throws for a name the factory set lacks, so both sets must contain the same files.
    for (const auto& [name, text] : written)
        if (factory.at(name) != text) changed += name + " ";
    // In sorted order the key files come before the vorn files, so this one search also shows that
    // no other file between them changed.
    EXPECT_NE(changed.find("nandemo101.txt nandemo501.txt one-touch101.txt one-touch501.txt vorn-0"),
              std::string::npos)
        << changed;
    EXPECT_NE(changed.find("vorn-9500.txt"), std::string::npos) << changed;
    // nandemo.txt has to be last, since its arrival starts the conversion of the whole read.
    std::vector<std::string> read = kVornFiles;
    for (const char* n : {"vorn-web.txt", "one-touch.txt", "nandemo.txt"}) read.emplace_back(n);
    SimUnitOptions o;
    o.file_wait_ms = 120000;
    for (const std::string& name : read) {
        // Taken from the first unit, whose session is over but which still holds what it received.
        const auto file = unit.file_to_serve(name);
        ASSERT_TRUE(file.has_value()) << name;
        o.serve_files[name] = *file;
    }
    SimUnit again;
    CTCPFileTransfer pc;
    pc.m_fFwVer = 5.0F;
    start_with(pc, again, o, read, true);
    // Needed again, because start_with has just put the short waits back.
    set_socket_waits(w);
    ASSERT_EQ(serve_with(pc, 1), std::vector<int>{1});
    pc.ClearRecvFiles();
    for (const std::string& name : read) ASSERT_EQ(pc.FileUpLoadProc(), 1) << name;
    finish_with(pc, again);

    // A fresh folder keeps these files apart from the ones written to the root before the
    // transfer.
    const std::map<std::string, std::string> back = data_files(work_.path() / "back");
    // Collects the names instead of stopping at the first, so that a failure lists each file that
    // differs.
    std::string differing;
    for (const auto& [name, text] : written)
        if (back.at(name) != text) differing += name + " ";
    EXPECT_EQ(differing, "");
}

}  // namespace
