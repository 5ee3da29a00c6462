/*
 * Rebuilds the current day's predicted irrigation events for the whole system, saves them as
 * history and writes a text report of the same data. SaveHistory drives the sequence, and the
 * steps hand their results on through the shared model rather than through return values: events
 * and predicted start times are put into it first, then the store and the report read them. The
 * order of the calls therefore matters. The report can be written by WriteDetailFile alone, but it
 * shows whatever events the model holds at that moment.
 */
#include "sync/HistoryMgr.h"

#include "core/AppServices.h"
#include "core/GlobalValues.h"
#include "core/PrivateFile.h"
#include "core/TextProvider.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QDir>
#include <QFileInfo>

namespace zamo {

namespace {

QString number(double v)
{
    // Default formatting keeps six significant digits and drops trailing zeros: 12.50 gives
    // "12.5", 1234567 gives "1.23457e+06".
    return QString::number(v);
}

} // namespace

void DatabaseHistoryStore::SaveHistoricalEvents(zam::cSystem& system)
{
    system.SaveHistoricalEvents(zam::ProgramFolder::file(QStringLiteral("Data/DareV.mdb")));
}

HistoryMgr::HistoryMgr(const HistoryPorts& ports) : m_ports(ports)
{}

QString HistoryMgr::T(int number) const
{
    return m_ports.texts->text(number);
}

// The clock port is optional; without one the system time is used. The time of day is cut off, so
// callers work with a whole day.
zam::DateTime HistoryMgr::currentDay() const
{
    return (m_ports.clock ? m_ports.clock->now() : zam::DateTime::now()).datePart();
}

void HistoryMgr::IncludeAllControllers()
{
    // Sites too: what a verification set-up left out must not be missing from the day's history.
    zam::PredictedDays::includeEverything(*m_ports.system);
}

void HistoryMgr::ClearAllProgramEvents()
{
    for (const auto& c : *m_ports.system->Controllers())
        for (const auto& p : *c->Programs()) p->ClearExistingEvents();
}

void HistoryMgr::SetAllPredictedStartTimes()
{
    need(m_ports.verFunctions, "HistoryMgr")
        .SetAllPredictedStartTimes(m_ports.system->Controllers(), zam::PredictedStartsRequest{});
}

void HistoryMgr::SaveHistory()
{
    try {
        // Checked before the first step because the helpers dereference the system directly.
        // Raising inside the try gives this error the same prefix as the others.
        if (!m_ports.system) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("HistoryMgr"));
        IncludeAllControllers();
        ClearAllProgramEvents();
        // The same manager is handed to Verify below, so entries from an earlier verification are
        // emptied first.
        need(m_ports.verifyMgr, "HistoryMgr").ClearViolationDics();
        const zam::DateTime today = currentDay();
        // Today's events built, no violation recorded.
        QString violations;
        // The violations text is not read afterwards; what counts is the events this call leaves
        // on the programs.
        need(m_ports.verFunctions, "HistoryMgr")
            .Verify(m_ports.system,
                    {.start = today, .scope = zam::VerifyScope::PredictionOnly, .manager = m_ports.verifyMgr},
                    violations);
        // Must precede WriteDetailFile, which prints the predicted start of each event's start
        // time.
        SetAllPredictedStartTimes();
        m_store->SaveHistoricalEvents(*m_ports.system);
        // Runs last, so a failure here is reported although the history has already gone to the
        // store.
        WriteDetailFile();
    } catch (const zam::ZamError& e) {
        throw e.prefixed(QStringLiteral("Error in Saving History: "));
    }
}

// Turns a text into a single file name: separators, colons, control and format characters become
// dashes, so "3/14/2025" gives "3-14-2025". Only a leading dot is replaced, which is enough: ".."
// becomes "-.". Empty text gives "-".
QString HistoryMgr::safeFileStem(const QString& text)
{
    QString out;
    for (const QChar ch : text) {
        const bool bad = ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':') ||
                         ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format;
        out += bad ? QLatin1Char('-') : ch;
    }
    // Never "." or ".." or a hidden name.
    while (out.startsWith(QLatin1Char('.'))) out.replace(0, 1, QLatin1Char('-'));
    return out.isEmpty() ? QStringLiteral("-") : out;
}

QString HistoryMgr::detailFilePath(zam::DateTime day)
{
    // The long date follows the regional settings, so its characters can't be predicted and it has
    // to pass through safeFileStem.
    const QString longDate = zam::Regional::locale().toString(day.toQDateTime().date(), QLocale::LongFormat);
    return zam::ProgramFolder::file(QStringLiteral("Detail/") + safeFileStem(longDate) + QStringLiteral(".txt"));
}

// Builds the report in two parts: the settings of controllers and stations, then the predicted
// events by controller and program. The byID results are used directly, so each controller's site
// and each event's station and start time must be in the model.
QString HistoryMgr::detailText(zam::DateTime today)
{
    const auto& texts = *m_ports.texts;
    auto& system = *m_ports.system;
    const QString date = zam::Regional::shortDate(today);
    QStringList lines;
    lines << QString() << T(976) + date << QString();
    for (const auto& c : *system.Controllers()) {
        auto site = system.Sites()->byID(c->LocationID());
        lines << QString();
        lines << QLatin1Char('(') + GlobalValues::FormatID2(c->LocalID()) + QLatin1Char(')') + c->ControllerName() +
                     QStringLiteral(" (") + GlobalValues::FormatID2(site->LocalID()) + QLatin1Char(')') +
                     site->SiteName() + T(988) + QString::number(c->SeasonAdjust()) + T(989) +
                     QString::number(c->ValveDelay()) + T(990) + number(c->WaterFlowSingle()) +
                     GlobalValues::GetFlowUnitName(texts, c->WaterFlowUnits());
        for (const auto& s : *c->Stations()) {
            // A station without a unit is taken as the first unit (and keeps it).
            if (s->WaterFlowUnits() == 0) s->setWaterFlowUnits(1);
            // Station units count from 1 and the name lookup from 0, so unit 1 asks for name 0. An
            // unset 0 would ask for -1, hence the replacement above.
            lines << QLatin1Char('(') + GlobalValues::FormatID2(s->LocalID()) + QLatin1Char(')') + s->StationName() +
                         T(981) + QString::number(s->CycleTime()) + T(980) + QString::number(s->SoakTime()) + T(982) +
                         number(s->WaterFlow()) + GlobalValues::GetFlowUnitName(texts, s->WaterFlowUnits() - 1);
        }
    }
    lines << QString() << QString() << T(991) + date << QString();
    for (const auto& c : *system.Controllers()) {
        auto site = system.Sites()->byID(c->LocationID());
        lines << QString();
        lines << T(977) + c->ControllerName() + T(978) + site->SiteName();
        for (const auto& p : *c->Programs()) {
            if (!p->Events_prg()) continue;
            for (const auto& e : *p->Events_prg()) {
                const qint32 seconds = e->Duration();
                const QString hours = QString::number(seconds / 3600);
                // Minutes are padded to two digits and leftover seconds dropped: 3725 seconds
                // print as "1:02".
                const QString minutes = QStringLiteral("%1").arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'));
                // Uses the full seconds, not the printed time: 3725 seconds at a factor of 2 give
                // 124.167.
                const double flow = double(seconds) / 60.0 * double(e->WaterFlowFactor());
                lines << T(984) + GlobalValues::GetProgramName(texts, e->ProgramLocalID() - 1) + T(979) +
                             c->Stations()->byID(e->StationID())->StationName() + T(985) +
                             p->StartTimes()->byID(e->StartTimeID())->PredictedStart() + T(986) + hours +
                             QLatin1Char(':') + minutes + T(987) + number(flow);
            }
        }
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void HistoryMgr::WriteDetailFile()
{
    try {
        const zam::DateTime today = currentDay();
        const QString path = detailFilePath(today);
        const QString folder = QFileInfo(path).absolutePath();
        QString reason;
        if (!PrivateFile::ensureFolder(folder, &reason))
            zam::raise(76, QStringLiteral("HistoryMgr"),
                       QStringLiteral("Path not found: '%1': %2").arg(QDir::toNativeSeparators(folder), reason));
        // The text is complete before the file is touched, so an error while building it leaves
        // the day's earlier report in place.
        const QString text = detailText(today);
        // Each day keeps the file of its last automatic synchronization: written whole through a
        // temporary renamed into place, never through a link planted at its name.
        if (!PrivateFile::replaceAtomically(path, text.toUtf8(), &reason))
            zam::raise(75, QStringLiteral("HistoryMgr"),
                       QStringLiteral("Path/File access error: '%1': %2").arg(QDir::toNativeSeparators(path), reason));
    } catch (const zam::ZamError& e) {
        throw e.prefixed(QStringLiteral("Error in Saving Detail File: "));
    }
}

} // namespace zamo
