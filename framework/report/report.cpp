/*
 * Keeps reports, previews and printers behind handles and turns filled reports into pages for the
 * Output. A template is loaded into a report, its fields are changed on the edit layer, and
 * page_of takes a snapshot that goes either to an open preview, which keeps it for later printing,
 * or to an open print job. The objects, the last error, the event procedure and the output sit in
 * the one State behind state(). A preview or printer must be opened before pages are sent to it,
 * and outputs report user actions through preview_user_closed and preview_user_print.
 */
#include "framework/report/report.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

namespace wr {

namespace {

constexpr unsigned all_layers = (1u << layer_count) - 1;

struct ReportObj {
    std::shared_ptr<const ReportTemplate> tmpl;
    std::vector<FieldState> fields;
    unsigned layers = all_layers;
    // The text, size, visibility and image setters reach only fields of this layer, whatever
    // layers are visible.
    int edit_layer = 1;
};

struct PreviewObj {
    PreviewSettings settings;
    // Two masks over the same stored pages: one for what the window shows, one for what
    // WRPPreviewPrint prints.
    unsigned preview_layers = all_layers;
    unsigned print_layers = all_layers;
    std::unique_ptr<PreviewWindow> window;
    bool cancelled = false;
    // Pages as the reports gave them, with neither mask applied; they outlive the window, until a
    // new window is opened or the object is deleted.
    std::vector<Page> pages;
};

struct PrinterObj {
    std::string name;
    // The setters write pending, while jobs are opened with applied; WRPUpdateInfo or a confirmed
    // dialog carries the values over, and the job name goes to both directly.
    JobSettings pending, applied;
    bool cancel_window = false;
    std::unique_ptr<PrintJob> job;
    bool cancelled = false;
};

struct State {
    std::map<WRHANDLE, ReportObj> reports;
    std::map<WRHANDLE, PreviewObj> previews;
    std::map<WRHANDLE, PrinterObj> printers;
    // One counter serves the three maps, so a report handle is not found among previews or
    // printers. It starts at 1 because 0 means failure, and WRExit leaves it running, so old
    // handles are not given out again.
    WRHANDLE next = 1;
    int last_error = WR_ERR_NONE;
    std::string last_text;
    WREVENTPROC proc;
    Output* out = nullptr;
};

State& state() {
    static State s;
    return s;
}

// Returns 0 so that callers can return it directly, both as a failed int result and as a null
// handle.
int fail(int error, std::string text) {
    state().last_error = error;
    state().last_text = std::move(text);
    return 0;
}

int ok() {
    state().last_error = WR_ERR_NONE;
    state().last_text.clear();
    return 1;
}

// A miss sets the handle error itself, so callers just return 0. The pointer into the map stays
// valid while other handles are added or removed, until this one is erased.
template <class T>
T* find(std::map<WRHANDLE, T>& objects, WRHANDLE h) {
    auto it = objects.find(h);
    if (it == objects.end()) {
        fail(WR_ERR_HANDLE, "no such object");
        return nullptr;
    }
    return &it->second;
}

bool valid_layer(int layer) { return layer >= 1 && layer <= layer_count; }

// The layer must be at least 1 for the shift. Layer 3 is bit value 4: switched on it turns mask 1
// into 5, switched off it turns 7 into 3.
unsigned with_layer(unsigned mask, int layer, bool on) {
    const unsigned bit = 1u << (layer - 1);
    return on ? mask | bit : mask & ~bit;
}

// Puts fields back to the template's text, size and visibility and drops their image; layer 0
// takes the whole template. r.fields must already have the template's size, as the two are indexed
// in step.
void default_fields(ReportObj& r, int layer) {
    for (std::size_t i = 0; i < r.tmpl->fields.size(); ++i) {
        const FieldDef& d = r.tmpl->fields[i];
        if (layer != 0 && d.layer != layer) continue;
        r.fields[i] = FieldState{d.text, d.style.size_pt, d.visible, nullptr};
    }
}

// The field of the report's edit layer of that name; null (and the error
// set) when there is none.
FieldState* edit_field(HREPORT report, std::string_view name, bool image) {
    ReportObj* r = find(state().reports, report);
    if (r == nullptr) return nullptr;
    const int i = r->tmpl->find(name);
    if (i < 0 || r->tmpl->fields[static_cast<std::size_t>(i)].layer != r->edit_layer) {
        fail(WR_ERR_NO_FIELD, "the edit layer has no field " + std::string(name));
        return nullptr;
    }
    if (r->tmpl->fields[static_cast<std::size_t>(i)].image != image) {
        fail(WR_ERR_ARGUMENT, image ? "not an image field" : "not a text field");
        return nullptr;
    }
    return &r->fields[static_cast<std::size_t>(i)];
}

// The field states are copied and the template is shared, so the page stays as it is when the
// report is changed or deleted afterwards.
Page page_of(const ReportObj& r) { return Page{r.tmpl, r.fields, r.layers}; }

// Works on a copy and can only hide layers: a page showing 1 and 2 (binary 011) under mask 110
// keeps just layer 2, and a layer hidden in the report stays hidden.
Page with_layers(Page p, unsigned mask) {
    p.layers &= mask;
    return p;
}

int set_preview_layer(HPREVIEW preview, int layer, int on, bool print) {
    PreviewObj* p = find(state().previews, preview);
    if (p == nullptr) return 0;
    unsigned& mask = print ? p->print_layers : p->preview_layers;
    mask = with_layer(mask, layer, on != 0);
    return ok();
}

template <class F>
int set_job(HPRINTER printer, F change) {
    PrinterObj* p = find(state().printers, printer);
    if (p == nullptr) return 0;
    change(p->pending);
    return ok();
}

// Prints one page on an open job, with the cancel state kept.
int print_on(PrinterObj& p, const Page& page) {
    if (!p.job) return fail(WR_ERR_STATE, "the printer is not open");
    // A cancel sticks to the printer until WRPOpenPrinter clears it, so the remaining pages of a
    // run are refused without reaching the job.
    if (p.cancelled) return fail(WR_ERR_PRINT_CANCELLED, "printing was cancelled");
    if (p.job->print_page(page)) return ok();
    if (p.job->cancelled()) {
        p.cancelled = true;
        return fail(WR_ERR_PRINT_CANCELLED, "printing was cancelled");
    }
    return fail(WR_ERR_PRINT, "the printer failed");
}

void close_window(PreviewObj& p) {
    if (p.window) {
        // The pointer is taken out before close(), so a preview_user_closed arriving meanwhile
        // finds no window and raises no event; a close by the program is not reported as one by
        // the user.
        std::unique_ptr<PreviewWindow> w = std::move(p.window);
        w->close();
    }
}

}  // namespace

Output* output() { return state().out; }
void set_output(Output* out) { state().out = out; }

// ---- the library ----

int WRInit(WRWORK& work) {
    work.initialised = true;
    return ok();
}

int WRExit(WRWORK& work) {
    State& s = state();
    // Windows are closed and open jobs dropped before the objects go. The installed output is left
    // in place.
    for (auto& [h, p] : s.previews) close_window(p);
    for (auto& [h, p] : s.printers)
        if (p.job) p.job->finish(false);
    s.previews.clear();
    s.printers.clear();
    s.reports.clear();
    s.proc = nullptr;
    work.initialised = false;
    return ok();
}

int WRSetErrorDispMode(int) { return ok(); }
int WRGetLastError() { return state().last_error; }
std::string WRGetLastErrorText() { return state().last_text; }

int WRSetWEventProc(WREVENTPROC proc) {
    state().proc = std::move(proc);
    return ok();
}

// ---- reports ----

HREPORT WRRLoadReport(const std::filesystem::path& file) {
    TemplateLoad load = load_template(file);
    if (!load.tmpl) return fail(load.missing ? WR_ERR_FILE_NOT_FOUND : WR_ERR_BAD_REPORT, load.reason);
    State& s = state();
    const HREPORT h = s.next++;
    ReportObj& r = s.reports[h];
    r.tmpl = std::move(load.tmpl);
    r.fields.resize(r.tmpl->fields.size());
    default_fields(r, 0);
    ok();
    return h;
}

int WRRDeleteReport(HREPORT report) {
    if (find(state().reports, report) == nullptr) return 0;
    state().reports.erase(report);
    return ok();
}

int WRRSetLayerVisible(HREPORT report, int layer, int visible) {
    ReportObj* r = find(state().reports, report);
    if (r == nullptr) return 0;
    if (!valid_layer(layer)) return fail(WR_ERR_ARGUMENT, "no such layer");
    r->layers = with_layer(r->layers, layer, visible != 0);
    return ok();
}

int WRRGetLayerVisible(HREPORT report, int layer) {
    ReportObj* r = find(state().reports, report);
    // An invalid layer reads as hidden and leaves the last error as it was; only an unknown handle
    // sets it.
    if (r == nullptr || !valid_layer(layer)) return 0;
    return (r->layers >> (layer - 1)) & 1u;
}

int WRRSetEditLayer(HREPORT report, int layer) {
    ReportObj* r = find(state().reports, report);
    if (r == nullptr) return 0;
    if (!valid_layer(layer)) return fail(WR_ERR_ARGUMENT, "no such layer");
    r->edit_layer = layer;
    return ok();
}

int WRRClearLayerData(HREPORT report, int layer) {
    ReportObj* r = find(state().reports, report);
    if (r == nullptr) return 0;
    if (!valid_layer(layer)) return fail(WR_ERR_ARGUMENT, "no such layer");
    default_fields(*r, layer);
    return ok();
}

int WROSetText(HREPORT report, std::string_view name, std::string_view text) {
    FieldState* f = edit_field(report, name, false);
    if (f == nullptr) return 0;
    f->text = std::string(text);
    return ok();
}

int WROSetFontSize(HREPORT report, std::string_view name, double points) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(points > 0 && points <= 400)) return fail(WR_ERR_ARGUMENT, "font size out of range");
    FieldState* f = edit_field(report, name, false);
    if (f == nullptr) return 0;
    f->size_pt = points;
    return ok();
}

// edit_field is not used here because it insists on either a text or an image field, while
// visibility applies to both.
int WROSetVisible(HREPORT report, std::string_view name, int visible) {
    ReportObj* r = find(state().reports, report);
    if (r == nullptr) return 0;
    const int i = r->tmpl->find(name);
    if (i < 0 || r->tmpl->fields[static_cast<std::size_t>(i)].layer != r->edit_layer)
        return fail(WR_ERR_NO_FIELD, "the edit layer has no field " + std::string(name));
    r->fields[static_cast<std::size_t>(i)].visible = visible != 0;
    return ok();
}

int WROSetImageSource(HREPORT report, std::string_view name, const std::filesystem::path& file) {
    FieldState* f = edit_field(report, name, true);
    if (f == nullptr) return 0;
    if (file.empty()) {
        f->image = nullptr;
        return ok();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(WR_ERR_IMAGE, "the image file cannot be read");
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    if (in.bad()) return fail(WR_ERR_IMAGE, "the image file cannot be read");
    // The bytes go into a new buffer and the pointer is replaced only after a good read: on
    // failure the old image stays, and pages already taken keep theirs.
    f->image = std::move(bytes);
    return ok();
}

Page WRRCurrentPage(HREPORT report) {
    ReportObj* r = find(state().reports, report);
    return r == nullptr ? Page{} : page_of(*r);
}

// ---- previews ----

HPREVIEW WRVCreatePreview() {
    State& s = state();
    if (s.out == nullptr) return fail(WR_ERR_NO_OUTPUT, "no preview can be shown");
    const HPREVIEW h = s.next++;
    s.previews[h];
    ok();
    return h;
}

int WRVDeletePreview(HPREVIEW preview) {
    PreviewObj* p = find(state().previews, preview);
    if (p == nullptr) return 0;
    close_window(*p);
    state().previews.erase(preview);
    return ok();
}

unsigned WRVGetStatus(HPREVIEW preview) {
    // Looked up without find(), so that polling the status of a deleted preview does not overwrite
    // the last error. A cancelled preview whose window is still up returns both bits.
    auto& previews = state().previews;
    auto it = previews.find(preview);
    if (it == previews.end()) return 0;
    return (it->second.window ? WR_STATUS_OPEN : 0u) | (it->second.cancelled ? WR_STATUS_CANCEL : 0u);
}

int WRVSetPreviewLayer1(HPREVIEW p, int on) { return set_preview_layer(p, 1, on, false); }
int WRVSetPreviewLayer2(HPREVIEW p, int on) { return set_preview_layer(p, 2, on, false); }
int WRVSetPreviewLayer3(HPREVIEW p, int on) { return set_preview_layer(p, 3, on, false); }
int WRVSetPreviewLayer4(HPREVIEW p, int on) { return set_preview_layer(p, 4, on, false); }
int WRVSetPreviewLayer5(HPREVIEW p, int on) { return set_preview_layer(p, 5, on, false); }
int WRVSetPrintLayer1(HPREVIEW p, int on) { return set_preview_layer(p, 1, on, true); }
int WRVSetPrintLayer2(HPREVIEW p, int on) { return set_preview_layer(p, 2, on, true); }
int WRVSetPrintLayer3(HPREVIEW p, int on) { return set_preview_layer(p, 3, on, true); }
int WRVSetPrintLayer4(HPREVIEW p, int on) { return set_preview_layer(p, 4, on, true); }
int WRVSetPrintLayer5(HPREVIEW p, int on) { return set_preview_layer(p, 5, on, true); }

int WRVSetToolBarItems(HPREVIEW preview, unsigned items) {
    PreviewObj* p = find(state().previews, preview);
    if (p == nullptr) return 0;
    p->settings.toolbar = items;
    return ok();
}

int WRVSetAutoScale(HPREVIEW preview, int on) {
    PreviewObj* p = find(state().previews, preview);
    if (p == nullptr) return 0;
    p->settings.auto_scale = on != 0;
    return ok();
}

int WRVSetPreviewScale(HPREVIEW preview, int percent) {
    PreviewObj* p = find(state().previews, preview);
    if (p == nullptr) return 0;
    if (percent < 10 || percent > 400) return fail(WR_ERR_ARGUMENT, "scale out of range");
    p->settings.scale = percent;
    return ok();
}

int WRVSetPreviewMode(HPREVIEW preview, int mode) {
    PreviewObj* p = find(state().previews, preview);
    if (p == nullptr) return 0;
    p->settings.mode = mode;
    return ok();
}

int WRVSetWindowCaption(HPREVIEW preview, std::string_view caption) {
    PreviewObj* p = find(state().previews, preview);
    if (p == nullptr) return 0;
    p->settings.caption = std::string(caption);
    return ok();
}

int WRVOpenPreview(HPREVIEW preview, int) {
    State& s = state();
    PreviewObj* p = find(s.previews, preview);
    if (p == nullptr) return 0;
    // An already open preview keeps its window and pages; only a fresh opening starts with no
    // pages and no cancel.
    if (p->window) return ok();
    if (s.out == nullptr) return fail(WR_ERR_NO_OUTPUT, "no preview can be shown");
    p->pages.clear();
    p->cancelled = false;
    p->window = s.out->open_preview(preview, p->settings);
    if (!p->window) return fail(WR_ERR_NO_OUTPUT, "the preview window cannot be opened");
    return ok();
}

int WRVClosePreview(HPREVIEW preview) {
    PreviewObj* p = find(state().previews, preview);
    if (p == nullptr) return 0;
    close_window(*p);
    return ok();
}

int WRVReportPrint(HPREVIEW preview, HREPORT report) {
    State& s = state();
    PreviewObj* p = find(s.previews, preview);
    if (p == nullptr) return 0;
    ReportObj* r = find(s.reports, report);
    if (r == nullptr) return 0;
    if (!p->window) return fail(WR_ERR_STATE, "the preview is not open");
    if (p->cancelled) return fail(WR_ERR_PRINT_CANCELLED, "the preview was cancelled");
    // Stored with the report's own layers, while the window gets a copy cut down by the preview
    // mask; WRPPreviewPrint can then apply the print mask to the full page. The page on which the
    // user cancels is counted too.
    p->pages.push_back(page_of(*r));
    if (!p->window->add_page(with_layers(p->pages.back(), p->preview_layers))) {
        p->cancelled = true;
        return fail(WR_ERR_PRINT_CANCELLED, "the preview was cancelled");
    }
    return ok();
}

int WRVGetPageCount(HPREVIEW preview) {
    PreviewObj* p = find(state().previews, preview);
    return p == nullptr ? 0 : static_cast<int>(p->pages.size());
}

// ---- printers ----

HPRINTER WRPCreatePrinter(std::string_view name) {
    State& s = state();
    if (s.out == nullptr || !s.out->has_printer(name)) return fail(WR_ERR_NO_PRINTER, "no such printer");
    const HPRINTER h = s.next++;
    s.printers[h].name = std::string(name);
    ok();
    return h;
}

int WRPDeletePrinter(HPRINTER printer) {
    PrinterObj* p = find(state().printers, printer);
    if (p == nullptr) return 0;
    if (p->job) p->job->finish(false);
    state().printers.erase(printer);
    return ok();
}

unsigned WRPGetStatus(HPRINTER printer) {
    auto& printers = state().printers;
    auto it = printers.find(printer);
    return it != printers.end() && it->second.cancelled ? WR_STATUS_CANCEL : 0u;
}

int WRPShowDlg(HPRINTER printer, winmsg::WindowId parent, int) {
    State& s = state();
    PrinterObj* p = find(s.printers, printer);
    if (p == nullptr) return 0;
    if (s.out == nullptr) return fail(WR_ERR_NO_OUTPUT, "no printer dialog can be shown");
    // The dialog works on copies, so cancelling leaves the printer as it was. Confirming sets
    // pending and applied alike, which also applies setter values not yet passed through
    // WRPUpdateInfo.
    JobSettings settings = p->pending;
    std::string name = p->name;
    if (!s.out->printer_dialog(name, settings, parent)) return fail(WR_ERR_DIALOG_CANCELLED, "the printer dialog was cancelled");
    p->name = std::move(name);
    p->pending = p->applied = settings;
    return ok();
}

int WRPSetJobName(HPRINTER printer, std::string_view name) {
    PrinterObj* p = find(state().printers, printer);
    if (p == nullptr) return 0;
    p->pending.job_name = p->applied.job_name = std::string(name);
    return ok();
}

int WRPSetScalePrint(HPRINTER h, int on) { return set_job(h, [&](JobSettings& j) { j.scale_print = on; }); }
int WRPSetPaperSize(HPRINTER h, int code) { return set_job(h, [&](JobSettings& j) { j.paper = code; }); }
int WRPSetOrientation(HPRINTER h, int code) { return set_job(h, [&](JobSettings& j) { j.orientation = code; }); }
int WRPSetFitPaper(HPRINTER h, int on) { return set_job(h, [&](JobSettings& j) { j.fit_paper = on; }); }
int WRPSetMultiPrint(HPRINTER h, int on) { return set_job(h, [&](JobSettings& j) { j.multi_print = on; }); }
int WRPSetMultiPrintLayout(HPRINTER h, int v) { return set_job(h, [&](JobSettings& j) { j.multi_layout = v; }); }
int WRPSetScalePrintLayout(HPRINTER h, int v) { return set_job(h, [&](JobSettings& j) { j.scale_layout = v; }); }

int WRPUpdateInfo(HPRINTER printer) {
    PrinterObj* p = find(state().printers, printer);
    if (p == nullptr) return 0;
    p->applied = p->pending;
    return ok();
}

int WRPSetCancelDlg(HPRINTER printer, int on) {
    PrinterObj* p = find(state().printers, printer);
    if (p == nullptr) return 0;
    p->cancel_window = on != 0;
    return ok();
}

int WRPOpenPrinter(HPRINTER printer, winmsg::WindowId parent) {
    State& s = state();
    PrinterObj* p = find(s.printers, printer);
    if (p == nullptr) return 0;
    // A second open is refused, since replacing the job would destroy the running one without
    // finish().
    if (p->job) return fail(WR_ERR_STATE, "the printer is open");
    if (s.out == nullptr) return fail(WR_ERR_NO_PRINTER, "no such printer");
    p->cancelled = false;
    p->job = s.out->open_job(p->name, p->applied, p->cancel_window, parent);
    if (!p->job) return fail(WR_ERR_PRINT, "the printer cannot be opened");
    return ok();
}

int WRPReportPrint(HPRINTER printer, HREPORT report) {
    State& s = state();
    PrinterObj* p = find(s.printers, printer);
    if (p == nullptr) return 0;
    ReportObj* r = find(s.reports, report);
    if (r == nullptr) return 0;
    return print_on(*p, page_of(*r));
}

int WRPPreviewPrint(HPRINTER printer, HPREVIEW preview, int page) {
    State& s = state();
    PrinterObj* p = find(s.printers, printer);
    if (p == nullptr) return 0;
    PreviewObj* v = find(s.previews, preview);
    if (v == nullptr) return 0;
    // Pages count from 1: with three stored, 1 to 3 are accepted. The preview window need not be
    // open, as the pages are kept after it closes.
    if (page < 1 || page > static_cast<int>(v->pages.size())) return fail(WR_ERR_ARGUMENT, "no such page");
    return print_on(*p, with_layers(v->pages[static_cast<std::size_t>(page - 1)], v->print_layers));
}

int WRPClosePrinter(HPRINTER printer, int result) {
    PrinterObj* p = find(state().printers, printer);
    if (p == nullptr) return 0;
    if (!p->job) return fail(WR_ERR_STATE, "the printer is not open");
    // Taken out first, so the printer counts as closed even when finish() fails and can be opened
    // again. The job is sent only for a non-zero result without a cancel; a cancelled run is
    // dropped, yet closing it still returns 1 if finish() succeeds.
    std::unique_ptr<PrintJob> job = std::move(p->job);
    if (!job->finish(result != 0 && !p->cancelled)) return fail(WR_ERR_PRINT, "the print job failed");
    return ok();
}

JobSettings WRPGetJobSettings(HPRINTER printer) {
    PrinterObj* p = find(state().printers, printer);
    return p == nullptr ? JobSettings{} : p->applied;
}

// ---- for outputs ----

void preview_user_closed(HPREVIEW preview) {
    State& s = state();
    auto it = s.previews.find(preview);
    if (it == s.previews.end() || !it->second.window) return;
    // The window is going away by itself; the object only forgets it.
    it->second.window.reset();
    // By now the preview no longer counts as open, so the handler may reopen or delete it; nothing
    // of it is used after the call.
    if (s.proc) {
        // A copy is called, because the handler may replace s.proc through WRSetWEventProc while
        // it runs.
        const WREVENTPROC proc = s.proc;
        proc(preview, WR_EVENT_CLOSED, 0, 0);
    }
}

int preview_user_print(HPREVIEW preview, int first, int last) {
    State& s = state();
    if (s.previews.find(preview) == s.previews.end() || !s.proc) return 0;
    const WREVENTPROC proc = s.proc;
    // The handler gets the addresses of first and last as integers; they point at this call's own
    // parameters, so they must not be kept after it returns.
    return proc(preview, WR_EVENT_PRINT, reinterpret_cast<std::uintptr_t>(&first),
                reinterpret_cast<std::uintptr_t>(&last));
}

const std::vector<Page>* preview_pages(HPREVIEW preview) {
    // The pointer leads into the live object: adding pages may move the contents, and deleting the
    // preview ends them.
    auto& previews = state().previews;
    auto it = previews.find(preview);
    return it == previews.end() ? nullptr : &it->second.pages;
}

}  // namespace wr
