#pragma once
// The setting files of the PC: CFileSelectDlg is both the dialog that offers
// the data settings and the button settings and the engine that saves
// (WriteFile) and loads (ReadFile) a file of the kind in SetFileType. The
// choosers FileSelectDlg1 (save) and FileSelectDlg2 (load) offer the
// phone-book kinds.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "framework/dialog.h"

struct SettingFileHead;

// The folder of the file last chosen for a save or a load.
extern std::filesystem::path temp_path;

class CFileSelectDlg : public fw::Dialog {
public:
    enum { IDD = 378 };
    enum {
        IDC_BT_DATAFILE = 1501,    // data settings, kind 0
        IDC_BT_BUTTONFILE = 1502,  // button settings, kind 6
    };

    explicit CFileSelectDlg(fw::Dialog* parent = nullptr);

    bool OnInitDialog() override;
    void OnBtDatafile();
    void OnBtButtonfile();

    // Save or load the kind in SetFileType; failures are shown.
    void WriteFile();
    void ReadFile();
    // Imports an older product's phone book (SetFileType 9: numbers first,
    // 10: uses first) from a chosen file; a refused file leaves the phone
    // book as it was and is reported.
    void ReadFile_OldFile();
    // Reads only the user block of a file: sets corp_length and the user
    // information. 1 when the file holds one, else 0.
    int ReadDataFile(const std::filesystem::path& path);
    // The restriction (SetFileType 7) or rejection list text at the current
    // file; the write shows its own failure. 1 done, 0 failed.
    int WriteHatsuDat(int nSetFileType);
    // FileType is not used. 1 read, 0 when the file cannot be opened.
    int ReadHatsuDat(int FileType, int nSetFileType);

    // The clock of the headers written (null: the local time).
    static void SetClock(const std::tm* fixed);

    static const fw::DialogTemplate& Template();

private:
    enum class Outcome { Done, Failed, Reported };

    std::optional<std::filesystem::path> ChooseFile(bool save);
    // Chooses the file to load and runs `load` on it (with a scratch folder,
    // under the image lock); a failure is reported.
    void LoadChosen(const std::function<Outcome(const std::filesystem::path&, const std::filesystem::path&)>& load);
    void RunButton(int kind, int button);
    Outcome SaveKind(int kind, const std::filesystem::path& out, const std::filesystem::path& scratch);
    Outcome LoadKind(int kind, const std::filesystem::path& in, const std::filesystem::path& scratch);
    // clear_first: the phone book is emptied once the file has converted.
    Outcome LoadPhoneBookKind(int kind, const std::filesystem::path& in, const std::filesystem::path& scratch,
                              bool clear_first = false);
    Outcome ReadFile_kod2(const std::filesystem::path& in, const std::filesystem::path& scratch);
    Outcome LoadListKind(int kind, const std::filesystem::path& in, const std::filesystem::path& scratch);
    // Reads the head of a loaded file; an outcome when the load ends there.
    std::optional<Outcome> ReadHead(const std::filesystem::path& in, int kind, SettingFileHead& head) const;
    int Notice(std::string_view utf8_text, std::string_view utf8_caption) const;
    fw::WindowId Owner() const;

    bool m_bSave = false;
    std::filesystem::path m_strFilePath;  // the file being saved or loaded
};

// The save chooser of the phone-book kinds (1 to 5 and 11).
class FileSelectDlg1 : public fw::Dialog {
public:
    enum { IDD = 395 };
    enum {
        IDC_BT_SYSTAN = 1511,    // phone book, kind 1
        IDC_BT_GROUP = 1512,     // outside-line group names, 2
        IDC_BT_PARTNER = 1513,   // partner class names, 3
        IDC_BT_ADDINFO = 1514,   // additional-information phrases, 4
        IDC_BT_TELTAN = 1515,    // extension directory, 5
        IDC_BT_WIRELESS = 1516,  // wireless call-button names, 11
    };

    explicit FileSelectDlg1(fw::Dialog* parent = nullptr);

    static const fw::DialogTemplate& Template();

protected:
    // direction: the ReadWrite value under which a button works (3 save, 2 load).
    FileSelectDlg1(const fw::DialogTemplate& tmpl, fw::Dialog* parent, int direction);
    void RunButton(int kind, int button);

private:
    int direction_;
};

// The load chooser: the same kinds and the older products' phone books (9
// and 10).
class FileSelectDlg2 : public FileSelectDlg1 {
public:
    enum { IDD = 396 };
    enum {
        IDC_BT_OLD_NUMBER = 1517,  // older phone book, numbers first, kind 9
        IDC_BT_OLD_USE = 1518,     // older phone book, uses first, kind 10
    };

    explicit FileSelectDlg2(fw::Dialog* parent = nullptr);

    static const fw::DialogTemplate& Template();
};
