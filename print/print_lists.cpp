// The page builders of the record lists: the system speed dial (kind 2),
// the extension directory (kind 3), the restriction and rejection numbers
// (kinds 4 and 5) and the wireless call-button names (kind 8).

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "datastore/directory.h"
#include "datastore/model_size.h"
#include "datastore/number_lists.h"
#include "datastore/pbook_store.h"
#include "framework/cursor.h"
#include "framework/text.h"
#include "print/print_support.h"
#include "print/print_wr_dlg.h"

namespace {

// Rows on a speed dial page. SetPrintData_002 also writes this step as a plain 20 when it turns
// the combo selections into entries, so both must change together.
constexpr int sdial_rows = 20;
constexpr int list_rows = 40;
// 250 pages of 40 rows cover entries 0 to 9999, the range that four digits can show.
constexpr int number_pages = 250;
constexpr int virtual_last = 96;
constexpr int special_last = 990;
constexpr int port_first = 101;
constexpr int wireless_port_last = 756;
// The page totals of the wireless names by model size.
constexpr std::array<int, 3> wireless_pages = {1, 7, 11};

// The format must take exactly one int. The result is cut at 15 characters; "page %03d" with 7
// gives "page 007".
std::string num(const char* format, int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// Builds the name of a row's field without zero padding: "TelNo", 3 and "_2" give "TelNo3_2". The
// wireless list pads its row numbers and so builds its names itself.
std::string rn(const char* stem, int r, const char* suffix = "") { return stem + std::to_string(r) + suffix; }

// Kinds 1 to 4 pick their own text; 0 and anything out of range fall back to the first. The texts
// are converted once, and the returned reference stays valid.
const std::string& dial_type_text(int kind) {
    static const std::array<std::string, 5> texts = {fw::sjis("指定なし"), fw::sjis("代表番号"), fw::sjis("携帯電話"),
                                                     fw::sjis("ﾀﾞｲﾔﾙｲﾝ"), fw::sjis("FAX")};
    return texts[kind >= 1 && kind <= 4 ? static_cast<std::size_t>(kind) : 0];
}

// Works as dial_type_text does, with modes 1 to 3.
const std::string& display_mode_text(int mode) {
    static const std::array<std::string, 4> texts = {fw::sjis("付加情報なし"), fw::sjis("電話帳詳細"),
                                                     fw::sjis("前着信履歴"), fw::sjis("ユーザ定型文")};
    return texts[mode >= 1 && mode <= 3 ? static_cast<std::size_t>(mode) : 0];
}

// The sections of the extension directory: ports, virtual positions,
// special numbers, each with the numbers it walks.
struct DirSection {
    const char* title;
    const char* short_title;
    const char* number_title;
    std::vector<int> numbers;
};

// The order matters: SetPrintData_003 prints the sections as they stand here and knows the special
// numbers by their place at index 2.
std::array<DirSection, 3> directory_sections() {
    std::array<DirSection, 3> s{{
        {"内線電話帳（内線番号）", "  収容位置  ", " 内線番号 ", {}},
        {"内線電話帳（仮想収容位置）", "  機能番号  ", " 仮想内線番号 ", {}},
        {"内線電話帳（特番）", "  機能番号  ", "  特番　 ", {}},
    }};
    // The ports are the positions from 101 that the model's directory holds.
    for (int n = port_first; n < 1000; ++n)
        if (icm_no_check_b(n) == 0) s[0].numbers.push_back(n);
    // Virtual positions go in without a check; those that have no record are dropped when the rows
    // are printed.
    for (int n = 1; n <= virtual_last; ++n) s[1].numbers.push_back(n);
    for (int n = 0; n <= special_last; ++n)
        if (icm_no_check(n) == 0) s[2].numbers.push_back(n);
    return s;
}

// Rounds up: 96 rows at 40 a page give 135 / 40 = 3. No rows give 0 pages, so an empty section
// prints nothing. per_page must be above zero.
int pages_of(std::size_t rows, int per_page) {
    return static_cast<int>((rows + static_cast<std::size_t>(per_page) - 1) / static_cast<std::size_t>(per_page));
}

}  // namespace

// Prints the blocks of 20 entries from the start selection to the end selection. Selections 2 and
// 3 give entries 40 to 79, so (79 - 40) / 20 + 1 = 2 pages. Returns 1 when every page went out,
// otherwise 0.
int CPrintWRDlg::SetPrintData_002(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    const int first = 20 * Item(IDC_CMB_START).GetCurSel();
    const int last = 20 * Item(IDC_CMB_END).GetCurSel() + 19;
    // Also catches a negative selection: -1 as the start gives first = -20, and -1 as the end
    // gives last = -1, below any valid first.
    if (first < 0 || last < first) return 0;
    const int pages = (last - first) / sdial_rows + 1;
    const std::string date = print_date_text();
    static const std::array<std::pair<const char*, const char*>, 13> titles = {{
        {"ShortTitle", "   短縮   "},
        {"TelNoTitle", " 電話番号 "},
        {"KanjiTitle", " 名前 "},
        {"KanaTitle", " ヨミガナ "},
        {"MyTelTitle", "マイ電話帳登録電話機"},
        {"Gai_grpTitle", "外線Ｇ"},
        {"NoTypeTitle", " 番号種別 "},
        {"KTitle", "相手区分"},
        {"InfoTitle", " 付加情報 "},
        {"ModeTitle", " 表示モード "},
        {"Phrase1Title", " 定型文1"},
        {"Phrase2Title", " 定型文2"},
        {"UseTitle", " 用途 "},
    }};
    // Runs on across the pages; only the row number r starts again at 1.
    int entry = first;
    for (int page = 1; page <= pages; ++page) {
        fw::WaitCursor wait;
        PageFields f(hReport);
        f.clear().text("TitleMain", fw::sjis("電話帳"));
        for (const auto& [name, title] : titles) f.text(name, fw::sjis(title));
        f.text("Date", date).text("PageNO", num("page %03d", page));
        for (int r = 1; r <= sdial_rows; ++r, ++entry) {
            // A fresh zeroed record for each row keeps the previous entry's data from showing if
            // the read fills nothing in. The entry still takes its row.
            T_PHONEBOOK_APL rec{};
            sys_tel_get_ko(entry, &rec);
            f.text(rn("Short", r), num("%04d", entry))
                .text(rn("Kanji", r), print_field(rec.name, sizeof rec.name - 1))
                .text(rn("Kana", r), print_field(rec.reading, sizeof rec.reading - 1));
            const char* const numbers[3] = {rec.tel_no1, rec.tel_no2, rec.tel_no3};
            // The array holds only pointers, so the field size has to come from rec.tel_no1
            // itself; sizeof numbers[i] would be the size of a pointer.
            for (int i = 0; i < 3; ++i) {
                const std::string suffix = "_" + std::to_string(i + 1);
                f.text(rn("TelNo", r, suffix.c_str()), print_field(numbers[i], sizeof rec.tel_no1 - 1))
                    .text(rn("Gai_grp", r, suffix.c_str()), num("%02d", rec.group[i]))
                    .text(rn("NoType", r, suffix.c_str()), dial_type_text(rec.kind[i]));
            }
            // The phrase stems end in an underscore and the row follows it: "Phrase1_7" is phrase
            // 1 of row 7, whereas "TelNo7_1" is number 1 of row 7.
            f.text(rn("Tan_grp", r), num("%02d", rec.partner_class))
                .text(rn("Use", r), num("%02d", rec.use))
                .text(rn("MyTel", r), num("%03d", rec.mytel_no))
                .text(rn("Mode", r), display_mode_text(rec.addinfo_mode))
                .text(rn("Phrase1_", r), num("%03d", rec.addinfo_phrase1))
                .text(rn("Phrase2_", r), num("%03d", rec.addinfo_phrase2));
        }
        if (!f.ok() || !print_output_page(nPrintMode, hReport, hPreview, hPrinter)) return 0;
    }
    return 1;
}

int CPrintWRDlg::SetPrintData_003(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    fw::WaitCursor wait;
    const std::array<DirSection, 3> sections = directory_sections();
    // Counted from the list lengths before any record is read.
    int total = 0;
    for (const DirSection& s : sections) total += pages_of(s.numbers.size(), list_rows);
    const std::string date = print_date_text();
    int page = 0;
    // The loop must go by reference: the read below finds the special section by comparing
    // addresses with sections[2], which a copy would never match.
    for (const DirSection& s : sections) {
        const int section_pages = pages_of(s.numbers.size(), list_rows);
        std::size_t next = 0;
        // page counts across all sections, so print_max_pages limits the whole print, while
        // section_page starts again in each section.
        for (int section_page = 1; section_page <= section_pages && page < print_max_pages; ++section_page) {
            ++page;
            PageFields f(hReport);
            f.clear()
                .text("TitleMain", fw::sjis(s.title))
                .text("ShortTitle", fw::sjis(s.short_title))
                .text("NaiNoTitle", fw::sjis(s.number_title))
                .text("NaiNameTitle", fw::sjis(" 内線名称 "))
                .text("NaiYomiTitle", fw::sjis(" ヨミガナ "))
                .text("Date", date)
                .text("PageNO", print_format(" %d／%d ", page, total))
                .text("ComPageNO", print_format("page %02d／%02d", section_page, section_pages));
            // next moves on for every number, r only when a record was found, so skipped numbers
            // leave no gaps. next lives outside the page loop, and the following page resumes
            // where this one stopped.
            for (int r = 1; r <= list_rows && next < s.numbers.size(); ++next) {
                const int n = s.numbers[next];
                T_ICMNAME_APL rec{};
                // Ports and virtual positions are read as ports, special
                // numbers as functions; a number without a record takes no row.
                if (eah_tel_get_ko(&s == &sections[2] ? 0 : n, n, &rec) < 0) continue;
                f.text(rn("Short", r), num("%03d", n))
                    .text(rn("NaiNo", r), print_field(rec.ext_no, sizeof rec.ext_no - 1))
                    .text(rn("NaiName", r), print_field(rec.name, sizeof rec.name - 1))
                    .text(rn("NaiYomi", r), print_field(rec.reading, sizeof rec.reading - 1));
                ++r;
            }
            if (!f.ok() || !print_output_page(nPrintMode, hReport, hPreview, hPrinter)) return 0;
        }
    }
    return 1;
}

// Serves two kinds: 5 prints the rejection numbers, any other kind the restriction numbers. Only
// the titles and the read call differ. It prints all the pages, however many entries are filled.
int CPrintWRDlg::SetPrintData_004(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    const bool rejection = GetPrintKind() == 5;
    const std::string date = print_date_text();
    fw::WaitCursor wait;
    for (int page = 0; page < number_pages; ++page) {
        PageFields f(hReport);
        f.clear()
            .text("TitleMain", fw::sjis(rejection ? "着信拒否番号" : "発信規制番号"))
            .text("NoTitle", fw::sjis("項番"))
            .text("TelTitle", fw::sjis(rejection ? " 着信拒否番号 " : " 発信規制番号 "))
            .text("Date", date)
            .text("PageNO", num("page %03d", page + 1));
        for (int row = 0; row < list_rows; ++row) {
            // Entries count from 0 but fields from 1: page 2, row 5 is entry 85 in field "No6".
            const int entry = page * list_rows + row;
            T_HATSU_KISEI rec{};
            if (rejection) sys_kyohi_get(entry, &rec, 1);
            else sys_hatsukisei_get(entry, &rec, 1);
            f.text(rn("No", row + 1), num("%04d", entry))
                .text(rn("Tel", row + 1), print_field(rec.tel_no, sizeof rec.tel_no - 1));
        }
        if (!f.ok() || !print_output_page(nPrintMode, hReport, hPreview, hPrinter)) return 0;
    }
    return 1;
}

int CPrintWRDlg::SetPrintData_008(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    fw::WaitCursor wait;
    const std::size_t size = image_model_size();
    // The total comes from the table, not from a count of the records; a model size outside the
    // table takes the first value.
    const int total = wireless_pages[size < wireless_pages.size() ? size : 0];
    const std::string date = print_date_text();
    static const char* const button_titles[8] = {"ボタンA\r\n名称", "ボタンB\r\n名称", "ボタンC\r\n名称", "ボタンD\r\n名称",
                                                  "ボタンE\r\n名称", "ボタンF\r\n名称", "ボタンG\r\n名称", "ボタンH\r\n名称"};
    // page counts the pages already finished, hence the + 1 in the label; row counts the rows
    // filled on the current one.
    int page = 0;
    int row = 0;
    bool ok = true;
    auto start_page = [&](PageFields& f) {
        f.clear()
            .text("TitleMain", fw::sjis("ワイヤレス呼出ボタン名称"))
            .text("TitleNo", fw::sjis("収容\r\n位置"))
            .text("TitleNaisen", fw::sjis("内線\r\n番号"))
            .text("TitleName", fw::sjis("内線名称"));
        for (int b = 0; b < 8; ++b) f.text(std::string("Title") + static_cast<char>('A' + b), fw::sjis(button_titles[b]));
        f.text("Date", date).text("PageNO", print_format("page %02d／%02d", page + 1, total));
    };
    // One object serves the whole print, because a page fills up over many turns of the port loop.
    PageFields f(hReport);
    // Ports without a record are skipped up to 756; beyond that, the first one without a record
    // ends the loop. A failed page ends it too.
    for (int port = port_first; ok; ++port) {
        T_WIRELESSNAME_APL rec{};
        if (sys_Wireless_get(port, &rec) <= 0) {
            if (port > wireless_port_last) break;
            continue;
        }
        // A page is begun only once there is a port to put on it.
        if (row == 0) start_page(f);
        const std::string rr = num("%02d", ++row);
        f.text("No" + rr, num("%03d", port))
            .text("Naisen" + rr, print_field(rec.ext_no, sizeof rec.ext_no - 1))
            .text("Name" + rr, print_field(rec.name, sizeof rec.name - 1));
        // The fields are "A01" to "H40". The cast is needed because 'A' + b is an int, which
        // cannot be joined to a string.
        for (int b = 0; b < 8; ++b)
            f.text(static_cast<char>('A' + b) + rr, print_field(rec.button_name[b], sizeof rec.button_name[b] - 1));
        if (row == list_rows) {
            ok = f.ok() && print_output_page(nPrintMode, hReport, hPreview, hPrinter);
            ++page;
            row = 0;
        }
    }
    // Puts out the last, partly filled page. After an exact multiple of 40 ports row is 0, so no
    // blank page follows; with no ports at all nothing is printed.
    if (ok && row > 0) ok = f.ok() && print_output_page(nPrintMode, hReport, hPreview, hPrinter);
    return ok && f.ok() ? 1 : 0;
}
