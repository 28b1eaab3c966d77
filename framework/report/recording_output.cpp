/*
 * Plays a printer and a preview in memory: each opened window or job appends a record, and the
 * pages it accepts are stored there for a test to read. Window and Job hold a reference to the
 * output and the index of their record, so the output must outlive them. The cancel and fail
 * switches are armed beforehand and used up by the next matching open or dialog. User actions go
 * through preview_user_closed and preview_user_print, as from a real window.
 */
#include "framework/report/recording_output.h"

#include <algorithm>
#include <utility>

#include "framework/report/report.h"

namespace wr {

class RecordingOutput::Window : public PreviewWindow {
public:
    Window(RecordingOutput& out, std::size_t index, std::optional<int> cancel_at)
        : out_(out), index_(index), cancel_at_(cancel_at) {}
    bool add_page(const Page& page) override {
        PreviewRecord& r = out_.previews_[index_];
        // The incoming page's number is the count so far plus one: with cancel_at_ 2, page 1 is
        // stored and page 2 refused. A refused page is not stored, so later calls are refused too.
        if (cancel_at_ && static_cast<int>(r.pages.size()) + 1 == *cancel_at_) return false;
        r.pages.push_back(page);
        return true;
    }
    void close() override { out_.previews_[index_].open = false; }

private:
    RecordingOutput& out_;
    std::size_t index_;
    std::optional<int> cancel_at_;
};

class RecordingOutput::Job : public PrintJob {
public:
    Job(RecordingOutput& out, std::size_t index, std::optional<int> cancel_at)
        : out_(out), index_(index), cancel_at_(cancel_at) {}
    bool print_page(const Page& page) override {
        JobRecord& r = out_.jobs_[index_];
        // The flag is kept in the record, so that cancelled() and jobs() both report the cancel
        // and later pages fail at once.
        if (r.cancelled) return false;
        if (cancel_at_ && static_cast<int>(r.pages.size()) + 1 == *cancel_at_) {
            r.cancelled = true;
            return false;
        }
        r.pages.push_back(page);
        return true;
    }
    bool cancelled() const override { return out_.jobs_[index_].cancelled; }
    bool finish(bool commit) override {
        JobRecord& r = out_.jobs_[index_];
        r.finished = true;
        r.committed = commit;
        return true;
    }

private:
    RecordingOutput& out_;
    std::size_t index_;
    std::optional<int> cancel_at_;
};

RecordingOutput::RecordingOutput() : printers_{""} {}

RecordingOutput& RecordingOutput::no_printer() {
    // This also drops printers added earlier, so call it before add_printer.
    printers_.clear();
    return *this;
}

RecordingOutput& RecordingOutput::add_printer(std::string name) {
    printers_.push_back(std::move(name));
    return *this;
}

RecordingOutput& RecordingOutput::cancel_printer_dialog() {
    cancel_dialog_ = true;
    return *this;
}

RecordingOutput& RecordingOutput::cancel_printing_at(int page) {
    cancel_print_at_ = page;
    return *this;
}

RecordingOutput& RecordingOutput::cancel_preview_at(int page) {
    cancel_preview_at_ = page;
    return *this;
}

RecordingOutput& RecordingOutput::fail_open_job() {
    fail_job_ = true;
    return *this;
}

RecordingOutput& RecordingOutput::fail_open_preview() {
    fail_preview_ = true;
    return *this;
}

void RecordingOutput::close_preview() {
    for (auto it = previews_.rbegin(); it != previews_.rend(); ++it) {
        if (it->open) {
            close_preview(it->handle);
            return;
        }
    }
}

void RecordingOutput::close_preview(WRHANDLE preview) {
    for (PreviewRecord& r : previews_) {
        if (r.handle == preview && r.open) {
            // Marked closed before the event, and left at once after it: the program may open
            // another preview in its handler, which grows previews_ and can invalidate r.
            r.open = false;
            preview_user_closed(preview);
            return;
        }
    }
}

int RecordingOutput::print_from_preview(int first, int last) {
    for (auto it = previews_.rbegin(); it != previews_.rend(); ++it)
        if (it->open) return preview_user_print(it->handle, first, last);
    return 0;
}

void RecordingOutput::clear_record() {
    // No job may be open here, since a Job finds its record by index into jobs_.
    jobs_.clear();
    printer_dialogs_ = 0;
}

std::unique_ptr<PreviewWindow> RecordingOutput::open_preview(WRHANDLE preview, const PreviewSettings& settings) {
    // A failing open leaves no record and keeps an armed cancel_preview_at_ for the next window
    // that does open.
    if (std::exchange(fail_preview_, false)) return nullptr;
    previews_.push_back(PreviewRecord{preview, settings, {}, true});
    return std::make_unique<Window>(*this, previews_.size() - 1, std::exchange(cancel_preview_at_, std::nullopt));
}

bool RecordingOutput::has_printer(std::string_view name) {
    return std::find(printers_.begin(), printers_.end(), name) != printers_.end();
}

bool RecordingOutput::printer_dialog(std::string&, JobSettings&, winmsg::WindowId) {
    ++printer_dialogs_;
    return !std::exchange(cancel_dialog_, false);
}

std::unique_ptr<PrintJob> RecordingOutput::open_job(std::string_view printer, const JobSettings& settings,
                                                    bool cancel_window, winmsg::WindowId) {
    if (std::exchange(fail_job_, false)) return nullptr;
    jobs_.push_back(JobRecord{std::string(printer), settings, cancel_window, {}, false, false, false});
    return std::make_unique<Job>(*this, jobs_.size() - 1, std::exchange(cancel_print_at_, std::nullopt));
}

}  // namespace wr
