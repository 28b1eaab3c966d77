#pragma once
// The dialog: a window made from a template, with its controls found by id,
// run modally (DoModal, nested as deep as needed) or modelessly (Create,
// ShowWindow, DestroyWindow). A message map routes what the controls report
// to the dialog's handlers; user messages go to WindowProc. A derived class
// is a dialog of the system:
//
//   class CSomeDlg : public fw::Dialog {
//   public:
//       explicit CSomeDlg(fw::Dialog* parent = nullptr) : Dialog(tmpl, parent) {
//           message_map().clicked(1134, this, &CSomeDlg::OnBtOnline);
//       }
//       bool OnInitDialog() override;
//   };
//
// Escape and the close box reach the dialog as the command IDCANCEL (so
// OnCancel, or the handler mapped to IDCANCEL); Enter as the command of the
// focused push button, else of the default button, else IDOK.
// PreTranslateKey sees Enter and Escape first and may swallow them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/backend.h"
#include "framework/control.h"
#include "framework/dialog_template.h"
#include "framework/messages.h"
#include "framework/types.h"

namespace fw {

class MessageMap {
public:
    using Handler = std::function<void()>;
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

    MessageMap& on(int id, Notify code, Handler handler);
    MessageMap& clicked(int id, Handler handler) { return on(id, Notify::Clicked, std::move(handler)); }
    MessageMap& message(unsigned message, MessageHandler handler);

    template <class D>
    MessageMap& on(int id, Notify code, D* self, void (D::*fn)()) {
        return on(id, code, [self, fn] { (self->*fn)(); });
    }
    template <class D>
    MessageMap& clicked(int id, D* self, void (D::*fn)()) {
        return on(id, Notify::Clicked, self, fn);
    }
    template <class D>
    MessageMap& message(unsigned msg, D* self, LRESULT (D::*fn)(WPARAM, LPARAM)) {
        return message(msg, [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); });
    }

    const Handler* find(int id, Notify code) const;
    const MessageHandler* find(unsigned message) const;

private:
    std::map<std::pair<int, Notify>, Handler> commands_;
    std::map<unsigned, MessageHandler> messages_;
};

class Dialog : public MessageTarget {
public:
    // The template outlives the dialog (templates are static).
    explicit Dialog(const DialogTemplate& tmpl, Dialog* parent = nullptr);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Modal: makes the window, runs OnInitDialog, shows it and returns the
    // result given to EndDialog once it has closed.
    int DoModal();
    // Modeless: makes the window (hidden) and runs OnInitDialog. False when
    // it exists already.
    bool Create(Dialog* parent = nullptr);
    // Closes a modal dialog with `result`; hides a modeless one.
    void EndDialog(int result);
    bool DestroyWindow();

    WindowId GetSafeHwnd() const { return hwnd_; }
    bool IsCreated() const { return hwnd_ != 0; }
    bool IsModal() const { return modal_; }
    // True once EndDialog has closed the modal run.
    bool HasEnded() const { return ended_; }
    Dialog* GetParent() const { return parent_; }
    const DialogTemplate& GetTemplate() const { return tmpl_; }
    int GetTemplateId() const { return tmpl_.id; }

    void SetWindowText(std::string_view caption);
    std::string GetWindowText() const { return caption_; }
    void ShowWindow(int show);
    bool IsWindowVisible() const { return visible_; }
    void EnableWindow(bool enable = true);
    bool IsWindowEnabled() const { return enabled_; }
    // True while a modal dialog that this one opened is running.
    bool IsBlocked() const { return blocked_ > 0; }
    // Whether the close box (and the close command) can close the window.
    void EnableCloseBox(bool enable);
    bool IsCloseBoxEnabled() const { return close_box_; }
    void Invalidate();
    void UpdateWindow();

    // Controls by id. GetDlgItem gives nullptr for an id that the dialog
    // does not have; Item gives a stand-in that does nothing.
    Control* GetDlgItem(int id);
    const Control* GetDlgItem(int id) const;
    Control& Item(int id);
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    void SetDlgItemText(int id, std::string_view text);
    std::string GetDlgItemText(int id) const;
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    // Checks `check` and clears the other radio buttons from `first` to
    // `last` in template order.
    void CheckRadioButton(int first, int last, int check);
    // The checked radio button from `first` to `last`, 0 when none.
    int GetCheckedRadioButton(int first, int last) const;
    // The control with the focus, 0 when none.
    int GetFocusId() const { return focus_; }
    void GotoDlgCtrl(int id);

    LRESULT SendMessage(unsigned message, WPARAM wparam = 0, LPARAM lparam = 0);
    bool PostMessage(unsigned message, WPARAM wparam = 0, LPARAM lparam = 0);
    int MessageBox(std::string_view text, std::string_view caption, unsigned style = MB_OK) const;

    // Extra commands in the window's menu; chosen, they reach OnSysCommand.
    void AppendSystemMenuItem(int command, std::string text);
    const std::vector<std::pair<int, std::string>>& system_menu_items() const { return system_menu_; }

    // On: remember the input mode of the window's input method and fix it to
    // half-width alphanumeric input; off: put the remembered mode back.
    void SetAlphanumericInput(bool on);
    bool IsAlphanumericInput() const { return alphanumeric_; }

    MessageMap& message_map() { return map_; }

    // The dialog's own behaviour.
    // Returns true to let the framework put the focus on the first control.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // The close box: by default the command IDCANCEL.
    virtual void OnClose();
    virtual void OnSysCommand(int command);
    // Enter and Escape before anything else sees them; true swallows the key.
    virtual bool PreTranslateKey(Key key);
    // Messages sent or posted to the window: the message map's handler of
    // the message when there is one, else 0.
    LRESULT WindowProc(unsigned message, WPARAM wparam, LPARAM lparam) override;
    // Notifications of the controls: the mapped handler; without one, IDOK
    // runs OnOK and IDCANCEL OnCancel. True when something handled it.
    virtual bool OnCommand(int id, Notify code);

    // What the user did; for backends and scripted users.
    bool user_pre_key(Key key);     // PreTranslateKey
    void user_default_key(Key key);  // the key's ordinary course
    void user_close();
    void user_focus(int id);
    void user_system_command(int command);

    // For controls: a control changed; the radio buttons of a group.
    void control_changed(Control& control, ControlChange change);
    void check_radio_group(Control& clicked);

    // For backends.
    NativeWindow* native() const { return native_.get(); }
    void set_native(std::unique_ptr<NativeWindow> native) { native_ = std::move(native); }
    int default_button() const;

private:
    bool make_window(Dialog* parent);
    void unmake_window();
    void focus_first();

    const DialogTemplate& tmpl_;
    Dialog* parent_;
    MessageMap map_;
    WindowId hwnd_ = 0;
    std::string caption_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::unique_ptr<Control> placeholder_;
    std::vector<std::pair<int, std::string>> system_menu_;
    std::unique_ptr<NativeWindow> native_;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
    bool visible_ = false;
    bool enabled_ = true;
    bool close_box_ = true;
    bool alphanumeric_ = false;
    int blocked_ = 0;
    int focus_ = 0;
};

}  // namespace fw
