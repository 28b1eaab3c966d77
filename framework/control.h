#pragma once
// A control of a dialog: a button, a radio button, a check box, a group box,
// a static text, an edit, a combo box, a list view or a progress bar, found
// by its id. The control holds its state (texts are CP932 bytes); the
// backend shows it. One class serves every kind; an operation that does not
// fit the kind does nothing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/backend.h"
#include "framework/dialog_template.h"
#include "framework/types.h"

namespace fw {

class Dialog;

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// Results of combo-box and list-view operations.
inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;

class Control {
public:
    Control(Dialog& dialog, const ControlTemplate& desc);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Dialog& dialog() const { return dialog_; }
    int id() const { return desc_.id; }
    ControlKind kind() const { return desc_.kind; }
    unsigned style() const { return desc_.style; }
    const ControlTemplate& desc() const { return desc_; }
    bool is_multiline() const { return kind() == ControlKind::Edit && (style() & ES_MULTILINE); }
    // True for the stand-in that a dialog hands out for an id it does not have.
    bool is_placeholder() const { return placeholder_; }
    // Takes the keyboard focus when the user tabs or clicks.
    bool takes_focus() const;

    // Every kind.
    std::string GetWindowText() const;
    void SetWindowText(std::string_view text);
    void EnableWindow(bool enable = true);
    bool IsWindowEnabled() const { return enabled_; }
    void ShowWindow(int show);
    bool IsWindowVisible() const { return visible_; }
    void SetFocus();
    bool HasFocus() const;
    void Invalidate();

    // Check boxes and radio buttons.
    int GetCheck() const { return check_; }
    void SetCheck(int check);

    // Edits. The limit counts CP932 bytes typed; text set by the program is
    // not cut.
    void LimitText(std::size_t bytes) { limit_ = bytes; }
    std::size_t GetLimitText() const { return limit_; }
    void SetReadOnly(bool read_only = true);
    bool IsReadOnly() const { return read_only_; }

    // Combo boxes (drop-down lists).
    int AddString(std::string_view text);
    int InsertString(int index, std::string_view text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(items_.size()); }
    int GetCurSel() const { return selection_; }
    int SetCurSel(int index);
    std::string GetLBText(int index) const;
    int FindStringExact(std::string_view text) const;
    const std::vector<std::string>& items() const { return items_; }

    // List views (report style: columns and rows of cell texts).
    int InsertColumn(int column, std::string_view heading, int width_chars = 0);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    std::string GetColumnHeading(int column) const;
    int GetColumnWidth(int column) const;
    int InsertItem(int row, std::string_view text);
    bool SetItemText(int row, int column, std::string_view text);
    std::string GetItemText(int row, int column) const;
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    int GetSelectedRow() const { return selection_; }
    void SetSelectedRow(int row);
    bool GetRowCheck(int row) const;
    void SetRowCheck(int row, bool checked);

    // Progress bars. The position stays within the range.
    void SetRange32(int lower, int upper);
    int GetLower() const { return lower_; }
    int GetUpper() const { return upper_; }
    int SetPos(int pos);
    int GetPos() const { return pos_; }

    // What the user did; for backends and scripted users. Each changes the
    // state as the control itself would and tells the dialog.
    void user_click();
    void user_text(std::string cp932);
    void user_select(int index);
    void user_select_row(int row);
    void user_check_row(int row, bool checked);

    // A stand-in control that belongs to no window.
    static std::unique_ptr<Control> make_placeholder(Dialog& dialog);

private:
    struct Column {
        std::string heading;
        int width_chars;
    };

    void changed(ControlChange change);
    bool valid_row(int row) const { return row >= 0 && row < GetItemCount(); }

    Dialog& dialog_;
    ControlTemplate desc_;
    bool placeholder_ = false;
    std::string text_;
    bool enabled_;
    bool visible_;
    bool read_only_;
    int check_ = BST_UNCHECKED;
    std::size_t limit_;
    std::vector<std::string> items_;
    int selection_ = -1;  // combo item or list-view row
    std::vector<Column> columns_;
    struct Row {
        std::vector<std::string> cells;
        bool checked = false;
    };
    std::vector<Row> rows_;
    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
};

}  // namespace fw
