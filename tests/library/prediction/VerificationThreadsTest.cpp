// A verification split among threads by sites gives what one thread gives: the same violation
// lists, event trace bytes, violation records and flows of every controller and site, and the same
// marks in the manager's sets. Each network is built afresh and verified with 1, 3 and 8 threads.
#include "TestErrors.h"
#include "VerFunctionsInternals.h"
#include "VerificationNetwork.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using namespace zam;
using namespace vnet;

namespace {

const QString kTrace = QStringLiteral("Analysis.DAT");

// Sites of several controllers each, the controllers listed round the sites (not site by site), with
// events the seed places: some begin the day before and run into it, some run past its end, and
// flows overlap enough to pass the controllers' and sites' limits. Every third controller has a
// window of its own, every site a daily window; the system has a daily window; one controller has
// no model (its flow counts, it is never checked).
void randomNetwork(Network& net, int sites, int controllersPerSite, int days, unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Network::window(net.system->NonWaterBlocks(), 1, eSystemType, 1, at(0, 5, 30), at(0, 5, 50), 1 /* daily */);
    std::vector<std::shared_ptr<cSite>> siteList;
    for (int s = 0; s < sites; ++s) {
        const qint32 sitEID = 10 + s;
        siteList.push_back(net.site(sitEID, s + 1, QStringLiteral("Site %1").arg(s + 1), 25 + 5 * s));
        Network::window(siteList.back()->NonWaterBlocks(), 100 + s, eLocationType, sitEID, at(0, 13 + s % 5, 0),
                        at(0, 13 + s % 5, 20), 1);
    }
    qint32 eventID = 1;
    for (int k = 0; k < controllersPerSite; ++k) {
        for (int s = 0; s < sites; ++s) {
            const qint32 id = 1000 + 100 * s + k;
            const bool noModel = s == 1 && k == 0;
            auto c = net.controller(id, 10 + s, k + 1, QStringLiteral("Controller %1").arg(id), float(8 + k % 4),
                                    noModel ? eNoController : eVoskController);
            if (k % 3 == 0)
                Network::window(c->NonWaterBlocks(), 1000 + id, eControllerType, id, at(0, 7 + k % 4, 15),
                                at(0, 7 + k % 4, 45), k % 2);
            for (int d = -1; d < days + 1; ++d) {
                const int count = pick(4, 14);
                for (int e = 0; e < count; ++e) {
                    const DateTime start = at(d, pick(0, 23), pick(0, 59), pick(0, 1) * pick(0, 59));
                    net.event(c, eventID++, start, 60 * pick(1, 150) + pick(0, 1) * 30, pick(1, 9), pick(1, 12));
                }
            }
        }
    }
}

// What a verification leaves behind, as text to compare.
struct Outcome {
    QStringList lists;
    QByteArray trace;
    QStringList entities; // each controller's and site's records and flow, in the collections' order
    QStringList marks;    // the manager's six sets
    int error = 0;
    size_t groups = 0;
};

QString entityText(VerifiableEntity& e)
{
    return QStringLiteral("flow %1 running %2 open %3/%4\n%5")
        .arg(e.SimFlow())
        .arg(e.IsRunning())
        .arg(e.FlowViolation())
        .arg(e.WindowViolation())
        .arg(e.Violations());
}

QString setText(const ViolationDictionaryPtr& d)
{
    QStringList ids;
    if (!d) return QStringLiteral("none");
    for (const auto& [id, value] : *d) ids << QString::number(id) + QLatin1Char('=') + QString::number(value);
    return ids.join(QLatin1Char(' '));
}

std::string text(const QStringList& list)
{
    return list.join(QStringLiteral("\n--\n")).toStdString();
}

struct Case {
    const char* name;
    std::function<void(Network&)> build;
    int calls = 1;         // one-day calls, one a day from the first day
    qint64 traceLimit = 0; // 0: the engine's own
    bool split = true;     // whether more than one thread splits the run
    int error = 0;         // the error every run raises
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

Outcome verifyWith(const Case& c, unsigned threads)
{
    QFile::remove(ProgramFolder::file(kTrace));
    Outcome out;
    {
        Network net;
        c.build(net);
        net.engine.setThreadCount(threads);
        VerFunctionsInternals::setParallelMinimum(net.engine, 1);
        // Pieces of a few lines, so the trace's pieces meet within minutes and the cut falls inside one.
        VerFunctionsInternals::setTraceLinesPerPiece(net.engine, 37);
        if (c.traceLimit > 0) VerFunctionsInternals::setAnalysisLimit(net.engine, c.traceLimit);
        for (int d = 0; d < c.calls && out.error == 0; ++d) {
            QString list;
            out.error = zamtest::errorOf([&] { net.verify(day(d), list); });
            out.lists << list;
            out.groups = std::max(out.groups, VerFunctionsInternals::lastGroupCount(net.engine));
        }
        for (const auto& controller : *net.system->Controllers()) out.entities << entityText(*controller);
        for (const auto& site : *net.system->Sites()) out.entities << entityText(*site);
        const auto m = net.manager ? net.manager : std::make_shared<CVerifyMgr>();
        for (const auto& d : {m->FlowViolationsByController(), m->FlowViolationsBySite(), m->FlowViolationsBySystem(),
                              m->NWWViolationsByController(), m->NWWViolationsBySite(), m->NWWViolationsBySystem()})
            out.marks << setText(d);
    } // the engine is gone: its trace is complete in the file
    QFile trace(ProgramFolder::file(kTrace));
    if (trace.open(QIODevice::ReadOnly)) out.trace = trace.readAll();
    return out;
}

const Case kCases[] = {
    {"smallMaximalDay", [](Network& net) { randomNetwork(net, 6, 8, 1, 7); }},
    {"monthOfSeveralSites", [](Network& net) { randomNetwork(net, 4, 5, 31, 11); }, 31},
    // A lone site is split by its controllers: the site itself is replayed from their sums.
    {"monthOfOneSite", [](Network& net) { randomNetwork(net, 1, 9, 31, 37); }, 31},
    {"oneSiteTraceCutMidMinute", [](Network& net) { randomNetwork(net, 1, 16, 1, 43); }, 1, 15000},
    {"oneSiteOfOneController_staysOnOneThread", [](Network& net) { randomNetwork(net, 1, 1, 6, 47); }, 6, 0, false},
    {"oneSiteWhoseFlowCanOverflow_staysOnOneThread",
     [](Network& net) {
         // Every controller's own flow fits; the site's sum of them does not.
         randomNetwork(net, 1, 4, 1, 53);
         for (qint64 k = 0; k < 3; ++k)
             net.event(net.system->Controllers()->Item(IndexKey(k + 1)), 810000 + qint32(k), at(0, 12, 0), 3600,
                       (1 << 30) - 100);
     },
     1, 0, false, errOverflow},
    {"traceCutMidMinute", [](Network& net) { randomNetwork(net, 5, 6, 1, 13); }, 1, 20000},
    {"systemSiteAndControllerWindows",
     [](Network& net) {
         // Windows of every kind and repetition, in the collections that hold them and in others.
         randomNetwork(net, 3, 4, 2, 17);
         Network::window(net.system->NonWaterBlocks(), 2, eLocationType, 11, at(0, 9, 0), at(0, 11, 0));
         Network::window(net.system->NonWaterBlocks(), 3, eControllerType, 1002, at(0, 22, 0), at(1, 1, 0), 2);
         Network::window(net.system->Sites()->Item(IndexKey(qint64(1)))->NonWaterBlocks(), 4, eSystemType, 1,
                         at(0, 16, 0), at(0, 16, 30), 1);
     },
     2},
    {"noManager_staysOnOneThread",
     [](Network& net) {
         randomNetwork(net, 3, 3, 1, 19);
         net.manager = nullptr;
     },
     1, 0, false, errObjectNotSet},
    {"aSetOfTheManagerMissing_staysOnOneThread",
     [](Network& net) {
         randomNetwork(net, 3, 3, 1, 23);
         net.manager->setFlowViolationsBySite(nullptr);
     },
     1, 0, false, errObjectNotSet},
    {"aControllerWhoseSiteIsMissing_staysOnOneThread",
     [](Network& net) {
         randomNetwork(net, 3, 3, 1, 29);
         auto c = net.controller(77, 99, 1, QStringLiteral("Orphan"), 5.0f);
         net.event(c, 900000, at(0, 6, 0), 600, 3);
     },
     1, 0, false, errElementNotFound},
    {"flowsThatCanOverflow_stayOnOneThread",
     [](Network& net) {
         randomNetwork(net, 3, 3, 1, 31);
         auto c = net.system->Controllers()->Item(IndexKey(qint64(1)));
         for (int k = 0; k < 3; ++k) net.event(c, 800000 + k, at(0, 12, k), 3600, 1 << 30);
     },
     1, 0, false, errOverflow},
};

class VerificationThreads : public ::testing::TestWithParam<Case> {};

TEST_P(VerificationThreads, everyThreadCount_leavesWhatOneThreadLeaves)
{
    const Case& c = GetParam();
    const Outcome one = verifyWith(c, 1);
    // (0 groups: the run ended before its replay was built)
    EXPECT_LE(one.groups, 1u);
    EXPECT_EQ(one.error, c.error);
    if (c.error == 0) {
        // The networks are made to have something to compare: violations, marks and trace lines.
        EXPECT_TRUE(one.lists.back().contains(QStringLiteral("Maximum Flow")));
        EXPECT_TRUE(one.lists.back().contains(QStringLiteral("Non Water Window")));
        EXPECT_GT(one.trace.count('\n'), 100);
    }
    if (c.traceLimit > 0) {
        EXPECT_TRUE(one.trace.contains("[Trace cut]"));
    }
    for (const unsigned threads : {3u, 8u}) {
        SCOPED_TRACE(threads);
        const Outcome many = verifyWith(c, threads);
        if (c.split) {
            EXPECT_GT(many.groups, 1u) << "the run was not split";
            EXPECT_LE(many.groups, threads);
        } else {
            EXPECT_LE(many.groups, 1u);
        }
        EXPECT_EQ(many.error, one.error);
        EXPECT_EQ(text(many.lists), text(one.lists));
        EXPECT_EQ(text(many.entities), text(one.entities));
        EXPECT_EQ(text(many.marks), text(one.marks));
        ASSERT_EQ(many.trace.size(), one.trace.size());
        EXPECT_TRUE(many.trace == one.trace);
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, VerificationThreads, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An engine keeps a small run's arrays for its next run. Days verified one after the other on one
// engine, larger and smaller days in turn, leave what a fresh engine for each day leaves: the same
// lists, records and marks, and the trace of each day in turn.
TEST(VerificationRuns, daysOnOneEngine_leaveWhatAFreshEngineEachDayLeaves)
{
    const auto build = [](Network& net) {
        randomNetwork(net, 2, 6, 6, 41);
        // The second day of a controller holds many more events than the others.
        auto c = net.system->Controllers()->Item(IndexKey(qint64(1)));
        for (int k = 0; k < 300; ++k) net.event(c, 700000 + k, at(1, k % 24, k % 60), 60 * (1 + k % 40), 2);
    };
    const auto run = [&](bool freshEachDay) {
        QFile::remove(ProgramFolder::file(kTrace));
        Outcome out;
        Network net;
        build(net);
        std::optional<cVerFunctions> engine;
        // The engine ends, its trace complete in the file, which is then read and removed.
        const auto endEngine = [&] {
            engine.reset();
            QFile trace(ProgramFolder::file(kTrace));
            if (trace.open(QIODevice::ReadOnly)) out.trace += trace.readAll();
            trace.remove();
        };
        for (int d = 0; d < 6; ++d) {
            if (freshEachDay && engine) endEngine();
            if (!engine) engine.emplace().setThreadCount(1);
            QString list;
            EXPECT_EQ(zamtest::errorOf([&] {
                          engine->Verify(net.system, day(d), list, 24, QStringLiteral("NONE"), 0, net.manager);
                      }),
                      0);
            out.lists << list;
        }
        endEngine();
        for (const auto& controller : *net.system->Controllers()) out.entities << entityText(*controller);
        for (const auto& site : *net.system->Sites()) out.entities << entityText(*site);
        for (const auto& d : {net.manager->FlowViolationsByController(), net.manager->FlowViolationsBySite(),
                              net.manager->NWWViolationsByController(), net.manager->NWWViolationsBySite()})
            out.marks << setText(d);
        return out;
    };
    const Outcome fresh = run(true);
    const Outcome kept = run(false);
    EXPECT_TRUE(fresh.lists.back().contains(QStringLiteral("Maximum Flow")));
    EXPECT_GT(fresh.trace.count('\n'), 600);
    EXPECT_EQ(text(kept.lists), text(fresh.lists));
    EXPECT_EQ(text(kept.entities), text(fresh.entities));
    EXPECT_EQ(text(kept.marks), text(fresh.marks));
    ASSERT_EQ(kept.trace.size(), fresh.trace.size());
    EXPECT_TRUE(kept.trace == fresh.trace);
}

// Verify returns with its trace handed to the writer, which writes it beside the next call: days
// verified one after the other without waiting leave the trace of days each waited for, complete
// in the file once waitForTrace returns (the engine's end then adds nothing). A lone site's days
// split by controllers (their trace made while the list is) and several sites' days.
TEST(VerificationRuns, daysNotWaitedFor_leaveTheTraceOfDaysWaitedFor)
{
    for (const int sites : {1, 4}) {
        SCOPED_TRACE(sites);
        const auto run = [sites](bool waitEachDay) {
            QFile::remove(ProgramFolder::file(kTrace));
            QByteArray waited;
            {
                Network net;
                randomNetwork(net, sites, 9, 8, 59);
                net.engine.setThreadCount(8);
                VerFunctionsInternals::setParallelMinimum(net.engine, 1);
                VerFunctionsInternals::setTraceLinesPerPiece(net.engine, 37);
                for (int d = 0; d < 8; ++d) {
                    QString list;
                    if (waitEachDay)
                        net.verify(day(d), list);
                    else
                        net.engine.Verify(net.system, day(d), list, 24, QStringLiteral("NONE"), 0, net.manager);
                }
                EXPECT_GT(VerFunctionsInternals::lastGroupCount(net.engine), 1u);
                net.engine.waitForTrace();
                QFile trace(ProgramFolder::file(kTrace));
                if (trace.open(QIODevice::ReadOnly)) waited = trace.readAll();
            }
            QFile trace(ProgramFolder::file(kTrace));
            EXPECT_TRUE(trace.open(QIODevice::ReadOnly));
            EXPECT_TRUE(trace.readAll() == waited) << "the engine's end changed the trace";
            return waited;
        };
        const QByteArray eachDay = run(true);
        const QByteArray atTheEnd = run(false);
        EXPECT_GT(eachDay.count('\n'), 1000);
        ASSERT_EQ(atTheEnd.size(), eachDay.size());
        EXPECT_TRUE(atTheEnd == eachDay);
    }
}

} // namespace
