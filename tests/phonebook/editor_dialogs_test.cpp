// The editor's dialogs that no menu opens: each opens with its caption and
// texts, and the editor dialog's pages and register work as the editor's.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/model_size.h"
#include "datastore/name_lists.h"
#include "datastore/pbook_store.h"
#include "framework/headless.h"
#include "framework/messages.h"
#include "framework/text.h"
#include "phonebook/editor_dialogs.h"
#include "tests/support/image_fixture.h"

namespace {

using fw::sjis;

// Runs three dialogs on the headless backend, the last of them as host of the whole editor form. A
// modal test queues its script with ui.step before DoModal, which returns once the script has
// ended the dialog, so the checks inside the step see it open. `ui` is declared before `use`, so
// the backend is destroyed after the scope that refers to it. TearDown turns the errors the
// backend collected into a test failure.
class EditorDialogTest : public FactoryImageSizeTest {
protected:
    void TearDown() override {
        std::string all;
        for (const std::string& e : ui.take_errors()) all += "\n  " + e;
        EXPECT_TRUE(all.empty()) << "refused or unscripted:" << all;
    }
    fw::HeadlessBackend ui;
    fw::ScopedBackend use{ui};
};

TEST_P(EditorDialogTest, TheNumberErrorShowsItsMessageModallyAndModelessly) {
    CNumErrDlg modal;
    modal.SetMsg(sjis("番号が正しくありません。"));
    std::string shown;
    ui.step([&](fw::Dialog& d) { shown = d.GetDlgItemText(CNumErrDlg::IDC_EDIT_MSG); }).press(fw::IDOK);
    EXPECT_EQ(modal.DoModal(), fw::IDOK);
    EXPECT_EQ(shown, sjis("番号が正しくありません。"));
    EXPECT_EQ(ui.dialogs_shown().back().caption, sjis("エラー"));
    EXPECT_EQ(ui.dialogs_shown().back().dialog, 388);

    CNumErrDlg modeless;
    modeless.SetMsg("X");
    ASSERT_TRUE(modeless.Create());
    EXPECT_EQ(modeless.GetDlgItemText(CNumErrDlg::IDC_EDIT_MSG), "X");
    modeless.DestroyWindow();
}

TEST_P(EditorDialogTest, ThePhraseSampleListGoesOnceItsWindowIsGone) {
    CAddListDlg* dlg = CAddListDlg::Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(CAddListDlg::Alive(), 1u);
    EXPECT_EQ(dlg->GetWindowText(), sjis("付加情報定型文一覧"));
    const fw::Control& list = dlg->Item(CAddListDlg::IDC_LIST_ADD);
    ASSERT_EQ(list.GetColumnCount(), 4);
    EXPECT_EQ(list.GetColumnHeading(0), sjis("項番"));
    EXPECT_EQ(list.GetColumnHeading(3), sjis("付加情報定型文"));
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(dlg->Item(fw::IDOK).GetWindowText(), sjis("閉じる"));
    dlg->Item(fw::IDOK).user_click();
    EXPECT_FALSE(dlg->IsCreated());
    // The object outlives its window: IsCreated is still read through dlg after the click, and
    // Alive is 0 once the messages have been pumped. From here on dlg must not be used.
    fw::PumpMessages(10);
    EXPECT_EQ(CAddListDlg::Alive(), 0u);
}

TEST_P(EditorDialogTest, TheEditorDialogHostsTheEditorsPages) {
    T_PHONEBOOK_APL rec{};
    std::strcpy(rec.name, "Old");
    std::strcpy(rec.tel_no1, "0311");
    rec.group[0] = 3;
    sys_tel_set_ko(5, &rec);
    CDialbookDlg dlg;
    ui.step([&](fw::Dialog&) {
        DialbookForm& f = *dlg.m_host;
        EXPECT_EQ(dlg.GetWindowText(), sjis("電話帳"));
        EXPECT_FALSE(dlg.Item(CDialbookDlg::IDC_STATIC_HOST).IsWindowVisible());
        EXPECT_EQ(dlg.m_nSetMode, kind_dialbook);
        // A hundred ranges of a hundred rows hold entries 0 to 9999, so in the first range the row
        // is the entry number and row 5 is entry 5.
        ASSERT_EQ(f.treeView2.Count(), 100);
        fw::GridView& g = f.dataGridView1;
        ASSERT_EQ(g.RowCount(), 100);
        EXPECT_EQ(g.Value(5, pbcol::group1), "03");
        // The record stored above was zero beyond its name, first number and first group, so this
        // cell and the next show what the page makes of fields left at zero.
        EXPECT_EQ(g.Value(5, pbcol::mode), sjis("ユーザ定型文"));
        EXPECT_EQ(g.Value(5, pbcol::phrase2), "999");
        EXPECT_FALSE(g.Column(pbcol::mytel).visible);
        EXPECT_TRUE(g.Column(pbcol::partner).visible);

        // The phone-book register writes the rows as they stand.
        g.SetValue(5, pbcol::name, "New");
        f.btnRegist.PerformClick();
        T_PHONEBOOK_APL out{};
        sys_tel_get_ko(5, &out);
        EXPECT_STREQ(out.name, "New");
        // Group 3 was shown as "03" and must come back from that text as 3, although only the name
        // was edited.
        EXPECT_EQ(out.group[0], 3);
        EXPECT_TRUE(ui.message_boxes().empty());

        // The kinds of the dialog: six, with the editor's pages.
        f.treeView1.Select(f.treeView1.Node(0)->Node(2));
        EXPECT_EQ(dlg.m_nSetMode, kind_aite);
        EXPECT_EQ(f.dataGridView_Aite.RowCount(), 30);
        f.dataGridView_Aite.SetValue(0, "clmAite", "FIRST");
        f.button16.PerformClick();
        T_AITENAME_APL cls{};
        sys_PartnerClassification_get(0, &cls);
        EXPECT_STREQ(cls.name, "FIRST");
        f.treeView1.Select(f.treeView1.Node(0)->Node(6));
        // The six kinds are children 0 to 5, so index 6 names no node and the kind selected before
        // stays.
        EXPECT_EQ(dlg.m_nSetMode, kind_aite) << "no wireless names";
        f.treeView1.Select(f.treeView1.Node(0)->Node(4));
        EXPECT_EQ(f.dataGridView_Naisen.Value(0, 1), "101");

        dlg.OnSize(400, 300);
        // The host is 20 smaller than the size passed in, each way: 400 gives 380 and 300 gives
        // 280.
        EXPECT_EQ(dlg.m_hostWidth, 380);
        EXPECT_EQ(dlg.m_hostHeight, 280);
    }).close();
    dlg.DoModal();
}

VQ_ALL_MODEL_SIZES(EditorDialogTest);

}  // namespace
