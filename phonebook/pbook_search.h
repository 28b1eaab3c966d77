#pragma once
// The search over the whole phone book: the condition dialog and the
// criteria's patterns.

#include <string>
#include <string_view>
#include <vector>

#include "framework/dialog.h"

// The search condition dialog: name, reading, number and class, each with
// its check box.
class CTelFindDlg : public fw::Dialog {
public:
    enum : int {
        IDC_CHECK_NAME = 2567,
        IDC_CHECK_RUBI = 2568,
        IDC_CHECK_TEL = 2569,
        IDC_CHECK_CLASS = 2570,
        IDC_EDIT_NAME = 2578,
        IDC_EDIT_RUBI = 2579,
        IDC_EDIT_TEL = 2580,
        IDC_COMBO_CLASS = 2581,
    };
    static constexpr std::size_t name_limit = 20, rubi_limit = 20, tel_limit = 24;

    explicit CTelFindDlg(fw::Dialog* parent = nullptr);

    bool OnInitDialog() override;
    void OnBnClickedOk();

    int m_nCheckName = 0;
    int m_nCheckRubi = 0;
    int m_nCheckTel = 0;
    int m_nCheckClass = 0;
    std::string m_strClass;
    std::vector<std::string> m_aClassList;
    std::string m_strName;
    std::string m_strRubi;
    std::string m_strTel;
};

// A criterion made literal for a pattern: at most `limit` bytes of CP932
// text, a two-byte character copied whole (its trail byte is never taken
// for a single-byte character), every single-byte character that a pattern
// would read as an operator preceded by a backslash. The percent sign and
// the underscore stay: they are the criterion's own wildcards.
std::string EscapeCriterion(std::string_view cp932, std::size_t limit);
