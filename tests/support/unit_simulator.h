#pragma once
// The main unit as tests see it: the unit's side of the transfer cipher with
// the unit's static key pair, and a simulated main unit that serves the
// login and connects back to the PC. The public half of the key is the
// built-in default of the setting transfer/unit_public_key; the private
// half exists only here.
//
// The simulated unit (SimUnit) listens on 127.0.0.1 and serves one session
// per connection, one after the other, on a thread of its own. A session:
//  1. Reads the login request in clear, byte by byte up to its blank line,
//     and checks its exact form:
//       "GET /connection.xml HTTP/1.1" CR LF
//       "CryptoKey: " and 128 upper-case hexadecimal digits CR LF
//       CR LF
//     Anything else (another path, another or a further header, lower-case
//     digits, a request longer than 1024 bytes, a wait that runs out) is
//     refused: the unit records why and closes without an answer.
//  2. Takes the key material with its private key; from then on every byte
//     it sends is enciphered and every byte it receives deciphered, on both
//     connections, in the order they pass.
//  3. Answers with a status line, headers and the document connection.xml.
//  4. When the test names a port, connects back to the PC's address (the
//     peer address of the login connection) at that port, after the delay
//     it is given, and keeps that connection for the file phase: the
//     test's handler runs on it; without one the unit records what comes
//     until the PC closes. A refused connect, or a connection that the PC
//     closes, ends the session quietly.
// The login connection stays open until the session ends.
//
// Choices of the unit where the protocol leaves it free:
//  - The status line is "HTTP/1.1 200 OK"; the headers, in this order:
//    "Server: Qv", "Connection: Keep-Alive" (unless switched off), and
//    "Content-Length" (unless switched off). Header names as written here,
//    or all in lower case on request.
//  - The document, each line ending with CR LF:
//      <?xml version="1.0" encoding="Shift_JIS"?>
//      <root>
//      <fw_ver>..</fw_ver> <dev_type>..</dev_type> <password>..</password>
//      <log_port>..</log_port>   (one line each; a missing one left out)
//      </root>
//    Nothing follows "</root>" CR LF, so a PC that reads up to that line
//    has read the whole reply.
//  - The reply is sent in pieces of the size given (one piece by default).
//  - It connects back only after a full answer of 200, and only once per
//    session.
//
// Every byte received and each event are recorded in order.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/transfer_cipher.h"

// The simulated unit's private X25519 key, as 64 hexadecimal digits.
inline constexpr char kSimUnitPrivateKeyHex[] = "d0c740b23e9c97128130194ad7aa90a6953ab62a14c941eb1871b69d8ba7d77e";

qel::RawKey sim_unit_private_key();

// The 64 bytes of key material from the 128 hexadecimal digits that the
// login request carries; false when the text is not that.
bool key_material_from_hex(std::string_view hex, qel::KeyMaterial& material);

// The unit's end of one transfer key.
class UnitCipherPeer {
public:
    // Takes the key material the PC sent, with the simulator's private key
    // or another one.
    explicit UnitCipherPeer(const qel::KeyMaterial& material);
    UnitCipherPeer(const qel::KeyMaterial& material, const qel::RawKey& unit_private);
    ~UnitCipherPeer();
    UnitCipherPeer(const UnitCipherPeer&) = delete;
    UnitCipherPeer& operator=(const UnitCipherPeer&) = delete;

    bool ok() const { return handle_ != 0; }

    // What the unit sends, enciphered; what the PC sent, deciphered. Each
    // continues its direction's stream.
    std::string encipher(std::string_view plain);
    std::string decipher(std::string_view wire);

private:
    QEL_HANDLE handle_ = 0;
};

// ------------------------------------------------------------ the main unit

// How a session departs from the plain answer.
enum class SimFault {
    None,
    Silence,          // reads the request, then says nothing
    NoReasonText,     // status line "HTTP/1.1 200"
    NotFound,         // status 404 without body
    StalledBody,      // headers and half the document, then nothing
    BlankLineInBody,  // a blank line after the dev_type line
    NotXml,           // a body that is no document, ending with a "</root>" line
    CloseAtOnce,      // closes the connection as soon as it is accepted
};

// The name of a fault as the program takes it ("none", "silence",
// "no-reason", "not-found", "stalled-body", "blank-line", "not-xml",
// "close"); false for an unknown name.
bool sim_fault_from_name(std::string_view name, SimFault& fault);

class SimDataLink;

struct SimUnitOptions {
    std::uint16_t port = 0;  // 0: one that the system chooses

    // The elements of connection.xml; nullopt leaves one out.
    std::optional<std::string> fw_ver = "5.00";
    std::optional<std::string> dev_type = "Qv/S";
    std::optional<std::string> password = "1234";
    std::optional<std::string> log_port = "50010";

    bool content_length = true;
    bool keep_alive_header = true;
    bool lower_case_names = false;
    // An "Authorization: Basic ..." header (of the password "9999") in the reply.
    bool authorization_header = false;
    SimFault fault = SimFault::None;
    // The whole reply (status line, headers, body) as it stands, in place
    // of the unit's own; for replies that no fault makes.
    std::optional<std::string> reply_text;

    std::size_t piece = 0;  // bytes per send of the reply; 0: all at once
    int piece_pause_ms = 0;

    // The PC's port to connect back to; 0: no connect back.
    std::uint16_t connect_back_port = 0;
    int connect_back_delay_ms = 0;
    // Runs on the connection back; the session ends when it returns and
    // the PC has closed.
    std::function<void(SimDataLink&)> on_data;

    // The longest wait for the next byte of the login request.
    int request_wait_ms = 2000;
    // Sessions served before the unit stops on its own; 0: no limit.
    int sessions = 0;
};

// The connection back, as the test's handler drives it.
class SimDataLink {
public:
    // Sends the bytes enciphered; false when the connection failed.
    bool send(std::string_view plain);
    // Reads up to a CR LF (returned without it), each byte awaited at most
    // wait_ms; nullopt when the connection ends or the wait runs out first.
    std::optional<std::string> read_line(int wait_ms = 2000);
    // Reads exactly n bytes; fewer when the connection ends or a wait runs out.
    std::string read(std::size_t n, int wait_ms = 2000);

private:
    friend class SimUnit;
    SimDataLink(class SimUnit& unit, int fd) : unit_(unit), fd_(fd) {}
    SimUnit& unit_;
    int fd_;
};

class SimUnit {
public:
    SimUnit() = default;
    ~SimUnit();
    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    // Listens on 127.0.0.1 and starts serving; false when the port cannot
    // be had.
    bool start(SimUnitOptions options);
    // Ends the session in course and the serving; waits for the thread.
    void stop();

    std::uint16_t port() const { return port_; }

    // The events so far, in order: "accepted", "request ok", "request
    // refused: <why>", "reply sent", "connected back", "connect back
    // refused", "data closed", "session end", "closed at once".
    std::vector<std::string> events() const;
    // Waits at most wait_ms until the event has happened `count` times.
    bool wait_for(std::string_view event, int wait_ms = 5000, int count = 1) const;

    // Every byte received on the login connections: the clear request,
    // then what followed, deciphered.
    std::string login_received() const;
    // The clear request of the last session as it came.
    std::string login_request() const;
    // What the unit sent on the login connections: before and after
    // enciphering.
    std::string reply_plain() const;
    std::string reply_wire() const;
    // Every byte received on the connections back: as on the wire and
    // deciphered.
    std::string data_wire() const;
    std::string data_received() const;

    // The canonical reply document of the options.
    static std::string document(const SimUnitOptions& options);

private:
    friend class SimDataLink;
    enum class Got { Bytes, TimedOut, Ended };

    void serve();
    void session(int fd, std::uint32_t peer);
    std::string reply() const;
    void event(std::string what);
    bool stopping() const;
    // Sleeps, ending early when the unit stops.
    void pause(int ms);
    // Sends the bytes as they are; false when the connection failed.
    bool send_all(int fd, std::string_view wire);
    // Receives at most `max` bytes, waiting at most wait_ms (no limit when
    // negative); Ended when the peer closed, on an error, or when the unit
    // stops.
    Got receive(int fd, std::size_t max, int wait_ms, std::string& out);
    // Deciphers received bytes and records them; the plain bytes.
    std::string take(std::string_view wire, bool data);
    // Records what comes until the peer closes.
    void drain_until_closed(int fd, bool data);

    SimUnitOptions options_;
    std::uint16_t port_ = 0;
    int listen_fd_ = -1;
    std::thread thread_;
    std::unique_ptr<UnitCipherPeer> cipher_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stop_ = false;
    std::vector<std::string> events_;
    std::string login_received_, login_request_, reply_plain_, reply_wire_, data_wire_, data_received_;
};
