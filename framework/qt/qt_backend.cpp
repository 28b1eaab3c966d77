/*
 * Shows the framework's dialogs as Qt widgets. create_window builds a QtDialog with a widget for
 * each control and hands the QtWindow to the dialog; later changes reach the widgets through
 * window_changed and control_changed, and user input goes back through the user_ calls. The
 * dialog's controls hold the state and the widgets mirror it, so programmatic updates block
 * signals where they would return as user input. Signal handlers share a Link that destroy_window
 * empties before the widgets go. Message boxes and file choosers hop to the user-interface thread,
 * and posted messages are delivered from pump and wake.
 */
#include "framework/qt/qt_backend.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QThread>
#include <QTranslator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>
#include <map>
#include <vector>

#include "framework/dialog.h"
#include "framework/form.h"
#include "framework/messages.h"
#include "framework/qt/qt_views.h"
#include "framework/text.h"

namespace fw::qt {

namespace {

// fromStdString reads UTF-8, so CP932 text must pass through shown_text first.
QString q(std::string_view cp932) { return QString::fromStdString(shown_text(cp932)); }

// What the widgets' signals reach: the dialog while its window is open,
// nullptr once it has gone (the widgets themselves are deleted later).
struct Link {
    Dialog* core = nullptr;

    // Handlers look the control up by id at each signal instead of keeping a pointer, so one that
    // fires after the window has closed gets nullptr.
    Control* control(int id) const { return core ? core->GetDlgItem(id) : nullptr; }
};

class QtDialog;

// The Qt side of one open dialog, handed to it by create_window and fetched again with native_of.
struct QtWindow : NativeWindow {
    std::shared_ptr<Link> link = std::make_shared<Link>();
    // Becomes null by itself if Qt deletes the dialog first, for example together with its parent
    // window.
    QPointer<QtDialog> dialog;
    // Filled by lay_out and emptied by destroy_window; the keys are the dialog's own Control
    // objects.
    std::map<const Control*, QWidget*> widgets;
    // Points at the local loop in run_modal while that runs, and is null otherwise.
    QEventLoop* loop = nullptr;
    // The widget whose input hints are currently overridden, with its earlier hints in
    // saved_hints; null when none is.
    QWidget* input_widget = nullptr;
    Qt::InputMethodHints saved_hints;
};

// The cast is unchecked: it relies on the native object having been set by create_window here.
// Null means there is no window.
QtWindow* native_of(const Dialog& d) { return static_cast<QtWindow*>(d.native()); }

bool is_enter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Enter and Escape go to the dialog before the control: PreTranslateKey may
// swallow them; a multi-line edit keeps Enter; otherwise they take their
// ordinary course in the dialog.
class KeyFilter : public QObject {
public:
    KeyFilter(std::shared_ptr<Link> link, QObject* parent) : QObject(parent), link_(std::move(link)) {}

    // keeps_enter lets the control use Enter itself once the dialog has declined it.
    void watch(QWidget* w, int id, bool keeps_enter) {
        ids_[w] = {id, keeps_enter};
        w->installEventFilter(this);
    }

protected:
    // Returning true stops the event before the widget sees it. Focus changes are only reported
    // and then continue as usual.
    bool eventFilter(QObject* obj, QEvent* ev) override {
        Dialog* core = link_->core;
        auto it = ids_.find(obj);
        if (!core || it == ids_.end()) return false;
        if (ev->type() == QEvent::FocusIn) {
            core->user_focus(it->second.first);
            return false;
        }
        if (ev->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        const bool enter = is_enter(ke->key());
        if (!enter && ke->key() != Qt::Key_Escape) return false;
        // Enter or Escape with Ctrl or Alt goes on to the widget; Shift does not matter here.
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const Key key = enter ? Key::Enter : Key::Escape;
        if (core->user_pre_key(key)) return true;
        // Only Enter is left to a multi-line edit, as a line break; Escape there still runs the
        // dialog's default handling.
        if (enter && it->second.second) return false;
        core->user_default_key(key);
        // Consuming the key keeps it from travelling on to QtDialog::keyPressEvent, which would
        // handle it a second time.
        return true;
    }

private:
    std::shared_ptr<Link> link_;
    // Maps each watched widget to its control id and its keeps_enter flag.
    std::map<QObject*, std::pair<int, bool>> ids_;
};

class QtDialog : public QDialog {
public:
    QtDialog(std::shared_ptr<Link> link, QWidget* parent) : QDialog(parent), link_(std::move(link)) {}

protected:
    // Handles Enter and Escape that reach the dialog itself, such as when no watched control has
    // the focus. Accepting them without calling the base class keeps out QDialog's own
    // default-button and reject handling.
    void keyPressEvent(QKeyEvent* e) override {
        Dialog* core = link_->core;
        const bool enter = is_enter(e->key());
        if (core && (enter || e->key() == Qt::Key_Escape)) {
            const Key key = enter ? Key::Enter : Key::Escape;
            if (!core->user_pre_key(key)) core->user_default_key(key);
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // Ignoring the event keeps Qt from hiding the window on its own; user_close leaves the
        // decision to the dialog, and destroy_window removes the window.
        e->ignore();
        if (Dialog* core = link_->core) core->user_close();
    }
    // Escape and the close box reach the dialog through the handlers above.
    void reject() override {}

private:
    std::shared_ptr<Link> link_;
};

// Pixel width of a digit in the widget's font, the unit for widths given in characters.
int char_width(const QWidget* w) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')); }

// Signals are blocked so that text set by the program does not return as user_text. Edits are
// written only when the text differs, which preserves the cursor and undo history when a change
// merely repeats what is shown.
void apply_text(QWidget* w, const Control& c) {
    QSignalBlocker block(w);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        QString t = q(c.GetWindowText());
        if (line->text() != t) line->setText(t);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        // The edit separates lines with LF alone, so CRLF text would not compare equal to
        // toPlainText() and would be set again each time.
        QString t = QString::fromStdString(shown_text(crlf_to_lf(c.GetWindowText())));
        if (plain->toPlainText() != t) plain->setPlainText(t);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(q(c.GetWindowText()));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(q(c.GetWindowText()));
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        frame->setTitle(q(c.GetWindowText()));
    }
}

void apply_items(QWidget* w, const Control& c) {
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!combo) return;
    QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& item : c.items()) combo->addItem(q(item));
    // Comes after the refill because clear() drops the current entry; -1 shows no choice.
    combo->setCurrentIndex(c.GetCurSel());
}

void apply_columns(QWidget* w, const Control& c) {
    auto* tree = qobject_cast<QTreeWidget*>(w);
    if (!tree) return;
    QSignalBlocker block(tree);
    QStringList headings;
    for (int i = 0; i < c.GetColumnCount(); ++i) headings << q(c.GetColumnHeading(i));
    // At least one column remains, since apply_rows writes texts and check boxes into column 0
    // even when no columns are defined.
    tree->setColumnCount(std::max(1, c.GetColumnCount()));
    tree->setHeaderLabels(headings);
    for (int i = 0; i < c.GetColumnCount(); ++i) {
        // For example, 10 characters at 8 pixels make 92 pixels; a width of 0 leaves the column as
        // Qt sized it.
        if (int chars = c.GetColumnWidth(i); chars > 0) tree->setColumnWidth(i, chars * char_width(tree) + 12);
    }
}

// Adds or removes items at the end until the count matches, then rewrites the cells in place, so
// topLevelItem(r) exists for each row. Unblocked, setCheckState would come back through
// itemChanged as a user's tick.
void apply_rows(QWidget* w, const Control& c) {
    auto* tree = qobject_cast<QTreeWidget*>(w);
    if (!tree) return;
    QSignalBlocker block(tree);
    while (tree->topLevelItemCount() > c.GetItemCount()) delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    while (tree->topLevelItemCount() < c.GetItemCount()) tree->addTopLevelItem(new QTreeWidgetItem());
    const int columns = std::max(1, c.GetColumnCount());
    for (int r = 0; r < c.GetItemCount(); ++r) {
        QTreeWidgetItem* item = tree->topLevelItem(r);
        for (int col = 0; col < columns; ++col) item->setText(col, q(c.GetItemText(r, col)));
        // An item shows a check box only once it has been given a check state, so lists without
        // the style get none.
        if (c.style() & LVS_CHECKBOXES) item->setCheckState(0, c.GetRowCheck(r) ? Qt::Checked : Qt::Unchecked);
    }
    QTreeWidgetItem* sel = c.GetSelectedRow() >= 0 ? tree->topLevelItem(c.GetSelectedRow()) : nullptr;
    // Qt tracks the current item and the selection separately, hence both are cleared when no row
    // is selected.
    tree->setCurrentItem(sel);
    if (!sel) tree->clearSelection();
}

// Copies one aspect of the control's state to its widget. The value is read from the control at
// this moment, so repeating a change is harmless.
void apply(QWidget* w, const Control& c, ControlChange change) {
    switch (change) {
    case ControlChange::Text: apply_text(w, c); break;
    case ControlChange::Enabled: w->setEnabled(c.IsWindowEnabled()); break;
    case ControlChange::Visible: w->setVisible(c.IsWindowVisible()); break;
    case ControlChange::Check:
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QSignalBlocker block(b);
            b->setChecked(c.GetCheck() == BST_CHECKED);
        }
        break;
    case ControlChange::Items: apply_items(w, c); break;
    case ControlChange::Selection:
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QSignalBlocker block(combo);
            combo->setCurrentIndex(c.GetCurSel());
        } else {
            // For a list view the selection is restored as the last step of refreshing its rows.
            apply_rows(w, c);
        }
        break;
    case ControlChange::Columns: apply_columns(w, c); break;
    case ControlChange::Rows: apply_rows(w, c); break;
    case ControlChange::Range:
    case ControlChange::Position:
        if (auto* bar = qobject_cast<QProgressBar*>(w)) {
            // The range goes first: QProgressBar ignores a value outside its present range, so a
            // position of 150 would be lost if the maximum were still 100.
            bar->setRange(c.GetLower(), c.GetUpper());
            bar->setValue(c.GetPos());
        }
        break;
    case ControlChange::ReadOnly:
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->setReadOnly(c.IsReadOnly());
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setReadOnly(c.IsReadOnly());
        break;
    case ControlChange::Focus: w->setFocus(Qt::OtherFocusReason); break;
    case ControlChange::Repaint: w->update(); break;
    }
}

// Typed text as the control takes it: CP932, digits only where asked,
// cut at the byte limit.
std::string take_typed(const Control& c, const QString& typed) {
    std::string text = typed_text(typed.toStdString());
    // Done before the cut so that a line break counts as two bytes: with a limit of 5, "ab", a
    // break and "cde" become 7 bytes and are cut to "ab", CR LF and "c".
    if (c.is_multiline()) text = lf_to_crlf(text);
    if (c.style() & ES_NUMBER) std::erase_if(text, [](char ch) { return ch < '0' || ch > '9'; });
    // A limit of 0 means no cut.
    if (c.GetLimitText() > 0) text.resize(cp932_fit(text, c.GetLimitText()));
    return text;
}

// Creates the widget for a control's kind and connects its signals; lay_out then fills in the
// state with apply_all. The lambdas hold the shared link and the id, and each connection has the
// widget as its context, so it ends when the widget is deleted.
QWidget* make_widget(QtWindow& win, KeyFilter& keys, Control& c, QWidget* parent) {
    const std::shared_ptr<Link> link = win.link;
    const int id = c.id();
    const ControlTemplate& desc = c.desc();
    QWidget* w = nullptr;
    switch (c.kind()) {
    case ControlKind::PushButton: {
        auto* b = new QPushButton(parent);
        // With auto-default on, Qt would move the default mark to whichever button has the focus;
        // here it stays on the button with BS_DEFPUSHBUTTON.
        b->setAutoDefault(false);
        b->setDefault(desc.style & BS_DEFPUSHBUTTON);
        QObject::connect(b, &QPushButton::clicked, b, [link, id] {
            if (Control* ctl = link->control(id)) ctl->user_click();
        });
        w = b;
        break;
    }
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
        QAbstractButton* b = c.kind() == ControlKind::RadioButton ? static_cast<QAbstractButton*>(new QRadioButton(parent))
                                                                  : new QCheckBox(parent);
        // Otherwise Qt would itself uncheck the other radio buttons of the same parent, and the
        // screen could differ from the state the controls hold.
        b->setAutoExclusive(false);
        QObject::connect(b, &QAbstractButton::clicked, b, [link, id, b] {
            Control* ctl = link->control(id);
            if (!ctl) return;
            // The click may run code that closes the window and empties the link, so the control
            // is looked up afresh afterwards.
            ctl->user_click();
            // The dialog holds the state; show what it decided.
            if ((ctl = link->control(id))) {
                QSignalBlocker block(b);
                b->setChecked(ctl->GetCheck() == BST_CHECKED);
            }
        });
        w = b;
        break;
    }
    case ControlKind::GroupBox: {
        auto* g = new QGroupBox(parent);
        // lay_out fetches this layout through w->layout() and puts the group's rows into it.
        new QVBoxLayout(g);
        w = g;
        break;
    }
    case ControlKind::Static: {
        auto* l = new QLabel(parent);
        // Keeps text that happens to contain markup from being rendered as rich text.
        l->setTextFormat(Qt::PlainText);
        // Wrapping also takes a label out of the alignment at the end of lay_out.
        if (desc.text.find('\n') != std::string::npos || desc.text.size() > 60 || desc.width_chars > 0) l->setWordWrap(true);
        if (desc.style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        w = l;
        break;
    }
    case ControlKind::Edit:
        if (c.is_multiline()) {
            auto* e = new QPlainTextEdit(parent);
            // Tab moves to the next control instead of inserting a tab character.
            e->setTabChangesFocus(true);
            const int lines = std::max(1, desc.line_count);
            // Line height times lines, plus frame and margin on both sides: 3 lines of 16 pixels,
            // a frame of 1 and a margin of 4 give 48 + 2 + 8 = 58.
            e->setFixedHeight(e->fontMetrics().lineSpacing() * lines + 2 * e->frameWidth() +
                              static_cast<int>(e->document()->documentMargin() * 2));
            // textChanged also fires for text set by the program, so apply_text and the correction
            // below must block it.
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [link, id, e] {
                Control* ctl = link->control(id);
                if (!ctl) return;
                std::string text = take_typed(*ctl, e->toPlainText());
                QString shown = QString::fromStdString(shown_text(crlf_to_lf(text)));
                if (shown != e->toPlainText()) {
                    // Over the limit: the edit keeps what fits.
                    QSignalBlocker block(e);
                    e->setPlainText(shown);
                    // setPlainText puts the cursor at the start; without this, typing would go on
                    // in front of the text.
                    e->moveCursor(QTextCursor::End);
                }
                ctl->user_text(std::move(text));
            });
            w = e;
        } else {
            auto* e = new QLineEdit(parent);
            if (desc.style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
            if (desc.style & ES_RIGHT) e->setAlignment(Qt::AlignRight);
            // Stops other characters while typing; take_typed filters again before the text
            // reaches the control.
            if (desc.style & ES_NUMBER) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
            // textEdited fires for user edits only, not for setText.
            QObject::connect(e, &QLineEdit::textEdited, e, [link, id, e](const QString& typed) {
                Control* ctl = link->control(id);
                if (!ctl) return;
                std::string text = take_typed(*ctl, typed);
                QString shown = q(text);
                if (shown != typed) {
                    QSignalBlocker block(e);
                    // Read before setText moves the cursor, and limited to the new length because
                    // the text may have become shorter.
                    int cursor = std::min(e->cursorPosition(), static_cast<int>(shown.size()));
                    e->setText(shown);
                    e->setCursorPosition(cursor);
                }
                ctl->user_text(std::move(text));
            });
            w = e;
        }
        break;
    case ControlKind::ComboBox: {
        auto* cb = new QComboBox(parent);
        // activated reports choices made by the user, including picking the same entry again, and
        // not setCurrentIndex.
        QObject::connect(cb, &QComboBox::activated, cb, [link, id](int index) {
            if (Control* ctl = link->control(id)) ctl->user_select(index);
        });
        w = cb;
        break;
    }
    case ControlKind::ListView: {
        auto* tree = new QTreeWidget(parent);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->header()->setStretchLastSection(true);
        // Two lines are added to the row count: 5 rows at 16 pixels ask for at least 112 pixels.
        if (desc.line_count > 0) tree->setMinimumHeight(tree->fontMetrics().lineSpacing() * (desc.line_count + 2));
        QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [link, id, tree] {
            Control* ctl = link->control(id);
            if (!ctl) return;
            QList<QTreeWidgetItem*> sel = tree->selectedItems();
            // An empty selection is passed on as row -1.
            ctl->user_select_row(sel.isEmpty() ? -1 : tree->indexOfTopLevelItem(sel.front()));
        });
        // itemChanged covers changes to texts as well as ticks, so only column 0 of a list with
        // check boxes is passed on.
        QObject::connect(tree, &QTreeWidget::itemChanged, tree, [link, id, tree](QTreeWidgetItem* item, int column) {
            Control* ctl = link->control(id);
            if (!ctl || column != 0 || !(ctl->style() & LVS_CHECKBOXES)) return;
            ctl->user_check_row(tree->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
        });
        w = tree;
        break;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        w = bar;
        break;
    }
    }
    if (desc.width_chars > 0) {
        // Short fields (a percent, a port) keep their size; longer ones may
        // grow with the dialog.
        const int width = desc.width_chars * char_width(w) + 16;
        // At 8 pixels a character, a 3-character edit is fixed at 40 pixels, while a 20-character
        // one gets a minimum of 176.
        if (c.kind() == ControlKind::Edit && desc.width_chars <= 8) w->setFixedWidth(width);
        else w->setMinimumWidth(width);
    }
    // Labels and group boxes take no input; the remaining kinds report focus and offer Enter and
    // Escape to the dialog first.
    if (c.kind() != ControlKind::Static && c.kind() != ControlKind::GroupBox) keys.watch(w, id, c.is_multiline());
    return w;
}

// Columns come before rows because the rows are written into them. Focus and visibility are not
// part of the list.
void apply_all(QWidget* w, const Control& c) {
    for (ControlChange ch : {ControlChange::Columns, ControlChange::Text, ControlChange::Items, ControlChange::Rows,
                             ControlChange::Check, ControlChange::Range, ControlChange::ReadOnly, ControlChange::Enabled}) {
        apply(w, c, ch);
    }
    // Child widgets appear together with their dialog unless hidden explicitly, so only the hidden
    // state needs applying.
    if (!c.IsWindowVisible()) w->setVisible(false);
}

// Lays the controls out in rows, top to bottom, each group box a column of
// rows of its own; a row of push buttons only is set to the right; the
// labels that start rows of a column line up.
void lay_out(QtWindow& win, KeyFilter& keys, Dialog& dialog) {
    // The rows being built inside the dialog or one group box. buttons_only describes the current
    // row and starts afresh with each new one.
    struct Column {
        QVBoxLayout* layout;
        QHBoxLayout* row = nullptr;
        bool buttons_only = true;
        std::vector<std::pair<QLabel*, bool>> row_labels = {};  // label that starts a row, row has more
    };
    auto* top = new QVBoxLayout(win.dialog);
    // Ties the dialog to the size its contents ask for: the user cannot resize it, and it follows
    // when a text or a visibility changes.
    top->setSizeConstraint(QLayout::SetFixedSize);
    std::map<int, Column> columns;
    // Column 0 is the dialog itself; the others are keyed by the id of their group box.
    columns.emplace(0, Column{top});
    std::map<int, QWidget*> frames;

    // A stretch in front pushes the buttons to the right. It runs once per row: when the next row
    // starts, or after the loop for a column's last row.
    auto finish_row = [](Column& col) {
        if (col.row && col.buttons_only) col.row->insertStretch(0);
    };

    for (const auto& c : dialog.controls()) {
        const ControlTemplate& desc = c->desc();
        // A group box must come before the controls that name it; a control whose box is not yet
        // known lands in the dialog's own column.
        const int frame = frames.count(desc.group_box) ? desc.group_box : 0;
        Column& col = columns.at(frame);
        QWidget* parent = frame ? frames[frame] : static_cast<QWidget*>(win.dialog);
        QWidget* w = make_widget(win, keys, *c, parent);
        win.widgets[c.get()] = w;
        // A control marked same_row still opens a row when its column has none yet.
        if (!desc.same_row || !col.row) {
            finish_row(col);
            col.row = new QHBoxLayout();
            col.layout->addLayout(col.row);
            col.buttons_only = true;
            // The label is null when the row starts with something else; the flag turns true once
            // a second widget joins the row.
            col.row_labels.emplace_back(qobject_cast<QLabel*>(w), false);
        } else if (!col.row_labels.empty()) {
            col.row_labels.back().second = true;
        }
        col.row->addWidget(w);
        if (c->kind() != ControlKind::PushButton) col.buttons_only = false;
        if (c->kind() == ControlKind::GroupBox) {
            frames[c->id()] = w;
            // The cast depends on make_widget giving each group box a QVBoxLayout.
            columns.emplace(c->id(), Column{static_cast<QVBoxLayout*>(w->layout())});
        }
        apply_all(w, *c);
    }
    for (auto& [id, col] : columns) {
        finish_row(col);
        int widest = 0;
        for (auto& [label, more] : col.row_labels) {
            // Labels alone in their row or wrapped do not count. With labels 40 and 70 pixels
            // wide, both get a minimum of 70, so what follows them starts at the same place.
            if (label && more && !label->wordWrap()) widest = std::max(widest, label->sizeHint().width());
        }
        for (auto& [label, more] : col.row_labels) {
            if (label && more && !label->wordWrap()) label->setMinimumWidth(widest);
        }
    }
}

// setWindowFlags hides a visible window, so it is shown again afterwards.
void apply_close_box(QtDialog* d, bool enabled) {
    const bool visible = d->isVisible();
    // CustomizeWindowHint switches off Qt's default title bar set, so the close button appears
    // only when asked for below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (enabled) flags |= Qt::WindowCloseButtonHint;
    d->setWindowFlags(flags);
    if (visible) d->show();
}

// Rebuilds the commands from scratch as actions of the dialog, which Qt offers as its context
// menu.
void apply_system_menu(QtWindow& win, Dialog& dialog) {
    for (QAction* a : win.dialog->actions()) {
        win.dialog->removeAction(a);
        // Deleted later because the change may come from within this very action's triggered
        // handler.
        a->deleteLater();
    }
    for (const auto& [command, text] : dialog.system_menu_items()) {
        auto* action = new QAction(q(text), win.dialog);
        std::shared_ptr<Link> link = win.link;
        const int cmd = command;
        QObject::connect(action, &QAction::triggered, action, [link, cmd] {
            if (link->core) link->core->user_system_command(cmd);
        });
        win.dialog->addAction(action);
    }
    win.dialog->setContextMenuPolicy(dialog.system_menu_items().empty() ? Qt::DefaultContextMenu : Qt::ActionsContextMenu);
}

// Switches the focused control to Latin input, or gives the widget changed earlier its own hints
// back. With no focused widget, nothing changes.
void apply_input_mode(QtWindow& win, Dialog& dialog) {
    if (dialog.IsAlphanumericInput()) {
        QWidget* focus = nullptr;
        if (const Control* c = dialog.GetDlgItem(dialog.GetFocusId())) {
            auto it = win.widgets.find(c);
            if (it != win.widgets.end()) focus = it->second;
        }
        if (!focus) return;
        win.input_widget = focus;
        win.saved_hints = focus->inputMethodHints();
        focus->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    } else if (win.input_widget) {
        win.input_widget->setInputMethodHints(win.saved_hints);
        win.input_widget = nullptr;
    }
    // Makes the input method read the hints again while the widget keeps the focus.
    if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->update(Qt::ImHints);
}

// Falls back to the active window when there is no owner, or when the owner is not a dialog with a
// Qt window.
QWidget* owner_widget(WindowId owner) {
    if (owner) {
        if (auto* d = dynamic_cast<Dialog*>(detail::window_target(owner))) {
            if (QDialog* w = QtBackend::window(*d)) return w;
        }
    }
    return QApplication::activeWindow();
}

// Runs `fn` on the user-interface thread and returns its result.
template <class F>
auto on_ui_thread(F fn) -> decltype(fn()) {
    // Needed as well as faster: a blocking queued call to one's own thread would deadlock.
    if (QThread::currentThread() == qApp->thread()) return fn();
    decltype(fn()) result{};
    // The caller waits until fn has run, so capturing locals by reference is valid. The
    // user-interface thread must be handling events for the wait to end.
    QMetaObject::invokeMethod(qApp, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
    return result;
}

// Qt reads the patterns from the parentheses, separated by spaces. A description "Logs
// (*.log;*.txt)" with those two patterns loses its own ending and becomes "Logs (*.log *.txt)";
// one that is nothing but parentheses is kept.
QString qt_filter_entry(const FilterEntry& e) {
    QString description = q(e.description).trimmed();
    if (description.endsWith(QLatin1Char(')'))) {
        int open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0) description = description.left(open).trimmed();
    }
    QStringList patterns;
    for (const std::string& p : e.patterns) patterns << QString::fromStdString(p);
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

QtBackend::QtBackend(int& argc, char** argv) {
    // An application that already exists is used and not owned. QApplication keeps referring to
    // argc and argv, so both must outlive it.
    if (!QApplication::instance()) owned_app_ = std::make_unique<QApplication>(argc, argv);
    // Receiver of the queued calls made by wake; it lives on the application's thread.
    waker_ = new QObject(qApp);
    // The system speaks Japanese: the standard buttons and dialogs too, and
    // in a Japanese face where one is installed.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
    const QStringList families = QFontDatabase::families();
    for (const char* face : {"Noto Sans CJK JP", "Noto Sans JP", "IPAexGothic", "IPAGothic"}) {
        // The first installed face in the list wins; with none installed the font stays as it was.
        if (families.contains(QLatin1String(face))) {
            QFont font = QApplication::font();
            font.setFamilies({QLatin1String(face)});
            QApplication::setFont(font);
            break;
        }
    }
}

QtBackend::~QtBackend() {
    // Deleting the receiver drops wake calls still queued. The line after it finishes windows left
    // to deleteLater while the application still exists, since owned_app_ goes only after this
    // body.
    delete waker_;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* QtBackend::owner(WindowId id) { return owner_widget(id); }

QDialog* QtBackend::window(const Dialog& dialog) {
    QtWindow* win = native_of(dialog);
    return win ? win->dialog : nullptr;
}

// Null when the window is not open, the id is unknown or the control has no widget.
QWidget* QtBackend::widget(const Dialog& dialog, int id) {
    QtWindow* win = native_of(dialog);
    const Control* c = dialog.GetDlgItem(id);
    if (!win || !c) return nullptr;
    auto it = win->widgets.find(c);
    return it == win->widgets.end() ? nullptr : it->second;
}

// Builds the complete window but does not show it; that happens on WindowChange::Visible.
void QtBackend::create_window(Dialog& dialog) {
    auto win = std::make_unique<QtWindow>();
    win->link->core = &dialog;
    QWidget* parent = nullptr;
    if (Dialog* p = dialog.GetParent(); p && p->IsCreated()) parent = window(*p);
    win->dialog = new QtDialog(win->link, parent);
    win->dialog->setWindowTitle(q(dialog.GetWindowText()));
    apply_close_box(win->dialog, dialog.IsCloseBoxEnabled());
    if (dialog.IsModal()) win->dialog->setWindowModality(Qt::ApplicationModal);
    // Owned by the dialog, so the filter lives as long as the widgets it watches.
    auto* keys = new KeyFilter(win->link, win->dialog);
    lay_out(*win, *keys, dialog);
    // Kept because win is moved into the dialog on the next line. From then on control_changed and
    // window_changed can find the window.
    QtWindow* raw = win.get();
    dialog.set_native(std::move(win));
    apply_system_menu(*raw, dialog);
    if (auto* form = dynamic_cast<Form*>(&dialog)) build_form(*form, raw->dialog);
}

void QtBackend::destroy_window(Dialog& dialog) {
    QtWindow* win = native_of(dialog);
    if (!win) return;
    // Comes first so that signals and events raised while the window is being taken down no longer
    // reach the dialog.
    win->link->core = nullptr;
    if (auto* form = dynamic_cast<const Form*>(&dialog)) forget_form(*form);
    // Wakes run_modal, which then sees that the dialog is no longer created and returns.
    if (win->loop) win->loop->exit();
    win->dialog->hide();
    // The close may have been started by a signal of one of these widgets, so they must outlive
    // the current call.
    win->dialog->deleteLater();
    win->widgets.clear();
    win->dialog = nullptr;
}

void QtBackend::window_changed(Dialog& dialog, WindowChange change) {
    QtWindow* win = native_of(dialog);
    // After destroy_window the native object may still be there with a null dialog.
    if (!win || !win->dialog) return;
    switch (change) {
    case WindowChange::Caption: win->dialog->setWindowTitle(q(dialog.GetWindowText())); break;
    case WindowChange::Visible:
        if (dialog.IsWindowVisible()) {
            win->dialog->show();
            win->dialog->raise();
            win->dialog->activateWindow();
        } else {
            win->dialog->hide();
        }
        break;
    case WindowChange::Enabled: win->dialog->setEnabled(dialog.IsWindowEnabled()); break;
    case WindowChange::CloseBox: apply_close_box(win->dialog, dialog.IsCloseBoxEnabled()); break;
    case WindowChange::SystemMenu: apply_system_menu(*win, dialog); break;
    case WindowChange::Repaint: win->dialog->update(); break;
    case WindowChange::InputMode: apply_input_mode(*win, dialog); break;
    }
}

void QtBackend::control_changed(Control& control, ControlChange change) {
    QtWindow* win = native_of(control.dialog());
    if (!win) return;
    // Controls without a widget are passed over, which includes changes arriving after the map was
    // cleared.
    auto it = win->widgets.find(&control);
    if (it != win->widgets.end()) apply(it->second, control, change);
}

void QtBackend::view_changed(View& view, ViewChange change) { apply_view(view, change); }

void QtBackend::run_modal(Dialog& dialog) {
    QtWindow* win = native_of(dialog);
    if (!win) return;
    // The loop lives in this call, and the while condition decides when to leave: an exit while
    // the dialog is open and not ended just starts it again, and a dialog that has already ended
    // does not enter it.
    QEventLoop loop;
    win->loop = &loop;
    while (dialog.IsCreated() && !dialog.HasEnded()) loop.exec(QEventLoop::DialogExec);
    // Fetched again because the window may have gone meanwhile; a remaining one must not keep a
    // pointer to the finished loop.
    if (QtWindow* still = native_of(dialog)) still->loop = nullptr;
}

void QtBackend::end_modal(Dialog& dialog) {
    // Only interrupts the loop; HasEnded() is what makes run_modal return.
    if (QtWindow* win = native_of(dialog); win && win->loop) win->loop->exit();
}

int QtBackend::message_box(WindowId owner, const MessageBoxRequest& desc) {
    return on_ui_thread([&]() -> int {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (desc.icon()) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        default: break;
        }
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        // The candidates for the default button, in the order MB_DEFBUTTON2 counts them.
        QMessageBox::StandardButton first = QMessageBox::Ok, second = QMessageBox::NoButton;
        switch (desc.buttons()) {
        case MB_OKCANCEL:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            second = QMessageBox::Cancel;
            break;
        case MB_YESNO:
            buttons = QMessageBox::Yes | QMessageBox::No;
            first = QMessageBox::Yes;
            second = QMessageBox::No;
            break;
        case MB_YESNOCANCEL:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            first = QMessageBox::Yes;
            second = QMessageBox::No;
            break;
        default: break;
        }
        QMessageBox box(icon, q(desc.caption), q(desc.text), buttons, owner_widget(owner));
        box.setTextFormat(Qt::PlainText);
        // MB_YESNO with MB_DEFBUTTON2 preselects No; a box with OK alone has no second button and
        // stays on OK.
        box.setDefaultButton((desc.style & MB_DEFBUTTON2) && second != QMessageBox::NoButton ? second : first);
        if (desc.style & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
        const int result = box.exec();
        switch (result) {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Ok: return IDOK;
        // For a result that is none of these buttons, a box with only OK counts as confirmed and
        // the others as cancelled.
        default: return desc.buttons() == MB_OK ? IDOK : IDCANCEL;
        }
    });
}

std::optional<std::filesystem::path> QtBackend::choose_file(WindowId owner, const FileDialogRequest& desc) {
    return on_ui_thread([&]() -> std::optional<std::filesystem::path> {
        QFileDialog dlg(owner_widget(owner), q(desc.title), QString::fromStdString(desc.folder.string()));
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(desc.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A missing file is refused only when opening with file_must_exist; saving accepts a new
        // name.
        dlg.setFileMode(!desc.save && desc.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !desc.overwrite_prompt);
        QStringList filters;
        for (const FilterEntry& e : parse_filter(desc.filter)) filters << qt_filter_entry(e);
        if (!filters.isEmpty()) dlg.setNameFilters(filters);
        // Added by Qt to a name typed without an extension.
        if (!desc.default_ext.empty()) dlg.setDefaultSuffix(QString::fromStdString(desc.default_ext));
        if (!desc.default_name.empty()) dlg.selectFile(QString::fromStdString(desc.default_name.string()));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        return std::filesystem::path(dlg.selectedFiles().front().toStdString());
    });
}

std::optional<std::filesystem::path> QtBackend::choose_folder(WindowId owner, const std::string& title,
                                                              const std::filesystem::path& start) {
    return on_ui_thread([&]() -> std::optional<std::filesystem::path> {
        QString chosen = QFileDialog::getExistingDirectory(owner_widget(owner), q(title),
                                                           QString::fromStdString(start.string()),
                                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // Qt returns an empty string when the user cancels.
        if (chosen.isEmpty()) return std::nullopt;
        return std::filesystem::path(chosen.toStdString());
    });
}

// Qt's own events, such as painting and input, are handled first and are not limited by max; the
// result counts posted messages only.
int QtBackend::pump(int max) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return detail::dispatch_posted(max);
}

void QtBackend::wake() {
    // The queued call may be made from another thread and runs on the one waker_ belongs to. It
    // delivers all that is waiting, so a further wake may find nothing left.
    QMetaObject::invokeMethod(waker_, [] { detail::dispatch_posted(INT_MAX); }, Qt::QueuedConnection);
}

void QtBackend::set_wait_cursor(bool wait) {
    // On the user-interface thread the cursor changes at once, before a long operation holds up
    // the event loop; other threads queue the change and do not wait.
    QMetaObject::invokeMethod(
        qApp,
        [wait] {
            // Override cursors stack, so each true needs its own false; a false with none set does
            // nothing.
            if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
            else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        },
        QThread::currentThread() == qApp->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

}  // namespace fw::qt
