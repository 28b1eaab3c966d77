#pragma once
// The host dialog: the main unit's host name or IPv4 address and its
// password. OK closes it only after a successful login probe against the
// main unit, so that the installer menu opens only for a unit that answers
// with the chosen model and the given password.

#include <filesystem>
#include <string>

#include "framework/dialog.h"

class CTCPFileTransfer;

class CIPAddrInpDlg : public fw::Dialog {
public:
    enum { IDD = 375 };
    enum { IDC_EDT_HOST = 1001, IDC_EDT_PASSWORD = 1002 };
    static constexpr int kHostChars = 64;
    static constexpr int kPasswordChars = 16;

    // The probe runs on `transfer`, the application's transfer object.
    CIPAddrInpDlg(CTCPFileTransfer& transfer, fw::Dialog* parent = nullptr);

    void OnOk();

    // The folder of the executable with a trailing separator.
    static std::string GetExeFilePath();

    static const fw::DialogTemplate& Template();

    std::string m_strHost;
    std::string m_strPassword;
    // The main unit's port of the protocol.
    int m_nUnitPort;

private:
    // Shows a message of the dialog (caption "エラー", exclamation icon).
    void Warn(const std::string& text);

    CTCPFileTransfer& m_transfer;
};
