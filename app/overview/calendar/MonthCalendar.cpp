/*
 * Shows one month on 42 day cells, keeps one day selected and reports what the user does with it.
 * Three values must agree: m_value is the selected date, m_focusDay its day of the month counted
 * from 0, and m_grid the layout of its month. LayoutMonth fills the cells from them, selectDay
 * moves the selection within the laid-out month, and changeMonth goes to another date and emits
 * CalendarChange. Mouse signals of the cells, keys and the date picker end in one of these. Marks
 * are stored in the cells and found through m_grid, so they are set after the month is laid out.
 */
#include "overview/calendar/MonthCalendar.h"

#include "overview/calendar/TwipsRect.h"
#include "ui/Twips.h"

#include "zamplatform/Regional.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace zamo {

namespace geo = calendar::geometry;

ocxMonthCalendar::ocxMonthCalendar(QWidget* parent, const QString& objectName, std::shared_ptr<zam::Clock> clock)
    : QWidget(parent), m_clock(std::move(clock))
{
    if (!objectName.isEmpty()) setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, calendar::calendarBackground());
    setPalette(pal);

    m_value = (m_clock ? m_clock->now() : zam::DateTime::now()).datePart();
    m_reference = m_value;
    buildHeader();
    buildCells();
    setMinimumSize(minimumSizeHint());
    resize(sizeHint());
    m_focusDay = m_value.day() - 1;
    // The cells exist only after buildCells, so this loop and ClearMonth must follow it.
    for (ocxMonthDay* cell : m_cells) cell->setReferenceDate(m_reference);
    // A fresh cell shows every mark; the calendar starts with none.
    ClearMonth();
    // LayoutMonth and resizeEvent do nothing before this point, because they move header parts and
    // cells that must all have been made.
    m_ready = true;
    LayoutMonth();
}

void ocxMonthCalendar::buildHeader()
{
    QFont buttonFont = font();
    buttonFont.setPointSizeF(9.75);
    buttonFont.setBold(true);
    m_cmdPrevious = new QPushButton(QStringLiteral("<<"), this);
    m_cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
    m_cmdNext = new QPushButton(QStringLiteral(">>"), this);
    m_cmdNext->setObjectName(QStringLiteral("cmdNext"));
    for (QPushButton* b : {m_cmdPrevious, m_cmdNext}) {
        b->setFont(buttonFont);
        // The calendar keeps the keyboard: the arrows move the day, not between buttons.
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_cmdPrevious->resize(ui::px(this, geo::kPreviousWidth), ui::px(this, geo::kButtonHeight));
    m_cmdNext->resize(ui::px(this, geo::kNextWidth), ui::px(this, geo::kButtonHeight));
    connect(m_cmdPrevious, &QPushButton::clicked, this, &ocxMonthCalendar::previousMonth);
    connect(m_cmdNext, &QPushButton::clicked, this, &ocxMonthCalendar::nextMonth);

    m_lblDisplayedDate = new QLabel(this);
    m_lblDisplayedDate->setObjectName(QStringLiteral("lblDisplayedDate"));
    m_lblDisplayedDate->setAlignment(Qt::AlignCenter);
    m_lblDisplayedDate->setTextFormat(Qt::PlainText);
    QFont captionFont = font();
    captionFont.setPointSizeF(13.5);
    captionFont.setBold(true);
    m_lblDisplayedDate->setFont(captionFont);

    // An empty label in front of the caption takes its clicks and opens the picker.
    m_lblDateBackground = new QLabel(this);
    m_lblDateBackground->setObjectName(QStringLiteral("lblDateBackground"));
    m_lblDateBackground->setCursor(Qt::PointingHandCursor);
    // A plain label has no click signal, so eventFilter watches for the press.
    m_lblDateBackground->installEventFilter(this);

    m_dtpCalendarDate = new QDateEdit(this);
    m_dtpCalendarDate->setObjectName(QStringLiteral("dtpCalendarDate"));
    // The day is not displayed but remains part of the picker's date, so changing only month or
    // year keeps a day to select.
    m_dtpCalendarDate->setDisplayFormat(QStringLiteral("MMMM, yyyy"));
    m_dtpCalendarDate->setCalendarPopup(true);
    m_dtpCalendarDate->setFont(captionFont);
    m_dtpCalendarDate->hide();
    m_dtpCalendarDate->installEventFilter(this);
    // Qt emits this on Enter and whenever the edit loses the focus, so clicking elsewhere in the
    // window also takes the date.
    connect(m_dtpCalendarDate, &QDateEdit::editingFinished, this, [this] {
        // Opening the drop-down calendar moves the focus into it: that is no choice yet.
        if (m_dtpCalendarDate->calendarWidget()->isVisible()) return;
        takePicker();
    });
}

void ocxMonthCalendar::followDropDown()
{
    // Made the first time the picker opens, not with the screen: the drop-down calendar (a calendar
    // widget with the style's icons) is the costliest part of a month, and a start builds the month
    // unseen.
    if (m_dropDownFollowed) return;
    // Without the flag each opening of the picker would add one more connection to the same
    // drop-down.
    m_dropDownFollowed = true;
    // A day picked in the drop-down calendar is the choice; the picker takes it once the drop-down has
    // closed.
    connect(m_dtpCalendarDate->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { QTimer::singleShot(0, this, &ocxMonthCalendar::takePicker); });
}

void ocxMonthCalendar::buildCells()
{
    for (int i = 0; i < calendar::kCells; ++i) {
        // The cells share the calendar's clock, so they agree with it on which day is today.
        auto* cell = new ocxMonthDay(this, QStringLiteral("axMonthDay(%1)").arg(i), m_clock);
        m_cells[static_cast<size_t>(i)] = cell;
        connectCell(i);
    }
}

void ocxMonthCalendar::connectCell(int index)
{
    ocxMonthDay* cell = axMonthDay(index);
    // A cell's signal carries only its date. The inner function adds the cell's index and the kind
    // of event, holding both by value because it outlives this call.
    auto relay = [this, index](CellEvent kind) {
        return [this, index, kind](zam::DateTime date) { onCellEvent(index, kind, date); };
    };
    connect(cell, &ocxMonthDay::WateringDblClick, this, relay(CellEvent::WateringDbl));
    connect(cell, &ocxMonthDay::AlarmDblClick, this, relay(CellEvent::AlarmDbl));
    connect(cell, &ocxMonthDay::NoteDblClick, this, relay(CellEvent::NoteDbl));
    connect(cell, &ocxMonthDay::NonWWDblClick, this, relay(CellEvent::NonWWDbl));
    connect(cell, &ocxMonthDay::DayClick, this, relay(CellEvent::Click));
    connect(cell, &ocxMonthDay::DayDblClick, this, relay(CellEvent::Dbl));
    connect(cell, &ocxMonthDay::DayRightClick, this, relay(CellEvent::RightClick));
}

// Goes to a date on the program's behalf: the marks are cleared, even when the month stays the
// same, and no CalendarChange is emitted. changeMonth does the opposite on both points.
void ocxMonthCalendar::setDValue(zam::DateTime value)
{
    m_value = value.datePart();
    ClearMonth();
    m_focusDay = m_value.day() - 1;
    LayoutMonth();
}

void ocxMonthCalendar::setReferenceDate(zam::DateTime value)
{
    m_reference = value.datePart();
    for (ocxMonthDay* cell : m_cells) cell->setReferenceDate(m_reference);
}

void ocxMonthCalendar::setFirstWeekday(int weekday)
{
    // Out-of-range values go to the nearest end: 0 becomes Sunday, 9 becomes Saturday. The new
    // layout moves dates to other cells while marks stay where they are, so choose the weekday
    // before setting marks.
    m_firstWeekday = std::clamp(weekday, 1, 7);
    LayoutMonth();
}

// Renews the weekday names at once; the caption is written only by LayoutMonth.
void ocxMonthCalendar::setLanguageSetting(int language)
{
    for (ocxMonthDay* cell : m_cells) {
        cell->setLanguageSetting(language);
        cell->RefreshControl();
    }
}

void ocxMonthCalendar::setClock(std::shared_ptr<zam::Clock> clock)
{
    m_clock = clock;
    for (ocxMonthDay* cell : m_cells) {
        // A cell reads the clock only while refreshing, so the new clock's today shows after the
        // next call. The selected date does not change.
        cell->setClock(clock);
        cell->RefreshControl();
    }
}

QSize ocxMonthCalendar::snappedTwips() const
{
    // The steps let the grid divide evenly: 9000 x 7000 twips becomes 8925 x 6975, which is seven
    // columns of 1275 and, below the header of 495, six rows of 1080.
    return geo::snappedSize(QSize(ui::twipsOf(this, width()), ui::twipsOf(this, height())));
}

void ocxMonthCalendar::LayoutMonth()
{
    if (!m_ready) return;
    placeParts();
    m_grid = calendar::layoutMonth(m_value, m_firstWeekday);
    for (int i = 0; i < calendar::kCells; ++i) {
        ocxMonthDay* cell = axMonthDay(i);
        cell->setVisible(true);
        // A cell greyed for the last month may hold a day of this one, so it is enabled before
        // setDValue refreshes it; otherwise it would stay grey with its marks hidden.
        cell->setEnabled(true);
        cell->setDValue(m_grid.cellDate(i));
        // With the 1st in cell 2 and the 10th selected, m_focusDay is 9 and the frame goes to cell
        // 11.
        cell->setFocus(i - m_grid.firstDayOffset == m_focusDay);
        // Disabling comes last: the change makes the cell refresh itself once more, now grey,
        // without icons or frame.
        if (!m_grid.inMonth(i)) cell->setEnabled(false);
    }
    m_lblDisplayedDate->setText(calendar::monthCaption(m_value));
}

void ocxMonthCalendar::placeParts()
{
    const geo::CalendarLayout layout = geo::layoutCalendar(snappedTwips());
    // The buttons are only moved, as buildHeader gave them their fixed size.
    m_cmdPrevious->move(calendar::toPixels(this, layout.previous).topLeft());
    m_cmdNext->move(calendar::toPixels(this, layout.next).topLeft());
    m_lblDateBackground->setGeometry(calendar::toPixels(this, layout.captionBackground));
    m_lblDisplayedDate->setGeometry(calendar::toPixels(this, layout.caption));
    m_dtpCalendarDate->setGeometry(calendar::toPixels(this, layout.picker));
    // The empty label must lie above the caption to get its clicks, and the picker above both to
    // be usable once shown.
    m_lblDateBackground->raise();
    m_dtpCalendarDate->raise();
    for (int i = 0; i < calendar::kCells; ++i) axMonthDay(i)->setGeometry(calendar::toPixels(this, layout.cellRect(i)));
}

// Gives null for a date outside the displayed month, even if a grey cell shows that date. The mark
// setters rely on this to pass over such dates.
ocxMonthDay* ocxMonthCalendar::cellOfDay(zam::DateTime date) const
{
    const std::optional<int> index = m_grid.cellOf(date.datePart());
    return index ? axMonthDay(*index) : nullptr;
}

void ocxMonthCalendar::SetWatering(zam::DateTime /*eventDate*/, zam::DateTime start, qint32 durationSeconds)
{
    const calendar::DaySpan span = calendar::wateringDays(start, durationSeconds);
    // Only the part of the span inside the displayed month touches the cells.
    const zam::DateTime monthEnd = m_grid.first.addDays(m_grid.daysInMonth - 1);
    // With December displayed, a watering from 30 November 23:00 for 7200 s spans two days, and
    // clipping leaves 1 December. A span wholly outside the month ends up with day after last, so
    // the loop does not run; a very long one costs at most 31 steps.
    zam::DateTime day = std::max(span.first, m_grid.first);
    const zam::DateTime last = std::min(span.last, monthEnd);
    for (; day <= last; day = day.addDays(1)) {
        if (ocxMonthDay* cell = cellOfDay(day)) cell->setWatering(true);
    }
}

void ocxMonthCalendar::SetAlarm(zam::DateTime alarmDate, zam::DateTime /*startTime*/)
{
    if (ocxMonthDay* cell = cellOfDay(alarmDate)) cell->setAlarm(true);
}

void ocxMonthCalendar::SetNonWW(const std::vector<zam::DateTime>& days, const QString& key)
{
    for (zam::DateTime day : days) {
        ocxMonthDay* cell = cellOfDay(day);
        if (!cell) continue;
        cell->setNonWW(true);
        // Keys pile up with a space after each, so two windows on one day give "a b " for the keys
        // a and b. ClearMonth empties the list.
        cell->setTag(cell->Tag() + key + QLatin1Char(' '));
    }
}

void ocxMonthCalendar::AddNote(zam::DateTime noteDate)
{
    if (ocxMonthDay* cell = cellOfDay(noteDate)) cell->setnotE(true);
}

void ocxMonthCalendar::DeleteNote(zam::DateTime noteDate)
{
    if (ocxMonthDay* cell = cellOfDay(noteDate)) cell->setnotE(false);
}

void ocxMonthCalendar::ClearMonth()
{
    for (ocxMonthDay* cell : m_cells) {
        cell->setnotE(false);
        cell->setAlarm(false);
        cell->setWatering(false);
        cell->setNonWW(false);
        cell->setTag(QString());
    }
}

QString ocxMonthCalendar::keyListOf(zam::DateTime date) const
{
    const ocxMonthDay* cell = cellOfDay(date);
    return cell ? cell->Tag() : QString();
}

QString ocxMonthCalendar::caption() const
{
    return m_lblDisplayedDate->text();
}

bool ocxMonthCalendar::pickerShown() const
{
    // This asks whether the picker itself was hidden, so it answers correctly even while the
    // calendar is not on screen.
    return !m_dtpCalendarDate->isHidden();
}

void ocxMonthCalendar::nextMonth()
{
    changeMonth(m_value.addMonths(1));
}

void ocxMonthCalendar::previousMonth()
{
    changeMonth(m_value.addMonths(-1));
}

// Leaves the marks in the cells as they are. The signal goes out last, so a listener finds the new
// month laid out and can call ClearMonth and set the marks for it right away.
void ocxMonthCalendar::changeMonth(zam::DateTime date)
{
    m_value = date.datePart();
    m_focusDay = m_value.day() - 1;
    LayoutMonth();
    emit CalendarChange(m_value);
}

void ocxMonthCalendar::selectDay(int index, zam::DateTime date)
{
    // The old cell is worked out before m_focusDay is overwritten, or its frame would stay on.
    const int focused = m_grid.firstDayOffset + m_focusDay;
    if (focused >= 0 && focused < calendar::kCells) axMonthDay(focused)->setFocus(false);
    m_focusDay = index - m_grid.firstDayOffset;
    axMonthDay(index)->setFocus(true);
    // The grid is not laid out again, so the date must belong to the displayed month and to the
    // cell at index.
    m_value = date.datePart();
}

bool ocxMonthCalendar::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const int selected = m_grid.firstDayOffset + m_focusDay;
        // The selected cell draws its focus mark according to whether the calendar has the
        // keyboard, but gets no event when that changes, so it is repainted from here.
        if (selected >= 0 && selected < calendar::kCells) axMonthDay(selected)->update();
    }
    return handled;
}

void ocxMonthCalendar::onCellEvent(int index, CellEvent kind, zam::DateTime date)
{
    // Selecting first means m_value already is the clicked day when a signal carries it out. Grey
    // cells send nothing, so index is a day of this month.
    selectDay(index, date);
    // The keyboard follows the mouse onto the calendar.
    if (kind != CellEvent::RightClick) setFocus(Qt::MouseFocusReason);
    switch (kind) {
    case CellEvent::WateringDbl: emit WateringDblClick(m_value); break;
    case CellEvent::AlarmDbl: emit AlarmDblClick(m_value); break;
    case CellEvent::NoteDbl: emit NoteDblClick(m_value); break;
    case CellEvent::NonWWDbl: emit NonWWDblClick(m_value, axMonthDay(index)->Tag()); break;
    case CellEvent::Click: emit DayClick(m_value); break;
    case CellEvent::Dbl: emit DayDblClick(m_value); break;
    case CellEvent::RightClick: emit DayRightClick(m_value); break;
    }
}

void ocxMonthCalendar::keyPressEvent(QKeyEvent* event)
{
    // Combinations with these keys are left to the parent widgets; Shift is not among them and
    // does not stop a move.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const calendar::KeyMove move = calendar::moveByKey(m_value, event->key());
    switch (move.action) {
    case calendar::KeyAction::None: QWidget::keyPressEvent(event); return;
    case calendar::KeyAction::SelectDay:
        // The move stays in this month, so the present grid still fits: with the 1st in cell 2,
        // Down from the 10th selects the 17th in cell 18. DayClick follows as it does for the
        // mouse.
        selectDay(m_grid.cellOfDay(move.date.day()), move.date);
        emit DayClick(m_value);
        break;
    case calendar::KeyAction::ChangeMonth: changeMonth(move.date); break;
    case calendar::KeyAction::Activate: emit DayDblClick(m_value); break;
    }
    event->accept();
}

void ocxMonthCalendar::openPicker()
{
    followDropDown();
    // takePicker acts only while this is set, so it must be true before the edit can report a
    // choice.
    m_pickerOpen = true;
    m_dtpCalendarDate->setLocale(zam::Regional::namesLocale());
    m_dtpCalendarDate->setDate(m_value.date());
    m_dtpCalendarDate->show();
    m_dtpCalendarDate->raise();
    m_dtpCalendarDate->setFocus(Qt::OtherFocusReason);
}

void ocxMonthCalendar::closePicker()
{
    // The flag is cleared before hiding, because hiding a focused edit makes it lose the focus and
    // report that editing has finished. With the flag still set, Escape would take the date after
    // all.
    m_pickerOpen = false;
    m_dtpCalendarDate->hide();
    setFocus(Qt::OtherFocusReason);
}

void ocxMonthCalendar::takePicker()
{
    // One choice can arrive by several routes, such as Enter, loss of focus and the delayed call
    // after a pick in the drop-down. The first closes the picker and the later ones stop here.
    if (!m_pickerOpen) return;
    const zam::DateTime chosen = zam::DateTime::fromDate(m_dtpCalendarDate->date());
    closePicker();
    changeMonth(chosen);
}

bool ocxMonthCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblDateBackground && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openPicker();
        return true;
    }
    if (watched == m_dtpCalendarDate && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
        // Another window taking the focus is no choice: the picker keeps its date, open, for when
        // the user comes back. The date edit still tidies up as on any focus loss.
        const QSignalBlocker quiet(m_dtpCalendarDate);
        // Calling event directly bypasses this filter, so it does not call itself, and returning
        // true keeps the edit from handling the event twice. With its signals blocked, the edit
        // cannot report a finished edit.
        static_cast<QObject*>(m_dtpCalendarDate)->event(event);
        return true;
    }
    if (watched == m_dtpCalendarDate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter takes the date here, so that it does not reach the calendar as a double click;
        // Escape leaves the displayed date as it was.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takePicker();
            return true;
        }
        if (key == Qt::Key_Escape) {
            closePicker();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ocxMonthCalendar::resizeEvent(QResizeEvent* event)
{
    // The cells given a new size lay out their own parts in their own resizeEvent.
    QWidget::resizeEvent(event);
    // A new size moves the parts only: the days, their greying and the frame stay as the month set
    // them (refilling them greyed and ungreyed every cell outside the month at each step of a drag).
    if (m_ready) placeParts();
}

QSize ocxMonthCalendar::sizeHint() const
{
    // This is 8925 x 6930 twips. As 6435 is no multiple of 90, the grid inside takes 6390 and the
    // cells are 1065 high.
    return {ui::px(this, geo::kMinWidth), ui::px(this, geo::kButtonHeight + geo::kMinGridHeight)};
}

QSize ocxMonthCalendar::minimumSizeHint() const
{
    // Asking for nothing yields the smallest size the rules allow, 8925 x 6885 twips, so this
    // minimum follows the constants by itself.
    const QSize smallest = geo::snappedSize(QSize(0, 0));
    return {ui::px(this, smallest.width()), ui::px(this, smallest.height())};
}

} // namespace zamo
