#pragma once
// What shows and prints the pages of the report layer: the preview windows
// and the printers. The program installs the Qt output; tests install the
// recording output. Pages handed over are complete copies: an output may
// keep them as long as it likes.

#include <memory>
#include <string>
#include <string_view>

#include "framework/report/page.h"
#include "platform/window_messages.h"

namespace wr {

using WRHANDLE = std::uintptr_t;

// The settings of a print job as the program gives them. The paper size,
// the orientation, the fit to the printable area and the job name are
// applied; the rest is kept and means one page per sheet.
struct JobSettings {
    std::string job_name;
    int scale_print = 0;
    int paper = 9;        // 9: A4
    int orientation = 1;  // 1 portrait, 2 landscape
    int fit_paper = 0;
    int multi_print = 0;
    int multi_layout = 0;
    int scale_layout = 0;
};

struct PreviewSettings {
    std::string caption;  // CP932
    int scale = 100;      // per cent
    bool auto_scale = false;
    int mode = 1;
    unsigned toolbar = 0;
};

// An open preview window. Pages arrive one by one; the user may close the
// window or ask to print pages of it, which the output reports with
// preview_user_closed and preview_user_print (report.h).
class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;
    // False when the user cancelled the preview while it was being filled.
    virtual bool add_page(const Page& page) = 0;
    virtual void close() = 0;
};

// An open print job.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // False when the page could not be printed or the user cancelled.
    virtual bool print_page(const Page& page) = 0;
    virtual bool cancelled() const = 0;
    // Ends the job: sends it when `commit`, else drops it. False on failure.
    virtual bool finish(bool commit) = 0;
};

class Output {
public:
    virtual ~Output() = default;
    virtual std::unique_ptr<PreviewWindow> open_preview(WRHANDLE preview, const PreviewSettings& settings) = 0;
    // Whether the printer exists ("" the default printer).
    virtual bool has_printer(std::string_view name) = 0;
    // The printer dialog: the user may choose the printer and the settings.
    // False when it was cancelled.
    virtual bool printer_dialog(std::string& printer, JobSettings& settings, winmsg::WindowId parent) = 0;
    // Opens a job on a printer; with `cancel_window` a window lets the user
    // cancel while it prints. Null on failure.
    virtual std::unique_ptr<PrintJob> open_job(std::string_view printer, const JobSettings& settings,
                                               bool cancel_window, winmsg::WindowId parent) = 0;
};

// The output in use; without one, there is no printer and no preview opens.
Output* output();
void set_output(Output* out);

class ScopedOutput {
public:
    explicit ScopedOutput(Output& out) : previous_(output()) { set_output(&out); }
    ~ScopedOutput() { set_output(previous_); }
    ScopedOutput(const ScopedOutput&) = delete;
    ScopedOutput& operator=(const ScopedOutput&) = delete;

private:
    Output* previous_;
};

}  // namespace wr
