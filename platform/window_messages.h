#pragma once
// Windows as message targets, for code below the window layer: the sockets
// and converters that report progress to a window found by its title, pump
// pending messages while they wait, or show a message box.
//
// The window layer owns the windows. When it starts it installs a table of
// functions here (install_window_hooks); until then, and in programs without
// windows, every call does nothing and reports that there is no window.

#include <cstdint>
#include <string_view>

namespace winmsg {

// A window as other code holds it: a number unique for the life of the
// process, 0 for none.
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

// The messages with which long operations move the bars of the progress
// windows. lParam is always 0.
inline constexpr unsigned WM_PRG_POS = WM_USER + 100;    // wParam: bar position; above the maximum fills the bar
inline constexpr unsigned WM_PRG_START = WM_USER + 101;  // wParam: position where the current step starts
inline constexpr unsigned WM_PRG_END = WM_USER + 102;    // wParam: position where it ends
inline constexpr unsigned WM_PRG_RANGE = WM_USER + 103;  // wParam: the count that completes the step
inline constexpr unsigned WM_PRG_STEP = WM_USER + 104;   // wParam: the count done within the step

// The position that fills any bar at the end of an operation.
inline constexpr int PRG_FULL = 999;
// The step range while the size of a step is not yet known.
inline constexpr int PRG_RANGE_UNKNOWN = 2147483647;

// Titles (CP932) of the windows that understand these messages.
inline constexpr char kComStsTitle[] = "\x83\x66\x81\x5b\x83\x5e\x92\xca\x90\x4d\x8e\xc0\x8d\x73\x92\x86";  // データ通信実行中
inline constexpr char kFileMakeTitle[] = "\x83\x74\x83\x40\x83\x43\x83\x8b\x8d\xec\x90\xac\x92\x86";  // ファイル作成中
inline constexpr char kLogGetTitle[] = "\x8e\xe5\x91\x95\x92\x75\x83\x8d\x83\x4f\x8e\xe6\x93\xbe\x92\x86";  // 主装置ログ取得中

// What the window layer provides. Every entry must be set but the last: a
// table without it drops queued message boxes.
struct WindowHooks {
    WindowId (*find_window)(std::string_view title);
    LRESULT (*send)(WindowId window, unsigned message, WPARAM wparam, LPARAM lparam);
    bool (*post)(WindowId window, unsigned message, WPARAM wparam, LPARAM lparam);
    int (*pump)(int max);
    int (*message_box)(WindowId owner, std::string_view text, std::string_view caption, unsigned style);
    // Shows the wait cursor (on) or the arrow; returns whether it was shown.
    bool (*wait_cursor)(bool on);
    // Queues a message box without waiting for it.
    bool (*post_message_box)(WindowId owner, std::string_view text, std::string_view caption, unsigned style) = nullptr;
};

// Installs the table (nullptr: none) and returns the one installed before.
// The table must stay alive while installed.
const WindowHooks* install_window_hooks(const WindowHooks* hooks);

// The open window whose title is exactly `title` (CP932 bytes); 0 when none
// or when no window layer is installed. Any thread.
WindowId FindWindowByTitle(std::string_view title);

// Runs the window's handling now; 0 when there is no such window.
// User-interface thread only.
LRESULT SendMessage(WindowId window, unsigned message, WPARAM wparam = 0, LPARAM lparam = 0);

// Queues the message for the window; false when there is no such window.
// Any thread.
bool PostMessage(WindowId window, unsigned message, WPARAM wparam = 0, LPARAM lparam = 0);

// Delivers up to `max` waiting messages; returns how many. User-interface
// thread only.
int PumpMessages(int max);

// Shows a message box (texts CP932) and returns the button pressed; 0 when
// no window layer is installed.
int MessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style = MB_OK);

// Queues a message box for the user-interface thread and returns at once,
// without its answer; false when no window layer is installed. Any thread.
bool PostMessageBox(WindowId owner, std::string_view text, std::string_view caption, unsigned style = MB_OK);

// Posts the message to the window titled `title` when it is open; false
// when it is not.
bool PostToTitle(std::string_view title, unsigned message, WPARAM wparam = 0, LPARAM lparam = 0);

// Shows the wait cursor (on) or the arrow over the program's windows;
// returns whether the wait cursor was shown. Nothing without a window layer.
bool SetWaitCursor(bool on);

// Shows the wait cursor for its lifetime, then puts back what was before.
class WaitCursorScope {
public:
    WaitCursorScope() : was_(SetWaitCursor(true)) {}
    ~WaitCursorScope() { SetWaitCursor(was_); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    bool was_;
};

// Installs a table for its lifetime and puts the earlier one back.
class ScopedWindowHooks {
public:
    explicit ScopedWindowHooks(const WindowHooks& hooks) : previous_(install_window_hooks(&hooks)) {}
    ~ScopedWindowHooks() { install_window_hooks(previous_); }
    ScopedWindowHooks(const ScopedWindowHooks&) = delete;
    ScopedWindowHooks& operator=(const ScopedWindowHooks&) = delete;

private:
    const WindowHooks* previous_;
};

}  // namespace winmsg
