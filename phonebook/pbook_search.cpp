// The search over the whole phone book (kind 7 of the editor): the
// condition dialog, the patterns, the hits handed to the form a page at a
// time, and the turning of the result pages.

#include "phonebook/pbook_search.h"

#include <algorithm>
#include <optional>
#include <regex>

#include "datastore/pbook_store.h"
#include "framework/text.h"
#include "phonebook/cut_marks.h"
#include "phonebook/dialbook_manage.h"
#include "phonebook/list_texts.h"
#include "phonebook/pbook_texts.h"
#include "platform/cp932.h"

using fw::sjis;
using pbtext::format;
using pbtext::from_field;

// ---- the condition dialog ----

namespace {

// The class box sorts its items, so the index of a selection says nothing about the class value;
// OnBnClickedOk therefore takes the item's text.
const fw::DialogTemplate find_template{
    392,
    sjis("選択表示"),
    {
        fw::GroupBox(2582, sjis("検索条件")),
        fw::CheckBox(CTelFindDlg::IDC_CHECK_NAME, sjis("名前")).in(2582),
        fw::EditBox(CTelFindDlg::IDC_EDIT_NAME).in(2582).beside().chars(24).limit(CTelFindDlg::name_limit),
        fw::CheckBox(CTelFindDlg::IDC_CHECK_RUBI, sjis("ヨミガナ")).in(2582),
        fw::EditBox(CTelFindDlg::IDC_EDIT_RUBI).in(2582).beside().chars(24).limit(CTelFindDlg::rubi_limit),
        fw::CheckBox(CTelFindDlg::IDC_CHECK_TEL, sjis("電話番号")).in(2582),
        fw::EditBox(CTelFindDlg::IDC_EDIT_TEL).in(2582).beside().chars(24).limit(CTelFindDlg::tel_limit),
        fw::CheckBox(CTelFindDlg::IDC_CHECK_CLASS, sjis("相手区分")).in(2582),
        fw::ComboBox(CTelFindDlg::IDC_COMBO_CLASS, fw::CBS_SORT).in(2582).beside().chars(24),
        fw::DefPushButton(fw::IDOK, "OK"),
        fw::PushButton(fw::IDCANCEL, sjis("キャンセル")).beside(),
    },
};

// The start of a text that fits `limit` bytes without splitting a character.
std::string fit(std::string text, std::size_t limit) {
    text.resize(fw::cp932_fit(text, limit));
    return text;
}

}  // namespace

CTelFindDlg::CTelFindDlg(fw::Dialog* parent) : Dialog(find_template, parent) {
    message_map().clicked(fw::IDOK, this, &CTelFindDlg::OnBnClickedOk);
}

// Shows what the members already hold, so m_aClassList has to be filled before DoModal, as
// OnBnClickedSel does.
bool CTelFindDlg::OnInitDialog() {
    fw::Control& list = Item(IDC_COMBO_CLASS);
    for (const std::string& item : m_aClassList) list.AddString(item);
    SetDlgItemText(IDC_EDIT_NAME, m_strName);
    SetDlgItemText(IDC_EDIT_RUBI, m_strRubi);
    SetDlgItemText(IDC_EDIT_TEL, m_strTel);
    return true;
}

void CTelFindDlg::OnBnClickedOk() {
    // The members are copied out before EndDialog because OnBnClickedSel reads them, not the
    // controls, once DoModal has returned.
    m_nCheckName = IsDlgButtonChecked(IDC_CHECK_NAME) == 1 ? 1 : 0;
    m_nCheckRubi = IsDlgButtonChecked(IDC_CHECK_RUBI) == 1 ? 1 : 0;
    m_nCheckTel = IsDlgButtonChecked(IDC_CHECK_TEL) == 1 ? 1 : 0;
    m_nCheckClass = IsDlgButtonChecked(IDC_CHECK_CLASS) == 1 ? 1 : 0;
    m_strName = fit(GetDlgItemText(IDC_EDIT_NAME), name_limit);
    m_strRubi = fit(GetDlgItemText(IDC_EDIT_RUBI), rubi_limit);
    m_strTel = fit(GetDlgItemText(IDC_EDIT_TEL), tel_limit);
    const fw::Control& list = Item(IDC_COMBO_CLASS);
    // With nothing selected the class is empty, and SetSearchData then applies no class criterion
    // even if its box is ticked.
    m_strClass = list.GetCurSel() >= 0 ? list.GetLBText(list.GetCurSel()) : std::string();
    EndDialog(fw::IDOK);
}

// ---- the patterns ----

std::string EscapeCriterion(std::string_view cp932, std::size_t limit) {
    // `limit` counts bytes read, not written: the four bytes 03(1 come out as the five bytes
    // 03\(1.
    static constexpr std::string_view operators = "*^$\\?+{}[]().|";
    std::string out;
    const std::size_t end = std::min(cp932.size(), limit);
    for (std::size_t i = 0; i < end; ++i) {
        const char c = cp932[i];
        // Lead bytes are tested first because a trail byte can equal an operator: in 0x95 0x5C the
        // second byte is the code of a backslash, and escaping it would break the character.
        if (cp932_is_lead(static_cast<unsigned char>(c))) {
            // A lead byte whose trail byte lies past the limit is dropped.
            if (i + 1 >= end) break;
            out += c;
            out += cp932[++i];
            continue;
        }
        if (operators.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

namespace {

// One criterion compiled once per search; a pattern that does not compile
// (or a criterion that does not decode) matches nothing.
class Criterion {
public:
    Criterion() = default;
    // `wildcards`: % any run, _ one character; else the criterion is a
    // prefix of the text.
    Criterion(Cp932WideDecoder& decoder, std::string_view escaped, bool wildcards) : given_(!escaped.empty()) {
        if (!given_) return;
        bool ok = true;
        const std::wstring text = decoder.decode(escaped, &ok);
        // given() stays true here, so a criterion that fails to decode hits nothing instead of
        // counting as absent, which could list the whole book.
        if (!ok) return;
        // Only the front is anchored. With wildcards, A%B_ becomes ^A.*B. and still finds AXXBCD,
        // since regex_search ignores what follows the match.
        std::wstring pattern = L"^";
        for (std::size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            // An escaped pair is copied as one unit. A typed \% arrives as \\% and becomes ^\\.* :
            // a literal backslash, then the wildcard.
            if (c == L'\\' && i + 1 < text.size()) {
                pattern += c;
                pattern += text[++i];
            } else if (wildcards && c == L'%') {
                pattern += L".*";
            } else if (wildcards && c == L'_') {
                pattern += L'.';
            } else {
                pattern += c;
            }
        }
        // A number criterion 03 becomes ^03.* and hits 0312345678 but not 1203. Without
        // `wildcards`, % and _ are ordinary characters.
        if (!wildcards) pattern += L".*";
        try {
            re_.emplace(pattern);
        } catch (const std::regex_error&) {
            re_.reset();
        }
    }

    bool given() const { return given_; }
    bool matches(Cp932WideDecoder& decoder, std::string_view cp932) const {
        if (!re_) return false;
        // Matching runs on wide characters so that a dot stands for one character, not one byte of
        // a pair. The ok flag is not asked for: a stored text that breaks off is matched by the
        // characters before the fault.
        return std::regex_search(decoder.decode(cp932), *re_);
    }

private:
    bool given_ = false;
    std::optional<std::wregex> re_;
};

bool in_pending_cut(int entry) {
    const std::span<const std::int32_t> cut = CutNumbers(m_cut_number_work);
    return std::find(cut.begin(), cut.end(), entry) != cut.end();
}

}  // namespace

// ---- the search ----

std::vector<fw::GridCell> CDialbookFormManage::search_row(int entry, bool paint_cut) {
    fw::GridView& g = m_hForm->dataGridView1;
    T_PHONEBOOK_APL rec{};
    sys_tel_get_ko(entry, &rec);
    // Rendered in a scratch row behind the rows on show.
    const int scratch = g.AddRow();
    // SetTelRow fills a row of the grid itself, so a row is borrowed, copied out and then cut off
    // again by setting the count back to its index. The copy must come before the cut.
    SetTelRow(scratch, entry, rec);
    std::vector<fw::GridCell> row = g.Row(scratch);
    g.SetRowCount(scratch);
    if (paint_cut && in_pending_cut(entry)) {
        // Column 0 is left out and keeps its own state and colour.
        for (std::size_t c = 1; c < row.size(); ++c) {
            row[c].read_only = true;
            row[c].back = fw::Gray;
        }
    }
    return row;
}

void CDialbookFormManage::OnBnClickedSel(fw::View&, fw::EventArgs&) {
    DialbookForm& f = *m_hForm;
    fw::GridView& g = f.dataGridView1;
    // Checks and selection are cleared before the dialog opens, so they are gone even if the user
    // cancels.
    for (int r = 0; r < g.RowCount(); ++r) g.SetChecked(r, pbcol::check, false);
    f.InitSelectArray();

    CTelFindDlg dlg(&f);
    // PrepareTelLists runs before class_items_ is read for the dialog's class list.
    PrepareTelLists();
    for (const fw::ListItem& item : class_items_) dlg.m_aClassList.push_back(item.display);
    if (dlg.DoModal() != fw::IDOK) return;

    // A criterion whose box is not ticked is passed as an empty string, which SetSearchData takes
    // as not given; its text is ignored. The class is not escaped because it is compared directly
    // and never becomes a pattern.
    const std::string name = dlg.m_nCheckName ? EscapeCriterion(dlg.m_strName, CTelFindDlg::name_limit) : std::string();
    const std::string rubi = dlg.m_nCheckRubi ? EscapeCriterion(dlg.m_strRubi, CTelFindDlg::rubi_limit) : std::string();
    const std::string tel = dlg.m_nCheckTel ? EscapeCriterion(dlg.m_strTel, CTelFindDlg::tel_limit) : std::string();
    const std::string cls = dlg.m_nCheckClass ? dlg.m_strClass : std::string();
    f.lockDataGridViewChanging = true;
    SetSearchData(f, name, rubi, tel, cls);
    f.lockDataGridViewChanging = false;
}

void CDialbookFormManage::SetSearchData(DialbookForm& form, std::string_view namestr, std::string_view rubistr,
                                        std::string_view telstr, std::string_view classstr) {
    DialbookForm& f = form;
    fw::GridView& g = f.dataGridView1;
    f.treeView2.Select(nullptr);
    f.ClearSearchData();
    m_bMyTelBlock = 0;
    m_bBlockEmpty = 1;
    ready_tel_grid(g);

    Cp932WideDecoder decoder;
    const Criterion name(decoder, namestr, true);
    const Criterion rubi(decoder, rubistr, true);
    const Criterion tel(decoder, telstr, false);
    const bool by_class = !classstr.empty();
    // The class is matched by the first two bytes of its list text against the record's value in
    // two digits: class 3 is compared as "03", so the texts have to begin with that number.
    const std::string class_key(classstr.substr(0, 2));
    // With no criterion at all, every entry is a hit, empty ones included.
    const bool every = !name.given() && !rubi.given() && !tel.given() && !by_class;

    g.SuspendLayout();
    g.ClearRows();
    for (int n = 0; n < pbook_entries; ++n) {
        T_PHONEBOOK_APL rec{};
        sys_tel_get_ko(n, &rec);
        // The criteria are joined by OR: one match is enough, and the remaining tests are skipped
        // once `hit` is set.
        bool hit = every;
        if (!hit && name.given()) hit = name.matches(decoder, from_field(rec.name, sizeof rec.name));
        if (!hit && rubi.given()) hit = rubi.matches(decoder, from_field(rec.reading, sizeof rec.reading));
        if (!hit && tel.given()) {
            // `number` is a pointer, so sizeof on it would give the pointer's size; the size of
            // tel_no1 is used for the three fields.
            for (const char* number : {rec.tel_no1, rec.tel_no2, rec.tel_no3})
                hit = hit || tel.matches(decoder, from_field(number, sizeof rec.tel_no1));
        }
        if (!hit && by_class) hit = format("%02d", rec.partner_class) == class_key;
        if (!hit) continue;
        // m_bBlockEmpty starts at 1 and drops to 0 at the first hit with a name, a reading or a
        // first number, so a list of blank entries still counts as empty.
        if (rec.name[0] || rec.reading[0] || rec.tel_no1[0]) m_bBlockEmpty = 0;
        f.SetSearchData(search_row(n, true));
    }
    g.ResumeLayout();

    // No block is chosen while hits are listed, so the use box shows none.
    f.cmbUse.SetSelectedIndex(-1);
    f.cmbUse.SetEnabled(false);
    // The mode is kept in both the manager and the form, and both are set before the first page is
    // shown.
    m_nSetMode = kind_search;
    f.m_SetMode = kind_search;
    m_nSearchPage = 0;
    f.ShowSearchRows(0);
    const bool rows = g.RowCount() > 0;
    f.btnSelAll.SetEnabled(rows);
    f.btnUnSelAll.SetEnabled(rows);
}

// Rebuilds the hits of the current page from the store without searching again, so an entry stays
// listed even if it no longer meets the criteria.
void CDialbookFormManage::UpdateSearchList() {
    DialbookForm& f = *m_hForm;
    for (int r = 0; r < 100; ++r) {
        const int n = f.GetNo_SearchResultsList(m_nSearchPage, r);
        // -1 ends the page's hits; any other number outside the book is skipped and its row left
        // as it was.
        if (n == -1) break;
        if (n < 0 || n >= pbook_entries) continue;
        f.Update_SearchResultsList(m_nSearchPage, r, search_row(n, false));
    }
}

void CDialbookFormManage::TurnSearchPage(int step) {
    DialbookForm& f = *m_hForm;
    fw::GridView& g = f.dataGridView1;
    for (int r = 0; r < g.RowCount(); ++r) g.SetChecked(r, pbcol::check, false);
    f.InitSelectArray();
    // The pages run from 0 to the last page of hits.
    const int last = std::max(0, (f.SearchHitCount() - 1) / 100);
    const int page = m_nSearchPage + step;
    // 250 hits give (250 - 1) / 100 = 2, so pages 0 to 2; 200 hits end at page 1, and no hits
    // leave page 0. A turn past either end keeps the page, though the checks are already cleared.
    if (page < 0 || page > last) return;
    m_nSearchPage = page;
    // The page number is set first because UpdateSearchList works on m_nSearchPage; the rows are
    // refreshed before they are shown.
    UpdateSearchList();
    f.ShowSearchRows(m_nSearchPage);
}
