#include "print/print_support.h"

#include <array>
#include <cstdio>

#include "datastore/text_rows.h"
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
        d = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
    static const std::string format = fw::sjis(" %04d年%02d月%02d日 ");
    char buf[64];
    std::snprintf(buf, sizeof buf, format.c_str(), d.year, d.month, d.day);
    return buf;
}

int print_output_page(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    return nPrintMode == 1 ? wr::WRVReportPrint(hPreview, hReport) : wr::WRPReportPrint(hPrinter, hReport);
}

int print_list_pages(const ListPrint& list, int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview,
                     wr::HPRINTER hPrinter) {
    static const std::string column_title = fw::sjis(" コマンド ");
    static const std::array<std::string, print_lines_per_page> slot_names = [] {
        std::array<std::string, print_lines_per_page> names;
        for (int i = 0; i < print_lines_per_page; ++i) names[static_cast<std::size_t>(i)] = "Com" + std::to_string(i + 1);
        return names;
    }();
    const std::string date = print_date_text();
    bool ended = false;
    for (int page = 1; page <= print_max_pages && !ended; ++page) {
        if (!wr::WRRClearLayerData(hReport, 1) || !wr::WROSetText(hReport, "TitleMain", list.title)) return 0;
        for (int c = 1; c <= 4; ++c)
            if (!wr::WROSetText(hReport, "ComTitle" + std::to_string(c), column_title)) return 0;
        if (!wr::WROSetText(hReport, "Date", date) || !wr::WROSetText(hReport, "PageNO", list.label(page))) return 0;
        int placed = 0;
        std::string_view line;
        while (placed < print_lines_per_page) {
            if (!list.next(line)) {
                ended = true;
                break;
            }
            const std::string& slot = slot_names[static_cast<std::size_t>(placed)];
            if (!wr::WROSetText(hReport, slot, line) || !wr::WROSetFontSize(hReport, slot, print_line_points)) return 0;
            ++placed;
        }
        if (placed > 0 || (page == 1 && list.first_page_always)) {
            if (!print_output_page(nPrintMode, hReport, hPreview, hPrinter)) return 0;
        }
        if (placed == 0) ended = true;
    }
    return 1;
}
