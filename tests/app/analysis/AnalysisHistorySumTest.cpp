// The Analysis screen's sums of the stored history, day by day, against a plain reference: every
// row handed out by the store's visit and added to its day by the counting rules of the history
// (a summary row's water as stored, a detail row's by its own controller's station). The network has
// more controllers than the store reads by index one by one, so the whole network is read in one
// pass and a site or a controller through the index; the rows mix detail and summary rows across
// the age at which station 0 begins to mean a summary, stations gone, stations with no rule, far
// station IDs and a controller that is no longer in the network. The sums must be the reference's
// to the last bit: the same rows added in the same order.
#include "AnalysisNetworkTest.h"
#include "DbConnection.h"
#include "OverviewNetwork.h"
#include "ScriptedBoxes.h"
#include "analysis/AnalysisData.h"

#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/WaterAmount.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unordered_map>

using namespace zamo::analysis;
using zam::DateTime;

namespace {

DateTime d(int y, int m, int day, int h = 0, int min = 0)
{
    return DateTime::fromParts(y, m, day, h, min);
}

const DateTime kToday = d(2025, 6, 10);
// A station ID far from every other of its controller.
constexpr qint32 kFarStation = 1000000;

// The reference: the day sums as the rows come from HistoryRange::visit.
std::vector<double> referenceSums(const zam::cSystem& system, const QString& path,
                                  const std::vector<qint32>& controllers, DateTime first, DateTime last, bool time)
{
    const qint64 n = DateTime::dayDiff(first, last) + 1;
    std::vector<double> values(size_t(n), 0.0);
    const DateTime end = std::min(last.addDays(1), kToday);
    if (first >= end || controllers.empty()) return values;
    const qint64 summaryBefore = kToday.dayNumber() - 31;
    const qint64 summaryAfter = kToday.dayNumber() + 31;
    std::unordered_map<qint64, zam::FlowBasis> bases;
    zam::HistoryRange::visit(path, controllers, first, end, [&](const zam::HistoricalEvent& row) {
        const qint64 i = row.StartTime().dayNumber() - first.dayNumber();
        if (i < 0 || i >= n) return;
        double add = 0.0;
        if (time) {
            add = row.Duration() / 60.0;
        } else {
            const qint64 eventDay = row.EventDate().dayNumber();
            if (row.StationID() == 0 && (eventDay < summaryBefore || eventDay > summaryAfter)) {
                add = row.WaterFlow();
            } else {
                const qint64 key = (qint64(row.ControllerID()) << 32) | quint32(row.StationID());
                auto basis = bases.find(key);
                if (basis == bases.end()) {
                    zam::FlowBasis b = zam::FlowBasis::PerMinute;
                    const auto controller = system.Controllers()->byID(row.ControllerID());
                    if (const auto station = controller->Stations()->findByID(row.StationID()))
                        b = zam::StationFlowBasis(station->WaterFlowUnits()).value_or(zam::FlowBasis::PerMinute);
                    basis = bases.emplace(key, b).first;
                }
                add = zam::WaterAmount(row.Duration(), row.WaterFlow(), basis->second);
            }
        }
        values[size_t(i)] += add;
    });
    return values;
}

class AnalysisHistorySumTest : public zamtest::AnalysisNetworkTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AnalysisNetworkTest::SetUp());
        // The reference's history ends where the data's does: before the ground's today.
        ASSERT_EQ(clock->now().dayNumber(), kToday.dayNumber());
        // Lawn's stations: 1 per minute, 2 per hour, 3 no rule (as the ground has them), 4 per hour (code 0).
        net.con(101)->Stations()->byID(4)->setWaterFlowUnits(0);
        // A fourth site of 36 controllers of 3 stations, their units in turn per minute, per hour, none.
        net.site(30, 4, QStringLiteral("West"));
        net.hub(400, 30);
        for (qint32 k = 0; k < 36; ++k) {
            auto c = net.controller(500 + k, 30, 2 + k, zam::eVoskController, QStringLiteral("W%1").arg(k), 3);
            const qint32 codes[] = {1, 2, 3};
            qint32 next = k;
            for (const auto& st : *c->Stations()) st->setWaterFlowUnits(codes[next++ % 3]);
        }
        data = std::make_unique<AnalysisData>(AnalysisNetwork{*net.system, prediction, *verifyMgr, notifier},
                                              AnalysisData::Seams{m_path, clock});
        storeRows();
    }

    // About 3,000 rows: for each day from 45 days before today to today, details of several
    // controllers and stations at odd flows and durations, summary rows around the age boundary,
    // a few stray rows, in an interleaved order.
    void storeRows()
    {
        zam::db::Connection cn(m_path, QStringLiteral("test"));
        zam::db::Transaction tx(cn);
        zam::db::Statement ins(
            cn, QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, "
                               "StartTime, Duration, WaterFlow, EventDate) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        std::uint32_t seed = 12345;
        const auto draw = [&seed](std::uint32_t below) {
            seed = seed * 1664525u + 1013904223u;
            return qint32((seed >> 8) % below);
        };
        const auto add = [&](qint32 controller, qint32 station, DateTime start, qint32 duration, qint32 flow,
                             DateTime eventDay) {
            ins.bind(0, controller).bind(1, station).bind(2, station == 0 ? 0 : 1 + draw(4));
            ins.bind(3, start.value()).bind(4, duration).bind(5, flow).bind(6, eventDay.value()).exec();
        };
        std::vector<std::pair<qint32, std::vector<qint32>>> stations; // of every controller with stations
        for (const auto& c : *net.system->Controllers()) {
            std::vector<qint32> ids;
            for (const auto& st : *c->Stations()) ids.push_back(st->StationID());
            if (!ids.empty()) stations.emplace_back(c->ControllerID(), ids);
        }
        for (qint64 back = 45; back >= 0; --back) {
            const DateTime day = kToday.addDays(-back);
            for (int k = 0; k < 60; ++k) {
                const auto& [controller, ids] = stations[size_t(draw(qint32(stations.size())))];
                const DateTime start = day.addSeconds(draw(86400));
                add(controller, ids[size_t(draw(qint32(ids.size())))], start, 1 + draw(5400), 1 + draw(997), day);
            }
            // Station 0 on either side of the age boundary: a summary 32 days back and beyond,
            // a detail row counted by the flow from 31 days back on.
            for (const qint32 controller : {101, 502, 70001, 535})
                add(controller, 0, day.addSeconds(400 * 60 + draw(60)), 30000 + draw(20000), 1000 + draw(9000), day);
            // Stations gone, a far station, a controller gone, rows of today and a row whose
            // event date lies ahead of its start by the age boundary.
            add(101, 99, day.addSeconds(draw(86400)), 1 + draw(3000), 1 + draw(300), day);
            add(102, kFarStation, day.addSeconds(draw(86400)), 1 + draw(3000), 1 + draw(300), day);
            add(9999, 1, day.addSeconds(draw(86400)), 1 + draw(3000), 1 + draw(300), day);
            add(510, 0, day.addSeconds(draw(86400)), 1 + draw(3000), 1 + draw(300), kToday.addDays(31 + (back % 3)));
        }
        tx.commit();
    }

    std::vector<qint32> controllersOf(const AnalysisFilter& filter) const
    {
        std::vector<qint32> ids;
        for (const auto& c : *net.system->Controllers()) {
            if (filter.site != 0 && c->LocationID() != filter.site) continue;
            if (filter.controller != 0 && c->ControllerID() != filter.controller) continue;
            ids.push_back(c->ControllerID());
        }
        return ids;
    }

    EnginePrediction prediction{verFunctions, net.system, verifyMgr};
    std::unique_ptr<AnalysisData> data;
};

TEST_F(AnalysisHistorySumTest, everyDaysSum_isTheReferencesToTheLastBit_forEveryFilterAndEvaluation)
{
    struct Case {
        AnalysisFilter filter;
        EvalTypes evalType;
        TimeUnits unitChoice;
    };
    const Case cases[] = {
        {{0, 0}, eWaterFlow, eHours},                                     // the whole network: one pass
        {{0, 0}, eTime, eMinutes},         {{30, 0}, eWaterFlow, eHours}, // 37 controllers of one site: one pass
        {{10, 0}, eWaterFlow, eHours},                                    // a few: by the index
        {{10, 0}, eTime, eMinutes},        {{10, 101}, eWaterFlow, eHours},
        {{20, 70001}, eWaterFlow, eHours}, {{30, 510}, eWaterFlow, eHours},
    };
    const DateTime first = kToday.addDays(-45);
    const DateTime last = kToday.addDays(-1);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("site %1 controller %2 type %3")
                         .arg(c.filter.site)
                         .arg(c.filter.controller)
                         .arg(qToUnderlying(c.evalType))
                         .toStdString());
        const DayValues v = data->BuildArray(c.evalType, c.unitChoice, first, last, c.filter).values;
        const std::vector<double> expected =
            referenceSums(*net.system, m_path, controllersOf(c.filter), first, last, c.evalType == eTime);
        ASSERT_EQ(v.values.size(), expected.size());
        int daysWithWater = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(v.values[i], expected[i]) << "day " << i;
            if (expected[i] != 0.0) ++daysWithWater;
        }
        EXPECT_EQ(daysWithWater, 45); // every past day of the period holds rows of each choice
    }
    // Over the boundary of today: the days from today on hold no history.
    const DayValues around = data->BuildArray(eWaterFlow, eHours, kToday.addDays(-3), kToday.addDays(1), {}).values;
    const std::vector<double> expected =
        referenceSums(*net.system, m_path, controllersOf({}), kToday.addDays(-3), kToday.addDays(1), false);
    EXPECT_EQ(std::vector<double>(around.values.begin(), around.values.begin() + 3),
              std::vector<double>(expected.begin(), expected.begin() + 3));
}

// The read of the stored history counts the period's days read, whether the rows come in one pass of
// the whole network or controller by controller through the index, and ends with every day read.
// A stop asked for ends the read at its next look (the first row at the latest), the stop raised.
TEST_F(AnalysisHistorySumTest, theHistoryRead_countsTheDaysRead_andStopsWhenAsked)
{
    const DateTime first = kToday.addDays(-45);
    const DateTime last = kToday.addDays(-1);
    for (const AnalysisFilter& filter : {AnalysisFilter{0, 0}, AnalysisFilter{10, 0}}) {
        SCOPED_TRACE(filter.site);
        zam::WorkProgress progress;
        const PlotOutcome outcome = data->BuildArray(eWaterFlow, eHours, first, last, filter, &progress);
        EXPECT_EQ(outcome.failure, PlotFailure::None);
        // A period before today predicts nothing: the read is the work's last stage.
        EXPECT_EQ(progress.stage(), kHistoryStage);
        EXPECT_EQ(progress.total(), 45);
        EXPECT_EQ(progress.done(), 45);

        zam::WorkProgress stopped;
        stopped.cancel();
        try {
            data->BuildArray(eWaterFlow, eHours, first, last, filter, &stopped);
            ADD_FAILURE() << "the read went on after the stop";
        } catch (const zam::ZamError& e) {
            EXPECT_EQ(e.number(), zam::errCancelled);
        }
    }
}

} // namespace
