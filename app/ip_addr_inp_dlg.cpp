/*
 * Takes the host and password from the edit boxes, checks their form, and hands them to the shared
 * transfer object for a login probe. OnOk is connected to the OK button and ends the dialog only
 * when the probe returns 0; after a refusal the dialog stays open.
 */
#include "app/ip_addr_inp_dlg.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "framework/text.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "transfer/tcp_file_transfer.h"

namespace {

// In CP932 a two-byte character begins with a lead byte, so one such byte reveals full-width text.
// The cast matters because a signed char would make bytes above 0x7F negative.
bool has_lead_byte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return cp932_is_lead(static_cast<unsigned char>(c)); });
}

constexpr std::size_t kShortestPassword = 4;

}  // namespace

const fw::DialogTemplate& CIPAddrInpDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("ホスト名/IPアドレス・パスワード入力"),
        {
            Label(sjis("主装置のホスト名/IPアドレスとパスワードを入力してください。")),
            Label(sjis("主装置ホスト名/IPアドレス")),
            EditBox(IDC_EDT_HOST).limit(kHostChars).chars(32).beside(),
            Label(sjis("パスワード")),
            EditBox(IDC_EDT_PASSWORD, ES_PASSWORD).limit(kPasswordChars).chars(16).beside(),
            DefPushButton(IDOK, "OK"),
            PushButton(IDCANCEL, sjis("ｷｬﾝｾﾙ")).beside(),
        },
    };
    return tmpl;
}

CIPAddrInpDlg::CIPAddrInpDlg(CTCPFileTransfer& transfer, fw::Dialog* parent)
    : Dialog(Template(), parent), m_nUnitPort(CTCPFileTransfer::kProtocolPort), m_transfer(transfer) {
    message_map().clicked(fw::IDOK, this, &CIPAddrInpDlg::OnOk);
}

void CIPAddrInpDlg::Warn(const std::string& text) {
    static const std::string caption = fw::sjis("エラー");
    MessageBox(text, caption, fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

void CIPAddrInpDlg::OnOk() {
    m_strHost = GetDlgItemText(IDC_EDT_HOST);
    m_strPassword = GetDlgItemText(IDC_EDT_PASSWORD);
    if (m_strHost.empty()) {
        Warn(fw::sjis("\nホスト名またはIPアドレスを入力してください。\n"));
        return;
    }
    if (has_lead_byte(m_strHost)) {
        Warn(fw::sjis("\nホスト名は半角英数字で入力してください。\n"));
        return;
    }
    if (m_strPassword.size() < kShortestPassword) {
        Warn(fw::sjis("パスワードを入力してください。"));
        return;
    }
    if (has_lead_byte(m_strPassword)) {
        Warn(fw::sjis("パスワードは半角英数字で入力してください。"));
        return;
    }
    // The probe works on m_transfer, so host, port, password and root must be set before it. They
    // stay set there when the probe fails, until the next OK replaces them.
    m_transfer.SetConnectInfo(m_strHost, m_nUnitPort);
    m_transfer.SetPassword(m_strPassword);
    m_transfer.SetRoot(work_folder().string());
    // The probe has shown why it failed; the user may correct the entries.
    if (m_transfer.CheckKisyuPass(GetSafeHwnd()) == 0) EndDialog(fw::IDOK);
}

// Follows the Linux link to the running executable; /usr/bin/app gives "/usr/bin/", and a program
// directly under / gives "/" without a second separator. Empty when the link cannot be read.
std::string CIPAddrInpDlg::GetExeFilePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}
