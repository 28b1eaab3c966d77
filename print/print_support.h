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
#include "platform/window_messages.h"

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

// Prints pages first..last of an open preview (the callback's event 1001,
// p1 and p2 pointing at the page numbers) on the default printer with the
// job settings that `job` applies, layer 1 only, and reports a failure or a
// cancel in a message box without an owner. Returns 1 (handled).
int print_preview_pages(wr::HPREVIEW preview, std::uintptr_t p1, std::uintptr_t p2,
                        const std::function<void(wr::HPRINTER)>& job, winmsg::WindowId parent);

// The job name of every print (UTF-8).
inline constexpr const char* print_job_name = "Qv ｼｽﾃﾑﾃﾞｰﾀ";

// Message boxes of the prints, texts in UTF-8: information under
// "VORNAP-QV", warnings under "エラー".
void print_info(std::string_view text, winmsg::WindowId owner = 0);
void print_warn(std::string_view text, winmsg::WindowId owner = 0);

// The settings of a preview before its window opens: layers 1 and 2 shown,
// 3 to 5 not, the toolbar, no automatic scaling, scale 50, mode 1 and the
// caption "プレビュー". Nonzero on success.
int print_preview_prepare(wr::HPREVIEW preview);

// The message of a failed print: cancelled when the status of the preview
// or printer has the cancel bit, else a missing template or any other error.
void print_failure_message(unsigned status, int last_error, winmsg::WindowId owner);

// Closes the preview's window when it is open and deletes the preview.
void print_preview_end(wr::HPREVIEW preview);
