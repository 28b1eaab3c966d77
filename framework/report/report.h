#pragma once
// The report layer: templates are loaded as reports, whose named fields are
// filled page by page; each filled page goes to a preview window or to a
// printer. The calls keep the names and the results that the print dialogs
// use: nonzero on success, zero on failure with the reason in the last
// error. Objects are known by handle (0: none). User-interface thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "framework/report/output.h"
#include "platform/window_messages.h"

namespace wr {

using HREPORT = WRHANDLE;
using HPREVIEW = WRHANDLE;
using HPRINTER = WRHANDLE;

// Statuses of a preview and of a printer.
inline constexpr unsigned WR_STATUS_OPEN = 128;     // the preview window is open
inline constexpr unsigned WR_STATUS_CANCEL = 4096;  // the user cancelled the output

// Last errors.
inline constexpr int WR_ERR_NONE = 0;
inline constexpr int WR_ERR_HANDLE = 1;         // no such object
inline constexpr int WR_ERR_ARGUMENT = 2;       // a value out of range
inline constexpr int WR_ERR_NO_FIELD = 3;       // the edit layer has no field of that name
inline constexpr int WR_ERR_STATE = 4;          // not possible in the object's state
inline constexpr int WR_ERR_FILE_NOT_FOUND = 114;  // the report file was not found
inline constexpr int WR_ERR_BAD_REPORT = 115;   // the report file is not a valid template
inline constexpr int WR_ERR_IMAGE = 116;        // the image file cannot be read
inline constexpr int WR_ERR_NO_OUTPUT = 200;    // no preview or printer can be shown
inline constexpr int WR_ERR_NO_PRINTER = 10001;  // no such printer
inline constexpr int WR_ERR_PRINT = 10002;       // the printer failed
inline constexpr int WR_ERR_PRINT_CANCELLED = 10112;  // printing from the preview was cancelled
inline constexpr int WR_ERR_DIALOG_CANCELLED = 10311;  // the printer dialog was cancelled

// Events of an open preview, to the window-event callback.
inline constexpr int WR_EVENT_PRINT = 1001;  // p1 and p2 point at the first and last page (int)
inline constexpr int WR_EVENT_CLOSED = 1008;

using WREVENTPROC = std::function<int(WRHANDLE object, int event, std::uintptr_t p1, std::uintptr_t p2)>;

// The library's working state between WRInit and WRExit.
struct WRWORK {
    bool initialised = false;
};

// ---- the library ----
int WRInit(WRWORK& work);
// Closes what is still open and deletes every object.
int WRExit(WRWORK& work);
// 0: the library shows no error boxes of its own (it never does here).
int WRSetErrorDispMode(int mode);
int WRGetLastError();
// Why the last call failed, for a person (ASCII).
std::string WRGetLastErrorText();
int WRSetWEventProc(WREVENTPROC proc);

// ---- reports ----
HREPORT WRRLoadReport(const std::filesystem::path& file);
int WRRDeleteReport(HREPORT report);
int WRRSetLayerVisible(HREPORT report, int layer, int visible);
int WRRGetLayerVisible(HREPORT report, int layer);
int WRRSetEditLayer(HREPORT report, int layer);
// Returns every field of the layer to the template's text, size,
// visibility and image.
int WRRClearLayerData(HREPORT report, int layer);

// Fields of the edit layer, by name (CP932).
int WROSetText(HREPORT report, std::string_view name, std::string_view text);
int WROSetFontSize(HREPORT report, std::string_view name, double points);
int WROSetVisible(HREPORT report, std::string_view name, int visible);
// Reads the image file at once: it may be removed right after the call.
int WROSetImageSource(HREPORT report, std::string_view name, const std::filesystem::path& file);

// The page as it is filled now (layers as the report shows them).
Page WRRCurrentPage(HREPORT report);

// ---- previews ----
HPREVIEW WRVCreatePreview();
int WRVDeletePreview(HPREVIEW preview);
unsigned WRVGetStatus(HPREVIEW preview);
int WRVSetPreviewLayer1(HPREVIEW preview, int on);
int WRVSetPreviewLayer2(HPREVIEW preview, int on);
int WRVSetPreviewLayer3(HPREVIEW preview, int on);
int WRVSetPreviewLayer4(HPREVIEW preview, int on);
int WRVSetPreviewLayer5(HPREVIEW preview, int on);
int WRVSetPrintLayer1(HPREVIEW preview, int on);
int WRVSetPrintLayer2(HPREVIEW preview, int on);
int WRVSetPrintLayer3(HPREVIEW preview, int on);
int WRVSetPrintLayer4(HPREVIEW preview, int on);
int WRVSetPrintLayer5(HPREVIEW preview, int on);
int WRVSetToolBarItems(HPREVIEW preview, unsigned items);
int WRVSetAutoScale(HPREVIEW preview, int on);
int WRVSetPreviewScale(HPREVIEW preview, int percent);
int WRVSetPreviewMode(HPREVIEW preview, int mode);
int WRVSetWindowCaption(HPREVIEW preview, std::string_view caption);
// Opens the window (a reopened preview starts without pages).
int WRVOpenPreview(HPREVIEW preview, int show);
int WRVClosePreview(HPREVIEW preview);
// Adds the report's current page to the preview.
int WRVReportPrint(HPREVIEW preview, HREPORT report);
int WRVGetPageCount(HPREVIEW preview);

// ---- printers ----
// "" for the default printer.
HPRINTER WRPCreatePrinter(std::string_view name);
int WRPDeletePrinter(HPRINTER printer);
unsigned WRPGetStatus(HPRINTER printer);
int WRPShowDlg(HPRINTER printer, winmsg::WindowId parent, int flags);
int WRPSetJobName(HPRINTER printer, std::string_view name);
int WRPSetScalePrint(HPRINTER printer, int on);
int WRPSetPaperSize(HPRINTER printer, int code);
int WRPSetOrientation(HPRINTER printer, int code);
int WRPSetFitPaper(HPRINTER printer, int on);
int WRPSetMultiPrint(HPRINTER printer, int on);
int WRPSetMultiPrintLayout(HPRINTER printer, int layout);
int WRPSetScalePrintLayout(HPRINTER printer, int layout);
// Applies the settings given since the last update.
int WRPUpdateInfo(HPRINTER printer);
int WRPSetCancelDlg(HPRINTER printer, int on);
int WRPOpenPrinter(HPRINTER printer, winmsg::WindowId parent);
// Prints the report's current page.
int WRPReportPrint(HPRINTER printer, HREPORT report);
// Prints page `page` (from 1) of a preview, with its print layers.
int WRPPreviewPrint(HPRINTER printer, HPREVIEW preview, int page);
// Ends the job: sends it when `result` is nonzero, else drops it.
int WRPClosePrinter(HPRINTER printer, int result);
// The settings applied so far, for the record.
JobSettings WRPGetJobSettings(HPRINTER printer);

// ---- for outputs: what the user did in a preview window ----
// The window was closed: the status loses WR_STATUS_OPEN; event 1008.
void preview_user_closed(HPREVIEW preview);
// The user asked to print pages first..last: event 1001; the callback's
// answer (0 when none is registered).
int preview_user_print(HPREVIEW preview, int first, int last);
// The pages of a preview as they were added.
const std::vector<Page>* preview_pages(HPREVIEW preview);

}  // namespace wr
