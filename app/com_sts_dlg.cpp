/*
 * Shows how far a transfer has come, on top of the shared progress base class. SetUDMode has to
 * run before Create, since OnInitDialog picks the message and the look of the window from the
 * stored mode.
 */
#include "app/com_sts_dlg.h"

#include "framework/progress_messages.h"
#include "framework/text.h"

const fw::DialogTemplate& CComStsDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        kComStsTitle,
        {
            EditBox(IDC_EDT_MSG, ES_MULTILINE | ES_READONLY).chars(44).lines(2),
            ProgressBar(IDC_PRG_STS).chars(36),
            EditBox(IDC_EDT_PERCENT, ES_READONLY | ES_RIGHT).chars(4).beside(),
            Static(IDC_STC_PERCENT, "%").beside(),
        },
        false,
    };
    return tmpl;
}

CComStsDlg::CComStsDlg(fw::Dialog* parent)
    : CProgressDlgBase(Template(), parent, {IDC_PRG_STS, IDC_EDT_PERCENT, IDC_STC_PERCENT, 10, true, false}) {}

void CComStsDlg::SetUDMode(int bUpload, int) { m_nMode = bUpload; }

bool CComStsDlg::Create() { return Dialog::Create(GetParent()); }

bool CComStsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    ShowModeText(IDC_EDT_MSG, m_nMode);
    InitBar();
    // Modes 10 and 11 show the bar alone, so the number and its % sign are hidden together.
    if (m_nMode == 10 || m_nMode == 11) {
        Item(IDC_EDT_PERCENT).ShowWindow(fw::SW_HIDE);
        Item(IDC_STC_PERCENT).ShowWindow(fw::SW_HIDE);
    }
    return false;  // the focus is on the bar
}
