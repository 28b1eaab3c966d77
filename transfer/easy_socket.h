#pragma once
// The TCP socket classes of the program and the encryption hook of the
// main-unit protocol.
//
// `CEasySocket` serves every connection: the main-unit transfer and the
// browser server. Whether its sends are enciphered and its receives
// deciphered with the current transfer key (`key_clt`) is decided for the
// whole process by `FirstSendflg`:
//   0  sends enciphered, receives deciphered (a transfer);
//   1  sends in clear, receives deciphered (while the first request of a
//      transfer goes out: it carries the key material);
//   2  neither (the browser server).
// `CDSASock` adds what the transfer needs on the user-interface thread:
// waits that keep the windows alive by pumping messages, an accept with a
// time limit, and whole-file sends and receives in 1024-byte chunks that
// report progress to the window titled "データ通信実行中".
//
// Enciphering happens in place: a send in mode 0 changes the caller's
// bytes. Only the bytes that actually arrive are deciphered, so the cipher
// always sees exactly the bytes on the wire. Without a valid transfer key a
// send that must be enciphered is not sent at all, and a receive that must
// be deciphered fails.
//
// Every wait of the layer is in socket_waits(): the "seconds" of the time
// arguments, the accept limit and the pauses, so that tests can shorten
// them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net_socket.h"
#include "platform/transfer_cipher.h"
#include "platform/window_messages.h"

// The encryption mode of every socket of the process (see above). Starts at 0.
extern std::atomic<int> FirstSendflg;
// The key of the current transfer; 0 when there is none.
extern std::atomic<QEL_HANDLE> key_clt;

// The socket interface needs no start or end on this system; both succeed
// (0) and are kept for the application object's start and exit.
int InitWindowsSockets();
int CleanWindowsSockets();

// The waits of the socket layer, in milliseconds.
struct SocketWaits {
    int second_ms = 1000;            // one second of the time arguments
    int accept_limit_ms = 20000;     // CDSASock::AcceptWithRestrict
    int recv_start_pause_ms = 1000;  // before WaitForRecv and WaitForRecv2 begin
    int pump_pause_ms = 10;          // WaitForRecv2: the pause after each of the ten pumps of a pass
    int idle_slice_ms = 50;          // how long a waiting read sleeps between two pumps
};

// The waits in force (process-wide); set_socket_waits changes them.
SocketWaits socket_waits();
void set_socket_waits(const SocketWaits& waits);

// The system call under every send of the socket classes: the bytes sent
// (possibly fewer than asked), 0 when nothing more can be sent, -1 on an
// error. Tests put another in its place to make sends come up short;
// nullptr puts netio::send_some back. Returns the one in force before.
using SendFunction = long (*)(int fd, const void* buf, std::size_t size);
SendFunction set_send_function(SendFunction send);

// What StartServer binds: the wanted port (out: the port bound), the
// length of the queue of pending connections, the local address, and
// whether a port that the system chooses is taken when the wanted port and
// the four above it are all in use.
struct SocketBinding {
    std::uint16_t port = 0;
    int backlog = 1;
    std::uint32_t address = netio::kAnyAddress;
    bool any_port_last = false;
    // How many ports from the wanted one up are tried (1: only that one).
    int ports_tried = 5;
};

class CEasySocket {
public:
    CEasySocket() = default;
    ~CEasySocket();
    CEasySocket(const CEasySocket&) = delete;
    CEasySocket& operator=(const CEasySocket&) = delete;

    // Opens an IPv4 socket of the type (1: stream); 0 when this object
    // already holds one or the system refuses.
    int Create(int type = netio::kStreamType);

    // Takes over a connected stream socket made elsewhere (one end of a
    // socket pair, so that a peer's bytes can be fed from memory); 0 when
    // this object already holds one or fd is not a socket number.
    int Attach(int fd);

    // Binds to the binding's address and port, trying the ports above it
    // when it is taken (as many as the binding says), and listens. 1 done (the port bound written back)
    // or 0; a failed bind or listen is reported in a message box.
    int StartServer(SocketBinding& server);

    // Waits without limit for a connection; `sock` receives it. 1 or 0.
    int Accept(CEasySocket& sock);

    // Connects to a plain host name or dotted IPv4 address. 0 for an address
    // longer than 45 characters or not plain, one that does not resolve,
    // and a refused connection; nothing is reported here.
    int Connect(std::string_view address, int port);

    // One receive of at most `size` bytes: the bytes received (deciphered
    // unless the mode is 2), 0 when the peer has closed, -1 on an error.
    int Recv(char* buf, int size);

    // Reads one line ending with CR LF into buf (NUL-terminated, without
    // the CR LF): the length, 0 for a blank line, -1 on an error or a
    // buffer of fewer than 2 bytes. A lone CR or LF stays in the text; a
    // line of size - 1 bytes or more comes back cut at size - 1 (the rest
    // stays for the next read); a closed peer ends the line with what came.
    int ReadLine(char* buf, int size);
    // The same, each byte awaited for at most `time` seconds (no limit when
    // 0 or less); a wait that runs out ends the line with what came.
    int ReadLine2(char* buf, int size, int time);

    // Receives up to `size` bytes after a pause, each wait at most `time`
    // seconds (no limit when 0 or less), until all came, the wait ran out or
    // the peer closed; deciphers them unless the mode is 2. The bytes
    // received or -1.
    int WaitForRecv(char* buf, int size, int time);

    // Sends the bytes, enciphered in place first when the mode is 0: the
    // bytes sent or -1.
    int Send(char* buf, int size);
    // Sends the text and CR LF in one Send; its result.
    int SendLine(std::string_view str);

    // Shuts the socket down and closes it; always 1.
    int Close();

    // The local address of the socket in dotted form; empty when unknown.
    std::string GetConnectLocalIP() const;

    // The owner of the socket's message boxes.
    void SetParent(winmsg::WindowId wnd) { m_hParent = wnd; }

    bool IsOpen() const { return m_hSocket.load() != netio::kNoSocket; }
    // The system socket, -1 when none; for options that the class does not set.
    int Handle() const { return m_hSocket.load(); }
    const netio::Ipv4Address& PeerAddress() const { return m_peer; }

protected:
    // Reads one byte for a line reader: 1, 0 (closed) or -1.
    int RecvByte(char& c);
    // Accepts a waiting connection into sock; applies the peer restriction.
    // 1 done, 0 failed, -1 when a refused peer was turned away.
    int AcceptOne(CEasySocket& sock);
    void ShowError(std::string_view text) const;

    std::atomic<int> m_hSocket{netio::kNoSocket};
    int m_nType = 0;
    netio::Ipv4Address m_peer;
    winmsg::WindowId m_hParent = 0;
    // The one peer address let in, when set (CDSASock::SetAllowConnRemIP).
    std::string m_csRemoteAllowedIP;
};

class CDSASock : public CEasySocket {
public:
    // As CEasySocket::ReadLine, pumping up to ten window messages after
    // every byte and while it waits. No time limit.
    int ReadLine(char* buf, int size);

    // Reads a line with a wait of at most `time` seconds per byte (no limit
    // when 0 or less), pumping messages while it waits and after every
    // byte. -1 on an error, and when a wait runs out, which also sets `time`
    // to -1; a closed peer ends the line with what came.
    int ReadLine1(char* buf, int size, int& time);

    // Waits at most `time` seconds (no limit when 0 or less) for data,
    // pumping messages, then receives once like Recv: the bytes received, 0
    // when the peer has closed, -1 on an error, and -1 when the wait runs
    // out, which also sets `time` to -1.
    int RecvWait(char* buf, int size, int& time);

    // Receives up to `size` bytes in chunks of at most 1024, each wait at
    // most `time` seconds, pumping messages; with blnProgbar, every tenth
    // chunk posts the total so far as WM_PRG_STEP to the window titled
    // "データ通信実行中". The bytes received are deciphered whatever the
    // mode. The count, or -1.
    int WaitForRecv2(char* buf, int size, int time, bool blnProgbar);

    // Enciphers the buffer in place whatever the mode and sends it in chunks
    // of 1024 bytes; with blnProgbar every chunk after the first posts the
    // total sent as WM_PRG_STEP. The total sent, or -1.
    int Send2(char* buf, int size, bool blnProgbar);

    // Waits at most socket_waits().accept_limit_ms for a connection (pumping
    // messages) and accepts it into sock. 1 or 0.
    int AcceptWithRestrict(CEasySocket& sock);

    // Switches TCP keep-alive on or off. 1 or 0.
    int SetKeepAlive(bool blnAlive);

    // Lets only the peer with this dotted address in from now on: others are
    // turned away as they connect. An empty text lifts the restriction.
    // 1, or 0 for a text that is not a dotted IPv4 address.
    int SetAllowConnRemIP(std::string_view szRemoteIP);

private:
    // Waits for data for at most limit_ms (negative: no limit), pumping up
    // to ten messages between slices.
    netio::Wait WaitPumping(int limit_ms);
};
