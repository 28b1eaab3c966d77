/*
 * Logs the PC in at the main unit and supplies the request, response and header handling that the
 * file phase builds on. GetRemoteHostInfo sends the login request over m_pClientSock, reads status
 * line, headers and XML body, and lets TakeReply store the firmware version, device type, unit
 * password and log port. That password then works in both directions: CreateReqCommandStr sends it
 * with file requests, and CheckPassword compares what the main unit sends. The parsers leave their
 * results in members and in m_pHttpData. Which headers they accept depends on m_nState, so the
 * state must be set before anything is read.
 */
#include "transfer/tcp_file_transfer.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "files/xml_access.h"
#include "platform/encode.h"
#include "platform/net_socket.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "transfer/transfer_texts.h"

namespace {

using namespace transfer_text;

constexpr int kStatusWait = 3;  // seconds per byte of the login reply's status line and body
constexpr int kHeaderWait = 10;  // seconds per byte of its header lines
constexpr int kDataBodyWait = 20;
// Must stay at least kLineBytes + 1, because ReadReplyBody also reads whole lines into a buffer of
// this size.
constexpr int kChunk = 4096;

// The reason texts of the status codes the PC may send.
struct Reason {
    int code;
    std::string_view text;
};
// Each text repeats its code because RespHeaderText puts it unchanged behind "HTTP/1.1 ". A code
// that is not listed goes out as kReasonOther.
constexpr Reason kReasons[] = {
    {200, "200 OK"},
    {201, "201 Created"},
    {202, "202 Accepted"},
    {204, "204 No Content"},
    {300, "300 Multiple Choices"},
    {301, "301 Moved Permanently"},
    {302, "302 Moved Temporarily"},
    {304, "304 Not Modified"},
    {400, "400 Bad Request"},
    {401, "401 Unauthorized"},
    {403, "403 Forbidden"},
    {404, "404 Not Found"},
    {408, "408 Request Time-out"},
    {500, "500 Internal Server Error"},
    {501, "501 Not Implemented"},
    {502, "502 Bad Gateway"},
    {503, "503 Service Unavailable"},
};
constexpr std::string_view kReasonOther = "500 Internal Server Error";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool starts_with_text(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && same_text(s.substr(0, prefix.size()), prefix);
}

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_left(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The leading decimal number of a text, as the protocol's peers write it;
// 0 when there is none or it does not fit.
template <typename T>
T leading_number(std::string_view s) {
    // std::from_chars takes no plus sign, so it is removed first. Leading blanks are not skipped:
    // "200 OK" gives 200, but " 200" gives 0. Text after the number is ignored.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    return ec == std::errc() ? value : T{};
}

// A content length: one to nine decimal digits.
int content_length_of(std::string_view value) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the conversion cannot
    // overflow. An empty value, "-5" and "12a" all give kBadLength.
    if (value.empty() || value.size() > 9) return CHttpData::kBadLength;
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return CHttpData::kBadLength;
    return leading_number<int>(value);
}

// The text of the first element of the tag; false when there is none.
bool element_text(const CXMLAccess& xml, std::string_view tag, std::string& out) {
    // Without such an element out stays untouched; TakeReply relies on this to keep the earlier
    // value.
    CXMLNodeList list = xml.GetElementsByTagName(tag);
    if (list.length() == 0) return false;
    out = list.item(0).text();
    return true;
}

void remove_file(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
}

}  // namespace

CTCPFileTransfer::CTCPFileTransfer(winmsg::WindowId hParentWnd)
    : m_strPassword(setting(settings_key::kUnit, settings_key::kDefaultPassword)), m_hParentWnd(hParentWnd) {}

CTCPFileTransfer::~CTCPFileTransfer() = default;

void CTCPFileTransfer::SetConnectInfo(std::string_view szRemoteHost, int uiPort) {
    m_strRemoteHost = std::string(szRemoteHost);
    m_nRemotePort = uiPort;
}

void CTCPFileTransfer::SetConnectInfo(std::string_view szRemoteHost, int uiPort, std::string_view szLocalIP,
                                      int uiLocalPort) {
    SetConnectInfo(szRemoteHost, uiPort);
    m_strLocalIP = std::string(szLocalIP);
    m_nLocalPort = uiLocalPort;
}

void CTCPFileTransfer::SetRoot(std::string_view root) {
    // Removes one trailing separator, so "data/" becomes "data"; the size test keeps a lone "/" as
    // the root.
    if (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.remove_suffix(1);
    m_strRoot = std::string(root);
}

// Creates an empty file in the Qv folder and returns its path, or an empty string on failure.
// mkstemps replaces the six X in place and takes 4 as the length of ".tmp". The descriptor is
// closed because callers open the file by name, and removing it is up to them.
std::string CTCPFileTransfer::GetTempFileName() const {
    const std::filesystem::path base = m_strRoot.empty() ? work_folder() : std::filesystem::path(m_strRoot);
    if (base.empty()) return {};
    const std::filesystem::path folder = base / "Qv";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return {};
    std::string name = (folder / "qvXXXXXX.tmp").string();
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

// Swaps the two low bytes and drops anything above 16 bits: 80 is 0x0050 and becomes 0x5000, which
// is 20480.
int CTCPFileTransfer::ChgPortNoHL(int nPort) {
    const auto v = static_cast<std::uint16_t>(nPort);
    return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

void CTCPFileTransfer::AddHeader(std::string& block, std::string_view szName, std::string_view szValue) {
    block.append(szName).append(": ").append(szValue).append("\r\n");
}

// The text ends after its last header, without the closing empty line; the line end that SendLine
// adds supplies it. Only REQ_FILE_AUTH carries the password, so the first request for a file goes
// without.
std::string CTCPFileTransfer::CreateReqCommandStr(int nKind, std::string_view szFileName) {
    std::string req;
    if (nKind == REQ_LOGIN) {
        req = "GET /connection.xml HTTP/1.1\r\n";
        std::string hex;
        for (unsigned char b : m_abKeyBlob) hex += CEncode::bin2hex(b);
        AddHeader(req, "CryptoKey", hex);
        FirstSendflg = 1;
        return req;
    }
    req.append("GET /").append(szFileName).append(" HTTP/1.1\r\n");
    AddHeader(req, "Host", m_strRemoteHost);
    if (nKind == REQ_FILE_AUTH) AddHeader(req, "Authorization", CEncode::Base64EncodeStr(m_strUnitPassword));
    return req;
}

std::string CTCPFileTransfer::RespHeaderText(int nCode) const {
    std::string_view reason = kReasonOther;
    for (const Reason& r : kReasons) {
        if (r.code == nCode) reason = r.text;
    }
    std::string block = "HTTP/1.1 ";
    block.append(reason).append("\r\n");
    if (nCode == 200) {
        // The caller must have set m_lContentLength before a 200; a negative length leaves the
        // header's value empty.
        const int length = m_pHttpData ? m_pHttpData->m_lContentLength : CHttpData::kNoLength;
        AddHeader(block, "Accept-Encoding", "gzip, deflate");
        AddHeader(block, "Connection", "Keep-Alive");
        AddHeader(block, "Content-Length", length >= 0 ? std::to_string(length) : std::string());
    } else {
        // The main unit takes this form: the value on a line of its own.
        block.append("Accept-Encoding:\r\ngzip, deflate\r\n");
        AddHeader(block, "Connection", "Keep-Alive");
        AddHeader(block, "Content-Length", "0");
    }
    // The closing empty line is part of the block because SendRespHeader uses Send, which adds no
    // line end.
    block.append("\r\n");
    return block;
}

int CTCPFileTransfer::SendRespHeader(int nCode) {
    if (!m_pDataSock) return 0;
    std::string block = RespHeaderText(nCode);
    const int size = static_cast<int>(block.size());
    return m_pDataSock->Send(block.data(), size) == size ? 1 : 0;
}

// In "HTTP/1.1 200 OK" the blanks are at 8 and 12, so the three characters from 9 give 200.
// Without a second blank the result is 0 and m_nResCode stays -1, which GetResCodeClass puts in no
// class.
int CTCPFileTransfer::AnalyzeResponse(std::string_view szLine) {
    m_nResCode = -1;
    const std::size_t first = szLine.find(' ');
    if (first == std::string_view::npos || szLine.size() < first + 4) return 0;
    const std::size_t second = szLine.find(' ', first + 1);
    if (second == std::string_view::npos) return 0;
    m_nResCode = leading_number<int>(szLine.substr(first + 1, second - first - 1));
    return 1;
}

int CTCPFileTransfer::GetResCodeClass(int nCode) {
    if (nCode >= 100 && nCode <= 599) return nCode / 100;
    return -1;
}

// Stores a header only if it belongs to the current state: Server, Date and Title count during
// login, Authorization, Host and Accept-Encoding in the file states. Others give 0, which the
// callers ignore.
int CTCPFileTransfer::AnalyzeHeader(std::string_view szLine) {
    const std::size_t colon = szLine.find(':');
    if (colon == std::string_view::npos || colon == 0) return 0;
    if (!m_pHttpData) m_pHttpData = std::make_unique<CHttpData>();
    CHttpData& h = *m_pHttpData;
    const std::string_view name = trim_right(szLine.substr(0, colon));
    const std::string value(trim_right(trim_left(szLine.substr(colon + 1))));

    const bool login = m_nState == STATE_LOGIN;
    const bool files = m_nState == STATE_FILE_LIST || m_nState == STATE_FILES;
    if (same_text(name, "Content-Length") && (login || files)) {
        h.m_strContentLength = value;
        h.m_lContentLength = content_length_of(value);
    } else if (same_text(name, "Connection") && (login || files)) {
        h.m_strConnection = value;
        if (same_text(value, "Keep-Alive") && m_pClientSock) m_pClientSock->SetKeepAlive(true);
    } else if (login && same_text(name, "Server")) {
        h.m_strServer = value;
    } else if (login && same_text(name, "Date")) {
        h.m_strDate = value;
    } else if (login && same_text(name, "Title")) {
        h.m_strTitle = value;
    } else if (files && same_text(name, "Authorization")) {
        std::string_view v = value;
        // The scheme word is matched without regard to case and the rest is decoded; a value
        // without it is kept as it came.
        h.m_strAuthorization = starts_with_text(v, "BASIC ") ? CEncode::Base64DecodeStr(trim_left(v.substr(6))) : value;
    } else if (files && same_text(name, "Host")) {
        h.m_strHost = value;
    } else if (files && same_text(name, "Accept-Encoding")) {
        h.m_strAcceptEncoding = value;
    } else {
        return 0;
    }
    return 1;
}

// An unknown method sets 0 but still succeeds, so that ServiceProcess can answer it with 501. "GET
// /naisen.txt?x=1 HTTP/1.1" leaves \naisen.txt in m_strReqPath; the caller removes the leading
// backslash.
int CTCPFileTransfer::AnalyzeRequest(std::string_view szLine) {
    if (szLine.size() < 5) return 0;
    if (starts_with_text(szLine, "GET ")) m_nMethod = 1;
    else if (starts_with_text(szLine, "POST ")) m_nMethod = 2;
    else if (starts_with_text(szLine, "HEAD ")) m_nMethod = 3;
    else m_nMethod = 0;
    const std::size_t first = szLine.find(' ');
    if (first == std::string_view::npos) return 0;
    const std::size_t second = szLine.find(' ', first + 1);
    if (second == std::string_view::npos) return 0;
    std::string_view path = szLine.substr(first + 1, second - first - 1);
    // The query is cut before decoding, so an encoded question mark remains part of the name.
    if (std::size_t q = path.find('?'); q != std::string_view::npos) path = path.substr(0, q);
    std::string decoded = CEncode::UrlDecode(path);
    std::replace(decoded.begin(), decoded.end(), '/', '\\');
    m_strReqPath = std::move(decoded);
    return 1;
}

// Takes the credentials already decoded by AnalyzeHeader. Colons are dropped before the
// comparison, so ":1234" matches a unit password of 1234. Empty credentials fail even if the
// unit's password is empty too.
int CTCPFileTransfer::CheckPassword(std::string_view szPassword) const {
    if (szPassword.empty()) return 0;
    std::string plain;
    for (char c : szPassword) {
        if (c != ':') plain += c;
    }
    return plain == m_strUnitPassword ? 1 : 0;
}

void CTCPFileTransfer::ShowError(std::string_view text) const {
    winmsg::MessageBox(m_hMsgWnd, text, kCaptionError, winmsg::MB_OK | winmsg::MB_ICONEXCLAMATION);
}

// Expects an empty body and the headers already read. With a length it reads exactly that many
// bytes; a bad or too large length fails before anything is received.
CTCPFileTransfer::Body CTCPFileTransfer::ReadReplyBody(std::string& body) {
    CDSASock& sock = *m_pClientSock;
    const int length = m_pHttpData->m_lContentLength;
    if (length == CHttpData::kBadLength || length > kMaxReplyBytes) return Body::Failed;
    std::vector<char> buf(kChunk);
    if (length >= 0) {
        // Until every byte came: TCP may split the body anywhere.
        while (static_cast<int>(body.size()) < length) {
            int time = kStatusWait;
            const int want = std::min(kChunk, length - static_cast<int>(body.size()));
            const int n = sock.RecvWait(buf.data(), want, time);
            if (n < 0) return time == -1 ? Body::TimedOut : Body::Failed;
            if (n == 0) return Body::Failed;
            body.append(buf.data(), static_cast<std::size_t>(n));
        }
        return Body::Done;
    }
    // Without a length the document ends with its "</root>" line.
    for (;;) {
        int time = kStatusWait;
        const int n = sock.ReadLine1(buf.data(), kLineBytes + 1, time);
        if (n < 0 && time == -1) return Body::TimedOut;
        // An empty line or a closed connection also counts as the end here; whether the document
        // is whole shows only when GetRemoteHostInfo loads it.
        if (n <= 0) return Body::Done;
        const std::string_view line(buf.data(), static_cast<std::size_t>(n));
        body.append(line);
        if (static_cast<int>(body.size()) > kMaxReplyBytes) return Body::Failed;
        if (line.starts_with("</root>")) return Body::Done;
    }
}

// An element that is absent leaves its member as it was, except that the log port falls back to 0.
// fw_ver must be taken first, because log_port is read only from version 5.0 on.
void CTCPFileTransfer::TakeReply(const CXMLAccess& xml) {
    if (element_text(xml, "fw_ver", m_strFwVer)) {
        m_fFwVer = leading_number<float>(m_strFwVer);
        m_bOldME = 0;
    }
    element_text(xml, "dev_type", m_strDevType);
    element_text(xml, "password", m_strUnitPassword);
    m_nLogPort = 0;
    if (m_fFwVer >= 5.0F && element_text(xml, "log_port", m_strLogPort)) m_nLogPort = leading_number<int>(m_strLogPort);
}

// Needs m_pClientSock connected and m_nState at STATE_LOGIN, or the reply's Content-Length is not
// noticed. Gives 1 only after the reply was loaded and its values taken.
int CTCPFileTransfer::GetRemoteHostInfo() {
    m_szRecvXmlPath.clear();
    if (!m_pHttpData) m_pHttpData = std::make_unique<CHttpData>();
    if (!m_pClientSock) {
        ShowError(kSendFailed);
        return 0;
    }
    CDSASock& sock = *m_pClientSock;

    const std::string request = CreateReqCommandStr(REQ_LOGIN);
    const int sent = sock.SendLine(request);
    FirstSendflg = 0;  // the reply and everything after it are enciphered
    if (sent != static_cast<int>(request.size()) + 2) {
        ShowError(kSendFailed);
        return 0;
    }

    std::vector<char> line(kLineBytes + 1);
    int time = kStatusWait;
    int n = sock.ReadLine1(line.data(), kLineBytes + 1, time);
    if (n <= 0) {
        ShowError(kConnectFailed);
        return 0;
    }
    if (n >= kLineBytes || !AnalyzeResponse(std::string_view(line.data(), static_cast<std::size_t>(n)))) {
        ShowError(kWrongUnitType);
        return 0;
    }

    for (int count = 0;; ++count) {
        time = kHeaderWait;
        n = sock.ReadLine1(line.data(), kLineBytes + 1, time);
        // The empty line ends the headers, but so does a failed read; the status check and the
        // body that follow then decide the outcome.
        if (n <= 0) break;
        if (n >= kLineBytes || count == kMaxHeaderLines) {
            sock.Close();
            ShowError(kConnectFailed);
            return 0;
        }
        AnalyzeHeader(std::string_view(line.data(), static_cast<std::size_t>(n)));
    }

    if (GetResCodeClass(m_nResCode) != 2) {
        sock.Close();
        ShowError(kConnectFailed);
        return 0;
    }

    std::string path = GetTempFileName();
    if (path.empty()) {
        ShowError(kConnectFailed);
        return 0;
    }
    path.replace(path.size() - 4, 4, ".xml");
    m_szRecvXmlPath = path;
    // The x makes fopen fail if the file exists: mkstemps reserved only the .tmp name, not this
    // one.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr) {
        ShowError(kConnectFailed);
        return 0;
    }

    std::string body;
    const Body got = ReadReplyBody(body);
    if (got != Body::Done) {
        std::fclose(file);
        remove_file(path);
        if (got == Body::TimedOut) ShowError(kTimedOut);
        return 0;
    }
    const bool written = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // fclose is evaluated first, so the file is closed before it is removed, even after a short
    // write.
    if (std::fclose(file) != 0 || !written) {
        remove_file(path);
        ShowError(kConnectFailed);
        return 0;
    }

    CXMLAccess xml;
    xml.SetMaxBytes(kMaxReplyBytes);
    if (!xml.LoadFile(path)) {
        ShowError(kReplyNotLoaded);
        remove_file(path);
        return 0;
    }
    TakeReply(xml);
    remove_file(path);
    return 1;
}

std::string CTCPFileTransfer::GetLocalIP() {
    char name[256] = {};
    // One byte less than the array is offered, so a cut-off name still ends in the zero from the
    // initialisation.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    std::uint32_t ip = 0;
    if (!netio::resolve_ipv4(name, ip)) return {};
    return netio::ipv4_text(ip);
}

// The headers must have been read before, as the length comes from m_pHttpData. A length of 0
// succeeds with an empty body; after a failure body holds what had arrived.
int CTCPFileTransfer::RecvDataBody(std::string& body) {
    body.clear();
    if (!m_pDataSock || !m_pHttpData) return 0;
    const int length = m_pHttpData->m_lContentLength;
    if (length < 0) return 0;
    std::vector<char> buf(kChunk);
    while (static_cast<int>(body.size()) < length) {
        int time = kDataBodyWait;
        const int want = std::min(kChunk, length - static_cast<int>(body.size()));
        const int n = m_pDataSock->RecvWait(buf.data(), want, time);
        if (n <= 0) return 0;
        body.append(buf.data(), static_cast<std::size_t>(n));
    }
    return 1;
}
