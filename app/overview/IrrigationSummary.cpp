#include "IrrigationSummary.h"

#include "DayRuns.h"
#include "OverviewDates.h"
#include "OverviewRows.h"

#include "core/CheckedFile.h"
#include "core/GlobalValues.h"
#include "core/TextProvider.h"
#include "reports/PagedPrintout.h"
#include "reports/Pager.h"
#include "reports/PrinterSurface.h"
#include "reports/TextFit.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QColor>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zamo::overview {

using zam::DateTime;
namespace R = zam::Regional;

SummaryOptions defaultSummaryOptions(int viewMode, DateTime overviewDate)
{
    SummaryOptions o;
    const DateTime day = DateTime::fromDayAndSeconds(overviewDate.dayNumber(), 0);
    switch (viewMode) {
    case 0:
    case 4:
        o.startDate = Month::of(day).first();
        o.endDate = o.startDate.addMonths(1).addDays(-1);
        break;
    case 1:
        o.startDate = day.addDays(-(day.weekday() - 1));
        o.endDate = o.startDate.addDays(7);
        break;
    default: o.startDate = o.endDate = day; break;
    }
    return o;
}

namespace {

// Room kept free between a field's text and the next column.
constexpr double kFieldGap = 90;
// A row's fields wrap onto at most this many lines (a long description or note), then are cut; a
// device's name is printed whole, on as many lines as its column needs, and its row grows with it.
constexpr int kRowLines = 3;

// The general date: the short date, and the long time unless it is midnight.
QString generalDate(DateTime t)
{
    return t.secondsOfDay() == 0 ? R::shortDate(t) : R::shortDate(t) + QLatin1Char(' ') + R::longTime(t);
}

// A row of a printed table: its fields, the first `names` of them device names printed whole.
struct TableRow {
    QStringList texts;
    qsizetype names = 0;
};

// A predicted watering waiting for its day to be printed.
struct Pending {
    int controllerPosition = 0;
    int programPosition = 0;
    qint32 controllerID = 0;
    WateringRecord row;

    // The order the controllers and their programs are printed in.
    bool before(const Pending& other) const
    {
        return std::tie(controllerPosition, programPosition) <
               std::tie(other.controllerPosition, other.programPosition);
    }
};

// The waterings of the printed days as the first pass takes them from the prediction, day after day,
// kept in a temporary file for the second pass to read back in the same order: the printout predicts
// its days once, and holds no more than one day's waterings in memory. A row keeps what a printed
// watering shows (24 bytes: a maximal network's day some 370 MB), written and read a block at a time.
// A spool that cannot be written, or would pass kSpoolLimit (about three days of a maximal network),
// is given up: the second pass then predicts again.
class DaySpool {
public:
    static constexpr qint64 kSpoolLimit = qint64(1) << 30;
    static constexpr size_t kBlock = 65536; // rows written or read at a time

    // Whether the second pass can read every day the first one wrote.
    bool complete() const { return m_usable && m_written; }

    // A day of `count` waterings begins; its rows follow, in order, a block at a time (writeRows).
    void beginDay(qint64 count)
    {
        m_size += qint64(sizeof count) + count * qint64(sizeof(Row));
        m_usable = m_usable && m_size <= kSpoolLimit && put(&count, sizeof count);
        if (!m_usable) m_file.resize(0); // what was written of a spool given up goes at once
    }
    void writeRows(const Pending* rows, size_t count)
    {
        std::vector<Row> block;
        for (size_t from = 0; m_usable && from < count; from += kBlock) {
            block.clear();
            for (size_t k = from; k < std::min(count, from + kBlock); ++k) {
                const Pending& p = rows[k];
                block.push_back(
                    {p.row.start.value(), p.controllerPosition, p.row.duration, p.row.stationID, p.row.program});
            }
            m_usable = put(block.data(), block.size() * sizeof(Row));
        }
        if (!m_usable) m_file.resize(0);
    }
    // The first pass has written its last day: the file is read from its start.
    void finishWriting()
    {
        m_written = m_usable && m_file.flush() && m_file.seek(0);
        m_usable = m_written;
    }
    // The next day's waterings, in the order they were written. A whole network's day is millions of
    // them: with progress to tell, they are counted as they are read (a stage of their own, the count
    // it showed before given back at the end), and a stop asked for ends the reading.
    std::vector<Pending> read(zam::WorkProgress* progress)
    {
        qint64 count = 0;
        get(&count, sizeof count);
        if (count < 0) zam::raiseRuntime(zam::errFileNotFound, QStringLiteral("Print"));
        const int stage = progress ? progress->stage() : 0;
        const qint64 total = progress ? progress->total() : 0;
        const qint64 done = progress ? progress->done() : 0;
        if (progress) progress->setStage(PrinterSurface::kReadingStage, count);
        std::vector<Pending> day;
        day.reserve(size_t(count));
        std::vector<Row> block;
        while (qint64(day.size()) < count) {
            zam::checkCancelled(progress, "Print");
            block.resize(std::min(kBlock, size_t(count) - day.size()));
            get(block.data(), block.size() * sizeof(Row));
            for (const Row& r : block) {
                Pending p;
                p.controllerPosition = r.controllerPosition;
                p.row = {DateTime(r.start), r.duration, 0, r.stationID, r.program};
                day.push_back(p);
            }
            if (progress) progress->setDone(qint64(day.size()));
        }
        if (progress) {
            progress->setStage(stage, total);
            progress->setDone(done);
        }
        return day;
    }

private:
    struct Row {
        double start;
        qint32 controllerPosition, duration, stationID, program;
    };
    static_assert(sizeof(Row) == 24 && std::is_trivially_copyable_v<Row>, "rows are written as they lie in memory");
    bool put(const void* data, size_t bytes)
    {
        return m_file.write(static_cast<const char*>(data), qint64(bytes)) == qint64(bytes);
    }
    // The file read back is the one just written: a read fails only when it was taken away meanwhile.
    void get(void* data, size_t bytes)
    {
        if (m_file.read(static_cast<char*>(data), qint64(bytes)) != qint64(bytes))
            zam::raiseRuntime(zam::errFileNotFound, QStringLiteral("Print"));
    }

    // In the program's folder with its other scratch files, not the system's temporary folder, which
    // may lie in memory: a spool of hundreds of megabytes there would hold the memory it spares.
    // Its name is one the start's clean-up knows: a spool left by a run cut short goes at the next start.
    QTemporaryFile m_file{zam::ProgramFolder::file(zamo::CheckedFile::scratchTemplate(QStringLiteral("summary")))};
    qint64 m_size = 0;
    bool m_usable = m_file.open(); // a spool whose file cannot be made is given up at once
    bool m_written = false;
};

class SummaryWriter : public zam::PredictedDays::Visitor {
public:
    // What the writer does with the spool: keeps each day's predicted watering in it, or reads the
    // days back from it instead of predicting them.
    enum class SpoolUse { None, Keep, ReadBack };

    SummaryWriter(PrinterSurface& s, const zam::cSystem& system, const TextProvider& texts, const SummaryOptions& o,
                  int pageTotal, DaySpool* spool = nullptr, SpoolUse use = SpoolUse::None)
        : m_s(s), m_system(system), m_texts(texts), m_o(o),
          m_pager(s, linesPerPage(s), [this](int page) { return pageNumberText(T(179), T(682), page, m_pageTotal); }),
          m_next(o.startDate.datePart()), m_pageTotal(pageTotal), m_spool(spool),
          m_spoolUse(spool ? use : SpoolUse::None)
    {
        m_width = std::round(s.ScaleWidth());
        m_lineHeight = std::round(s.TextHeight(QStringLiteral("T")));
        m_wateringText = T(730);
    }

    void print(Prediction* prediction, DateTime today)
    {
        // The pages are counted from the start (read back from the spool, against the total counted);
        // while a day is predicted the window counts that.
        zam::WorkProgress* progress = m_s.progress();
        if (progress && m_spoolUse != SpoolUse::ReadBack) progress->setStage(PrinterSurface::kPagesStage, 0);
        title();
        // Each day is printed once the prediction has handed over every watering starting on it.
        const DateTime from = std::max(m_o.startDate.datePart(), today.datePart());
        if (m_o.wateringEvents && prediction && m_spoolUse != SpoolUse::ReadBack &&
            from.dayNumber() <= m_o.endDate.dayNumber()) {
            m_predictedFrom = from.dayNumber();
            zam::PredictedDays::Request request;
            request.first = from;
            request.last = m_o.endDate.datePart();
            request.progress = progress;
            // A whole network's day hands over millions of waterings, and each of the engine's passes
            // over its controllers takes seconds: every pass is counted, so that the count moves all
            // the while (four steps a controller-day).
            request.handOverCounted = true;
            if (progress) progress->setStage(PrinterSurface::kPredictingStage, 0);
            m_predicting = true;
            prediction->predict(request, *this);
            m_predicting = false;
            if (progress) {
                progress->setStage(PrinterSurface::kPagesStage, 0);
                progress->setDone(m_s.pagesLaidOut());
            }
        }
        printDaysUntil(m_o.endDate.dayNumber());
        m_pager.endDocument();
    }

    void event(const zam::cController& c, int controllerPosition, const zam::cProgram&, int programPosition,
               const zam::PredictedEvent& e) override
    {
        // A whole network hands over millions of waterings a day: a stop asked for meanwhile ends the
        // printout at once, not once the day is handed over and sorted.
        zam::checkCancelled(m_s.progress(), "Print");
        const qint64 day = e.startDay();
        if (day < m_predictedFrom || day > m_o.endDate.dayNumber()) return;
        pendingOn(day).add({controllerPosition, programPosition, c.ControllerID(), WateringRecord::of(e)});
    }
    void dayDone(DateTime day) override
    {
        // While the day is laid out the window counts pages, then the prediction's count again.
        zam::WorkProgress* progress = m_s.progress();
        const qint64 done = progress ? progress->done() : 0;
        const qint64 total = progress ? progress->total() : 0;
        if (progress && m_predicting) {
            progress->setStage(PrinterSurface::kPagesStage, 0);
            progress->setDone(m_s.pagesLaidOut());
        }
        printDaysUntil(day.dayNumber());
        if (progress && m_predicting) {
            progress->setStage(PrinterSurface::kPredictingStage, total);
            progress->setDone(done);
        }
    }

private:
    // The waterings waiting for one day, in the runs they were handed over in.
    struct InPrintedOrder {
        bool operator()(const Pending& a, const Pending& b) const { return a.before(b); }
    };
    using PendingDay = DayRuns<Pending, InPrintedOrder>;

    PendingDay& pendingOn(qint64 day)
    {
        if (!m_lastPending || m_lastPendingDay != day) {
            m_lastPending = &m_pending[day];
            m_lastPendingDay = day;
        }
        return *m_lastPending;
    }

    // The day's waterings, taken out of those waiting, in the printed order, and kept in the spool as
    // they come when one is given. A whole network's day is millions of rows: with progress to tell,
    // they are counted as they are taken (the reading stage, the count it showed before given back at
    // the end), and a stop asked for is seen between two blocks.
    std::vector<Pending> takePending(qint64 day, DaySpool* keep)
    {
        PendingDay taken;
        if (const auto it = m_pending.find(day); it != m_pending.end()) {
            taken = std::move(it->second);
            m_pending.erase(it);
            m_lastPending = nullptr;
        }
        zam::WorkProgress* progress = m_s.progress();
        zam::checkCancelled(progress, "Print");
        const int stage = progress ? progress->stage() : 0;
        const qint64 total = progress ? progress->total() : 0;
        const qint64 done = progress ? progress->done() : 0;
        if (progress) progress->setStage(PrinterSurface::kReadingStage, qint64(taken.size()));
        if (keep) keep->beginDay(qint64(taken.size()));
        std::vector<Pending> rows = taken.take(
            [&](const std::vector<Pending>& inOrder, size_t from, size_t to) {
                if (keep) keep->writeRows(inOrder.data() + from, to - from);
                if (progress) progress->setDone(qint64(to));
                zam::checkCancelled(progress, "Print");
            },
            DaySpool::kBlock);
        if (progress) {
            progress->setStage(stage, total);
            progress->setDone(done);
        }
        return rows;
    }

    // The day's waterings: taken from those the prediction handed over (and kept in the spool for the
    // next pass), or read back from the spool.
    std::vector<Pending> takeDay(qint64 day)
    {
        if (m_spoolUse == SpoolUse::ReadBack) return m_spool->read(m_s.progress());
        return takePending(day, m_spoolUse == SpoolUse::Keep ? m_spool : nullptr);
    }

    void printDaysUntil(qint64 last)
    {
        for (; m_next.dayNumber() <= std::min(last, m_o.endDate.dayNumber()); m_next = m_next.addDays(1)) {
            const DateTime day = m_next;
            // A stop asked for while the day was handed over ends the printout before it is laid out.
            zam::checkCancelled(m_s.progress(), "Print");
            // The day's waterings, by controller and program as the controllers are printed.
            const std::vector<Pending> watering = takeDay(day.dayNumber());
            // The day's band stands on the page of the first block under it, and heads every page the
            // day goes on to.
            m_pager.clearHeadings(0);
            m_pager.keep(3 + firstBlockLines(day, watering));
            m_pager.setHeading(0, [this, day] { dayBand(day); });
            if (m_o.wateringEvents || m_o.nonWaterWins || m_o.alarms) events(day, watering);
            if (m_o.nonWaterWins) windows(day);
            if (notesShown()) notes(day);
        }
    }

    QString T(int n) const { return m_texts.text(n); }
    // The lines a page holds in the surface's font.
    static int linesPerPage(const PrinterSurface& s)
    {
        const double lineHeight = std::round(s.TextHeight(QStringLiteral("T")));
        return int(qint64(std::round(s.ScaleHeight() - s.ScaleTop())) / qint64(std::max(1.0, lineHeight)));
    }

    void centred(const QString& whole)
    {
        const QString text = elidedText(m_s, whole, m_width);
        m_s.setCurrentX((m_width - m_s.TextWidth(text)) / 2);
        m_s.Print(text);
    }

    void title()
    {
        m_x0 = m_s.CurrentX();
        m_s.setFontBold(true);
        centred(T(733));
        m_s.setFontBold(false);
        centred(T(999) + R::shortDate(m_o.startDate));
        centred(T(1000) + R::shortDate(m_o.endDate));
        const double y = m_s.CurrentY();
        m_s.Line(m_x0, y + 1, m_x0 + m_width, y + 1);
        m_s.Line(m_x0, y + 61, m_x0 + m_width, y + 61);
        m_s.setCurrentX(m_x0);
        m_s.setCurrentY(y);
        m_pager.setLineCount(3);
    }

    void dayBand(DateTime day)
    {
        m_s.Print();
        const double x = m_s.CurrentX();
        const double y = m_s.CurrentY();
        m_s.setFontBold(true);
        const double top = y + std::floor(m_lineHeight / 2);
        m_s.FillBox(x, top, x + m_width, top + 2 * m_lineHeight, QColor(224, 224, 224));
        m_s.setCurrentX(x);
        m_s.setCurrentY(y);
        m_s.Print();
        centred(T(634) + QStringLiteral("  ") + R::shortDate(day));
        m_s.setCurrentX(x);
        m_s.setFontBold(false);
        m_pager.addLines(3);
    }

    // The lines a table's heading takes with the first of its rows, or alone when the table has none.
    int headingLines(const QStringList& headings, int columns, const std::optional<TableRow>& first)
    {
        m_columnWidth = std::floor(m_width / columns);
        const int firstLines = first ? linesOf(fittedRow(*first).lines) : 0;
        return 2 + linesOf(fittedHeadings(headings).lines) + firstLines;
    }
    // A table's heading, on the page of its first row, and again at the top of every page its rows go
    // on to (under the day's band).
    void tableHeading(const QString& title, const QStringList& headings, int columns,
                      const std::optional<TableRow>& first)
    {
        m_pager.clearHeadings(1);
        m_pager.keep(headingLines(headings, columns, first));
        m_pager.setHeading(1, [this, title, headings, columns] { heading(title, headings, columns); });
    }
    QStringList eventHeadings() const { return {T(726), T(296), T(727), T(728), T(143), T(729), T(139)}; }
    QStringList windowHeadings() const { return {T(148), T(143), T(149), T(150), T(283)}; }
    QStringList noteHeadings() const { return {T(150), T(732), T(136)}; }
    bool notesShown() const { return m_o.notes && m_system.Notes() && m_system.Notes()->count() > 0; }
    // The lines of the first block a day prints, with its first row.
    int firstBlockLines(DateTime day, const std::vector<Pending>& watering)
    {
        if (m_o.wateringEvents || m_o.nonWaterWins || m_o.alarms)
            return headingLines(eventHeadings(), 7, firstEventRow(day, watering));
        if (m_o.nonWaterWins) return headingLines(windowHeadings(), 6, firstOf(windowRows(day)));
        if (notesShown()) return headingLines(noteHeadings(), 5, firstOf(noteRows(day)));
        return 0;
    }

    void heading(const QString& title, const QStringList& headings, int columns)
    {
        m_columnWidth = std::floor(m_width / columns);
        m_s.setFontUnderline(true);
        m_s.Print();
        m_s.setFontBold(true);
        m_s.Print(title);
        m_s.setFontUnderline(false);
        // A heading wider than its column wraps onto the lines under it between its words.
        const Fitted fitted = fittedHeadings(headings);
        const int lines = linesOf(fitted.lines);
        printWrapped(fitted.lines, fitted.fontSizes);
        m_s.setFontBold(false);
        const double x = m_s.CurrentX();
        const double y = m_s.CurrentY();
        m_s.Line(x, y + 1, x + m_width, y + 1);
        m_s.setCurrentX(x);
        m_s.setCurrentY(y);
        m_pager.addLines(2 + lines);
    }

    double fieldRoom(qsizetype k, qsizetype fields) const
    {
        return std::max(0.0, k + 1 == fields ? m_width - double(k) * m_columnWidth : m_columnWidth - kFieldGap);
    }

    // Texts in their columns, field k from k * C up to the next column, the last field up to the
    // page's right edge: each field's lines, and its font where it has its own (made smaller), in points.
    struct Fitted {
        std::vector<QStringList> lines;
        std::vector<double> fontSizes;
    };
    // A table's headings, each broken only between its words, in a smaller font where one of its words
    // is wider than its column.
    Fitted fittedHeadings(const QStringList& texts) const
    {
        Fitted out;
        for (qsizetype k = 0; k < texts.size(); ++k) {
            FittedHeading h = fittedHeading(m_s, texts[k], fieldRoom(k, texts.size()));
            out.lines.push_back(std::move(h.lines));
            out.fontSizes.push_back(h.fontSize);
        }
        return out;
    }
    // A row's fields: a device's name (the first `names` fields) whole, on as many lines as it takes,
    // fitted as a heading is (broken only between its words, in a smaller font where a word is wider
    // than its column, within a word only where that word is wider even then); the other fields on at
    // most kRowLines lines, then cut.
    Fitted fittedRow(const TableRow& row) const
    {
        Fitted out;
        const qsizetype fields = row.texts.size();
        for (qsizetype k = 0; k < fields; ++k) {
            if (k < row.names) {
                FittedHeading name = fittedHeading(m_s, row.texts[k], fieldRoom(k, fields));
                out.lines.push_back(std::move(name.lines));
                out.fontSizes.push_back(name.fontSize);
            } else {
                out.lines.push_back(wrappedText(m_s, row.texts[k], fieldRoom(k, fields), kRowLines));
                out.fontSizes.push_back(m_s.FontSize());
            }
        }
        return out;
    }

    static int linesOf(const std::vector<QStringList>& fields)
    {
        qsizetype lines = 1;
        for (const QStringList& f : fields) lines = std::max(lines, f.size());
        return int(lines);
    }

    // The fields of one row, field k at x + k * C, their wrapped lines under them; the position ends
    // at the left of the line after the row's last. fontSizes: each field's font where it has its own
    // (a heading or a name made smaller), in points.
    void printWrapped(const std::vector<QStringList>& wrapped, const std::vector<double>& fontSizes = {})
    {
        const double x = m_s.CurrentX();
        const double y = m_s.CurrentY();
        const int lines = linesOf(wrapped);
        const double lineHeight = m_s.TextHeight();
        const double fontSize = m_s.FontSize();
        for (int line = 0; line < lines; ++line) {
            for (std::size_t k = 0; k < wrapped.size(); ++k) {
                if (line >= wrapped[k].size()) continue;
                m_s.setFontSize(k < fontSizes.size() ? fontSizes[k] : fontSize);
                m_s.setCurrentX(x + double(k) * m_columnWidth);
                m_s.setCurrentY(y + line * lineHeight);
                m_s.Print(wrapped[k][line]);
            }
        }
        m_s.setFontSize(fontSize);
        m_s.setCurrentX(x);
        m_s.setCurrentY(y + lines * lineHeight);
    }

    // A row of a table: it starts a new page when its lines would reach the page's foot.
    void row(const TableRow& texts)
    {
        const Fitted fitted = fittedRow(texts);
        const int lines = linesOf(fitted.lines);
        m_pager.keep(lines);
        printWrapped(fitted.lines, fitted.fontSizes);
        m_pager.addLines(lines);
    }

    // The names a watering row of the controller shows, made once a printout.
    struct Names {
        QString site, controller;
        std::unordered_map<qint32, QString> stations;
    };
    Names& namesOf(const zam::cController& c)
    {
        const auto it = m_names.find(c.ControllerID());
        if (it != m_names.end()) return it->second;
        Names names;
        const auto site = m_system.Sites()->byID(c.LocationID());
        names.site = deviceLabel(site->LocalID(), site->SiteName());
        names.controller = deviceLabel(c.LocalID(), c.ControllerName());
        return m_names.emplace(c.ControllerID(), std::move(names)).first->second;
    }
    const QString& stationName(Names& names, const zam::cController& c, qint32 stationID)
    {
        const auto it = names.stations.find(stationID);
        if (it != names.stations.end()) return it->second;
        const auto station = c.Stations()->byID(stationID);
        return names.stations.emplace(stationID, deviceLabel(station->LocalID(), station->StationName())).first->second;
    }

    // A text of a watering row written once a printout for each value it stands for: a maximal
    // site's day prints some 200,000 starts and run times, at far fewer times and lengths.
    template <class Key, class Write>
    static const QString& writtenOnce(std::unordered_map<Key, QString>& kept, Key key, Write write)
    {
        const auto [it, made] = kept.try_emplace(key);
        if (made) it->second = write();
        return it->second;
    }
    const QString& timeText(DateTime start)
    {
        return writtenOnce(m_times, start.secondsOfDay(), [&] { return R::longTime(start); });
    }
    const QString& durationText(qint64 minutes)
    {
        return writtenOnce(m_durations, minutes, [&] { return runTimeText(minutes); });
    }

    QString programName(qint32 program)
    {
        if (program >= 1 && program <= 4) {
            QString& name = m_programs[size_t(program - 1)];
            if (name.isNull()) name = GlobalValues::GetProgramName(m_texts, program - 1);
            return name;
        }
        return GlobalValues::GetProgramName(m_texts, program - 1);
    }

    TableRow wateringRow(const zam::cController& c, const Pending& p)
    {
        const WateringRecord& e = p.row;
        Names& names = namesOf(c);
        return {{names.site, names.controller, stationName(names, c, e.stationID), m_wateringText, timeText(e.start),
                 durationText(e.duration / 60), programName(e.program)},
                3};
    }
    TableRow alarmRow(const zam::cController& c, const zam::cAlarm& a, DateTime start)
    {
        const auto site = m_system.Sites()->byID(c.LocationID());
        // The sensor named as the Overview's alarm list names it, in the program's language.
        return {{site->SiteName(), c.ControllerName(), QStringLiteral(" "), T(731), R::longTime(start),
                 runTimeText(a.Duration()),
                 alarmSensorTexts(m_system, m_texts, a.AlarmType(), zam::Controllers::keyOf(c.ControllerID())).prefix +
                     GlobalValues::GetAlarmCodeText(m_texts, a.AlarmType())},
                2};
    }
    // The controller's alarms of the day with their start, when the printout lists alarms.
    std::vector<std::pair<const zam::cAlarm*, DateTime>> alarmsOn(const zam::cController& c, DateTime day) const
    {
        std::vector<std::pair<const zam::cAlarm*, DateTime>> out;
        if (!m_o.alarms) return out;
        for (const auto& a : *c.Alarms()) {
            const DateTime start = R::parse(a->StartTime());
            if (start.dayNumber() == day.dayNumber()) out.emplace_back(a.get(), start);
        }
        return out;
    }
    // The events table's first row: each controller lists its waterings, then its alarms.
    std::optional<TableRow> firstEventRow(DateTime day, const std::vector<Pending>& watering)
    {
        int position = 0;
        for (const auto& c : *m_system.Controllers()) {
            ++position;
            if (!watering.empty() && watering.front().controllerPosition == position)
                return wateringRow(*c, watering.front());
            const auto alarms = alarmsOn(*c, day);
            if (!alarms.empty()) return alarmRow(*c, *alarms.front().first, alarms.front().second);
        }
        return std::nullopt;
    }
    static std::optional<TableRow> firstOf(const std::vector<TableRow>& rows)
    {
        return rows.empty() ? std::nullopt : std::optional<TableRow>(rows.front());
    }

    void events(DateTime day, const std::vector<Pending>& watering)
    {
        tableHeading(T(725), eventHeadings(), 7, firstEventRow(day, watering));
        auto next = watering.begin();
        int position = 0;
        for (const auto& c : *m_system.Controllers()) {
            ++position;
            for (; next != watering.end() && next->controllerPosition == position; ++next) row(wateringRow(*c, *next));
            for (const auto& [a, start] : alarmsOn(*c, day)) row(alarmRow(*c, *a, start));
        }
    }

    void addWindowRows(std::vector<TableRow>& rows, const zam::NonWaterWindows* windows, const QString& owner,
                       DateTime day) const
    {
        if (!windows) return;
        const QString weekly = T(228);
        for (const auto& w : *windows) {
            if (w->StartTime().dayNumber() != day.dayNumber()) continue;
            const QString repeats = GlobalValues::GetRepeatTypeName(m_texts, w->Repeat()).value_or(QString());
            auto when = [&](DateTime t) {
                return repeats == weekly ? R::format(t, QStringLiteral("dddd")) + QLatin1Char(' ') + R::longTime(t)
                                         : generalDate(t);
            };
            rows.push_back({{owner, when(w->StartTime()), when(w->EndTime()), repeats, w->Note()}, 1});
        }
    }
    // The day's windows: the controllers', the sites', then the system's.
    std::vector<TableRow> windowRows(DateTime day) const
    {
        std::vector<TableRow> rows;
        for (const auto& c : *m_system.Controllers())
            addWindowRows(rows, c->NonWaterBlocks().get(), T(1001) + c->ControllerName(), day);
        for (const auto& s : *m_system.Sites())
            addWindowRows(rows, s->NonWaterBlocks().get(), T(1002) + s->SiteName(), day);
        addWindowRows(rows, m_system.NonWaterBlocks().get(), T(1003) + m_system.SystemName(), day);
        return rows;
    }

    void windows(DateTime day)
    {
        const std::vector<TableRow> rows = windowRows(day);
        tableHeading(T(320), windowHeadings(), 6, firstOf(rows));
        for (const TableRow& r : rows) row(r);
    }

    std::vector<TableRow> noteRows(DateTime day) const
    {
        std::vector<TableRow> rows;
        for (const auto& n : *m_system.Notes())
            if (noteFallsOn(*n, day, NoteReading::Dialogs))
                rows.push_back({{GlobalValues::GetRecurrenceName(m_texts, n->Recurrence()), n->NoteMessage(),
                                 generalDate(n->NoteDate())}});
        return rows;
    }

    void notes(DateTime day)
    {
        const std::vector<TableRow> rows = noteRows(day);
        tableHeading(T(164), noteHeadings(), 5, firstOf(rows));
        for (const TableRow& r : rows) row(r);
    }

    PrinterSurface& m_s;
    const zam::cSystem& m_system;
    const TextProvider& m_texts;
    const SummaryOptions& m_o;
    Pager m_pager;
    double m_width = 0;
    double m_lineHeight = 0;
    double m_x0 = 0;
    double m_columnWidth = 0;
    DateTime m_next;                        // the next day to print
    qint64 m_predictedFrom = 0;             // the first day whose watering is predicted
    std::map<qint64, PendingDay> m_pending; // by day
    PendingDay* m_lastPending = nullptr;    // the day the last watering was added to
    qint64 m_lastPendingDay = 0;
    bool m_predicting = false;
    std::unordered_map<qint32, Names> m_names;
    std::unordered_map<int, QString> m_times;
    std::unordered_map<qint64, QString> m_durations;
    std::array<QString, 4> m_programs;
    QString m_wateringText; // a watering row's event type
    int m_pageTotal;        // the pages the printout takes; 0 while they are counted
    DaySpool* m_spool;
    SpoolUse m_spoolUse;
};

} // namespace

void PrintSystemIrrigationSummary(PrinterSurface& surface, const zam::cSystem& system, const TextProvider& texts,
                                  const SummaryOptions& options, Prediction* prediction, DateTime today)
{
    try {
        // The pages say how many there are: the printout is laid out once to count them, the watering
        // predicted and kept, then printed from what was kept (predicted again only when it could not
        // be kept).
        DaySpool spool;
        bool counted = false;
        printWithPageTotal(surface, [&](PrinterSurface& out, int total) {
            using Use = SummaryWriter::SpoolUse;
            const Use use = !counted ? Use::Keep : spool.complete() ? Use::ReadBack : Use::None;
            SummaryWriter(out, system, texts, options, total, &spool, use).print(prediction, today);
            if (!counted) spool.finishWriting();
            counted = true;
        });
    } catch (...) {
        surface.KillDoc();
        throw;
    }
}

} // namespace zamo::overview
