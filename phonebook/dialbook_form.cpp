/*
 * Builds the editor window's tree, columns and cell rules in the constructor and then runs its
 * local behaviour from events. Cut and copy put whole rows into taken_, which a paste reads and an
 * Esc or the next cut or copy discards. The tick marks of the shown grid are mirrored in select_,
 * and search results live in hits_, from which the phone-book grid is refilled one page at a time.
 * Code that unlocks or rewrites phone-book rows finishes with ApplyUseRule, because it first makes
 * cells plain white and editable regardless of the row's use.
 */
#include "phonebook/dialbook_form.h"

#include <algorithm>
#include <cstdio>

#include "phonebook/pbook_texts.h"
#include "platform/cp932.h"

using fw::CellKind;
using fw::sjis;

namespace {

const fw::DialogTemplate form_template{3000, sjis("電話帳エディタ"), {}};

// Only capital P and M pass; lower-case letters, spaces and brackets do not.
bool is_dial_char(char c) {
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == 'P' || c == '-' || c == 'M';
}

// Cell rules of the editor's texts.
fw::CellRule number_rule() {
    // The limit is 24 bytes, and an empty text passes the test, so a number can be cleared.
    return {24, [](std::string_view t) { return std::all_of(t.begin(), t.end(), is_dial_char); }};
}
// Readings: single-byte characters only (ASCII and half-width katakana).
fw::CellRule reading_rule(std::size_t bytes = 20) {
    // A CP932 lead byte marks a two-byte character, so one is enough to refuse the text. The cast
    // matters because char may be signed, and bytes from 0x80 up would then arrive negative.
    return {bytes, [](std::string_view t) {
                return std::none_of(t.begin(), t.end(), [](char c) { return cp932_is_lead(static_cast<unsigned char>(c)); });
            }};
}
// Limits the length only. It counts bytes, so 20 allows 10 double-byte characters or 20
// single-byte ones.
fw::CellRule name_rule(std::size_t bytes) { return {bytes, {}}; }
fw::CellRule phrase_rule() {
    return {3, [](std::string_view t) { return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }); }};
}

}  // namespace

// Touches only these seven columns and the terminal column. Name, reading, telephone numbers and
// line groups keep their state, so a caller that unlocks a cut row must reset those itself.
void ApplyUseRule(fw::GridView& grid, int row, bool my_tel) {
    for (int col : {pbcol::kind1, pbcol::kind2, pbcol::kind3, pbcol::partner, pbcol::mode, pbcol::phrase1, pbcol::phrase2}) {
        grid.SetReadOnly(row, col, my_tel);
        grid.SetBackColor(row, col, my_tel ? fw::Silver : fw::White);
    }
    grid.SetReadOnly(row, pbcol::mytel, !my_tel);
    grid.SetBackColor(row, pbcol::mytel, my_tel ? fw::White : fw::Silver);
}

std::vector<int> CheckedRows(const fw::GridView& grid) {
    std::vector<int> rows;
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (grid.Checked(r, 0)) rows.push_back(r);
    }
    return rows;
}

// The order matters: the use box is filled before the handlers are attached, so filling it cannot
// run OnUseChosen.
DialbookForm::DialbookForm() : Form(form_template) {
    build_tree();
    build_columns();
    std::vector<std::string> uses;
    for (int u = 0; u <= 20; ++u) {
        // The label takes 18 bytes in Shift-JIS (nine double-byte characters), so with two digits
        // and the terminator 21 of the 32 bytes are used.
        char text[32];
        std::snprintf(text, sizeof text, "%s%02d", sjis("グループ電話帳番号").c_str(), u);
        uses.emplace_back(text);
    }
    // Becomes item 21, after the groups 0 to 20. OnUseChosen depends on it being the last item.
    uses.push_back(sjis("マイ電話帳"));
    cmbUse.SetItems(std::move(uses));
    // Hides every page except the phone book's, which is therefore the one shown at first.
    // ShownGrid depends on one page being visible at a time.
    for (fw::Page* p : {&tableLayoutPanel_Group, &tableLayoutPanel_Aite, &tableLayoutPanel_Add, &tableLayoutPanel_Naisen,
                        &tableLayoutPanel_Tokuban, &tableLayoutPanel_Wless}) {
        p->SetVisible(false);
    }
    // The column indexes must follow the order in build_columns. Number columns are left out, so a
    // paste changes a row's contents and not its number.
    cut_pages_ = {
        {&dataGridView1, pbcol::name, {}},
        {&dataGridView_Naisen, 3, {3, 4}},
        {&dataGridView_Tokuban, 3, {3, 4}},
        {&dataGridView_Wless, 4, {4, 5, 6, 7, 8, 9, 10, 11}},
    };
    // Adds columns 2 to 17. The use column, 18, stays with the row, so pasted contents come under
    // the use rule of the row they land in.
    for (int c = pbcol::name; c <= pbcol::phrase2; ++c) cut_pages_[0].columns.push_back(c);
    attach_own_handlers();
}

void DialbookForm::build_tree() {
    fw::TreeNode& root = treeView1.Add("nodeRoot", sjis("電話帳関連データ"));
    // The order fixes the node names, and their digit is a position, not a list kind: nodeKind7 is
    // the wireless names, whose kind is 8.
    const char* kinds[] = {"電話帳データ", "外線グループ名", "相手区分名", "付加情報定型文", "内線番号・仮想内線番号", "特番",
                           "ワイヤレス呼出ボタン名称"};
    int n = 0;
    for (const char* k : kinds) root.Add("nodeKind" + std::to_string(++n), sjis(std::string("・") + k));
}

// Columns are addressed by position everywhere else, so the order of the AddColumn calls must
// match pbcol for the phone book and the literal indexes used for the other grids. The column
// names do not follow that order.
void DialbookForm::build_columns() {
    fw::GridView& g = dataGridView1;
    g.AddColumn(CellKind::Check, "Column1", sjis("選択"), 4);
    g.AddColumn(CellKind::Text, "Column2", sjis("短縮番号"), 6);
    g.AddColumn(CellKind::Text, "Column3", sjis("名前"), 20);
    g.AddColumn(CellKind::Text, "Column4", sjis("ヨミガナ"), 20);
    const char* digits[] = {"１", "２", "３"};
    const char* groups[] = {"Column8", "Column9", "Column10"};
    const char* kinds[] = {"Column11", "Column12", "Column13"};
    const char* tels[] = {"Column5", "Column6", "Column7"};
    // Each round adds number, line group and type, giving columns 4 to 6, 7 to 9 and 10 to 12. For
    // i = 1, the number lands at 7, which is pbcol::tel2.
    for (int i = 0; i < 3; ++i) {
        g.AddColumn(CellKind::Text, tels[i], sjis(std::string("電話番号") + digits[i]), 24);
        g.AddColumn(CellKind::List, groups[i], sjis(std::string("外線グループ番号") + digits[i]), 16);
        g.AddColumn(CellKind::List, kinds[i], sjis(std::string("番号種別") + digits[i]), 12);
    }
    g.AddColumn(CellKind::List, "Column14", sjis("相手区分"), 16);
    g.AddColumn(CellKind::List, sjis("マイ電話帳登録電話機"), sjis("マイ電話帳登録電話機"), 8);
    g.AddColumn(CellKind::List, "Column15", sjis("表示モード"), 12);
    g.AddColumn(CellKind::Text, "Column16", sjis("定型文１"), 5);
    g.AddColumn(CellKind::Text, "Column17", sjis("定型文２"), 5);
    g.AddColumn(CellKind::Text, "Column18", sjis("用途"), 4);
    g.SetColumnReadOnly(pbcol::number, true);
    g.SetColumnReadOnly(pbcol::use, true);
    g.SetColumnNumeric(pbcol::number, true);
    g.SetColumnRule(pbcol::name, name_rule(20));
    g.SetColumnRule(pbcol::reading, reading_rule());
    for (int c : {pbcol::tel1, pbcol::tel2, pbcol::tel3}) g.SetColumnRule(c, number_rule());
    for (int c : {pbcol::phrase1, pbcol::phrase2}) g.SetColumnRule(c, phrase_rule());
    const auto& types = dial_type_texts();
    for (int c : {pbcol::kind1, pbcol::kind2, pbcol::kind3}) g.SetColumnItems(c, fw::plain_items({types.begin(), types.end()}));
    const auto& modes = display_mode_texts();
    g.SetColumnItems(pbcol::mode, fw::plain_items({modes.begin(), modes.end()}));

    struct Simple {
        fw::GridView& grid;
        const char* check;
        const char* no_name;
        const char* no_heading;
        const char* text_name;
        const char* text_heading;
        std::size_t bytes;
    };
    // These three grids share one layout: check, read-only number, editable text. They differ only
    // in captions and in the byte limit of the text.
    for (const Simple& s : {Simple{dataGridView_Group, "dataGridViewCheckBoxColumn1", "clmGrpNo", "番号", "clmGrpName", "外線グループ名", 12},
                            Simple{dataGridView_Aite, "dataGridViewCheckBoxColumn2", "clmAiteNo", "番号", "clmAite", "相手区分名", 14},
                            Simple{dataGridView_Add, "dataGridViewCheckBoxColumn3", "clmAddNo", "項番", "clmAdd", "付加情報定型文", 20}}) {
        s.grid.AddColumn(CellKind::Check, s.check, sjis("選択"), 4);
        s.grid.AddColumn(CellKind::Text, s.no_name, sjis(s.no_heading), 5);
        s.grid.AddColumn(CellKind::Text, s.text_name, sjis(s.text_heading), 24);
        s.grid.SetColumnReadOnly(1, true);
        s.grid.SetColumnRule(2, name_rule(s.bytes));
    }
    struct Dir {
        fw::GridView& grid;
        const char* check;
        const char* prefix;
        const char* no_heading;
        const char* tel_heading;
    };
    // Both grids keep the name at 3 and the reading at 4, the columns that their cut pages move.
    for (const Dir& d : {Dir{dataGridView_Naisen, "dataGridViewCheckBoxColumn4", "clmNaisen", "収容位置", "内線番号"},
                         Dir{dataGridView_Tokuban, "dataGridViewCheckBoxColumn5", "clmTokuban", "機能番号", "番号"}}) {
        const std::string p = d.prefix;
        d.grid.AddColumn(CellKind::Check, d.check, sjis("選択"), 4);
        d.grid.AddColumn(CellKind::Text, p + "No", sjis(d.no_heading), 6);
        d.grid.AddColumn(CellKind::Text, p + "Tel", sjis(d.tel_heading), 8);
        d.grid.AddColumn(CellKind::Text, p + "Name", sjis("名前"), 20);
        d.grid.AddColumn(CellKind::Text, p + "Yomi", sjis("ヨミガナ"), 20);
        d.grid.SetColumnReadOnly(1, true);
        d.grid.SetColumnReadOnly(2, true);
        d.grid.SetColumnRule(3, name_rule(20));
        d.grid.SetColumnRule(4, reading_rule());
    }
    fw::GridView& w = dataGridView_Wless;
    w.AddColumn(CellKind::Check, "dataGridViewCheckBoxColumn6", sjis("選択"), 4);
    w.AddColumn(CellKind::Text, "clmNo", sjis("収容位置"), 6);
    w.AddColumn(CellKind::Text, "clmWlessTel", sjis("内線番号"), 8);
    w.AddColumn(CellKind::Text, "clmWlessName", sjis("名前"), 20);
    // The eight button names land at columns 4 to 11, which the wireless cut page lists one by
    // one. Eight bytes hold four double-byte characters.
    for (int i = 1; i <= 8; ++i) {
        const int c = w.AddColumn(CellKind::Text, "clmName" + std::to_string(i), sjis("ボタン名称") + std::to_string(i), 9);
        w.SetColumnRule(c, name_rule(8));
    }
    for (int c = 1; c <= 3; ++c) w.SetColumnReadOnly(c, true);

    const int port = dataGridView2.AddColumn(CellKind::Text, "dataGridViewTextBoxColumn1", sjis("収容位置"), 6);
    dataGridView2.AddColumn(CellKind::Text, "dataGridViewTextBoxColumn2", sjis("内線番号"), 8);
    dataGridView2.SetColumnNumeric(port, true);
    dataGridView2.SetColumnReadOnly(0, true);
    dataGridView2.SetColumnReadOnly(1, true);
}

void DialbookForm::attach_own_handlers() {
    // One handler serves four pages; the sender tells cut_page which page the button belongs to.
    for (fw::Button* b : {&btnCut, &btnNaisenCut, &btnTokubanCut, &btnWlessCut}) b->Click += [this](fw::View& s, fw::EventArgs&) { OnCut(s); };
    for (fw::Button* b : {&btnCopy, &btnNaisenCopy, &btnTokubanCopy, &btnWlessCopy}) b->Click += [this](fw::View& s, fw::EventArgs&) { OnCopy(s); };
    for (fw::Button* b : {&btnPast, &btnNaisenPast, &btnTokubanPast, &btnWlessPast}) b->Click += [this](fw::View& s, fw::EventArgs&) { OnPaste(s); };
    cmbUse.SelectedIndexChanged += [this](fw::View&, fw::EventArgs&) { OnUseChosen(); };
    KeyPress += [this](fw::View&, fw::EventArgs& e) { OnKey(e.key_char); };
    for (fw::GridView* g : {&dataGridView1, &dataGridView_Group, &dataGridView_Aite, &dataGridView_Add, &dataGridView_Naisen,
                            &dataGridView_Tokuban, &dataGridView_Wless}) {
        // The pointer g is captured by value, as the loop variable is gone when the event fires.
        g->CellValueChanged += [this, g](fw::View&, fw::EventArgs& e) { OnCheckChanged(*g, e.row, e.column); };
    }
}

// Returns the first grid that reports itself shown, or null if none does, so callers must test the
// result.
fw::GridView* DialbookForm::ShownGrid() {
    for (fw::GridView* g : {&dataGridView1, &dataGridView_Group, &dataGridView_Aite, &dataGridView_Add, &dataGridView_Naisen,
                            &dataGridView_Tokuban, &dataGridView_Wless}) {
        if (g->Shown()) return g;
    }
    return nullptr;
}

fw::Page& DialbookForm::KindPage(int kind) {
    switch (kind) {
    case kind_gaisen: return tableLayoutPanel_Group;
    case kind_aite: return tableLayoutPanel_Aite;
    case kind_addinfo: return tableLayoutPanel_Add;
    case kind_naisen: return tableLayoutPanel_Naisen;
    case kind_tokuban: return tableLayoutPanel_Tokuban;
    case kind_wireless: return tableLayoutPanel_Wless;
    // Reached by the phone book and by the search results, which share this page and its grid.
    default: return tableLayoutPanel1;
    }
}

// Sizes the array to the grid's current row count, or to zero when no grid is shown. It changes
// only the array; the check cells are left as they are.
void DialbookForm::SetAllSelectState() {
    const fw::GridView* g = ShownGrid();
    select_.assign(g ? static_cast<std::size_t>(g->RowCount()) : 0, true);
}

void DialbookForm::InitSelectArray() {
    const fw::GridView* g = ShownGrid();
    select_.assign(g ? static_cast<std::size_t>(g->RowCount()) : 0, false);
}

void DialbookForm::OnCheckChanged(fw::GridView& grid, int row, int column) {
    // Only ticks in the shown grid count, because select_ describes that grid alone. Negative rows
    // are refused before the index is converted to an unsigned type.
    if (column != 0 || &grid != ShownGrid() || row < 0) return;
    // Rows added since the array was last sized get an entry here, unselected until their own tick
    // arrives.
    if (static_cast<std::size_t>(row) >= select_.size()) select_.resize(static_cast<std::size_t>(grid.RowCount()), false);
    select_[static_cast<std::size_t>(row)] = grid.Checked(row, 0);
}

// ---- search hits ----

void DialbookForm::ClearSearchData() { hits_.clear(); }

void DialbookForm::SetSearchData(const std::vector<fw::GridCell>& row) { hits_.push_back(row); }

// With 250 hits, page 2 shows hits 200 to 249 and disables the next button, since 300 is not below
// 250. A negative page leaves the grid empty and both buttons disabled.
void DialbookForm::ShowSearchRows(int page) {
    const int count = SearchHitCount();
    dataGridView1.SuspendLayout();
    dataGridView1.ClearRows();
    for (int i = page * 100; page >= 0 && i < count && i < (page + 1) * 100; ++i) {
        const int row = dataGridView1.AddRow();
        dataGridView1.SetRow(row, hits_[static_cast<std::size_t>(i)]);
    }
    dataGridView1.ResumeLayout();
    btnPrev.SetEnabled(page > 0);
    btnNext.SetEnabled(page >= 0 && (page + 1) * 100 < count);
}

// Turns page and row into an index into hits_: page 2, row 5 is hit 205. The sum is made in long
// long so that a large page cannot overflow before the range check.
int DialbookForm::GetNo_SearchResultsList(int page, int row) const {
    const long long i = static_cast<long long>(page) * 100 + row;
    if (page < 0 || row < 0 || i >= SearchHitCount()) return -1;
    const auto& hit = hits_[static_cast<std::size_t>(i)];
    // A stored row may be too short to have a number cell; it counts as no hit.
    if (hit.size() <= static_cast<std::size_t>(pbcol::number)) return -1;
    return std::atoi(hit[pbcol::number].value.c_str());
}

void DialbookForm::Update_SearchResultsList(int page, int row, const std::vector<fw::GridCell>& new_row) {
    const long long i = static_cast<long long>(page) * 100 + row;
    if (page < 0 || row < 0 || i >= SearchHitCount()) return;
    hits_[static_cast<std::size_t>(i)] = new_row;
}

// ---- use box ----

void DialbookForm::OnUseChosen() {
    const int index = cmbUse.SelectedIndex();
    // Does nothing while the lock flag is set, outside the phone-book kind (search results
    // included), or with no item chosen.
    if (lockDataGridViewChanging || m_SetMode != kind_dialbook || index < 0) return;
    // The last item stands for My phone book; every other item's index is its use number, so item
    // 5 is written as "05".
    const int use = index == use_box_items - 1 ? use_my_phone_book : index;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", use);
    dataGridView1.SuspendLayout();
    for (int r = 0; r < dataGridView1.RowCount(); ++r) {
        dataGridView1.SetValue(r, pbcol::use, text);
        ApplyUseRule(dataGridView1, r, use == use_my_phone_book);
    }
    dataGridView1.ResumeLayout();
}

// ---- cut, copy and paste ----

const DialbookForm::CutPage* DialbookForm::cut_page(const fw::View& button) const {
    // A button sits in a button strip, and the strip in its page, so the page is two levels up.
    // The grid is a direct child of that page, which identifies the entry.
    const fw::View* page = button.parent() ? button.parent()->parent() : nullptr;
    for (const CutPage& p : cut_pages_) {
        if (p.grid->parent() == page) return &p;
    }
    return nullptr;
}

void DialbookForm::take(const CutPage& page, bool cut) {
    // Must come first: it unlocks the rows of an earlier cut, which would otherwise stay grey once
    // taken_ is overwritten.
    drop_taken();
    fw::GridView& g = *page.grid;
    taken_.grid = &g;
    taken_.cut = cut;
    taken_.columns = page.columns;
    g.SuspendLayout();
    for (int r : CheckedRows(g)) {
        taken_.numbers.push_back(g.Value(r, 1));
        // The row is copied before it is locked, so the stored cells do not carry the grey of this
        // cut. The whole row is kept, so that a paste can index it by column.
        std::vector<fw::GridCell> cells = g.Row(r);
        taken_.rows.push_back(std::move(cells));
        if (!cut) continue;
        for (int c : page.columns) {
            g.SetReadOnly(r, c, true);
            g.SetBackColor(r, c, fw::Gray);
        }
    }
    g.ResumeLayout();
    // With nothing ticked, the grid pointer and cut flag are cleared too, so Taken() is wholly
    // empty.
    if (taken_.rows.empty()) taken_ = {};
}

// Unlocks the cut rows that the grid still shows and forgets what was taken.
void DialbookForm::drop_taken() {
    // A copy locks nothing, so it is simply forgotten.
    if (taken_.cut && taken_.grid) {
        fw::GridView& g = *taken_.grid;
        g.SuspendLayout();
        for (int r = 0; r < g.RowCount(); ++r) {
            // Cut rows are found by the text of their number cell, not by row index, so they are
            // still recognised if the grid was refilled in another order.
            if (std::find(taken_.numbers.begin(), taken_.numbers.end(), g.Value(r, 1)) == taken_.numbers.end()) continue;
            for (int c : taken_.columns) {
                g.SetReadOnly(r, c, false);
                g.SetBackColor(r, c, fw::White);
            }
            // The loop above turned every moved column white and editable, including those that
            // the row's use keeps locked.
            if (&g == &dataGridView1) ApplyUseRule(g, r, g.Value(r, pbcol::use) == "99");
        }
        g.ResumeLayout();
    }
    taken_ = {};
}

void DialbookForm::OnCut(fw::View& sender) {
    if (const CutPage* p = cut_page(sender)) take(*p, true);
}

void DialbookForm::OnCopy(fw::View& sender) {
    if (const CutPage* p = cut_page(sender)) take(*p, false);
}

void DialbookForm::OnPaste(fw::View& sender) {
    // Cleared before any early return, so a refused paste never leaves the result of an earlier
    // one.
    m_bPastePlaced = false;
    const CutPage* p = cut_page(sender);
    // Only the grid the rows came from is accepted, as column indexes mean different things in
    // each grid.
    if (!p || taken_.rows.empty() || taken_.grid != p->grid) return;
    fw::GridView& g = *p->grid;
    const std::vector<int> checked = CheckedRows(g);
    if (checked.empty()) return;
    // The first ticked row is the target and the rest go below it in sequence; other ticks are
    // ignored.
    const int first = checked.front();
    const int n = static_cast<int>(taken_.rows.size());
    // All or nothing: 3 rows starting at row 98 of 100 would need 101, so nothing is changed.
    if (first + n > g.RowCount()) return;
    g.SuspendLayout();
    // Emptying comes before writing so that the ranges may overlap. Rows 3 and 4 pasted at 4 are
    // both cleared, then 4 and 5 are filled from the stored cells; the reverse order would wipe
    // row 4 again.
    if (taken_.cut) {
        // The cut rows still shown are emptied, so that the entries move.
        for (int r = 0; r < g.RowCount(); ++r) {
            if (std::find(taken_.numbers.begin(), taken_.numbers.end(), g.Value(r, 1)) == taken_.numbers.end()) continue;
            for (int c : p->columns) {
                const std::vector<fw::ListItem> items = g.Items(r, c);
                // A list cell goes back to its first choice; a text cell, or a list without
                // choices, becomes empty.
                g.SetValue(r, c, g.Column(c).kind == CellKind::List && !items.empty() ? items.front().value : std::string());
                g.SetReadOnly(r, c, false);
                g.SetBackColor(r, c, fw::White);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const int r = first + i;
        // Starts from the target's own row, so the check, number and other unmoved cells survive
        // SetRow.
        std::vector<fw::GridCell> cells = g.Row(r);
        for (int c : p->columns) {
            fw::GridCell moved = taken_.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
            // The stored cell may carry the lock and colour of its old row's use, so both are
            // reset and the rule is applied afresh below.
            moved.read_only = false;
            moved.back = fw::White;
            cells[static_cast<std::size_t>(c)] = std::move(moved);
        }
        g.SetRow(r, std::move(cells));
    }
    if (&g == &dataGridView1) {
        for (int r = 0; r < g.RowCount(); ++r) ApplyUseRule(g, r, g.Value(r, pbcol::use) == "99");
    }
    g.ResumeLayout();
    // A cut can be pasted once, while a copy stays available for more pastes.
    if (taken_.cut) taken_ = {};
    m_bPastePlaced = true;
}

void DialbookForm::OnKey(int key_char) {
    // Character 27 is Esc. It discards a copy as well as a cut.
    if (key_char == 27) drop_taken();
}
