/*
 * Runs the menu of one data kind, chosen by the global SetType. The two file buttons hand over to
 * file dialogs or straight to the transfer engine, while the setting button either runs the
 * phone-book editor or configures and starts the menu's server and then points a browser at it.
 * Leaving the menu stops the server. The application lock guards the speed dial's working copy,
 * which is written back before a save and on leaving.
 */
#include "app/menu_dlg.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "app/desktop_open.h"
#include "app/file_select_dlg.h"
#include "app/ra_zorivar_app.h"
#include "datastore/number_lists.h"
#include "datastore/process_globals.h"
#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "framework/text.h"
#include "platform/paths.h"
#include "webpages/easy_http_server.h"
#include "webpages/page_names.h"


namespace {

constexpr std::string_view kError = "エラー";

// These hooks are process-wide and stay in force for later menus. The server factory is read while
// a menu is constructed, so it has to be set before that; the others are read at the moment of
// use.
std::function<std::unique_ptr<BrowserServer>()> g_make_server;
std::function<bool(const std::string&)> g_launch;
std::function<std::uint64_t()> g_free_memory;
std::filesystem::path g_html_folder;
std::function<void()> g_editor;

// The caption and the index page of each kind.
struct KindText {
    const char* caption;
    const char* index;
};
// Maps type 1 to 4 to entry 0 to 3 and gives nullptr for other values, which callers must test.
// The empty index of type 2 is not reached, because OnBtDataset handles that type before it looks
// here.
const KindText* kind_text(int type) {
    static const KindText texts[] = {
        {"データ設定・ボタン設定メニュー", "hoshu.html"},
        {"電話帳関連メニュー", ""},
        {"発信規制番号メニュー", "hoshu_hkisei.html"},
        {"着信拒否番号メニュー", "hoshu_kyohi.html"},
    };
    if (type < 1 || type > 4) return nullptr;
    return &texts[type - 1];
}

}  // namespace

const fw::DialogTemplate& CMenuDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("メニュー"),
        {
            PushButton(IDC_BT_FILEREAD, sjis("ファイルデータ読込")).chars(20),
            PushButton(IDC_BT_FILESET, sjis("ファイルデータ保存")).chars(20),
            PushButton(IDC_BT_DATASET, sjis("設定")).chars(20),
            PushButton(IDCANCEL, sjis("戻る")).chars(20),
        },
    };
    return tmpl;
}

// The server is created with the menu but not started. The methods dereference it without a test,
// so a factory has to return an object, not null.
CMenuDlg::CMenuDlg(fw::Dialog* parent)
    : Dialog(Template(), parent),
      m_pServer(g_make_server ? g_make_server() : std::make_unique<CEasyHttpServer>(theApp.m_csAppLock)) {
    message_map()
        .clicked(IDC_BT_FILEREAD, this, &CMenuDlg::OnBtFileread)
        .clicked(IDC_BT_FILESET, this, &CMenuDlg::OnBtFileset)
        .clicked(IDC_BT_DATASET, this, &CMenuDlg::OnBtDataset);
}

// Also runs after OnCancel has stopped the server, so StopService must accept a server that is
// already stopped or was not started.
CMenuDlg::~CMenuDlg() {
    // A menu that ends without its own leave still lets no worker run on.
    std::lock_guard lock(theApp.m_csAppLock);
    m_pServer->StopService();
}

void CMenuDlg::SetServerFactory(std::function<std::unique_ptr<BrowserServer>()> make) {
    g_make_server = std::move(make);
}
void CMenuDlg::SetBrowserLauncher(std::function<bool(const std::string&)> launch) { g_launch = std::move(launch); }
void CMenuDlg::SetFreeMemoryProbe(std::function<std::uint64_t()> probe) { g_free_memory = std::move(probe); }
void CMenuDlg::SetHtmlFolder(std::filesystem::path folder) { g_html_folder = std::move(folder); }
void CMenuDlg::SetPhoneBookEditor(std::function<void()> editor) { g_editor = std::move(editor); }

// Only the phone book depends on the editor hook; the other kinds use the server.
bool CMenuDlg::DatasetAvailable() const { return SetType != 2 || static_cast<bool>(g_editor); }

// SetType must be set before the dialog opens. The focus moves to the file-load button when the
// setting button is disabled, so that it does not land on a control that cannot take input.
bool CMenuDlg::OnInitDialog() {
    if (const KindText* t = kind_text(SetType)) SetWindowText(fw::sjis(t->caption));
    Item(IDC_BT_DATASET).EnableWindow(DatasetAvailable());
    GotoDlgCtrl(DatasetAvailable() ? IDC_BT_DATASET : IDC_BT_FILEREAD);
    return false;
}

// ---- files ----

void CMenuDlg::OnBtFileread() {
    // Loading is marked by 0 and 2, saving by 1 and 3 in OnBtFileset. For kind 1 RunFileKind opens
    // the same dialog with the same arguments both ways, so the direction is set in these globals
    // and must be there first.
    DISPMODE1 = 0;
    ReadWrite = 2;
    RunFileKind(false);
}

void CMenuDlg::OnBtFileset() {
    {
        // The pages' working copy of the speed dial goes back to the rows.
        std::lock_guard lock(theApp.m_csAppLock);
        // Done before the save starts, so that edits from the pages are in the rows by then. The
        // inner block releases the lock before a dialog opens, which would otherwise hold it until
        // the user closes it.
        if (g_nTelNumChk == 1) ttelcpy(1, 0, 2);
    }
    DISPMODE1 = 1;
    ReadWrite = 3;
    RunFileKind(true);
}

void CMenuDlg::RunFileKind(bool save) {
    switch (SetType) {
    case 1: {
        CFileSelectDlg dlg(this);
        dlg.DoModal();
        break;
    }
    case 2:
        if (save) {
            FileSelectDlg1 dlg(this);
            dlg.DoModal();
        } else {
            FileSelectDlg2 dlg(this);
            dlg.DoModal();
        }
        break;
    case 3:
    case 4: {
        // Kinds 3 and 4 show no file dialog of this menu: the engine object is not run modally,
        // its read or write is called directly. The buttons are off meanwhile so that a click
        // cannot start a second transfer or leave the menu.
        BtnEnableM(false);
        CFileSelectDlg engine(this);
        if (save)
            engine.WriteFile();
        else
            engine.ReadFile();
        BtnEnableM(true);
        break;
    }
    default: break;
    }
}

// ---- setting ----

std::filesystem::path CMenuDlg::HtmlRoot(int size) {
    static const char* const folders[] = {"Html_S", "Html_M", "Html_L"};
    const std::filesystem::path base = g_html_folder.empty() ? data_folder() : g_html_folder;
    // A size outside 0 to 2 falls back to the first folder. The empty last part adds a closing
    // separator: size 1 under /data gives /data/HTMLFiles/Html_M/.
    return base / "HTMLFiles" / folders[size >= 0 && size <= 2 ? size : 0] / "";
}

void CMenuDlg::OnBtDataset() {
    if (SetType == 2) {
        if (!g_editor) return;
        g_editor();
        theApp.ExitInfoForm();
        return;
    }
    const KindText* kind = kind_text(SetType);
    if (kind == nullptr) return;
    // A second click while serving just opens the browser again. The settings and the list calls
    // below are skipped, so a running session is not set up anew.
    if (m_pServer->IsService()) {
        ExecBrowser();
        return;
    }
    const std::uint64_t free_bytes = g_free_memory ? g_free_memory() : SystemFreeMemory();
    // Exactly kMinFreeMemory is enough, which lets the fallback of SystemFreeMemory pass this
    // test.
    if (free_bytes < kMinFreeMemory) {
        MessageBox(fw::sjis("\nメモリ不足のため、\nサーバが起動できませんでした。\n"), fw::sjis(kError),
                   fw::MB_OK | fw::MB_ICONWARNING);
        return;
    }
    m_pServer->SetPort(80);
    m_pServer->SetRoot(HtmlRoot(Size));
    m_pServer->SetParent(GetSafeHwnd());
    m_pServer->SetIndex(kind->index);
    // Runs before StartService, so the call has finished before this start can serve a page. At
    // most one of the two applies.
    if (SetType == 3) hkiseicpy(0);
    if (SetType == 4) hkyohicpy(0);
    for (const std::string& name : html_srctbl) m_pServer->SetDynamicContentName(name, "dlltest.dll");
    // Any result but 1 counts as failure. The stop clears up after the attempt, and a later click
    // can try again.
    if (m_pServer->StartService() != 1) {
        m_pServer->StopService();
        MessageBox(fw::sjis("\nサーバの起動に失敗しました。\n"), fw::sjis(kError), fw::MB_OK | fw::MB_ICONWARNING);
        return;
    }
    ExecBrowser();
}

// Returns 1 even when no browser started; the outcome is kept in m_nBrowserResult. The server
// keeps running in that case, so the address in the message can still be opened.
int CMenuDlg::ExecBrowser() {
    // One browser here: the desktop's default, on the server's own address.
    g_nIE = g_nBrowser == 1 ? 0 : 2;
    const std::string address = m_pServer->StartAddress();
    const bool started = g_launch ? g_launch(address) : OpenInDesktopBrowser(address);
    m_nBrowserResult = started ? 1 : 0;
    if (!started) {
        // The user can still open the address by hand.
        MessageBox(fw::sjis("\nブラウザを起動できませんでした。\n") + address, fw::sjis(kError),
                   fw::MB_OK | fw::MB_ICONWARNING);
    }
    return 1;
}

void CMenuDlg::OnCancel() {
    {
        std::lock_guard lock(theApp.m_csAppLock);
        // The server stops before the copy back, both under one lock, so that no page can change
        // the working copy after it has been taken.
        m_pServer->StopService();
        if (g_nTelNumChk == 1) ttelcpy(1, 0, 2);
    }
    Dialog::OnCancel();
}

void CMenuDlg::BtnEnableM(bool En) {
    Item(IDC_BT_FILEREAD).EnableWindow(En);
    Item(IDC_BT_FILESET).EnableWindow(En);
    // Enabling respects the missing editor too, so the end of a transfer does not switch on a
    // button that OnInitDialog had disabled.
    Item(IDC_BT_DATASET).EnableWindow(En && DatasetAvailable());
    Item(fw::IDCANCEL).EnableWindow(En);
    EnableCloseBox(En);
}

void CMenuDlg::OnTimer(std::uintptr_t) {
    if (!m_pServer->IsService() && DatasetAvailable()) Item(IDC_BT_DATASET).EnableWindow(true);
}

// ---- the system ----

std::string CMenuDlg::GetLocalIP() {
    // One byte more than the length passed on: gethostname may leave a truncated name without its
    // final zero, and the zeroed last byte supplies it.
    char host[81] = {};
    if (::gethostname(host, 80) != 0) return "";
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return "";
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(found);
    return ok ? text : "";
}

std::uint64_t CMenuDlg::SystemFreeMemory() {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // 13 is the length of "MemAvailable:". The kernel gives the value in units of 1024 bytes,
        // so a field of 2048 returns 2097152.
        std::istringstream fields(line.substr(13));
        std::uint64_t kib = 0;
        if (fields >> kib) return kib * 1024;
    }
    // Reached when the file or the field is absent. freeram counts in units of mem_unit and leaves
    // out reclaimable cache, so it tends to be lower than the available memory.
    struct sysinfo info {};
    if (::sysinfo(&info) == 0) return static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
    // With no figure at all the limit itself is returned, so that an unknown amount does not block
    // the server.
    return kMinFreeMemory;
}

bool CMenuDlg::OpenInDesktopBrowser(const std::string& address) {
    const int status = desktop_open(address);
    // An opener that is still running counts as started, since it may stay alive as long as the
    // browser does.
    return status == 0 || status == kOpenerRunning;
}
