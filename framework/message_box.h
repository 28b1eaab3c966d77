#pragma once
// Message boxes: a text, a caption, an icon and a set of buttons (MB_...
// styles of framework/types.h); the answer is the id of the button pressed
// (IDOK, IDCANCEL, IDYES, IDNO). Texts are CP932 bytes; "\n" breaks a line.
// Any thread may ask; the box is shown by the user-interface thread.

#include <string>
#include <string_view>

#include "framework/types.h"

namespace fw {

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned style = MB_OK;

    unsigned buttons() const { return style & MB_BUTTONS; }
    unsigned icon() const { return style & MB_ICONS; }
};

// Shows the box over `owner` (0: no owner) and waits for the answer.
int MessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style = MB_OK);

// Queues the box; the user-interface thread shows it when it next pumps or
// waits in a dialog, and nobody waits for the answer. Any thread. A box
// whose owner has closed meanwhile is shown without an owner.
void PostMessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style = MB_OK);

}  // namespace fw
