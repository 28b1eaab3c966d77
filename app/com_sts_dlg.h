#pragma once
// The transfer's progress window "データ通信実行中": a message by mode, a bar
// and the percent done. Long operations find it by its title and move the
// bar with the progress messages (framework/progress_messages.h).

#include <cstdint>

#include "app/progress_dlg_base.h"

class CComStsDlg : public CProgressDlgBase {
public:
    enum { IDD = 339 };
    enum { IDC_EDT_MSG = 1006, IDC_PRG_STS = 2600, IDC_EDT_PERCENT = 2601, IDC_STC_PERCENT = 2602 };

    explicit CComStsDlg(fw::Dialog* parent = nullptr);

    // The mode chooses the message (and for 9 to 11 the title); bRemote is
    // not used. Before Create.
    void SetUDMode(int bUpload, int bRemote);
    bool Create();

    bool OnInitDialog() override;

    static const fw::DialogTemplate& Template();

    std::int32_t m_nMode = 0;
};
