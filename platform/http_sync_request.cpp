/*
 * Fetches a URL into a file with libcurl on the calling thread, and converts texts between CP932
 * and wide characters. SendRequest checks the URL, sets up an easy handle and lets SendRequest1
 * drive it through a multi handle, so that window messages and the cancel flag get a turn between
 * steps. Meanwhile libcurl calls on_body, which writes the body and leaves the file, byte count
 * and failure flag in the object for SendRequest to judge. The handles stay held after the outcome
 * is reported until Clear runs, and block a further request until then. The Zr conversions share
 * nothing with the transfer.
 */
#include "platform/http_sync_request.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/cp932.h"
#include "platform/window_messages.h"

namespace {

// Runs from each constructor; the once flag keeps libcurl's process-wide setup to a single run,
// even when objects are created on several threads.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Adds the session's extra certificate to the verifying store of the TLS
// context; the system's store stays in use.
CURLcode add_extra_ca(CURL*, void* ssl_ctx, void* path_ptr) {
    const auto* path = static_cast<const std::filesystem::path*>(path_ptr);
    std::FILE* f = std::fopen(path->c_str(), "rb");
    if (f == nullptr) return CURLE_SSL_CACERT_BADFILE;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
    int added = 0;
    // A PEM file may hold several certificates; reading stops at the end or at the first block
    // that does not parse.
    while (X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1) ++added;
        // The store takes its own reference, so this one must be released whether or not adding
        // worked.
        X509_free(cert);
    }
    std::fclose(f);
    // One added certificate is enough. With none the connection fails, rather than going on with
    // the system's store alone.
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// UTF-8 (as the CP932 converter gives it) to code points.
std::wstring utf8_to_wide(std::string_view s) {
    std::wstring out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length and the payload mask; each following byte adds six bits.
        // E3 81 82 has length 3: 3, then 3 * 64 + 1 = 0xC1, then 0xC1 * 64 + 2 = 0x3042. The
        // sequence is not validated, but the bound on `i + k` stops a cut-off one from reading
        // past the end.
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += static_cast<wchar_t>(c);
        i += len;
    }
    return out;
}

// Goes through UTF-8, character by character. `out` is assigned even when the conversion fails, so
// the result must be checked before it is used.
bool wide_to_cp932(const wchar_t* text, std::string& out) {
    std::string utf8;
    for (; *text != L'\0'; ++text) append_utf8(utf8, static_cast<char32_t>(*text));
    TextConversion c = utf8_to_cp932(utf8);
    out = std::move(c.text);
    return c.ok;
}

// `size` counts elements including the NUL: "abc" needs 4 and returns 3. With size 3 nothing is
// cut short; the buffer gets an empty text and the result is -1. A null or zero-sized buffer is
// not touched.
template <typename Ch>
int copy_bounded(const std::basic_string<Ch>& text, bool ok, Ch* dst, std::size_t size) {
    if (dst == nullptr || size == 0) return -1;
    if (!ok || text.size() + 1 > size) {
        dst[0] = Ch{};
        return -1;
    }
    std::copy(text.begin(), text.end(), dst);
    dst[text.size()] = Ch{};
    return static_cast<int>(text.size());
}

}  // namespace


CHttpSyncRequest::CHttpSyncRequest() { global_init(); }

CHttpSyncRequest::~CHttpSyncRequest() {
    if (m_file != nullptr) std::fclose(m_file);
    // A derived Clear cannot run here: this class's own releases the handles.
    CHttpSyncRequest::Clear();
}

// The easy handle has to leave the multi handle before either is freed. Each may be null on its
// own, because SendRequest stores both before it checks them. Nulling them makes IsConnected
// return 0, which admits the next request.
void CHttpSyncRequest::Clear() {
    if (m_hRequest != nullptr) {
        if (m_hConnect != nullptr) curl_multi_remove_handle(static_cast<CURLM*>(m_hConnect), static_cast<CURL*>(m_hRequest));
        curl_easy_cleanup(static_cast<CURL*>(m_hRequest));
    }
    if (m_hConnect != nullptr) curl_multi_cleanup(static_cast<CURLM*>(m_hConnect));
    m_hRequest = nullptr;
    m_hConnect = nullptr;
    m_strStream.clear();
}

// The status of the latest response, so it changes along a chain of challenges and redirects; 0
// when no request is held or no response has arrived.
long CHttpSyncRequest::GetStatusCode() const {
    long code = 0;
    if (m_hRequest != nullptr) curl_easy_getinfo(static_cast<CURL*>(m_hRequest), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// libcurl takes any result other than `n` as a write error and ends the transfer, hence the 0 on
// failure. Unwanted bodies are reported as consumed so that the exchange can go on to the next
// response.
std::size_t CHttpSyncRequest::on_body(char* data, std::size_t size, std::size_t count, void* self_ptr) {
    auto* self = static_cast<CHttpSyncRequest*>(self_ptr);
    const std::size_t n = size * count;
    // Bodies of challenges, errors and redirects are not the file's.
    if (self->GetStatusCode() != 200) return n;
    // Opened only at the first bytes of a 200 body: a request answered with 404 leaves an existing
    // file as it was.
    if (self->m_file == nullptr) {
        self->m_file = std::fopen(self->m_strFilePath.c_str(), "wb");
        if (self->m_file == nullptr) {
            self->m_write_failed = true;
            return 0;
        }
    }
    if (std::fwrite(data, 1, n, self->m_file) != n) {
        self->m_write_failed = true;
        return 0;
    }
    self->m_received += n;
    return n;
}

void CHttpSyncRequest::SendRequest(const HttpSession* hSession, std::string_view tstrUrl,
                                   std::string_view tstrParameter, std::string_view tstrUser,
                                   std::string_view tstrPass, int) {
    // Neither callback runs in this case. It also stops a nested call made from a window message
    // handler while this object is transferring.
    if (IsConnected()) return;
    if (hSession == nullptr || tstrUrl.empty()) {
        RequestFailed("invalid URL");
        return;
    }
    const bool secure = starts_with_nocase(tstrUrl, "https://");
    if (!secure && !starts_with_nocase(tstrUrl, "http://")) {
        RequestFailed("URL parse failed");
        return;
    }
    std::string url(tstrUrl);
    if (!tstrParameter.empty()) url += "?" + std::string(tstrParameter);

    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    // Stored before the check, so that Clear can release the one that was created if the other was
    // not.
    m_hConnect = multi;
    m_hRequest = easy;
    if (multi == nullptr || easy == nullptr) {
        RequestFailed("connect failed");
        return;
    }
    // Views need not end in a NUL, which libcurl's string options require.
    const std::string user(tstrUser);
    const std::string pass(tstrPass);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, hSession->user_agent.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, hSession->connect_timeout_ms);
    // Fails when the rate stays below 1 byte per second for the idle time. There is no limit on
    // the total duration, so a slow but steady download may run on.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, hSession->idle_timeout_s);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!hSession->extra_ca_file.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, add_extra_ca);
        // The callback runs during the transfer and gets this pointer, so the session must outlive
        // the call; it does, as SendRequest blocks.
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, const_cast<std::filesystem::path*>(&hSession->extra_ca_file));
    }
    if (!user.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, pass.c_str());
        // The challenge decides; Basic would send the password in clear.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, secure ? (CURLAUTH_DIGEST | CURLAUTH_BASIC) : CURLAUTH_DIGEST);
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Reset for each request, since one object may be used for several.
    m_received = 0;
    m_cancelled = false;
    m_write_failed = false;

    const int ok = SendRequest1(*hSession);
    const bool cancelled = m_cancelled;
    const std::uint64_t received = m_received;
    if (m_file != nullptr) {
        // Closing flushes buffered bytes, so a full disk may show up only here.
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        if (!closed) m_write_failed = true;
    }
    // Tested first because SendRequest1 returns 1 on cancelling. The file may then be partial, or
    // not created if no body had arrived.
    if (cancelled) {
        RequestSucceeded(received);
        return;
    }
    if (!ok) {
        RequestFailed("send failed");
        return;
    }
    if (m_write_failed) {
        RequestFailed("write failed");
        return;
    }
    // on_body opened no file in this case; "wb" creates one or empties an older one.
    if (received == 0) {
        // An empty body still gives its (empty) file.
        std::FILE* f = std::fopen(m_strFilePath.c_str(), "wb");
        if (f == nullptr || std::fclose(f) != 0) {
            RequestFailed("write failed");
            return;
        }
    }
    RequestSucceeded(received);
}

// Each round performs what is possible, collects the finished message, pumps window messages,
// reads the cancel flag and then waits. Handlers run from inside this loop, so they must not call
// Clear on this object: the loop goes on using both handles.
int CHttpSyncRequest::SendRequest1(const HttpSession& session) {
    auto* multi = static_cast<CURLM*>(m_hConnect);
    auto* easy = static_cast<CURL*>(m_hRequest);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return 0;
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) return 0;
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                result = msg->data.result;
                done = true;
            }
        }
        if (done) break;
        // Pumped before the flag is read, so a Cancel click handled here takes effect in the same
        // round.
        winmsg::PumpMessages(30);
        if (session.cancel != nullptr && *session.cancel == 1) {
            m_cancelled = true;
            return 1;
        }
        // Returns early on network activity; the limit only bounds how long messages and the
        // cancel flag wait.
        if (curl_multi_poll(multi, nullptr, 0, 100, nullptr) != CURLM_OK) return 0;
    }
    if (result != CURLE_OK) return 0;
    // An error page such as a 404 also completes with CURLE_OK, so the status has to be checked
    // separately.
    return GetStatusCode() == 200 ? 1 : 0;
}

// m_bFailed is deliberately not reset: RequestFailed sets it and then calls this, and the caller
// reads it afterwards.
void CHttpSyncRequestCustom::Clear() {
    m_hWnd = 0;
    m_nReserved = 0;
    CHttpSyncRequest::Clear();
}

void CHttpSyncRequestCustom::RequestSucceeded(std::uint64_t) { Clear(); }

void CHttpSyncRequestCustom::RequestFailed(std::string_view) {
    m_bFailed = 1;
    Clear();
}

std::string ZrM2M(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Null, empty and unconvertible input all give an empty text; the buffer form tells a failure
// apart by -1.
std::string ZrW2M(const wchar_t* text) {
    std::string out;
    if (text == nullptr || !wide_to_cp932(text, out)) return {};
    return out;
}

std::wstring ZrM2W(const char* text) {
    if (text == nullptr) return {};
    TextConversion c = cp932_to_utf8(text);
    return c.ok ? utf8_to_wide(c.text) : std::wstring();
}

std::wstring ZrW2W(const wchar_t* text) { return text == nullptr ? std::wstring() : std::wstring(text); }

int ZrM2M(const char* src, char* dst, std::size_t size) {
    return copy_bounded(ZrM2M(src), true, dst, size);
}

// Null counts as an empty text and returns 0, not -1.
int ZrW2M(const wchar_t* src, char* dst, std::size_t size) {
    std::string out;
    const bool ok = src == nullptr || wide_to_cp932(src, out);
    return copy_bounded(out, ok, dst, size);
}

int ZrM2W(const char* src, wchar_t* dst, std::size_t size) {
    if (src == nullptr) return copy_bounded(std::wstring(), true, dst, size);
    TextConversion c = cp932_to_utf8(src);
    return copy_bounded(utf8_to_wide(c.text), c.ok, dst, size);
}

int ZrW2W(const wchar_t* src, wchar_t* dst, std::size_t size) {
    return copy_bounded(ZrW2W(src), true, dst, size);
}
