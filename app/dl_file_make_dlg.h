#pragma once
// The progress window "ファイル作成中" shown while the transfer files of a
// write are made. The conversions find it by its title and move its bar with
// the progress messages (framework/progress_messages.h); it takes no input.

#include "app/progress_dlg_base.h"

class CDlFileMakeDlg : public CProgressDlgBase {
public:
    enum { IDD = 377 };
    enum { IDC_PRG_MAKE = 2600, IDC_EDT_PERCENT = 2601, IDC_STC_PERCENT = 2602 };

    explicit CDlFileMakeDlg(fw::Dialog* parent = nullptr);

    // Sets the maximum to 100 and makes the window. A later SetMaxVal
    // changes the percent of later updates; the bar keeps its range.
    bool Create();
    bool Create(fw::Dialog* parent);

    bool OnInitDialog() override;

    static const fw::DialogTemplate& Template();
};
