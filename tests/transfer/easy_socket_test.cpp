/*
 * Runs the socket classes over real connections between a CDSASock and a test peer. The line
 * readers share one table of cases, so that their different signatures are held to the same
 * results. The cipher tests give both ends a key from the same material; each direction is one
 * running keystream, so the two ends must pass the same bytes in the same order or all that
 * follows deciphers to noise. FirstSendflg chooses whether Send, Recv and the line readers use the
 * key. The last part covers port fallback, refused connects, and how an accept is limited, ended
 * or restricted to one address.
 */
#include "transfer/easy_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/unit_simulator.h"
#include "tests/transfer/socket_fixture.h"

namespace {

using Line = std::pair<int, std::string>;
using Lines = std::vector<Line>;

// The same seed gives the same bytes on every run, so a failure repeats. Any byte value can occur,
// zero and CR LF included, so results are compared by length and not as C strings.
std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// ------------------------------------------------------------ line readers

struct Reader {
    // Shown when a case fails, and the source of the test's name: reader_name cuts it at the
    // colons.
    const char* name;
    std::function<int(CDSASock&, char*, int)> read;
};

// Brings four signatures to one form: socket, buffer, size. The cast makes the first entry call
// ReadLine through CEasySocket, where the third calls it through CDSASock. The readers that take a
// wait get 100, which the cases should never use up, as their bytes are sent or the peer closed
// beforehand.
const Reader kReaders[] = {
    {"CEasySocket::ReadLine", [](CDSASock& s, char* b, int n) { return static_cast<CEasySocket&>(s).ReadLine(b, n); }},
    {"CEasySocket::ReadLine2", [](CDSASock& s, char* b, int n) { return s.ReadLine2(b, n, 100); }},
    {"CDSASock::ReadLine", [](CDSASock& s, char* b, int n) { return s.ReadLine(b, n); }},
    {"CDSASock::ReadLine1",
     [](CDSASock& s, char* b, int n) {
         // ReadLine1 takes the wait by reference and may write to it, so each call starts from a
         // fresh variable.
         int time = 100;
         int r = s.ReadLine1(b, n, time);
         EXPECT_EQ(time, 100) << "time is only changed when a wait runs out";
         return r;
     }},
};

class LineReaderTest : public SocketTest, public ::testing::WithParamInterface<Reader> {};

TEST_P(LineReaderTest, LinesEndOnlyWithCrLf) {
    // Each pair in lines is the return value of one read and the text it left, so the number of
    // pairs is the number of reads made. A CR counts as text unless an LF follows directly: "a",
    // CR, "b", CR, CR LF gives 4 bytes, the second CR among them. With size 5, "abcdefgh" comes as
    // "abcd" and "efgh", and the CR LF still waiting then reads as an empty line. A return of 0
    // therefore means an empty line or a closed peer.
    const struct {
        std::string sent;
        bool then_close;
        // Size of the buffer with its terminating zero, so a line holds at most size - 1 bytes.
        int size;
        Lines lines;
    } cases[] = {
        {"abc\ndef\r\n", false, 64, {{7, "abc\ndef"}}},
        {"a\rb\r\r\n", false, 64, {{4, "a\rb\r"}}},
        {"\r\nnext\r\n", false, 64, {{0, ""}, {4, "next"}}},
        // Cut at size - 1; the rest of the line comes with the next read.
        {"abcdefgh\r\n", false, 5, {{4, "abcd"}, {4, "efgh"}, {0, ""}}},
        // A cut between CR and LF leaves the LF to the next line.
        {"abc\r\nx\r\n", false, 5, {{4, "abc\r"}, {2, "\nx"}}},
        // A closed peer ends the line with what came, then gives 0.
        {"xyz", true, 64, {{3, "xyz"}, {0, ""}}},
        {"\x82\xa0\r\n", false, 64, {{2, "\x82\xa0"}}},
    };
    const Reader& reader = GetParam();
    for (const auto& c : cases) {
        // A new connection for each case, since a case may close its peer and unread bytes would
        // run into the next one.
        CDSASock srv, sock;
        RawPeer far;
        const std::uint16_t port = listen(srv);
        // The connect completes against the listening socket's queue before anyone accepts, so one
        // thread can play both sides.
        ASSERT_TRUE(far.connect(port));
        ASSERT_EQ(srv.Accept(sock), 1);
        far.send(c.sent);
        // Bytes sent before the close still arrive ahead of the end of the stream, which is why
        // "xyz" is read first and 0 comes after it.
        if (c.then_close) far.close();
        Lines got;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // Filled with '#' so that the buffer holds no zero byte beforehand: the text compared
            // ends where the reader itself put its terminator.
            std::vector<char> buf(static_cast<std::size_t>(c.size), '#');
            int n = reader.read(sock, buf.data(), c.size);
            // After an error the buffer may hold no terminator, so it is not read as a string.
            got.emplace_back(n, n >= 0 ? std::string(buf.data()) : std::string("<error>"));
        }
        EXPECT_EQ(got, c.lines) << reader.name << " reading " << testing::PrintToString(c.sent);
    }
}

// Size 1 has room for the terminator alone and size 0 not even for that. The answer must be -1,
// because 0 would look like an empty line and a caller could loop on it without end.
TEST_P(LineReaderTest, ABufferTooSmallForALineIsRefused) {
    connect_pair();
    peer.send("a\r\n");
    char buf[1] = {'#'};
    EXPECT_EQ(GetParam().read(conn, buf, 1), -1);
    EXPECT_EQ(GetParam().read(conn, buf, 0), -1);
}

// Test names may hold only letters, digits and underscores, so "CDSASock::ReadLine1" becomes
// "CDSASock_ReadLine1". The names must stay distinct.
std::string reader_name(const ::testing::TestParamInfo<Reader>& p) {
    std::string n = p.param.name;
    return n.substr(0, n.find(':')) + "_" + n.substr(n.rfind(':') + 1);
}

INSTANTIATE_TEST_SUITE_P(AllReaders, LineReaderTest, ::testing::ValuesIn(kReaders), reader_name);

// A wait that runs out gives -1 and sets time to -1; a closed peer gives the bytes that came and
// leaves time alone.
TEST_F(SocketTest, ReadLine1TellsATimeOutFromAClosedPeer) {
    connect_pair();
    char buf[32];
    peer.send("ab");
    int time = 1;
    EXPECT_EQ(conn.ReadLine1(buf, sizeof buf, time), -1);
    EXPECT_EQ(time, -1);
    EXPECT_GT(windows.pumps(), 0) << "the windows are kept alive while it waits";

    // The call that timed out has already taken "ab" off the stream, so the next read gives "cd"
    // and not "abcd".
    peer.send("cd");
    peer.close();
    time = 3;
    EXPECT_EQ(conn.ReadLine1(buf, sizeof buf, time), 2);
    EXPECT_STREQ(buf, "cd");
    EXPECT_EQ(time, 3);
}

// Unlike ReadLine1, a wait that runs out here returns the 2 bytes that came, so the caller cannot
// tell it from a line that ended with CR LF.
TEST_F(SocketTest, ReadLine2EndsTheLineWhenTheWaitRunsOut) {
    connect_pair();
    char buf[32];
    peer.send("cd");
    EXPECT_EQ(conn.ReadLine2(buf, sizeof buf, 1), 2);
    EXPECT_STREQ(buf, "cd");
    // The line is sent whole before the read, since without a limit a missing CR LF would hang the
    // test.
    peer.send("ef\r\n");
    EXPECT_EQ(conn.ReadLine2(buf, sizeof buf, 0), 2) << "0: no limit";
    EXPECT_STREQ(buf, "ef");
}

// ------------------------------------------------- the encryption hook

class CipherSocketTest : public SocketTest {
protected:
    // Both keys are made before the first byte passes, so both keystreams stand at their start. A
    // fatal failure in SetUp keeps the test body from running without a key.
    void SetUp() override {
        SocketTest::SetUp();
        key_clt = QEL_KeyCreate(material.data());
        ASSERT_NE(key_clt.load(), 0);
        unit = std::make_unique<UnitCipherPeer>(material);
        ASSERT_TRUE(unit->ok());
        connect_pair();
    }
    qel::KeyMaterial material{};
    std::unique_ptr<UnitCipherPeer> unit;
};

// The three parts share one connection and one pair of keystreams. The clear sends of mode 1 must
// not move the sending stream: the unit deciphers the first body of mode 0 from the very start of
// its own.
TEST_F(CipherSocketTest, TheThreeModes) {
    // 1: the first request goes out in clear, the reply is deciphered.
    FirstSendflg = 1;
    std::string request = "GET /connection.xml HTTP/1.1";
    // SendLine adds CR LF and counts it: 28 characters give 30.
    EXPECT_EQ(conn.SendLine(request), static_cast<int>(request.size()) + 2);
    EXPECT_EQ(peer.recv(request.size() + 2), request + "\r\n");
    std::string clear = "left as it was";
    EXPECT_EQ(conn.Send(clear.data(), static_cast<int>(clear.size())), static_cast<int>(clear.size()));
    EXPECT_EQ(clear, "left as it was");
    EXPECT_EQ(peer.recv(clear.size()), clear);

    // 17 bytes are deciphered although ReadLine returns 15: the CR LF is taken too and moves the
    // keystream, which the random reply further down depends on.
    peer.send(unit->encipher("HTTP/1.1 200 OK\r\n"));
    char line[64];
    EXPECT_EQ(conn.ReadLine(line, sizeof line), 15);
    EXPECT_STREQ(line, "HTTP/1.1 200 OK");

    // 0: sends are enciphered in place.
    FirstSendflg = 0;
    const std::string body = random_bytes(3000, 1);
    // A copy, because Send enciphers in the caller's buffer and body is needed for the comparison.
    std::string buf = body;
    EXPECT_EQ(conn.Send(buf.data(), static_cast<int>(buf.size())), 3000);
    EXPECT_NE(buf, body) << "the caller's bytes are changed";
    EXPECT_EQ(unit->decipher(peer.recv(3000)), body);

    // Receives in pieces of any size are deciphered in order.
    const std::string reply = random_bytes(5000, 2);
    peer.send(unit->encipher(reply));
    std::string got;
    std::mt19937 rng(3);
    while (got.size() < reply.size()) {
        char piece[600];
        // Asks for 1 to 600 bytes, so never 0 and never more than piece holds. Recv may return
        // fewer, so n decides how much is kept.
        int n = conn.Recv(piece, 1 + static_cast<int>(rng() % sizeof piece));
        ASSERT_GT(n, 0);
        got.append(piece, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, reply);

    // 2: neither.
    FirstSendflg = 2;
    std::string page = "HTTP/1.0 200 OK";
    EXPECT_EQ(conn.Send(page.data(), static_cast<int>(page.size())), 15);
    EXPECT_EQ(page, "HTTP/1.0 200 OK");
    EXPECT_EQ(peer.recv(15), "HTTP/1.0 200 OK");
    peer.send("GET / HTTP/1.0\r\n");
    EXPECT_EQ(conn.ReadLine(line, sizeof line), 14);
    EXPECT_STREQ(line, "GET / HTTP/1.0");
}

TEST_F(CipherSocketTest, WithoutAKeyNothingIsSentOrDeciphered) {
    // key_clt is set to 0 before the key is destroyed, so it never holds the handle of a destroyed
    // key.
    QEL_KeyDestroy(key_clt.exchange(0));
    FirstSendflg = 0;
    std::string secret = "password 1234";
    EXPECT_EQ(conn.Send(secret.data(), static_cast<int>(secret.size())), -1);
    EXPECT_EQ(secret, "password 1234");
    char buf[16] = "abcd";
    EXPECT_EQ(conn.Send2(buf, 4, false), -1);
    // Recv fails but still takes the 'x' off the stream: the ReadLine below finds "z", not "xz".
    peer.send("x");
    EXPECT_EQ(conn.Recv(buf, sizeof buf), -1);
    FirstSendflg = 2;
    peer.send("z\r\n");
    EXPECT_EQ(conn.ReadLine(buf, sizeof buf), 1) << "nothing but the 'z' was left in the stream";
    EXPECT_STREQ(buf, "z") << "nothing of the refused sends reached the peer, and the peer nothing else";
    peer.close();
}

// 2500 bytes go as chunks of 2048 and 452, and the progress posted is the running total: 2048,
// then 2500. The recorded posts add up over the whole test, so a count that stays at 2 shows that
// the later sends posted nothing.
TEST_F(CipherSocketTest, Send2SendsChunksAndReportsProgress) {
    FirstSendflg = 2;  // Send2 enciphers whatever the mode
    const std::string file = random_bytes(2500, 4);
    std::string buf = file;
    EXPECT_EQ(conn.Send2(buf.data(), 2500, true), 2500);
    EXPECT_EQ(unit->decipher(peer.recv(2500)), file);
    EXPECT_EQ(windows.posts(),
              (std::vector<RecordedPost>{{winmsg::WM_PRG_STEP, 2048}, {winmsg::WM_PRG_STEP, 2500}}));

    buf = file;
    EXPECT_EQ(conn.Send2(buf.data(), 2500, false), 2500);
    EXPECT_EQ(unit->decipher(peer.recv(2500)), file);
    buf = "small";
    EXPECT_EQ(conn.Send2(buf.data(), 5, true), 5);
    EXPECT_EQ(unit->decipher(peer.recv(5)), "small");
    EXPECT_EQ(windows.posts().size(), 2u) << "no progress asked, and none for a single chunk";

    windows.close_progress_window();
    buf = file;
    EXPECT_EQ(conn.Send2(buf.data(), 2500, true), 2500);
    EXPECT_EQ(unit->decipher(peer.recv(2500)), file);
    EXPECT_EQ(windows.posts().size(), 2u) << "no window, no progress";
}

// 25 chunks of 1024 bytes are reported after the 10th and the 20th, as 10240 and 20480. The last
// five chunks bring no post, so the last progress value is less than the total.
TEST_F(CipherSocketTest, WaitForRecv2ReceivesChunksAndReportsEveryTenth) {
    const std::string file = random_bytes(25 * 1024, 5);
    peer.send(unit->encipher(file));
    peer.wait_taken();  // each receive then gets a whole chunk
    std::string buf(file.size(), '\0');
    EXPECT_EQ(conn.WaitForRecv2(buf.data(), static_cast<int>(buf.size()), 5, true), 25 * 1024);
    EXPECT_EQ(buf, file);
    EXPECT_EQ(windows.posts(),
              (std::vector<RecordedPost>{{winmsg::WM_PRG_STEP, 10240}, {winmsg::WM_PRG_STEP, 20480}}));
    EXPECT_GT(windows.pumps(), 0);
}

TEST_F(CipherSocketTest, AShortReceiveDeciphersOnlyWhatArrived) {
    const std::string data = random_bytes(2000, 6);
    peer.send(unit->encipher(data.substr(0, 1500)));
    // Larger than all the data, so neither receive can be filled: the first ends by its wait, the
    // second by the close. Deciphering all 4000 bytes instead of the 1500 that came would garble
    // the zero tail and push the keystream 2500 bytes too far.
    std::string buf(4000, '\0');
    EXPECT_EQ(conn.WaitForRecv2(buf.data(), 4000, 1, false), 1500) << "the wait ran out";
    EXPECT_EQ(buf.substr(0, 1500), data.substr(0, 1500));
    EXPECT_EQ(buf.substr(1500), std::string(2500, '\0')) << "nothing was written past what came";

    // The keystream went exactly as far as the bytes: the rest still deciphers.
    peer.send(unit->encipher(data.substr(1500)));
    peer.close();
    EXPECT_EQ(conn.WaitForRecv2(buf.data(), 4000, 5, false), 500) << "the peer closed";
    EXPECT_EQ(buf.substr(0, 500), data.substr(1500));
}

TEST_F(CipherSocketTest, WaitForRecvFollowsTheMode) {
    FirstSendflg = 2;
    peer.send("plain body");
    char buf[32] = {};
    EXPECT_EQ(conn.WaitForRecv(buf, 10, 5), 10);
    EXPECT_EQ(std::string(buf, 10), "plain body");

    FirstSendflg = 0;
    // The unit's sending stream is still at its start, so this deciphers only if the ten plain
    // bytes read in mode 2 did not move the receiving one.
    peer.send(unit->encipher("ciphered"));
    EXPECT_EQ(conn.WaitForRecv(buf, 20, 1), 8) << "the wait ran out after 8 bytes";
    EXPECT_EQ(std::string(buf, 8), "ciphered");
}

// ------------------------------------------------ servers and connections

// Five ports in a row that nobody uses, below the range the system hands out.
std::uint16_t free_run_of_five() { return free_port_run(5); }

// Holds ports by listening on them.
class PortHolder {
public:
    // The descriptor is stored before the bind, so the destructor closes it even when the bind or
    // listen fails. Binding to any address also blocks the port for a server on the loopback
    // address alone.
    bool hold(std::uint16_t port) {
        int fd = netio::open_socket(netio::kStreamType);
        fds_.push_back(fd);
        return netio::bind_to(fd, netio::kAnyAddress, port) && netio::listen_on(fd, 1);
    }
    ~PortHolder() {
        for (int fd : fds_) netio::close_socket(fd, true);
    }

private:
    std::vector<int> fds_;
};

// StartServer tries five ports from b.port upwards and writes back where it ended: base + 1 when
// only base is taken, base + 5, one past the last try, when all five are.
TEST_F(SocketTest, StartServerFallsBackToTheNextFreePort) {
    const std::uint16_t base = free_run_of_five();
    ASSERT_NE(base, 0);
    {
        // The end of this block must free base and base + 1, because the next block takes both
        // again.
        PortHolder taken;
        ASSERT_TRUE(taken.hold(base));
        CDSASock s;
        ASSERT_EQ(s.Create(1), 1);
        SocketBinding b;
        b.port = base;
        b.backlog = 2;
        EXPECT_EQ(s.StartServer(b), 1);
        EXPECT_EQ(b.port, base + 1);
        EXPECT_TRUE(windows.boxes().empty());
    }
    {
        PortHolder taken;
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(taken.hold(static_cast<std::uint16_t>(base + i)));
        CDSASock s;
        s.SetParent(5);
        ASSERT_EQ(s.Create(1), 1);
        SocketBinding b;
        b.port = base;
        EXPECT_EQ(s.StartServer(b), 0);
        EXPECT_EQ(b.port, base + 5);
        const auto boxes = windows.boxes();
        // Five failed binds bring one message box, not one for each port.
        ASSERT_EQ(boxes.size(), 1u);
        // \nバインドに失敗しました。\nerr:98 (the address is in use)
        EXPECT_EQ(boxes[0].text,
                  "\n\x83\x6f\x83\x43\x83\x93\x83\x68\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n"
                  "err:98");
        EXPECT_EQ(boxes[0].caption, "\x83\x47\x83\x89\x81\x5b");
        EXPECT_EQ(boxes[0].style & winmsg::MB_ICONS, winmsg::MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes[0].owner, 5u);

        // The browser server's form: then a port that the system chooses.
        CDSASock any;
        ASSERT_EQ(any.Create(1), 1);
        SocketBinding b2;
        b2.port = base;
        b2.address = netio::kLoopbackAddress;
        b2.any_port_last = true;
        EXPECT_EQ(any.StartServer(b2), 1);
        // The five held ports lie in base to base + 4, so a port outside them shows that the last
        // resort was used. The box count below stays at 1, as this start succeeds.
        EXPECT_TRUE(b2.port < base || b2.port > base + 4) << b2.port;
        EXPECT_EQ(windows.boxes().size(), 1u);
    }
    CDSASock none;
    SocketBinding b;
    EXPECT_EQ(none.StartServer(b), 0) << "no socket";
}

// The refused calls on s must leave its socket usable, since the same s connects further down.
TEST_F(SocketTest, ConnectRefusals) {
    CDSASock s;
    const std::uint16_t port = listen(server);
    EXPECT_EQ(s.Connect("127.0.0.1", port), 0) << "no socket yet";
    ASSERT_EQ(s.Create(1), 1);
    EXPECT_EQ(s.Create(1), 0) << "already holds one";
    EXPECT_EQ(s.Connect(std::string(46, '1'), port), 0);
    for (const char* bad : {"", "bad host", "host;reboot", "-x", "$(id)", "\x83\x7a\x83\x58\x83\x67"}) {
        EXPECT_EQ(s.Connect(bad, port), 0) << bad;
    }
    // Cut to 16 bits, 70000 would become port 4464, so the range has to be checked before any
    // narrowing.
    EXPECT_EQ(s.Connect("127.0.0.1", 70000), 0);

    // A port where nobody listens.
    int probe = netio::open_socket(netio::kStreamType);
    // Port 0 lets the system pick a free port. Its number is read back and the socket closed
    // without ever listening, so a connect there is refused.
    ASSERT_TRUE(netio::bind_to(probe, netio::kLoopbackAddress, 0));
    netio::Ipv4Address where;
    ASSERT_TRUE(netio::local_address(probe, where));
    netio::close_socket(probe, false);
    CDSASock refused;
    ASSERT_EQ(refused.Create(1), 1);
    EXPECT_EQ(refused.Connect("127.0.0.1", where.port), 0);

    EXPECT_EQ(s.Connect("127.0.0.1", port), 1);
    EXPECT_EQ(s.GetConnectLocalIP(), "127.0.0.1");
    EXPECT_EQ(s.Close(), 1);
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Close(), 1) << "closing twice does nothing";
    EXPECT_EQ(s.GetConnectLocalIP(), "");
    EXPECT_EQ(s.Create(1), 1) << "reused after Close";
    EXPECT_EQ(InitWindowsSockets(), 0);
    EXPECT_EQ(CleanWindowsSockets(), 0);
}

TEST_F(SocketTest, AcceptWithRestrictWaitsForItsLimit) {
    listen(server);
    EXPECT_EQ(server.AcceptWithRestrict(conn), 0) << "nobody came";
    EXPECT_GT(windows.pumps(), 0);

    CDSASock other;
    const std::uint16_t port = listen(other);
    RawPeer p;
    ASSERT_TRUE(p.connect(port));
    CDSASock accepted;
    EXPECT_EQ(other.AcceptWithRestrict(accepted), 1);
    EXPECT_EQ(accepted.PeerAddress().address, netio::kLoopbackAddress);
    EXPECT_EQ(accepted.SetKeepAlive(true), 1);
    accepted.Close();
    EXPECT_EQ(accepted.SetKeepAlive(true), 0);
}

TEST_F(SocketTest, ClosingTheListeningSocketEndsAWaitingAccept) {
    listen(server);
    // Starts at -1 so that the 0 expected below can only come from Accept returning.
    std::atomic<int> result{-1};
    std::thread acceptor([&] { result = server.Accept(conn); });
    netio::sleep_ms(20);  // most likely waiting in accept by now; either way it must end
    // Closing from this thread has to wake the accept in the other one; otherwise the join would
    // never return.
    server.Close();
    acceptor.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(conn.IsOpen());
}

TEST_F(SocketTest, TheAllowedPeerAddressIsCheckedWhenSet) {
    const std::uint16_t port = listen(server);
    EXPECT_EQ(server.SetAllowConnRemIP("localhost"), 0);
    EXPECT_EQ(server.SetAllowConnRemIP("1.2.3"), 0);
    EXPECT_EQ(server.SetAllowConnRemIP("127.0.0.2"), 1);

    // The stranger connects first and so stands first in the queue. A single AcceptWithRestrict
    // must close that connection and go on to the allowed one.
    RawPeer stranger, allowed;
    ASSERT_TRUE(stranger.connect(port, netio::kLoopbackAddress));
    ASSERT_TRUE(allowed.connect(port, 0x7F000002));
    ASSERT_EQ(server.AcceptWithRestrict(conn), 1);
    EXPECT_EQ(netio::ipv4_text(conn.PeerAddress().address), "127.0.0.2");
    EXPECT_TRUE(stranger.closed_by_other_side());

    EXPECT_EQ(server.SetAllowConnRemIP(""), 1) << "lifted";
    RawPeer anyone;
    ASSERT_TRUE(anyone.connect(port));
    CDSASock second;
    EXPECT_EQ(server.AcceptWithRestrict(second), 1);
}

}  // namespace
