// The Overview screen's geometry in twips: splitter bounds, the places of the controls, month steps
// and the month caption.
#include "overview/OverviewLayout.h"

#include <gtest/gtest.h>

using namespace zamo::overview;
using zam::DateTime;

namespace {

TEST(OverviewLayout, splitter_keepsTheViewsRoom_andTheTrees_onADragAndAResize)
{
    struct Case {
        int position, width, placed;
    };
    const Case cases[] = {
        {1000, 15000, 2400},                      // never left of 2400: a tree laid out too narrow comes back
        {3000, 15000, 3000}, {6000, 15000, 5880}, // W - 9120
        {2400, 10000, 880},                       // W - 9120 below 2400: the upper bound wins once past 2400
        {2000, 10000, 2400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverviewLayout::draggedSplitter(c.position, c.width), c.placed) << c.position << " " << c.width;
        EXPECT_EQ(OverviewLayout::resizedSplitter(c.position, c.width), c.placed) << c.position << " " << c.width;
    }
    // The smallest frame keeps the view's room right of the leftmost splitter.
    EXPECT_EQ(OverviewLayout::minimumFrame().width() - OverviewLayout::kMinView, OverviewLayout::kMinTree);
}

// The tree's least width follows its widest name, between 2400 and 4800: a drag or a resize stops
// there and the smallest frame grows with it.
TEST(OverviewLayout, treeKeepsRoomForItsWidestName_withinItsBounds)
{
    const struct {
        int widest, least;
    } cases[] = {{0, 2400}, {2400, 2400}, {3300, 3300}, {9000, 4800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widest);
        EXPECT_EQ(OverviewLayout::leastTree(c.widest), c.least);
        EXPECT_EQ(OverviewLayout::draggedSplitter(1000, 20000, c.widest), c.least);
        EXPECT_EQ(OverviewLayout::resizedSplitter(1000, 20000, c.widest), c.least);
        EXPECT_EQ(OverviewLayout::minimumFrame(c.widest).width(), c.least + OverviewLayout::kMinView);
    }
}

TEST(OverviewLayout, layout_placesTheTreeButtonsAndViews)
{
    const OverviewGeometry g = OverviewLayout::layout(15000, 9000, 3000);
    EXPECT_EQ(g.tree, QRect(0, 1215, 3000, 7300));
    EXPECT_EQ(g.hideAll, QRect(0, 325, 1500, 375));
    EXPECT_EQ(g.showAll, QRect(1500, 325, 1500, 375));
    EXPECT_EQ(g.update, QRect(0, 715, 3000, 375));
    EXPECT_EQ(g.splitter, QRect(3000, 1215, 60, 7300));
    EXPECT_EQ(g.calendar, QRect(3090, 750, 15000 - 3090 - 90, 7500));
    EXPECT_EQ(g.list, QRect(3090, 715, 15000 - 3090 - 45, 9000 - 1170));
    // The month header above the list: the arrows either side of the caption.
    EXPECT_EQ(g.previous.right() + 1, g.dateBackground.left());
    EXPECT_EQ(g.next.left(), g.dateBackground.left() + g.dateBackground.width());
    EXPECT_EQ(g.previous.top(), g.list.top() - g.previous.height() - 15);
    EXPECT_EQ(g.txtBackground.width(), g.list.width());
    // A frame too low for the calendar's smallest height: the calendar keeps it, from the top.
    const OverviewGeometry low = OverviewLayout::layout(15000, 7000, 3000);
    EXPECT_EQ(low.calendar, QRect(3090, 57, 15000 - 3090 - 90, OverviewLayout::kMinCalendarHeight));
    // A frame too small for the subtractions gives empty sizes, never negative ones.
    const OverviewGeometry tiny = OverviewLayout::layout(2000, 800, 2400);
    for (const QRect& r : {tiny.tree, tiny.calendar, tiny.list, tiny.splitter, tiny.txtBackground}) {
        EXPECT_GE(r.width(), 0);
        EXPECT_GE(r.height(), 0);
    }
}

TEST(OverviewLayout, monthStep_keepsTheDay_cutToAShorterMonth)
{
    EXPECT_EQ(monthStep(DateTime::fromParts(2025, 1, 31), 1), DateTime::fromParts(2025, 2, 28));
    EXPECT_EQ(monthStep(DateTime::fromParts(2024, 3, 31), -1), DateTime::fromParts(2024, 2, 29));
    EXPECT_EQ(monthStep(DateTime::fromParts(2024, 12, 15), 1), DateTime::fromParts(2025, 1, 15));
}

} // namespace
