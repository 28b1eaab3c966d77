/*
 * Holds the state of a dialog's controls: text, flags, list items, columns, rows and a ranged
 * position. Setters store the new value first and then call changed(), which tells the dialog
 * unless the control is a placeholder; many return early when nothing differs. The user_ methods
 * change the same state and afterwards send the dialog an OnCommand, which the setters do not send
 * themselves. List items and rows share one selection index, with -1 for none, and insertions and
 * deletions shift it so that it stays on the same entry.
 */
#include "framework/control.h"

#include <algorithm>
#include <utility>

#include "framework/dialog.h"
#include "framework/text.h"

namespace fw {

Control::Control(Dialog& dialog, const ControlTemplate& desc)
    : dialog_(dialog),
      desc_(desc),
      text_(desc.text),
      enabled_(!(desc.style & WS_DISABLED)),
      visible_(!(desc.style & WS_HIDDEN)),
      read_only_(desc.style & ES_READONLY),
      limit_(desc.text_limit) {}

// The result still accepts setter calls and remembers their values, but changed() drops its
// notices and the user_ methods return at once. It keeps a reference to the dialog, so it must not
// be used after the dialog is gone.
std::unique_ptr<Control> Control::make_placeholder(Dialog& dialog) {
    ControlTemplate desc;
    desc.id = 0;
    auto c = std::make_unique<Control>(dialog, desc);
    c->placeholder_ = true;
    c->enabled_ = false;
    c->visible_ = false;
    return c;
}

bool Control::takes_focus() const {
    switch (kind()) {
    case ControlKind::Static:
    case ControlKind::GroupBox:
    case ControlKind::ProgressBar:
        return false;
    default:
        return !placeholder_ && enabled_ && visible_;
    }
}

void Control::changed(ControlChange change) {
    if (!placeholder_) dialog_.control_changed(*this, change);
}

std::string Control::GetWindowText() const {
    // A combo box's text is its selected item, so it is empty while nothing is selected; text_ is
    // not consulted.
    if (kind() == ControlKind::ComboBox) return GetLBText(selection_);
    return text_;
}

void Control::SetWindowText(std::string_view text) {
    if (kind() == ControlKind::ComboBox) {
        // For a combo box this picks the first item equal to the text. Without a match the
        // selection stays as it was and no notice goes out.
        int found = FindStringExact(text);
        if (found != CB_ERR) SetCurSel(found);
        return;
    }
    if (text_ == text) return;
    text_ = std::string(text);
    changed(ControlChange::Text);
}

void Control::EnableWindow(bool enable) {
    if (enabled_ == enable) return;
    enabled_ = enable;
    changed(ControlChange::Enabled);
}

void Control::ShowWindow(int show) {
    bool v = show != SW_HIDE;
    if (visible_ == v) return;
    visible_ = v;
    changed(ControlChange::Visible);
}

void Control::SetFocus() {
    if (!placeholder_) dialog_.GotoDlgCtrl(id());
}

bool Control::HasFocus() const { return !placeholder_ && dialog_.GetFocusId() == id(); }

void Control::Invalidate() { changed(ControlChange::Repaint); }

void Control::SetCheck(int check) {
    if (check_ == check) return;
    check_ = check;
    changed(ControlChange::Check);
}

void Control::SetReadOnly(bool read_only) {
    if (read_only_ == read_only) return;
    read_only_ = read_only;
    changed(ControlChange::ReadOnly);
}

int Control::AddString(std::string_view text) {
    int at = GetCount();
    if (style() & CBS_SORT) {
        // The search needs items_ to be in byte order already, which an InsertString at a chosen
        // index can upset. Equal strings go after the existing ones: "b" added to "a", "b", "c"
        // lands at 2.
        auto pos = std::upper_bound(items_.begin(), items_.end(), text,
                                    [](std::string_view a, const std::string& b) { return a < b; });
        at = static_cast<int>(pos - items_.begin());
    }
    return InsertString(at, text);
}

int Control::InsertString(int index, std::string_view text) {
    if (index < 0 || index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, std::string(text));
    // An entry put at or before the selected one pushes it down: with 2 selected, inserting at 1
    // or 2 makes it 3. An empty selection of -1 is below any index and stays. Only Items is
    // reported, not Selection.
    if (selection_ >= index) ++selection_;
    changed(ControlChange::Items);
    return index;
}

int Control::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    items_.erase(items_.begin() + index);
    // Deleting the selected item clears the selection; deleting an earlier one moves it up, so 3
    // becomes 2 when item 1 goes.
    if (selection_ == index) selection_ = -1;
    else if (selection_ > index) --selection_;
    changed(ControlChange::Items);
    return GetCount();
}

void Control::ResetContent() {
    items_.clear();
    selection_ = -1;
    changed(ControlChange::Items);
}

int Control::SetCurSel(int index) {
    // An index out of range clears the selection, and the caller gets -1 back.
    if (index < -1 || index >= GetCount()) index = -1;
    if (selection_ != index) {
        selection_ = index;
        changed(ControlChange::Selection);
    }
    return index;
}

std::string Control::GetLBText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return items_[static_cast<std::size_t>(index)];
}

int Control::FindStringExact(std::string_view text) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == text) return static_cast<int>(i);
    }
    return CB_ERR;
}

int Control::InsertColumn(int column, std::string_view heading, int width_chars) {
    if (column < 0 || column > GetColumnCount()) column = GetColumnCount();
    columns_.insert(columns_.begin() + column, Column{std::string(heading), width_chars});
    for (Row& r : rows_) {
        // Rows may hold fewer cells than there are columns. A row that ends before the new column
        // needs no cell, as GetItemText reads a missing one as empty.
        if (static_cast<int>(r.cells.size()) > column) r.cells.insert(r.cells.begin() + column, std::string());
    }
    changed(ControlChange::Columns);
    return column;
}

std::string Control::GetColumnHeading(int column) const {
    if (column < 0 || column >= GetColumnCount()) return {};
    return columns_[static_cast<std::size_t>(column)].heading;
}

int Control::GetColumnWidth(int column) const {
    if (column < 0 || column >= GetColumnCount()) return 0;
    return columns_[static_cast<std::size_t>(column)].width_chars;
}

int Control::InsertItem(int row, std::string_view text) {
    if (row < 0 || row > GetItemCount()) row = GetItemCount();
    Row r;
    r.cells.emplace_back(text);
    rows_.insert(rows_.begin() + row, std::move(r));
    if (selection_ >= row) ++selection_;
    changed(ControlChange::Rows);
    return row;
}

bool Control::SetItemText(int row, int column, std::string_view text) {
    if (!valid_row(row) || column < 0) return false;
    auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    // Fills the gap with empty cells: writing column 3 of a row with one cell leaves it with four.
    // The column is not checked against the headings.
    if (static_cast<int>(cells.size()) <= column) cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = std::string(text);
    changed(ControlChange::Rows);
    return true;
}

std::string Control::GetItemText(int row, int column) const {
    if (!valid_row(row) || column < 0) return {};
    const auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : std::string();
}

bool Control::DeleteItem(int row) {
    if (!valid_row(row)) return false;
    rows_.erase(rows_.begin() + row);
    if (selection_ == row) selection_ = -1;
    else if (selection_ > row) --selection_;
    changed(ControlChange::Rows);
    return true;
}

void Control::DeleteAllItems() {
    rows_.clear();
    selection_ = -1;
    changed(ControlChange::Rows);
}

void Control::SetSelectedRow(int row) {
    if (!valid_row(row)) row = -1;
    if (selection_ == row) return;
    selection_ = row;
    changed(ControlChange::Selection);
}

bool Control::GetRowCheck(int row) const { return valid_row(row) && rows_[static_cast<std::size_t>(row)].checked; }

void Control::SetRowCheck(int row, bool checked) {
    if (!valid_row(row) || rows_[static_cast<std::size_t>(row)].checked == checked) return;
    rows_[static_cast<std::size_t>(row)].checked = checked;
    changed(ControlChange::Rows);
}

void Control::SetRange32(int lower, int upper) {
    lower_ = lower;
    // Keeps lower_ <= upper_, which std::clamp in SetPos requires; a range of 10 to 5 becomes 10
    // to 10.
    upper_ = std::max(lower, upper);
    changed(ControlChange::Range);
    // Pulls the position into the new range: 80 becomes 50 under 0 to 50, reported after the Range
    // change.
    SetPos(pos_);
}

// Returns the position before the call, not the clamped one now in force.
int Control::SetPos(int pos) {
    int previous = pos_;
    pos = std::clamp(pos, lower_, upper_);
    if (pos != pos_) {
        pos_ = pos;
        changed(ControlChange::Position);
    }
    return previous;
}

void Control::user_click() {
    if (placeholder_) return;
    switch (kind()) {
    case ControlKind::CheckBox:
        // Any state other than checked turns to checked.
        SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case ControlKind::RadioButton:
        dialog_.check_radio_group(*this);
        break;
    default:
        break;
    }
    // Sent after the state has changed, so a handler that asks for the check already sees the new
    // one. Other kinds, such as push buttons, only send the click.
    dialog_.OnCommand(id(), Notify::Clicked);
}

void Control::user_text(std::string cp932) {
    if (placeholder_) return;
    if (text_ == cp932) return;
    text_ = std::move(cp932);
    changed(ControlChange::Text);
    dialog_.OnCommand(id(), Notify::Change);
}

void Control::user_select(int index) {
    if (placeholder_) return;
    SetCurSel(index);
    // Sent even when the same item is picked again, unlike user_select_row, which stays silent
    // then.
    dialog_.OnCommand(id(), Notify::SelChange);
}

void Control::user_select_row(int row) {
    if (placeholder_) return;
    // Done before the comparison, so an invalid row with nothing selected counts as no change and
    // sends nothing.
    if (!valid_row(row)) row = -1;
    if (selection_ == row) return;
    SetSelectedRow(row);
    dialog_.OnCommand(id(), Notify::ItemChanged);
}

void Control::user_check_row(int row, bool checked) {
    if (placeholder_) return;
    if (!valid_row(row) || GetRowCheck(row) == checked) return;
    SetRowCheck(row, checked);
    dialog_.OnCommand(id(), Notify::ItemChanged);
}

}  // namespace fw
