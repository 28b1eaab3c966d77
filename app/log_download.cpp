/*
 * Fetches the unit's log files one after another and guides the user through it. RunLogDownload
 * copies the connection data into a LogUnit, asks its questions, shows the progress window and
 * calls GetLogfile, which requests each entry of log_files in turn. The form of the host, tested
 * by is_dotted_ipv4, decides the file names, the scheme and whether the port is asked. GetLogfile
 * finds the progress window by its title, so that window must exist before the call for the
 * progress to show.
 */
#include "app/log_download.h"

#include <cstdio>

#include "app/com_sts_dlg.h"
#include "datastore/process_globals.h"
#include "framework/message_box.h"
#include "framework/messages.h"
#include "framework/progress_messages.h"
#include "framework/text.h"
#include "platform/http_sync_request.h"
#include "platform/settings.h"
#include "transfer/tcp_file_transfer.h"

// Each pass reads one number and then needs either the end of the text or a dot. "1.2.3" ends with
// three parts and fails, "1.2.3." fails on the missing digits after the last dot, and "1.2.3.4.5"
// fails at the dot after the fourth part.
bool is_dotted_ipv4(std::string_view host) {
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        int value = 0;
        // Up to four digits are read so that "1234" is seen as too long, while value stays far
        // from overflow.
        while (i < host.size() && host[i] >= '0' && host[i] <= '9' && digits < 4) {
            value = value * 10 + (host[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        ++parts;
        if (i == host.size()) return parts == 4;
        if (host[i] != '.' || parts == 4) return false;
        ++i;
    }
}

bool log_needs_port_dialog(const LogUnit& unit) { return unit.fw_ver < 5.0F && !is_dotted_ipv4(unit.host); }

namespace {

// The third and fourth numbers of an address, or the host name's seventh to
// twelfth characters; a '/' or a byte outside printable ASCII becomes '_'
// so that the name stays one file name.
std::string name_prefix(const std::string& host) {
    if (is_dotted_ipv4(host)) {
        int a = 0, b = 0, c = 0, d = 0;
        std::sscanf(host.c_str(), "%d.%d.%d.%d", &a, &b, &c, &d);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%03d%03d", c, d);
        return buf;
    }
    // Counted from index 6: "vornap-unit01" gives "-unit0". A host name of six characters or fewer
    // gives an empty prefix, and the file name then starts with the underscore.
    std::string prefix = host.size() > 6 ? host.substr(6, 6) : std::string();
    for (char& ch : prefix) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '/' || u < 0x21 || u > 0x7E) ch = '_';
    }
    return prefix;
}

}  // namespace

std::vector<LogFile> log_files(const LogUnit& unit, const std::tm& date) {
    char day[40];
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 is stored as 124, 2, 5 and
    // becomes "240305".
    std::snprintf(day, sizeof day, "%02d%02d%02d", date.tm_year % 100, date.tm_mon + 1, date.tm_mday);
    const std::string stem = name_prefix(unit.host) + "_" + day;
    const std::string base = is_dotted_ipv4(unit.host)
                                 ? "http://" + unit.host + ":80/"
                                 : "https://" + unit.host + ":" + std::to_string(unit.log_port) + "/";
    std::vector<LogFile> files;
    files.push_back({stem + ".qvd0", ""});
    const int last = unit.fw_ver >= 5.0F ? 7 : 6;
    for (int n = 1; n <= last; ++n) files.push_back({stem + ".qvl" + std::to_string(n), ""});
    for (LogFile& f : files) f.url = base + f.name;
    return files;
}

int GetLogfile(const LogUnit& unit, const std::filesystem::path& folder, const std::tm& date) {
    HttpSession session;
    session.user_agent = kHttpUserAgent;
    session.extra_ca_file = setting(settings_key::kLog, settings_key::kCaFile);
    CHttpSyncRequestCustom request;
    const fw::WindowId progress = fw::FindWindowByTitle(fw::kLogGetTitle);
    int result = 1;
    int position = 0;
    for (const LogFile& f : log_files(unit, date)) {
        // One request object serves all files, so the failure flag is cleared before each;
        // otherwise an earlier result could be taken for this one.
        request.m_bFailed = 0;
        request.m_strFilePath = folder / f.name;
        request.SendRequest(&session, f.url, "", "pcapp", unit.password, 0);
        // The step is posted before the failure check, so a failed file also moves the bar. Seven
        // files end at 70 and eight at 80; RunLogDownload sets the final 100.
        position += 10;
        if (progress != 0) {
            fw::PostMessage(progress, fw::WM_PRG_POS, static_cast<fw::WPARAM>(position));
            fw::PumpMessages(30);
        }
        if (request.m_bFailed != 0) {
            result = 0;
            break;
        }
    }
    return result;
}

int RunLogDownload(fw::Dialog* parent, CTCPFileTransfer& transfer, const LogDownloadSteps& steps) {
    SetType = 5;
    ReadWrite = 1;
    LogUnit unit{transfer.m_strRemoteHost, transfer.m_strPassword, transfer.m_nLogPort, transfer.m_fFwVer};
    if (log_needs_port_dialog(unit)) {
        if (!steps.ask_port || !steps.ask_port()) return -1;
        // unit is a copy made before the port dialog, so the port entered there must be fetched
        // again from the transfer object.
        unit.log_port = transfer.m_nLogPort;
    }
    if (!steps.choose_folder || !steps.choose_folder()) return -1;
    if (!steps.ask_start || !steps.ask_start()) return -1;

    CComStsDlg progress(parent);
    progress.SetUDMode(9, 0);
    progress.SetMaxVal(100);
    progress.Create();
    progress.ShowWindow(fw::SW_SHOW);
    progress.UpDatePrg(2);
    // Messages are dispatched during the download, so the menu's buttons are turned off first; a
    // click could otherwise start other work in the middle of it. Every path from here on reaches
    // the call that turns them on again.
    if (steps.enable_buttons) steps.enable_buttons(false);
    PumpYielding(40);

    // The date is taken once, after the questions, so all files of a download carry the same day
    // even when it runs past midnight.
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const int result = GetLogfile(unit, strLogSavePath, today);

    progress.UpDatePrg(100);
    progress.ShowWindow(fw::SW_HIDE);
    progress.DestroyWindow();
    if (result == 1) {
        if (steps.tell_done) steps.tell_done();
    } else {
        const fw::WindowId owner = parent != nullptr ? parent->GetSafeHwnd() : 0;
        fw::MessageBox(owner, fw::sjis("\nログ取得に失敗しました。\n"), fw::sjis("エラー"), fw::MB_ICONWARNING);
    }
    if (steps.enable_buttons) steps.enable_buttons(true);
    return result;
}
