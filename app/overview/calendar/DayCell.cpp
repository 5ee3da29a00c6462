/*
 * Paints one calendar day and turns mouse actions on it into signals that carry the day's date.
 * RefreshControl is the hub: it lays the parts out in twips, picks the colours, decides what is on
 * show and writes the two texts, and the painting and hit testing then read what it stored. A mark
 * is held twice, as the value set and as what is on show, so a greyed cell can hide its icons and
 * still know them. A new date, size or enabled state runs RefreshControl, while the setters of
 * marks and frame change the picture directly.
 */
#include "overview/calendar/DayCell.h"

#include "core/GlobalValues.h"
#include "overview/calendar/TwipsRect.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace zamo {

using calendar::cell::Part;

namespace {

// A water drop: round below, pointed above.
QPainterPath dropPath(const QRectF& r)
{
    // In a rectangle of 20 by 20 at the origin the radius is 6.8 and cy is 20 - 6.8 - 1.2 = 12, so
    // the round part ends at 18.8 and the tip sits at 0.8: the outline has room inside the icon.
    QPainterPath path;
    const double cx = r.center().x();
    const double radius = r.width() * 0.34;
    const double cy = r.bottom() - radius - r.height() * 0.06;
    path.moveTo(cx, r.top() + r.height() * 0.04);
    path.cubicTo(cx + radius * 0.4, cy - radius * 1.1, cx + radius, cy - radius * 0.4, cx + radius, cy);
    // A negative sweep runs clockwise in Qt: from the right end of the circle through its bottom
    // to the left end, where the second curve starts back up to the tip.
    path.arcTo(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), 0, -180);
    path.cubicTo(cx - radius, cy - radius * 0.4, cx - radius * 0.4, cy - radius * 1.1, cx, r.top() + r.height() * 0.04);
    path.closeSubpath();
    return path;
}

void drawWatering(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(0, 70, 160), 1));
    p.setBrush(QColor(30, 130, 230));
    p.drawPath(dropPath(r));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(
        QRectF(r.center().x() - r.width() * 0.16, r.top() + r.height() * 0.52, r.width() * 0.12, r.height() * 0.2));
}

void drawAlarm(QPainter& p, const QRectF& r)
{
    QPolygonF triangle;
    triangle << QPointF(r.center().x(), r.top() + 1) << QPointF(r.right() - 1, r.bottom() - 1)
             << QPointF(r.left() + 1, r.bottom() - 1);
    p.setPen(QPen(QColor(150, 0, 0), 1));
    p.setBrush(QColor(220, 30, 30));
    p.drawPolygon(triangle);
    // The stroke grows with the icon but is at least 1.5 pixels wide. The round cap also makes the
    // single point drawn last a round dot.
    p.setPen(QPen(Qt::white, std::max(1.5, r.width() * 0.1), Qt::SolidLine, Qt::RoundCap));
    const double x = r.center().x();
    p.drawLine(QPointF(x, r.top() + r.height() * 0.38), QPointF(x, r.top() + r.height() * 0.66));
    p.drawPoint(QPointF(x, r.top() + r.height() * 0.8));
}

void drawNonWW(QPainter& p, const QRectF& r)
{
    // The drop is inset by 12 % on each side, so it keeps 76 % of the size and the ring fits
    // around it.
    drawWatering(p, r.adjusted(r.width() * 0.12, r.height() * 0.12, -r.width() * 0.12, -r.height() * 0.12));
    const double w = std::max(1.5, r.width() * 0.1);
    p.setPen(QPen(QColor(200, 0, 0), w));
    p.setBrush(Qt::NoBrush);
    // A stroke straddles its path, so insetting by half its width keeps the ring inside the icon.
    const QRectF ring = r.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    p.drawEllipse(ring);
    // 0.7071 is the cosine of 45 degrees, which puts both ends of the bar on the ring: an icon 20
    // wide has a stroke of 2, a ring of 18 and d = 6.36.
    const double d = ring.width() / 2 * 0.7071;
    p.drawLine(QPointF(ring.center().x() - d, ring.center().y() - d),
               QPointF(ring.center().x() + d, ring.center().y() + d));
}

void drawNote(QPainter& p, const QRectF& r)
{
    const double fold = r.height() * 0.3;
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold) << r.bottomRight()
          << r.bottomLeft();
    p.setPen(QPen(QColor(150, 120, 0), 1));
    p.setBrush(QColor(255, 236, 120));
    p.drawPolygon(sheet);
    p.setPen(QPen(QColor(120, 100, 40), 1));
    for (int i = 1; i <= 3; ++i) {
        // The three lines lie at 45, 65 and 85 % of the height, so the first one stays below the
        // folded corner, which ends at 30 %.
        const double y = r.top() + r.height() * (0.25 + 0.2 * i);
        p.drawLine(QPointF(r.left() + r.width() * 0.15, y), QPointF(r.right() - r.width() * 0.15, y));
    }
}

// The font of a label band: as tall as the band allows, smaller until the text fits its width.
QFont bandFont(const QWidget* w, const QRect& band, const QString& text, bool bold)
{
    QFont font = w->font();
    font.setBold(bold);
    // The lower limit keeps the size valid for setPixelSize even when the band has no height yet.
    // A band of 15 pixels starts at 11.
    int pixels = std::max(6, band.height() * 3 / 4);
    font.setPixelSize(pixels);
    // Shrinking stops at 7 pixels even if the text is still too wide, so a caller must be ready to
    // shorten it; paintEvent does so for the weekday.
    while (pixels > 7 && QFontMetrics(font).horizontalAdvance(text) > band.width() - 2) {
        font.setPixelSize(--pixels);
    }
    return font;
}

} // namespace

ocxMonthDay::ocxMonthDay(QWidget* parent, const QString& objectName, std::shared_ptr<zam::Clock> clock)
    : QWidget(parent), m_clock(std::move(clock))
{
    if (!objectName.isEmpty()) setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    // This promises Qt that paintEvent covers the whole widget, so its first fill must stay:
    // nothing else clears the old picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const zam::DateTime now = today();
    m_value = now;
    m_reference = now;
    setMinimumSize(ui::px(this, calendar::cell::kMinWidth), ui::px(this, calendar::cell::kMinHeight));
    resize(minimumSize());
    // RefreshControl returns at once until this is set, so a resize or state change during
    // construction cannot lay out a half-built cell.
    m_ready = true;
    RefreshControl();
}

zam::DateTime ocxMonthDay::today() const
{
    return (m_clock ? m_clock->now() : zam::DateTime::now()).datePart();
}

void ocxMonthDay::setDValue(zam::DateTime value)
{
    m_value = value.datePart();
    RefreshControl();
}

void ocxMonthDay::setLanguageSetting(int language)
{
    m_language = language;
}

// Switches the frame only and does not move the keyboard focus, unlike the QWidget overloads of
// the same name.
void ocxMonthDay::setFocus(bool on)
{
    setShown(m_focus, m_frameShown, on);
}

void ocxMonthDay::setShown(bool& value, bool& shown, bool on)
{
    value = on;
    // The test is on what is shown, not on the old value: a greyed cell may hold a mark that is
    // not on show, and setting it again must still bring the icon up. An unchanged picture costs
    // no repaint.
    if (shown != on) {
        shown = on;
        update();
    }
}

void ocxMonthDay::setWatering(bool on)
{
    setShown(m_watering, m_wateringShown, on);
}
void ocxMonthDay::setAlarm(bool on)
{
    setShown(m_alarm, m_alarmShown, on);
}
void ocxMonthDay::setNonWW(bool on)
{
    setShown(m_nonWW, m_nonWWShown, on);
}
void ocxMonthDay::setnotE(bool on)
{
    setShown(m_note, m_noteShown, on);
}

void ocxMonthDay::RefreshControl()
{
    if (!m_ready) return;
    m_layout = calendar::cell::layoutCell(QSize(ui::twipsOf(this, width()), ui::twipsOf(this, height())));
    const bool enabled = Enabled();
    // Today's colours need an enabled cell, so today's date shown in a neighbouring month's grid
    // stays plain grey.
    m_colours = calendar::cell::coloursOf(enabled, enabled && m_value == today());
    if (enabled) {
        m_wateringShown = m_watering;
        m_alarmShown = m_alarm;
        m_nonWWShown = m_nonWW;
        m_noteShown = m_note;
        m_frameShown = m_focus;
    } else {
        m_wateringShown = m_alarmShown = m_nonWWShown = m_noteShown = false;
        // The marks keep their values and return when the cell is enabled again, but the focus is
        // dropped, so the frame returns only when it is set anew.
        m_focus = m_frameShown = false;
    }
    // The model counts weekdays from 1 and the name lookup from 0, so Sunday goes in as 0 and
    // Saturday as 6.
    m_dayOfWeekText = GlobalValues::GetWeekdayName(m_language, m_value.weekday() - 1);
    m_dayDateText = QString::number(m_value.day());
    update();
}

bool ocxMonthDay::iconShown(Part part) const
{
    switch (part) {
    case Part::Watering: return m_wateringShown;
    case Part::Alarm: return m_alarmShown;
    case Part::NonWW: return m_nonWWShown;
    case Part::Note: return m_noteShown;
    default: return false;
    }
}

QRect ocxMonthDay::partRect(Part part) const
{
    switch (part) {
    case Part::DayOfWeek: return calendar::toPixels(this, m_layout.dayOfWeek);
    case Part::DayDate: return calendar::toPixels(this, m_layout.dayDate);
    case Part::Watering: return calendar::toPixels(this, m_layout.watering);
    case Part::Alarm: return calendar::toPixels(this, m_layout.alarm);
    case Part::NonWW: return calendar::toPixels(this, m_layout.nonWW);
    case Part::Note: return calendar::toPixels(this, m_layout.note);
    case Part::Background: break;
    }
    // The background has no rectangle of its own in the layout and stands for the whole widget.
    return rect();
}

QSize ocxMonthDay::sizeHint() const
{
    return minimumSizeHint();
}

QSize ocxMonthDay::minimumSizeHint() const
{
    return {ui::px(this, calendar::cell::kMinWidth), ui::px(this, calendar::cell::kMinHeight)};
}

QList<ui::PaintedText> ocxMonthDay::paintedTexts() const
{
    const QRect dayOfWeek = partRect(Part::DayOfWeek);
    const QRect dayDate = partRect(Part::DayDate);
    // The order matters, as paintEvent takes the weekday from index 0 and the number from index 1.
    // The weekday's box starts 2 pixels into its band, which leaves the width that bandFont fits
    // the text to.
    return {{m_dayOfWeekText, dayOfWeek.adjusted(2, 0, 0, 0), bandFont(this, dayOfWeek, m_dayOfWeekText, false)},
            {m_dayDateText, dayDate, bandFont(this, dayDate, m_dayDateText, true)}};
}

void ocxMonthDay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect(), m_colours.background);

    const QList<ui::PaintedText> texts = paintedTexts();
    const ui::PaintedText& dayOfWeek = texts[0];
    // The fill uses the full band, since the text's box leaves out the 2 pixels at its left.
    p.fillRect(partRect(Part::DayOfWeek), m_colours.dayOfWeekBack);
    p.setPen(m_colours.dayOfWeekText);
    p.setFont(dayOfWeek.font);
    p.drawText(dayOfWeek.box, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(dayOfWeek.text, Qt::ElideRight, dayOfWeek.box.width()));

    const ui::PaintedText& dayDate = texts[1];
    p.fillRect(dayDate.box, m_colours.dayDateBack);
    p.setPen(m_colours.dayDateText);
    p.setFont(dayDate.font);
    p.drawText(dayDate.box, Qt::AlignCenter, dayDate.text);

    const int lineY = ui::px(this, m_layout.separatorY);
    p.setPen(m_colours.separator);
    p.drawLine(0, lineY, width(), lineY);
    // A hairline on the right and bottom edges parts the cell from its neighbours.
    p.setPen(calendar::cell::gridLineColour());
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);

    // Smoothing is on for the curved and slanted icons only; the fills, hairlines and frame need
    // it off to stay crisp.
    p.setRenderHint(QPainter::Antialiasing, true);
    if (m_wateringShown) drawWatering(p, partRect(Part::Watering));
    if (m_alarmShown) drawAlarm(p, partRect(Part::Alarm));
    if (m_nonWWShown) drawNonWW(p, partRect(Part::NonWW));
    if (m_noteShown) drawNote(p, QRectF(partRect(Part::Note)).adjusted(2, 0, -2, 0));

    if (m_frameShown) {
        p.setRenderHint(QPainter::Antialiasing, false);
        // A 2-pixel outline drawn inside the frame's rectangle.
        p.setPen(QPen(calendar::cell::focusFrameColour(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // Half of the 2-pixel pen falls outside its path, hence the inset of 1.
        p.drawRect(QRectF(calendar::toPixels(this, m_layout.focusFrame)).adjusted(1, 1, -1, -1));
        // The selected day carries the frame always; while the calendar has the keyboard, the style's
        // focus mark inside it says where the keys go.
        if (const QWidget* calendar = parentWidget(); calendar && calendar->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The outline takes 2 pixels, so an inset of 3 leaves a gap of 1 before the focus
            // mark.
            focus.rect = calendar::toPixels(this, m_layout.focusFrame).adjusted(3, 3, -3, -3);
            focus.backgroundColor = m_colours.background;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }
}

void ocxMonthDay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RefreshControl();
}

void ocxMonthDay::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Disabling the calendar sends this event to its cells too, but Enabled looks at the cell's
    // own flag, so they keep their colours and icons.
    if (event->type() == QEvent::EnabledChange) RefreshControl();
}

Part ocxMonthDay::partUnder(QPoint pos) const
{
    // The values are matched by position and must follow the field order of ShownIcons, where
    // nonWW comes before note.
    const calendar::cell::ShownIcons shown{m_wateringShown, m_alarmShown, m_nonWWShown, m_noteShown};
    return calendar::cell::partAt(m_layout, QPoint(ui::twipsOf(this, pos.x()), ui::twipsOf(this, pos.y())), shown);
}

bool ocxMonthDay::takeMouse()
{
    if (!Enabled()) return false;
    setFocus(true);
    return true;
}

void ocxMonthDay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Any new press cancels a pending click: left down, right down, left up gives a DayRightClick
    // but no DayClick. A right click is reported on the press, a left one on the release.
    m_leftPressed = false;
    if (!takeMouse()) return;
    if (event->button() == Qt::LeftButton) m_leftPressed = true;
    if (event->button() == Qt::RightButton) emit DayRightClick(m_value);
}

void ocxMonthDay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool click =
        m_leftPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_leftPressed = false;
    // The cell is asked again because it may have been disabled between press and release.
    if (!click || !takeMouse()) return;
    emit DayClick(m_value);
}

void ocxMonthDay::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // Qt sends press, release, double click, release. The first release has already emitted
    // DayClick, and clearing the flag keeps the last one from emitting a second.
    m_leftPressed = false;
    if (!takeMouse()) return;
    // The second press of a double click: a right one is still a right press.
    if (event->button() == Qt::RightButton) {
        emit DayRightClick(m_value);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Only icons on show are found here; a hidden icon's area, the labels and the background count
    // as the day itself.
    switch (partUnder(event->position().toPoint())) {
    case Part::Watering: emit WateringDblClick(m_value); break;
    case Part::Alarm: emit AlarmDblClick(m_value); break;
    case Part::Note: emit NoteDblClick(m_value); break;
    case Part::NonWW: emit NonWWDblClick(m_value); break;
    default: emit DayDblClick(m_value); break;
    }
}

} // namespace zamo
