#pragma once
// The program update of the main window: the folder listing of the update
// server names the published packages; when one has a higher build than
// ours, the user is asked, the package and its detached signature are
// fetched, the signature is checked against the pinned key, and the
// verified package goes to the desktop's installer while the program ends.

#include <filesystem>
#include <functional>
#include <string>

#include "app/progress_dlg_base.h"

// The progress window of the update (and of other checks): a message by
// mode, a bar and the button "キャンセル", which sets updateCancel.
class CUpdateStsDlg : public CProgressDlgBase {
public:
    enum { IDD = 401 };
    enum { IDC_EDT_MSG = 1006, IDC_PRG_STS = 2600 };

    explicit CUpdateStsDlg(fw::Dialog* parent = nullptr);

    // The mode chooses the message (and for 9 to 11 the title); the second
    // argument has no effect. Before Create.
    void SetUDMode(int mode, int unused);
    bool Create();

    bool OnInitDialog() override;
    void OnBnClickedCancel();

    static const fw::DialogTemplate& Template();

    int m_nMode = 0;
};

// The notice shown while the installer starts.
class CDwnCompDlg : public fw::Dialog {
public:
    enum { IDD = 400 };

    explicit CDwnCompDlg(fw::Dialog* parent = nullptr);
    bool Create();

    static const fw::DialogTemplate& Template();
};

// The program's own build.
inline constexpr int kOwnBuild = 3101;

// The package name of the highest build named in the listing file when it
// is above ours ("vornqv<N>.deb"), else empty. The file is deleted when it
// could be read.
std::string GetExeName(const std::filesystem::path& path);

// The account of the update server: 2 (the test account) when "acc.ini" of
// the config folder sets acc=2 in its [acc] section, else 1 (the normal one).
int update_account_choice();

// Hands a verified package to the desktop's installer; false when that
// could not be started.
using PackageOpener = std::function<bool(const std::filesystem::path& package)>;

// Starts "xdg-open" on the package, without a shell.
bool OpenWithDesktop(const std::filesystem::path& package);

// The update check of the main window `mainDlg`: 1 when it ended normally
// (no update, update declined, installer started; in the last case the
// window has ended with 1), 0 on failure or cancel.
int GetLogfile(fw::Dialog& mainDlg, const PackageOpener& opener = OpenWithDesktop);
