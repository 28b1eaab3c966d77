#pragma once
// Windows as message targets: every window that is open has a handle and a
// title, can be found by its exact title, and takes messages. Sending runs
// the window's handling at once; posting queues the message, from any
// thread, and the user-interface thread delivers it when it next pumps or
// waits in a dialog. Long operations on the user-interface thread keep the
// windows alive by pumping a bounded number of waiting messages themselves.
//
// Nothing here needs a dialog: code that only reports progress or looks for
// a window includes this header alone.

#include <string_view>

#include "framework/types.h"

namespace fw {

// Whatever takes messages (a dialog).
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual LRESULT WindowProc(unsigned message, WPARAM wparam, LPARAM lparam) = 0;
};

// The open window whose title is exactly `title` (CP932 bytes); the one
// opened last when several match; 0 when none. Any thread.
WindowId FindWindowByTitle(std::string_view title);

// True while the window is open. Any thread.
bool IsWindow(WindowId window);

// Runs the window's handling of the message now and returns its result;
// 0 when there is no such window. User-interface thread only.
LRESULT SendMessage(WindowId window, unsigned message, WPARAM wparam = 0, LPARAM lparam = 0);

// Queues the message for the window. False when there is no such window.
// Any thread. A message whose window closes before it is delivered is
// dropped.
bool PostMessage(WindowId window, unsigned message, WPARAM wparam = 0, LPARAM lparam = 0);

// Delivers up to `max` waiting messages (and lets the windows repaint and
// take input); returns how many were delivered. User-interface thread only.
int PumpMessages(int max);

namespace detail {

// The window registry, for the dialog class and the backends.
WindowId register_window(MessageTarget* target, std::string_view title);
void unregister_window(WindowId window);
void set_window_title(WindowId window, std::string_view title);
MessageTarget* window_target(WindowId window);

// Makes the platform's window calls (platform/window_messages.h) reach
// this layer; done when a backend is installed and when a window opens.
void install_platform_hooks();

// Delivers up to `max` posted messages on the calling (user-interface)
// thread; returns how many were delivered.
int dispatch_posted(int max);
std::size_t posted_count();

}  // namespace detail

}  // namespace fw
