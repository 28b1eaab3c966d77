/*
 * Prints the button assignments of the telephones, in groups of four ports, either for the
 * programmable keys or for the second kind of button. The two range lists exclude each other and
 * set m_nMode, which selects the report file and the page builder. PrintMain copies the selections
 * into members and starts the pipeline; SetPrintData or SetPrintData2 then has usr_lcd render the
 * rows into the shared table usr_all and fills the pages from it. KeyPage moves one running row
 * index through that table over all pages, so rows must be taken strictly in order.
 */
#include "print/print_bt_dlg.h"

#include <cstdlib>

#include "datastore/key_rows.h"
#include "datastore/model_size.h"
#include "datastore/print_queries.h"
#include "datastore/text_rows.h"
#include "framework/cursor.h"
#include "framework/text.h"
#include "print/print_support.h"
#include "print/web_commands.h"

namespace {

// Rows in usr_all for one port in key mode, whatever number of them is shown.
constexpr int keys_per_port = 36;
// One port fills a block of any_columns by any_rows fields: 8 x 16 = 128.
constexpr int buttons_per_port = 128;
constexpr int ports_per_range = 4;
constexpr int key_columns = 4;
constexpr int any_columns = 8;
constexpr int any_rows = 16;
// Columns of a rendered row that the print reads.
constexpr std::size_t col_end_mark = 17;
// Columns count from 0, so the port number takes columns 20 to 22.
constexpr std::size_t col_port = 20;
constexpr std::size_t port_len = 3;
constexpr std::size_t col_key_text = 24;
constexpr std::size_t col_any_text = 25;
// Inclusive: the character in this column still belongs to the text.
constexpr std::size_t col_text_last = 42;
// Texts of more bytes than this are set at 8 points instead of 10.
constexpr std::size_t long_text = 14;

// The first entry is the preselected one and shows every key of a port.
const int key_counts[] = {36, 24, 18, 12};

// A row past the table counts as blank, and that test comes first so that usr_all is not read
// beyond its end.
bool row_blank(std::size_t row) { return row >= usr_all_rows || usr_all[row][0] == ' '; }

// The print ends after this row when the next row starts another kind of
// row and is blank.
bool row_last(std::size_t row) {
    // The last row of the table also ends the print, which keeps row + 1 within the table.
    return row + 1 >= usr_all_rows ||
           (usr_all[row + 1][col_end_mark] != usr_all[row][col_end_mark] && usr_all[row + 1][0] == ' ');
}

// The text of a row from `start` up to column 42 (a bracketed key text may
// hold a pair of blanks).
std::string row_text(const USR_ROW& row, std::size_t start) {
    std::string out;
    for (std::size_t i = start; i <= col_text_last; ++i) {
        const char c = row[i];
        if (c == '\0') break;
        // Two blanks normally end the text: "ABC  " gives "ABC". They are kept when a '>' follows
        // within the ten characters after the pair, as in "<A  B>", unless the character just
        // before them is already a '>'.
        if (c == ' ' && row[i + 1] == ' ') {
            bool closes = false;
            for (std::size_t j = i + 2; j < i + 12 && j < usr_row_len; ++j) closes = closes || row[j] == '>';
            if (!closes || (i > 0 && row[i - 1] == '>')) break;
        }
        out += c;
    }
    // Stopping at column 42 can halve a double-byte character; this drops the lone first byte.
    out.resize(fw::cp932_fit(out, out.size()));
    return out;
}

std::string port_text(const USR_ROW& row) { return std::string(row.data() + col_port, port_len); }

std::string port_title(const std::string& port) {
    char ext[8] = {};
    getNaisenNo(std::atoi(port.c_str()), ext);
    // Converted once, on first use. The second byte of a CP932 character is never a '%', so the
    // two %s survive the conversion.
    static const std::string format = fw::sjis("収容：%s(内線%s)");
    char buf[64];
    std::snprintf(buf, sizeof buf, format.c_str(), port.c_str(), ext);
    return buf;
}

}  // namespace

const fw::DialogTemplate& PrintBTDlg::Template() {
    // Static because a reference to it is returned. The ids of the four count lists and their
    // labels run on from the first, and the loops over IDC_CMB_KEYS_1 + i depend on that.
    static const fw::DialogTemplate t{
        IDD,
        fw::sjis("印刷収容位置選択"),
        {
            fw::GroupBox(fw::IDC_STATIC, fw::sjis("プログラマプルキー等")),
            fw::Static(IDC_ST_AP_DATA, fw::sjis("・対象電話機(収容位置)選択")),
            fw::ComboBox(IDC_CMB_AP_DATA).chars(14).beside(),
            fw::Static(IDC_ST_KEYS, fw::sjis("･表示するボタン数の選択")),
            fw::Static(IDC_ST_KEYS_ALL, fw::sjis("全収容位置")),
            fw::ComboBox(IDC_CMB_KEYS_ALL).chars(4).beside(),
            fw::Static(IDC_ST_KEYS_1, fw::sjis("第一収容位置")),
            fw::ComboBox(IDC_CMB_KEYS_1).chars(4).beside(),
            fw::Static(IDC_ST_KEYS_1 + 1, fw::sjis("第二収容位置")).beside(),
            fw::ComboBox(IDC_CMB_KEYS_1 + 1).chars(4).beside(),
            fw::Static(IDC_ST_KEYS_1 + 2, fw::sjis("第三収容位置")),
            fw::ComboBox(IDC_CMB_KEYS_1 + 2).chars(4).beside(),
            fw::Static(IDC_ST_KEYS_1 + 3, fw::sjis("第四収容位置")).beside(),
            fw::ComboBox(IDC_CMB_KEYS_1 + 3).chars(4).beside(),
            fw::GroupBox(fw::IDC_STATIC, fw::sjis("なんでもボタン")),
            fw::Static(IDC_ST_AB_DATA, fw::sjis("対象電話機(収容位置)選択")),
            fw::ComboBox(IDC_CMB_AB_DATA).chars(14).beside(),
            fw::PushButton(IDC_BT_PREVIEW, fw::sjis("プレビュー表示")),
            fw::PushButton(IDC_BT_DLG, fw::sjis("ダイアログ表示")).beside(),
            fw::PushButton(IDC_BT_PRINT, fw::sjis("印刷実行")).beside(),
            fw::PushButton(fw::IDCANCEL, fw::sjis("戻る")).beside(),
        },
    };
    return t;
}

PrintBTDlg::PrintBTDlg(fw::Dialog* parent) : CPrintPipelineDlg(Template(), parent) {
    message_map()
        .on(IDC_CMB_AP_DATA, fw::Notify::SelChange, this, &PrintBTDlg::OnCbnSelchangeCmbApData)
        .on(IDC_CMB_AB_DATA, fw::Notify::SelChange, this, &PrintBTDlg::OnCbnSelchangeCmbAbData)
        .clicked(IDC_BT_PREVIEW, this, &PrintBTDlg::OnBnClickedBtPreview)
        .clicked(IDC_BT_DLG, this, &PrintBTDlg::OnBnClickedBtDlg)
        .clicked(IDC_BT_PRINT, this, &PrintBTDlg::OnBnClickedBtPrint);
}

// Covers a dialog that is destroyed without going through OnCancel.
PrintBTDlg::~PrintBTDlg() { EndPreview(m_hPreview); }

std::filesystem::path PrintBTDlg::ReportFile() const {
    // Depends on m_nMode, so the mode must be settled before PrintReport is called.
    return report_folder() / std::filesystem::path(m_nMode == MODE_KEYS ? "ボタン設定.w30" : "なんでも設定.w30");
}

std::vector<std::string> PrintBTDlg::PortRanges() {
    // The ports as the key rows list them, 36 records each.
    const auto records = icmd_cmd_table(key_rows_i92, image_model_size());
    std::vector<std::string> ports;
    // Takes the port from the first record of each 36. The test on i + 1 leaves out a single
    // record after the last full group: with 145 records i stops after 108, which gives four
    // ports.
    for (std::size_t i = 0; i + 1 < records.size(); i += keys_per_port)
        ports.emplace_back(reinterpret_cast<const char*>(records[i].data()) + 4, port_len);
    std::vector<std::string> ranges;
    static const std::string dash = fw::sjis("～");
    // Only full groups of four become a range; ports left over at the end are not offered.
    for (std::size_t i = 0; i + ports_per_range <= ports.size(); i += ports_per_range)
        ranges.push_back(ports[i] + dash + ports[i + ports_per_range - 1]);
    return ranges;
}

// Entry 0 stands for all ports and entry n for range n, which is why the page builders subtract 1
// from m_nRange.
void PrintBTDlg::GetScopeOfCoverage(fw::Control& comBox) {
    comBox.ResetContent();
    comBox.AddString(fw::sjis("全収容位置"));
    for (const std::string& range : PortRanges()) comBox.AddString(range);
}

std::string PrintBTDlg::GetPullDownItem(const fw::Control& comBox) const {
    const int sel = comBox.GetCurSel();
    // No selection gives an empty text, which PrintMain turns into a count of 0.
    return sel < 0 ? std::string() : comBox.GetLBText(sel);
}

bool PrintBTDlg::OnInitDialog() {
    InitPrint();
    GetScopeOfCoverage(Item(IDC_CMB_AP_DATA));
    GetScopeOfCoverage(Item(IDC_CMB_AB_DATA));
    // Relies on the five count lists having consecutive ids, the common one first.
    for (int id = IDC_CMB_KEYS_ALL; id <= IDC_CMB_KEYS_1 + 3; ++id) {
        fw::Control& c = Item(id);
        c.ResetContent();
        for (int n : key_counts) c.AddString(std::to_string(n));
        // The dialog starts with all ports chosen, so only the common count applies.
        c.EnableWindow(id == IDC_CMB_KEYS_ALL);
    }
    Item(IDC_CMB_AP_DATA).SetCurSel(0);
    Item(IDC_CMB_KEYS_ALL).SetCurSel(0);
    m_nMode = MODE_KEYS;
    return true;
}

void PrintBTDlg::OnCancel() {
    // The preview goes with the dialog: nothing would answer its callback.
    EndPreview(m_hPreview);
    CPrintPipelineDlg::OnCancel();
}

// Choosing all ports leaves the common count usable; choosing a range leaves the four separate
// counts instead, each starting at 36. The unused lists are cleared as well as disabled, so they
// show no value that would not count.
void PrintBTDlg::OnCbnSelchangeCmbApData() {
    Item(IDC_CMB_AB_DATA).SetCurSel(-1);
    const bool all = Item(IDC_CMB_AP_DATA).GetCurSel() == 0;
    Item(IDC_CMB_KEYS_ALL).SetCurSel(all ? 0 : -1);
    Item(IDC_CMB_KEYS_ALL).EnableWindow(all);
    for (int i = 0; i < key_columns; ++i) {
        Item(IDC_CMB_KEYS_1 + i).SetCurSel(all ? -1 : 0);
        Item(IDC_CMB_KEYS_1 + i).EnableWindow(!all);
    }
    m_nMode = MODE_KEYS;
}

void PrintBTDlg::OnCbnSelchangeCmbAbData() {
    // A list without a selection must not switch the mode.
    if (Item(IDC_CMB_AB_DATA).GetCurSel() < 0) return;
    Item(IDC_CMB_AP_DATA).SetCurSel(-1);
    // These pages have a fixed layout of 8 by 16 buttons, so no count applies.
    for (int id = IDC_CMB_KEYS_ALL; id <= IDC_CMB_KEYS_1 + 3; ++id) {
        Item(id).SetCurSel(-1);
        Item(id).EnableWindow(false);
    }
    m_nMode = MODE_ANY;
}

// The number is the print mode handed on to the page builder: 1 for the preview, 4 for the dialog,
// 3 for printing.
void PrintBTDlg::OnBnClickedBtPreview() { PrintMain(1); }
void PrintBTDlg::OnBnClickedBtDlg() { PrintMain(4); }
void PrintBTDlg::OnBnClickedBtPrint() { PrintMain(3); }

// Copies the choices into m_nRange and m_nKeys, which the page builders read instead of the lists.
void PrintBTDlg::PrintMain(int nPrintMode) {
    if (m_nMode == MODE_KEYS) {
        m_nRange = Item(IDC_CMB_AP_DATA).GetCurSel();
        for (int i = 0; i < key_columns; ++i) {
            // With all ports chosen, the common count is used for each of the four columns.
            const int id = m_nRange == 0 ? IDC_CMB_KEYS_ALL : IDC_CMB_KEYS_1 + i;
            // atoi makes 0 of an empty text, and SetPrintData refuses that count.
            m_nKeys[i] = std::atoi(GetPullDownItem(Item(id)).c_str());
        }
    } else {
        m_nRange = Item(IDC_CMB_AB_DATA).GetCurSel();
    }
    if (m_nRange < 0) return;
    PrintReport(GetSafeHwnd(), nPrintMode, std::string_view());
}

namespace {

// Fills the fields of one page from the key rows in turn.
struct KeyPage {
    // The row index is held by reference, so the next page goes on where this one stopped.
    // last_port starts empty, so every page sets its port titles anew.
    KeyPage(PageFields& fields, std::size_t& next_row) : f(fields), row(next_row) {}

    PageFields& f;
    std::size_t& row;
    std::string last_port;
    bool blank = false;  // a blank row was met: the rows have ended
    bool ended = false;  // the print ends after this page

    // Sets the field of the current row (at `points`, or 8 or 10 by its
    // length when 0), and the port title when the port changes; false at a
    // blank row.
    bool put(const std::string& title_field, const std::string& name, std::size_t col, double points) {
        if (row_blank(row)) {
            // Both flags are set: blank tells the caller that no field was filled, ended that no
            // further page follows. After the last real row only ended is set.
            blank = ended = true;
            return false;
        }
        const USR_ROW& u = usr_all[row];
        // Compared with the port of the row before, so the title is written once for each run of
        // rows of one port.
        if (const std::string port = port_text(u); port != last_port) {
            f.text(title_field, port_title(port));
            last_port = port;
        }
        const std::string text = PrintBTDlg::ButtonText(u, col);
        f.text(name, text).size(name, points > 0 ? points : text.size() > long_text ? 8 : 10);
        // Must be asked before the index moves on, as it compares the current row with the next.
        if (row_last(row)) ended = true;
        ++row;
        return true;
    }
};

}  // namespace

int PrintBTDlg::SetPrintData(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    if (m_nMode == MODE_ANY) return SetPrintData2(nPrintMode, hReport, hPreview, hPrinter);
    fw::WaitCursor wait;
    // Fills usr_all, so it has to succeed before any row is read.
    if (usr_lcd(key_rows_i92) != 0) return 0;
    // A count of 0 comes from an unselected list. One above 36 would make the skip of 36 - n
    // negative, which wraps when added to the unsigned row index.
    for (int n : m_nKeys)
        if (n < 1 || n > keys_per_port) return 0;
    const int ranges = static_cast<int>(PortRanges().size());
    const int pages = m_nRange == 0 ? ranges : 1;
    // A range covers 4 x 36 = 144 rows, so range 2 starts at row 144.
    std::size_t row = m_nRange == 0 ? 0 : static_cast<std::size_t>(m_nRange - 1) * keys_per_port * ports_per_range;
    static const std::string title = fw::sjis("ﾜﾝﾀｯﾁ･内線ﾜﾝﾀｯﾁ･ﾎﾞｯｸｽ･ｺﾞﾐ箱ﾎﾞﾀﾝ･ﾌﾟﾛｸﾞﾗﾏﾌﾞﾙｷｰ");
    const std::string date = print_date_text();
    bool ended = false;
    for (int page = 1; page <= pages && !ended; ++page) {
        PageFields f(hReport);
        f.clear().text("TitleMain", title).text("Date", date).text("PageNO", print_format(" %d／%d ", page, pages));
        KeyPage keys(f, row);
        // Each column shows one port. With n = 24 the first column takes rows 0 to 23 and passes
        // over 12, so the second starts at row 36.
        for (int k = 1; k <= key_columns && !keys.ended; ++k) {
            const int n = m_nKeys[k - 1];
            const std::string stem = "WrText" + std::to_string(k) + "_";
            const std::string title_field = "ComTitle" + std::to_string(k);
            // The work is done in the condition: put fills a field and advances the row, and the
            // loop stops after n keys or at a blank row.
            for (int r = 1; r <= n && keys.put(title_field, stem + std::to_string(r), col_key_text, 0); ++r) {
            }
            // The rows have ended, so the remaining fields stay as clear() left them.
            if (keys.blank) break;
            // The column shows n keys; the port's other keys are passed over.
            for (int r = n + 1; r <= keys_per_port; ++r) f.hide(stem + std::to_string(r));
            row += static_cast<std::size_t>(keys_per_port - n);
        }
        ended = keys.ended;
        // One failed field or page ends the run with 0; pages already output are not taken back.
        if (!f.ok() || !print_output_page(nPrintMode, hReport, hPreview, hPrinter)) return 0;
    }
    return 1;
}

int PrintBTDlg::SetPrintData2(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    fw::WaitCursor wait;
    if (usr_lcd(key_rows_i14) != 0) return 0;
    const int ranges = static_cast<int>(PortRanges().size());
    // A page holds two ports, so a range of four takes two pages, and seven ranges take 7 x 4 / 2
    // = 14.
    const int pages = m_nRange == 0 ? ranges * ports_per_range / 2 : 2;
    // A range covers 4 x 128 = 512 rows here, so range 3 starts at row 1024.
    std::size_t row = m_nRange == 0 ? 0 : static_cast<std::size_t>(m_nRange - 1) * buttons_per_port * ports_per_range;
    const std::string date = print_date_text();
    bool ended = false;
    for (int page = 1; page <= pages && !ended; ++page) {
        // Each page starts from the template, so that a short last page
        // shows nothing of the page before.
        PageFields f(hReport);
        f.clear().text("Date", date).text("PageNO", print_format(" %d／%d ", page, pages));
        KeyPage keys(f, row);
        // The two blocks of a page show one port each; the first port's rows must be used up
        // before the second block begins.
        for (int b = 1; b <= 2 && !keys.ended; ++b) {
            const std::string title_field = "WrTextName" + std::to_string(b);
            for (int k = 1; k <= any_columns && !keys.ended; ++k) {
                // The field names differ by depth: column 2, row 5 is "WrText2_5" in the first
                // block and "WrText2_2_5" in the second.
                const std::string stem = (b == 1 ? "WrText" : "WrText2_") + std::to_string(k) + "_";
                for (int r = 1; r <= any_rows && keys.put(title_field, stem + std::to_string(r), col_any_text, 7); ++r) {
                }
            }
        }
        ended = keys.ended;
        if (!f.ok() || !print_output_page(nPrintMode, hReport, hPreview, hPrinter)) return 0;
    }
    return 1;
}

std::string PrintBTDlg::ButtonText(const USR_ROW& row, std::size_t start) {
    std::string text = row_text(row, start);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Replacing byte by byte does not damage double-byte characters, as a CP932 second byte is
    // 0x40 or higher and '-' is 0x2D.
    for (char& c : text)
        if (c == '-') c = ':';
    return text;
}

int PrintBTDlg::GeFieldNamet(int /*wrTextNameNo*/, int wrTextNo) const { return wrTextNo; }

std::string PrintBTDlg::ConvWcomData(std::string_view com, std::string_view data) const {
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::ConvWcomData(com, data);
}
