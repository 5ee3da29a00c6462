#pragma once

// The hourglass pointer over the whole application for as long as a WaitCursor lives: long work
// (opening a screen, start-up, a status window's job) shows it and every way out of the work takes it
// away again, also a raised error.
//
//     ui::WaitCursor wait;
//     buildTheScreen();

namespace zamo::ui {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Takes the pointer back before the end of the scope (start-up, before its window shows).
    void restore();

private:
    bool m_on = true;
};

} // namespace zamo::ui
