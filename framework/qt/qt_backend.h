#pragma once
// The Qt Widgets backend: each dialog becomes a QDialog laid out from its
// template, its controls the matching widgets. Texts cross between the
// dialogs' CP932 and Qt at this boundary. The program installs it in main.

#include <memory>

#include "framework/backend.h"

class QApplication;
class QDialog;
class QObject;
class QWidget;

namespace fw::qt {

class QtBackend : public Backend {
public:
    // Uses the running QApplication, or makes one from argc and argv.
    QtBackend(int& argc, char** argv);
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    void create_window(Dialog& dialog) override;
    void destroy_window(Dialog& dialog) override;
    void window_changed(Dialog& dialog, WindowChange change) override;
    void control_changed(Control& control, ControlChange change) override;
    void view_changed(View& view, ViewChange change) override;
    void run_modal(Dialog& dialog) override;
    void end_modal(Dialog& dialog) override;
    int message_box(WindowId owner, const MessageBoxRequest& desc) override;
    std::optional<std::filesystem::path> choose_file(WindowId owner, const FileDialogRequest& desc) override;
    std::optional<std::filesystem::path> choose_folder(WindowId owner, const std::string& title,
                                                       const std::filesystem::path& start) override;
    int pump(int max) override;
    void wake() override;
    void set_wait_cursor(bool wait) override;

    // The Qt window of an open dialog and the widget of one of its controls
    // (nullptr when there is none).
    static QDialog* window(const Dialog& dialog);
    static QWidget* widget(const Dialog& dialog, int id);
    // The Qt window of an open window id; else the active window.
    static QWidget* owner(WindowId owner);

private:
    std::unique_ptr<QApplication> owned_app_;
    QObject* waker_;
};

}  // namespace fw::qt
