#pragma once
// The bridge between the phone-book editor form and the data store: it shows
// the form, fills its trees and grids one range at a time from the store,
// and handles the form's events after the form's own handlers.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/store_records.h"
#include "framework/grid.h"
#include "phonebook/dialbook_form.h"

// 1 while the overview table of extension numbers is shown.
extern int table_flag;
// The My-phone-book entries of the page being written, per terminal: all
// free and zero between writes.
extern std::array<T_MYTEL_USE, mytel_terminals> tmp_use_cnt;
// The My phone books as they stand at the start of a write, less the
// entries of the page and the entries a paste moved away.
extern std::array<T_MYTEL_USE, mytel_terminals> cpy_use_cnt;
// Frees the first slot of each of `books` that holds `entry`.
void TakeOutOfMyPhoneBooks(std::array<T_MYTEL_USE, mytel_terminals>& books, int entry);
// Shows the phrase list window; installed by the application (empty: does
// nothing).
extern std::function<void()> g_RenewFixedForm;

// The list kind named by a node text of the kind tree: the first kind word
// found after the text's first byte, 0 for none.
int DialbookKindOf(std::string_view node_text);

class CDialbookFormManage {
public:
    CDialbookFormManage() = default;

    // Shows the editor modally; returns when it closes.
    void ShowDialbookForm();
    // Fills treeView2 with the ranges of a kind and selects the first.
    void SetTree(int kind, DialbookForm& form);
    // Attaches the bridge's handlers to the form's events.
    void SetEvent(DialbookForm& form);

    // Fills block `index` (0..99) of the phone book into dataGridView1.
    void SetTelList(int index);
    // Renders one entry into a row of dataGridView1 (lists from the last
    // SetTelList or PrepareTelLists).
    // `colour`: also apply the use rule's read-only cells and colours.
    void SetTelRow(int row, int entry, const T_PHONEBOOK_APL& rec, bool colour = true);
    // Builds the group, class and terminal lists of the rows.
    void PrepareTelLists();

    static std::string ConvDialtype2String(int type);
    static int ConvString2Dialtype(std::string_view text);
    static int ConvString2Index(std::string_view text);

    // ---- handlers ----
    void OnAfterSelectTree1(fw::View& sender, fw::EventArgs& e);
    void OnAfterSelectTree2(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedPrev(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedNext(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedSelAll(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedUnSelAll(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedAddList(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedTbl(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedTOP(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedTOP_G(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedTOP_A(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedTOP_Add(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedTOP_N(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedTOP_T(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedTOP_Wless(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedSort_S(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedSort_N(fw::View& sender, fw::EventArgs& e);
    void OnKeyPressESC(fw::View& sender, fw::EventArgs& e);
    void cmbUse_SelectedIndexChanged(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedDel_Check(fw::View& sender, fw::EventArgs& e);
    // Search, register and the marks of cut and paste.
    void OnBnClickedSel(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedRegist(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedCut_Check(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedCopy_Check(fw::View& sender, fw::EventArgs& e);
    void OnBnClickedPast_Check(fw::View& sender, fw::EventArgs& e);

    // The list fillers of the other kinds and the overview table.
    void SetGaisenGroupList();
    void SetAiteKindList();
    void SetAddList(int index);
    void SetNaisenList(int index);
    void SetTokubanList(int index);
    void SetWirelessList(int index);
    void SetTelTable();

    // Writes the rows of dataGridView1 back into the phone book, with the
    // My-phone-book limit checked first and the duplicate check on; reports
    // the outcome in one message.
    void SetTelData();
    // Empties in the store the entries of the current kind that a paste
    // moved away, then forgets the marks of that kind.
    void Delete_Cut_Number();
    // The write-back of the other kinds.
    void SetCoNameData();
    void SetAiteNameData();
    void SetAddinfoData();
    void SetNaisenTelData();
    void SetTokubanData();
    void SetWirelessData();

    // Search over the whole phone book: every entry that matches one of the
    // non-empty criteria (CP932, already escaped; all empty: every entry)
    // is handed to the form, and its first page shown (kind 7).
    void SetSearchData(DialbookForm& form, std::string_view namestr, std::string_view rubistr, std::string_view telstr,
                       std::string_view classstr);
    // Reads the hits of the results page on show again from the store.
    void UpdateSearchList();
    // Turns the results page by `step`, within the pages there are.
    void TurnSearchPage(int step);

    // Empties the checked rows of the page on show in the store (no button
    // runs it), then fills the page again.
    void OnBnClickedDel(fw::View& sender, fw::EventArgs& e);
    void DeleteTelData();
    void DeleteCoNameData();
    void DeleteAiteNameData();
    void DeleteAddinfoData();
    void DeleteNaisenTelData();
    void DeleteTokubanData();
    void DeleteWirelessData();

    // ---- state ----
    int m_nSetMode = 0;
    int m_bMyTelBlock = 0;
    int m_nRangeIndex = 0;
    DialbookForm* m_hForm = nullptr;
    std::uint8_t m_bBlockEmpty = 1;
    int m_nSearchPage = 0;

private:
    void scroll_top(fw::GridView& grid);
    void sort_table(const char* column);
    // The lists built anew, the terminal column bound to them and every
    // column of full rows shown.
    void ready_tel_grid(fw::GridView& g);
    // Steps of the phone-book write: the limit check, the page cleared, one
    // row written, the message.
    bool count_my_phone_books();
    void set_block_use();
    void write_tel_row(int row);
    void report_tel_result();
    // A search hit as a row of dataGridView1 (rendered in a scratch row).
    std::vector<fw::GridCell> search_row(int entry, bool paint_cut);

    std::vector<fw::ListItem> group_items_;
    std::vector<fw::ListItem> class_items_;
    std::shared_ptr<fw::DataTable> terminal_table_;
};
