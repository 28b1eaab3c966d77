/*
 * Copies the caller's text and caption into a request and returns the current backend's answer.
 */
#include "framework/message_box.h"

#include "framework/backend.h"

namespace fw {

int MessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
    MessageBoxRequest desc{std::string(text), std::string(caption), style};
    return backend().message_box(owner, desc);
}

}  // namespace fw
