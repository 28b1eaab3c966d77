#pragma once
// The small vocabulary shared by the window layer: window handles, message
// numbers and parameters, dialog results, message-box styles, keys and the
// notifications that controls send to their dialog.

#include <cstdint>

#include "platform/window_messages.h"

namespace fw {

// The handle and message vocabulary is the platform's, shared with the code
// below the window layer (platform/window_messages.h).
using winmsg::WindowId;
using winmsg::WPARAM;
using winmsg::LPARAM;
using winmsg::LRESULT;

using winmsg::WM_USER;

// Dialog results and message-box answers.
using winmsg::IDOK;
using winmsg::IDCANCEL;
using winmsg::IDABORT;
using winmsg::IDYES;
using winmsg::IDNO;

// The id of a control that no code addresses (labels, frames).
inline constexpr int IDC_STATIC = -1;

// Message-box styles: one button set, one icon, and the window flags.
using winmsg::MB_OK;
using winmsg::MB_OKCANCEL;
using winmsg::MB_YESNOCANCEL;
using winmsg::MB_YESNO;
using winmsg::MB_BUTTONS;
using winmsg::MB_ICONERROR;
using winmsg::MB_ICONQUESTION;
using winmsg::MB_ICONWARNING;
using winmsg::MB_ICONEXCLAMATION;
using winmsg::MB_ICONINFORMATION;
using winmsg::MB_ICONS;
using winmsg::MB_DEFBUTTON2;
using winmsg::MB_SETFOREGROUND;
using winmsg::MB_TOPMOST;

// Keys that a dialog sees before its controls do.
enum class Key { Enter, Escape };

// What a control tells its dialog.
enum class Notify {
    Clicked,      // a button was pressed; a check box or radio button was clicked
    Change,       // the user changed the text of an edit
    SetFocus,     // the control got the keyboard focus
    KillFocus,    // the control lost it
    SelChange,    // the user chose another item of a combo box
    ItemChanged,  // the selection or a check mark of a list-view row changed
};

}  // namespace fw
