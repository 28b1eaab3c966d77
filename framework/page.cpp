/*
 * Keeps a splitter's distance within 0..width. A distance set by the program is announced through
 * changed(), and only when it really differs; a resize or drag coming from the screen is just
 * recorded, so it isn't echoed back.
 */
#include "framework/page.h"

#include <algorithm>

namespace fw {

Splitter::Splitter(Form& form, std::string name, View* parent, int width)
    : View(form, std::move(name), parent),
      Panel1(form, Name() + ".Panel1", this),
      Panel2(form, Name() + ".Panel2", this, Page::Flow::Column),
      width_(std::max(width, 0)),
      distance_(width_ / 2) {}

void Splitter::SetSplitterDistance(int distance) {
    distance = std::clamp(distance, 0, width_);
    if (distance == distance_) return;
    distance_ = distance;
    changed(ViewChange::Splitter);
}

void Splitter::user_resize(int width) {
    width_ = std::max(width, 0);
    distance_ = std::min(distance_, width_);
}

void Splitter::user_move(int distance) { distance_ = std::clamp(distance, 0, width_); }

}  // namespace fw
