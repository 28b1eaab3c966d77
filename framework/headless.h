#pragma once
// The headless backend: windows without a screen, for tests. A test scripts
// the user ahead of time: the actions wait in one queue, in order, and are
// carried out when the program waits for the user: a modal dialog takes the
// next action while it runs, a message box the next answer, a file dialog
// the next file. Every dialog shown, message box and file dialog is written
// to a record that the test reads afterwards.
//
//   fw::HeadlessBackend ui;
//   fw::ScopedBackend use(ui);
//   ui.type(1296, "abc").press(fw::IDOK).answer(fw::IDOK).press(fw::IDCANCEL);
//   dlg.DoModal();
//   EXPECT_EQ(ui.message_boxes().size(), 1u);
//   EXPECT_TRUE(ui.errors().empty());
//
// An action without a target goes to the modal dialog that is running; an
// action with a target (a dialog template number) goes to the open dialog of
// that template, and is also carried out when the program pumps messages, so
// that a test can press a button of a progress window during a long
// operation. Actions a real user could not do (pressing a disabled button,
// typing into a read-only field) are not done and are written to errors().
// A modal dialog that is still open when the script has run out is ended
// with IDABORT (also an error), so a test never hangs.

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/backend.h"

namespace fw {

struct Shown {
    enum class Kind { Dialog, MessageBox, OpenFile, SaveFile, OverwriteQuestion, Folder };
    Kind kind = Kind::Dialog;
    int dialog = 0;       // the dialog's template number; for the others, the owner's (0: none)
    std::string caption;  // CP932; the title of a file dialog or folder picker
    std::string text;     // the text of a message box
    unsigned style = 0;   // the style of a message box
    int answer = 0;       // the button of a message box; IDOK or IDCANCEL for the others
    std::filesystem::path path;  // the chosen file or folder; the file of an overwrite question
    FileDialogRequest file;  // what a file dialog was given
    std::string views;       // a form's trees and grids when it was shown

    unsigned icon() const { return style & MB_ICONS; }
    unsigned buttons() const { return style & MB_BUTTONS; }
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend() = default;
    ~HeadlessBackend() override = default;

    // The scripted user. `in` names the dialog template to act in; 0 for the
    // running modal dialog.
    HeadlessBackend& press(int id, int in = 0);
    HeadlessBackend& type(int id, std::string_view cp932, int in = 0);
    HeadlessBackend& select(int id, int index, int in = 0);
    HeadlessBackend& select_row(int id, int row, int in = 0);
    HeadlessBackend& check_row(int id, int row, bool checked, int in = 0);
    HeadlessBackend& focus(int id, int in = 0);
    HeadlessBackend& key(Key key, int in = 0);
    HeadlessBackend& close(int in = 0);
    HeadlessBackend& system_command(int command, int in = 0);
    // Runs `fn` on the dialog when its turn comes: to look at it or to do
    // what the actions above do not.
    HeadlessBackend& step(std::function<void(Dialog&)> fn, int in = 0);
    // The parts of a form (framework/form.h), by name: choose a node by
    // its path of indexes, press a button, choose an item of a list, type
    // into a grid's text cell (through the column's rule), tick a check
    // cell, choose a list cell's item. Keys go through key().
    HeadlessBackend& select_node(std::string tree, std::vector<int> path, int in = 0);
    HeadlessBackend& click(std::string button, int in = 0);
    HeadlessBackend& choose(std::string list, int index, int in = 0);
    HeadlessBackend& type_cell(std::string grid, int row, std::string column, std::string cp932, int in = 0);
    HeadlessBackend& check_cell(std::string grid, int row, std::string column, bool checked, int in = 0);
    HeadlessBackend& choose_cell_item(std::string grid, int row, std::string column, int item, int in = 0);
    // Answers to boxes.
    HeadlessBackend& answer(int button);
    HeadlessBackend& choose_file(std::filesystem::path path);
    HeadlessBackend& cancel_file();
    HeadlessBackend& choose_folder(std::filesystem::path path);
    HeadlessBackend& cancel_folder();

    // The same actions carried out at once on a dialog the test holds (a
    // modeless one). Each returns false, and notes an error, when a real user
    // could not have done it.
    class Hand {
    public:
        bool press(int id);
        bool type(int id, std::string_view cp932);
        bool select(int id, int index);
        bool select_row(int id, int row);
        bool check_row(int id, int row, bool checked);
        bool focus(int id);
        bool key(Key key);
        bool close();

    private:
        friend class HeadlessBackend;
        Hand(HeadlessBackend& ui, Dialog& dialog) : ui_(ui), dialog_(dialog) {}
        HeadlessBackend& ui_;
        Dialog& dialog_;
    };
    Hand user(Dialog& dialog) { return Hand(*this, dialog); }

    // The record.
    std::vector<Shown> shown() const;
    std::vector<Shown> message_boxes() const;
    std::optional<Shown> last_message_box() const;
    std::vector<Shown> dialogs_shown() const;
    void clear_record();
    std::vector<std::string> errors() const;
    // The errors so far, which are then forgotten.
    std::vector<std::string> take_errors();
    std::size_t pending() const;
    bool wait_cursor() const;
    int wait_cursor_count() const;  // how often the wait cursor was put up

    // The open dialogs.
    Dialog* active() const;  // the modal dialog running innermost
    Dialog* find_open(int template_id) const;

    // Backend.
    void create_window(Dialog& dialog) override;
    void destroy_window(Dialog& dialog) override;
    void window_changed(Dialog& dialog, WindowChange change) override;
    void control_changed(Control& control, ControlChange change) override;
    void run_modal(Dialog& dialog) override;
    void end_modal(Dialog& dialog) override;
    int message_box(WindowId owner, const MessageBoxRequest& desc) override;
    std::optional<std::filesystem::path> choose_file(WindowId owner, const FileDialogRequest& desc) override;
    std::optional<std::filesystem::path> choose_folder(WindowId owner, const std::string& title,
                                                       const std::filesystem::path& start) override;
    int pump(int max) override;
    void set_wait_cursor(bool wait) override;

private:
    struct Action {
        enum class Kind { Press, Type, Select, SelectRow, CheckRow, Focus, KeyPress, Close, SysCommand, Step, Answer, File, Folder };
        Kind kind;
        int in = 0;
        int id = 0;
        int value = 0;
        bool flag = false;
        Key key = Key::Enter;
        std::string text;
        std::optional<std::filesystem::path> path;
        std::function<void(Dialog&)> fn;

        bool is_answer() const { return kind == Kind::Answer || kind == Kind::File || kind == Kind::Folder; }
    };

    HeadlessBackend& queue(Action a);
    // A step on a form's part; `act` returns the reason it was refused.
    HeadlessBackend& form_step(std::string what, std::function<std::string(Dialog&)> act, int in);
    std::optional<Action> take_front(const std::function<bool(const Action&)>& wanted);
    bool perform(const Action& a, Dialog& target);
    void error(std::string message);
    void record(Shown s);
    int template_of(WindowId owner) const;
    static std::string describe(const Action& a);

    mutable std::mutex mutex_;
    std::vector<Action> queue_;
    std::vector<Shown> record_;
    std::vector<std::string> errors_;
    std::vector<Dialog*> open_;
    std::vector<Dialog*> modal_;
    std::map<WindowId, int> templates_;
    bool wait_cursor_ = false;
    int wait_cursor_count_ = 0;
};

}  // namespace fw
