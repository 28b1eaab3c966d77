// Forms with trees, grids, pages and a splitter on the headless backend.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/form.h"
#include "framework/grid.h"
#include "framework/page.h"
#include "framework/tree.h"
#include "tests/framework/headless_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Holds no controls: the views of TestForm are members that attach themselves to the form.
const fw::DialogTemplate form_tmpl{7001, "Form", {}};

// A form with a tree, a grid on a page, a list and a button, that records
// its own handlers; a test attaches more after it, as a bridge would.
struct TestForm : fw::Form {
    // The views are declared further down but are already built when this body runs. Handlers
    // added here run before those that a test adds later.
    TestForm() : Form(form_tmpl) {
        fw::TreeNode& a = tree.Add("a", "A");
        a.Add("a0", "A0");
        a.Add("a1", "A1");
        tree.Add("b", "B");
        tree.AfterSelect += [this](fw::View&, fw::EventArgs&) { log.push_back("form:" + selected()); };
        KeyPress += [this](fw::View&, fw::EventArgs& e) { log.push_back("key:" + std::to_string(e.key_char)); };
        // Columns are numbered from 0 in the order they are added, and the calls below use these
        // numbers.
        grid.AddColumn(fw::CellKind::Check, "chk", "", 2);
        grid.AddColumn(fw::CellKind::Text, "no", "No");
        grid.AddColumn(fw::CellKind::Text, "name", "Name");
        grid.AddColumn(fw::CellKind::List, "kind", "Kind");
        grid.SetColumnNumeric(1, true);
        // The two parts of the rule act differently: text over 4 bytes is cut and accepted, while
        // text with an exclamation mark is refused and the cell keeps its value.
        grid.SetColumnRule(2, {4, [](std::string_view t) { return t.find('!') == std::string_view::npos; }});
        grid.SetColumnItems(3, fw::plain_items({"x", "y"}));
        grid.CellValueChanged += [this](fw::View&, fw::EventArgs& e) {
            log.push_back("cell:" + std::to_string(e.row) + "," + std::to_string(e.column));
        };
    }
    std::string selected() const { return tree.SelectedNode() ? tree.SelectedNode()->Text() : "-"; }

    Strings log;
    // The order of these members matters. Tree and page hang on the panels of the splitter, grid
    // and button on the page, so each parent has to be built before its children.
    fw::Splitter split{*this, "split", nullptr, 500};
    fw::TreeView tree{*this, "tree", &split.Panel1};
    fw::Page page{*this, "page", &split.Panel2};
    fw::GridView grid{*this, "grid", &page};
    fw::Button button{*this, "button", &page, "Go"};
};

class ViewsTest : public HeadlessTest {};

TEST_F(ViewsTest, HandlersRunInOrderAndANestedSelectionRunsFirst) {
    TestForm f;
    f.tree.AfterSelect += [&](fw::View&, fw::EventArgs&) {
        f.log.push_back("bridge:" + f.selected());
        // A selection made inside a handler runs its handlers to their end
        // before this one goes on.
        if (f.selected() == "A") f.tree.Select(f.tree.NodeAt({0, 1}));
        f.log.push_back("bridge-end:" + f.selected());
    };
    f.tree.Select(f.tree.Node(0));
    // Selecting A logs form:A and bridge:A, then the bridge selects A1. That inner selection logs
    // form:A1, bridge:A1 and bridge-end:A1 before the outer handler goes on. By then the selection
    // is A1, hence a second bridge-end:A1 and no bridge-end:A.
    EXPECT_EQ(f.log, (Strings{"form:A", "bridge:A", "form:A1", "bridge:A1", "bridge-end:A1", "bridge-end:A1"}));
    // A1 is the second child of A, hence 1. B gives 1 as well below, so an index does not identify
    // a node without its parent.
    EXPECT_EQ(f.tree.SelectedIndex(), 1);
    f.tree.Select(f.tree.Node(1));
    EXPECT_EQ(f.tree.SelectedIndex(), 1) << "top-level nodes count among themselves";
    f.log.clear();
    f.tree.Clear();
    EXPECT_EQ(f.tree.SelectedIndex(), -1) << "no selection is index -1";
    EXPECT_TRUE(f.log.empty()) << "clearing raises no event";
}

TEST_F(ViewsTest, GridCellsByIndexAndNameWithRulesListsAndSorting) {
    TestForm f;
    f.grid.SetRowCount(3);
    const char* numbers[] = {"10", "9", "100"};
    for (int r = 0; r < 3; ++r) f.grid.SetValue(r, "no", numbers[r]);
    EXPECT_EQ(f.grid.Value(1, 1), f.grid.Value(1, "no"));
    EXPECT_EQ(f.grid.Value(0, "chk"), "0") << "a check cell starts cleared";
    EXPECT_EQ(f.grid.Value(5, "no"), "") << "outside the grid";

    // Sorted as text, the order would be 10, 100, 9.
    f.grid.Sort(1);
    EXPECT_EQ((Strings{f.grid.Value(0, 1), f.grid.Value(1, 1), f.grid.Value(2, 1)}), (Strings{"9", "10", "100"}))
        << "an integer column sorts as numbers";
    // Moves column 2 to the front of the display only. DisplayOrder lists the column numbers by
    // position, and cells are still addressed by the unchanged numbers.
    f.grid.SetDisplayIndex(2, 0);
    EXPECT_EQ(f.grid.DisplayOrder(), (std::vector<int>{2, 0, 1, 3}));

    // The cases run in order on one cell, so the refused third one has to leave the value of the
    // second. There, "ab" and two エ make 6 bytes against a limit of 4, so one エ is kept.
    struct Case {
        const char* typed;
        bool accepted;
        const char* value;
    } cases[] = {
        {"abcdef", true, "abcd"},           // cut at the byte limit
        {"ab\x83\x47\x83\x47", true, "ab\x83\x47"},  // never splits a character
        {"a!", false, "ab\x83\x47"},         // refused: the cell keeps its value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.grid.user_type(0, 2, c.typed), c.accepted) << c.typed;
        EXPECT_EQ(f.grid.Value(0, 2), c.value) << c.typed;
    }
    f.grid.SetReadOnly(1, 2, true);
    std::string why;
    EXPECT_FALSE(f.grid.user_type(1, 2, "zz", &why));
    EXPECT_EQ(why, "the cell is read-only");

    // A bound list shows the display member of its value; a cell may carry
    // items of its own.
    auto table = std::make_shared<fw::DataTable>("T", Strings{"Display", "Value"});
    table->AddRow({"one", "1"});
    table->AddRow({"two", "2"});
    // The value column is named before the display column, the reverse of their order in the
    // table. The binding takes the place of the items x and y.
    f.grid.BindColumn(3, table, "Value", "Display");
    f.grid.SetValue(0, 3, "2");
    EXPECT_EQ(f.grid.DisplayText(0, 3), "two");
    f.grid.SetValue(1, 3, "7");
    EXPECT_EQ(f.grid.DisplayText(1, 3), "") << "a value without an item shows empty";
    // Applies to this one cell; row 2 below still chooses from the bound table.
    f.grid.SetItems(1, 3, {{"one", "1"}, {"seven", "7"}});
    EXPECT_EQ(f.grid.DisplayText(1, 3), "seven");
    // Choices go by item index from 0: item 1 is "two", and the cell stores its value, "2". The
    // table has two rows, so index 2 below is refused.
    EXPECT_TRUE(f.grid.user_choose(2, 3, 1));
    EXPECT_EQ(f.grid.Value(2, 3), "2");
    EXPECT_FALSE(f.grid.user_choose(2, 3, 2)) << "no such item";
    EXPECT_FALSE(f.grid.user_check(0, 2, true)) << "a text cell is no check box";
}

TEST_F(ViewsTest, AHiddenPageHidesItsPartsFromTheUser) {
    TestForm f;
    f.grid.SetRowCount(1);
    // Grid and button have the page as their parent and go out of the user's reach with it.
    f.page.SetVisible(false);
    EXPECT_FALSE(f.grid.Shown());
    EXPECT_FALSE(f.grid.user_check(0, 0, true));
    int clicks = 0;
    f.button.Click += [&](fw::View&, fw::EventArgs&) { ++clicks; };
    f.button.PerformClick();
    f.page.SetVisible(true);
    f.button.SetEnabled(false);
    f.button.PerformClick();
    f.button.SetEnabled(true);
    f.button.PerformClick();
    // Of three PerformClick calls, the first meets a hidden page and the second a disabled button;
    // the third counts.
    EXPECT_EQ(clicks, 1);

    f.split.SetSplitterDistance(f.split.Width() + 40);
    EXPECT_EQ(f.split.SplitterDistance(), 500) << "the distance stays within the width";
}

TEST_F(ViewsTest, TheScriptedUserWorksAFormAndTheRecordShowsItsTreesAndGrids) {
    TestForm f;
    f.grid.SetRowCount(2);
    f.grid.SetValue(0, 1, "1");
    f.grid.SetValue(1, 1, "2");
    f.grid.SetReadOnly(1, 2, true);
    // Queued here and carried out inside ShowDialog, in this order.
    ui.select_node("tree", {0, 0})
        .type_cell("grid", 0, "name", "Sato")
        .check_cell("grid", 1, "chk", true)
        .choose_cell_item("grid", 0, "kind", 1)
        .type_cell("grid", 1, "name", "no")  // read-only: refused
        .select_node("tree", {4})            // no such node
        .key(fw::Key::Escape)
        .close();
    EXPECT_EQ(f.ShowDialog(), fw::IDCANCEL);
    // Cell 0,2 is the typed name, 1,0 the check and 0,3 the chosen item; 27 is the character of
    // Escape. The two refused steps leave no entry, and neither do the SetValue calls above.
    EXPECT_EQ(f.log, (Strings{"form:A0", "cell:0,2", "cell:1,0", "cell:0,3", "key:27"}));
    EXPECT_EQ(f.grid.Value(0, "name"), "Sato");
    EXPECT_TRUE(f.grid.Checked(1, 0));
    EXPECT_EQ(f.grid.Value(0, "kind"), "y");
    // A refused step is recorded and the script goes on with the next one.
    const Strings errors = ui.take_errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("read-only"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no such node"), std::string::npos) << errors[1];

    const auto shown = ui.dialogs_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].views.find("[tree]\n- A\n  - A0\n  - A1\n- B\n"), std::string::npos) << shown[0].views;
    // The record holds the grid as it was before the script changed it: row 0 has no "Sato" and
    // row 1 is unchecked. "(ro)" marks the read-only cell.
    EXPECT_NE(shown[0].views.find("[grid]\n | No | Name | Kind\n[ ] | 1 |  | \n[ ] | 2 | (ro) | \n"),
              std::string::npos)
        << shown[0].views;
}

}  // namespace
