// The print menu: each button runs the print-kind dialog of its kind (the
// button settings their own dialog), and the report library's work ends
// when that dialog has closed.

#include "print/print_dlg.h"

#include "print/print_bt_dlg.h"
#include "print/print_wr_dlg.h"
#include "tests/print/print_fixture.h"

namespace {

using namespace print_test;

TEST_F(PrintTest, MenuButtonsOpenTheirKindAndEndTheLibraryAfterwards) {
    struct Case {
        int button, kind;
    };
    const Case cases[] = {{1000, 0}, {1001, 6}, {1006, 7}, {1002, 2}, {1004, 3},
                          {1003, 4}, {1005, 5}, {1008, 8}, {1009, 9}};
    std::vector<int> kinds;
    for (const Case& c : cases) {
        ui_.press(c.button).step([&](fw::Dialog& d) { kinds.push_back(static_cast<CPrintWRDlg&>(d).GetPrintKind()); });
        if (c.kind == 9) ui_.press(CPrintWRDlg::IDC_BT_PREVIEW).step([&](fw::Dialog&) { out_.close_preview(); });
        ui_.press(fw::IDCANCEL);
    }
    ui_.press(CPrintDlg::IDC_BT_OTNDPRINT)
        .press(PrintBTDlg::IDC_BT_PREVIEW)
        .step([&](fw::Dialog& d) { EXPECT_EQ(d.GetTemplateId(), PrintBTDlg::IDD); })
        .press(fw::IDCANCEL);
    ui_.press(fw::IDCANCEL);
    CPrintDlg menu;
    EXPECT_EQ(menu.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(ui_.errors().empty());

    std::vector<int> expected;
    for (const Case& c : cases) expected.push_back(c.kind);
    EXPECT_EQ(kinds, expected);
    int kind_dialogs = 0;
    for (const fw::Shown& s : ui_.dialogs_shown()) {
        if (s.dialog != CPrintWRDlg::IDD) continue;
        ++kind_dialogs;
        EXPECT_EQ(fw::shown_text(s.caption), "印刷種別選択");
    }
    EXPECT_EQ(kind_dialogs, 9);
    // The preview of kind 9 went with the library's work, the button
    // settings' preview with its dialog.
    ASSERT_EQ(out_.previews().size(), 2u);
    EXPECT_EQ(wr::preview_pages(out_.previews()[0].handle), nullptr);
    EXPECT_FALSE(out_.previews()[1].open);
    EXPECT_EQ(out_.previews()[1].pages.size(), 70u);
    EXPECT_EQ(fw::shown_text(ui_.dialogs_shown().back().caption), "印刷収容位置選択");
}

}  // namespace
