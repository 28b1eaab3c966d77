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
#include <vector>

#include "framework/report/report.h"
#include "framework/types.h"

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

// The print messages: an information box captioned "VORNAP-QV" and a
// warning box captioned "エラー" (texts in UTF-8).
void print_info(std::string_view utf8, fw::WindowId owner = 0);
void print_warn(std::string_view utf8, fw::WindowId owner = 0);

// A UTF-8 format with up to two numbers, as CP932.
std::string print_format(const char* utf8_format, int a, int b = 0);

// A fixed text field of a record: up to its NUL, at most `width` bytes.
std::string print_field(const char* text, std::size_t width);

// Sets fields of the report's edit layer; after the first failing call the
// others are skipped and ok() is false.
class PageFields {
public:
    explicit PageFields(wr::HREPORT report) : report_(report) {}
    PageFields& clear();  // layer 1 back to the template
    PageFields& text(std::string_view name, std::string_view text);
    PageFields& size(std::string_view name, double points);
    PageFields& hide(std::string_view name);
    bool ok() const { return ok_; }

private:
    wr::HREPORT report_;
    bool ok_ = true;
};

// The lines of a list page.
inline constexpr int print_lines_per_page = 160;
inline constexpr int print_max_pages = 2000;
inline constexpr double print_line_points = 9;

// Sends the report's current page to the preview (mode 1) or the printer.
int print_output_page(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);

// Fills pages of lines of a list: each page starts from the template (layer
// 1 cleared), with the title, the column titles (each " コマンド "), the date
// and the page label; `next` gives the lines in turn and false at the end.
// The line fields are "Com1" to "Com160" at 9 pt unless others are given
// (points 0: the template's size). A page is output when a line was placed
// on it, and the first page in any case when `first_page_always`. At most
// 2,000 pages. Nonzero on success.
struct ListPrint {
    std::string title;                       // CP932
    std::function<std::string(int)> label;   // the page label of page n (from 1), CP932
    std::function<bool(std::string_view&)> next;
    bool first_page_always = false;
    const std::vector<std::string>* line_fields = nullptr;    // null: Com1..Com160
    const std::vector<std::string>* title_fields = nullptr;  // null: ComTitle1..ComTitle4
    double points = print_line_points;
};
// The field names prefix + 1..n, the numbers written with `digits` digits.
std::vector<std::string> print_field_names(std::string_view prefix, int n, int digits = 1);
int print_list_pages(const ListPrint& list, int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview,
                     wr::HPRINTER hPrinter);
