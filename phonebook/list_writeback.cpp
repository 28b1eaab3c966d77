// Writing the list pages other than the phone book back into the store
// (登録), and emptying the checked rows of a page.
//
// Every row of the page is written, changed or not; a field the page does
// not edit is passed as zeros, so the extension numbers and directory names
// that the pages show are never taken from the grid. Then the page is
// filled again from the store, which shows what the store kept.

#include "datastore/directory.h"
#include "datastore/name_lists.h"
#include "datastore/pbook_store.h"
#include "phonebook/dialbook_manage.h"
#include "phonebook/list_writeback.h"
#include "phonebook/list_texts.h"

using pbtext::number_of;
using pbtext::to_field;

namespace {

// The store index of a name list's number cell (1-based number).
int list_index(const fw::GridView& g, int row) {
    return static_cast<std::uint16_t>(number_of(g.Value(row, 1)) - 1);
}

// Refills a page and repaints its grid.
template <class Fill>
void refill(fw::GridView& g, Fill fill) {
    fill();
    g.Refresh();
}

T_ICMNAME_APL directory_record(const fw::GridView& g, int row) {
    T_ICMNAME_APL rec{};
    to_field(rec.name, sizeof rec.name - 1, g.Value(row, 3));
    to_field(rec.reading, sizeof rec.reading - 1, g.Value(row, 4));
    return rec;
}

}  // namespace

void WriteGroupNameRows(const fw::GridView& g) {
    for (int r = 0; r < g.RowCount(); ++r) {
        T_CONAME rec{};
        to_field(rec.name, sizeof rec.name - 1, g.Value(r, "clmGrpName"));
        sys_OutSideGroup_set(list_index(g, r), &rec, 0);
    }
}

void WriteClassNameRows(const fw::GridView& g) {
    for (int r = 0; r < g.RowCount(); ++r) {
        T_AITENAME_APL rec{};
        to_field(rec.name, sizeof rec.name - 1, g.Value(r, "clmAite"));
        sys_PartnerClassification_set(list_index(g, r), &rec, 0);
    }
}

void WritePhraseRows(const fw::GridView& g) {
    for (int r = 0; r < g.RowCount(); ++r) {
        T_ADDINFO_MESSAGE rec{};
        to_field(rec.text, sizeof rec.text - 1, g.Value(r, "clmAdd"));
        sys_addinfo_set(list_index(g, r), &rec, 0);
    }
}

void WriteNaisenRows(const fw::GridView& g) {
    for (int r = 0; r < g.RowCount(); ++r) {
        const int n = number_of(g.Value(r, 1));
        T_ICMNAME_APL rec = directory_record(g, r);
        eah_tel_set_ko(n, n, &rec);
    }
}

void WriteTokubanRows(const fw::GridView& g) {
    for (int r = 0; r < g.RowCount(); ++r) {
        T_ICMNAME_APL rec = directory_record(g, r);
        eah_tel_set_ko(0, number_of(g.Value(r, 1)), &rec);
    }
}

void WriteWirelessRows(const fw::GridView& g) {
    for (int r = 0; r < g.RowCount(); ++r) {
        T_WIRELESSNAME_APL rec{};
        for (int b = 0; b < 8; ++b)
            to_field(rec.button_name[b], sizeof rec.button_name[b] - 1, g.Value(r, "clmName" + std::to_string(b + 1)));
        sys_Wireless_set(number_of(g.Value(r, "clmNo")), &rec, 0);
    }
}

void CDialbookFormManage::SetCoNameData() {
    WriteGroupNameRows(m_hForm->dataGridView_Group);
    refill(m_hForm->dataGridView_Group, [this] { SetGaisenGroupList(); });
}

void CDialbookFormManage::SetAiteNameData() {
    WriteClassNameRows(m_hForm->dataGridView_Aite);
    refill(m_hForm->dataGridView_Aite, [this] { SetAiteKindList(); });
}

void CDialbookFormManage::SetAddinfoData() {
    WritePhraseRows(m_hForm->dataGridView_Add);
    refill(m_hForm->dataGridView_Add, [this] { SetAddList(m_nRangeIndex); });
}

void CDialbookFormManage::SetNaisenTelData() {
    WriteNaisenRows(m_hForm->dataGridView_Naisen);
    refill(m_hForm->dataGridView_Naisen, [this] { SetNaisenList(m_nRangeIndex); });
}

void CDialbookFormManage::SetTokubanData() {
    WriteTokubanRows(m_hForm->dataGridView_Tokuban);
    refill(m_hForm->dataGridView_Tokuban, [this] { SetTokubanList(m_nRangeIndex); });
}

void CDialbookFormManage::SetWirelessData() {
    WriteWirelessRows(m_hForm->dataGridView_Wless);
    refill(m_hForm->dataGridView_Wless, [this] { SetWirelessList(m_nRangeIndex); });
}

// ---- emptying checked rows ----
// The name lists are emptied entry by entry: a write of the first entry as
// part of a whole list would clear the whole table.

void CDialbookFormManage::OnBnClickedDel(fw::View&, fw::EventArgs&) {
    switch (m_nSetMode) {
    case kind_dialbook:
    case kind_search: DeleteTelData(); break;
    case kind_gaisen: DeleteCoNameData(); break;
    case kind_aite: DeleteAiteNameData(); break;
    case kind_addinfo: DeleteAddinfoData(); break;
    case kind_naisen: DeleteNaisenTelData(); break;
    case kind_tokuban: DeleteTokubanData(); break;
    case kind_wireless: DeleteWirelessData(); break;
    default: break;
    }
}

void CDialbookFormManage::DeleteTelData() {
    fw::GridView& g = m_hForm->dataGridView1;
    for (int r : CheckedRows(g)) {
        const int n = number_of(g.Value(r, pbcol::number));
        T_PHONEBOOK_APL empty{};
        sys_tel_set_ko(n, &empty);
        // The writer without checks leaves the My phone books as they were.
        TakeOutOfMyPhoneBooks(use_cnt, n);
    }
    if (m_nSetMode == kind_search) {
        UpdateSearchList();
        m_hForm->ShowSearchRows(m_nSearchPage);
    } else {
        SetTelList(m_nRangeIndex);
    }
    g.Refresh();
}

void CDialbookFormManage::DeleteCoNameData() {
    fw::GridView& g = m_hForm->dataGridView_Group;
    for (int r : CheckedRows(g)) {
        T_CONAME empty{};
        sys_OutSideGroup_set(list_index(g, r), &empty, 1);
    }
    refill(g, [this] { SetGaisenGroupList(); });
}

void CDialbookFormManage::DeleteAiteNameData() {
    fw::GridView& g = m_hForm->dataGridView_Aite;
    for (int r : CheckedRows(g)) {
        T_AITENAME_APL empty{};
        sys_PartnerClassification_set(list_index(g, r), &empty, 1);
    }
    refill(g, [this] { SetAiteKindList(); });
}

void CDialbookFormManage::DeleteAddinfoData() {
    fw::GridView& g = m_hForm->dataGridView_Add;
    for (int r : CheckedRows(g)) {
        T_ADDINFO_MESSAGE empty{};
        sys_addinfo_set(list_index(g, r), &empty, 1);
    }
    refill(g, [this] { SetAddList(m_nRangeIndex); });
}

void CDialbookFormManage::DeleteNaisenTelData() {
    fw::GridView& g = m_hForm->dataGridView_Naisen;
    for (int r : CheckedRows(g)) {
        const int n = number_of(g.Value(r, 1));
        T_ICMNAME_APL empty{};
        eah_tel_set_ko(n, n, &empty);
    }
    refill(g, [this] { SetNaisenList(m_nRangeIndex); });
}

void CDialbookFormManage::DeleteTokubanData() {
    fw::GridView& g = m_hForm->dataGridView_Tokuban;
    for (int r : CheckedRows(g)) {
        T_ICMNAME_APL empty{};
        eah_tel_set_ko(0, number_of(g.Value(r, 1)), &empty);
    }
    refill(g, [this] { SetTokubanList(m_nRangeIndex); });
}

void CDialbookFormManage::DeleteWirelessData() {
    fw::GridView& g = m_hForm->dataGridView_Wless;
    for (int r : CheckedRows(g)) {
        T_WIRELESSNAME_APL empty{};
        sys_Wireless_set(number_of(g.Value(r, "clmNo")), &empty, 0);
    }
    refill(g, [this] { SetWirelessList(m_nRangeIndex); });
}
