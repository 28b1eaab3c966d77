#pragma once
// The wait cursor shown while the program works on the user-interface thread.

namespace fw {

// On: the wait cursor over every window; off: the ordinary arrow. Calls do
// not nest: the last one holds.
void SetWaitCursor(bool wait);
bool IsWaitCursor();

// Shows the wait cursor for its lifetime and puts back what was before.
class WaitCursor {
public:
    WaitCursor() : was_(IsWaitCursor()) { SetWaitCursor(true); }
    ~WaitCursor() { SetWaitCursor(was_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool was_;
};

}  // namespace fw
