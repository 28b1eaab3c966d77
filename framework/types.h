#pragma once
// The small vocabulary shared by the window layer: window handles, message
// numbers and parameters, dialog results, message-box styles, keys and the
// notifications that controls send to their dialog.

#include <cstdint>

namespace fw {

// A window as other code holds it: a number that stays unique for the life of
// the process, 0 for none. A handle of a window that has gone is simply not
// found any more, so a handle may be kept and used from any thread.
using WindowId = std::uint64_t;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// The first message number that the program may give its own meaning.
inline constexpr unsigned WM_USER = 0x0400;

// Dialog results and message-box answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The id of a control that no code addresses (labels, frames).
inline constexpr int IDC_STATIC = -1;

// Message-box styles: one button set, one icon, and the window flags.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_BUTTONS = 0x000F;
inline constexpr unsigned MB_ICONERROR = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONWARNING = 0x0030;
inline constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_ICONS = 0x00F0;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_SETFOREGROUND = 0x10000;
inline constexpr unsigned MB_TOPMOST = 0x40000;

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
