/*
 * Makes the rows of the month's report and the lines of the day lists. For the report,
 * ReportRowBuilder takes the items of a walk and fills a ReportList: waterings stay shared blocks
 * of records whose texts are made when a cell is asked for, while alarms, windows and notes are
 * stored as finished rows. Sorting moves no row; sortedOrder returns row numbers in their new
 * order, and the column widths are measured on rows picked from that order. The day lists start
 * from the checked tree nodes, or for unread alarms from given ids, and build their lines at once.
 */
#include "OverviewRows.h"

#include "CheckTreeModel.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"
#include "zamcore/Controllers.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/WaterAmount.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace zamo::overview {

using zam::DateTime;
namespace R = zam::Regional;

namespace {

// Columns of the report.
enum Column { kSite, kController, kStation, kStartDate, kStartTime, kEndTime, kRunTime, kDescription, kFlow };

DateTime plusMinutes(DateTime t, qint64 minutes)
{
    // Goes through linear seconds, so a run may cross midnight: 23:50 plus 20 minutes is 00:10 of
    // the next day.
    return DateTime::fromLinearSeconds(t.linearSeconds() + minutes * 60);
}

QString siteLabel(const zam::cSite& site)
{
    return deviceLabel(site.LocalID(), site.SiteName());
}

QString controllerLabel(const zam::cController& c)
{
    return deviceLabel(c.LocalID(), c.ControllerName());
}

// The label of the site of a controller; empty when no site has its LocationID.
QString siteLabelOf(const zam::cSystem& system, const zam::cController& c)
{
    const auto site = system.Sites()->findByID(c.LocationID());
    return site ? siteLabel(*site) : QString();
}

QString waterCell(const zam::cController& c, qint32 stationID, qint32 duration, double flow)
{
    // A station that is not found leaves the cell empty, which keeps it apart from a run with no
    // water.
    const auto water = stationWater(c, stationID, duration, flow);
    return water ? waterText(*water) : QString();
}

} // namespace

QString runTimeText(qint64 minutes)
{
    // Hours do not wrap at a day: 135 minutes give 2:15, 5 give 0:05 and 1500 give 25:00. The
    // count is expected not to be negative.
    return QString::number(minutes / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString numberText(double value)
{
    QLocale locale = R::locale();
    // The region's decimal sign stays but its thousands sign goes, and the shortest digits that
    // read back as the same number are shown.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString waterText(double water)
{
    return R::fixedNumber(water, 2);
}

std::optional<double> stationWater(const zam::cController& controller, qint32 stationID, qint32 durationSeconds,
                                   double flow)
{
    const auto station = controller.Stations()->findByID(stationID);
    if (!station) return std::nullopt;
    // The flow is turned into water by the station's own units, so without the station there is no
    // amount at all.
    return zam::StationWaterAmount(durationSeconds, flow, station->WaterFlowUnits());
}

QString stationLabel(const zam::cController& controller, qint32 stationID)
{
    const auto station = controller.Stations()->findByID(stationID);
    return station ? deviceLabel(station->LocalID(), station->StationName()) : QString();
}

// ---- Report view -----------------------------------------------------------------------------------

QStringList reportHeaders(const TextProvider& texts)
{
    QStringList headers;
    // One text number for each Column, in the order of that enum; a new column needs its place in
    // both.
    for (const int n : {180, 181, 142, 579, 143, 149, 524, 139, 624}) headers << texts.text(n);
    return headers;
}

// Opens a controller's turn by copying the labels and station units its rows will need, so that
// cell texts can later be made without going back to the controller. Waterings added afterwards
// belong to the newest entry, so this has to come before addWatering.
void ReportList::beginController(const zam::cSystem& system, const zam::cController& controller)
{
    Names names;
    names.controllerID = controller.ControllerID();
    names.site = siteLabelOf(system, controller);
    names.controller = controllerLabel(controller);
    for (const auto& st : *controller.Stations())
        names.stations.emplace(st->StationID(),
                               Names::Station{deviceLabel(st->LocalID(), st->StationName()), st->WaterFlowUnits()});
    m_names.push_back(std::move(names));
}

void ReportList::addWatering(std::shared_ptr<const WateringRecords> records)
{
    // Records that come before any beginController have no names to be shown with and are dropped.
    if (!records || records->empty() || m_names.empty()) return;
    Run run;
    // The run takes the next free row numbers: with 2 rows in the list, a block of 500 becomes
    // rows 2 to 501 and the size 502. The block itself is shared, not copied.
    run.first = m_size;
    run.count = qint32(records->size());
    run.records = std::move(records);
    run.names = qint32(m_names.size() - 1);
    m_size += run.count;
    m_runs.push_back(std::move(run));
}

// Adds one finished row. Neighbouring finished rows share a run, whose rows lie one after another
// in m_whole; a watering block in between forces a new run. So 2 alarms, 500 waterings and 1 note
// make runs that start at 0, 2 and 502.
void ReportList::addWhole(RowKind kind, WholeRow texts)
{
    texts.kind = kind;
    m_whole.push_back(std::move(texts));
    if (m_runs.empty() || m_runs.back().records || m_runs.back().first + m_runs.back().count != m_size) {
        Run run;
        run.first = m_size;
        // The new run begins at the row just stored. Its count is still 0 and is raised below,
        // together with that of a continued run.
        run.whole = qint32(m_whole.size() - 1);
        m_runs.push_back(run);
    }
    ++m_runs.back().count;
    ++m_size;
}

// Finds the run that holds a row by binary search, which relies on the runs being in ascending
// order of their first row without gaps. The row must lie in the list: callers test that first,
// and since the first run starts at 0 there is then always a run before the one found.
ReportList::At ReportList::locate(qint64 at) const
{
    const auto it =
        std::upper_bound(m_runs.begin(), m_runs.end(), at, [](qint64 row, const Run& run) { return row < run.first; });
    // With runs at 0, 2 and 502, row 2 finds the run at 502 as the first one later, and steps back
    // to the run at 2 with offset 0.
    const Run& run = *std::prev(it);
    return {&run, at - run.first};
}

ReportRow ReportList::row(qint64 at) const
{
    ReportRow out;
    // A row outside the list gives a default row instead of an error.
    if (at < 0 || at >= m_size) return out;
    const At where = locate(at);
    if (where.run->records) {
        out.kind = RowKind::Watering;
        out.record = (*where.run->records)[size_t(where.offset)];
        out.controllerID = m_names[size_t(where.run->names)].controllerID;
    } else {
        // A finished row is passed on as its index in m_whole, a watering as a copy of its record.
        out.whole = where.run->whole + qint32(where.offset);
        out.kind = m_whole[size_t(out.whole)].kind;
    }
    return out;
}

RowKind ReportList::kind(qint64 at) const
{
    return row(at).kind;
}

std::optional<double> ReportList::water(const Names& names, const WateringRecord& r) const
{
    // A stored total already holds an amount of water, so no station or units are needed.
    if (r.total()) return double(r.flow);
    const auto station = names.stations.find(r.stationID);
    if (station == names.stations.end()) return std::nullopt;
    return zam::StationWaterAmount(r.duration, r.flow, station->second.units);
}

// Makes one cell of a watering from its record and the names of its controller's turn. Totals have
// no single station, time or program and show fixed texts there. A station that was not among the
// controller's when the turn began gives empty station and flow cells.
QString ReportList::wateringText(const Names& names, const WateringRecord& r, int column) const
{
    const auto T = [this](int n) { return m_texts ? m_texts->text(n) : QString(); };
    switch (column) {
    case kSite: return names.site;
    case kController: return names.controller;
    case kStation: {
        if (r.total()) return T(996);
        const auto station = names.stations.find(r.stationID);
        return station == names.stations.end() ? QString() : station->second.label;
    }
    case kStartDate: return R::shortDate(r.start);
    case kStartTime: return r.total() ? T(288) : R::longTime(r.start);
    // End and run time both drop the seconds left over from whole minutes, so the two cells agree:
    // 150 seconds from 06:00:00 show 06:02:00 and 0:02.
    case kEndTime: return r.total() ? T(288) : R::longTime(plusMinutes(r.start, r.duration / 60));
    case kRunTime: return runTimeText(r.duration / 60);
    case kDescription:
        if (r.total()) return T(997);
        // Programs are stored from 1 and named from 0. A number outside 1 to 4 gives an empty cell
        // here.
        return m_texts && r.program >= 1 && r.program <= 4 ? GlobalValues::GetProgramName(*m_texts, r.program - 1)
                                                           : QString();
    case kFlow: {
        // A stored total is the day's water as a whole number; a run's water in the flows' decimals.
        if (r.total()) return numberText(double(r.flow));
        const auto w = water(names, r);
        return w ? waterText(*w) : QString();
    }
    default: return {};
    }
}

QVariant ReportList::wateringKey(const Names& names, const WateringRecord& r, int column) const
{
    // An invalid QVariant means that the cell has no value and is ordered by its text, as the
    // site, controller, station and description columns are. Dates and times get numbers because
    // their texts would sort wrongly: 10:00 would come before 9:00.
    switch (column) {
    case kStartDate: return r.start.dayNumber();
    case kStartTime: return r.total() ? QVariant() : QVariant(r.start.secondsOfDay());
    case kEndTime: return r.total() ? QVariant() : QVariant(plusMinutes(r.start, r.duration / 60).secondsOfDay());
    case kRunTime: return qint64(r.duration / 60);
    case kFlow: {
        const auto w = water(names, r);
        return w ? QVariant(*w) : QVariant();
    }
    default: return {};
    }
}

QString ReportList::text(qint64 at, int column) const
{
    if (column < 0 || column >= kReportColumns || at < 0 || at >= m_size) return {};
    const At where = locate(at);
    // An offset in the run is also an offset in m_whole, since the rows of such a run were stored
    // one after another.
    if (!where.run->records) return m_whole[size_t(where.run->whole + where.offset)].texts[size_t(column)];
    return wateringText(m_names[size_t(where.run->names)], (*where.run->records)[size_t(where.offset)], column);
}

QStringList ReportList::texts(qint64 at) const
{
    QStringList out;
    for (int c = 0; c < kReportColumns; ++c) out << text(at, c);
    return out;
}

QVariant ReportList::sortKey(qint64 at, int column) const
{
    if (column < 0 || column >= kReportColumns || at < 0 || at >= m_size) return {};
    const At where = locate(at);
    // Alarms, windows and notes carry the keys set when their row was built; cells left without
    // one stay invalid.
    if (!where.run->records) return m_whole[size_t(where.run->whole + where.offset)].sortKeys[size_t(column)];
    return wateringKey(m_names[size_t(where.run->names)], (*where.run->records)[size_t(where.offset)], column);
}

// Compares two rows on the spot, in the same ascending order as sortedOrder's keys. It makes the
// texts again for every comparison, where sortedOrder makes each one once. An unknown column holds
// all rows equal.
bool ReportList::less(qint64 a, qint64 b, int column) const
{
    if (column < 0 || column >= kReportColumns) return false;
    const QVariant ka = sortKey(a, column);
    const QVariant kb = sortKey(b, column);
    // Both keys are compared as numbers, whatever type they were stored in.
    if (ka.isValid() && kb.isValid()) return ka.toDouble() < kb.toDouble();
    // A cell with a value sorts after an empty one, and texts among themselves.
    if (ka.isValid() != kb.isValid()) return kb.isValid();
    return QString::localeAwareCompare(text(a, column), text(b, column)) < 0;
}

namespace {

// A row's place in a column's order: the cells without a value first, by the rank of their text, then
// those with one, by value; rows alike by their place in walk order.
struct OrderKey {
    // Decides first: keys with and without a value are on different scales, a number of the cell
    // against a rank of its text, and must not be compared with each other.
    bool hasValue = false;
    // The cell's value or, for a cell without one, first its text's number from TextRanks::id and
    // at the end its rank.
    double value = 0.0;
    // Left out of the comparison: ties are settled by the stable sort, and this says which row the
    // key came from.
    quint32 row = 0;
    bool operator<(const OrderKey& o) const
    {
        // When just one of the two has a value, the one without comes first.
        if (hasValue != o.hasValue) return o.hasValue;
        return value < o.value;
    }
};

// The texts of the cells without a value, each kept once under a number, and their ranks by the
// region's collation (texts the collation holds equal share a rank).
class TextRanks {
public:
    // Gives a text its number, counting from 0 in the order the texts are first seen. The slow
    // comparison by collation is then needed between distinct texts only, not between rows.
    qint32 id(const QString& t)
    {
        const auto it = m_ids.constFind(t);
        if (it != m_ids.constEnd()) return *it;
        m_distinct.push_back(t);
        // The text was appended just before, so its number is its index in m_distinct.
        return *m_ids.insert(t, qint32(m_distinct.size() - 1));
    }

    // The rank of each number's text.
    std::vector<double> ranks() const
    {
        // byText lists the text numbers in collation order, and rank turns that round. For texts 0
        // "b", 1 "a" and 2 "c" byText is 1, 0, 2, so the ranks are 1, 0, 2 for "b", "a" and "c".
        std::vector<qint32> byText(m_distinct.size());
        std::iota(byText.begin(), byText.end(), 0);
        std::stable_sort(byText.begin(), byText.end(), [&](qint32 a, qint32 b) { return compare(a, b) < 0; });
        std::vector<double> rank(m_distinct.size());
        for (size_t r = 0; r < byText.size(); ++r) {
            // After sorting, equal texts stand side by side, so looking at the one before is
            // enough. If places 1 and 2 hold equal texts, both get rank 1 and the next text gets
            // 3. Without shared ranks, rows that collate alike would lose their walk order.
            const bool same = r > 0 && compare(byText[r - 1], byText[r]) == 0;
            rank[size_t(byText[r])] = same ? rank[size_t(byText[r - 1])] : double(r);
        }
        return rank;
    }

private:
    int compare(qint32 a, qint32 b) const
    {
        return QString::localeAwareCompare(m_distinct[size_t(a)], m_distinct[size_t(b)]);
    }

    QHash<QString, qint32> m_ids;
    // The index here is the number held in m_ids, so the two must grow together.
    std::vector<QString> m_distinct;
};

// The rows in the keys' order (or its reverse), rows alike staying in walk order.
std::vector<quint32> orderOf(std::vector<OrderKey>& keys, bool descending)
{
    // The comparison is turned round, not the finished order. With rows 1 and 2 alike and 3
    // greater, descending gives 3, 1, 2; reversing the ascending order would give 3, 2, 1.
    if (descending)
        std::stable_sort(keys.begin(), keys.end(), [](const OrderKey& a, const OrderKey& b) { return b < a; });
    else
        std::stable_sort(keys.begin(), keys.end());
    std::vector<quint32> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].row;
    return order;
}

} // namespace

// Sorts in three steps: one key is made for every row, text numbers are replaced by ranks, and the
// keys are sorted. Each text cell is made once and forgotten unless it is new, so the list's texts
// are never all held. `column` must be one of the report's, since finished rows are indexed by it.
std::vector<quint32> ReportList::sortedOrder(int column, bool descending, zam::WorkProgress* progress) const
{
    // Progress is looked at once in 65536 rows, to keep it out of the cost of a single row.
    constexpr qint64 kRowsBetweenChecks = 1 << 16;
    // A place in the order is four bytes: a list longer than that is more than any memory holds sorted.
    if (m_size > qint64(std::numeric_limits<quint32>::max()))
        zam::raise(zam::errOutOfMemory, QStringLiteral("Overview"), m_texts ? m_texts->text(1261) : QString());
    // The runs cover the rows from 0 to m_size without gaps, so the loops below fill every key
    // exactly once.
    std::vector<OrderKey> keys(static_cast<size_t>(m_size));
    TextRanks texts;
    if (progress) progress->setTotal(m_size);
    for (const Run& run : m_runs) {
        for (qint64 i = 0; i < run.count; ++i) {
            const qint64 at = run.first + i;
            if (progress && at % kRowsBetweenChecks == 0) {
                progress->check("Overview.SortReport");
                progress->setDone(at);
            }
            OrderKey& k = keys[size_t(at)];
            k.row = quint32(at);
            QVariant key;
            if (run.records) {
                const Names& names = m_names[size_t(run.names)];
                const WateringRecord& r = (*run.records)[size_t(i)];
                key = wateringKey(names, r, column);
                // A rank depends on all the texts, so the text's number waits in `value` until the
                // loops are done. A 32-bit number fits a double exactly.
                if (!key.isValid()) k.value = texts.id(wateringText(names, r, column));
            } else {
                const WholeRow& w = m_whole[size_t(run.whole + i)];
                key = w.sortKeys[size_t(column)];
                if (!key.isValid()) k.value = texts.id(w.texts[size_t(column)]);
            }
            if (key.isValid()) {
                k.hasValue = true;
                k.value = key.toDouble();
            }
        }
    }
    // Text numbers become ranks.
    const std::vector<double> rank = texts.ranks();
    // This has to come before the sort: until now these values only tell in which order the texts
    // were met.
    for (OrderKey& k : keys)
        if (!k.hasValue) k.value = rank[size_t(k.value)];
    // The last look at progress before the sort, which does not report while it runs.
    if (progress) progress->check("Overview.SortReport");
    std::vector<quint32> order = orderOf(keys, descending);
    if (progress) progress->setDone(m_size);
    return order;
}

// Estimates the memory the list takes. Vectors count by capacity, since spare room is held too,
// and a shared block of records counts in full even if something else holds it as well.
qint64 ReportList::bytes() const
{
    const auto bytesOf = [](size_t count, size_t size) { return qint64(count) * qint64(size); };
    qint64 n = bytesOf(m_runs.capacity(), sizeof(Run)) + bytesOf(m_whole.capacity(), sizeof(WholeRow)) +
               bytesOf(m_names.capacity(), sizeof(Names));
    for (const Run& run : m_runs)
        if (run.records) n += bytesOf(run.records->capacity(), sizeof(WateringRecord));
    for (const WholeRow& w : m_whole)
        for (const QString& t : w.texts) n += bytesOf(size_t(t.size()), sizeof(QChar));
    // A station's name and units in a hash node (some 32 bytes beside them).
    for (const Names& names : m_names)
        n += bytesOf(names.stations.size(), sizeof(Names::Station) + 32) +
             bytesOf(size_t(names.site.size() + names.controller.size()), sizeof(QChar));
    return n;
}

std::optional<SizingRows> reportSizingRows(const ReportList& list, const std::vector<quint32>& order)
{
    // Windows at the end of the list do not size the columns. With waterings in rows 0 to 9 and
    // windows in 10 and 11, `last` is 9; a list of windows alone gives no sizing rows. Windows
    // further up still count among the rows looked at below.
    qint64 last = list.size() - 1;
    while (last >= 0 && list.kind(last) == RowKind::NonWW) --last;
    if (last < 0) return std::nullopt;
    // The rows in the list when the last sizing row came in, and the first of them in the list's
    // order: in a stable order the first place that holds one of them.
    qint64 first = 0;
    // With `last` 9 and an order that begins 11, 4, 9 the result is row 4. The search always ends
    // on a row, because an order of the whole list contains `last` itself. An empty order means
    // walk order, where row 0 is first.
    if (!order.empty())
        first = qint64(*std::find_if(order.begin(), order.end(), [last](quint32 row) { return qint64(row) <= last; }));
    return SizingRows{first, last};
}

std::optional<SizingRows> reportSizingRows(const ReportList& list, int sortColumn)
{
    // A negative column means that the list is not sorted. The order is taken ascending, whichever
    // way the list is shown.
    return reportSizingRows(list, sortColumn >= 0 ? list.sortedOrder(sortColumn, false) : std::vector<quint32>());
}

std::array<int, 8> reportColumnTwips(const ReportList& list, SizingRows rows,
                                     const std::function<int(const QString&)>& textTwips)
{
    // The kind of the sizing row decides two things: an alarm gives its own site text for the
    // first column, and anything but a watering gets a wider margin in the eighth. The other
    // widths are measured on the `first` row.
    const RowKind sizing = list.kind(rows.sizing);
    std::array<int, 8> twips{};
    // A text 900 twips wide gives a column of 1400 here and of 1100 in the columns that follow.
    twips[0] = textTwips(list.text(sizing == RowKind::Alarm ? rows.sizing : rows.first, 0)) + 500;
    for (int c = 1; c < 7; ++c) twips[size_t(c)] = textTwips(list.text(rows.first, c)) + 200;
    // The flow, the ninth column, gets no width from here.
    twips[7] = textTwips(list.text(rows.first, 7)) + (sizing == RowKind::Watering ? 500 : 1500);
    return twips;
}

std::optional<std::array<int, 8>> reportColumnTwips(const ReportList& list, int sortColumn,
                                                    const std::function<int(const QString&)>& textTwips)
{
    const auto rows = reportSizingRows(list, sortColumn);
    if (!rows) return std::nullopt;
    return reportColumnTwips(list, *rows, textTwips);
}

// The builder refers to the system and the texts, and its list keeps a pointer to the same texts,
// so both have to outlive them.
ReportRowBuilder::ReportRowBuilder(const zam::cSystem& system, const TextProvider& texts, Month month)
    : m_system(system), m_texts(texts), m_month(month), m_list(&texts)
{}

// Begins a new turn in the list when the controller changes. Only the latest one is remembered, by
// address: its further rows share one set of names, while coming back to an earlier controller
// copies its names again.
void ReportRowBuilder::turnOf(const zam::cController& controller)
{
    if (m_turn == &controller) return;
    m_turn = &controller;
    m_list.beginController(m_system, controller);
}

// Fills the four time columns, text and sort key together, from a start and whole minutes. An end
// past midnight shows and sorts by its time of day alone.
void ReportRowBuilder::setRun(WholeRow& row, DateTime start, qint64 minutes)
{
    row.texts[kStartDate] = R::shortDate(start);
    row.sortKeys[kStartDate] = start.dayNumber();
    row.texts[kStartTime] = R::longTime(start);
    row.sortKeys[kStartTime] = start.secondsOfDay();
    const DateTime end = plusMinutes(start, minutes);
    row.texts[kEndTime] = R::longTime(end);
    row.sortKeys[kEndTime] = end.secondsOfDay();
    row.texts[kRunTime] = runTimeText(minutes);
    row.sortKeys[kRunTime] = minutes;
}

void ReportRowBuilder::historical(const WateringRecord& row, const WateringOwner& owner)
{
    // A row whose controller is no longer in the system is left out. The others go the way of
    // historicalRows, as a block of one.
    if (const auto controller = m_system.Controllers()->findByID(owner.controllerID)) addStored({row}, *controller);
}

void ReportRowBuilder::historicalRows(WateringRecords rows, const zam::cSite&, const zam::cController& controller)
{
    addStored(std::move(rows), controller);
}

// The one way stored waterings enter the report. The steps depend on their order: rows outside the
// month go first, so that an odd program number in them raises nothing, and the controller's turn
// begins only when rows are left.
void ReportRowBuilder::addStored(WateringRecords rows, const zam::cController& controller)
{
    // The rows of the month, each with a program that has a name (another raises as its text would).
    std::erase_if(rows, [this](const WateringRecord& r) { return !m_month.contains(r.start); });
    try {
        // Called for the error it raises; the name it would return is not used, since ReportList
        // makes the texts later.
        for (const WateringRecord& r : rows)
            if (!r.total() && (r.program < 1 || r.program > 4)) GlobalValues::GetProgramName(m_texts, r.program - 1);
    } catch (const zam::ZamError& e) {
        // The error goes on to the caller with the name of this step put before its text.
        throw e.prefixed(QStringLiteral("TextViewHistoricalEvent: "));
    }
    if (rows.empty()) return;
    // The block lives as long as the list, so the room of the removed rows is given back.
    rows.shrink_to_fit();
    turnOf(controller);
    // From here on the records are shared and can no longer be changed.
    m_list.addWatering(std::make_shared<const WateringRecords>(std::move(rows)));
}

void ReportRowBuilder::predicted(const PredictedMonth::Controller& kept, const zam::cSite&,
                                 const zam::cController& controller)
{
    // The rows kept are of the month's predicted days: listed as they are kept.
    if (!kept.rows || kept.rows->empty()) return;
    // Taken only after the test for empty rows, so that a controller without waterings adds no
    // names.
    turnOf(controller);
    m_list.addWatering(kept.rows);
}

void ReportRowBuilder::alarm(const zam::cAlarm& alarm, const zam::cSite& site, const zam::cController& controller)
{
    // The alarm's own date decides the month; its start is read only for an alarm that is listed.
    const DateTime date = R::parse(alarm.AlarmDate());
    if (!m_month.contains(date)) return;
    const DateTime start = R::parse(alarm.StartTime());
    WholeRow row;
    row.texts[kSite] = siteLabel(site);
    // A controller of this type gets a fixed text in place of a label of its own.
    row.texts[kController] =
        controller.ControllerType() == zam::eNoController ? m_texts.text(724) : controllerLabel(controller);
    // An alarm's duration counts minutes.
    setRun(row, start, alarm.Duration());
    // setRun has just written the day of the start-time text. The alarm's date is a field of its
    // own and replaces it, so these two lines must stay after setRun.
    row.texts[kStartDate] = R::shortDate(date);
    row.sortKeys[kStartDate] = date.dayNumber();
    const QString key = zam::Controllers::keyOf(controller.ControllerID());
    row.texts[kDescription] = GlobalValues::GetAlarmSensorPrefix(m_system, alarm.AlarmType(), key) +
                              GlobalValues::GetAlarmCodeText(m_texts, alarm.AlarmType());
    m_list.addWhole(RowKind::Alarm, std::move(row));
}

void ReportRowBuilder::window(const zam::NonWaterWindow& window, WindowLevel level, const zam::cSite* site,
                              const zam::cController* controller)
{
    const auto recurrence = windowRecurrence(window.Repeat());
    // A window is listed once for the month however often it occurs there, and one with an unknown
    // repeat code is left out.
    if (!recurrence || !occursInMonth(*recurrence, window.StartTime(), m_month)) return;
    WholeRow row;
    // A system window belongs to no site, so it shows a fixed text, as does a window that comes
    // without its site.
    row.texts[kSite] = level == WindowLevel::System || !site ? m_texts.text(998) : siteLabel(*site);
    if (level == WindowLevel::Controller && controller) row.texts[kController] = controllerLabel(*controller);
    const DateTime start = window.StartTime();
    const DateTime end = window.EndTime();
    // A weekly window is told by weekdays, since the dates it was stored with are only those of
    // its first week.
    if (*recurrence == Recurrence::Weekly) {
        row.texts[kStartDate] = R::format(start, QStringLiteral("dddd"));
        row.sortKeys[kStartDate] = start.weekday();
        row.texts[kEndTime] = R::format(end, QStringLiteral("dddd")) + QLatin1Char(' ') + R::longTime(end);
        // Seconds since the start of weekday 0, so that days sort before times: weekday 3 at 06:00
        // gives 3 * 86400 + 21600 = 280800.
        row.sortKeys[kEndTime] = qint64(end.weekday()) * 86400 + end.secondsOfDay();
    } else {
        row.texts[kStartDate] = R::shortDate(start);
        row.sortKeys[kStartDate] = start.dayNumber();
        // The end cell carries its date as well as its time, because a window may end on a later
        // day than it starts.
        row.texts[kEndTime] = R::shortDate(end) + QLatin1Char(' ') + R::longTime(end);
        row.sortKeys[kEndTime] = double(end.linearSeconds());
    }
    row.texts[kStartTime] = R::longTime(start);
    row.sortKeys[kStartTime] = start.secondsOfDay();
    // Run time and flow stay empty for a window; an unknown repeat name leaves this cell empty
    // too.
    row.texts[kDescription] = GlobalValues::GetRepeatTypeName(m_texts, window.Repeat()).value_or(QString());
    m_list.addWhole(RowKind::NonWW, std::move(row));
}

void ReportRowBuilder::note(const zam::cNote& note)
{
    const auto recurrence = noteRecurrence(note.Recurrence());
    // Like a window, a repeating note gets one row for the month and shows the date it was stored
    // with.
    if (!recurrence || !occursInMonth(*recurrence, note.NoteDate(), m_month)) return;
    WholeRow row;
    row.texts[kSite] = m_texts.text(164);
    row.texts[kStartDate] = R::shortDate(note.NoteDate());
    row.sortKeys[kStartDate] = note.NoteDate().dayNumber();
    // The recurrence and the message share the cell, as in "name-message", with the blanks around
    // the message cut off.
    row.texts[kDescription] =
        GlobalValues::GetRecurrenceName(m_texts, note.Recurrence()) + QLatin1Char('-') + note.NoteMessage().trimmed();
    m_list.addWhole(RowKind::Note, std::move(row));
}

// ---- Day lists -------------------------------------------------------------------------------------

SensorTexts alarmSensorTexts(const zam::cSystem& system, const TextProvider& texts, qint32 alarmCode,
                             const QString& controllerKey)
{
    // Each sensor has three alarm codes, so 2, 130 and 201 all lead to sensor 2. Any other code
    // has no sensor, and both texts stay empty.
    int slot = 0;
    if (alarmCode == 1 || alarmCode == 129 || alarmCode == 200)
        slot = 1;
    else if (alarmCode == 2 || alarmCode == 130 || alarmCode == 201)
        slot = 2;
    else if (alarmCode == 3 || alarmCode == 131 || alarmCode == 202)
        slot = 3;
    else
        return {};
    const auto controller = system.Controllers()->Item(controllerKey);
    SensorTexts out;
    const int type = controller->SensorType(qint16(slot));
    out.prefix = GlobalValues::SensorTypeCaption(texts, type) + QStringLiteral(" - ");
    // No sensor: no response, the "None" that agrees with "response" in each language.
    out.response = type == zam::eNoSensor
                       ? texts.text(2251)
                       : GlobalValues::GetAlarmActionName(texts, controller->SensorResponse(qint16(slot)));
    return out;
}

namespace {

// The controllers of the checked controller nodes, in tree order.
std::vector<std::shared_ptr<zam::cController>> checkedControllers(const zam::cSystem& system,
                                                                  const CheckTreeModel& tree)
{
    std::vector<std::shared_ptr<zam::cController>> out;
    for (const auto& node : tree.nodes())
        if (node.checked && node.key.startsWith(QLatin1Char('C')))
            out.push_back(system.Controllers()->byID(node.key.mid(1).toInt()));
    return out;
}

AlarmLine alarmLine(const zam::cSystem& system, const TextProvider& texts, const zam::cAlarm& alarm,
                    const zam::cController& controller, const QString& site, DateTime date)
{
    // Shared by the day's alarms and the unread ones, which is why the caller gives the date to
    // show.
    const QString key = zam::Controllers::keyOf(controller.ControllerID());
    const SensorTexts sensor = alarmSensorTexts(system, texts, alarm.AlarmType(), key);
    AlarmLine line;
    line.site = site;
    // A response that reads as text 952 puts text 997 in the controller's place. The test is on
    // the shown texts, so both must come from the same provider; dayAlarmLines looks for 997
    // afterwards.
    line.controller = sensor.response == texts.text(952) ? texts.text(997) : controllerLabel(controller);
    line.date = R::shortDate(date);
    line.time = R::longTime(R::parse(alarm.StartTime()));
    line.duration = runTimeText(alarm.Duration());
    line.response = sensor.response;
    line.description = sensor.prefix + GlobalValues::GetAlarmCodeText(texts, alarm.AlarmType());
    return line;
}

} // namespace

namespace {

// The predicted rows of one day, by controller; past `room` rows, TooManyDayLines (`most` told).
std::unordered_map<qint32, WateringRecords>
predictedOfDay(const std::vector<std::shared_ptr<zam::cController>>& controllers, DateTime day, Prediction* prediction,
               DateTime today, zam::WorkProgress* progress, qint64 room, qint64 most)
{
    std::unordered_map<qint32, WateringRecords> out;
    // A day before today is not predicted, and with no controllers checked the engine is not
    // asked.
    if (!prediction || controllers.empty() || day.dayNumber() < today.dayNumber()) return out;
    std::unordered_set<qint32> wanted;
    for (const auto& c : controllers) wanted.insert(c->ControllerID());
    struct Keep : zam::PredictedDays::Visitor {
        std::unordered_map<qint32, WateringRecords>& out;
        qint64 day = 0;
        qint64 room = 0;
        qint64 most = 0;
        explicit Keep(std::unordered_map<qint32, WateringRecords>& o) : out(o) {}
        void event(const zam::cController& c, int, const zam::cProgram&, int, const zam::PredictedEvent& e) override
        {
            // The engine's events may start on another day than the one asked for; those are
            // passed over and use up no room.
            if (e.startDay() != day) return;
            // Counted over all controllers together and before the row is kept: with room for 2,
            // the third event throws. That ends the prediction early instead of gathering rows
            // that cannot be shown.
            if (--room < 0) throw TooManyDayLines(most);
            out[c.ControllerID()].push_back(WateringRecord::of(e));
        }
    } keep(out);
    keep.day = day.dayNumber();
    keep.room = room;
    keep.most = most;
    zam::PredictedDays::Request request;
    // The period is this one day, and only the checked controllers are included.
    request.first = request.last = day;
    request.included = [&wanted](const zam::cController& c) { return wanted.count(c.ControllerID()) > 0; };
    request.progress = progress;
    prediction->predict(request, keep);
    return out;
}

} // namespace

std::vector<EventLine> dayWateringLines(const zam::cSystem& system, const CheckTreeModel& tree,
                                        const TextProvider& texts, const QString& databasePath, DateTime day,
                                        Prediction* prediction, DateTime today, zam::WorkProgress* progress,
                                        qint64 mostLines)
{
    // Midnight of the day, so that the history read below runs from there to the next midnight.
    const DateTime first = DateTime::fromDayAndSeconds(day.dayNumber(), 0);
    const auto controllers = checkedControllers(system, tree);
    std::vector<qint32> ids;
    for (const auto& c : controllers) ids.push_back(c->ControllerID());
    // Without controllers the database is not read at all.
    const zam::HistoryRange history =
        ids.empty() ? zam::HistoryRange() : zam::HistoryRange::read(databasePath, ids, first, first.addDays(1));
    // Counted before any line is made: the stored ones, then the predicted ones as they come.
    qint64 stored = 0;
    for (const auto& c : controllers) stored += qint64(history.of(c->ControllerID()).size());
    // Stored and predicted lines share one limit: with a most of 1000 and 400 stored, the
    // prediction has room for 600. Exactly the most is still allowed.
    if (stored > mostLines) throw TooManyDayLines(mostLines);
    const auto predicted =
        predictedOfDay(controllers, first, prediction, today.datePart(), progress, mostLines - stored, mostLines);
    std::vector<EventLine> lines;
    // Controllers come in tree order, each with its stored waterings first and its predicted ones
    // after them.
    for (const auto& c : controllers) {
        const QString site = siteLabelOf(system, *c);
        const QString controller = controllerLabel(*c);
        for (const auto& e : history.of(c->ControllerID())) {
            EventLine line{site, controller, {}, R::shortDate(e.StartTime()), {}, runTimeText(e.Duration() / 60),
                           {},   {}};
            // Station 0 marks the stored total of a day. It has no single station, time or
            // program, and its flow is shown as stored, with no units applied.
            if (e.StationID() == 0) {
                line.station = texts.text(996);
                line.time = texts.text(288);
                line.program = texts.text(997);
                line.flow = QString::number(e.WaterFlow());
            } else {
                line.station = stationLabel(*c, e.StationID());
                // A stored run shows its start alone; the predicted runs below show start and end.
                line.time = R::longTime(e.StartTime());
                line.program = GlobalValues::GetProgramName(texts, e.ProgramLocalID() - 1);
                line.flow = waterCell(*c, e.StationID(), e.Duration(), e.WaterFlow());
            }
            lines.push_back(std::move(line));
        }
        // A controller without predicted events has no entry in the map.
        const auto rows = predicted.find(c->ControllerID());
        if (rows == predicted.end()) continue;
        for (const WateringRecord& e : rows->second) {
            // The end and the run time are made from the same whole minutes, as in the report.
            const qint64 minutes = e.duration / 60;
            lines.push_back({site, controller, stationLabel(*c, e.stationID), R::shortDate(e.start),
                             R::longTime(e.start) + QStringLiteral(" - ") + R::longTime(plusMinutes(e.start, minutes)),
                             runTimeText(minutes), GlobalValues::GetProgramName(texts, e.program - 1),
                             waterCell(*c, e.stationID, e.duration, e.flow)});
        }
    }
    return lines;
}

std::vector<AlarmLine> dayAlarmLines(const zam::cSystem& system, const CheckTreeModel& tree, const TextProvider& texts,
                                     DateTime day)
{
    std::vector<AlarmLine> lines;
    // Adds a controller's alarms of the day under the given site label. Dates are compared as day
    // numbers, so a time in the alarm's date text does not matter.
    const auto add = [&](const zam::cController& c, const QString& site) {
        // Held here: the range of a for statement does not keep the pointer it is read through.
        const auto alarms = c.Alarms();
        for (const auto& a : *alarms) {
            if (R::parse(a->AlarmDate()).dayNumber() != day.dayNumber()) continue;
            AlarmLine line = alarmLine(system, texts, *a, c, site, day);
            // Text 997 was put there by alarmLine and is kept; otherwise a site interface shows
            // text 724 in place of its label.
            if (c.ControllerType() == zam::eNoController && line.controller != texts.text(997))
                line.controller = texts.text(724);
            lines.push_back(std::move(line));
        }
    };
    for (const auto& node : tree.nodes()) {
        if (!node.checked) continue;
        if (node.key.startsWith(QLatin1Char('L'))) {
            // The site interfaces of the site: their alarms are the whole site's.
            const auto site = system.Sites()->byID(node.key.mid(1).toInt());
            for (const auto& c : *system.Controllers())
                if (c->LocationID() == site->sitEID() && c->ControllerType() == zam::eNoController)
                    add(*c, siteLabel(*site));
        } else if (node.key.startsWith(QLatin1Char('C'))) {
            // A checked controller gives its alarms whether or not its site is checked.
            const auto c = system.Controllers()->byID(node.key.mid(1).toInt());
            add(*c, siteLabelOf(system, *c));
        }
    }
    return lines;
}

std::vector<WindowLine> dayWindowLines(const zam::cSystem& system, const CheckTreeModel& tree,
                                       const TextProvider& texts, const QString& keyList)
{
    // The keys come in one string with blanks between them; doubled blanks give no empty key.
    const QStringList keys = keyList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<WindowLine> lines;
    for (const auto& node : tree.nodes()) {
        if (!node.checked || node.key.isEmpty()) continue;
        std::shared_ptr<zam::NonWaterWindows> windows;
        QString type;
        // For the system's node the number is not used.
        const qint32 id = node.key.mid(1).toInt();
        switch (node.key.front().unicode()) {
        case 'S':
            windows = system.NonWaterBlocks();
            type = system.SystemName();
            break;
        case 'L': {
            const auto site = system.Sites()->byID(id);
            windows = site->NonWaterBlocks();
            type = siteLabel(*site);
            break;
        }
        case 'C': {
            const auto c = system.Controllers()->byID(id);
            windows = c->NonWaterBlocks();
            type = controllerLabel(*c);
            break;
        }
        // Leaves the switch and goes on to the next node, so other kinds of nodes give no lines.
        default: continue;
        }
        if (!windows) continue;
        // Lines follow the order of the windows, not of the keys, and a key given twice gives its
        // window two lines.
        for (const auto& w : *windows)
            for (const QString& key : keys)
                if (key == zam::NonWaterWindows::keyOf(w->NonWWID()))
                    lines.push_back({type, R::toText(w->StartTime()), R::toText(w->EndTime()),
                                     GlobalValues::GetRepeatTypeName(texts, w->Repeat()).value_or(QString()),
                                     w->Note()});
    }
    return lines;
}

std::optional<std::vector<AlarmLine>> unreadAlarmLines(const zam::cSystem& system, const TextProvider& texts,
                                                       qint32 siteID, qint32 controllerID)
{
    // No value means that the alarms could not be listed, while an empty list means that none is
    // unread. An error of the library on the way, such as a date text that cannot be read, drops
    // the lines already made; other exceptions pass through.
    try {
        const auto controller = system.Controllers()->findByID(controllerID);
        const auto site = system.Sites()->findByID(siteID);
        if (!controller || !site) return std::nullopt;
        const QString label = siteLabel(*site);
        std::vector<AlarmLine> lines;
        for (const auto& a : *controller->Alarms())
            if (a->NotReadFlag())
                lines.push_back(alarmLine(system, texts, *a, *controller, label, R::parse(a->AlarmDate())));
        return lines;
    } catch (const zam::ZamError&) {
        return std::nullopt;
    }
}

} // namespace zamo::overview
