// The phone-book write selection: the boxes and their texts, select and
// clear all, the toggling entries, and the OK that needs a selection.

#include "app/denwa_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "datastore/process_globals.h"
#include "framework/text.h"
#include "tests/framework/headless_fixture.h"

namespace {

// The selection lives in the global den_chkbox, one entry per box, and outlives each dialog. It is
// zeroed before each test so that no earlier selection shows up here.
class DenwaDlgTest : public HeadlessTest {
protected:
    void SetUp() override { std::fill(std::begin(den_chkbox), std::end(den_chkbox), 0); }
    static int selected() { return static_cast<int>(std::count(std::begin(den_chkbox), std::end(den_chkbox), 1)); }
};

TEST_F(DenwaDlgTest, BoxesCarryTheirRangesAndParts) {
    CDenwaDlg dlg;
    struct Case {
        int index;
        int id;
        const char* text;
    };
    // The ids have a gap. Indexes 0 to 19 follow 2567 + index, so 19 gives 2586; from 20 on it is
    // 2581 + index, so 20 gives 2601. A range box covers 500 numbers from index * 500, so index 19
    // starts at 9500.
    const Case cases[] = {
        {0, 2567, "0000～0499"},
        {1, 2568, "0500～0999"},
        {19, 2586, "9500～9999"},
        {20, 2601, "内線電話帳の書込を行う"},
        {21, 2602, "外線グループ名の書込を行う"},
        {22, 2603, "相手区分名の書込を行う"},
        {23, 2604, "付加情報定型文の書込を行う"},
        {24, 2605, "ワイヤレス呼出ボタン名称の書込を行う"},
    };
    // The controls are examined in a queued step because they have to be read while DoModal is
    // running.
    ui.step([&](fw::Dialog& d) {
          EXPECT_EQ(fw::shown_text(d.GetWindowText()), "電話帳関連データの書込確認");
          for (const Case& c : cases) {
              EXPECT_EQ(CDenwaDlg::BoxId(c.index), c.id);
              const fw::Control* box = d.GetDlgItem(c.id);
              ASSERT_NE(box, nullptr) << c.id;
              EXPECT_EQ(box->kind(), fw::ControlKind::CheckBox);
              EXPECT_EQ(fw::shown_text(box->GetWindowText()), c.text);
          }
          int boxes = 0;
          for (const auto& c : d.controls()) boxes += c->kind() == fw::ControlKind::CheckBox;
          // 20 number ranges and 5 other parts; a box added to the dialog without a row in this
          // scheme changes the count.
          EXPECT_EQ(boxes, 25);
          EXPECT_EQ(fw::shown_text(d.GetDlgItem(CDenwaDlg::IDC_BTN_ALLSEL)->GetWindowText()), "全選択");
          EXPECT_EQ(fw::shown_text(d.GetDlgItem(CDenwaDlg::IDC_BTN_ALLREL)->GetWindowText()), "全解除");
          EXPECT_EQ(fw::shown_text(d.GetDlgItem(fw::IDCANCEL)->GetWindowText()), "ｷｬﾝｾﾙ");
      })
        .press(fw::IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

TEST_F(DenwaDlgTest, OkNeedsASelection) {
    // Nothing selected: the message, and the dialog stays; a box clicked on
    // and off again is nothing selected either.
    ui.press(fw::IDOK)
        .answer(fw::IDOK)
        .press(2570)
        .press(2570)
        .press(fw::IDOK)
        .answer(fw::IDOK)
        .press(CDenwaDlg::IDC_CHK_WLESS)
        .press(fw::IDOK);
    CDenwaDlg dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    const auto boxes = ui.message_boxes();
    // Three OKs were pressed but only two were refused: the one at the start and the one after box
    // 2570 went on and off. The third finds the wireless box, entry 24, selected and closes the
    // dialog.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(fw::shown_text(boxes[0].text), "書込対象がありません。\n【OK】ボタンをクリックして指定してください。");
    EXPECT_EQ(fw::shown_text(boxes[0].caption), "エラー");
    EXPECT_EQ(boxes[0].icon(), fw::MB_ICONWARNING);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(den_chkbox[24], 1);
}

TEST_F(DenwaDlgTest, SelectAllThenClearOneRange) {
    // Both flags start false and are set inside the steps, so a step that never ran fails the test
    // too.
    bool all_checked = false, one_cleared = false;
    ui.press(CDenwaDlg::IDC_BTN_ALLSEL)
        .step([&](fw::Dialog& d) {
            all_checked = true;
            for (int i = 0; i < 25; ++i) all_checked = all_checked && d.IsDlgButtonChecked(CDenwaDlg::BoxId(i));
        })
        .press(2569)
        .step([&](fw::Dialog& d) { one_cleared = !d.IsDlgButtonChecked(2569); })
        .press(fw::IDOK);
    CDenwaDlg dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_TRUE(all_checked);
    EXPECT_TRUE(one_cleared);
    // Box 2569 is index 2 (2567 + 2). Clearing it after select all leaves 25 - 1 = 24 entries.
    EXPECT_EQ(den_chkbox[2], 0);
    EXPECT_EQ(selected(), 24);
    EXPECT_TRUE(ui.message_boxes().empty());

    // Clear all: every box and every entry.
    ui.press(CDenwaDlg::IDC_BTN_ALLREL)
        .step([&](fw::Dialog& d) {
            for (int i = 0; i < 25; ++i) EXPECT_FALSE(d.IsDlgButtonChecked(CDenwaDlg::BoxId(i)));
        })
        .press(fw::IDCANCEL);
    // The new dialog starts with the 24 entries still set. They are all 0 after Cancel, so the
    // clear button writes to den_chkbox at once and Cancel does not bring the old selection back.
    CDenwaDlg again;
    EXPECT_EQ(again.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(selected(), 0);
}

TEST_F(DenwaDlgTest, CancelLeavesTheSelection) {
    // Set directly, as if left by an earlier dialog: neither opening nor cancelling may change it,
    // and Cancel asks for no selection.
    den_chkbox[5] = 1;
    ui.press(fw::IDCANCEL);
    CDenwaDlg dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(den_chkbox[5], 1);
    EXPECT_TRUE(ui.message_boxes().empty());
}

}  // namespace
