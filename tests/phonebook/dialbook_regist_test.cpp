// Writing a page of the editor back (登録): the My-phone-book limit, the
// duplicate message, the uses of a block, the search results, and the marks
// of cut and paste that empty moved entries at the register.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/directory.h"
#include "datastore/model_size.h"
#include "datastore/pbook_store.h"
#include "framework/text.h"
#include "image/image.h"
#include "phonebook/cut_marks.h"
#include "phonebook/pbook_texts.h"
#include "tests/phonebook/editor_fixture.h"

namespace {

using fw::sjis;

// Names the first number over the limit: row 5 of block 11 is number 1105, the 31st entry of
// terminal 101 in the test that uses this text.
const std::string limit_text_1105 =
    sjis("マイ電話帳の件数制限(30件)を超えているため登録できません。\n登録内容を確認してください。\n"
         "短縮番号1105番は件数制限をオーバーしています。");
// The same text appears in two cases: when the page is refused and when it is stored despite the
// warning.
const std::string wrong_use_text = sjis("用途またはマイ電話帳登録電話機が正しくない短縮番号があります。\n登録内容を確認してください。");

// Stores an entry through the checked writer, so the My phone books follow.
void store_entry(int n, const char* name, const char* tel, int terminal = 0) {
    // The record starts as zeros and each copy stops one byte short of its field, so name and
    // number stay terminated even when the text is too long.
    T_PHONEBOOK_APL rec{};
    std::strncpy(rec.name, name, sizeof rec.name - 1);
    std::strncpy(rec.tel_no1, tel, sizeof rec.tel_no1 - 1);
    rec.mytel_no = static_cast<std::uint16_t>(terminal);
    rec.partner_class = 1;
    // The flag is down for this one write and is then set to 1, whatever it was before. The tests
    // use this helper to put one telephone number in many entries, as with the 25 of terminal 101
    // in the limit test.
    g_nTelNumChk = 0;
    sys_tel_set_use_chk_ko(n, &rec, 0);
    g_nTelNumChk = 1;
}

// Reads the entry afresh from the store, so a check on it sees what was written and not what the
// grid holds. An emptied entry is recognised by a name whose first byte is 0.
T_PHONEBOOK_APL stored(int n) {
    T_PHONEBOOK_APL rec{};
    sys_tel_get_ko(n, &rec);
    return rec;
}

// Lists the numbers that the My phone book of a terminal holds. Terminals count from 101, so 102
// is record 1, and a smaller number would index outside the table. Used slots may lie anywhere
// between free ones (-1), hence the filter and the sort. The record's own count is checked against
// the used slots on each call.
std::vector<int> book_of(int terminal) {
    const T_MYTEL_USE& r = use_cnt[static_cast<std::size_t>(terminal - 101)];
    std::vector<int> out;
    for (std::int32_t e : r.entry)
        if (e != -1) out.push_back(e);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(r.count, static_cast<int>(out.size())) << "terminal " << terminal;
    return out;
}

// A slot of -1 is free. Number 0 is a real entry, so zero could not serve as the mark.
bool all_free(const CutList& l) { return std::all_of(l.begin(), l.end(), [](std::int32_t v) { return v == -1; }); }

// Selecting the node is what loads the block. Row r of block b is number b * 100 + r, so row 5 of
// block 11 is 1105; the tests below rely on this when they compare rows with stored numbers.
void open_block(DialbookForm& f, int block) { f.treeView2.Select(f.treeView2.Node(block)); }

// Without a terminal the cell keeps what it had, which is how rows are typed in blocks that are
// not My phone books.
void type_row(fw::GridView& g, int row, const char* name, const char* tel, const char* terminal = nullptr) {
    g.SetValue(row, pbcol::name, name);
    g.SetValue(row, pbcol::tel1, tel);
    if (terminal) g.SetValue(row, pbcol::mytel, terminal);
}

// Takes the texts as displayed, so that a row can be compared before and after a register has
// refreshed it.
std::vector<std::string> texts_of(const fw::GridView& g, int row) {
    std::vector<std::string> out;
    for (int c = 0; c < g.ColumnCount(); ++c) out.push_back(g.DisplayText(row, c));
    return out;
}

// Sets the box of each row either way, so checks left by an earlier step do not join the next cut
// or paste. Column 0 is the check column.
void check_only(fw::GridView& g, std::vector<int> rows) {
    for (int r = 0; r < g.RowCount(); ++r) g.SetChecked(r, 0, std::find(rows.begin(), rows.end(), r) != rows.end());
}

// Rows of a directory grid (check, number, extension, name, reading), as
// its list filler would show them.
void fill_directory_grid(fw::GridView& g, int first, int count) {
    // Fills just the number and name columns. The names follow the same "N" plus number pattern
    // that the large test stores, so after a paste a name tells which number it came from.
    g.SetRowCount(count);
    for (int i = 0; i < count; ++i) {
        g.SetValue(i, 1, std::to_string(first + i));
        g.SetValue(i, 3, "N" + std::to_string(first + i));
    }
}

// The length is bounded by the field, as a name that fills it would have no terminator.
std::string directory_name(int kind, int n) {
    T_ICMNAME_APL rec{};
    eah_tel_get_ko(kind, n, &rec);
    return std::string(rec.name, strnlen(rec.name, sizeof rec.name));
}

void store_directory_name(int kind, int n, const char* name) {
    T_ICMNAME_APL rec{};
    std::strncpy(rec.name, name, sizeof rec.name - 1);
    eah_tel_set_ko(kind, n, &rec);
}

// The limits and lists of these tests are the same on every model.
class RegistTest : public EditorTest {};

// Use 99 makes a block a My phone book. Terminal 101 starts with 25 entries in block 10, so five
// more in block 11 reach 30 exactly and pass, and the sixth is refused. The refused page also
// carries an edit and a pending move, to show that a refusal leaves the store and the marks as
// they were.
TEST_P(RegistTest, TheLimitOfThirtyRefusesTheWholePageAndKeepsCutEntries) {
    SetUse(10, 99);
    SetUse(11, 99);
    for (int i = 0; i < 25; ++i) store_entry(1000 + i, "Other", "0311110000", 101);
    store_entry(1150, "Moved", "0322220000", 102);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        open_block(f, 11);
        for (int r = 0; r < 5; ++r) type_row(g, r, "Mine", ("03900000" + std::to_string(10 + r)).c_str(), "101");
        f.btnRegist.PerformClick();
        EXPECT_TRUE(ui.message_boxes().empty()) << "30 entries are allowed";
        EXPECT_EQ(book_of(101).size(), 30u);
        EXPECT_TRUE(f.IsWindowEnabled());

        // The sixth, an edit of a stored one and a paste are all refused.
        type_row(g, 5, "Sixth", "0390000099", "101");
        g.SetValue(0, pbcol::name, "Edited");
        // Row 50 is the stored entry 1150 and row 60 stands for 1160. The paste is what puts 1150
        // into m_cut_number; its source is to be emptied when the page is registered.
        check_only(g, {50});
        f.btnCut.PerformClick();
        check_only(g, {60});
        f.btnPast.PerformClick();
        ASSERT_EQ(m_cut_number[0], 1150);
        f.btnRegist.PerformClick();
        const auto boxes = ui.message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, limit_text_1105);
        EXPECT_EQ(boxes[0].caption, sjis("エラー"));
        EXPECT_EQ(boxes[0].icon(), static_cast<unsigned>(fw::MB_ICONWARNING));
        EXPECT_EQ(boxes[0].style & (fw::MB_SETFOREGROUND | fw::MB_TOPMOST), static_cast<unsigned>(fw::MB_SETFOREGROUND | fw::MB_TOPMOST));
        EXPECT_EQ(boxes[0].dialog, f.GetTemplate().id);
        EXPECT_EQ(std::string(stored(1105).name), "");
        EXPECT_EQ(std::string(stored(1100).name), "Mine");
        EXPECT_EQ(g.Value(0, pbcol::name), "Edited") << "the grid keeps the edits";
        EXPECT_EQ(std::string(stored(1150).name), "Moved") << "the cut entry is not emptied by a refused register";
        EXPECT_EQ(book_of(102), std::vector<int>{1150});
        // The number kept for the message and the trial counts are reset even after a refusal.
        // Left over, they would be added to the next register, and the mended page below would be
        // refused again.
        EXPECT_EQ(g_errMyTelOverNum, -1);
        for (const T_MYTEL_USE& r : tmp_use_cnt) {
            ASSERT_EQ(r.count, 0);
            ASSERT_TRUE(std::all_of(std::begin(r.entry), std::end(r.entry), [](std::int32_t e) { return e == -1; }));
        }

        // Mended, the same register moves the entry and stores the page.
        g.SetValue(5, pbcol::mytel, "102");
        f.btnRegist.PerformClick();
        EXPECT_EQ(ui.message_boxes().size(), 1u);
        EXPECT_EQ(std::string(stored(1160).name), "Moved");
        EXPECT_EQ(stored(1150).name[0], 0);
        // An emptied entry is not all zeros: its partner class is 1.
        EXPECT_EQ(stored(1150).partner_class, 1);
        EXPECT_EQ(book_of(102), (std::vector<int>{1105, 1160}));
        EXPECT_EQ(std::string(stored(1100).name), "Edited");
    });
}

// The page itself holds all 30 entries of terminal 101. If the rows were added to what is already
// stored, the count would be 60 and the register would be refused, so a page's own old entries
// must be left out before its rows are counted. Registering twice shows that the count does not
// grow.
TEST_P(RegistTest, APageWrittenAgainCountsItsOwnEntriesOnce) {
    SetUse(10, 99);
    SetUse(11, 99);
    for (int i = 0; i < 30; ++i) store_entry(1100 + i, "Own", ("0355" + std::to_string(100000 + i)).c_str(), 101);
    // Terminal 102 has room for exactly one more, so moving a row to it passes only if that row is
    // counted once.
    for (int i = 0; i < 29; ++i) store_entry(1000 + i, "Else", ("0366" + std::to_string(100000 + i)).c_str(), 102);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        open_block(f, 11);
        f.btnRegist.PerformClick();
        f.btnRegist.PerformClick();
        EXPECT_TRUE(ui.message_boxes().empty());
        EXPECT_EQ(book_of(101).size(), 30u);
        // Moved to a terminal with 29: it counts for that terminal only.
        f.dataGridView1.SetValue(3, pbcol::mytel, "102");
        f.btnRegist.PerformClick();
        EXPECT_TRUE(ui.message_boxes().empty());
        EXPECT_EQ(book_of(101).size(), 29u);
        EXPECT_EQ(book_of(102).size(), 30u);
        EXPECT_EQ(stored(1103).mytel_no, 102);
    });
}

TEST_P(RegistTest, DuplicateNumbersAreStoredAndReportedLowerFirst) {
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        // The higher row is typed first, so the order in the message comes from the numbers and
        // not from the order of typing. The message is a warning: both entries are stored.
        type_row(f.dataGridView1, 17, "B", "0312345678");
        type_row(f.dataGridView1, 3, "A", "0312345678");
        f.btnRegist.PerformClick();
        ASSERT_EQ(ui.message_boxes().size(), 1u);
        EXPECT_EQ(ui.message_boxes()[0].text, sjis("短縮番号0003番と0017番が重複して登録されています。\n"
                                                   "このままファイルの保存やデータ書込も可能ですが確認してください。"));
        EXPECT_EQ(std::string(stored(3).tel_no1), "0312345678");
        EXPECT_EQ(std::string(stored(17).tel_no1), "0312345678");
    });
}

// The rows name terminals although the stored block is not yet a My phone book. They are accepted
// because the use chosen in the box is taken together with the page.
TEST_P(RegistTest, AnEmptyBlockTakesItsNewUseWithTheRowsTypedInIt) {
    SetUse(6, 99);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        open_block(f, 5);
        // The last item of the use box is the My phone book, stored as 99.
        f.cmbUse.SetSelectedIndex(use_box_items - 1);
        type_row(g, 0, "Sato", "0311112222", "101");
        type_row(g, 1, "Kato", "0311113333", "102");
        f.btnRegist.PerformClick();
        EXPECT_TRUE(ui.message_boxes().empty());
        EXPECT_EQ(GetUse(500), 99);
        EXPECT_EQ(stored(500).mytel_no, 101);
        EXPECT_EQ(book_of(101), std::vector<int>{500});
        EXPECT_EQ(book_of(102), std::vector<int>{501});
        EXPECT_EQ(f.treeView2.SelectedIndex(), 5);
        EXPECT_EQ(f.treeView2.Node(5)->Text(), sjis("M0500～0599(マイ電話帳)"));

        // Back from use 99: typed dial types are kept.
        open_block(f, 6);
        // Block 6 has use 99 but no entries, and its use box is open to change. Item 3 is stored
        // as use 3.
        EXPECT_TRUE(f.cmbUse.Enabled());
        f.cmbUse.SetSelectedIndex(3);
        type_row(g, 0, "Ito", "0311114444");
        g.SetValue(0, pbcol::kind1, sjis("携帯電話"));
        f.btnRegist.PerformClick();
        EXPECT_EQ(GetUse(600), 3);
        // The dial type typed as text comes back as its code, 2, and outside a My phone book the
        // terminal is stored as 0.
        EXPECT_EQ(stored(600).kind[0], 2);
        EXPECT_EQ(stored(600).mytel_no, 0);
    });
}

// The record is written directly to the store, so it can hold values the grid would not offer.
// Registering the page then shows which fields come through unchanged and which are altered on the
// way.
TEST_P(RegistTest, RowValuesAsStored) {
    T_PHONEBOOK_APL rec{};
    std::strcpy(rec.name, "Abe");
    std::strcpy(rec.tel_no1, "0312340000");
    rec.kind[0] = 7;
    rec.group[0] = 5;
    rec.partner_class = 4;
    rec.addinfo_mode = 3;
    rec.addinfo_phrase1 = 12;
    sys_tel_set_ko(40, &rec);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        // Choosing no additional information clears the phrase as well: mode 3 with phrase 12 ends
        // as 0 and 0. The group and partner class of the same row are not touched and keep 5 and
        // 4.
        g.SetValue(40, pbcol::mode, sjis("付加情報なし"));
        g.SetValue(41, pbcol::name, "Mode");
        g.SetValue(41, pbcol::mode, sjis("前着信履歴"));
        f.btnRegist.PerformClick();
        const T_PHONEBOOK_APL a = stored(40);
        EXPECT_EQ(a.kind[0], 0) << "dial type 7 is written as 0";
        EXPECT_EQ(a.group[0], 5);
        EXPECT_EQ(a.partner_class, 4);
        EXPECT_EQ(a.addinfo_mode, 0);
        EXPECT_EQ(a.addinfo_phrase1, 0);
        EXPECT_EQ(stored(41).addinfo_mode, 2);
    });
}

TEST_P(RegistTest, RowsTheUseOrTheModelRefuseGiveTheirOwnMessage) {
    // Written straight into the table instead of through SetUse.
    sys_p121[20] = 50;  // a use that programme 121 no longer takes, as a loaded image may hold
    SetUse(30, 99);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        // A terminal of a larger model: nothing is written.
        open_block(f, 30);
        // Terminal 164 does not exist on the small model. Row 1 is valid by itself, yet it is not
        // written either, since one refused row holds back the page, and the grid keeps what was
        // typed.
        type_row(g, 0, "Far", "0399990000", "164");
        type_row(g, 1, "Near", "0399990001", "101");
        f.btnRegist.PerformClick();
        EXPECT_EQ(stored(3001).name[0], 0);
        EXPECT_EQ(g.Value(0, pbcol::name), "Far");
        // A use with no entries: stored all the same, and said so.
        open_block(f, 20);
        // No item of the box stands for use 50, so nothing is selected. The register must then
        // leave the use alone and not store a value taken from the empty selection.
        EXPECT_EQ(f.cmbUse.SelectedIndex(), -1);
        type_row(g, 0, "Odd", "0399990002");
        f.btnRegist.PerformClick();
        EXPECT_EQ(GetUse(2000), 50) << "a use without an item stays";
        EXPECT_EQ(std::string(stored(2000).name), "Odd");
        const auto boxes = ui.message_boxes();
        ASSERT_EQ(boxes.size(), 2u);
        for (const fw::Shown& b : boxes) EXPECT_EQ(b.text, wrong_use_text);
    });
}

// A page of hits mixes numbers from several blocks, so each row is written to the number it shows
// and nothing is derived from a selected block.
TEST_P(RegistTest, SearchResultsWriteOnlyTheHitsAndRefreshTheirRows) {
    store_entry(250, "Hit", "0312121212");
    store_entry(7001, "Other", "0312121213");
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        // The page of hits as a search leaves it.
        f.treeView2.Select(nullptr);
        // The mode is held by both the bridge and the form, and the two are set alike. No tree
        // node is selected, as the hits belong to no single block.
        b.m_nSetMode = kind_search;
        f.m_SetMode = kind_search;
        b.m_bMyTelBlock = 0;
        b.m_bBlockEmpty = 1;
        // The box stands at My phone book on purpose of the check below: block 2 still has use 0
        // after the register, so the selection was not written.
        f.cmbUse.SetSelectedIndex(use_box_items - 1);
        g.ClearRows();
        for (int n : {250, 7001}) b.SetTelRow(g.AddRow(), n, stored(n));
        // The comma is stored as a space, so the refreshed row differs from what was typed.
        g.SetValue(0, pbcol::name, "Hit,New");
        g.SetChecked(1, 0, true);
        f.btnRegist.PerformClick();
        EXPECT_TRUE(ui.message_boxes().empty());
        EXPECT_EQ(std::string(stored(250).name), "Hit New");
        EXPECT_EQ(g.Value(0, pbcol::name), "Hit New") << "the row shows what was stored";
        EXPECT_FALSE(g.Checked(1, 0));
        EXPECT_EQ(GetUse(200), 0) << "no use is set";
        EXPECT_EQ(std::string(stored(7001).name), "Other");
        EXPECT_EQ(b.m_nSetMode, kind_search);
    });
}

// A cut goes through two lists. The cut button notes its sources in m_cut_number_work, a paste in
// another block hands them to m_cut_number, and the register empties those entries and frees the
// list.
TEST_P(RegistTest, ACutPastedInAnotherBlockEmptiesItsSourcesAtTheRegister) {
    SetUse(0, 99);
    SetUse(3, 99);
    store_entry(5, "Five", "0350000005", 101);
    store_entry(6, "Six", "0350000006", 101);
    store_entry(7, "Seven", "0350000007", 101);
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        check_only(g, {5, 6});
        f.btnCut.PerformClick();
        EXPECT_EQ(m_cut_number_work[0], 5);
        EXPECT_EQ(m_cut_number_work[1], 6);
        EXPECT_EQ(m_cut_number_work[2], -1);
        open_block(f, 3);
        // One checked row gives the place where the paste starts. The cut entries follow in order,
        // so 5 goes to 310 and 6 to 311.
        check_only(g, {10});
        f.btnPast.PerformClick();
        EXPECT_TRUE(all_free(m_cut_number_work));
        EXPECT_EQ(m_cut_number[1], 6);
        const std::vector<std::string> shown = texts_of(g, 11);
        f.btnRegist.PerformClick();
        EXPECT_TRUE(ui.message_boxes().empty());
        for (int n : {5, 6}) {
            EXPECT_EQ(stored(n).name[0], 0) << n;
            EXPECT_EQ(stored(n).partner_class, 1) << n;
        }
        // Entry 7 was not cut and stays. The two moved entries leave terminal 101 at their old
        // numbers and join it at the new ones, so its count is still three.
        EXPECT_EQ(book_of(101), (std::vector<int>{7, 310, 311}));
        EXPECT_EQ(std::string(stored(311).name), "Six");
        EXPECT_EQ(texts_of(g, 11), shown);
        EXPECT_TRUE(all_free(m_cut_number));
    });
}

// A mark that outlives its cut would delete a stored entry at some later register. Each part below
// drops or withholds the marks in a different way and then registers, to see that the source is
// still there. The parts share one editor session, so each uses a number of its own.
TEST_P(RegistTest, MarksThatAreDroppedDeleteNothing) {
    for (int n : {0, 1, 2, 3, 160}) store_entry(n, "Kept", ("0310000" + std::to_string(100 + n)).c_str());
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView1;
        auto cut_at = [&](int block, int row) {
            open_block(f, block);
            check_only(g, {row});
            f.btnCut.PerformClick();
        };
        auto paste_at = [&](int block, int row) {
            open_block(f, block);
            check_only(g, {row});
            f.btnPast.PerformClick();
        };
        auto name_of = [](int n) { return std::string(stored(n).name); };
        // Cut, copy, paste.
        cut_at(0, 0);
        // The copy replaces the cut, so the paste that follows puts a copy in 150 and entry 0
        // stays.
        f.btnCopy.PerformClick();
        paste_at(1, 50);
        EXPECT_TRUE(all_free(m_cut_number));
        f.btnRegist.PerformClick();
        EXPECT_EQ(name_of(0), "Kept");
        EXPECT_EQ(name_of(150), "Kept");
        // Cut, paste, Prev.
        cut_at(0, 1);
        paste_at(1, 51);
        EXPECT_EQ(m_cut_number[0], 1);
        // Prev leaves block 1 before the pasted row 51 was registered. Its mark must go with it,
        // or the register of block 0 would empty entry 1 while its copy was never stored.
        f.btnPrev.PerformClick();
        f.btnRegist.PerformClick();
        EXPECT_EQ(name_of(1), "Kept");
        // A second paste before the register records nothing.
        cut_at(0, 2);
        paste_at(1, 52);
        // Entry 160 belongs to the page being shown, and its mark is not added to that of entry 2.
        // The cut and paste are settled in the grid, so the register stores 170 along with the
        // earlier paste at 152.
        cut_at(1, 60);
        check_only(g, {70});
        f.btnPast.PerformClick();
        EXPECT_EQ(m_cut_number[0], 2);
        EXPECT_EQ(m_cut_number[1], -1);
        f.btnRegist.PerformClick();
        EXPECT_EQ(name_of(2), "");
        EXPECT_EQ(name_of(152), "Kept");
        EXPECT_EQ(name_of(170), "Kept") << "a move within the page is the page's own";
        // Esc clears both lists.
        cut_at(0, 3);
        paste_at(1, 53);
        // Number 180 holds no entry but is marked all the same. By now one list has a mark waiting
        // for the register and the other a fresh cut, so Esc has something to clear in each.
        cut_at(1, 80);
        EXPECT_EQ(m_cut_number[0], 3);
        EXPECT_EQ(m_cut_number_work[0], 180);
        f.PreTranslateKey(fw::Key::Escape);
        EXPECT_TRUE(all_free(m_cut_number) && all_free(m_cut_number_work));
        f.btnRegist.PerformClick();
        EXPECT_EQ(name_of(3), "Kept");
    });
}

// The special numbers and the wireless names are both checked against the lists ending in _T. A
// mark of 5 carried from one kind to the other could be applied to the wrong kind of entry, so
// changing the kind has to drop it.
TEST_P(RegistTest, ASpecialNumberCutIsNotDeletedAmongTheWirelessNames) {
    store_directory_name(0, 5, "Func");
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        f.treeView1.Select(f.treeView1.Node(0)->Node(5));
        // The rows start at number 0, so row and number agree and checking row 5 cuts number 5.
        fill_directory_grid(f.dataGridView_Tokuban, 0, 16);
        check_only(f.dataGridView_Tokuban, {5});
        f.btnTokubanCut.PerformClick();
        EXPECT_EQ(m_cut_number_work_T[0], 5);
        f.treeView1.Select(f.treeView1.Node(0)->Node(6));
        EXPECT_TRUE(all_free(m_cut_number_work_T)) << "another kind drops the cut";
        fw::GridView& w = f.dataGridView_Wless;
        w.SetRowCount(3);
        check_only(w, {0});
        f.btnWlessPast.PerformClick();
        f.button5.PerformClick();
        EXPECT_TRUE(all_free(m_cut_number_T));
    });
    EXPECT_EQ(directory_name(0, 5), "Func");
}

INSTANTIATE_TEST_SUITE_P(Small, RegistTest, ::testing::Values(model_size_s), model_size_name);

// The largest range of the directory has 128 rows.
class EditorLargeTest : public EditorTest {};

// The range 801 to 928 has 128 numbers and fills the mark lists to their last slot. No -1 is left
// to end them, so a loop over the marks must stop at the size of the list as well.
TEST_P(EditorLargeTest, AllRowsOfTheLargestRangeFitTheMarks) {
    for (int p = 801; p <= 928; ++p) store_directory_name(1, p, ("N" + std::to_string(p)).c_str());
    run_editor([&](CDialbookFormManage&, DialbookForm& f) {
        fw::GridView& g = f.dataGridView_Naisen;
        f.treeView1.Select(f.treeView1.Node(0)->Node(4));
        f.treeView2.Select(f.treeView2.Node(7));
        fill_directory_grid(g, 801, 128);
        for (int r = 0; r < 128; ++r) g.SetChecked(r, 0, true);
        f.btnNaisenCut.PerformClick();
        EXPECT_EQ(m_cut_number_work_N[0], 801);
        EXPECT_EQ(m_cut_number_work_N[127], 928);

        // Into a range of 64 rows they do not fit.
        f.treeView2.Select(f.treeView2.Node(0));
        fill_directory_grid(g, 101, 64);
        check_only(g, {0});
        // The refused paste hands over no marks, so the register click that follows deletes
        // nothing. The names read back are the first, the 64th (864, the last that would have
        // fitted) and the last.
        f.btnNaisenPast.PerformClick();
        EXPECT_TRUE(all_free(m_cut_number_N));
        f.button25.PerformClick();
        for (int p : {801, 864, 928}) EXPECT_EQ(directory_name(1, p), "N" + std::to_string(p));

        // Onto the same rows: every slot is taken, none is walked past.
        f.treeView2.Select(f.treeView2.Node(7));
        fill_directory_grid(g, 801, 128);
        for (int r = 0; r < 128; ++r) g.SetChecked(r, 0, true);
        f.btnNaisenCut.PerformClick();
        check_only(g, {0});
        // From row 0 the 128 entries fit exactly. Row 127 is 801 + 127 = 928, so its name shows
        // that the last slot was pasted too.
        f.btnNaisenPast.PerformClick();
        EXPECT_TRUE(std::none_of(m_cut_number_N.begin(), m_cut_number_N.end(), [](std::int32_t v) { return v == -1; }));
        EXPECT_EQ(g.Value(127, 3), "N928");
        f.button25.PerformClick();
        EXPECT_TRUE(all_free(m_cut_number_N) && all_free(m_cut_number_work_N));
    });
}

// Runs on the large model only.
INSTANTIATE_TEST_SUITE_P(Large, EditorLargeTest, ::testing::Values(model_size_l), model_size_name);

}  // namespace
