#pragma once
// What the progress windows share: a bar moved by the progress messages
// (framework/progress_messages.h) within a maximum, optional sub-ranges
// ("steps"), an optional percent beside the bar, and a bounded pump of
// pending messages after each move so that the windows stay alive during
// long work on the user-interface thread. Neither Enter nor Escape closes
// them.

#include <cstdint>
#include <string>

#include "framework/dialog.h"

class CProgressDlgBase : public fw::Dialog {
public:
    // The bar's maximum (set before Create for the bar's range).
    void SetMaxVal(std::int32_t val) { m_nMaxVal = val; }

    // Clamps the position to the maximum, moves the bar (and the percent),
    // repaints and pumps the window's count of pending messages.
    void UpDatePrg(std::int32_t nPos);
    // The position of a count within the current step.
    void UpDateByStep(std::int32_t lCount);

    bool PreTranslateKey(fw::Key key) override;
    fw::LRESULT WindowProc(unsigned message, fw::WPARAM wParam, fw::LPARAM lParam) override;

    fw::Control& m_ctrlProgress() { return Item(m_traits.bar_id); }

    std::string m_strPercent = "%";
    std::int32_t m_nStepStart = 0;
    std::int32_t m_nStepEnd = 0;
    std::int32_t m_nStepRange = 0;
    std::int32_t m_nMaxVal = 100;

protected:
    struct Traits {
        int bar_id;
        int percent_id;        // the percent's edit; 0: no percent
        int percent_label_id;  // the "%" beside it
        int pump_count;        // messages pumped after a move
        bool steps;            // takes the step-count message
        bool single_precision; // steps computed from single-precision values
    };
    CProgressDlgBase(const fw::DialogTemplate& tmpl, fw::Dialog* parent, Traits traits);

    // Sets the bar's range and position 0 and the percent "0", and puts the
    // focus on the bar.
    void InitBar();

    // Shows the text of a transfer mode 1..11 in the control `message_id`
    // (empty for other modes) and, for 9 to 11, the mode's title.
    void ShowModeText(int message_id, std::int32_t mode);

private:
    Traits m_traits;
};

// Pumps up to `count` pending messages one at a time, yielding the
// processor after each (before a long step, so that new windows paint).
void PumpYielding(int count);
