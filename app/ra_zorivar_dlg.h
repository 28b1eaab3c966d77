#pragma once
// The installer menu: reads each data kind from the main unit, writes each
// to it, opens the per-kind menus, the user information and the print menu.
// An operation with the unit runs its whole course inside its handler: the
// kind and direction go into the process-wide state, the user confirms, a
// progress window runs while the transfer object works, and a message
// reports the end. While it runs, the menu takes no input at all.

#include <filesystem>
#include <functional>

#include "framework/dialog.h"

class CTCPFileTransfer;

// The about box.
class CAboutDlg : public fw::Dialog {
public:
    enum { IDD = 100 };
    explicit CAboutDlg(fw::Dialog* parent = nullptr);
    static const fw::DialogTemplate& Template();
};

class CRaZorivarDlg : public fw::Dialog {
public:
    enum { IDD = 102 };
    enum {
        IDC_BT_TANTOU = 1082,
        IDC_BT_VERUP = 1081,     // print menu
        IDC_BT_UPLOAD = 1080,    // read data and button settings
        IDC_BT_DOWNLOAD = 2132,  // read the phone book
        IDC_BT_TANUP = 1083,     // read restriction numbers
        IDC_BT_TANDOWN = 2133,   // read rejection numbers
        IDC_BT_UPLOAD2 = 1084,   // write data and button settings
        IDC_BT_DOWNLOAD2 = 2134,
        IDC_BT_TANUP2 = 1085,
        IDC_BT_TANDOWN2 = 2135,
        IDC_BT_SETDATA = 1086,  // per-kind menus
        IDC_BT_SETTEL = 2136,
        IDC_BT_SETKISEI = 1087,
        IDC_BT_SETKYOHI = 2137,
        IDC_BT_MAKEQR = 1078,
        IDC_BT_DATASET = 1077,  // log download
        IDC_BT_END = 1076,
        IDC_RDO_CHK_Y = 2564,  // not in the template
        IDC_RDO_CHK_N = 2565,
        IDC_GRP_READ = 2140,
        IDC_GRP_WRITE = 2141,
        IDC_GRP_SET = 2142,
        IDC_GRP_QR = 2143,
        IDC_GRP_LOG = 2144,
    };
    // The system-menu command of the about box.
    static constexpr int IDM_ABOUTBOX = 16;

    explicit CRaZorivarDlg(fw::Dialog* parent = nullptr);

    bool OnInitDialog() override;
    void OnSysCommand(int command) override;
    bool PreTranslateKey(fw::Key key) override;
    void OnClose() override;

    // The start question (SF 1; 1 for OK, else 0) or the end message (SF 2;
    // 1) of the operation in SetType and ReadWrite.
    int CheckMessageBox(int SF);
    // Enables or disables the menu's buttons; an entry that the mode or the
    // program cannot serve stays disabled.
    void SetBtnEnable(int enable);
    // The end question; the answer.
    int DispEndMsg();
    // The restriction (SetFileType 7) or rejection list as list text at
    // path; 1 written, else 0 after the message.
    int WriteHatsuDat(int SetFileType, const std::filesystem::path& path);
    // A list text at path into the list; 1 when the file could be read.
    int ReadHatsuDat(int FileType, int SetFileType, const std::filesystem::path& path);

    // The operations with the unit.
    void OnBtUpload();
    void OnBtDownload();
    void OnBtTanup();
    void OnBtTandown();
    void OnBnClickedBtUpload2();
    void OnBnClickedBtDownload2();
    void OnBnClickedBtTanup2();
    void OnBnClickedBtTandown2();

    void OnBtTantou();
    void OnBtVerup();
    void OnBtMakeQR();
    // The log download (button 1077).
    void OnBtDataset();
    void OnBnClickedBtSetData();
    void OnBnClickedBtSetTel();
    void OnBnClickedBtSetKisei();
    void OnBnClickedBtSetKyohi();
    void OnBtEnd();

    void Debug();
    void OnRdoChkY();
    void OnRdoChkN();

    // One operation with the unit, its course from the start question on.
    struct Operation {
        int button;
        int set_type;
        int read_write;
        int mode;          // of the progress window
        int maximum = 100;  // of the progress window
        bool ask = true;    // the start question (the phone-book write asks in its selection)
    };
    // What a preparation or a transfer step returns besides 0 (done) and
    // another value (a failed transfer): its files could not be made,
    // nothing was sent.
    static constexpr int kFilesNotMade = -1000;
    // What a preparation returns when it has shown its failure itself.
    static constexpr int kReported = -1001;
    // Runs the course; `prepare` makes the files of a write after the start
    // question, `transfer` sends or fetches, `follow_up` takes what was read
    // (false: it could not). 0 when it ended well, 1 cancelled, -1 failed.
    int RunOperation(const Operation& op, const std::function<int()>& prepare, const std::function<int()>& transfer,
                     const std::function<bool()>& follow_up = {});
    // Reads the five phone-book texts received into the store; false when
    // one of them could not be read.
    bool ReadBackPhoneBook();
    // Writes the five phone-book texts for a write; false when one could not
    // be written.
    bool WritePhoneBookTexts();
    // The progress maximum of the data write: by the model size and the
    // firmware of the last login.
    static int DataWriteMaximum(int size, float firmware);

    // True while an operation runs.
    bool IsBusy() const { return m_bBusy; }
    // The root folder of the transfer files.
    static std::filesystem::path RootFolder();

    static const fw::DialogTemplate& Template();

private:
    void OpenKindMenu();
    // The files of a write made under the file-making window, with the
    // window disabled until the transfer has returned; `make` returns 0,
    // kFilesNotMade or kReported.
    int MakeUnderProgress(const std::function<int()>& make);
    // The restriction (7) or rejection (0) list write.
    void WriteNumberList(int button, int set_type, int mode, int list_type, const char* tmp_name,
                         int (CTCPFileTransfer::*make)(), int (CTCPFileTransfer::*send)());
    void Busy(bool busy);

    bool m_bBusy = false;
};
