#pragma once
// The HTTP server of the browser setting pages.
//
// It listens on 127.0.0.1 only, on the configured port or one of the four
// above it, else on a port the kernel chooses. Every run has a random access
// token that is the first segment of every path: the browser is opened on
// "http://127.0.0.1:<port>/<token>/" and the pages link relatively. A request
// without the token, with a Host other than this address, or a form with a
// foreign Origin is refused with 403.
//
// One listener thread accepts; a pool of workers serves one request per
// connection. A worker answers with an installed page of the root folder, a
// page's data script generated from the image, or a posted form applied to
// the image followed by the page. It does that work while holding the
// application lock, so the engine is never entered by two threads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/window_messages.h"
#include "webpages/browser_server.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

// Posted to the parent window once per accepted connection; wParam and
// lParam 0.
inline constexpr unsigned WM_SRV_ACCEPT = winmsg::WM_USER + 1001;

// The server's configuration. The listener takes a copy when it starts, and
// every worker uses that copy.
struct EasyHttpConf {
    std::int32_t max_connect = 2;
    std::uint16_t port = 80;           // after a start, the port bound
    std::int32_t buff_size = 2024000;  // the largest request body
    std::filesystem::path root = "./";
    std::string index = "index.html";    // served for a path that ends with '/'
    std::string log_name = "./http.log";  // nothing is logged
    std::string server_name = "EasyHttpServer/1.0";
    std::int32_t posted = 0;  // 1 after the request being answered applied a form
};

// The texts of a configuration are cut to this many bytes.
inline constexpr std::size_t http_conf_text_max = 259;

// One request: the eleven header values and up to 200 pairs of its query.
class CEasyHttpData {
public:
    enum : int {
        Date, Pragma, Accept, AcceptCharset, AcceptEncoding, AcceptLanguage, Host, UserAgent,
        ContentEncoding, ContentLength, ContentType, HeadCount
    };
    static constexpr std::size_t max_pairs = 200;

    void SetHeadField(int type, std::string_view value);
    std::string GetHeadField(int type) const;
    // Appends a pair; pairs beyond the 200th are ignored.
    void SetContent(std::string_view field, std::string_view value);
    // The value of the first pair named exactly field; empty when none.
    std::string GetContent(std::string_view field) const;
    std::size_t PairCount() const { return pairs_.size(); }

private:
    std::string head_[HeadCount];
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// The mask of the failed commands of the last form the server applied.
extern std::uint32_t CommandErrInfo;

class CEasyHttpServer : public BrowserServer {
public:
    static constexpr int kFirstPorts = 5;       // the configured port and the four above it
    static constexpr std::size_t kDynamicMax = 300;
    static constexpr std::size_t kRequestLineMax = 1023;
    static constexpr std::size_t kPathMax = 259;
    static constexpr int kLockTries = 701;
    static constexpr std::chrono::milliseconds kLockTick{10};
    static constexpr std::chrono::seconds kReadTimeout{20};

    explicit CEasyHttpServer(std::timed_mutex& app_lock);
    CEasyHttpServer(std::timed_mutex& app_lock, const EasyHttpConf& conf);
    ~CEasyHttpServer() override;
    CEasyHttpServer(const CEasyHttpServer&) = delete;
    CEasyHttpServer& operator=(const CEasyHttpServer&) = delete;

    void SetMaxConnect(std::int32_t max);
    void SetPort(std::uint16_t port) override;
    void SetBuffSize(std::int32_t size);
    void SetRoot(const std::filesystem::path& root) override;
    void SetIndex(std::string_view page) override;
    void SetLogName(std::string_view logname);
    void SetServerName(std::string_view server);
    void SetParent(winmsg::WindowId parent) override;
    void SetDynamicContentName(std::string_view address, std::string_view dll) override;

    // 1 when the listener runs; 0 while serving, after an earlier successful
    // start, or when no port could be bound (the next start may try again).
    int StartService() override;
    // Stops listening, lets waiting workers give up, and returns when every
    // worker has ended. The caller may hold the application lock.
    void StopService() override;
    int IsService() const override { return m_nService.load(); }
    std::uint16_t GetPortNo() const override;
    std::string StartAddress() const override;

    void GetServerConf(EasyHttpConf& conf) const;
    winmsg::WindowId GetParent() const { return m_hParent; }
    // The access token, the first path segment of every request.
    const std::string& GetToken() const { return m_sToken; }

    // The posted flag of the running configuration and the speed-dial
    // posted flag (set by a form to a speed-dial or telephone page, cleared
    // by the next script).
    int GetPosted() const { return m_live.posted; }
    int GetTanPosted() const { return m_nTanPosted; }

    // The dynamic-content table is never used: no address has a library.
    bool GetDllNameFromAddress(std::string_view address, std::string& dll) const;
    std::size_t DynamicCount() const { return m_dynamic.size(); }

    // The URL codec of the request paths and queries.
    static std::string UrlDecode(std::string_view src);
    static int hex2bin(std::string_view src);
    static std::string UrlEncode(std::string_view src);

    // Requests handed over without a socket (fuzzing and tests): the
    // configuration is taken as a start would take it and `token` stands in
    // for the run's random token. Not while the service runs.
    void PrepareOffline(std::string_view token);
    // Answers one request as the listener does: the length of the request
    // line, the token, Host and Origin checks, then a worker with the body
    // as it stands in `req`.
    void ServeRequest(const httplib::Request& req, httplib::Response& res);

    // How long a worker tries for the application lock: `tries` tries, `tick`
    // apart (tests shorten it).
    void SetLockWait(int tries, std::chrono::milliseconds tick);

private:
    friend class CEasyHttpWorker;
    class AcceptQueue;

    bool bind_listener();
    // The checks in front of every request; false when `res` already holds
    // the answer (414, 403 or the redirect to the token's folder). `rest`:
    // the target after the token.
    bool admit(const httplib::Request& req, httplib::Response& res, std::string_view& rest) const;
    bool acquire(std::unique_lock<std::timed_mutex>& lock) const;

    int m_nTanPosted = 0;
    EasyHttpConf m_conf;
    EasyHttpConf m_live;  // the copy the workers use while serving
    std::atomic<int> m_nService{0};
    bool m_bStarted = false;
    winmsg::WindowId m_hParent = 0;
    std::vector<std::pair<std::string, std::string>> m_dynamic;

    std::timed_mutex& m_lock;
    std::atomic<int> m_nLockTries{kLockTries};
    std::atomic<std::chrono::milliseconds::rep> m_nLockTickMs{kLockTick.count()};
    std::string m_sToken;
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bListenerDone{true};
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_listener;
};
