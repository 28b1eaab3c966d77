/*
 * Moves bytes over TCP, in clear or enciphered, with a key and a mode that every socket of the
 * process shares. A socket is filled by Create, Attach or an accept, and the calls that move data
 * work on the handle it holds until Close gives it up. Receives decipher what arrived, and sends
 * encipher the caller's buffer before the first byte leaves. The line readers share one template
 * and differ only in how they wait for a byte. The derived class waits in short slices and pumps
 * window messages between them, so a long transfer does not freeze the windows.
 */
#include "transfer/easy_socket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

std::atomic<int> FirstSendflg{0};
std::atomic<QEL_HANDLE> key_clt{0};

namespace {

constexpr int kChunk = 1024;
// Used in two ways: as the most messages that one PumpMessages call is asked to handle, and in
// WaitForRecv2 as the number of single-message pumps after a receive.
constexpr int kPumpBatch = 10;
constexpr std::size_t kMaxAddressLength = 45;

constexpr char kCaptionError[] = "\x83\x47\x83\x89\x81\x5b";  // エラー
constexpr char kBindFailed[] =                                 // \nバインドに失敗しました。\nerr:%d
    "\n\x83\x6f\x83\x43\x83\x93\x83\x68\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\nerr:%d";
constexpr char kListenFailed[] =  // \n接続に失敗しました。\n
    "\n\x90\xda\x91\xb1\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n";

// Guards g_waits, whose several fields could otherwise be read half changed. Readers get a copy,
// so a wait already under way keeps the values it started with.
std::mutex g_waits_mutex;
SocketWaits g_waits;
std::atomic<SendFunction> g_send{nullptr};

long send_some(int fd, const char* buf, int size) {
    // The pointer is loaded once, so the null test and the call use the same function even if
    // set_send_function swaps it in between.
    const SendFunction f = g_send.load();
    return f != nullptr ? f(fd, buf, static_cast<std::size_t>(size))
                        : netio::send_some(fd, buf, static_cast<std::size_t>(size));
}

// `time` seconds in milliseconds; -1 (no limit) for 0 or less.
int limit_of(int time) {
    // With second_ms at 1000, a time of 30 gives 30000. A time of 3000000 would give 3000000000,
    // which does not fit an int, so the product is formed in 64 bits and cut to 0x7FFFFFFF.
    if (time <= 0) return -1;
    const long long ms = static_cast<long long>(time) * socket_waits().second_ms;
    return static_cast<int>(std::min<long long>(ms, 0x7FFFFFFF));
}

// Deciphers n bytes in place; the cipher call reports success as 0. With nothing to decipher it
// succeeds without touching the key, so a closed peer or an empty receive is not turned into an
// error when there is no key.
bool decipher(char* buf, int n) {
    if (n <= 0) return true;
    auto* p = reinterpret_cast<unsigned char*>(buf);
    return QEL_RecvDecrypt(key_clt.load(), n, p, p) == 0;
}

bool encipher(char* buf, int n) {
    if (n <= 0) return true;
    auto* p = reinterpret_cast<unsigned char*>(buf);
    return QEL_SendEncrypt(key_clt.load(), n, p, p) == 0;
}

// Sends every byte unless the connection fails: the bytes sent or -1.
int send_all(int fd, const char* buf, int size) {
    int total = 0;
    while (total < size) {
        long n = send_some(fd, buf + total, size - total);
        if (n < 0) return -1;
        // A send of 0 bytes ends the loop instead of spinning, so the result can be less than size
        // without being -1. Callers that need the whole buffer sent must compare the two.
        if (n == 0) break;
        total += static_cast<int>(n);
    }
    return total;
}

void post_step(int total) {
    winmsg::PostToTitle(winmsg::kComStsTitle, winmsg::WM_PRG_STEP, static_cast<winmsg::WPARAM>(total));
}

// The shared rules of the line readers. `next` reads one byte: 1, 0 for a
// closed peer, -1 for an error, -2 for a wait that ran out. Returns the
// length of the line, or the negative code that ended it.
template <typename Next, typename After>
int read_line(char* buf, int size, Next next, After after_byte, int& ended) {
    // ended stays 1 when the line was completed or cut at the buffer's end; otherwise it holds the
    // code from next that stopped the reading. The count alone cannot tell a blank line from a
    // closed peer, as both give 0.
    ended = 1;
    int count = 0;
    char prev = 0;
    for (;;) {
        char c = 0;
        const int r = next(c);
        if (r <= 0) {
            buf[count] = '\0';
            ended = r;
            return count;
        }
        // The CR was stored when it came, so it is taken back here. For "ab" CR LF, count is 3
        // when the LF arrives, drops to 2, and the NUL overwrites the CR.
        if (prev == '\r' && c == '\n') {
            --count;
            buf[count] = '\0';
            return count;
        }
        buf[count++] = c;
        prev = c;
        // Leaves room for the NUL, which is why callers refuse a size below 2: with size 2, one
        // byte is stored and the line ends at once.
        if (count >= size - 1) {
            buf[count] = '\0';
            return count;
        }
        after_byte();
    }
}

}  // namespace

int InitWindowsSockets() { return 0; }
int CleanWindowsSockets() { return 0; }

SocketWaits socket_waits() {
    std::lock_guard lock(g_waits_mutex);
    return g_waits;
}

void set_socket_waits(const SocketWaits& waits) {
    std::lock_guard lock(g_waits_mutex);
    g_waits = waits;
}

SendFunction set_send_function(SendFunction send) { return g_send.exchange(send); }

// ---------------------------------------------------------------- CEasySocket

CEasySocket::~CEasySocket() { Close(); }

int CEasySocket::Create(int type) {
    if (IsOpen()) return 0;
    int fd = netio::open_socket(type);
    if (fd == netio::kNoSocket) return 0;
    m_hSocket = fd;
    m_nType = type;
    return 1;
}

// The object owns fd from here on and closes it. The type is set to stream so that Close treats it
// like a socket made by Create.
int CEasySocket::Attach(int fd) {
    if (IsOpen() || fd < 0) return 0;
    m_hSocket = fd;
    m_nType = netio::kStreamType;
    return 1;
}

void CEasySocket::ShowError(std::string_view text) const {
    winmsg::MessageBox(m_hParent, text, kCaptionError, winmsg::MB_OK | winmsg::MB_ICONEXCLAMATION);
}

int CEasySocket::StartServer(SocketBinding& server) {
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket) return 0;
    if (!netio::set_reuse_address(fd)) return 0;

    bool bound = false;
    // With a wanted port of 8080 and five tries, 8080 to 8084 are tested. The caller's binding is
    // advanced along the way, so after five failures it holds 8085.
    for (int attempt = 0; attempt < server.ports_tried && !bound; ++attempt) {
        bound = netio::bind_to(fd, server.address, server.port);
        if (!bound) {
            if (server.port == 0xFFFF) break;  // no port above the last one
            ++server.port;
        }
    }
    // Read right after the last failed bind, before another call can replace it. The message box
    // therefore shows the error of the numbered ports, even when the bind to port 0 was tried as
    // well.
    const int err = netio::last_error();
    if (!bound && server.any_port_last) bound = netio::bind_to(fd, server.address, 0);
    if (!bound) {
        char text[128];
        std::snprintf(text, sizeof text, kBindFailed, err);
        ShowError(text);
        return 0;
    }
    if (!netio::listen_on(fd, server.backlog)) {
        ShowError(kListenFailed);
        return 0;
    }
    netio::Ipv4Address local;
    // Needed above all after a bind to port 0, where only the socket itself knows which port the
    // system chose.
    if (netio::local_address(fd, local)) server.port = local.port;
    return 1;
}

int CEasySocket::AcceptOne(CEasySocket& sock) {
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket || sock.IsOpen()) return 0;
    netio::Ipv4Address peer;
    int s = netio::accept_on(fd, peer);
    if (s == netio::kNoSocket) return 0;
    // The comparison is between texts, so the stored address must be spelled exactly as ipv4_text
    // writes it; SetAllowConnRemIP sees to that.
    if (!m_csRemoteAllowedIP.empty() && netio::ipv4_text(peer.address) != m_csRemoteAllowedIP) {
        netio::close_socket(s, true);
        return -1;
    }
    sock.m_hSocket = s;
    sock.m_peer = peer;
    sock.m_nType = m_nType;
    return 1;
}

int CEasySocket::Accept(CEasySocket& sock) {
    for (;;) {
        int r = AcceptOne(sock);
        // Only -1, a peer turned away, goes round again; a failure (0) ends the wait.
        if (r >= 0) return r;
    }
}

int CEasySocket::Connect(std::string_view address, int port) {
    if (address.size() > kMaxAddressLength) return 0;
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket || port < 0 || port > 0xFFFF) return 0;
    std::uint32_t ip = 0;
    if (!netio::resolve_ipv4(address, ip)) return 0;
    // A main unit that was replaced keeps its address: forget the old
    // hardware address first. Refused without privileges; go on anyway.
    netio::forget_arp_entry(ip);
    // A failed connection leaves the socket in this object, so Create returns 0 until Close has
    // been called.
    return netio::connect_to(fd, ip, static_cast<std::uint16_t>(port)) ? 1 : 0;
}

int CEasySocket::Recv(char* buf, int size) {
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket || buf == nullptr || size < 0) return -1;
    long n = netio::recv_some(fd, buf, static_cast<std::size_t>(size));
    if (n > 0 && FirstSendflg.load() != 2 && !decipher(buf, static_cast<int>(n))) return -1;
    return static_cast<int>(n);
}

int CEasySocket::RecvByte(char& c) {
    int n = Recv(&c, 1);
    return n > 0 ? 1 : n;
}

int CEasySocket::ReadLine(char* buf, int size) {
    if (buf == nullptr || size < 2) return -1;
    int ended = 0;
    int count = read_line(buf, size, [&](char& c) { return RecvByte(c); }, [] {}, ended);
    return ended < 0 ? -1 : count;
}

// The limit applies to each byte and not to the line, so a peer that sends slowly can hold the
// call for many times `time` seconds.
int CEasySocket::ReadLine2(char* buf, int size, int time) {
    if (buf == nullptr || size < 2) return -1;
    const int limit = limit_of(time);
    int ended = 0;
    int count = read_line(
        buf, size,
        [&](char& c) {
            switch (netio::wait_readable(m_hSocket.load(), limit)) {
                // Kept apart from -2 so that a failed wait gives -1 while a wait that ran out
                // still returns the text read so far.
                case netio::Wait::Failed: return -3;
                case netio::Wait::TimedOut: return -2;
                case netio::Wait::Ready: break;
            }
            return RecvByte(c);
        },
        [] {}, ended);
    // A wait that ran out ends the line; a failed wait or receive is an error.
    return ended == -1 || ended == -3 ? -1 : count;
}

int CEasySocket::WaitForRecv(char* buf, int size, int time) {
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket || buf == nullptr || size < 0) return -1;
    netio::sleep_ms(socket_waits().recv_start_pause_ms);
    const int limit = limit_of(time);
    int total = 0;
    while (total < size) {
        netio::Wait w = netio::wait_readable(fd, limit);
        if (w == netio::Wait::Failed) return -1;
        if (w == netio::Wait::TimedOut) break;
        long n = netio::recv_some(fd, buf + total, static_cast<std::size_t>(size - total));
        if (n < 0) return -1;
        if (n == 0) break;
        total += static_cast<int>(n);
    }
    // Deciphering is done once, over all that arrived. A return of -1 from the loop above leaves
    // the bytes received so far in buf still enciphered.
    if (FirstSendflg.load() != 2 && !decipher(buf, total)) return -1;
    return total;
}

int CEasySocket::Send(char* buf, int size) {
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket || buf == nullptr || size < 0) return -1;
    if (FirstSendflg.load() == 0 && !encipher(buf, size)) return -1;
    // A short send is continued: the peer's keystream must see every byte.
    return send_all(fd, buf, size);
}

int CEasySocket::SendLine(std::string_view str) {
    // Send may encipher in place, so the text is copied and the caller's characters stay as they
    // were. The result counts the CR LF: "OK" gives 4 when all is sent.
    std::string line(str);
    line += "\r\n";
    return Send(line.data(), static_cast<int>(line.size()));
}

int CEasySocket::Close() {
    // The exchange hands the descriptor to one caller only. A second Close, or the destructor
    // after a Close, finds kNoSocket and cannot close a number that the system has since given to
    // another socket.
    const int fd = m_hSocket.exchange(netio::kNoSocket);
    if (fd != netio::kNoSocket) netio::close_socket(fd, m_nType == netio::kStreamType);
    return 1;
}

std::string CEasySocket::GetConnectLocalIP() const {
    netio::Ipv4Address local;
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket || !netio::local_address(fd, local)) return {};
    return netio::ipv4_text(local.address);
}

// ------------------------------------------------------------------- CDSASock

netio::Wait CDSASock::WaitPumping(int limit_ms) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    // At least 1 ms, so that a slice set to 0 does not turn the wait into a busy loop.
    const int slice = std::max(1, socket_waits().idle_slice_ms);
    for (;;) {
        int wait = slice;
        // With a limit of 120 and slices of 50, the waits are about 50, 50 and 20 ms, and then the
        // time is up. A limit of 0 times out without looking at the socket.
        if (limit_ms >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
            if (spent >= limit_ms) return netio::Wait::TimedOut;
            wait = static_cast<int>(std::min<long long>(slice, limit_ms - spent));
        }
        // The handle is loaded anew on each pass, so a Close made while messages were pumped is
        // seen by the next wait.
        netio::Wait w = netio::wait_readable(m_hSocket.load(), wait);
        if (w != netio::Wait::TimedOut) return w;
        winmsg::PumpMessages(kPumpBatch);
    }
}

int CDSASock::ReadLine(char* buf, int size) {
    if (buf == nullptr || size < 2) return -1;
    int ended = 0;
    int count = read_line(
        buf, size,
        [&](char& c) {
            if (WaitPumping(-1) == netio::Wait::Failed) return -1;
            return RecvByte(c);
        },
        [] { winmsg::PumpMessages(kPumpBatch); }, ended);
    return ended < 0 ? -1 : count;
}

int CDSASock::ReadLine1(char* buf, int size, int& time) {
    if (buf == nullptr || size < 2) return -1;
    const int limit = limit_of(time);
    int ended = 0;
    int count = read_line(
        buf, size,
        [&](char& c) {
            switch (WaitPumping(limit)) {
                case netio::Wait::Failed: return -1;
                case netio::Wait::TimedOut: return -2;
                case netio::Wait::Ready: break;
            }
            return RecvByte(c);
        },
        [] { winmsg::PumpMessages(kPumpBatch); }, ended);
    if (ended == -2) {
        // The -1 is how a caller tells a wait that ran out from an error. It must set the variable
        // again before reusing it, because a time of -1 means no limit on the next call.
        time = -1;
        return -1;
    }
    return ended < 0 ? -1 : count;
}

int CDSASock::RecvWait(char* buf, int size, int& time) {
    if (!IsOpen() || buf == nullptr || size < 0) return -1;
    switch (WaitPumping(limit_of(time))) {
        case netio::Wait::Failed: return -1;
        case netio::Wait::TimedOut: time = -1; return -1;
        case netio::Wait::Ready: break;
    }
    return Recv(buf, size);
}

int CDSASock::WaitForRecv2(char* buf, int size, int time, bool blnProgbar) {
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket || buf == nullptr || size < 0) return -1;
    const SocketWaits waits = socket_waits();
    netio::sleep_ms(waits.recv_start_pause_ms);
    const int limit = limit_of(time);
    int total = 0;
    int receives = 0;
    while (total < size) {
        netio::Wait w = WaitPumping(limit);
        if (w == netio::Wait::Failed) return -1;
        if (w == netio::Wait::TimedOut) break;
        const int want = std::min(size - total, kChunk);
        long n = netio::recv_some(fd, buf + total, static_cast<std::size_t>(want));
        if (n < 0) return -1;
        if (n == 0) break;
        total += static_cast<int>(n);
        // Counts receives, not bytes: with full chunks the posts come at 10240, 20480 and so on.
        // The final total is posted only if it falls on a tenth receive.
        if (blnProgbar && ++receives % 10 == 0) post_step(total);
        // Ten pumps with a 10 ms pause each add about 100 ms to every receive at the default
        // waits.
        for (int i = 0; i < kPumpBatch; ++i) {
            winmsg::PumpMessages(1);
            netio::sleep_ms(waits.pump_pause_ms);
        }
    }
    if (!decipher(buf, total)) return -1;
    return total;
}

int CDSASock::Send2(char* buf, int size, bool blnProgbar) {
    const int fd = m_hSocket.load();
    if (fd == netio::kNoSocket || buf == nullptr || size < 0) return -1;
    if (!encipher(buf, size)) return -1;
    // The first chunk goes out before the loop and posts nothing. For 2500 bytes sent in full
    // chunks, the posts are 2048 and 2500; a buffer of up to 1024 bytes sent at once posts none.
    long n = send_some(fd, buf, std::min(size, kChunk));
    if (n < 0) return -1;
    int total = static_cast<int>(n);
    while (total < size && n > 0) {
        n = send_some(fd, buf + total, std::min(size - total, kChunk));
        if (n < 0) return -1;
        total += static_cast<int>(n);
        if (blnProgbar) post_step(total);
    }
    return total;
}

int CDSASock::AcceptWithRestrict(CEasySocket& sock) {
    using clock = std::chrono::steady_clock;
    const int limit = socket_waits().accept_limit_ms;
    // Fixed once, before the loop, so refused peers cannot stretch the wait: one turned away after
    // 5 of 20 seconds leaves 15 for the allowed one.
    const auto deadline = clock::now() + std::chrono::milliseconds(limit);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return 0;
        if (WaitPumping(static_cast<int>(left)) != netio::Wait::Ready) return 0;
        int r = AcceptOne(sock);
        if (r >= 0) return r;  // a refused peer: wait on for the allowed one
    }
}

int CDSASock::SetKeepAlive(bool blnAlive) {
    const int fd = m_hSocket.load();
    return fd != netio::kNoSocket && netio::set_keep_alive(fd, blnAlive) ? 1 : 0;
}

int CDSASock::SetAllowConnRemIP(std::string_view szRemoteIP) {
    if (szRemoteIP.empty()) {
        m_csRemoteAllowedIP.clear();
        return 1;
    }
    std::uint32_t ip = 0;
    // Writing the parsed address back must give the same text, since AcceptOne compares texts and
    // another spelling would never match a peer. A refused text leaves the earlier restriction in
    // force.
    if (!netio::parse_dotted_ipv4(szRemoteIP, ip) || netio::ipv4_text(ip) != szRemoteIP) return 0;
    m_csRemoteAllowedIP = std::string(szRemoteIP);
    return 1;
}
