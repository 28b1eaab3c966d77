/*
 * Implements the behaviour of forms and of their simple parts. Setters store the new state first
 * and then call changed(), so whoever redraws reads current values. Program calls and user actions
 * share one path: user_click and user_select end in the same methods as the code's own calls.
 */
#include "framework/form.h"

#include "framework/grid.h"
#include "framework/tree.h"

namespace fw {

View* Form::FindView(std::string_view name) const {
    for (View* v : views_) {
        if (v->Name() == name) return v;
    }
    return nullptr;
}

std::string Form::describe_views() const {
    std::string out;
    for (const View* v : views_) {
        if (!dynamic_cast<const TreeView*>(v) && !dynamic_cast<const GridView*>(v)) continue;
        out += "[" + v->Name() + (v->Shown() ? "" : ", hidden") + (v->Enabled() ? "" : ", disabled") + "]\n";
        out += v->describe();
    }
    return out;
}

bool Form::PreTranslateKey(Key key) {
    EventArgs e;
    // 27 and 13 are the character codes of Escape and carriage return.
    e.key_char = key == Key::Escape ? 27 : 13;
    KeyPress.raise(self_, e);
    return true;
}

void Button::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    changed(ViewChange::Text);
}

void Button::PerformClick() {
    if (Usable()) Click.raise(*this);
}

void StaticText::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    changed(ViewChange::Text);
}

void ComboList::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // The old index may not fit the new items; dropping it here raises no SelectedIndexChanged.
    selected_ = -1;
    changed(ViewChange::Items);
}

void ComboList::SetSelectedIndex(int index) {
    // With three items, index 3 becomes -1 before the comparison.
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    if (index == selected_) return;
    selected_ = index;
    changed(ViewChange::Selection);
    SelectedIndexChanged.raise(*this);
}

std::string ComboList::Text() const {
    return selected_ >= 0 ? items_[static_cast<std::size_t>(selected_)] : std::string();
}

}  // namespace fw
