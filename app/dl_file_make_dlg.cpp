/*
 * Shows the progress of file making through the shared progress base class. Both Create forms end
 * in the one with a parent, which sets the maximum before the window and its bar are made.
 */
#include "app/dl_file_make_dlg.h"

#include "framework/progress_messages.h"
#include "framework/text.h"

const fw::DialogTemplate& CDlFileMakeDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        kFileMakeTitle,
        {
            Label(sjis("データ通信用ファイルを作成中です。")),
            ProgressBar(IDC_PRG_MAKE).chars(36),
            EditBox(IDC_EDT_PERCENT, ES_READONLY | ES_RIGHT).chars(4).beside(),
            Static(IDC_STC_PERCENT, "%").beside(),
        },
        false,
    };
    return tmpl;
}

CDlFileMakeDlg::CDlFileMakeDlg(fw::Dialog* parent)
    : CProgressDlgBase(Template(), parent, {IDC_PRG_MAKE, IDC_EDT_PERCENT, IDC_STC_PERCENT, 2, true, true}) {}

bool CDlFileMakeDlg::Create() { return Create(GetParent()); }

bool CDlFileMakeDlg::Create(fw::Dialog* parent) {
    // Set before Dialog::Create, so that the maximum is in place when OnInitDialog calls InitBar.
    m_nMaxVal = 100;
    return Dialog::Create(parent);
}

bool CDlFileMakeDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    InitBar();
    return false;  // the focus is on the bar
}
