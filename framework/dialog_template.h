#pragma once
// A dialog template: the dialog's number, its caption and its controls in
// order. Backends lay the dialog out from this list: controls follow one
// another in rows, top to bottom; a control marked beside() joins the row of
// the control before it; a control placed in() a group box goes into that
// frame. Texts are CP932 bytes.
//
//   const fw::DialogTemplate tmpl{223, fw::sjis("..."), {
//       fw::Label(fw::sjis("...")), fw::EditBox(1296).chars(40).beside(),
//       fw::DefPushButton(fw::IDOK, fw::sjis("...")), fw::PushButton(fw::IDCANCEL, "...").beside(),
//   }};

#include <cstddef>
#include <string>
#include <vector>

#include "framework/types.h"

namespace fw {

enum class ControlKind {
    PushButton,
    RadioButton,
    CheckBox,
    GroupBox,
    Static,
    Edit,
    ComboBox,
    ListView,
    ProgressBar,
};

// Control styles.
enum : unsigned {
    WS_DISABLED = 1u << 0,     // starts disabled
    WS_HIDDEN = 1u << 1,       // starts hidden
    WS_GROUP = 1u << 2,        // first radio button of a group
    BS_DEFPUSHBUTTON = 1u << 3,  // the button that Enter presses
    ES_MULTILINE = 1u << 4,    // several lines; Enter starts a new line
    ES_READONLY = 1u << 5,
    ES_PASSWORD = 1u << 6,     // characters hidden
    ES_NUMBER = 1u << 7,       // digits only
    ES_RIGHT = 1u << 8,        // text aligned to the right
    CBS_SORT = 1u << 9,        // items kept in sorted order
    LVS_CHECKBOXES = 1u << 10,  // a check box on every row
    LVS_SINGLESEL = 1u << 11,
    SS_SUNKEN = 1u << 12,      // a static text in a sunken frame
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = IDC_STATIC;
    std::string text;
    unsigned style = 0;
    int group_box = 0;        // id of the group box that holds it, 0 for the dialog
    bool same_row = false;    // placed beside the control before it
    int width_chars = 0;      // preferred width in characters, 0 for the natural width
    int line_count = 0;       // lines shown by a multi-line edit or list
    std::size_t text_limit = 0;  // bytes an edit accepts from typing, 0 for no limit

    ControlTemplate& in(int group_box_id) { group_box = group_box_id; return *this; }
    ControlTemplate& beside() { same_row = true; return *this; }
    ControlTemplate& chars(int n) { width_chars = n; return *this; }
    ControlTemplate& lines(int n) { line_count = n; return *this; }
    ControlTemplate& limit(std::size_t bytes) { text_limit = bytes; return *this; }
    ControlTemplate& with(unsigned s) { style |= s; return *this; }
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    std::vector<ControlTemplate> controls;
    bool close_box = true;    // false: no close box, the window cannot be closed by the user
};

// Builders for the entries of a template.
ControlTemplate PushButton(int id, std::string text);
ControlTemplate DefPushButton(int id, std::string text);
ControlTemplate RadioButton(int id, std::string text, bool first_of_group = false);
ControlTemplate CheckBox(int id, std::string text);
ControlTemplate GroupBox(int id, std::string text);
ControlTemplate Label(std::string text);
ControlTemplate Static(int id, std::string text);
ControlTemplate EditBox(int id, unsigned style = 0);
ControlTemplate ComboBox(int id, unsigned style = 0);
ControlTemplate ListView(int id, unsigned style = 0);
ControlTemplate ProgressBar(int id);

}  // namespace fw
