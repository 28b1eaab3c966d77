/*
 * Carries one print from loading the report to the closing message, and later prints pages on
 * request from a preview left open. InitPrint initialises the library before the first print.
 * PrintReport loads the report, opens the target through StartPreview or StartPrint, lets
 * SetPrintData output the pages, then releases report and printer. A successful preview stays
 * open, with its handle in m_hPreview and EventProc registered for its events. Three flags set
 * along the way tell the end of PrintReport that the user already knows why nothing came out.
 */
#include "print/print_pipeline.h"

#include "framework/cursor.h"
#include "framework/text.h"
#include "print/print_support.h"

namespace {

using namespace wr;

constexpr unsigned toolbar_items = 268436978u;
constexpr int preview_scale = 50;

}  // namespace

// PrintReport registers a lambda that captures this, so leaving it in place would let a later
// event call into a destroyed object.
CPrintPipelineDlg::~CPrintPipelineDlg() {
    // A preview that outlives the dialog no longer reaches it.
    WRSetWEventProc(nullptr);
}

void CPrintPipelineDlg::InitPrint() {
    m_hPreview = 0;
    m_bPreviewShown = false;
    m_bDlgCancel = false;
    WRInit(m_work);
}

int CPrintPipelineDlg::PrintReport(fw::WindowId hwndParent, int nPrintMode, std::string_view lpszPrinter) {
    // Each print reports its own failures: an earlier "already shown" or a
    // cancelled printer dialog must not hide them.
    m_bPreviewShown = false;
    m_bDlgCancel = false;
    m_bBuilderReported = false;
    fw::SetWaitCursor(true);
    WRSetErrorDispMode(0);

    int result = 0;
    // Mode 1 passes in the kept handle so that StartPreview can reuse it or find its window open.
    // Other modes start from 0, which keeps the cleanup below away from an open preview.
    HPREVIEW hPreview = nPrintMode == 1 ? m_hPreview : 0;
    HPRINTER hPrinter = 0;
    unsigned preview_status = 0;
    unsigned printer_status = 0;
    int last_error = 0;

    const HREPORT hReport = WRRLoadReport(ReportFile());
    if (hReport != 0) {
        for (int layer = 1; layer <= layer_count; ++layer) WRRSetLayerVisible(hReport, layer, layer <= m_nReportLayers);
        const int started = nPrintMode == 1 ? StartPreview(&hPreview)
                                            : StartPrint(hReport, nPrintMode, lpszPrinter, &hPrinter, hwndParent);
        if (started && WRRSetEditLayer(hReport, 1)) {
            result = SetPrintData(nPrintMode, hReport, hPreview, hPrinter);
        }
    }
    // Read before the cleanup calls, so that they do not decide which message is shown.
    last_error = WRGetLastError();
    if (hPreview != 0) preview_status = WRVGetStatus(hPreview);

    if (hPrinter != 0) {
        printer_status = WRPGetStatus(hPrinter);
        // A failing close turns success into failure, but its error replaces last_error only if
        // the builder had succeeded; otherwise the earlier cause is reported.
        if (!WRPClosePrinter(hPrinter, result)) {
            if (result) last_error = WRGetLastError();
            result = 0;
        }
        WRPDeletePrinter(hPrinter);
    }
    // m_bPreviewShown spares the window the user already has open; hPreview still holds its handle
    // in that case.
    if (!result && !m_bPreviewShown && hPreview != 0) {
        WRVClosePreview(hPreview);
        WRVDeletePreview(hPreview);
        hPreview = 0;
    }
    if (hReport != 0) WRRDeleteReport(hReport);

    if (result && nPrintMode == 1) {
        preview_status = WRVGetStatus(hPreview);
        // The builder can succeed and the status still carry the cancel bit, so it is read again
        // here and counts as a failure.
        if (preview_status & WR_STATUS_CANCEL) {
            result = 0;
        } else if (!WRSetWEventProc([this](WRHANDLE h, int e, std::uintptr_t p1, std::uintptr_t p2) {
                       return EventProc(h, e, p1, p2);
                   })) {
            result = 0;
            last_error = WRGetLastError();
        }
        if (!result) {
            WRVClosePreview(hPreview);
            WRVDeletePreview(hPreview);
            hPreview = 0;
        }
    }
    // Stores 0 after a failed preview, whose handle is already deleted, and the same handle as
    // before if the window was already open.
    if (nPrintMode == 1) m_hPreview = hPreview;
    fw::SetWaitCursor(false);

    if (!result && !m_bDlgCancel && !m_bPreviewShown && !m_bBuilderReported) {
        if ((preview_status | printer_status) & WR_STATUS_CANCEL)
            print_info("印刷／プレビューは中止されました。", hwndParent);
        else if (last_error == WR_ERR_FILE_NOT_FOUND)
            print_warn("レポートファイルが見つかりません。", hwndParent);
        else
            print_warn("印刷エラーです。", hwndParent);
    }
    return result;
}

// Returns 0 with the handle kept if the window is already open, and with *phPreview set to 0 if
// the setup fails, so the caller does not delete it twice.
int CPrintPipelineDlg::StartPreview(HPREVIEW* phPreview) {
    HPREVIEW h = *phPreview;
    if (h == 0) h = WRVCreatePreview();
    if (h == 0) return 0;
    *phPreview = h;
    if (WRVGetStatus(h) == WR_STATUS_OPEN) {
        print_info("既にプレビューは表示されています。", GetSafeHwnd());
        m_bPreviewShown = true;
        return 0;
    }
    // The chain stops at the first failing call. Opening comes last, after the settings; with
    // m_bBuilderOpensPreview it is left to SetPrintData.
    const bool ready = WRVSetPreviewLayer1(h, 1) && WRVSetPreviewLayer2(h, 1) && WRVSetPreviewLayer3(h, 0) &&
                       WRVSetPreviewLayer4(h, 0) && WRVSetPreviewLayer5(h, 0) &&
                       WRVSetToolBarItems(h, toolbar_items) && WRVSetAutoScale(h, 0) &&
                       WRVSetPreviewScale(h, preview_scale) && WRVSetPreviewMode(h, 1) &&
                       WRVSetWindowCaption(h, fw::sjis("プレビュー")) &&
                       (m_bBuilderOpensPreview || WRVOpenPreview(h, 1));
    if (!ready) {
        WRVClosePreview(h);
        WRVDeletePreview(h);
        *phPreview = 0;
        return 0;
    }
    return 1;
}

int CPrintPipelineDlg::StartPrint(HREPORT hReport, int nPrintMode, std::string_view lpszPrinter, HPRINTER* phPrinter,
                                  fw::WindowId hwndParent) {
    const HPRINTER h = WRPCreatePrinter(nPrintMode == 2 ? lpszPrinter : std::string_view());
    if (h == 0) return 0;
    bool ready = true;
    if (nPrintMode == 4) {
        if (!WRPShowDlg(h, hwndParent, 0)) {
            // Only a cancelled dialog silences the final message; other dialog failures are still
            // reported.
            if (WRGetLastError() == WR_ERR_DIALOG_CANCELLED) m_bDlgCancel = true;
            ready = false;
        } else {
            ready = WRPSetJobName(h, fw::sjis(job_name)) != 0;
        }
    } else {
        SetPrintInfo(h);
    }
    if (ready) {
        WRPSetCancelDlg(h, 1);
        fw::SetWaitCursor(true);
        ready = WRPOpenPrinter(h, hwndParent) != 0;
    }
    if (ready) {
        // Direct prints show layers 1 and 2 whatever m_nReportLayers says. The call stands before
        // "&& ready", so the remaining layers are set even after one fails.
        for (int layer = 1; layer <= layer_count; ++layer)
            ready = WRRSetLayerVisible(hReport, layer, layer <= 2) && ready;
    }
    if (!ready) {
        WRPDeletePrinter(h);
        *phPrinter = 0;
        return 0;
    }
    *phPrinter = h;
    return 1;
}

void CPrintPipelineDlg::SetPrintInfo(HPRINTER hPrinter) {
    WRPSetJobName(hPrinter, fw::sjis(job_name));
    WRPSetScalePrint(hPrinter, 1);
    WRPSetPaperSize(hPrinter, 9);
    WRPSetOrientation(hPrinter, 2);
    WRPSetFitPaper(hPrinter, 1);
    WRPSetMultiPrint(hPrinter, 1);
    WRPSetMultiPrintLayout(hPrinter, 1);
    WRPSetScalePrintLayout(hPrinter, 3);
    WRPUpdateInfo(hPrinter);
}

int CPrintPipelineDlg::EventProc(wr::WRHANDLE hObject, int nEvent, std::uintptr_t dwParam1, std::uintptr_t dwParam2) {
    // m_hPreview keeps the closed window's handle, and the next StartPreview reuses it.
    if (nEvent == WR_EVENT_CLOSED) return 1;
    if (nEvent != WR_EVENT_PRINT) return 0;
    // The event passes the addresses of the page numbers, not the numbers themselves.
    const int first = *reinterpret_cast<const int*>(dwParam1);
    const int last = *reinterpret_cast<const int*>(dwParam2);

    const HPRINTER hPrinter = WRPCreatePrinter(std::string_view());
    if (hPrinter == 0) {
        // Without a printer nothing can be printed: say so rather than
        // returning as if it had been done.
        print_warn("印刷エラーです。");
        return 1;
    }
    SetPrintInfo(hPrinter);
    WRPSetCancelDlg(hPrinter, 1);
    int result = 0;
    bool cancelled = false;
    const bool opened = WRPOpenPrinter(hPrinter, GetSafeHwnd()) != 0;
    if (opened) {
        // Pages printed from the preview carry layer 1 only, although StartPreview also shows
        // layer 2.
        WRVSetPrintLayer1(hObject, 1);
        WRVSetPrintLayer2(hObject, 0);
        WRVSetPrintLayer3(hObject, 0);
        WRVSetPrintLayer4(hObject, 0);
        WRVSetPrintLayer5(hObject, 0);
        fw::WaitCursor wait;
        result = 1;
        // Both ends are included: 3 to 5 sends three pages, stopping at the first that fails.
        for (int page = first; page <= last && result; ++page) {
            result = WRPPreviewPrint(hPrinter, hObject, page);
            if (!result && WRGetLastError() == WR_ERR_PRINT_CANCELLED) cancelled = true;
        }
        if (!WRPClosePrinter(hPrinter, result)) result = 0;
    }
    WRPDeletePrinter(hPrinter);
    if (!opened || !result) {
        if (cancelled) print_info("印刷／プレビューは中止されました。");
        else print_warn("印刷エラーです。");
    }
    return 1;
}

// Clears m_hPreview only when it is the handle being ended, so another preview can be ended
// without losing the kept one.
void CPrintPipelineDlg::EndPreview(HPREVIEW hPreview) {
    if (hPreview == 0) return;
    if (WRVGetStatus(hPreview) & WR_STATUS_OPEN) WRVClosePreview(hPreview);
    WRVDeletePreview(hPreview);
    if (hPreview == m_hPreview) m_hPreview = 0;
}
