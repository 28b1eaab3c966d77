#pragma once
// The progress window "ファイル作成中" shown while the transfer files of a
// write are made. The conversions find it by its title and move its bar with
// the progress messages (framework/progress_messages.h); it takes no input.

#include <cstdint>
#include <string>

#include "framework/dialog.h"

class CDlFileMakeDlg : public fw::Dialog {
public:
    enum { IDD = 377 };
    enum { IDC_PRG_MAKE = 2600, IDC_EDT_PERCENT = 2601, IDC_STC_PERCENT = 2602 };

    explicit CDlFileMakeDlg(fw::Dialog* parent = nullptr);

    // Sets the maximum to 100 and makes the window.
    bool Create();
    bool Create(fw::Dialog* parent);
    // The maximum of later updates; the bar keeps the range it was made with.
    void SetMaxVal(std::int32_t val) { m_nMaxVal = val; }

    void UpDatePrg(std::int32_t nPos);
    void UpDateByStep(std::int32_t lCount);

    bool OnInitDialog() override;
    bool PreTranslateKey(fw::Key key) override;
    fw::LRESULT WindowProc(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) override;

    static const fw::DialogTemplate& Template();

    fw::Control& m_ctrlProgress() { return Item(IDC_PRG_MAKE); }
    std::string m_strPercent;
    std::int32_t m_nStepStart = 0;
    std::int32_t m_nStepEnd = 0;
    std::int32_t m_nStepRange = 0;
    std::int32_t m_nMaxVal = 100;
};
