// The page builders of the data settings: by category (kind 0), changes
// only (kind 9) and the button settings as lines (kind 1), through the
// pipeline to the recording output.

#include "print/print_wr_dlg.h"

#include <cstring>

#include "datastore/command_driver.h"
#include "datastore/key_rows.h"
#include "print/data_categories.h"
#include "tests/print/print_fixture.h"

namespace {

using namespace print_test;
using D = CPrintWRDlg;

class DataPrint : public PrintTest {
protected:
    // Previews kind 0 with the category at `index` of the size, or another
    // kind; the pages shown.
    const std::vector<wr::Page>& preview(int kind, int index = 0) {
        dlg_ = std::make_unique<D>();
        dlg_->SetPrintKind(kind);
        EXPECT_TRUE(dlg_->Create());
        if (kind == 0) dlg_->Item(D::IDC_CMB_BUNRUI).SetCurSel(index);
        EXPECT_EQ(dlg_->PrintReport(dlg_->GetSafeHwnd(), 1, ""), 1);
        EXPECT_TRUE(ui_.message_boxes().empty());
        return preview_pages();
    }
    std::unique_ptr<D> dlg_;
};

TEST_F(DataPrint, CategoryOfARowRangeFillsItsSlotsAtNinePoints) {
    const DataCategory& c = data_categories_of(1)[5];
    ASSERT_EQ(c.name, "専用線に関するコマンド");
    write_list('4', 3420);
    const auto& pages = preview(0, 5);
    ASSERT_EQ(pages.size(), 1u);
    const wr::Page& p = pages[0];
    const std::vector<std::string> got = lines(p);
    ASSERT_EQ(got.size(), 25u);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], row_text(3396 + i));
    EXPECT_EQ(p.field("Com1")->size_pt, 9);
    EXPECT_EQ(p.field("Com25")->size_pt, 9);
    EXPECT_EQ(p.text("Com26"), "");
    EXPECT_EQ(fw::shown_text(p.text("TitleMain")), "専用線に関するコマンド");
    EXPECT_EQ(fw::shown_text(p.text("PageNO")), " 1／1 ");
    EXPECT_EQ(fw::shown_text(p.text("Date")), " 2026年04月01日 ");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(fw::shown_text(p.text("ComTitle" + std::to_string(i))), " コマンド ");
}

TEST_F(DataPrint, FirstCategoryGoesOnWithTheSecondListOnTheSamePage) {
    write_list('0', 100);
    write_list('1', 100);
    const auto& pages = preview(0, 0);
    // The second list is rendered once to count the pages (rows 1..100),
    // then the first (101..200), then the second again (201..300).
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::string> first = lines(pages[0]);
    ASSERT_EQ(first.size(), 160u);
    EXPECT_EQ(first[0], row_text(101));
    EXPECT_EQ(first[99], row_text(200));
    EXPECT_EQ(first[100], row_text(201));
    EXPECT_EQ(lines(pages[1]).size(), 40u);
    EXPECT_EQ(fw::shown_text(pages[0].text("PageNO")), " 1／2 ");
    EXPECT_EQ(fw::shown_text(pages[0].text("TitleMain")), "システム・保守系コマンド");
}

TEST_F(DataPrint, PageTotalIsThePagesTheRowsFill) {
    // Rows 0 to 839 of list '4' have the total 6 in the table; 400 rows
    // fill three pages, and the last reads 3 of 3.
    ASSERT_EQ(data_categories_of(1)[3].pages, 6);
    write_list('4', 400);
    const auto& pages = preview(0, 3);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(fw::shown_text(pages[2].text("PageNO")), " 3／3 ");
    EXPECT_EQ(lines(pages[2]).size(), 80u);
}

TEST_F(DataPrint, DisplayTextIsCutAtItsFirstBlank) {
    shown_text = "A B";
    write_list('4', 1);
    const auto& pages = preview(0, 3);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(lines(pages[0]), std::vector<std::string>{"0081=001-A"});
}

TEST_F(DataPrint, ChangesOnlyComparesWithTheBaseline) {
    // Lists '0' and '2' hold rows; '1' between them is empty and passed over.
    write_list('0', 3);
    write_list('2', 2);
    std::string same;
    for (int i = 1; i <= 5; ++i) same += row_text(i) + "\r\n";

    const auto& without = preview(9);
    ASSERT_EQ(without.size(), 1u);
    std::vector<std::string> all;
    for (int i = 1; i <= 5; ++i) all.push_back(row_text(i));
    EXPECT_EQ(lines(without[0]), all);
    EXPECT_EQ(fw::shown_text(without[0].text("TitleMain")), "設定ﾃﾞｰﾀ");
    EXPECT_EQ(fw::shown_text(without[0].text("PageNO")), " 1 ");

    out_.close_preview();
    shown_count = 0;
    write_baseline(same);
    const auto& unchanged = preview(9);
    ASSERT_EQ(unchanged.size(), 1u);
    EXPECT_TRUE(lines(unchanged[0]).empty());
    EXPECT_EQ(fw::shown_text(unchanged[0].text("ComTitle1")), " コマンド ");

    out_.close_preview();
    shown_count = 0;
    write_baseline(row_text(1) + "\r\n" + row_text(2) + "\r\n" + row_text(3) + "\r\nother\r\n" + row_text(5) + "\r\n");
    const auto& one = preview(9);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(lines(one[0]), std::vector<std::string>{row_text(4)});
}

TEST_F(DataPrint, ButtonSettingsAsLines) {
    prepare(0);
    const auto& pages = preview(1);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(fw::shown_text(pages[0].text("TitleMain")), "ボタン設定");
    EXPECT_EQ(fw::shown_text(pages[0].text("PageNO")), " 1 ");
    // The pages hold the rows usr_lcd made, in order.
    std::size_t rows = 0;
    while (rows < usr_all_rows && usr_all[rows][0] != ' ') ++rows;
    ASSERT_GT(rows, 0u);
    EXPECT_EQ(pages.size(), (rows + 159) / 160);
    EXPECT_EQ(pages[0].text("Com1"), usr_row_display_text(usr_all[0]));
    EXPECT_EQ(lines(pages.back()).back(), usr_row_display_text(usr_all[rows - 1]));
}

// Over the generated lists and baselines: the factory image prints no row,
// one keyed change prints that row alone.
class ChangesOnlyPrint : public FactoryImageSizeTest {};

TEST_P(ChangesOnlyPrint, FactoryImageAgainstItsGeneratedBaseline) {
    fw::HeadlessBackend ui;
    fw::ScopedBackend use_ui(ui);
    wr::RecordingOutput out;
    wr::ScopedOutput use_out(out);

    D dlg;
    dlg.SetPrintKind(9);
    ASSERT_TRUE(dlg.Create());
    ASSERT_EQ(dlg.PrintReport(dlg.GetSafeHwnd(), 1, ""), 1);
    ASSERT_EQ(out.previews().size(), 1u);
    ASSERT_EQ(out.previews()[0].pages.size(), 1u);
    EXPECT_EQ(out.previews()[0].pages[0].text("Com1"), "");

    out.close_preview();
    char cmd[] = "*00021#";
    SetComm(cmd, sizeof cmd);
    ASSERT_EQ(dlg.PrintReport(dlg.GetSafeHwnd(), 1, ""), 1);
    ASSERT_EQ(out.previews().size(), 2u);
    ASSERT_EQ(out.previews()[1].pages.size(), 1u);
    EXPECT_EQ(out.previews()[1].pages[0].text("Com1"), "0002=1c");
    EXPECT_EQ(out.previews()[1].pages[0].text("Com2"), "");
    EXPECT_TRUE(ui.message_boxes().empty());
    wr::WRWORK w;
    wr::WRExit(w);
}

VQ_ALL_MODEL_SIZES(ChangesOnlyPrint);

}  // namespace
