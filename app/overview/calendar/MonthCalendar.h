#pragma once

// The month calendar of the Overview screen: a header with "<<", the month's caption and ">>", and 42
// day cells in six weeks of seven (Sunday first unless told otherwise). It owns the displayed date,
// lays the month out, steps it back and forward, lets the user pick a date from the caption, marks
// days on its owner's request (watering, alarms, notes, non-water windows) and turns the actions on
// its cells into eight events. It holds no model data: every mark is set from outside and cleared
// when the displayed date is assigned.
//
//     m_calendar = new ocxMonthCalendar(frame, QStringLiteral("axOverviewMonthDisplay"));
//     connect(m_calendar, &ocxMonthCalendar::CalendarChange, this, &OverviewScreen::monthChanged);
//     m_calendar->setDValue(overviewDate);        // lays the month out, clears every mark
//     m_calendar->SetWatering(event.EventDate, event.StartTime, event.Duration);
//
// Keyboard (the calendar takes the focus when a cell is clicked): the arrows move the selected day
// (DayClick), across a month's end they change the month (CalendarChange); Page Up and Page Down step
// the month; Home and End go to the month's first and last day; Enter is a double click on the
// selected day (DayDblClick).
//
// Stepping the month (buttons, keys, the picker) lays the new month out but leaves the marks on the
// cells: the owner answers CalendarChange by assigning DValue, which clears them.

#include "overview/calendar/CalendarRules.h"
#include "overview/calendar/DayCell.h"

#include "zamplatform/Clock.h"
#include "zamplatform/DateTime.h"

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QDateEdit;
class QLabel;
class QPushButton;

namespace zamo {

class ocxMonthCalendar : public QWidget {
    Q_OBJECT
public:
    // clock: where today comes from (the run's clock; the system clock when none is given).
    explicit ocxMonthCalendar(QWidget* parent = nullptr, const QString& objectName = {},
                              std::shared_ptr<zam::Clock> clock = {});

    // The displayed date: its month is the month shown, its day the selected day. Assigning it keeps
    // the date part, clears every mark, selects its day and lays the month out; no event is raised.
    zam::DateTime DValue() const { return m_value; }
    void setDValue(zam::DateTime value);
    // A date handed on to every cell (the owner passes the last synchronization); nothing is laid out
    // again.
    zam::DateTime ReferenceDate() const { return m_reference; }
    void setReferenceDate(zam::DateTime value);

    // Marks one watering on the day it starts and the days it runs into, those of the displayed month.
    // The event date is not used: the start carries the day and the time. Duration in seconds.
    void SetWatering(zam::DateTime eventDate, zam::DateTime start, qint32 durationSeconds);
    // Marks the alarm's day when it lies in the displayed month; the start time is not used.
    void SetAlarm(zam::DateTime alarmDate, zam::DateTime startTime);
    // Marks the days of one non-water window that lie in the displayed month, adding the window's key
    // and a blank to each day's key list (days outside the month are left alone; which days a window
    // falls on is its owner's rule).
    void SetNonWW(const std::vector<zam::DateTime>& days, const QString& key);
    // Shows or hides the note mark of a day of the displayed month (a date of another month marks
    // nothing).
    void AddNote(zam::DateTime noteDate);
    void DeleteNote(zam::DateTime noteDate);
    // Clears every cell's marks and key list.
    void ClearMonth();

    // Lays the displayed month out: header, cells, their dates, focus and enabled state, caption.
    void LayoutMonth();

    // One month forward or back (the same day, or the last of a shorter month), as ">>" and "<<" do:
    // the month is laid out and CalendarChange raised.
    void nextMonth();
    void previousMonth();

    // The weekday of the first column (1 Sunday .. 7 Saturday); lays the month out again.
    int FirstWeekday() const { return m_firstWeekday; }
    void setFirstWeekday(int weekday);
    // The language of the cells' weekday names and where today comes from; applied to every cell.
    void setLanguageSetting(int language);
    void setClock(std::shared_ptr<zam::Clock> clock);

    // The parts, for the owner and for tests.
    ocxMonthDay* axMonthDay(int index) const { return m_cells.at(static_cast<size_t>(index)); }
    // The key list of cell i (the non-water windows marked on its day, each key followed by a blank).
    QString Tag(int index) const { return axMonthDay(index)->Tag(); }
    // The key list of a day of the displayed month; empty for another day.
    QString keyListOf(zam::DateTime date) const;
    const calendar::MonthGrid& grid() const { return m_grid; }
    // The selected day of the month minus one.
    int focusDayIndex() const { return m_focusDay; }
    QString caption() const;
    bool pickerShown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void WateringDblClick(zam::DateTime date);
    void AlarmDblClick(zam::DateTime date);
    void NoteDblClick(zam::DateTime date);
    void NonWWDblClick(zam::DateTime date, const QString& keyList);
    void DayClick(zam::DateTime date);
    void DayDblClick(zam::DateTime date);
    void DayRightClick(zam::DateTime date);
    void CalendarChange(zam::DateTime date);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The selected day shows the keyboard's focus mark while the calendar has the focus.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The buttons, the caption, the date picker and the cells in their places for the present size.
    void placeParts();
    enum class CellEvent { WateringDbl, AlarmDbl, NoteDbl, NonWWDbl, Click, Dbl, RightClick };
    void buildHeader();
    void buildCells();
    void connectCell(int index);
    void onCellEvent(int index, CellEvent kind, zam::DateTime date);
    // Moves the focus frame to cell i and makes its date the displayed date, without laying out.
    void selectDay(int index, zam::DateTime date);
    // A new displayed date from a button, a key or the picker: laid out, then CalendarChange.
    void changeMonth(zam::DateTime date);
    void openPicker();
    // Takes a day clicked in the drop-down calendar, from the first opening of the picker on.
    void followDropDown();
    void takePicker();
    void closePicker();
    ocxMonthDay* cellOfDay(zam::DateTime date) const;
    QSize snappedTwips() const;

    zam::DateTime m_value;
    zam::DateTime m_reference;
    calendar::MonthGrid m_grid;
    int m_focusDay = 0;
    int m_firstWeekday = calendar::kSunday;
    bool m_ready = false;
    bool m_pickerOpen = false;
    bool m_dropDownFollowed = false;
    std::shared_ptr<zam::Clock> m_clock;
    std::array<ocxMonthDay*, calendar::kCells> m_cells{};
    QPushButton* m_cmdPrevious = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QLabel* m_lblDisplayedDate = nullptr;
    QLabel* m_lblDateBackground = nullptr;
    QDateEdit* m_dtpCalendarDate = nullptr;
};

} // namespace zamo
