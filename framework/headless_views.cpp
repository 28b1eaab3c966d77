// The headless backend's actions on the parts of a form.

#include <string>
#include <utility>

#include "framework/form.h"
#include "framework/grid.h"
#include "framework/headless.h"
#include "framework/tree.h"

namespace fw {

// Queues `act` as a step, so it runs when its turn in the script comes, not while the test is
// writing the script. A refusal is noted under `what`, as in "click ok: no such part".
HeadlessBackend& HeadlessBackend::form_step(std::string what, std::function<std::string(Dialog&)> act, int in) {
    return step(
        [this, what = std::move(what), act = std::move(act)](Dialog& d) {
            // The order matters: the cast comes first because part() later treats the dialog as a
            // Form without checking again, and `act` runs only on a form the user could reach.
            std::string why;
            if (!dynamic_cast<Form*>(&d)) why = "the window is no form";
            else if (!d.IsWindowVisible() || !d.IsWindowEnabled() || d.IsBlocked()) why = "the form cannot be reached";
            else why = act(d);
            if (!why.empty()) error(what + ": " + why);
        },
        in);
}

namespace {

// Needs a dialog already known to be a Form, and an empty `why`: the result depends on `why`, so a
// reason left over from before would turn a part that was found into null.
template <class T>
T* part(Dialog& d, const std::string& name, std::string& why) {
    T* v = static_cast<Form&>(d).Find<T>(name);
    if (!v) why = "no such part";
    else if (!v->Usable()) why = "it cannot be reached";
    return why.empty() ? v : nullptr;
}

}  // namespace

// The tree's name and the path are copied into the step, which outlives this call. The node is
// looked up only when the step runs, so the path must fit the tree as it is then.
HeadlessBackend& HeadlessBackend::select_node(std::string tree, std::vector<int> path, int in) {
    std::string what = "select node in " + tree;
    return form_step(std::move(what), [tree, path](Dialog& d) {
        std::string why;
        TreeView* t = part<TreeView>(d, tree, why);
        if (!t) return why;
        TreeNode* node = t->NodeAt(path);
        if (!node) return std::string("no such node");
        t->user_select(node);
        return std::string();
    }, in);
}

HeadlessBackend& HeadlessBackend::click(std::string button, int in) {
    return form_step("click " + button, [button](Dialog& d) {
        std::string why;
        // part() has filled `why` if there is no button to click; otherwise it is still empty,
        // which form_step takes as success.
        if (Button* b = part<Button>(d, button, why)) b->user_click();
        return why;
    }, in);
}

HeadlessBackend& HeadlessBackend::choose(std::string list, int index, int in) {
    return form_step("choose in " + list, [list, index](Dialog& d) {
        std::string why;
        ComboList* c = part<ComboList>(d, list, why);
        if (!c) return why;
        // With three items, 0 to 2 pass, while -1 and 3 are refused. The size is cast to int so
        // that a negative index is compared as a signed number.
        if (index < 0 || index >= static_cast<int>(c->Items().size())) return std::string("no such item");
        c->user_select(index);
        return std::string();
    }, in);
}

namespace {

// Runs `act` on a cell of a grid named by its column's name.
template <class F>
std::string on_cell(Dialog& d, const std::string& grid, const std::string& column, F act) {
    std::string why;
    GridView* g = part<GridView>(d, grid, why);
    if (!g) return why;
    const int col = g->ColumnIndex(column);
    if (col < 0) return "no column " + column;
    // Only the column has been checked by now; the row goes to the grid as given, together with
    // `why` for a refusal.
    act(*g, col, why);
    return why;
}

}  // namespace

HeadlessBackend& HeadlessBackend::type_cell(std::string grid, int row, std::string column, std::string cp932, int in) {
    // Row 2 and column "name" of a grid "items" are reported as "type into items[2,name]".
    return form_step("type into " + grid + "[" + std::to_string(row) + "," + column + "]",
                     [grid, row, column, cp932](Dialog& d) {
                         // The inner lambda may capture by reference because on_cell calls it
                         // before returning; the outer one runs later and holds copies.
                         return on_cell(d, grid, column, [&](GridView& g, int col, std::string& why) {
                             g.user_type(row, col, cp932, &why);
                         });
                     },
                     in);
}

HeadlessBackend& HeadlessBackend::check_cell(std::string grid, int row, std::string column, bool checked, int in) {
    return form_step("tick " + grid + "[" + std::to_string(row) + "," + column + "]",
                     [grid, row, column, checked](Dialog& d) {
                         return on_cell(d, grid, column, [&](GridView& g, int col, std::string& why) {
                             g.user_check(row, col, checked, &why);
                         });
                     },
                     in);
}

HeadlessBackend& HeadlessBackend::choose_cell_item(std::string grid, int row, std::string column, int item, int in) {
    return form_step("choose in " + grid + "[" + std::to_string(row) + "," + column + "]",
                     [grid, row, column, item](Dialog& d) {
                         return on_cell(d, grid, column, [&](GridView& g, int col, std::string& why) {
                             // Unlike choose(), no range is checked here: row and item both go to
                             // the grid unchanged.
                             g.user_choose(row, col, item, &why);
                         });
                     },
                     in);
}

}  // namespace fw
