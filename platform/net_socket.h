#pragma once
// IPv4 TCP sockets on the system's socket interface: the few calls that the
// socket classes of the transfer and the browser server are built on. A
// socket is its descriptor; -1 is none. Interrupted calls are resumed;
// writes to a connection that the peer has closed fail instead of raising a
// signal. Failures leave the system's error code in last_error().

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace netio {

inline constexpr int kNoSocket = -1;

// The system's type number of a stream socket, as callers pass it to
// open_socket.
inline constexpr int kStreamType = 1;

// An IPv4 address and port in host byte order.
struct Ipv4Address {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

inline constexpr std::uint32_t kAnyAddress = 0;             // every local address
inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;  // 127.0.0.1

// The address in dotted form.
std::string ipv4_text(std::uint32_t address);

// The system's error code of the last failed call of this thread.
int last_error();

// An IPv4 socket of the type (kStreamType: TCP), not inherited by child
// processes; -1 on failure.
int open_socket(int type);

bool set_reuse_address(int fd);
bool set_keep_alive(int fd, bool on);

// Binds to the address and port (port 0: one that the system chooses).
bool bind_to(int fd, std::uint32_t address, std::uint16_t port);
bool listen_on(int fd, int backlog);
// The local address and port of a bound or connected socket.
bool local_address(int fd, Ipv4Address& out);
// The address and port of the other end of a connected socket.
bool peer_address(int fd, Ipv4Address& out);

// Accepts a waiting connection; the new socket, or -1.
int accept_on(int fd, Ipv4Address& peer);

enum class Wait { Ready, TimedOut, Failed };

// Waits until the socket can be read (data, a closed peer, an error or, for
// a listening socket, a connection). A negative limit waits without limit.
Wait wait_readable(int fd, int timeout_ms);

// One receive; the bytes received, 0 when the peer has closed, -1 on error.
long recv_some(int fd, void* buf, std::size_t size);
// One send; the bytes sent (possibly fewer than asked), -1 on error.
long send_some(int fd, const void* buf, std::size_t size);

// True when `host` is a plain host name or dotted address: letters, digits,
// '-', '_' and '.', not starting with '-', at most 253 characters.
bool plain_host_name(std::string_view host);

// A dotted IPv4 address ("192.168.0.1") to its value; false for anything else.
bool parse_dotted_ipv4(std::string_view text, std::uint32_t& address);

// The first IPv4 address of a plain host name or dotted address.
bool resolve_ipv4(std::string_view host, std::uint32_t& address);

// Connects a stream socket; waits as long as the system does.
bool connect_to(int fd, std::uint32_t address, std::uint16_t port);

// Removes the address's entry from the system's ARP cache, so that the next
// connection asks anew. That needs privileges that a desktop user does not
// have; the result says whether the entry was removed, and callers go on
// either way.
bool forget_arp_entry(std::uint32_t address);

// Shuts a stream socket down in both directions (this also wakes a thread
// that waits in accept on it) and closes it.
void close_socket(int fd, bool stream);

// Ends the reading side of every connection that this process accepted on
// the local port: a thread that waits to read from one sees the peer closed.
// Writing is not affected. Returns how many connections were found.
int shutdown_accepted_reads(std::uint16_t port);

// Sleeps for the milliseconds (nothing for 0 or less).
void sleep_ms(int ms);

}  // namespace netio
