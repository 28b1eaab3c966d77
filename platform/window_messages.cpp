/*
 * Forwards window calls from lower layers to one process-wide table of functions, held in an
 * atomic pointer. A forwarding function loads the pointer once, so that its null test and its call
 * use the same table even while another thread swaps it.
 */
#include "platform/window_messages.h"

#include <atomic>

namespace winmsg {

namespace {

std::atomic<const WindowHooks*> g_hooks{nullptr};

}  // namespace

// Swapping and reading back are one atomic step; the returned table is what ScopedWindowHooks
// later restores.
const WindowHooks* install_window_hooks(const WindowHooks* hooks) { return g_hooks.exchange(hooks); }

WindowId FindWindowByTitle(std::string_view title) {
    const WindowHooks* h = g_hooks.load();
    return h ? h->find_window(title) : 0;
}

LRESULT SendMessage(WindowId window, unsigned message, WPARAM wparam, LPARAM lparam) {
    const WindowHooks* h = g_hooks.load();
    return h && window != 0 ? h->send(window, message, wparam, lparam) : 0;
}

bool PostMessage(WindowId window, unsigned message, WPARAM wparam, LPARAM lparam) {
    const WindowHooks* h = g_hooks.load();
    return h && window != 0 ? h->post(window, message, wparam, lparam) : false;
}

int PumpMessages(int max) {
    const WindowHooks* h = g_hooks.load();
    // A max of zero or less gives 0 without reaching the table.
    return h && max > 0 ? h->pump(max) : 0;
}

int MessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
    const WindowHooks* h = g_hooks.load();
    return h ? h->message_box(owner, text, caption, style) : 0;
}

bool PostMessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
    const WindowHooks* h = g_hooks.load();
    return h && h->post_message_box ? h->post_message_box(owner, text, caption, style) : false;
}

bool SetWaitCursor(bool on) {
    const WindowHooks* h = g_hooks.load();
    return h ? h->wait_cursor(on) : false;
}

bool PostToTitle(std::string_view title, unsigned message, WPARAM wparam, LPARAM lparam) {
    WindowId w = FindWindowByTitle(title);
    // The lookup and the post are separate steps; if the window closes in between, the result is
    // that of the post.
    return w != 0 && PostMessage(w, message, wparam, lparam);
}

}  // namespace winmsg
