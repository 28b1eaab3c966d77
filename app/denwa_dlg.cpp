/*
 * Lets the user pick which phone-book parts to write and keeps the choice in the process-wide
 * array den_chkbox, one entry per box. A click flips the stored entry without reading the box, so
 * boxes and entries have to agree when the window opens. The two select buttons set both sides at
 * once, and OK closes the window when at least one entry is 1.
 */
#include "app/denwa_dlg.h"

#include <cstdio>
#include <string>

#include "datastore/process_globals.h"
#include "framework/text.h"

namespace {

constexpr int kRanges = 20;

// The frames of the parts, as the boxes are grouped on the screen.
enum { IDC_GRP_TAN = 2620, IDC_GRP_NAISEN, IDC_GRP_COGRP, IDC_GRP_AITE, IDC_GRP_ADDINF, IDC_GRP_WLESS };

// Gives the label of a block of 500 numbers: index 0 is 0000～0499, index 1 is 0500～0999 and index
// 19 is 9500～9999.
std::string range_text(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", index * 500);
    std::string out = text;
    out += fw::sjis("～");
    std::snprintf(text, sizeof text, "%04d", index * 500 + 499);
    return out + text;
}

}  // namespace

// The ids are not one run: entry 19 is 2586, but entry 20 jumps to 2601 and entry 24 is 2605. Code
// that goes from an entry to its box has to pass through here.
int CDenwaDlg::BoxId(int index) {
    if (index < kRanges) return IDC_CHECK1 + index;
    return IDC_CHECK21 + (index - kRanges);
}

const fw::DialogTemplate& CDenwaDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl = [] {
        DialogTemplate t{IDD, sjis("電話帳関連データの書込確認"), {}};
        t.controls.push_back(
            Label(sjis("電話帳関連データの書込を開始します。\n書込する短縮番号を指定してください。\n"
                       "内線電話帳の書込を行う場合に「内線電話帳」をチェックしてください。\n"
                       "外線グループ名の書込を行う場合に「外線グループ名」をチェックしてください。\n"
                       "相手区分名の書込を行う場合に「相手区分名」をチェックしてください。\n"
                       "付加情報定型文の書込を行う場合に「付加情報定型文」をチェックしてください。\n"
                       "ワイヤレス呼出ボタン名称の書込を行う場合に「ワイヤレス呼出ボタン名称」をチェックしてください。"))
                .chars(70));
        t.controls.push_back(GroupBox(IDC_GRP_TAN, sjis("短縮番号")));
        for (int i = 0; i < kRanges; ++i) {
            ControlTemplate box = CheckBox(BoxId(i), range_text(i)).in(IDC_GRP_TAN);
            // Five boxes to a row: 0, 5, 10 and 15 start a new one, the others stand beside the
            // box before them.
            if (i % 5 != 0) box.beside();
            t.controls.push_back(box);
        }
        struct Part {
            int group;
            const char* frame;
            const char* text;
        };
        // The order is fixed by den_chkbox: row i belongs to entry 20 + i, so the first row is box
        // 2601 and the last is box 2605. Moving a row would put a text on another part's entry.
        static const Part parts[] = {
            {IDC_GRP_NAISEN, "内線電話帳", "内線電話帳の書込を行う"},
            {IDC_GRP_COGRP, "外線グループ名", "外線グループ名の書込を行う"},
            {IDC_GRP_AITE, "相手区分名", "相手区分名の書込を行う"},
            {IDC_GRP_ADDINF, "付加情報定型文", "付加情報定型文の書込を行う"},
            {IDC_GRP_WLESS, "ワイヤレス呼出ボタン名称", "ワイヤレス呼出ボタン名称の書込を行う"},
        };
        for (int i = 0; i < 5; ++i) {
            t.controls.push_back(GroupBox(parts[i].group, sjis(parts[i].frame)));
            t.controls.push_back(CheckBox(BoxId(kRanges + i), sjis(parts[i].text)).in(parts[i].group));
        }
        t.controls.push_back(PushButton(IDC_BTN_ALLSEL, sjis("全選択")));
        t.controls.push_back(PushButton(IDC_BTN_ALLREL, sjis("全解除")).beside());
        t.controls.push_back(
            Label(sjis("【OK】ボタンをクリックすると主装置の電話帳データ・内線電話帳データが変更されます。"
                       "ボタンをクリックする前にもう一度チェックした内容を確認してください。"))
                .chars(70));
        t.controls.push_back(
            Label(sjis("【ご注意】［電話帳関連データの書込］で内線電話帳や付加情報定型文の書込も行う場合は、"
                       "［電話帳関連データの読込］を行ってから、書込を行ってください。\n"
                       "［電話帳関連データの読込］を行わずに書込を行うと、主装置側の付加情報定型文や内線番号が"
                       "初期化されたり、内線名称が変更されたりしますので注意してください。\n"
                       "未実施の場合は、【キャンセル】ボタンをクリックし、電話帳データをいったん保存して"
                       "［電話帳関連データの読込］からやり直してください。"))
                .chars(70));
        t.controls.push_back(DefPushButton(IDOK, "OK"));
        t.controls.push_back(PushButton(IDCANCEL, sjis("ｷｬﾝｾﾙ")).beside());
        return t;
    }();
    return tmpl;
}

CDenwaDlg::CDenwaDlg(fw::Dialog* parent) : Dialog(Template(), parent) {
    // OnCheck1 ... OnCheck21: each box toggles its entry.
    for (int i = 0; i <= kRanges; ++i) message_map().clicked(BoxId(i), [this, i] { SetCheckSts(i); });
    // The loop above covers entries 0 to 20; the four boxes left, entries 21 to 24, have named
    // handlers.
    message_map()
        .clicked(IDC_CHK_COGRP, this, &CDenwaDlg::OnBnClickedChkCogrp)
        .clicked(IDC_CHK_AITE, this, &CDenwaDlg::OnBnClickedChkAite)
        .clicked(IDC_CHK_ADDINF, this, &CDenwaDlg::OnBnClickedChkAddinf)
        .clicked(IDC_CHK_WLESS, this, &CDenwaDlg::OnBnClickedChkWless)
        .clicked(IDC_BTN_ALLSEL, this, &CDenwaDlg::OnBnClickedBtnAllsel)
        .clicked(IDC_BTN_ALLREL, this, &CDenwaDlg::OnBnClickedBtnAllrel)
        .clicked(fw::IDOK, this, &CDenwaDlg::OnBnClickedOk);
}

void CDenwaDlg::OnBnClickedChkCogrp() { SetCheckSts(21); }
void CDenwaDlg::OnBnClickedChkAite() { SetCheckSts(22); }
void CDenwaDlg::OnBnClickedChkAddinf() { SetCheckSts(23); }
void CDenwaDlg::OnBnClickedChkWless() { SetCheckSts(24); }
void CDenwaDlg::OnBnClickedBtnAllsel() { SetCheck(1); }
void CDenwaDlg::OnBnClickedBtnAllrel() { SetCheck(0); }
void CDenwaDlg::OnBnClickedOk() { OnOK(); }

void CDenwaDlg::SetCheckSts(int No) {
    // An entry outside the array is ignored, so a wrong number cannot write past its end.
    if (No < 0 || No >= den_chkbox_count) return;
    den_chkbox[No] = den_chkbox[No] == 0 ? 1 : 0;
}

// Writes the box and its entry together, because SetCheckSts later flips the entry from its stored
// value and the two would otherwise drift apart.
void CDenwaDlg::SetCheck(int chk) {
    for (int i = 0; i < den_chkbox_count; ++i) {
        CheckDlgButton(BoxId(i), chk);
        den_chkbox[i] = chk;
    }
}

// The first entry equal to 1 is enough to close. With none set the base OnOK is not called, so the
// window stays open after the warning and the user can choose again.
void CDenwaDlg::OnOK() {
    for (int v : den_chkbox) {
        if (v == 1) {
            Dialog::OnOK();
            return;
        }
    }
    MessageBox(fw::sjis("書込対象がありません。\n【OK】ボタンをクリックして指定してください。"), fw::sjis("エラー"),
               fw::MB_OK | fw::MB_ICONWARNING);
}

void CDenwaDlg::OnCancel() { Dialog::OnCancel(); }
