// The browser server: its configuration, start and stop, the access checks
// in front of every request, and the worker that answers one request.

#include "webpages/easy_http_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "platform/encode.h"
#include "platform/net_socket.h"
#include "platform/random_bytes.h"
#include "webpages/page_script.h"
#include "webpages/query_form.h"

std::uint32_t CommandErrInfo = 0;

namespace {

namespace fs = std::filesystem;

constexpr char kCaptionError[] = "\x83\x47\x83\x89\x81\x5b";  // エラー
constexpr char kConnectFailed[] =                              // \n接続に失敗しました。\n
    "\n\x90\xda\x91\xb1\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n";
constexpr char kRestrictionTitle[] =  // 【発信規制番号】
    "\x81\x79\x94\xad\x90\x4d\x8b\x4b\x90\xa7\x94\xd4\x8d\x86\x81\x7a";
constexpr char kRejectionTitle[] =  // 【着信拒否番号】
    "\x81\x79\x92\x85\x90\x4d\x8b\x91\x94\xdb\x94\xd4\x8d\x86\x81\x7a";
constexpr char kNumberError[] =  // %s項番%04d には半角数字で入力してください。\n
    "%s\x8d\x80\x94\xd4%04d \x82\xc9\x82\xcd\x94\xbc\x8a\x70\x90\x94\x8e\x9a\x82\xc5\x93\xfc\x97\xcd\x82\xb5\x82\xc4"
    "\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42\n";

constexpr char kLoopback[] = "127.0.0.1";
constexpr char kFormType[] = "application/x-www-form-urlencoded";
constexpr std::size_t kTokenBytes = 16;
constexpr std::size_t kWorkers = 8;

// The request headers a worker records, in the order of the request record.
constexpr const char* kHeadNames[CEasyHttpData::HeadCount] = {
    "Date", "Pragma", "Accept", "Accept-Charset", "Accept-Encoding", "Accept-Language",
    "Host", "User-Agent", "Content-Encoding", "Content-Length", "Content-Type"};

// Scripts installed with the pages, served from disk.
constexpr const char* kInstalledScripts[] = {"common", "copypast", "menu", "doorlist", "md5", "rsa_enc"};

// The address of the token's folder, which the browser is opened on.
std::string folder_address(std::uint16_t port, std::string_view token) {
    return "http://" + std::string(kLoopback) + ":" + std::to_string(port) + "/" + std::string(token) + "/";
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string cut(std::string_view s) { return std::string(s.substr(0, http_conf_text_max)); }

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// "Thu, 17 Dec 2026 09:05:03 GMT", with English names whatever the locale.
std::string http_date(std::time_t now) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// The content type of a file name by the text from its last '.', exact case.
std::string content_type_of(std::string_view name) {
    const auto dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
    if (ext == ".txt") return "text/plain";
    if (ext == ".html" || ext == ".htm" || ext == ".ht") return "text/html";
    if (ext == ".gif") return "image/gif";
    if (ext == ".jpeg") return "image/jpeg";
    if (ext == ".bmp") return "image/bmp";
    if (ext == ".css") return "text/css";
    return "application/octet-stream";
}

// A page of one script line that sends the browser on.
std::string script_page(std::string_view line) {
    std::string page = "<HTML>\r\n<HEAD>\r\n<script language=\"JavaScript\"><!--\r\n";
    page += line;
    page += "\r\n--></script>\r\n</HEAD>\r\n</HTML>\r\n";
    return page;
}

// A URL path as a JavaScript string may hold it: quotes, backslashes, angle
// brackets and control bytes escaped as in a URL.
std::string js_safe_url(std::string_view url) {
    std::string out;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>')
            out += "%" + CEncode::bin2hex(u);
        else
            out += c;
    }
    return out;
}

// Compares without stopping at the first difference.
bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool is_our_host(std::string_view host, std::uint16_t port) {
    std::string h(host);
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string p = ":" + std::to_string(port);
    for (const char* name : {kLoopback, "localhost"}) {
        if (h == name + p) return true;
        if (port == 80 && h == name) return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- CEasyHttpData

void CEasyHttpData::SetHeadField(int type, std::string_view value) {
    if (type >= 0 && type < HeadCount) head_[type] = std::string(value);
}

std::string CEasyHttpData::GetHeadField(int type) const {
    return type >= 0 && type < HeadCount ? head_[type] : std::string();
}

void CEasyHttpData::SetContent(std::string_view field, std::string_view value) {
    if (pairs_.size() < max_pairs) pairs_.emplace_back(field, value);
}

std::string CEasyHttpData::GetContent(std::string_view field) const {
    for (const auto& [name, value] : pairs_)
        if (name == field) return value;
    return {};
}

// ---------------------------------------------------------------- the worker

// Answers one request. Everything it does to the image, the store's error
// values and the server's flags happens while it holds the application lock.
class CEasyHttpWorker {
public:
    enum : int { MethodOther = 0, MethodGet = 1, MethodPost = 2, MethodHead = 3 };

    explicit CEasyHttpWorker(CEasyHttpServer& server) : m_server(server), m_conf(server.m_live) {}

    // target: the request's target without the token segment.
    void InitInstance(const httplib::Request& req, httplib::Response& res, std::string_view target);

private:
    bool separateReqLine(std::string_view target);
    void analyzeHeader(const httplib::Request& req);
    void extractionData(std::string_view src);
    void applyForm(const httplib::Request& req);
    void showNumberErrors() const;
    void serviceRequest(const httplib::Request& req, httplib::Response& res);
    static void sendRespHeader(httplib::Response& res, int status, const std::string& type, std::string body);
    std::string MakeJSFile();

    CEasyHttpServer& m_server;
    EasyHttpConf& m_conf;
    int m_nMethod = MethodOther;
    long m_nContentLength = 0;
    std::string m_sReqLine;
    std::string m_sHead[CEasyHttpData::HeadCount];
    bool m_bHasLength = false;
    int m_nQueryNum = 0;
    CEasyHttpData m_Data;
    std::string m_sPath;   // decoded, '\' as separator
    std::string m_sQuery;  // raw, after the first '?'
    bool m_bForm = false;
};

void CEasyHttpWorker::InitInstance(const httplib::Request& req, httplib::Response& res, std::string_view target) {
    std::unique_lock<std::timed_mutex> lock(m_server.m_lock, std::defer_lock);
    if (!m_server.acquire(lock) || m_server.m_bStopping.load()) {
        sendRespHeader(res, 503, {}, {});
        return;
    }
    m_conf.posted = 0;
    m_nMethod = req.method == "GET" ? MethodGet : req.method == "POST" ? MethodPost : req.method == "HEAD" ? MethodHead
                                                                                                         : MethodOther;
    m_sReqLine = req.method + " " + req.target + " " + req.version;
    if (!separateReqLine(target)) {
        sendRespHeader(res, 404, {}, {});
        return;
    }
    analyzeHeader(req);
    if (m_bHasLength && m_sHead[CEasyHttpData::ContentType] == kFormType) applyForm(req);
    serviceRequest(req, res);
}

// Splits the target into the decoded path and the raw query; false for a
// path that may not be served.
bool CEasyHttpWorker::separateReqLine(std::string_view target) {
    const auto q = target.find('?');
    if (q != std::string_view::npos) {
        m_sQuery = std::string(target.substr(q + 1));
        extractionData(m_sQuery);
    }
    std::string path = CEncode::UrlDecode(target.substr(0, q));
    if (path.empty() || path.size() > CEasyHttpServer::kPathMax || contains(path, std::string_view("\0", 1)) ||
        contains(path, "\\") || contains(path, ".."))
        return false;
    std::replace(path.begin(), path.end(), '/', '\\');
    m_sPath = std::move(path);
    return true;
}

void CEasyHttpWorker::extractionData(std::string_view src) {
    while (!src.empty()) {
        const auto amp = src.find('&');
        const std::string_view part = src.substr(0, amp);
        const auto eq = part.find('=');
        if (eq != std::string_view::npos) {
            m_Data.SetContent(CEncode::UrlDecode(part.substr(0, eq)), CEncode::UrlDecode(part.substr(eq + 1)));
            m_nQueryNum = static_cast<int>(m_Data.PairCount());
        }
        if (amp == std::string_view::npos) break;
        src.remove_prefix(amp + 1);
    }
}

// Records the eleven headers, named with exact case.
void CEasyHttpWorker::analyzeHeader(const httplib::Request& req) {
    for (const auto& [name, value] : req.headers) {
        for (int k = 0; k < CEasyHttpData::HeadCount; ++k) {
            if (name != kHeadNames[k]) continue;
            m_sHead[k] = trim(value);
            m_Data.SetHeadField(k, m_sHead[k]);
            if (k == CEasyHttpData::ContentLength) {
                m_bHasLength = true;
                m_nContentLength = std::strtol(m_sHead[k].c_str(), nullptr, 10);
            }
        }
    }
}

void CEasyHttpWorker::applyForm(const httplib::Request& req) {
    std::string body = req.body;  // the library read exactly the announced length
    g_UseErr = 0;
    g_TanGErr1 = 0;
    g_TanGErr2 = 0;
    CommandErrInfo = SetDataFromQuery(body.data());
    if (contains(m_sPath, "16tansyuku_") || contains(m_sPath, "17tel_")) m_server.m_nTanPosted = 1;
    if ((contains(m_sPath, "11kiseikyohi_01") || contains(m_sPath, "11kiseikyohi_02")) && g_nerrHatsuNum > 0)
        showNumberErrors();
    m_conf.posted = 1;
    m_bForm = true;
}

// The numbers of the restriction or rejection page that were not digits, in
// a box the user-interface thread shows; the worker does not wait for it.
void CEasyHttpWorker::showNumberErrors() const {
    const char* title = contains(m_sPath, "11kiseikyohi_01") ? kRestrictionTitle : kRejectionTitle;
    const int count = std::min(g_nerrHatsuNum, static_cast<int>(err_list_len));
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[160];
        std::snprintf(line, sizeof line, kNumberError, title, g_errHatsuNum[i]);
        text += line;
    }
    winmsg::PostMessageBox(m_server.m_hParent, text, kCaptionError,
                           winmsg::MB_OK | winmsg::MB_ICONEXCLAMATION | winmsg::MB_SETFOREGROUND | winmsg::MB_TOPMOST);
}

void CEasyHttpWorker::sendRespHeader(httplib::Response& res, int status, const std::string& type, std::string body) {
    res.status = status;
    // An empty answer has neither type nor body; the library announces 0.
    if (!body.empty()) res.set_content(std::move(body), type);
}

void CEasyHttpWorker::serviceRequest(const httplib::Request& req, httplib::Response& res) {
    std::string data;
    std::string name;  // the file name the content type follows
    bool script = contains(m_sPath, ".js");
    for (const char* installed : kInstalledScripts) script = script && !contains(m_sPath, installed);
    if (script) {
        data = MakeJSFile();
        if (data.empty()) {
            sendRespHeader(res, 404, {}, {});
            return;
        }
        name = m_sPath;
    } else {
        std::string rel = m_sPath;
        if (rel.back() == '\\') rel += m_conf.index;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        name = rel;
        std::error_code ec;
        const fs::path root = fs::canonical(m_conf.root, ec);
        if (ec) {
            sendRespHeader(res, 404, {}, {});
            return;
        }
        const fs::path file = fs::canonical(root / fs::path(rel).relative_path(), ec);
        // The file must lie inside the root once links are resolved.
        const auto [r_end, f_at] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        if (ec || r_end != root.end() || !fs::is_regular_file(file, ec)) {
            sendRespHeader(res, 404, {}, {});
            return;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            sendRespHeader(res, 404, {}, {});
            return;
        }
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string body;
    if (m_bForm && CommandErrInfo != 0 && contains(m_sPath, "command.html")) {
        const std::string url = folder_address(m_conf.port, m_server.m_sToken) + "hoshu/command.html?e" +
                                std::to_string(static_cast<std::int32_t>(CommandErrInfo));
        body += script_page("location.replace(\"" + url + "\");");
    }
    body += data;
    if (m_bForm) {
        const std::string_view target = req.target;
        body += script_page("location.href=\"" + js_safe_url(target.substr(0, target.find('?'))) + "\";");
    }
    sendRespHeader(res, 200, content_type_of(name), std::move(body));
}

// The data script of the page the path names, generated from the image.
std::string CEasyHttpWorker::MakeJSFile() {
    std::string name = m_sPath;
    for (const char* folder : {"\\hoshu\\", "\\system\\", "\\user\\"}) replace_all(name, folder, "");
    replace_all(name, "\\", "");

    if (g_nTelNumChk == 1) {
        if (m_server.m_nTanPosted == 1) {
            // The page number: the last three characters of the query.
            const std::string_view q = m_sQuery;
            const std::string tail(q.substr(q.size() > 3 ? q.size() - 3 : 0));
            ttelcpy(1, std::atoi(tail.c_str()), contains(m_sPath, "16tansyuku_") ? 1 : 0);
            m_server.m_nTanPosted = 0;
        } else {
            ttelcpy(0, 0, 2);
            g_UseErr = 0;
        }
    }

    std::vector<char> out(static_cast<std::size_t>(page_script_limit) + 1, '\0');
    if (ExecCmdFromFile(name.c_str(), out.data(), page_script_limit, m_sQuery.empty() ? nullptr : m_sQuery.c_str()) < 0)
        return {};
    return std::string(out.data());
}

// ---------------------------------------------------------------- the server

// The task queue in front of the worker pool: every accepted connection is
// announced to the parent window before a worker takes it.
class CEasyHttpServer::AcceptQueue : public httplib::TaskQueue {
public:
    explicit AcceptQueue(winmsg::WindowId parent) : parent_(parent), pool_(kWorkers) {}
    void enqueue(std::function<void()> fn) override {
        winmsg::PostMessage(parent_, WM_SRV_ACCEPT, 0, 0);
        pool_.enqueue(std::move(fn));
    }
    void shutdown() override { pool_.shutdown(); }

private:
    winmsg::WindowId parent_;
    httplib::ThreadPool pool_;
};

CEasyHttpServer::CEasyHttpServer(std::timed_mutex& app_lock) : m_lock(app_lock) {}

CEasyHttpServer::CEasyHttpServer(std::timed_mutex& app_lock, const EasyHttpConf& conf) : m_conf(conf), m_lock(app_lock) {}

CEasyHttpServer::~CEasyHttpServer() { StopService(); }

void CEasyHttpServer::SetMaxConnect(std::int32_t max) {
    if (!IsService()) m_conf.max_connect = max;
}
void CEasyHttpServer::SetPort(std::uint16_t port) {
    if (!IsService()) m_conf.port = port;
}
void CEasyHttpServer::SetBuffSize(std::int32_t size) {
    if (!IsService()) m_conf.buff_size = size;
}
void CEasyHttpServer::SetRoot(const std::filesystem::path& root) {
    if (!IsService()) m_conf.root = root;
}
void CEasyHttpServer::SetIndex(std::string_view page) {
    if (!IsService()) m_conf.index = cut(page);
}
void CEasyHttpServer::SetLogName(std::string_view logname) {
    if (!IsService()) m_conf.log_name = cut(logname);
}
void CEasyHttpServer::SetServerName(std::string_view server) {
    if (!IsService()) m_conf.server_name = cut(server);
}
void CEasyHttpServer::SetParent(winmsg::WindowId parent) {
    if (!IsService()) m_hParent = parent;
}

void CEasyHttpServer::SetDynamicContentName(std::string_view address, std::string_view dll) {
    if (m_dynamic.size() < kDynamicMax) m_dynamic.emplace_back(cut(address), cut(dll));
}

bool CEasyHttpServer::GetDllNameFromAddress(std::string_view, std::string& dll) const {
    dll.clear();
    return false;
}

std::string CEasyHttpServer::UrlDecode(std::string_view src) { return CEncode::UrlDecode(src); }
int CEasyHttpServer::hex2bin(std::string_view src) { return CEncode::hex2bin(src); }
std::string CEasyHttpServer::UrlEncode(std::string_view) { return {}; }

void CEasyHttpServer::SetLockWait(int tries, std::chrono::milliseconds tick) {
    m_nLockTries = std::max(tries, 1);
    m_nLockTickMs = tick.count();
}

std::uint16_t CEasyHttpServer::GetPortNo() const { return m_conf.port; }

void CEasyHttpServer::GetServerConf(EasyHttpConf& conf) const { conf = m_conf; }

std::string CEasyHttpServer::StartAddress() const {
    if (!IsService()) return {};
    return folder_address(m_conf.port, m_sToken);
}

// Tries for the lock; gives up after the tries, or at once when the server
// stops.
bool CEasyHttpServer::acquire(std::unique_lock<std::timed_mutex>& lock) const {
    const int tries = m_nLockTries.load();
    const std::chrono::milliseconds tick(m_nLockTickMs.load());
    for (int i = 0; i < tries; ++i) {
        if (m_bStopping.load()) return false;
        if (lock.try_lock()) return true;
        if (i + 1 < tries) std::this_thread::sleep_for(tick);
    }
    return false;
}

// The configured port and the four above it, then one the kernel chooses.
bool CEasyHttpServer::bind_listener() {
    const int base = m_conf.port;
    if (base != 0) {
        for (int p = base; p < base + kFirstPorts && p <= 65535; ++p) {
            if (m_http->bind_to_port(kLoopback, p)) {
                m_conf.port = static_cast<std::uint16_t>(p);
                return true;
            }
        }
    }
    const int p = m_http->bind_to_any_port(kLoopback);
    if (p <= 0) return false;
    m_conf.port = static_cast<std::uint16_t>(p);
    return true;
}

bool CEasyHttpServer::admit(const httplib::Request& req, httplib::Response& res, std::string_view& rest) const {
    if (req.method.size() + req.target.size() + req.version.size() + 2 > kRequestLineMax) {
        res.status = 414;
        return false;
    }
    const std::uint16_t port = m_live.port;
    const std::string prefix = "/" + m_sToken;
    const std::string_view target = req.target;
    const bool token = target.size() >= prefix.size() && same_secret(target.substr(0, prefix.size()), prefix) &&
                       (target.size() == prefix.size() || target[prefix.size()] == '/' || target[prefix.size()] == '?');
    const bool form_method = req.method != "GET" && req.method != "HEAD";
    bool origin_ok = true;
    if (form_method && req.has_header("Origin")) {
        const std::string origin = req.get_header_value("Origin");
        origin_ok = origin.rfind("http://", 0) == 0 && is_our_host(std::string_view(origin).substr(7), port);
    }
    if (!token || !is_our_host(req.get_header_value("Host"), port) || !origin_ok) {
        res.status = 403;
        return false;
    }
    rest = target.substr(prefix.size());
    if (rest.empty() || rest.front() != '/') {
        res.set_redirect(prefix + "/", 301);
        return false;
    }
    return true;
}

void CEasyHttpServer::PrepareOffline(std::string_view token) {
    if (IsService()) return;
    m_sToken = std::string(token);
    m_live = m_conf;
    m_bStopping = false;
}

void CEasyHttpServer::ServeRequest(const httplib::Request& req, httplib::Response& res) {
    std::string_view rest;
    if (admit(req, res, rest)) CEasyHttpWorker(*this).InitInstance(req, res, rest);
}

int CEasyHttpServer::StartService() {
    if (IsService() || m_bStarted) return 0;
    m_sToken = random_hex(kTokenBytes);
    m_http = std::make_unique<httplib::Server>();
    httplib::Server& http = *m_http;

    // A port held by another listener is taken; only the address may be
    // reused while old connections wind down.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.set_keep_alive_max_count(1);
    // The same time-out for the first byte of the request and every later wait.
    http.set_keep_alive_timeout(kReadTimeout.count());
    http.set_read_timeout(kReadTimeout.count(), 0);
    http.set_payload_max_length(static_cast<std::size_t>(std::max(m_conf.buff_size, 0)));
    const winmsg::WindowId parent = m_hParent;
    http.new_task_queue = [parent] {
        // The library owns the queue and deletes it after its shutdown.
        return static_cast<httplib::TaskQueue*>(std::make_unique<AcceptQueue>(parent).release());
    };

    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        std::string_view rest;
        if (!admit(req, res, rest)) return httplib::Server::HandlerResponse::Handled;
        // A form body is read by the library first, against the size limit.
        if (req.method == "POST" || req.method == "PUT" || req.method == "PATCH")
            return httplib::Server::HandlerResponse::Unhandled;
        CEasyHttpWorker(*this).InitInstance(req, res, rest);
        return httplib::Server::HandlerResponse::Handled;
    });
    const auto with_body = [this](const httplib::Request& req, httplib::Response& res) {
        CEasyHttpWorker(*this).InitInstance(req, res, std::string_view(req.target).substr(m_sToken.size() + 1));
    };
    // The body is read here rather than by the library, which would refuse a
    // form over 8 KiB; the size limit still applies.
    const auto read_body = [with_body](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& reader) {
        std::string body;
        const bool complete = reader([&body](const char* data, std::size_t length) {
            body.append(data, length);
            return true;
        });
        if (!complete) {
            if (res.status == -1) res.status = 400;
            return;
        }
        httplib::Request full = req;
        full.body = std::move(body);
        with_body(full, res);
    };
    constexpr const char* any = R"([\s\S]*)";
    http.Post(any, with_body).Post(any, read_body);
    http.Put(any, with_body).Put(any, read_body);
    http.Patch(any, with_body).Patch(any, read_body);
    http.set_post_routing_handler([this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", http_date(std::time(nullptr)));
        res.set_header("Server", m_live.server_name);
        res.set_header("Cache-Control", "no-cache");
    });

    if (m_sToken.empty() || !bind_listener()) {
        m_http.reset();
        winmsg::MessageBox(m_hParent, kConnectFailed, kCaptionError, winmsg::MB_OK | winmsg::MB_ICONEXCLAMATION);
        return 0;
    }
    m_live = m_conf;
    m_bStopping = false;
    m_bListenerDone = false;
    try {
        m_listener = std::thread([this] {
            m_nService = 1;
            m_http->listen_after_bind();
            m_nService = 0;
            m_bListenerDone = true;
        });
    } catch (const std::system_error&) {
        m_bListenerDone = true;
        m_http.reset();
        winmsg::MessageBox(m_hParent, kConnectFailed, kCaptionError, winmsg::MB_OK | winmsg::MB_ICONEXCLAMATION);
        return 0;
    }
    // Return only when the listener runs, so that a stop right away ends it.
    while (!m_http->is_running() && !m_bListenerDone.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_bStarted = true;
    return 1;
}

void CEasyHttpServer::StopService() {
    m_bStopping = true;
    m_nService = 0;
    if (m_http) {
        m_http->stop();
        // The listener ends when every worker has ended. A worker waiting for
        // a request that is slow to come would hold it for the read time-out:
        // its connection is ended instead.
        while (!m_bListenerDone.load()) {
            netio::shutdown_accepted_reads(m_live.port);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (m_listener.joinable()) m_listener.join();
    m_http.reset();
}
