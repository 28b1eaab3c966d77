/*
 * Runs one modal dialog per button click and calls the report library's exit after it. The
 * constructor hands the base class the static template, then ties each control id to a handler.
 * Most handlers only pass a kind number to RunKind, which sets it on the dialog before running it;
 * the button settings use a dialog that takes no kind. No print handler ends the menu, so it stays
 * open until Cancel.
 */
#include "print/print_dlg.h"

#include "framework/report/report.h"
#include "framework/text.h"
#include "print/print_bt_dlg.h"
#include "print/print_wr_dlg.h"

// The template is built on the first call and kept, so the returned reference stays good for later
// dialogs.
const fw::DialogTemplate& CPrintDlg::Template() {
    static const fw::DialogTemplate t{
        IDD,
        fw::sjis("印刷対象選択"),
        {
            fw::PushButton(IDC_BT_DTPRINT, fw::sjis("データ設定")).chars(28),
            fw::PushButton(IDC_BT_WEBPRINT, fw::sjis("Web設定/アプリ専用コマンド")).chars(28).beside(),
            fw::PushButton(IDC_BT_BROWSERPRINT, fw::sjis("携帯ブラウザ連携")).chars(28),
            fw::PushButton(IDC_BT_OTNDPRINT, fw::sjis("ボタン設定")).chars(28).beside(),
            fw::PushButton(IDC_BT_SYSPRINT, fw::sjis("電話帳")).chars(28),
            fw::PushButton(IDC_BT_TELPRINT, fw::sjis("内線電話帳")).chars(28).beside(),
            fw::PushButton(IDC_BT_SYSPRINT2, fw::sjis("発信規制番号")).chars(28),
            fw::PushButton(IDC_BT_TELPRINT2, fw::sjis("着信拒否番号")).chars(28).beside(),
            fw::PushButton(IDC_BT_WLPRINT, fw::sjis("ワイヤレス呼出ボタン名称")).chars(28),
            fw::PushButton(IDC_BT_SDPRINT, fw::sjis("データ設定(変更点のみ)")).chars(28).beside(),
            fw::PushButton(fw::IDCANCEL, fw::sjis("キャンセル")),
        },
    };
    return t;
}

CPrintDlg::CPrintDlg(fw::Dialog* parent) : Dialog(Template(), parent) {
    message_map()
        .clicked(IDC_BT_DTPRINT, this, &CPrintDlg::OnBtDtprint)
        .clicked(IDC_BT_WEBPRINT, this, &CPrintDlg::OnBtWebprint)
        .clicked(IDC_BT_BROWSERPRINT, this, &CPrintDlg::OnBtBrowserprint)
        .clicked(IDC_BT_OTNDPRINT, this, &CPrintDlg::OnBtOtndprint)
        .clicked(IDC_BT_SYSPRINT, this, &CPrintDlg::OnBtSysprint)
        .clicked(IDC_BT_TELPRINT, this, &CPrintDlg::OnBtTelprint)
        .clicked(IDC_BT_SYSPRINT2, this, &CPrintDlg::OnBnClickedBtSysprint2)
        .clicked(IDC_BT_TELPRINT2, this, &CPrintDlg::OnBnClickedBtTelprint2)
        .clicked(IDC_BT_WLPRINT, this, &CPrintDlg::OnBnClickedBtWlprint)
        .clicked(IDC_BT_SDPRINT, this, &CPrintDlg::OnBnClickedBtSdprint)
        .clicked(fw::IDCANCEL, this, &CPrintDlg::OnBnClickedCancel);
}

bool CPrintDlg::OnInitDialog() { return true; }

// The kind must be set before DoModal, since the page builders read it while the dialog runs. The
// inner braces destroy the dialog, and whatever it still holds, before WRExit is called.
void CPrintDlg::RunKind(int nKind) {
    {
        CPrintWRDlg dlg(this);
        dlg.SetPrintKind(nKind);
        dlg.DoModal();
    }
    wr::WRWORK work;
    wr::WRExit(work);
}

void CPrintDlg::OnBtDtprint() { RunKind(0); }
void CPrintDlg::OnBtWebprint() { RunKind(6); }
void CPrintDlg::OnBtBrowserprint() { RunKind(7); }
// Keeps the order of RunKind: the dialog is gone before WRExit. No button here passes kind 1.
void CPrintDlg::OnBtOtndprint() {
    {
        PrintBTDlg dlg(this);
        dlg.DoModal();
    }
    wr::WRWORK work;
    wr::WRExit(work);
}
void CPrintDlg::OnBtSysprint() { RunKind(2); }
void CPrintDlg::OnBtTelprint() { RunKind(3); }
void CPrintDlg::OnBnClickedBtSysprint2() { RunKind(4); }
void CPrintDlg::OnBnClickedBtTelprint2() { RunKind(5); }
void CPrintDlg::OnBnClickedBtWlprint() { RunKind(8); }
void CPrintDlg::OnBnClickedBtSdprint() { RunKind(9); }
void CPrintDlg::OnBnClickedCancel() { EndDialog(fw::IDCANCEL); }
