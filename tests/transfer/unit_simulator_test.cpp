// The simulated main unit itself: what it refuses, what it sends, how it
// connects back, and the program vq-unit-sim run as a process of its own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/encode.h"
#include "tests/transfer/transfer_fixture.h"

// POSIX leaves this declaration to the program. posix_spawn is given it so that the child runs
// with the environment of the test.
extern char** environ;

namespace {

using SimulatorTest = TransferTest;

// The 128 digits of fresh key material, and its handle for deciphering.
std::string key_digits(QEL_HANDLE& key) {
    unsigned char material[64];
    // The call fills the 64 bytes, which is why they have no initial value; at two digits a byte
    // they become 128. The caller owns the handle and has to destroy it.
    key = QEL_KeyCreate(material);
    std::string hex;
    for (unsigned char b : material) hex += CEncode::bin2hex(b);
    return hex;
}

TEST_F(SimulatorTest, RefusesAMalformedLoginRequest) {
    QEL_HANDLE key = 0;
    const std::string hex = key_digits(key);
    std::string lower = hex;
    // The cast to unsigned char keeps a negative char away from tolower, for which it would be
    // undefined.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string head = "GET /connection.xml HTTP/1.1\r\n";
    // The last member is the end of the event text the unit must report, so a case passes only
    // when it is refused for the expected reason. Dropping one digit and adding a header after the
    // key both end as "length", since the request no longer has its exact size.
    const struct {
        const char* name;
        std::string request;
        bool then_close;
        const char* why;
    } cases[] = {
        {"lower-case digits", head + "CryptoKey: " + lower + "\r\n\r\n", false, "key digits"},
        {"not hexadecimal", head + "CryptoKey: " + std::string(128, 'G') + "\r\n\r\n", false, "key digits"},
        {"127 digits", head + "CryptoKey: " + hex.substr(1) + "\r\n\r\n", false, "length"},
        {"a Host header first", head + "Host: unit\r\nCryptoKey: " + hex + "\r\n\r\n", false, "request line or header"},
        {"a header after the key", head + "CryptoKey: " + hex + "\r\nHost: unit\r\n\r\n", false, "length"},
        {"another path", "GET /Connection.xml HTTP/1.1\r\nCryptoKey: " + hex + "\r\n\r\n", false,
         "request line or header"},
        {"HTTP/1.0", "GET /connection.xml HTTP/1.0\r\nCryptoKey: " + hex + "\r\n\r\n", false,
         "request line or header"},
        {"no blank line", head + "CryptoKey: " + hex + "\r\n", false, "wait ran out"},
        {"endless", std::string(1500, 'x'), false, "too long"},
        {"closed half way", head, true, "closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimUnit u;
        SimUnitOptions o;
        // The case without a blank line is refused only when this wait has run out, so a short
        // wait keeps the test quick.
        o.request_wait_ms = 100;
        ASSERT_TRUE(u.start(o));
        RawPeer pc;
        ASSERT_TRUE(pc.connect(u.port()));
        pc.send(c.request);
        if (c.then_close) pc.close();
        EXPECT_TRUE(u.wait_for(std::string("request refused: ") + c.why)) << ::testing::PrintToString(u.events());
        // Where the test has closed its own end there is no socket left to watch, so the unit's
        // close is checked for the other cases.
        if (!c.then_close) {
            EXPECT_TRUE(pc.closed_by_other_side()) << "closed without an answer";
        }
        EXPECT_TRUE(u.reply_plain().empty());
        // The unit keeps at most the first 1024 bytes. That cuts the 1500 of the endless case; the
        // other requests are shorter and are compared whole.
        EXPECT_EQ(u.login_request(), c.request.substr(0, 1024));
    }
    QEL_KeyDestroy(key);
}

// The request goes out through a raw socket instead of the transfer object, so the bytes in both
// directions can be compared exactly.
TEST_F(SimulatorTest, AnswersTheExactRequestEnciphered) {
    QEL_HANDLE key = 0;
    const std::string request = "GET /connection.xml HTTP/1.1\r\nCryptoKey: " + key_digits(key) + "\r\n\r\n";
    SimUnitOptions o;
    o.password = "5555";
    ASSERT_TRUE(unit.start(o));
    RawPeer pc;
    ASSERT_TRUE(pc.connect(unit.port()));
    pc.send(request);
    ASSERT_TRUE(unit.wait_for("reply sent"));
    const std::string plain = unit.reply_plain();
    const std::string doc = SimUnit::document(o);
    EXPECT_EQ(plain, "HTTP/1.1 200 OK\r\nServer: Qv\r\nConnection: Keep-Alive\r\nContent-Length: " +
                         std::to_string(doc.size()) + "\r\n\r\n" + doc);
    EXPECT_NE(doc.find("<password>5555</password>\r\n<log_port>50010</log_port>\r\n</root>\r\n"), std::string::npos);
    // Enciphering keeps the length, so the size of the plain reply is also the number of bytes to
    // read from the wire.
    std::string wire = pc.recv(plain.size());
    ASSERT_EQ(wire, unit.reply_wire());
    EXPECT_NE(wire, plain);
    auto* p = reinterpret_cast<unsigned char*>(wire.data());
    // Source and target are the same buffer, so this turns the wire bytes into plain text. The
    // comparisons with the enciphered form have to come before it.
    ASSERT_EQ(QEL_RecvDecrypt(key, static_cast<int>(wire.size()), p, p), 0);
    EXPECT_EQ(wire, plain) << "the PC's key deciphers it";
    QEL_KeyDestroy(key);
    pc.close();
    // The unit reports its events while the test runs; comparing the list before the session has
    // ended could find it short.
    EXPECT_TRUE(unit.wait_for("session end"));
    EXPECT_EQ(unit.events(), (std::vector<std::string>{"accepted", "request ok", "reply sent", "session end"}));
}

TEST_F(SimulatorTest, ARefusedConnectBackEndsTheSessionQuietly) {
    SimUnitOptions o;
    {
        CDSASock gone;
        // Listening for a moment yields a port number that was free just now. Once the socket is
        // gone nothing answers there, and the connection back is refused.
        o.connect_back_port = listen(gone);
    }  // the probe has closed its listening socket
    o.connect_back_delay_ms = 20;
    // The login itself succeeds; the refused connection back shows only in the unit's events.
    ASSERT_EQ(login(o), 1);
    EXPECT_TRUE(unit.wait_for("session end"));
    EXPECT_EQ(unit.events(),
              (std::vector<std::string>{"accepted", "request ok", "reply sent", "connect back refused", "session end"}));

    // The unit serves the next login.
    CTCPFileTransfer again;
    // The steps of login_with are repeated by hand because that helper would start the unit again,
    // while this login must meet the one already running. The first client's socket goes first,
    // then its key.
    t.m_pClientSock.reset();
    windows.clear();
    // key_clt is shared by the transfer objects. Exchanging it for 0 takes the old handle out
    // before it is destroyed, so it cannot be destroyed a second time.
    QEL_KeyDestroy(key_clt.exchange(0));
    again.m_pClientSock = std::make_unique<CDSASock>();
    ASSERT_EQ(again.m_pClientSock->Create(1), 1);
    ASSERT_EQ(again.m_pClientSock->Connect("127.0.0.1", unit.port()), 1);
    key_clt = QEL_KeyCreate(again.m_abKeyBlob.data());
    again.m_nState = 1;
    again.SetRoot(root_.string());
    EXPECT_EQ(again.GetRemoteHostInfo(), 1);
    // The first login has already left one "accepted" event, so the wait asks for the second.
    EXPECT_TRUE(unit.wait_for("accepted", 5000, 2));
}

TEST_F(SimulatorTest, AConnectionBackThatThePcClosesEndsTheSession) {
    SimUnitOptions o;
    CDSASock listener;
    o.connect_back_port = listen(listener);
    o.connect_back_delay_ms = 30;
    ASSERT_EQ(login(o), 1);
    CDSASock data;
    ASSERT_EQ(listener.AcceptWithRestrict(data), 1);
    EXPECT_EQ(data.PeerAddress().address, netio::kLoopbackAddress);
    data.Close();
    EXPECT_TRUE(unit.wait_for("session end"));
    EXPECT_EQ(unit.events(), (std::vector<std::string>{"accepted", "request ok", "reply sent", "connected back",
                                                       "data closed", "session end"}));
    // The PC closed the connection without sending, so the unit has nothing recorded.
    EXPECT_EQ(unit.data_received(), "");
}

TEST_F(SimulatorTest, FaultNames) {
    SimFault f = SimFault::None;
    EXPECT_TRUE(sim_fault_from_name("stalled-body", f));
    EXPECT_EQ(f, SimFault::StalledBody);
    EXPECT_TRUE(sim_fault_from_name("close", f));
    EXPECT_EQ(f, SimFault::CloseAtOnce);
    // The names are matched with their case: "close" is known and "Close" is not.
    EXPECT_FALSE(sim_fault_from_name("Close", f));
}

// ------------------------------------------------------ vq-unit-sim as a process

class UnitProcess {
public:
    // Starts the program with its standard output on a pipe that line() reads. When the pipe
    // cannot be made, the members keep their initial values, so line() gives "" and wait() gives
    // -1.
    explicit UnitProcess(std::vector<std::string> args) {
        args.insert(args.begin(), VQ_UNIT_SIM_PROGRAM);
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not grow or change between this
        // loop and the spawn. The null at the end is required by posix_spawn.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        // The child gives up the read end it inherited; otherwise it would itself count as a
        // reader of its own output.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // A failed spawn sets pid_ to -1, so the destructor neither signals nor waits for a
        // process that does not exist.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The parent's copy of the write end is closed by now. While it stayed open, reading would
        // block after the child's exit instead of reaching the end.
        out_ = ::fdopen(fds[0], "r");
    }
    // A process nobody has waited for is asked to end and then reaped, so a test that stops early
    // leaves neither a running program nor a zombie. The stream is closed last.
    ~UnitProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            wait();
        }
        if (out_ != nullptr) std::fclose(out_);
    }
    // A copy would signal the same process and close the same stream a second time.
    UnitProcess(const UnitProcess&) = delete;
    UnitProcess& operator=(const UnitProcess&) = delete;

    // The next line of its output, without the line end; "" at the end.
    std::string line() {
        // A line longer than 511 characters comes back in pieces. An empty line looks the same as
        // the end of the output.
        char buf[512];
        if (out_ == nullptr || std::fgets(buf, sizeof buf, out_) == nullptr) return {};
        std::string s(buf);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Waits for the end: the exit status, or -1.
    int wait() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        // Once reaped, the number may be given to another process, so it is forgotten here. A
        // second call, or the destructor after it, then finds nothing to do; a child ended by a
        // signal gives -1.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
};

TEST_F(SimulatorTest, LoginAgainstTheUnitProgram) {
    UnitProcess sim({"--sessions", "1", "--fw-ver", "5.10", "--dev-type", "Qv/L(PRKA)", "--password", "4321",
                     "--log-port", "50020", "--piece", "9", "--no-content-length"});
    // The program chooses its port and prints it as its first line, "port " and the number.
    // Reading that line also makes the test wait until the port is known.
    const std::string first = sim.line();
    ASSERT_TRUE(first.starts_with("port ")) << first;
    const int port = std::stoi(first.substr(5));

    t.SetRoot(root_.string());
    t.m_hMsgWnd = kOwner;
    t.m_pClientSock = std::make_unique<CDSASock>();
    ASSERT_EQ(t.m_pClientSock->Create(1), 1);
    ASSERT_EQ(t.m_pClientSock->Connect("127.0.0.1", port), 1);
    key_clt = QEL_KeyCreate(t.m_abKeyBlob.data());
    t.m_nState = 1;
    ASSERT_EQ(t.GetRemoteHostInfo(), 1) << the_message();
    EXPECT_EQ(t.m_strFwVer, "5.10");
    EXPECT_EQ(t.m_strDevType, "Qv/L(PRKA)");
    EXPECT_EQ(t.m_strUnitPassword, "4321");
    EXPECT_EQ(t.m_nLogPort, 50020);
    // Closing the connection lets the session end. With --sessions 1 the program then exits, which
    // ends its output and with it the loop below.
    t.m_pClientSock->Close();

    std::vector<std::string> events;
    for (std::string l = sim.line(); !l.empty(); l = sim.line()) events.push_back(l);
    EXPECT_EQ(sim.wait(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"event: accepted", "event: request ok", "event: reply sent",
                                                "event: session end"}));
}

TEST_F(SimulatorTest, UnitProgramRefusesBadArguments) {
    UnitProcess sim({"--fault", "no-such-fault"});
    // The standard error goes to /dev/null, so a complaint printed there does not show; the
    // standard output must end without a line, and the exit status is 2.
    EXPECT_EQ(sim.line(), "");
    EXPECT_EQ(sim.wait(), 2);
}

}  // namespace
