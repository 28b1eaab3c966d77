#pragma once
// The print-kind dialog: prints one list (the print kind) as a preview, on
// the default printer, or after the printer dialog, through the pipeline
// with the kind's report template and page builder.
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

#include "print/print_pipeline.h"

class CPrintWRDlg : public CPrintPipelineDlg {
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
    int SetPrintData(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) override;
    int SetPrintData_000(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_001(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_Diff(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_002(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_003(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_004(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_006(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    int SetPrintData_008(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);

    // The category of kind 0 taken for the print (index in the list).
    int GetCategory() const { return m_nCategory; }

protected:
    std::filesystem::path ReportFile() const override;

private:
    int m_nPrintKind = 0;
    int m_nCategory = 0;
};
