/*
 * Views keep their own state and report it through changed(), which reaches the backend only once
 * the form is created; questions of reach walk the parent chain.
 */
#include "framework/view.h"

#include "framework/backend.h"
#include "framework/form.h"

namespace fw {

void Event::raise(View& sender, EventArgs& e) const {
    // A handler may attach further handlers; they run from the next event on.
    const std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h(sender, e);
}

// The form gets this reference while only the View base is built, so a virtual call made on it
// here would not reach a derived class.
View::View(Form& form, std::string name, View* parent) : form_(form), name_(std::move(name)), parent_(parent) {
    form_.add_view(*this);
}

void View::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed(ViewChange::Enabled);
}

void View::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    changed(ViewChange::Visible);
}

bool View::Shown() const {
    for (const View* v = this; v; v = v->parent_) {
        if (!v->visible_) return false;
    }
    return true;
}

bool View::Usable() const {
    for (const View* v = this; v; v = v->parent_) {
        if (!v->visible_ || !v->enabled_) return false;
    }
    // The chain ends below the form, so the form is asked separately.
    return form_.IsWindowEnabled();
}

void View::changed(ViewChange change) {
    if (form_.IsCreated()) backend().view_changed(*this, change);
}

}  // namespace fw
