/*
 * Checks the socket layer: which host names it accepts, how dotted addresses turn into numbers and
 * back, and one loopback connection from opening to closing. Addresses are 32-bit values with the
 * first number in the highest byte. The connection test runs in one thread and depends on its
 * order: bind, listen, connect, accept, then close the server side before the client writes.
 */
#include "platform/net_socket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NetSocket, OnlyPlainHostNamesAndDottedAddresses) {
    for (const char* ok : {"192.168.0.10", "main-unit", "unit_1.example.lan", "Localhost"}) {
        EXPECT_TRUE(netio::plain_host_name(ok)) << ok;
    }
    // A hyphen is refused only in front, since "main-unit" passes above.
    for (const char* bad : {"", "-d", "a b", "a;b", "a|b", "$(x)", "`x`", "a\nb", "\x83\x7a\x83\x58\x83\x67", "a/b"}) {
        EXPECT_FALSE(netio::plain_host_name(bad)) << bad;
    }
    // The text form of a DNS name has at most 253 characters.
    EXPECT_FALSE(netio::plain_host_name(std::string(254, 'a')));
}

TEST(NetSocket, DottedAddresses) {
    std::uint32_t a = 0;
    ASSERT_TRUE(netio::parse_dotted_ipv4("192.168.1.20", a));
    // 192 is 0xC0, 168 is 0xA8, 1 is 0x01 and 20 is 0x14.
    EXPECT_EQ(a, 0xC0A80114u);
    EXPECT_EQ(netio::ipv4_text(a), "192.168.1.20");
    EXPECT_EQ(netio::ipv4_text(netio::kLoopbackAddress), "127.0.0.1");
    for (const char* bad : {"", "1.2.3", "256.1.1.1", "1.2.3.4 ", "localhost", "1.2.3.4.5"}) {
        EXPECT_FALSE(netio::parse_dotted_ipv4(bad, a)) << bad;
    }
    ASSERT_TRUE(netio::resolve_ipv4("10.0.0.1", a)) << "a dotted address resolves to itself";
    EXPECT_EQ(a, 0x0A000001u);
    EXPECT_FALSE(netio::resolve_ipv4("no such host!", a));
}

TEST(NetSocket, ForgettingAnArpEntryNeverFails) {
    // Without privileges the system refuses; with them there is no entry for
    // the loopback address. Either way the call returns and changes nothing.
    EXPECT_FALSE(netio::forget_arp_entry(netio::kLoopbackAddress));
}

TEST(NetSocket, WaitsAndClosedPeers) {
    int listener = netio::open_socket(netio::kStreamType);
    ASSERT_GE(listener, 0);
    // Port 0 lets the system pick a free port; local_address reads it back for the connect below.
    ASSERT_TRUE(netio::bind_to(listener, netio::kLoopbackAddress, 0));
    ASSERT_TRUE(netio::listen_on(listener, 1));
    netio::Ipv4Address where;
    ASSERT_TRUE(netio::local_address(listener, where));
    EXPECT_EQ(netio::wait_readable(listener, 0), netio::Wait::TimedOut);

    int client = netio::open_socket(netio::kStreamType);
    // The backlog completes the connection before accept is called, which is why one thread is
    // enough. The waiting connection then makes the listener readable.
    ASSERT_TRUE(netio::connect_to(client, netio::kLoopbackAddress, where.port));
    EXPECT_EQ(netio::wait_readable(listener, 1000), netio::Wait::Ready);
    netio::Ipv4Address peer;
    int server = netio::accept_on(listener, peer);
    ASSERT_GE(server, 0);
    EXPECT_EQ(peer.address, netio::kLoopbackAddress);

    netio::close_socket(server, true);
    // Writing to a connection the peer has closed fails without a signal.
    long r = 0;
    // The first writes may still succeed, because the system takes the data before it learns that
    // the peer is gone. Hence the repeated tries until one fails.
    for (int i = 0; i < 100 && r >= 0; ++i) r = netio::send_some(client, "xxxx", 4);
    EXPECT_LT(r, 0);
    EXPECT_EQ(netio::open_socket(2), netio::kNoSocket) << "stream sockets only";
    netio::close_socket(client, true);
    netio::close_socket(listener, true);
}

}  // namespace
