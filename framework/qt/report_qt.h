#pragma once
// The report layer on Qt: pages painted with QPainter onto a printer, a PDF
// file or the preview, the system's printers, and the preview window.

#include <filesystem>
#include <span>

#include "framework/report/output.h"

class QPainter;
class QRectF;

namespace fw::qt {

// Paints a page into `target` (device coordinates), the page scaled to fit
// and centred; only the layers the page shows.
void paint_page(QPainter& painter, const wr::Page& page, const QRectF& target);

// Writes pages into a PDF file, each page on a sheet of its template's size
// and orientation. False when the file cannot be written.
bool write_pdf(const std::filesystem::path& file, std::span<const wr::Page> pages);

// The output of the program: the system's printers (the default CUPS
// destination, a named one, or the one chosen in the print dialog), a
// cancel window while printing, and the preview as a modeless window.
class QtReportOutput : public wr::Output {
public:
    std::unique_ptr<wr::PreviewWindow> open_preview(wr::WRHANDLE preview, const wr::PreviewSettings& settings) override;
    bool has_printer(std::string_view name) override;
    bool printer_dialog(std::string& printer, wr::JobSettings& settings, winmsg::WindowId parent) override;
    std::unique_ptr<wr::PrintJob> open_job(std::string_view printer, const wr::JobSettings& settings,
                                           bool cancel_window, winmsg::WindowId parent) override;
};

// An output whose one printer writes a PDF file: for tests, the benchmark
// and saving a print. No preview.
class PdfFileOutput : public wr::Output {
public:
    explicit PdfFileOutput(std::filesystem::path file) : file_(std::move(file)) {}
    std::unique_ptr<wr::PreviewWindow> open_preview(wr::WRHANDLE, const wr::PreviewSettings&) override {
        return nullptr;
    }
    bool has_printer(std::string_view name) override { return name.empty(); }
    bool printer_dialog(std::string&, wr::JobSettings&, winmsg::WindowId) override { return true; }
    std::unique_ptr<wr::PrintJob> open_job(std::string_view printer, const wr::JobSettings& settings,
                                           bool cancel_window, winmsg::WindowId parent) override;

private:
    std::filesystem::path file_;
};

}  // namespace fw::qt
