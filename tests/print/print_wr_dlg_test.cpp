// The print-kind dialog's pipeline over the headless backend and the
// recording output: ranges, repeated previews, missing templates, cancels,
// printing from the preview, and closing while the preview is open.

#include "print/print_wr_dlg.h"

#include "tests/print/print_fixture.h"

namespace {

using namespace print_test;
using D = CPrintWRDlg;

// Tests press the buttons of one dialog through ui_ and then read what the backend and the output
// recorded. The records grow over a test, so a step that expects an exact list of messages has to
// allow for the earlier ones or clear them first.
class PrintPipeline : public PrintTest {
protected:
    // The dialog of a kind, open modelessly.
    void open(int kind) {
        // The kind comes before Create because the lists and the visible controls depend on it.
        dlg_.SetPrintKind(kind);
        ASSERT_TRUE(dlg_.Create());
        dlg_.ShowWindow(fw::SW_SHOW);
    }
    D dlg_;
};

// The template folder does not exist, so a print that got as far as loading would report a missing
// report file. Getting the range message instead shows that the range is checked first.
TEST_F(PrintPipeline, StartAfterEndIsRefusedBeforeAnythingLoads) {
    report_folder_set(work_folder_.path() / "no-templates");
    open(2);
    // Start position 5 is 0100 and end position 4 is 0099, the closest pair that is out of order.
    // Equal positions are a valid range.
    dlg_.Item(D::IDC_CMB_START).SetCurSel(5);
    dlg_.Item(D::IDC_CMB_END).SetCurSel(4);
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PREVIEW));
    // Put back before the ASSERTs that follow, since one that fails leaves the test at once.
    report_folder_set({});
    ASSERT_EQ(ui_.message_boxes().size(), 1u);
    EXPECT_EQ(message_texts()[0], "開始短縮番号は終了短縮番号\nより小さい値にしてください。");
    EXPECT_EQ(ui_.message_boxes()[0].icon(), fw::MB_ICONWARNING);
    EXPECT_EQ(fw::shown_text(ui_.message_boxes()[0].caption), "エラー");
    EXPECT_TRUE(out_.previews().empty());
}

// A page takes 160 lines, so 400 lines give three pages.
TEST_F(PrintPipeline, SecondPreviewOnlySaysItIsShown) {
    write_list('4', 400);
    open(0);
    dlg_.Item(D::IDC_CMB_BUNRUI).SetCurSel(3);  // list '4', rows 0 to 839
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PREVIEW));
    ASSERT_EQ(out_.previews().size(), 1u);
    const auto& shown = out_.previews()[0];
    EXPECT_TRUE(shown.open);
    EXPECT_EQ(shown.pages.size(), 3u);
    EXPECT_EQ(fw::shown_text(shown.settings.caption), "プレビュー");
    EXPECT_EQ(shown.settings.scale, 50);
    EXPECT_TRUE(ui_.message_boxes().empty());

    // Taken before the second press, because the message alone would not tell whether the pages
    // had been built again and dropped.
    const int counted = shown_count;
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PREVIEW));
    EXPECT_EQ(message_texts(), std::vector<std::string>{"既にプレビューは表示されています。"});
    EXPECT_EQ(shown_count, counted);  // nothing rendered again
    EXPECT_EQ(out_.previews().size(), 1u);
    EXPECT_EQ(out_.previews()[0].pages.size(), 3u);

    // Once it is closed, a failing print is reported again.
    out_.close_preview();
    ui_.clear_record();
    // This works only after the preview is closed: with it open, the press would stop at the
    // already-shown message and never reach the failing call.
    out_.fail_open_preview();
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PREVIEW));
    EXPECT_EQ(message_texts(), std::vector<std::string>{"印刷エラーです。"});
}

TEST_F(PrintPipeline, MissingTemplateLeavesNoPreview) {
    report_folder_set(work_folder_.path() / "no-templates");
    open(0);
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PREVIEW));
    report_folder_set({});
    EXPECT_EQ(message_texts(), std::vector<std::string>{"レポートファイルが見つかりません。"});
    EXPECT_EQ(dlg_.GetPreview(), 0u);
    EXPECT_TRUE(out_.previews().empty());
}

TEST_F(PrintPipeline, MalformedTemplateIsAPrintError) {
    const auto folder = work_folder_.path() / "bad-templates";
    std::filesystem::create_directories(folder);
    // The text breaks off inside a tag, so the file is found but cannot be parsed, which gives
    // another message than a missing file. The temporary stream closes at the end of this
    // statement, so the file is complete on disk before the dialog reads it.
    std::ofstream(folder / "データ設定.w30") << "<report><layer number=\"1\"><text name=\"A\"";
    report_folder_set(folder);
    open(0);
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PRINT));
    report_folder_set({});
    EXPECT_EQ(message_texts(), std::vector<std::string>{"印刷エラーです。"});
    // The template fails before a job is begun, so nothing is recorded, unlike a cancelled print,
    // which leaves an uncommitted job behind.
    EXPECT_TRUE(out_.jobs().empty());
}

TEST_F(PrintPipeline, CancelledDialogIsSilentAndCancelledPrintingIsReported) {
    write_list('4', 400);
    open(0);
    dlg_.Item(D::IDC_CMB_BUNRUI).SetCurSel(3);
    out_.cancel_printer_dialog();
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_DLG));
    EXPECT_EQ(out_.printer_dialogs(), 1);
    EXPECT_TRUE(ui_.message_boxes().empty());
    EXPECT_TRUE(out_.jobs().empty());

    // Cancelling at the second of three pages leaves a job that holds only the first page and is
    // not committed.
    out_.cancel_printing_at(2);
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PRINT));
    EXPECT_EQ(message_texts(), std::vector<std::string>{"印刷／プレビューは中止されました。"});
    EXPECT_EQ(fw::shown_text(ui_.message_boxes()[0].caption), "VORNAP-QV");
    ASSERT_EQ(out_.jobs().size(), 1u);
    EXPECT_EQ(out_.jobs()[0].pages.size(), 1u);
    EXPECT_FALSE(out_.jobs()[0].committed);
    EXPECT_TRUE(out_.jobs()[0].cancel_window);

    // A cancelled dialog does not silence the failure of a later preview.
    ui_.clear_record();
    out_.cancel_printer_dialog();
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_DLG));
    report_folder_set(work_folder_.path() / "no-templates");
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PREVIEW));
    EXPECT_EQ(message_texts(), std::vector<std::string>{"レポートファイルが見つかりません。"});
}

TEST_F(PrintPipeline, JobSettingsOfTheDefaultPrinter) {
    write_list('4', 10);
    open(0);
    dlg_.Item(D::IDC_CMB_BUNRUI).SetCurSel(3);
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PRINT));
    ASSERT_EQ(out_.jobs().size(), 1u);
    const wr::JobSettings& s = out_.jobs()[0].settings;
    EXPECT_EQ(fw::shown_text(s.job_name), "Qv ｼｽﾃﾑﾃﾞｰﾀ");
    EXPECT_EQ(std::make_tuple(s.scale_print, s.paper, s.orientation, s.fit_paper, s.multi_print, s.multi_layout,
                              s.scale_layout),
              std::make_tuple(1, 9, 2, 1, 1, 1, 3));
    EXPECT_TRUE(out_.jobs()[0].committed);
    // Printed straight from the report, the pages carry layers 1 and 2.
    EXPECT_EQ(out_.jobs()[0].pages[0].layers, 0b11u);
    EXPECT_TRUE(ui_.message_boxes().empty());

    // Mode 2 prints on the named printer; a printer that is not there, or
    // no printer at all, is a print error.
    out_.add_printer("office");
    // PrintReport returns 1 when it printed and 0 when it failed. Each of the two failures below
    // also shows its own message, which is why the list at the end holds the same text twice.
    EXPECT_EQ(dlg_.PrintReport(dlg_.GetSafeHwnd(), 2, "office"), 1);
    EXPECT_EQ(out_.jobs().back().printer, "office");
    EXPECT_EQ(dlg_.PrintReport(dlg_.GetSafeHwnd(), 2, "cellar"), 0);
    out_.no_printer();
    EXPECT_EQ(dlg_.PrintReport(dlg_.GetSafeHwnd(), 3, ""), 0);
    EXPECT_EQ(message_texts(), (std::vector<std::string>{"印刷エラーです。", "印刷エラーです。"}));
}

TEST_F(PrintPipeline, PagesTwoToThreeOfAFivePagePreviewWithLayerOneOnly) {
    write_list('4', 800);
    open(0);
    dlg_.Item(D::IDC_CMB_BUNRUI).SetCurSel(3);
    ASSERT_TRUE(ui_.user(dlg_).press(D::IDC_BT_PREVIEW));
    ASSERT_EQ(preview_pages().size(), 5u);
    // Preview pages carry layer 1 alone, whereas a direct print has layers 1 and 2. Pages printed
    // from the preview keep the preview's layers.
    EXPECT_EQ(preview_pages()[0].layers, 0b1u);

    // Page numbers count from 1 and both ends are included. At 160 lines to a page, page 2 begins
    // with row 161 and page 3 with row 321.
    EXPECT_EQ(out_.print_from_preview(2, 3), 1);
    ASSERT_EQ(out_.jobs().size(), 1u);
    const auto& printed = out_.jobs()[0].pages;
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].text("Com1"), row_text(161));
    EXPECT_EQ(printed[1].text("Com1"), row_text(321));
    for (const wr::Page& p : printed) EXPECT_EQ(p.layers, 0b1u);
    EXPECT_TRUE(ui_.message_boxes().empty());

    // Without a printer the user is told, and a cancel is reported as such.
    out_.no_printer();
    out_.print_from_preview(1, 1);
    // A printer has to be there again before the cancel is tried, or the second call would end in
    // the print error too.
    out_.add_printer("");
    out_.cancel_printing_at(1);
    out_.print_from_preview(1, 2);
    EXPECT_EQ(message_texts(), (std::vector<std::string>{"印刷エラーです。", "印刷／プレビューは中止されました。"}));
}

TEST(PrintWRDlgClose, BackIsRefusedWhileThePreviewIsOpen) {
    ScopedWorkFolder work;
    reset_image(0);
    fw::HeadlessBackend ui;
    fw::ScopedBackend use_ui(ui);
    wr::RecordingOutput out;
    wr::ScopedOutput use_out(out);
    const auto folder = work.path() / "Command";
    std::filesystem::create_directories(folder);
    cmd_list_folder_set(folder);  // no lists: the print has no lines and is still shown

    // Declared after the backend and the output, so it is destroyed while both are still in place.
    D dlg;
    dlg.SetPrintKind(9);
    // DoModal does not return until the dialog ends, so the user's actions are queued beforehand.
    // The first cancel meets the open preview and is refused, the step closes the preview, and the
    // second cancel ends the dialog. The single message box expected below shows that only the
    // first was refused.
    ui.press(D::IDC_BT_PREVIEW).press(fw::IDCANCEL).step([&](fw::Dialog&) { out.close_preview(); }).press(fw::IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    cmd_list_folder_set({});
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(fw::shown_text(ui.message_boxes()[0].text), "プレビュー表示中です。");
    EXPECT_TRUE(ui.errors().empty());
    wr::WRWORK w;
    wr::WRExit(w);
}

TEST_F(PrintPipeline, RangeListsAndTheLayoutOfEachKind) {
    open(2);
    const fw::Control& start = dlg_.Item(D::IDC_CMB_START);
    const fw::Control& end = dlg_.Item(D::IDC_CMB_END);
    ASSERT_EQ(start.GetCount(), 500);
    ASSERT_EQ(end.GetCount(), 500);
    // Position n covers the numbers n * 20 to n * 20 + 19: position 3 is 0060 to 0079 and position
    // 499 is 9980 to 9999.
    EXPECT_EQ(start.GetLBText(3), "0060");
    EXPECT_EQ(end.GetLBText(3), "0079");
    EXPECT_EQ(start.GetLBText(499), "9980");
    EXPECT_EQ(end.GetLBText(499), "9999");
    EXPECT_EQ(start.GetCurSel(), 0);
    EXPECT_FALSE(dlg_.Item(D::IDC_CMB_BUNRUI).IsWindowVisible());
    EXPECT_FALSE(dlg_.Item(D::IDC_ST_BUNRUI).IsWindowVisible());

    D other;
    other.SetPrintKind(4);
    ASSERT_TRUE(other.Create());
    // Kind 4 has no choice to make: the category list stays visible but is disabled and empty, so
    // its selection is -1, and the range controls are hidden.
    const fw::Control& category = other.Item(D::IDC_CMB_BUNRUI);
    EXPECT_TRUE(category.IsWindowVisible());
    EXPECT_FALSE(category.IsWindowEnabled());
    EXPECT_EQ(category.GetCount(), 0);
    EXPECT_EQ(category.GetCurSel(), -1);
    for (int id : {D::IDC_CMB_START, D::IDC_CMB_END, D::IDC_ST_TELNUM, D::IDC_ST_START, D::IDC_ST_END})
        EXPECT_FALSE(other.Item(id).IsWindowVisible()) << id;
}

}  // namespace
