/*
 * Paints report pages and delivers them to a printer, a PDF file or a preview window. The drawing
 * is done by paint_page, which fits a page into a target rectangle; SheetJob calls it once per
 * sheet, and the preview calls it for its whole list of pages at each repaint. A job begins its
 * painter in the constructor, so ok() is tested first, then print_page is called for each page and
 * finish ends the job. The preview does not print by itself: it passes the user's page range, and
 * the closing of its window, to the wr functions under its handle.
 */
#include "framework/qt/report_qt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/qt/qt_backend.h"
#include "framework/report/report.h"
#include "framework/text.h"

namespace fw::qt {

namespace {

// Dropping the carriage returns turns CRLF into the single line feed that draw_text looks for.
// Filtering byte by byte works because UTF-8 never uses that byte inside a longer character.
QString qtext(std::string_view cp932) {
    std::string utf8 = shown_text(cp932);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8)
        if (c != '\r') out += c;
    return QString::fromStdString(out);
}

// The names are compared exactly, and one that is not listed gives A4.
QPageSize page_size_of(const wr::ReportTemplate& t) {
    if (t.paper == "A3") return QPageSize(QPageSize::A3);
    if (t.paper == "A5") return QPageSize(QPageSize::A5);
    if (t.paper == "B4") return QPageSize(QPageSize::B4);
    if (t.paper == "B5") return QPageSize(QPageSize::B5);
    if (t.paper == "Letter") return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

// The paper codes of the job settings.
QPageSize page_size_of(int code) {
    // Has to stay in step with paper_code_of. That function gives 9 for A4, which needs no case
    // here because the default covers it.
    switch (code) {
        case 1: return QPageSize(QPageSize::Letter);
        case 8: return QPageSize(QPageSize::A3);
        case 11: return QPageSize(QPageSize::A5);
        case 12: return QPageSize(QPageSize::B4);
        case 13: return QPageSize(QPageSize::B5);
        default: return QPageSize(QPageSize::A4);
    }
}

// A size outside this list, such as one picked in the print dialog, becomes 9 and so turns into A4
// when the code is read back.
int paper_code_of(const QPageSize& size) {
    switch (size.id()) {
        case QPageSize::Letter: return 1;
        case QPageSize::A3: return 8;
        case QPageSize::A5: return 11;
        case QPageSize::B4: return 12;
        case QPageSize::B5: return 13;
        default: return 9;
    }
}

// Gives the horizontal part only; draw_text adds the vertical one.
Qt::Alignment alignment(wr::Align a) {
    switch (a) {
        case wr::Align::Center: return Qt::AlignHCenter;
        case wr::Align::Right: return Qt::AlignRight;
        default: return Qt::AlignLeft;
    }
}

void draw_text(QPainter& p, const QRectF& box, const wr::TextStyle& style, double size_pt, std::string_view text,
               double font_scale) {
    if (text.empty()) return;
    QFont font(QString::fromStdString(style.font));
    // If the named font is not installed, Qt looks for a sans-serif one in its place.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size_pt * font_scale);
    p.setFont(font);
    const QString s = qtext(text);
    // A text of several lines starts at the top of its box, a single line is centred in its
    // height.
    const Qt::Alignment v = s.contains('\n') ? Qt::AlignTop : Qt::AlignVCenter;
    // The clip cuts a long text at the edge of its box. Without the save and restore it would stay
    // set and cut off whatever is drawn next.
    p.save();
    p.setClipRect(box);
    p.drawText(box, static_cast<int>(alignment(style.align) | v), s);
    p.restore();
}

// Sheets of a printer or a PDF writer.
class SheetJob : public wr::PrintJob {
public:
    bool print_page(const wr::Page& page) override {
        if (cancelled_) return false;
        if (!painter_.isActive()) return false;
        // The device has its first sheet as soon as the painter begins, so a new one is asked for
        // only before the second and later pages. Asking after each page would leave an empty
        // sheet at the end.
        if (pages_ > 0 && !next_sheet()) return false;
        paint_page(painter_, page, target());
        ++pages_;
        if (progress_) {
            // The number of pages is not known here, so the bar goes round: page 99 shows 99 and
            // page 100 shows 0. Staying below the maximum of 100 also keeps the window open, since
            // QProgressDialog resets itself there.
            progress_->setValue(pages_ % 100);
            // Lets a click on the cancel button arrive while the caller is busy printing. Other
            // waiting events are handled as well, so unrelated handlers can run inside print_page.
            QApplication::processEvents();
            if (progress_->wasCanceled()) cancelled_ = true;
        }
        // After a cancel the result is false even though this page has been painted; the next call
        // stops before it paints.
        return !cancelled_;
    }
    bool cancelled() const override { return cancelled_; }

protected:
    virtual bool next_sheet() = 0;
    virtual QRectF target() = 0;

    void show_cancel_window(QWidget* parent) {
        progress_ = std::make_unique<QProgressDialog>(QString::fromUtf8("印刷中です。"), QString::fromUtf8("中止"),
                                                      0, 100, parent);
        progress_->setWindowTitle(QStringLiteral("VORNAP-QV"));
        // QProgressDialog otherwise waits to see whether the work takes long before it appears.
        progress_->setMinimumDuration(0);
        progress_->setWindowModality(Qt::NonModal);
        progress_->show();
    }
    void hide_cancel_window() { progress_.reset(); }

    QPainter painter_;
    int pages_ = 0;
    bool cancelled_ = false;
    // Null unless a cancel window was asked for, and print_page then skips the progress and the
    // cancel test.
    std::unique_ptr<QProgressDialog> progress_;
};

class PrinterJob : public SheetJob {
public:
    PrinterJob(std::string_view printer, const wr::JobSettings& s, bool cancel_window, QWidget* parent)
        : printer_(QPrinter::HighResolution) {
        // An empty name leaves QPrinter on the default printer, the one has_printer looks for when
        // its name is empty.
        if (!printer.empty()) printer_.setPrinterName(QString::fromStdString(std::string(printer)));
        printer_.setDocName(qtext(s.job_name));
        printer_.setPageSize(page_size_of(s.paper));
        printer_.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        // Fitted to the printable area, or drawn over the whole sheet.
        printer_.setFullPage(s.fit_paper == 0);
        if (cancel_window) show_cancel_window(parent);
        // begin starts the first sheet, so paper, orientation and page mode have to be set before
        // it.
        painter_.begin(&printer_);
    }
    bool ok() const { return painter_.isActive(); }
    // An uncommitted job is aborted while the painter is still active, and the result is then true
    // whatever end() returns. A painter that never started gives false.
    bool finish(bool commit) override {
        hide_cancel_window();
        if (!painter_.isActive()) return false;
        if (!commit) printer_.abort();
        return painter_.end() || !commit;
    }

protected:
    bool next_sheet() override { return printer_.newPage(); }
    // width() and height() follow the full-page setting, so this is either the printable area or
    // the whole sheet.
    QRectF target() override { return QRectF(0, 0, printer_.width(), printer_.height()); }

private:
    QPrinter printer_;
};

class PdfJob : public SheetJob {
public:
    PdfJob(const std::filesystem::path& file, const wr::JobSettings& s) : writer_(QString::fromStdString(file.string())) {
        writer_.setResolution(300);
        writer_.setTitle(qtext(s.job_name));
        writer_.setCreator(QStringLiteral("VORNAP-QV"));
        // With no margins the writer's width and height cover the whole sheet: A4 upright at 300
        // dots per inch is about 2480 by 3508 units.
        writer_.setPageLayout(QPageLayout(page_size_of(s.paper),
                                          s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF()));
        painter_.begin(&writer_);
    }
    bool ok() const { return painter_.isActive(); }
    bool finish(bool) override { return painter_.isActive() && painter_.end(); }

protected:
    bool next_sheet() override { return writer_.newPage(); }
    QRectF target() override { return QRectF(0, 0, writer_.width(), writer_.height()); }

private:
    QPdfWriter writer_;
};

// The preview window: the pages at the chosen scale, a print button that
// asks for the pages, and the close box.
class PreviewDialog : public QDialog {
public:
    PreviewDialog(wr::WRHANDLE handle, const wr::PreviewSettings& s) : handle_(handle) {
        setWindowTitle(qtext(s.caption));
        // QtPreviewWindow decides when the dialog is deleted, so closing it must only hide it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        printer_.setPageOrientation(QPageLayout::Landscape);
        view_ = new QPrintPreviewWidget(&printer_, this);
        // The other zoom modes fit the page to the window and would override the factor set next.
        // The scale is a percentage, so 50 becomes 0.5.
        view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view_->setZoomFactor(s.scale / 100.0);
        connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paint(*p); });
        auto* print = new QPushButton(QString::fromUtf8("印刷"), this);
        auto* close = new QPushButton(QString::fromUtf8("閉じる"), this);
        connect(print, &QPushButton::clicked, this, [this] { ask_print(); });
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(print);
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(view_);
        resize(1000, 760);
        // finished is emitted whether the user or the program closes the window; the flag keeps
        // the program's own close from being reported as the user's.
        connect(this, &QDialog::finished, this, [this] {
            if (!closed_by_program_) wr::preview_user_closed(handle_);
        });
        refresh_.setSingleShot(true);
        connect(&refresh_, &QTimer::timeout, view_, &QPrintPreviewWidget::updatePreview);
    }

    void add(const wr::Page& page) {
        pages_.push_back(page);
        refresh_.start(0);  // one repaint for pages that come together
    }
    void close_by_program() {
        // Set before close(), because finished is emitted while close() is still running.
        closed_by_program_ = true;
        close();
    }
    int page_count() const { return static_cast<int>(pages_.size()); }

private:
    void paint(QPrinter& p) {
        // The first page decides paper and orientation for the whole preview, and both are set
        // before the painter begins. If it is A4 landscape, a later upright page is fitted into an
        // A4 landscape sheet by paint_page.
        if (!pages_.empty()) {
            p.setPageSize(page_size_of(*pages_[0].tmpl));
            p.setPageOrientation(pages_[0].tmpl->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
        // Makes width() and height() below mean the whole sheet, without the printer's margins.
        p.setFullPage(true);
        QPainter painter(&p);
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            if (i > 0) p.newPage();
            paint_page(painter, pages_[i], QRectF(0, 0, p.width(), p.height()));
        }
    }

    void ask_print() {
        // With no pages the range from 1 to the page count would be empty.
        if (pages_.empty()) return;
        QDialog ask(this);
        ask.setWindowTitle(QString::fromUtf8("印刷"));
        auto* first = new QSpinBox(&ask);
        auto* last = new QSpinBox(&ask);
        first->setRange(1, page_count());
        last->setRange(1, page_count());
        last->setValue(page_count());
        auto* form = new QFormLayout(&ask);
        form->addRow(QString::fromUtf8("開始ページ"), first);
        form->addRow(QString::fromUtf8("終了ページ"), last);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
        form->addRow(box);
        connect(box, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
        if (ask.exec() != QDialog::Accepted) return;
        // The two boxes are independent, so the user can enter them the wrong way round: 5 and 2
        // are passed on as 2 to 5.
        wr::preview_user_print(handle_, std::min(first->value(), last->value()),
                               std::max(first->value(), last->value()));
    }

    wr::WRHANDLE handle_;
    // Serves as the paint device of the preview; a real print is asked for through
    // wr::preview_user_print.
    QPrinter printer_;
    QPrintPreviewWidget* view_;
    std::vector<wr::Page> pages_;
    QTimer refresh_;
    bool closed_by_program_ = false;
};

class QtPreviewWindow : public wr::PreviewWindow {
public:
    QtPreviewWindow(wr::WRHANDLE handle, const wr::PreviewSettings& s) : dialog_(new PreviewDialog(handle, s)) {
        dialog_->setModal(false);
        dialog_->show();
    }
    ~QtPreviewWindow() override {
        // The window may be closing itself just now: it goes once its
        // events are done.
        if (dialog_) dialog_->deleteLater();
    }
    bool add_page(const wr::Page& page) override {
        if (!dialog_) return false;
        dialog_->add(page);
        return true;
    }
    void close() override {
        if (dialog_) dialog_->close_by_program();
    }

private:
    // Turns null if the dialog is deleted elsewhere. Closing does not delete it, so a closed
    // window still takes pages and add_page returns true.
    QPointer<PreviewDialog> dialog_;
};

}  // namespace

void paint_page(QPainter& p, const wr::Page& page, const QRectF& target) {
    if (!page.tmpl) return;
    const wr::ReportTemplate& t = *page.tmpl;
    // Device units per millimetre, the page fitted into the target.
    const double s = std::min(target.width() / t.width_mm, target.height() / t.height_mm);
    // Centres the page in the room the fit leaves over. A page of 210 by 297 mm in a target of
    // 2480 by 3700 units gets s = 11.81 from its width, becomes about 3507 units high and starts
    // about 96 units down.
    const QPointF origin(target.x() + (target.width() - t.width_mm * s) / 2,
                         target.y() + (target.height() - t.height_mm * s) / 2);
    auto rect = [&](const wr::Rect& r) { return QRectF(origin.x() + r.x * s, origin.y() + r.y * s, r.w * s, r.h * s); };
    // A point size on this device, so that text keeps its size on paper.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 72.0;
    // Qt draws a point as dpi / 72 units, while on the page it has to be s * 25.4 / 72 units; this
    // is the quotient. At 300 dpi and s = 11.81 it is about 1, and for a page fitted at half that
    // size about 0.5.
    const double font_scale = s * 25.4 / dpi;

    // Gives the caller its painter back with its own pen, brush and render hint.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::black);
    // Layers are painted in rising order, so a higher one covers a lower one. Within a layer boxes
    // and lines come first, and labels and fields are drawn over them.
    for (int layer = 1; layer <= wr::layer_count; ++layer) {
        if (!page.layer_shown(layer)) continue;
        for (const wr::BoxDef& b : t.boxes) {
            if (b.layer != layer) continue;
            // Widths are in millimetres like the coordinates. A width of 0 gives Qt's thinnest
            // line, one device pixel.
            p.setPen(QPen(Qt::black, b.width * s));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect(b.box));
        }
        for (const wr::LineDef& l : t.lines) {
            if (l.layer != layer) continue;
            p.setPen(QPen(Qt::black, l.width * s));
            p.drawLine(QPointF(origin.x() + l.x1 * s, origin.y() + l.y1 * s),
                       QPointF(origin.x() + l.x2 * s, origin.y() + l.y2 * s));
        }
        p.setPen(Qt::black);
        for (const wr::LabelDef& l : t.labels)
            if (l.layer == layer) draw_text(p, rect(l.box), l.style, l.style.size_pt, l.text, font_scale);
        // A field's definition and its state on the page belong together by index; the loop ends
        // with the shorter list.
        for (std::size_t i = 0; i < t.fields.size() && i < page.fields.size(); ++i) {
            const wr::FieldDef& f = t.fields[i];
            const wr::FieldState& st = page.fields[i];
            if (f.layer != layer || !st.visible) continue;
            if (!f.image) {
                // The size comes from the page's own state and not from the style as it does for
                // labels, so it can differ from page to page.
                draw_text(p, rect(f.box), f.style, st.size_pt, st.text, font_scale);
                continue;
            }
            if (!st.image) continue;
            QImage img;
            // The format is recognised from the data. An image that cannot be decoded leaves its
            // box empty, and the rest of the page is still painted.
            if (!img.loadFromData(st.image->data(), static_cast<int>(st.image->size()))) continue;
            const QRectF box = rect(f.box);
            QSizeF size = img.size();
            // The image is enlarged or reduced to fit and stays at the top left of its box: 200 by
            // 100 pixels in a box of 300 by 300 units become 300 by 150.
            size.scale(box.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(box.topLeft(), size), img);
        }
    }
    p.restore();
}

bool write_pdf(const std::filesystem::path& file, std::span<const wr::Page> pages) {
    // Returns before PdfJob is made, so no file is opened when there is nothing to take the paper
    // size from.
    if (pages.empty() || !pages[0].tmpl) return false;
    wr::JobSettings s;
    // The settings hold paper as a code, so the template's name goes through one: B5 becomes 13,
    // which PdfJob turns into B5 again. The first page decides, and later pages are fitted to its
    // sheet.
    s.paper = paper_code_of(page_size_of(*pages[0].tmpl));
    s.orientation = pages[0].tmpl->landscape ? 2 : 1;
    PdfJob job(file, s);
    if (!job.ok()) return false;
    for (const wr::Page& page : pages)
        if (!job.print_page(page)) return false;
    return job.finish(true);
}

std::unique_ptr<wr::PreviewWindow> QtReportOutput::open_preview(wr::WRHANDLE preview,
                                                                const wr::PreviewSettings& settings) {
    return std::make_unique<QtPreviewWindow>(preview, settings);
}

bool QtReportOutput::has_printer(std::string_view name) {
    if (name.empty()) return !QPrinterInfo::defaultPrinter().isNull();
    return !QPrinterInfo::printerInfo(QString::fromStdString(std::string(name))).isNull();
}

bool QtReportOutput::printer_dialog(std::string& printer, wr::JobSettings& settings, winmsg::WindowId parent) {
    QPrinter p(QPrinter::HighResolution);
    if (!printer.empty()) p.setPrinterName(QString::fromStdString(printer));
    p.setPageSize(page_size_of(settings.paper));
    p.setPageOrientation(settings.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dlg(&p, QtBackend::owner(parent));
    // The caller's printer name and settings are changed only once the user has accepted; a cancel
    // leaves them as they were.
    if (dlg.exec() != QDialog::Accepted) return false;
    printer = p.printerName().toStdString();
    settings.paper = paper_code_of(p.pageLayout().pageSize());
    settings.orientation = p.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    return true;
}

std::unique_ptr<wr::PrintJob> QtReportOutput::open_job(std::string_view printer, const wr::JobSettings& settings,
                                                       bool cancel_window, winmsg::WindowId parent) {
    auto job = std::make_unique<PrinterJob>(printer, settings, cancel_window, QtBackend::owner(parent));
    // If the painter could not begin, the job is dropped here, and the cancel window it may have
    // opened goes with it.
    if (!job->ok()) return nullptr;
    return job;
}

std::unique_ptr<wr::PrintJob> PdfFileOutput::open_job(std::string_view, const wr::JobSettings& settings, bool,
                                                      winmsg::WindowId) {
    // The job writes to file_ whatever printer is named. Each job opens that file afresh, so a
    // later one replaces what an earlier one wrote.
    auto job = std::make_unique<PdfJob>(file_, settings);
    if (!job->ok()) return nullptr;
    return job;
}

}  // namespace fw::qt
