/*
 * Builds the pages that let a mobile terminal register with the main unit, one for each chosen
 * port position that has an extension number. OnInitDialog fills the lists and fixed fields, and
 * the make button checks the host part and enters the print pipeline through PrintMainQR.
 * SetPrintData then reads the controls, looks up the settings, has MakeQR write a bitmap of the
 * MakeXml payload and outputs the page. The bitmap folder in m_folder is set only during
 * SetPrintData, and MakeQR saves nothing without it. The process globals HostName and
 * HostNameSaved carry the host part over to the next dialog.
 */
#include "print/make_qr_dlg.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "datastore/model_size.h"
#include "datastore/print_queries.h"
#include "datastore/process_globals.h"
#include "datastore/sjis_text.h"
#include "framework/cursor.h"
#include "framework/message_box.h"
#include "framework/messages.h"
#include "framework/text.h"
#include "platform/paths.h"
#include "platform/qr_bitmap.h"
#include "platform/settings.h"
#include "platform/temp_files.h"
#include "print/print_support.h"
#include "webpages/wdata_text.h"

namespace {

using namespace wr;

// Upper bound on the bytes looked at in one settings block; what lies beyond it is ignored.
constexpr std::size_t block_buffer = 1024000;
// A longer value is left out of the payload, not cut, because GetOnly1WCmdData refuses what does
// not fit.
constexpr std::size_t contacts_port_len = 7;   // in the payload
constexpr std::size_t page_field_len = 19;     // of a page text
// A host name of more bytes than this is set in the smaller type of host_small_points.
constexpr std::size_t host_font_limit = 53;
constexpr double host_small_points = 10;
constexpr auto page_wait = std::chrono::milliseconds(100);

// Strips blanks only, not tabs or line ends. For "  201 " the first kept index is 2 and the last
// is 4, so 4 - 2 + 1 = 3 bytes remain; a field of blanks alone gives an empty string.
std::string trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// A value of "w010" as the user typed it: escapes decoded, the escaped ','
// back, at most 16 bytes without a cut character.
std::string id_pass_value(std::string_view field) {
    std::string v;
    query_value_unescape(field, v);
    // Must follow the unescaping, which is where the form feed standing for a typed comma can
    // appear.
    for (char& c : v)
        if (c == '\f') c = ',';
    // The cut goes back to a character boundary, so a double-byte character across byte 16 is
    // dropped whole.
    if (v.size() > CMakeQRDlg::id_pass_len) v.resize(sjis_fit_len(v.data(), CMakeQRDlg::id_pass_len, sjis_lead_cp932));
    return v;
}

// The fields of a line split at '@' (empty ones kept).
std::vector<std::string_view> fields_of(std::string_view line) {
    // The views point into the caller's line, so its buffer has to outlive them. "a@@b" gives "a",
    // "" and "b", and an empty line gives one empty field, so the result is never empty.
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = line.find('@');
        // With no '@' left, substr takes the whole rest; pushing before the test below keeps the
        // last field.
        out.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return out;
        line.remove_prefix(at + 1);
    }
}

// Accepts exactly 12 lower-case hexadecimal digits; upper-case A to F are refused, as the label
// beside the field tells the user.
bool valid_host_part(std::string_view s) {
    if (s.size() != CMakeQRDlg::host_part_len) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Bitmap folders left behind by a run that ended without removing them.
void remove_stale_folders() {
    // With the error code, a work folder that cannot be opened gives an end iterator, and the loop
    // does not run.
    std::error_code ec;
    const std::string prefix = std::string(CMakeQRDlg::bitmap_folder_prefix) + "-";
    for (const auto& e : std::filesystem::directory_iterator(work_folder(), ec)) {
        const std::string name = e.path().filename().string();
        // The name must be "qr-" and six more characters, nine in all, and belong to a real
        // directory. Links are passed over, so remove_all does not start from one.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            e.is_directory(ec) && !e.is_symlink(ec))
            std::filesystem::remove_all(e.path(), ec);
    }
}

// Waits while the windows go on taking input.
void wait_pumping(std::chrono::milliseconds span) {
    // A steady clock keeps the wait unaffected by changes of the system time. The messages are
    // pumped at least once, even for a span of zero.
    const auto until = std::chrono::steady_clock::now() + span;
    do {
        fw::PumpMessages(64);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
}

}  // namespace

const fw::DialogTemplate& CMakeQRDlg::Template() {
    using namespace fw;
    // Static because callers get a reference; it is built on the first call and shared by every
    // dialog.
    static const DialogTemplate t{
        IDD,
        sjis("二次元コード作成-DEZAR2"),
        {
            GroupBox(IDC_GRP_QR_POS, sjis("収容位置")),
            ComboBox(IDC_CMB_QR_S).chars(6).in(IDC_GRP_QR_POS),
            Static(IDC_STC_QR_TILDE, sjis("～")).in(IDC_GRP_QR_POS).beside(),
            ComboBox(IDC_CMB_QR_E).chars(6).in(IDC_GRP_QR_POS).beside(),
            GroupBox(IDC_GRP_QR_IP, sjis("主装置IPアドレス")),
            Static(IDC_STC_QR_IP, "").chars(16).in(IDC_GRP_QR_IP),
            GroupBox(IDC_GRP_QR_MAC, sjis("主装置MACアドレス")),
            EditBox(IDC_EDT_QR_MAC).chars(14).limit(host_part_len).in(IDC_GRP_QR_MAC),
            Static(IDC_STC_QR_LOWER, sjis("(半角英数小文字)")).in(IDC_GRP_QR_MAC).beside(),
            Static(IDC_STC_QR_SUFFIX, "").chars(40).in(IDC_GRP_QR_MAC),
            GroupBox(IDC_GRP_QR_SIZE, sjis("主装置容量")),
            Static(IDC_STC_QR_SIZE, "").chars(12).in(IDC_GRP_QR_SIZE),
            GroupBox(IDC_GRP_QR_PORT, sjis("IP端末制御用ポート番号")),
            Static(IDC_STC_QR_D_PORT3, "").chars(8).in(IDC_GRP_QR_PORT),
            GroupBox(IDC_GRP_QR_DOKO, sjis("どこでも内線サービス")),
            RadioButton(IDC_RAD_QR_NOUSE, sjis("利用しない"), true).in(IDC_GRP_QR_DOKO),
            RadioButton(IDC_RAD_QR_USE, sjis("利用する")).in(IDC_GRP_QR_DOKO).beside(),
            GroupBox(IDC_GRP_QR_NOTE, sjis("(ご注意)")),
            Static(IDC_STC_QR_NOTE1, sjis("・１回に作成できる二次元コードは10収容位置分です。")).in(IDC_GRP_QR_NOTE),
            Static(IDC_STC_QR_NOTE2, sjis("・内線番号が設定されていない収容位置の二次元コードは")).in(IDC_GRP_QR_NOTE),
            Static(IDC_STC_QR_NOTE3, sjis("作成されません。")).in(IDC_GRP_QR_NOTE),
            DefPushButton(IDC_BT_QR_MAKE, sjis("作成")),
            PushButton(IDCANCEL, sjis("戻る")).beside(),
        },
    };
    return t;
}

std::filesystem::path CMakeQRDlg::ReportPath() { return report_folder() / std::filesystem::path("2次元コード.w30"); }

// The index in this list is also the index in the start list, so ChosenPositions can map a
// selection back to a position. Changing the order here changes both.
std::vector<int> CMakeQRDlg::Positions(std::uint8_t model_size) {
    std::vector<int> out;
    // Any size other than S and M counts as the largest, with three blocks.
    const int blocks = model_size == model_size_s ? 1 : model_size == model_size_m ? 2 : 3;
    for (int b = 0; b < blocks; ++b) {
        const int first = 501 + 100 * b;
        // Size S has 501 to 520 only. The others have 56 positions a block: 501 to 556, 601 to 656
        // and, for the largest, 701 to 756.
        const int last = model_size == model_size_s ? 520 : first + 55;
        for (int p = first; p <= last; ++p) out.push_back(p);
    }
    return out;
}

std::string CMakeQRDlg::HostSuffix() {
    static constexpr std::string_view keys[] = {settings_key::kHostSuffixS, settings_key::kHostSuffixLA,
                                                settings_key::kHostSuffixLB};
    const std::uint8_t size = image_model_size();
    // The model size is the index into the keys, so their order must follow the size values; a
    // size of 3 or more falls back to the first key.
    return setting(settings_key::kQr, keys[size < 3 ? size : 0]);
}

std::string CMakeQRDlg::HostNameOf(std::string_view host_part) {
    return host_part.empty() ? std::string() : std::string(host_part) + HostSuffix();
}

CMakeQRDlg::CMakeQRDlg(fw::Dialog* parent) : CPrintPipelineDlg(Template(), parent) {
    m_nReportLayers = 2;
    // SetPrintData opens the preview itself once the first page is ready, so a run without pages
    // opens none.
    m_bBuilderOpensPreview = true;
    message_map().on(IDC_CMB_QR_S, fw::Notify::SelChange, this, &CMakeQRDlg::OnCbnSelchangeCmbQrS);
    message_map().on(IDC_CMB_QR_E, fw::Notify::SelChange, this, &CMakeQRDlg::OnCbnSelchangeCmbQrE);
    message_map().clicked(IDC_STC_QR_D_PORT3, this, &CMakeQRDlg::OnStnClickedStcQrDPort3);
    // Despite its name this handler makes the codes; leaving the dialog goes through OnCancel to
    // OnBnClickedCancel.
    message_map().clicked(IDC_BT_QR_MAKE, this, &CMakeQRDlg::OnBnClickedCancel2);
}

bool CMakeQRDlg::OnInitDialog() {
    remove_stale_folders();
    SetCommboDataS();
    // Must come after the start list is filled, because the end list is built from its selection.
    SetCommboDataE();

    static const char* const sizes[] = {"QvS", "QvL(PRKA)", "QvL(PRKB)"};
    const std::uint8_t size = image_model_size();
    Item(IDC_STC_QR_SIZE).SetWindowText(sizes[size < 3 ? size : 0]);
    Item(IDC_STC_QR_SUFFIX).SetWindowText(HostSuffix());

    // A host part used earlier in this run wins over the stored setting, even when it was left
    // empty.
    if (HostNameSaved == 1) {
        Item(IDC_EDT_QR_MAC).SetWindowText(std::string_view(HostName, strnlen(HostName, host_name_size)));
    } else {
        char host[16] = {};
        // When the block has no value that fits, the edit field is left as it is.
        if (GetOnly1WCmdData("w033", block_buffer, host, sizeof host)) Item(IDC_EDT_QR_MAC).SetWindowText(host);
    }
    CheckRadioButton(IDC_RAD_QR_NOUSE, IDC_RAD_QR_USE, IDC_RAD_QR_NOUSE);

    char ip[qr_field_size] = {};
    char port[qr_field_size] = {};
    // The address and port shown are those of position 501, the first one of every model size.
    getQRData(501, nullptr, ip, port, nullptr, nullptr);
    Item(IDC_STC_QR_IP).SetWindowText(ip);
    Item(IDC_STC_QR_D_PORT3).SetWindowText(port);
    InitPrint();
    return true;
}

void CMakeQRDlg::SetCommboDataS() {
    fw::Control& first = Item(IDC_CMB_QR_S);
    first.ResetContent();
    for (int p : Positions(image_model_size())) first.AddString(std::to_string(p));
    first.SetCurSel(0);
}

// Offers a blank entry and up to nine positions after the start, which keeps a run within ten
// pages. From 501 the entries are blank and 502 to 510, with 510 selected; from 519 in size S only
// 520 follows. Entry k thus means k positions after the start.
void CMakeQRDlg::SetCommboDataE() {
    fw::Control& last = Item(IDC_CMB_QR_E);
    last.ResetContent();
    last.AddString("");
    const std::vector<int> all = Positions(image_model_size());
    const int from = Item(IDC_CMB_QR_S).GetCurSel();
    // Without a selected start, from is -1 and only the blank entry remains.
    for (int i = from + 1; from >= 0 && i < static_cast<int>(all.size()) && i < from + max_positions; ++i)
        last.AddString(std::to_string(all[static_cast<std::size_t>(i)]));
    // At the last position nothing can follow, so the list is disabled and its blank entry means a
    // single page.
    last.EnableWindow(last.GetCount() > 1);
    last.SetCurSel(last.GetCount() - 1);
}

// The end list depends on the start, so it is rebuilt and its earlier choice is lost.
void CMakeQRDlg::OnCbnSelchangeCmbQrS() { SetCommboDataE(); }

void CMakeQRDlg::OnBnClickedCancel2() {
    const std::string host = GetDlgItemText(IDC_EDT_QR_MAC);
    // An empty host part is allowed, but the service is then switched back to unused before the
    // pages are built.
    if (host.empty()) {
        CheckRadioButton(IDC_RAD_QR_NOUSE, IDC_RAD_QR_USE, IDC_RAD_QR_NOUSE);
    } else if (!valid_host_part(host)) {
        print_warn("不正な文字が入力されました。", GetSafeHwnd());
        // Leaves before printing, so a refused text is neither printed nor remembered.
        return;
    }
    PrintMainQR();
    // Clearing first and copying at most one byte less than the buffer keeps HostName
    // NUL-terminated. The host part is remembered whatever became of the print.
    std::memset(HostName, 0, host_name_size);
    std::memcpy(HostName, host.data(), std::min(host.size(), host_name_size - 1));
    HostNameSaved = 1;
}

void CMakeQRDlg::OnBnClickedCancel() {
    EndPreview(m_hPreview);
    // The qualified call goes straight to the base class; a plain OnCancel() would come back here
    // through the override.
    Dialog::OnCancel();
}

int CMakeQRDlg::GetOnly1WCmdData(std::string_view cmd, std::size_t lineDataSize, char* pTextData,
                                 std::size_t textDataSize) {
    std::string block;
    getWdata(cmd, block);
    // A cut can remove the closing tag, and the value then counts as missing.
    if (block.size() > lineDataSize) block.resize(lineDataSize);
    const std::size_t at = block.find('@');
    if (at == std::string::npos) return 0;
    const std::size_t end = block.find("\r\n</", at + 1);
    if (end == std::string::npos) return 0;
    // Counts the bytes between the '@' and the line end. With '@' at index 8 and "\r\n</" at 13,
    // the length is 13 - 8 - 1 = 4.
    const std::size_t len = end - at - 1;
    // A length equal to the target size is refused too, as the NUL needs a byte.
    if (len == 0 || len >= textDataSize) return 0;
    std::memcpy(pTextData, block.data() + at + 1, len);
    pTextData[len] = '\0';
    return 1;
}

// Scans the block line by line for the first record whose second field equals num exactly, so num
// must come without blanks. In "0@201@x@user@y@key," field 1 is the extension, field 3 the ID and
// field 5 the password. A record that is too short still returns 1 and leaves the missing values
// empty.
int CMakeQRDlg::GetIdPass(std::string_view num, std::string& pId, std::string& pPass) {
    pId.clear();
    pPass.clear();
    // The number "0000" is never looked up and counts as not found.
    if (num == "0000") return 0;
    std::string block;
    getWdata("w010", block);
    if (block.size() > block_buffer) block.resize(block_buffer);
    std::string_view rest = block;
    while (!rest.empty()) {
        const std::size_t eol = rest.find("\r\n");
        std::string_view line = rest.substr(0, eol);
        // A last line without a line end is still read; the empty rest then ends the loop.
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 2);
        if (line.find("</w") != std::string_view::npos) break;
        if (line.find("<w") != std::string_view::npos) continue;
        // The comma closing the record would otherwise stick to its last field. A comma typed by
        // the user is stored escaped, so it is not mistaken for this one.
        if (!line.empty() && line.back() == ',') line.remove_suffix(1);
        const std::vector<std::string_view> f = fields_of(line);
        if (f.size() > 1 && f[1] == num) {
            if (f.size() > 3) pId = id_pass_value(f[3]);
            if (f.size() > 5) pPass = id_pass_value(f[5]);
            return 1;
        }
    }
    return 0;
}

// The payload is not XML but KEY<value> pairs joined by commas, such as
// "EXTENSION_NUMBER<201>,MAIN_EQUIPMENT_HOST_NAME<...>". A missing value keeps its key with empty
// brackets. The use flag is read from the radio buttons, not passed in.
std::string CMakeQRDlg::MakeXml(int no, std::string_view host) const {
    char ext[qr_field_size] = {};
    char ip[qr_field_size] = {};
    char port[qr_field_size] = {};
    char push[qr_field_size] = {};
    char doko_port[qr_field_size] = {};
    getQRData(no, ext, ip, port, push, doko_port);
    char cport[contacts_port_len + 1] = {};
    GetOnly1WCmdData("w005", block_buffer, cport, sizeof cport);
    // GetIdPass compares the whole field, so the padding blanks have to go first.
    const std::string number = trimmed(ext);
    std::string id, pass;
    GetIdPass(number, id, pass);
    const char* use = IsDlgButtonChecked(IDC_RAD_QR_USE) ? "1" : "0";

    std::string s;
    auto put = [&s](std::string_view key, std::string_view value) {
        if (!s.empty()) s += ',';
        s.append(key).append("<").append(value).append(">");
    };
    put("EXTENSION_NUMBER", number);
    put("MAIN_EQUIPMENT_IP_ADRESS", ip);
    put("MAIN_EQUIPMENT_HOST_NAME", host);
    put("MAIN_EQUIPMENT_TCP_PORT", port);
    put("PUSH_NOTIFY", push);
    put("ANYWHERE_PHONE_USE", use);
    put("ANYWHERE_PHONE_PORT", doko_port);
    put("SERVER_CONTACTS_PORT", cport);
    put("SERVER_CONTACTS_AUTH_ID", id);
    put("SERVER_CONTACTS_AUTH_PASSWORD", pass);
    return s;
}

std::filesystem::path CMakeQRDlg::MakeQR(int no, std::string_view host, int* saved) const {
    // The writer percent-decodes its text: a '%' of the payload goes as "%25".
    std::string text;
    for (char c : MakeXml(no, host)) {
        // A password holding "%41" is passed on as "%2541" and decoded back to "%41"; unescaped it
        // would arrive as "A".
        if (c == '%') text += "%25";
        else text += c;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%03d.bmp", no);
    const std::filesystem::path path = m_folder / name;
    // Outside SetPrintData the folder is empty and nothing is written. The path is returned even
    // then, so a caller has to look at *saved before using it.
    const int r = m_folder.empty() ? qr_not_created : SaveImage(path, text);
    if (saved != nullptr) *saved = r;
    return path;
}

std::vector<int> CMakeQRDlg::ChosenPositions() const {
    const std::vector<int> all = Positions(image_model_size());
    const fw::Control* start = GetDlgItem(IDC_CMB_QR_S);
    const fw::Control* last = GetDlgItem(IDC_CMB_QR_E);
    const int first = start != nullptr ? start->GetCurSel() : -1;
    // Without a valid start the result is empty, and SetPrintData reports that there is nothing to
    // make.
    if (first < 0 || first >= static_cast<int>(all.size())) return {};
    // Entry 0 of the end list is blank, so its index is the number of further positions. Start
    // index 2 (503) with end index 3 gives 503 to 506.
    const int more = last != nullptr && last->IsWindowEnabled() && last->GetCurSel() > 0 ? last->GetCurSel() : 0;
    std::vector<int> out;
    for (int i = first; i <= first + more && i < static_cast<int>(all.size()); ++i)
        out.push_back(all[static_cast<std::size_t>(i)]);
    return out;
}

void CMakeQRDlg::PrintMainQR() { PrintReport(GetSafeHwnd(), 1, std::string_view()); }

void CMakeQRDlg::SetPrintInfo(HPRINTER hPrinter) {
    WRPSetJobName(hPrinter, fw::sjis(job_name));
    WRPSetScalePrint(hPrinter, 1);
    WRPSetPaperSize(hPrinter, 9);
    WRPSetOrientation(hPrinter, 1);
    WRPSetFitPaper(hPrinter, 1);
    WRPSetMultiPrint(hPrinter, 0);
    WRPUpdateInfo(hPrinter);
}

int CMakeQRDlg::SetPrintData(int nPrintMode, HREPORT hReport, HPREVIEW hPreview, HPRINTER hPrinter) {
    // The bitmaps live in a private folder only while the pages are built.
    const ScratchFolder folder(work_folder(), bitmap_folder_prefix);
    if (!folder.ok()) return 0;
    m_folder = folder.path();
    // Declared after the folder and so destroyed before it: on every return m_folder is cleared
    // first, and it never names a folder that is gone.
    struct Reset {
        std::filesystem::path& p;
        ~Reset() { p.clear(); }
    } reset{m_folder};

    // The host part is read again from the field; OnBnClickedCancel2 has checked it before
    // starting the pipeline.
    const std::string host_part = GetDlgItemText(IDC_EDT_QR_MAC);
    const std::string host = HostNameOf(host_part);
    const bool use = IsDlgButtonChecked(IDC_RAD_QR_USE) != 0;
    char cport[page_field_len + 1] = {};
    GetOnly1WCmdData("w005", block_buffer, cport, sizeof cport);
    int pages = 0;
    // The positions are taken once before the loop, so a selection changed while messages are
    // pumped does not alter the run.
    for (int no : ChosenPositions()) {
        char ext_raw[qr_field_size] = {};
        const std::string ext = trimmed(getNaisenNo(no, ext_raw));
        // A position without an extension number gets no page and is not an error.
        if (ext.empty()) continue;
        char ext_no[qr_field_size] = {};
        char ip[qr_field_size] = {};
        char port[qr_field_size] = {};
        char push[qr_field_size] = {};
        getQRData(no, ext_no, ip, port, push, nullptr);
        std::string id, pass;
        GetIdPass(ext, id, pass);
        char syuyo[8];
        std::snprintf(syuyo, sizeof syuyo, "%03d", no);
        PageFields f(hReport);
        f.clear().text("WrTextSyuyo", syuyo).text("WrTextNaisen", ext).text("WrTextIP", ip).text("WrTextHost", host);
        // A checked host part has 12 bytes, so the smaller type applies once the suffix has 42
        // bytes or more (12 + 42 = 54).
        if (host.size() > host_font_limit) f.size("WrTextHost", host_small_points);
        f.text("WrTextPort", port)
            .text("WrTextPush", fw::sjis(push[0] == '1' ? "1：あり" : "0：なし"))
            .text("WrTextDoko", fw::sjis(use ? "1：利用する" : "0：利用しない"))
            .text("WrTextCPort", cport)
            .text("WrTextID", id)
            .text("WrTextPass", pass);
        if (!f.ok()) return 0;
        int saved = qr_not_created;
        const std::filesystem::path bmp = MakeQR(no, host, &saved);
        // The page needs its bitmap, so a failed write or a refused image ends the whole run, not
        // just this page.
        if (saved != qr_saved || !WROSetImageSource(hReport, "WrImageQR", bmp)) return 0;
        // Opened only when the first page is complete, and before that page is output to it.
        if (pages == 0 && !WRVOpenPreview(hPreview, 1)) return 0;
        if (!print_output_page(nPrintMode, hReport, hPreview, hPrinter)) return 0;
        ++pages;
        // Pauses between pages while the windows keep answering.
        wait_pumping(page_wait);
    }
    if (pages == 0) {
        // The user is told the reason here, and the flag records that the builder has already
        // reported.
        m_bBuilderReported = true;
        print_info("作成対象の収容位置に内線番号の設定がありません。", GetSafeHwnd());
        return 0;
    }
    return 1;
}
