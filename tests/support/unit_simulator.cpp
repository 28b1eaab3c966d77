#include "tests/support/unit_simulator.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <stdexcept>

#include "platform/net_socket.h"

qel::RawKey sim_unit_private_key() {
    qel::RawKey key{};
    if (!qel::parse_key_hex(kSimUnitPrivateKeyHex, key)) throw std::logic_error("bad simulator key");
    return key;
}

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

constexpr std::size_t kMaxRequest = 1024;
constexpr int kSlice = 20;  // ms between looks at the stop flag

std::string_view fault_names[] = {"none", "silence", "no-reason", "not-found", "stalled-body", "blank-line", "not-xml",
                                  "close"};

bool upper_hex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Why the clear request is not the login request; empty when it is.
std::string refusal(std::string_view request) {
    constexpr std::string_view head = "GET /connection.xml HTTP/1.1\r\nCryptoKey: ";
    constexpr std::string_view tail = "\r\n\r\n";
    if (!request.starts_with(head)) return "request line or header";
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

bool sim_fault_from_name(std::string_view name, SimFault& fault) {
    for (std::size_t i = 0; i < std::size(fault_names); ++i) {
        if (fault_names[i] == name) {
            fault = static_cast<SimFault>(i);
            return true;
        }
    }
    return false;
}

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

SimUnit::~SimUnit() { stop(); }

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

bool SimUnit::wait_for(std::string_view what, int wait_ms, int count) const {
    std::unique_lock l(mutex_);
    return changed_.wait_for(l, std::chrono::milliseconds(wait_ms),
                             [&] { return std::count(events_.begin(), events_.end(), what) >= count; });
}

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
    int served = 0;
    while (!stopping() && (options_.sessions == 0 || served < options_.sessions)) {
        if (netio::wait_readable(listen_fd_, kSlice) != netio::Wait::Ready) continue;
        netio::Ipv4Address peer;
        const int fd = netio::accept_on(listen_fd_, peer);
        if (fd < 0) continue;
        ++served;
        session(fd, peer.address);
        netio::close_socket(fd, true);
        cipher_.reset();
        event("session end");
    }
}

bool SimUnit::send_all(int fd, std::string_view wire) {
    std::size_t at = 0;
    while (at < wire.size()) {
        const long n = netio::send_some(fd, wire.data() + at, wire.size() - at);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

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

void SimUnit::drain_until_closed(int fd, bool data) {
    std::string wire;
    while (receive(fd, 4096, -1, wire) == Got::Bytes) take(wire, data);
}

void SimUnit::pause(int ms) {
    for (int waited = 0; waited < ms && !stopping(); waited += kSlice) netio::sleep_ms(std::min(kSlice, ms - waited));
}

std::string SimUnit::reply() const {
    const SimUnitOptions& o = options_;
    if (o.reply_text) return *o.reply_text;
    std::string status = "HTTP/1.1 200 OK";
    if (o.fault == SimFault::NotFound) status = "HTTP/1.1 404 Not Found";
    if (o.fault == SimFault::NoReasonText) status = "HTTP/1.1 200";
    std::string body;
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
    if (o.fault == SimFault::StalledBody) body.resize(body.size() / 2);
    return text + body;
}

void SimUnit::session(int fd, std::uint32_t peer) {
    event("accepted");
    if (options_.fault == SimFault::CloseAtOnce) {
        event("closed at once");
        return;
    }

    // The request in clear, up to its blank line.
    std::string request, why;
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
        std::lock_guard l(mutex_);
        login_request_ = request;
        login_received_ += request;
    }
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
    if (options_.fault == SimFault::Silence) {
        drain_until_closed(fd, false);
        return;
    }

    const std::string text = reply();
    const std::size_t piece = options_.piece == 0 ? text.size() : options_.piece;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::string_view plain = std::string_view(text).substr(at, piece);
        const std::string wire = cipher_->encipher(plain);
        {
            std::lock_guard l(mutex_);
            reply_plain_ += plain;
            reply_wire_ += wire;
        }
        if (!send_all(fd, wire)) return;
        if (at + piece < text.size()) pause(options_.piece_pause_ms);
    }
    event("reply sent");
    if (options_.fault != SimFault::None || options_.connect_back_port == 0) {
        drain_until_closed(fd, false);
        return;
    }

    pause(options_.connect_back_delay_ms);
    const int data = netio::open_socket(netio::kStreamType);
    if (data < 0 || !netio::connect_to(data, peer, options_.connect_back_port)) {
        if (data >= 0) netio::close_socket(data, true);
        event("connect back refused");
        return;
    }
    event("connected back");
    if (options_.on_data) {
        SimDataLink link(*this, data);
        options_.on_data(link);
    }
    drain_until_closed(data, true);
    netio::close_socket(data, true);
    event("data closed");
}

// ------------------------------------------------------------ SimDataLink

bool SimDataLink::send(std::string_view plain) { return unit_.send_all(fd_, unit_.cipher_->encipher(plain)); }

std::string SimDataLink::read(std::size_t n, int wait_ms) {
    std::string out, wire;
    while (out.size() < n && unit_.receive(fd_, n - out.size(), wait_ms, wire) == SimUnit::Got::Bytes)
        out += unit_.take(wire, true);
    return out;
}

std::optional<std::string> SimDataLink::read_line(int wait_ms) {
    std::string line, wire;
    while (!line.ends_with("\r\n")) {
        if (unit_.receive(fd_, 1, wait_ms, wire) != SimUnit::Got::Bytes) return std::nullopt;
        line += unit_.take(wire, true);
    }
    line.resize(line.size() - 2);
    return line;
}
