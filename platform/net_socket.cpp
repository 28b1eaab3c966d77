/*
 * Wraps the system's IPv4 TCP calls, taking addresses and ports in host byte order and converting
 * them at the system call. A server goes through open_socket, set_reuse_address, bind_to,
 * listen_on and accept_on; a client through resolve_ipv4, open_socket and connect_to. Both then
 * use wait_readable, recv_some and send_some, and end with close_socket. No list of sockets is
 * kept: shutdown_accepted_reads finds them among the process's open descriptors.
 */
#include "platform/net_socket.h"

#include <arpa/inet.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace netio {

namespace {

sockaddr_in make_sockaddr(std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

}  // namespace

std::string ipv4_text(std::uint32_t address) {
    in_addr a{};
    a.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &a, text, sizeof text) ? std::string(text) : std::string();
}

int last_error() { return errno; }

int open_socket(int type) {
    if (type != kStreamType) {
        // No system call has failed here, so the code is set by hand for last_error().
        errno = EINVAL;
        return kNoSocket;
    }
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// Has to come before bind_to to have an effect; it lets a restarted server take its port while old
// connections are still in TIME_WAIT.
bool set_reuse_address(int fd) {
    int on = 1;
    return ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
}

bool set_keep_alive(int fd, bool on) {
    int v = on ? 1 : 0;
    return ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &v, sizeof v) == 0;
}

bool bind_to(int fd, std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa = make_sockaddr(address, port);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

bool listen_on(int fd, int backlog) { return ::listen(fd, backlog) == 0; }

namespace {

// One end of a socket's address: getsockname or getpeername.
bool address_of(int fd, Ipv4Address& out, int (*query)(int, sockaddr*, socklen_t*)) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // The family check rejects IPv6 and local sockets, whose addresses would be misread as IPv4.
    // shutdown_accepted_reads depends on it, as it tries every descriptor.
    if (query(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET) return false;
    out.address = ntohl(sa.sin_addr.s_addr);
    out.port = ntohs(sa.sin_port);
    return true;
}

}  // namespace

bool local_address(int fd, Ipv4Address& out) { return address_of(fd, out, ::getsockname); }

bool peer_address(int fd, Ipv4Address& out) { return address_of(fd, out, ::getpeername); }

int accept_on(int fd, Ipv4Address& peer) {
    for (;;) {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        int s = ::accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
        if (s >= 0) {
            peer.address = ntohl(sa.sin_addr.s_addr);
            peer.port = ntohs(sa.sin_port);
            return s;
        }
        if (errno != EINTR) return kNoSocket;
    }
}

Wait wait_readable(int fd, int timeout_ms) {
    using clock = std::chrono::steady_clock;
    // Fixed once, so that signals do not lengthen the wait: a limit of 500 ms interrupted after
    // 200 polls again for about 300.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        int left = -1;
        if (timeout_ms >= 0) {
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            left = rest < 0 ? 0 : static_cast<int>(rest);
        }
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, left);
        if (r > 0) {
            // poll counts a descriptor that is not open as an event; without this test it would
            // pass as Ready.
            if (p.revents & POLLNVAL) {
                errno = EBADF;
                return Wait::Failed;
            }
            return Wait::Ready;  // data, a closed peer or an error: the next call tells
        }
        if (r == 0) return Wait::TimedOut;
        if (errno != EINTR) return Wait::Failed;
    }
}

long recv_some(int fd, void* buf, std::size_t size) {
    for (;;) {
        ssize_t n = ::recv(fd, buf, size, 0);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -1;
    }
}

long send_some(int fd, const void* buf, std::size_t size) {
    for (;;) {
        ssize_t n = ::send(fd, buf, size, MSG_NOSIGNAL);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -1;
    }
}

// Compares with ASCII ranges, so the locale has no influence and a NUL or any non-ASCII byte is
// refused.
bool plain_host_name(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.front() == '-') return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool parse_dotted_ipv4(std::string_view text, std::uint32_t& address) {
    if (text.empty() || text.size() > 15) return false;
    const std::string s(text);
    in_addr a{};
    // inet_pton wants all four decimal parts, so "10.1" is refused. `address` is left unchanged on
    // failure.
    if (inet_pton(AF_INET, s.c_str(), &a) != 1) return false;
    address = ntohl(a.s_addr);
    return true;
}

bool resolve_ipv4(std::string_view host, std::uint32_t& address) {
    if (!plain_host_name(host)) return false;
    // A dotted address needs no name lookup.
    if (parse_dotted_ipv4(host, address)) return true;
    const std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return false;
    // The hints ask for AF_INET only, which makes this cast valid. Further addresses in the list
    // are not tried.
    address = ntohl(reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(list);
    return true;
}

bool connect_to(int fd, std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa = make_sockaddr(address, port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return true;
    if (errno != EINTR) return false;
    // An interrupted connect goes on in the background: wait for its end.
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        int r = ::poll(&p, 1, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        // poll only tells that the attempt has ended; SO_ERROR tells how. The value goes into
        // errno so that last_error() reports a refused connection as a direct connect would.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return false;
        errno = err;
        return err == 0;
    }
}

bool forget_arp_entry(std::uint32_t address) {
    const int saved = errno;
    // This socket carries no traffic; the ioctl merely needs a descriptor.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    arpreq req{};
    sockaddr_in sa = make_sockaddr(address, 0);
    std::memcpy(&req.arp_pa, &sa, sizeof sa);
    const bool done = ::ioctl(fd, SIOCDARP, &req) == 0;
    ::close(fd);
    // The removal often fails for lack of privileges; restoring errno keeps that from hiding an
    // earlier error.
    errno = saved;
    return done;
}

void close_socket(int fd, bool stream) {
    if (fd < 0) return;
    // Closing alone would not wake a thread blocked on the socket, hence the shutdown first.
    if (stream) ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// With port 8080, the listening socket also has local port 8080 but no peer, so it is skipped; an
// outgoing connection normally has another local port. Descriptors stay open: their owners still
// have to close them.
int shutdown_accepted_reads(std::uint16_t port) {
    int found = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Leaves only digits for std::stoi, which throws on other text.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int fd = std::stoi(name);
        Ipv4Address local, peer;
        // An accepted connection: its own port is the server's, and it has a peer.
        if (!local_address(fd, local) || local.port != port || !peer_address(fd, peer)) continue;
        ::shutdown(fd, SHUT_RD);
        ++found;
    }
    return found;
}

void sleep_ms(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace netio
