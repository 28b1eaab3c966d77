// The messages that the transfer object builds and parses, and its small
// services.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/encode.h"
#include "platform/settings.h"
#include "tests/transfer/transfer_fixture.h"

namespace {

using ProtocolTest = TransferTest;

TEST_F(ProtocolTest, ResponseHeaders) {
    t.m_pHttpData = std::make_unique<CHttpData>();
    // Only the 200 block carries this length; the other full texts compared below end with a
    // length of 0.
    t.m_pHttpData->m_lContentLength = 10;
    EXPECT_EQ(t.RespHeaderText(200),
              "HTTP/1.1 200 OK\r\nAccept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\n"
              "Content-Length: 10\r\n\r\n");
    const std::string other_tail = "\r\nAccept-Encoding:\r\ngzip, deflate\r\nConnection: Keep-Alive\r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(t.RespHeaderText(401), "HTTP/1.1 401 Unauthorized" + other_tail);
    EXPECT_EQ(t.RespHeaderText(403), "HTTP/1.1 403 Forbidden" + other_tail);
    EXPECT_EQ(t.RespHeaderText(404), "HTTP/1.1 404 Not Found" + other_tail);
    EXPECT_EQ(t.RespHeaderText(501), "HTTP/1.1 501 Not Implemented" + other_tail);
    // 418 has no text of its own here, so it falls back to the 500 status line.
    EXPECT_EQ(t.RespHeaderText(418), "HTTP/1.1 500 Internal Server Error" + other_tail);
    EXPECT_EQ(t.RespHeaderText(408).substr(0, 30), "HTTP/1.1 408 Request Time-out\r");
    EXPECT_EQ(t.RespHeaderText(302).substr(0, 32), "HTTP/1.1 302 Moved Temporarily\r\n");

    // A length of -1 keeps the header name but leaves its value empty.
    t.m_pHttpData->m_lContentLength = -1;
    EXPECT_NE(t.RespHeaderText(200).find("\r\nContent-Length: \r\n\r\n"), std::string::npos);
}

TEST_F(ProtocolTest, SendRespHeaderSendsTheBlockOnTheUnitsConnection) {
    // In mode 2 the bytes go out as they are, so what the raw peer receives can be compared with
    // plain text.
    FirstSendflg = 2;
    t.m_pHttpData = std::make_unique<CHttpData>();
    t.m_pHttpData->m_lContentLength = 10;
    EXPECT_EQ(t.SendRespHeader(200), 0) << "no connection from the unit yet";
    t.m_pDataSock = std::make_unique<CDSASock>();
    // The accepted end becomes the unit's connection.
    CDSASock listener;
    const std::uint16_t port = listen(listener);
    RawPeer unit_end;
    ASSERT_TRUE(unit_end.connect(port));
    ASSERT_EQ(listener.Accept(*t.m_pDataSock), 1);
    ASSERT_EQ(t.SendRespHeader(200), 1);
    ASSERT_EQ(t.SendRespHeader(401), 1);
    const std::string expected = t.RespHeaderText(200) + t.RespHeaderText(401);
    EXPECT_EQ(unit_end.recv(expected.size()), expected);
}

TEST_F(ProtocolTest, Requests) {
    key_clt = QEL_KeyCreate(t.m_abKeyBlob.data());
    // Starting from 0 proves that building the login text is what switches the mode to 1, before
    // anything is sent. File requests, built after a second reset, leave it at 0.
    FirstSendflg = 0;
    const std::string login = t.CreateReqCommandStr(CTCPFileTransfer::REQ_LOGIN);
    EXPECT_EQ(FirstSendflg.load(), 1);
    ASSERT_EQ(login.size(), 171u) << "SendLine adds the blank line";
    EXPECT_TRUE(login.starts_with("GET /connection.xml HTTP/1.1\r\nCryptoKey: "));
    // Offset 41 is the 30 bytes of the request line plus the 11 of "CryptoKey: ". Checking both
    // ends shows that the key bytes keep their order: byte 63 starts at 63 * 2 = 126.
    const std::string hex = login.substr(41, 128);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(hex.substr(0, 2), CEncode::bin2hex(t.m_abKeyBlob[0]));
    EXPECT_EQ(hex.substr(126), CEncode::bin2hex(t.m_abKeyBlob[63]));
    EXPECT_TRUE(login.ends_with("\r\n"));

    FirstSendflg = 0;
    t.SetConnectInfo("192.168.0.10", 9000);
    // REQ_FILE_AUTH sends this password in base64, "1234" as MTIzNA==, with no scheme word before
    // it. REQ_FILE leaves the header out.
    t.m_strUnitPassword = "1234";
    EXPECT_EQ(t.CreateReqCommandStr(CTCPFileTransfer::REQ_FILE, "vorn-000.txt"),
              "GET /vorn-000.txt HTTP/1.1\r\nHost: 192.168.0.10\r\n");
    EXPECT_EQ(t.CreateReqCommandStr(CTCPFileTransfer::REQ_FILE_AUTH, "vorn-000.txt"),
              "GET /vorn-000.txt HTTP/1.1\r\nHost: 192.168.0.10\r\nAuthorization: MTIzNA==\r\n");
    EXPECT_EQ(FirstSendflg.load(), 0) << "only the login goes out in clear";
}

TEST_F(ProtocolTest, StatusLines) {
    const struct {
        const char* line;
        int result, code, cls;
    } cases[] = {
        {"HTTP/1.1 200 OK", 1, 200, 2},
        {"HTTP/1.1 404 Not Found", 1, 404, 4},
        {"HTTP/1.0 101 Switching", 1, 101, 1},
        {"HTTP/1.1 302 x", 1, 302, 3},
        {"HTTP/1.1 503 x", 1, 503, 5},
        {"HTTP/1.1 600 x", 1, 600, -1},
        {"HTTP/1.1 099 x", 1, 99, -1},
        {"HTTP/1.1 abc OK", 1, 0, -1},
        {"HTTP/1.1 200", 0, -1, -1},
        {"HTTP/1.1 20 ", 1, 20, -1},
        {"HTTP/1.1 20", 0, -1, -1},
        {"HTTP/1.1 2 x", 1, 2, -1},
        {"HTTP/1.1", 0, -1, -1},
        {"", 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // No case expects 77, so a refused line must be seen to write -1 and not to keep an old
        // code.
        t.m_nResCode = 77;
        EXPECT_EQ(t.AnalyzeResponse(c.line), c.result);
        EXPECT_EQ(t.m_nResCode, c.code);
        EXPECT_EQ(CTCPFileTransfer::GetResCodeClass(t.m_nResCode), c.cls);
    }
}

// The state selects the names that count: 1 takes Server, Date and Title but not Authorization or
// Host, 2 and 3 take Authorization, and 0 takes no Server line. The name ends at the first colon,
// so "Server: a: b" gives "a: b". A Basic value is decoded even without its padding, but only if a
// space follows the word: "Basicx" is kept as written.
TEST_F(ProtocolTest, HeaderLinesByState) {
    const struct {
        int state;
        const char* line;
        int taken;
        std::string CHttpData::*field;
        const char* value;
    } cases[] = {
        {1, "Server: Qv unit", 1, &CHttpData::m_strServer, "Qv unit"},
        {1, "server   :   spaced  ", 1, &CHttpData::m_strServer, "spaced"},
        {1, "DATE: today", 1, &CHttpData::m_strDate, "today"},
        {1, "title:t", 1, &CHttpData::m_strTitle, "t"},
        {1, "Authorization: Basic MTIzNA==", 0, &CHttpData::m_strAuthorization, ""},
        {1, "Host: unit", 0, &CHttpData::m_strHost, ""},
        {2, "Authorization: Basic MTIzNA==", 1, &CHttpData::m_strAuthorization, "1234"},
        {3, "authorization: BASIC    MTIzNA", 1, &CHttpData::m_strAuthorization, "1234"},
        {2, "Authorization: Digest x", 1, &CHttpData::m_strAuthorization, "Digest x"},
        {2, "Authorization: Basicx", 1, &CHttpData::m_strAuthorization, "Basicx"},
        {2, "host: 10.0.0.1", 1, &CHttpData::m_strHost, "10.0.0.1"},
        {3, "Accept-Encoding: gzip", 1, &CHttpData::m_strAcceptEncoding, "gzip"},
        {2, "Server: Qv", 0, &CHttpData::m_strServer, ""},
        {0, "Server: Qv", 0, &CHttpData::m_strServer, ""},
        {1, ": no name", 0, &CHttpData::m_strServer, ""},
        {1, "Server no colon", 0, &CHttpData::m_strServer, ""},
        {1, "Server: a: b", 1, &CHttpData::m_strServer, "a: b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        t.m_nState = c.state;
        t.m_pHttpData = std::make_unique<CHttpData>();
        EXPECT_EQ(t.AnalyzeHeader(c.line), c.taken);
        EXPECT_EQ((*t.m_pHttpData).*c.field, c.value);
    }
}

// Nine digits end at 999999999, which fits a 32-bit int; ten could pass its top of 2147483647. A
// bad value still counts as a header taken: AnalyzeHeader returns 1 and stores kBadLength, so a
// caller has to look at the field to notice it.
TEST_F(ProtocolTest, ContentLengthIsOneToNineDigits) {
    const struct {
        const char* value;
        int length;
    } cases[] = {
        {"0", 0},
        {"12", 12},
        {" 12 ", 12},
        {"999999999", 999999999},
        {"1234567890", CHttpData::kBadLength},
        {"-1", CHttpData::kBadLength},
        {"+5", CHttpData::kBadLength},
        {"12a", CHttpData::kBadLength},
        {"1 2", CHttpData::kBadLength},
        {"", CHttpData::kBadLength},
    };
    for (int state : {1, 2, 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.value) + " in state " + std::to_string(state));
            t.m_nState = state;
            t.m_pHttpData = std::make_unique<CHttpData>();
            EXPECT_EQ(t.AnalyzeHeader(std::string("content-LENGTH:") + c.value), 1);
            EXPECT_EQ(t.m_pHttpData->m_lContentLength, c.length);
        }
    }
}

TEST_F(ProtocolTest, ConnectionKeepAliveSwitchesKeepAliveOnThePcsConnection) {
    const std::uint16_t port = listen(server);
    t.m_pClientSock = std::make_unique<CDSASock>();
    ASSERT_EQ(t.m_pClientSock->Create(1), 1);
    ASSERT_EQ(t.m_pClientSock->Connect("127.0.0.1", port), 1);
    ASSERT_FALSE(keep_alive_on(*t.m_pClientSock));
    t.m_nState = 1;
    // With no header object present, AnalyzeHeader has to make one before it can store the value.
    t.m_pHttpData.reset();
    t.AnalyzeHeader("Connection: close");
    ASSERT_TRUE(t.m_pHttpData) << "created when missing";
    EXPECT_FALSE(keep_alive_on(*t.m_pClientSock));
    // Whichever connection the header came on, in any state of a transfer.
    t.m_nState = 3;
    t.AnalyzeHeader("connection:  keep-alive");
    EXPECT_TRUE(keep_alive_on(*t.m_pClientSock));
    EXPECT_EQ(t.m_pHttpData->m_strConnection, "keep-alive");
}

// The query is cut off, percent codes and plus signs are decoded, and slashes become backslashes,
// a decoded %2F included: "/a%2Fb+c%41" gives "\a\b cA". An unknown method gives 0 and the line is
// still accepted. Without a second space the line is refused, but "GET /a" has set the method by
// then and left the path alone.
TEST_F(ProtocolTest, RequestLines) {
    const struct {
        const char* line;
        int result, method;
        const char* path;
    } cases[] = {
        {"GET /File_List.XML?x=1 HTTP/1.1", 1, 1, "\\File_List.XML"},
        {"get /vorn-000.txt HTTP/1.1", 1, 1, "\\vorn-000.txt"},
        {"POST /a%2Fb+c%41 HTTP/1.0", 1, 2, "\\a\\b cA"},
        {"HEAD /d/e HTTP/1.1", 1, 3, "\\d\\e"},
        {"PUT /x HTTP/1.1", 1, 0, "\\x"},
        {"GET  HTTP/1.1", 1, 1, ""},
        {"GET /a", 0, 1, "unchanged"},
        {"GET", 0, -1, "unchanged"},
        {"", 0, -1, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        t.m_nMethod = -1;
        t.m_strReqPath = "unchanged";
        EXPECT_EQ(t.AnalyzeRequest(c.line), c.result);
        EXPECT_EQ(t.m_nMethod, c.method);
        EXPECT_EQ(t.m_strReqPath, c.path);
    }
}

TEST_F(ProtocolTest, PasswordCheck) {
    t.m_strUnitPassword = "1234";
    // Colons do not count wherever they stand, so "12:34" and "::1234::" both match "1234", and
    // ":" alone is like an empty password. A space does count, so " 1234" fails.
    for (const char* pass : {"1234", ":1234", "1234:", "12:34", "::1234::"}) EXPECT_EQ(t.CheckPassword(pass), 1) << pass;
    for (const char* pass : {"1235", "", "12345", "123", ":", " 1234"}) EXPECT_EQ(t.CheckPassword(pass), 0) << pass;
    t.m_strUnitPassword = "Abc9";
    EXPECT_EQ(t.CheckPassword("abc9"), 0) << "case counts";
    EXPECT_EQ(t.CheckPassword("Abc9"), 1);
}

TEST_F(ProtocolTest, DefaultsAndConnectInfo) {
    EXPECT_EQ(t.m_strRemoteHost, "Localhost");
    EXPECT_EQ(t.m_nRemotePort, 9000);
    EXPECT_EQ(t.m_nLocalPort, 9000);
    EXPECT_EQ(t.m_nLogPort, 0);
    EXPECT_EQ(t.m_fFwVer, 0.0F);
    EXPECT_EQ(t.m_nState, 0);
    EXPECT_EQ(t.m_strPassword, setting_default("unit", "default_password"));
    EXPECT_EQ(t.m_strPassword.size(), 4u);

    // The default password is read when an object is built, so it takes a new object to see the
    // changed setting.
    config.write("[unit]\ndefault_password = 4711\n");
    EXPECT_EQ(CTCPFileTransfer().m_strPassword, "4711");

    t.SetConnectInfo("unit.example", 9100);
    EXPECT_EQ(t.m_strRemoteHost, "unit.example");
    EXPECT_EQ(t.m_nRemotePort, 9100);
    t.SetConnectInfo("10.1.1.1", 9000, "127.0.0.1", 19000);
    EXPECT_EQ(t.m_strRemoteHost, "10.1.1.1");
    EXPECT_EQ(t.m_strLocalIP, "127.0.0.1");
    EXPECT_EQ(t.m_nLocalPort, 19000);
    t.SetPassword("9876");
    EXPECT_EQ(t.m_strPassword, "9876");

    // The two bytes of the port change places: 9000 is 0x2328, and 0x2823 is 10275. Swapping twice
    // gives the first port back.
    EXPECT_EQ(CTCPFileTransfer::ChgPortNoHL(9000), 10275);
    EXPECT_EQ(CTCPFileTransfer::ChgPortNoHL(10275), 9000);
    EXPECT_EQ(CTCPFileTransfer::ChgPortNoHL(0x12), 0x1200);
}

TEST_F(ProtocolTest, RootAndTemporaryFiles) {
    const struct {
        const char* in;
        const char* root;
    } roots[] = {{"", ""}, {"/data/qv/", "/data/qv"}, {"/data/qv//", "/data/qv/"}, {"C:\\qv\\", "C:\\qv"}, {"/", "/"}};
    // One trailing slash or backslash is taken off, no more: "/data/qv//" becomes "/data/qv/". A
    // lone "/" stays, since an empty root selects a different folder, as the test shows further
    // down.
    for (const auto& r : roots) {
        t.SetRoot(r.in);
        EXPECT_EQ(t.GetRootPath(), r.root) << r.in;
    }

    t.SetRoot(root_.string() + "/");
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // The call creates the empty file as well as the name, so the name is occupied as soon as
        // it is returned and the next call has to find another.
        const std::string name = t.GetTempFileName();
        const std::filesystem::path p(name);
        EXPECT_EQ(p.parent_path(), root_ / "Qv");
        EXPECT_EQ(p.extension(), ".tmp");
        EXPECT_TRUE(std::filesystem::is_regular_file(p));
        EXPECT_EQ(std::filesystem::file_size(p), 0u);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);

    t.SetRoot("");
    EXPECT_EQ(std::filesystem::path(t.GetTempFileName()).parent_path(), work_.path() / "Qv");

    std::ofstream(root_ / "plain") << "x";
    t.SetRoot((root_ / "plain").string());
    EXPECT_EQ(t.GetTempFileName(), "") << "no folder under a file";
}

TEST_F(ProtocolTest, LocalAddressAndDataBody) {
    const std::string ip = CTCPFileTransfer::GetLocalIP();
    std::uint32_t parsed = 0;
    // A machine may have no address to report, so empty text passes; anything else must be a
    // dotted IPv4 address.
    EXPECT_TRUE(ip.empty() || netio::parse_dotted_ipv4(ip, parsed)) << ip;

    FirstSendflg = 2;
    std::string body;
    EXPECT_EQ(t.RecvDataBody(body), 0) << "no connection";
    t.m_pDataSock = std::make_unique<CDSASock>();
    CDSASock listener;
    RawPeer unit_end;
    ASSERT_TRUE(unit_end.connect(listen(listener)));
    ASSERT_EQ(listener.Accept(*t.m_pDataSock), 1);
    t.m_pHttpData = std::make_unique<CHttpData>();
    t.m_pHttpData->m_lContentLength = 5;
    // The first piece holds 3 of the 5 bytes, so reading has to go on, and it must stop inside the
    // second piece: "+rest" is not part of the body.
    unit_end.send("hel");
    unit_end.send("lo+rest");
    EXPECT_EQ(t.RecvDataBody(body), 1);
    EXPECT_EQ(body, "hello");
    // At most the 5 bytes of "+rest" can still come, short of 10, so the close must end the call
    // with 0.
    t.m_pHttpData->m_lContentLength = 10;
    unit_end.close();
    EXPECT_EQ(t.RecvDataBody(body), 0) << "the unit closed before the length";
    // With no length known, the body has no end to read up to, and the call returns 0.
    t.m_pHttpData->m_lContentLength = -1;
    EXPECT_EQ(t.RecvDataBody(body), 0);
}

}  // namespace
