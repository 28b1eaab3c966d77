#pragma once
// The Qt widgets of a form's parts (framework/form.h): pages are plain
// widgets, the splitter a QSplitter, trees QTreeWidgets, grids QTableWidgets
// (check items, a drop-down editor per list cell, back-colour brushes,
// movable columns). The Qt backend calls these for windows that are forms.

class QDialog;
class QWidget;

namespace fw {
class Form;
class View;
enum class ViewChange : int;
}  // namespace fw

namespace fw::qt {

// Makes the widgets of every part of the form inside its window.
void build_form(Form& form, QDialog* window);
// Shows a change of a part. A grid's rows are redrawn once the current
// event has been handled, however many cells changed.
void apply_view(View& view, ViewChange change);
// The form's window is going: its parts no longer reach their widgets.
void forget_form(const Form& form);
// The widget of a part, nullptr when it has none.
QWidget* view_widget(const View& view);

}  // namespace fw::qt
