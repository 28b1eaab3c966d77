#pragma once
// The button-settings print: the one-touch, box, trash and programmable keys
// of the telephones, four telephones side by side with a chosen number of
// keys each, or the any-function buttons, two telephones a page. The
// telephones are chosen as ranges of four ports (or all of them).

#include <string>
#include <string_view>
#include <vector>

#include "datastore/text_rows.h"
#include "print/print_pipeline.h"

class PrintBTDlg : public CPrintPipelineDlg {
public:
    enum { IDD = 403 };
    enum {
        IDC_ST_AP_DATA = 2574,
        IDC_CMB_AP_DATA = 2603,   // ranges, key settings
        IDC_ST_KEYS = 2575,
        IDC_ST_KEYS_ALL = 2576,
        IDC_CMB_KEYS_ALL = 2566,  // keys of every telephone
        IDC_ST_KEYS_1 = 2577,     // ... 2580
        IDC_CMB_KEYS_1 = 2567,    // ... 2570: keys of the first to fourth telephone
        IDC_ST_AB_DATA = 2581,
        IDC_CMB_AB_DATA = 2571,   // ranges, any-function buttons
        IDC_BT_PREVIEW = 1001,
        IDC_BT_DLG = 1003,
        IDC_BT_PRINT = 1005,
    };
    // What the dialog prints.
    enum { MODE_KEYS = 0, MODE_ANY = 1 };

    explicit PrintBTDlg(fw::Dialog* parent = nullptr);
    ~PrintBTDlg() override;
    static const fw::DialogTemplate& Template();

    bool OnInitDialog() override;
    void OnCancel() override;
    void OnCbnSelchangeCmbApData();
    void OnCbnSelchangeCmbAbData();
    void OnBnClickedBtPreview();
    void OnBnClickedBtDlg();
    void OnBnClickedBtPrint();

    void PrintMain(int nPrintMode);
    void GetScopeOfCoverage(fw::Control& comBox);
    std::string GetPullDownItem(const fw::Control& comBox) const;
    int SetPrintData(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) override;
    int SetPrintData2(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter);
    // The number of a key column's field; the column as it is.
    int GeFieldNamet(int wrTextNameNo, int wrTextNo) const;
    std::string ConvWcomData(std::string_view com, std::string_view data) const;

    int GetPrintMode() const { return m_nMode; }
    // The ranges of four ports of the current model size, as listed.
    static std::vector<std::string> PortRanges();
    // The printed text of a key row from column `start` (24 for the keys, 25
    // for the any-function buttons) up to column 42: it stops at a NUL, and
    // at a pair of blanks unless a '>' follows within ten bytes and the pair
    // does not follow a '>'; it never ends inside a two-byte character;
    // trailing blanks go and every '-' reads ':'.
    static std::string ButtonText(const USR_ROW& row, std::size_t start);

protected:
    std::filesystem::path ReportFile() const override;

private:
    int m_nMode = MODE_KEYS;
    int m_nRange = 0;
    int m_nKeys[4] = {36, 36, 36, 36};
};
