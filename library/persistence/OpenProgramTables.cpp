// The opening's reads of the programs' tables: each controller's programs with their run times,
// start times and predicted events.
#include "OpenLoader.h"

#include "ModelInternals.h"

#include "DbTables.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <span>
#include <vector>

namespace zam::opening {

namespace tbl = db::tables;

// The first call fills m_startTimes for the whole table, from the helper's copy if there is one
// and otherwise through m_cn; later calls only pick out their program's rows. Those rows are
// rewritten in place, and the returned collection points at them rather than at copies.
std::shared_ptr<zam::StartTimes> Loader::LoadStartTimes(qint32 programID)
{
    using S = tbl::StartTimes;
    if (!m_startTimes) {
        if (auto ahead = m_startTimesAhead.take())
            m_startTimes = std::move(ahead);
        else
            m_startTimes = readStartTimes(m_cn, m_texts, m_progress);
    }
    // The real times move to the first slots in ascending order and the empty slots ("OFF", Null
    // or blank) go last; each row keeps its ID and send mark.
    const std::span<cStartTime> rows = m_startTimes->of(programID);
    // Only the usable times are gathered and sorted; the rows themselves stay put. Rows holding
    // 08:00, OFF and 06:00 give times of 06:00 and 08:00, so the first row gets 06:00, the second
    // 08:00 and the third becomes off.
    std::vector<DateTime> times;
    times.reserve(rows.size());
    for (const cStartTime& row : rows) {
        const QString& text = row.StartTime();
        if (text == QLatin1String("OFF") || text.trimmed().isEmpty()) continue;
        try {
            times.push_back(m_startTexts.timeOf(text));
        } catch (const ZamError&) {
            db::refuseModelValue(S::col(S::StartTime), row.StartTimeID(), text);
        }
    }
    std::sort(times.begin(), times.end());
    auto sts = made<zam::StartTimes>();
    sts->reserve(static_cast<qsizetype>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        cStartTime& st = rows[i];
        st.setLocalID(static_cast<qint32>(i + 1));
        if (i < times.size())
            ModelInternals::shareStartTime(st, SlotTime::ofTime(times[i]), m_startTexts.textOf(times[i]));
        else
            ModelInternals::shareStartTime(st, SlotTime::off(), m_startTexts.off());
        // The pointer shares ownership of the table's block, so the row outlives the loader's own
        // hold on the table.
        ModelInternals::addWithKey(*sts, "STT", st.StartTimeID(), m_startTimes->item(st));
    }
    return sts;
}

std::shared_ptr<Programs> Loader::LoadPrograms(const cController& controller)
{
    if (!m_programs) {
        if (auto ahead = m_programsAhead.take()) {
            m_programs = std::move(ahead->programs);
            m_events = std::move(ahead->events);
        } else {
            m_programs = readPrograms(m_cn, m_progress);
        }
        if (auto ahead = m_runTimesAhead.take())
            m_runTimes = std::move(ahead);
        else
            m_runTimes = readRunTimes(m_cn, m_progress);
        // Still unset when the programs came through m_cn, since only the read-ahead delivers both
        // tables together.
        if (!m_events) m_events = readEvents(m_cn, m_progress);
    }
    auto programs = made<Programs>();
    // Throws if the table or one of this controller's rows could not be read; a controller without
    // programs gives an empty span and so an empty collection.
    const auto programRows = m_programs->of(controller.ControllerID());
    programs->reserve(static_cast<qsizetype>(programRows.size()));
    for (const ProgramRow& p : programRows) {
        // Run times are numbered 1, 2, 3... in the order of their stored numbers; the stored number
        // only orders them.
        auto runTimes = made<RunTimes>();
        const std::span<cRunTime> runTimeRows = m_runTimes->of(p.id);
        runTimes->reserve(static_cast<qsizetype>(runTimeRows.size()));
        for (size_t i = 0; i < runTimeRows.size(); ++i) {
            // Stored numbers 2, 5 and 9 become 1, 2 and 3; equal numbers keep their ID order
            // because the sort by owner is stable.
            runTimeRows[i].setLocalID(static_cast<qint32>(i + 1));
            ModelInternals::addWithKey(*runTimes, "RUN", runTimeRows[i].RunTimeID(), m_runTimes->item(runTimeRows[i]));
        }

        // Run times, start times and events are asked for in this order, and each request throws
        // on an unreadable row, so the order decides which table's error is raised when several
        // have one.
        auto startTimes = LoadStartTimes(p.id);

        // A program's events are those whose ProgramLocalID holds its ProgramID.
        auto events = made<Events>();
        const auto eventRows = m_events->of(p.id);
        events->reserve(static_cast<qsizetype>(eventRows.size()));
        for (const EventRow& e : eventRows) {
            // Events are copied into a record, not shared with the table's block as run times and
            // start times are.
            ModelInternals::EventRecord r;
            r.eventID = e.id;
            r.localID = e.localID;
            r.startTimeID = e.startTimeID;
            r.stationID = e.stationID;
            r.programLocalID = e.programLocalID;
            r.eventDate = e.eventDate;
            r.startTime = e.startTime;
            r.duration = e.duration;
            r.waterFlowFactor = e.waterFlowFactor;
            ModelInternals::fileEvent(*events, r);
        }

        // days[0] comes from the Sunday column and days[6] from the sixth column after it.
        programs->Add(p.id, p.localID, p.controllerID, p.weekday, p.everyOtherDay, p.interval, p.days[0], p.days[1],
                      p.days[2], p.days[3], p.days[4], p.days[5], p.days[6], p.odd, p.even, p.intervalDays, p.firstDate,
                      p.modified, std::move(startTimes), std::move(runTimes), std::move(events));
    }
    return programs;
}

} // namespace zam::opening
