#include "app/com_sts_dlg.h"

#include <algorithm>
#include <string>

#include "app/progress_percent.h"
#include "framework/progress_messages.h"
#include "framework/text.h"

namespace {

struct ModeText {
    const char* message;
    const char* title;  // nullptr: the title stays
};

const ModeText* mode_text(std::int32_t mode) {
    static const ModeText texts[] = {
        {"データ設定･ボタン設定の読込実行中です。", nullptr},
        {"データ設定･ボタン設定の書込実行中です。", nullptr},
        {"電話帳関連データの読込実行中です。", nullptr},
        {"電話帳関連データの書込実行中です。", nullptr},
        {"発信規制番号の読込実行中です。", nullptr},
        {"発信規制番号の書込実行中です。", nullptr},
        {"着信拒否番号の読込実行中です。", nullptr},
        {"着信拒否番号の書込実行中です。", nullptr},
        {"ログの取得中です。", "主装置ログ取得中"},
        {"更新情報確認中です。", "確認中"},
        {"更新するための実行ファイルをダウンロードしています。", "ダウンロード中"},
    };
    if (mode < 1 || mode > 11) return nullptr;
    return &texts[mode - 1];
}

}  // namespace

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

CComStsDlg::CComStsDlg(fw::Dialog* parent) : Dialog(Template(), parent), m_strPercent("%") {}

void CComStsDlg::SetUDMode(int bUpload, int) { m_nMode = bUpload; }

bool CComStsDlg::Create() { return Dialog::Create(GetParent()); }

bool CComStsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetDlgItemText(IDC_STC_PERCENT, m_strPercent);
    if (const ModeText* t = mode_text(m_nMode)) {
        SetDlgItemText(IDC_EDT_MSG, fw::sjis(t->message));
        if (t->title) SetWindowText(fw::sjis(t->title));
    } else {
        SetDlgItemText(IDC_EDT_MSG, "");
    }
    GotoDlgCtrl(IDC_PRG_STS);
    m_ctrlProgress().SetRange32(0, m_nMaxVal);
    m_ctrlProgress().SetPos(0);
    SetDlgItemText(IDC_EDT_PERCENT, "0");
    if (m_nMode == 10 || m_nMode == 11) {
        Item(IDC_EDT_PERCENT).ShowWindow(fw::SW_HIDE);
        Item(IDC_STC_PERCENT).ShowWindow(fw::SW_HIDE);
    }
    return false;  // the focus is on the bar
}

fw::LRESULT CComStsDlg::WindowProc(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) {
    // The messages carry 32-bit values.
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

void CComStsDlg::UpDatePrg(std::int32_t nPos) {
    if (nPos > m_nMaxVal) nPos = m_nMaxVal;
    m_ctrlProgress().SetPos(nPos);
    SetDlgItemText(IDC_EDT_PERCENT, std::to_string(progress_percent(nPos, m_nMaxVal)));
    Item(IDC_EDT_PERCENT).Invalidate();
    m_ctrlProgress().Invalidate();
    fw::PumpMessages(10);
}

void CComStsDlg::UpDateByStep(std::int32_t lCount) {
    std::int64_t pos;
    if (m_nStepRange == 0) {
        pos = m_nStepEnd;
    } else if (lCount < 0) {
        pos = m_nStepStart;
    } else {
        const double size = static_cast<double>(m_nStepEnd) - m_nStepStart;
        const double d = m_nStepStart + size * (static_cast<double>(lCount) / m_nStepRange);
        pos = d >= m_nStepEnd ? m_nStepEnd : d <= 0 ? 0 : static_cast<std::int64_t>(d);
    }
    if (pos < 0) pos = 0;
    UpDatePrg(static_cast<std::int32_t>(pos));
}

bool CComStsDlg::PreTranslateKey(fw::Key) {
    return true;  // neither Enter nor Escape closes the window
}
