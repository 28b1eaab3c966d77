/*
 * Builds the Qt widgets for a form's views and carries changes both ways between them. build_form
 * groups the views by parent and makes their widgets recursively, entering each in a registry
 * keyed by the view's address. apply_view looks a widget up there to show a change of the view,
 * while the signal handlers pass the user's input to the view's user_ functions. Filling a tree or
 * a grid blocks the widget's signals, so that it is not taken for input. The widgets of one form
 * share a flag that forget_form clears; handlers and queued calls test it before they touch a
 * view.
 */
#include "framework/qt/qt_views.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <vector>

#include "framework/form.h"
#include "framework/grid.h"
#include "framework/page.h"
#include "framework/text.h"
#include "framework/tree.h"

namespace fw::qt {

namespace {

// QString::fromStdString reads UTF-8, so the CP932 text has to go through shown_text first.
QString q(std::string_view cp932) { return QString::fromStdString(shown_text(cp932)); }

// Whether the form of a widget's signals is still there.
using Alive = std::shared_ptr<bool>;

// Covers both orders of destruction: the QPointer turns null when Qt deletes the widget, and the
// flag turns false when the form goes first.
struct Entry {
    QPointer<QWidget> widget;
    Alive alive;
    // True from the moment a grid's row refill is queued until it starts, so that many cell
    // changes in one event cost one refill.
    bool refresh_queued = false;
};

// The keys are plain addresses and own nothing. forget_form has to remove them, or a later view at
// the same address would find an old entry.
std::map<const View*, Entry>& registry() {
    static std::map<const View*, Entry> r;
    return r;
}

// An entry whose widget Qt has already deleted counts as missing, so callers can use the widget
// without testing it.
Entry* entry_of(const View& v) {
    auto it = registry().find(&v);
    return it == registry().end() || !it->second.widget ? nullptr : &it->second;
}

// ---- trees ----

void fill_tree(QTreeWidget* w, const TreeView& tree) {
    // Clearing the tree and setting its current item would emit itemSelectionChanged, and the
    // handler connected in make would report that to the tree as a choice by the user.
    QSignalBlocker block(w);
    w->clear();
    QTreeWidgetItem* current = nullptr;
    // A lambda cannot call itself by name, so it is handed to itself as the first argument. Each
    // item is made before its children, which need it as their parent.
    auto add = [&](auto& self, const TreeNode& node, QTreeWidgetItem* parent) -> void {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(w);
        item->setText(0, q(node.Text()));
        // The item carries its node's address: select_in_tree compares it and the selection
        // handler casts it back to a TreeNode. It must not outlive the node, so a change of the
        // nodes needs a refill.
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
        if (&node == tree.SelectedNode()) current = item;
        for (int i = 0; i < node.Count(); ++i) self(self, *node.Node(i), item);
    };
    for (int i = 0; i < tree.Count(); ++i) add(add, *tree.Node(i), nullptr);
    w->expandAll();
    w->setCurrentItem(current);
    // Qt keeps the current item and the selection apart, so with no selected node both are
    // cleared.
    if (!current) w->clearSelection();
}

// Moves the selection without rebuilding the items, so branches the user has folded are not all
// opened again as in fill_tree. With no selected node the search is for address 0, which no item
// carries, and the selection is cleared.
void select_in_tree(QTreeWidget* w, const TreeView& tree) {
    QSignalBlocker block(w);
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(w); *it && !found; ++it) {
        if ((*it)->data(0, Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(tree.SelectedNode())) found = *it;
    }
    w->setCurrentItem(found);
    if (!found) w->clearSelection();
}

// ---- grids ----

QTableWidgetItem* make_item(const GridView& g, int row, int col) {
    // The item belongs to no table yet. setItem in the callers takes ownership and deletes the
    // item that was in the cell before.
    auto* item = new QTableWidgetItem();
    const GridColumn& c = g.Column(col);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (c.kind == CellKind::Check) {
        // Without this flag the box is still drawn from its check state, but a click does not
        // change it.
        if (!g.ReadOnly(row, col)) flags |= Qt::ItemIsUserCheckable;
        item->setCheckState(g.Checked(row, col) ? Qt::Checked : Qt::Unchecked);
    } else {
        item->setText(q(g.DisplayText(row, col)));
        if (!g.ReadOnly(row, col)) flags |= Qt::ItemIsEditable;
    }
    // Replaces the default flags of a new item, which would allow editing whatever ReadOnly says.
    item->setFlags(flags);
    const Color back = g.BackColor(row, col);
    // A white cell gets no brush of its own and keeps the table's normal background.
    if (back != White) item->setBackground(QColor::fromRgb(back.rgb));
    return item;
}

void fill_columns(QTableWidget* w, const GridView& g) {
    QSignalBlocker block(w);
    w->setColumnCount(g.ColumnCount());
    QStringList headings;
    for (int c = 0; c < g.ColumnCount(); ++c) headings << q(g.Column(c).heading);
    w->setHorizontalHeaderLabels(headings);
    const int char_w = w->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QHeaderView* header = w->horizontalHeader();
    const std::vector<int> order = g.DisplayOrder();
    for (int pos = 0; pos < static_cast<int>(order.size()); ++pos) {
        const int col = order[static_cast<std::size_t>(pos)];
        // moveSection takes visual positions. Working from the left, the places before pos are
        // final and the wanted column is still at pos or to its right, so no finished place is
        // disturbed. For the order 2, 0, 1 column 2 moves from place 2 to 0, and the other two are
        // then already in place.
        header->moveSection(header->visualIndex(col), pos);
    }
    for (int c = 0; c < g.ColumnCount(); ++c) {
        w->setColumnHidden(c, !g.Column(c).visible);
        // Widths are counted in digits, plus 16 pixels of room: 10 characters at 7 pixels each
        // give 86. A width of 0 or less leaves Qt's own width.
        if (g.Column(c).width_chars > 0) w->setColumnWidth(c, g.Column(c).width_chars * char_w + 16);
    }
}

void fill_rows(QTableWidget* w, const GridView& g) {
    QSignalBlocker block(w);
    // Catches a changed column count before items are put into columns the table does not have
    // yet.
    if (w->columnCount() != g.ColumnCount()) fill_columns(w, g);
    w->setRowCount(g.RowCount());
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColumnCount(); ++c) w->setItem(r, c, make_item(g, r, c));
    }
}

// setItem emits itemChanged, whose handler calls this function again; the blocker breaks that
// loop.
void refresh_cell(QTableWidget* w, const GridView& g, int row, int col) {
    QSignalBlocker block(w);
    w->setItem(row, col, make_item(g, row, col));
}

// Drop-down editor of a list cell with the cell's own items.
class ListDelegate : public QStyledItemDelegate {
public:
    ListDelegate(GridView& grid, Alive alive, QObject* parent) : QStyledItemDelegate(parent), grid_(grid), alive_(std::move(alive)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* combo = new QComboBox(parent);
        // grid_ may be gone by now, so the editor stays empty instead of asking for the items.
        if (!*alive_) return combo;
        for (const ListItem& item : grid_.Items(index.row(), index.column())) combo->addItem(q(item.display));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        if (!*alive_) return;
        // The grid stores a value while the box shows display texts, so the entry is found by
        // value. If two items share the value the later one wins; if none has it, the box stays on
        // its first item, which addItem made current.
        const std::string value = grid_.Value(index.row(), index.column());
        const std::vector<ListItem> items = grid_.Items(index.row(), index.column());
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[static_cast<std::size_t>(i)].value == value) combo->setCurrentIndex(i);
        }
    }
    // Nothing is written to the Qt model. The chosen index goes to the grid, -1 if the box has no
    // items, and the cell is then rebuilt from what the grid holds.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        if (!*alive_) return;
        grid_.user_choose(index.row(), index.column(), static_cast<QComboBox*>(editor)->currentIndex());
        if (auto* table = qobject_cast<QTableWidget*>(parent())) refresh_cell(table, grid_, index.row(), index.column());
    }

private:
    GridView& grid_;
    Alive alive_;
};

QTableWidget* make_grid(GridView& g, const Alive& alive, QWidget* parent) {
    auto* w = new QTableWidget(parent);
    w->verticalHeader()->setVisible(false);
    w->horizontalHeader()->setSectionsMovable(true);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->setSortingEnabled(false);
    // setItemDelegateForColumn takes no ownership, so the table is made the parent. setModelData
    // also finds the table through that parent.
    auto* lists = new ListDelegate(g, alive, w);
    for (int c = 0; c < g.ColumnCount(); ++c) {
        if (g.Column(c).kind == CellKind::List) w->setItemDelegateForColumn(c, lists);
    }
    // The fills block signals, so this runs for edits made in the table. List cells match neither
    // branch, because ListDelegate passes their choice to the grid itself.
    QObject::connect(w, &QTableWidget::itemChanged, w, [&g, alive, w](QTableWidgetItem* item) {
        if (!*alive) return;
        // Row and column are copied first, since refresh_cell deletes this item and it must not be
        // used afterwards.
        const int row = item->row(), col = item->column();
        if (g.Column(col).kind == CellKind::Check) g.user_check(row, col, item->checkState() == Qt::Checked);
        else if (g.Column(col).kind == CellKind::Text) g.user_type(row, col, typed_text(item->text().toStdString()));
        // The grid holds the value: show what it kept (a refused or cut text).
        refresh_cell(w, g, row, col);
    });
    fill_columns(w, g);
    fill_rows(w, g);
    return w;
}

// ---- splitter ----

class SplitterWatch : public QObject {
public:
    SplitterWatch(Splitter& s, Alive alive, QSplitter* w) : QObject(w), s_(s), alive_(std::move(alive)) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::Resize && *alive_) {
            auto* w = static_cast<QSplitter*>(obj);
            // Has to be tested against the old width, before user_resize passes on the new one. At
            // a width of 1000, a distance of 995 or more means that the second pane is hidden.
            const bool hidden = s_.SplitterDistance() >= s_.Width() - 5;
            s_.user_resize(w->width());
            // The table stays hidden when the window grows.
            if (hidden) s_.SetSplitterDistance(s_.Width() - 5);
            apply_view(s_, ViewChange::Splitter);
        }
        // The filter runs before the splitter's own resize handling, which false lets through. The
        // splitter's width is already the new one.
        return false;
    }

private:
    Splitter& s_;
    Alive alive_;
};

// ---- building ----

QWidget* make(View& v, const std::map<const View*, std::vector<View*>>& children, const Alive& alive, QWidget* parent);

// Trees and grids take the room that is left, and so do the containers
// that hold one; buttons, texts and lists keep their natural size.
bool grows(const View& v, const std::map<const View*, std::vector<View*>>& children) {
    if (dynamic_cast<const GridView*>(&v) || dynamic_cast<const TreeView*>(&v)) return true;
    auto it = children.find(&v);
    if (it == children.end()) return false;
    for (const View* child : it->second) {
        if (grows(*child, children)) return true;
    }
    return false;
}

void add_children(View& v, QWidget* w, QBoxLayout* layout, const std::map<const View*, std::vector<View*>>& children,
                  const Alive& alive) {
    auto it = children.find(&v);
    if (it == children.end()) return;
    for (View* child : it->second) layout->addWidget(make(*child, children, alive, w), grows(*child, children) ? 1 : 0);
    // The spacer takes the room that no growing child claims, so a row of buttons stays packed at
    // the left.
    if (auto* row = qobject_cast<QHBoxLayout*>(layout); row && !dynamic_cast<Splitter*>(&v)) row->addStretch(0);
}

// The widget class follows from the view's dynamic type. apply_view makes the same tests and then
// uses static_cast, so both must agree on the class for each kind. Handlers hold the view as a raw
// pointer, guarded by their own copy of the flag, and their connections end with the widget.
QWidget* make(View& v, const std::map<const View*, std::vector<View*>>& children, const Alive& alive, QWidget* parent) {
    QWidget* w = nullptr;
    if (auto* b = dynamic_cast<Button*>(&v)) {
        auto* pb = new QPushButton(q(b->Text()), parent);
        // Push buttons in a QDialog are auto-default, so Enter in another control could click one.
        pb->setAutoDefault(false);
        QObject::connect(pb, &QPushButton::clicked, pb, [b, alive] {
            if (*alive) b->user_click();
        });
        w = pb;
    } else if (auto* t = dynamic_cast<StaticText*>(&v)) {
        auto* l = new QLabel(q(crlf_to_lf(t->Text())), parent);
        // QLabel would otherwise treat a text that looks like markup as rich text.
        l->setTextFormat(Qt::PlainText);
        w = l;
    } else if (auto* c = dynamic_cast<ComboList*>(&v)) {
        auto* cb = new QComboBox(parent);
        for (const std::string& item : c->Items()) cb->addItem(q(item));
        cb->setCurrentIndex(c->SelectedIndex());
        // activated is emitted for a choice by the user and not for setCurrentIndex, so apply_view
        // cannot set it off.
        QObject::connect(cb, &QComboBox::activated, cb, [c, alive](int index) {
            if (*alive) c->user_select(index);
        });
        w = cb;
    } else if (auto* tree = dynamic_cast<TreeView*>(&v)) {
        auto* tw = new QTreeWidget(parent);
        tw->setHeaderHidden(true);
        tw->setMinimumWidth(280);
        fill_tree(tw, *tree);
        QObject::connect(tw, &QTreeWidget::itemSelectionChanged, tw, [tree, tw, alive] {
            if (!*alive) return;
            // The signal names no item, so the selection is read back; an empty one reaches the
            // tree as nullptr.
            QList<QTreeWidgetItem*> sel = tw->selectedItems();
            auto* node = sel.isEmpty() ? nullptr : reinterpret_cast<TreeNode*>(sel.front()->data(0, Qt::UserRole).value<quintptr>());
            tree->user_select(node);
        });
        w = tw;
    } else if (auto* g = dynamic_cast<GridView*>(&v)) {
        w = make_grid(*g, alive, parent);
    } else if (auto* s = dynamic_cast<Splitter*>(&v)) {
        auto* sw = new QSplitter(Qt::Horizontal, parent);
        // A size of 0 from apply_view hides a pane only if the pane may collapse.
        sw->setChildrenCollapsible(true);
        // The order matters: apply_view gives the first size to Panel1 and the second to Panel2.
        sw->addWidget(make(s->Panel1, children, alive, sw));
        sw->addWidget(make(s->Panel2, children, alive, sw));
        QObject::connect(sw, &QSplitter::splitterMoved, sw, [s, alive](int pos, int) {
            if (*alive) s->user_move(pos);
        });
        // The splitter becomes its parent and deletes it, so the pointer need not be kept.
        new SplitterWatch(*s, alive, sw);
        w = sw;
    } else if (auto* p = dynamic_cast<Page*>(&v)) {
        w = new QWidget(parent);
        QBoxLayout* layout = p->flow() == Page::Flow::Row ? static_cast<QBoxLayout*>(new QHBoxLayout(w)) : new QVBoxLayout(w);
        layout->setContentsMargins(2, 2, 2, 2);
        add_children(v, w, layout, children, alive);
    } else {
        w = new QWidget(parent);
    }
    w->setObjectName(QString::fromStdString(v.Name()));
    w->setEnabled(v.Enabled());
    // An explicit hide lasts when the parent is shown. A visible view needs no call, since its
    // widget appears with its parent.
    if (!v.Visible()) w->setVisible(false);
    registry()[&v] = Entry{w, alive, false};
    return w;
}

}  // namespace

void build_form(Form& form, QDialog* window) {
    auto alive = std::make_shared<bool>(true);
    std::map<const View*, std::vector<View*>> children;
    // Within a parent the views keep the order of form.views(), which becomes their order in the
    // layout. Those without a parent are filed under nullptr and go straight into the window.
    for (View* v : form.views()) children[v->parent()].push_back(v);
    auto* layout = qobject_cast<QBoxLayout*>(window->layout());
    if (!layout) layout = new QVBoxLayout(window);
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    for (View* v : children[nullptr]) layout->addWidget(make(*v, children, alive, window), 1);
    window->resize(1200, 720);
    // Comes last because apply_view needs the splitter's registry entry and both of its panes.
    for (View* v : form.views()) {
        if (auto* s = dynamic_cast<Splitter*>(v)) apply_view(*s, ViewChange::Splitter);
    }
}

// Needs the views to exist still, as it reads form.views(). The flag is shared, so clearing it
// once silences the whole form, and handlers keep it in existence after the entries are erased.
// The widgets themselves are not deleted here.
void forget_form(const Form& form) {
    for (const View* v : form.views()) {
        auto it = registry().find(v);
        if (it == registry().end()) continue;
        *it->second.alive = false;
        registry().erase(it);
    }
}

QWidget* view_widget(const View& view) {
    Entry* e = entry_of(view);
    return e ? e->widget.data() : nullptr;
}

void apply_view(View& view, ViewChange change) {
    Entry* e = entry_of(view);
    // A view can change before its widget is made or after forget_form. Dropping the change is
    // enough, since make reads the view's state when it runs.
    if (!e) return;
    QWidget* w = e->widget;
    switch (change) {
    case ViewChange::Enabled: w->setEnabled(view.Enabled()); return;
    case ViewChange::Visible: w->setVisible(view.Visible()); return;
    case ViewChange::Repaint: w->update(); return;
    default: break;
    }
    if (auto* b = dynamic_cast<Button*>(&view)) {
        static_cast<QPushButton*>(w)->setText(q(b->Text()));
    } else if (auto* t = dynamic_cast<StaticText*>(&view)) {
        static_cast<QLabel*>(w)->setText(q(crlf_to_lf(t->Text())));
    } else if (auto* c = dynamic_cast<ComboList*>(&view)) {
        auto* cb = static_cast<QComboBox*>(w);
        QSignalBlocker block(cb);
        if (change == ViewChange::Items) {
            cb->clear();
            for (const std::string& item : c->Items()) cb->addItem(q(item));
        }
        // Needed after a refill too, because clear and addItem move the current index.
        cb->setCurrentIndex(c->SelectedIndex());
    } else if (auto* tree = dynamic_cast<TreeView*>(&view)) {
        if (change == ViewChange::Nodes) fill_tree(static_cast<QTreeWidget*>(w), *tree);
        else select_in_tree(static_cast<QTreeWidget*>(w), *tree);
    } else if (auto* g = dynamic_cast<GridView*>(&view)) {
        auto* table = static_cast<QTableWidget*>(w);
        if (change == ViewChange::Scroll) {
            // item() gives nullptr for a row whose refill is still queued, and the table then
            // stays where it is.
            if (g->FirstDisplayedRow() == 0) table->scrollToTop();
            else if (QTableWidgetItem* item = table->item(g->FirstDisplayedRow(), 0)) table->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return;
        }
        if (change == ViewChange::Columns) fill_columns(table, *g);
        // Rows are redrawn once, after the handler that changed them.
        if (e->refresh_queued) return;
        e->refresh_queued = true;
        // The entry is looked up again because the old one may have been erased meanwhile. Its
        // mark is cleared before the fill, so a later change can queue another. With the table as
        // context, Qt drops the call if the table is deleted first.
        QTimer::singleShot(0, table, [g, alive = e->alive] {
            if (!*alive) return;
            Entry* again = entry_of(*g);
            if (!again) return;
            again->refresh_queued = false;
            fill_rows(static_cast<QTableWidget*>(again->widget.data()), *g);
        });
    } else if (auto* s = dynamic_cast<Splitter*>(&view)) {
        auto* sw = static_cast<QSplitter*>(w);
        QSignalBlocker block(sw);
        // The widget can still be narrower than the view's width before it is laid out, so the
        // larger one counts. With a total of 1000, a distance of 700 leaves 300 for the second
        // pane; 995 leaves 5, which becomes 0 below.
        const int total = std::max(sw->width(), s->Width());
        int second = std::max(total - s->SplitterDistance(), 0);
        // A pane narrower than the bar collapses; Qt would widen it to its
        // smallest layout instead.
        if (second <= sw->handleWidth() + 5) second = 0;
        sw->setSizes({s->SplitterDistance(), second});
    }
}

}  // namespace fw::qt
