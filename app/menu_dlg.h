#pragma once
// The menu of one data kind (SetType 1 to 4): load a setting file of the
// kind, save the kind into one, and set it: in the browser pages of the
// browser server for the data and button settings and the two number lists,
// in the phone-book editor for the phone book. The menu owns the server, so
// the pages are served only while the menu is open.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/dialog.h"
#include "webpages/browser_server.h"
#include "webpages/page_names.h"


class CMenuDlg : public fw::Dialog {
public:
    enum { IDD = 222 };
    enum {
        IDC_BT_FILEREAD = 1294,
        IDC_BT_FILESET = 1295,
        IDC_BT_DATASET = 1077,
    };

    // The free memory below which the server is not started, in bytes.
    static constexpr std::uint64_t kMinFreeMemory = 12288000;

    explicit CMenuDlg(fw::Dialog* parent = nullptr);
    ~CMenuDlg() override;

    bool OnInitDialog() override;
    void OnBtFileread();
    void OnBtFileset();
    void OnBtDataset();
    void OnCancel() override;

    // Opens the browser on the server; 1.
    int ExecBrowser();
    // The PC's first IPv4 address as dotted text; "" when none is found.
    static std::string GetLocalIP();
    // Enables or disables the four buttons and the close box.
    void BtnEnableM(bool En);
    // Enables "設定" when the server does not serve. Nothing starts a timer
    // that would call it.
    void OnTimer(std::uintptr_t nIDEvent);

    BrowserServer& Server() { return *m_pServer; }
    // The folder the server serves for the model size.
    static std::filesystem::path HtmlRoot(int size);

    // What the menu uses of the system, replaceable for tests; an empty
    // function (or path) puts the system's own back.
    // The server of a new menu.
    static void SetServerFactory(std::function<std::unique_ptr<BrowserServer>()> make);
    // Opens the browser on an address; false when it cannot be started.
    static void SetBrowserLauncher(std::function<bool(const std::string& address)> launch);
    // The available memory in bytes.
    static void SetFreeMemoryProbe(std::function<std::uint64_t()> probe);
    // The folder that holds HTMLFiles/ (the data folder).
    static void SetHtmlFolder(std::filesystem::path folder);
    // Runs the phone-book editor and returns when it has closed; while none
    // is set, "設定" of the phone book stays disabled.
    static void SetPhoneBookEditor(std::function<void()> editor);

    // The system's own: the kernel's available memory, and the desktop's
    // browser started without a shell.
    static std::uint64_t SystemFreeMemory();
    static bool OpenInDesktopBrowser(const std::string& address);

    static const fw::DialogTemplate& Template();

private:
    bool DatasetAvailable() const;
    void RunFileKind(bool save);

    std::unique_ptr<BrowserServer> m_pServer;
    int m_nBrowserResult = 0;  // the result of the last browser start
};
