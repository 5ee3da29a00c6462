#include "ui/WorkMeter.h"

#include <QPainter>

#include <algorithm>

namespace zamo::ui {

namespace {

constexpr int kStepsAcross = 16; // steps of the busy block from one end to the other
constexpr int kBusyShare = 5;    // the busy block is a fifth of the meter

} // namespace

WorkMeter::WorkMeter(QWidget* parent) : QProgressBar(parent)
{}

QRect WorkMeter::inner() const
{
    return rect().adjusted(1, 1, -1, -1);
}

void WorkMeter::step()
{
    if (minimum() != maximum()) return;
    m_step = (m_step + 1) % (2 * kStepsAcross);
    update();
}

int WorkMeter::busyWidth() const
{
    return std::max(1, inner().width() / kBusyShare);
}

int WorkMeter::busyOffset() const
{
    const int travel = std::max(0, inner().width() - busyWidth());
    const int along = m_step <= kStepsAcross ? m_step : 2 * kStepsAcross - m_step; // out and back
    return travel * along / kStepsAcross;
}

void WorkMeter::paintEvent(QPaintEvent* /*event*/)
{
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    const QPalette& colours = palette();
    QPainter painter(this);
    painter.fillRect(rect(), colours.color(group, QPalette::Mid));
    const QRect area = inner();
    painter.fillRect(area, colours.color(group, QPalette::Base));
    const QColor chunk = colours.color(group, QPalette::Highlight);
    if (minimum() == maximum()) {
        painter.fillRect(QRect(area.left() + busyOffset(), area.top(), busyWidth(), area.height()), chunk);
        return;
    }
    const qint64 span = qint64(maximum()) - minimum();
    const qint64 done = std::clamp<qint64>(qint64(value()) - minimum(), 0, span);
    const QRect filled(area.topLeft(), QSize(int(area.width() * done / span), area.height()));
    painter.fillRect(filled, chunk);
    if (!isTextVisible()) return;
    // The text in the window's colours beside the filled part and in the selection's over it.
    const QString shown = text();
    painter.setFont(font());
    painter.setClipRect(area.adjusted(filled.width(), 0, 0, 0));
    painter.setPen(colours.color(group, QPalette::Text));
    painter.drawText(area, Qt::AlignCenter, shown);
    painter.setClipRect(filled);
    painter.setPen(colours.color(group, QPalette::HighlightedText));
    painter.drawText(area, Qt::AlignCenter, shown);
}

} // namespace zamo::ui
