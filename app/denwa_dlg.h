#pragma once
// The phone-book write selection: which ranges of the system speed dial and
// which of the other phone-book parts a write to the main unit sends. The
// choice is left in den_chkbox; the dialog is also the confirmation of the
// write.

#include "framework/dialog.h"

class CDenwaDlg : public fw::Dialog {
public:
    enum { IDD = 390 };
    enum {
        IDC_CHECK1 = 2567,         // ... IDC_CHECK20 = 2586: the speed-dial ranges
        IDC_CHECK21 = 2601,        // extension directory
        IDC_CHK_COGRP = 2602,      // outside-line group names
        IDC_CHK_AITE = 2603,       // partner class names
        IDC_CHK_ADDINF = 2604,     // additional-information phrases
        IDC_CHK_WLESS = 2605,      // wireless call-button names
        IDC_BTN_ALLSEL = 2595,
        IDC_BTN_ALLREL = 2597,
    };

    explicit CDenwaDlg(fw::Dialog* parent = nullptr);

    // The id of the check box of entry `index` of den_chkbox (0..24).
    static int BoxId(int index);

    void OnBnClickedChkCogrp();
    void OnBnClickedChkAite();
    void OnBnClickedChkAddinf();
    void OnBnClickedChkWless();
    void OnBnClickedBtnAllsel();
    void OnBnClickedBtnAllrel();
    void OnBnClickedOk();
    void OnOK() override;
    void OnCancel() override;

    // Toggles entry No of den_chkbox: 0 becomes 1, anything else 0.
    void SetCheckSts(int No);
    // Sets every box and every entry to chk.
    void SetCheck(int chk);

    static const fw::DialogTemplate& Template();
};
