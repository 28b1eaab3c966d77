/*
 * Asks where log files should go and leaves the answer in strLogSavePath, closing with IDOK once a
 * folder is settled. One button takes the download folder, the other opens the folder picker
 * through SelectFolderDlg.
 */
#include "app/file_save_dlg.h"

#include <system_error>

#include "datastore/process_globals.h"
#include "framework/file_dialog.h"
#include "framework/text.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

const fw::DialogTemplate& FileSaveDlg::Template() {
    using namespace fw;
    static const DialogTemplate tmpl{
        IDD,
        sjis("ファイル保存"),
        {
            PushButton(IDC_BT_SAVE, sjis("保存")),
            PushButton(IDC_BT_SAVE_FOLDER, sjis("場所を指定して保存")),
            PushButton(IDCANCEL, sjis("キャンセル")),
        },
    };
    return tmpl;
}

FileSaveDlg::FileSaveDlg(fw::Dialog* parent) : Dialog(Template(), parent) {
    message_map()
        .clicked(IDC_BT_SAVE, this, &FileSaveDlg::OnBtSave)
        .clicked(IDC_BT_SAVE_FOLDER, this, &FileSaveDlg::OnBtSaveFolder);
}

void FileSaveDlg::OnBtSave() {
    // The download folder, made when it is missing.
    const fs::path downloads = download_folder();
    std::error_code ec;
    // The result of create_directories is not looked at; what counts is whether a folder is there
    // afterwards, so one that already existed passes too. The empty path is tested first and never
    // reaches the file system.
    if (downloads.empty() || (fs::create_directories(downloads, ec), !fs::is_directory(downloads, ec))) {
        MessageBox(fw::sjis("\n保存先フォルダを作成できません。\n"), fw::sjis("エラー"), fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return;
    }
    strLogSavePath = downloads;
    EndDialog(fw::IDOK);
}

void FileSaveDlg::OnBtSaveFolder() {
    const fs::path documents = documents_folder();
    const fs::path downloads = download_folder();
    // The picker starts in the documents folder unless an earlier choice other than the download
    // folder is stored; such a choice is kept as the start.
    if (!documents.empty() && !downloads.empty() && (strLogSavePath.empty() || strLogSavePath == downloads))
        strLogSavePath = documents;
    fs::path chosen;
    if (SelectFolderDlg(&chosen, strLogSavePath, 0) != 1) return;
    strLogSavePath = chosen;
    EndDialog(fw::IDOK);
}

int SelectFolderDlg(fs::path* lpstrFolder, const fs::path& strIniFolder, int /*bAvailNewFolder*/) {
    if (lpstrFolder == nullptr) return 0;
    lpstrFolder->clear();
    fs::path start = strIniFolder;
    // A path ending in a separator has no file name, so "/a/logs/" is cut to "/a/logs" before the
    // picker gets it.
    if (!start.empty() && !start.has_filename()) start = start.parent_path();
    const std::optional<fs::path> chosen = fw::BrowseForFolder(0, fw::sjis("フォルダの選択"), start);
    if (!chosen || chosen->empty()) return 0;
    *lpstrFolder = *chosen;
    return 1;
}
