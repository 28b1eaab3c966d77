/*
 * Runs the phone book editor: the first tree picks a kind of data, the second a range of it, and
 * the handlers copy records from the store into the grid of that page. Edits stay in the grid
 * until the register button writes them back by the current mode. For the phone book this first
 * counts the terminals' entries on working copies of the usage table, and a page that breaks the
 * limit is not written. Cut and paste pass through two lists: a cut is pending, a paste commits
 * it, and the next register empties the committed sources before it writes the page.
 */
#include "phonebook/dialbook_manage.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "datastore/command_driver.h"
#include "datastore/directory.h"
#include "datastore/model_size.h"
#include "datastore/name_lists.h"
#include "datastore/pbook_store.h"
#include "datastore/terminal_ranges.h"
#include "framework/text.h"
#include "phonebook/cut_marks.h"
#include "phonebook/list_texts.h"
#include "phonebook/pbook_texts.h"

using fw::sjis;
using pbtext::format;
using pbtext::from_field;
using pbtext::number_of;
using pbtext::to_field;

namespace {

using MyTelTable = std::array<T_MYTEL_USE, mytel_terminals>;

// Every slot free, every count 0.
void free_my_tel(MyTelTable& t) {
    // The free mark is -1 because 0 is a real entry number, the first of block 0. Slots and count
    // are reset together, since the count is kept by hand and not derived from the slots.
    for (T_MYTEL_USE& r : t) {
        for (std::int32_t& e : r.entry) e = -1;
        r.count = 0;
    }
}

// Value initialisation alone would leave 0 in the slots, which reads as entry 0 being held
// everywhere. The table is therefore freed before it is returned, so the globals below start in a
// usable state.
MyTelTable free_my_tel_table() {
    MyTelTable t{};
    free_my_tel(t);
    return t;
}

}  // namespace

// State of the side table: 1 while it is drawn open, 0 while it is folded to a strip. It outlives
// the form, so ShowDialbookForm sets it back to 0 together with the splitter.
int table_flag = 0;
// Holds what the page being registered asks of each terminal. It has to be free when a count
// begins, so it is cleared on opening and again after a register, refused or not.
MyTelTable tmp_use_cnt = free_my_tel_table();
// Working copy of use_cnt, taken at the start of a register. The page's entries are removed from
// this copy for the limit test, so a refused register leaves use_cnt as it was.
MyTelTable cpy_use_cnt = free_my_tel_table();
// May be empty; the add-list button tests it before calling.
std::function<void()> g_RenewFixedForm;

namespace {

// Links a kind to the word that identifies its tree node and to the heading above the range tree.
// The caption is empty for the kinds that have no ranges.
struct KindInfo {
    int kind;
    const char* word;
    const char* caption;
};

// The kind words of the kind tree, in the order they are tested.
const KindInfo kind_infos[] = {
    {kind_dialbook, "電話帳データ", "電話帳データ＞短縮番号の範囲"},
    {kind_gaisen, "外線グループ名", ""},
    {kind_aite, "相手区分名", ""},
    {kind_addinfo, "付加情報定型文", "付加情報定型文＞項番の範囲"},
    {kind_naisen, "内線番号・仮想内線番号", "内線番号・仮想内線番号(内線一般着信)\r\n＞対象電話機(収容位置)/機能番号の範囲"},
    {kind_tokuban, "特番", "特番＞機能番号の範囲"},
    {kind_wireless, "ワイヤレス呼出ボタン名称", "ワイヤレス呼出ボタン名称\r\n＞対象端末(収容位置)の範囲"},
};

// Range texts of the extension tree by model; the wireless tree takes the
// first of them (the small model has its own two).
const std::vector<const char*>& naisen_ranges(std::uint8_t size) {
    // The position of a text is the range index later given to SetNaisenList, so the order
    // matters. The function number range stays last in the three lists, and range_texts relies on
    // that when it cuts the tail for the wireless tree.
    static const std::vector<const char*> s = {"収容位置101～112,117～120,125～128,133,134", "収容位置501～520",
                                               "収容位置801～820", "機能番号001～096(仮想内線番号)"};
    static const std::vector<const char*> m = {"収容位置101～156", "収容位置201～256", "収容位置301～356", "収容位置501～556",
                                               "収容位置601～656", "収容位置801～896", "機能番号001～096(仮想内線番号)"};
    static const std::vector<const char*> l = {"収容位置101～164", "収容位置201～264", "収容位置301～364",
                                               "収容位置401～464", "収容位置501～556", "収容位置601～656",
                                               "収容位置701～756", "収容位置801～928", "機能番号001～096(仮想内線番号)"};
    // A size that is neither medium nor large takes the small model's list.
    return size == model_size_m ? m : size == model_size_l ? l : s;
}

// Builds the node texts of the range tree. Their order is a contract: the handler of that tree
// passes the node's index on as the range to load. A kind without ranges gives an empty list.
std::vector<std::string> range_texts(int kind) {
    std::vector<std::string> out;
    const std::uint8_t size = image_model_size();
    switch (kind) {
    case kind_dialbook:
        for (int i = 0; i < 100; ++i) {
            // GetUse is asked with an entry number, not a block number, hence the factor 100.
            const int use = GetUse(i * 100);
            std::string use_text;
            // Uses 0 to 20 are group phone books. A use that is neither one of these nor the My
            // phone book leaves the brackets empty. Block 3 with use 5 gives M0300 to 0399 with
            // group 05.
            if (use >= 0 && use <= 20) use_text = format("%s%02d", sjis("グループ電話帳番号").c_str(), use);
            else if (use == use_my_phone_book) use_text = sjis("マイ電話帳");
            out.push_back(format("M%04d%s%04d(%s)", i * 100, sjis("～").c_str(), i * 100 + 99, use_text.c_str()));
        }
        break;
    case kind_addinfo:
        // The phrases count from 1: i = 0 gives 001 to 100 and i = 8 gives 801 to 900. The last
        // range is added apart because it ends at 999 and so holds 99 phrases, not 100.
        for (int i = 0; i < 9; ++i) out.push_back(sjis(format("項番%03d～%03d", i * 100 + 1, i * 100 + 100)));
        out.push_back(sjis(format("項番%03d～999", 901)));
        break;
    case kind_naisen:
        for (const char* t : naisen_ranges(size)) out.push_back(sjis(t));
        break;
    case kind_tokuban:
        for (const char* t : {"機能番号0XX～1XX", "機能番号2XX～5XX", "機能番号6XX", "機能番号7XX", "機能番号8XX～9XX"}) out.push_back(sjis(t));
        break;
    case kind_wireless:
        if (size == model_size_s) {
            for (const char* t : {"収容位置101～112,117～120,125～128", "収容位置501～520"}) out.push_back(sjis(t));
        } else {
            const auto& all = naisen_ranges(size);
            // Leaves out the last two texts, the 801 range and the function numbers. The medium
            // list of 7 gives 5 nodes, the large one of 9 gives 7. Adding 2 to i, rather than
            // subtracting from the unsigned size, avoids a wrap for a short list.
            for (std::size_t i = 0; i + 2 < all.size(); ++i) out.push_back(sjis(all[i]));
        }
        break;
    default: break;
    }
    return out;
}

}  // namespace

// Frees the slot of an entry in whichever terminals hold it. Other slots do not move up, so a
// freed one leaves a gap and count is no index to the next free slot. The entry must be a real
// number: -1 would match a free slot and lower the count wrongly.
void TakeOutOfMyPhoneBooks(MyTelTable& books, int entry) {
    for (T_MYTEL_USE& r : books) {
        for (std::int32_t& e : r.entry) {
            if (e == entry) {
                e = -1;
                --r.count;
                // Ends the search in this terminal alone; the outer loop goes on, as another
                // terminal may hold the same entry.
                break;
            }
        }
    }
}

// Finds the kind by searching the node text for the kind words; the first hit in table order wins,
// and 0 means that no word was found.
int DialbookKindOf(std::string_view node_text) {
    for (const KindInfo& k : kind_infos) {
        const std::size_t at = node_text.find(sjis(k.word));
        // The word has to follow something else in the text. A node that begins with the word
        // itself does not count as a hit.
        if (at != std::string_view::npos && at > 0) return k.kind;
    }
    return 0;
}

// ---- showing the editor ----

void CDialbookFormManage::ShowDialbookForm() {
    // The form lives on the stack for the length of the modal dialog, and the handlers use m_hForm
    // without testing it. The pointer is therefore set before anything is filled or selected, and
    // cleared once the dialog returns.
    DialbookForm form;
    m_hForm = &form;
    SetTree(kind_dialbook, form);
    SetEvent(form);
    // Selected after SetEvent so that the handlers are already connected. An empty tree gives a
    // null root, and then nothing is selected.
    form.treeView1.Select(form.treeView1.Node(0) ? form.treeView1.Node(0)->Node(0) : nullptr);
    SetTelTable();
    // Leaves a strip of 5 for the side table, the folded state that table_flag 0 stands for.
    form.splitContainer1.SetSplitterDistance(form.splitContainer1.Width() - 5);
    table_flag = 0;
    Reset_Cut_Number(0);
    g_errMyTelOverNum = -1;
    free_my_tel(tmp_use_cnt);
    form.ShowDialog();
    m_hForm = nullptr;
}

// Fills the range tree anew and selects its first range. Callers that need another range must
// remember its index beforehand, as clearing the tree loses the selection.
void CDialbookFormManage::SetTree(int kind, DialbookForm& form) {
    form.treeView2.SetEnabled(true);
    form.treeView2.Clear();
    int n = 0;
    for (std::string& text : range_texts(kind)) {
        form.treeView2.Add(format("%s%d", sjis("ノード").c_str(), n), std::move(text));
        ++n;
    }
    form.treeView2.Select(form.treeView2.Node(0));
}

// Connects the controls of a newly made form. Handlers are added and not replaced, so a second
// call on the same form would run them twice. Buttons with the same role on different pages share
// one handler, which tells the pages apart by m_nSetMode or by the sender's name.
void CDialbookFormManage::SetEvent(DialbookForm& f) {
    using H = void (CDialbookFormManage::*)(fw::View&, fw::EventArgs&);
    // Wraps a member function so that it fits the event. The inner lambda keeps this and fn by
    // value, since fn is a parameter that is gone when the event fires; the manager itself must
    // outlive the form.
    auto on = [this](fw::Event& event, H fn) { event += [this, fn](fw::View& s, fw::EventArgs& e) { (this->*fn)(s, e); }; };
    on(f.btnSel.Click, &CDialbookFormManage::OnBnClickedSel);
    for (fw::Button* b : {&f.btnSelAll, &f.button7, &f.button14, &f.button22, &f.button31, &f.button38, &f.button15})
        on(b->Click, &CDialbookFormManage::OnBnClickedSelAll);
    for (fw::Button* b : {&f.btnUnSelAll, &f.button6, &f.button13, &f.button21, &f.button30, &f.button37, &f.button12})
        on(b->Click, &CDialbookFormManage::OnBnClickedUnSelAll);
    on(f.btnAddList.Click, &CDialbookFormManage::OnBnClickedAddList);
    for (fw::Button* b : {&f.btnRegist, &f.button10, &f.button16, &f.button24, &f.button25, &f.button32, &f.button5})
        on(b->Click, &CDialbookFormManage::OnBnClickedRegist);
    for (fw::Button* b : {&f.btnPrev, &f.btnPrev_Add, &f.btnPrev_Naisen, &f.btnPrev_Tokuban, &f.btnPrev_Wless})
        on(b->Click, &CDialbookFormManage::OnBnClickedPrev);
    for (fw::Button* b : {&f.btnNext, &f.btnNext_Add, &f.btnNext_Naisen, &f.btnNext_Tokuban, &f.btnNext_Wless})
        on(b->Click, &CDialbookFormManage::OnBnClickedNext);
    on(f.treeView1.AfterSelect, &CDialbookFormManage::OnAfterSelectTree1);
    on(f.treeView2.AfterSelect, &CDialbookFormManage::OnAfterSelectTree2);
    on(f.cmbUse.SelectedIndexChanged, &CDialbookFormManage::cmbUse_SelectedIndexChanged);
    for (fw::Button* b : {&f.btnTbl, &f.btnTbl_Gaisen, &f.btnTbl_Aite, &f.btnTbl_Add, &f.btnTbl_Naisen, &f.btnTbl_Tokuban,
                          &f.btnTbl_Wireless})
        on(b->Click, &CDialbookFormManage::OnBnClickedTbl);
    on(f.btnTOP.Click, &CDialbookFormManage::OnBnClickedTOP);
    on(f.btnTOP_Group.Click, &CDialbookFormManage::OnBnClickedTOP_G);
    on(f.btnTOP_Aite.Click, &CDialbookFormManage::OnBnClickedTOP_A);
    on(f.btnTOP_Add.Click, &CDialbookFormManage::OnBnClickedTOP_Add);
    on(f.btnTOP_Naisen.Click, &CDialbookFormManage::OnBnClickedTOP_N);
    on(f.btnTOP_Tokuban.Click, &CDialbookFormManage::OnBnClickedTOP_T);
    on(f.btnTOP_Wireless.Click, &CDialbookFormManage::OnBnClickedTOP_Wless);
    on(f.btnSyuyo.Click, &CDialbookFormManage::OnBnClickedSort_S);
    on(f.btnNaisen.Click, &CDialbookFormManage::OnBnClickedSort_N);
    for (fw::Button* b : {&f.btnCut, &f.btnNaisenCut, &f.btnTokubanCut, &f.btnWlessCut})
        on(b->Click, &CDialbookFormManage::OnBnClickedCut_Check);
    for (fw::Button* b : {&f.btnCopy, &f.btnNaisenCopy, &f.btnTokubanCopy, &f.btnWlessCopy})
        on(b->Click, &CDialbookFormManage::OnBnClickedCopy_Check);
    for (fw::Button* b : {&f.btnPast, &f.btnNaisenPast, &f.btnTokubanPast, &f.btnWlessPast})
        on(b->Click, &CDialbookFormManage::OnBnClickedPast_Check);
    for (fw::Button* b : {&f.btnDel, &f.button26, &f.button33, &f.button11})
        on(b->Click, &CDialbookFormManage::OnBnClickedDel_Check);
    on(f.KeyPress, &CDialbookFormManage::OnKeyPressESC);
}

// ---- the trees ----

void CDialbookFormManage::OnAfterSelectTree1(fw::View&, fw::EventArgs&) {
    // Switches the editor to the kind of the selected node. No selection gives an empty text,
    // which finds no kind and takes the same path as a node without data.
    DialbookForm& f = *m_hForm;
    const fw::TreeNode* node = f.treeView1.SelectedNode();
    const std::string text = node ? node->Text() : std::string();
    Reset_Cut_Number(1);
    // Tells the form that the grid changes which follow come from loading and not from the user.
    f.lockDataGridViewChanging = true;
    f.btnSelAll.SetEnabled(true);
    f.btnUnSelAll.SetEnabled(true);

    const int kind = DialbookKindOf(text);
    const KindInfo* found = nullptr;
    for (const KindInfo& k : kind_infos) {
        if (k.kind == kind) found = &k;
    }
    // A heading node empties the range tree but leaves the mode and the page on show unchanged.
    if (!found) {
        f.treeView2.Clear();
        f.treeView2.SetEnabled(false);
        f.label_t2content.SetText({});
    } else {
        // Another kind drops what was cut: the special numbers and the
        // wireless names share their marks, so a cut in one is never
        // deleted in the other. The search results are the phone book's.
        const bool same_list = found->kind == m_nSetMode || (found->kind == kind_dialbook && m_nSetMode == kind_search);
        if (!same_list) {
            Reset_Cut_Number(2);
            f.DropTaken();
        }
        // Set before the range tree is built, because OnAfterSelectTree2 chooses the list to load
        // by this mode. The form keeps its own copy, and the two have to change together.
        m_nSetMode = found->kind;
        f.m_SetMode = static_cast<DialbookMenuKind>(found->kind);
        fw::Page& shown = f.KindPage(found->kind);
        // One page is shown and the others are hidden; comparing addresses lets a single loop do
        // both.
        for (int k : {kind_dialbook, kind_gaisen, kind_aite, kind_addinfo, kind_naisen, kind_tokuban, kind_wireless}) {
            fw::Page& p = f.KindPage(k);
            p.SetVisible(&p == &shown);
        }
        f.label_t2content.SetText(sjis(found->caption));
        switch (found->kind) {
        // The entries are not loaded here; that is left to OnAfterSelectTree2 when a block is
        // selected. The wireless kind works the same way.
        case kind_dialbook: SetTree(kind_dialbook, f); break;
        case kind_gaisen:
        case kind_aite:
            if (found->kind == kind_gaisen) SetGaisenGroupList();
            else SetAiteKindList();
            // These two lists fit on one page, so there is no range to choose.
            f.treeView2.Clear();
            f.treeView2.SetEnabled(false);
            break;
        case kind_addinfo:
        case kind_naisen:
        case kind_tokuban:
            SetTree(found->kind, f);
            // Range 0 is loaded here to match the first node that SetTree has just selected.
            if (found->kind == kind_addinfo) SetAddList(0);
            else if (found->kind == kind_naisen) SetNaisenList(0);
            else SetTokubanList(0);
            f.treeView2.SetEnabled(true);
            break;
        case kind_wireless:
            SetTree(kind_wireless, f);
            f.treeView2.SetEnabled(true);
            break;
        default: break;
        }
    }
    f.lockDataGridViewChanging = false;
    f.InitSelectArray();
}

void CDialbookFormManage::OnAfterSelectTree2(fw::View&, fw::EventArgs&) {
    DialbookForm& f = *m_hForm;
    const int index = f.treeView2.SelectedIndex();
    // With no range selected there is nothing to load, and the last range index is kept.
    if (index == -1) {
        Reset_Cut_Number(1);
        return;
    }
    // Remembered for the previous and next buttons and for the reload after a register.
    m_nRangeIndex = index;
    f.lockDataGridViewChanging = true;
    f.btnSelAll.SetEnabled(true);
    f.btnUnSelAll.SetEnabled(true);
    f.m_bSerch = false;
    switch (m_nSetMode) {
    case kind_dialbook: SetTelList(index); break;
    case kind_addinfo: SetAddList(index); break;
    case kind_naisen: SetNaisenList(index); break;
    case kind_tokuban: SetTokubanList(index); break;
    case kind_wireless: SetWirelessList(index); break;
    case kind_search:
        // Picking a block while search results are on show returns to the normal phone book page.
        // Without the change of mode, a register would treat the block as search results and would
        // neither reload it nor renew the tree.
        m_nSetMode = kind_dialbook;
        f.m_SetMode = kind_dialbook;
        f.m_bSerch = true;
        SetTelList(index);
        break;
    default: break;
    }
    f.InitSelectArray();
    f.lockDataGridViewChanging = false;
    Reset_Cut_Number(1);
}

void CDialbookFormManage::OnBnClickedPrev(fw::View&, fw::EventArgs&) {
    DialbookForm& f = *m_hForm;
    f.lockDataGridViewChanging = true;
    // The search results turn their own pages.
    if (m_nSetMode == kind_search) {
        // Search results have no node in the range tree, so the page is turned directly. For the
        // other kinds the neighbouring node is selected, and a missing neighbour leaves the page
        // where it is.
        TurnSearchPage(-1);
    } else if (fw::TreeNode* n = f.treeView2.Node(m_nRangeIndex - 1)) {
        f.treeView2.Select(n);
    }
    f.lockDataGridViewChanging = false;
    Reset_Cut_Number(1);
}

void CDialbookFormManage::OnBnClickedNext(fw::View&, fw::EventArgs&) {
    DialbookForm& f = *m_hForm;
    f.lockDataGridViewChanging = true;
    if (m_nSetMode == kind_search) {
        TurnSearchPage(1);
    } else if (fw::TreeNode* n = f.treeView2.Node(m_nRangeIndex + 1)) {
        f.treeView2.Select(n);
    }
    f.lockDataGridViewChanging = false;
    Reset_Cut_Number(1);
}

// ---- the phone-book page ----

void CDialbookFormManage::PrepareTelLists() {
    // Builds the choices for the group, partner and terminal cells from the stored names. It must
    // run before SetTelRow, which indexes these lists. Group g sits at index g because of the
    // leading "00" item; class k sits at index k - 1, having no such item.
    group_items_.clear();
    group_items_.push_back({sjis("00:指定なし"), sjis("00:指定なし")});
    for (int g = 1; g <= 16; ++g) {
        T_CONAME rec{};
        sys_OutSideGroup_get(g - 1, &rec);
        // The two leading digits are what ConvString2Index reads back at register, so the name
        // after the colon can be anything. The store counts groups from 0, the screen from 1.
        const std::string t = format("%02d:", g) + from_field(rec.name, sizeof rec.name);
        group_items_.push_back({t, t});
    }
    class_items_.clear();
    for (int k = 1; k <= 30; ++k) {
        T_AITENAME_APL rec{};
        sys_PartnerClassification_get(k - 1, &rec);
        const std::string t = format("%02d:", k) + from_field(rec.name, sizeof rec.name);
        class_items_.push_back({t, t});
    }
    terminal_table_ = std::make_shared<fw::DataTable>("SampleTable", std::vector<std::string>{"Display", "Value"});
    // "000" stands for no terminal and is offered on any model.
    terminal_table_->AddRow({"000", "000"});
    for (std::uint16_t port : wl_terminal_ports()) terminal_table_->AddRow({format("%03d", port), format("%03d", port)});
}

// PrepareTelLists makes a new terminal table, so the column has to be bound again here or it would
// keep the old one.
void CDialbookFormManage::ready_tel_grid(fw::GridView& g) {
    PrepareTelLists();
    g.BindColumn(pbcol::mytel, terminal_table_, "Value", "Display");
    for (int c : {pbcol::mytel, pbcol::kind1, pbcol::kind2, pbcol::kind3, pbcol::partner}) g.SetColumnVisible(c, true);
}

// Shows one record in one row. The lists must be prepared first, and a cell gets its choices
// before its value. With colour false the row's use rule is not applied again.
void CDialbookFormManage::SetTelRow(int row, int entry, const T_PHONEBOOK_APL& rec, bool colour) {
    fw::GridView& g = m_hForm->dataGridView1;
    g.SetValue(row, pbcol::check, "0");
    g.SetValue(row, pbcol::number, format("%04d", entry));
    g.SetValue(row, pbcol::name, from_field(rec.name, sizeof rec.name));
    g.SetValue(row, pbcol::reading, from_field(rec.reading, sizeof rec.reading));
    g.SetValue(row, pbcol::tel1, from_field(rec.tel_no1, sizeof rec.tel_no1));
    g.SetValue(row, pbcol::tel2, from_field(rec.tel_no2, sizeof rec.tel_no2));
    g.SetValue(row, pbcol::tel3, from_field(rec.tel_no3, sizeof rec.tel_no3));
    const int groups[] = {pbcol::group1, pbcol::group2, pbcol::group3};
    const int kinds[] = {pbcol::kind1, pbcol::kind2, pbcol::kind3};
    for (int i = 0; i < 3; ++i) {
        g.SetItems(row, groups[i], group_items_);
        // A group without an item shows empty and is written back as 0.
        g.SetValue(row, groups[i], rec.group[i] <= 16 ? group_items_[rec.group[i]].value : std::string());
        // A type above 4 shows as empty text and is therefore written back as 0.
        g.SetValue(row, kinds[i], ConvDialtype2String(rec.kind[i]));
    }
    const std::string terminal = format("%03d", rec.mytel_no);
    // Compares in the three-digit form of the table, so 7 is looked up as "007".
    if (terminal_table_ && terminal_table_->ColumnIndex("Value") >= 0) {
        bool listed = false;
        for (int r = 0; r < terminal_table_->RowCount() && !listed; ++r) listed = terminal_table_->Value(r, "Value") == terminal;
        if (!listed) {
            // A terminal the model lacks stays visible as stored.
            std::vector<fw::ListItem> items = g.Column(pbcol::mytel).items;
            // Adds the unknown terminal to a copy of the column's choices and gives that to this
            // row alone; the other rows still cannot choose it.
            items.push_back({terminal, terminal});
            g.SetItems(row, pbcol::mytel, std::move(items));
        }
    }
    g.SetValue(row, pbcol::mytel, terminal);
    // A stored mode above 3 is shown as mode 0, which keeps the lookup inside the four texts.
    g.SetValue(row, pbcol::mode, display_mode_texts()[rec.addinfo_mode <= 3 ? rec.addinfo_mode : 0]);
    g.SetValue(row, pbcol::phrase1, format("%03d", rec.addinfo_phrase1));
    g.SetValue(row, pbcol::phrase2, format("%03d", rec.addinfo_phrase2));
    // The two-digit form matters: is_my_tel_use recognises a My phone book row by the text "99" in
    // this cell.
    g.SetValue(row, pbcol::use, format("%02d", rec.use));
    g.SetItems(row, pbcol::partner, class_items_);
    // Class 0 has no item and is shown as class 1. Class 5 takes item 4; a class above 30 shows
    // empty and reads back as 0.
    const int cls = rec.partner_class == 0 ? 1 : rec.partner_class;
    g.SetValue(row, pbcol::partner, cls <= 30 ? class_items_[static_cast<std::size_t>(cls - 1)].value : std::string());
    if (colour) ApplyUseRule(g, row, rec.use == use_my_phone_book);
}

// Loads the 100 entries of a block: index 3 gives entries 300 to 399. It also settles the two
// block flags that a later register depends on, m_bMyTelBlock and m_bBlockEmpty.
void CDialbookFormManage::SetTelList(int index) {
    DialbookForm& f = *m_hForm;
    fw::GridView& g = f.dataGridView1;
    g.SuspendLayout();
    g.ClearRows();
    const int use = GetUse(index * 100);
    m_bMyTelBlock = use == use_my_phone_book ? 1 : 0;
    ready_tel_grid(g);
    // Assumed empty until a row proves otherwise. A name, a reading or a first number counts as
    // content; a second or third number alone does not.
    m_bBlockEmpty = 1;
    for (int i = 0; i < 100; ++i) {
        const int n = index * 100 + i;
        T_PHONEBOOK_APL rec{};
        sys_tel_get_ko(n, &rec);
        if (rec.name[0] || rec.reading[0] || rec.tel_no1[0]) m_bBlockEmpty = 0;
        SetTelRow(g.AddRow(), n, rec);
    }
    g.ResumeLayout();
    // A use of 21..98 has no item of its own.
    f.cmbUse.SetSelectedIndex(use == use_my_phone_book ? use_box_items - 1 : use >= 0 && use <= 20 ? use : -1);
    // The use can be changed for an empty block alone, the same condition that set_block_use
    // tests.
    f.cmbUse.SetEnabled(m_bBlockEmpty == 1);
    f.btnPrev.SetEnabled(index != 0);
    // With the 100 blocks of the phone book, block 0 switches the previous button off and block 99
    // the next button.
    f.btnNext.SetEnabled(index == 0 || index != f.treeView2.Count() - 1);
}

std::string CDialbookFormManage::ConvDialtype2String(int type) {
    return type >= 0 && type <= 4 ? dial_type_texts()[static_cast<std::size_t>(type)] : std::string();
}

// Turns the shown dial type back into its number, ignoring the case of A to Z. Text that matches
// none of the types 1 to 4 gives 0, so type 0 needs no comparison of its own.
int CDialbookFormManage::ConvString2Dialtype(std::string_view text) {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            if (lower(a[i]) != lower(b[i])) return false;
        }
        return true;
    };
    for (int t = 1; t <= 4; ++t) {
        if (same(text, dial_type_texts()[static_cast<std::size_t>(t)])) return t;
    }
    return 0;
}

// Reads at most two leading digits and stops at the first other character: "07:" plus a name gives
// 7. Empty text gives 0, which is how an empty group cell becomes no group.
int CDialbookFormManage::ConvString2Index(std::string_view text) {
    int value = 0;
    for (std::size_t i = 0; i < 2 && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// ---- small handlers ----

namespace {

// Links a pair of select buttons to the grid and tick column they act on, by control name, so that
// one handler can serve the seven pages.
struct SelectTarget {
    const char* select_all;
    const char* unselect_all;
    const char* grid;
    const char* column;
};
const SelectTarget select_targets[] = {
    {"btnSelAll", "btnUnSelAll", "dataGridView1", "Column1"},
    {"button7", "button6", "dataGridView_Group", "dataGridViewCheckBoxColumn1"},
    {"button14", "button13", "dataGridView_Aite", "dataGridViewCheckBoxColumn2"},
    {"button22", "button21", "dataGridView_Add", "dataGridViewCheckBoxColumn3"},
    {"button31", "button30", "dataGridView_Naisen", "dataGridViewCheckBoxColumn4"},
    {"button38", "button37", "dataGridView_Tokuban", "dataGridViewCheckBoxColumn5"},
    {"button15", "button12", "dataGridView_Wless", "dataGridViewCheckBoxColumn6"},
};

void set_all_checks(DialbookForm& f, const fw::View& sender, bool checked) {
    for (const SelectTarget& t : select_targets) {
        // The same table serves both buttons; checked decides which of the two names the sender is
        // compared with.
        if (sender.Name() != (checked ? t.select_all : t.unselect_all)) continue;
        fw::GridView* g = f.Find<fw::GridView>(t.grid);
        const int col = g ? g->ColumnIndex(t.column) : -1;
        // A name that the form does not have ends the call with no box changed.
        if (col < 0) return;
        g->SuspendLayout();
        for (int r = 0; r < g->RowCount(); ++r) g->SetChecked(r, col, checked);
        g->ResumeLayout();
        return;
    }
}

}  // namespace

void CDialbookFormManage::OnBnClickedSelAll(fw::View& sender, fw::EventArgs&) {
    set_all_checks(*m_hForm, sender, true);
    // The form keeps its own record of the selected rows, which must follow the boxes just set in
    // code. Unselecting resets that record instead.
    m_hForm->SetAllSelectState();
}

void CDialbookFormManage::OnBnClickedUnSelAll(fw::View& sender, fw::EventArgs&) {
    set_all_checks(*m_hForm, sender, false);
    m_hForm->InitSelectArray();
}

void CDialbookFormManage::OnBnClickedAddList(fw::View&, fw::EventArgs&) {
    if (g_RenewFixedForm) g_RenewFixedForm();
}

void CDialbookFormManage::OnBnClickedTbl(fw::View&, fw::EventArgs&) {
    fw::Splitter& s = m_hForm->splitContainer1;
    // Folds or opens the side table. For a width of 1000 the splitter goes to 995 when folded and
    // to 796 when open; the flag must change with it, as the next click reads the flag and not the
    // splitter.
    if (table_flag == 1) {
        s.SetSplitterDistance(s.Width() - 5);
        table_flag = 0;
    } else {
        s.SetSplitterDistance(s.Width() - 204);
        table_flag = 1;
    }
}

void CDialbookFormManage::scroll_top(fw::GridView& grid) { grid.ScrollToTop(); }

void CDialbookFormManage::OnBnClickedTOP(fw::View&, fw::EventArgs&) { scroll_top(m_hForm->dataGridView1); }
void CDialbookFormManage::OnBnClickedTOP_G(fw::View&, fw::EventArgs&) { scroll_top(m_hForm->dataGridView_Group); }
void CDialbookFormManage::OnBnClickedTOP_A(fw::View&, fw::EventArgs&) { scroll_top(m_hForm->dataGridView_Aite); }
void CDialbookFormManage::OnBnClickedTOP_Add(fw::View&, fw::EventArgs&) { scroll_top(m_hForm->dataGridView_Add); }
void CDialbookFormManage::OnBnClickedTOP_N(fw::View&, fw::EventArgs&) { scroll_top(m_hForm->dataGridView_Naisen); }
void CDialbookFormManage::OnBnClickedTOP_T(fw::View&, fw::EventArgs&) { scroll_top(m_hForm->dataGridView_Tokuban); }
void CDialbookFormManage::OnBnClickedTOP_Wless(fw::View&, fw::EventArgs&) { scroll_top(m_hForm->dataGridView_Wless); }

// Moves the sorted column to the front so that the sort key is the first thing read in a row.
void CDialbookFormManage::sort_table(const char* column) {
    fw::GridView& g = m_hForm->dataGridView2;
    const int col = g.ColumnIndex(column);
    g.SetDisplayIndex(col, 0);
    g.Sort(col, true);
}

void CDialbookFormManage::OnBnClickedSort_S(fw::View&, fw::EventArgs&) { sort_table("dataGridViewTextBoxColumn1"); }
void CDialbookFormManage::OnBnClickedSort_N(fw::View&, fw::EventArgs&) { sort_table("dataGridViewTextBoxColumn2"); }

void CDialbookFormManage::OnKeyPressESC(fw::View&, fw::EventArgs& e) {
    // 27 is the Escape character. It gives the marks the same full reset as opening the form does.
    if (e.key_char == 27) Reset_Cut_Number(0);
}

// Choosing a use changes nothing yet; the choice is read from the box at register by
// set_block_use.
void CDialbookFormManage::cmbUse_SelectedIndexChanged(fw::View&, fw::EventArgs&) {}
void CDialbookFormManage::OnBnClickedDel_Check(fw::View&, fw::EventArgs&) {}

// ---- 登録: writing the page back ----

namespace {

bool is_my_tel_use(const fw::GridView& g, int row) { return g.Value(row, pbcol::use) == "99"; }
int row_number(const fw::GridView& g, int row) { return number_of(g.Value(row, pbcol::number)); }
int row_terminal(const fw::GridView& g, int row) { return number_of(g.Value(row, pbcol::mytel)); }

constexpr unsigned error_box = fw::MB_OK | fw::MB_ICONWARNING | fw::MB_SETFOREGROUND | fw::MB_TOPMOST;

}  // namespace

void CDialbookFormManage::OnBnClickedRegist(fw::View&, fw::EventArgs&) {
    DialbookForm& f = *m_hForm;
    // The window is disabled while the page is written, so no click can change the grid halfway.
    // The steps at the end undo this and the lock whether or not the page was accepted.
    f.EnableWindow(false);
    f.lockDataGridViewChanging = true;
    switch (m_nSetMode) {
    case kind_dialbook:
        SetTelData();
        // After a refused register the tree is left alone, so the block is not selected again and
        // the user's edits stay in the grid.
        if (m_nSetMode == kind_dialbook && g_UseErr == 0) {
            // The block texts show the uses anew.
            f.dataGridView1.SuspendLayout();
            // Read before SetTree, which clears the tree and selects block 0.
            const int block = f.treeView2.SelectedIndex();
            SetTree(kind_dialbook, f);
            f.treeView2.Select(f.treeView2.Node(block));
            f.dataGridView1.ResumeLayout();
        }
        break;
    case kind_search:
        // Search rows are not reloaded as a block, so their ticks are removed here; a phone book
        // page loses them when SetTelList fills it again.
        for (int r = 0; r < f.dataGridView1.RowCount(); ++r) f.dataGridView1.SetChecked(r, pbcol::check, false);
        f.InitSelectArray();
        SetTelData();
        break;
    case kind_gaisen: SetCoNameData(); break;
    case kind_aite: SetAiteNameData(); break;
    case kind_addinfo: SetAddinfoData(); break;
    case kind_naisen:
        // The cut sources are emptied before the page is written. In the other order, an entry
        // pasted onto a number that had been cut would be erased again. The phone book does this
        // inside SetTelData, after its limit test.
        Delete_Cut_Number();
        SetNaisenTelData();
        break;
    case kind_tokuban:
        Delete_Cut_Number();
        SetTokubanData();
        break;
    case kind_wireless:
        Delete_Cut_Number();
        SetWirelessData();
        break;
    default: break;
    }
    f.InitSelectArray();
    f.lockDataGridViewChanging = false;
    f.EnableWindow(true);
}

// Registers the phone book or search page: count, empty the cut sources, set the block's use,
// empty the page's entries, write them, then report. The result variables are cleared first
// because report_tel_result judges this run by them.
void CDialbookFormManage::SetTelData() {
    fw::GridView& g = m_hForm->dataGridView1;
    g_nerrTelCnt = 0;
    std::memset(g_errTelNum, 0, sizeof g_errTelNum);
    g_UseErr = 0;
    cpy_use_cnt = use_cnt;

    // Nothing is written, and no moved entry emptied, unless every terminal
    // stays within its limit.
    if (count_my_phone_books()) {
        Delete_Cut_Number();
        set_block_use();
        // The page's entries are emptied in a pass of their own before the first row is written.
        // Thus no row is stored while an old record of another row on this page is still there to
        // clash with it.
        for (int r = 0; r < g.RowCount(); ++r) {
            T_PHONEBOOK_APL empty{};
            g_nTelNumChk = 1;
            sys_tel_set_use_chk_ko(row_number(g, r), &empty, 0);
        }
        // Search results can be on show before any block has been loaded, and write_tel_row shows
        // rows again through SetTelRow, which needs these lists.
        if (m_nSetMode == kind_search && group_items_.empty()) PrepareTelLists();
        g.SuspendLayout();
        for (int r = 0; r < g.RowCount(); ++r) write_tel_row(r);
        g.ResumeLayout();
        // Reloads the block so that the grid shows what was stored. Search rows are read back one
        // by one in write_tel_row instead.
        if (m_nSetMode == kind_dialbook && m_hForm->treeView2.SelectedIndex() >= 0) SetTelList(m_nRangeIndex);
    }
    // The report comes before the reset below, because it reads g_errMyTelOverNum to choose its
    // message and to name the entry.
    report_tel_result();
    g_errMyTelOverNum = -1;
    free_my_tel(tmp_use_cnt);
    g.Refresh();
}

// The page's own entries, and those a paste moved away, leave the copy of
// the My phone books; then the page's My-phone-book rows are counted per
// terminal against it. False (g_UseErr set) when a terminal would pass the
// limit or is no My-phone-book terminal of the model.
bool CDialbookFormManage::count_my_phone_books() {
    // Expects tmp_use_cnt to be free and cpy_use_cnt to be a fresh copy of use_cnt. Removing the
    // page's own entries first keeps an unchanged row from being counted twice, once as stored and
    // once as shown.
    const fw::GridView& g = m_hForm->dataGridView1;
    for (int r = 0; r < g.RowCount(); ++r) {
        if (is_my_tel_use(g, r)) TakeOutOfMyPhoneBooks(cpy_use_cnt, row_number(g, r));
    }
    for (std::int32_t n : CutNumbers(m_cut_number)) TakeOutOfMyPhoneBooks(cpy_use_cnt, n);

    for (int r = 0; r < g.RowCount(); ++r) {
        const int terminal = row_terminal(g, r);
        // A row without a terminal, or of another use, takes no slot.
        if (terminal == 0 || !is_my_tel_use(g, r)) continue;
        // The range is tested before the cast, which would otherwise wrap: 65637 would pass as
        // terminal 101.
        if (terminal > 0xFFFF || !wl_no_check(static_cast<std::uint16_t>(terminal))) {
            g_UseErr = 1;
            continue;
        }
        // Terminal 101 has index 0 and terminal 201 index 100. The subtraction relies on the model
        // check just above.
        const std::size_t t = static_cast<std::size_t>(terminal - 101);
        T_MYTEL_USE& page = tmp_use_cnt[t];
        ++page.count;
        // With a limit of 30 and 28 entries left in the copy, the third row of this page for the
        // terminal makes 31 and is refused. The first refused entry is kept for the message. In
        // the other branch the sum is within the limit, so count - 1 is a valid slot.
        if (page.count + cpy_use_cnt[t].count > static_cast<int>(mytel_slots)) {
            if (g_errMyTelOverNum == -1) g_errMyTelOverNum = row_number(g, r);
            g_UseErr = 1;
        } else {
            page.entry[page.count - 1] = row_number(g, r);
        }
    }
    return g_UseErr == 0;
}

// An empty block takes the use chosen in the use box; the rows are then
// written as entries of that use.
void CDialbookFormManage::set_block_use() {
    // Must run before the rows are written, as write_tel_row chooses its branch by m_bMyTelBlock.
    DialbookForm& f = *m_hForm;
    const int block = f.treeView2.SelectedIndex();
    const int item = f.cmbUse.SelectedIndex();
    // A use of 21..98 shows no item and stays.
    if (m_bBlockEmpty != 1 || m_nSetMode != kind_dialbook || block < 0 || item < 0) return;
    // The last item means the My phone book; any other item number is the use itself.
    const int use = item == use_box_items - 1 ? use_my_phone_book : item;
    // SetUse takes the block number while GetUse takes an entry number: block 3 is set as 3 and
    // read back as 300.
    SetUse(block, use);
    m_bMyTelBlock = GetUse(block * 100) == use_my_phone_book ? 1 : 0;
}

// Builds a record from a row's cells and stores it. The record starts as zeros, so a field that a
// branch does not set is stored as 0, and the matching cells are changed to show the same.
void CDialbookFormManage::write_tel_row(int r) {
    fw::GridView& g = m_hForm->dataGridView1;
    const int number = row_number(g, r);
    T_PHONEBOOK_APL rec{};
    to_field(rec.name, 20, g.Value(r, pbcol::name));
    to_field(rec.reading, 20, g.Value(r, pbcol::reading));
    to_field(rec.tel_no1, 24, g.Value(r, pbcol::tel1));
    to_field(rec.tel_no2, 24, g.Value(r, pbcol::tel2));
    to_field(rec.tel_no3, 24, g.Value(r, pbcol::tel3));
    const int groups[] = {pbcol::group1, pbcol::group2, pbcol::group3};
    const int kinds[] = {pbcol::kind1, pbcol::kind2, pbcol::kind3};
    for (int i = 0; i < 3; ++i) rec.group[i] = static_cast<std::uint8_t>(ConvString2Index(g.Value(r, groups[i])));

    // The block flag is tested as well as the cell, because set_block_use may just have changed
    // the use while the cell still shows the old one.
    if (m_bMyTelBlock == 1 || is_my_tel_use(g, r)) {
        rec.mytel_no = static_cast<std::uint16_t>(row_terminal(g, r));
        rec.partner_class = 1;
        // Dial types, mode and phrases are not kept for a My phone book entry. Their cells go back
        // to the first choice so the grid agrees with the record.
        for (int c : {pbcol::kind1, pbcol::kind2, pbcol::kind3, pbcol::partner, pbcol::mode}) {
            const std::vector<fw::ListItem> items = g.Items(r, c);
            g.SetValue(r, c, items.empty() ? std::string() : items.front().value);
        }
        g.SetValue(r, pbcol::phrase1, "000");
        g.SetValue(r, pbcol::phrase2, "000");
    } else {
        for (int i = 0; i < 3; ++i) rec.kind[i] = static_cast<std::uint8_t>(ConvString2Dialtype(g.Value(r, kinds[i])));
        rec.partner_class = static_cast<std::uint8_t>(ConvString2Index(g.Value(r, pbcol::partner)));
        const std::string mode = g.Value(r, pbcol::mode);
        const auto& modes = display_mode_texts();
        int m = number_of(mode);
        // A cell holding one of the three mode texts takes that mode; otherwise the number read
        // from the cell stands.
        for (int k = 1; k <= 3; ++k) {
            if (mode == modes[static_cast<std::size_t>(k)]) m = k;
        }
        rec.addinfo_mode = static_cast<std::uint8_t>(m);
        rec.addinfo_phrase1 = static_cast<std::uint16_t>(number_of(g.Value(r, pbcol::phrase1)));
        rec.addinfo_phrase2 = static_cast<std::uint16_t>(number_of(g.Value(r, pbcol::phrase2)));
        // Here the terminal in the record stays 0, so the cell is set to match.
        g.SetValue(r, pbcol::mytel, "000");
    }
    g_nTelNumChk = 1;
    sys_tel_set_use_chk_ko(number, &rec, 0);

    if (m_nSetMode == kind_search) {
        T_PHONEBOOK_APL stored{};
        // Reads the entry back so that the row shows what the store holds, not what was typed.
        sys_tel_get_ko(number, &stored);
        SetTelRow(r, number, stored, false);
        if (stored.name[0] || stored.reading[0] || stored.tel_no1[0]) m_bBlockEmpty = 0;
    }
}

// Picks one message for the run. An entry over the limit is named even if another row had a wrong
// terminal, since the first test needs g_errMyTelOverNum to be unset. A duplicate number is just a
// warning: the rows are already written.
void CDialbookFormManage::report_tel_result() {
    std::string text;
    if (g_UseErr == 1 && g_errMyTelOverNum == -1) {
        // Refused for a terminal of another model or a use without entries.
        text = sjis("用途またはマイ電話帳登録電話機が正しくない短縮番号があります。\n登録内容を確認してください。");
    } else if (g_UseErr == 1) {
        text = format(sjis("マイ電話帳の件数制限(30件)を超えているため登録できません。\n登録内容を確認してください。\n"
                           "短縮番号%04d番は件数制限をオーバーしています。")
                          .c_str(),
                      g_errMyTelOverNum);
    } else if (g_nerrTelCnt > 0) {
        // Names the first pair alone, however many duplicates were counted.
        text = format(sjis("短縮番号%04d番と%04d番が重複して登録されています。\n"
                           "このままファイルの保存やデータ書込も可能ですが確認してください。")
                          .c_str(),
                      g_errTelNum[0][0], g_errTelNum[0][1]);
    }
    if (!text.empty()) m_hForm->MessageBox(text, sjis("エラー"), error_box);
}

// ---- the marks of cut, copy and paste ----

namespace {

// What the cut and paste handlers need to know about a page. Pending holds numbers cut but not yet
// pasted; committed holds those already pasted, whose sources the next register empties. Both
// lists use -1 for an unused place.
struct MarkPage {
    fw::GridView* grid;
    int marker;  // the cell a cut makes read-only
    int number;  // the cell holding the entry, port or function number
    CutList* pending;
    CutList* committed;
};

// The kinds that have marks; 0 for the others.
std::optional<MarkPage> mark_page(DialbookForm& f, int kind) {
    // The phone book and its search results share their lists, so an entry cut in one can be
    // pasted in the other.
    switch (kind) {
    case kind_dialbook:
    case kind_search: return MarkPage{&f.dataGridView1, pbcol::name, pbcol::number, &m_cut_number_work, &m_cut_number};
    case kind_naisen: return MarkPage{&f.dataGridView_Naisen, 3, 1, &m_cut_number_work_N, &m_cut_number_N};
    case kind_tokuban: return MarkPage{&f.dataGridView_Tokuban, 3, 1, &m_cut_number_work_T, &m_cut_number_T};
    case kind_wireless: return MarkPage{&f.dataGridView_Wless, 4, 1, &m_cut_number_work_T, &m_cut_number_T};
    default: return std::nullopt;
    }
}

// The lists are filled from the front, so a -1 in the first place means there is nothing in them.
bool list_empty(const CutList& l) { return l[0] == -1; }

}  // namespace

// Builds the pending list again from the grid: a row counts as cut when its marker cell is
// read-only, so the form must have marked the rows before this runs. The loop also stops at the
// size of the list.
void CDialbookFormManage::OnBnClickedCut_Check(fw::View&, fw::EventArgs&) {
    const std::optional<MarkPage> p = mark_page(*m_hForm, m_nSetMode);
    if (!p) return;
    p->pending->fill(-1);
    std::size_t n = 0;
    for (int r = 0; r < p->grid->RowCount() && n < p->pending->size(); ++r) {
        if (p->grid->ReadOnly(r, p->marker)) (*p->pending)[n++] = number_of(p->grid->Value(r, p->number));
    }
}

// A copy leaves its source in place, so numbers from an earlier cut must not be carried into the
// paste that follows.
void CDialbookFormManage::OnBnClickedCopy_Check(fw::View&, fw::EventArgs&) { Reset_Cut_Number(2); }

void CDialbookFormManage::OnBnClickedPast_Check(fw::View&, fw::EventArgs&) {
    // A paste that the form refused moved nothing.
    if (!m_hForm->m_bPastePlaced) return;
    // A paste after a copy has nothing pending and so no source to empty.
    if (list_empty(m_cut_number_work) && list_empty(m_cut_number_work_N) && list_empty(m_cut_number_work_T)) return;
    // One paste waits for its register before the next is recorded.
    if (!list_empty(m_cut_number) || !list_empty(m_cut_number_N) || !list_empty(m_cut_number_T)) return;
    // The pending list is read after this call, so this kind of reset has to leave it intact.
    Reset_Cut_Number(1);
    if (const std::optional<MarkPage> p = mark_page(*m_hForm, m_nSetMode)) {
        // Copies just the used part. Pending 120, 121 and then -1 puts 120 and 121 at the front of
        // the committed list, whose other places already hold -1.
        const std::span<const std::int32_t> cut = CutNumbers(*p->pending);
        std::copy(cut.begin(), cut.end(), p->committed->begin());
    }
    Reset_Cut_Number(2);
}

// Empties the stored sources of pasted entries by writing blank records. It goes by the current
// mode, so it must run while the page on which the paste was made is still the current one.
void CDialbookFormManage::Delete_Cut_Number() {
    const std::optional<MarkPage> p = mark_page(*m_hForm, m_nSetMode);
    if (!p) return;
    for (std::int32_t n : CutNumbers(*p->committed)) {
        switch (m_nSetMode) {
        case kind_dialbook:
        case kind_search: {
            // The writer without checks leaves the My phone books alone.
            T_PHONEBOOK_APL rec{};
            rec.partner_class = 1;
            sys_tel_set_ko(n, &rec);
            // Works on use_cnt itself and not on the copy, since by now the register has been
            // accepted.
            TakeOutOfMyPhoneBooks(use_cnt, n);
            break;
        }
        case kind_naisen: {
            T_ICMNAME_APL rec{};
            eah_tel_set_ko(n, n, &rec);
            break;
        }
        case kind_tokuban: {
            T_ICMNAME_APL rec{};
            eah_tel_set_ko(0, n, &rec);
            break;
        }
        case kind_wireless: {
            T_WIRELESSNAME_APL rec{};
            sys_Wireless_set(n, &rec, 0);
            break;
        }
        default: break;
        }
    }
    // Both lists are cleared once used; otherwise the next register would empty these numbers
    // again, even if new data had been entered there in the meantime.
    p->committed->fill(-1);
    p->pending->fill(-1);
}
