#pragma once
// The phrase list beside the phone-book editor: a modeless window with the
// 999 additional-information phrases as rows of number and text, and a
// refresh button. The user's close only hides it; the program closes it by
// setting bEndApp first.

#include "framework/dialog.h"

class FixedForm : public fw::Dialog {
public:
    enum { IDD = 901 };
    enum { IDC_LIST_FIXED = 9011, IDC_BTN_RENEW = 9012 };

    FixedForm();

    bool OnInitDialog() override;
    void OnCancel() override;
    // Closes the window: for good when bEndApp is set, else it is hidden.
    void Close();

    fw::Control& listViewFixedForm() { return Item(IDC_LIST_FIXED); }

    bool bEndApp = false;

    static const fw::DialogTemplate& Template();
};
