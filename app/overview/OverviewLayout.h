#pragma once

// The Overview screen's geometry in twips: where the tree, its buttons, the splitter, the month
// calendar, the report list and its month header go for a frame size, and how far the splitter may
// be dragged. Widgets turn these into pixels with ui::pxRect.

#include <QRect>
#include <QString>

#include "zamplatform/DateTime.h"

namespace zamo::overview {

struct OverviewGeometry {
    QRect tree, hideAll, showAll, update, splitter, calendar, list;
    QRect dateBackground, displayedDate, previous, next, txtBackground;
};

struct OverviewLayout {
    static constexpr int kSplitterWidth = 60;
    static constexpr int kMinTree = 2400; // the splitter's leftmost position
    static constexpr int kMinView = 9120; // the room the view keeps right of the splitter
    static constexpr int kButtonHeight = 375;
    static constexpr int kUpdateHeight = 375;
    static constexpr int kArrowWidth = 495;
    static constexpr int kArrowHeight = 375;
    static constexpr int kDateWidth = 3615;
    // The month calendar's smallest height (its header row and six rows of days).
    static constexpr int kMinCalendarHeight = 6885;

    // The splitter's left edge after a resize of the frame to width W: within the bounds of a drag.
    static int resizedSplitter(int splitterLeft, int width);
    // The smallest frame the screen is laid out in (the main window keeps to it): the tree at its
    // narrowest, the view's room, and the month calendar at its smallest height.
    static QSize minimumFrame();
    // The splitter's left edge during a drag: at least 2400, else at most W - 9120 (the lower bound is
    // tested first, so when W - 9120 is below 2400 every position of 2400 or more goes there).
    static int draggedSplitter(int newLeft, int width);
    // Every control's place in a frame of W x H with the splitter at its left edge. Sizes that the
    // subtractions would make negative are 0.
    static OverviewGeometry layout(int width, int height, int splitterLeft);
};

// The displayed month one step forward or back (the same day, cut back to a shorter month's last).
zam::DateTime monthStep(zam::DateTime date, int months);

} // namespace zamo::overview
