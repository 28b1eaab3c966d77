#pragma once
// The port dialog: the HTTPS port of the main unit's log service, when the
// log download cannot learn it from the main unit.

#include "framework/dialog.h"

class CTCPFileTransfer;

class CPortNoInpDlg : public fw::Dialog {
public:
    enum { IDD = 399 };
    enum { IDC_EDT_PORTNO = 1001 };
    static constexpr int kLowestPort = 1024;
    static constexpr int kHighestPort = 65535;

    // A valid port is stored in `transfer` (the application's transfer
    // object) as its log port.
    CPortNoInpDlg(CTCPFileTransfer& transfer, fw::Dialog* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    static const fw::DialogTemplate& Template();

private:
    CTCPFileTransfer& m_transfer;
};
