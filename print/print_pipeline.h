#pragma once
// What every print dialog shares: the pipeline that loads the dialog's
// report template, opens the preview or the printer, lets the dialog's page
// builder fill and output the pages, and reports the outcome; the callback
// through which an open preview prints; and the preview the dialog keeps.
// Modes: 1 preview, 2 named printer, 3 default printer, 4 after the printer
// dialog.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "framework/dialog.h"
#include "framework/report/report.h"

class CPrintPipelineDlg : public fw::Dialog {
public:
    ~CPrintPipelineDlg() override;

    int PrintReport(fw::WindowId hwndParent, int nPrintMode, std::string_view lpszPrinter);
    int StartPreview(wr::HPREVIEW* phPreview);
    int StartPrint(wr::HREPORT hReport, int nPrintMode, std::string_view lpszPrinter, wr::HPRINTER* phPrinter,
                   fw::WindowId hwndParent);
    // The job settings of the dialog's prints.
    virtual void SetPrintInfo(wr::HPRINTER hPrinter);
    // The page builder of the dialog: nonzero on success.
    virtual int SetPrintData(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) = 0;
    int EventProc(wr::WRHANDLE hObject, int nEvent, std::uintptr_t dwParam1, std::uintptr_t dwParam2);

    void SetPreview(wr::HPREVIEW hPreview) { m_hPreview = hPreview; }
    wr::HPREVIEW GetPreview() const { return m_hPreview; }
    void EndPreview(wr::HPREVIEW hPreview);

protected:
    using fw::Dialog::Dialog;
    // The report template the next print loads.
    virtual std::filesystem::path ReportFile() const = 0;
    // Forgets the preview and the flags and initialises the report library.
    void InitPrint();

    // The job name of the dialogs' prints (UTF-8).
    static constexpr const char* job_name = "Qv ｼｽﾃﾑﾃﾞｰﾀ";

    wr::WRWORK m_work;
    wr::HPREVIEW m_hPreview = 0;
    bool m_bPreviewShown = false;
    bool m_bDlgCancel = false;
    // What a dialog may change: the report layers shown after loading (1 to
    // n), whether the page builder opens the preview window itself before
    // its first page, and (set by the builder) that it has already told the
    // user why nothing was made.
    int m_nReportLayers = 1;
    bool m_bBuilderOpensPreview = false;
    bool m_bBuilderReported = false;
};
