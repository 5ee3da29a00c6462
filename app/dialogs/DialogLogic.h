#pragma once

#include "core/GlobalValues.h" // deviceLabel

// The rules of the program's small dialogs, kept apart from their widgets so that tests call them
// directly: the number boxes' stepping, the launchers' result codes, which notes fall on a day, the
// list window's kinds and rows and the progress meter's arithmetic.

#include "core/DisplayListSnapshot.h"
#include "core/SeasonAdjustLimit.h"
#include "zamcore/Enums.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qnamespace.h>
#include <utility>
#include <vector>

namespace zam {
class cNote;
class Notes;
} // namespace zam

namespace zamo {

class TextProvider;

// ---- Small lookups ------------------------------------------------------------------------------

// Device labels (deviceLabel), program and recurrence names are the shell's lookups in
// core/GlobalValues.h.

// ---- Launcher results -----------------------------------------------------------------------------

// The sensor question's answer: synchronize the site of the changed sensors now, or later.
enum class SensorAnswer { SendNow, Later };

// What the Add and Delete commands' device box chose: the kind of device, by its row (1 the site, 2 a
// controller, 3 stations), or nothing when the box was cancelled.
enum class DeviceChoice : int { Cancelled = -1, Site = 1, Controller = 2, Stations = 3 };

// The rows the device box offers: the site alone, the site and a controller, or all three.
enum class DeviceRows : int { Site = 1, Controller = 2, Stations = 3 };

// The on/off question's answer: -1 cancelled, 6 turn on, 7 turn off.
int onOffResult(bool cancelled, bool turnOn);
// The season-adjust launcher answers 0 when the user kept the value passed in.
int seasonAdjustResult(int selected, int passedIn);

// ---- The one-number box (rain off, season adjust, number of stations, run time) -------------------

class InputSettingBox {
public:
    enum Kind { RainOff = 0, SeasonAdjust = 1, NumberStations = 2, RunTime = 3 };

    void setDefaultValue(int value) { m_value = value; }
    void setDeviceName(const QString& name) { m_deviceName = name; }
    void setControllerType(zam::EnumControllerType model) { m_model = model; }
    // The controllers a season adjust goes to: OK refuses a percentage one of them cannot hold. Each
    // preparation of another kind forgets them.
    void setSeasonAdjustLimit(SeasonAdjustLimit limit) { m_limit = std::move(limit); }

    // Each prepares the caption, the message and the start value of one kind.
    void setRainOffBox(const TextProvider& texts);
    void setSeasonAdjustBox(const TextProvider& texts);
    void setNumberStationsBox(const TextProvider& texts);
    void setRunTimeBox(const TextProvider& texts);

    // Activation arms the spinner; OK and Cancel disarm it.
    void activate() { m_initialised = true; }
    // One spinner step (+1 up, -1 down); nothing unless armed. Values wrap at both ends.
    void step(int direction);
    // What OK would refuse (a season adjust past a controller's image), in the box's own words; none
    // when OK may take the shown value.
    std::optional<QString> refusal(const TextProvider& texts) const;
    // OK takes the shown value; Cancel answers -1.
    void ok();
    void cancel();

    Kind kind() const { return m_kind; }
    const QString& caption() const { return m_caption; }
    const QString& message() const { return m_message; }
    const QString& shownText() const { return m_shown; }
    const QString& tag() const { return m_tag; }
    int SelectedValue() const { return m_value; }
    bool initialised() const { return m_initialised; }

private:
    void show(const QString& text);

    Kind m_kind = RainOff;
    QString m_deviceName;
    zam::EnumControllerType m_model = zam::eNoController;
    SeasonAdjustLimit m_limit;
    int m_value = 0;
    QString m_caption;
    QString m_message;
    QString m_shown;
    QString m_tag;
    bool m_initialised = false;
};

// ---- Notes ---------------------------------------------------------------------------------------

// Whether a note falls on the day `day` by its recurrence: one time on its own calendar day; weekly
// on its weekday from its own date and time on; monthly on its day of the month and yearly on its
// day and month, in any month or year, before its own date too.
bool noteFallsOn(const zam::cNote& note, zam::DateTime day);
// The notes of the collection that fall on the day, in collection order.
std::vector<const zam::cNote*> notesOnDay(const zam::Notes& notes, zam::DateTime day);

// The start and end texts of a non-water window's row: weekday name and long time for a weekly
// window (repeat text equal to text 228), the general date text otherwise.
struct WaterWindowTimes {
    QString start;
    QString end;
};
WaterWindowTimes waterWindowTimes(const QString& startText, const QString& endText, const QString& repeats,
                                  const QString& weeklyText);

// ---- The list window ---------------------------------------------------------------------------

enum class ListKind { None, Alarms, Events, WaterWindows, HydraulicConflicts, CommReport };

struct ListColumn {
    QString header;
    Qt::Alignment alignment;
};

struct ListRow {
    QString icon; // "Warning", "Ok", "ReportAlarm", "Fail", or empty for none
    QStringList cells;
};

class DisplayListModel {
public:
    // The initialising members: caption, description line and columns of the kind; every kind but
    // the communication report also empties the rows (the report keeps its rows until OK).
    void initialize(ListKind kind, const TextProvider& texts);
    ListKind kind() const { return m_kind; }
    const QString& caption() const { return m_caption; }
    const QString& description() const { return m_description; }
    const std::vector<ListColumn>& columns() const { return m_columns; }

    // Rows of the kinds that keep their own rows (all but the communication report).
    void addAlarm(const QString& site, const QString& controller, const QString& date, const QString& time,
                  const QString& duration, const QString& response, const QString& description);
    void addEvent(const QStringList& eightCells);
    void addEvents(std::vector<QStringList> eightCellsEach);
    void addWaterWindow(const QStringList& fiveCells);
    void addHydraulicConflict(const QStringList& fiveCells);
    const std::vector<ListRow>& rows() const { return m_rows; }
    void clearRows() { m_rows.clear(); }
    // The rows, moved out: the list is then empty.
    std::vector<ListRow> takeRows() { return std::exchange(m_rows, {}); }

    // Sorts the rows ascending by the text of a column (0-based); stable.
    void sortByColumn(int column);

private:
    ListKind m_kind = ListKind::None;
    QString m_caption;
    QString m_description;
    std::vector<ListColumn> m_columns;
    std::vector<ListRow> m_rows;
};

// Sorts rows ascending by the text of a column (0-based) without regard to case; stable.
void sortListRows(std::vector<ListRow>& rows, int column);

// For each of the first `columns` columns, the texts that may need the most room: the first row's and
// the longest few by their characters. A day's watering of a whole site is too many texts to measure
// each one; the rows are read once, all columns together.
std::vector<std::vector<QString>> widestCandidates(const std::vector<ListRow>& rows, int columns);

// The widths of a list's columns, in pixels, and whether their texts wrap. Each column takes its
// text's width (its widest cell or its heading) and `spacious` beside it while they fit in `room`.
// Where they do not, the room beside the texts gives way first, in every column alike, down to
// `least`; then the widest columns in turn, alike, down to the next widest and never below
// `narrowest`, and their texts wrap.
struct ListColumnFit {
    std::vector<int> widths;
    bool wrap = false;
};
ListColumnFit fitListColumns(const std::vector<int>& texts, int spacious, int least, int narrowest, int room);

// ---- Progress meter ------------------------------------------------------------------------------

// The meter's right limit in pixels: 220 beside a Cancel button, 245 without one.
int meterWidth(bool hasCancelButton);
// Where the meter's fill ends for a count out of max, rounded half to even; a max of 0 raises the
// division error (11). Below 6 nothing is drawn (the caller checks).
int meterEnd(qint64 count, qint64 max, int width);
// The caption with an optional percentage: "message" or "message 40%", the percentage by the
// language's rule ("message 40 %" in French).
QString captionCustom(const TextProvider& texts, const QString& message, const QString& progress);

} // namespace zamo
