// The editor form's own behaviour: the cell rules, the use box, cut, copy
// and paste within a page, and the kept search hits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/model_size.h"
#include "framework/text.h"
#include "tests/phonebook/editor_fixture.h"

namespace {

using fw::sjis;

// A type of its own gives these tests a separate suite, which is instantiated below for the small
// model.
class FormTest : public EditorTest {};

TEST_P(FormTest, TypedCellsPassTheirColumnsRules) {
    // Texts that are too long are cut between characters. In Column3, "a" and ten two-byte
    // characters make 21 bytes; a cut at 20 would split the tenth character, so 19 bytes are
    // stored.
    struct Case {
        const char* column;
        std::string typed;
        bool accepted;
        std::string stored;
    } cases[] = {
        {"Column5", "03-1234*#PM", true, "03-1234*#PM"},
        {"Column5", "0312345678901234567890123456", true, "031234567890123456789012"},  // 24 characters
        {"Column6", "03 1234", false, ""},
        {"Column7", "0a", false, ""},
        {"Column4", "\xB1\xB2 abc", true, "\xB1\xB2 abc"},  // half-width katakana and ASCII
        {"Column4", sjis("ア"), false, ""},
        {"Column3", sjis("あいうえおかきくけこさ"), true, sjis("あいうえおかきくけこ")},  // 20 bytes, whole characters
        {"Column3", "a" + sjis("あいうえおかきくけこ"), true, "a" + sjis("あいうえおかきくけ")},
        {"Column16", "12", true, "12"},
        {"Column17", "1234", true, "123"},
        {"Column16", "1a", false, ""},
    };
    int row = 0;
    // The steps are handed to ui before the form exists and have been carried out when the lambda
    // below looks at the cells. Case i is typed into row i, so the cases do not disturb one
    // another.
    for (const Case& c : cases) ui.type_cell("dataGridView1", row++, c.column, c.typed);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        int r = 0;
        for (const Case& c : cases) {
            const std::string before = c.accepted ? std::string() : f.dataGridView1.Value(r, c.column);
            EXPECT_EQ(f.dataGridView1.Value(r, c.column), c.accepted ? c.stored : before) << c.column << " " << c.typed;
            ++r;
        }
    });
    std::vector<std::string> refused = ui.take_errors();
    // The four are "03 1234", "0a", the full-width letter and "1a". A text that is merely too long
    // is shortened without an error, as "1234" becomes "123".
    EXPECT_EQ(refused.size(), 4u) << "the refused texts leave their cells";
}

TEST_P(FormTest, ChoosingAUseWritesItIntoEveryRowAndAppliesTheRule) {
    ui.choose("cmbUse", 21);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        // Rows at the start, in the middle and at the end stand for the whole page of 100.
        for (int r : {0, 57, 99}) {
            EXPECT_EQ(g.Value(r, "Column18"), "99") << r;
            EXPECT_FALSE(g.ReadOnly(r, pbcol::mytel)) << r;
            EXPECT_TRUE(g.ReadOnly(r, pbcol::kind1)) << r;
        }
        // A use set by the bridge's fill changes no row.
        f.treeView2.Select(f.treeView2.Node(1));
        f.treeView2.Select(f.treeView2.Node(0));
        // Going to another range and back fills the page again, so the 99 written by the choice
        // above is gone.
        EXPECT_EQ(g.Value(0, "Column18"), "00");
    });
}

TEST_P(FormTest, CutAndPasteMoveCheckedRowsWithinAPage) {
    ui.type_cell("dataGridView1", 0, "Column3", "Ito")
        .type_cell("dataGridView1", 1, "Column3", "Ueda")
        .check_cell("dataGridView1", 0, "Column1", true)
        .check_cell("dataGridView1", 1, "Column1", true)
        .click("btnCut");
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        // The cut itself locks the rows and turns them grey; they are emptied later, by the paste
        // that places them.
        EXPECT_TRUE(g.ReadOnly(0, pbcol::name));
        EXPECT_EQ(g.BackColor(1, pbcol::tel1), fw::Gray);
        ASSERT_EQ(f.Taken().rows.size(), 2u);

        // Paste below the last row: it does not fit and places nothing.
        g.SetChecked(0, 0, false);
        g.SetChecked(1, 0, false);
        // Row 99 is the last on the page, so the second of the two taken rows would need a row
        // 100. The refused paste keeps what was taken, and the next one can still place it.
        g.SetChecked(99, 0, true);
        f.btnPast.PerformClick();
        EXPECT_FALSE(f.m_bPastePlaced);
        EXPECT_EQ(g.Value(99, "Column3"), "");

        g.SetChecked(99, 0, false);
        g.SetChecked(50, 0, true);
        f.btnPast.PerformClick();
        EXPECT_TRUE(f.m_bPastePlaced);
        EXPECT_EQ(g.Value(50, "Column3"), "Ito");
        // The taken rows go one below another from the checked row: 50, then 51.
        EXPECT_EQ(g.Value(51, "Column3"), "Ueda");
        EXPECT_FALSE(g.ReadOnly(50, pbcol::name));
        EXPECT_EQ(g.Value(0, "Column3"), "") << "the cut rows are emptied, so that the entries move";
        EXPECT_FALSE(g.ReadOnly(0, pbcol::name));
        EXPECT_EQ(g.BackColor(0, pbcol::name), fw::White);
        EXPECT_EQ(g.Value(0, pbcol::mytel), "000");
        EXPECT_TRUE(g.ReadOnly(0, pbcol::mytel)) << "the use rule holds again";
        // A cut can be pasted once; placing its rows empties the store of taken rows.
        EXPECT_TRUE(f.Taken().rows.empty());

        // Rows taken in one kind are not placed in another.
        f.btnCopy.PerformClick();
        f.treeView1.Select(f.treeView1.Node(0)->Node(4));
        fw::GridView& n = f.dataGridView_Naisen;
        // Gives the grid room below the checked row, so that this paste is not stopped by the
        // page's end as the one at row 99 was.
        n.SetRowCount(5);
        n.SetChecked(0, 0, true);
        f.btnNaisenPast.PerformClick();
        EXPECT_FALSE(f.m_bPastePlaced);
        EXPECT_EQ(n.Value(0, 3), "");
    });
}

TEST_P(FormTest, EscDropsACutAndCopyLeavesRowsEditable) {
    // Escape comes after the cut in the script, so the lambda finds row 3 released again.
    ui.check_cell("dataGridView1", 3, "Column1", true).click("btnCut").key(fw::Key::Escape);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        EXPECT_FALSE(g.ReadOnly(3, pbcol::name));
        EXPECT_EQ(g.BackColor(3, pbcol::name), fw::White);
        EXPECT_TRUE(f.Taken().rows.empty());
        g.SetValue(3, "Column3", "Kato");
        // Row 3 is still checked from the script, so this takes it with the name just set.
        f.btnCopy.PerformClick();
        EXPECT_FALSE(g.ReadOnly(3, pbcol::name));
        g.SetChecked(3, 0, false);
        g.SetChecked(10, 0, true);
        f.btnPast.PerformClick();
        EXPECT_EQ(g.Value(10, "Column3"), "Kato");
        EXPECT_EQ(g.Value(3, "Column3"), "Kato") << "a copy moves nothing";
    });
}

TEST_P(FormTest, SearchHitsAreShownAHundredToAPage) {
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        // Starts from an empty list, so that the page sizes below come from the 150 hits added
        // here: 100 on page 0 and 50 on page 1.
        f.ClearSearchData();
        for (int i = 0; i < 150; ++i) {
            // Each hit is a copy of row 0 that differs in its number, 1000 + i, from which its
            // place in the list can be told.
            std::vector<fw::GridCell> row = g.Row(0);
            row[pbcol::number].value = std::to_string(1000 + i);
            f.SetSearchData(row);
        }
        struct Case {
            int page, rows;
            bool prev, next;
        } cases[] = {{0, 100, false, true}, {1, 50, true, false}};
        for (const Case& c : cases) {
            f.ShowSearchRows(c.page);
            EXPECT_EQ(g.RowCount(), c.rows);
            EXPECT_EQ(f.btnPrev.Enabled(), c.prev);
            EXPECT_EQ(f.btnNext.Enabled(), c.next);
        }
        // Page 1 is still on show after the loop, so its first row is hit 100 with the number 1000
        // + 100.
        EXPECT_EQ(g.Value(0, pbcol::number), "1100");
        EXPECT_EQ(f.GetNo_SearchResultsList(1, 49), 1149);
        // Page 1, row 50 would be hit 1 * 100 + 50 = 150, one past the last, and gives -1 instead
        // of a number.
        EXPECT_EQ(f.GetNo_SearchResultsList(1, 50), -1);
        std::vector<fw::GridCell> changed = g.Row(0);
        changed[pbcol::number].value = "7";
        // Changes the kept hit at page 0, row 3 while page 1 is on show, so the kept list is
        // written and not just the visible grid.
        f.Update_SearchResultsList(0, 3, changed);
        EXPECT_EQ(f.GetNo_SearchResultsList(0, 3), 7);
    });
}

INSTANTIATE_TEST_SUITE_P(Small, FormTest, ::testing::Values(model_size_s), model_size_name);

}  // namespace
