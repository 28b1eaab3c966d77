/*
 * Builds the phrase list's window with two empty columns; a close request reaches Close through
 * OnCancel, which reads bEndApp to decide between hiding and destroying.
 */
#include "app/fixed_form.h"

#include "framework/text.h"

const fw::DialogTemplate& FixedForm::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("付加情報定型文一覧"),
        {
            ListView(IDC_LIST_FIXED, LVS_SINGLESEL).chars(34).lines(20),
            PushButton(IDC_BTN_RENEW, sjis("更新")),
        },
    };
    return tmpl;
}

FixedForm::FixedForm() : Dialog(Template(), nullptr) {}

bool FixedForm::OnInitDialog() {
    listViewFixedForm().InsertColumn(0, fw::sjis("番号"), 5);
    listViewFixedForm().InsertColumn(1, fw::sjis("定型文"), 24);
    return true;
}

void FixedForm::OnCancel() { Close(); }

// While bEndApp is false the window is only hidden, so the same object can be shown again.
void FixedForm::Close() {
    if (bEndApp)
        DestroyWindow();
    else
        ShowWindow(fw::SW_HIDE);
}
