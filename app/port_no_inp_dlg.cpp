/*
 * Asks for a port number, starting from a preset, and writes it to the transfer object only when
 * it lies in the allowed range. A rejected entry leaves the dialog open and the transfer object
 * unchanged.
 */
#include "app/port_no_inp_dlg.h"

#include <string>

#include "framework/text.h"
#include "transfer/tcp_file_transfer.h"

namespace {

// The decimal value of the leading digits (0 for none); stops growing past
// the highest port, so that any number of digits stays in range.
long leading_digits(std::string_view text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Once the value is above 65535 further digits are ignored: "9999999" stops at 99999,
        // which OnOK still rejects. "50010x" gives 50010.
        if (value <= CPortNoInpDlg::kHighestPort) value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

const fw::DialogTemplate& CPortNoInpDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("主装置のHTTPSポート番号入力"),
        {
            Label(sjis("HTTPSポート番号")),
            EditBox(IDC_EDT_PORTNO).limit(5).chars(6).beside(),
            Label(sjis("主装置側の*W005の設定値(1024～65535)を入力します(初期値：50010)。")),
            DefPushButton(IDOK, "OK"),
            PushButton(IDCANCEL, sjis("ｷｬﾝｾﾙ")).beside(),
        },
    };
    return tmpl;
}

CPortNoInpDlg::CPortNoInpDlg(CTCPFileTransfer& transfer, fw::Dialog* parent)
    : Dialog(Template(), parent), m_transfer(transfer) {}

bool CPortNoInpDlg::OnInitDialog() {
    SetDlgItemText(IDC_EDT_PORTNO, "50010");
    return true;
}

void CPortNoInpDlg::OnOK() {
    const long port = leading_digits(GetDlgItemText(IDC_EDT_PORTNO));
    // Empty or non-numeric text arrives as 0 and fails the lower limit. Returning without the base
    // OnOK keeps the dialog open for another try.
    if (port < kLowestPort || port > kHighestPort) {
        MessageBox(fw::sjis("\n入力値エラーです。\n"), fw::sjis("エラー"), fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
    m_transfer.m_nLogPort = static_cast<int>(port);
    Dialog::OnOK();
}

void CPortNoInpDlg::OnCancel() { Dialog::OnCancel(); }
