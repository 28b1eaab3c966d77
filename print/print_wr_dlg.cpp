/*
 * Lets the user choose the range or category of one list and starts its print through the base
 * class. The print kind steers it all and must be set before OnInitDialog, which arranges the
 * controls for it once. Each print button calls PrintMain with a mode, and PrintMain checks the
 * range and calls PrintReport. That in turn calls back into ReportFile for the template and
 * SetPrintData for the pages.
 */
#include "print/print_wr_dlg.h"

#include <cstdio>

#include "datastore/model_size.h"
#include "framework/cursor.h"
#include "framework/message_box.h"
#include "framework/text.h"
#include "print/data_categories.h"
#include "print/print_support.h"

namespace {

constexpr int kind_sdial = 2;
constexpr int kind_data = 0;
constexpr int telnum_entries = 500;

}  // namespace

const fw::DialogTemplate& CPrintWRDlg::Template() {
    static const fw::DialogTemplate t{
        IDD,
        fw::sjis("印刷種別選択"),
        {
            fw::Static(IDC_ST_BUNRUI, fw::sjis("分類")),
            fw::ComboBox(IDC_CMB_BUNRUI).chars(44).beside(),
            fw::Static(IDC_ST_TELNUM, fw::sjis("短縮番号指定：")),
            fw::Static(IDC_ST_START, fw::sjis("開始")).beside(),
            fw::ComboBox(IDC_CMB_START).chars(6).beside(),
            fw::Static(IDC_ST_END, fw::sjis("終了")).beside(),
            fw::ComboBox(IDC_CMB_END).chars(6).beside(),
            fw::PushButton(IDC_BT_PREVIEW, fw::sjis("プレビュー表示")),
            fw::PushButton(IDC_BT_DLG, fw::sjis("ダイアログ表示")).beside(),
            fw::PushButton(IDC_BT_PRINT, fw::sjis("印刷実行")).beside(),
            fw::PushButton(fw::IDCANCEL, fw::sjis("戻る")).beside(),
        },
    };
    return t;
}

// The position in the table is the kind, so a new kind needs an entry here and a case in
// SetPrintData. Kinds 0, 1, 6 and 9 share a template, as do 4 and 5. A kind outside the table
// gives an empty path.
std::filesystem::path CPrintWRDlg::ReportPath(int nKind) {
    static const char* const names[] = {
        "データ設定.w30",         "データ設定.w30",       "システム短ダ.w30", "電話機毎短縮.w30",
        "発信規制・着信拒否.w30", "発信規制・着信拒否.w30", "データ設定.w30",   "携帯ブラウザ連携.w30",
        "ワイヤレス呼出ボタン名称.w30", "データ設定.w30",
    };
    if (nKind < 0 || nKind >= static_cast<int>(std::size(names))) return {};
    return report_folder() / std::filesystem::path(names[nKind]);
}

// Template is static, so it can be passed to the base before this object is built.
CPrintWRDlg::CPrintWRDlg(fw::Dialog* parent) : CPrintPipelineDlg(Template(), parent) {
    message_map().clicked(IDC_BT_PREVIEW, this, &CPrintWRDlg::OnBtPreview);
    message_map().clicked(IDC_BT_DLG, this, &CPrintWRDlg::OnBtDlg);
    message_map().clicked(IDC_BT_PRINT, this, &CPrintWRDlg::OnBtPrint);
}

std::filesystem::path CPrintWRDlg::ReportFile() const { return ReportPath(m_nPrintKind); }

// Speed dial shows the two number lists and hides the category; other kinds do the reverse. Only
// kind 0 fills the category list; for the rest it stays visible but disabled.
bool CPrintWRDlg::OnInitDialog() {
    InitPrint();
    m_nCategory = 0;

    fw::Control& category = Item(IDC_CMB_BUNRUI);
    if (m_nPrintKind == kind_sdial) {
        category.ShowWindow(fw::SW_HIDE);
        Item(IDC_ST_BUNRUI).ShowWindow(fw::SW_HIDE);
        SetTelnumCombo();
        Item(IDC_CMB_START).SetCurSel(0);
        Item(IDC_CMB_END).SetCurSel(0);
    } else {
        for (int id : {IDC_CMB_START, IDC_CMB_END, IDC_ST_TELNUM, IDC_ST_START, IDC_ST_END})
            Item(id).ShowWindow(fw::SW_HIDE);
        if (m_nPrintKind == kind_data) {
            category.ResetContent();
            // The selected position becomes m_nCategory in SetPrintData, so the entries must keep
            // the order of data_categories_of.
            for (const DataCategory& c : data_categories_of(image_model_size())) category.AddString(fw::sjis(c.name));
            category.SetCurSel(0);
        } else {
            category.EnableWindow(false);
        }
    }
    return true;
}

// Entry i stands for a block of 20 numbers: i = 3 gives 0060 in the start list and 0079 in the end
// list, and the last pair is 9980 and 9999. The same position in both lists therefore selects one
// whole block.
void CPrintWRDlg::SetTelnumCombo() {
    fw::Control& start = Item(IDC_CMB_START);
    fw::Control& end = Item(IDC_CMB_END);
    start.ResetContent();
    end.ResetContent();
    char buf[8];
    for (int i = 0; i < telnum_entries; ++i) {
        std::snprintf(buf, sizeof buf, "%04d", i * 20);
        start.AddString(buf);
        std::snprintf(buf, sizeof buf, "%04d", i * 20 + 19);
        end.AddString(buf);
    }
}

void CPrintWRDlg::OnBtPreview() { PrintMain(1); }
void CPrintWRDlg::OnBtDlg() { PrintMain(4); }
void CPrintWRDlg::OnBtPrint() { PrintMain(3); }

// Refuses to close while the preview is open, because destroying the dialog removes the event
// handler through which that preview prints.
void CPrintWRDlg::OnCancel() {
    if (m_hPreview != 0 && wr::WRVGetStatus(m_hPreview) == wr::WR_STATUS_OPEN) {
        print_info("プレビュー表示中です。", GetSafeHwnd());
        return;
    }
    Dialog::OnCancel();
}

void CPrintWRDlg::PrintMain(int nPrintMode) {
    const fw::WindowId parent = GetSafeHwnd();
    // Positions can be compared instead of numbers because both lists advance by 20. Equal
    // positions pass and mean a single block.
    if (m_nPrintKind == kind_sdial &&
        Item(IDC_CMB_START).GetCurSel() > Item(IDC_CMB_END).GetCurSel()) {
        print_warn("開始短縮番号は終了短縮番号\nより小さい値にしてください。", parent);
        return;
    }
    // The printer name stays empty, as StartPrint uses it only in mode 2, which no button here
    // requests.
    PrintReport(parent, nPrintMode, std::string_view());
}

// Runs inside PrintReport, once the report is loaded and the target is ready. The category is read
// at this point, so each print takes the current selection. Kinds that share a builder are told
// apart there by GetPrintKind, as in SetPrintData_006; an unknown kind returns 0, which
// PrintReport treats as a failed print.
int CPrintWRDlg::SetPrintData(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    if (m_nPrintKind == kind_data) m_nCategory = Item(IDC_CMB_BUNRUI).GetCurSel();
    switch (m_nPrintKind) {
        case 0:
            return SetPrintData_000(nPrintMode, hReport, hPreview, hPrinter);
        case 1:
            return SetPrintData_001(nPrintMode, hReport, hPreview, hPrinter);
        case 2:
            return SetPrintData_002(nPrintMode, hReport, hPreview, hPrinter);
        case 3:
            return SetPrintData_003(nPrintMode, hReport, hPreview, hPrinter);
        case 4:
        case 5:
            return SetPrintData_004(nPrintMode, hReport, hPreview, hPrinter);
        case 6:
        case 7:
            return SetPrintData_006(nPrintMode, hReport, hPreview, hPrinter);
        case 8:
            return SetPrintData_008(nPrintMode, hReport, hPreview, hPrinter);
        case 9:
            return SetPrintData_Diff(nPrintMode, hReport, hPreview, hPrinter);
        default:
            return 0;
    }
}

