#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace zamo {

// Where a preview window's pages lie: one under another at a zoom (pixels to the point), each with
// a gap around it, so that the pages a view shows are found without walking the others.
class PreviewLayout {
public:
    static constexpr int kGap = 12; // pixels around and between the pages
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 8.0;
    static constexpr double kZoomStep = 1.25;

    // paper: the page's size in points.
    PreviewLayout(QSizeF paper, int pageCount, double zoom);

    int pageCount() const { return m_count; }
    double zoom() const { return m_zoom; }
    // A page's size on screen, in pixels.
    QSize pageSize() const { return m_page; }
    // The pages and their gaps together.
    QSize contentSize() const;
    // Page index's place in the content (0 the first).
    QRect pageRect(int index) const;
    // The first and last pages that lie between the content's heights top and bottom (inclusive);
    // first > last when none does.
    std::pair<int, int> pagesBetween(int top, int bottom) const;
    // The page at a height of the content (the one above, in a gap; clamped to the pages).
    int pageAt(int y) const;

    // The zooms that show the page's width, or the whole page, in a view of that size.
    static double fitWidth(QSizeF paper, QSize view);
    static double fitPage(QSizeF paper, QSize view);
    // The next zoom in and out, within kMinZoom..kMaxZoom.
    static double zoomedIn(double zoom);
    static double zoomedOut(double zoom);

private:
    int pitch() const { return m_page.height() + kGap; }

    QSize m_page;
    int m_count;
    double m_zoom;
};

// A page number typed in a preview's page field: the page (1..count) it names, none for anything
// else (no digits, 0, past the last page, letters).
std::optional<int> parsePageEntry(const QString& text, int count);

} // namespace zamo
