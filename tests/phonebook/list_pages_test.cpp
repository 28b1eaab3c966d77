// The editor's pages other than the phone book: what each range shows, the
// overview table, writing a page back, and emptying checked rows.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/directory.h"
#include "datastore/terminal_ranges.h"
#include "datastore/model_size.h"
#include "datastore/name_lists.h"
#include "datastore/pbook_store.h"
#include "framework/text.h"
#include "image/image.h"
#include "phonebook/list_ranges.h"
#include "tests/phonebook/editor_fixture.h"

namespace {

using fw::sjis;

// Kind nodes of the kind tree, in the form's order.
enum KindNode { node_book, node_group, node_class, node_phrase, node_naisen, node_tokuban, node_wireless };

// The enum value is the child index under the root node, so KindNode must keep the tree's order.
// Selecting the node is what makes the form switch its page; the tests read a kind's grid only
// after this.
void open_kind(DialbookForm& f, KindNode k) { f.treeView1.Select(f.treeView1.Node(0)->Node(k)); }
void open_range(DialbookForm& f, int index) { f.treeView2.Select(f.treeView2.Node(index)); }

// Reads column 1, the number column; column 0 holds the check box. std::stoi drops leading zeros
// and throws on an empty cell, so a row without a number fails the test instead of being skipped.
std::vector<int> numbers_of(const fw::GridView& g) {
    std::vector<int> out;
    for (int r = 0; r < g.RowCount(); ++r) out.push_back(std::stoi(g.Value(r, 1)));
    return out;
}

// Both ends count: span(101, 112) is 12 numbers. A last below first gives an empty list.
std::vector<int> span(int first, int last) {
    std::vector<int> out;
    for (int n = first; n <= last; ++n) out.push_back(n);
    return out;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// strnlen stops at the width, so a field filled to its last byte without a terminator is not read
// past its end.
std::string text_of(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// Takes the number the page shows, from 1, while the store counts from 0: group_name(5) reads
// index 4. class_name, phrase and store_phrase shift the same way.
std::string group_name(int g) {
    T_CONAME rec{};
    sys_OutSideGroup_get(g - 1, &rec);
    return text_of(rec.name, sizeof rec.name);
}
std::string class_name(int k) {
    T_AITENAME_APL rec{};
    sys_PartnerClassification_get(k - 1, &rec);
    return text_of(rec.name, sizeof rec.name);
}
std::string phrase(int p) {
    T_ADDINFO_MESSAGE rec{};
    sys_addinfo_get(p - 1, &rec);
    return text_of(rec.text, sizeof rec.text);
}
// The record starts zeroed and the copy stops one byte short, so the text keeps its terminator
// even when it is cut.
void store_phrase(int p, const char* text) {
    T_ADDINFO_MESSAGE rec{};
    std::strncpy(rec.text, text, sizeof rec.text - 1);
    sys_addinfo_set(p - 1, &rec, 0);
}
// The kind goes to the store unchanged. The tests pass a port's own number for its entry, 0 for a
// special number, and 1 when they check the overview's texts.
T_ICMNAME_APL directory(int kind, int n) {
    T_ICMNAME_APL rec{};
    eah_tel_get_ko(kind, n, &rec);
    return rec;
}
T_WIRELESSNAME_APL wireless(int port) {
    T_WIRELESSNAME_APL rec{};
    sys_Wireless_get(port, &rec);
    return rec;
}

// Each model size has its own ranges.
class ListPagesTest : public EditorTest {};

std::string stored_name(int n) {
    T_PHONEBOOK_APL rec{};
    sys_tel_get_ko(n, &rec);
    return text_of(rec.name, sizeof rec.name);
}

bool is_large(std::uint8_t size) { return size == model_size_m || size == model_size_l; }

TEST_P(ListPagesTest, TheExtensionRangesShowEveryNumberWithTheirHeadings) {
    const std::uint8_t size = GetParam();
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView_Naisen;
        open_kind(f, node_naisen);
        if (size == model_size_s) {
            // 12 + 4 + 4 + 2 numbers make the 22 rows; the gaps between the spans must not show as
            // rows.
            EXPECT_EQ(numbers_of(g), join({span(101, 112), span(117, 120), span(125, 128), span(133, 134)}));
            EXPECT_EQ(g.RowCount(), 22);
        }
        EXPECT_EQ(g.Column(1).heading, sjis("収容位置"));
        EXPECT_EQ(g.Column(2).heading, sjis("内線番号"));
        EXPECT_FALSE(f.btnPrev_Naisen.Enabled());
        EXPECT_TRUE(f.btnNext_Naisen.Enabled());

        // The number of ranges depends on the model, so the virtual extensions are reached as the
        // last range, not by a fixed index.
        const int last = f.treeView2.Count() - 1;
        open_range(f, last);
        EXPECT_EQ(numbers_of(g), span(1, 96));
        EXPECT_EQ(g.Column(1).heading, sjis("機能番号"));
        EXPECT_EQ(g.Column(2).heading, sjis("仮想内線番号"));
        EXPECT_TRUE(f.btnPrev_Naisen.Enabled());
        EXPECT_FALSE(f.btnNext_Naisen.Enabled());
        // The 800s end the port ranges of every model.
        open_range(f, last - 1);
        EXPECT_EQ(numbers_of(g), span(801, size == model_size_l ? 928 : size == model_size_m ? 896 : 820));
        open_range(f, 0);
        EXPECT_EQ(g.Column(1).heading, sjis("収容位置"));
    });
}

TEST_P(ListPagesTest, TheLastPhraseRangeEndsWithPhrase999) {
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        open_kind(f, node_phrase);
        EXPECT_EQ(numbers_of(f.dataGridView_Add), span(1, 100));
        open_range(f, 9);
        // Range 9 starts at 9 * 100 + 1 = 901 and has 99 rows instead of 100, because the phrases
        // end at 999.
        EXPECT_EQ(numbers_of(f.dataGridView_Add), span(901, 999));
        EXPECT_EQ(f.dataGridView_Add.Value(0, "clmAddNo"), "901");
        EXPECT_FALSE(f.btnNext_Add.Enabled());
        EXPECT_TRUE(f.btnPrev_Add.Enabled());
    });
}

TEST_P(ListPagesTest, TheSpecialNumberRangesShowOnlyWhatTheStoreAccepts) {
    // The ranges add up to 300 numbers on the two larger sizes and to 260 on the small one; only
    // the second and the fifth differ.
    const std::vector<int> expected = is_large(GetParam()) ? std::vector<int>{32, 97, 55, 54, 62} : std::vector<int>{32, 65, 55, 54, 54};
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        open_kind(f, node_tokuban);
        ASSERT_EQ(f.treeView2.Count(), 5);
        for (int i = 0; i < 5; ++i) {
            open_range(f, i);
            const fw::GridView& g = f.dataGridView_Tokuban;
            EXPECT_EQ(g.RowCount(), expected[static_cast<std::size_t>(i)]) << "range " << i;
            // A right row count could still hide wrong numbers, so each one shown must also pass
            // the store's own check, where 0 means accepted.
            for (int n : numbers_of(g)) EXPECT_EQ(icm_no_check(n), 0) << n;
        }
    });
}

TEST_P(ListPagesTest, EveryWirelessPortGetsARowAndTheOverviewHasNoEmptyRows) {
    const std::uint8_t size = GetParam();
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        open_kind(f, node_wireless);
        const std::vector<NumberRange> ranges = wireless_number_ranges(size);
        ASSERT_EQ(f.treeView2.Count(), static_cast<int>(ranges.size()));
        std::vector<int> shown;
        for (int i = 0; i < f.treeView2.Count(); ++i) {
            open_range(f, i);
            for (int n : numbers_of(f.dataGridView_Wless)) shown.push_back(n);
        }
        std::vector<int> ports;
        for (std::uint16_t p : wl_terminal_ports()) ports.push_back(p);
        // This compares the order too: the ranges, opened one after another, must give the ports
        // in the list's order with none missing or repeated.
        EXPECT_EQ(shown, ports);
        EXPECT_EQ(f.dataGridView_Wless.Value(0, "clmName1"), "") << "a port without button names has its row";

        // The overview: every port of the model with a number, ascending.
        const fw::GridView& t = f.dataGridView2;
        std::vector<int> listed;
        for (int r = 0; r < t.RowCount(); ++r) {
            listed.push_back(std::stoi(t.Value(r, 0)));
            EXPECT_FALSE(t.Value(r, 1).empty()) << "row " << r;
            EXPECT_EQ(t.Value(r, 1), text_of(directory(1, listed.back()).ext_no, 5));
        }
        std::vector<int> numbered;
        // A zero first byte in ext_no means that the port has no number, and such a port must not
        // be listed.
        for (int port : overview_ports(size)) {
            if (directory(port, port).ext_no[0]) numbered.push_back(port);
        }
        EXPECT_EQ(listed, numbered);
        // Two empty lists would also be equal, so this keeps the comparison above from passing on
        // nothing.
        EXPECT_FALSE(listed.empty());
    });
}

TEST_P(ListPagesTest, PortsWithoutANumberAreLeftOutOfTheOverview) {
    // A cleared image: only the two ports given a number here have one.
    reset_image(GetParam());
    sys_p0080[1] = 3;  // numbers beginning with '2': four digits
    // The digits after *0082 are the port and then its number: 102 gets 2102. Port 102 is set
    // before 101, so the rows expected below also show that the table goes by port and not by
    // order of entry.
    ASSERT_NE(key_input(1, "*00821022102#"), nullptr);
    ASSERT_NE(key_input(1, "*00821012101#"), nullptr);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        const fw::GridView& t = f.dataGridView2;
        ASSERT_EQ(t.RowCount(), 2);
        EXPECT_EQ(t.Value(0, 0), "101");
        EXPECT_EQ(t.Value(0, 1), "2101");
        EXPECT_EQ(t.Value(1, 0), "102");
        EXPECT_EQ(t.Value(1, 1), "2102");
    });
}

// ---- writing back ----

TEST_P(ListPagesTest, ANameListRegisterRewritesEveryRow) {
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        open_kind(f, node_group);
        fw::GridView& g = f.dataGridView_Group;
        ASSERT_EQ(g.RowCount(), 16);
        EXPECT_EQ(g.Value(15, "clmGrpNo"), "16");
        g.SetValue(0, "clmGrpName", "TRUNK-A");
        // Changed behind the page: the register puts back what the page shows.
        const std::string shown5 = g.Value(4, "clmGrpName");
        T_CONAME other{};
        std::strcpy(other.name, "BEHIND");
        // Index 4 is group 5, row 4 of the page. That row was not edited, so its old text coming
        // back shows that the register writes unedited rows too.
        sys_OutSideGroup_set(4, &other, 0);
        f.button10.PerformClick();
        EXPECT_EQ(group_name(1), "TRUNK-A");
        EXPECT_EQ(group_name(5), shown5);
        EXPECT_EQ(g.Value(0, "clmGrpName"), "TRUNK-A");

        open_kind(f, node_class);
        fw::GridView& a = f.dataGridView_Aite;
        ASSERT_EQ(a.RowCount(), 30);
        a.SetValue(2, "clmAite", "");
        a.SetValue(29, "clmAite", "LONGER THAN FOURTEEN");
        f.button16.PerformClick();
        EXPECT_EQ(class_name(3), "");
        // The field keeps the first 14 of the 20 characters typed.
        EXPECT_EQ(class_name(30), "LONGER THAN FO") << "cut to the field";
    });
}

TEST_P(ListPagesTest, APhraseRegisterWritesOnlyItsRange) {
    store_phrase(900, "KEEP");
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        open_kind(f, node_phrase);
        open_range(f, 9);
        fw::GridView& g = f.dataGridView_Add;
        g.SetValue(98, "clmAdd", "LAST");
        g.SetValue(0, "clmAdd", "FIRST");
        // Phrase 900 is the last of the range before. It changes after the page was opened, so a
        // register that wrote back texts read earlier from beyond 901 to 999 would restore KEEP.
        store_phrase(900, "STILL");
        f.button24.PerformClick();
        EXPECT_EQ(phrase(999), "LAST");
        EXPECT_EQ(phrase(901), "FIRST");
        EXPECT_EQ(phrase(900), "STILL");
        EXPECT_EQ(g.RowCount(), 99);
    });
}

TEST_P(ListPagesTest, NumbersAndDirectoryNamesAreNeverTakenFromTheGrid) {
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        open_kind(f, node_naisen);
        fw::GridView& n = f.dataGridView_Naisen;
        const std::string ext = n.Value(0, 2);
        // Column 2 is the extension number. The typed 9999 must neither reach the store nor stay
        // on the page: after the register the cell shows the old number again.
        n.SetValue(0, 2, "9999");
        n.SetValue(0, 3, "DESK");
        n.SetValue(0, 4, "DESK");
        f.button25.PerformClick();
        EXPECT_EQ(text_of(directory(101, 101).ext_no, 5), ext);
        EXPECT_EQ(text_of(directory(101, 101).name, 21), "DESK");
        EXPECT_EQ(n.Value(0, 2), ext);

        open_kind(f, node_tokuban);
        fw::GridView& t = f.dataGridView_Tokuban;
        const int fn = std::stoi(t.Value(0, 1));
        t.SetValue(0, 3, "SPECIAL");
        f.button32.PerformClick();
        EXPECT_EQ(text_of(directory(0, fn).name, 21), "SPECIAL");

        open_kind(f, node_wireless);
        fw::GridView& w = f.dataGridView_Wless;
        // Column 3 shows the directory name here, which the extension page stored as DESK above.
        // This part therefore depends on that register having run first, and on row 0 being port
        // 101 on both pages.
        w.SetValue(0, 3, "NOT A NAME");
        w.SetValue(0, "clmName1", "CALL");
        w.SetValue(0, "clmName8", "EIGHTH-BUTTON");
        f.button5.PerformClick();
        const T_WIRELESSNAME_APL rec = wireless(101);
        EXPECT_EQ(text_of(rec.name, 21), "DESK") << "the directory name stays";
        EXPECT_EQ(text_of(rec.button_name[0], 9), "CALL");
        // The column clmName8 is button_name[7]. Eight characters fit, so EIGHTH-BUTTON is cut to
        // EIGHTH-B.
        EXPECT_EQ(text_of(rec.button_name[7], 9), "EIGHTH-B");
        EXPECT_EQ(w.Value(0, 3), "DESK");
    });
}

TEST_P(ListPagesTest, DeletingEmptiesExactlyTheCheckedRowsOfEachKind) {
    T_PHONEBOOK_APL e{};
    // The phone book's entries go straight into the store before the editor opens; the other kinds
    // get the same texts through their grids in the loop below.
    for (int n : {0, 1, 2}) {
        std::snprintf(e.name, sizeof e.name, "E%d", n);
        sys_tel_set_ko(n, &e);
    }
    // Entry 0 stands in terminal 101's My phone book; emptied, it leaves it.
    use_cnt[0].entry[0] = 0;
    use_cnt[0].count = 1;
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        fw::EventArgs args;
        struct Case {
            KindNode node;
            fw::GridView& grid;
            int text_column;
            fw::Button* regist;  // writes the texts typed first; none for the phone book
        };
        for (const Case& c : {Case{node_book, f.dataGridView1, pbcol::name, nullptr},
                              Case{node_group, f.dataGridView_Group, 2, &f.button10},
                              Case{node_class, f.dataGridView_Aite, 2, &f.button16},
                              Case{node_phrase, f.dataGridView_Add, 2, &f.button24},
                              Case{node_naisen, f.dataGridView_Naisen, 3, &f.button25},
                              Case{node_tokuban, f.dataGridView_Tokuban, 3, &f.button32},
                              Case{node_wireless, f.dataGridView_Wless, 4, &f.button5}}) {
            open_kind(f, c.node);
            fw::GridView& g = c.grid;
            if (c.regist) {
                for (int r = 0; r < 3; ++r) g.SetValue(r, c.text_column, "E" + std::to_string(r));
                // Registering first puts the texts in the store, so the delete has something
                // stored to empty and phrase(2) below can still find E1.
                c.regist->PerformClick();
            }
            // Row 1 stays unchecked between two checked rows, so a delete that took the whole run
            // from first to last would show.
            g.SetChecked(0, 0, true);
            g.SetChecked(2, 0, true);
            // The handler is called directly and the call names no kind, so the page has to be
            // selected by open_kind beforehand.
            b.OnBnClickedDel(f.self(), args);
            EXPECT_EQ(g.Value(0, c.text_column), "") << g.Name();
            EXPECT_EQ(g.Value(1, c.text_column), "E1") << g.Name();
            EXPECT_EQ(g.Value(2, c.text_column), "") << g.Name();
        }
        EXPECT_EQ(phrase(1), "");
        EXPECT_EQ(phrase(2), "E1");
        EXPECT_EQ(std::string(stored_name(0)), "");
        EXPECT_EQ(std::string(stored_name(1)), "E1");
        // A slot of -1 is free, and the count has to go from 1 to 0 along with it.
        EXPECT_EQ(use_cnt[0].entry[0], -1);
        EXPECT_EQ(use_cnt[0].count, 0);
    });
}

VQ_ALL_MODEL_SIZES(ListPagesTest);

}  // namespace
