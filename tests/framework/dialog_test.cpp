/*
 * Runs dialogs on the headless backend and checks what they log, return and hold. Modal tests
 * queue the user's actions on ui first, and DoModal then plays them in order; step callbacks look
 * at or change the dialog between two actions. Modeless tests create and show the dialog, then act
 * on it directly through ui.user. The fixture fails a test that leaves refused actions or unplayed
 * script behind, so tests that provoke refusals collect them with take_errors before they end.
 */
#include "framework/dialog.h"

#include <gtest/gtest.h>

#include "tests/framework/headless_fixture.h"
#include "tests/framework/test_dialog.h"

namespace {

using Strings = std::vector<std::string>;

class DialogTest : public HeadlessTest {};

TEST_F(DialogTest, ModalRunTakesTheScriptAndReturnsTheResult) {
    TestDlg dlg;
    // These calls just queue actions; nothing happens until DoModal runs, which is why the script
    // comes before it.
    ui.type(TestDlg::IDC_NAME, "Tanaka").press(TestDlg::IDC_GO).press(fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.log, (Strings{"setfocus name", "change Tanaka", "killfocus name", "go", "ok"}))
        << "the first control has the focus after OnInitDialog";
    EXPECT_FALSE(dlg.IsCreated());
    auto shown = ui.dialogs_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].dialog, TestDlg::IDD);
    EXPECT_EQ(shown[0].caption, "\x83\x65\x83\x58\x83\x67");
}

TEST_F(DialogTest, TypingStopsAtTheByteLimitWithoutSplittingACharacter) {
    TestDlg dlg;
    std::string typed;
    // Each type call replaces the field's text rather than adding to it. In the second one "abc"
    // and one two-byte character make 5 bytes, and the next would need 7, so it is dropped whole
    // instead of leaving a lone lead byte.
    ui.type(TestDlg::IDC_NAME, "ab\x83\x47\x83\x47")  // 6 bytes fit exactly
        .step([&](fw::Dialog& d) { typed = d.GetDlgItemText(TestDlg::IDC_NAME); })
        .type(TestDlg::IDC_NAME, "abc\x83\x47\x83\x47")  // the second エ would end at byte 7
        .step([&](fw::Dialog& d) { typed += "|" + d.GetDlgItemText(TestDlg::IDC_NAME); })
        .step([&](fw::Dialog& d) {
            // The program may set more than the user may type.
            d.SetDlgItemText(TestDlg::IDC_NAME, "1234567890");
            typed += "|" + d.GetDlgItemText(TestDlg::IDC_NAME);
        })
        .press(fw::IDOK);
    dlg.DoModal();
    EXPECT_EQ(typed, "ab\x83\x47\x83\x47|abc\x83\x47|1234567890");
}

TEST_F(DialogTest, MultiLineEditKeepsCrLfAndTakesEnter) {
    TestDlg dlg;
    std::string memo, digits;
    // Each LF is stored as CR LF, so the text kept is eight bytes, "ab" and "cd" with their line
    // ends, and "ef" does not get in. Enter adds a line end here instead of pressing the default
    // button.
    ui.type(TestDlg::IDC_MEMO, "ab\ncd\nef")
        .step([&](fw::Dialog& d) { memo = d.GetDlgItemText(TestDlg::IDC_MEMO); })
        .type(TestDlg::IDC_MEMO, "x")
        .key(fw::Key::Enter)
        .step([&](fw::Dialog& d) { memo += "|" + d.GetDlgItemText(TestDlg::IDC_MEMO); })
        .type(TestDlg::IDC_DIGITS, "1a2-3")
        .step([&](fw::Dialog& d) { digits = d.GetDlgItemText(TestDlg::IDC_DIGITS); })
        .press(fw::IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(memo, "ab\r\ncd\r\n|x\r\n");
    EXPECT_EQ(digits, "123");
}

TEST_F(DialogTest, KeysAndCloseBoxReachTheDialog) {
    struct Case {
        const char* name;
        bool swallow;
        std::function<void(fw::HeadlessBackend&)> script;
        int result;
        Strings tail;
    };
    const Case cases[] = {
        {"escape cancels", false, [](auto& u) { u.key(fw::Key::Escape); }, fw::IDCANCEL, {"cancel"}},
        {"close box cancels", false, [](auto& u) { u.close(); }, fw::IDCANCEL, {"cancel"}},
        {"enter presses the default button", false, [](auto& u) { u.key(fw::Key::Enter); }, fw::IDOK, {"ok"}},
        {"enter presses the focused button", false,
         [](auto& u) { u.focus(TestDlg::IDC_GO).key(fw::Key::Enter).press(fw::IDOK); }, fw::IDOK, {"go", "ok"}},
        {"a swallowed escape does nothing", true,
         [](auto& u) { u.key(fw::Key::Escape).press(fw::IDCANCEL); }, fw::IDCANCEL, {"cancel"}},
    };
    for (const Case& c : cases) {
        TestDlg dlg;
        // If the swallowed escape did close the dialog, the result and the log tail would look the
        // same. What would give it away is the queued press left over, which the fixture's
        // TearDown reports.
        dlg.swallow_keys = c.swallow;
        c.script(ui);
        EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
        // Compares just the end of the log, since focus entries come before it. The min keeps the
        // start iterator inside the log when fewer entries than expected were written; the
        // comparison then fails normally.
        Strings tail(dlg.log.end() - static_cast<long>(std::min(dlg.log.size(), c.tail.size())), dlg.log.end());
        EXPECT_EQ(tail, c.tail) << c.name;
    }
}

TEST_F(DialogTest, WhatAUserCannotDoIsRefused) {
    TestDlg dlg;
    // A refused action is recorded and the script goes on, so the final press still closes the
    // dialog. The refusals are the disabled button, the unknown id, the hidden button, the
    // read-only field and the answer without a box: five.
    ui.press(TestDlg::IDC_OFF)          // disabled
        .press(4711)                      // no such control
        .step([](fw::Dialog& d) {
            d.Item(TestDlg::IDC_GO).ShowWindow(fw::SW_HIDE);
            d.Item(TestDlg::IDC_NAME).SetReadOnly(true);
        })
        .press(TestDlg::IDC_GO)          // hidden
        .type(TestDlg::IDC_NAME, "x")    // read-only
        .answer(fw::IDOK)                // no box is shown
        .press(fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "off"), 0);
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "go"), 0);
    // Taking the errors also empties the list; left in place, they would fail the test in
    // TearDown.
    EXPECT_EQ(ui.take_errors().size(), 5u);
}

TEST_F(DialogTest, AnOpenDialogWithNothingScriptedEndsWithAbort) {
    TestDlg dlg;
    // With no action queued, a modal loop would wait forever, so the backend ends the dialog and
    // records one error.
    EXPECT_EQ(dlg.DoModal(), fw::IDABORT);
    ASSERT_EQ(ui.take_errors().size(), 1u);
}

// A dialog whose button opens a second modal dialog, which opens a third.
class NestingDlg : public TestDlg {
public:
    explicit NestingDlg(int depth, fw::Dialog* parent = nullptr) : TestDlg(parent), depth_(depth) {
        // The inner dialog runs to its end inside the click handler, so the outer one's handler is
        // still on the stack while it is open. Results are stored with the direct child's first,
        // followed by those the child collected. At depth 0 the click opens nothing, which ends
        // the chain.
        message_map().clicked(IDC_GO, [this] {
            if (depth_ == 0) return;
            NestingDlg inner(depth_ - 1, this);
            inner_results.push_back(inner.DoModal());
            inner_results.insert(inner_results.end(), inner.inner_results.begin(), inner.inner_results.end());
        });
    }
    std::vector<int> inner_results;

private:
    int depth_;
};

TEST_F(DialogTest, ModalDialogsNestAndBlockTheirParents) {
    // The depths are 2, 1 and 0, so three dialogs open and the third press of the button does
    // nothing. Cancel closes the third and is recorded by the second; OK closes the second and is
    // recorded by the outer, which then appends the second's list: IDOK, IDCANCEL.
    NestingDlg outer(2);
    bool outer_blocked = false;
    ui.press(TestDlg::IDC_GO)                 // outer opens the second
        .press(TestDlg::IDC_GO)               // the second opens the third
        .step([&](fw::Dialog&) { outer_blocked = outer.IsBlocked(); })
        .press(TestDlg::IDC_GO, TestDlg::IDD) // the newest dialog of the template: the third
        .press(fw::IDCANCEL)                  // third
        .press(fw::IDOK)                      // second
        .press(fw::IDOK);                     // outer
    EXPECT_EQ(outer.DoModal(), fw::IDOK);
    EXPECT_TRUE(outer_blocked);
    EXPECT_FALSE(outer.IsBlocked());
    EXPECT_EQ(outer.inner_results, (std::vector<int>{fw::IDOK, fw::IDCANCEL}));
    EXPECT_EQ(ui.dialogs_shown().size(), 3u);
}

TEST_F(DialogTest, ButtonsRadiosCombosAndLists) {
    TestDlg dlg;
    ui.press(TestDlg::IDC_RADIO_B)
        .press(TestDlg::IDC_CHECK)
        .press(TestDlg::IDC_RADIO_C)  // a group of its own
        .select(TestDlg::IDC_COMBO, 1)
        .step([](fw::Dialog& d) {
            // Inserting "000" at 0 pushes "001" down and "002" lands at the end, so row 2,
            // selected below, is "002". The selection and the check mark each log one "item".
            fw::Control& list = d.Item(TestDlg::IDC_LIST);
            list.InsertItem(0, "001");
            list.SetItemText(0, 1, "a");
            list.InsertItem(0, "000");
            list.InsertItem(5, "002");  // past the end: appended
        })
        .select_row(TestDlg::IDC_LIST, 2)
        .check_row(TestDlg::IDC_LIST, 0, true)
        .press(fw::IDOK);
    dlg.DoModal();
    EXPECT_EQ(dlg.GetCheckedRadioButton(TestDlg::IDC_RADIO_A, TestDlg::IDC_RADIO_B), 0) << "the window is gone";
    EXPECT_EQ(dlg.log, (Strings{"setfocus name", "killfocus name", "radio b", "check", "sel fig", "item", "item", "ok"}));
}

TEST_F(DialogTest, ControlStateWhileOpen) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(fw::SW_SHOW);
    // Unlike the queued script, this acts on the open dialog at once and returns whether the
    // action was accepted.
    auto hand = ui.user(dlg);

    EXPECT_EQ(dlg.GetCheckedRadioButton(TestDlg::IDC_RADIO_A, TestDlg::IDC_RADIO_B), TestDlg::IDC_RADIO_A);
    EXPECT_TRUE(hand.press(TestDlg::IDC_RADIO_B));
    EXPECT_EQ(dlg.IsDlgButtonChecked(TestDlg::IDC_RADIO_A), fw::BST_UNCHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(TestDlg::IDC_RADIO_C), fw::BST_UNCHECKED) << "another group";
    EXPECT_TRUE(hand.press(TestDlg::IDC_CHECK));
    EXPECT_TRUE(hand.press(TestDlg::IDC_CHECK));
    EXPECT_EQ(dlg.IsDlgButtonChecked(TestDlg::IDC_CHECK), fw::BST_UNCHECKED);

    fw::Control& combo = dlg.Item(TestDlg::IDC_COMBO);
    EXPECT_EQ(combo.items(), (Strings{"apple", "fig", "pear"})) << "sorted";
    EXPECT_EQ(combo.GetCurSel(), -1);
    combo.SetWindowText("pear");
    EXPECT_EQ(combo.GetCurSel(), 2);
    // Removing "apple" shifts "pear" from 2 to 1, and the selection index follows the item. Two
    // items remain, so index 7 below is out of range.
    combo.DeleteString(0);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.SetCurSel(7), -1);

    fw::Control& list = dlg.Item(TestDlg::IDC_LIST);
    list.InsertItem(0, "a");
    list.InsertItem(1, "b");
    list.SetSelectedRow(1);
    list.InsertItem(0, "z");
    EXPECT_EQ(list.GetSelectedRow(), 2) << "the selection moves with its row";
    EXPECT_EQ(list.GetItemText(2, 0), "b");
    EXPECT_EQ(list.GetItemText(2, 1), "");
    // This deletes the selected row itself, so the selection is cleared instead of passing to a
    // neighbour.
    list.DeleteItem(2);
    EXPECT_EQ(list.GetSelectedRow(), -1);
    EXPECT_FALSE(hand.check_row(TestDlg::IDC_LIST, 9, true));
    EXPECT_EQ(ui.take_errors().size(), 1u);

    fw::Control& bar = dlg.Item(TestDlg::IDC_BAR);
    // Positions are clamped to the range, not rejected: 999 becomes 60 and -5 becomes 0.
    bar.SetRange32(0, 60);
    bar.SetPos(999);
    EXPECT_EQ(bar.GetPos(), 60);
    bar.SetPos(-5);
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetPos(50);
    bar.SetRange32(0, 20);
    EXPECT_EQ(bar.GetPos(), 20) << "a narrower range pulls the position in";

    EXPECT_EQ(dlg.GetDlgItem(4711), nullptr);
    dlg.Item(4711).SetWindowText("nothing");  // a stand-in, harmless
    EXPECT_EQ(dlg.GetDlgItemText(4711), "");

    dlg.EnableWindow(false);
    EXPECT_FALSE(hand.press(TestDlg::IDC_GO));
    EXPECT_EQ(ui.take_errors().size(), 1u);
    EXPECT_TRUE(dlg.DestroyWindow());
}

TEST_F(DialogTest, FocusMovesWithNotifications) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(fw::SW_SHOW);
    EXPECT_EQ(dlg.GetFocusId(), TestDlg::IDC_NAME) << "the first control that takes the focus";
    // Drops the entries from opening the dialog, so that the comparison below covers just the two
    // focus moves. The press takes the focus from the name field before the click is delivered,
    // hence "killfocus name" before "go".
    dlg.log.clear();
    ui.user(dlg).press(TestDlg::IDC_GO);
    dlg.Item(TestDlg::IDC_NAME).SetFocus();
    EXPECT_EQ(dlg.log, (Strings{"killfocus name", "go", "setfocus name"}));
    EXPECT_TRUE(dlg.Item(TestDlg::IDC_NAME).HasFocus());
}

TEST_F(DialogTest, ModelessDialogHidesOnEndAndGoesOnDestroy) {
    TestDlg dlg;
    EXPECT_FALSE(dlg.IsCreated());
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(dlg.Create()) << "it exists already";
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(ui.dialogs_shown().empty());
    dlg.ShowWindow(fw::SW_SHOW);
    EXPECT_EQ(ui.dialogs_shown().size(), 1u);
    // For a modeless dialog OK merely hides the window. It still exists afterwards, and
    // DestroyWindow is needed to get rid of it.
    ui.user(dlg).press(fw::IDOK);
    EXPECT_TRUE(dlg.IsCreated());
    EXPECT_FALSE(dlg.IsWindowVisible());
    // The handle is kept from before the destruction so that it can be tested again once the
    // window is gone.
    fw::WindowId hwnd = dlg.GetSafeHwnd();
    EXPECT_TRUE(fw::IsWindow(hwnd));
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_FALSE(fw::IsWindow(hwnd));
    EXPECT_FALSE(dlg.DestroyWindow());
}

// A dialog that cannot be closed while it works, with a command in its menu.
class GuardedDlg : public TestDlg {
public:
    bool OnInitDialog() override {
        TestDlg::OnInitDialog();
        AppendSystemMenuItem(16, "About");
        return true;
    }
    void OnSysCommand(int command) override { log.push_back("sys " + std::to_string(command)); }
};

TEST_F(DialogTest, CloseBoxCanBeDisabledAndMenuCommandsArrive) {
    GuardedDlg dlg;
    // The first close is refused and leaves the dialog open, which is the one error taken below.
    // After the box is enabled again, the second close ends the run as a cancel.
    ui.step([](fw::Dialog& d) { d.EnableCloseBox(false); })
        .close()  // refused
        .system_command(16)
        .step([](fw::Dialog& d) { d.EnableCloseBox(true); })
        .close();
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(ui.take_errors().size(), 1u);
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "sys 16"), 1);
}

}  // namespace
