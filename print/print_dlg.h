#pragma once
// The print menu: one button per printable list. Each opens the print-kind
// dialog with its kind (the button settings their own dialog) and ends the
// report library's work when that dialog has closed.

#include "framework/dialog.h"

class CPrintDlg : public fw::Dialog {
public:
    enum { IDD = 316 };
    enum {
        IDC_BT_DTPRINT = 1000,
        IDC_BT_WEBPRINT = 1001,
        IDC_BT_SYSPRINT = 1002,
        IDC_BT_SYSPRINT2 = 1003,
        IDC_BT_TELPRINT = 1004,
        IDC_BT_TELPRINT2 = 1005,
        IDC_BT_BROWSERPRINT = 1006,
        IDC_BT_OTNDPRINT = 1007,
        IDC_BT_WLPRINT = 1008,
        IDC_BT_SDPRINT = 1009,
    };

    explicit CPrintDlg(fw::Dialog* parent = nullptr);
    static const fw::DialogTemplate& Template();

    bool OnInitDialog() override;

    void OnBtDtprint();              // data settings, kind 0
    void OnBtWebprint();             // web and app commands, kind 6
    void OnBtBrowserprint();         // mobile-browser link, kind 7
    void OnBtOtndprint();            // button settings
    void OnBtSysprint();             // system speed dial, kind 2
    void OnBtTelprint();             // extension directory, kind 3
    void OnBnClickedBtSysprint2();   // outgoing-call restriction numbers, kind 4
    void OnBnClickedBtTelprint2();   // incoming-call rejection numbers, kind 5
    void OnBnClickedBtWlprint();     // wireless call-button names, kind 8
    void OnBnClickedBtSdprint();     // data settings, changes only, kind 9
    void OnBnClickedCancel();

private:
    void RunKind(int nKind);
};
