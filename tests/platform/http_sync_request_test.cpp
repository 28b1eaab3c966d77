/*
 * Runs the HTTP client against a local test server and checks three things: the file written, the
 * success callback and the requests the server saw. The fixture's fetch sends one request into
 * dir/out and returns the failure flag, while Recorder notes the callback and passes it on. One
 * request object and one session serve all fetches of a test, so session settings carry over from
 * one fetch to the next. The last test needs no server and covers the text conversions between
 * code page and wide strings.
 */
#include "platform/http_sync_request.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/http_test_server.h"

namespace {

namespace fs = std::filesystem;

// A request that records its outcome.
class Recorder : public CHttpSyncRequestCustom {
public:
    void RequestSucceeded(std::uint64_t size) override {
        succeeded = true;
        bytes = size;
        // The base class still gets the call, so its own handling of success is not lost by
        // recording it.
        CHttpSyncRequestCustom::RequestSucceeded(size);
    }
    bool succeeded = false;
    // Not reset by fetch, so it means something only while succeeded is true.
    std::uint64_t bytes = 0;
};

class HttpSyncRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "vq-httpc-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer, and
        // dir can be set only afterwards.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        session.user_agent = "vornap-qv test";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Fetches base + path into "out" and returns whether it failed.
    bool fetch(const HttpTestServer& server, const std::string& path, const std::string& user = "",
               const std::string& pass = "") {
        req.m_strFilePath = dir / "out";
        // The same object is used again, so both flags are cleared first; otherwise an earlier
        // outcome would be taken for this one. The output file is not removed here, which tests
        // that check for its absence must do themselves.
        req.m_bFailed = 0;
        req.succeeded = false;
        req.SendRequest(&session, server.base_url() + path, "", user, pass, 0);
        // SendRequest returns only when the transfer is over, so no connection may remain.
        EXPECT_EQ(req.IsConnected(), 0);
        return req.m_bFailed == 1;
    }
    std::string out() {
        std::ifstream in(dir / "out", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    HttpSession session;
    Recorder req;
};

TEST_F(HttpSyncRequestTest, AnOpenServerNeedsOneRequestAndNoCredentials) {
    HttpTestServer server;
    server.serve("/a.bin", std::string("x\0y", 3));
    EXPECT_FALSE(fetch(server, "/a.bin", "pcapp", "1234"));
    EXPECT_TRUE(req.succeeded);
    EXPECT_EQ(req.bytes, 3u);
    EXPECT_EQ(out(), std::string("x\0y", 3));
    ASSERT_EQ(server.seen().size(), 1u);
    // Credentials were passed in, yet the request carried none, because the server did not ask.
    EXPECT_EQ(server.seen()[0].scheme, "");
}

TEST_F(HttpSyncRequestTest, AChallengeIsAnsweredOnceAndWithDigestWhenOffered) {
    HttpTestServer server;
    server.serve("/log", "body");
    server.require(HttpTestServer::Auth::DigestAndBasic, "pcapp", "1234");
    EXPECT_FALSE(fetch(server, "/log", "pcapp", "1234"));
    EXPECT_EQ(out(), "body");
    // The first request goes out without credentials and draws the 401; the second answers it.
    // Digest is taken although Basic was offered too.
    ASSERT_EQ(server.seen().size(), 2u);
    EXPECT_EQ(server.seen()[1].scheme, "Digest");

    // Without this the file of the successful fetch would still be there and the check below would
    // fail.
    fs::remove(dir / "out");
    EXPECT_TRUE(fetch(server, "/log", "pcapp", "wrong")) << "a second 401 fails";
    EXPECT_FALSE(req.succeeded);
    EXPECT_FALSE(fs::exists(dir / "out"));
    // Two requests from the first fetch and two from this one.
    EXPECT_EQ(server.seen().size(), 4u) << "no third attempt";
}

TEST_F(HttpSyncRequestTest, EmptyMissingAndCutBodies) {
    HttpTestServer server;
    server.serve("/empty", "");
    server.close_early("/cut");
    EXPECT_FALSE(fetch(server, "/empty"));
    EXPECT_TRUE(fs::exists(dir / "out"));
    EXPECT_EQ(fs::file_size(dir / "out"), 0u);

    fs::remove(dir / "out");
    EXPECT_TRUE(fetch(server, "/missing"));
    EXPECT_FALSE(fs::exists(dir / "out")) << "a 404 writes no file";

    EXPECT_TRUE(fetch(server, "/cut")) << "a body cut short fails";
    EXPECT_FALSE(req.succeeded);

    // fetch puts the server's base URL before the path, so an empty or foreign URL has to go to
    // SendRequest directly, with the flag cleared by hand.
    req.m_bFailed = 0;
    req.SendRequest(&session, "", "", "", "", 0);
    EXPECT_EQ(req.m_bFailed, 1);
    req.m_bFailed = 0;
    req.SendRequest(&session, "ftp://127.0.0.1/x", "", "", "", 0);
    EXPECT_EQ(req.m_bFailed, 1);
}

TEST_F(HttpSyncRequestTest, BasicIsSentOnlyOverHttps) {
    HttpTestServer plain;
    plain.serve("/f", "plain");
    plain.require(HttpTestServer::Auth::Basic, "u", "p");
    EXPECT_TRUE(fetch(plain, "/f", "u", "p"));
    // Holds for each request sent, however many there were: the fetch fails rather than answer a
    // Basic challenge over plain HTTP.
    for (const auto& s : plain.seen()) EXPECT_EQ(s.scheme, "") << "no password in clear";

    HttpTestServer tls(true);
    tls.serve("/f", "secret");
    tls.require(HttpTestServer::Auth::Basic, "u", "p");
    EXPECT_TRUE(fetch(tls, "/f", "u", "p")) << "the test authority is not trusted yet";
    // The only change between the two fetches, so the failure before it comes from the certificate
    // check and not from the login.
    session.extra_ca_file = tls.ca_file();
    EXPECT_FALSE(fetch(tls, "/f", "u", "p"));
    EXPECT_EQ(out(), "secret");
    EXPECT_EQ(tls.seen().back().scheme, "Basic");
}

TEST_F(HttpSyncRequestTest, RedirectsAreFollowedButNeverFromHttpsToHttp) {
    HttpTestServer plain;
    plain.serve("/target", "moved");
    plain.redirect("/old", plain.base_url() + "/target");
    EXPECT_FALSE(fetch(plain, "/old"));
    EXPECT_EQ(out(), "moved");

    HttpTestServer tls(true);
    // Set before the fetch so that the TLS connection itself succeeds. As /target was fetched
    // without trouble above, only the step from https to http is left to make the request fail.
    session.extra_ca_file = tls.ca_file();
    tls.redirect("/down", plain.base_url() + "/target");
    fs::remove(dir / "out");
    EXPECT_TRUE(fetch(tls, "/down"));
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(HttpSyncRequestTest, ACancelEndsAStalledTransferLikeACompleteOne) {
    HttpTestServer server;
    server.stall("/slow");
    int cancel = 0;
    // The session keeps a pointer, so the variable must live until the request returns.
    session.cancel = &cancel;
    // Nothing pumps here, so the flag is set before the request; the client
    // reads it between waits.
    cancel = 1;
    EXPECT_FALSE(fetch(server, "/slow"));
    // A cancel reports success just as a full transfer does, so the outcome alone does not tell
    // the two apart; a caller has to look at its own flag.
    EXPECT_TRUE(req.succeeded);
}

TEST(HttpTextConversion, ConvertsBetweenCodePageAndWide) {
    EXPECT_EQ(ZrM2M(nullptr), "");
    EXPECT_EQ(ZrM2W("\x83\x65" "A"), L"\u30c6A");
    EXPECT_EQ(ZrW2M(L"\u30c6A"), "\x83\x65" "A");
    EXPECT_EQ(ZrW2W(L"ab"), L"ab");
    char buf[3];
    // The buffer forms return the length without the NUL, or -1 when text and NUL do not fit. Here
    // two bytes and the NUL fill all three places; "abc" would need four, and the buffer is then
    // left as an empty string, not a cut one.
    EXPECT_EQ(ZrW2M(L"\u30c6", buf, sizeof buf), 2);
    EXPECT_EQ(std::string(buf), "\x83\x65");
    EXPECT_EQ(ZrM2M("abc", buf, sizeof buf), -1) << "no room for the NUL";
    EXPECT_EQ(buf[0], '\0');
    wchar_t wbuf[2];
    // One wide character and the NUL fill both places; "xy" would need three.
    EXPECT_EQ(ZrM2W("\x83\x65", wbuf, 2), 1);
    EXPECT_EQ(ZrW2W(L"xy", wbuf, 2), -1);
}

}  // namespace
