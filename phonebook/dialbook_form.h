#pragma once
// The phone-book editor window: the kind tree and the range tree on the
// left, one page per list kind on the right (buttons above a grid), and the
// overview table of extension numbers in the second pane of the splitter.
// The bridge (CDialbookFormManage) fills it and attaches its handlers after
// the form's own.
//
// The form's own handlers: the cell rules of the grids; the use box writes
// the chosen use into every row of the page; cut, copy and paste move the
// contents of checked rows within a page; Esc drops what was taken.

#include <string>
#include <string_view>
#include <vector>

#include "framework/form.h"
#include "framework/grid.h"
#include "framework/page.h"
#include "framework/text.h"
#include "framework/tree.h"

// List kinds of the editor.
enum DialbookMenuKind : int {
    kind_dialbook = 1,   // phone book
    kind_gaisen = 2,     // outside-line group names
    kind_aite = 3,       // partner class names
    kind_addinfo = 4,    // additional-information phrases
    kind_naisen = 5,     // extension and virtual extension names
    kind_tokuban = 6,    // special numbers
    kind_search = 7,     // search results in the phone-book grid
    kind_wireless = 8,   // wireless call-button names
};

// Columns of the phone-book grid.
namespace pbcol {
inline constexpr int check = 0, number = 1, name = 2, reading = 3, tel1 = 4, group1 = 5, kind1 = 6, tel2 = 7,
                     group2 = 8, kind2 = 9, tel3 = 10, group3 = 11, kind3 = 12, partner = 13, mytel = 14,
                     mode = 15, phrase1 = 16, phrase2 = 17, use = 18;
}

// The use rule of a phone-book row: in a My-phone-book row (use 99) the
// dial types, the class, the display mode and the phrases are read-only and
// silver and the terminal editable and white; otherwise the reverse.
void ApplyUseRule(fw::GridView& grid, int row, bool my_tel);

// The rows of a grid whose check cell (column 0) is ticked.
std::vector<int> CheckedRows(const fw::GridView& grid);

// The rows of a page that a cut or a copy took.
struct TakenRows {
    fw::GridView* grid = nullptr;
    bool cut = false;
    std::vector<int> columns;                    // the columns moved
    std::vector<std::string> numbers;            // the number cell of each row
    std::vector<std::vector<fw::GridCell>> rows;  // their cells, as taken
};

class DialbookForm : public fw::Form {
public:
    DialbookForm();

    // Kind and state.
    DialbookMenuKind m_SetMode = kind_dialbook;
    bool m_bSerch = false;
    bool lockDataGridViewChanging = false;
    // Whether the last paste placed the taken rows.
    bool m_bPastePlaced = false;

    // Remembers every row of the shown grid as selected / none.
    void SetAllSelectState();
    void InitSelectArray();
    const std::vector<bool>& SelectArray() const { return select_; }

    // Search hits: rows of dataGridView1, kept in the order given, shown 100
    // to a page.
    void ClearSearchData();
    void SetSearchData(const std::vector<fw::GridCell>& row);
    void ShowSearchRows(int page);
    // The entry number of a hit, -1 past the last.
    int GetNo_SearchResultsList(int page, int row) const;
    void Update_SearchResultsList(int page, int row, const std::vector<fw::GridCell>& new_row);
    int SearchHitCount() const { return static_cast<int>(hits_.size()); }

    // What a cut or copy holds (empty when nothing).
    const TakenRows& Taken() const { return taken_; }
    // Forgets what a cut or copy took; cut rows still shown become editable.
    void DropTaken() { drop_taken(); }

    // The grid of the page shown.
    fw::GridView* ShownGrid();
    // The page of a list kind; the phone book's for any other value.
    fw::Page& KindPage(int kind);

    // ---- the parts ----
    fw::Splitter splitContainer1{*this, "splitContainer1", nullptr, 1180};
    fw::Page panelBody{*this, "panelBody", &splitContainer1.Panel1, fw::Page::Flow::Row};
    fw::Page panelTrees{*this, "panelTrees", &panelBody};
    fw::TreeView treeView1{*this, "treeView1", &panelTrees};
    fw::TreeView treeView2{*this, "treeView2", &panelTrees};
    fw::Page panelRight{*this, "panelRight", &panelBody};
    fw::StaticText label_t2content{*this, "label_t2content", &panelRight};

    // Phone book (also the search results).
    fw::Page tableLayoutPanel1{*this, "tableLayoutPanel1", &panelRight};
    fw::Page panelButtons1{*this, "panelButtons1", &tableLayoutPanel1, fw::Page::Flow::Row};
    fw::Button btnSelAll{*this, "btnSelAll", &panelButtons1, fw::sjis("全選択")};
    fw::Button btnUnSelAll{*this, "btnUnSelAll", &panelButtons1, fw::sjis("全解除")};
    fw::Button btnCut{*this, "btnCut", &panelButtons1, fw::sjis("切り取り")};
    fw::Button btnCopy{*this, "btnCopy", &panelButtons1, fw::sjis("コピー")};
    fw::Button btnPast{*this, "btnPast", &panelButtons1, fw::sjis("貼り付け")};
    fw::Button btnDel{*this, "btnDel", &panelButtons1, fw::sjis("削除")};
    fw::Button btnTOP{*this, "btnTOP", &panelButtons1, fw::sjis("先頭へ")};
    fw::Button btnTbl{*this, "btnTbl", &panelButtons1, fw::sjis("内線番号表")};
    fw::Button btnAddList{*this, "btnAddList", &panelButtons1, fw::sjis("定型文一覧")};
    fw::Button btnSel{*this, "btnSel", &panelButtons1, fw::sjis("検索")};
    fw::ComboList cmbUse{*this, "cmbUse", &panelButtons1};
    fw::Button btnPrev{*this, "btnPrev", &panelButtons1, fw::sjis("前へ")};
    fw::Button btnNext{*this, "btnNext", &panelButtons1, fw::sjis("次へ")};
    fw::Button btnRegist{*this, "btnRegist", &panelButtons1, fw::sjis("登録")};
    fw::GridView dataGridView1{*this, "dataGridView1", &tableLayoutPanel1};

    // Outside-line group names.
    fw::Page tableLayoutPanel_Group{*this, "tableLayoutPanel_Group", &panelRight};
    fw::Page panelButtonsGroup{*this, "panelButtonsGroup", &tableLayoutPanel_Group, fw::Page::Flow::Row};
    fw::Button button7{*this, "button7", &panelButtonsGroup, fw::sjis("全選択")};
    fw::Button button6{*this, "button6", &panelButtonsGroup, fw::sjis("全解除")};
    fw::Button btnTOP_Group{*this, "btnTOP_Group", &panelButtonsGroup, fw::sjis("先頭へ")};
    fw::Button btnTbl_Gaisen{*this, "btnTbl_Gaisen", &panelButtonsGroup, fw::sjis("内線番号表")};
    fw::Button button10{*this, "button10", &panelButtonsGroup, fw::sjis("登録")};
    fw::GridView dataGridView_Group{*this, "dataGridView_Group", &tableLayoutPanel_Group};

    // Partner class names.
    fw::Page tableLayoutPanel_Aite{*this, "tableLayoutPanel_Aite", &panelRight};
    fw::Page panelButtonsAite{*this, "panelButtonsAite", &tableLayoutPanel_Aite, fw::Page::Flow::Row};
    fw::Button button14{*this, "button14", &panelButtonsAite, fw::sjis("全選択")};
    fw::Button button13{*this, "button13", &panelButtonsAite, fw::sjis("全解除")};
    fw::Button btnTOP_Aite{*this, "btnTOP_Aite", &panelButtonsAite, fw::sjis("先頭へ")};
    fw::Button btnTbl_Aite{*this, "btnTbl_Aite", &panelButtonsAite, fw::sjis("内線番号表")};
    fw::Button button16{*this, "button16", &panelButtonsAite, fw::sjis("登録")};
    fw::GridView dataGridView_Aite{*this, "dataGridView_Aite", &tableLayoutPanel_Aite};

    // Additional-information phrases.
    fw::Page tableLayoutPanel_Add{*this, "tableLayoutPanel_Add", &panelRight};
    fw::Page panelButtonsAdd{*this, "panelButtonsAdd", &tableLayoutPanel_Add, fw::Page::Flow::Row};
    fw::Button button22{*this, "button22", &panelButtonsAdd, fw::sjis("全選択")};
    fw::Button button21{*this, "button21", &panelButtonsAdd, fw::sjis("全解除")};
    fw::Button btnTOP_Add{*this, "btnTOP_Add", &panelButtonsAdd, fw::sjis("先頭へ")};
    fw::Button btnTbl_Add{*this, "btnTbl_Add", &panelButtonsAdd, fw::sjis("内線番号表")};
    fw::Button btnPrev_Add{*this, "btnPrev_Add", &panelButtonsAdd, fw::sjis("前へ")};
    fw::Button btnNext_Add{*this, "btnNext_Add", &panelButtonsAdd, fw::sjis("次へ")};
    fw::Button button24{*this, "button24", &panelButtonsAdd, fw::sjis("登録")};
    fw::GridView dataGridView_Add{*this, "dataGridView_Add", &tableLayoutPanel_Add};

    // Extension names.
    fw::Page tableLayoutPanel_Naisen{*this, "tableLayoutPanel_Naisen", &panelRight};
    fw::Page panelButtonsNaisen{*this, "panelButtonsNaisen", &tableLayoutPanel_Naisen, fw::Page::Flow::Row};
    fw::Button button31{*this, "button31", &panelButtonsNaisen, fw::sjis("全選択")};
    fw::Button button30{*this, "button30", &panelButtonsNaisen, fw::sjis("全解除")};
    fw::Button btnNaisenCut{*this, "btnNaisenCut", &panelButtonsNaisen, fw::sjis("切り取り")};
    fw::Button btnNaisenCopy{*this, "btnNaisenCopy", &panelButtonsNaisen, fw::sjis("コピー")};
    fw::Button btnNaisenPast{*this, "btnNaisenPast", &panelButtonsNaisen, fw::sjis("貼り付け")};
    fw::Button button26{*this, "button26", &panelButtonsNaisen, fw::sjis("削除")};
    fw::Button btnTOP_Naisen{*this, "btnTOP_Naisen", &panelButtonsNaisen, fw::sjis("先頭へ")};
    fw::Button btnTbl_Naisen{*this, "btnTbl_Naisen", &panelButtonsNaisen, fw::sjis("内線番号表")};
    fw::Button btnPrev_Naisen{*this, "btnPrev_Naisen", &panelButtonsNaisen, fw::sjis("前へ")};
    fw::Button btnNext_Naisen{*this, "btnNext_Naisen", &panelButtonsNaisen, fw::sjis("次へ")};
    fw::Button button25{*this, "button25", &panelButtonsNaisen, fw::sjis("登録")};
    fw::GridView dataGridView_Naisen{*this, "dataGridView_Naisen", &tableLayoutPanel_Naisen};

    // Special numbers.
    fw::Page tableLayoutPanel_Tokuban{*this, "tableLayoutPanel_Tokuban", &panelRight};
    fw::Page panelButtonsTokuban{*this, "panelButtonsTokuban", &tableLayoutPanel_Tokuban, fw::Page::Flow::Row};
    fw::Button button38{*this, "button38", &panelButtonsTokuban, fw::sjis("全選択")};
    fw::Button button37{*this, "button37", &panelButtonsTokuban, fw::sjis("全解除")};
    fw::Button btnTokubanCut{*this, "btnTokubanCut", &panelButtonsTokuban, fw::sjis("切り取り")};
    fw::Button btnTokubanCopy{*this, "btnTokubanCopy", &panelButtonsTokuban, fw::sjis("コピー")};
    fw::Button btnTokubanPast{*this, "btnTokubanPast", &panelButtonsTokuban, fw::sjis("貼り付け")};
    fw::Button button33{*this, "button33", &panelButtonsTokuban, fw::sjis("削除")};
    fw::Button btnTOP_Tokuban{*this, "btnTOP_Tokuban", &panelButtonsTokuban, fw::sjis("先頭へ")};
    fw::Button btnTbl_Tokuban{*this, "btnTbl_Tokuban", &panelButtonsTokuban, fw::sjis("内線番号表")};
    fw::Button btnPrev_Tokuban{*this, "btnPrev_Tokuban", &panelButtonsTokuban, fw::sjis("前へ")};
    fw::Button btnNext_Tokuban{*this, "btnNext_Tokuban", &panelButtonsTokuban, fw::sjis("次へ")};
    fw::Button button32{*this, "button32", &panelButtonsTokuban, fw::sjis("登録")};
    fw::GridView dataGridView_Tokuban{*this, "dataGridView_Tokuban", &tableLayoutPanel_Tokuban};

    // Wireless call-button names.
    fw::Page tableLayoutPanel_Wless{*this, "tableLayoutPanel_Wless", &panelRight};
    fw::Page panelButtonsWless{*this, "panelButtonsWless", &tableLayoutPanel_Wless, fw::Page::Flow::Row};
    fw::Button button15{*this, "button15", &panelButtonsWless, fw::sjis("全選択")};
    fw::Button button12{*this, "button12", &panelButtonsWless, fw::sjis("全解除")};
    fw::Button btnWlessCut{*this, "btnWlessCut", &panelButtonsWless, fw::sjis("切り取り")};
    fw::Button btnWlessCopy{*this, "btnWlessCopy", &panelButtonsWless, fw::sjis("コピー")};
    fw::Button btnWlessPast{*this, "btnWlessPast", &panelButtonsWless, fw::sjis("貼り付け")};
    fw::Button button11{*this, "button11", &panelButtonsWless, fw::sjis("削除")};
    fw::Button btnTOP_Wireless{*this, "btnTOP_Wireless", &panelButtonsWless, fw::sjis("先頭へ")};
    fw::Button btnTbl_Wireless{*this, "btnTbl_Wireless", &panelButtonsWless, fw::sjis("内線番号表")};
    fw::Button btnPrev_Wless{*this, "btnPrev_Wless", &panelButtonsWless, fw::sjis("前へ")};
    fw::Button btnNext_Wless{*this, "btnNext_Wless", &panelButtonsWless, fw::sjis("次へ")};
    fw::Button button5{*this, "button5", &panelButtonsWless, fw::sjis("登録")};
    fw::GridView dataGridView_Wless{*this, "dataGridView_Wless", &tableLayoutPanel_Wless};

    // The overview table of extension numbers.
    fw::Page panelButtonsTable{*this, "panelButtonsTable", &splitContainer1.Panel2, fw::Page::Flow::Row};
    fw::Button btnSyuyo{*this, "btnSyuyo", &panelButtonsTable, fw::sjis("収容位置順")};
    fw::Button btnNaisen{*this, "btnNaisen", &panelButtonsTable, fw::sjis("内線番号順")};
    fw::GridView dataGridView2{*this, "dataGridView2", &splitContainer1.Panel2};

private:
    struct CutPage {
        fw::GridView* grid;
        int marker;               // the cell that a cut makes read-only first
        std::vector<int> columns;  // the cells moved
    };
    const CutPage* cut_page(const fw::View& button) const;
    void build_columns();
    void build_tree();
    void attach_own_handlers();
    void OnCut(fw::View& sender);
    void OnCopy(fw::View& sender);
    void OnPaste(fw::View& sender);
    void OnUseChosen();
    void OnKey(int key_char);
    void OnCheckChanged(fw::GridView& grid, int row, int column);
    void take(const CutPage& page, bool cut);
    void drop_taken();

    std::vector<bool> select_;
    std::vector<std::vector<fw::GridCell>> hits_;
    std::vector<CutPage> cut_pages_;
    TakenRows taken_;
};
