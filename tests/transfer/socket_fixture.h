#pragma once
// Sockets under test on the loopback address, with the waits of the socket
// layer shortened and the window calls recorded: a progress window titled
// "データ通信実行中" stands open unless a test closes it.

#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net_socket.h"
#include "platform/window_messages.h"
#include "tests/support/config_fixture.h"
#include "transfer/easy_socket.h"

struct RecordedPost {
    unsigned message;
    winmsg::WPARAM wparam;
    bool operator==(const RecordedPost&) const = default;
};

struct RecordedBox {
    winmsg::WindowId owner;
    std::string text, caption;
    unsigned style;
};

// The first of `count` ports in a row that nobody holds now, 0 when none
// was found. Taken below the range from which the system hands out ports,
// so that no socket of a test running beside picks one of them meanwhile.
inline std::uint16_t free_port_run(int count) {
    std::mt19937 rng(std::random_device{}());
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto base = static_cast<std::uint16_t>(20000 + rng() % 10000);
        bool all = true;
        for (int i = 0; i < count && all; ++i) {
            int fd = netio::open_socket(netio::kStreamType);
            all = netio::bind_to(fd, netio::kAnyAddress, static_cast<std::uint16_t>(base + i));
            netio::close_socket(fd, false);
        }
        if (all) return base;
    }
    return 0;
}

// What the socket layer did to the windows.
class WindowRecorder {
public:
    static constexpr winmsg::WindowId kProgressWindow = 77;

    WindowRecorder() : use_(hooks()) { state() = State{}; }
    ~WindowRecorder() { state() = State{}; }

    // Forgets what was recorded so far.
    void clear() {
        std::lock_guard l(mutex());
        state().posts.clear();
        state().boxes.clear();
        state().pumps = 0;
    }
    void close_progress_window() {
        std::lock_guard l(mutex());
        state().progress_open = false;
    }
    std::vector<RecordedPost> posts() {
        std::lock_guard l(mutex());
        return state().posts;
    }
    std::vector<RecordedBox> boxes() {
        std::lock_guard l(mutex());
        return state().boxes;
    }
    int pumps() {
        std::lock_guard l(mutex());
        return state().pumps;
    }

private:
    struct State {
        bool progress_open = true;
        std::vector<RecordedPost> posts;
        std::vector<RecordedBox> boxes;
        int pumps = 0;
    };
    static State& state() {
        static State s;
        return s;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static const winmsg::WindowHooks& hooks() {
        static const winmsg::WindowHooks h{
            [](std::string_view title) -> winmsg::WindowId {
                std::lock_guard l(mutex());
                return state().progress_open && title == winmsg::kComStsTitle ? kProgressWindow : 0;
            },
            [](winmsg::WindowId, unsigned, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT { return 0; },
            [](winmsg::WindowId w, unsigned m, winmsg::WPARAM wp, winmsg::LPARAM) {
                std::lock_guard l(mutex());
                if (w != kProgressWindow || !state().progress_open) return false;
                state().posts.push_back({m, wp});
                return true;
            },
            [](int) {
                std::lock_guard l(mutex());
                ++state().pumps;
                return 0;
            },
            [](winmsg::WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
                std::lock_guard l(mutex());
                state().boxes.push_back({owner, std::string(text), std::string(caption), style});
                return winmsg::IDOK;
            },
            [](bool) { return false; },
        };
        return h;
    }

    winmsg::ScopedWindowHooks use_;
};

// The far end of a connection: a plain socket that sends and receives raw
// bytes, whatever the socket layer's mode.
class RawPeer {
public:
    RawPeer() = default;
    ~RawPeer() { close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Connects to 127.0.0.1:port, from the local address `from` when given.
    bool connect(std::uint16_t port, std::uint32_t from = 0) {
        fd_ = netio::open_socket(netio::kStreamType);
        if (fd_ < 0) return false;
        if (from != 0 && !netio::bind_to(fd_, from, 0)) return false;
        return netio::connect_to(fd_, netio::kLoopbackAddress, port);
    }
    void send(std::string_view bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            long n = netio::send_some(fd_, bytes.data() + at, bytes.size() - at);
            ASSERT_GT(n, 0);
            at += static_cast<std::size_t>(n);
        }
    }
    // Waits (at most 5 s) until the other side has taken every byte sent,
    // so that its next receives find them all waiting.
    void wait_taken() {
        for (int i = 0; i < 5000; ++i) {
            int queued = 0;
            if (::ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued == 0) return;
            netio::sleep_ms(1);
        }
    }
    // Receives exactly n bytes (less when the connection ends first).
    std::string recv(std::size_t n) {
        std::string out;
        char buf[4096];
        while (out.size() < n) {
            if (netio::wait_readable(fd_, 5000) != netio::Wait::Ready) break;
            long got = netio::recv_some(fd_, buf, std::min(sizeof buf, n - out.size()));
            if (got <= 0) break;
            out.append(buf, static_cast<std::size_t>(got));
        }
        return out;
    }
    // True when the other side has closed and nothing is left to read.
    bool closed_by_other_side() {
        char c;
        return netio::wait_readable(fd_, 2000) == netio::Wait::Ready && netio::recv_some(fd_, &c, 1) == 0;
    }
    void close() {
        netio::close_socket(fd_, true);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        SocketWaits w;
        w.second_ms = 30;
        w.accept_limit_ms = 150;
        w.recv_start_pause_ms = 0;
        w.pump_pause_ms = 0;
        w.idle_slice_ms = 5;
        set_socket_waits(w);
        FirstSendflg = 2;
        key_clt = 0;
    }
    void TearDown() override {
        set_socket_waits(SocketWaits{});
        FirstSendflg = 0;
        QEL_KeyDestroy(key_clt.exchange(0));
    }

    // A listening socket on 127.0.0.1 at a port of the system's choice.
    std::uint16_t listen(CDSASock& listener) {
        EXPECT_EQ(listener.Create(1), 1);
        SocketBinding b;
        b.address = netio::kLoopbackAddress;
        b.backlog = 4;
        EXPECT_EQ(listener.StartServer(b), 1);
        return b.port;
    }

    // `conn` is the accepted end of a connection from `peer`.
    void connect_pair() {
        const std::uint16_t port = listen(server);
        ASSERT_TRUE(peer.connect(port));
        ASSERT_EQ(server.Accept(conn), 1);
    }

    ScopedConfigFolder config;  // the built-in unit key
    WindowRecorder windows;
    CDSASock server;
    CDSASock conn;
    RawPeer peer;
};
