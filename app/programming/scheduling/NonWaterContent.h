#pragma once

// The non-water windows of the system, a site or a controller as the panel lists them, the repeat
// choices a window's length allows, and what the window dialog starts with. No widgets.

#include "core/DeviceRef.h"
#include "zamplatform/DateTime.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <vector>

namespace zam {
class NonWaterWindow;
class NonWaterWindows;
} // namespace zam

namespace zamo {

class TextProvider;

namespace programming {

// One listed window: its ID and its four cells (start, end, repeat, note).
struct NonWaterRow {
    qint32 id = 0;
    std::array<QString, 4> cells;
    bool operator==(const NonWaterRow&) const = default;
};

struct NonWaterColumn {
    int headerText; // text number
    int widthTwips;
};
// Start Time, End Time, Repeats, Notes.
const std::array<NonWaterColumn, 4>& nonWaterColumns();

struct NonWaterContent {
    QString caption; // "System/Site/Controller Non Water Windows"
    std::array<QString, 4> headers;
    std::array<QString, 3> buttons; // Add, Edit, Delete
    std::vector<NonWaterRow> rows;  // the grid shows one empty row after them
};

// The owner's windows in collection order; a one-time window whose end date is before today is left
// out (it stays in the model). shortTimeFormat: the program's ("hh:mm AM/PM", "H:mm", "HH:mm"; empty:
// the regional short time).
NonWaterContent nonWaterContent(const zam::NonWaterWindows* windows, Level level, zam::DateTime today,
                                const TextProvider& texts, const QString& shortTimeFormat);

// A repeat the dialog offers: the RepeatType and its name.
struct RepeatChoice {
    int repeat = 0;
    QString name;
    bool operator==(const RepeatChoice&) const = default;
};
// What a window from start to end may repeat as: once always; daily up to 24 clock hours (hour
// boundaries counted); weekly up to 7 calendar days; monthly up to 31; yearly up to 365. An end
// before the start offers all five.
std::vector<RepeatChoice> repeatChoices(zam::DateTime start, zam::DateTime end, const TextProvider& texts);
// All five, as the add path offers them until a picker changes.
std::vector<RepeatChoice> allRepeatChoices(const TextProvider& texts);
// Where the list selects after it was rebuilt: the repeat chosen before while the new choices still
// hold it, else "Once" (the first).
int keptRepeatIndex(const std::vector<RepeatChoice>& choices, int chosenRepeat);
// Clock hours from start to end, counting hour boundaries (08:59 to 09:00 is 1, 08:00 to 08:59 is 0).
qint64 clockHoursBetween(zam::DateTime start, zam::DateTime end);

// What the window dialog starts with.
struct NonWaterDialogSetup {
    QString caption;
    bool edit = false;
    QDate startDate, endDate;
    QTime startTime, endTime;
    QDate earliest, latest;       // the start date picker's range
    QDate endEarliest, endLatest; // the end date picker's range
    std::vector<RepeatChoice> repeats;
    int selectedRepeat = 0; // index into repeats
    QString note;
    QString timeFormat; // the time pickers' display format (Qt notation)
};

// A date picker's day at a time picker's hours and minutes.
zam::DateTime pickedTime(const QDate& date, const QTime& time);
// The repeats the dialog lists for its pickers as they stand: the list it was opened with while they
// hold the window it was opened with (an edited window keeps its stored repeat on offer), else those
// the window's length allows (repeatChoices).
std::vector<RepeatChoice> dialogRepeatChoices(const NonWaterDialogSetup& setup, zam::DateTime start, zam::DateTime end,
                                              const TextProvider& texts);

// What the dialog's OK hands over.
struct NonWaterDialogValues {
    zam::DateTime start;
    zam::DateTime end;
    int repeat = 0;
    QString note;
};

// The window dialog's OK: whether the values are taken (and then written), so the dialog may close;
// a refusal is said to the user and keeps the dialog open. The presenter gives one for each opening.
class NonWaterEntryCheck {
public:
    virtual ~NonWaterEntryCheck() = default;
    virtual bool accept(const NonWaterDialogValues& values) = 0;
};

// The add path: today's date in both pickers (today to 12 months on), the time of day in both, all
// five repeats with "Once" chosen.
NonWaterDialogSetup addWindowSetup(Level level, zam::DateTime now, const TextProvider& texts,
                                   const QString& shortTimeFormat);
// The edit path: the window's dates, times and note; the repeats its length allows plus its own,
// which is chosen; pickers from today (or the window's earlier date) to 12 months on (or its later
// date), so the stored dates stay as they are.
NonWaterDialogSetup editWindowSetup(Level level, const zam::NonWaterWindow& window, zam::DateTime now,
                                    const TextProvider& texts, const QString& shortTimeFormat);
// The time pickers' format for the program's short time format ("hh:mm AM/PM" shows as "hh:mm AP").
QString pickerTimeFormat(const QString& shortTimeFormat);

} // namespace programming
} // namespace zamo
