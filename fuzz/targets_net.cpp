// Targets of the peers: one request to the browser server handed over
// without a socket, and the main unit's messages fed from memory through one
// end of a socket pair (enciphered as the unit would, with the simulated
// unit's key).

#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/menu_dlg.h"
#include "datastore/process_globals.h"
#include "fuzz/fuzz_state.h"
#include "fuzz/fuzz_targets.h"
#include "platform/transfer_cipher.h"
#include "tests/support/unit_simulator.h"
#include "transfer/easy_socket.h"
#include "transfer/file_names.h"
#include "transfer/tcp_file_transfer.h"
#include "webpages/easy_http_server.h"

namespace {

// The token of the server's run in the inputs.
constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef";

// "METHOD TARGET VERSION", header lines "Name: value", a blank line, the
// body; lines end in CR LF or LF. False when there is no request line.
bool parse_request(std::string_view in, httplib::Request& req) {
    auto line = [&in](std::string_view& out) {
        const auto lf = in.find('\n');
        if (lf == std::string_view::npos) return false;
        out = in.substr(0, lf);
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        in.remove_prefix(lf + 1);
        return true;
    };
    std::string_view first;
    if (!line(first)) return false;
    const auto a = first.find(' ');
    const auto b = first.rfind(' ');
    if (a == std::string_view::npos || b == a) return false;
    req.method = std::string(first.substr(0, a));
    req.target = std::string(first.substr(a + 1, b - a - 1));
    req.version = std::string(first.substr(b + 1));
    std::string_view header;
    while (line(header) && !header.empty()) {
        const auto colon = header.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = header.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        req.headers.emplace(std::string(header.substr(0, colon)), std::string(value));
    }
    req.body = std::string(in);
    return true;
}

// The pauses of the socket layer and the transfer shortened to nothing
// (seconds of 1 ms, no pauses, a sleep that returns at once).
void no_waits() {
    static const bool once = [] {
        set_socket_waits(SocketWaits{1, 1, 0, 0, 1});
        set_transfer_waits(TransferWaits{0, 0, 0, 0, 0, 0, 0, 0, [](int) {}});
        return true;
    }();
    (void)once;
}

// The unit's side of one connection: a fresh transfer key (the PC's half in
// key_clt), the unit's bytes enciphered into one end of a socket pair whose
// other end the transfer object reads. The unit's end is closed for
// writing, so a read past the input ends as a closed connection.
class UnitLink {
public:
    explicit UnitLink(CTCPFileTransfer& t) {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) fds_[0] = fds_[1] = -1;
        QEL_KeyDestroy(key_clt.exchange(QEL_KeyCreate(t.m_abKeyBlob.data())));
        qel::RawKey key{};
        qel::parse_key_hex(kSimUnitPrivateKeyHex, key);
        unit_ = QEL_KeyAccept(t.m_abKeyBlob.data(), key.data());
    }
    ~UnitLink() {
        if (fds_[1] >= 0) close(fds_[1]);
        QEL_KeyDestroy(unit_);
        QEL_KeyDestroy(key_clt.exchange(0));
    }
    UnitLink(const UnitLink&) = delete;
    UnitLink& operator=(const UnitLink&) = delete;

    bool ok() const { return fds_[0] >= 0 && unit_ != 0 && key_clt.load() != 0; }

    // Hands the PC's end to a socket object of the transfer.
    std::unique_ptr<CDSASock> pc_end() {
        auto sock = std::make_unique<CDSASock>();
        sock->Attach(fds_[0]);
        fds_[0] = -1;
        return sock;
    }

    // Sends the unit's bytes (enciphered) and ends its sending.
    void send(std::string_view bytes) {
        std::vector<unsigned char> wire(bytes.begin(), bytes.end());
        if (!wire.empty()) QEL_SendEncrypt(unit_, static_cast<int>(wire.size()), wire.data(), wire.data());
        std::size_t at = 0;
        while (at < wire.size()) {
            const ssize_t n = write(fds_[1], wire.data() + at, wire.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        shutdown(fds_[1], SHUT_WR);
    }

private:
    int fds_[2] = {-1, -1};
    QEL_HANDLE unit_ = 0;
};

// The most the unit may send in one input: less than a socket pair holds,
// so that the write never waits for the reader.
constexpr std::size_t kUnitInputMax = 96 * 1024;

}  // namespace

int fuzz_browser_request(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz_begin(data, size);
    if (!in) return 0;
    httplib::Request req;
    if (!parse_request(*in, req)) return 0;
    static std::timed_mutex app_lock;
    CEasyHttpServer server(app_lock);
    server.SetRoot(CMenuDlg::HtmlRoot(Size));
    server.SetLockWait(1, std::chrono::milliseconds(0));
    server.PrepareOffline(kToken);
    httplib::Response res;
    server.ServeRequest(req, res);
    // Nothing changes the image before the token, Host and Origin checks pass.
    if (res.status == 403 || res.status == 414 || res.status == 301)
        fuzz_require(fuzz_image_unchanged(), "a refused request changed the image");
    return 0;
}

int fuzz_unit_login(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz_begin(data, size);
    if (!in || in->size() > kUnitInputMax) return 0;
    no_waits();
    CTCPFileTransfer t;
    t.SetRoot(fuzz_folder().string());
    UnitLink link(t);
    if (!link.ok()) return 0;
    t.m_pClientSock = link.pc_end();
    link.send(*in);
    t.GetRemoteHostInfo();
    return 0;
}

int fuzz_unit_request(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in || in->size() > kUnitInputMax) return 0;
    no_waits();
    CTCPFileTransfer t;
    t.SetRoot(fuzz_folder().string());
    t.m_strUnitPassword = "1234";
    t.m_nState = fuzz_take(*in) % 2 == 0 ? CTCPFileTransfer::STATE_FILE_LIST : CTCPFileTransfer::STATE_FILES;
    t.m_lstFiles = {"vorn-010.txt", "sys-tan.txt"};
    t.m_nFileCount = 2;
    t.CreateDateSetXML(0);
    UnitLink link(t);
    if (!link.ok()) return 0;
    t.m_pDataSock = link.pc_end();
    t.m_bAccepted = 1;
    link.send(*in);
    // The unit asks for files until its requests end.
    for (int i = 0; i < 4 && t.ServiceProcess(0) == 1; ++i) {
    }
    return 0;
}

int fuzz_unit_reply(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in || in->size() > kUnitInputMax) return 0;
    no_waits();
    // The name of the file asked for chooses its reader.
    static const char* const names[] = {"sys-tan.txt",  "naisen.txt",   "vorn-121.txt", "hkiseino.txt",
                                        "tkyohino.txt", "usertkbn.txt", "grpname.txt",  "clsname.txt",
                                        "wcbtname.txt", "vorn-010.txt", "one-touch.txt", "nandemo.txt"};
    const char* name = names[fuzz_take(*in) % std::size(names)];
    CTCPFileTransfer t;
    t.SetRoot(fuzz_folder().string());
    t.m_nState = CTCPFileTransfer::STATE_FILES;
    t.m_lstFiles = {name};
    t.m_nFileCount = 1;
    UnitLink link(t);
    if (!link.ok()) return 0;
    t.m_pDataSock = link.pc_end();
    t.m_bAccepted = 1;
    link.send(*in);
    t.FileUpLoadProc();
    return 0;
}
