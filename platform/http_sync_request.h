#pragma once
// A blocking HTTP/HTTPS fetch of one URL into a file, answering the server's
// login challenge once. The transfer runs on the user-interface thread: it
// waits at most 100 ms at a time and pumps up to 30 pending window messages
// between waits, so that a progress window's Cancel button can set the
// caller's cancel flag. Results arrive only through RequestSucceeded and
// RequestFailed.
//
// Logins: Digest when the server offers it; Basic only over https, never in
// clear. Certificates are always verified (the system's store plus an
// optional extra certificate of the session). Redirects are followed up to 5
// times, never from https to http; credentials go only to the first host.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// What a series of requests shares: the user agent, the time-outs and the
// certificate trusted besides the system's store. The proxy is taken from
// the environment (http_proxy, https_proxy, no_proxy).
struct HttpSession {
    std::string user_agent;
    // Connecting, name resolution included.
    long connect_timeout_ms = 20000;
    // A transfer that receives nothing for this long fails.
    long idle_timeout_s = 60;
    // A PEM file with a certificate (authority) to trust besides the
    // system's store; empty for none.
    std::filesystem::path extra_ca_file;
    // The caller's cancel flag: 1 ends a running transfer like a complete
    // one. May be null.
    const int* cancel = nullptr;
};

class CHttpSyncRequest {
public:
    CHttpSyncRequest();
    virtual ~CHttpSyncRequest();
    CHttpSyncRequest(const CHttpSyncRequest&) = delete;
    CHttpSyncRequest& operator=(const CHttpSyncRequest&) = delete;

    virtual void Clear();
    // The body has been read completely (or the transfer was cancelled).
    virtual void RequestSucceeded(std::uint64_t size) = 0;
    // A step failed; the message is a short internal text.
    virtual void RequestFailed(std::string_view message) = 0;

    // Fetches `url` into m_strFilePath. `parameter`, when not empty, is
    // appended as the query. Only GET is used (bIsHttpVerbGet has no
    // effect). Does nothing while a request is held.
    void SendRequest(const HttpSession* hSession, std::string_view tstrUrl, std::string_view tstrParameter,
                     std::string_view tstrUser, std::string_view tstrPass, int bIsHttpVerbGet);

    int IsConnected() const { return m_hConnect != nullptr ? 1 : 0; }

    // The file that receives the body.
    std::filesystem::path m_strFilePath;

protected:
    // Runs the opened request to its end; 1 when the final status is 200.
    int SendRequest1(const HttpSession& session);
    long GetStatusCode() const;

    void* m_hConnect = nullptr;  // the transfer driver
    void* m_hRequest = nullptr;  // the request
    std::string m_strStream;     // a response kept in memory (unused: the body goes to the file)

private:
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    std::FILE* m_file = nullptr;
    std::uint64_t m_received = 0;
    bool m_cancelled = false;
    bool m_write_failed = false;
};

// Records whether the last request failed.
class CHttpSyncRequestCustom : public CHttpSyncRequest {
public:
    void Clear() override;
    void RequestSucceeded(std::uint64_t size) override;
    void RequestFailed(std::string_view message) override;

    std::uintptr_t m_hWnd = 0;  // owner window, informative only
    int m_nReserved = 0;
    int m_bFailed = 0;  // 1 = the last request failed; the caller sets 0 before
};

// Text conversions of the client: multibyte texts are CP932, wide texts
// are code points. A null input gives an empty text.
std::string ZrM2M(const char* text);
std::string ZrW2M(const wchar_t* text);
std::wstring ZrM2W(const char* text);
std::wstring ZrW2W(const wchar_t* text);
// The same into a caller's buffer of `size` elements, NUL-terminated:
// the count written without the NUL, or -1 when it does not fit or does
// not convert (the buffer then holds an empty text).
int ZrM2M(const char* src, char* dst, std::size_t size);
int ZrW2M(const wchar_t* src, char* dst, std::size_t size);
int ZrM2W(const char* src, wchar_t* dst, std::size_t size);
int ZrW2W(const wchar_t* src, wchar_t* dst, std::size_t size);
