// The browser server over real loopback connections: files and generated
// scripts, the refused paths and requests, forms, ports, the accept message
// and the application lock.

#include "webpages/easy_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "datastore/store_records.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/image_snapshot.h"
#include "webpages/page_script.h"

namespace fs = std::filesystem;

namespace {

constexpr winmsg::WindowId kParent = 77;

// What the server asked of the window layer.
struct WindowLog {
    // The server's threads write the log while the test reads it, so both sides hold this mutex.
    std::mutex mutex;
    std::vector<unsigned> posts;
    struct Box {
        winmsg::WindowId owner;
        std::string text, caption;
        unsigned style;
    };
    std::vector<Box> boxes;
};
// The hooks capture nothing and reach the log through this one object. It outlives the single
// tests, so SetUp has to empty it.
WindowLog& window_log() {
    static WindowLog log;
    return log;
}
// The members are filled by position, so the order must follow the declaration of WindowHooks.
// Posting a message and queueing a box are recorded; the other hooks give a fixed answer.
const winmsg::WindowHooks kHooks{
    [](std::string_view) -> winmsg::WindowId { return 0; },
    [](winmsg::WindowId, unsigned, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT { return 0; },
    [](winmsg::WindowId w, unsigned m, winmsg::WPARAM, winmsg::LPARAM) {
        std::lock_guard l(window_log().mutex);
        // A message to another window is neither recorded nor reported as posted.
        if (w == kParent) window_log().posts.push_back(m);
        return w == kParent;
    },
    [](int) { return 0; },
    [](winmsg::WindowId, std::string_view, std::string_view, unsigned) { return winmsg::IDOK; },
    [](bool) { return false; },
    [](winmsg::WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
        std::lock_guard l(window_log().mutex);
        window_log().boxes.push_back({owner, std::string(text), std::string(caption), style});
        return true;
    },
};

struct Reply {
    int status = 0;  // 0: closed without an answer
    std::map<std::string, std::string> headers;
    std::string body;
};

// The caller owns the socket returned and closes it; -1 means that nothing accepted the
// connection.
int connect_to(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends the raw request and reads the answer until the server closes.
Reply exchange(std::uint16_t port, const std::string& request) {
    // The status stays 0 when the connection fails or closes before a whole header has arrived.
    // Reading goes on until the server closes, so this suits only answers that end the connection.
    Reply r;
    const int fd = connect_to(port);
    if (fd < 0) return r;
    // send may take only part of a large form, hence the loop. A failure ends the sending but not
    // the exchange: the server may have answered before taking the whole body. MSG_NOSIGNAL keeps
    // a closed connection from killing the test with SIGPIPE.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string in;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    const auto end = in.find("\r\n\r\n");
    if (end == std::string::npos || in.size() < 12) return r;
    // In "HTTP/1.1 200 OK" the status is the three digits from offset 9, which is why answers
    // under 12 bytes are turned away above.
    r.status = std::stoi(in.substr(9, 3));
    std::size_t at = in.find("\r\n") + 2;
    // The line end of the last header is also the start of the blank line found above, so after
    // that header the position is end + 2 and the loop stops.
    while (at < end) {
        const auto eol = in.find("\r\n", at);
        const std::string line = in.substr(at, eol - at);
        const auto colon = line.find(": ");
        // Names are stored as they were sent, so a lookup must use the same capitals.
        r.headers[line.substr(0, colon)] = line.substr(colon + 2);
        at = eol + 2;
    }
    r.body = in.substr(end + 4);
    return r;
}

// A listening socket that holds a port; -1 when the port is in use.
int hold_port(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Lets the port be bound while old connections on it are still timing out.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On Linux two sockets with SO_REUSEADDR can share a port as long as neither listens, so
    // binding alone would not hold it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Five consecutive free ports, held; a random base keeps parallel runs apart.
std::vector<int> hold_five(std::uint16_t& base) {
    std::mt19937 rng(std::random_device{}());
    for (int attempt = 0; attempt < 200; ++attempt) {
        // The base lies between 20000 and 39999, so base + 4 still fits in 16 bits.
        base = static_cast<std::uint16_t>(20000 + rng() % 20000);
        std::vector<int> held;
        for (int i = 0; i < 5; ++i) {
            const int fd = hold_port(static_cast<std::uint16_t>(base + i));
            if (fd < 0) break;
            held.push_back(fd);
        }
        if (held.size() == 5) return held;
        // One busy port spoils the run, so the ports already held are released before the next
        // base is tried. After 200 attempts the result is empty, which the caller has to check.
        for (int fd : held) ::close(fd);
    }
    return {};
}

void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is written out and closed when the statement ends and
    // the server can read all of it.
    std::ofstream(p, std::ios::binary) << text;
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> listing(const fs::path& root) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Folders and links are entered with empty content: a new one still changes the result,
        // but a link is not followed to a file outside the root.
        if (e.is_symlink() || !e.is_regular_file()) {
            m[e.path().string()] = "";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        m[e.path().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    return m;
}

constexpr char kCommandPage[] = "<p>results</p>";

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parameter image is shared by the whole process, so each test starts from the factory
        // state and not from what an earlier form has changed.
        factory_image(0);
        root_ = work_.path() / "Html_S";
        write_file(root_ / "index.html", "<p>index</p>");
        write_file(root_ / "a.jpg", "jpg");
        write_file(root_ / "b.jpeg", "jpeg");
        write_file(root_ / "X.JS", "var upper;");
        write_file(root_ / "common.js", "var common;");
        write_file(root_ / "empty.txt", "");
        write_file(root_ / "hoshu" / "command.html", kCommandPage);
        write_file(root_ / "hoshu" / "11kiseikyohi_01m.html", "<p>restriction</p>");
        write_file(root_ / "hoshu" / "16tansyuku_01m.html", "<p>speed dial</p>");
        // This file lies beside the root, not in it. The link made next leads to it from inside,
        // for the test of paths that leave the root.
        write_file(work_.path() / "secret.txt", "secret");
        fs::create_symlink(work_.path() / "secret.txt", root_ / "out.txt");
        std::lock_guard l(window_log().mutex);
        window_log().posts.clear();
        window_log().boxes.clear();
    }
    void TearDown() override {
        // Stopped first, so no worker is still serving while the held ports are given back.
        server_.StopService();
        for (int fd : held_) ::close(fd);
    }

    void start(std::uint16_t port = 0) {
        // The settings come before the start because the setters have no effect once the server
        // runs. Port 0 leaves the choice to the kernel, so tests ask port() for the real number.
        server_.SetRoot(root_);
        server_.SetParent(kParent);
        server_.SetPort(port);
        // A failed ASSERT here leaves this helper and not the test that called it.
        ASSERT_EQ(server_.StartService(), 1);
    }
    std::uint16_t port() const { return server_.GetPortNo(); }
    std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
    std::string base() const { return "/" + server_.GetToken() + "/"; }

    Reply get(const std::string& path, const std::string& extra = "") {
        // The path is put behind the token, so "" asks for the start page. The extra text must
        // consist of whole header lines with their line ends, since the blank line follows it
        // directly.
        return exchange(port(), "GET " + base() + path + " HTTP/1.1\r\nHost: " + host() + "\r\n" + extra + "\r\n");
    }
    Reply post(const std::string& path, const std::string& form,
               const std::string& type = "application/x-www-form-urlencoded", const std::string& extra = "") {
        return exchange(port(), "POST " + base() + path + " HTTP/1.1\r\nHost: " + host() + "\r\nContent-Type: " + type +
                                    "\r\nContent-Length: " + std::to_string(form.size()) + "\r\n" + extra + "\r\n" + form);
    }

    ScopedWorkFolder work_;
    winmsg::ScopedWindowHooks hooks_{kHooks};
    std::timed_mutex lock_;
    // Declared after the mutex and the hooks, so it is destroyed before them: the server works
    // with this very mutex, which cannot be copied, and posts through the hooks.
    CEasyHttpServer server_{lock_};
    fs::path root_;
    std::vector<int> held_;
};

TEST_F(HttpServerTest, FilesAreServedWithTheirTypesAndHeaders) {
    start();
    EXPECT_EQ(server_.StartAddress(), "http://" + host() + base());
    EXPECT_EQ(server_.GetToken().size(), 32u);

    Reply index = get("");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<p>index</p>");
    EXPECT_EQ(index.headers["Content-Type"], "text/html");
    // "<p>index</p>" is 3 + 5 + 4 = 12 bytes.
    EXPECT_EQ(index.headers["Content-Length"], "12");
    EXPECT_EQ(index.headers["Server"], "EasyHttpServer/1.0");
    EXPECT_EQ(index.headers["Cache-Control"], "no-cache");
    EXPECT_EQ(index.headers["Connection"], "close");
    EXPECT_TRUE(std::regex_match(index.headers["Date"],
                                 std::regex(R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d GMT)")))
        << index.headers["Date"];

    // The type follows the spelling of the extension: .jpeg has an image type and .jpg has not. A
    // query is cut off before the file is looked up, and %68 is decoded to "h".
    const struct {
        const char* path;
        const char* type;
        const char* body;
    } files[] = {
        {"a.jpg", "application/octet-stream", "jpg"},
        {"b.jpeg", "image/jpeg", "jpeg"},
        {"X.JS", "application/octet-stream", "var upper;"},  // capitals: from disk
        {"common.js", "application/octet-stream", "var common;"},
        {"hoshu/command.html?x=1", "text/html", kCommandPage},
        {"%68oshu/command.html", "text/html", kCommandPage},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.path);
        Reply r = get(f.path);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.headers["Content-Type"], f.type);
        EXPECT_EQ(r.body, f.body);
    }
    Reply empty = get("empty.txt");
    EXPECT_EQ(empty.status, 200);
    // Asked with count because operator[] would add the missing header to the map. The .txt
    // extension yields no type at all.
    EXPECT_EQ(empty.headers.count("Content-Type"), 0u);
    EXPECT_EQ(empty.headers["Content-Length"], "0");
}

TEST_F(HttpServerTest, PageScriptsAreGeneratedWithoutWritingIntoTheRoot) {
    start();
    const auto before = listing(root_);
    // With the root folder read-only, creating a file directly in it fails for an ordinary user.
    // The comparison of the listings also covers the folders below it and a run with more rights.
    fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
    Reply r = get("hoshu/07naisen_01m.js");
    // Restored before the first assertion can leave the test; otherwise the work folder could not
    // be cleared away.
    fs::permissions(root_, fs::perms::owner_all);
    // One byte more than the limit passed on, for the closing zero.
    std::vector<char> want(page_script_limit + 1);
    ASSERT_GE(ExecCmdFromFile("07naisen_01m.js", want.data(), page_script_limit, nullptr), 0);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["Content-Type"], "application/octet-stream");
    EXPECT_EQ(r.body, std::string(want.data()));
    EXPECT_EQ(listing(root_), before);
    EXPECT_EQ(get("hoshu/99none_01m.js").status, 404);  // nothing generated
}

TEST_F(HttpServerTest, PathsOutsideTheRootAndOversizedRequestsAreRefused) {
    start();
    // "/hoshu/" and a name: 259 characters are served, 260 are not.
    const std::string long_name = "hoshu/" + std::string(253, 'a');
    // Both long names exist on disk, so the 404 for the longer one comes from its length and not
    // from a missing file.
    write_file(root_ / "hoshu" / std::string(252, 'a'), "x");
    write_file(root_ / long_name, "x");
    // Parent folders, plain or with an encoded slash, an encoded zero byte, the link out of the
    // root, an encoded backslash, a missing file and a folder all get the same empty 404, so the
    // answer does not tell them apart.
    for (const std::string& path : std::vector<std::string>{"../secret.txt", "hoshu/..%2F..%2Fsecret.txt", "index.html%00.txt", "out.txt",
                                   "hoshu%5Ccommand.html", long_name, "missing.html", "hoshu"}) {
        SCOPED_TRACE(path);
        const Reply r = get(path);
        EXPECT_EQ(r.status, 404);
        EXPECT_EQ(r.body, "");
    }
    EXPECT_EQ(get("hoshu/" + std::string(252, 'a')).status, 200);

    // The request line "GET <target> HTTP/1.1" of 1023 and 1024 bytes.
    const std::string head = "GET " + base();
    // The bytes left for the path behind the token. "index.html?" takes 11 of them, so pad - 11
    // fillers make a line of exactly 1023 bytes and one filler more makes 1024.
    const std::size_t pad = 1023 - head.size() - std::string(" HTTP/1.1").size();
    EXPECT_EQ(get("index.html?" + std::string(pad - 11, 'q')).status, 200);
    EXPECT_EQ(get("index.html?" + std::string(pad - 10, 'q')).status, 414);

    const auto image = snapshot();
    // "h181=7&" is 7 bytes, so the two forms have 2024000 and 2024001 bytes, on either side of the
    // server's default buffer size.
    EXPECT_EQ(post("hoshu/command.html", "h181=7&" + std::string(2024000 - 7, 'x')).status, 200);
    EXPECT_EQ(post("hoshu/command.html", "h181=7&" + std::string(2024001 - 7, 'x')).status, 413);
    EXPECT_NE(first_difference(image), "") << "the form of the full size is applied";
}

TEST_F(HttpServerTest, RequestsWithoutTokenOrFromElsewhereAreRefused) {
    start();
    const auto image = snapshot();
    // The same form is posted with an accepted origin at the end and does change the image. That
    // shows that the refusal, not the form itself, left the image alone before.
    const std::string form = "c=181*7.";
    const std::string token = server_.GetToken();
    // Each request differs from a good one in a single point: the token, the Host header or the
    // Origin header. The origin's scheme counts too, so https with the right host and port is
    // still refused.
    const struct {
        const char* what;
        std::string request;
    } refused[] = {
        {"no token", "GET /index.html HTTP/1.1\r\nHost: " + host() + "\r\n\r\n"},
        {"other token", "GET /" + std::string(32, '0') + "/ HTTP/1.1\r\nHost: " + host() + "\r\n\r\n"},
        {"token not a segment", "GET /" + token + "x/ HTTP/1.1\r\nHost: " + host() + "\r\n\r\n"},
        {"foreign host", "GET " + base() + " HTTP/1.1\r\nHost: example.test:" + std::to_string(port()) + "\r\n\r\n"},
        {"other port", "GET " + base() + " HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n"},
        {"no host", "GET " + base() + " HTTP/1.0\r\n\r\n"},
        {"foreign origin",
         "POST " + base() + "hoshu/command.html HTTP/1.1\r\nHost: " + host() +
             "\r\nOrigin: http://example.test\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
             std::to_string(form.size()) + "\r\n\r\n" + form},
        {"origin of another scheme",
         "POST " + base() + "hoshu/command.html HTTP/1.1\r\nHost: " + host() + "\r\nOrigin: https://" + host() +
             "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
             "\r\n\r\n" + form},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const Reply r = exchange(port(), c.request);
        EXPECT_EQ(r.status, 403);
        EXPECT_EQ(r.body, "");
    }
    EXPECT_EQ(first_difference(image), "");
    // A refused POST is not counted as a posted form either.
    EXPECT_EQ(server_.GetPosted(), 0);

    // The token without its closing '/' is sent on to it.
    Reply bare = exchange(port(), "GET /" + token + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n");
    EXPECT_EQ(bare.status, 301);
    EXPECT_EQ(bare.headers["Location"], base());

    // The own origin and "localhost" pass.
    const std::string local = "localhost:" + std::to_string(port());
    EXPECT_EQ(exchange(port(), "GET " + base() + " HTTP/1.1\r\nHost: " + local + "\r\n\r\n").status, 200);
    EXPECT_EQ(post("hoshu/command.html", form, "application/x-www-form-urlencoded", "Origin: http://" + local + "\r\n").status,
              200);
    EXPECT_NE(first_difference(image), "");
}

TEST_F(HttpServerTest, FormsAreAppliedAndAnsweredWithTheResultPages) {
    start();
    // A command that fails. The error number 1 it leaves in CommandErrInfo comes back as "?e1" in
    // the address of the redirect script.
    Reply failed = post("hoshu/command.html", "c=0014*101_1_2.");
    EXPECT_EQ(CommandErrInfo, 1u);
    EXPECT_EQ(server_.GetPosted(), 1);
    const std::string redirect = "<HTML>\r\n<HEAD>\r\n<script language=\"JavaScript\"><!--\r\nlocation.replace(\"http://" +
                                 host() + base() + "hoshu/command.html?e1\");\r\n--></script>\r\n</HEAD>\r\n</HTML>\r\n";
    const std::string trailing = "<HTML>\r\n<HEAD>\r\n<script language=\"JavaScript\"><!--\r\nlocation.href=\"" + base() +
                                 "hoshu/command.html\";\r\n--></script>\r\n</HEAD>\r\n</HTML>\r\n";
    EXPECT_EQ(failed.status, 200);
    // The answer has three parts: a script with the full address and the error, the page itself,
    // and a script with the bare path. Content-Length covers all three.
    EXPECT_EQ(failed.body, redirect + kCommandPage + trailing);
    EXPECT_EQ(failed.headers["Content-Length"], std::to_string(failed.body.size()));

    // A charset parameter: served like a GET, nothing applied.
    const auto image = snapshot();
    // The content type is compared as a whole, so the added parameter makes it something other
    // than a form. The mark of the previous POST is cleared as well.
    const Reply charset = post("hoshu/command.html", "c=181*7.", "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(charset.body, kCommandPage);
    EXPECT_EQ(server_.GetPosted(), 0);
    EXPECT_EQ(first_difference(image), "");

    // A speed-dial page marks the next script.
    post("hoshu/16tansyuku_01m.html", "x=1");
    EXPECT_EQ(server_.GetTanPosted(), 1);
    get("hoshu/16tansyuku_01m.js?p=001");
    // The mark works once: the POST sets it and the next request for the page's script uses it up.
    EXPECT_EQ(server_.GetTanPosted(), 0);

    // Restriction numbers that are not digits: one queued box.
    const Reply bad = post("hoshu/11kiseikyohi_01m.html", "m018_0003=12a&m018_0007=9x");
    EXPECT_EQ(bad.status, 200);
    std::lock_guard l(window_log().mutex);
    // Fatal, because the first box is read right after it.
    ASSERT_EQ(window_log().boxes.size(), 1u);
    const WindowLog::Box& box = window_log().boxes[0];
    const std::string title = "\x81\x79\x94\xad\x90\x4d\x8b\x4b\x90\xa7\x94\xd4\x8d\x86\x81\x7a";  // 【発信規制番号】
    const std::string rest = " \x82\xc9\x82\xcd\x94\xbc\x8a\x70\x90\x94\x8e\x9a\x82\xc5\x93\xfc\x97\xcd\x82\xb5\x82\xc4"
                             "\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42\n";  // には半角数字で入力してください。
    const std::string item = "\x8d\x80\x94\xd4";                        // 項番
    EXPECT_EQ(box.text, title + item + "0003" + rest + title + item + "0007" + rest);
    EXPECT_EQ(box.caption, "\x83\x47\x83\x89\x81\x5b");
    EXPECT_EQ(box.owner, kParent);
    EXPECT_EQ(box.style, winmsg::MB_ICONEXCLAMATION | winmsg::MB_SETFOREGROUND | winmsg::MB_TOPMOST);
}

TEST_F(HttpServerTest, PortsFromTheBaseUpThenOneTheKernelChooses) {
    std::uint16_t first = 0;
    held_ = hold_five(first);
    ASSERT_EQ(held_.size(), 5u);
    // The base taken, the next free.
    ::close(held_[1]);
    // Taken out of the list together with the close, so that TearDown does not close the same
    // number again when it may belong to another socket.
    held_.erase(held_.begin() + 1);
    // The configured base is still held, so the server has to move on to first + 1.
    start(first);
    EXPECT_EQ(port(), first + 1);
    Reply failed = post("hoshu/command.html", "c=0014*101_1_2.");
    // The redirect carries the port the server really uses and not the one configured.
    EXPECT_NE(failed.body.find("http://127.0.0.1:" + std::to_string(first + 1) + "/"), std::string::npos);

    // Setters while serving change nothing; a stopped server does not start
    // again.
    EasyHttpConf before;
    server_.GetServerConf(before);
    server_.SetPort(1);
    server_.SetRoot("/");
    server_.SetIndex("x.html");
    server_.SetServerName("x");
    server_.SetBuffSize(1);
    server_.SetMaxConnect(9);
    EasyHttpConf after;
    server_.GetServerConf(after);
    // The values tried above differ from the usual settings, so a setter that took effect would
    // show in this comparison.
    EXPECT_EQ(std::tie(after.port, after.root, after.index, after.server_name, after.buff_size, after.max_connect),
              std::tie(before.port, before.root, before.index, before.server_name, before.buff_size, before.max_connect));
    server_.StopService();
    EXPECT_EQ(server_.IsService(), 0);
    EXPECT_EQ(server_.StartAddress(), "");
    EXPECT_EQ(server_.StartService(), 0);
    EXPECT_EQ(connect_to(first + 1), -1) << "nothing listens any more";

    // All five taken.
    held_.insert(held_.begin() + 1, hold_port(static_cast<std::uint16_t>(first + 1)));
    ASSERT_GE(held_[1], 0);
    // A second server is needed because the first cannot be started again. They can share the
    // mutex, as the first has stopped.
    CEasyHttpServer other(lock_);
    other.SetRoot(root_);
    other.SetPort(first);
    ASSERT_EQ(other.StartService(), 1);
    // The search covers the base and the four ports above it; the kernel's choice must lie outside
    // them.
    EXPECT_TRUE(other.GetPortNo() < first || other.GetPortNo() > first + 4) << other.GetPortNo();
    EXPECT_EQ(exchange(other.GetPortNo(), "GET /" + other.GetToken() + "/ HTTP/1.1\r\nHost: 127.0.0.1:" +
                                              std::to_string(other.GetPortNo()) + "\r\n\r\n")
                  .status,
              200);
}

TEST_F(HttpServerTest, EveryConnectionPostsOneAcceptMessage) {
    start();
    for (int i = 0; i < 3; ++i) get("");
    // Opening the connection is enough for a message, whether or not a request follows: three
    // requests and this one make four.
    const int fd = connect_to(port());  // a connection that sends nothing
    ::close(fd);
    // Waits up to about a second (500 times 2 ms). The lock is released before each sleep, or the
    // hook could not record the messages waited for.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard l(window_log().mutex);
            if (window_log().posts.size() >= 4) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server_.StopService();
    std::lock_guard l(window_log().mutex);
    EXPECT_EQ(window_log().posts, std::vector<unsigned>(4, WM_SRV_ACCEPT));
    EXPECT_EQ(WM_SRV_ACCEPT, 0x400u + 1001u);
}

TEST_F(HttpServerTest, ALockedImageAnswersBusyAndAStopEndsTheWaitingWorkers) {
    start();
    {
        std::lock_guard hold(lock_);
        // The test holds the lock on the same thread that waits for the answer, so the wait has to
        // be short: the server must give up and say busy, or the two would wait for each other.
        server_.SetLockWait(3, std::chrono::milliseconds(1));
        EXPECT_EQ(get("").status, 503);
    }
    EXPECT_EQ(get("").status, 200);

    // Workers waiting (as good as forever) for the lock while the user-
    // interface thread stops the server under it.
    server_.SetLockWait(1 << 30, std::chrono::milliseconds(10));
    const auto image = snapshot();
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    {
        std::lock_guard hold(lock_);
        for (int i = 0; i < 3; ++i)
            clients.emplace_back([&] {
                const Reply r = post("hoshu/command.html", "c=181*7.");
                if (r.status == 200) ++answered;
            });
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard l(window_log().mutex);
                // The two requests above have posted one message each, and the three clients bring
                // the number to five. All clients are then connected, though perhaps not yet at
                // the lock.
                if (window_log().posts.size() >= 5) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the workers reach the lock
        // Called while the lock is still held. The stop must not depend on a worker getting the
        // lock, or this would hang.
        server_.StopService();
    }
    for (auto& c : clients) c.join();
    // The lock is free now. A worker that had survived the stop would get time to apply its form
    // and be noticed below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(answered.load(), 0);
    EXPECT_EQ(first_difference(image), "");
}

TEST_F(HttpServerTest, AStopEndsConnectionsThatAreStillSendingTheirRequest) {
    start();
    const int silent = connect_to(port());
    const int partial = connect_to(port());
    ASSERT_EQ(::send(partial, "GET ", 4, MSG_NOSIGNAL), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // both taken by workers
    server_.StopService();  // without the read time-out of 20 s
    char c;
    // A result of 0 means the other side has closed. On a connection still open the call would
    // return -1 at once, as MSG_DONTWAIT keeps it from blocking.
    EXPECT_EQ(::recv(partial, &c, 1, MSG_DONTWAIT), 0) << "closed by the server";
    EXPECT_EQ(::recv(silent, &c, 1, MSG_DONTWAIT), 0);
    ::close(silent);
    ::close(partial);
}

TEST(HttpServerPieces, RequestRecordCodecAndDynamicTable) {
    CEasyHttpData d;
    d.SetHeadField(CEasyHttpData::Host, "h");
    // HeadCount is the bound of the fields and not a field, so storing there has no effect.
    // Reading outside the range gives an empty text.
    d.SetHeadField(CEasyHttpData::HeadCount, "ignored");
    EXPECT_EQ(d.GetHeadField(CEasyHttpData::Host), "h");
    EXPECT_EQ(d.GetHeadField(-1), "");
    for (int i = 0; i < 201; ++i) d.SetContent("k" + std::to_string(i), "v");
    d.SetContent("a", "1");
    // k0 to k199 fill the 200 places; k200 and "a" come too late and are dropped without an error.
    EXPECT_EQ(d.PairCount(), 200u);
    EXPECT_EQ(d.GetContent("k199"), "v");
    EXPECT_EQ(d.GetContent("a"), "");

    // "+" becomes a space and %41 becomes "A", while %zz is not hexadecimal and stays as it is.
    EXPECT_EQ(CEasyHttpServer::UrlDecode("a+b%41%zz"), "a bA%zz");
    EXPECT_EQ(CEasyHttpServer::hex2bin("7e"), 0x7E);
    EXPECT_EQ(CEasyHttpServer::UrlEncode("a b"), "");

    std::timed_mutex lock;
    CEasyHttpServer s(lock);
    EasyHttpConf conf;
    s.GetServerConf(conf);
    EXPECT_EQ(conf.max_connect, 2);
    EXPECT_EQ(conf.port, 80);
    EXPECT_EQ(conf.buff_size, 2024000);
    EXPECT_EQ(conf.index, "index.html");
    EXPECT_EQ(conf.server_name, "EasyHttpServer/1.0");
    s.SetIndex(std::string(300, 'i'));
    s.GetServerConf(conf);
    // A text of 300 characters is cut to the limit rather than refused.
    EXPECT_EQ(conf.index.size(), http_conf_text_max);
    for (int i = 0; i < 301; ++i) s.SetDynamicContentName("p" + std::to_string(i) + ".html", "dlltest.dll");
    // The last of the 301 names finds no place.
    EXPECT_EQ(s.DynamicCount(), 300u);
    // Starts with content, so the test can see that a failed lookup empties it. p0.html was
    // entered above, and the lookup still reports nothing.
    std::string dll = "x";
    EXPECT_FALSE(s.GetDllNameFromAddress("p0.html", dll));
    EXPECT_EQ(dll, "");
    EXPECT_EQ(s.IsService(), 0);
    EXPECT_EQ(s.StartAddress(), "");
}

}  // namespace
