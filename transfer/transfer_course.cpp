// The course of one transfer from the connect to the release of the key,
// and the login probe of the host dialog.

#include <string>
#include <system_error>

#include "datastore/store_globals.h"
#include "platform/window_messages.h"
#include "transfer/tcp_file_transfer.h"
#include "transfer/transfer_texts.h"

namespace fs = std::filesystem;
using namespace transfer_text;

namespace {

constexpr int kListenBacklog = 2;
constexpr long long kOpenRange = 2147483647;
constexpr int kStartPos = 5;    // the bar's position when the files begin
constexpr int kFilesSpan = 95;  // what the files share of the bar

// Sends start and end before the range, to whichever window has the title. The values travel as
// message parameters, so nothing is returned and the bar's state is not read back.
void post_range(const char* title, int start, int end, long long range) {
    winmsg::PostToTitle(title, winmsg::WM_PRG_START, static_cast<winmsg::WPARAM>(start));
    winmsg::PostToTitle(title, winmsg::WM_PRG_END, static_cast<winmsg::WPARAM>(end));
    winmsg::PostToTitle(title, winmsg::WM_PRG_RANGE, static_cast<winmsg::WPARAM>(range));
}

void post_pos(winmsg::WindowId wnd, int pos) {
    winmsg::PostMessage(wnd, winmsg::WM_PRG_POS, static_cast<winmsg::WPARAM>(pos));
}

// Destroys the transfer key of the process.
void destroy_key() { QEL_KeyDestroy(key_clt.exchange(0)); }

// Removes the temporary files of earlier transfers.
void remove_tmp_files(const fs::path& folder) {
    // The error_code form turns a folder that does not exist into an empty iteration instead of an
    // exception, so a first run without the folder passes through here.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::error_code ec2;
        if (e.path().extension() == ".tmp" && e.is_regular_file(ec2)) fs::remove(e.path(), ec2);
    }
}

// Sizes 0 and 1 have their own names; any other size, negative ones included, expects
// "Qv/L(PRKB)".
const char* expected_model(int size) { return size == 0 ? "Qv/S" : size == 1 ? "Qv/L(PRKA)" : "Qv/L(PRKB)"; }

}  // namespace

void CTCPFileTransfer::SetProgBarRange(int nStartPos, int nEndPos, long long lRange) {
    post_range(winmsg::kComStsTitle, nStartPos, nEndPos, lRange);
}

void CTCPFileTransfer::SetProgDtConvBarRange(int nStartPos, int nEndPos, long long lRange) {
    post_range(winmsg::kFileMakeTitle, nStartPos, nEndPos, lRange);
}

// Both socket objects are made when missing, and the PC's socket is closed first, so a repeated
// call starts from a new socket. After a failure the socket is left to the caller, which closes it
// in ConnectAndListen.
int CTCPFileTransfer::ConnectDevice() {
    if (!m_pClientSock) m_pClientSock = std::make_unique<CDSASock>();
    if (!m_pListenSock) m_pListenSock = std::make_unique<CDSASock>();
    m_pClientSock->Close();
    m_pClientSock->SetParent(m_hMsgWnd);
    if (m_pClientSock->Create(netio::kStreamType) != 1) {
        ShowError(kSocketNotCreated);
        return 0;
    }
    if (m_pClientSock->Connect(m_strRemoteHost, m_nRemotePort) != 1) {
        ShowError(kConnectFailed);
        return 0;
    }
    // The local address is taken from the established connection, so it is valid only from here
    // on; the file list of a write carries it.
    m_strLocalIP = m_pClientSock->GetConnectLocalIP();
    return 1;
}

int CTCPFileTransfer::ListenDevice() {
    if (!m_pListenSock) m_pListenSock = std::make_unique<CDSASock>();
    CDSASock& sock = *m_pListenSock;
    sock.Close();
    sock.SetParent(m_hMsgWnd);
    if (sock.Create(netio::kStreamType) != 1) {
        sock.Close();
        return 0;
    }
    // Only the port the main unit connects back to: it is told no other.
    SocketBinding binding;
    binding.port = static_cast<std::uint16_t>(m_nLocalPort);
    binding.backlog = kListenBacklog;
    binding.ports_tried = 1;
    // The range is tested before StartServer runs, because the cast above keeps just the low 16
    // bits: 74536 would otherwise listen on 9000.
    if (m_nLocalPort < 0 || m_nLocalPort > 0xFFFF || sock.StartServer(binding) != 1) {
        sock.Close();
        return 0;
    }
    return 1;
}

void CTCPFileTransfer::DisconnectDeviceCl() {
    if (m_pClientSock) m_pClientSock->Close();
}

void CTCPFileTransfer::DisconnectDeviceSv() {
    DisconnectDeviceCl();
    if (m_pListenSock) m_pListenSock->Close();
}

bool CTCPFileTransfer::ConnectAndListen() {
    if (ConnectDevice() != 1) {
        DisconnectDeviceCl();
        return false;
    }
    if (ListenDevice() != 1) {
        DisconnectDeviceSv();
        return false;
    }
    return true;
}

// The old key is destroyed before a new one is made from m_abKeyBlob, and this comes before
// GetRemoteHostInfo because the login request carries the key material. The model is compared
// before the password, so a unit of the wrong type gets the model message. Sockets, header record
// and key stay as they are on failure; the callers release them with EndLogin.
bool CTCPFileTransfer::LogIn(bool exact_model) {
    destroy_key();
    key_clt = QEL_KeyCreate(m_abKeyBlob.data());
    m_pHttpData = std::make_unique<CHttpData>();
    if (GetRemoteHostInfo() != 1) return false;
    // With exact_model and Size 1 the unit must report exactly "Qv/L(PRKA)"; without it "Qv/S"
    // passes too, since the first three characters suffice. A shorter or empty type simply
    // compares unequal.
    const bool model = exact_model ? m_strDevType == expected_model(Size) : m_strDevType.substr(0, 3) == "Qv/";
    if (!model) {
        ShowError(kWrongUnitType);
        return false;
    }
    if (m_strPassword != m_strUnitPassword) {
        ShowError(kLoginFailed);
        return false;
    }
    return true;
}

void CTCPFileTransfer::EndLogin() {
    DisconnectDeviceSv();
    m_pHttpData.reset();
    destroy_key();
}

// Calls GetRemoteHostInfo directly instead of LogIn, so this method itself neither replaces nor
// destroys key_clt. What the exchange stored in the object's fields stays there after the sockets
// are closed.
int CTCPFileTransfer::GetMEInfo() {
    FirstSendflg = 0;
    if (!ConnectAndListen()) return 0;
    m_pHttpData = std::make_unique<CHttpData>();
    const int ok = GetRemoteHostInfo();
    DisconnectDeviceSv();
    m_pHttpData.reset();
    return ok;
}

int CTCPFileTransfer::CheckKisyuPass(winmsg::WindowId wnd) {
    m_hMsgWnd = wnd;
    FirstSendflg = 0;
    m_nState = STATE_LOGIN;
    if (!ConnectAndListen()) return -1;
    // The outcome is kept first because EndLogin must run after success as well: the probe leaves
    // no connection and no key behind.
    const int result = LogIn(true) ? 0 : -1;
    EndLogin();
    return result;
}

int CTCPFileTransfer::DoFileTransferMain(int blnUpload) {
    m_hMsgWnd = winmsg::FindWindowByTitle(winmsg::kComStsTitle);
    // Old files go before CreateDateSetXML makes this transfer's list in the same folder; later,
    // this would delete the new list.
    remove_tmp_files(RootFolder() / "Qv");
    FirstSendflg = 0;
    m_nState = STATE_LOGIN;
    post_pos(m_hMsgWnd, 0);
    m_nStepSize = kStartPos;
    m_nStepStart = 0;

    if (!ConnectAndListen()) return -1;
    // Placed after the connect because the list of a write needs m_strLocalIP, which ConnectDevice
    // sets.
    CreateDateSetXML(blnUpload);

    // A transfer checks only the model family: the lists follow the size.
    if (!LogIn(false)) {
        EndLogin();
        return -1;
    }
    m_pHttpData.reset();

    // The result is held so that the data connection and the key are released on both outcomes.
    // The other two sockets stay open here; RunOperation deletes them.
    const int result = RunFilePhase(blnUpload);
    m_pHttpData.reset();
    if (m_pDataSock) m_pDataSock->Close();
    m_pDataSock.reset();
    destroy_key();
    return result;
}

int CTCPFileTransfer::RunFilePhase(int blnUpload) {
    m_nState = STATE_FILE_LIST;
    // Zero makes the first ServiceProcess call accept the main unit's connection back; later calls
    // reuse m_pDataSock.
    m_bAccepted = 0;
    m_pDataSock = std::make_unique<CDSASock>();
    m_pDataSock->SetParent(m_hMsgWnd);
    post_pos(m_hMsgWnd, kStartPos);
    // Integer division: 10 files give steps of 9 and end at 95, and 200 files give 0, which is
    // raised to 1 so that the bar still moves. The closing position is therefore posted
    // separately.
    m_nStepSize = m_nFileCount > 0 ? kFilesSpan / m_nFileCount : kFilesSpan;
    if (m_nStepSize < 1) m_nStepSize = 1;
    m_nStepStart = kStartPos;
    int pos = kStartPos;
    SetProgBarRange(pos, pos + m_nStepSize, kOpenRange);

    m_pHttpData = std::make_unique<CHttpData>();
    if (ServiceProcess(blnUpload) != 1) return -1;
    const TransferWaits w = transfer_waits();

    if (blnUpload == 0) {
        // In a write the main unit asks and the PC answers, one request per pass. No name is
        // removed here: the loop relies on ServiceProcess to empty m_lstFiles, and the test stands
        // before the call so that no further request is awaited after the last file.
        for (;;) {
            m_nState = STATE_FILES;
            post_pos(m_hMsgWnd, pos);
            m_nStepStart = pos;
            pos += m_nStepSize;
            SetProgBarRange(m_nStepStart, pos, kOpenRange);
            if (m_lstFiles.empty()) {
                post_pos(m_hMsgWnd, 999);
                winmsg::PumpMessages(10);
                transfer_sleep(w.end_of_write_ms);
                return 0;
            }
            m_pHttpData = std::make_unique<CHttpData>();
            if (ServiceProcess(blnUpload) != 1) return -1;
        }
    }

    m_nState = STATE_FILES;
    // In a read the PC asks. FileUpLoadProc works on the first name and has to take it off the
    // list, or this loop would not end.
    while (!m_lstFiles.empty()) {
        post_pos(m_hMsgWnd, pos);
        m_nStepStart = pos;
        pos += m_nStepSize;
        SetProgBarRange(m_nStepStart, pos, kOpenRange);
        winmsg::PumpMessages(1);
        // A new record per file resets the content length to kNoLength, so a length from the
        // previous response cannot be taken for this one.
        m_pHttpData = std::make_unique<CHttpData>();
        if (FileUpLoadProc() != 1) {
            m_pDataSock->Close();
            return -1;
        }
    }
    post_pos(m_hMsgWnd, 100);
    transfer_pump_and_sleep(10, w.end_of_read_ms);
    return 0;
}
