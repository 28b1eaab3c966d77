/*
 * Looks for a newer package on the update server and, if the user agrees, downloads, verifies and
 * opens it. GetLogfile drives the whole course on the user-interface thread; its progress windows
 * pump messages, so the cancel button works between steps. That button and the requests share the
 * global updateCancel, which is cleared at the start and at each end. Files are fetched under
 * temporary names and removed on failure or cancel until the package has its final name.
 */
#include "app/program_update.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "app/desktop_open.h"
#include "app/log_download.h"
#include "datastore/process_globals.h"
#include "framework/message_box.h"
#include "framework/messages.h"
#include "framework/text.h"
#include "platform/http_sync_request.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/signature.h"

namespace fs = std::filesystem;

const fw::DialogTemplate& CUpdateStsDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("確認中"),
        {
            EditBox(IDC_EDT_MSG, ES_MULTILINE | ES_READONLY).chars(44).lines(2),
            ProgressBar(IDC_PRG_STS).chars(40),
            PushButton(IDCANCEL, sjis("キャンセル")),
        },
        false,
    };
    return tmpl;
}

// A bar without a percent, 10 messages pumped after each move, and no reaction to step counts.
CUpdateStsDlg::CUpdateStsDlg(fw::Dialog* parent)
    : CProgressDlgBase(Template(), parent, {IDC_PRG_STS, 0, 0, 10, false, false}) {
    message_map().clicked(fw::IDCANCEL, this, &CUpdateStsDlg::OnBnClickedCancel);
}

void CUpdateStsDlg::SetUDMode(int mode, int) { m_nMode = mode; }

bool CUpdateStsDlg::Create() { return Dialog::Create(GetParent()); }

// Reads the mode and the maximum, so both must be set before Create.
bool CUpdateStsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    ShowModeText(IDC_EDT_MSG, m_nMode);
    InitBar();
    return false;
}

// Only raises the flag. The work ends when GetLogfile next tests it or when the running request
// notices it.
void CUpdateStsDlg::OnBnClickedCancel() { updateCancel = 1; }

const fw::DialogTemplate& CDwnCompDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("インストール開始"),
        {
            Label(sjis("ダウンロード完了しました。インストールを開始します。")),
        },
        false,
    };
    return tmpl;
}

CDwnCompDlg::CDwnCompDlg(fw::Dialog* parent) : Dialog(Template(), parent) {}

bool CDwnCompDlg::Create() { return Dialog::Create(GetParent()); }

// Takes the first ".deb" of each line and reads the first run of digits in a window of 15
// characters, the 11 before the dot and the 4 of the suffix. A line holding "vornqv3102.deb"
// yields 3102, and the highest number of all lines wins.
std::string GetExeName(const fs::path& path) {
    int best = 0;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return {};
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t p = line.find(".deb");
            if (p == std::string::npos) continue;
            const std::size_t from = p < 11 ? 0 : p - 11;
            const std::string window = line.substr(from, 15);
            const std::size_t d = window.find_first_of("0123456789");
            if (d == std::string::npos) continue;
            // The window limits a run to 11 digits, which a 64-bit long holds, so the range test
            // below sees the true value.
            long value = 0;
            for (std::size_t i = d; i < window.size() && window[i] >= '0' && window[i] <= '9'; ++i)
                value = value * 10 + (window[i] - '0');
            // A number beyond any build names no package of ours (cut to an
            // int it would name another build).
            if (value > std::numeric_limits<int>::max()) continue;
            if (value > best) best = static_cast<int>(value);
        }
    }
    std::error_code ec;
    // The stream was closed at the end of its block. A failed removal is ignored because the
    // result is already known.
    fs::remove(path, ec);
    // Our own build, 3101, is no update, and neither is a listing without a package, where best is
    // still 0.
    if (best <= kOwnBuild) return {};
    // The name is built from the number, not copied from the listing, so no other text of the
    // server gets into the later URL and file path.
    return "vornqv" + std::to_string(best) + ".deb";
}

// Looser than the browser's rule: an opener that ran and ended with an error still counts as
// started here.
bool OpenWithDesktop(const fs::path& package) { return desktop_open(package.string()) != kOpenerNotStarted; }

// A missing file, section or key gives 1. Section and key are compared without regard to case and
// surrounding blanks, so " ACC = 2 " under "[Acc]" gives 2.
int update_account_choice() {
    std::ifstream in(config_folder() / "acc.ini", std::ios::binary);
    if (!in) return 1;
    std::string line;
    bool in_section = false;
    int value = 0;
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t\r");
        const auto e = s.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    auto lower = [](std::string s) {
        for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (!line.empty() && line.front() == '[') {
            // Every header line sets this anew, so the section ends at the next different header.
            in_section = lower(line) == "[acc]";
            continue;
        }
        const auto eq = line.find('=');
        if (!in_section || eq == std::string::npos || lower(trim(line.substr(0, eq))) != "acc") continue;
        // strtol, not atoi: a number out of range is defined (and not 2).
        value = std::strtol(trim(line.substr(eq + 1)).c_str(), nullptr, 10) == 2 ? 2 : 1;
        // The first matching key decides; later ones are not read.
        break;
    }
    return value == 2 ? 2 : 1;
}

namespace {


// A fresh empty file named after `stem` in `folder`; empty on failure.
fs::path unique_file(const fs::path& folder, const std::string& stem) {
    std::string templ = (folder / (stem + "-XXXXXX")).string();
    // mkstemp replaces the X's in templ itself and creates the file, which reserves the name. Only
    // the path is needed, so the descriptor is closed at once.
    const int fd = mkstemp(templ.data());
    if (fd < 0) return {};
    close(fd);
    return templ;
}

// A file that cannot be opened reads as an empty string.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Accepts an empty path and a file that is already gone, so the exits can call it without tests.
void remove_file(const fs::path& path) {
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
}

// The course's end: the main window back, the cancel state reset.
int finish(fw::Dialog& mainDlg, int result) {
    // Every return of GetLogfile has to pass here; one that did not would leave the main window
    // disabled.
    mainDlg.EnableWindow(true);
    updateCancel = 0;
    return result;
}

// Mode and maximum come before Create, because OnInitDialog reads them while the window is made.
void open_progress(CUpdateStsDlg& dlg, int mode) {
    dlg.SetUDMode(mode, 0);
    dlg.SetMaxVal(100);
    dlg.Create();
    dlg.ShowWindow(fw::SW_SHOW);
    dlg.UpDatePrg(20);
}

// `full` runs the bar to its end first; a cancelled course closes where it stood.
void close_progress(CUpdateStsDlg& dlg, bool full) {
    if (!dlg.IsCreated()) return;
    if (full) dlg.UpDatePrg(100);
    dlg.ShowWindow(fw::SW_HIDE);
    dlg.DestroyWindow();
}

void show(fw::Dialog& owner, const char* text, const char* caption, unsigned style) {
    fw::MessageBox(owner.GetSafeHwnd(), fw::sjis(text), fw::sjis(caption), style);
}

const char kNoAccess[] = "サーバーにアクセスできません。接続を確認してください。";
const char kDownloadFailed[] = "ダウンロードに失敗しました。";

}  // namespace

// The exits follow one pattern: remove temporary files, close the progress window, show a message
// unless cancelled, then finish.
int GetLogfile(fw::Dialog& mainDlg, const PackageOpener& opener) {
    updateCancel = 0;
    CUpdateStsDlg check(&mainDlg);
    open_progress(check, 10);
    // Messages are pumped from here on, so without this a click in the main window could start a
    // second check inside this one.
    mainDlg.EnableWindow(false);
    PumpYielding(40);

    check.UpDatePrg(40);
    std::string listing_url = setting(settings_key::kUpdate, settings_key::kListingUrl);
    if (listing_url.empty()) {
        close_progress(check, true);
        show(mainDlg, kNoAccess, "エラー", fw::MB_ICONWARNING);
        return finish(mainDlg, 0);
    }
    // Package names are appended directly to this address later, so it must end with a slash.
    if (listing_url.back() != '/') listing_url += '/';
    HttpSession session;
    session.user_agent = kHttpUserAgent;
    // The session gets the flag's address, not its value, so that a press during a request can be
    // seen.
    session.cancel = &updateCancel;

    check.UpDatePrg(60);
    if (updateCancel == 1) {
        close_progress(check, false);
        return finish(mainDlg, 0);
    }

    const bool test_account = update_account_choice() == 2;
    const std::string user =
        setting(settings_key::kUpdate, test_account ? settings_key::kTestUser : settings_key::kNormalUser);
    const std::string pass =
        setting(settings_key::kUpdate, test_account ? settings_key::kTestPassword : settings_key::kNormalPassword);

    CHttpSyncRequestCustom request;
    const fs::path listing = unique_file(work_folder(), "listing");
    // Without a file the request is skipped and this preset failure leads to the same message as
    // an unreachable server.
    request.m_bFailed = listing.empty() ? 1 : 0;
    request.m_strFilePath = listing;
    if (!listing.empty()) request.SendRequest(&session, listing_url, "", user, pass, 0);
    // Cancel is tested before failure, so that a request broken off by the user ends without an
    // error message.
    if (updateCancel == 1) {
        remove_file(listing);
        close_progress(check, false);
        return finish(mainDlg, 0);
    }
    if (request.m_bFailed != 0) {
        remove_file(listing);
        close_progress(check, true);
        show(mainDlg, kNoAccess, "エラー", fw::MB_ICONWARNING);
        return finish(mainDlg, 0);
    }

    check.UpDatePrg(80);
    fw::PumpMessages(30);
    const std::string name = GetExeName(listing);
    // GetExeName has usually deleted the listing already; this covers the case that it could not
    // be read.
    remove_file(listing);
    if (name.empty()) {
        close_progress(check, true);
        show(mainDlg, "更新情報はありません。", "更新の確認", fw::MB_OK);
        return finish(mainDlg, 1);
    }
    close_progress(check, true);
    // Closing the window pumps messages once more, so a late press of the button can still arrive.
    if (updateCancel == 1) return finish(mainDlg, 0);

    if (fw::MessageBox(mainDlg.GetSafeHwnd(),
                       fw::sjis("新しいバージョンがあります。更新しますか？\n【ご注意】本アプリケーションの取扱説明書を開いている場合は\n更新前に閉じてください。"),
                       fw::sjis("更新の確認"), fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES)
        return finish(mainDlg, 1);

    CUpdateStsDlg download(&mainDlg);
    open_progress(download, 11);

    // The package is fetched under a temporary name and gets its own only
    // once it verifies.
    fs::path folder = download_folder();
    std::error_code ec;
    // Errors of create_directories are ignored and the folder's existence decides. If there is
    // none, the work folder is used.
    if (folder.empty() || (fs::create_directories(folder, ec), !fs::is_directory(folder, ec))) folder = work_folder();
    // Both files lie in the final folder, so the later rename stays within one file system.
    const fs::path part = unique_file(folder, "." + name);
    const fs::path sig = unique_file(folder, "." + name + ".sig");
    bool failed = part.empty() || sig.empty();
    if (!failed) {
        // The request object is reused, so the result of the previous transfer is cleared first.
        request.m_bFailed = 0;
        request.m_strFilePath = part;
        request.SendRequest(&session, listing_url + name, "", user, pass, 0);
        failed = request.m_bFailed != 0;
    }
    if (!failed && updateCancel != 1) {
        request.m_bFailed = 0;
        request.m_strFilePath = sig;
        request.SendRequest(&session, listing_url + name + ".sig", "", user, pass, 0);
        failed = request.m_bFailed != 0;
    }
    if (updateCancel == 1) {
        remove_file(part);
        remove_file(sig);
        close_progress(download, false);
        return finish(mainDlg, 0);
    }
    close_progress(download, true);
    // The signature is held in memory from here, so its file can go whatever the outcome.
    const std::string signature = failed ? std::string() : read_all(sig);
    remove_file(sig);
    // A failed download skips the verification, and both cases give the same message.
    if (failed || !verify_file_signature(setting(settings_key::kUpdate, settings_key::kPublicKey), name, part,
                                         signature)) {
        remove_file(part);
        show(mainDlg, kDownloadFailed, "エラー", fw::MB_ICONWARNING);
        return finish(mainDlg, 0);
    }
    const fs::path package = folder / name;
    // On POSIX systems this replaces a package of the same name left by an earlier run.
    fs::rename(part, package, ec);
    if (ec) {
        remove_file(part);
        show(mainDlg, kDownloadFailed, "エラー", fw::MB_ICONWARNING);
        return finish(mainDlg, 0);
    }

    CDwnCompDlg notice(&mainDlg);
    notice.Create();
    notice.ShowWindow(fw::SW_SHOW);
    // Lets the notice paint before the opener is called.
    fw::PumpMessages(30);
    // An empty opener would throw here. If the start fails, the verified package stays in the
    // folder.
    if (!opener(package)) {
        notice.DestroyWindow();
        show(mainDlg, "インストールを開始できませんでした。", "エラー", fw::MB_ICONWARNING);
        return finish(mainDlg, 0);
    }
    notice.DestroyWindow();
    // Enables the window and resets the flag before the dialog ends with 1.
    finish(mainDlg, 1);
    mainDlg.EndDialog(1);
    return 1;
}
