// The search over the whole phone book: the criteria's patterns, the
// condition dialog, the pages of hits, and the editor around them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/model_size.h"
#include "datastore/pbook_store.h"
#include "framework/text.h"
#include "phonebook/cut_marks.h"
#include "phonebook/pbook_search.h"
#include "tests/phonebook/editor_fixture.h"

namespace {

using fw::sjis;

// Writes the whole entry from a zeroed record, so whatever the call leaves out is blanked, and the
// class is 1 unless given. The copies stop one byte short of each field to keep the terminator.
void store(int n, const std::string& name, const char* tel1 = "", const char* tel2 = "", int cls = 1) {
    T_PHONEBOOK_APL rec{};
    std::memcpy(rec.name, name.data(), std::min(name.size(), sizeof rec.name - 1));
    std::strncpy(rec.tel_no1, tel1, sizeof rec.tel_no1 - 1);
    std::strncpy(rec.tel_no2, tel2, sizeof rec.tel_no2 - 1);
    rec.partner_class = static_cast<std::uint8_t>(cls);
    sys_tel_set_ko(n, &rec);
}

std::string stored_name(int n) {
    T_PHONEBOOK_APL rec{};
    sys_tel_get_ko(n, &rec);
    return std::string(rec.name, strnlen(rec.name, sizeof rec.name));
}

// Every hit the form keeps, by entry number.
std::vector<int> hits(const DialbookForm& f) {
    // The form keeps the hits as pages of 100 rows: hit 250 is page 2, row 50.
    std::vector<int> out;
    for (int i = 0; i < f.SearchHitCount(); ++i) out.push_back(f.GetNo_SearchResultsList(i / 100, i % 100));
    return out;
}

class SearchTest : public EditorTest {
protected:
    // The base SetUp loads the factory image, so it must run first or it would replace these
    // entries. Several entries are near misses for another's criterion, such as 13 beside 12.
    // Entry 18 has no name, so only its number or class can find it.
    void SetUp() override {
        EditorTest::SetUp();
        store(10, sjis("田中一郎"), "0112345");
        store(11, sjis("山田太郎"), "0223", "0312345");
        store(12, "a.bc");
        store(13, "axb");
        store(14, sjis("田|花"));
        store(15, sjis("ソラ"), "0301");
        store(16, sjis("ポスト|"));
        store(17, sjis("(株)北"));
        store(18, "", "0999", "", 5);
        store(19, "0123", "0123");
    }
};

// Names match from their start, so 田 finds 10 and 14 but not 11, where it is the second character.
// `_` stands for one character and `%` for any run, even an empty one: _田 finds 11, %田 finds 10,
// 11 and 14. A dot is literal, so a.b misses axb. Either telephone number may match, 03 finding 11
// by its second, but there `%` is no wildcard: 0%3 finds nothing although 0123 is stored.
TEST_P(SearchTest, CriteriaFindTheirEntries) {
    struct Case {
        std::string name, rubi, tel, cls;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"a.b", "", "", "", {12}},
        {sjis("田|"), "", "", "", {14}},
        {sjis("田%"), "", "", "", {10, 14}},
        {sjis("田"), "", "", "", {10, 14}},
        {sjis("_田"), "", "", "", {11}},
        {sjis("%田"), "", "", "", {10, 11, 14}},
        {sjis("ソ"), "", "", "", {15}},
        {sjis("ポスト|"), "", "", "", {16}},
        {"(", "", "", "", {17}},
        {"", "", "03", "", {11, 15}},
        {"", "", "0%3", "", {}},
        {"", "", "01", "", {10, 19}},
        {sjis("田中"), "", "", sjis("05:"), {10, 18}},
    };
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        for (const Case& c : cases) {
            // The texts are escaped before they are passed in, the class is not. The criteria
            // widen each other: in the last case 田中 finds 10, and class 05 adds the nameless 18.
            b.SetSearchData(f, EscapeCriterion(c.name, 20), EscapeCriterion(c.rubi, 20), EscapeCriterion(c.tel, 24), c.cls);
            EXPECT_EQ(hits(f), c.found) << fw::shown_text(c.name) << " / " << c.tel << " / " << c.cls;
            EXPECT_EQ(b.m_nSetMode, kind_search);
        }
    });
}

TEST(SearchEscape, OperatorsAreEscapedAndTrailBytesAreNot) {
    EXPECT_EQ(EscapeCriterion("a.b*c|(d)", 20), "a\\.b\\*c\\|\\(d\\)");
    // `%` and `_` are the criterion's own wildcards, so they must pass through unescaped.
    EXPECT_EQ(EscapeCriterion("%_x", 20), "%_x");
    // ソ and ポ end in the bytes of '\' and '|'.
    EXPECT_EQ(EscapeCriterion(sjis("ソポ|"), 20), sjis("ソポ") + "\\|");
    // A two-byte character that would pass the limit is dropped whole.
    EXPECT_EQ(EscapeCriterion("0123456789012345678" + sjis("田"), 20), "0123456789012345678");
}

TEST_P(SearchTest, NoCriterionListsEveryEntryOnAHundredPages) {
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        b.SetSearchData(f, "", "", "", "");
        EXPECT_EQ(f.SearchHitCount(), 10000);
        EXPECT_EQ(f.dataGridView1.RowCount(), 100);
        EXPECT_FALSE(f.btnPrev.Enabled());
        EXPECT_TRUE(f.btnNext.Enabled());
        f.btnPrev.PerformClick();  // the bridge keeps page 0 as well
        EXPECT_EQ(b.m_nSearchPage, 0);
        // From page 0, 99 clicks reach the last page, whose row 99 is entry 99 * 100 + 99 = 9999.
        for (int i = 0; i < 99; ++i) f.btnNext.PerformClick();
        EXPECT_EQ(b.m_nSearchPage, 99);
        EXPECT_EQ(f.dataGridView1.Value(99, pbcol::number), "9999");
        EXPECT_FALSE(f.btnNext.Enabled());
        f.btnNext.PerformClick();
        EXPECT_EQ(b.m_nSearchPage, 99);
        EXPECT_EQ(f.dataGridView1.Value(0, pbcol::number), "9900");
        // A page read again shows the store as it is now.
        store(9901, "LATE");
        f.btnPrev.PerformClick();
        f.btnNext.PerformClick();
        EXPECT_EQ(f.dataGridView1.Value(1, pbcol::name), "LATE");
    });
}

TEST_P(SearchTest, TheDialogRunsTheSearchAndTheEditorListsTheHits) {
    // Entry 11 is cut (pending) before the search.
    ui.check_cell("dataGridView1", 11, "Column1", true).click("btnCut").click("btnSel");
    ui.press(CTelFindDlg::IDC_CHECK_NAME).type(CTelFindDlg::IDC_EDIT_NAME, sjis("%田")).press(fw::IDOK);
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        const auto shown = ui.shown();
        bool asked = false;
        for (const auto& s : shown) asked = asked || (s.dialog == 392 && s.caption == sjis("選択表示"));
        EXPECT_TRUE(asked);
        EXPECT_EQ(hits(f), (std::vector<int>{10, 11, 14}));
        EXPECT_EQ(b.m_nSetMode, kind_search);
        EXPECT_FALSE(f.cmbUse.Enabled());
        EXPECT_EQ(f.cmbUse.SelectedIndex(), -1);
        EXPECT_EQ(f.treeView2.SelectedIndex(), -1);

        fw::GridView& g = f.dataGridView1;
        // The hits stand in entry order, so the cut entry 11 is row 1. The checks below address
        // that row by index and would mean nothing on another one, hence the ASSERT.
        ASSERT_EQ(g.Value(1, pbcol::number), "0011");
        EXPECT_TRUE(g.ReadOnly(1, pbcol::name));
        EXPECT_EQ(g.BackColor(1, pbcol::name), fw::Gray);
        EXPECT_EQ(g.BackColor(1, pbcol::phrase2), fw::Gray);
        EXPECT_TRUE(g.user_check(1, pbcol::check, true)) << "the check box of a cut row still works";
        EXPECT_FALSE(g.ReadOnly(0, pbcol::name));

        // 登録 writes the rows on show and nothing else.
        g.SetValue(0, pbcol::name, "RENAMED");
        f.btnRegist.PerformClick();
        EXPECT_EQ(stored_name(10), "RENAMED");
        EXPECT_EQ(stored_name(12), "a.bc");
        EXPECT_EQ(stored_name(17), sjis("(株)北"));
        EXPECT_EQ(f.treeView2.SelectedIndex(), -1);
    });
}

TEST_P(SearchTest, CancelSearchesNothing) {
    ui.click("btnSel");
    ui.press(fw::IDCANCEL);
    run_editor([&](CDialbookFormManage& b, DialbookForm& f) {
        EXPECT_EQ(b.m_nSetMode, kind_dialbook);
        EXPECT_EQ(f.SearchHitCount(), 0);
    });
}

// The search tests run on the small size only, with model_size_name supplying the suffix of each
// test's name.
INSTANTIATE_TEST_SUITE_P(Small, SearchTest, ::testing::Values(model_size_s), model_size_name);

}  // namespace
