#pragma once

#include "ScheduleChart.h"

#include <QScrollArea>

namespace zamo {

// Our time-bar chart: the rows of a ScheduleChartModel down the left, the shown days across, each
// day divided into hours, the bars in their styles' colours, a line at the time position. It scrolls
// both ways; the model is the chart the builders fill (IScheduleChart).
class TimeBarChart : public QScrollArea {
    Q_OBJECT
public:
    explicit TimeBarChart(QWidget* parent = nullptr);

    verification::ScheduleChartModel& model() { return m_model; }
    const verification::ScheduleChartModel& model() const { return m_model; }
    // Lays the chart out again after the model changed.
    void refresh();

    // The rows whose band (with the rule under it) meets an area of the canvas: first to end, end
    // excluded; only those are painted.
    struct RowRange {
        int first = 0;
        int end = 0;
        friend bool operator==(const RowRange&, const RowRange&) = default;
    };
    RowRange rowsIn(const QRect& area) const;
    // The canvas the rows are painted on, inside the scrolled area.
    QWidget& canvas();

    // Geometry, in pixels of the canvas.
    int captionWidth() const;
    int dayWidth() const;
    int rowHeight() const;
    int headerHeight() const;

protected:
    bool event(QEvent* event) override;

private:
    class Canvas;
    verification::ScheduleChartModel m_model;
    Canvas* m_canvas;
};

} // namespace zamo
