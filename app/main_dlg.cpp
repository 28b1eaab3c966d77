/*
 * Runs the program's top window, from which online and offline work, the manual and the update
 * check are started. OnInitDialog creates the application's shared transfer object, which online
 * work later relies on. Both work buttons go through RunWork, which stores the mode and model in
 * process globals, resets the image, opens the installer menu modally and resets the image again.
 * The end button, the window's close and Escape share one question before the dialog ends.
 */
#include "app/main_dlg.h"

#include <cstdio>
#include <fstream>
#include <string_view>

#include "app/desktop_open.h"
#include "app/ip_addr_inp_dlg.h"
#include "app/program_update.h"
#include "app/ra_zorivar_app.h"
#include "app/ra_zorivar_dlg.h"
#include "datastore/data_files.h"
#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "datastore/process_globals.h"
#include "datastore/small_services.h"
#include "framework/text.h"
#include "platform/paths.h"
#include "transfer/tcp_file_transfer.h"

namespace {

// Process-wide overrides set through the static setters; while empty, the desktop's opener and the
// manual in the data folder are used.
std::function<int(const std::filesystem::path&)> g_manual_opener;
std::filesystem::path g_manual_file;

// Kept as source text; each use converts it with fw::sjis before it reaches a message box.
constexpr std::string_view kError = "エラー";

}  // namespace

const fw::DialogTemplate& CMainDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("データ設定アプリケーションQv"),
        {
            GroupBox(IDC_GRP_SIZE, sjis("主装置のタイプ")),
            Label(sjis("主装置のタイプによって、設定するデータの範囲が異なったり初期値が一部異なったりします。"
                       "必ず主装置のタイプを選択してから設定を行ってください。"))
                .chars(50)
                .in(IDC_GRP_SIZE),
            RadioButton(IDC_RDO_SIZE_S, sjis("QvS"), true).in(IDC_GRP_SIZE),
            RadioButton(IDC_RDO_SIZE_PRKA, sjis("QvL(PRKA)")).in(IDC_GRP_SIZE).beside(),
            RadioButton(IDC_RDO_SIZE_PRKB, sjis("QvL(PRKB)")).in(IDC_GRP_SIZE).beside(),
            GroupBox(IDC_GRP_BROWSER, sjis("使用するWebブラウザ")).with(WS_HIDDEN),
            RadioButton(IDC_RDO_EDGE, "Microsoft Edge", true).in(IDC_GRP_BROWSER).with(WS_HIDDEN),
            RadioButton(IDC_RDO_IE, "Internet Explorer 11").in(IDC_GRP_BROWSER).beside().with(WS_HIDDEN),
            PushButton(IDC_BT_ONLINE, sjis("主装置設定")).chars(16),
            PushButton(IDC_BT_OFFLINE, sjis("ファイル作成")).chars(16).beside(),
            PushButton(IDC_BT_MANUAL, sjis("説明書を見る")).chars(16),
            PushButton(IDC_BT_UPDATE, sjis("アップデート")).chars(16).beside(),
            Static(IDC_STC_VERSION, "").chars(30),
            Static(IDC_STC_UNIT_VERSIONS, "").chars(30),
            PushButton(IDC_BT_END, sjis("終了")).chars(16),
        },
    };
    return tmpl;
}

CMainDlg::CMainDlg(fw::Dialog* parent) : Dialog(Template(), parent) {
    message_map()
        .clicked(IDC_BT_ONLINE, this, &CMainDlg::OnBtOnline)
        .clicked(IDC_BT_OFFLINE, this, &CMainDlg::OnBtOffline)
        .clicked(IDC_BT_MANUAL, this, &CMainDlg::OnBnClickedBtManual)
        .clicked(IDC_BT_UPDATE, this, &CMainDlg::OnBtUpdate)
        .clicked(IDC_BT_END, this, &CMainDlg::OnEnd)
        .clicked(IDC_RDO_EDGE, this, &CMainDlg::OnBnClickedRdoEdge)
        .clicked(IDC_RDO_IE, this, &CMainDlg::OnBnClickedRdoIe);
}

// This GetLogfile takes the dialog; it is not the three-argument function of the same name that
// downloads the unit's logs.
void CMainDlg::OnBtUpdate() { GetLogfile(*this); }

void CMainDlg::SetManualOpener(std::function<int(const std::filesystem::path&)> open) {
    g_manual_opener = std::move(open);
}

bool CMainDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetDlgItemText(IDC_STC_VERSION, fw::sjis("バージョン： \tVer ") + kProgramVersion);
    SetDlgItemText(IDC_STC_UNIT_VERSIONS, fw::sjis("対応主装置版数：｢1-X｣～｢3-X｣"));
    CheckRadioButton(IDC_RDO_SIZE_S, IDC_RDO_SIZE_PRKB, IDC_RDO_SIZE_S);
    // Created here and not in the constructor because it takes this window's handle. An existing
    // object is kept. RunWork dereferences the pointer without a test, so this must have run
    // before online work starts.
    if (!theApp.m_pFileTransfer) theApp.m_pFileTransfer = std::make_unique<CTCPFileTransfer>(GetSafeHwnd());
    // One browser on this system: the desktop's default.
    SetSelBrowser(1);
    return true;
}

// When no radio is checked, Size keeps its former value, and the limits are still set from it.
void CMainDlg::SetSysSize() {
    if (IsDlgButtonChecked(IDC_RDO_SIZE_S)) {
        Size = 0;
    } else if (IsDlgButtonChecked(IDC_RDO_SIZE_PRKA)) {
        Size = 1;
    } else if (IsDlgButtonChecked(IDC_RDO_SIZE_PRKB)) {
        Size = 2;
    }
    set_io_syssize(Size);
}

// Mode and model are stored before the first reset, so that the reset and the dialogs after it run
// with the chosen values. Changing the order would let them work with those of the previous run.
void CMainDlg::RunWork(int mode) {
    MODE = mode;
    SetSysSize();
    Crstprc();
    clrNandemo();
    SaveInitData();
    // Online, the host dialog lets the menu open only for a unit that
    // answered with the chosen model and the password.
    bool accepted = true;
    if (mode == 1) {
        // The host dialog lives only in this block and is gone before the menu opens; the entries
        // that passed the probe remain in the shared transfer object.
        CIPAddrInpDlg address(*theApp.m_pFileTransfer, this);
        accepted = address.DoModal() == fw::IDOK;
    }
    if (accepted) {
        CRaZorivarDlg menu(this);
        menu.DoModal();
    }
    // Reached also when the host dialog was cancelled, so no path returns to the main window
    // without the second reset.
    Crstprc();
    ShowWindow(fw::SW_SHOWNORMAL);
}

void CMainDlg::OnBtOnline() { RunWork(1); }
void CMainDlg::OnBtOffline() { RunWork(0); }

void CMainDlg::SetManualFile(std::filesystem::path file) { g_manual_file = std::move(file); }

std::filesystem::path CMainDlg::ManualFile() {
    if (!g_manual_file.empty()) return g_manual_file;
    return data_folder() / "MANUAL" / "MB-VORNAP-QV-MANUAL.pdf";
}

void CMainDlg::OnBnClickedBtManual() {
    const std::filesystem::path file = ManualFile();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        MessageBox(fw::sjis("説明書ファイルが見つかりません。\nファイルが削除/移動された可能性がありますので、\n"
                            "本アプリケーションを再インストールしてください。"),
                   fw::sjis(kError), fw::MB_OK | fw::MB_ICONWARNING);
        return;
    }
    // Statuses other than the three tested below, such as that of an opener still running, count
    // as success and show nothing.
    const int status = g_manual_opener ? g_manual_opener(file) : desktop_open(file.string());
    // The opener's statuses: 3 a required tool is missing, 4 the action
    // failed (no program for PDF files among them).
    if (status == kOpenerNotStarted || status == 3 || status == 4) {
        MessageBox(fw::sjis("PDFファイルが開けません。\nコントロールパネルの「規定のプログラム」設定を確認してください。"),
                   fw::sjis(kError), fw::MB_OK | fw::MB_ICONWARNING);
    }
}

int CMainDlg::DispEndMsg() {
    return MessageBox(fw::sjis("　データ設定アプリケーションQvを終了しますか？"), fw::sjis("終了確認"),
                      fw::MB_YESNO | fw::MB_ICONQUESTION);
}

void CMainDlg::OnEnd() {
    // The end button ends the dialog with 1, while closing the window or pressing Escape ends it
    // with 2, so the caller can tell them apart.
    if (DispEndMsg() != fw::IDNO) EndDialog(1);
}

void CMainDlg::OnClose() {
    if (DispEndMsg() != fw::IDNO) EndDialog(2);
}

// Escape counts as handled even when the user answers No, which keeps it from going on to the
// dialog's own key handling.
bool CMainDlg::PreTranslateKey(fw::Key key) {
    if (key != fw::Key::Escape) return false;
    if (DispEndMsg() != fw::IDNO) EndDialog(2);
    return true;
}

void CMainDlg::OnBnClickedRdoEdge() { SetSelBrowser(1); }
void CMainDlg::OnBnClickedRdoIe() { SetSelBrowser(0); }
void CMainDlg::SetSelBrowser(int kind) { g_nBrowser = kind == 1 ? 1 : 0; }
void CMainDlg::SaveInitData() {}

std::filesystem::path CMainDlg::IniFile() { return config_folder() / "PUW-VORNAP-QV.ini"; }

// Takes the first "Browser=" line inside the [Browser] section; the same key under another section
// is skipped. Section and key must match exactly, including case. With no file or no such line the
// value stays 1. "Browser=0" gives 0, and "Browser=2" also ends as 0, because SetSelBrowser keeps
// only 1 as 1.
void CMainDlg::InifileRead() {
    int value = 1;
    std::ifstream in(IniFile());
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        // InifileWrite ends its lines with CR LF and getline removes only the LF; a CR left behind
        // would make the comparison with "[Browser]" fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            in_section = line == "[Browser]";
            continue;
        }
        if (!in_section || line.rfind("Browser=", 0) != 0) continue;
        const std::string v = line.substr(8);
        int n = 0;
        // A value that is not a number reads as 0, as a profile read does.
        if (std::sscanf(v.c_str(), "%d", &n) != 1) n = 0;
        value = n;
        break;
    }
    SetSelBrowser(value);
}

// SetSelBrowser stores only 0 or 1, so the text is 22 characters and fits the buffer with its
// terminator.
void CMainDlg::InifileWrite() {
    char text[32];
    std::snprintf(text, sizeof text, "[Browser]\r\nBrowser=%01d\r\n", g_nBrowser);
    file_replace(IniFile(), text);
}
