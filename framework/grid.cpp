/*
 * Holds a grid's columns, rows and cells in memory and tells the view about changes through
 * changed(). A row keeps one cell per column, in the order the columns were added, while the order
 * on screen lives in display_index alone. The program's setters write straight to the cells; the
 * user_ methods first ask user_can and then go through user_set, which also raises
 * CellValueChanged. Changes to rows and cells are reported by rows_changed, which holds them back
 * between SuspendLayout and ResumeLayout.
 */
#include "framework/grid.h"

#include <algorithm>
#include <charconv>

#include "framework/text.h"

namespace fw {

std::vector<ListItem> plain_items(const std::vector<std::string>& texts) {
    std::vector<ListItem> items;
    items.reserve(texts.size());
    for (const std::string& t : texts) items.push_back({t, t});
    return items;
}

int DataTable::ColumnIndex(std::string_view name) const {
    auto it = std::find(columns_.begin(), columns_.end(), name);
    return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

void DataTable::AddRow(std::vector<std::string> values) {
    // Fits the row to the columns known now: with three columns, {"a"} becomes {"a", "", ""}, and
    // a fourth value would be dropped.
    values.resize(columns_.size());
    rows_.push_back(std::move(values));
}

std::string DataTable::Value(int row, std::string_view column) const {
    const int c = ColumnIndex(column);
    if (row < 0 || row >= RowCount() || c < 0) return {};
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
}

namespace {

// A new cell of a column: a check cell unticked, any other empty.
GridCell blank_cell(CellKind kind) { return GridCell{kind == CellKind::Check ? "0" : "", {}, false, White}; }

}  // namespace

GridView::GridView(Form& form, std::string name, View* parent) : View(form, std::move(name), parent) {}

int GridView::AddColumn(CellKind kind, std::string name, std::string heading, int width_chars) {
    GridColumn c;
    c.kind = kind;
    c.name = std::move(name);
    c.heading = std::move(heading);
    c.width_chars = width_chars;
    // Taken before the push, so the new column gets the last position: the third column added gets
    // 2.
    c.display_index = ColumnCount();
    columns_.push_back(std::move(c));
    // Rows that already exist grow by one cell too. valid() checks a column against ColumnCount()
    // and not against the row's own size, so the two must stay equal.
    for (auto& row : rows_) row.push_back(blank_cell(kind));
    changed(ViewChange::Columns);
    return ColumnCount() - 1;
}

int GridView::ColumnIndex(std::string_view name) const {
    for (int i = 0; i < ColumnCount(); ++i) {
        if (columns_[static_cast<std::size_t>(i)].name == name) return i;
    }
    return -1;
}

// A bad index yields a shared default column (visible, text, no items) instead of failing, so
// callers can read a property without a check of their own. A reference to a real column does not
// outlive the next AddColumn, which may move the vector's storage.
const GridColumn& GridView::Column(int column) const {
    static const GridColumn none;
    return column >= 0 && column < ColumnCount() ? columns_[static_cast<std::size_t>(column)] : none;
}

void GridView::SetColumnVisible(int column, bool visible) {
    if (column < 0 || column >= ColumnCount() || Column(column).visible == visible) return;
    columns_[static_cast<std::size_t>(column)].visible = visible;
    changed(ViewChange::Columns);
}

void GridView::SetColumnHeading(int column, std::string heading) {
    if (column < 0 || column >= ColumnCount()) return;
    columns_[static_cast<std::size_t>(column)].heading = std::move(heading);
    changed(ViewChange::Columns);
}

void GridView::SetColumnReadOnly(int column, bool read_only) {
    if (column >= 0 && column < ColumnCount()) columns_[static_cast<std::size_t>(column)].read_only = read_only;
}

void GridView::SetColumnRule(int column, CellRule rule) {
    if (column >= 0 && column < ColumnCount()) columns_[static_cast<std::size_t>(column)].rule = std::move(rule);
}

void GridView::SetColumnNumeric(int column, bool numeric) {
    if (column >= 0 && column < ColumnCount()) columns_[static_cast<std::size_t>(column)].numeric = numeric;
}

void GridView::SetColumnItems(int column, std::vector<ListItem> items) {
    if (column < 0 || column >= ColumnCount()) return;
    GridColumn& c = columns_[static_cast<std::size_t>(column)];
    c.items = std::move(items);
    // The items given here replace a binding, so the table is let go.
    c.table.reset();
    rows_changed();
}

// Copies the table's display and value texts into the column's items at the time of the call. Rows
// added to the table later do not show up until the column is bound again. A null table, or a
// member name the table lacks, leaves the list empty.
void GridView::BindColumn(int column, std::shared_ptr<const DataTable> table, std::string value_member,
                          std::string display_member) {
    if (column < 0 || column >= ColumnCount()) return;
    GridColumn& c = columns_[static_cast<std::size_t>(column)];
    c.items.clear();
    if (table) {
        const int vi = table->ColumnIndex(value_member), di = table->ColumnIndex(display_member);
        for (int r = 0; vi >= 0 && di >= 0 && r < table->RowCount(); ++r) {
            c.items.push_back({table->Value(r, display_member), table->Value(r, value_member)});
        }
    }
    c.table = std::move(table);
    c.value_member = std::move(value_member);
    c.display_member = std::move(display_member);
    rows_changed();
}

// Takes the column out of the current order, puts it back at the wanted place and numbers the
// result anew. Moving column 0 to position 2 in 0,1,2,3 gives 1,2,3, then 1,2,0,3, so column 0
// gets display index 2 and columns 1 and 2 get 0 and 1.
void GridView::SetDisplayIndex(int column, int position) {
    if (column < 0 || column >= ColumnCount()) return;
    std::vector<int> order = DisplayOrder();
    std::erase(order, column);
    // The order is one shorter here, so its size is the last possible position: with four columns,
    // 9 becomes 3.
    position = std::clamp(position, 0, static_cast<int>(order.size()));
    order.insert(order.begin() + position, column);
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        columns_[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])].display_index = i;
    }
    changed(ViewChange::Columns);
}

int GridView::DisplayIndex(int column) const { return Column(column).display_index; }

// Sorts column indexes by their display_index. The indexes stored in cells, rules and events stay
// the same when columns are moved; this list is the translation for drawing.
std::vector<int> GridView::DisplayOrder() const {
    std::vector<int> order(columns_.size());
    for (int i = 0; i < ColumnCount(); ++i) order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return DisplayIndex(a) < DisplayIndex(b); });
    return order;
}

int GridView::AddRow() {
    std::vector<GridCell> row;
    row.reserve(columns_.size());
    for (const GridColumn& c : columns_) row.push_back(blank_cell(c.kind));
    rows_.push_back(std::move(row));
    rows_changed();
    return RowCount() - 1;
}

void GridView::ClearRows() {
    rows_.clear();
    first_displayed_ = 0;
    rows_changed();
}

// Cuts rows from the end or adds blank ones until the count fits; a negative count means 0.
// Growing reports a change per added row unless the layout is suspended.
void GridView::SetRowCount(int count) {
    count = std::max(count, 0);
    if (count < RowCount()) {
        rows_.resize(static_cast<std::size_t>(count));
        // The scroll position must stay on a row that exists: going from 10 rows with row 8 on top
        // to 5 rows gives min(8, 4) = 4, and going to no rows gives 0.
        first_displayed_ = std::min(first_displayed_, std::max(count - 1, 0));
        rows_changed();
    }
    while (RowCount() < count) AddRow();
}

bool GridView::valid(int row, int column) const {
    return row >= 0 && row < RowCount() && column >= 0 && column < ColumnCount();
}

// Null outside the grid, which the getters and setters turn into a default result or no action.
// The pointer holds until rows are added, removed, replaced or sorted.
const GridCell* GridView::cell(int row, int column) const {
    return valid(row, column) ? &rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : nullptr;
}

GridCell* GridView::cell(int row, int column) {
    return valid(row, column) ? &rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : nullptr;
}

std::string GridView::Value(int row, int column) const {
    const GridCell* c = cell(row, column);
    return c ? c->value : std::string();
}

// A change by the program raises no CellValueChanged, so a handler of that event can call this
// without setting itself off again.
void GridView::SetValue(int row, int column, std::string value) {
    GridCell* c = cell(row, column);
    if (!c || c->value == value) return;
    c->value = std::move(value);
    rows_changed();
}

// An own list counts even when it is empty: such a cell offers nothing and does not fall back to
// the column's items.
const std::vector<ListItem>& GridView::items_of(const GridCell& c, int column) const {
    return c.items ? *c.items : Column(column).items;
}

std::vector<ListItem> GridView::Items(int row, int column) const {
    const GridCell* c = cell(row, column);
    if (!c) return {};
    return items_of(*c, column);
}

void GridView::SetItems(int row, int column, std::vector<ListItem> items) {
    GridCell* c = cell(row, column);
    if (!c) return;
    c->items = std::move(items);
    rows_changed();
}

std::string GridView::DisplayText(int row, int column) const {
    const GridCell* c = cell(row, column);
    if (!c) return {};
    if (Column(column).kind != CellKind::List) return c->value;
    // The first item with the value wins when several share it. With items {"One", "1"} and
    // {"Two", "2"}, the value "2" shows "Two" and "3" shows nothing, although the cell keeps the
    // value.
    for (const ListItem& item : items_of(*c, column)) {
        if (item.value == c->value) return item.display;
    }
    return {};
}

bool GridView::ReadOnly(int row, int column) const {
    const GridCell* c = cell(row, column);
    // Either the cell or its column can lock it, so clearing the cell's flag does not open a
    // read-only column. Outside the grid the result is false, which is why user_can tests the
    // position first.
    return c && (c->read_only || Column(column).read_only);
}

void GridView::SetReadOnly(int row, int column, bool read_only) {
    GridCell* c = cell(row, column);
    if (!c || c->read_only == read_only) return;
    c->read_only = read_only;
    rows_changed();
}

Color GridView::BackColor(int row, int column) const {
    const GridCell* c = cell(row, column);
    return c ? c->back : White;
}

void GridView::SetBackColor(int row, int column, Color color) {
    GridCell* c = cell(row, column);
    if (!c || c->back == color) return;
    c->back = color;
    rows_changed();
}

std::vector<GridCell> GridView::Row(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return rows_[static_cast<std::size_t>(row)];
}

void GridView::SetRow(int row, std::vector<GridCell> cells) {
    if (row < 0 || row >= RowCount()) return;
    auto& target = rows_[static_cast<std::size_t>(row)];
    // Missing cells are filled with default ones, whose value is empty even in a check column;
    // Checked reads that as unticked.
    cells.resize(target.size());
    target = std::move(cells);
    rows_changed();
}

namespace {

// Integer value of a cell for sorting; texts that are no number sort first.
long long number_of(const std::string& text, bool& is_number) {
    // Leading spaces are skipped because from_chars does not accept them.
    long long v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && *first == ' ') ++first;
    auto [end, ec] = std::from_chars(first, last, v);
    // The whole rest must be digits with an optional minus: " 12" counts as 12, while "12a", an
    // empty text and a number too large for long long do not count as numbers.
    is_number = ec == std::errc() && end == last;
    return is_number ? v : 0;
}

}  // namespace

// Reorders the rows themselves, so row indexes kept from before point to other rows afterwards.
// The scroll position stays at the same index.
void GridView::Sort(int column, bool ascending) {
    if (column < 0 || column >= ColumnCount()) return;
    const bool numeric = Column(column).numeric;
    const auto c = static_cast<std::size_t>(column);
    auto less = [&](const std::vector<GridCell>& a, const std::vector<GridCell>& b) {
        if (numeric) {
            bool an = false, bn = false;
            const long long av = number_of(a[c].value, an), bv = number_of(b[c].value, bn);
            // One is a number and the other is not: the text goes first, so blanks lead in
            // ascending order.
            if (an != bn) return !an;
            if (an && av != bv) return av < bv;
            // Equal numbers such as "7" and " 7" must tie. Falling through to the text comparison
            // would order them by their spaces and break up the order they had.
            if (an) return false;
        }
        return a[c].value < b[c].value;
    };
    // Descending order swaps the arguments rather than negating the result. A negated less would
    // put equal rows before each other, which the sort does not allow; swapped, they keep their
    // order in both directions.
    if (ascending) std::stable_sort(rows_.begin(), rows_.end(), less);
    else std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) { return less(b, a); });
    rows_changed();
}

void GridView::ScrollToTop() { SetFirstDisplayedRow(0); }

void GridView::SetFirstDisplayedRow(int row) {
    // Row 0 is accepted even in an empty grid, so ScrollToTop works there. The scroll notice goes
    // out at once, also while the layout is suspended.
    if (row < 0 || (row > 0 && row >= RowCount())) return;
    first_displayed_ = row;
    changed(ViewChange::Scroll);
}

void GridView::SuspendLayout() { ++suspended_; }

// Calls nest: after two SuspendLayout calls the first ResumeLayout does nothing, and the second
// reports a single Rows change for whatever piled up. A surplus call is ignored.
void GridView::ResumeLayout() {
    if (suspended_ == 0 || --suspended_ > 0) return;
    if (pending_) {
        pending_ = false;
        changed(ViewChange::Rows);
    }
}

void GridView::rows_changed() {
    if (suspended_ > 0) pending_ = true;
    else changed(ViewChange::Rows);
}

// Says whether a user could edit this cell in the given way. The position comes first because
// Column() and ReadOnly() give harmless-looking defaults for a bad index. The reason is written
// just on refusal, and why may be null.
bool GridView::user_can(int row, int column, CellKind kind, std::string* why) const {
    auto no = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (!valid(row, column)) return no("no such cell");
    if (!Usable()) return no("the grid cannot be reached");
    if (!Column(column).visible) return no("the column is hidden");
    if (Column(column).kind != kind) return no("the cell is of another kind");
    if (ReadOnly(row, column)) return no("the cell is read-only");
    return true;
}

// Callers must have passed user_can, as the cell pointer is not tested here. The value is stored
// before the event, so handlers read the new one; entering the same value again raises nothing.
void GridView::user_set(int row, int column, std::string value) {
    GridCell* c = cell(row, column);
    if (c->value == value) return;
    c->value = std::move(value);
    rows_changed();
    EventArgs e;
    e.row = row;
    e.column = column;
    CellValueChanged.raise(*this, e);
}

bool GridView::user_type(int row, int column, std::string_view cp932, std::string* why) {
    if (!user_can(row, column, CellKind::Text, why)) return false;
    const CellRule& rule = Column(column).rule;
    std::string text(cp932);
    // The cut comes before accepts, so the rule judges the text that would be stored. With a limit
    // of 5, three two-byte characters shrink to the two that fit whole, 4 bytes.
    if (rule.max_bytes > 0) text.resize(cp932_fit(text, rule.max_bytes));
    if (rule.accepts && !rule.accepts(text)) {
        if (why) *why = "the column does not take this text";
        return false;
    }
    user_set(row, column, std::move(text));
    return true;
}

bool GridView::user_check(int row, int column, bool checked, std::string* why) {
    if (!user_can(row, column, CellKind::Check, why)) return false;
    user_set(row, column, checked ? "1" : "0");
    return true;
}

bool GridView::user_choose(int row, int column, int item, std::string* why) {
    if (!user_can(row, column, CellKind::List, why)) return false;
    const std::vector<ListItem> items = Items(row, column);
    if (item < 0 || item >= static_cast<int>(items.size())) {
        if (why) *why = "the list has no such item";
        return false;
    }
    user_set(row, column, items[static_cast<std::size_t>(item)].value);
    return true;
}

// Writes a heading line and a line per row, in display order and without hidden columns. A ticked
// box followed by a read-only "abc" comes out as "[x] | abc(ro)".
std::string GridView::describe() const {
    std::string out;
    const std::vector<int> order = DisplayOrder();
    bool first_heading = true;
    for (int col : order) {
        if (!Column(col).visible) continue;
        out += (first_heading ? "" : " | ") + Column(col).heading;
        first_heading = false;
    }
    out += "\n";
    for (int r = 0; r < RowCount(); ++r) {
        std::string line;
        bool first = true;
        for (int col : order) {
            if (!Column(col).visible) continue;
            if (!first) line += " | ";
            first = false;
            // A list cell shows its item's display text here, not its stored value.
            line += Column(col).kind == CellKind::Check ? (Checked(r, col) ? "[x]" : "[ ]") : DisplayText(r, col);
            if (ReadOnly(r, col)) line += "(ro)";
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace fw
