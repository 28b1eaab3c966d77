#pragma once
// Dialogs of the phone-book editor that no menu opens: the editor as a
// dialog hosting the editor's controls, the list of fixed phrases as a
// sample, and the number error message.

#include <memory>
#include <string>

#include "framework/dialog.h"
#include "phonebook/dialbook_form.h"
#include "phonebook/dialbook_manage.h"

// The editor as a dialog: the editor's controls stand where the static
// placeholder is. Six kinds (no wireless names, no search results); most of
// its buttons do nothing.
class CDialbookDlg : public fw::Dialog {
public:
    enum : int { IDC_STATIC_HOST = 2575 };

    explicit CDialbookDlg(fw::Dialog* parent = nullptr);
    ~CDialbookDlg() override;

    bool OnInitDialog() override;
    // The dialog was sized: all of it is painted again.
    void OnSize(int cx, int cy);
    // The hosted controls take the client area less 20 in each direction.
    void OnPaint();

    // The phone-book page: groups and class as plain numbers, fixed texts
    // in the display-mode and phrase columns, the columns by the block's use.
    void SetTelList(int index);
    // Writes every row of the phone-book page without any check.
    void SetTelData();

    void OnAfterSelectTree1();
    void OnAfterSelectTree2();
    void OnBnClickedRegist();
    void OnBnClickedSel();
    void OnBnClickedNothing() {}

    // The host of the editor's controls.
    std::unique_ptr<DialbookForm> m_host;
    int m_bMyTelBlock = 0;
    int m_nSetMode = 0;
    // Fills the other kinds' pages.
    CDialbookFormManage m_lists;

    int m_nRangeIndex = 0;
    int m_cx = 0, m_cy = 0;
    int m_hostWidth = 0, m_hostHeight = 0;
    int m_paints = 0;
};

// A sample list of fixed phrases, opened modelessly; once its window is
// gone the dialog deletes itself.
class CAddListDlg : public fw::Dialog {
public:
    enum : int { IDC_LIST_ADD = 2597 };

    // Opens a new one; it lives until its window is gone.
    static CAddListDlg* Open(fw::Dialog* parent = nullptr);
    // How many are alive.
    static std::size_t Alive();

    bool OnInitDialog() override;
    void OnBnClickedClose();

    explicit CAddListDlg(fw::Dialog* parent);
};

// The error message about a number: an icon, the message, OK.
class CNumErrDlg : public fw::Dialog {
public:
    enum : int { IDC_EDIT_MSG = 2568 };

    explicit CNumErrDlg(fw::Dialog* parent = nullptr);
    void SetMsg(std::string text) { m_strMsg = std::move(text); }
    bool OnInitDialog() override;

    std::string m_strMsg;
};
