/*
 * Hosts the phone-book editor's controls in a dialog, shows a modeless sample list of phrases, and
 * shows a message in a read-only box. In the hosted editor a choice in treeView1 sets the kind and
 * refills either a name list or treeView2; a choice in treeView2 fills one range of a grid, and
 * the register buttons write the grid of the current kind to the store. CDialbookDlg handles the
 * phone-book page itself and leaves the filling of the other pages to its CDialbookFormManage, so
 * kind and range are kept in both objects and must change together. Sample lists belong to a
 * keeper that frees a closed one through a posted message.
 */
#include "phonebook/editor_dialogs.h"

#include <algorithm>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/pbook_store.h"
#include "framework/messages.h"
#include "framework/text.h"
#include "phonebook/list_texts.h"
#include "phonebook/list_writeback.h"
#include "phonebook/pbook_search.h"
#include "phonebook/pbook_texts.h"

using fw::sjis;
using pbtext::format;
using pbtext::from_field;
using pbtext::number_of;
using pbtext::to_field;

// ---- the editor as a dialog ----

namespace {

const fw::DialogTemplate dialbook_template{
    391,
    sjis("電話帳"),
    {fw::Static(CDialbookDlg::IDC_STATIC_HOST, sjis("スタティック"))},
};

// The six kinds of the dialog.
const int dlg_kinds[] = {kind_dialbook, kind_gaisen, kind_aite, kind_addinfo, kind_naisen, kind_tokuban};

}  // namespace

CDialbookDlg::CDialbookDlg(fw::Dialog* parent) : Dialog(dialbook_template, parent) {}

// The form belongs to m_host and m_lists only borrows it; clearing the pointer first leaves
// m_lists without a reference to a form about to be freed.
CDialbookDlg::~CDialbookDlg() { m_lists.m_hForm = nullptr; }

// The order matters: m_lists needs its form pointer before SetTree runs, and the handlers are
// attached after that first SetTree, so that a selection made by it does not reach them.
bool CDialbookDlg::OnInitDialog() {
    m_host = std::make_unique<DialbookForm>();
    DialbookForm& f = *m_host;
    m_lists.m_hForm = &f;
    Item(IDC_STATIC_HOST).ShowWindow(fw::SW_HIDE);
    m_host->Create(this);
    m_host->ShowWindow(fw::SW_SHOW);

    m_lists.SetTree(kind_dialbook, f);
    // Wraps a member function without parameters as an event handler; sender and arguments are
    // dropped. The lambda keeps a bare this, which holds because the dialog owns the form whose
    // events call it.
    auto on = [this](fw::Event& event, void (CDialbookDlg::*fn)()) {
        event += [this, fn](fw::View&, fw::EventArgs&) { (this->*fn)(); };
    };
    on(f.btnSel.Click, &CDialbookDlg::OnBnClickedSel);
    for (fw::Button* b : {&f.btnSelAll, &f.btnUnSelAll, &f.btnCopy, &f.btnCut, &f.btnPast, &f.btnDel, &f.btnAddList,
                          &f.btnPrev, &f.btnNext})
        on(b->Click, &CDialbookDlg::OnBnClickedNothing);
    // One handler serves the register buttons of all the pages, so it tells the page by m_nSetMode
    // and not by the button pressed.
    for (fw::Button* b : {&f.btnRegist, &f.button10, &f.button16, &f.button24, &f.button25, &f.button32})
        on(b->Click, &CDialbookDlg::OnBnClickedRegist);
    on(f.treeView1.AfterSelect, &CDialbookDlg::OnAfterSelectTree1);
    on(f.treeView2.AfterSelect, &CDialbookDlg::OnAfterSelectTree2);
    on(f.cmbUse.SelectedIndexChanged, &CDialbookDlg::OnBnClickedNothing);
    // Comes last, so that the handlers above are in place when the first kind is selected. The
    // target is the first child of the first root node, or null when the tree has no root.
    f.treeView1.Select(f.treeView1.Node(0) ? f.treeView1.Node(0)->Node(0) : nullptr);
    return true;
}

// The size must be stored before OnPaint, which derives the host size from it. OnPaint is called
// directly, so that size is up to date when this returns.
void CDialbookDlg::OnSize(int cx, int cy) {
    m_cx = cx;
    m_cy = cy;
    Invalidate();
    OnPaint();
}

void CDialbookDlg::OnPaint() {
    // A client width of 300 gives a host width of 280; anything below 20 gives 0 instead of a
    // negative width.
    m_hostWidth = std::max(m_cx - 20, 0);
    m_hostHeight = std::max(m_cy - 20, 0);
    ++m_paints;
}

// Takes the kind from the text of the selected node, switches the dialog to it and either fills
// the whole list at once or leaves the filling to a range selection in treeView2.
void CDialbookDlg::OnAfterSelectTree1() {
    DialbookForm& f = *m_host;
    const fw::TreeNode* node = f.treeView1.SelectedNode();
    const std::string text = node ? node->Text() : std::string();
    // The dialog has no wireless names.
    const int kind = DialbookKindOf(text);
    // Returns before the mode is touched, so the page on show and the register buttons stay with
    // the previous kind while the range tree is empty and disabled.
    if (std::find(std::begin(dlg_kinds), std::end(dlg_kinds), kind) == std::end(dlg_kinds)) {
        f.treeView2.Clear();
        f.treeView2.SetEnabled(false);
        return;
    }
    // The dialog, the bridge and the form each hold the kind. All three are set before SetTree
    // below, because selecting a range there can lead to OnAfterSelectTree2, which picks the
    // filler by m_nSetMode.
    m_nSetMode = kind;
    m_lists.m_nSetMode = kind;
    f.m_SetMode = static_cast<DialbookMenuKind>(kind);
    for (int k : dlg_kinds) f.KindPage(k).SetVisible(k == kind);
    // The wireless page is not among dlg_kinds, so the loop above never hides it.
    f.tableLayoutPanel_Wless.SetVisible(false);
    switch (kind) {
    // These two kinds have a single short list without ranges: it is filled here, and the range
    // tree is emptied and disabled.
    case kind_gaisen:
    case kind_aite:
        if (kind == kind_gaisen) m_lists.SetGaisenGroupList();
        else m_lists.SetAiteKindList();
        f.treeView2.Clear();
        f.treeView2.SetEnabled(false);
        break;
    default: m_lists.SetTree(kind, f); break;
    }
}

void CDialbookDlg::OnAfterSelectTree2() {
    const int index = m_host->treeView2.SelectedIndex();
    // A negative index means that no range is selected, for instance in an emptied tree; the last
    // range and its rows are then kept.
    if (index < 0) return;
    m_nRangeIndex = index;
    m_lists.m_nRangeIndex = index;
    switch (m_nSetMode) {
    case kind_dialbook: SetTelList(index); break;
    case kind_addinfo: m_lists.SetAddList(index); break;
    case kind_naisen: m_lists.SetNaisenList(index); break;
    case kind_tokuban: m_lists.SetTokubanList(index); break;
    default: break;
    }
}

// Fills one block of 100 entries, so index 3 shows entries 300 to 399. The results of the reads
// are not checked and a row is added for each entry, which gives the grid 100 rows in any case.
void CDialbookDlg::SetTelList(int index) {
    fw::GridView& g = m_host->dataGridView1;
    g.SuspendLayout();
    g.ClearRows();
    // The use of the block's first entry decides for the whole block: index 3 asks for entry 300,
    // and the columns chosen from it apply to all 100 rows.
    m_bMyTelBlock = GetUse(index * 100) == use_my_phone_book ? 1 : 0;
    // A My-phone-book block shows its terminals; the others their dial
    // types and classes.
    g.SetColumnVisible(pbcol::mytel, m_bMyTelBlock == 1);
    for (int c : {pbcol::kind1, pbcol::kind2, pbcol::kind3, pbcol::partner}) g.SetColumnVisible(c, m_bMyTelBlock == 0);
    for (int i = 0; i < 100; ++i) {
        const int n = index * 100 + i;
        T_PHONEBOOK_APL rec{};
        sys_tel_get_ko(n, &rec);
        const int r = g.AddRow();
        g.SetValue(r, pbcol::check, "0");
        g.SetValue(r, pbcol::number, format("%04d", n));
        g.SetValue(r, pbcol::name, from_field(rec.name, sizeof rec.name));
        g.SetValue(r, pbcol::reading, from_field(rec.reading, sizeof rec.reading));
        const int tels[] = {pbcol::tel1, pbcol::tel2, pbcol::tel3};
        const int groups[] = {pbcol::group1, pbcol::group2, pbcol::group3};
        const int kinds[] = {pbcol::kind1, pbcol::kind2, pbcol::kind3};
        const char* numbers[] = {rec.tel_no1, rec.tel_no2, rec.tel_no3};
        for (int k = 0; k < 3; ++k) {
            // The width of tel_no1 serves all three numbers, so the three fields have to stay
            // equally wide.
            g.SetValue(r, tels[k], from_field(numbers[k], sizeof rec.tel_no1));
            g.SetValue(r, groups[k], format("%02d", rec.group[k]));
            g.SetValue(r, kinds[k], CDialbookFormManage::ConvDialtype2String(rec.kind[k]));
        }
        g.SetValue(r, pbcol::partner, format("%02d", rec.partner_class));
        g.SetValue(r, pbcol::mytel, format("%03d", rec.mytel_no));
        g.SetValue(r, pbcol::mode, sjis("ユーザ定型文"));
        g.SetValue(r, pbcol::phrase1, "000");
        g.SetValue(r, pbcol::phrase2, "999");
        g.SetValue(r, pbcol::use, format("%02d", rec.use));
    }
    g.ResumeLayout();
}

// Builds a fresh zeroed record from the cells of each row and stores it under the number in that
// row, so the result does not depend on the order of the rows.
void CDialbookDlg::SetTelData() {
    const fw::GridView& g = m_host->dataGridView1;
    for (int r = 0; r < g.RowCount(); ++r) {
        T_PHONEBOOK_APL rec{};
        // One byte less than the field is offered for copying; since the record starts zeroed,
        // even a text that is cut to fit keeps its closing NUL.
        to_field(rec.name, sizeof rec.name - 1, g.Value(r, pbcol::name));
        to_field(rec.reading, sizeof rec.reading - 1, g.Value(r, pbcol::reading));
        to_field(rec.tel_no1, sizeof rec.tel_no1 - 1, g.Value(r, pbcol::tel1));
        to_field(rec.tel_no2, sizeof rec.tel_no2 - 1, g.Value(r, pbcol::tel2));
        to_field(rec.tel_no3, sizeof rec.tel_no3 - 1, g.Value(r, pbcol::tel3));
        const int groups[] = {pbcol::group1, pbcol::group2, pbcol::group3};
        const int kinds[] = {pbcol::kind1, pbcol::kind2, pbcol::kind3};
        for (int k = 0; k < 3; ++k) {
            rec.group[k] = static_cast<std::uint8_t>(CDialbookFormManage::ConvString2Index(g.Value(r, groups[k])));
            rec.kind[k] = static_cast<std::uint8_t>(CDialbookFormManage::ConvString2Dialtype(g.Value(r, kinds[k])));
        }
        rec.partner_class = static_cast<std::uint8_t>(CDialbookFormManage::ConvString2Index(g.Value(r, pbcol::partner)));
        rec.mytel_no = static_cast<std::uint16_t>(number_of(g.Value(r, pbcol::mytel)));
        // The number cell was written with four digits; number_of reads it as decimal despite
        // leading zeros, so "0305" goes to entry 305.
        sys_tel_set_ko(number_of(g.Value(r, pbcol::number)), &rec);
    }
}

// Writes only the page of the current kind. The phone-book page goes through this dialog's own
// SetTelData, not through the one of m_lists.
void CDialbookDlg::OnBnClickedRegist() {
    DialbookForm& f = *m_host;
    switch (m_nSetMode) {
    case kind_dialbook: SetTelData(); break;
    case kind_gaisen: WriteGroupNameRows(f.dataGridView_Group); break;
    case kind_aite: WriteClassNameRows(f.dataGridView_Aite); break;
    case kind_addinfo: WritePhraseRows(f.dataGridView_Add); break;
    case kind_naisen: WriteNaisenRows(f.dataGridView_Naisen); break;
    case kind_tokuban: WriteTokubanRows(f.dataGridView_Tokuban); break;
    default: break;
    }
}

void CDialbookDlg::OnBnClickedSel() {
    CTelFindDlg dlg(this);
    dlg.DoModal();
}

// ---- the sample list of fixed phrases ----

namespace {

const fw::DialogTemplate add_list_template{
    398,
    sjis("付加情報定型文一覧"),
    {
        fw::Label(sjis("共通電話帳で設定できる付加情報定型文は下記の通りです。")),
        fw::ListView(CAddListDlg::IDC_LIST_ADD).chars(60).lines(6),
        fw::DefPushButton(fw::IDOK, sjis("閉じる")),
    },
};

// The phrase lists alive, and the window that releases one once its own
// window is gone (after the handler that closed it has returned).
class AddListKeeper : public fw::MessageTarget {
public:
    // Created on first use and shared by all sample lists; its message window does not exist until
    // keep is called.
    static AddListKeeper& get() {
        static AddListKeeper keeper;
        return keeper;
    }
    static constexpr unsigned release_message = fw::WM_USER + 398;

    // Takes ownership and returns a borrowed pointer. That pointer survives growth of the vector,
    // since only the unique_ptrs move and not the dialogs, but it dangles once the list is
    // released.
    CAddListDlg* keep(std::unique_ptr<CAddListDlg> dlg) {
        if (!hwnd_) hwnd_ = fw::detail::register_window(this, {});
        alive_.push_back(std::move(dlg));
        return alive_.back().get();
    }
    // Posts instead of deleting at once, because the caller is still running inside a member
    // function of dlg.
    void release_later(CAddListDlg* dlg) {
        fw::PostMessage(hwnd_, release_message, reinterpret_cast<fw::WPARAM>(dlg), 0);
    }
    std::size_t count() const { return alive_.size(); }

    fw::LRESULT WindowProc(unsigned message, fw::WPARAM wparam, fw::LPARAM) override {
        if (message != release_message) return 0;
        // The address is only compared, never followed, so a message for a list that is no longer
        // held removes nothing.
        std::erase_if(alive_, [wparam](const std::unique_ptr<CAddListDlg>& d) {
            return reinterpret_cast<fw::WPARAM>(d.get()) == wparam;
        });
        // The keeper's window stays only while a list is alive.
        if (alive_.empty()) {
            // The zeroed handle makes the next call of keep register a new window.
            fw::detail::unregister_window(hwnd_);
            hwnd_ = 0;
        }
        return 1;
    }

private:
    AddListKeeper() = default;
    fw::WindowId hwnd_ = 0;
    std::vector<std::unique_ptr<CAddListDlg>> alive_;
};

}  // namespace

// OK and Cancel share one handler, so that either way of closing also hands the dialog to the
// keeper for release.
CAddListDlg::CAddListDlg(fw::Dialog* parent) : Dialog(add_list_template, parent) {
    message_map().clicked(fw::IDOK, this, &CAddListDlg::OnBnClickedClose);
    message_map().clicked(fw::IDCANCEL, this, &CAddListDlg::OnBnClickedClose);
}

// The keeper owns the dialog before its window is created. The caller must not delete the returned
// pointer or use it after the list was closed.
CAddListDlg* CAddListDlg::Open(fw::Dialog* parent) {
    CAddListDlg* dlg = AddListKeeper::get().keep(std::make_unique<CAddListDlg>(parent));
    dlg->Create(parent);
    dlg->ShowWindow(fw::SW_SHOW);
    return dlg;
}

std::size_t CAddListDlg::Alive() { return AddListKeeper::get().count(); }

bool CAddListDlg::OnInitDialog() {
    fw::Control& list = Item(IDC_LIST_ADD);
    // Each row holds two number and phrase pairs side by side, hence the repeated headings. The
    // current column count as position appends each column at the right.
    for (const char* heading : {"項番", "付加情報定型文", "項番", "付加情報定型文"})
        list.InsertColumn(list.GetColumnCount(), sjis(heading), 100);
    // Sample texts only: the list shows no stored phrase.
    const char* rows[][4] = {
        {"001", "サンプル定型文１", "002", "サンプル定型文２"},
        {"003", "サンプル定型文３", "004", "サンプル定型文４"},
        {"005", "サンプル定型文５", "006", "サンプル定型文６"},
    };
    for (const auto& row : rows) {
        const int r = list.InsertItem(list.GetItemCount(), sjis(row[0]));
        // InsertItem has already filled column 0 with the first text, so the remaining cells start
        // at column 1.
        for (int c = 1; c < 4; ++c) list.SetItemText(r, c, sjis(row[c]));
    }
    return true;
}

// The window goes first and the release is requested last; the object itself lives on until the
// posted message is handled, after this handler has returned.
void CAddListDlg::OnBnClickedClose() {
    EndDialog(fw::IDOK);
    DestroyWindow();
    AddListKeeper::get().release_later(this);
}

// ---- the number error message ----

namespace {

const fw::DialogTemplate num_err_template{
    388,
    sjis("エラー"),
    {
        fw::Static(fw::IDC_STATIC, "!").with(fw::SS_SUNKEN),
        fw::EditBox(CNumErrDlg::IDC_EDIT_MSG, fw::ES_MULTILINE | fw::ES_READONLY).beside().chars(40).lines(3),
        fw::DefPushButton(fw::IDOK, "OK"),
    },
};

}  // namespace

CNumErrDlg::CNumErrDlg(fw::Dialog* parent) : Dialog(num_err_template, parent) {}

// The text is copied into the box only here, so SetMsg has to be called before the dialog is
// opened.
bool CNumErrDlg::OnInitDialog() {
    SetDlgItemText(IDC_EDIT_MSG, m_strMsg);
    return true;
}
