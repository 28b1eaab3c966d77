#pragma once
// Where the main unit's log files go: the user's download folder, or a
// folder picked in the folder picker. The answer is left in strLogSavePath.

#include <filesystem>

#include "framework/dialog.h"

class FileSaveDlg : public fw::Dialog {
public:
    enum { IDD = 394 };
    enum {
        IDC_BT_SAVE = 1521,         // 保存
        IDC_BT_SAVE_FOLDER = 1522,  // 場所を指定して保存
    };

    explicit FileSaveDlg(fw::Dialog* parent = nullptr);

    void OnBtSave();
    void OnBtSaveFolder();

    static const fw::DialogTemplate& Template();
};

// The folder picker, started at strIniFolder. On a choice the folder is
// written to *lpstrFolder and the result is 1; 0 when nothing was chosen or
// lpstrFolder is null. bAvailNewFolder: the picker may make a new folder.
int SelectFolderDlg(std::filesystem::path* lpstrFolder, const std::filesystem::path& strIniFolder,
                    int bAvailNewFolder);
