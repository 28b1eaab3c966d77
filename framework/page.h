#pragma once
// Containers of a form: a page (a panel whose parts are shown and hidden
// with it, laid out in a column or a row) and a splitter (two panes side by
// side; the distance is the width of the first pane).

#include <string>

#include "framework/view.h"

namespace fw {

class Page : public View {
public:
    enum class Flow { Column, Row };
    Page(Form& form, std::string name, View* parent, Flow flow = Flow::Column)
        : View(form, std::move(name), parent), flow_(flow) {}
    Flow flow() const { return flow_; }

private:
    Flow flow_;
};

class Splitter : public View {
public:
    // `width` is the width until the screen reports another.
    Splitter(Form& form, std::string name, View* parent, int width);

    // The panes; the parts inside name them as their parent.
    Page Panel1;
    Page Panel2;

    int Width() const { return width_; }
    int SplitterDistance() const { return distance_; }
    // Kept within 0..Width().
    void SetSplitterDistance(int distance);

    // The window was resized; the distance stays within the new width.
    void user_resize(int width);
    // The user dragged the bar.
    void user_move(int distance);

private:
    int width_;
    int distance_;
};

}  // namespace fw
