/*
 * Supplies the folders, date, messages and field writes that prints share, and runs the page loop
 * for lists. The folder and date overrides live in two function-local statics, consulted on each
 * call, so a change applies from the next lookup. In print_list_pages each page gets a new
 * PageFields, takes lines from the caller's callback and leaves through print_output_page. The
 * literals here are converted from UTF-8 with fw::sjis, while PageFields passes its text on
 * unchanged.
 */
#include "print/print_support.h"

#include <cstdio>
#include <cstring>

#include "datastore/text_rows.h"
#include "framework/message_box.h"
#include "framework/text.h"
#include "platform/paths.h"

namespace {

std::filesystem::path& report_folder_override() {
    static std::filesystem::path folder;
    return folder;
}

std::optional<PrintDate>& date_override() {
    static std::optional<PrintDate> date;
    return date;
}

}  // namespace

std::filesystem::path report_folder() {
    const std::filesystem::path& set = report_folder_override();
    return set.empty() ? data_folder() / "QvReport" : set;
}

void report_folder_set(const std::filesystem::path& folder) { report_folder_override() = folder; }

// The parent of the command list folder is used: for data/lists the file lies in data.
std::filesystem::path baseline_file(std::uint8_t model_size) {
    return cmd_list_folder().parent_path() / changes_baseline_name(model_size);
}

void print_date_set(std::optional<PrintDate> date) { date_override() = date; }

std::string print_date_text() {
    PrintDate d{};
    if (date_override()) {
        d = *date_override();
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm counts years from 1900 and months from 0: 124, 2, 5 becomes 2024, 3, 5 and prints as
        // " 2024年03月05日 ".
        d = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
    static const std::string format = fw::sjis(" %04d年%02d月%02d日 ");
    char buf[64];
    std::snprintf(buf, sizeof buf, format.c_str(), d.year, d.month, d.day);
    return buf;
}

void print_info(std::string_view utf8, fw::WindowId owner) {
    fw::MessageBox(owner, fw::sjis(utf8), "VORNAP-QV", fw::MB_OK | fw::MB_ICONINFORMATION);
}

void print_warn(std::string_view utf8, fw::WindowId owner) {
    static const std::string caption = fw::sjis("エラー");
    fw::MessageBox(owner, fw::sjis(utf8), caption, fw::MB_OK | fw::MB_ICONWARNING);
}

// The format may use one or both ints, since snprintf ignores a surplus argument. "page %02d／%02d"
// with 3 and 8 gives "page 03／08"; longer results are cut at 95 bytes.
std::string print_format(const char* utf8_format, int a, int b) {
    const std::string format = fw::sjis(utf8_format);
    char buf[96];
    std::snprintf(buf, sizeof buf, format.c_str(), a, b);
    return buf;
}

// strnlen stops at width, so a field filled to its last byte needs no NUL.
std::string print_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

PageFields& PageFields::clear() {
    ok_ = ok_ && wr::WRRClearLayerData(report_, 1);
    return *this;
}
PageFields& PageFields::text(std::string_view name, std::string_view text) {
    ok_ = ok_ && wr::WROSetText(report_, name, text);
    return *this;
}
PageFields& PageFields::size(std::string_view name, double points) {
    ok_ = ok_ && wr::WROSetFontSize(report_, name, points);
    return *this;
}
PageFields& PageFields::hide(std::string_view name) {
    ok_ = ok_ && wr::WROSetVisible(report_, name, 0);
    return *this;
}

// n must not be negative, as the cast would ask for a huge reserve. "Com" with 40 and 2 digits
// gives Com01 to Com40.
std::vector<std::string> print_field_names(std::string_view prefix, int n, int digits) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(n));
    char buf[16];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, "%0*d", digits, i);
        names.push_back(std::string(prefix) + buf);
    }
    return names;
}

int print_output_page(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    return nPrintMode == 1 ? wr::WRVReportPrint(hPreview, hReport) : wr::WRPReportPrint(hPrinter, hReport);
}

// With 160 slots, 200 lines make pages of 160 and 40. Exactly 160 lines fill page 1 before the end
// is seen; page 2 then places nothing and is not output. An empty list also returns 1.
int print_list_pages(const ListPrint& list, int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview,
                     wr::HPRINTER hPrinter) {
    static const std::string column_title = fw::sjis(" コマンド ");
    static const std::vector<std::string> lines = print_field_names("Com", print_lines_per_page);
    static const std::vector<std::string> titles = print_field_names("ComTitle", 4);
    const std::vector<std::string>& slots = list.line_fields ? *list.line_fields : lines;
    const std::vector<std::string>& columns = list.title_fields ? *list.title_fields : titles;
    // Taken once, so that a print running past midnight has the same date on its pages.
    const std::string date = print_date_text();
    bool ended = false;
    for (int page = 1; page <= print_max_pages && !ended; ++page) {
        PageFields f(hReport);
        f.clear().text("TitleMain", list.title);
        for (const std::string& c : columns) f.text(c, column_title);
        f.text("Date", date).text("PageNO", list.label(page));
        std::size_t placed = 0;
        std::string_view line;
        while (placed < slots.size() && f.ok()) {
            if (!list.next(line)) {
                ended = true;
                break;
            }
            f.text(slots[placed], line);
            if (list.points > 0) f.size(slots[placed], list.points);
            ++placed;
        }
        if (!f.ok()) return 0;
        if (placed > 0 || (page == 1 && list.first_page_always)) {
            if (!print_output_page(nPrintMode, hReport, hPreview, hPrinter)) return 0;
        }
        // Also ends the loop when there are no slots, because next is then not called and cannot
        // report the end.
        if (placed == 0) ended = true;
    }
    return 1;
}
