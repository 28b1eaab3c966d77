#pragma once
// The user information dialog: the customer's name, the person in charge,
// the customer's telephone number, the installation date and a memo, kept in
// the user-information fields from which every file takes its header.

#include "framework/dialog.h"

class CTantouSetDlg : public fw::Dialog {
public:
    enum { IDD = 223 };
    enum {
        IDC_EDT_USERNAME = 1296,
        IDC_EDT_TANTOU = 1297,
        IDC_EDT_SHIGAINO = 2653,
        IDC_EDT_DIALNO = 2176,
        IDC_EDT_DATE = 1299,
        IDC_EDT_MEMO = 1300,
    };

    explicit CTantouSetDlg(fw::Dialog* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnBnClickedOk();
    void OnSetfocusEdtShigaino();
    void OnKillfocusEdtShigaino();
    void OnSetfocusEdtDialno();
    void OnKillfocusEdtDialno();
    // 0: remember the input mode and fix half-width alphanumeric input;
    // any other value: put the remembered mode back.
    void SetIMEMode(int nMode);

    static const fw::DialogTemplate& Template();
};
