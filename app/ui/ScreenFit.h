#pragma once

// Windows that fit the screen they open on and show their title whole: one rule every top-level
// window of the program goes through when it is shown (installScreenFit(), once per run).
//  - A dialog is at least as wide as its title needs in the window system's title bar.
//  - No window is larger than its screen's work area less the frame the window system draws around
//    it: a label too wide for that room wraps its words, and the window lies wholly on the screen.
//  - A dialog made to keep one size (ui::fixedDialogFlags) has one least and largest size, by which
//    window managers know to offer neither maximising nor resizing.
//  - A window that is no dialog and was not placed by code opens in the middle of its owner or of its
//    screen's work area, not in the corner the window system puts it in.
// A window that sizes itself to its content once it shows (the list window widens to its columns)
// asks for its room (screenRoom) and calls fitToScreen after.
//
//     const QSize room = ui::screenRoom(this);
//     resize(std::min(columnsWidth, room.width()), height());
//     ui::fitToScreen(this);

#include <QMargins>
#include <QSize>

class QWidget;

namespace zamo::ui {

// The frame the window system draws around a window: its own where the platform reports one, at
// least a title bar as high as the one titleBarWidth() measures for and a thin border.
QMargins windowFrame(const QWidget* window);

// The largest client area a window may take on its screen (the primary screen before it has one):
// the screen's work area (without panels and docks) less the window's frame.
QSize screenRoom(const QWidget* window);

// Whether a window's title bar is one the rule widens the window for: a dialog's (or a message
// box's) that has a title and a frame.
bool titledDialog(const QWidget* window);

// Applies the rule to a top-level window now: widened to its title (no wider than the room),
// its over-wide labels wrapped, no larger than the room, its fixed size held, centred at its first
// showing, moved onto the screen.
void fitToScreen(QWidget* window);

// Applies fitToScreen to every top-level window each time it is shown (not to menus, tooltips and
// other pop-ups); once per run, before the first window shows.
void installScreenFit();

} // namespace zamo::ui
