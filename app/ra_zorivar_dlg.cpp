/*
 * Runs the installer's menu, where each click is carried out completely inside its handler.
 * Transfers of settings, phone book and number lists share RunOperation: a handler passes the
 * numbers that describe its operation and functions for the steps that differ, and RunOperation
 * fixes their order and the clean-up. Much is passed through process-wide variables: SetType and
 * ReadWrite choose the message wording, while path01, pFilename0 and g_nConv must be set before
 * the phone-book text routines run. m_bBusy blocks closing while an operation changes data. The
 * remaining buttons open modal dialogs.
 */
#include "app/ra_zorivar_dlg.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "app/com_sts_dlg.h"
#include "app/denwa_dlg.h"
#include "app/dl_file_make_dlg.h"
#include "app/file_save_dlg.h"
#include "app/log_download.h"
#include "app/menu_dlg.h"
#include "app/port_no_inp_dlg.h"
#include "app/ra_zorivar_app.h"
#include "app/tantou_set_dlg.h"
#include "datastore/data_files.h"
#include "datastore/process_globals.h"
#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "files/list_text.h"
#include "framework/messages.h"
#include "framework/progress_messages.h"
#include "framework/text.h"
#include "print/make_qr_dlg.h"
#include "print/print_dlg.h"
#include "transfer/tcp_file_transfer.h"

namespace {

constexpr std::string_view kError = "エラー";
constexpr std::string_view kCommError = "\n通信エラーが発生しました。\n";
constexpr std::string_view kSaveError = "\nファイルデータ保存エラー発生\n";
constexpr std::string_view kReadError = "\nファイルデータ取得エラー発生\n";

// The buttons that SetBtnEnable switches, in its order.
constexpr int kMenuButtons[] = {
    CRaZorivarDlg::IDC_BT_TANTOU,    CRaZorivarDlg::IDC_BT_VERUP,     CRaZorivarDlg::IDC_BT_UPLOAD,
    CRaZorivarDlg::IDC_BT_DOWNLOAD,  CRaZorivarDlg::IDC_BT_TANUP,     CRaZorivarDlg::IDC_BT_TANDOWN,
    CRaZorivarDlg::IDC_BT_DATASET,   CRaZorivarDlg::IDC_BT_END,       CRaZorivarDlg::IDC_BT_SETDATA,
    CRaZorivarDlg::IDC_BT_SETTEL,    CRaZorivarDlg::IDC_BT_SETKISEI,  CRaZorivarDlg::IDC_BT_SETKYOHI,
    CRaZorivarDlg::IDC_BT_UPLOAD2,   CRaZorivarDlg::IDC_BT_DOWNLOAD2, CRaZorivarDlg::IDC_BT_TANUP2,
    CRaZorivarDlg::IDC_BT_TANDOWN2,  CRaZorivarDlg::IDC_BT_MAKEQR,
};

// The buttons that need a main unit: offline they stay disabled.
constexpr int kUnitButtons[] = {
    CRaZorivarDlg::IDC_BT_UPLOAD,  CRaZorivarDlg::IDC_BT_DOWNLOAD,  CRaZorivarDlg::IDC_BT_TANDOWN,
    CRaZorivarDlg::IDC_BT_TANUP,   CRaZorivarDlg::IDC_BT_UPLOAD2,   CRaZorivarDlg::IDC_BT_DOWNLOAD2,
    CRaZorivarDlg::IDC_BT_TANDOWN2, CRaZorivarDlg::IDC_BT_TANUP2,   CRaZorivarDlg::IDC_BT_DATASET,
};

// Consulted by SetBtnEnable only when MODE is 0.
bool is_unit_button(int id) {
    for (int b : kUnitButtons)
        if (b == id) return true;
    return false;
}

// Kinds 1 to 4 end in "の" and are completed by direction_text: kind 2 with direction 2 gives
// "電話帳関連データの読込". Kind 5 is already a whole phrase and reads properly only with an empty direction.
const char* kind_text(int type) {
    switch (type) {
    case 1: return "データ設定・ボタン設定の";
    case 2: return "電話帳関連データの";
    case 3: return "発信規制番号の";
    case 4: return "着信拒否番号の";
    case 5: return "主装置ログの取得";
    default: return "";
    }
}

const char* direction_text(int rw) {
    switch (rw) {
    case 2: return "読込";
    case 3: return "書込";
    default: return "";
    }
}

// The phone-book texts of a transfer: the file name and the kind of all_file
// and all_read.
struct PhoneBookText {
    const char* read_name;
    const char* write_name;
    int kind;
};
// Texts 1 and 5 use one name in both directions; the other three are written under a "tmp" name,
// so writing them leaves the text last read from the unit in place.
constexpr PhoneBookText kPhoneBookTexts[] = {
    {"sys-tan.txt", "sys-tan.txt", 1},       {"naisen.txt", "naisen.txt", 5},
    {"usertkbn.txt", "usertkbntmp.txt", 4},  {"grpname.txt", "grpnametmp.txt", 2},
    {"clsname.txt", "clsnametmp.txt", 3},
};

}  // namespace

// ---- the about box ----

const fw::DialogTemplate& CAboutDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("RaZorivarのﾊﾞｰｼﾞｮﾝ情報"),
        {
            Label("RaZorivar Version 1.0").chars(30),
            DefPushButton(IDOK, "OK"),
        },
    };
    return tmpl;
}

CAboutDlg::CAboutDlg(fw::Dialog* parent) : Dialog(Template(), parent) {}

// ---- the installer menu ----

const fw::DialogTemplate& CRaZorivarDlg::Template() {
    using namespace fw;
    // WS_DISABLED sets only the first state of a button. OnInitDialog calls SetBtnEnable(1), which
    // then decides about these two buttons as about the others.
    static const DialogTemplate tmpl{
        IDD,
        sjis("工事者用メニュー"),
        {
            PushButton(IDC_BT_TANTOU, sjis("ユーザー情報設定")).chars(22),
            PushButton(IDC_BT_VERUP, sjis("設定内容印刷")).chars(22).beside(),
            GroupBox(IDC_GRP_READ, sjis("データ読込(主装置→PC)")),
            PushButton(IDC_BT_UPLOAD, sjis("データ設定・ボタン設定")).chars(22).in(IDC_GRP_READ),
            PushButton(IDC_BT_DOWNLOAD, sjis("電話帳関連データ")).chars(22).in(IDC_GRP_READ).beside(),
            PushButton(IDC_BT_TANUP, sjis("発信規制番号")).chars(22).in(IDC_GRP_READ),
            PushButton(IDC_BT_TANDOWN, sjis("着信拒否番号")).chars(22).in(IDC_GRP_READ).beside(),
            GroupBox(IDC_GRP_WRITE, sjis("データ書込(PC→主装置)")),
            PushButton(IDC_BT_UPLOAD2, sjis("データ設定・ボタン設定")).chars(22).in(IDC_GRP_WRITE),
            PushButton(IDC_BT_DOWNLOAD2, sjis("電話帳関連データ")).chars(22).in(IDC_GRP_WRITE).beside(),
            PushButton(IDC_BT_TANUP2, sjis("発信規制番号")).chars(22).in(IDC_GRP_WRITE),
            PushButton(IDC_BT_TANDOWN2, sjis("着信拒否番号")).chars(22).in(IDC_GRP_WRITE).beside(),
            GroupBox(IDC_GRP_SET, sjis("設定／ファイル操作")),
            PushButton(IDC_BT_SETDATA, sjis("データ設定・ボタン設定")).chars(22).in(IDC_GRP_SET),
            PushButton(IDC_BT_SETTEL, sjis("電話帳関連データ")).chars(22).in(IDC_GRP_SET).beside(),
            PushButton(IDC_BT_SETKISEI, sjis("発信規制番号")).chars(22).in(IDC_GRP_SET),
            PushButton(IDC_BT_SETKYOHI, sjis("着信拒否番号")).chars(22).in(IDC_GRP_SET).beside(),
            GroupBox(IDC_GRP_QR, sjis("二次元コード作成")),
            PushButton(IDC_BT_MAKEQR, sjis("DEZAR2設定用")).chars(22).in(IDC_GRP_QR).with(WS_DISABLED),
            GroupBox(IDC_GRP_LOG, sjis("主装置ログ取得（主装置→PC）")),
            PushButton(IDC_BT_DATASET, sjis("ログ取得～ファイル保存")).chars(22).in(IDC_GRP_LOG).with(WS_DISABLED),
            PushButton(IDC_BT_END, sjis("終了")).chars(22),
        },
    };
    return tmpl;
}

CRaZorivarDlg::CRaZorivarDlg(fw::Dialog* parent) : Dialog(Template(), parent) {
    // These entries also decide which buttons can be used: SetBtnEnable looks each one up here and
    // keeps a button without a Clicked entry disabled.
    message_map()
        .clicked(IDC_BT_UPLOAD, this, &CRaZorivarDlg::OnBtUpload)
        .clicked(IDC_BT_DOWNLOAD, this, &CRaZorivarDlg::OnBtDownload)
        .clicked(IDC_BT_TANUP, this, &CRaZorivarDlg::OnBtTanup)
        .clicked(IDC_BT_TANDOWN, this, &CRaZorivarDlg::OnBtTandown)
        .clicked(IDC_BT_UPLOAD2, this, &CRaZorivarDlg::OnBnClickedBtUpload2)
        .clicked(IDC_BT_DOWNLOAD2, this, &CRaZorivarDlg::OnBnClickedBtDownload2)
        .clicked(IDC_BT_TANUP2, this, &CRaZorivarDlg::OnBnClickedBtTanup2)
        .clicked(IDC_BT_TANDOWN2, this, &CRaZorivarDlg::OnBnClickedBtTandown2)
        .clicked(IDC_BT_TANTOU, this, &CRaZorivarDlg::OnBtTantou)
        .clicked(IDC_BT_VERUP, this, &CRaZorivarDlg::OnBtVerup)
        .clicked(IDC_BT_MAKEQR, this, &CRaZorivarDlg::OnBtMakeQR)
        .clicked(IDC_BT_DATASET, this, &CRaZorivarDlg::OnBtDataset)
        .clicked(IDC_BT_SETDATA, this, &CRaZorivarDlg::OnBnClickedBtSetData)
        .clicked(IDC_BT_SETTEL, this, &CRaZorivarDlg::OnBnClickedBtSetTel)
        .clicked(IDC_BT_SETKISEI, this, &CRaZorivarDlg::OnBnClickedBtSetKisei)
        .clicked(IDC_BT_SETKYOHI, this, &CRaZorivarDlg::OnBnClickedBtSetKyohi)
        .clicked(IDC_BT_END, this, &CRaZorivarDlg::OnBtEnd)
        .clicked(IDC_RDO_CHK_Y, this, &CRaZorivarDlg::OnRdoChkY)
        .clicked(IDC_RDO_CHK_N, this, &CRaZorivarDlg::OnRdoChkN);
}

bool CRaZorivarDlg::OnInitDialog() {
    // The base class goes first, so that the dialog is set up before its system menu and buttons
    // are changed.
    Dialog::OnInitDialog();
    AppendSystemMenuItem(IDM_ABOUTBOX, fw::sjis("PENMI-UVS のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    SetBtnEnable(1);
    return true;
}

void CRaZorivarDlg::OnSysCommand(int command) {
    if (command == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    Dialog::OnSysCommand(command);
}

void CRaZorivarDlg::SetBtnEnable(int enable) {
    for (int id : kMenuButtons) {
        // A button whose entry nothing serves yet stays disabled, and so do
        // the unit's buttons offline.
        const bool served = message_map().find(id, fw::Notify::Clicked) != nullptr;
        // With MODE 0, SetBtnEnable(1) leaves IDC_BT_UPLOAD disabled but enables IDC_BT_SETTEL,
        // which works on local data.
        const bool allowed = served && !(MODE == 0 && is_unit_button(id));
        Item(id).EnableWindow(enable != 0 && allowed);
    }
}

int CRaZorivarDlg::CheckMessageBox(int SF) {
    // Both texts come from the process-wide state, so SetType and ReadWrite must be set before the
    // call. With 3 and 3 the question reads "発信規制番号の書込を開始します。" and its title ends in "確認". Any SF
    // other than 1 shows the end message.
    const std::string what = std::string(kind_text(SetType)) + direction_text(ReadWrite);
    if (SF == 1) {
        const int answer = MessageBox(fw::sjis("\n" + what + "を開始します。\n"), fw::sjis(what + "確認"),
                                      fw::MB_OKCANCEL | fw::MB_ICONQUESTION);
        return answer == fw::IDOK ? 1 : 0;
    }
    MessageBox(fw::sjis("\n" + what + "が正常に終了しました。\n"), fw::sjis(what + "終了"),
               fw::MB_OK | fw::MB_ICONINFORMATION);
    return 1;
}

int CRaZorivarDlg::DispEndMsg() {
    // The raw answer goes back, and callers compare it with IDYES or IDNO themselves.
    return MessageBox(fw::sjis("設定済みデータがある場合、PC内のデータは初期化されます。\nよろしいですか？"),
                      fw::sjis("工事者用メニュー終了確認"), fw::MB_YESNO | fw::MB_ICONQUESTION);
}

void CRaZorivarDlg::OnBtEnd() {
    // The end button asks here and then ends the dialog directly with EndDialog, so OnClose does
    // not ask a second time.
    if (DispEndMsg() != fw::IDYES) return;
    strLogSavePath.clear();
    EndDialog(1);
}

bool CRaZorivarDlg::PreTranslateKey(fw::Key key) {
    // Returning true consumes the key and keeps the menu open; false leaves Escape to its normal
    // handling. Other keys pass through untouched.
    if (key != fw::Key::Escape) return false;
    // Nothing ends the menu while an operation changes the image.
    if (m_bBusy) return true;
    return DispEndMsg() == fw::IDNO;
}

void CRaZorivarDlg::OnClose() {
    // The close box is disabled while busy as well; this check also covers a close request that
    // arrives another way.
    if (m_bBusy) return;
    if (DispEndMsg() == fw::IDNO) return;
    Dialog::OnClose();
}

int CRaZorivarDlg::WriteHatsuDat(int nSetFileType, const std::filesystem::path& path) {
    // The failure is reported here, which is why WriteNumberList answers it with kReported and
    // RunOperation shows no second message.
    if (write_hatsu_list(nSetFileType, path) == 1) return 1;
    MessageBox(fw::sjis(kSaveError), fw::sjis(kError), fw::MB_OK | fw::MB_ICONWARNING);
    return 0;
}

int CRaZorivarDlg::ReadHatsuDat(int /*FileType*/, int nSetFileType, const std::filesystem::path& path) {
    // Returns the reader's own result; the callers take only 1 as success. The first parameter has
    // no effect.
    return read_hatsu_list(nSetFileType, path, true);
}

// InitInstance sets gApplicationPath to the work folder, so the transfer files lie there.
std::filesystem::path CRaZorivarDlg::RootFolder() { return gApplicationPath; }

int CRaZorivarDlg::DataWriteMaximum(int size, float firmware) {
    // The firmware matters for sizes 0 and 1 only: size 1 gives 143 at 5.9 and 150 at 6.0, while
    // any size other than 0 and 1 gives 205.
    const bool fw6 = firmware >= 6.0F;
    switch (size) {
    case 0: return fw6 ? 65 : 60;
    case 1: return fw6 ? 150 : 143;
    default: return 205;
    }
}

// Keeps the flag, the buttons and the close box in step. It does not touch the enabled state of
// the window itself, which MakeUnderProgress switches off and RunOperation switches on again.
void CRaZorivarDlg::Busy(bool busy) {
    m_bBusy = busy;
    SetBtnEnable(busy ? 0 : 1);
    EnableCloseBox(!busy);
}

// Each way out after Busy(true) has to enable the window, call Busy(false) and return the focus to
// the button that started the operation, in that order, because a disabled button cannot take the
// focus.
int CRaZorivarDlg::RunOperation(const Operation& op, const std::function<int()>& prepare,
                                const std::function<int()>& transfer, const std::function<bool()>& follow_up) {
    // Set before the question, whose text is built from them. They keep these values after a
    // cancel.
    SetType = op.set_type;
    ReadWrite = op.read_write;
    if (op.ask && CheckMessageBox(1) != 1) return 1;

    // Made on first need and then kept for later operations until ExitInstance. It must exist
    // before prepare, whose steps use it through theApp.
    if (!theApp.m_pFileTransfer) theApp.m_pFileTransfer = std::make_unique<CTCPFileTransfer>(GetSafeHwnd());
    if (prepare) {
        Busy(true);
        // Runs before the progress window exists, since making the files can show a window of its
        // own.
        const int made = prepare();
        if (made != 0) {
            // Nothing is sent from files that were not all made.
            if (made != kReported)
                MessageBox(fw::sjis(kSaveError), fw::sjis(kError), fw::MB_OK | fw::MB_ICONWARNING);
            // Undoes the disabling in MakeUnderProgress. When the files were made, the window
            // stays disabled until the transfer has returned.
            EnableWindow(true);
            Busy(false);
            GotoDlgCtrl(op.button);
            return -1;
        }
    }
    CComStsDlg sts(this);
    sts.SetUDMode(op.mode, 0);
    sts.SetMaxVal(op.maximum);
    sts.Create();
    sts.ShowWindow(fw::SW_SHOW);
    Busy(true);
    // The transfer below occupies this thread, so waiting messages are handled first to let the
    // progress window appear.
    fw::PumpMessages(10);

    sts.SendMessage(fw::WM_PRG_POS, 0);
    // Set again for each transfer, and only after prepare; a prepare step that needs the root sets
    // it itself.
    theApp.m_pFileTransfer->SetRoot(RootFolder().string());
    const int result = transfer();
    EnableWindow(true);
    // Any nonzero result is a failure. kFilesNotMade can come from a transfer step that also makes
    // its files and selects the save message; other values show the communication error.
    if (result != 0) {
        sts.ShowWindow(fw::SW_HIDE);
        MessageBox(fw::sjis(result == kFilesNotMade ? kSaveError : kCommError), fw::sjis(kError),
                   fw::MB_OK | fw::MB_ICONWARNING);
        sts.DestroyWindow();
        Busy(false);
        GotoDlgCtrl(op.button);
        return -1;
    }
    // Without a follow_up the result counts as taken. The step runs while the menu is still busy,
    // so nothing else can start from it while the received files are read into the store.
    const bool taken = !follow_up || follow_up();
    // The data write has its own maximum between 60 and 205, so 999 lies beyond the end whichever
    // applies; the other operations keep the default maximum of 100.
    sts.SendMessage(fw::WM_PRG_POS, op.read_write == 3 && op.set_type == 1 ? 999 : 100);
    sts.ShowWindow(fw::SW_HIDE);
    sts.DestroyWindow();
    Busy(false);
    GotoDlgCtrl(op.button);
    // The fetch itself succeeded here, but its files could not be taken over. The message waits
    // until the progress window is gone and the menu is usable again.
    if (!taken) {
        MessageBox(fw::sjis(kReadError), fw::sjis(kError), fw::MB_OK | fw::MB_ICONWARNING);
        return -1;
    }
    CheckMessageBox(2);
    return 0;
}

bool CRaZorivarDlg::ReadBackPhoneBook() {
    path01 = RootFolder();
    // Switched on for the loop only and put back to 0 afterwards, even when a text fails.
    g_nConv = 1;
    corp_length = 40;
    bool ok = true;
    for (const PhoneBookText& t : kPhoneBookTexts) {
        pFilename0 = t.read_name;
        // Raised around the read of kind 1 alone and cleared after each pass, so the other four
        // kinds run with 0.
        if (t.kind == 1) g_ULTelData = 1;
        // The call stands before "&& ok", so one failed text does not stop the ones after it from
        // being read; a single failure still makes the result false.
        ok = all_read(t.kind) == all_file_ok && ok;
        g_ULTelData = 0;
    }
    g_nConv = 0;
    ttelcpy(0, 0, 0);
    return ok;
}

bool CRaZorivarDlg::WritePhoneBookTexts() {
    path01 = RootFolder();
    g_nConv = 1;
    bool ok = true;
    for (const PhoneBookText& t : kPhoneBookTexts) {
        pFilename0 = t.write_name;
        // As in ReadBackPhoneBook, each text is attempted even after an earlier one has failed.
        ok = all_file(t.kind) == all_file_ok && ok;
    }
    g_nConv = 0;
    return ok;
}

int CRaZorivarDlg::MakeUnderProgress(const std::function<int()>& make) {
    CDlFileMakeDlg making(this);
    making.Create();
    // The menu is left disabled on return, on success and on failure alike. RunOperation enables
    // it again, so this is meant to be called from a prepare step.
    EnableWindow(false);
    making.ShowWindow(fw::SW_SHOW);
    const int made = make();
    making.ShowWindow(fw::SW_HIDE);
    making.DestroyWindow();
    return made;
}

// ---- the operations with the unit ----

void CRaZorivarDlg::OnBtUpload() {
    // An "upload" in these handlers is a read from the unit: ReadWrite is 2 and the messages say
    // "読込". The four numbers are the button, SetType, ReadWrite and the progress window's mode.
    RunOperation({IDC_BT_UPLOAD, 1, 2, 1}, {}, [] { return theApp.m_pFileTransfer->DoAllFileUpload(0); },
                 [] {
                     corp_length = 40;
                     return true;
                 });
}

void CRaZorivarDlg::OnBtDownload() {
    // The transfer only brings the files into the root folder; the follow-up moves them into the
    // store, and a failure there is reported as a read error.
    RunOperation({IDC_BT_DOWNLOAD, 2, 2, 3}, {}, [] { return theApp.m_pFileTransfer->DoTanFileUpload(); },
                 [this] { return ReadBackPhoneBook(); });
}

void CRaZorivarDlg::OnBtTanup() {
    RunOperation({IDC_BT_TANUP, 3, 2, 5}, {}, [] { return theApp.m_pFileTransfer->DoHatsuFileUpload(); },
                 [this] { return ReadHatsuDat(7, 7, RootFolder() / "hkiseino.txt") == 1; });
}

void CRaZorivarDlg::OnBtTandown() {
    // The rejection list is type 0 for the list routines, though its menu button sets SetFileType
    // to 8.
    RunOperation({IDC_BT_TANDOWN, 4, 2, 7}, {}, [] { return theApp.m_pFileTransfer->DoKyohiFileUpload(); },
                 [this] { return ReadHatsuDat(0, 0, RootFolder() / "tkyohino.txt") == 1; });
}

void CRaZorivarDlg::OnBnClickedBtUpload2() {
    CTCPFileTransfer* t = theApp.m_pFileTransfer.get();
    // Worked out before RunOperation can create the transfer object. Without one the firmware
    // counts as 0.0, so Size 0 gives 60. The same value serves the progress window and
    // CreateDLFile, which keeps the two in agreement.
    const int maximum = DataWriteMaximum(Size, t ? t->m_fFwVer : 0.0F);
    RunOperation(
        {IDC_BT_UPLOAD2, 1, 3, 2, maximum},
        [this, maximum] {
            return MakeUnderProgress([maximum] {
                CTCPFileTransfer& tr = *theApp.m_pFileTransfer;
                // RunOperation sets the root only after prepare, so the file-making steps need it
                // set here.
                tr.SetRoot(RootFolder().string());
                path01 = RootFolder();
                g_nConv = 1;
                pFilename0 = "sys-tan.txt";
                // This text and both file steps run regardless of each other's result; one failure
                // among the three is enough to send nothing. g_nConv is back at 0 before the other
                // files are made.
                const int text = all_file(1);
                g_nConv = 0;
                const int systan = tr.CreateDLFile_SysTan();
                const int files = tr.CreateDLFile(maximum);
                return text == all_file_ok && systan == 0 && files == 0 ? 0 : kFilesNotMade;
            });
        },
        [] { return theApp.m_pFileTransfer->DoAllFileDownload(0); });
}

void CRaZorivarDlg::OnBnClickedBtDownload2() {
    // Cleared so that no choice from an earlier write is carried into this selection.
    std::fill(std::begin(den_chkbox), std::end(den_chkbox), 0);
    CDenwaDlg selection(this);
    // A cancel here comes before RunOperation, so SetType and ReadWrite stay as they were.
    if (selection.DoModal() != fw::IDOK) return;
    // The maximum is written out only because the ask flag follows it; false skips the start
    // question, as the selection dialog has already been confirmed. With no prepare step, the
    // files are made inside the transfer step, under the progress window and with the root already
    // set.
    RunOperation({IDC_BT_DOWNLOAD2, 2, 3, 4, 100, false}, {}, [this] {
        CTCPFileTransfer& tr = *theApp.m_pFileTransfer;
        if (!WritePhoneBookTexts()) return kFilesNotMade;
        // Every part is made; the transfer sends the selected ones.
        const int made[] = {tr.CreateDLFile_SysTan(), tr.CreateDLFile_TelTan(), tr.CreateDLFile_AddInfo(),
                            tr.CreateDLFile_Wless()};
        for (int m : made)
            if (m != 0) return kFilesNotMade;
        return tr.DoTanFileDownload();
    });
}

// The two member pointers choose the file-making and the sending step. Both are applied to the
// object in theApp at the time of the step, because it may not exist until RunOperation has
// created it.
void CRaZorivarDlg::WriteNumberList(int button, int set_type, int mode, int list_type, const char* tmp_name,
                                    int (CTCPFileTransfer::*make)(), int (CTCPFileTransfer::*send)()) {
    RunOperation(
        {button, set_type, 3, mode},
        [=, this] {
            return MakeUnderProgress([=, this] {
                // The list text must be written before the make step is called. On failure the
                // user has already seen the message, hence kReported.
                if (WriteHatsuDat(list_type, RootFolder() / tmp_name) != 1) return kReported;
                CTCPFileTransfer& tr = *theApp.m_pFileTransfer;
                tr.SetRoot(RootFolder().string());
                return (tr.*make)() == 0 ? 0 : kFilesNotMade;
            });
        },
        [send] { return (theApp.m_pFileTransfer.get()->*send)(); });
}

void CRaZorivarDlg::OnBnClickedBtTanup2() {
    // Mode 6 belongs to the progress window and 7 is the list type. The list goes to a "tmp" name,
    // so the "hkiseino.txt" that OnBtTanup reads is not overwritten.
    WriteNumberList(IDC_BT_TANUP2, 3, 6, 7, "hkiseinotmp.txt", &CTCPFileTransfer::CreateDLFile_Hatsu,
                    &CTCPFileTransfer::DoHatsuFileDownload);
}

void CRaZorivarDlg::OnBnClickedBtTandown2() {
    WriteNumberList(IDC_BT_TANDOWN2, 4, 8, 0, "tkyohinotmp.txt", &CTCPFileTransfer::CreateDLFile_Kyohi,
                    &CTCPFileTransfer::DoKyohiFileDownload);
}

void CRaZorivarDlg::OpenKindMenu() {
    CMenuDlg menu(this);
    menu.DoModal();
    ShowWindow(fw::SW_SHOWNORMAL);
}

void CRaZorivarDlg::OnBnClickedBtSetData() {
    // The four handlers of this group put the kind into process-wide state before the shared menu
    // opens. Kinds 1 and 2 leave SetFileType unchanged; only the two number lists set it.
    DISPMODE = 0;
    SetType = 1;
    OpenKindMenu();
}

void CRaZorivarDlg::OnBnClickedBtSetTel() {
    SetType = 2;
    OpenKindMenu();
}

void CRaZorivarDlg::OnBnClickedBtSetKisei() {
    SetType = 3;
    SetFileType = 7;
    OpenKindMenu();
}

void CRaZorivarDlg::OnBnClickedBtSetKyohi() {
    SetType = 4;
    // The menu's value for the rejection list is 8, whereas WriteHatsuDat and ReadHatsuDat are
    // called with 0 for it. The two must not be mixed up.
    SetFileType = 8;
    OpenKindMenu();
}

void CRaZorivarDlg::OnBtTantou() {
    CTantouSetDlg dlg(this);
    dlg.DoModal();
    ShowWindow(fw::SW_SHOWNORMAL);
}

void CRaZorivarDlg::OnBtVerup() {
    CPrintDlg dlg(this);
    dlg.DoModal();
    ShowWindow(fw::SW_SHOWNORMAL);
}

void CRaZorivarDlg::OnBtMakeQR() {
    CMakeQRDlg dlg(this);
    dlg.DoModal();
    ShowWindow(fw::SW_SHOWNORMAL);
}

void CRaZorivarDlg::OnBtDataset() {
    // Unlike RunOperation, the log download creates no transfer object; without one the click does
    // nothing.
    if (!theApp.m_pFileTransfer) return;
    CTCPFileTransfer& transfer = *theApp.m_pFileTransfer;
    // RunLogDownload receives the dialogs and messages as functions and decides itself when to
    // call them. For the two choices and the start question, true means that the user confirmed.
    LogDownloadSteps steps;
    steps.ask_port = [&] {
        CPortNoInpDlg dlg(transfer, this);
        return dlg.DoModal() == fw::IDOK;
    };
    steps.choose_folder = [&] {
        FileSaveDlg dlg(this);
        return dlg.DoModal() == fw::IDOK;
    };
    // The text comes from SetType and ReadWrite as they stand when the step is called, not when it
    // is set up here.
    steps.ask_start = [&] { return CheckMessageBox(1) == 1; };
    steps.tell_done = [&] { CheckMessageBox(2); };
    steps.enable_buttons = [&](bool on) { SetBtnEnable(on ? 1 : 0); };
    RunLogDownload(this, transfer, steps);
    GotoDlgCtrl(IDC_BT_DATASET);
}

void CRaZorivarDlg::Debug() {}
void CRaZorivarDlg::OnRdoChkY() { g_nTelNumChk = 1; }
void CRaZorivarDlg::OnRdoChkN() { g_nTelNumChk = 1; }
