#pragma once
// What every print shares: where the report templates and the baselines are
// found, the date on the pages, and the page fields that every list sets.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/report/report.h"

// The folder of the report templates: the data folder's QvReport/ unless
// another has been set (an empty path sets it back).
std::filesystem::path report_folder();
void report_folder_set(const std::filesystem::path& folder);

// The baseline of the changes-only print for a model size, beside the
// folder of the command lists.
std::filesystem::path baseline_file(std::uint8_t model_size);

// The date printed on every page, " %04d年%02d月%02d日 " in CP932: today's
// local date, or the date set for tests (year, month, day; nullopt: today).
struct PrintDate {
    int year, month, day;
};
void print_date_set(std::optional<PrintDate> date);
std::string print_date_text();

// The lines of a list page.
inline constexpr int print_lines_per_page = 160;
inline constexpr int print_max_pages = 2000;
inline constexpr double print_line_points = 9;

// Sends the report's current page to the preview (mode 1) or the printer.
int print_output_page(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);

// Fills pages of up to 160 lines of a list: each page starts from the
// template (layer 1 cleared), with the title, the four column titles, the
// date and the page label; `next` gives the lines in turn and false at the
// end. A page is output when a line was placed on it, and the first page in
// any case when `first_page_always`. At most 2,000 pages. Nonzero on
// success.
struct ListPrint {
    std::string title;                       // CP932
    std::function<std::string(int)> label;   // the page label of page n (from 1), CP932
    std::function<bool(std::string_view&)> next;
    bool first_page_always = false;
};
int print_list_pages(const ListPrint& list, int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview,
                     wr::HPRINTER hPrinter);
