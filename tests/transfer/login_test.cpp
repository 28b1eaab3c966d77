// The login exchange of the transfer object against the simulated main unit.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/encode.h"
#include "tests/transfer/transfer_fixture.h"

namespace {

// The expected text is built from the key blob the object holds, two hex digits per byte, so it
// fits whatever key that object has.
std::string login_request_of(const CTCPFileTransfer& t) {
    std::string hex;
    for (unsigned char b : t.m_abKeyBlob) hex += CEncode::bin2hex(b);
    return "GET /connection.xml HTTP/1.1\r\nCryptoKey: " + hex + "\r\n\r\n";
}

// The send under the socket layer, recording the encryption mode of each call.
std::vector<int>& send_modes() {
    // A local static, because recording_send is a plain function with no object to keep its record
    // in. It outlives a single test, so a test clears it before recording.
    static std::vector<int> modes;
    return modes;
}
long recording_send(int fd, const void* buf, std::size_t size) {
    send_modes().push_back(FirstSendflg.load());
    return netio::send_some(fd, buf, size);
}

// A send that takes at most 100 bytes, then nothing more.
long short_send(int fd, const void* buf, std::size_t size) {
    // The login request is 173 bytes: the first call takes 100, and a further call for the
    // remaining 73 gets 0, so the request cannot be completed.
    return size > 100 ? netio::send_some(fd, buf, 100) : 0;
}

class ScopedSendFunction {
public:
    // set_send_function hands back the function it replaces, and the destructor reinstates it even
    // when a failed ASSERT leaves the test early.
    explicit ScopedSendFunction(SendFunction f) : previous_(set_send_function(f)) {}
    ~ScopedSendFunction() { set_send_function(previous_); }

private:
    SendFunction previous_;
};

using LoginTest = TransferTest;

TEST_F(LoginTest, RequestIsExactlyTheClearLoginAndEverythingAfterIsEnciphered) {
    send_modes().clear();
    ScopedSendFunction recorder(recording_send);
    SimUnitOptions o;
    // Listening socket of the PC for the connection back.
    CDSASock listener;
    // The listener must be open before the login, because the unit needs its port to connect back.
    o.connect_back_port = listen(listener);
    o.on_data = [](SimDataLink& link) {
        link.send("HTTP/1.1 200 OK\r\n");
        link.read(5);
    };
    ASSERT_EQ(login(o), 1) << the_message();

    const std::string expected = login_request_of(t);
    // The request line is 30 bytes with its line end, "CryptoKey: " is 11, 64 key bytes make 128
    // hex digits, and two line ends make 4: 173 in all.
    EXPECT_EQ(expected.size(), 173u);
    EXPECT_EQ(unit.login_request(), expected);
    EXPECT_EQ(expected.find("Host"), std::string::npos);
    EXPECT_EQ(send_modes(), std::vector<int>{1}) << "the request went out in clear, in one send";
    // The recorder saw 1 at the moment of sending; the 0 here shows that the clear mode is gone
    // once the login returns.
    EXPECT_EQ(FirstSendflg.load(), 0);

    // The reply came enciphered and was deciphered.
    EXPECT_NE(unit.reply_wire(), unit.reply_plain());
    EXPECT_EQ(t.m_strDevType, "Qv/S");

    // The connection back: both directions enciphered with the same key.
    t.m_pDataSock = std::make_unique<CDSASock>();
    ASSERT_EQ(listener.AcceptWithRestrict(*t.m_pDataSock), 1);
    char line[64];
    int time = 100;
    // The count leaves out the line end, 15 characters here, while SendLine below counts the one
    // it adds: 5 + 2 = 7.
    ASSERT_EQ(t.m_pDataSock->ReadLine1(line, sizeof line, time), 15);
    EXPECT_STREQ(line, "HTTP/1.1 200 OK");
    ASSERT_EQ(t.m_pDataSock->SendLine("hello"), 7);
    // The unit works alongside the test, so its records are compared only after it has reported
    // the connection and then the close. Read earlier, they could be incomplete.
    ASSERT_TRUE(unit.wait_for("connected back"));
    t.m_pDataSock->Close();
    ASSERT_TRUE(unit.wait_for("data closed"));
    EXPECT_EQ(unit.data_received(), "hello\r\n");
    EXPECT_NE(unit.data_wire(), "hello\r\n");
    EXPECT_EQ(unit.login_received(), expected) << "nothing more on the login connection";
}

// The result must not depend on whether Content-Length is given or how the reply is cut up; a
// piece of 0 sends it whole. The versions lie on both sides of 5.0, where the log port starts to
// count: 5.00 and 6.02 give 50010, 4.90 gives 0.
TEST_F(LoginTest, ReplyLoadsWhateverItsFormAndPieces) {
    const struct {
        const char* name;
        bool content_length;
        std::size_t piece;
        const char* fw_ver;
        float version;
        int log_port;
    } cases[] = {
        {"length, one byte at a time", true, 1, "5.00", 5.0F, 50010},
        {"length, pieces of 7", true, 7, "4.90", 4.9F, 0},
        {"no length, one piece", false, 0, "5.00", 5.0F, 50010},
        {"no length, one byte at a time", false, 1, "4.90", 4.9F, 0},
        {"no length, pieces of 13", false, 13, "6.02", 6.02F, 50010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimUnit u;
        SimUnitOptions o;
        o.content_length = c.content_length;
        o.piece = c.piece;
        o.fw_ver = c.fw_ver;
        o.dev_type = "Qv/L(PRKB)";
        o.password = "0815";
        CTCPFileTransfer pc;
        pc.m_bOldME = 7;
        ASSERT_EQ(login_with(pc, u, o), 1);
        EXPECT_TRUE(windows.boxes().empty());
        EXPECT_EQ(pc.m_strFwVer, c.fw_ver);
        EXPECT_FLOAT_EQ(pc.m_fFwVer, c.version);
        EXPECT_EQ(pc.m_bOldME, 0);
        EXPECT_EQ(pc.m_strDevType, "Qv/L(PRKB)");
        EXPECT_EQ(pc.m_strUnitPassword, "0815");
        EXPECT_EQ(pc.m_nLogPort, c.log_port) << "log_port 50010 is in every reply";
        EXPECT_EQ(pc.m_pHttpData->m_lContentLength,
                  c.content_length ? static_cast<int>(SimUnit::document(o).size()) : CHttpData::kNoLength);
        EXPECT_EQ(files_left(".xml"), 0) << "the reply file is deleted";
        EXPECT_FALSE(pc.m_szRecvXmlPath.empty());
    }
}

// The start values differ from those in the reply, so an untouched field can be told from a
// written one. Without fw_ver the version stays 3.0 and the log port is judged by that: 777
// becomes 0, neither kept nor replaced by 50010.
TEST_F(LoginTest, MissingElementsLeaveTheirFields) {
    t.m_strDevType = "before";
    t.m_strFwVer = "3.00";
    t.m_fFwVer = 3.0F;
    t.m_bOldME = 1;
    t.m_nLogPort = 777;
    SimUnitOptions o;
    o.dev_type.reset();
    o.fw_ver.reset();
    ASSERT_EQ(login(o), 1);
    EXPECT_EQ(t.m_strDevType, "before");
    EXPECT_EQ(t.m_strFwVer, "3.00");
    EXPECT_EQ(t.m_bOldME, 1) << "only fw_ver clears the old-unit flag";
    EXPECT_EQ(t.m_nLogPort, 0) << "below 5.0 the log port is not taken";
    EXPECT_EQ(t.m_strUnitPassword, "1234");
}

TEST_F(LoginTest, HeaderNamesInAnyCaseCountAndAuthorizationIsIgnored) {
    SimUnitOptions o;
    o.lower_case_names = true;
    o.authorization_header = true;
    ASSERT_EQ(login(o), 1);
    EXPECT_EQ(t.m_pHttpData->m_strServer, "Qv");
    EXPECT_EQ(t.m_pHttpData->m_lContentLength, static_cast<int>(SimUnit::document(o).size()));
    EXPECT_EQ(t.m_pHttpData->m_strAuthorization, "");
    EXPECT_EQ(t.m_pHttpData->m_strConnection, "Keep-Alive");
    EXPECT_TRUE(keep_alive_on(*t.m_pClientSock));
}

TEST_F(LoginTest, KeepAliveOnlyWhenTheReplyAsksForIt) {
    SimUnitOptions o;
    o.keep_alive_header = false;
    ASSERT_EQ(login(o), 1);
    EXPECT_FALSE(keep_alive_on(*t.m_pClientSock));
}

// The message depends on how far the login gets: no reply or a 404 means a failed connection, a
// status line that cannot be split a wrong unit, a body that stalls a timeout, and a body that
// cannot be parsed a load failure. Without a length a blank line ends the body, so the XML is cut
// short.
TEST_F(LoginTest, EachFailureShowsItsMessage) {
    const struct {
        const char* name;
        SimFault fault;
        bool content_length;
        const std::string& message;
    } cases[] = {
        {"silent unit", SimFault::Silence, true, kMsgConnectFailed},
        {"404", SimFault::NotFound, true, kMsgConnectFailed},
        {"unit closes at once", SimFault::CloseAtOnce, true, kMsgConnectFailed},
        {"status line without reason text", SimFault::NoReasonText, true, kMsgWrongUnitType},
        {"stalled body without length", SimFault::StalledBody, false, kMsgTimedOut},
        {"stalled body with length", SimFault::StalledBody, true, kMsgTimedOut},
        {"body that is not XML", SimFault::NotXml, true, kMsgNotLoaded},
        {"body that is not XML, no length", SimFault::NotXml, false, kMsgNotLoaded},
        {"blank line ends the body early", SimFault::BlankLineInBody, false, kMsgNotLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimUnit u;
        SimUnitOptions o;
        o.fault = c.fault;
        o.content_length = c.content_length;
        CTCPFileTransfer pc;
        EXPECT_EQ(login_with(pc, u, o), 0);
        EXPECT_EQ(the_message(), c.message);
        EXPECT_EQ(pc.m_strDevType, "") << "nothing taken";
        EXPECT_EQ(files_left(".xml"), 0);
        if (c.fault == SimFault::NotFound) {
            EXPECT_FALSE(pc.m_pClientSock->IsOpen());
        }
    }
}

// With a length, the byte count alone decides where the body ends, so the same reply that fails
// without one loads here.
TEST_F(LoginTest, BlankLineInsideABodyWithLengthIsPartOfIt) {
    SimUnitOptions o;
    o.fault = SimFault::BlankLineInBody;
    ASSERT_EQ(login(o), 1);
    EXPECT_EQ(t.m_strUnitPassword, "1234");
}

TEST_F(LoginTest, ShortSendOfTheRequest) {
    ScopedSendFunction cut(short_send);
    EXPECT_EQ(login(SimUnitOptions{}), 0);
    EXPECT_EQ(the_message(), kMsgSendFailed);
    EXPECT_EQ(FirstSendflg.load(), 0) << "set back whatever the outcome";
}

TEST_F(LoginTest, ReplyFileThatCannotBeCreated) {
    // A plain file takes the folder's path, so no folder can be made there and the reply has
    // nowhere to go.
    std::filesystem::remove_all(root_);
    std::ofstream(root_) << "a file where the folder would be";
    EXPECT_EQ(login(SimUnitOptions{}), 0);
    EXPECT_EQ(the_message(), kMsgConnectFailed);
}

// Replies that no well-behaved unit sends: they end the login, nothing is
// sized from them, and no file is left.
TEST_F(LoginTest, MalformedRepliesEndTheLogin) {
    // Where this valid document follows a bad header, the failure must come from the header. The
    // zero-padded length has the right value but too many digits; 1048577 has few enough digits
    // but is one byte over 1 MiB.
    const std::string doc = SimUnit::document(SimUnitOptions{});
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // The binary and broken XML bodies declare their true sizes, 6 and 14 bytes, so they arrive
    // whole and fail in parsing, not by timeout.
    const struct {
        const char* name;
        std::string reply;
        std::string message;  // "" for a failed body, which shows nothing
    } cases[] = {
        {"signed length", ok + "Content-Length: -5\r\n\r\n" + doc, ""},
        {"plus sign", ok + "Content-Length: +5\r\n\r\n" + doc, ""},
        {"ten digits", ok + "Content-Length: 1234567890\r\n\r\n" + doc, ""},
        {"many zeros", ok + "Content-Length: 00000000000000000000000000000000000" + std::to_string(doc.size()) + "\r\n\r\n" + doc, ""},
        {"above 1 MiB", ok + "Content-Length: 1048577\r\n\r\n" + doc, ""},
        {"length not a number", ok + "Content-Length: lots\r\n\r\n" + doc, ""},
        {"length longer than the body", ok + "Content-Length: 900\r\n\r\n" + doc, kMsgTimedOut},
        {"over-long status line", "HTTP/1.1 200 " + std::string(2000, 'K') + "\r\n\r\n" + doc, kMsgWrongUnitType},
        {"over-long header line", ok + "X-Pad: " + std::string(2000, 'p') + "Content-Length: 5\r\n\r\n" + doc,
         kMsgConnectFailed},
        {"too many header lines", ok + [] {
             std::string s;
             for (int i = 0; i < 150; ++i) s += "X-Line: " + std::to_string(i) + "\r\n";
             return s;
         }() + "\r\n" + doc,
         kMsgConnectFailed},
        {"binary body", ok + "Content-Length: 6\r\n\r\n" + std::string("\0\x01\xff\xfe<r", 6), kMsgNotLoaded},
        {"broken XML", ok + "Content-Length: 14\r\n\r\n<root><fw_ver>", kMsgNotLoaded},
        {"status class 3", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", kMsgConnectFailed},
        {"status code not a number", "HTTP/1.1 abc OK\r\n\r\n" + doc, kMsgConnectFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimUnit u;
        SimUnitOptions o;
        o.reply_text = c.reply;
        CTCPFileTransfer pc;
        EXPECT_EQ(login_with(pc, u, o), 0);
        EXPECT_EQ(the_message(), c.message);
        // The valid document holds a unit password, so an empty field shows that nothing was taken
        // from it.
        EXPECT_EQ(pc.m_strUnitPassword, "");
        EXPECT_EQ(files_left(".xml"), 0);
    }
}

}  // namespace
