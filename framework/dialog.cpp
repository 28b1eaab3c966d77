/*
 * Runs a window from template to teardown and routes what its controls and the user report to
 * handlers. DoModal and Create both pass through make_window, which rebuilds the controls from the
 * template, and then OnInitDialog; unmake_window is the common end. The window exists exactly
 * while hwnd_ is nonzero, and the backend is told of changes only during that time. Commands go
 * through OnCommand, where a mapped handler comes before OnOK and OnCancel. In a modal run
 * EndDialog only marks the end, and DoModal itself removes the window.
 */
#include "framework/dialog.h"

#include <algorithm>

#include "framework/message_box.h"

namespace fw {

// A second handler for the same id and code replaces the first.
MessageMap& MessageMap::on(int id, Notify code, Handler handler) {
    commands_[{id, code}] = std::move(handler);
    return *this;
}

MessageMap& MessageMap::message(unsigned msg, MessageHandler handler) {
    messages_[msg] = std::move(handler);
    return *this;
}

const MessageMap::Handler* MessageMap::find(int id, Notify code) const {
    auto it = commands_.find({id, code});
    return it == commands_.end() ? nullptr : &it->second;
}

const MessageMap::MessageHandler* MessageMap::find(unsigned msg) const {
    auto it = messages_.find(msg);
    return it == messages_.end() ? nullptr : &it->second;
}

Dialog::Dialog(const DialogTemplate& tmpl, Dialog* parent)
    : tmpl_(tmpl), parent_(parent), caption_(tmpl.caption), close_box_(tmpl.close_box) {
    placeholder_ = Control::make_placeholder(*this);
}

Dialog::~Dialog() {
    if (IsCreated()) unmake_window();
}

// Resets the state of the last run, so one object can be opened again. The caption, close box flag
// and system menu survive; controls are built anew, so pointers to earlier ones are no longer
// valid.
bool Dialog::make_window(Dialog* parent) {
    if (IsCreated()) return false;
    if (parent) parent_ = parent;
    ended_ = false;
    result_ = 0;
    visible_ = false;
    enabled_ = true;
    focus_ = 0;
    alphanumeric_ = false;
    controls_.clear();
    for (const ControlTemplate& desc : tmpl_.controls) controls_.push_back(std::make_unique<Control>(*this, desc));
    hwnd_ = detail::register_window(this, caption_);
    backend().create_window(*this);
    return true;
}

void Dialog::unmake_window() {
    // Must come first: once hwnd_ is 0, SetAlphanumericInput would clear the flag without telling
    // the backend to put the input mode back.
    if (alphanumeric_) SetAlphanumericInput(false);
    backend().destroy_window(*this);
    // Released only after destroy_window, which can still reach it through native().
    native_.reset();
    detail::unregister_window(hwnd_);
    hwnd_ = 0;
    visible_ = false;
    focus_ = 0;
    controls_.clear();
}

void Dialog::focus_first() {
    for (const auto& c : controls_) {
        if (c->takes_focus()) {
            GotoDlgCtrl(c->id());
            return;
        }
    }
}

int Dialog::DoModal() {
    if (IsCreated()) return -1;
    modal_ = true;
    make_window(parent_);
    // Kept in a local so that the count raised here is lowered on the same dialog afterwards.
    Dialog* owner = parent_ && parent_->IsCreated() ? parent_ : nullptr;
    if (owner) ++owner->blocked_;
    if (OnInitDialog()) focus_first();
    // OnInitDialog may already have called EndDialog; then the window is never shown and its
    // result is returned at once.
    if (!ended_ && IsCreated()) {
        ShowWindow(SW_SHOW);
        backend().run_modal(*this);
    }
    int result = result_;
    if (IsCreated()) unmake_window();
    if (owner) --owner->blocked_;
    modal_ = false;
    return result;
}

bool Dialog::Create(Dialog* parent) {
    if (IsCreated()) return false;
    modal_ = false;
    make_window(parent);
    if (OnInitDialog()) focus_first();
    return true;
}

// In a modal run the first result wins and later calls are ignored. A modeless dialog is only
// hidden: it stays created, and each call overwrites the result.
void Dialog::EndDialog(int result) {
    if (!IsCreated()) return;
    if (modal_) {
        if (ended_) return;
        ended_ = true;
        result_ = result;
        backend().end_modal(*this);
    } else {
        result_ = result;
        ShowWindow(SW_HIDE);
    }
}

bool Dialog::DestroyWindow() {
    if (!IsCreated()) return false;
    if (modal_) {
        // The modal run ends first; the window goes when DoModal returns.
        EndDialog(IDABORT);
        return true;
    }
    unmake_window();
    return true;
}

// Before creation the caption is just stored, and make_window registers the window with it.
void Dialog::SetWindowText(std::string_view caption) {
    if (caption_ == caption) return;
    caption_ = std::string(caption);
    if (!IsCreated()) return;
    detail::set_window_title(hwnd_, caption_);
    backend().window_changed(*this, WindowChange::Caption);
}

void Dialog::ShowWindow(int show) {
    bool v = show != SW_HIDE;
    if (!IsCreated() || visible_ == v) return;
    visible_ = v;
    backend().window_changed(*this, WindowChange::Visible);
}

void Dialog::EnableWindow(bool enable) {
    if (!IsCreated() || enabled_ == enable) return;
    enabled_ = enable;
    backend().window_changed(*this, WindowChange::Enabled);
}

void Dialog::EnableCloseBox(bool enable) {
    if (close_box_ == enable) return;
    close_box_ = enable;
    if (IsCreated()) backend().window_changed(*this, WindowChange::CloseBox);
}

void Dialog::Invalidate() {
    if (IsCreated()) backend().window_changed(*this, WindowChange::Repaint);
}

void Dialog::UpdateWindow() { Invalidate(); }

// Returns the first match in template order, so of several labels sharing IDC_STATIC only the
// first can be found.
Control* Dialog::GetDlgItem(int id) {
    for (const auto& c : controls_) {
        if (c->id() == id) return c.get();
    }
    return nullptr;
}

const Control* Dialog::GetDlgItem(int id) const {
    for (const auto& c : controls_) {
        if (c->id() == id) return c.get();
    }
    return nullptr;
}

Control& Dialog::Item(int id) {
    Control* c = GetDlgItem(id);
    return c ? *c : *placeholder_;
}

void Dialog::SetDlgItemText(int id, std::string_view text) { Item(id).SetWindowText(text); }

std::string Dialog::GetDlgItemText(int id) const {
    const Control* c = GetDlgItem(id);
    return c ? c->GetWindowText() : std::string();
}

void Dialog::CheckDlgButton(int id, int check) { Item(id).SetCheck(check); }

int Dialog::IsDlgButtonChecked(int id) const {
    const Control* c = GetDlgItem(id);
    return c ? c->GetCheck() : BST_UNCHECKED;
}

// The range follows template order, not id values. With controls 10, 12, 11 and the call (10, 11,
// 12), button 12 is checked and 10 and 11 are cleared. If `first` is missing nothing changes; if
// `last` is missing the range runs to the end.
void Dialog::CheckRadioButton(int first, int last, int check) {
    bool inside = false;
    for (const auto& c : controls_) {
        if (c->id() == first) inside = true;
        if (inside && c->kind() == ControlKind::RadioButton) c->SetCheck(c->id() == check ? BST_CHECKED : BST_UNCHECKED);
        if (c->id() == last) break;
    }
}

int Dialog::GetCheckedRadioButton(int first, int last) const {
    bool inside = false;
    for (const auto& c : controls_) {
        if (c->id() == first) inside = true;
        if (inside && c->kind() == ControlKind::RadioButton && c->GetCheck() == BST_CHECKED) return c->id();
        if (c->id() == last) break;
    }
    return 0;
}

void Dialog::check_radio_group(Control& clicked) {
    // The group runs from the nearest radio button at or before the clicked
    // one that starts a group (or follows another kind of control) to the
    // next such start.
    auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) { return c.get() == &clicked; });
    if (it == controls_.end()) return;
    auto begin = it;
    // With radio buttons A (WS_GROUP), B, C, D (WS_GROUP), a click on C walks back to A, and the
    // loop below stops at D. A click on D stays at D, as it starts a group itself.
    while (begin != controls_.begin() && !((*begin)->style() & WS_GROUP)) {
        auto prev = std::prev(begin);
        if ((*prev)->kind() != ControlKind::RadioButton) break;
        begin = prev;
    }
    for (auto c = begin; c != controls_.end(); ++c) {
        if ((*c)->kind() != ControlKind::RadioButton) break;
        if (c != begin && ((*c)->style() & WS_GROUP)) break;
        (*c)->SetCheck(c->get() == &clicked ? BST_CHECKED : BST_UNCHECKED);
    }
}

void Dialog::GotoDlgCtrl(int id) {
    if (!IsCreated() || focus_ == id) return;
    Control* next = GetDlgItem(id);
    if (!next) return;
    int old = focus_;
    // Set before the KillFocus handler runs, so that the handler sees the new focus and may move
    // it again.
    focus_ = id;
    if (old != 0 && GetDlgItem(old)) OnCommand(old, Notify::KillFocus);
    // This also covers a handler that removed the window: focus_ is then 0 and `next` points to a
    // destroyed control.
    if (focus_ != id) return;  // a handler moved the focus on
    backend().control_changed(*next, ControlChange::Focus);
    OnCommand(id, Notify::SetFocus);
}

LRESULT Dialog::SendMessage(unsigned message, WPARAM wparam, LPARAM lparam) {
    return IsCreated() ? WindowProc(message, wparam, lparam) : 0;
}

bool Dialog::PostMessage(unsigned message, WPARAM wparam, LPARAM lparam) {
    // The qualifier is needed because the member of the same name hides the free function.
    return IsCreated() && fw::PostMessage(hwnd_, message, wparam, lparam);
}

int Dialog::MessageBox(std::string_view text, std::string_view caption, unsigned style) const {
    return fw::MessageBox(hwnd_, text, caption, style);
}

void Dialog::AppendSystemMenuItem(int command, std::string text) {
    system_menu_.emplace_back(command, std::move(text));
    if (IsCreated()) backend().window_changed(*this, WindowChange::SystemMenu);
}

void Dialog::SetAlphanumericInput(bool on) {
    if (alphanumeric_ == on) return;
    alphanumeric_ = on;
    if (IsCreated()) backend().window_changed(*this, WindowChange::InputMode);
}

bool Dialog::OnInitDialog() { return true; }

void Dialog::OnOK() { EndDialog(IDOK); }

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// Going through OnCommand lets a handler mapped to IDCANCEL take the place of OnCancel.
void Dialog::OnClose() { OnCommand(IDCANCEL, Notify::Clicked); }

void Dialog::OnSysCommand(int) {}

bool Dialog::PreTranslateKey(Key) { return false; }

LRESULT Dialog::WindowProc(unsigned message, WPARAM wparam, LPARAM lparam) {
    if (const auto* handler = map_.find(message)) return (*handler)(wparam, lparam);
    return 0;
}

// A mapped handler replaces the default, so with IDOK mapped OnOK runs only if the handler calls
// it. Codes other than Clicked have no default.
bool Dialog::OnCommand(int id, Notify code) {
    if (const auto* handler = map_.find(id, code)) {
        (*handler)();
        return true;
    }
    if (code != Notify::Clicked) return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool Dialog::user_pre_key(Key key) { return IsCreated() && PreTranslateKey(key); }

int Dialog::default_button() const {
    for (const auto& c : controls_) {
        if (c->kind() == ControlKind::PushButton && (c->style() & BS_DEFPUSHBUTTON)) return c->id();
    }
    // Returned even when the template has no such button, so Enter still leads to OnOK.
    return IDOK;
}

void Dialog::user_default_key(Key key) {
    if (!IsCreated()) return;
    if (key == Key::Escape) {
        OnCommand(IDCANCEL, Notify::Clicked);
        return;
    }
    // Any key but Escape is treated as Enter. A focused push button wins over the default one:
    // with the focus on Cancel, Enter sends IDCANCEL.
    int id = default_button();
    if (const Control* f = GetDlgItem(focus_); f && f->kind() == ControlKind::PushButton) id = focus_;
    // A disabled or hidden button stops the key, but an id without a control passes and its
    // command is still sent.
    if (const Control* b = GetDlgItem(id); b && !(b->IsWindowEnabled() && b->IsWindowVisible())) return;
    OnCommand(id, Notify::Clicked);
}

void Dialog::user_close() {
    if (IsCreated() && close_box_) OnClose();
}

void Dialog::user_focus(int id) {
    const Control* c = GetDlgItem(id);
    // The check is made only for the user; GotoDlgCtrl itself lets the program focus any existing
    // control.
    if (c && c->takes_focus()) GotoDlgCtrl(id);
}

void Dialog::user_system_command(int command) {
    if (IsCreated()) OnSysCommand(command);
}

// Changes made while make_window is still building the controls stay silent, since hwnd_ is then
// 0.
void Dialog::control_changed(Control& control, ControlChange change) {
    if (IsCreated()) backend().control_changed(control, change);
}

}  // namespace fw
