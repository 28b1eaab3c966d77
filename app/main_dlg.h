#pragma once
// The main window: the installer chooses the model of the main unit and
// starts online work (with a main unit over the LAN) or offline work
// (setting files on the PC); both open the installer menu between two resets
// of the image. It also opens the manual and ends the program.

#include <filesystem>
#include <functional>
#include <string>

#include "framework/dialog.h"

class CMainDlg : public fw::Dialog {
public:
    enum { IDD = 220 };
    enum {
        IDC_RDO_SIZE_S = 2570,
        IDC_RDO_SIZE_PRKA = 2568,
        IDC_RDO_SIZE_PRKB = 2569,
        IDC_BT_ONLINE = 1134,
        IDC_BT_OFFLINE = 1135,
        IDC_BT_MANUAL = 1136,
        IDC_BT_UPDATE = 1137,
        IDC_BT_END = 1133,
        IDC_STC_VERSION = 2503,
        IDC_STC_UNIT_VERSIONS = 2504,
        IDC_RDO_EDGE = 2571,
        IDC_RDO_IE = 2572,
        IDC_GRP_SIZE = 2573,
        IDC_GRP_BROWSER = 2574,
    };

    explicit CMainDlg(fw::Dialog* parent = nullptr);

    bool OnInitDialog() override;
    // The model radios into Size, and the capacity limits of that model.
    void SetSysSize();
    void OnBtOnline();
    void OnBtOffline();
    void OnBnClickedBtManual();
    // The update check (button 1137).
    void OnBtUpdate();
    void OnEnd();
    void OnClose() override;
    bool PreTranslateKey(fw::Key key) override;
    void OnBnClickedRdoEdge();
    void OnBnClickedRdoIe();

    // g_nBrowser: 1 when kind is 1, else 0.
    void SetSelBrowser(int kind);
    // Does nothing; the start of online and offline work calls it.
    void SaveInitData();
    // The end question; the answer.
    int DispEndMsg();
    // The browser choice in PUW-VORNAP-QV.ini of the config folder (section
    // and key "Browser", default 1). Nothing calls them.
    void InifileRead();
    void InifileWrite();
    static std::filesystem::path IniFile();

    // What the window uses of the system, replaceable for tests; an empty
    // function puts the system's own back.
    // Hands the manual to the desktop's opener; its exit status, or
    // kOpenerNotStarted / kOpenerRunning (app/desktop_open.h).
    static void SetManualOpener(std::function<int(const std::filesystem::path& file)> open);

    // The manual: in the data folder unless another file is set (an empty
    // path puts it back).
    static std::filesystem::path ManualFile();
    static void SetManualFile(std::filesystem::path file);

    static const fw::DialogTemplate& Template();

private:
    // The installer menu between two resets of the image.
    void RunWork(int mode);
};
