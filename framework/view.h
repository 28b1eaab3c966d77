#pragma once
// The parts of a form: a window written in code rather than from a
// template, whose parts are found by name. Each part (a view) belongs to one
// form and sits in a container (a page or a splitter pane) or directly in the
// form. Parts keep their state themselves, as the controls of a dialog do,
// and tell the backend what changed; the backend calls their user_...
// functions for what the user did.
//
// Events may have several handlers; they run in the order attached. An
// event raised inside a handler (a selection made by the program) runs all
// of its handlers to their end before the outer handler goes on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {

class Form;
class View;

enum class ViewChange : int { Enabled, Visible, Text, Items, Selection, Nodes, Columns, Rows, Scroll, Splitter, Repaint };

struct Color {
    std::uint32_t rgb = 0xFFFFFF;
    friend bool operator==(Color, Color) = default;
};
inline constexpr Color White{0xFFFFFF};
inline constexpr Color Silver{0xC0C0C0};
inline constexpr Color Gray{0x808080};

// What an event carries beside its sender.
struct EventArgs {
    int key_char = 0;  // key press: the character (27 for Esc, 13 for Enter)
    int row = -1;      // grid cell events: the cell
    int column = -1;
};

class Event {
public:
    using Handler = std::function<void(View& sender, EventArgs& e)>;

    void add(Handler handler) { handlers_.push_back(std::move(handler)); }
    Event& operator+=(Handler handler) {
        add(std::move(handler));
        return *this;
    }
    // Runs the handlers attached at the time of the call, in order.
    void raise(View& sender, EventArgs& e) const;
    void raise(View& sender) const {
        EventArgs e;
        raise(sender, e);
    }
    std::size_t size() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};

class View {
public:
    // `parent` is the container (a page or a splitter); nullptr for the
    // form itself.
    View(Form& form, std::string name, View* parent);
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::string& Name() const { return name_; }
    Form& form() const { return form_; }
    View* parent() const { return parent_; }

    void SetEnabled(bool enabled = true);
    bool Enabled() const { return enabled_; }
    void SetVisible(bool visible = true);
    bool Visible() const { return visible_; }
    // Visible, and every container above it visible.
    bool Shown() const;
    // Shown and enabled, with every container enabled: a user can reach it.
    bool Usable() const;

    // A few lines for the headless record.
    virtual std::string describe() const { return {}; }

protected:
    void changed(ViewChange change);

private:
    Form& form_;
    std::string name_;
    View* parent_;
    bool enabled_ = true;
    bool visible_ = true;
};

}  // namespace fw
