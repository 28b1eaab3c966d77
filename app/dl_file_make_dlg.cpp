#include "app/dl_file_make_dlg.h"

#include <string>

#include "app/progress_percent.h"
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

CDlFileMakeDlg::CDlFileMakeDlg(fw::Dialog* parent) : Dialog(Template(), parent), m_strPercent("%") {}

bool CDlFileMakeDlg::Create() { return Create(GetParent()); }

bool CDlFileMakeDlg::Create(fw::Dialog* parent) {
    m_nMaxVal = 100;
    return Dialog::Create(parent);
}

bool CDlFileMakeDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetDlgItemText(IDC_STC_PERCENT, m_strPercent);
    GotoDlgCtrl(IDC_PRG_MAKE);
    m_ctrlProgress().SetRange32(0, m_nMaxVal);
    m_ctrlProgress().SetPos(0);
    SetDlgItemText(IDC_EDT_PERCENT, "0");
    return false;  // the focus is on the bar
}

fw::LRESULT CDlFileMakeDlg::WindowProc(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) {
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    switch (message) {
    case fw::WM_PRG_POS: UpDatePrg(value); break;
    case fw::WM_PRG_START: m_nStepStart = value; break;
    case fw::WM_PRG_END: m_nStepEnd = value; break;
    case fw::WM_PRG_RANGE: m_nStepRange = value; break;
    case fw::WM_PRG_STEP: UpDateByStep(value); break;
    default: break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

void CDlFileMakeDlg::UpDatePrg(std::int32_t nPos) {
    if (nPos > m_nMaxVal) nPos = m_nMaxVal;
    m_ctrlProgress().SetPos(nPos);
    SetDlgItemText(IDC_EDT_PERCENT, std::to_string(progress_percent(nPos, m_nMaxVal)));
    Invalidate();
    fw::PumpMessages(2);
}

void CDlFileMakeDlg::UpDateByStep(std::int32_t lCount) {
    std::int64_t pos;
    if (m_nStepRange == 0) {
        pos = m_nStepEnd;
    } else if (lCount < 0) {
        pos = m_nStepStart;
    } else {
        // Each value is taken at single precision, the sum at double.
        const double start = static_cast<float>(m_nStepStart);
        const double size = static_cast<float>(static_cast<std::int64_t>(m_nStepEnd) - m_nStepStart);
        const double count = static_cast<float>(lCount);
        const double range = static_cast<float>(m_nStepRange);
        const double d = start + size * (count / range);
        pos = d >= m_nStepEnd ? m_nStepEnd : d <= 0 ? 0 : static_cast<std::int64_t>(d);
    }
    if (pos < 0) pos = 0;
    UpDatePrg(static_cast<std::int32_t>(pos));
}

bool CDlFileMakeDlg::PreTranslateKey(fw::Key) {
    return true;  // neither Enter nor Escape closes the window
}
