/*
 * Turns a paper size and a zoom into whole pixels once, then finds pages by arithmetic on one
 * fixed pitch, a page's height plus a gap. The static zoom functions only compute a factor, and
 * parsePageEntry checks typed text against a page count.
 */
#include "PreviewLayout.h"

#include <algorithm>
#include <cmath>

namespace zamo {

namespace {

double clampZoom(double zoom)
{
    return std::clamp(zoom, PreviewLayout::kMinZoom, PreviewLayout::kMaxZoom);
}

int floorDiv(int a, int b)
{
    // Integer division rounds towards zero, so a negative a needs rounding away from it:
    // floorDiv(-5, 4) is -2. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int ceilDiv(int a, int b)
{
    return -floorDiv(-a, b);
}

} // namespace

PreviewLayout::PreviewLayout(QSizeF paper, int pageCount, double zoom)
    : m_page(std::max(1, int(std::lround(paper.width() * zoom))), std::max(1, int(std::lround(paper.height() * zoom)))),
      m_count(std::max(0, pageCount)), m_zoom(zoom)
{}

QSize PreviewLayout::contentSize() const
{
    return {m_page.width() + 2 * kGap, m_count * pitch() + kGap};
}

QRect PreviewLayout::pageRect(int index) const
{
    return {kGap, kGap + index * pitch(), m_page.width(), m_page.height()};
}

std::pair<int, int> PreviewLayout::pagesBetween(int top, int bottom) const
{
    if (m_count == 0 || bottom < top) return {0, -1};
    // Page i covers the heights kGap + i * pitch up to its height less one below: the first that
    // reaches top, the last that begins by bottom.
    const int first = std::max(0, ceilDiv(top - kGap - m_page.height() + 1, pitch()));
    const int last = std::min(m_count - 1, floorDiv(bottom - kGap, pitch()));
    // With pages 100 high, page 0 covers 12 to 111 and page 1 starts at 124, so heights 112 to 123
    // give {1, 0}: no page.
    return {first, last};
}

int PreviewLayout::pageAt(int y) const
{
    if (m_count == 0) return 0;
    // In the gap above the first page the quotient is -1, clamped to 0.
    return std::clamp(floorDiv(y - kGap, pitch()), 0, m_count - 1);
}

double PreviewLayout::fitWidth(QSizeF paper, QSize view)
{
    if (paper.width() <= 0.0) return 1.0;
    return clampZoom((view.width() - 2.0 * kGap) / paper.width());
}

double PreviewLayout::fitPage(QSizeF paper, QSize view)
{
    if (paper.height() <= 0.0) return fitWidth(paper, view);
    return std::min(fitWidth(paper, view), clampZoom((view.height() - 2.0 * kGap) / paper.height()));
}

double PreviewLayout::zoomedIn(double zoom)
{
    return clampZoom(zoom * kZoomStep);
}

double PreviewLayout::zoomedOut(double zoom)
{
    return clampZoom(zoom / kZoomStep);
}

std::optional<int> parsePageEntry(const QString& text, int count)
{
    const QString digits = text.trimmed();
    // Nine digits always fit an int, so toInt can't overflow; leading zeros count towards the
    // nine.
    if (digits.isEmpty() || digits.size() > 9) return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int page = digits.toInt();
    if (page < 1 || page > count) return std::nullopt;
    return page;
}

} // namespace zamo
