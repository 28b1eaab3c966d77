// The list pages other than the phone book: the outside-line group names,
// the partner class names, the fixed phrases, the extension and special
// number directory, the wireless call-button names, and the overview table
// of extension numbers.

#include "datastore/directory.h"
#include "datastore/model_size.h"
#include "datastore/name_lists.h"
#include "framework/text.h"
#include "phonebook/dialbook_manage.h"
#include "phonebook/list_ranges.h"
#include "phonebook/list_texts.h"

using fw::sjis;
using pbtext::format;
using pbtext::from_field;

// ---- ranges ----

const std::vector<NumberRange>& naisen_number_ranges(std::uint8_t size) {
    // The position of a range is the index that SetNaisenList receives, and the virtual extensions
    // must stay last because other functions here cut them off from the end. A range may have
    // gaps: the first one here has four spans with 12, 4, 4 and 2 numbers, 22 in all.
    static const std::vector<NumberRange> s = {
        {{101, 112}, {117, 120}, {125, 128}, {133, 134}}, {{501, 520}}, {{801, 820}}, {{1, 96}}};
    static const std::vector<NumberRange> m = {{{101, 156}}, {{201, 256}}, {{301, 356}}, {{501, 556}},
                                               {{601, 656}}, {{801, 896}}, {{1, 96}}};
    static const std::vector<NumberRange> l = {{{101, 164}}, {{201, 264}}, {{301, 364}}, {{401, 464}}, {{501, 556}},
                                               {{601, 656}}, {{701, 756}}, {{801, 928}}, {{1, 96}}};
    // Any size other than M or L falls back to the small table.
    return size == model_size_m ? m : size == model_size_l ? l : s;
}

std::vector<NumberRange> wireless_number_ranges(std::uint8_t size) {
    // The small model has its own list, since its first range stops at 128 and leaves out the
    // extension span 133 to 134.
    if (size != model_size_m && size != model_size_l) return {{{101, 112}, {117, 120}, {125, 128}}, {{501, 520}}};
    // The extension ranges without the 800s and the virtual extensions.
    const std::vector<NumberRange>& all = naisen_number_ranges(size);
    // Dropping the last two entries works only while the 800s stand directly before the virtual
    // extensions. Size M keeps five of seven ranges, up to 601 to 656; size L keeps seven of nine,
    // up to 701 to 756.
    return {all.begin(), all.end() - 2};
}

std::vector<NumberRange> tokuban_number_ranges(std::uint8_t size) {
    // Only the end of the second range depends on the size; the number of ranges is five for every
    // model, so an index means the same range everywhere.
    const int last_5xx = size == model_size_m || size == model_size_l ? 596 : 511;
    return {{{0, 115}}, {{200, last_5xx}}, {{600, 689}}, {{700, 784}}, {{800, 990}}};
}

std::vector<int> overview_ports(std::uint8_t size) {
    const std::vector<NumberRange>& all = naisen_number_ranges(size);
    std::vector<int> ports;
    // Stops one short of the end to leave out the virtual extensions. The result is ascending
    // because the tables are; the small model yields 22 + 20 + 20 = 62 ports.
    for (auto r = all.begin(); r + 1 < all.end(); ++r) {
        for (int n : range_numbers(*r)) ports.push_back(n);
    }
    return ports;
}

// Both ends of a span count: {101, 112} followed by {117, 120} gives 12 and then 4 numbers, with
// the gap skipped. A span whose first exceeds its last adds nothing.
std::vector<int> range_numbers(const NumberRange& range) {
    std::vector<int> out;
    for (const NumberSpan& s : range) {
        for (int n = s.first; n <= s.last; ++n) out.push_back(n);
    }
    return out;
}

namespace {

// A range of a table by index; empty past its end.
NumberRange range_at(const std::vector<NumberRange>& ranges, int index) {
    // A negative index also gives an empty range, so the page simply ends up without rows.
    return index >= 0 && static_cast<std::size_t>(index) < ranges.size() ? ranges[static_cast<std::size_t>(index)]
                                                                          : NumberRange{};
}

// Prev is off on range 0, Next on the last range of the range tree.
void set_paging(DialbookForm& f, fw::Button& prev, fw::Button& next, int index) {
    prev.SetEnabled(index != 0);
    // The count comes from treeView2, which must already hold the ranges of the current kind. With
    // five ranges Next goes off at index 4; with a single range both buttons are off.
    next.SetEnabled(index != f.treeView2.Count() - 1);
}

// One row of a directory page: check, number, extension number, name, reading.
void add_directory_row(fw::GridView& g, int number, const T_ICMNAME_APL& rec) {
    // Cells are addressed by position, so the extension grid and the special-number grid must both
    // keep this column order.
    const int r = g.AddRow();
    g.SetValue(r, 0, "0");
    g.SetValue(r, 1, format("%03d", number));
    g.SetValue(r, 2, from_field(rec.ext_no, sizeof rec.ext_no));
    g.SetValue(r, 3, from_field(rec.name, sizeof rec.name));
    g.SetValue(r, 4, from_field(rec.reading, sizeof rec.reading));
}

// One row of a name list: check, number, name.
void add_name_row(fw::GridView& g, std::string number, std::string name) {
    const int r = g.AddRow();
    g.SetValue(r, 0, "0");
    g.SetValue(r, 1, std::move(number));
    g.SetValue(r, 2, std::move(name));
}

}  // namespace

// ---- the name lists ----

void CDialbookFormManage::SetGaisenGroupList() {
    fw::GridView& g = m_hForm->dataGridView_Group;
    g.SuspendLayout();
    g.ClearRows();
    for (int n = 1; n <= 16; ++n) {
        T_CONAME rec{};
        // Rows count from 1 and the store from 0: the row "01" shows record 0 and the row "16"
        // record 15.
        sys_OutSideGroup_get(n - 1, &rec);
        add_name_row(g, format("%02d", n), from_field(rec.name, sizeof rec.name));
    }
    g.ResumeLayout();
}

void CDialbookFormManage::SetAiteKindList() {
    fw::GridView& g = m_hForm->dataGridView_Aite;
    g.SuspendLayout();
    g.ClearRows();
    for (int n = 1; n <= 30; ++n) {
        T_AITENAME_APL rec{};
        // The same shift as for the groups: rows 01 to 30 show records 0 to 29.
        sys_PartnerClassification_get(n - 1, &rec);
        add_name_row(g, format("%02d", n), from_field(rec.name, sizeof rec.name));
    }
    g.ResumeLayout();
}

void CDialbookFormManage::SetAddList(int index) {
    DialbookForm& f = *m_hForm;
    fw::GridView& g = f.dataGridView_Add;
    g.SuspendLayout();
    g.ClearRows();
    // Phrase numbers run from 1 to 999, so index 0 shows 1 to 100 and index 9 shows 901 to 999,
    // one row fewer. A negative index adds no rows.
    for (int p = index * 100 + 1; index >= 0 && p <= index * 100 + 100 && p <= 999; ++p) {
        T_ADDINFO_MESSAGE rec{};
        sys_addinfo_get(p - 1, &rec);
        add_name_row(g, format("%03d", p), from_field(rec.text, sizeof rec.text));
    }
    g.ResumeLayout();
    set_paging(f, f.btnPrev_Add, f.btnNext_Add, index);
}

// ---- the directory ----

void CDialbookFormManage::SetNaisenList(int index) {
    DialbookForm& f = *m_hForm;
    fw::GridView& g = f.dataGridView_Naisen;
    const std::vector<NumberRange>& ranges = naisen_number_ranges(image_model_size());
    // True for the last range of the table, index 6 for size M. One grid serves real and virtual
    // extensions, so both headings are set again at each fill.
    const bool virtual_range = static_cast<std::size_t>(index) + 1 == ranges.size();
    g.SuspendLayout();
    g.ClearRows();
    g.SetColumnHeading(1, sjis(virtual_range ? "機能番号" : "収容位置"));
    g.SetColumnHeading(2, sjis(virtual_range ? "仮想内線番号" : "内線番号"));
    for (int n : range_numbers(range_at(ranges, index))) {
        T_ICMNAME_APL rec{};
        // An extension is read with its number in both arguments, whereas the special numbers
        // below pass 0 as the first. The result is not checked, so each number of the range gets a
        // row.
        eah_tel_get_ko(n, n, &rec);
        add_directory_row(g, n, rec);
    }
    g.ResumeLayout();
    set_paging(f, f.btnPrev_Naisen, f.btnNext_Naisen, index);
}

void CDialbookFormManage::SetTokubanList(int index) {
    DialbookForm& f = *m_hForm;
    fw::GridView& g = f.dataGridView_Tokuban;
    g.SuspendLayout();
    g.ClearRows();
    // Only the function numbers that the store accepts get a row.
    for (int n : range_numbers(range_at(tokuban_number_ranges(image_model_size()), index))) {
        T_ICMNAME_APL rec{};
        if (eah_tel_get_ko(0, n, &rec) >= 0) add_directory_row(g, n, rec);
    }
    g.ResumeLayout();
    set_paging(f, f.btnPrev_Tokuban, f.btnNext_Tokuban, index);
}

void CDialbookFormManage::SetWirelessList(int index) {
    DialbookForm& f = *m_hForm;
    fw::GridView& g = f.dataGridView_Wless;
    g.SuspendLayout();
    g.ClearRows();
    for (int port : range_numbers(range_at(wireless_number_ranges(image_model_size()), index))) {
        T_WIRELESSNAME_APL rec{};
        sys_Wireless_get(port, &rec);
        const int r = g.AddRow();
        g.SetValue(r, 0, "0");
        // The number and button columns are found by name and the others by position, so a change
        // to the grid's columns must respect both.
        g.SetValue(r, "clmNo", format("%03d", port));
        g.SetValue(r, 2, from_field(rec.ext_no, sizeof rec.ext_no));
        g.SetValue(r, 3, from_field(rec.name, sizeof rec.name));
        // Button names are stored from 0 while their columns count from 1: button_name[0] goes to
        // clmName1 and button_name[7] to clmName8.
        for (int b = 0; b < 8; ++b)
            g.SetValue(r, "clmName" + std::to_string(b + 1), from_field(rec.button_name[b], sizeof rec.button_name[b]));
    }
    g.ResumeLayout();
    set_paging(f, f.btnPrev_Wless, f.btnNext_Wless, index);
}

// ---- the overview table ----

void CDialbookFormManage::SetTelTable() {
    fw::GridView& g = m_hForm->dataGridView2;
    struct Line {
        int port;
        std::string ext_no;
    };
    // Ports without a number are left out; the table has no empty rows.
    std::vector<Line> lines;
    // The lines are collected before the grid is touched, because the number of rows is known only
    // after the ports without an extension number are dropped.
    for (int port : overview_ports(image_model_size())) {
        T_ICMNAME_APL rec{};
        if (eah_tel_get_ko(port, port, &rec) == -1 || rec.ext_no[0] == '\0') continue;
        lines.push_back({port, from_field(rec.ext_no, sizeof rec.ext_no)});
    }
    g.SuspendLayout();
    g.ClearRows();
    g.SetRowCount(static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        g.SetValue(static_cast<int>(i), 0, std::to_string(lines[i].port));
        // Moving the text out is fine here, as each line is used once and the vector ends with
        // this method.
        g.SetValue(static_cast<int>(i), 1, std::move(lines[i].ext_no));
    }
    g.ResumeLayout();
}
