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
    static constexpr int kMinTree = 2400;  // the splitter's leftmost position, unless the tree needs more
    static constexpr int kMostTree = 4800; // the most the tree's widest name may ask; a longer one scrolls
    static constexpr int kMinView = 9120;  // the room the view keeps right of the splitter
    static constexpr int kButtonHeight = 375;
    static constexpr int kUpdateHeight = 375;
    static constexpr int kArrowWidth = 495;
    static constexpr int kArrowHeight = 375;
    static constexpr int kDateWidth = 3615;
    // The month calendar's smallest height (its header row and six rows of days).
    static constexpr int kMinCalendarHeight = 6885;

    // The tree's least width for the width its widest name needs: within kMinTree and kMostTree.
    static int leastTree(int widestNode);
    // The splitter's left edge after a resize of the frame to width W: within the bounds of a drag.
    static int resizedSplitter(int splitterLeft, int width, int leastTreeWidth = kMinTree);
    // The smallest frame the screen is laid out in (the main window keeps to it): the tree at its
    // least width, the view's room, and the month calendar at its smallest height.
    static QSize minimumFrame(int leastTreeWidth = kMinTree);
    // The splitter's left edge during a drag: at least the tree's least width (2400 unless its names
    // need more), else at most W - 9120 (the lower bound is tested first, so when W - 9120 is below it
    // every position of it or more goes there).
    static int draggedSplitter(int newLeft, int width, int leastTreeWidth = kMinTree);
    // Every control's place in a frame of W x H with the splitter at its left edge. Sizes that the
    // subtractions would make negative are 0.
    static OverviewGeometry layout(int width, int height, int splitterLeft);
};

// The displayed month one step forward or back (the same day, cut back to a shorter month's last).
zam::DateTime monthStep(zam::DateTime date, int months);

} // namespace zamo::overview
