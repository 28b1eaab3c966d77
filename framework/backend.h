#pragma once
// The one seam between the window layer and whatever shows the windows. The
// program installs the Qt backend in main; tests install the headless one.
// Dialogs and controls keep their state themselves and tell the backend what
// changed; the backend tells them what the user did (Dialog::user_...,
// Control::user_...).

#include <filesystem>
#include <optional>
#include <string>

#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/types.h"

namespace fw {

class Control;
class Dialog;
class View;
enum class ViewChange : int;

enum class WindowChange { Caption, Visible, Enabled, CloseBox, SystemMenu, Repaint, InputMode };

enum class ControlChange { Text, Enabled, Visible, Check, Items, Selection, Columns, Rows, Range, Position, ReadOnly, Focus, Repaint };

// What a backend keeps for one open window.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The dialog's controls exist and hold their first state; make the
    // window (hidden).
    virtual void create_window(Dialog& dialog) = 0;
    virtual void destroy_window(Dialog& dialog) = 0;
    virtual void window_changed(Dialog& dialog, WindowChange change) = 0;
    virtual void control_changed(Control& control, ControlChange change) = 0;
    // A part of a form changed (framework/view.h).
    virtual void view_changed(View& view, ViewChange change) {
        (void)view;
        (void)change;
    }

    // Runs a modal dialog (already created and shown) until it has ended.
    virtual void run_modal(Dialog& dialog) = 0;
    virtual void end_modal(Dialog& dialog) = 0;

    // Any thread.
    virtual int message_box(WindowId owner, const MessageBoxRequest& desc) = 0;
    virtual std::optional<std::filesystem::path> choose_file(WindowId owner, const FileDialogRequest& desc) = 0;
    virtual std::optional<std::filesystem::path> choose_folder(WindowId owner, const std::string& title,
                                                               const std::filesystem::path& start) = 0;

    // Delivers up to `max` waiting messages; returns how many.
    virtual int pump(int max) = 0;
    // A message was posted (from any thread).
    virtual void wake() {}
    virtual void set_wait_cursor(bool wait) = 0;
};

// The backend in use. Without one installed, a headless backend with nothing
// scripted serves (boxes take their first button, file dialogs cancel).
Backend& backend();

// Installs a backend (nullptr: back to the default). The caller keeps it
// alive while installed.
void set_backend(Backend* b);

// Installs a backend for its lifetime and puts the earlier one back.
class ScopedBackend {
public:
    explicit ScopedBackend(Backend& b);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    Backend* previous_;
};

}  // namespace fw
