#pragma once
// The transfer's progress window "データ通信実行中": a message by mode, a bar
// and the percent done. Long operations find it by its title and move the
// bar with the progress messages (framework/progress_messages.h).

#include <cstdint>
#include <string>

#include "framework/dialog.h"

class CComStsDlg : public fw::Dialog {
public:
    enum { IDD = 339 };
    enum { IDC_EDT_MSG = 1006, IDC_PRG_STS = 2600, IDC_EDT_PERCENT = 2601, IDC_STC_PERCENT = 2602 };

    explicit CComStsDlg(fw::Dialog* parent = nullptr);

    // The mode chooses the message (and for 9 to 11 the title); bRemote is
    // not used. Before Create.
    void SetUDMode(int bUpload, int bRemote);
    // The bar's maximum. Before Create.
    void SetMaxVal(std::int32_t val) { m_nMaxVal = val; }
    bool Create();

    void UpDatePrg(std::int32_t nPos);
    void UpDateByStep(std::int32_t lCount);

    bool OnInitDialog() override;
    bool PreTranslateKey(fw::Key key) override;
    fw::LRESULT WindowProc(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) override;

    static const fw::DialogTemplate& Template();

    fw::Control& m_ctrlProgress() { return Item(IDC_PRG_STS); }
    std::string m_strPercent;
    std::int32_t m_nMode = 0;
    std::int32_t m_nStepStart = 0;
    std::int32_t m_nStepEnd = 0;
    std::int32_t m_nStepRange = 0;
    std::int32_t m_nMaxVal = 100;
};
