/*
 * Works out what several small dialogs show and answer, without creating a widget. InputSettingBox
 * runs as a sequence: the default value, device name and controller model go in first, one of the
 * set...Box calls fills the caption, message and start value, activate() arms step(), and ok() or
 * cancel() leaves the result in m_value and disarms it. DisplayListModel takes its headings from a
 * kind through initialize() and its rows from the add methods, while sorting, choosing texts to
 * measure and fitting column widths are free functions over plain data. Headings and messages are
 * looked up by number in the TextProvider passed in.
 */
#include "DialogLogic.h"

#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/TextProvider.h"

#include "zamcore/cNote.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <numeric>

namespace zamo {

// ---- Small lookups ------------------------------------------------------------------------------

// ---- Launcher results -----------------------------------------------------------------------------

int onOffResult(bool cancelled, bool turnOn)
{
    if (cancelled) return -1;
    return turnOn ? 6 : 7;
}

// Any value but passedIn goes through as it is: with 100 passed in, 100 gives 0, 120 gives 120 and
// a cancelled box's -1 stays -1.
int seasonAdjustResult(int selected, int passedIn)
{
    return selected == passedIn ? 0 : selected;
}

// ---- The one-number box ----------------------------------------------------------------------------

namespace {
struct StationRange {
    int min;
    int max;
    int step;
};
// Station counts each model offers: Dax 6 or 9, Vosk 8 to 48 by 4, Kelvo 3 to 12 by 3.
bool stationRange(zam::EnumControllerType model, StationRange& out)
{
    switch (model) {
    case zam::eDaxController: out = {6, 9, 3}; return true;
    case zam::eVoskController: out = {8, 48, 4}; return true;
    case zam::eKelvoController: out = {3, 12, 3}; return true;
    // The range is left untouched here, so callers test the result before they read it.
    default: return false;
    }
}
} // namespace

// Sets the visible text and the tag together. step(), refusal() and ok() read only the tag, and a
// blank one counts as 0 because toInt() gives 0 for it.
void InputSettingBox::show(const QString& text)
{
    m_shown = text;
    m_tag = text;
}

void InputSettingBox::setRainOffBox(const TextProvider& texts)
{
    m_limit = SeasonAdjustLimit();
    m_kind = RainOff;
    m_caption = labelled(texts, m_deviceName, texts.text(215));
    m_message = texts.text(216);
    // Only the tag starts at 0: m_value keeps its earlier number until a step, ok() or cancel()
    // overwrites it.
    show(QStringLiteral("0"));
}

// Starts from m_value, so setDefaultValue() has to come first. Unlike the other three preparations
// it leaves m_limit alone, because the limit applies to this kind and may already be set.
void InputSettingBox::setSeasonAdjustBox(const TextProvider& texts)
{
    m_kind = SeasonAdjust;
    m_caption = labelled(texts, m_deviceName, texts.text(217));
    m_message = texts.text(218);
    // The tag holds "0" behind the dashes, which step() takes as the sign to start at 100 and
    // refusal() as no choice.
    m_tag = QString::number(m_value);
    // A system or a site has no season adjust of its own: the box starts blank.
    m_shown = m_value == 0 ? QStringLiteral("---") : m_tag;
}

// The model has to be set first, as it decides the range: eVoskController adds " (8-48)" to the
// message and starts the box at 8.
void InputSettingBox::setNumberStationsBox(const TextProvider& texts)
{
    m_limit = SeasonAdjustLimit();
    m_kind = NumberStations;
    m_caption = texts.text(220);
    m_message = texts.text(868);
    StationRange range;
    if (!stationRange(m_model, range)) {
        // Only the three models are offered a station count: another has no range and no start.
        show(QString());
        return;
    }
    if (m_model == zam::eDaxController)
        m_message += QStringLiteral(" ") + texts.text(219);
    else
        m_message += QStringLiteral(" (%1-%2)").arg(range.min).arg(range.max);
    show(QString::number(range.min));
}

void InputSettingBox::setRunTimeBox(const TextProvider& texts)
{
    m_limit = SeasonAdjustLimit();
    m_kind = RunTime;
    m_caption = texts.text(221);
    m_message = texts.text(222);
    show(QStringLiteral("0"));
}

namespace {
// A step past one end of a box's range comes round to the other end.
int wrapped(int value, int min, int max)
{
    // Lands exactly on the far end whatever the overshoot: in the range 8 to 48, 52 gives 8 and 4
    // gives 48.
    return value < min ? max : value > max ? min : value;
}
} // namespace

void InputSettingBox::step(int direction)
{
    if (!m_initialised) return;
    const int current = m_tag.toInt();
    int next = 0;
    switch (m_kind) {
    case RainOff: next = wrapped(current + direction, 0, 7); break;
    // A 0 goes to 100 in either direction. Otherwise the step is ten: 150 up makes 160 and comes
    // round to 10, 10 down makes 0 and comes round to 150.
    case SeasonAdjust: next = wrapped(current == 0 ? 100 : current + 10 * direction, 10, 150); break;
    case NumberStations: {
        StationRange range;
        if (!stationRange(m_model, range)) return;
        show(QString::number(wrapped(current + range.step * direction, range.min, range.max)));
        return; // the count is taken only by OK
    }
    case RunTime: next = wrapped(current + direction, 0, 30); break;
    }
    show(QString::number(next));
    // SelectedValue() gives the stepped number from here on, before ok() is called.
    m_value = next;
}

// ok() does not consult this itself, so the caller has to ask before it calls ok().
std::optional<QString> InputSettingBox::refusal(const TextProvider& texts) const
{
    // 0 is no choice made (the blank box of a system or site): nothing is set, nothing to refuse.
    const int percent = m_tag.toInt();
    if (m_kind != SeasonAdjust || percent <= 0) return std::nullopt;
    return m_limit.refusal(percent, texts);
}

void InputSettingBox::ok()
{
    m_value = m_tag.toInt();
    m_initialised = false;
}

// The -1 also replaces the default value, so setDefaultValue() is needed again before the next
// season adjust box, which would otherwise start at -1.
void InputSettingBox::cancel()
{
    m_value = -1;
    m_initialised = false;
}

// ---- Notes ---------------------------------------------------------------------------------------

bool noteFallsOn(const zam::cNote& note, zam::DateTime day)
{
    const zam::DateTime d = note.NoteDate();
    switch (note.Recurrence()) {
    case zam::eOneNote: return zam::DateTime::dayDiff(d, day) == 0;
    case zam::eANoteEveryWeek: return d.weekday() == day.weekday() && d <= day;
    // Only day numbers are compared, so a note of the 31st falls on no day of a 30-day month. In
    // the same way a yearly note of 29 February appears in leap years only.
    case zam::eANoteEveryMonth: return d.day() == day.day();
    case zam::eANoteEveryYear: return d.day() == day.day() && d.month() == day.month();
    default: return false;
    }
}

// The pointers are borrowed: the collection still owns the notes, so the result must not outlive
// them.
std::vector<const zam::cNote*> notesOnDay(const zam::Notes& notes, zam::DateTime day)
{
    std::vector<const zam::cNote*> out;
    for (const auto& note : notes)
        if (noteFallsOn(*note, day)) out.push_back(note.get());
    return out;
}

WaterWindowTimes waterWindowTimes(const QString& startText, const QString& endText, const QString& repeats,
                                  const QString& weeklyText)
{
    const zam::DateTime start = zam::Regional::parse(startText);
    const zam::DateTime end = zam::Regional::parse(endText);
    // The repeat is recognised by its displayed text, so both strings have to come from the same
    // language.
    if (repeats != weeklyText) return {zam::Regional::toText(start), zam::Regional::toText(end)};
    const QLocale locale = zam::Regional::locale();
    auto weekly = [&](zam::DateTime t) {
        return locale.dayName(t.date().dayOfWeek(), QLocale::LongFormat) + QStringLiteral(" ") +
               zam::Regional::longTime(t);
    };
    return {weekly(start), weekly(end)};
}

// ---- The list window ---------------------------------------------------------------------------

namespace {
// Text numbers for one kind of list. The columns stand in the order in which the add methods'
// cells are given, so a change of one needs the same change of the other.
struct KindTexts {
    int caption;
    int description;
    std::vector<std::pair<int, Qt::Alignment>> columns;
};

KindTexts kindTexts(ListKind kind)
{
    const Qt::Alignment L = Qt::AlignLeft;
    const Qt::Alignment C = Qt::AlignHCenter;
    switch (kind) {
    case ListKind::Alarms: return {133, 140, {{134, L}, {135, C}, {143, C}, {280, C}, {139, C}}};
    case ListKind::Events:
        return {141, 146, {{134, L}, {135, C}, {142, C}, {136, C}, {143, C}, {138, C}, {144, C}, {624, C}}};
    case ListKind::WaterWindows: return {147, 152, {{148, L}, {143, L}, {149, C}, {150, C}, {151, C}}};
    case ListKind::HydraulicConflicts: return {153, 156, {{136, L}, {143, C}, {149, C}, {154, C}, {155, C}}};
    case ListKind::CommReport: return {157, 161, {{158, L}, {137, L}, {159, C}, {160, L}}};
    case ListKind::None: break;
    }
    return {0, 0, {}};
}
} // namespace

void DisplayListModel::initialize(ListKind kind, const TextProvider& texts)
{
    const KindTexts k = kindTexts(kind);
    m_kind = kind;
    // A number of 0 means the kind has no such text, and it is not looked up.
    m_caption = k.caption ? texts.text(k.caption) : QString();
    m_description = k.description ? texts.text(k.description) : QString();
    m_columns.clear();
    for (const auto& [number, alignment] : k.columns) m_columns.push_back({texts.text(number), alignment});
    if (kind != ListKind::CommReport) m_rows.clear();
}

void DisplayListModel::addAlarm(const QString& site, const QString& controller, const QString& date,
                                const QString& time, const QString& duration, const QString& response,
                                const QString& description)
{
    Q_UNUSED(duration); // the list shows when an alarm started, not how long it lasted
    // Only the English words pick the report icon, whatever the language of the response text.
    const QString icon =
        response == QStringLiteral("Report only") ? QStringLiteral("ReportAlarm") : QStringLiteral("Warning");
    // Date and time share one cell, which makes five cells for the five columns of the alarm list.
    m_rows.push_back({icon, {site, controller, date + QStringLiteral("  ") + time, response, description}});
}

void DisplayListModel::addEvent(const QStringList& eightCells)
{
    m_rows.push_back({QString(), eightCells});
}

// Takes the rows by value so that their cells can be moved in, and reserves once for the whole
// batch.
void DisplayListModel::addEvents(std::vector<QStringList> eightCellsEach)
{
    m_rows.reserve(m_rows.size() + eightCellsEach.size());
    for (QStringList& cells : eightCellsEach) m_rows.push_back({QString(), std::move(cells)});
}

void DisplayListModel::addWaterWindow(const QStringList& fiveCells)
{
    m_rows.push_back({QString(), fiveCells});
}

void DisplayListModel::addHydraulicConflict(const QStringList& fiveCells)
{
    m_rows.push_back({QString(), fiveCells});
}

void DisplayListModel::sortByColumn(int column)
{
    sortListRows(m_rows, column);
}

// Sorts keys that carry their row's index, then moves each row once into its place. Equal keys
// keep their order, so "b", "A", "a" becomes "A", "a", "b". Comparison is by text, which puts "10"
// before "9". A row without the column counts as empty and comes first.
void sortListRows(std::vector<ListRow>& rows, int column)
{
    // Each row's text is folded once: folded texts compare as the texts do without regard to case,
    // at a fraction of the cost on a day's watering of a whole site.
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) keys.emplace_back(rows[i].cells.value(column).toCaseFolded(), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ListRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& key : keys) sorted.push_back(std::move(rows[key.second]));
    rows = std::move(sorted);
}

std::vector<std::vector<QString>> widestCandidates(const std::vector<ListRow>& rows, int columns)
{
    constexpr size_t kLongest = 4;
    std::vector<std::vector<QString>> found(size_t(std::max(columns, 0)));
    if (rows.empty()) return found;
    // These point into the cells of rows, which stay unchanged during the call; the texts are
    // copied only at the end.
    std::vector<std::vector<const QString*>> longest(found.size()); // each column's, the longest first
    for (const ListRow& row : rows) {
        const qsizetype cells = std::min<qsizetype>(row.cells.size(), columns);
        for (qsizetype c = 0; c < cells; ++c) {
            std::vector<const QString*>& kept = longest[size_t(c)];
            const QString* text = &row.cells[c];
            // Once four are kept, a text no longer than the shortest of them is passed over. After
            // lengths 3, 9, 5 and 7 the list is 9, 7, 5, 3; a 4 then goes in before the 3, and the
            // 3 drops out.
            if (kept.size() == kLongest && text->size() <= kept.back()->size()) continue;
            const auto at = std::upper_bound(kept.begin(), kept.end(), text,
                                             [](const QString* a, const QString* b) { return a->size() > b->size(); });
            kept.insert(at, text);
            if (kept.size() > kLongest) kept.pop_back();
        }
    }
    for (size_t c = 0; c < found.size(); ++c) {
        // The first row's text always goes in, even when short, so a column gets up to five
        // candidates and the same text may appear twice.
        found[c].push_back(rows.front().cells.value(qsizetype(c)));
        for (const QString* text : longest[c]) found[c].push_back(*text);
    }
    return found;
}

ListColumnFit fitListColumns(const std::vector<int>& texts, int spacious, int least, int narrowest, int room)
{
    ListColumnFit fit;
    const int count = int(texts.size());
    if (count == 0) return fit;
    for (const int text : texts) fit.widths.push_back(text + spacious);
    int sum = std::accumulate(fit.widths.cbegin(), fit.widths.cend(), 0);
    if (sum > room && spacious > least) {
        // The room beside the texts, spread over the columns (the first ones give a pixel more).
        const int spare = std::min(sum - room, count * (spacious - least));
        // Rounding up for the first columns makes the shares add up to spare exactly. Texts 100,
        // 50 and 30 with spacious 20 and least 8 need 240; in a room of 215 the columns give 9, 8
        // and 8, leaving 111, 62 and 42.
        for (int i = 0; i < count; ++i) fit.widths[size_t(i)] -= (spare + count - 1 - i) / count;
        sum = std::accumulate(fit.widths.cbegin(), fit.widths.cend(), 0);
    }
    fit.wrap = sum > room;
    while (sum > room) {
        const int widest = *std::max_element(fit.widths.cbegin(), fit.widths.cend());
        // All columns are at their floor, so the loop ends even though the sum may still exceed
        // the room. A column that began below narrowest keeps its width.
        if (widest <= narrowest) break;
        int next = narrowest;
        int alike = 0;
        for (const int w : fit.widths) {
            if (w == widest)
                ++alike;
            else
                next = std::max(next, w);
        }
        // The share is rounded up, so the result can end a few pixels under the room. Widths 200,
        // 120 and 80 in a room of 300 with narrowest 40 first give 80 from the widest, making 120,
        // 120 and 80; then the two alike give 10 each, making 110, 110 and 80.
        const int give = std::max(1, std::min(widest - next, (sum - room + alike - 1) / alike));
        for (int& w : fit.widths)
            if (w == widest) w -= give;
        sum = std::accumulate(fit.widths.cbegin(), fit.widths.cend(), 0);
    }
    return fit;
}

// ---- Progress meter ------------------------------------------------------------------------------

int meterWidth(bool hasCancelButton)
{
    return hasCancelButton ? 220 : 245;
}

// The end is a pixel position from 0 to width - 1 while count lies between 0 and max. With a width
// of 245, 50 of 200 gives 61, and 1 of 8 gives 30.5, which rounds to 30.
int meterEnd(qint64 count, qint64 max, int width)
{
    if (max == 0) zam::raiseRuntime(11, QStringLiteral("ProgressMeterPos"));
    return int(zam::roundHalfEven(double(count) / double(max) * double(width - 1)));
}

QString captionCustom(const TextProvider& texts, const QString& message, const QString& progress)
{
    // An empty progress returns the message alone, with no trailing blank.
    return progress.isEmpty() ? message : message + QLatin1Char(' ') + percentText(texts, progress);
}

} // namespace zamo
