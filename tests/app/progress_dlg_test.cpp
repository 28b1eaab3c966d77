/*
 * Checks the two progress windows that a transfer drives through messages alone. The sender finds
 * the window by its title and sends a start, an end and a range, then a count; the window turns
 * these into a bar position and a percent text. Posted messages wait in a queue until the test
 * pumps them, while sent ones are handled before the call returns. Mode and maximum are set before
 * Create, but the file-making window replaces an earlier maximum with its own.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/com_sts_dlg.h"
#include "app/dl_file_make_dlg.h"
#include "framework/progress_messages.h"
#include "framework/text.h"
#include "tests/framework/headless_fixture.h"

namespace {

using C = CComStsDlg;
using F = CDlFileMakeDlg;

class ComStsDlgTest : public HeadlessTest {
protected:
    // A progress window as the installer menu makes it.
    void open(int mode, int max) {
        dlg.SetUDMode(mode, 0);
        dlg.SetMaxVal(max);
        ASSERT_TRUE(dlg.Create());
        dlg.ShowWindow(fw::SW_SHOW);
    }
    void post(unsigned msg, long value) {
        // Looks the window up by title, as a transfer does, so the title is part of what is tested
        // and not only the handler.
        fw::WindowId w = fw::FindWindowByTitle(dlg.GetWindowText());
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(fw::PostMessage(w, msg, static_cast<fw::WPARAM>(value)));
        // Posting only queues the message; the position changes here, when the queue is emptied.
        fw::PumpMessages(10);
    }
    int pos() { return dlg.m_ctrlProgress().GetPos(); }
    std::string percent() { return dlg.GetDlgItemText(C::IDC_EDT_PERCENT); }

    CComStsDlg dlg;
};

TEST_F(ComStsDlgTest, OpensWithTheModesTextAndTitle) {
    struct Case {
        int mode;
        const char* message;
        const char* title;
        bool percent_shown;
    };
    // Modes 10 and 11 hide the percent and its label. Mode 12 has no text of its own and shows the
    // common title with an empty message.
    const Case cases[] = {
        {1, "データ設定･ボタン設定の読込実行中です。", "データ通信実行中", true},
        {8, "着信拒否番号の書込実行中です。", "データ通信実行中", true},
        {9, "ログの取得中です。", "主装置ログ取得中", true},
        {10, "更新情報確認中です。", "確認中", false},
        {11, "更新するための実行ファイルをダウンロードしています。", "ダウンロード中", false},
        {12, "", "データ通信実行中", true},
    };
    for (const Case& c : cases) {
        CComStsDlg d;
        d.SetUDMode(c.mode, 1);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.GetDlgItemText(C::IDC_EDT_MSG), fw::sjis(c.message)) << c.mode;
        EXPECT_EQ(d.GetWindowText(), fw::sjis(c.title)) << c.mode;
        EXPECT_NE(fw::FindWindowByTitle(fw::sjis(c.title)), 0u) << c.mode;
        EXPECT_EQ(d.Item(C::IDC_EDT_PERCENT).IsWindowVisible(), c.percent_shown) << c.mode;
        EXPECT_EQ(d.Item(C::IDC_STC_PERCENT).IsWindowVisible(), c.percent_shown) << c.mode;
        EXPECT_EQ(d.GetDlgItemText(C::IDC_EDT_PERCENT), "0");
        EXPECT_EQ(d.GetFocusId(), C::IDC_PRG_STS);
        d.DestroyWindow();
    }
    // Senders search with these constants, so a caption that differed by one byte would leave them
    // without a window.
    EXPECT_EQ(fw::sjis("データ通信実行中"), fw::kComStsTitle);
    EXPECT_EQ(fw::sjis("主装置ログ取得中"), fw::kLogGetTitle);
}

TEST_F(ComStsDlgTest, PositionIsClampedAndShownInPercent) {
    open(2, 100);
    post(fw::WM_PRG_POS, 999);
    EXPECT_EQ(pos(), 100);
    EXPECT_EQ(percent(), "100");
    dlg.DestroyWindow();

    CComStsDlg big;
    big.SetMaxVal(205);
    ASSERT_TRUE(big.Create());
    EXPECT_EQ(big.m_ctrlProgress().GetUpper(), 205);
    // The percent is worked out from the maximum of 205, not from a bar of 100, and its fraction
    // is cut off.
    big.SendMessage(fw::WM_PRG_POS, 100);
    EXPECT_EQ(big.GetDlgItemText(C::IDC_EDT_PERCENT), "48") << "100 / 205 = 48.78, cut";
}

TEST_F(ComStsDlgTest, StepsMoveWithinTheirRange) {
    open(1, 100);
    struct Case {
        long start, end, range, count;
        int expected;
    };
    // The first row gives 5 + (14 - 5) * 1024 / 2048 = 9.5, cut to 9. All rows share one window,
    // so the bar also has to move back, as from 14 to 5 for the negative count.
    const Case cases[] = {
        {5, 14, 2048, 1024, 9},
        {5, 14, 2048, 4096, 14},                       // beyond the step: its end
        {5, 14, 0, 77, 14},                            // no range: the end
        {5, 14, 2048, -1, 5},                          // negative count: the start
        {5, 14, fw::PRG_RANGE_UNKNOWN, 1000000, 5},    // size not yet known
        {90, 95, 100, 100, 95},
    };
    for (const Case& c : cases) {
        // A step is worked out from the start, end and range held at that moment, so the count has
        // to come last.
        post(fw::WM_PRG_START, c.start);
        post(fw::WM_PRG_END, c.end);
        post(fw::WM_PRG_RANGE, c.range);
        post(fw::WM_PRG_STEP, c.count);
        EXPECT_EQ(pos(), c.expected) << c.start << ".." << c.end << " / " << c.range << " count " << c.count;
        EXPECT_EQ(percent(), std::to_string(c.expected));
    }
}

TEST_F(ComStsDlgTest, AZeroMaximumDoesNotDivideByZero) {
    open(1, 0);
    post(fw::WM_PRG_POS, 5);
    // The position 5 is held to the maximum of 0, and the percent is given as 100 without a
    // division.
    EXPECT_EQ(pos(), 0);
    EXPECT_EQ(percent(), "100");
}

TEST_F(ComStsDlgTest, TheKeyboardCannotCloseIt) {
    open(3, 100);
    auto hand = ui.user(dlg);
    EXPECT_TRUE(hand.key(fw::Key::Escape));
    EXPECT_TRUE(hand.key(fw::Key::Enter));
    EXPECT_FALSE(hand.close()) << "no close box";
    // Takes away what the refused close recorded, since that refusal is expected here.
    ui.take_errors();
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(ComStsDlgTest, ATransferOnAnotherThreadReportsThroughTheTitle) {
    open(1, 100);
    std::thread sender([] {
        fw::WindowId w = fw::FindWindowByTitle(fw::kComStsTitle);
        fw::PostMessage(w, fw::WM_PRG_START, 5);
        fw::PostMessage(w, fw::WM_PRG_END, 14);
        fw::PostMessage(w, fw::WM_PRG_RANGE, 2048);
        fw::PostMessage(w, fw::WM_PRG_STEP, 1024);
    });
    // The thread only queues its messages and ends before they are handled, so the window itself
    // is touched by the test's thread alone. The sum is that of the first row above: 9.5, cut to
    // 9.
    sender.join();
    fw::PumpMessages(10);
    EXPECT_EQ(pos(), 9);
}

class DlFileMakeDlgTest : public HeadlessTest {};

TEST_F(DlFileMakeDlgTest, FillsAtTheEndAndStepsAtSinglePrecision) {
    F dlg;
    // Set too early on purpose: Create overwrites it, so a maximum for this window counts only
    // when set afterwards.
    dlg.SetMaxVal(60);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.m_nMaxVal, 100) << "Create starts from 100";
    EXPECT_EQ(dlg.GetWindowText(), fw::kFileMakeTitle);
    EXPECT_EQ(dlg.GetDlgItemText(F::IDC_EDT_PERCENT), "0");
    EXPECT_EQ(dlg.GetFocusId(), F::IDC_PRG_MAKE);
    fw::WindowId w = fw::FindWindowByTitle(fw::kFileMakeTitle);
    ASSERT_EQ(w, dlg.GetSafeHwnd());

    fw::PostMessage(w, fw::WM_PRG_START, 0);
    fw::PostMessage(w, fw::WM_PRG_END, 5);
    fw::PostMessage(w, fw::WM_PRG_RANGE, 18);
    fw::PostMessage(w, fw::WM_PRG_STEP, 9);
    fw::PumpMessages(10);
    // 0 + 5 * 9 / 18 = 2.5, cut to 2.
    EXPECT_EQ(dlg.m_ctrlProgress().GetPos(), 2);
    EXPECT_EQ(dlg.GetDlgItemText(F::IDC_EDT_PERCENT), "2");

    // Sent and not posted, so the bar is full when the call returns and no pumping is needed.
    fw::SendMessage(w, fw::WM_PRG_POS, fw::PRG_FULL);
    EXPECT_EQ(dlg.m_ctrlProgress().GetPos(), 100);
    EXPECT_EQ(dlg.GetDlgItemText(F::IDC_EDT_PERCENT), "100");

    // A later maximum changes the percent, not the bar's range.
    dlg.SetMaxVal(50);
    // Position 25 of the new maximum 50 reads as 50 percent, while the bar still runs to 100 and
    // stands at a quarter.
    fw::SendMessage(w, fw::WM_PRG_POS, 25);
    EXPECT_EQ(dlg.m_ctrlProgress().GetUpper(), 100);
    EXPECT_EQ(dlg.GetDlgItemText(F::IDC_EDT_PERCENT), "50");

    auto hand = ui.user(dlg);
    dlg.ShowWindow(fw::SW_SHOW);
    EXPECT_TRUE(hand.key(fw::Key::Escape));
    EXPECT_TRUE(dlg.IsWindowVisible());
}

}  // namespace
