#include "OverviewLayout.h"

#include <algorithm>
#include <cmath>

namespace zamo::overview {

int OverviewLayout::leastTree(int widestNode)
{
    return std::clamp(widestNode, kMinTree, kMostTree);
}

int OverviewLayout::resizedSplitter(int splitterLeft, int width, int leastTreeWidth)
{
    // As a drag: a splitter left of the tree's least width (a frame laid out before it had its size)
    // comes back, so the tree never vanishes.
    return draggedSplitter(splitterLeft, width, leastTreeWidth);
}

QSize OverviewLayout::minimumFrame(int leastTreeWidth)
{
    return {leastTree(leastTreeWidth) + kMinView, kMinCalendarHeight + 90};
}

int OverviewLayout::draggedSplitter(int newLeft, int width, int leastTreeWidth)
{
    const int leftmost = leastTree(leastTreeWidth);
    if (newLeft < leftmost) return leftmost;
    return newLeft > width - kMinView ? width - kMinView : newLeft;
}

namespace {
QRect box(int left, int top, int width, int height)
{
    return QRect(left, top, std::max(0, width), std::max(0, height));
}
} // namespace

OverviewGeometry OverviewLayout::layout(int width, int height, int splitterLeft)
{
    OverviewGeometry g;
    const int treeLeft = 0;
    const int treeWidth = splitterLeft - treeLeft;
    const int half = treeWidth / 2;
    g.hideAll = box(treeLeft, 325, half, kButtonHeight);
    g.showAll = box(treeLeft + half, 325, half, kButtonHeight);
    const int treeTop = kUpdateHeight + 825 + 15;
    g.tree = box(treeLeft, treeTop, treeWidth, height - 1700);
    g.update = box(treeLeft, g.hideAll.top() + kButtonHeight + 15, treeWidth, kUpdateHeight);
    g.splitter = box(splitterLeft, treeTop, kSplitterWidth, height - 1700);
    const int viewLeft = splitterLeft + kSplitterWidth + 30;
    // The calendar takes no less than its smallest height; it stays centred in the frame's height.
    const int calendarHeight = std::max(height - 1500, kMinCalendarHeight);
    g.calendar = box(viewLeft, std::max(0, height - calendarHeight) / 2, width - viewLeft - 90, calendarHeight);
    g.list = box(viewLeft, g.update.top(), width - viewLeft - 45, height - 1170);
    const int listWidth = std::max(0, width - viewLeft - 45);
    const int dateLeft = viewLeft + listWidth / 4 + kArrowWidth / 2;
    g.previous = box(dateLeft - kArrowWidth, g.list.top() - kArrowHeight - 15, kArrowWidth, kArrowHeight);
    // The caption stands between the arrows, as high as they are, so that its 13.5-point bold text
    // is never cut.
    g.dateBackground = box(dateLeft, g.previous.top(), kDateWidth, kArrowHeight);
    g.displayedDate = g.dateBackground;
    g.next = box(dateLeft + kDateWidth, g.previous.top(), kArrowWidth, kArrowHeight);
    g.txtBackground = box(viewLeft, g.previous.top(), listWidth, kArrowHeight);
    return g;
}

zam::DateTime monthStep(zam::DateTime date, int months)
{
    return date.addMonths(months);
}

} // namespace zamo::overview
