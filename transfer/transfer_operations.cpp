// The operations of the installer menu: the file list of each kind and
// direction, one transfer over it, and the transfer files a write needs.

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>

#include "datastore/process_globals.h"
#include "files/data_convert.h"
#include "platform/window_messages.h"
#include "transfer/tcp_file_transfer.h"
#include "transfer/file_names.h"
#include "transfer/transfer_lists.h"

namespace fs = std::filesystem;

namespace {

// Lists are numbered 0 to 26; CreateDLFile treats the last one as needed for every model size.
constexpr int kCommandLists = 27;
// Progress positions per list: list 0 covers 0 to 5, list 26 covers 130 to 135, and the closing
// step covers 135 to 140.
constexpr int kMakeStep = 5;
constexpr long long kMakeRange = 18;

// 0 when every step succeeded, -1 otherwise.
int result_of(bool ok) { return ok ? 0 : -1; }

}  // namespace

// Shared path of the reads and writes below. blnUpload is 1 for reads and 0 for writes, so
// "upload" means towards the PC. The result is held while both sockets are released, so a failed
// transfer releases them too.
int CTCPFileTransfer::RunOperation(const std::vector<std::string>& names, int blnUpload, int extra_steps) {
    m_lstFiles.assign(names.begin(), names.end());
    // The count may exceed the list: ten names with extra_steps 7 give 17.
    m_nFileCount = static_cast<int>(names.size()) + extra_steps;
    const int result = DoFileTransferMain(blnUpload);
    // Deleting the objects closes the connection and the listening socket.
    m_pClientSock.reset();
    m_pListenSock.reset();
    return result;
}

int CTCPFileTransfer::DoAllFileUpload(int /*bRemote*/) {
    ClearRecvFiles();
    const int result = RunOperation(all_read_names(m_fFwVer), 1, 7);
    if (result == 0) {
        // Only a result of 0 clears the host name and its saved flag; after a failed read this
        // method leaves both alone.
        std::fill(std::begin(HostName), std::end(HostName), '\0');
        HostNameSaved = 0;
    }
    return result;
}

int CTCPFileTransfer::DoTanFileUpload() { return RunOperation(phone_book_read_names(m_fFwVer), 1); }

// A read names its file once, unlike a write, whose last name is repeated.
int CTCPFileTransfer::DoHatsuFileUpload() { return RunOperation({"hkiseino.txt"}, 1); }

int CTCPFileTransfer::DoKyohiFileUpload() { return RunOperation({"tkyohino.txt"}, 1); }

int CTCPFileTransfer::DoAllFileDownload(int /*bRemote*/) { return RunOperation(all_write_names(Size, m_fFwVer), 0); }

int CTCPFileTransfer::DoTanFileDownload() {
    const std::vector<std::string> names = phone_book_write_names(Size, std::span<const int>(den_chkbox));
    // Without a selection there is nothing to write: no connection is made.
    if (names.empty()) return -1;
    return RunOperation(names, 0);
}

int CTCPFileTransfer::DoHatsuFileDownload() { return RunOperation(number_list_write_names("hkiseino"), 0); }

int CTCPFileTransfer::DoKyohiFileDownload() { return RunOperation(number_list_write_names("tkyohino"), 0); }

int CTCPFileTransfer::DoFileUpload(std::string_view szRemFilePath) {
    return RunOperation({lower_name(szRemFilePath)}, 1);
}

int CTCPFileTransfer::DoFileDownload(std::string_view szRemFilePath) {
    const std::string name = lower_name(szRemFilePath);
    // The single file is also the last one, so its name is given twice.
    return RunOperation({name, name}, 0);
}

// ------------------------------------------------------------ transfer files of a write

int CTCPFileTransfer::CreateDLFile(int /*cnt*/) {
    const fs::path root = RootFolder();
    const char* title = winmsg::kFileMakeTitle;
    winmsg::PostToTitle(title, winmsg::WM_PRG_POS, 0);
    int pos = 0;
    bool ok = true;
    // A list may have nothing for this model size: only a file that the
    // write lists must be made.
    const std::vector<std::string> vorn = vorn_write_names(Size);
    for (int list = 0; list < kCommandLists; ++list) {
        // The range is set before the conversion and its end is posted afterwards, so each list
        // starts where the one before it ended.
        SetProgDtConvBarRange(pos, pos + kMakeStep, kMakeRange);
        pos += kMakeStep;
        const std::string first = cmd_list_first_file(list, Size);
        const bool needed = list == kCommandLists - 1 || std::find(vorn.begin(), vorn.end(), first) != vorn.end();
        // The conversion stands first in the condition so that it runs for every list, even after
        // a failure; only a needed list can turn the result to -1.
        if (CDataConvert::ConvCmdtoXML(list, root, 1) != 1 && needed) ok = false;
        winmsg::PostToTitle(title, winmsg::WM_PRG_POS, static_cast<winmsg::WPARAM>(pos));
    }
    SetProgDtConvBarRange(pos, pos + kMakeStep, kMakeRange);
    winmsg::PostToTitle(title, winmsg::WM_PRG_POS, 999);
    const TransferWaits w = transfer_waits();
    // The waits run after a failed conversion too; the result is returned only after them.
    transfer_pump_and_sleep(10, w.file_making_pump_ms);
    transfer_sleep(w.file_making_end_ms);
    return result_of(ok);
}

int CTCPFileTransfer::CreateDLFile_SysTan() {
    const fs::path root = RootFolder();
    // Each result is stored before the two are combined, so a failure of the first file does not
    // skip the second.
    const bool made = CDataConvert::ConvSystantoXML(root / "sys-tan.txt", root / "sys-tan0000.txt", m_bOldME) == 1;
    const bool groups = CDataConvert::MakeVorn121(root / "vorn-121.txt") == 1;
    return result_of(made && groups);
}

int CTCPFileTransfer::CreateDLFile_TelTan() {
    const fs::path root = RootFolder();
    return result_of(CDataConvert::ConvTeltantoXML(root / "naisen.txt", root / "naisen101.txt", m_bOldME) == 1);
}

int CTCPFileTransfer::CreateDLFile_Hatsu() {
    const fs::path root = RootFolder();
    // CreateDLFile_Kyohi uses the same converter; besides the file names, only the last argument
    // differs, 7 here and 0 there.
    return result_of(CDataConvert::ConvHatsutoXML_2(root / "hkiseinotmp.txt", root / "hkiseino0000.txt", 1, 7) == 1);
}

int CTCPFileTransfer::CreateDLFile_Kyohi() {
    const fs::path root = RootFolder();
    return result_of(CDataConvert::ConvHatsutoXML_2(root / "tkyohinotmp.txt", root / "tkyohino0000.txt", 1, 0) == 1);
}

int CTCPFileTransfer::CreateDLFile_AddInfo() {
    const fs::path root = RootFolder();
    struct NameList {
        const char* in;
        const char* out;
        int kind;
    };
    constexpr NameList kLists[] = {
        {"usertkbntmp.txt", "usertkbn.txt", 4}, {"grpnametmp.txt", "grpname.txt", 2}, {"clsnametmp.txt", "clsname.txt", 3}};
    bool ok = true;
    // The call stands before "&& ok", so a failed list does not stop the later ones, yet its
    // failure stays in the result.
    for (const NameList& l : kLists)
        ok = CDataConvert::ConvAddInfoToXML_2(root / l.in, root / l.out, m_bOldME, l.kind, 1) == 1 && ok;
    return result_of(ok);
}

int CTCPFileTransfer::CreateDLFile_Wless() {
    return result_of(CDataConvert::SaveWirelessFile(RootFolder() / "wcbtname101.txt", 1, 0) == 1);
}
