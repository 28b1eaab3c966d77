#pragma once
// The application object: the life of the program. It prepares the image and
// the process-wide state, runs the first window and releases what it owns at
// exit. It also owns the phrase list, a window beside the phone-book editor
// that lists the 999 additional-information phrases.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/fixed_form.h"

class CTCPFileTransfer;

class CRaZorivarApp {
public:
    CRaZorivarApp();
    ~CRaZorivarApp();
    CRaZorivarApp(const CRaZorivarApp&) = delete;
    CRaZorivarApp& operator=(const CRaZorivarApp&) = delete;

    // The program's course on the installed window backend: refuses a second
    // copy in the same work folder (status 1), else runs InitInstance and
    // ExitInstance and returns the exit status.
    int Run();

    // The start: the image, the globals and the first window. False in the
    // end, so that the program ends when the window has closed.
    bool InitInstance();
    // The release at exit; returns the exit status.
    int ExitInstance();

    // The wait cursor when bWait is nonzero, else the arrow.
    void SetMouseCursor(int bWait);

    // The phrase list: opens it when it is not open and (re)fills it.
    void RenewFixedForm();
    // Refills the list of the open form and shows it.
    void RenewAddList();
    // The form's refresh button.
    void OnBnRenew();
    // Closes the form when it is open and forgets it.
    void ExitInfoForm();
    // The open form, nullptr when none.
    FixedForm* GetFixedForm() const { return m_hFixedForm.get(); }

    // Opens the phrase list; what the phone-book editor's hook is set to.
    static std::function<void()> PhraseListOpener();

    // The socket start of InitInstance (0 started); nullptr: the socket
    // layer's own. A start that fails ends the program silently.
    static void SetSocketStart(int (*start)());

    std::unique_ptr<CTCPFileTransfer> m_pFileTransfer;
    // Serialises the browser server's workers against the image work of the
    // user-interface thread while the server runs.
    std::timed_mutex m_csAppLock;

    // Sets the hooks through which the windows below the application reach
    // it: the phone-book editor's phrase list and the menu's editor.
    void InstallEditorHooks();

private:
    std::unique_ptr<FixedForm> m_hFixedForm;
};

extern CRaZorivarApp theApp;

// The program's own start, before any window: the command line and the lock
// that keeps one running copy per work folder.

// The program's version, as --version and the main window show it.
inline constexpr char kProgramVersion[] = "3.1.0.1";

enum class StartRequest { Run, Help, Version, CheckData, Invalid };

// --help, --version and --check-data; anything else is invalid.
StartRequest parse_command_line(int argc, const char* const* argv);
// The usage text, ending with a line break.
const char* usage_text();

// The folders of read-only data the program needs, in the order they are
// checked: the command lists (in the folder of generated data), the setting
// pages, the report templates and the manual (in the data folder).
inline constexpr const char* kDataFolders[] = {"Command/", "HTMLFiles/", "QvReport/", "MANUAL/"};

// The names of kDataFolders that are missing or empty, given the data folder
// and the folder of generated data.
std::vector<std::string> missing_data_folders(const std::filesystem::path& data,
                                              const std::filesystem::path& generated);

// --check-data: writes the data folder to out and each missing folder to
// err; 0 when nothing is missing, else 1. Needs no display and no window.
int run_data_check(std::FILE* out, std::FILE* err);

// Holds the lock file of a work folder while alive. Locks are per open file,
// so a second holder in the same process is refused as well. A folder whose
// lock file cannot be made is neither held nor busy.
class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Another holder has it.
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};
