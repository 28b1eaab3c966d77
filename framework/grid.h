#pragma once
// A grid of rows and columns. Columns are found by index and by name; each
// is a check box, a text or a drop-down list. A list column offers items
// (display text and value); it may be bound to a table, whose display and
// value members give its items, and a single cell may have items of its own.
// Every cell has a value (for a check cell "1" or "0"; for a list cell the
// item's value), a read-only state and a back colour. Texts are CP932.
//
// What a user types passes the column's rule: the text is cut to the byte
// limit without splitting a character, and a text the rule does not accept
// is refused and leaves the cell as it was.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/view.h"

namespace fw {

enum class CellKind { Check, Text, List };

struct ListItem {
    std::string display;
    std::string value;
    friend bool operator==(const ListItem&, const ListItem&) = default;
};

// Items whose display text is their value.
std::vector<ListItem> plain_items(const std::vector<std::string>& texts);

// A table of string columns, to bind to a list column.
class DataTable {
public:
    explicit DataTable(std::string name, std::vector<std::string> columns = {})
        : name_(std::move(name)), columns_(std::move(columns)) {}

    const std::string& Name() const { return name_; }
    void AddColumn(std::string name) { columns_.push_back(std::move(name)); }
    const std::vector<std::string>& Columns() const { return columns_; }
    int ColumnIndex(std::string_view name) const;
    // A row of values in column order.
    void AddRow(std::vector<std::string> values);
    int RowCount() const { return static_cast<int>(rows_.size()); }
    std::string Value(int row, std::string_view column) const;

private:
    std::string name_;
    std::vector<std::string> columns_;
    std::vector<std::vector<std::string>> rows_;
};

// What typing into a cell of a column may give.
struct CellRule {
    std::size_t max_bytes = 0;  // 0: no limit
    std::function<bool(std::string_view)> accepts;  // empty: any text
};

struct GridColumn {
    CellKind kind = CellKind::Text;
    std::string name;
    std::string heading;
    int width_chars = 0;
    bool visible = true;
    bool read_only = false;
    bool numeric = false;  // sorts as integer numbers
    int display_index = 0;
    CellRule rule;
    std::vector<ListItem> items;  // a list column's items, unless bound
    std::shared_ptr<const DataTable> table;
    std::string value_member;
    std::string display_member;
};

struct GridCell {
    std::string value;
    std::optional<std::vector<ListItem>> items;  // the cell's own items
    bool read_only = false;
    Color back = White;
};

class GridView : public View {
public:
    GridView(Form& form, std::string name, View* parent);

    // ---- columns ----
    int AddColumn(CellKind kind, std::string name, std::string heading, int width_chars = 0);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    // -1 when there is no such column.
    int ColumnIndex(std::string_view name) const;
    const GridColumn& Column(int column) const;
    void SetColumnVisible(int column, bool visible);
    void SetColumnHeading(int column, std::string heading);
    void SetColumnReadOnly(int column, bool read_only);
    void SetColumnRule(int column, CellRule rule);
    void SetColumnNumeric(int column, bool numeric);
    void SetColumnItems(int column, std::vector<ListItem> items);
    // Binds a list column to a table: its items are the table's rows.
    void BindColumn(int column, std::shared_ptr<const DataTable> table, std::string value_member,
                    std::string display_member);
    // Moves the column to display position `position`; the others keep
    // their order.
    void SetDisplayIndex(int column, int position);
    int DisplayIndex(int column) const;
    // The columns in display order.
    std::vector<int> DisplayOrder() const;

    // ---- rows ----
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Adds an empty row; returns its index.
    int AddRow();
    void ClearRows();
    void SetRowCount(int count);

    // ---- cells (by column index or name) ----
    // Outside the grid: an empty value, and setters do nothing.
    std::string Value(int row, int column) const;
    std::string Value(int row, std::string_view column) const { return Value(row, ColumnIndex(column)); }
    void SetValue(int row, int column, std::string value);
    void SetValue(int row, std::string_view column, std::string value) { SetValue(row, ColumnIndex(column), std::move(value)); }
    bool Checked(int row, int column) const { return Value(row, column) == "1"; }
    void SetChecked(int row, int column, bool checked) { SetValue(row, column, checked ? "1" : "0"); }
    // The items that a list cell offers: its own, else the column's.
    std::vector<ListItem> Items(int row, int column) const;
    void SetItems(int row, int column, std::vector<ListItem> items);
    // What the cell shows: a list cell the display text of its value's item
    // (empty when no item has the value), any other cell its value.
    std::string DisplayText(int row, int column) const;
    bool ReadOnly(int row, int column) const;
    void SetReadOnly(int row, int column, bool read_only);
    Color BackColor(int row, int column) const;
    void SetBackColor(int row, int column, Color color);

    // A whole row's cells, to keep and put back (a kept search hit).
    std::vector<GridCell> Row(int row) const;
    // Puts kept cells into a row; cells beyond the columns are dropped.
    void SetRow(int row, std::vector<GridCell> cells);

    // Sorts the rows by a column (stable); an integer column by number.
    void Sort(int column, bool ascending = true);
    // Scrolls so that row 0 is the first shown.
    void ScrollToTop();
    int FirstDisplayedRow() const { return first_displayed_; }
    void SetFirstDisplayedRow(int row);
    // Changes while suspended reach the screen at ResumeLayout.
    void SuspendLayout();
    void ResumeLayout();
    bool LayoutSuspended() const { return suspended_ > 0; }
    void Refresh() { changed(ViewChange::Repaint); }

    // The user changed a cell's value (EventArgs row and column).
    Event CellValueChanged;

    // What the user did. False, with the reason, when the grid refused it.
    bool user_type(int row, int column, std::string_view cp932, std::string* why = nullptr);
    bool user_check(int row, int column, bool checked, std::string* why = nullptr);
    bool user_choose(int row, int column, int item, std::string* why = nullptr);

    std::string describe() const override;

private:
    bool valid(int row, int column) const;
    const GridCell* cell(int row, int column) const;
    GridCell* cell(int row, int column);
    // The items a list cell offers: its own, else its column's.
    const std::vector<ListItem>& items_of(const GridCell& c, int column) const;
    bool user_can(int row, int column, CellKind kind, std::string* why) const;
    void user_set(int row, int column, std::string value);
    void rows_changed();

    std::vector<GridColumn> columns_;
    std::vector<std::vector<GridCell>> rows_;
    int first_displayed_ = 0;
    int suspended_ = 0;
    bool pending_ = false;
};

}  // namespace fw
