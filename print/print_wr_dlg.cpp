#include "print/print_wr_dlg.h"

#include <cstdio>

#include "datastore/model_size.h"
#include "framework/cursor.h"
#include "framework/message_box.h"
#include "framework/text.h"
#include "print/data_categories.h"
#include "print/print_support.h"

namespace {

using namespace wr;

constexpr const char* job_name = "Qv ｼｽﾃﾑﾃﾞｰﾀ";
constexpr unsigned toolbar_items = 268436978u;
constexpr int preview_scale = 50;
constexpr int kind_sdial = 2;
constexpr int kind_data = 0;
constexpr int telnum_entries = 500;

const std::string& caption_app() {
    static const std::string s = "VORNAP-QV";
    return s;
}
const std::string& caption_error() {
    static const std::string s = fw::sjis("エラー");
    return s;
}

void info(std::string_view text, fw::WindowId owner = 0) {
    fw::MessageBox(owner, fw::sjis(text), caption_app(), fw::MB_OK | fw::MB_ICONINFORMATION);
}
void warn(std::string_view text, fw::WindowId owner = 0) {
    fw::MessageBox(owner, fw::sjis(text), caption_error(), fw::MB_OK | fw::MB_ICONWARNING);
}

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

std::filesystem::path CPrintWRDlg::ReportPath(int nKind) {
    static const char* const names[] = {
        "データ設定.w30",         "データ設定.w30",       "システム短ダ.w30", "電話機毎短縮.w30",
        "発信規制・着信拒否.w30", "発信規制・着信拒否.w30", "データ設定.w30",   "携帯ブラウザ連携.w30",
        "ワイヤレス呼出ボタン名称.w30", "データ設定.w30",
    };
    if (nKind < 0 || nKind >= static_cast<int>(std::size(names))) return {};
    return report_folder() / std::filesystem::path(names[nKind]);
}

CPrintWRDlg::CPrintWRDlg(fw::Dialog* parent) : Dialog(Template(), parent) {
    message_map().clicked(IDC_BT_PREVIEW, this, &CPrintWRDlg::OnBtPreview);
    message_map().clicked(IDC_BT_DLG, this, &CPrintWRDlg::OnBtDlg);
    message_map().clicked(IDC_BT_PRINT, this, &CPrintWRDlg::OnBtPrint);
}

CPrintWRDlg::~CPrintWRDlg() {
    // A preview that outlives the dialog no longer reaches it.
    WRSetWEventProc(nullptr);
}

bool CPrintWRDlg::OnInitDialog() {
    m_hPreview = 0;
    m_bPreviewShown = false;
    m_bDlgCancel = false;
    m_nCategory = 0;
    WRInit(m_work);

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
            for (const DataCategory& c : data_categories_of(image_model_size())) category.AddString(fw::sjis(c.name));
            category.SetCurSel(0);
        } else {
            category.EnableWindow(false);
        }
    }
    return true;
}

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

void CPrintWRDlg::OnCancel() {
    if (m_hPreview != 0 && WRVGetStatus(m_hPreview) == WR_STATUS_OPEN) {
        info("プレビュー表示中です。", GetSafeHwnd());
        return;
    }
    Dialog::OnCancel();
}

void CPrintWRDlg::PrintMain(int nPrintMode) {
    const fw::WindowId parent = GetSafeHwnd();
    if (m_nPrintKind == kind_sdial &&
        Item(IDC_CMB_START).GetCurSel() > Item(IDC_CMB_END).GetCurSel()) {
        warn("開始短縮番号は終了短縮番号\nより小さい値にしてください。", parent);
        return;
    }
    PrintReport(parent, nPrintMode, std::string_view());
}

int CPrintWRDlg::PrintReport(fw::WindowId hwndParent, int nPrintMode, std::string_view lpszPrinter) {
    // Each print reports its own failures: an earlier "already shown" or a
    // cancelled printer dialog must not hide them.
    m_bPreviewShown = false;
    m_bDlgCancel = false;
    fw::SetWaitCursor(true);
    WRSetErrorDispMode(0);

    int result = 0;
    HPREVIEW hPreview = nPrintMode == 1 ? m_hPreview : 0;
    HPRINTER hPrinter = 0;
    unsigned preview_status = 0;
    unsigned printer_status = 0;
    int last_error = 0;

    const HREPORT hReport = WRRLoadReport(ReportPath(m_nPrintKind));
    if (hReport != 0) {
        for (int layer = 1; layer <= layer_count; ++layer) WRRSetLayerVisible(hReport, layer, layer == 1);
        const int started = nPrintMode == 1 ? StartPreview(&hPreview)
                                            : StartPrint(hReport, nPrintMode, lpszPrinter, &hPrinter, hwndParent);
        if (started && WRRSetEditLayer(hReport, 1)) {
            if (m_nPrintKind == kind_data) m_nCategory = Item(IDC_CMB_BUNRUI).GetCurSel();
            result = SetPrintData(nPrintMode, hReport, hPreview, hPrinter);
        }
    }
    last_error = WRGetLastError();
    if (hPreview != 0) preview_status = WRVGetStatus(hPreview);

    if (hPrinter != 0) {
        printer_status = WRPGetStatus(hPrinter);
        if (!WRPClosePrinter(hPrinter, result)) {
            if (result) last_error = WRGetLastError();
            result = 0;
        }
        WRPDeletePrinter(hPrinter);
    }
    if (!result && !m_bPreviewShown && hPreview != 0) {
        WRVClosePreview(hPreview);
        WRVDeletePreview(hPreview);
        hPreview = 0;
    }
    if (hReport != 0) WRRDeleteReport(hReport);

    if (result && nPrintMode == 1) {
        preview_status = WRVGetStatus(hPreview);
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
    if (nPrintMode == 1) m_hPreview = hPreview;
    fw::SetWaitCursor(false);

    if (!result && !m_bDlgCancel && !m_bPreviewShown) {
        if ((preview_status | printer_status) & WR_STATUS_CANCEL)
            info("印刷／プレビューは中止されました。", hwndParent);
        else if (last_error == WR_ERR_FILE_NOT_FOUND)
            warn("レポートファイルが見つかりません。", hwndParent);
        else
            warn("印刷エラーです。", hwndParent);
    }
    return result;
}

int CPrintWRDlg::StartPreview(HPREVIEW* phPreview) {
    HPREVIEW h = *phPreview;
    if (h == 0) h = WRVCreatePreview();
    if (h == 0) return 0;
    *phPreview = h;
    if (WRVGetStatus(h) == WR_STATUS_OPEN) {
        info("既にプレビューは表示されています。", GetSafeHwnd());
        m_bPreviewShown = true;
        return 0;
    }
    const bool ready = WRVSetPreviewLayer1(h, 1) && WRVSetPreviewLayer2(h, 1) && WRVSetPreviewLayer3(h, 0) &&
                       WRVSetPreviewLayer4(h, 0) && WRVSetPreviewLayer5(h, 0) &&
                       WRVSetToolBarItems(h, toolbar_items) && WRVSetAutoScale(h, 0) &&
                       WRVSetPreviewScale(h, preview_scale) && WRVSetPreviewMode(h, 1) &&
                       WRVSetWindowCaption(h, fw::sjis("プレビュー")) && WRVOpenPreview(h, 1);
    if (!ready) {
        WRVClosePreview(h);
        WRVDeletePreview(h);
        *phPreview = 0;
        return 0;
    }
    return 1;
}

int CPrintWRDlg::StartPrint(HREPORT hReport, int nPrintMode, std::string_view lpszPrinter, HPRINTER* phPrinter,
                            fw::WindowId hwndParent) {
    m_bDlgCancel = false;
    const HPRINTER h = WRPCreatePrinter(nPrintMode == 2 ? lpszPrinter : std::string_view());
    if (h == 0) return 0;
    bool ready = true;
    if (nPrintMode == 4) {
        if (!WRPShowDlg(h, hwndParent, 0)) {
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

void CPrintWRDlg::SetPrintInfo(HPRINTER hPrinter) {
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

int CPrintWRDlg::SetPrintData(int nPrintMode, HREPORT hReport, HPREVIEW hPreview, HPRINTER hPrinter) {
    switch (m_nPrintKind) {
        case 0:
            return SetPrintData_000(nPrintMode, hReport, hPreview, hPrinter);
        case 1:
            return SetPrintData_001(nPrintMode, hReport, hPreview, hPrinter);
        case 9:
            return SetPrintData_Diff(nPrintMode, hReport, hPreview, hPrinter);
        default:
            // The lists of the other kinds have no page builder yet.
            return 0;
    }
}

int CPrintWRDlg::EventProc(wr::WRHANDLE hObject, int nEvent, std::uintptr_t dwParam1, std::uintptr_t dwParam2) {
    if (nEvent == WR_EVENT_CLOSED) return 1;
    if (nEvent != WR_EVENT_PRINT) return 0;
    const int first = *reinterpret_cast<const int*>(dwParam1);
    const int last = *reinterpret_cast<const int*>(dwParam2);

    const HPRINTER hPrinter = WRPCreatePrinter(std::string_view());
    if (hPrinter == 0) {
        // Without a printer nothing can be printed: say so rather than
        // returning as if it had been done.
        warn("印刷エラーです。");
        return 1;
    }
    SetPrintInfo(hPrinter);
    WRPSetCancelDlg(hPrinter, 1);
    int result = 0;
    bool cancelled = false;
    const bool opened = WRPOpenPrinter(hPrinter, GetSafeHwnd()) != 0;
    if (opened) {
        WRVSetPrintLayer1(hObject, 1);
        WRVSetPrintLayer2(hObject, 0);
        WRVSetPrintLayer3(hObject, 0);
        WRVSetPrintLayer4(hObject, 0);
        WRVSetPrintLayer5(hObject, 0);
        fw::WaitCursor wait;
        result = 1;
        for (int page = first; page <= last && result; ++page) {
            result = WRPPreviewPrint(hPrinter, hObject, page);
            if (!result && WRGetLastError() == WR_ERR_PRINT_CANCELLED) cancelled = true;
        }
        if (!WRPClosePrinter(hPrinter, result)) result = 0;
    }
    WRPDeletePrinter(hPrinter);
    if (!opened || !result) {
        if (cancelled) info("印刷／プレビューは中止されました。");
        else warn("印刷エラーです。");
    }
    return 1;
}

void CPrintWRDlg::EndPreview(HPREVIEW hPreview) {
    if (hPreview == 0) return;
    if (WRVGetStatus(hPreview) & WR_STATUS_OPEN) WRVClosePreview(hPreview);
    WRVDeletePreview(hPreview);
    if (hPreview == m_hPreview) m_hPreview = 0;
}
