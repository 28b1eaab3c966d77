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
//
// The file phase (SimUnitOptions::file_phase), on the connection back:
//  - The unit requests file_list.xml. UD-TYPE UPLOAD (a write): it requests
//    every entry of the document in order, duplicates included, and keeps
//    each body it receives under its name (lower case), deciphered. A test
//    may name the requests itself (`requests`), file_list.xml among them
//    where it wants it. UD-TYPE DOWNLOAD (a read): it answers each request
//    of the PC until the PC closes.
//  - Every request of the unit goes twice: first without credentials, then
//    with "Authorization: Basic " and the Base64 form of ":" and the
//    password. It waits for the PC's answer to the first request only when
//    that request carried no credentials. A status other than 200 to the
//    second request ends the requests.
//  - In a read the first request of each pair is answered with 401 and no
//    body, the second, when its Authorization value is the Base64 form of
//    the password, with 200, Content-Length and the file, or 404 when the
//    unit has none (and 401 for other credentials).
//  - The files it serves, looked up in this order: `serve_files`, the
//    folder `serve_folder`, the files of the read lists made from the
//    files received in earlier writes of this unit object, the files
//    received under that very name. The files of the read lists are made
//    by this rule: the received files of one family are taken in the order
//    they first came and joined, without their "<root>" and "</root>"
//    lines, into one document; where one file ends with the closing line of
//    an element and the next starts with the opening line of the same
//    element, the two lines (and blank lines after the opening one) are
//    left out, so that the element runs on. The families:
//      vorn-000.txt .. vorn-800.txt  vorn-<f>.txt and vorn-<f>-<part>.txt
//                                    by the first digit of f (f of three
//                                    digits, or four beginning with 0)
//      vorn-9000.txt                 the same for four digits beginning with 9
//      vorn-web.txt                  vorn-web*.txt and w025-*.txt
//      one-touch.txt, nandemo.txt    one-touch<n>.txt, nandemo<n>.txt
//      sys-tan.txt, naisen.txt       sys-tan<n>.txt, naisen<n>.txt
//      hkiseino.txt, tkyohino.txt    hkiseino<n>.txt, tkyohino<n>.txt
//      wcbtname.txt, wcbtname2.txt   wcbtname<n>.txt: the element m055
//                                    goes to wcbtname2.txt, the rest stays
//    vorn-121.txt and the name lists are served as they came.
//  - Faults of the file phase hit `fault_file` (empty: the first file after
//    the file list) and then the unit waits until the PC closes.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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

// How the file phase departs from the plain exchange.
enum class SimFileFault {
    None,
    StalledStatus,    // write: half the request line; read: half the status line of the first answer
    StalledHeader,    // write: the request line and half a header line; read: the same in the second answer
    NoContentLength,  // read: the 200 without Content-Length
    ShortBody,        // read: half the body, then the connection closes
    OtherStatus,      // read: the first answer has `other_status` in place of 401
    SkipFile,         // write: the file is never requested
};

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

    // ---- the file phase, run on the connection back in place of on_data ----
    bool file_phase = false;
    // The names the unit requests in a write, in place of file_list.xml
    // and its entries.
    std::optional<std::vector<std::string>> requests;
    // The decoded credentials of the first request (nullopt: none) and of
    // the second (nullopt: ":" and the password); `credentials` false
    // sends none in either.
    std::optional<std::string> credentials_first;
    std::optional<std::string> credentials_second;
    bool credentials = true;
    std::string method = "GET";
    SimFileFault file_fault = SimFileFault::None;
    std::string fault_file;
    int other_status = 403;
    // The local address of the connection back; 0: the system's choice.
    std::uint32_t connect_back_from = 0;
    // Files served in a read (names in lower case).
    std::map<std::string, std::string> serve_files;
    std::filesystem::path serve_folder;
    // The longest wait for the next byte from the PC in the file phase.
    int file_wait_ms = 5000;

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

    // The files received in writes, by name (lower case), deciphered.
    std::map<std::string, std::string> received_files() const;
    // Every body of a 200 received in writes, with its name, in order.
    std::vector<std::pair<std::string, std::string>> received_bodies() const;
    // The exchanges of the file phase in order. A request of the unit:
    // "<name> <first answer> <second answer>", the first "-" when the unit
    // did not wait for one, "skipped <name>" for a skipped file. An answer
    // of the unit: "<name> <code>".
    std::vector<std::string> file_log() const;
    // The file that a read of the name gets now; nullopt when the unit has none.
    std::optional<std::string> file_to_serve(std::string_view name) const;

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

    // The file phase on the connection back.
    void file_phase(SimDataLink& link);
    // One request of a write, twice; the code of the second answer, -1 when
    // none came. `body` receives a 200's body.
    int fetch(SimDataLink& link, const std::string& name, std::string& body);
    // Answers the PC's requests of a read until it closes.
    void serve_read(SimDataLink& link);
    void log_file(std::string line);
    bool fault_on(std::string_view name, SimFileFault fault) const;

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
    // Files received in writes: names in the order they first came, bodies.
    std::vector<std::string> received_order_;
    std::map<std::string, std::string> received_;
    std::vector<std::pair<std::string, std::string>> bodies_;
    std::vector<std::string> file_log_;
    std::string fault_target_;
    bool fault_done_ = false;
    bool close_now_ = false;  // the file phase ends with a close, not a wait for the PC
};
