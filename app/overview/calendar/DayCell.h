#pragma once

// One day of the month calendar, painted: the weekday name and the day number on a header band, up to
// four mark icons (watering, alarm, non-water window, note) and a dark red focus frame; grey when its
// day lies outside the displayed month. The cell holds no model data: its calendar sets the date, the
// marks, the focus and the enabled state, and re-raises the seven events the cell turns the mouse into.
//
//     auto* day = new ocxMonthDay(calendar, QStringLiteral("axMonthDay(3)"));
//     day->setDValue(date);
//     day->setWatering(true);
//     connect(day, &ocxMonthDay::WateringDblClick, calendar, [](zam::DateTime d) { ... });
//
// Enabled is the widget's own enabled state (setEnabled): a cell disabled by itself turns grey, hides
// its icons and frame and drops its focus; a disabled cell takes no mouse input, as any widget.

#include "overview/calendar/CalendarRules.h"

#include "ui/PaintedText.h"

#include "zamplatform/Clock.h"
#include "zamplatform/DateTime.h"

#include <QWidget>
#include <memory>

namespace zamo {

class ocxMonthDay : public QWidget, public ui::PaintedTexts {
    Q_OBJECT
public:
    // clock: where today comes from (the run's clock; the system clock when none is given).
    explicit ocxMonthDay(QWidget* parent = nullptr, const QString& objectName = {},
                         std::shared_ptr<zam::Clock> clock = {});

    // The day shown; only its date part is kept. Assigning it redraws the cell.
    zam::DateTime DValue() const { return m_value; }
    void setDValue(zam::DateTime value);
    // A second date kept for the calendar; the cell draws nothing from it.
    zam::DateTime ReferenceDate() const { return m_reference; }
    void setReferenceDate(zam::DateTime value) { m_reference = value.datePart(); }

    // The focus frame: shown or hidden at once, whatever the enabled state.
    bool Focus() const { return m_focus; }
    void setFocus(bool on);
    using QWidget::setFocus;

    // The cell's own enabled state (not one inherited from a disabled parent).
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

    // The four marks: each shows or hides its icon at once, whatever the enabled state; the next
    // RefreshControl shows them again only when the cell is enabled.
    bool Watering() const { return m_watering; }
    void setWatering(bool on);
    bool Alarm() const { return m_alarm; }
    void setAlarm(bool on);
    bool NonWW() const { return m_nonWW; }
    void setNonWW(bool on);
    bool notE() const { return m_note; }
    void setnotE(bool on);

    // The calendar's text kept with the cell (the keys of the day's non-water windows); the cell
    // itself never reads it.
    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    // Lays the parts out for the current size, applies the colours of the current state and writes
    // the two captions.
    void RefreshControl();

    // The language of the weekday names (the language setting 0 to 4) and where today comes from.
    // Both take effect at the next RefreshControl.
    void setLanguageSetting(int language);
    void setClock(std::shared_ptr<zam::Clock> clock) { m_clock = std::move(clock); }

    // What the cell shows, as a user sees it.
    bool iconShown(calendar::cell::Part part) const;
    bool focusFrameShown() const { return m_frameShown; }
    QString dayOfWeekText() const { return m_dayOfWeekText; }
    QString dayDateText() const { return m_dayDateText; }
    const calendar::cell::CellColours& colours() const { return m_colours; }
    // The weekday's name and the day's number in their bands, in the fonts they are drawn in.
    QList<ui::PaintedText> paintedTexts() const override;
    // The parts in twips, as last laid out, and a part's rectangle in pixels.
    const calendar::cell::CellLayout& partsTwips() const { return m_layout; }
    QRect partRect(calendar::cell::Part part) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void WateringDblClick(zam::DateTime date);
    void AlarmDblClick(zam::DateTime date);
    void NoteDblClick(zam::DateTime date);
    void DayClick(zam::DateTime date);
    void DayDblClick(zam::DateTime date);
    void DayRightClick(zam::DateTime date);
    void NonWWDblClick(zam::DateTime date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    calendar::cell::Part partUnder(QPoint pos) const;
    // Every mouse handler starts here: false (nothing to do) for a disabled cell, else the frame is
    // shown and the handler goes on.
    bool takeMouse();
    // A mark or the focus: the value kept, and its part shown or hidden at once.
    void setShown(bool& value, bool& shown, bool on);
    zam::DateTime today() const;

    zam::DateTime m_value;
    zam::DateTime m_reference;
    QString m_tag;
    std::shared_ptr<zam::Clock> m_clock;
    int m_language = 0;
    bool m_focus = true;
    bool m_watering = true;
    bool m_alarm = true;
    bool m_nonWW = true;
    bool m_note = true;
    // What is on show; a mark or the focus and what shows of it part ways on a disabled cell.
    bool m_frameShown = true;
    bool m_wateringShown = true;
    bool m_alarmShown = true;
    bool m_nonWWShown = true;
    bool m_noteShown = true;
    bool m_ready = false;
    // A press whose release makes a click: the left button, pressed on this cell.
    bool m_leftPressed = false;
    QString m_dayOfWeekText;
    QString m_dayDateText;
    calendar::cell::CellColours m_colours;
    calendar::cell::CellLayout m_layout;
};

} // namespace zamo
