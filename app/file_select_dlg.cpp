/*
 * Saves and loads setting, phone-book and number-list files of the kind held in SetFileType. A
 * button sets the kind and calls WriteFile or a read method; these ask for a path, then work with
 * a scratch folder while holding theApp.m_csAppLock. SaveKind and LoadKind pick the converter, and
 * the Outcome tells whether a message is still owed to the user. The list and phone-book routines
 * take their path from m_strFilePath or from path01 and pFilename0, so these must be set before
 * each call. The choosers at the end use CFileSelectDlg as an engine without a window.
 */
#include "app/file_select_dlg.h"

#include <cstring>
#include <functional>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/ra_zorivar_app.h"
#include "datastore/data_files.h"
#include "datastore/number_lists.h"
#include "datastore/pbook_store.h"
#include "datastore/process_globals.h"
#include "files/data_convert.h"
#include "files/list_text.h"
#include "files/old_phone_book.h"
#include "files/setting_files.h"
#include "files/xml_access.h"
#include "framework/cursor.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/text.h"
#include "platform/paths.h"
#include "platform/temp_files.h"

namespace fs = std::filesystem;

// Folder of the file chosen last. ChooseFile sets it; the free-space test and path01 take it from
// here.
std::filesystem::path temp_path;

namespace {

// The messages of the setting files.
constexpr std::string_view kNotFound = " ファイルが見つかりません。再度ファイルを選択して下さい。";
constexpr std::string_view kNotFoundCaption = "ファイルの確認";
constexpr std::string_view kCannotOpen = "ファイルが読み込めません。\n\n他のアプリケーションで使用していないか、確認して下さい。";
constexpr std::string_view kCannotOpenCaption = "オープンエラー";
constexpr std::string_view kNoSpace = "\n空き容量が不足しています。\n";
constexpr std::string_view kSaveError = "\nファイルデータ保存エラー発生\n";
constexpr std::string_view kNoFile = "\nファイルがありません。\n";
constexpr std::string_view kLoadError = "\nファイルデータ取得エラー発生\n";
constexpr std::string_view kError = "エラー";

// Empty unless SetClock was given a time; clock_now then returns null, and that null is what the
// converters receive.
std::optional<std::tm> fixed_clock;

// The file-dialog filter of an older product's phone book: all six forms for
// kind 9, the three element forms for kind 10.
std::string old_book_filter(int kind) {
    static const char* const all[] = {"kod2", "ezd8", "ezd3", "dat3", "obdat", "uwdat"};
    std::string f = " ";
    for (const char* ext : all) {
        if (kind == 10 && (std::string_view(ext) == "kod2" || std::string_view(ext) == "obdat" ||
                           std::string_view(ext) == "uwdat"))
            continue;
        // One entry is a label and a pattern, each closed by a bar: "ezd8ﾌｧｲﾙ(*.ezd8)|*.ezd8|".
        f += std::string(ext) + fw::sjis("ﾌｧｲﾙ") + "(*." + ext + ")|*." + ext + "|";
    }
    return f;
}

const std::tm* clock_now() { return fixed_clock ? &*fixed_clock : nullptr; }

// Sets a process-wide flag for the length of a step.
template <class T>
class FlagOn {
public:
    // The flag is held by reference, so the variable must outlive the guard.
    explicit FlagOn(T& flag) : flag_(flag) { flag_ = 1; }
    // Runs on early returns as well. It sets 0 and not the former value, so two guards on one flag
    // must not be nested: the inner one would clear it for the rest of the outer step.
    ~FlagOn() { flag_ = 0; }
    FlagOn(const FlagOn&) = delete;
    FlagOn& operator=(const FlagOn&) = delete;

private:
    T& flag_;
};

bool write_text(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the state is tested, because buffered bytes may fail to reach the disk only at
    // this point. A failed open also ends as false, since the stream stays in its error state.
    out.close();
    return static_cast<bool>(out);
}

// The name of the intermediate of a load: the chosen name with the kind's
// extension replaced by ".tmp" (it lives in the operation's own folder).
std::string load_intermediate_name(const fs::path& chosen) {
    fs::path name = chosen.filename();
    name.replace_extension(".tmp");
    return name.string();
}

}  // namespace

// ---- the dialog ----

const fw::DialogTemplate& CFileSelectDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("ファイル選択"),
        {
            PushButton(IDC_BT_DATAFILE, sjis("データ設定ファイル")),
            PushButton(IDC_BT_BUTTONFILE, sjis("ボタン設定ファイル")),
            PushButton(IDCANCEL, sjis("キャンセル")),
        },
    };
    return tmpl;
}

CFileSelectDlg::CFileSelectDlg(fw::Dialog* parent) : Dialog(Template(), parent) {
    message_map()
        .clicked(IDC_BT_DATAFILE, this, &CFileSelectDlg::OnBtDatafile)
        .clicked(IDC_BT_BUTTONFILE, this, &CFileSelectDlg::OnBtButtonfile);
}

bool CFileSelectDlg::OnInitDialog() {
    // The direction is read once, when the window opens; a later change of DISPMODE1 does not
    // affect this dialog.
    m_bSave = DISPMODE1 != 0;
    return true;
}

void CFileSelectDlg::OnBtDatafile() { RunButton(0, IDC_BT_DATAFILE); }
void CFileSelectDlg::OnBtButtonfile() { RunButton(6, IDC_BT_BUTTONFILE); }

void CFileSelectDlg::RunButton(int kind, int button) {
    // WriteFile and ReadFile take no argument and read the kind from this global, so it has to be
    // set before either is called.
    SetFileType = kind;
    const auto enable = [this](bool on) {
        Item(IDC_BT_DATAFILE).EnableWindow(on);
        Item(IDC_BT_BUTTONFILE).EnableWindow(on);
        Item(fw::IDCANCEL).EnableWindow(on);
        EnableCloseBox(on);
    };
    // The step opens further windows from inside this handler; with the buttons and the close box
    // off, the user cannot start a second step or close the dialog during the first.
    enable(false);
    if (m_bSave)
        WriteFile();
    else
        ReadFile();
    enable(true);
    GotoDlgCtrl(button);
}

void CFileSelectDlg::SetClock(const std::tm* fixed) {
    // The time is copied, so for this holder the caller's structure need not live on. Null clears
    // it.
    fixed_clock = fixed != nullptr ? std::optional<std::tm>(*fixed) : std::nullopt;
    setting_file_clock_set(fixed);
}

fw::WindowId CFileSelectDlg::Owner() const {
    // The choosers use this class without creating its window; messages and file dialogs then
    // belong to the parent's window, or to none (0) when there is no parent.
    if (IsCreated()) return GetSafeHwnd();
    return GetParent() != nullptr ? GetParent()->GetSafeHwnd() : 0;
}

int CFileSelectDlg::Notice(std::string_view utf8_text, std::string_view utf8_caption) const {
    return fw::MessageBox(Owner(), fw::sjis(utf8_text), fw::sjis(utf8_caption), fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

// ---- choosing the file ----

std::optional<fs::path> CFileSelectDlg::ChooseFile(bool save) {
    fw::FileDialogRequest req;
    req.save = save;
    req.title = fw::sjis(save ? "ファイルの保存" : "ファイルの選択");
    // Kinds 9 and 10 are the older products' books, which have a filter of their own; the other
    // kinds take filter and extension from the setting-file helpers.
    if (SetFileType == 9 || SetFileType == 10) {
        req.filter = old_book_filter(SetFileType);
        req.default_ext = "ezd8";
    } else {
        req.filter = setting_file_filter(SetFileType);
        req.default_ext = std::string(setting_file_ext(SetFileType));
    }
    req.overwrite_prompt = true;
    std::optional<fs::path> chosen = fw::ChooseFile(Owner(), req);
    if (!chosen) return std::nullopt;
    // These tests are for loading. On a save the chosen file may well not exist yet.
    if (!save) {
        std::error_code ec;
        if (!fs::exists(*chosen, ec)) {
            Notice(kNotFound, kNotFoundCaption);
            return std::nullopt;
        }
        // Opened once as a test: a folder or an unreadable file ends here.
        std::ifstream test(*chosen, std::ios::binary);
        // A stream can open on a folder under Linux, so a good stream is not enough and the file
        // type is asked as well.
        if (!fs::is_regular_file(*chosen, ec) || !test) {
            Notice(kCannotOpen, kCannotOpenCaption);
            return std::nullopt;
        }
    }
    // Reached after the tests have passed, so a cancelled or refused choice leaves the former
    // folder and path in place.
    temp_path = chosen->parent_path();
    m_strFilePath = *chosen;
    return chosen;
}

// ---- save ----

void CFileSelectDlg::WriteFile() {
    const int kind = SetFileType;
    const std::optional<fs::path> chosen = ChooseFile(true);
    if (!chosen) return;

    // A volume that cannot be asked does not stop the save: its write reports
    // what goes wrong.
    const std::optional<std::uintmax_t> room = setting_file_free_space(temp_path.empty() ? fs::path(".") : temp_path);
    // Room equal to the need is accepted; one byte less stops the save before anything is written.
    if (room && *room < setting_file_space_needed(kind)) {
        Notice(kNoSpace, kError);
        return;
    }
    path01 = temp_path;
    pFilename0 = chosen->filename();
    fw::WaitCursor wait;

    // The file is written beside the chosen one and renamed over it once it
    // is whole; the intermediates live in a folder of their own.
    ReplacingFile out(*chosen);
    ScratchFolder scratch(work_folder());
    // Starts as Failed, so that a temporary file or scratch folder that could not be made leads to
    // the save message without SaveKind being run.
    Outcome result = Outcome::Failed;
    {
        // The browser server's workers keep off the image meanwhile.
        std::lock_guard image(theApp.m_csAppLock);
        if (out.ok() && scratch.ok()) result = SaveKind(kind, out.temp(), scratch.path());
    }
    // The chosen file is replaced after a complete save and in no other case; a rename that fails
    // turns the result into Failed. Reported passes both tests in silence, as its message has
    // already been shown.
    if (result == Outcome::Done && !out.commit()) result = Outcome::Failed;
    if (result == Outcome::Failed) Notice(kSaveError, kError);
}

CFileSelectDlg::Outcome CFileSelectDlg::SaveKind(int kind, const fs::path& out, const fs::path& scratch) {
    // Judged by the name the user chose, not by the temporary one in out. It must be read here,
    // before the list kinds below point m_strFilePath elsewhere.
    const bool csv = setting_file_is_csv(m_strFilePath);
    const auto done = [](int converter_result) { return converter_result == 1 ? Outcome::Done : Outcome::Failed; };

    if (kind == 11) return done(CDataConvert::SaveWirelessFile(out, 0, csv ? 1 : 0));

    if (kind == 7 || kind == 8) {
        if (kind == 7)
            hkiseicpy(0);
        else
            hkyohicpy(0);
        if (csv) {
            // WriteHatsuDat writes to m_strFilePath, so the member is turned to the temporary file
            // first; otherwise the list would go straight over the chosen file.
            m_strFilePath = out;
            // WriteHatsuDat shows its own message on failure. Reported keeps WriteFile from
            // showing the same one again.
            return WriteHatsuDat(kind) == 1 ? Outcome::Done : Outcome::Reported;
        }
        const fs::path intermediate = scratch / std::string(setting_file_intermediate(kind));
        m_strFilePath = intermediate;
        {
            // The inner block limits the flag to the writing of the intermediate; g_nConv is back
            // to 0 before the conversion to the final file starts.
            FlagOn conv(g_nConv);
            if (WriteHatsuDat(kind) != 1) return Outcome::Reported;
        }
        return done(CDataConvert::ConvHatsutoXML_2(intermediate, out, 0, kind));
    }

    if (kind >= 1 && kind <= 5 && csv) {
        // all_file is told the kind alone and finds its target through these two globals. For CSV
        // that target is the temporary output itself, with no conversion after it.
        path01 = out.parent_path();
        pFilename0 = out.filename();
        return all_file(kind) == all_file_ok ? Outcome::Done : Outcome::Failed;
    }

    // Kinds 0 and 6 are converted straight to the output. Kinds 1 to 5 arrive here when the file
    // is not CSV and take two steps: all_file writes an intermediate, then a converter turns it
    // into the output.
    switch (kind) {
    case 0: return done(CDataConvert::ConvCmdtoXML_2(out, clock_now()));
    case 6: return done(CDataConvert::ConvICmdtoXML_2(out, 0, 1, clock_now()));
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        const std::string name(setting_file_intermediate(kind));
        // Replaces the user's folder that WriteFile stored, so that the intermediate lands in the
        // scratch folder and not beside the chosen file.
        path01 = scratch;
        pFilename0 = name;
        {
            FlagOn conv(g_nConv);
            if (all_file(kind) != all_file_ok) return Outcome::Failed;
        }
        const fs::path intermediate = scratch / name;
        if (kind == 1) return done(CDataConvert::ConvSystantoXML_2(intermediate, out));
        if (kind == 5) return done(CDataConvert::ConvTeltantoXML_2(intermediate, out, 0));
        // Kinds 2, 3 and 4 share this converter, which tells them apart by the kind passed in.
        return done(CDataConvert::ConvAddInfoToXML_2(intermediate, out, 0, kind, 0));
    }
    // Kinds 9 and 10 have no save form and end here as Failed.
    default: return Outcome::Failed;
    }
}

int CFileSelectDlg::WriteHatsuDat(int nSetFileType) {
    // Writes to m_strFilePath, which the caller must have set. The result is 1 or 0, and on 0 the
    // user has already been told.
    if (write_hatsu_list(nSetFileType, m_strFilePath) == 1) return 1;
    Notice(kSaveError, kError);
    return 0;
}

// ---- load ----

void CFileSelectDlg::ReadFile() {
    const int kind = SetFileType;
    LoadChosen([this, kind](const fs::path& in, const fs::path& scratch) { return LoadKind(kind, in, scratch); });
}

// The common frame of both ways to load: choose, make a scratch folder, lock, run the step,
// report. The step gets the chosen file and the scratch path, and must not use that path after it
// returns, because the folder belongs to this call.
void CFileSelectDlg::LoadChosen(const std::function<Outcome(const fs::path&, const fs::path&)>& load) {
    const std::optional<fs::path> chosen = ChooseFile(false);
    if (!chosen) return;
    path01 = temp_path;
    pFilename0 = chosen->filename();
    fw::WaitCursor wait;

    ScratchFolder scratch(work_folder());
    // Ends before the lock and before the step, so stored data is untouched when there is nowhere
    // to put an intermediate.
    if (!scratch.ok()) {
        Notice(kNoFile, kError);
        return;
    }
    Outcome result = Outcome::Failed;
    {
        // The browser server's workers keep off the image meanwhile.
        std::lock_guard image(theApp.m_csAppLock);
        result = load(*chosen, scratch.path());
    }
    // Failed is the one outcome that still needs a message; a step that has shown its own returns
    // Reported.
    if (result == Outcome::Failed) Notice(kLoadError, kError);
}

CFileSelectDlg::Outcome CFileSelectDlg::LoadKind(int kind, const fs::path& in, const fs::path& scratch) {
    const bool csv = setting_file_is_csv(in);
    // Leaves before the user information is reset below, because LoadListKind does that itself
    // and, for XML, waits until the file has been read.
    if (kind == 7 || kind == 8) return LoadListKind(kind, in, scratch);

    user_information_fill(0);
    if (kind == 11) return CDataConvert::ReadWirelessFile(in, 0, csv ? 1 : 0) == 1 ? Outcome::Done : Outcome::Failed;
    if (kind >= 1 && kind <= 5) return LoadPhoneBookKind(kind, in, scratch);

    if (kind == 0) {
        SettingFileHead head;
        // ReadHead gives a value when the load has to stop; an empty result means go on. The same
        // form is used by the other kinds.
        if (const auto end = ReadHead(in, 0, head)) return *end;
        // Comes after the head has been accepted, so a refused file does not start a data-set
        // read.
        CDataConvert::StartDataSetRead();
        const int ok = CDataConvert::ConvXMLtoCmd_Text(in);
        // The host name is cleared before the result is looked at, so this happens after a failed
        // conversion too.
        std::memset(HostName, 0, sizeof HostName);
        HostNameSaved = 0;
        return ok == 1 ? Outcome::Done : Outcome::Failed;
    }
    if (kind == 6) {
        CXMLAccess xml;
        // The whole document is parsed before the head is read; a file the parser refuses ends as
        // Failed, and LoadChosen shows the load message.
        if (xml.LoadFile(in) != 1) return Outcome::Failed;
        SettingFileHead head;
        if (const auto end = ReadHead(in, 6, head)) return *end;
        CDataConvert::ConvXMLtoI92(xml.GetElementsByTagName("i92"), nullptr);
        CDataConvert::ConvXMLtoI14(xml.GetElementsByTagName("i14"), nullptr);
        return Outcome::Done;
    }
    // Kinds 9 and 10 are not known here; they load through ReadFile_OldFile.
    return Outcome::Failed;
}

std::optional<CFileSelectDlg::Outcome> CFileSelectDlg::ReadHead(const fs::path& in, int kind,
                                                                SettingFileHead& head) const {
    head = setting_file_head(in, kind);
    // A file that cannot be opened gets a message of its own, hence Reported. A missing data part
    // gives Failed, which leaves the message to LoadChosen.
    if (!head.opened) {
        Notice(kNoFile, kError);
        return Outcome::Reported;
    }
    // A file of the data kinds without a user block before its data is refused.
    if (kind != 6 && !head.data_follows) return Outcome::Failed;
    return std::nullopt;
}

CFileSelectDlg::Outcome CFileSelectDlg::LoadPhoneBookKind(int kind, const fs::path& in, const fs::path& scratch,
                                                          bool clear_first) {
    // Both branches serve one end: path01 and pFilename0 name a text that all_read can take. A CSV
    // file is that text already, while an XML file is first turned into an intermediate in the
    // scratch folder.
    if (setting_file_is_csv(in)) {
        corp_length = 40;
        path01 = in.parent_path();
        pFilename0 = in.filename();
    } else {
        SettingFileHead head;
        if (const auto end = ReadHead(in, kind, head)) return *end;
        // Starts with the user text of the head; the same string goes through the converter and is
        // then written as the intermediate.
        std::string text = head.user_text;
        int converted = 0;
        if (kind == 5)
            converted = CDataConvert::ConvXMLtoTeltan1(in, text, 1);
        else if (kind == 1)
            converted = CDataConvert::ConvXMLtoSystan(in, text, 1);
        else
            converted = CDataConvert::ConvXMLtoAddInfo(in, text, 1, kind);
        // A failed conversion returns here, ahead of both ClearTelData and all_read.
        if (converted != 1) return Outcome::Failed;
        const std::string name = load_intermediate_name(in);
        if (!write_text(scratch / name, text)) {
            Notice(kNoFile, kError);
            return Outcome::Reported;
        }
        path01 = scratch;
        pFilename0 = name;
    }
    // Placed after the conversion so that an XML file that cannot be converted does not cost the
    // user the present phone book.
    if (clear_first) ClearTelData();
    int result = 0;
    // The flag g_ULTelData is raised for kind 1 from an XML file; CSV files and the other kinds
    // are read without it.
    if (kind == 1 && !setting_file_is_csv(in)) {
        FlagOn phone_book(g_ULTelData);
        result = all_read(kind);
    } else {
        result = all_read(kind);
    }
    // Kept apart from other failures because it has its own text, so it is shown here and returned
    // as Reported.
    if (result == all_file_cannot_open) {
        Notice(kNoFile, kError);
        return Outcome::Reported;
    }
    return result == all_file_ok ? Outcome::Done : Outcome::Failed;
}

CFileSelectDlg::Outcome CFileSelectDlg::LoadListKind(int kind, const fs::path& in, const fs::path& scratch) {
    if (setting_file_is_csv(in)) {
        user_information_fill(0);
        corp_length = 40;
        // ReadHatsuDat takes its file from this member. CSV is read in place, without an
        // intermediate.
        m_strFilePath = in;
        return ReadHatsuDat(0, kind) == 1 ? Outcome::Done : Outcome::Failed;
    }
    // A file that the XML reader refuses changes nothing.
    CXMLAccess xml;
    if (xml.LoadFile(in) != 1) return Outcome::Failed;
    user_information_fill(0);
    SettingFileHead head;
    if (const auto end = ReadHead(in, kind, head)) return *end;
    std::string text = head.user_text;
    // Kind 7 takes its list from the m018 elements and kind 8 from m014. The result goes into
    // text, which already holds the user text of the head.
    CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName(kind == 7 ? "m018" : "m014"), text, 1, kind);
    const fs::path intermediate = scratch / load_intermediate_name(in);
    if (!write_text(intermediate, text)) {
        Notice(kNoFile, kError);
        return Outcome::Reported;
    }
    // From here the member names the intermediate, not the file the user chose, since the list
    // reader needs the converted text.
    m_strFilePath = intermediate;
    return ReadHatsuDat(0, kind) == 1 ? Outcome::Done : Outcome::Failed;
}

void CFileSelectDlg::ReadFile_OldFile() {
    const int kind = SetFileType;
    LoadChosen([this, kind](const fs::path& in, const fs::path& scratch) {
        // Stays as it is for a format that is not recognised, which makes the result Failed.
        int result = old_book_bad_data;
        // The format decides the reader, not the kind. The kind is passed on to the ezd8, ezd3 and
        // dat3 readers; obdat and uwdat are read without it.
        switch (old_book_format(in)) {
        // Returns at once because this reader already gives an Outcome, with its messages shown,
        // and not one of the old_book codes tested below.
        case OldBookFormat::Kod2: return ReadFile_kod2(in, scratch);
        case OldBookFormat::Ezd8: result = ReadFile_ezd8(in, kind); break;
        case OldBookFormat::Ezd3: result = ReadFile_ezd3(in, kind); break;
        case OldBookFormat::Dat3: result = ReadFile_dat3(in, kind); break;
        case OldBookFormat::Obdat: result = ReadFile_obdat(in); break;
        case OldBookFormat::Uwdat: result = ReadFile_uwdat(in); break;
        case OldBookFormat::Unknown: break;
        }
        if (result == old_book_no_file) {
            Notice(kNoFile, kError);
            return Outcome::Reported;
        }
        return result == old_book_ok ? Outcome::Done : Outcome::Failed;
    });
}

CFileSelectDlg::Outcome CFileSelectDlg::ReadFile_kod2(const fs::path& in, const fs::path& scratch) {
    // A setting file of the phone book; the kind does not change the
    // treatment.
    user_information_fill(0);
    // Loaded as kind 1 whether the user chose 9 or 10. The last argument empties the phone book
    // before the new entries are read.
    return LoadPhoneBookKind(1, in, scratch, true);
}

int CFileSelectDlg::ReadHatsuDat(int /*FileType*/, int nSetFileType) {
    // The file type is ignored; the file is the one in m_strFilePath, so both branches of
    // LoadListKind set that before calling.
    return read_hatsu_list(nSetFileType, m_strFilePath);
}

int CFileSelectDlg::ReadDataFile(const fs::path& path) {
    const SettingFileHead head = setting_file_head(path, 6);
    // Looks at the head alone, as kind 6, and answers 1 when it holds a user block; no data is
    // loaded.
    return head.user_block ? 1 : 0;
}

// ---- the choosers ----

namespace {

// Ties a button to the file kind it starts, so that controls and click handlers are built from one
// table.
struct ChooserButton {
    int id;
    int kind;
    const char* text;
};

// The order carries meaning: the first six rows are in both choosers, the last two in the load
// chooser alone, where they are reached by position. A new common row has to go before those two,
// with phone_book_buttons and the fixed indexes 6 and 7 raised to match.
constexpr ChooserButton chooser_buttons[] = {
    {FileSelectDlg1::IDC_BT_SYSTAN, 1, "電話帳ファイル"},
    {FileSelectDlg1::IDC_BT_GROUP, 2, "外線グループ名ファイル"},
    {FileSelectDlg1::IDC_BT_PARTNER, 3, "相手区分名ファイル"},
    {FileSelectDlg1::IDC_BT_ADDINFO, 4, "付加情報定型文ファイル"},
    {FileSelectDlg1::IDC_BT_TELTAN, 5, "内線電話帳ファイル"},
    {FileSelectDlg1::IDC_BT_WIRELESS, 11, "ワイヤレス呼出ボタン名称ファイル"},
    {FileSelectDlg2::IDC_BT_OLD_NUMBER, 9, "旧製品電話帳ファイル(短縮番号優先)"},
    {FileSelectDlg2::IDC_BT_OLD_USE, 10, "旧製品電話帳ファイル(用途優先)"},
};

constexpr int phone_book_buttons = 6;

std::vector<fw::ControlTemplate> chooser_controls(bool load) {
    using namespace fw;
    std::vector<ControlTemplate> c;
    for (int i = 0; i < phone_book_buttons; ++i) c.push_back(PushButton(chooser_buttons[i].id, sjis(chooser_buttons[i].text)));
    if (load) {
        c.push_back(PushButton(chooser_buttons[6].id, sjis(chooser_buttons[6].text)));
        c.push_back(Label(sjis("元のファイルの短縮番号を優先して読み込みます。\n用途は読み込み先の用途に変更されます。\n"
                               "対象ファイル：kod2, ezd8, ezd3, dat3, obdat, uwdat")));
        c.push_back(PushButton(chooser_buttons[7].id, sjis(chooser_buttons[7].text)));
        c.push_back(Label(sjis("元のファイルの用途を優先して読み込みます。\n短縮番号は用途ごとに再割り当てされます。")));
    }
    c.push_back(PushButton(IDCANCEL, sjis("キャンセル")));
    return c;
}

}  // namespace

const fw::DialogTemplate& FileSelectDlg1::Template() {
    static const fw::DialogTemplate tmpl{IDD, fw::sjis("ファイル選択"), chooser_controls(false)};
    return tmpl;
}

const fw::DialogTemplate& FileSelectDlg2::Template() {
    static const fw::DialogTemplate tmpl{IDD, fw::sjis("ファイル選択"), chooser_controls(true)};
    return tmpl;
}

// The last argument is the direction that RunButton compares with ReadWrite: 3 saves, 2 loads.
FileSelectDlg1::FileSelectDlg1(fw::Dialog* parent) : FileSelectDlg1(Template(), parent, 3) {}

FileSelectDlg2::FileSelectDlg2(fw::Dialog* parent) : FileSelectDlg1(Template(), parent, 2) {
    // The base constructor has already connected rows 0 to 5; this adds rows 6 and 7, kinds 9 and
    // 10.
    for (int i = phone_book_buttons; i < phone_book_buttons + 2; ++i) {
        const ChooserButton& b = chooser_buttons[i];
        message_map().clicked(b.id, [this, b] { RunButton(b.kind, b.id); });
    }
}

FileSelectDlg1::FileSelectDlg1(const fw::DialogTemplate& tmpl, fw::Dialog* parent, int direction)
    : Dialog(tmpl, parent), direction_(direction) {
    for (int i = 0; i < phone_book_buttons; ++i) {
        const ChooserButton& b = chooser_buttons[i];
        // The lambda copies the row, so it does not depend on the loop's reference.
        message_map().clicked(b.id, [this, b] { RunButton(b.kind, b.id); });
    }
}

void FileSelectDlg1::RunButton(int kind, int button) {
    // The buttons that were enabled are disabled while the kind runs.
    std::vector<fw::Control*> disabled;
    for (const auto& control : controls()) {
        // Controls that were off before are left out of the list, so the loop at the end does not
        // switch them on by mistake.
        if (control->kind() == fw::ControlKind::PushButton && control->IsWindowEnabled()) {
            control->EnableWindow(false);
            disabled.push_back(control.get());
        }
    }
    EnableCloseBox(false);
    // When ReadWrite does not match this chooser no file step runs, yet the buttons are still
    // restored and the focus set below.
    if (ReadWrite == direction_) {
        SetFileType = kind;
        // Its window is never created: it lends its file methods, and this chooser, as its parent,
        // owns the messages. The direction comes from direction_, so m_bSave plays no part.
        CFileSelectDlg engine(this);
        if (direction_ == 3)
            engine.WriteFile();
        else if (kind == 9 || kind == 10)
            engine.ReadFile_OldFile();
        else
            engine.ReadFile();
    }
    // Enabled again before the focus is set, as the pressed button was among those switched off.
    for (fw::Control* control : disabled) control->EnableWindow(true);
    EnableCloseBox(true);
    GotoDlgCtrl(button);
}
