/*
 * Keeps the table of open windows and the queue of posted work, and routes messages to window
 * objects through them. A window is listed under its number from register_window to
 * unregister_window. SendMessage calls the target at once, while PostMessage and PostMessageBox
 * add an entry and wake the backend, and dispatch_posted later takes entries out in order. One
 * mutex guards table and queue; it is released before a target or the backend is called, so both
 * may come back into these functions.
 */
#include "framework/messages.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/backend.h"
#include "framework/cursor.h"
#include "framework/message_box.h"
#include "platform/window_messages.h"

namespace fw {

namespace {

// The target is not owned: it must outlive its entry, which unregister_window removes.
struct Entry {
    MessageTarget* target;
    std::string title;
};

struct Posted {
    WindowId window;
    unsigned message;
    WPARAM wparam;
    LPARAM lparam;
    std::shared_ptr<const MessageBoxRequest> box;  // a queued message box instead of a message
};

struct Registry {
    std::mutex mutex;
    // Numbers start at 1, which leaves 0 free to mean no window.
    WindowId next = 1;
    std::map<WindowId, Entry> windows;  // ordered by opening
    std::deque<Posted> queue;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

WindowId FindWindowByTitle(std::string_view title) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Goes from the newest window to the oldest: if windows 3 and 7 share a title, 7 is returned.
    for (auto it = r.windows.rbegin(); it != r.windows.rend(); ++it) {
        if (it->second.title == title) return it->first;
    }
    return 0;
}

bool IsWindow(WindowId window) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.windows.count(window) != 0;
}

LRESULT SendMessage(WindowId window, unsigned message, WPARAM wparam, LPARAM lparam) {
    MessageTarget* target = detail::window_target(window);
    return target ? target->WindowProc(message, wparam, lparam) : 0;
}

bool PostMessage(WindowId window, unsigned message, WPARAM wparam, LPARAM lparam) {
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        // Checked under the same lock as the push, so the window cannot leave the table between
        // the two.
        if (r.windows.count(window) == 0) return false;
        r.queue.push_back({window, message, wparam, lparam, nullptr});
    }
    backend().wake();
    return true;
}

void PostMessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
    // The views may not outlive this call, so the texts are copied. The owner is not checked until
    // the box is taken from the queue.
    auto box = std::make_shared<const MessageBoxRequest>(MessageBoxRequest{std::string(text), std::string(caption), style});
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.queue.push_back({owner, 0, 0, 0, std::move(box)});
    }
    backend().wake();
}

int PumpMessages(int max) { return max > 0 ? backend().pump(max) : 0; }

namespace detail {

void install_platform_hooks() {
    static const winmsg::WindowHooks hooks{
        [](std::string_view title) { return fw::FindWindowByTitle(title); },
        [](WindowId w, unsigned m, WPARAM wp, LPARAM lp) { return fw::SendMessage(w, m, wp, lp); },
        [](WindowId w, unsigned m, WPARAM wp, LPARAM lp) { return fw::PostMessage(w, m, wp, lp); },
        [](int max) { return fw::PumpMessages(max); },
        [](WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
            return fw::MessageBox(owner, text, caption, style);
        },
        [](bool on) {
            // Read before the change, because the hook returns the previous state.
            const bool was = fw::IsWaitCursor();
            fw::SetWaitCursor(on);
            return was;
        },
        [](WindowId owner, std::string_view text, std::string_view caption, unsigned style) {
            fw::PostMessageBox(owner, text, caption, style);
            return true;
        },
    };
    winmsg::install_window_hooks(&hooks);
}

WindowId register_window(MessageTarget* target, std::string_view title) {
    install_platform_hooks();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    WindowId id = r.next++;
    r.windows.emplace(id, Entry{target, std::string(title)});
    return id;
}

void unregister_window(WindowId window) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Messages still queued for this window stay there; dispatch_posted drops them when it finds
    // no target.
    r.windows.erase(window);
}

void set_window_title(WindowId window, std::string_view title) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(window);
    if (it != r.windows.end()) it->second.title = std::string(title);
}

MessageTarget* window_target(WindowId window) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(window);
    return it == r.windows.end() ? nullptr : it->second.target;
}

// Entries posted by a handler count towards the same call: with `max` 3 and one message whose
// handler posts another, both are handled and 2 is returned. The limit keeps handlers that go on
// posting from holding the loop forever.
int dispatch_posted(int max) {
    int done = 0;
    while (done < max) {
        Posted p;
        {
            Registry& r = registry();
            std::lock_guard lock(r.mutex);
            if (r.queue.empty()) break;
            // Copied out so that the lock ends before the handler runs; a handler that posts would
            // otherwise lock the mutex a second time.
            p = r.queue.front();
            r.queue.pop_front();
        }
        if (p.box) {
            MessageBox(IsWindow(p.window) ? p.window : 0, p.box->text, p.box->caption, p.box->style);
            ++done;
            continue;
        }
        // A window closes only on this thread, so the target stays valid
        // between the look-up and the call.
        if (MessageTarget* target = window_target(p.window)) target->WindowProc(p.message, p.wparam, p.lparam);
        // A message whose window has gone is counted too, although nothing was called.
        ++done;
    }
    return done;
}

std::size_t posted_count() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.queue.size();
}

}  // namespace detail

}  // namespace fw
