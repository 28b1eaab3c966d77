/*
 * Builds template entries through one helper that sets kind, id, text and style. The other fields
 * keep the defaults of ControlTemplate until the caller chains calls such as beside() or limit()
 * on the returned value.
 */
#include "framework/dialog_template.h"

#include <utility>

namespace fw {

namespace {

ControlTemplate make(ControlKind kind, int id, std::string text, unsigned style) {
    ControlTemplate c;
    c.kind = kind;
    c.id = id;
    c.text = std::move(text);
    c.style = style;
    return c;
}

}  // namespace

ControlTemplate PushButton(int id, std::string text) {
    return make(ControlKind::PushButton, id, std::move(text), 0);
}
ControlTemplate DefPushButton(int id, std::string text) {
    // Dialog::default_button looks for this style to decide what Enter presses.
    return make(ControlKind::PushButton, id, std::move(text), BS_DEFPUSHBUTTON);
}
ControlTemplate RadioButton(int id, std::string text, bool first_of_group) {
    // Both arms must be unsigned, hence the conversion of the enumerator.
    return make(ControlKind::RadioButton, id, std::move(text), first_of_group ? unsigned{WS_GROUP} : 0u);
}
ControlTemplate CheckBox(int id, std::string text) {
    return make(ControlKind::CheckBox, id, std::move(text), 0);
}
ControlTemplate GroupBox(int id, std::string text) {
    return make(ControlKind::GroupBox, id, std::move(text), 0);
}
// Labels share one id, so use Static with an id of its own for text that changes at run time.
ControlTemplate Label(std::string text) {
    return make(ControlKind::Static, IDC_STATIC, std::move(text), 0);
}
ControlTemplate Static(int id, std::string text) {
    return make(ControlKind::Static, id, std::move(text), 0);
}
ControlTemplate EditBox(int id, unsigned style) { return make(ControlKind::Edit, id, {}, style); }
ControlTemplate ComboBox(int id, unsigned style) { return make(ControlKind::ComboBox, id, {}, style); }
ControlTemplate ListView(int id, unsigned style) { return make(ControlKind::ListView, id, {}, style); }
ControlTemplate ProgressBar(int id) { return make(ControlKind::ProgressBar, id, {}, 0); }

}  // namespace fw
