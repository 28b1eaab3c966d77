/*
 * Takes the program from its command line to its exit status. Run claims the work folder, then
 * InitInstance prepares the process-wide state and stays inside the first window until it closes,
 * and ExitInstance releases what was opened. The phrase list hangs off theApp, which windows lower
 * down reach through the hooks installed before the first window opens. The command-line and
 * data-check functions use no application object, so they work without any window.
 */
#include "app/ra_zorivar_app.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/main_dlg.h"
#include "app/menu_dlg.h"
#include "datastore/factory_defaults.h"
#include "datastore/name_lists.h"
#include "datastore/process_globals.h"
#include "datastore/store_records.h"
#include "framework/cursor.h"
#include "framework/message_box.h"
#include "framework/text.h"
#include "phonebook/dialbook_manage.h"
#include "platform/paths.h"
#include "transfer/easy_socket.h"
#include "transfer/tcp_file_transfer.h"

CRaZorivarApp theApp;

namespace {

// Null selects InitWindowsSockets. InitInstance reads it once, so a replacement has to be set
// before Run.
int (*g_socket_start)() = nullptr;

// The command lists are generated data; the other folders are in the tree.
const std::filesystem::path& data_base(std::string_view name, const std::filesystem::path& data,
                                       const std::filesystem::path& generated) {
    // The result refers to one of the two arguments, so both paths must outlive its use.
    // "Command/" is compared with its slash, as kDataFolders spells it.
    return name == "Command/" ? generated : data;
}

}  // namespace

CRaZorivarApp::CRaZorivarApp() = default;
CRaZorivarApp::~CRaZorivarApp() = default;

void CRaZorivarApp::SetSocketStart(int (*start)()) { g_socket_start = start; }

int CRaZorivarApp::Run() {
    const std::filesystem::path work = work_folder();
    // Lives until Run returns, so the folder stays claimed through ExitInstance too. Only busy()
    // stops the start: when the lock file cannot be made, the program still runs.
    const InstanceLock lock(work);
    if (lock.busy()) {
        fw::MessageBox(0, fw::sjis("データ設定アプリケーションQvは既に起動しています。"), fw::sjis("エラー"),
                       fw::MB_OK | fw::MB_ICONWARNING);
        return 1;
    }
    // The result is not needed: InitInstance returns false on both of its ways out, and
    // ExitInstance has to follow either one.
    InitInstance();
    return ExitInstance();
}

bool CRaZorivarApp::InitInstance() {
    // The work folder stands for the folder the program was started in.
    gApplicationPath = work_folder();
    Crstprc();
    m_pFileTransfer.reset();
    if ((g_socket_start ? g_socket_start() : InitWindowsSockets()) != 0) return false;

    g_nTelNumChk = 1;
    use_cnt_clear();
    g_nerrTelCnt = 0;
    std::memset(HostName, 0, sizeof HostName);
    HostNameSaved = 0;
    // One browser on this system: the desktop's default.
    g_nBrowser = 1;
    g_nIE = 0;
    // Has to come before DoModal, which returns only when the first window has closed; the windows
    // opened from it find the hooks already set.
    InstallEditorHooks();

    CMainDlg dlg;
    dlg.DoModal();
    return false;
}

int CRaZorivarApp::ExitInstance() {
    // The transfer object goes first, so that its destructor still runs with the socket layer up.
    m_pFileTransfer.reset();
    CleanWindowsSockets();
    ExitInfoForm();
    return 0;
}

void CRaZorivarApp::SetMouseCursor(int bWait) { fw::SetWaitCursor(bWait != 0); }

void CRaZorivarApp::RenewFixedForm() {
    // A form that exists is only refilled; RenewAddList brings it back to view if it was hidden. A
    // new one gets its button handler before its window is created.
    if (m_hFixedForm) {
        RenewAddList();
        return;
    }
    m_hFixedForm = std::make_unique<FixedForm>();
    m_hFixedForm->message_map().clicked(FixedForm::IDC_BTN_RENEW, this, &CRaZorivarApp::OnBnRenew);
    m_hFixedForm->Create();
    RenewAddList();
    m_hFixedForm->ShowWindow(fw::SW_SHOW);
}

void CRaZorivarApp::RenewAddList() {
    if (!m_hFixedForm || !m_hFixedForm->IsCreated()) return;
    fw::Control& list = m_hFixedForm->listViewFixedForm();
    list.DeleteAllItems();
    for (int index = 0; index < 999; ++index) {
        // Cleared for each row, so a record that is left unfilled shows as empty text and not as
        // the row before it.
        T_ADDINFO_MESSAGE rec{};
        sys_addinfo_get(index, &rec);
        char number[8];
        // Numbers shown start at 1: index 0 gives "001" and index 998 gives "999".
        std::snprintf(number, sizeof number, "%03d", index + 1);
        const int row = list.InsertItem(index, number);
        // At most 20 bytes are taken, and fewer when a terminator comes earlier, so a text that
        // fills its field without one is not read past that limit.
        list.SetItemText(row, 1, std::string_view(rec.text, strnlen(rec.text, 20)));
    }
    if (!m_hFixedForm->IsWindowVisible()) m_hFixedForm->ShowWindow(fw::SW_SHOW);
}

void CRaZorivarApp::OnBnRenew() { RenewAddList(); }

void CRaZorivarApp::ExitInfoForm() {
    if (!m_hFixedForm) return;
    // Set before Close, so that the form already carries it while it closes.
    m_hFixedForm->bEndApp = true;
    m_hFixedForm->Close();
    m_hFixedForm.reset();
}

std::function<void()> CRaZorivarApp::PhraseListOpener() {
    // Captures nothing and goes through the global object, so copies of the function depend on no
    // window.
    return [] { theApp.RenewFixedForm(); };
}

void CRaZorivarApp::InstallEditorHooks() {
    // The editor's phrase-list button opens the list of this object.
    g_RenewFixedForm = PhraseListOpener();
    // The phone book's "設定" of the per-kind menu runs the editor.
    CMenuDlg::SetPhoneBookEditor([] {
        CDialbookFormManage bridge;
        bridge.ShowDialbookForm();
    });
}

// ---- the program's start ----

StartRequest parse_command_line(int argc, const char* const* argv) {
    if (argc <= 1) return StartRequest::Run;
    // One option at most: "--help --version" makes argc 3 and is invalid.
    if (argc > 2) return StartRequest::Invalid;
    const std::string_view arg = argv[1];
    if (arg == "--help") return StartRequest::Help;
    if (arg == "--version") return StartRequest::Version;
    if (arg == "--check-data") return StartRequest::CheckData;
    return StartRequest::Invalid;
}

const char* usage_text() {
    return "usage: vornap-qv [--help | --version | --check-data]\n"
           "Prepares, inspects, saves and transfers the system data of the main unit.\n"
           "  --help        show this text and end\n"
           "  --version     show the version and end\n"
           "  --check-data  show the data folder and end; status 1 when a folder of it is missing\n";
}

std::vector<std::string> missing_data_folders(const std::filesystem::path& data,
                                              const std::filesystem::path& generated) {
    std::vector<std::string> missing;
    for (const std::string_view name : kDataFolders) {
        const std::filesystem::path& base = data_base(name, data, generated);
        std::error_code ec;
        // The trailing slash is dropped, so "Command/" is looked up as base / "Command".
        const std::filesystem::path folder = base / name.substr(0, name.size() - 1);
        // An empty base must not be tested, because the bare name would then be looked up in the
        // current directory. is_empty returns false on an error, which alone would read as "has
        // files"; the final check of ec turns that case into missing.
        const bool present = !base.empty() && std::filesystem::is_directory(folder, ec) &&
                             !std::filesystem::is_empty(folder, ec) && !ec;
        if (!present) missing.emplace_back(name);
    }
    return missing;
}

int run_data_check(std::FILE* out, std::FILE* err) {
    const std::filesystem::path data = data_folder();
    const std::filesystem::path generated = generated_data_folder();
    if (data.empty()) std::fputs("vornap-qv: no data folder was found\n", err);
    else std::fprintf(out, "%s\n", data.c_str());
    // With no data folder, HTMLFiles/, QvReport/ and MANUAL/ are all reported, while Command/ is
    // still looked for in the generated data.
    const std::vector<std::string> missing = missing_data_folders(data, generated);
    for (const std::string& name : missing) {
        const std::filesystem::path& base = data_base(name, data, generated);
        std::fprintf(err, "vornap-qv: %s is missing or empty in %s\n", name.c_str(),
                     base.empty() ? "the data folder" : base.c_str());
    }
    return missing.empty() && !data.empty() ? 0 : 1;
}

InstanceLock::InstanceLock(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    const std::filesystem::path file = folder / "vornap-qv.lock";
    // The file stays behind after exit, which does no harm, since the lock belongs to the open
    // file and not to its existence. O_CLOEXEC keeps a program started from here from inheriting
    // the descriptor and holding the lock after this one ends.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close can change it. EWOULDBLOCK means another holder; any other
        // failure leaves the folder neither held nor busy.
        busy_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    // Closing the descriptor also releases the lock.
    if (fd_ >= 0) ::close(fd_);
}
