#pragma once
// The print-kind dialog: prints one list (the print kind) as a preview, on
// the default printer, or after the printer dialog. The pipeline loads the
// kind's report template, opens the preview or the printer, lets the kind's
// page builder fill and output the pages, and reports the outcome.
//
// Kinds: 0 data settings by category, 1 button settings as text lines,
// 2 system speed dial, 3 extension directory, 4 outgoing-call restriction
// numbers, 5 incoming-call rejection numbers, 6 web and app commands,
// 7 mobile-browser link commands, 8 wireless call-button names, 9 data
// settings, changes only. Modes: 1 preview, 2 named printer, 3 default
// printer, 4 after the printer dialog.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/dialog.h"
#include "framework/report/report.h"

class CPrintWRDlg : public fw::Dialog {
public:
    enum { IDD = 351 };
    enum {
        IDC_ST_BUNRUI = 2574,
        IDC_CMB_BUNRUI = 2565,
        IDC_ST_TELNUM = 2569,
        IDC_ST_START = 2570,
        IDC_ST_END = 2571,
        IDC_CMB_START = 2572,
        IDC_CMB_END = 2573,
        IDC_BT_PREVIEW = 1001,
        IDC_BT_DLG = 1003,
        IDC_BT_PRINT = 1005,
    };

    explicit CPrintWRDlg(fw::Dialog* parent = nullptr);
    ~CPrintWRDlg() override;

    static const fw::DialogTemplate& Template();
    // The report template of a print kind (under the report folder).
    static std::filesystem::path ReportPath(int nKind);

    void SetPrintKind(int nKind) { m_nPrintKind = nKind; }
    int GetPrintKind() const { return m_nPrintKind; }

    bool OnInitDialog() override;
    void OnCancel() override;
    void SetTelnumCombo();
    void OnBtPreview();
    void OnBtDlg();
    void OnBtPrint();

    void PrintMain(int nPrintMode);
    int PrintReport(fw::WindowId hwndParent, int nPrintMode, std::string_view lpszPrinter);
    int StartPreview(wr::HPREVIEW* phPreview);
    int StartPrint(wr::HREPORT hReport, int nPrintMode, std::string_view lpszPrinter, wr::HPRINTER* phPrinter,
                   fw::WindowId hwndParent);
    void SetPrintInfo(wr::HPRINTER hPrinter);
    int SetPrintData(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_000(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_001(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_Diff(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int EventProc(wr::WRHANDLE hObject, int nEvent, std::uintptr_t dwParam1, std::uintptr_t dwParam2);

    void SetPreview(wr::HPREVIEW hPreview) { m_hPreview = hPreview; }
    wr::HPREVIEW GetPreview() const { return m_hPreview; }
    void EndPreview(wr::HPREVIEW hPreview);

    // The category of kind 0 taken for the print (index in the list).
    int GetCategory() const { return m_nCategory; }

private:
    wr::WRWORK m_work;
    wr::HPREVIEW m_hPreview = 0;
    int m_nPrintKind = 0;
    bool m_bPreviewShown = false;
    bool m_bDlgCancel = false;
    int m_nCategory = 0;
};
