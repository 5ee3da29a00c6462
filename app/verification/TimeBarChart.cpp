#include "TimeBarChart.h"

#include "VerificationPrint.h"

#include "ui/Twips.h"

#include "zamplatform/DateTime.h"
#include "zamplatform/Regional.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace zamo {

class TimeBarChart::Canvas : public QWidget {
public:
    explicit Canvas(TimeBarChart& chart) : QWidget(&chart), m_chart(chart) {}

    QSize sizeHint() const override
    {
        const auto& m = m_chart.m_model;
        return {m_chart.captionWidth() + m.dayCount() * m_chart.dayWidth() + 1,
                m_chart.headerHeight() + int(m.rows().size()) * m_chart.rowHeight() + 1};
    }

protected:
    // Only what lies in the area asked for is painted: the rows in sight, and of their bars those
    // that reach into it (a whole network's chart has ten thousand rows, each of a day's runs).
    void paintEvent(QPaintEvent* event) override
    {
        const QRect area = event->rect();
        QPainter p(this);
        p.fillRect(area, Qt::white);
        const auto& m = m_chart.m_model;
        const int days = m.dayCount();
        const int bottom = m_chart.headerHeight() + int(m.rows().size()) * m_chart.rowHeight();
        paintHeader(p, bottom);
        const TimeBarChart::RowRange rows = m_chart.rowsIn(area);
        for (int r = rows.first; r < rows.end; ++r) paintRow(p, r, area);
        // The start of the verified period.
        if (days > 0) {
            const int x = m_chart.captionWidth() + m.timePosition() * m_chart.dayWidth() / 1440;
            p.setPen(QPen(Qt::darkMagenta, 1, Qt::DashLine));
            p.drawLine(x, m_chart.headerHeight(), x, bottom);
        }
    }

private:
    // Day headings, hour marks and day lines, down to the rows' bottom.
    void paintHeader(QPainter& p, int bottom) const
    {
        const auto& m = m_chart.m_model;
        const int cw = m_chart.captionWidth(), dw = m_chart.dayWidth(), hh = m_chart.headerHeight();
        const int days = m.dayCount();
        p.setPen(Qt::black);
        for (int d = 0; d < days; ++d) {
            const int x = cw + d * dw;
            const zam::DateTime day(double(m.firstDay() + d));
            p.drawText(QRect(x, 0, dw, hh / 2), Qt::AlignCenter, zam::Regional::shortDate(day));
            for (int h = 0; h < 24; h += 6)
                p.drawText(QRect(x + h * dw / 24 + 2, hh / 2, dw / 4, hh / 2), Qt::AlignLeft | Qt::AlignVCenter,
                           m.hourLabel(h));
            p.setPen(QColor(220, 220, 220));
            for (int h = 1; h < 24; ++h) p.drawLine(x + h * dw / 24, hh, x + h * dw / 24, bottom);
            p.setPen(Qt::black);
            p.drawLine(x, 0, x, bottom);
        }
        p.drawLine(cw + days * dw, 0, cw + days * dw, bottom);
        p.drawLine(0, hh, cw + days * dw, hh);
    }

    // A row: its caption, its rule and its bars that reach into the area.
    void paintRow(QPainter& p, int r, const QRect& area) const
    {
        const auto& m = m_chart.m_model;
        const int cw = m_chart.captionWidth(), dw = m_chart.dayWidth(), rh = m_chart.rowHeight();
        const auto& row = m.rows()[size_t(r)];
        const int y = m_chart.headerHeight() + r * rh;
        QFont f = font();
        f.setBold(row.emphasis);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(4, y, cw - 8, rh), Qt::AlignLeft | Qt::AlignVCenter, row.caption);
        p.setPen(QColor(220, 220, 220));
        p.drawLine(0, y + rh, cw + m.dayCount() * dw, y + rh);
        paintBars(p, piecesOf(r), y, area);
    }

    // What one segment of a bar draws: a box from x0 to x1 (a tick when x1 <= x0) in its style's
    // colour, with the bar's text.
    struct Piece {
        int x0 = 0;
        int x1 = 0;
        int style = 0;
        const QString* text = nullptr;
        bool operator==(const Piece& o) const
        {
            return x0 == o.x0 && x1 == o.x1 && style == o.style && *text == *o.text;
        }
    };
    struct PieceHash {
        size_t operator()(const Piece& piece) const
        {
            return qHashMulti(0, piece.x0, piece.x1, piece.style, *piece.text);
        }
    };

    struct BarHash {
        size_t operator()(const verification::ChartBar* bar) const
        {
            return qHashMulti(0, bar->startMinute, bar->endMinute, bar->startDay, bar->endDay, bar->style, bar->text);
        }
    };
    struct BarEqual {
        bool operator()(const verification::ChartBar* a, const verification::ChartBar* b) const { return *a == *b; }
    };

    // The pieces of a row's bars in the order they are drawn (longer bars first), worked out when the
    // row is first painted after a refresh. A piece drawn again covers its earlier drawing exactly
    // (the box, its outline and its text are opaque and the same), so of identical pieces only the
    // last is kept: a whole network's rows repeat the same violation at the same minutes many times.
    const std::vector<Piece>& piecesOf(int r) const
    {
        const auto& m = m_chart.m_model;
        if (m_pieces.size() != m.rows().size()) {
            m_pieces.clear();
            m_pieces.resize(m.rows().size());
        }
        std::optional<std::vector<Piece>>& known = m_pieces[size_t(r)];
        if (known) return *known;
        const int cw = m_chart.captionWidth(), dw = m_chart.dayWidth();
        // Identical bars draw identical pieces, of which the last is kept (below): they are let go
        // before the others are put in order. (Identical bars are as long, so the order keeps them
        // as they come in the row.)
        const auto& bars = m.rows()[size_t(r)].bars;
        std::unordered_set<const verification::ChartBar*, BarHash, BarEqual> laterBars;
        std::vector<const verification::ChartBar*> order;
        // From the last bar back (std::views::reverse is beyond the style check's compiler).
        for (size_t i = bars.size(); i-- > 0;)
            if (laterBars.insert(&bars[i]).second) order.push_back(&bars[i]);
        std::reverse(order.begin(), order.end());
        verification::ScheduleChartModel::putInPaintOrder(order);
        std::vector<Piece> pieces;
        for (const verification::ChartBar* bar : order) {
            for (const auto& seg : m.segments(*bar)) {
                const int x0 = cw + int(seg.day - m.firstDay()) * dw + seg.fromMinute * dw / 1440;
                const int x1 = cw + int(seg.day - m.firstDay()) * dw + seg.toMinute * dw / 1440;
                pieces.push_back({x0, x1, bar->style, &bar->text});
            }
        }
        std::unordered_set<Piece, PieceHash> later;
        std::vector<Piece> kept;
        kept.reserve(pieces.size());
        for (size_t i = pieces.size(); i-- > 0;)
            if (later.insert(pieces[i]).second) kept.push_back(pieces[i]);
        std::reverse(kept.begin(), kept.end());
        known = std::move(kept);
        return *known;
    }

public:
    // The model changed: the rows' pieces are worked out again.
    void forget() { m_pieces.clear(); }

private:
    // The pieces that reach into the area.
    void paintBars(QPainter& p, const std::vector<Piece>& pieces, int y, const QRect& area) const
    {
        const auto& m = m_chart.m_model;
        const int rh = m_chart.rowHeight();
        // Each style's colour and its outline's, worked out once.
        std::unordered_map<int, std::pair<QColor, QColor>> colours;
        for (const Piece& piece : pieces) {
            // The pen reaches a pixel beyond the box.
            if (piece.x1 + 2 < area.left() || piece.x0 - 2 > area.right()) continue;
            auto found = colours.find(piece.style);
            if (found == colours.end()) {
                const QColor colour = verification::colourOf(m.colourOf(piece.style));
                found = colours.emplace(piece.style, std::pair{colour, colour.darker()}).first;
            }
            const auto& [colour, outline] = found->second;
            if (piece.x1 <= piece.x0) {
                p.setPen(QPen(outline, 2));
                p.drawLine(piece.x0, y + 2, piece.x0, y + rh - 2);
                continue;
            }
            const QRect box(piece.x0, y + 3, std::max(1, piece.x1 - piece.x0), rh - 6);
            p.fillRect(box, colour);
            p.setPen(outline);
            p.drawRect(box);
            if (!piece.text->isEmpty() && box.width() > 8) {
                p.setPen(Qt::black);
                p.drawText(box, Qt::AlignCenter, *piece.text);
            }
        }
    }

    TimeBarChart& m_chart;
    mutable std::vector<std::optional<std::vector<Piece>>> m_pieces;
};

TimeBarChart::TimeBarChart(QWidget* parent) : QScrollArea(parent), m_canvas(new Canvas(*this))
{
    setWidget(m_canvas);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    refresh();
}

bool TimeBarChart::event(QEvent* event)
{
    const bool handled = QScrollArea::event(event);
    // The keys scroll the chart once it has the focus: the style's focus mark on its frame says so.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter p(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    return handled;
}

QWidget& TimeBarChart::canvas()
{
    return *m_canvas;
}

TimeBarChart::RowRange TimeBarChart::rowsIn(const QRect& area) const
{
    const int rows = int(m_model.rows().size());
    const int rh = std::max(1, rowHeight());
    const int top = area.top() - headerHeight();
    const int bottom = area.bottom() - headerHeight();
    // A row's rule lies on the first pixel of the next row: the row above the area is painted too.
    const int first = std::clamp(top / rh - (top % rh == 0 ? 1 : 0), 0, rows);
    const int end = bottom < 0 ? 0 : std::clamp(bottom / rh + 1, first, rows);
    return {first, end};
}

void TimeBarChart::refresh()
{
    m_canvas->forget();
    m_canvas->resize(m_canvas->sizeHint());
    m_canvas->update();
}

int TimeBarChart::captionWidth() const
{
    return ui::px(this, 2400);
}
int TimeBarChart::dayWidth() const
{
    return ui::px(this, 4320);
}
int TimeBarChart::rowHeight() const
{
    return ui::px(this, 300);
}
int TimeBarChart::headerHeight() const
{
    return ui::px(this, 540);
}

} // namespace zamo
