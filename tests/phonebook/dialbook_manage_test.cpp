// The phone-book editor's bridge: opening on the phone book, the kind and
// range trees, the page of 100 entries and the small handlers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/model_size.h"
#include "datastore/name_lists.h"
#include "datastore/pbook_store.h"
#include "framework/text.h"
#include "image/image.h"
#include "phonebook/cut_marks.h"
#include "tests/phonebook/editor_fixture.h"

namespace {

using fw::sjis;
using Strings = std::vector<std::string>;

// Takes the top level of the tree in order; child nodes are not visited.
Strings node_texts(const fw::TreeView& tree) {
    Strings out;
    for (int i = 0; i < tree.Count(); ++i) out.push_back(tree.Node(i)->Text());
    return out;
}

// Every handler attached to the form's events.
std::size_t handler_count(DialbookForm& f) {
    // Starts with the form's own key event; the loop then adds the click, tree selection and list
    // selection events of its views. Handlers on other events are not counted, so attaching one
    // there leaves the total unchanged.
    std::size_t n = f.KeyPress.size();
    for (fw::View* v : f.views()) {
        // dynamic_cast gives null for a view of another type, so a view adds to the count only
        // through the casts that fit it.
        if (auto* b = dynamic_cast<fw::Button*>(v)) n += b->Click.size();
        if (auto* t = dynamic_cast<fw::TreeView*>(v)) n += t->AfterSelect.size();
        if (auto* c = dynamic_cast<fw::ComboList*>(v)) n += c->SelectedIndexChanged.size();
    }
    return n;
}

// The record starts zeroed and each copy stops one byte short of its field, so a long text is cut
// and still ends in a zero byte. Fields not named here stay 0 until a test sets them.
T_PHONEBOOK_APL entry_with(const char* name, const char* tel1) {
    T_PHONEBOOK_APL rec{};
    std::strncpy(rec.name, name, sizeof rec.name - 1);
    std::strncpy(rec.tel_no1, tel1, sizeof rec.tel_no1 - 1);
    return rec;
}

TEST_P(EditorTest, OpensOnThePhoneBookWithItsHundredBlocks) {
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        EXPECT_EQ(b.m_nSetMode, kind_dialbook);
        EXPECT_EQ(f.m_SetMode, kind_dialbook);
        EXPECT_EQ(f.treeView1.SelectedNode(), f.treeView1.Node(0)->Node(0));
        ASSERT_EQ(f.treeView2.Count(), 100);
        EXPECT_EQ(f.treeView2.Node(0)->Text(), sjis("M0000～0099(グループ電話帳番号00)"));
        EXPECT_EQ(f.treeView2.Node(99)->Name(), sjis("ノード99"));
        EXPECT_EQ(f.treeView2.SelectedIndex(), 0);
        EXPECT_EQ(f.label_t2content.Text(), sjis("電話帳データ＞短縮番号の範囲"));
        for (fw::View* p : {static_cast<fw::View*>(&f.tableLayoutPanel_Group), static_cast<fw::View*>(&f.tableLayoutPanel_Wless)})
            EXPECT_FALSE(p->Visible()) << p->Name();
        EXPECT_TRUE(f.tableLayoutPanel1.Visible());

        fw::GridView& g = f.dataGridView1;
        ASSERT_EQ(g.RowCount(), 100);
        ASSERT_EQ(g.ColumnCount(), 19);
        // The numbers in the names do not follow the positions: Column8 stands at position 5. One
        // must not be worked out from the other.
        const char* names[] = {"Column1", "Column2", "Column3", "Column4", "Column5", "Column8", "Column11",
                               "Column6", "Column9", "Column12", "Column7", "Column10", "Column13", "Column14",
                               "", "Column15", "Column16", "Column17", "Column18"};
        for (int c = 0; c < 19; ++c) {
            // The mytel column has a Japanese name, so its place in the array is blank and the
            // name is put in here.
            const std::string name = c == pbcol::mytel ? sjis("マイ電話帳登録電話機") : names[c];
            EXPECT_EQ(g.ColumnIndex(name), c) << name;
            // Reading by position and reading by name must reach the same cell.
            EXPECT_EQ(g.Value(42, c), g.Value(42, name)) << name;
        }
        EXPECT_EQ(g.Value(42, "Column2"), "0042");
        EXPECT_EQ(g.Value(42, "Column18"), "00");
        EXPECT_EQ(g.Value(42, sjis("マイ電話帳登録電話機")), "000");
        EXPECT_EQ(g.DisplayText(42, pbcol::group1), sjis("00:指定なし"));
        EXPECT_EQ(g.DisplayText(42, pbcol::partner).substr(0, 3), "01:") << "a stored class 0 shows item 0";
        // The 17 items are 00 for no group and the groups 01 to 16.
        EXPECT_EQ(g.Items(42, pbcol::group1).size(), 17u);
        // The 30 classes begin at 01, so a stored 0 has no item of its own.
        EXPECT_EQ(g.Items(42, pbcol::partner).size(), 30u);
        EXPECT_EQ(f.cmbUse.SelectedIndex(), 0);
        EXPECT_TRUE(f.cmbUse.Enabled()) << "an empty block may change its use";
        EXPECT_FALSE(f.btnPrev.Enabled());
        EXPECT_TRUE(f.btnNext.Enabled());
        // The side table starts hidden, with the splitter 5 from the right edge; btnTbl opens it.
        EXPECT_EQ(f.splitContainer1.SplitterDistance(), f.splitContainer1.Width() - 5);
        EXPECT_EQ(table_flag, 0);
        // The form's own handlers (cut, copy, paste, the use box, Esc) and the
        // bridge's 69.
        EXPECT_EQ(handler_count(f), 14u + 69u);
    });
    // The form has closed by now, so its views are looked up in what ui recorded while it was
    // open.
    const auto shown = ui.dialogs_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].views.find("[dataGridView1]"), std::string::npos);
    EXPECT_EQ(bridge.m_hForm, nullptr) << "released when the form has closed";
}

TEST_P(EditorTest, RangeTreesFollowTheKindAndTheModel) {
    // The model size is used as an index into the count tables below, so its values must stay
    // within 0 to 2.
    const std::uint8_t size = GetParam();
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        // Called directly, with no node chosen in treeView1, to test the filling of the range tree
        // by itself.
        b.SetTree(kind_addinfo, f);
        ASSERT_EQ(f.treeView2.Count(), 10);
        EXPECT_EQ(f.treeView2.Node(0)->Text(), sjis("項番001～100"));
        // The numbers end at 999, so the last range holds 99 items where the first holds 100.
        EXPECT_EQ(f.treeView2.Node(9)->Text(), sjis("項番901～999"));
        EXPECT_EQ(f.treeView2.Node(9)->Name(), sjis("ノード9"));

        const int naisen[] = {4, 7, 9}, wireless[] = {2, 5, 7};
        f.treeView1.Select(f.treeView1.Node(0)->Node(4));
        EXPECT_EQ(b.m_nSetMode, kind_naisen);
        EXPECT_EQ(f.treeView2.Count(), naisen[size]);
        EXPECT_TRUE(f.tableLayoutPanel_Naisen.Visible());
        EXPECT_FALSE(f.tableLayoutPanel1.Visible());
        f.treeView1.Select(f.treeView1.Node(0)->Node(6));
        EXPECT_EQ(b.m_nSetMode, kind_wireless);
        EXPECT_EQ(f.treeView2.Count(), wireless[size]);
        // The small model has gaps between its positions and names three runs; the other two sizes
        // show a single run that ends at 156 or 164.
        EXPECT_EQ(f.treeView2.Node(0)->Text(), size == model_size_s ? sjis("収容位置101～112,117～120,125～128")
                                                                    : sjis("収容位置101～") + (size == model_size_m ? "156" : "164"));

        f.treeView1.Select(f.treeView1.Node(0)->Node(1));
        EXPECT_EQ(b.m_nSetMode, kind_gaisen);
        // This kind has no ranges: the tree is emptied and disabled, and its heading is cleared,
        // rather than left showing the ranges of the kind before.
        EXPECT_EQ(f.treeView2.Count(), 0);
        EXPECT_FALSE(f.treeView2.Enabled());
        EXPECT_EQ(f.label_t2content.Text(), "");
    });
}

TEST_P(EditorTest, AKindWordCountsOnlyAfterALeadingCharacter) {
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        // Two extra nodes that differ only in the x before the same kind word, so a different
        // outcome can only come from that character.
        fw::TreeNode& bare = f.treeView1.Node(0)->Add("bare", sjis("特番"));
        fw::TreeNode& lead = f.treeView1.Node(0)->Add("lead", sjis("x特番"));
        f.treeView1.Select(&bare);
        EXPECT_EQ(b.m_nSetMode, kind_dialbook) << "the kind stays";
        // Although the kind is kept, the range tree does not keep the hundred blocks; it is
        // emptied as for a kind without ranges.
        EXPECT_EQ(f.treeView2.Count(), 0);
        EXPECT_FALSE(f.treeView2.Enabled());
        f.treeView1.Select(&lead);
        EXPECT_EQ(b.m_nSetMode, kind_tokuban);
        EXPECT_EQ(node_texts(f.treeView2), (Strings{sjis("機能番号0XX～1XX"), sjis("機能番号2XX～5XX"), sjis("機能番号6XX"),
                                                    sjis("機能番号7XX"), sjis("機能番号8XX～9XX")}));
        EXPECT_TRUE(f.tableLayoutPanel_Tokuban.Visible());
    });
}

VQ_ALL_MODEL_SIZES(EditorTest);

TEST_P(EditorSmallTest, BlockNodesShowTheUseOfTheirBlock) {
    // use_item is the place expected in the use box: group uses 0 and 5 stand at their own number,
    // 99 stands at 21, and 50 has no item, which gives -1.
    struct Case {
        int use;
        const char* text;
        int use_item;
    } cases[] = {{5, "M0300～0399(グループ電話帳番号05)", 5},
                 {99, "M0300～0399(マイ電話帳)", 21},
                 {50, "M0300～0399()", -1},
                 {0, "M0300～0399(グループ電話帳番号00)", 0}};
    for (const Case& c : cases) {
        // The programme takes no use of 21..98; older data may hold one.
        if (c.use > 20 && c.use < 99) sys_p121[3] = static_cast<std::uint8_t>(c.use);
        else ASSERT_EQ(SetUse(3, c.use), c.use);
        // The editor is opened anew for each case, after the use has been stored, so the node text
        // is the one made at opening.
        run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
            EXPECT_EQ(f.treeView2.Node(3)->Text(), sjis(c.text));
            f.treeView2.Select(f.treeView2.Node(3));
            // Node 3 is block 3, the entries 300 to 399, and its use was stored above under the
            // same index.
            EXPECT_EQ(b.m_nRangeIndex, 3);
            EXPECT_EQ(b.m_bMyTelBlock, c.use == 99 ? 1 : 0);
            EXPECT_EQ(f.cmbUse.SelectedIndex(), c.use_item) << c.use;
            // The rows show the stored use as two digits even for 50, where the box can select
            // nothing.
            EXPECT_EQ(f.dataGridView1.Value(0, "Column18"), c.use == 99 ? "99" : c.use == 50 ? "50" : c.use == 5 ? "05" : "00");
        });
    }
}

TEST_P(EditorSmallTest, ConvertersBetweenValuesAndCellTexts) {
    // Each text goes through both converters, so a row holds the result of each. "05:name" is no
    // dial type and gives 0, but its leading number gives index 5; a type name has no leading
    // number and gives index 0.
    struct Case {
        const char* text;
        int type;
        int index;
    } texts[] = {{"fax", 4, 0}, {"FAX", 4, 0}, {"代表番号", 1, 0}, {"携帯電話", 2, 0}, {"ダイヤルイン", 3, 0},
                 {"指定なし", 0, 0}, {"05:name", 0, 5}, {"00:指定なし", 0, 0}, {"16:", 0, 16}, {"", 0, 0}};
    for (const Case& c : texts) {
        EXPECT_EQ(CDialbookFormManage::ConvString2Dialtype(sjis(c.text)), c.type) << c.text;
        EXPECT_EQ(CDialbookFormManage::ConvString2Index(sjis(c.text)), c.index) << c.text;
    }
    // Values that are no type, here 7 and -1, give an empty text. FAX comes back in capitals even
    // though "fax" is accepted when reading.
    const std::pair<int, const char*> types[] = {{0, "指定なし"}, {1, "代表番号"}, {4, "FAX"}, {7, ""}, {-1, ""}};
    for (const auto& [type, text] : types) EXPECT_EQ(CDialbookFormManage::ConvDialtype2String(type), sjis(text)) << type;
}

TEST_P(EditorSmallTest, RowsFollowTheUseRuleAndShowWhatTheListsCannot) {
    ASSERT_EQ(SetUse(1, 99), 99);
    T_PHONEBOOK_APL my = entry_with("Sato", "0312");
    my.mytel_no = 101;
    // Entry 105 is row 5 of block 1, as 105 = 1 * 100 + 5, and that block has just been given the
    // use 99.
    ASSERT_EQ(sys_tel_set_ko(105, &my), 1);
    T_PHONEBOOK_APL odd = entry_with("Odd", "0313");
    // These four values lie outside what the cells can offer: the groups end at 16 and the classes
    // at 30, and 7 is no dial type. Group, kind and class must then show an empty cell, while the
    // mode falls back to the text for no additional information.
    odd.group[0] = 17;
    odd.kind[0] = 7;
    odd.partner_class = 31;
    odd.addinfo_mode = 9;
    ASSERT_EQ(sys_tel_set_ko(3, &odd), 1);
    T_CONAME g5{};
    std::strcpy(g5.name, "Osaka");
    // The store counts groups from 0, so index 4 is the group that the list shows as 05.
    ASSERT_EQ(sys_OutSideGroup_set(4, &g5, 1), 1);
    T_PHONEBOOK_APL second = entry_with("", "0");
    std::strcpy(second.tel_no2, "0314");
    ASSERT_EQ(sys_tel_set_ko(200, &second), 1);
    // Written straight into the image, past the store: at 128 bytes a row, entry 200 starts at
    // byte 25600.
    std::memset(&pbook_rows[200 * 128], 0, 25);  // number 1 gone, number 2 left

    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        // Block 0: the odd values show empty cells.
        EXPECT_EQ(g.Value(3, pbcol::group1), "");
        EXPECT_EQ(g.DisplayText(3, pbcol::kind1), "");
        EXPECT_EQ(g.Value(3, pbcol::partner), "");
        EXPECT_EQ(g.Value(3, pbcol::mode), sjis("付加情報なし"));
        EXPECT_EQ(g.Items(3, pbcol::group1)[5].display, "05:Osaka");
        // Entry 3 makes block 0 count as used, and this locks the use box, which is open on an
        // empty phone book.
        EXPECT_EQ(b.m_bBlockEmpty, 0);
        EXPECT_FALSE(f.cmbUse.Enabled());

        // Block 1, My phone book.
        f.treeView2.Select(f.treeView2.Node(1));
        EXPECT_EQ(f.cmbUse.SelectedIndex(), 21);
        EXPECT_TRUE(f.btnPrev.Enabled());
        EXPECT_TRUE(f.btnNext.Enabled());
        // In a My phone book block these seven columns are locked and silver while the terminal
        // column is open. Block 2 below shows the reverse for the first kind and the terminal.
        const int governed[] = {pbcol::kind1, pbcol::kind2, pbcol::kind3, pbcol::partner, pbcol::mode, pbcol::phrase1, pbcol::phrase2};
        // Row 5 holds an entry and row 6 does not: the rule follows the use of the block and not
        // what a row contains.
        for (int row : {5, 6}) {
            for (int c : governed) {
                EXPECT_TRUE(g.ReadOnly(row, c)) << c;
                EXPECT_EQ(g.BackColor(row, c), fw::Silver) << c;
            }
            EXPECT_FALSE(g.ReadOnly(row, pbcol::mytel));
            EXPECT_EQ(g.BackColor(row, pbcol::mytel), fw::White);
        }
        EXPECT_EQ(g.Value(5, pbcol::mytel), "101");
        EXPECT_EQ(g.Value(6, pbcol::mytel), "000") << "a My-phone-book entry without a terminal";

        // Block 2: only a number 2 still counts as empty.
        f.treeView2.Select(f.treeView2.Node(2));
        EXPECT_EQ(g.Value(0, pbcol::tel2), "0314");
        EXPECT_EQ(b.m_bBlockEmpty, 1);
        // The use may still be changed here although row 0 shows a number, because the block
        // counts as empty.
        EXPECT_TRUE(f.cmbUse.Enabled());
        EXPECT_FALSE(g.ReadOnly(0, pbcol::kind1));
        EXPECT_TRUE(g.ReadOnly(0, pbcol::mytel));
        EXPECT_EQ(g.BackColor(0, pbcol::mytel), fw::Silver);

        // Prev and Next by position.
        f.treeView2.Select(f.treeView2.Node(99));
        EXPECT_TRUE(f.btnPrev.Enabled());
        // Node 99 is the last of the hundred blocks, so there is no range after it.
        EXPECT_FALSE(f.btnNext.Enabled());
    });
}

TEST_P(EditorSmallTest, AStoredTerminalTheModelLacksStaysInItsRow) {
    ASSERT_EQ(SetUse(0, 99), 99);
    T_PHONEBOOK_APL my = entry_with("Far", "0312");
    my.mytel_no = 164;  // a terminal of the large models only
    ASSERT_EQ(sys_tel_set_ko(7, &my), 1);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        EXPECT_EQ(g.DisplayText(7, pbcol::mytel), "164");
        // The row gets an item of its own after the model's list, so that the stored 164 can be
        // shown and is not lost. Row 8 has no such value and keeps the plain list of 41.
        EXPECT_EQ(g.Items(7, pbcol::mytel).back().value, "164");
        EXPECT_EQ(g.Items(8, pbcol::mytel).size(), 41u) << "000 and the 40 terminals of the small model";
        EXPECT_EQ(g.Column(pbcol::mytel).table->Name(), "SampleTable");
    });
}

TEST_P(EditorSmallTest, PagingSelectsTheNeighbourRangeAndClearsTheCommittedMarks) {
    // The range goes from 0 to 1, 2 and back to 1, so the page ends on block 1 and its first entry
    // is 0100.
    ui.click("btnNext").click("btnNext").click("btnPrev");
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        EXPECT_EQ(b.m_nRangeIndex, 1);
        EXPECT_EQ(f.dataGridView1.Value(0, "Column2"), "0100");
        f.treeView2.Select(f.treeView2.Node(0));
        // Different values in the committed and the pending marks make it plain which of the two
        // the click clears; -1 stands for a cleared place.
        m_cut_number[0] = 5;
        m_cut_number_work[0] = 6;
        f.btnPrev.SetEnabled(true);  // the program may press what the user cannot
        f.btnPrev.PerformClick();
        EXPECT_EQ(b.m_nRangeIndex, 0) << "Prev on range 0 stays";
        // The committed marks are cleared even though the range did not change.
        EXPECT_EQ(m_cut_number[0], -1);
        EXPECT_EQ(m_cut_number_work[0], 6) << "the pending marks stay";
    });
}

TEST_P(EditorSmallTest, SmallHandlers) {
    int renewed = 0;
    // The count starts before the editor opens, so the 1 expected below also shows that nothing
    // called the hook earlier than btnAddList.
    g_RenewFixedForm = [&] { ++renewed; };
    // The script leaves row 2 checked and the side table open, which is the state the first checks
    // below rely on.
    ui.check_cell("dataGridView1", 2, "Column1", true).click("btnTbl");
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::Splitter& s = f.splitContainer1;
        EXPECT_EQ(s.SplitterDistance(), s.Width() - 204);
        EXPECT_EQ(table_flag, 1);
        f.btnTbl.PerformClick();
        EXPECT_EQ(s.SplitterDistance(), s.Width() - 5) << "twice: back to hidden";
        EXPECT_EQ(table_flag, 0);

        EXPECT_EQ(f.SelectArray()[2], true);
        f.btnSelAll.PerformClick();
        for (int r = 0; r < 100; ++r) ASSERT_TRUE(f.dataGridView1.Checked(r, 0)) << r;
        // One flag for each of the 100 rows, read from the check column.
        EXPECT_EQ(f.SelectArray(), std::vector<bool>(100, true));
        f.btnUnSelAll.PerformClick();
        for (int r = 0; r < 100; ++r) ASSERT_FALSE(f.dataGridView1.Checked(r, 0)) << r;

        // Scrolled down first, as btnTOP would otherwise have nothing to change.
        f.dataGridView1.SetFirstDisplayedRow(40);
        f.btnTOP.PerformClick();
        EXPECT_EQ(f.dataGridView1.FirstDisplayedRow(), 0);

        f.btnAddList.PerformClick();
        EXPECT_EQ(renewed, 1);

        fw::GridView& t = f.dataGridView2;
        t.SetRowCount(3);
        // The rows start in neither order: the second column should begin with 200, the first with
        // 99. Sorted as text, 99 would come last, after 101 and 120.
        const char* rows[][2] = {{"120", "300"}, {"101", "311"}, {"99", "200"}};
        for (int r = 0; r < 3; ++r) {
            t.SetValue(r, 0, rows[r][0]);
            t.SetValue(r, 1, rows[r][1]);
        }
        f.btnNaisen.PerformClick();
        // Sorting also moves the sorted column to the front on screen. Its index stays the same,
        // so Value(0, 1) still reads column 1.
        EXPECT_EQ(t.DisplayIndex(1), 0);
        EXPECT_EQ(t.Value(0, 1), "200");
        f.btnSyuyo.PerformClick();
        EXPECT_EQ(t.DisplayIndex(0), 0);
        EXPECT_EQ((Strings{t.Value(0, 0), t.Value(1, 0), t.Value(2, 0)}), (Strings{"99", "101", "120"}))
            << "ports sort as numbers";
    });
    // The hook refers to the local counter and must not outlive it. A failed ASSERT in the lambda
    // leaves just the lambda, so this line is still reached.
    g_RenewFixedForm = nullptr;
}

TEST_P(EditorSmallTest, EscClearsEveryMarkARangeChoiceOnlyTheCommittedAndAKindChoiceBoth) {
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        // One committed and one pending mark, in two different arrays, to tell apart what each
        // choice clears.
        m_cut_number_N[0] = 101;
        m_cut_number_work_T[0] = 3;
        f.treeView2.Select(f.treeView2.Node(1));
        EXPECT_EQ(m_cut_number_N[0], -1);
        EXPECT_EQ(m_cut_number_work_T[0], 3);
        // Set again because the range choice has just cleared it; otherwise the next check would
        // pass without the kind choice doing anything.
        m_cut_number_N[0] = 101;
        f.treeView1.Select(f.treeView1.Node(0)->Node(3));
        EXPECT_EQ(m_cut_number_N[0], -1);
        EXPECT_EQ(m_cut_number_work_T[0], -1) << "what was cut in one kind is never pasted in another";
    });
    // The marks are set by a step of the script, with the dialog already open and just before the
    // key, so Escape is what clears them.
    ui.step([](fw::Dialog&) {
        m_cut_number[0] = 1;
        m_cut_number_work[0] = 2;
    }).key(fw::Key::Escape);
    run_editor([&](CDialbookFormManage&, DialbookForm&) {
        EXPECT_EQ(m_cut_number[0], -1);
        EXPECT_EQ(m_cut_number_work[0], -1);
    });
}

// The small model is fixed here; the count of 40 terminals in the test above depends on it.
INSTANTIATE_TEST_SUITE_P(Small, EditorSmallTest, ::testing::Values(model_size_s), model_size_name);

}  // namespace
