#pragma once
// A form: a window whose parts (buttons, static texts, lists, trees, grids, pages,
// a splitter) are members of the class written in code and found by name,
// rather than controls of a template. It runs modally like a dialog
// (ShowDialog). Its key presses (Esc, Enter) reach KeyPress; they do not
// close it. The close box closes it.
//
//   class CSomeForm : public fw::Form {
//   public:
//       CSomeForm() : Form(tmpl) { button1.Click += [this](fw::View&, fw::EventArgs&) { ... }; }
//       fw::Page page1{*this, "page1", nullptr};
//       fw::Button button1{*this, "button1", &page1, "OK"};
//   };
//
// Parts are declared after their container, so they are made after it.

#include <string>
#include <string_view>
#include <vector>

#include "framework/dialog.h"
#include "framework/view.h"

namespace fw {

class Form : public Dialog {
public:
    // The template gives the number and caption; its controls stay empty.
    explicit Form(const DialogTemplate& tmpl, Dialog* parent = nullptr) : Dialog(tmpl, parent) {}

    int ShowDialog() { return DoModal(); }
    void Close() { EndDialog(IDCANCEL); }

    // Key presses of the window; the form itself is the sender.
    Event KeyPress;

    // Every part, in the order made.
    const std::vector<View*>& views() const { return views_; }
    View* FindView(std::string_view name) const;
    template <class T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(FindView(name));
    }
    // The trees and grids as text, for the headless record.
    std::string describe_views() const;

    bool PreTranslateKey(Key key) override;

    // Sender of the form's own events.
    View& self() { return self_; }

private:
    friend class View;
    // The form's own sender (no name) is no part.
    void add_view(View& v) {
        if (!v.Name().empty()) views_.push_back(&v);
    }

    std::vector<View*> views_;
    // Stands for the form as the sender of its events; not a part.
    struct Self : View {
        explicit Self(Form& f) : View(f, {}, nullptr) {}
    };
    Self self_{*this};
};

class Button : public View {
public:
    Button(Form& form, std::string name, View* parent, std::string text = {})
        : View(form, std::move(name), parent), text_(std::move(text)) {}
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    Event Click;
    // The program presses the button (nothing when it cannot be reached).
    void PerformClick();
    void user_click() { PerformClick(); }

private:
    std::string text_;
};

class StaticText : public View {
public:
    StaticText(Form& form, std::string name, View* parent, std::string text = {})
        : View(form, std::move(name), parent), text_(std::move(text)) {}
    const std::string& Text() const { return text_; }
    void SetText(std::string text);

private:
    std::string text_;
};

// A drop-down list of texts.
class ComboList : public View {
public:
    ComboList(Form& form, std::string name, View* parent) : View(form, std::move(name), parent) {}
    void SetItems(std::vector<std::string> items);
    const std::vector<std::string>& Items() const { return items_; }
    int SelectedIndex() const { return selected_; }
    // -1 for none; an index outside the items selects nothing. A change
    // raises SelectedIndexChanged.
    void SetSelectedIndex(int index);
    std::string Text() const;
    Event SelectedIndexChanged;
    void user_select(int index) { SetSelectedIndex(index); }

private:
    std::vector<std::string> items_;
    int selected_ = -1;
};

}  // namespace fw
