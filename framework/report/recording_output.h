#pragma once
// An output for tests: it records every preview and print job with its
// pages, and lets a test play the user: close a preview or print pages of
// it, cancel the printer dialog, cancel while printing.
//
//   wr::RecordingOutput out;
//   wr::ScopedOutput use(out);
//   out.cancel_printing_at(2);   // the user cancels while page 2 prints
//   ... print ...
//   EXPECT_EQ(out.jobs()[0].pages.size(), 1u);

#include <optional>
#include <string>
#include <vector>

#include "framework/report/output.h"

namespace wr {

class RecordingOutput : public Output {
public:
    struct PreviewRecord {
        WRHANDLE handle = 0;
        PreviewSettings settings;
        std::vector<Page> pages;  // as the window shows them
        bool open = true;
    };
    struct JobRecord {
        std::string printer;
        JobSettings settings;
        bool cancel_window = false;
        std::vector<Page> pages;
        bool finished = false;
        bool committed = false;
        bool cancelled = false;
    };

    RecordingOutput();

    // The printers there are: the default printer ("") unless no_printer().
    RecordingOutput& no_printer();
    RecordingOutput& add_printer(std::string name);
    // The next printer dialog is cancelled; else it is confirmed as given.
    RecordingOutput& cancel_printer_dialog();
    // In the next job, the user cancels while its page n (from 1) prints.
    RecordingOutput& cancel_printing_at(int page);
    // In the next preview, the user cancels while page n is added.
    RecordingOutput& cancel_preview_at(int page);
    // The next job cannot be opened / the next preview window cannot open.
    RecordingOutput& fail_open_job();
    RecordingOutput& fail_open_preview();

    // The user, on the last preview opened (or the one given).
    void close_preview();
    void close_preview(WRHANDLE preview);
    int print_from_preview(int first, int last);

    const std::vector<PreviewRecord>& previews() const { return previews_; }
    const std::vector<JobRecord>& jobs() const { return jobs_; }
    int printer_dialogs() const { return printer_dialogs_; }
    // Forgets the jobs and the dialogs (the previews stay: they may be open).
    void clear_record();

    // Output.
    std::unique_ptr<PreviewWindow> open_preview(WRHANDLE preview, const PreviewSettings& settings) override;
    bool has_printer(std::string_view name) override;
    bool printer_dialog(std::string& printer, JobSettings& settings, winmsg::WindowId parent) override;
    std::unique_ptr<PrintJob> open_job(std::string_view printer, const JobSettings& settings, bool cancel_window,
                                       winmsg::WindowId parent) override;

private:
    class Window;
    class Job;

    std::vector<std::string> printers_;
    bool cancel_dialog_ = false;
    std::optional<int> cancel_print_at_;
    std::optional<int> cancel_preview_at_;
    bool fail_job_ = false;
    bool fail_preview_ = false;
    int printer_dialogs_ = 0;
    std::vector<PreviewRecord> previews_;
    std::vector<JobRecord> jobs_;
};

}  // namespace wr
