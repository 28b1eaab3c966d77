/*
 * Plays the unit's end of the connection for tests: it takes a client's clear login request,
 * builds a cipher from the key material in it and answers with an enciphered HTTP reply. start()
 * binds to loopback and launches one thread, where serve() runs one session at a time. Without a
 * fault, and with a port to call, session() then connects back to the client and exchanges files
 * or hands the link to a callback. Both connections of a session use the same cipher_. The records
 * are written by that thread and copied out by the tests under mutex_, while options_ is set
 * before the thread starts and read without the lock.
 */
#include "tests/support/unit_simulator.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/encode.h"
#include "platform/net_socket.h"

// The key text is a constant, so failing to parse it is a programming error and throws instead of
// being reported to the caller.
qel::RawKey sim_unit_private_key() {
    qel::RawKey key{};
    if (!qel::parse_key_hex(kSimUnitPrivateKeyHex, key)) throw std::logic_error("bad simulator key");
    return key;
}

// Each half of 64 digits gives 32 bytes, so digits 64 to 127 fill bytes 32 to 63. The caller's
// material is written only after both halves have parsed; on false it keeps its old content.
bool key_material_from_hex(std::string_view hex, qel::KeyMaterial& material) {
    if (hex.size() != 2 * material.size()) return false;
    qel::KeyMaterial out{};
    for (std::size_t half = 0; half < 2; ++half) {
        qel::RawKey part{};
        if (!qel::parse_key_hex(hex.substr(half * 64, 64), part)) return false;
        std::copy(part.begin(), part.end(), out.begin() + static_cast<std::ptrdiff_t>(half * 32));
    }
    material = out;
    return true;
}

UnitCipherPeer::UnitCipherPeer(const qel::KeyMaterial& material) : UnitCipherPeer(material, sim_unit_private_key()) {}

UnitCipherPeer::UnitCipherPeer(const qel::KeyMaterial& material, const qel::RawKey& unit_private)
    : handle_(QEL_KeyAccept(material.data(), unit_private.data())) {}

UnitCipherPeer::~UnitCipherPeer() { QEL_KeyDestroy(handle_); }

// Works in place on a copy, so the result is as long as the input. decipher() does the same, which
// lets SimDataLink::read count plain bytes as wire bytes.
std::string UnitCipherPeer::encipher(std::string_view plain) {
    std::string out(plain);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    if (QEL_SendEncrypt(handle_, static_cast<int>(out.size()), p, p) != 0) throw std::runtime_error("encipher");
    return out;
}

std::string UnitCipherPeer::decipher(std::string_view wire) {
    std::string out(wire);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    if (QEL_RecvDecrypt(handle_, static_cast<int>(out.size()), p, p) != 0) throw std::runtime_error("decipher");
    return out;
}

// ------------------------------------------------------------ the main unit

namespace {

// Checked after each byte in session(), so a request that never reaches its blank line is given up
// at 1024 bytes.
constexpr std::size_t kMaxRequest = 1024;
constexpr int kSlice = 20;  // ms between looks at the stop flag

// The position in this table is cast to SimFault, so the names must stay in the order of the
// enumerators.
std::string_view fault_names[] = {"none", "silence", "no-reason", "not-found", "stalled-body", "blank-line", "not-xml",
                                  "close"};

// Lower-case digits fail. An empty text would pass, but refusal() checks the length first.
bool upper_hex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Why the clear request is not the login request; empty when it is.
std::string refusal(std::string_view request) {
    // The request line takes 30 characters and the header name with its blank 11. The sum, 41, is
    // the offset at which session() cuts out the key digits, so the two must change together.
    constexpr std::string_view head = "GET /connection.xml HTTP/1.1\r\nCryptoKey: ";
    constexpr std::string_view tail = "\r\n\r\n";
    if (!request.starts_with(head)) return "request line or header";
    // The whole request must be 41 + 128 + 4 = 173 characters, so one more header is already
    // refused as "length".
    if (request.size() != head.size() + 128 + tail.size() || !request.ends_with(tail)) return "length";
    if (!upper_hex(request.substr(head.size(), 128))) return "key digits";
    return {};
}

std::string header_name(std::string_view name, bool lower) {
    std::string s(name);
    if (lower) std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return s;
}

}  // namespace

// An unknown name returns false and leaves `fault` as it was.
bool sim_fault_from_name(std::string_view name, SimFault& fault) {
    for (std::size_t i = 0; i < std::size(fault_names); ++i) {
        if (fault_names[i] == name) {
            fault = static_cast<SimFault>(i);
            return true;
        }
    }
    return false;
}

// A value that is not set leaves its element out altogether, while an empty string still writes
// the element with nothing in it.
std::string SimUnit::document(const SimUnitOptions& o) {
    std::string doc = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n";
    auto element = [&](std::string_view tag, const std::optional<std::string>& value) {
        if (value) doc.append("<").append(tag).append(">").append(*value).append("</").append(tag).append(">\r\n");
    };
    element("fw_ver", o.fw_ver);
    element("dev_type", o.dev_type);
    if (o.fault == SimFault::BlankLineInBody) doc += "\r\n";
    element("password", o.password);
    element("log_port", o.log_port);
    doc += "</root>\r\n";
    return doc;
}

// Destroying a thread that is still joinable would end the program, so the join in stop() has to
// come first.
SimUnit::~SimUnit() { stop(); }

// options_ and port_ are filled in before the thread exists. The port is read back from the socket
// because binding to port 0 lets the system choose one.
bool SimUnit::start(SimUnitOptions options) {
    options_ = std::move(options);
    listen_fd_ = netio::open_socket(netio::kStreamType);
    if (listen_fd_ < 0) return false;
    netio::Ipv4Address local;
    if (!netio::set_reuse_address(listen_fd_) || !netio::bind_to(listen_fd_, netio::kLoopbackAddress, options_.port) ||
        !netio::listen_on(listen_fd_, 4) || !netio::local_address(listen_fd_, local)) {
        netio::close_socket(listen_fd_, true);
        listen_fd_ = -1;
        return false;
    }
    port_ = local.port;
    thread_ = std::thread([this] { serve(); });
    return true;
}

// The flag is set first, the thread sees it at its next look and ends, and only after the join is
// the listening socket closed, since serve() polls it until then. A second call finds nothing to
// join or close.
void SimUnit::stop() {
    {
        std::lock_guard l(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (listen_fd_ >= 0) netio::close_socket(listen_fd_, true);
    listen_fd_ = -1;
}

bool SimUnit::stopping() const {
    std::lock_guard l(mutex_);
    return stop_;
}

// Notifies after releasing the mutex, so that a woken wait_for() can take it at once.
void SimUnit::event(std::string what) {
    {
        std::lock_guard l(mutex_);
        events_.push_back(std::move(what));
    }
    changed_.notify_all();
}

std::vector<std::string> SimUnit::events() const {
    std::lock_guard l(mutex_);
    return events_;
}

// Counts over the whole history, so events from before the call count too: with `count` 2 and one
// "session end" already recorded, it waits for one more. False means the time ran out.
bool SimUnit::wait_for(std::string_view what, int wait_ms, int count) const {
    std::unique_lock l(mutex_);
    return changed_.wait_for(l, std::chrono::milliseconds(wait_ms),
                             [&] { return std::count(events_.begin(), events_.end(), what) >= count; });
}

// Each getter returns a copy made under the lock, because the serving thread may append to the
// member at the same time.
#define VQ_SIM_GETTER(name)                  \
    std::string SimUnit::name() const {      \
        std::lock_guard l(mutex_);           \
        return name##_;                      \
    }
VQ_SIM_GETTER(login_received)
VQ_SIM_GETTER(login_request)
VQ_SIM_GETTER(reply_plain)
VQ_SIM_GETTER(reply_wire)
VQ_SIM_GETTER(data_wire)
VQ_SIM_GETTER(data_received)
#undef VQ_SIM_GETTER

void SimUnit::serve() {
    // Counts accepted connections, including those whose request is then refused. A `sessions` of
    // 0 sets no limit.
    int served = 0;
    while (!stopping() && (options_.sessions == 0 || served < options_.sessions)) {
        // A short wait instead of a blocking accept, so that stop() does not hang until another
        // client turns up.
        if (netio::wait_readable(listen_fd_, kSlice) != netio::Wait::Ready) continue;
        netio::Ipv4Address peer;
        const int fd = netio::accept_on(listen_fd_, peer);
        if (fd < 0) continue;
        ++served;
        session(fd, peer.address);
        // The connection is closed and the cipher dropped before the event goes out, so a test
        // that waits for "session end" finds both done.
        netio::close_socket(fd, true);
        cipher_.reset();
        event("session end");
    }
}

// One send may take only part of the bytes, so it goes on from where the last one stopped. Empty
// input succeeds without sending.
bool SimUnit::send_all(int fd, std::string_view wire) {
    std::size_t at = 0;
    while (at < wire.size()) {
        const long n = netio::send_some(fd, wire.data() + at, wire.size() - at);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Does one read of at most `max` bytes and never more than the 4096 of the buffer. The wait is
// counted in slices of 20 ms: 50 allows three looks, 0 returns TimedOut without looking, and a
// negative value waits until bytes, an end or stop(). Ended stands for a stop, a failure or a
// close by the peer.
SimUnit::Got SimUnit::receive(int fd, std::size_t max, int wait_ms, std::string& out) {
    out.clear();
    for (int waited = 0; wait_ms < 0 || waited < wait_ms; waited += kSlice) {
        if (stopping()) return Got::Ended;
        const netio::Wait w = netio::wait_readable(fd, kSlice);
        if (w == netio::Wait::Failed) return Got::Ended;
        if (w == netio::Wait::TimedOut) continue;
        char buf[4096];
        const long n = netio::recv_some(fd, buf, std::min(max, sizeof buf));
        if (n <= 0) return Got::Ended;
        out.assign(buf, static_cast<std::size_t>(n));
        return Got::Bytes;
    }
    return Got::TimedOut;
}

// Needs cipher_, so it may be called only after session() has accepted the key. Bytes that arrive
// enciphered come through here, which keeps the records complete; wire bytes are kept for the data
// connection only.
std::string SimUnit::take(std::string_view wire, bool data) {
    std::string plain = cipher_->decipher(wire);
    std::lock_guard l(mutex_);
    if (data) {
        data_wire_ += wire;
        data_received_ += plain;
    } else {
        login_received_ += plain;
    }
    return plain;
}

// Keeps the connection open and goes on recording until the client closes, the read fails or
// stop() is called; there is no time limit.
void SimUnit::drain_until_closed(int fd, bool data) {
    std::string wire;
    while (receive(fd, 4096, -1, wire) == Got::Bytes) take(wire, data);
}

// Sleeps in slices so that stop() can cut it short: 50 ms becomes 20, 20 and 10.
void SimUnit::pause(int ms) {
    for (int waited = 0; waited < ms && !stopping(); waited += kSlice) netio::sleep_ms(std::min(kSlice, ms - waited));
}

std::string SimUnit::reply() const {
    const SimUnitOptions& o = options_;
    // A given text replaces the whole reply, headers included, so the other options that shape the
    // reply have no effect.
    if (o.reply_text) return *o.reply_text;
    std::string status = "HTTP/1.1 200 OK";
    if (o.fault == SimFault::NotFound) status = "HTTP/1.1 404 Not Found";
    if (o.fault == SimFault::NoReasonText) status = "HTTP/1.1 200";
    std::string body;
    // NotFound leaves the body empty, and its Content-Length is then 0.
    if (o.fault == SimFault::NotXml) body = "no document here\r\n</root>\r\n";
    else if (o.fault != SimFault::NotFound) body = document(o);
    std::string text = status + "\r\n";
    auto header = [&](std::string_view name, std::string_view value) {
        text.append(header_name(name, o.lower_case_names)).append(": ").append(value).append("\r\n");
    };
    header("Server", "Qv");
    if (o.keep_alive_header) header("Connection", "Keep-Alive");
    if (o.authorization_header) header("Authorization", "Basic OTk5OQ==");
    if (o.content_length) header("Content-Length", std::to_string(body.size()));
    text += "\r\n";
    // Halved only after the header has been written: a body of 200 bytes is announced as 200 and
    // 100 are sent. As this is a fault, session() then holds the connection open and the client
    // waits for the rest.
    if (o.fault == SimFault::StalledBody) body.resize(body.size() / 2);
    return text + body;
}

// Early returns leave `fd` open on purpose, because serve() closes it and drops the cipher after
// every session.
void SimUnit::session(int fd, std::uint32_t peer) {
    event("accepted");
    if (options_.fault == SimFault::CloseAtOnce) {
        event("closed at once");
        return;
    }

    // The request in clear, up to its blank line.
    std::string request, why;
    // Reads byte by byte so as not to run past the blank line: what follows it is enciphered and
    // has to go through take().
    for (;;) {
        std::string byte;
        const Got got = receive(fd, 1, options_.request_wait_ms, byte);
        if (got == Got::TimedOut) why = "wait ran out";
        if (got == Got::Ended) why = "closed";
        if (got != Got::Bytes) break;
        request += byte;
        if (request.ends_with("\r\n\r\n")) break;
        if (request.size() >= kMaxRequest) {
            why = "too long";
            break;
        }
    }
    {
        // Recorded before it is judged, so a test can also look at a request that was refused or
        // broke off.
        std::lock_guard l(mutex_);
        login_request_ = request;
        login_received_ += request;
    }
    // The first reason found is the one reported; later checks run only while `why` is empty.
    if (why.empty()) why = refusal(request);
    qel::KeyMaterial material{};
    if (why.empty() && !key_material_from_hex(std::string_view(request).substr(41, 128), material)) why = "key digits";
    if (why.empty()) {
        cipher_ = std::make_unique<UnitCipherPeer>(material);
        if (!cipher_->ok()) why = "key";
    }
    if (!why.empty()) {
        event("request refused: " + why);
        return;
    }
    event("request ok");
    // The key has been accepted, so whatever the client still sends can be deciphered and recorded
    // although no answer goes out.
    if (options_.fault == SimFault::Silence) {
        drain_until_closed(fd, false);
        return;
    }

    const std::string text = reply();
    // A piece size of 0 sends the text whole. With 10 bytes and pieces of 4 it goes out as 4, 4
    // and 2, with a pause after the first two. An empty text never enters the loop, so a step of 0
    // cannot make it spin.
    const std::size_t piece = options_.piece == 0 ? text.size() : options_.piece;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::string_view plain = std::string_view(text).substr(at, piece);
        const std::string wire = cipher_->encipher(plain);
        {
            // Recorded before sending, so a client that has read the reply finds it in
            // reply_plain() already.
            std::lock_guard l(mutex_);
            reply_plain_ += plain;
            reply_wire_ += wire;
        }
        if (!send_all(fd, wire)) return;
        if (at + piece < text.size()) pause(options_.piece_pause_ms);
    }
    event("reply sent");
    // Connecting back needs both a port and a faultless login; otherwise the session just stays
    // open until the client leaves.
    if (options_.fault != SimFault::None || options_.connect_back_port == 0) {
        drain_until_closed(fd, false);
        return;
    }

    // The login connection stays open during the whole data phase, since serve() closes it only
    // when session() returns.
    pause(options_.connect_back_delay_ms);
    const int data = netio::open_socket(netio::kStreamType);
    // An address of 0 leaves the choice of the source address to the system; otherwise the socket
    // is bound to the given one with any free port.
    const bool bound = options_.connect_back_from == 0 || (data >= 0 && netio::bind_to(data, options_.connect_back_from, 0));
    if (data < 0 || !bound || !netio::connect_to(data, peer, options_.connect_back_port)) {
        if (data >= 0) netio::close_socket(data, true);
        event("connect back refused");
        return;
    }
    event("connected back");
    // Reset for each session; the ShortBody fault in serve_read() sets it to have the data
    // connection closed without waiting for the client.
    close_now_ = false;
    // The file phase takes precedence: on_data is not called when both are set.
    if (options_.file_phase) {
        SimDataLink link(*this, data);
        file_phase(link);
    } else if (options_.on_data) {
        SimDataLink link(*this, data);
        options_.on_data(link);
    }
    if (!close_now_) drain_until_closed(data, true);
    netio::close_socket(data, true);
    event("data closed");
}

// ------------------------------------------------------------ SimDataLink

bool SimDataLink::send(std::string_view plain) { return unit_.send_all(fd_, unit_.cipher_->encipher(plain)); }

// Asks only for the bytes still lacking, so the start of the next message stays in the socket. The
// wait applies to each receive, not to the whole, and a result shorter than `n` means it ran out
// or the connection ended.
std::string SimDataLink::read(std::size_t n, int wait_ms) {
    std::string out, wire;
    while (out.size() < n && unit_.receive(fd_, n - out.size(), wait_ms, wire) == SimUnit::Got::Bytes)
        out += unit_.take(wire, true);
    return out;
}

// Goes byte by byte so that a body after the headers is left for read(). An empty string is a
// blank line, which callers take as the end of the headers; nullopt means no complete line came,
// and the part read is dropped.
std::optional<std::string> SimDataLink::read_line(int wait_ms) {
    std::string line, wire;
    while (!line.ends_with("\r\n")) {
        if (unit_.receive(fd_, 1, wait_ms, wire) != SimUnit::Got::Bytes) return std::nullopt;
        line += unit_.take(wire, true);
    }
    line.resize(line.size() - 2);
    return line;
}

// ------------------------------------------------------------ the file phase

namespace {

// File names are stored and compared in this form, which makes lookups ignore case.
std::string lower_text(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return out;
}

// Returns a view into the caller's text, so that text has to outlive the result.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Empty text does not count as digits, so a bare "one-touch.txt" is no member of its own family.
bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The file of the read lists that a received file belongs to; "" for none.
std::string family_of(std::string_view name) {
    // Expects a lower-case name, as the keys in received_order_ are.
    if (!name.ends_with(".txt")) return {};
    const std::string_view stem = name.substr(0, name.size() - 4);
    if (stem.starts_with("w025-")) return "vorn-web.txt";
    if (stem.starts_with("vorn-")) {
        // Only the part up to the next hyphen decides: "vorn-250-1" is judged by "250".
        std::string_view f = stem.substr(5);
        f = f.substr(0, f.find('-'));
        if (f.starts_with("web")) return "vorn-web.txt";
        // These belong to no joined file and can be fetched only under their own names.
        if (!all_digits(f) || f == "121") return {};
        if (f.size() == 4 && f[0] == '9') return "vorn-9000.txt";
        // The first digit picks the hundred: "250" goes to vorn-200.txt and "0150" to
        // vorn-000.txt.
        if (f.size() == 3 || (f.size() == 4 && f[0] == '0')) return std::string("vorn-") + f[0] + "00.txt";
        return {};
    }
    // A number must follow the prefix, and for wcbtname one of at least three digits:
    // "wcbtname001.txt" is a member, while "wcbtname2.txt", a name that file_to_serve() handles
    // itself, is not.
    for (std::string_view prefix : {"one-touch", "nandemo", "sys-tan", "naisen", "hkiseino", "tkyohino", "wcbtname"}) {
        if (stem.starts_with(prefix) && all_digits(stem.substr(prefix.size())) &&
            (prefix != "wcbtname" || stem.size() - prefix.size() >= 3))
            return std::string(prefix) + ".txt";
    }
    return {};
}

// The lines of a text, each with its line end.
std::vector<std::string_view> lines_of(std::string_view text) {
    // The lines are views into `text`. A last line without a line feed is still returned, and an
    // empty text gives no lines.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

// An element written on one line passes as well, but join_family() then finds no closing line that
// matches it.
bool is_open_tag(std::string_view t) { return t.size() > 2 && t.front() == '<' && t[1] != '/' && t.back() == '>'; }

// The files of one family joined into one document (see the header).
std::string join_family(const std::vector<std::string_view>& bodies) {
    // Holds views into the bodies, which therefore must stay unchanged until the document is
    // built. Blank lines and root tags are stripped from both ends of each body, and one root is
    // put around the whole.
    std::vector<std::string_view> out;
    for (const std::string_view body : bodies) {
        std::vector<std::string_view> lines = lines_of(body);
        auto skip = [](std::string_view l, std::string_view root) { return trimmed(l).empty() || trimmed(l) == root; };
        std::size_t first = 0, last = lines.size();
        while (first < last && skip(lines[first], "<root>")) ++first;
        while (last > first && skip(lines[last - 1], "</root>")) --last;
        if (first < last && !out.empty() && is_open_tag(trimmed(lines[first]))) {
            const std::string closing = "</" + std::string(trimmed(lines[first]).substr(1));
            // When the text so far ends by closing the element that this body opens, both lines
            // are dropped and the element runs on: two files that each wrap their entries in the
            // same element become one element with the entries of both.
            if (trimmed(out.back()) == closing) {
                out.pop_back();
                ++first;
                while (first < last && trimmed(lines[first]).empty()) ++first;
            }
        }
        out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(first),
                   lines.begin() + static_cast<std::ptrdiff_t>(last));
    }
    std::string doc = "<root>\r\n";
    for (const std::string_view l : out) {
        doc += l;
        // A body may end without a line end; without this its last line would run into the next
        // one.
        if (!l.ends_with('\n')) doc += "\r\n";
    }
    return doc + "</root>\r\n";
}

// Moves the lines of the element (opening line to closing line) out of the
// document into a document of its own.
std::string take_element(std::string& doc, std::string_view tag) {
    // Matches whole lines, so the opening and closing tags must each stand alone on a line. If the
    // tag is not there, `doc` keeps its lines and the result is an empty root.
    const std::string open = "<" + std::string(tag) + ">", close = "</" + std::string(tag) + ">";
    std::string kept, taken = "<root>\r\n";
    bool inside = false;
    for (const std::string_view l : lines_of(doc)) {
        // Switched on before the line is stored and off after it, so both tag lines move along
        // with the content.
        if (trimmed(l) == open) inside = true;
        (inside ? taken : kept) += l;
        if (inside && !l.ends_with('\n')) taken += "\r\n";
        if (trimmed(l) == close) inside = false;
    }
    doc = kept;
    return taken + "</root>\r\n";
}

std::string reason(int code) {
    switch (code) {
        case 200: return "200 OK";
        case 401: return "401 Unauthorized";
        case 403: return "403 Forbidden";
        case 404: return "404 Not Found";
        case 500: return "500 Internal Server Error";
        default: return std::to_string(code) + " Status";
    }
}

}  // namespace

std::map<std::string, std::string> SimUnit::received_files() const {
    std::lock_guard l(mutex_);
    return received_;
}

// Holds each body fetched with 200 in order, repeats and the file list included, whereas
// received_files() keeps the latest body for each name.
std::vector<std::pair<std::string, std::string>> SimUnit::received_bodies() const {
    std::lock_guard l(mutex_);
    return bodies_;
}

std::vector<std::string> SimUnit::file_log() const {
    std::lock_guard l(mutex_);
    return file_log_;
}

// Wakes no waiter: wait_for() looks at events only, so a test should wait for an event such as
// "data closed" before reading this log.
void SimUnit::log_file(std::string line) {
    std::lock_guard l(mutex_);
    file_log_.push_back(std::move(line));
}

// The fault applies to one file, and no longer once fault_done_ is set; file_phase() clears that
// flag at its start.
bool SimUnit::fault_on(std::string_view name, SimFileFault fault) const {
    return options_.file_fault == fault && !fault_done_ && lower_text(name) == fault_target_;
}

// Looks in serve_files first, then in the folder, then among the files received earlier, joined by
// family or else under their own name. The keys of serve_files must be lower case, as the name is
// lowered before the lookup.
std::optional<std::string> SimUnit::file_to_serve(std::string_view requested) const {
    const std::string name = lower_text(requested);
    if (const auto it = options_.serve_files.find(name); it != options_.serve_files.end()) return it->second;
    if (!options_.serve_folder.empty()) {
        std::ifstream in(options_.serve_folder / name, std::ios::binary);
        if (in) return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::lock_guard l(mutex_);
    const bool wireless = name == "wcbtname.txt" || name == "wcbtname2.txt";
    const std::string family = wireless ? "wcbtname.txt" : name;
    // Views into received_, so the lock is held until the joined document has been built.
    std::vector<std::string_view> members;
    // Goes by order of first arrival, which the map, sorted by name, could not give.
    for (const std::string& r : received_order_)
        if (family_of(r) == family) members.push_back(received_.at(r));
    if (!members.empty()) {
        std::string doc = join_family(members);
        if (!wireless) return doc;
        // Both wireless names are cut from the same joined document: wcbtname2.txt is the m055
        // element and wcbtname.txt is what remains.
        std::string second = take_element(doc, "m055");
        return name == "wcbtname.txt" ? doc : second;
    }
    if (const auto it = received_.find(name); it != received_.end()) return it->second;
    return std::nullopt;
}

// Requests each file twice, normally once without credentials and once with them, and returns the
// status of the last answer or -1 when none came. The log line holds both codes, such as "name 401
// 200".
int SimUnit::fetch(SimDataLink& link, const std::string& name, std::string& body) {
    const std::string password = options_.password.value_or("");
    std::optional<std::string> first, second;
    if (options_.credentials) {
        first = options_.credentials_first;
        // By default the user name is empty, leaving a colon and the password.
        second = options_.credentials_second ? *options_.credentials_second : ":" + password;
    }
    const std::string line = options_.method + " /" + name + " HTTP/1.1";
    auto request = [&](const std::optional<std::string>& cred) {
        std::string r = line + "\r\nHost: pc\r\n";
        if (cred) r += "Authorization: Basic " + CEncode::Base64EncodeStr(*cred) + "\r\n";
        return r + "\r\n";
    };
    // The answer's status code and, for 200, its body; -1 when none came.
    auto answer = [&](std::string& got) {
        got.clear();
        const auto status = link.read_line(options_.file_wait_ms);
        if (!status) return -1;
        const std::size_t blank = status->find(' ');
        // "HTTP/1.1 200 OK" is read from behind its first blank and gives 200; a line without a
        // blank gives 0.
        const int code = blank == std::string::npos ? 0 : std::atoi(status->c_str() + blank + 1);
        // Stays 0 when no Content-Length header comes, and the body is then empty.
        std::size_t length = 0;
        for (auto h = link.read_line(options_.file_wait_ms); h && !h->empty(); h = link.read_line(options_.file_wait_ms))
            if (lower_text(*h).starts_with("content-length:")) length = std::strtoul(h->c_str() + 15, nullptr, 10);
        if (code == 200) got = link.read(length, options_.file_wait_ms);
        return code;
    };
    // Sends half of the request line, or stops inside the Host header. The -1 ends the file phase,
    // and session() then keeps the connection open, so the client is left waiting for the rest.
    if (fault_on(name, SimFileFault::StalledStatus) || fault_on(name, SimFileFault::StalledHeader)) {
        fault_done_ = true;
        link.send(options_.file_fault == SimFileFault::StalledStatus ? line.substr(0, line.size() / 2)
                                                                     : line + "\r\nHost: p");
        log_file(name + " stalled");
        return -1;
    }
    if (!link.send(request(first))) return -1;
    std::string code1 = "-";
    // If the first request already carries credentials, no answer is read between the two and the
    // log shows "-" in its place.
    if (!first) {
        const int c = answer(body);
        code1 = std::to_string(c);
        if (c < 0) {
            log_file(name + " " + code1);
            return -1;
        }
    }
    if (!link.send(request(second))) return -1;
    const int code = answer(body);
    log_file(name + " " + code1 + " " + std::to_string(code));
    return code;
}

void SimUnit::file_phase(SimDataLink& link) {
    fault_done_ = false;
    fault_target_ = lower_text(options_.fault_file);
    const bool from_list = !options_.requests;
    std::vector<std::string> names = from_list ? std::vector<std::string>{"file_list.xml"} : *options_.requests;
    // With no file named for the fault, the first requested file other than the list is taken;
    // when the names come from the list, the first name found there is.
    if (fault_target_.empty() && !from_list) {
        for (const std::string& n : names)
            if (lower_text(n) != "file_list.xml") {
                fault_target_ = lower_text(n);
                break;
            }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A copy, because reading the list appends to `names`, which may move its elements. The
        // loop goes by index for the same reason and so reaches the appended names.
        const std::string name = names[i];
        if (fault_on(name, SimFileFault::SkipFile)) {
            fault_done_ = true;
            log_file("skipped " + name);
            continue;
        }
        std::string body;
        // Any answer but 200 ends the phase, and the remaining files are not requested.
        if (fetch(link, name, body) != 200) return;
        {
            std::lock_guard l(mutex_);
            bodies_.emplace_back(lower_text(name), body);
        }
        if (from_list && lower_text(name) == "file_list.xml") {
            bool download = false;
            for (const std::string_view l : lines_of(body)) {
                const std::string_view t = trimmed(l);
                if (t == "<UD-TYPE>DOWNLOAD</UD-TYPE>") download = true;
                // The name lies between the last slash before the closing tag and that tag: the
                // text "/data/sys-tan1.txt" gives "sys-tan1.txt". Lines whose text has no slash
                // are passed over.
                const std::size_t close = t.rfind("</");
                const std::size_t slash = t.rfind('/', close == std::string_view::npos ? 0 : close - 1);
                if (t.starts_with("<UD-TYPE>") || close == std::string_view::npos || slash == std::string_view::npos ||
                    close == 0)
                    continue;
                names.emplace_back(t.substr(slash + 1, close - slash - 1));
                if (fault_target_.empty()) fault_target_ = lower_text(names.back());
            }
            // For a download the roles turn: the names just read are not fetched, and the client's
            // own requests are answered instead.
            if (download) {
                serve_read(link);
                return;
            }
            continue;
        }
        const std::string key = lower_text(name);
        std::lock_guard l(mutex_);
        // A file sent again keeps its first place in the order, while its body is replaced by the
        // new one.
        if (!received_.contains(key)) received_order_.push_back(key);
        received_[key] = body;
    }
}

// Answers the client's requests on the data connection until none comes within file_wait_ms, a
// send fails or a fault breaks off.
void SimUnit::serve_read(SimDataLink& link) {
    // Compared with the whole header value: the Base64 text of the bare password, without the
    // scheme word and colon that fetch() sends by default.
    const std::string password_b64 = CEncode::Base64EncodeStr(options_.password.value_or(""));
    auto respond = [&](const std::string& name, int code, std::string_view headers, std::string_view body) {
        log_file(name + " " + std::to_string(code));
        return link.send("HTTP/1.1 " + reason(code) + "\r\n" + std::string(headers) + "\r\n" + std::string(body));
    };
    for (int count = 0;; ++count) {
        const auto line = link.read_line(options_.file_wait_ms);
        if (!line) return;
        std::string authorization;
        for (auto h = link.read_line(options_.file_wait_ms); h && !h->empty(); h = link.read_line(options_.file_wait_ms))
            if (lower_text(*h).starts_with("authorization:")) authorization = std::string(trimmed(h->substr(14)));
        const std::size_t slash = line->find('/');
        // "GET /vorn-100.txt HTTP/1.1" has its slash at 4 and the next blank at 17, which leaves
        // 12 characters of name. A line without a slash gives an empty name.
        const std::size_t end = line->find(' ', slash == std::string::npos ? 0 : slash);
        const std::string name =
            slash == std::string::npos ? std::string() : lower_text(line->substr(slash + 1, end - slash - 1));
        if (fault_target_.empty()) fault_target_ = name;

        // Requests are taken in pairs: numbers 0, 2, 4 are turned away whatever they carry, and 1,
        // 3, 5 are checked and served. A client that sends only one request for a file gets out of
        // step.
        if (count % 2 == 0) {
            if (fault_on(name, SimFileFault::StalledStatus)) {
                log_file(name + " stalled");
                link.send("HTTP/1.1 4");
                return;
            }
            const int code = fault_on(name, SimFileFault::OtherStatus) ? options_.other_status : 401;
            if (!respond(name, code, "Content-Length: 0\r\n", "")) return;
            continue;
        }
        if (authorization != password_b64) {
            if (!respond(name, 401, "Content-Length: 0\r\n", "")) return;
            continue;
        }
        const std::optional<std::string> file = file_to_serve(name);
        if (!file) {
            if (!respond(name, 404, "Content-Length: 0\r\n", "")) return;
            continue;
        }
        const std::string length = "Content-Length: " + std::to_string(file->size()) + "\r\n";
        if (fault_on(name, SimFileFault::StalledHeader)) {
            log_file(name + " stalled");
            link.send("HTTP/1.1 200 OK\r\nContent-Le");
            return;
        }
        // The headers do not tell where the body ends, so no further request is read after it.
        if (fault_on(name, SimFileFault::NoContentLength)) {
            respond(name, 200, "Connection: Keep-Alive\r\n", *file);
            return;
        }
        // The header promises the full size but half is sent, and close_now_ makes session() close
        // at once: the client sees the connection end inside the body instead of a stall.
        if (fault_on(name, SimFileFault::ShortBody)) {
            respond(name, 200, length, std::string_view(*file).substr(0, file->size() / 2));
            close_now_ = true;
            return;
        }
        if (!respond(name, 200, "Connection: Keep-Alive\r\n" + length, *file)) return;
    }
}
