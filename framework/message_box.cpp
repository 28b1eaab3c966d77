#include "framework/message_box.h"

#include "framework/backend.h"

namespace fw {

int MessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
    MessageBoxSpec spec{std::string(text), std::string(caption), style};
    return backend().message_box(owner, spec);
}

}  // namespace fw
