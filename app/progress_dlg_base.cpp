/*
 * Turns progress messages or direct calls into bar positions. Start, end and range are stored as
 * they arrive, a step count is scaled into that section, and all moves go through UpDatePrg, which
 * also pumps messages. A derived window sets mode and maximum first and then calls ShowModeText
 * and InitBar when it is initialised.
 */
#include "app/progress_dlg_base.h"

#include <thread>

#include "app/progress_percent.h"
#include "framework/progress_messages.h"
#include "framework/text.h"

CProgressDlgBase::CProgressDlgBase(const fw::DialogTemplate& tmpl, fw::Dialog* parent, Traits traits)
    : Dialog(tmpl, parent), m_traits(traits) {}

void CProgressDlgBase::ShowModeText(int message_id, std::int32_t mode) {
    struct ModeText {
        const char* message;
        const char* title;  // nullptr: the title stays
    };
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
    if (mode < 1 || mode > 11) {
        SetDlgItemText(message_id, "");
        return;
    }
    // Modes count from 1, so mode 10 takes texts[9].
    const ModeText& t = texts[mode - 1];
    SetDlgItemText(message_id, fw::sjis(t.message));
    if (t.title != nullptr) SetWindowText(fw::sjis(t.title));
}

void CProgressDlgBase::InitBar() {
    if (m_traits.percent_id != 0) SetDlgItemText(m_traits.percent_label_id, m_strPercent);
    GotoDlgCtrl(m_traits.bar_id);
    m_ctrlProgress().SetRange32(0, m_nMaxVal);
    m_ctrlProgress().SetPos(0);
    if (m_traits.percent_id != 0) SetDlgItemText(m_traits.percent_id, "0");
}

fw::LRESULT CProgressDlgBase::WindowProc(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) {
    // The messages carry 32-bit values.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    switch (message) {
    case fw::WM_PRG_POS: UpDatePrg(value); break;
    case fw::WM_PRG_START: m_nStepStart = value; break;
    case fw::WM_PRG_END: m_nStepEnd = value; break;
    case fw::WM_PRG_RANGE: m_nStepRange = value; break;
    case fw::WM_PRG_STEP:
        if (m_traits.steps) UpDateByStep(value);
        break;
    default: break;
    }
    // Progress messages go on to the base as well.
    return Dialog::WindowProc(message, wParam, lParam);
}

void CProgressDlgBase::UpDatePrg(std::int32_t nPos) {
    // Only the upper end is limited here; UpDateByStep removes negative values itself.
    if (nPos > m_nMaxVal) nPos = m_nMaxVal;
    m_ctrlProgress().SetPos(nPos);
    if (m_traits.percent_id != 0) {
        SetDlgItemText(m_traits.percent_id, std::to_string(progress_percent(nPos, m_nMaxVal)));
        Item(m_traits.percent_id).Invalidate();
    }
    m_ctrlProgress().Invalidate();
    // Handlers can run inside this call, a cancel button's among them, so callers should test
    // their state again afterwards.
    fw::PumpMessages(m_traits.pump_count);
}

// With start 20, end 60 and range 4, a count of 1 gives 20 + 40 * 0.25 = 30, and a count of 5
// gives 70, cut to 60. A range of 0 goes to the end, which avoids the division, and a negative
// count goes to the start.
void CProgressDlgBase::UpDateByStep(std::int32_t lCount) {
    std::int64_t pos;
    if (m_nStepRange == 0) {
        pos = m_nStepEnd;
    } else if (lCount < 0) {
        pos = m_nStepStart;
    } else {
        double d;
        if (m_traits.single_precision) {
            // Each value is taken at single precision, the sum at double.
            const double start = static_cast<float>(m_nStepStart);
            // Widened before the subtraction, because the difference of two 32-bit values can
            // exceed 32 bits.
            const double size = static_cast<float>(static_cast<std::int64_t>(m_nStepEnd) - m_nStepStart);
            d = start + size * (static_cast<double>(static_cast<float>(lCount)) / static_cast<float>(m_nStepRange));
        } else {
            const double size = static_cast<double>(m_nStepEnd) - m_nStepStart;
            d = m_nStepStart + size * (static_cast<double>(lCount) / m_nStepRange);
        }
        // The fraction is dropped, so the bar does not run ahead of the count.
        pos = d >= m_nStepEnd ? m_nStepEnd : d <= 0 ? 0 : static_cast<std::int64_t>(d);
    }
    if (pos < 0) pos = 0;
    UpDatePrg(static_cast<std::int32_t>(pos));
}

bool CProgressDlgBase::PreTranslateKey(fw::Key) {
    return true;  // neither Enter nor Escape closes the window
}

void PumpYielding(int count) {
    for (int i = 0; i < count; ++i) {
        fw::PumpMessages(1);
        // Gives other threads a turn between messages, even when none is pending.
        std::this_thread::yield();
    }
}
