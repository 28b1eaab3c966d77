/*
 * Plays the user and the screen without a display: scripted actions wait in a queue, and what the
 * program shows is kept in a record. The waiting loops run_modal and pump take actions from the
 * front and hand them to perform, which checks that a user could do them before it calls the
 * dialog or control. Message boxes, file dialogs and folder pickers take their answers from the
 * same queue, so the script must follow the order in which the program asks. Mismatches are
 * collected as errors and the run goes on. mutex_ guards the queue, record, errors, template
 * numbers and cursor state, while open_ and modal_ are used here without it.
 */
#include "framework/headless.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <system_error>

#include "framework/dialog.h"
#include "framework/form.h"
#include "framework/messages.h"
#include "framework/text.h"

namespace fw {

namespace {

// Button sets not listed accept OK alone.
bool allowed_answer(unsigned buttons, int answer) {
    switch (buttons) {
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    default: return answer == IDOK;
    }
}

// The answer used when the script gives none that fits: Yes for the boxes with Yes and No,
// otherwise OK.
int first_button(unsigned buttons) {
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

std::string dialog_name(const Dialog& d) {
    return "dialog " + std::to_string(d.GetTemplateId()) + " \"" + shown_text(d.GetWindowText()) + "\"";
}

}  // namespace

// ---- scripting ------------------------------------------------------------

HeadlessBackend& HeadlessBackend::queue(Action a) {
    // Returning the backend lets script calls be chained; their order is the order of execution.
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(a));
    return *this;
}

// The values are given by position: kind, target dialog, id, value, flag, key, text, path,
// function. A target of 0 means the dialog whose modal loop takes the action; pump leaves such
// actions in the queue.
HeadlessBackend& HeadlessBackend::press(int id, int in) {
    return queue({Action::Kind::Press, in, id, 0, false, Key::Enter, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::type(int id, std::string_view cp932, int in) {
    return queue({Action::Kind::Type, in, id, 0, false, Key::Enter, std::string(cp932), {}, {}});
}
HeadlessBackend& HeadlessBackend::select(int id, int index, int in) {
    return queue({Action::Kind::Select, in, id, index, false, Key::Enter, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::select_row(int id, int row, int in) {
    return queue({Action::Kind::SelectRow, in, id, row, false, Key::Enter, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::check_row(int id, int row, bool checked, int in) {
    return queue({Action::Kind::CheckRow, in, id, row, checked, Key::Enter, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::focus(int id, int in) {
    return queue({Action::Kind::Focus, in, id, 0, false, Key::Enter, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::key(Key k, int in) {
    return queue({Action::Kind::KeyPress, in, 0, 0, false, k, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::close(int in) {
    return queue({Action::Kind::Close, in, 0, 0, false, Key::Enter, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::system_command(int command, int in) {
    // The command number travels in the id field, where perform looks for it.
    return queue({Action::Kind::SysCommand, in, command, 0, false, Key::Enter, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::step(std::function<void(Dialog&)> fn, int in) {
    return queue({Action::Kind::Step, in, 0, 0, false, Key::Enter, {}, {}, std::move(fn)});
}
HeadlessBackend& HeadlessBackend::answer(int button) {
    // The button goes into the value field; the target dialog stays 0 because a box takes whatever
    // answer is in front.
    return queue({Action::Kind::Answer, 0, 0, button, false, Key::Enter, {}, {}, {}});
}
HeadlessBackend& HeadlessBackend::choose_file(std::filesystem::path path) {
    return queue({Action::Kind::File, 0, 0, 0, false, Key::Enter, {}, std::move(path), {}});
}
HeadlessBackend& HeadlessBackend::cancel_file() {
    // An absent path is what marks a cancel; the kind is the same as for a chosen file.
    return queue({Action::Kind::File, 0, 0, 0, false, Key::Enter, {}, std::nullopt, {}});
}
HeadlessBackend& HeadlessBackend::choose_folder(std::filesystem::path path) {
    return queue({Action::Kind::Folder, 0, 0, 0, false, Key::Enter, {}, std::move(path), {}});
}
HeadlessBackend& HeadlessBackend::cancel_folder() {
    return queue({Action::Kind::Folder, 0, 0, 0, false, Key::Enter, {}, std::nullopt, {}});
}

std::string HeadlessBackend::describe(const Action& a) {
    std::string s;
    switch (a.kind) {
    case Action::Kind::Press: s = "press " + std::to_string(a.id); break;
    case Action::Kind::Type: s = "type into " + std::to_string(a.id); break;
    case Action::Kind::Select: s = "select item " + std::to_string(a.value) + " of " + std::to_string(a.id); break;
    case Action::Kind::SelectRow: s = "select row " + std::to_string(a.value) + " of " + std::to_string(a.id); break;
    case Action::Kind::CheckRow: s = "check row " + std::to_string(a.value) + " of " + std::to_string(a.id); break;
    case Action::Kind::Focus: s = "focus " + std::to_string(a.id); break;
    case Action::Kind::KeyPress: s = a.key == Key::Enter ? "key Enter" : "key Escape"; break;
    case Action::Kind::Close: s = "close box"; break;
    case Action::Kind::SysCommand: s = "system command " + std::to_string(a.id); break;
    case Action::Kind::Step: s = "step"; break;
    case Action::Kind::Answer: s = "answer " + std::to_string(a.value); break;
    case Action::Kind::File: s = a.path ? "choose file " + a.path->string() : "cancel file dialog"; break;
    case Action::Kind::Folder: s = a.path ? "choose folder " + a.path->string() : "cancel folder picker"; break;
    }
    // A target of 0 is left out of the text, since the action then has no fixed dialog.
    if (a.in) s += " in dialog " + std::to_string(a.in);
    return s;
}

// Looks at the front action alone and leaves it there when it is not wanted, so nothing overtakes.
// With press, answer in the queue, a box shown before the press is carried out finds no answer.
// The predicate runs under mutex_, so keep it to checks that take no lock, as find_open does.
std::optional<HeadlessBackend::Action> HeadlessBackend::take_front(const std::function<bool(const Action&)>& wanted) {
    std::lock_guard lock(mutex_);
    if (queue_.empty() || !wanted(queue_.front())) return std::nullopt;
    Action a = std::move(queue_.front());
    queue_.erase(queue_.begin());
    return a;
}

void HeadlessBackend::error(std::string message) {
    std::lock_guard lock(mutex_);
    errors_.push_back(std::move(message));
}

void HeadlessBackend::record(Shown s) {
    std::lock_guard lock(mutex_);
    record_.push_back(std::move(s));
}

// ---- carrying out actions -------------------------------------------------

bool HeadlessBackend::perform(const Action& a, Dialog& d) {
    // A refusal is written to the errors together with the action and the dialog, then reported as
    // false. The callers in run_modal and pump can therefore ignore the result.
    auto refuse = [&](const std::string& why) {
        error(describe(a) + " in " + dialog_name(d) + ": " + why);
        return false;
    };
    // A step runs before the checks below, so it can look at a dialog that is hidden, disabled or
    // blocked.
    if (a.kind == Action::Kind::Step) {
        a.fn(d);
        return true;
    }
    if (!d.IsCreated()) return refuse("the dialog is not open");
    if (!d.IsWindowVisible()) return refuse("the dialog is not shown");
    if (!d.IsWindowEnabled()) return refuse("the dialog is disabled");
    if (d.IsBlocked()) return refuse("a modal dialog over it is open");

    // Set for the kinds listed in the first switch, which act on a control. The second switch uses
    // it without a test, so a new kind that needs a control must be added to both.
    Control* c = nullptr;
    switch (a.kind) {
    case Action::Kind::Press:
    case Action::Kind::Type:
    case Action::Kind::Select:
    case Action::Kind::SelectRow:
    case Action::Kind::CheckRow:
    case Action::Kind::Focus:
        c = d.GetDlgItem(a.id);
        if (!c) return refuse("no such control");
        if (!c->IsWindowVisible()) return refuse("the control is hidden");
        if (!c->IsWindowEnabled()) return refuse("the control is disabled");
        break;
    default:
        break;
    }

    switch (a.kind) {
    case Action::Kind::Press:
        if (c->kind() != ControlKind::PushButton && c->kind() != ControlKind::RadioButton &&
            c->kind() != ControlKind::CheckBox)
            return refuse("not a button");
        // The focus moves before the click, as it does when a user clicks a button.
        d.user_focus(a.id);
        c->user_click();
        return true;
    case Action::Kind::Type: {
        if (c->kind() != ControlKind::Edit) return refuse("not an edit");
        if (c->IsReadOnly()) return refuse("the edit is read-only");
        d.user_focus(a.id);
        // Line ends become CR LF before the limit is applied, so a line break counts as two bytes
        // in a multi-line edit.
        std::string text = c->is_multiline() ? lf_to_crlf(a.text) : a.text;
        // Filtering by single bytes cannot split a character: the second byte of a CP932 character
        // is 0x40 or higher, above the digits and the line-end characters.
        if (c->style() & ES_NUMBER) std::erase_if(text, [](char ch) { return ch < '0' || ch > '9'; });
        if (!c->is_multiline()) std::erase_if(text, [](char ch) { return ch == '\r' || ch == '\n'; });
        // The limit comes last, so removed characters do not use it up: in a number edit with
        // limit 3, "1a2b34" becomes "1234" and then "123". A limit of 0 means none.
        if (c->GetLimitText() > 0) text.resize(cp932_fit(text, c->GetLimitText()));
        c->user_text(std::move(text));
        return true;
    }
    case Action::Kind::Select:
        if (c->kind() != ControlKind::ComboBox) return refuse("not a combo box");
        // Unlike ComboList, where -1 clears the selection, an index outside the items is refused
        // here.
        if (a.value < 0 || a.value >= c->GetCount()) return refuse("no such item");
        d.user_focus(a.id);
        c->user_select(a.value);
        return true;
    case Action::Kind::SelectRow:
    case Action::Kind::CheckRow:
        if (c->kind() != ControlKind::ListView) return refuse("not a list view");
        if (a.value < 0 || a.value >= c->GetItemCount()) return refuse("no such row");
        // Checking a row needs the check box style; selecting one does not.
        if (a.kind == Action::Kind::CheckRow && !(c->style() & LVS_CHECKBOXES)) return refuse("the rows have no check boxes");
        d.user_focus(a.id);
        if (a.kind == Action::Kind::SelectRow) c->user_select_row(a.value);
        else c->user_check_row(a.value, a.flag);
        return true;
    case Action::Kind::Focus:
        if (!c->takes_focus()) return refuse("the control takes no focus");
        d.user_focus(a.id);
        return true;
    case Action::Kind::KeyPress: {
        // The dialog gets the key first and can use it up. Otherwise an editable multi-line edit
        // takes Enter, and what remains goes to the dialog's default handling.
        if (d.user_pre_key(a.key)) return true;
        Control* f = d.GetDlgItem(d.GetFocusId());
        if (a.key == Key::Enter && f && f->is_multiline() && !f->IsReadOnly()) {
            // The edit takes the key: a new line, when the limit leaves room.
            std::string text = f->GetWindowText() + "\r\n";
            // The line break goes at the end of the text and needs two bytes: with limit 10, an
            // 8-byte text takes it and a 9-byte text stays as it is. The key is used up in both
            // cases, so Enter in such an edit does not reach the default handling.
            if (f->GetLimitText() == 0 || text.size() <= f->GetLimitText()) f->user_text(std::move(text));
            return true;
        }
        d.user_default_key(a.key);
        return true;
    }
    case Action::Kind::Close:
        if (!d.IsCloseBoxEnabled()) return refuse("the window cannot be closed");
        d.user_close();
        return true;
    case Action::Kind::SysCommand: {
        const auto& items = d.system_menu_items();
        // The command must stand in the window's own menu list, since a user could not pick
        // another.
        bool found = std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.first == a.id; });
        if (!found) return refuse("the window's menu has no such command");
        d.user_system_command(a.id);
        return true;
    }
    default:
        // Answers, files and folders end here. run_modal and pump sort them out beforehand, so
        // this catches a direct call.
        return refuse("this answers a box, but none is shown");
    }
}

// The Hand methods act at once on their dialog and bypass the queue, which makes them usable
// inside a step. They pass the same checks as scripted actions, and a refusal is recorded as an
// error as well as returned.
bool HeadlessBackend::Hand::press(int id) { return ui_.perform({Action::Kind::Press, 0, id, 0, false, Key::Enter, {}, {}, {}}, dialog_); }
bool HeadlessBackend::Hand::type(int id, std::string_view cp932) {
    return ui_.perform({Action::Kind::Type, 0, id, 0, false, Key::Enter, std::string(cp932), {}, {}}, dialog_);
}
bool HeadlessBackend::Hand::select(int id, int index) {
    return ui_.perform({Action::Kind::Select, 0, id, index, false, Key::Enter, {}, {}, {}}, dialog_);
}
bool HeadlessBackend::Hand::select_row(int id, int row) {
    return ui_.perform({Action::Kind::SelectRow, 0, id, row, false, Key::Enter, {}, {}, {}}, dialog_);
}
bool HeadlessBackend::Hand::check_row(int id, int row, bool checked) {
    return ui_.perform({Action::Kind::CheckRow, 0, id, row, checked, Key::Enter, {}, {}, {}}, dialog_);
}
bool HeadlessBackend::Hand::focus(int id) { return ui_.perform({Action::Kind::Focus, 0, id, 0, false, Key::Enter, {}, {}, {}}, dialog_); }
bool HeadlessBackend::Hand::key(Key k) { return ui_.perform({Action::Kind::KeyPress, 0, 0, 0, false, k, {}, {}, {}}, dialog_); }
bool HeadlessBackend::Hand::close() { return ui_.perform({Action::Kind::Close, 0, 0, 0, false, Key::Enter, {}, {}, {}}, dialog_); }

// ---- the record -------------------------------------------------------------

std::vector<Shown> HeadlessBackend::shown() const {
    // Returns a copy made under the lock, so the caller can walk through it while more is
    // recorded.
    std::lock_guard lock(mutex_);
    return record_;
}

std::vector<Shown> HeadlessBackend::message_boxes() const {
    std::lock_guard lock(mutex_);
    std::vector<Shown> out;
    for (const Shown& s : record_) {
        if (s.kind == Shown::Kind::MessageBox) out.push_back(s);
    }
    return out;
}

std::optional<Shown> HeadlessBackend::last_message_box() const {
    // message_boxes takes the lock itself, so it is not taken here.
    auto boxes = message_boxes();
    if (boxes.empty()) return std::nullopt;
    return boxes.back();
}

std::vector<Shown> HeadlessBackend::dialogs_shown() const {
    std::lock_guard lock(mutex_);
    std::vector<Shown> out;
    for (const Shown& s : record_) {
        if (s.kind == Shown::Kind::Dialog) out.push_back(s);
    }
    return out;
}

void HeadlessBackend::clear_record() {
    std::lock_guard lock(mutex_);
    record_.clear();
}

std::vector<std::string> HeadlessBackend::errors() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

std::vector<std::string> HeadlessBackend::take_errors() {
    std::lock_guard lock(mutex_);
    // Reading and emptying happen in one locked step; an error added by another thread lands
    // either in this result or in the next.
    std::vector<std::string> out;
    out.swap(errors_);
    return out;
}

std::size_t HeadlessBackend::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool HeadlessBackend::wait_cursor() const {
    std::lock_guard lock(mutex_);
    return wait_cursor_;
}

int HeadlessBackend::wait_cursor_count() const {
    std::lock_guard lock(mutex_);
    return wait_cursor_count_;
}

Dialog* HeadlessBackend::active() const { return modal_.empty() ? nullptr : modal_.back(); }

Dialog* HeadlessBackend::find_open(int template_id) const {
    // Searches from the newest window back, so with two open dialogs of the same template the one
    // opened last is found.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if ((*it)->GetTemplateId() == template_id) return *it;
    }
    return nullptr;
}

int HeadlessBackend::template_of(WindowId owner) const {
    std::lock_guard lock(mutex_);
    auto it = templates_.find(owner);
    // 0 stands for an owner that is not an open dialog, and the record then shows 0 as its dialog.
    return it == templates_.end() ? 0 : it->second;
}

// ---- the backend ------------------------------------------------------------

void HeadlessBackend::create_window(Dialog& dialog) {
    open_.push_back(&dialog);
    std::lock_guard lock(mutex_);
    // The window id is the key, so the dialog must have it when this runs and must still have it
    // in destroy_window, or the entry would stay behind.
    templates_[dialog.GetSafeHwnd()] = dialog.GetTemplateId();
}

void HeadlessBackend::destroy_window(Dialog& dialog) {
    std::erase(open_, &dialog);
    std::lock_guard lock(mutex_);
    templates_.erase(dialog.GetSafeHwnd());
}

void HeadlessBackend::window_changed(Dialog& dialog, WindowChange change) {
    // An entry is added when the dialog is reported visible, so hiding and showing it again gives
    // a second one. Caption, trees and grids are copied at that moment; later changes do not alter
    // the entry.
    if (change == WindowChange::Visible && dialog.IsWindowVisible()) {
        Shown s;
        s.kind = Shown::Kind::Dialog;
        s.dialog = dialog.GetTemplateId();
        s.caption = dialog.GetWindowText();
        if (const auto* form = dynamic_cast<const Form*>(&dialog)) s.views = form->describe_views();
        record(std::move(s));
    }
}

void HeadlessBackend::control_changed(Control&, ControlChange) {}

// Runs a modal dialog until it ends or its window is gone, one action per round. Calls nest: a
// press may open another dialog or a box from within perform, and that one takes the following
// actions before this loop goes on. For press, answer, the press is taken here and the answer by
// the box that the press brings up.
void HeadlessBackend::run_modal(Dialog& dialog) {
    modal_.push_back(&dialog);
    while (dialog.IsCreated() && !dialog.HasEnded()) {
        detail::dispatch_posted(INT_MAX);
        // Posted work may have ended the dialog. Without this second test, an action meant for
        // whatever comes next would be taken from the queue.
        if (!dialog.IsCreated() || dialog.HasEnded()) break;
        std::optional<Action> a = take_front([](const Action&) { return true; });
        // With an empty queue nothing could end the dialog, so it is aborted with an error instead
        // of waiting forever.
        if (!a) {
            error(dialog_name(dialog) + " is still open and nothing more is scripted");
            dialog.EndDialog(IDABORT);
            break;
        }
        // The answer has already been taken from the queue and is dropped, so it cannot be used
        // for a later box.
        if (a->is_answer()) {
            error(describe(*a) + ": no box is shown while " + dialog_name(dialog) + " waits");
            continue;
        }
        // An action can name another open dialog, for example a modeless one; perform refuses it
        // when that dialog is blocked by a modal one.
        Dialog* target = a->in ? find_open(a->in) : &dialog;
        if (!target) {
            error(describe(*a) + ": no such dialog is open");
            continue;
        }
        perform(*a, *target);
    }
    // Inner loops have returned by now, so the last entry is this dialog again.
    modal_.pop_back();
}

void HeadlessBackend::end_modal(Dialog&) {}

// Answers at once from the front of the queue and records the box with the answer given. A plain
// OK box needs no script; one with a choice and no answer is an error, and the default from
// first_button is used.
int HeadlessBackend::message_box(WindowId owner, const MessageBoxRequest& desc) {
    Shown s;
    s.kind = Shown::Kind::MessageBox;
    s.dialog = template_of(owner);
    s.caption = desc.caption;
    s.text = desc.text;
    s.style = desc.style;
    std::optional<Action> a = take_front([](const Action& x) { return x.kind == Action::Kind::Answer; });
    // An answer that does not fit is used up as well: Cancel for a Yes/No box gives an error and
    // the result Yes.
    if (a && allowed_answer(desc.buttons(), a->value)) {
        s.answer = a->value;
    } else {
        s.answer = first_button(desc.buttons());
        if (a) error("answer " + std::to_string(a->value) + " does not fit the box \"" + shown_text(desc.caption) + "\"");
        else if (desc.buttons() != MB_OK) error("the box \"" + shown_text(desc.caption) + "\" asks, but no answer is scripted");
    }
    int answer = s.answer;
    record(std::move(s));
    return answer;
}

// Plays the file dialog with scripted files. A cancel, a missing script entry or a refused name
// gives no path; the loop repeats only when the user declines to replace a file, and then takes
// the next scripted file.
std::optional<std::filesystem::path> HeadlessBackend::choose_file(WindowId owner, const FileDialogRequest& desc) {
    const int owner_template = template_of(owner);
    for (;;) {
        Shown s;
        s.kind = desc.save ? Shown::Kind::SaveFile : Shown::Kind::OpenFile;
        s.dialog = owner_template;
        s.caption = desc.title;
        // The whole request is kept, so the record shows which filter, folder and default name
        // were asked for.
        s.file = desc;
        std::optional<Action> a = take_front([](const Action& x) { return x.kind == Action::Kind::File; });
        if (!a) error("the file dialog \"" + shown_text(desc.title) + "\" is shown, but no file is scripted");
        if (!a || !a->path) {
            s.answer = IDCANCEL;
            record(std::move(s));
            return std::nullopt;
        }
        // The extension is added before the existence test, because the full name is what gets
        // opened or replaced: "list" with "csv" is tested as "list.csv".
        std::filesystem::path path = with_default_ext(*a->path, desc.default_ext);
        std::error_code ec;
        // The form with an error code does not throw; a path that cannot be examined counts as not
        // existing.
        bool exists = std::filesystem::exists(path, ec);
        if (!desc.save && desc.file_must_exist && !exists) {
            error("the file dialog \"" + shown_text(desc.title) + "\" refuses " + path.string() + ": no such file");
            s.answer = IDCANCEL;
            record(std::move(s));
            return std::nullopt;
        }
        s.answer = IDOK;
        s.path = path;
        // The chosen file is recorded before the question about replacing it. One call can thus
        // leave a save entry, a question answered No, and another save entry with the next file.
        record(std::move(s));
        if (!(desc.save && desc.overwrite_prompt && exists)) return path;

        Shown q;
        q.kind = Shown::Kind::OverwriteQuestion;
        q.dialog = owner_template;
        q.caption = desc.title;
        q.path = path;
        q.style = MB_YESNO | MB_ICONWARNING;
        std::optional<Action> yes = take_front([](const Action& x) { return x.kind == Action::Kind::Answer; });
        // Without a Yes or No the call ends as if cancelled, and an answer of another value is
        // used up.
        if (!yes || (yes->value != IDYES && yes->value != IDNO)) {
            error("the question whether to replace " + path.string() + " is not answered");
            q.answer = IDNO;
            record(std::move(q));
            return std::nullopt;
        }
        q.answer = yes->value;
        record(std::move(q));
        if (q.answer == IDYES) return path;
        // No: the file dialog stays and takes the next file.
    }
}

std::optional<std::filesystem::path> HeadlessBackend::choose_folder(WindowId owner, const std::string& title,
                                                                    const std::filesystem::path& start) {
    Shown s;
    s.kind = Shown::Kind::Folder;
    s.dialog = template_of(owner);
    s.caption = title;
    // The folder picker has no field of its own for the start folder, so it is kept in the file
    // request of the record.
    s.file.folder = start;
    std::optional<Action> a = take_front([](const Action& x) { return x.kind == Action::Kind::Folder; });
    if (!a) error("the folder picker \"" + shown_text(title) + "\" is shown, but no folder is scripted");
    if (!a || !a->path) {
        s.answer = IDCANCEL;
        record(std::move(s));
        return std::nullopt;
    }
    s.answer = IDOK;
    // The scripted folder is passed on as it is, without a test that it exists.
    s.path = *a->path;
    record(std::move(s));
    return a->path;
}

// Lets open dialogs work without a modal loop and returns how much was done. Posted work and
// actions share the limit: with max 5 and two posted items, up to three actions follow.
int HeadlessBackend::pump(int max) {
    int done = detail::dispatch_posted(max);
    while (done < max) {
        // Takes actions that name an open dialog. One in front for a dialog not yet open, or with
        // target 0, stops the pump and stays for a later call or for run_modal.
        std::optional<Action> a = take_front([this](const Action& x) { return !x.is_answer() && x.in != 0 && find_open(x.in); });
        if (!a) break;
        if (Dialog* target = find_open(a->in)) perform(*a, *target);
        // A refused action counts too, since it has left the queue.
        ++done;
    }
    return done;
}

void HeadlessBackend::set_wait_cursor(bool wait) {
    std::lock_guard lock(mutex_);
    wait_cursor_ = wait;
    // Counts the calls that turn the cursor on, so a wait that is already over can still be
    // noticed.
    if (wait) ++wait_cursor_count_;
}

}  // namespace fw
