/*
 * Six edit boxes are filled from fixed-width, blank-padded text fields when the dialog opens and
 * written back when it is accepted. On the way in field_text strips the padding; on the way out
 * store_field cuts and pads the text again, so both sides must agree on that form. The two
 * telephone boxes take an extra path: their text is checked before it is stored, and their focus
 * handlers switch the input mode on entry and exit. The fields live outside the dialog, which
 * keeps no copy of its own.
 */
#include "app/tantou_set_dlg.h"

#include <cstring>
#include <string>
#include <string_view>

#include "datastore/user_header.h"
#include "framework/text.h"

namespace {

// A field's text as the dialog shows it: up to its NUL, trailing blanks
// removed; a text that starts with a blank shows as empty.
std::string field_text(const char* field, std::size_t size) {
    // strnlen stops at the field's size, so a field filled to its last byte without a NUL is not
    // read past its end.
    std::string s(field, strnlen(field, size));
    if (s.empty() || s[0] == ' ') return {};
    // The first character is known not to be a blank here, so the search finds a position: "AB  "
    // gives 1 and the erase starts at 2.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Stores `text` in the field's form: cut to `width` bytes (never inside a
// two-byte character), padded with blanks, then a NUL.
void store_field(char* field, std::size_t width, std::string_view text) {
    // The field must have room for width + 1 bytes, because the NUL goes in after the full width.
    // With width 6 and the text "03", n is 2, four blanks follow and the NUL lands at index 6.
    std::size_t n = fw::cp932_fit(text, width);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', width - n);
    field[width] = '\0';
}

// Telephone numbers hold digits, '*' and '#' only.
bool dial_chars_only(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#')) return false;
    }
    // An empty text also ends here, so a telephone box may be left blank.
    return true;
}

}  // namespace

const fw::DialogTemplate& CTantouSetDlg::Template() {
    using namespace fw;
    // Built on the first call and shared by every later dialog. Most limits reuse the width
    // constants that OnOK passes to store_field, so a changed width reaches both.
    static const DialogTemplate tmpl{
        IDD,
        sjis("ユーザー情報設定"),
        {
            Label(sjis("ﾕｰｻﾞｰ名：")),
            EditBox(IDC_EDT_USERNAME).limit(corp_width).chars(corp_width).beside(),
            Label(sjis("担当者名：")),
            EditBox(IDC_EDT_TANTOU).limit(name_width).chars(name_width).beside(),
            Label(sjis("ﾕｰｻﾞｰ電話番号：")),
            Label(sjis("市外局番")).beside(),
            EditBox(IDC_EDT_SHIGAINO).limit(6).chars(6).beside(),
            Label(sjis("電話番号")).beside(),
            EditBox(IDC_EDT_DIALNO).limit(tel_width).chars(tel_width).beside(),
            Label(sjis("設置年月日：")),
            EditBox(IDC_EDT_DATE).limit(date_width).chars(date_width).beside(),
            Label(sjis("設置メモ：")),
            EditBox(IDC_EDT_MEMO, ES_MULTILINE).limit(memo_width).chars(40).lines(3).beside(),
            DefPushButton(IDOK, sjis("登録")),
            PushButton(IDCANCEL, sjis("戻る")).beside(),
        },
    };
    return tmpl;
}

CTantouSetDlg::CTantouSetDlg(fw::Dialog* parent) : Dialog(Template(), parent) {
    message_map()
        .clicked(fw::IDOK, this, &CTantouSetDlg::OnBnClickedOk)
        .on(IDC_EDT_SHIGAINO, fw::Notify::SetFocus, this, &CTantouSetDlg::OnSetfocusEdtShigaino)
        .on(IDC_EDT_SHIGAINO, fw::Notify::KillFocus, this, &CTantouSetDlg::OnKillfocusEdtShigaino)
        .on(IDC_EDT_DIALNO, fw::Notify::SetFocus, this, &CTantouSetDlg::OnSetfocusEdtDialno)
        .on(IDC_EDT_DIALNO, fw::Notify::KillFocus, this, &CTantouSetDlg::OnKillfocusEdtDialno);
}

bool CTantouSetDlg::OnInitDialog() {
    SetDlgItemText(IDC_EDT_USERNAME, field_text(corp_data, sizeof corp_data));
    SetDlgItemText(IDC_EDT_TANTOU, field_text(name_data, sizeof name_data));
    SetDlgItemText(IDC_EDT_SHIGAINO, field_text(tel_shigai, sizeof tel_shigai));
    SetDlgItemText(IDC_EDT_DIALNO, field_text(tel_data, sizeof tel_data));
    SetDlgItemText(IDC_EDT_DATE, field_text(date_data, sizeof date_data));
    SetDlgItemText(IDC_EDT_MEMO, field_text(memo_data, sizeof memo_data));
    return true;
}

void CTantouSetDlg::OnBnClickedOk() { OnOK(); }

void CTantouSetDlg::OnOK() {
    const std::string corp = GetDlgItemText(IDC_EDT_USERNAME);
    const std::string name = GetDlgItemText(IDC_EDT_TANTOU);
    const std::string shigai = GetDlgItemText(IDC_EDT_SHIGAINO);
    const std::string tel = GetDlgItemText(IDC_EDT_DIALNO);
    const std::string date = GetDlgItemText(IDC_EDT_DATE);
    const std::string memo = GetDlgItemText(IDC_EDT_MEMO);

    store_field(corp_data, corp_width, corp);
    store_field(name_data, name_width, name);

    static const std::string input_error = fw::sjis("\n入力値エラーです。\n");
    static const std::string error_caption = fw::sjis("エラー");
    if (!dial_chars_only(shigai)) {
        MessageBox(input_error, error_caption, fw::MB_OK | fw::MB_ICONWARNING);
        return;
    }
    // Each number is stored only after its own check; a refusal returns before this field and the
    // ones after it are written, and Dialog::OnOK is not called.
    store_field(tel_shigai, shigai_width, shigai);
    if (!dial_chars_only(tel)) {
        MessageBox(input_error, error_caption, fw::MB_OK | fw::MB_ICONWARNING);
        return;
    }
    store_field(tel_data, tel_width, tel);

    store_field(date_data, date_width, date);
    store_field(memo_data, memo_width, memo);
    Dialog::OnOK();
}

void CTantouSetDlg::OnCancel() { Dialog::OnCancel(); }

// Focus changes come in pairs: entering a telephone box passes 0, leaving it passes 1 to put the
// remembered mode back.
void CTantouSetDlg::OnSetfocusEdtShigaino() { SetIMEMode(0); }
void CTantouSetDlg::OnKillfocusEdtShigaino() { SetIMEMode(1); }
void CTantouSetDlg::OnSetfocusEdtDialno() { SetIMEMode(0); }
void CTantouSetDlg::OnKillfocusEdtDialno() { SetIMEMode(1); }

void CTantouSetDlg::SetIMEMode(int nMode) { SetAlphanumericInput(nMode == 0); }
