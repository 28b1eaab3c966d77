// The file phase of a transfer: the file list, the service of the main
// unit's requests in a write and the collection of the files of a read.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "datastore/data_files.h"
#include "files/data_convert.h"
#include "files/xml_access.h"
#include "platform/net_socket.h"
#include "platform/paths.h"
#include "transfer/file_names.h"
#include "transfer/tcp_file_transfer.h"
#include "transfer/transfer_texts.h"

namespace fs = std::filesystem;
using namespace transfer_text;

namespace {

constexpr int kRequestWait = 900;  // seconds per byte of a request from the main unit and its headers
constexpr int kStatusWait = 540;   // seconds per byte of a response from the main unit and its headers
constexpr int kBodyWait = 20000;   // seconds per wait of a body from the main unit
constexpr int kChunk = 1024;

// Served files of these sizes are followed by a pause, so that the main
// unit can store them before its next request.
constexpr long long kLargeFile = 62464;
constexpr long long kMediumFileLow = 41984;
constexpr long long kMediumFileHigh = 61440;

constexpr std::string_view kFileList = "file_list.xml";

// Requests for these convert command list 24 again first: they carry the
// settings that may have changed since the transfer files were made.
constexpr std::string_view kList24Names[] = {
    "vorn-9100.txt", "vorn-9161.txt", "vorn-9200.txt", "vorn-9288.txt", "vorn-9290.txt", "vorn-9300.txt",
    "vorn-9321.txt", "vorn-9400.txt", "vorn-9420.txt", "vorn-9500.txt", "vorn-9541.txt", "vorn-9600.txt",
};

// Received files that go on to their conversion when they do not load as
// a document.
constexpr std::string_view kUnloadedAllowed[] = {
    "sys-tan.txt", "usertkbn.txt", "grpname.txt", "clsname.txt",
    "naisen.txt",  "wcbtname.txt", "wcbtname2.txt", "vorn-web.txt",
};

// Compares exactly, so the name must already be in lower case; ServedFile and FileUpLoadProc both
// pass the result of lower_name.
template <typename List>
bool listed(const List& list, std::string_view name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// Guards g_waits. Readers take a copy under the lock and sleep on that copy, so the lock is not
// held during a wait.
std::mutex g_waits_mutex;
TransferWaits g_waits;

int full_read_text(const fs::path& path) { return CDataConvert::ConvXMLtoCmd_Text(path); }
const FullReadConverters kConverters{full_read_text, CDataConvert::ConvXMLtoI92, CDataConvert::ConvXMLtoI14};
const FullReadConverters* g_converters = &kConverters;

void sleep_for(const TransferWaits& w, int ms) {
    if (w.sleep != nullptr) w.sleep(ms);
    else netio::sleep_ms(ms);
}

void remove_first(std::list<std::string>& list, const std::string& name) {
    const auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end()) list.erase(it);
}

}  // namespace

TransferWaits transfer_waits() {
    std::lock_guard lock(g_waits_mutex);
    return g_waits;
}

void set_transfer_waits(const TransferWaits& waits) {
    std::lock_guard lock(g_waits_mutex);
    g_waits = waits;
}

void transfer_sleep(int ms) { sleep_for(transfer_waits(), ms); }

// The waits are copied once, so a change during the loop takes effect only at the next call. With
// 30 rounds of 10 ms the call lasts about 300 ms, but messages are handled before each sleep.
void transfer_pump_and_sleep(int times, int ms) {
    const TransferWaits w = transfer_waits();
    for (int i = 0; i < times; ++i) {
        winmsg::PumpMessages(1);
        sleep_for(w, ms);
    }
}

// Only the pointer is kept, so the table must outlive its use. The previous pointer is returned so
// that a caller can put it back; null selects the built-in table.
const FullReadConverters* set_full_read_converters(const FullReadConverters* converters) {
    const FullReadConverters* before = g_converters;
    g_converters = converters != nullptr ? converters : &kConverters;
    return before;
}

// ------------------------------------------------------------ the file list

int CTCPFileTransfer::CreateDateSetXML(int blnUp) {
    // Cleared first, so that a failure below leaves an empty path, which ServedFile answers with
    // 404.
    m_szFileListPath.clear();
    if (m_lstFiles.empty()) return 0;
    const std::string path = GetTempFileName();
    if (path.empty()) return 0;
    const std::string& address = blnUp != 0 ? m_strRemoteHost : m_strLocalIP;
    std::string text = "<root>\r\n<UD-TYPE>";
    text += blnUp != 0 ? "DOWNLOAD" : "UPLOAD";
    text += "</UD-TYPE>\r\n";
    for (const std::string& name : m_lstFiles) {
        const std::string tag = file_list_tag(name);
        if (tag.empty()) continue;
        text.append("<").append(tag).append(">").append(address).append("/").append(name);
        text.append("</").append(tag).append(">\r\n");
    }
    text += "</root>\r\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !(out.flush())) return 0;
    m_szFileListPath = path;
    return 1;
}

// ------------------------------------------------------------ common reading

int CTCPFileTransfer::ReadHeaders(int wait) {
    // Returns 1 at the empty line that ends the headers, -1 when the wait ran out and 0 for other
    // failures. The buffer has one byte more than kLineBytes, and a line of kLineBytes or more
    // counts as too long.
    std::vector<char> line(kLineBytes + 1);
    // The bound is inclusive to leave room for the closing empty line: with a limit of 3, three
    // headers and the empty line take four reads.
    for (int count = 0; count <= kMaxHeaderLines; ++count) {
        int time = wait;
        const int n = m_pDataSock->ReadLine1(line.data(), kLineBytes + 1, time);
        if (n < 0) return time == -1 ? -1 : 0;
        if (n == 0) return 1;
        if (n >= kLineBytes) return 0;
        AnalyzeHeader(std::string_view(line.data(), static_cast<std::size_t>(n)));
    }
    return 0;
}

bool CTCPFileTransfer::ReadRequest() {
    std::vector<char> line(kLineBytes + 1);
    int time = kRequestWait;
    const int n = m_pDataSock->ReadLine1(line.data(), kLineBytes + 1, time);
    if (n <= 0 || !AnalyzeRequest(std::string_view(line.data(), static_cast<std::size_t>(n)))) return false;
    return ReadHeaders(kRequestWait) == 1;
}

// A result of 1 means only that the response could be read; the caller still has to judge the
// status in m_nResCode.
int CTCPFileTransfer::ReadResponse(bool& timed_out) {
    timed_out = false;
    std::vector<char> line(kLineBytes + 1);
    int time = kStatusWait;
    const int n = m_pDataSock->ReadLine1(line.data(), kLineBytes + 1, time);
    if (n < 0 && time == -1) timed_out = true;
    if (n <= 0 || n >= kLineBytes || !AnalyzeResponse(std::string_view(line.data(), static_cast<std::size_t>(n))))
        return 0;
    // Without this, a length left from the previous response would pass for this one's when the
    // header is missing.
    m_pHttpData->m_strContentLength.clear();
    m_pHttpData->m_lContentLength = CHttpData::kNoLength;
    const int headers = ReadHeaders(kStatusWait);
    timed_out = headers == -1;
    return headers == 1 ? 1 : 0;
}

fs::path CTCPFileTransfer::RootFolder() const {
    return m_strRoot.empty() ? work_folder() : fs::path(m_strRoot);
}

// ------------------------------------------------------------ serving a write

int CTCPFileTransfer::Refuse(int nCode) {
    // Gives 0 even when the response went out, so that callers can answer and fail in one return
    // statement.
    m_pHttpData->m_lContentLength = CHttpData::kNoLength;
    SendRespHeader(nCode);
    return 0;
}

// Takes the address from the open login connection, otherwise from m_strRemoteHost, which counts
// only in dotted form; a host name is not resolved here. It must run before AcceptWithRestrict,
// which applies the restriction.
bool CTCPFileTransfer::RestrictToUnit() {
    std::string unit;
    netio::Ipv4Address peer;
    if (m_pClientSock && m_pClientSock->IsOpen() && netio::peer_address(m_pClientSock->Handle(), peer))
        unit = netio::ipv4_text(peer.address);
    else if (std::uint32_t ip = 0; netio::parse_dotted_ipv4(m_strRemoteHost, ip))
        unit = netio::ipv4_text(ip);
    // Without the unit's address nobody may connect.
    if (unit.empty()) return false;
    return m_pListenSock->SetAllowConnRemIP(unit) == 1;
}

// Expects the name in lower case. Gives 1 with the path in file, or sends the refusal itself and
// gives 0, so the caller must not answer again.
int CTCPFileTransfer::ServedFile(const std::string& name, fs::path& file) {
    const fs::path root = RootFolder();
    if (name == kFileList) {
        file = m_szFileListPath;
        m_nVorn600Count = 0;
    } else if (is_served_file_name(name)) {
        if (listed(kList24Names, name)) CDataConvert::ConvCmdtoXML(24, root, 0);
        if (name == "nandemo101.txt") CDataConvert::ConvICmdtoXML(root / "one-touch101.txt", root / "nandemo.txt", 0);
        file = root / name;
    } else {
        return Refuse(404);
    }
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return Refuse(404);
    // In STATE_FILE_LIST only the list itself may go out; the other files have to wait for
    // STATE_FILES.
    const bool allowed = m_nState == STATE_FILES || (m_nState == STATE_FILE_LIST && name == kFileList);
    if (!allowed) return Refuse(403);
    if (name == "vorn-600.txt") {
        // One name stands for two files: the first request after a file list gets vorn-600.txt
        // (count 0), the second vorn-600-1.txt (count 1), and from the third on it is vorn-600.txt
        // again.
        if (m_nVorn600Count == 1) file = root / "vorn-600-1.txt";
        ++m_nVorn600Count;
    }
    return 1;
}

// Serves one file per call and gives 1 only when the whole body was sent. The first call accepts
// the connection, and m_bAccepted makes later calls go on with it. The login must have delivered
// the unit's password before.
int CTCPFileTransfer::ServiceProcess(int /*blnUpload*/) {
    if (!m_pHttpData) m_pHttpData = std::make_unique<CHttpData>();
    if (m_bAccepted == 0) {
        if (!m_pDataSock) m_pDataSock = std::make_unique<CDSASock>();
        // Only the main unit that logged in may fetch the data.
        if (!m_pListenSock || !RestrictToUnit() || m_pListenSock->AcceptWithRestrict(*m_pDataSock) != 1) {
            ShowError(kUnitConnectFailed);
            return 0;
        }
        m_bAccepted = 1;
    }
    if (!m_pDataSock || !m_pDataSock->IsOpen()) return 0;

    // The main unit sends each request twice: without, then with its
    // credentials.
    if (!ReadRequest()) return 0;
    if (m_pHttpData->m_strAuthorization.empty()) {
        m_pHttpData->m_lContentLength = CHttpData::kNoLength;
        SendRespHeader(401);
    }
    // The second request is read whether or not a 401 went out, and its method and path replace
    // those of the first.
    if (!ReadRequest()) return 0;
    if (CheckPassword(m_pHttpData->m_strAuthorization) != 1) return Refuse(401);
    if (m_nMethod != 1) return Refuse(501);

    std::string_view path = m_strReqPath;
    // AnalyzeRequest has turned slashes into backslashes: a request for /naisen.txt arrives here
    // as \naisen.txt and becomes naisen.txt.
    if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    const std::string name = lower_name(path);
    fs::path file;
    if (ServedFile(name, file) != 1) return 0;

    std::ifstream in(file, std::ios::binary);
    if (!in) return Refuse(403);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is checked before it is narrowed to int for the header and for Send2.
    if (in.bad() || body.size() > static_cast<std::size_t>(CHttpData::kMaxLength)) return Refuse(403);
    const int n = static_cast<int>(body.size());
    if (m_nState == STATE_FILES) SetProgBarRange(m_nStepStart, m_nStepStart + m_nStepSize, n);

    // Must precede SendRespHeader, which writes this value as Content-Length.
    m_pHttpData->m_lContentLength = n;
    if (SendRespHeader(200) != 1) return 0;
    winmsg::PumpMessages(30);
    if (m_pDataSock->Send2(body.data(), n, true) < n) return 0;
    // Done only after a complete send, so a name whose transfer failed stays in m_lstFiles.
    remove_first(m_lstFiles, name);

    const TransferWaits w = transfer_waits();
    // A body of 62464 bytes or more gets 30 rounds of message handling and sleep, one of 41984 to
    // 61440 bytes a single sleep, and other sizes none.
    if (n >= kLargeFile) transfer_pump_and_sleep(30, w.after_large_file_ms);
    else if (n >= kMediumFileLow && n <= kMediumFileHigh) sleep_for(w, w.after_medium_file_ms);
    return 1;
}

// ------------------------------------------------------------ collecting a read

void CTCPFileTransfer::ShowTimedOut() const {
    winmsg::WindowId owner = winmsg::FindWindowByTitle(winmsg::kComStsTitle);
    if (owner == 0) owner = m_hMsgWnd;
    winmsg::MessageBox(owner, kTimedOut, kCaptionError, winmsg::MB_OK | winmsg::MB_ICONEXCLAMATION);
}

int CTCPFileTransfer::RequestFile(int nKind) {
    const std::string request = CreateReqCommandStr(nKind, m_strCurFile);
    // SendLine has to report two bytes more than the text, for the line end it adds. The text
    // already ends with CR LF, so that line end becomes the empty line that closes the headers.
    if (m_pDataSock->SendLine(request) != static_cast<int>(request.size()) + 2) {
        ShowError(kSendFailed);
        return 0;
    }
    bool timed_out = false;
    if (ReadResponse(timed_out) != 1) {
        if (timed_out) ShowTimedOut();
        return 0;
    }
    return 1;
}

bool CTCPFileTransfer::ReceiveBody(std::FILE* file, int length) {
    std::vector<char> buf(kChunk);
    int total = 0;
    int receives = 0;
    while (total < length) {
        int time = kBodyWait;
        // Never asks for more than is left, because bytes beyond the length would belong to the
        // next response.
        const int n = m_pDataSock->RecvWait(buf.data(), std::min(kChunk, length - total), time);
        if (n <= 0) return false;
        if (std::fwrite(buf.data(), 1, static_cast<std::size_t>(n), file) != static_cast<std::size_t>(n)) return false;
        total += n;
        // Posts the byte total, which fits the bar's range of length bytes set by FileUpLoadProc.
        // With full chunks that is once per 10240 bytes.
        if (++receives % 10 == 0)
            winmsg::PostToTitle(winmsg::kComStsTitle, winmsg::WM_PRG_STEP, static_cast<winmsg::WPARAM>(total));
    }
    return true;
}

// Expects the name in lower case. The document may have failed to load for the names in
// kUnloadedAllowed, so their branches work from the path and do not touch xml.
bool CTCPFileTransfer::ConvertCollected(const std::string& name, const std::string& path, const CXMLAccess& xml) {
    const fs::path root = RootFolder();
    // An output file in the root folder: the user-header line, then the text.
    const auto output = [&](const auto& convert) {
        std::string text = user_header_line();
        convert(text);
        return file_replace(root / name, text);
    };
    if (name == "sys-tan.txt")
        return output([&](std::string& t) { CDataConvert::ConvXMLtoSystan(path, t, 1); });
    if (name == "naisen.txt")
        return output([&](std::string& t) { CDataConvert::ConvXMLtoTeltan1(path, t, 0); });
    if (name == "vorn-121.txt") {
        CDataConvert::ReadVorn121(xml.GetElementsByTagName("h121"));
        return true;
    }
    // This name ends a full read, so its arrival converts everything collected in m_lstRecvFiles,
    // this file included.
    if (name == "nandemo.txt") return ConvertFullRead() == 1;
    if (name == "hkiseino.txt")
        return output([&](std::string& t) { CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName("m018"), t, 0, 7); });
    if (name == "tkyohino.txt")
        return output([&](std::string& t) { CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName("m014"), t, 0, 0); });
    const int kind = name == "usertkbn.txt" ? 4 : name == "grpname.txt" ? 2 : name == "clsname.txt" ? 3 : 0;
    if (kind != 0) return output([&](std::string& t) { CDataConvert::ConvXMLtoAddInfo(path, t, 1, kind); });
    if (name == "wcbtname.txt" || name == "wcbtname2.txt") {
        CDataConvert::ReadWirelessFile(path, 1, 0);
        return true;
    }
    return true;  // waits in m_lstRecvFiles for the conversion of a full read
}

int CTCPFileTransfer::FileUpLoadProc() {
    // Collects the file at the front of m_lstFiles, one per call. The name leaves the list only
    // after transfer and conversion succeeded, so a failed file is still at the front.
    if (m_lstFiles.empty() || !m_pDataSock || !m_pDataSock->IsOpen()) return 0;
    if (!m_pHttpData) m_pHttpData = std::make_unique<CHttpData>();
    m_strCurFile = m_lstFiles.front();

    if (RequestFile(REQ_FILE) != 1) return 0;
    // 401 is the expected answer to a request without credentials; after the second request it is
    // a failure.
    if (GetResCodeClass(m_nResCode) != 2 && m_nResCode != 401) {
        m_pDataSock->Close();
        return 0;
    }
    transfer_pump_and_sleep(30, transfer_waits().before_second_request_ms);
    if (RequestFile(REQ_FILE_AUTH) != 1) return 0;
    const int length = m_pHttpData->m_lContentLength;
    // Without a usable length the body cannot be told from what follows.
    if (GetResCodeClass(m_nResCode) != 2 || length < 0) {
        m_pDataSock->Close();
        return 0;
    }

    m_szTempPath = GetTempFileName();
    if (m_szTempPath.empty()) return 0;
    const std::string name = lower_name(m_strCurFile);
    // Both lists grow together, so that one index gives a path and its name. This must come before
    // ConvertCollected, which may convert the whole list.
    m_lstRecvFiles.push_back(m_szTempPath);
    m_lstRecvNames.push_back(name);
    std::FILE* file = std::fopen(m_szTempPath.c_str(), "wb");
    if (file == nullptr) return 0;
    transfer_pump_and_sleep(10, transfer_waits().before_body_ms);
    SetProgBarRange(m_nStepStart, m_nStepStart + m_nStepSize, length);
    // A body that ends early stays as far as it came, and the file fails.
    const bool complete = ReceiveBody(file, length);
    // fclose stands first in the condition so that the file is closed after an early end too; its
    // own failure means buffered data was lost.
    if (std::fclose(file) != 0 || !complete) return 0;

    CXMLAccess xml;
    if (xml.LoadFile(m_szTempPath) != 1 && !listed(kUnloadedAllowed, name)) return 0;
    if (!ConvertCollected(name, m_szTempPath, xml)) return 0;
    remove_first(m_lstFiles, name);
    return 1;
}

void CTCPFileTransfer::ClearRecvFiles() {
    m_lstRecvFiles.clear();
    m_lstRecvNames.clear();
}

int CTCPFileTransfer::ConvertFullRead() {
    // Files before position k go to the text converter, the one at k is read for its i92 elements
    // and those after it for i14. The first failure ends the run with 0.
    const FullReadConverters& conv = *g_converters;
    // The files come in the order of the read's list: the vorn files, then
    // one-touch.txt, then nandemo.txt. The list may differ from what the
    // firmware of this login would give, so the position is taken from the
    // names received.
    int k = m_fFwVer >= 5.0F ? 11 : 10;
    // The firmware gives only the fallback of 11 or 10. If one-touch.txt was the tenth name
    // received, k becomes 9: files 0 to 8 are text, 9 is i92 and 10 is i14.
    if (m_lstRecvNames.size() == m_lstRecvFiles.size()) {
        const auto it = std::find(m_lstRecvNames.begin(), m_lstRecvNames.end(), "one-touch.txt");
        if (it != m_lstRecvNames.end()) k = static_cast<int>(std::distance(m_lstRecvNames.begin(), it));
    }
    CDataConvert::StartDataSetRead();
    int i = 0;
    for (const std::string& path : m_lstRecvFiles) {
        if (i < k) {
            if (conv.text(path) != 1) return 0;
        } else {
            CXMLAccess xml;
            if (xml.LoadFile(path) != 1) return 0;
            if (i == k) conv.i92(xml.GetElementsByTagName("i92"), nullptr);
            else conv.i14(xml.GetElementsByTagName("i14"), nullptr);
        }
        // Each file counts six units from m_nStepStart: the one at index 10 posts m_nStepStart +
        // 60.
        winmsg::PostMessage(m_hMsgWnd, winmsg::WM_PRG_POS, static_cast<winmsg::WPARAM>(m_nStepStart + 6 * i));
        winmsg::PumpMessages(1);
        ++i;
    }
    return 1;
}
