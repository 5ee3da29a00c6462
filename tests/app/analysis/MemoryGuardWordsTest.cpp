// The memory guard's refusal in the words of the screen in front: what the user can make smaller
// there. The guard is made to refuse every day with an event (one byte available); Lawn waters every
// day. The Overview asks for a shorter period or fewer devices ticked, the Analysis screen for a
// shorter period or one site or controller, the verification for fewer days or controllers; none
// shows the engine's own English words, which speak of verifying everywhere.
#include "EngineServices.h"
#include "OverviewNetwork.h"
#include "PredictedStartTimes.h"
#include "RecordingOverviewView.h"
#include "ScriptedBoxes.h"
#include "WateringIntoAWindow.h"
#include "analysis/AnalysisMgr.h"
#include "overview/OverMgr.h"
#include "overview/OverviewMonth.h"
#include "verification/VerificationRunner.h"

#include "core/AppServices.h"
#include "core/BusyState.h"
#include "core/LongWork.h"
#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "mainwindow/Operations.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using zam::DateTime;

namespace {

// The verification's windows, which this test does not look at.
struct NoVerificationWindows : zamo::verification::VerificationView {
    void askReminder() override {}
    void beginWait() override {}
    void endWait() override {}
    void letScreensRepaint() override {}
    void showResults(zamo::verification::RunResult, bool) override {}
    void showStatusWindow(const std::shared_ptr<zam::cSystem>&) override {}
};

struct NoAnalysisView : zamo::analysis::AnalysisView {
    void showPeriod(DateTime, DateTime) override {}
    void showEvaluationType(zamo::analysis::EvalTypes) override {}
    void showSites(const std::vector<zamo::analysis::ListEntry>&, int) override {}
    void showControllers(const std::vector<zamo::analysis::ListEntry>&, int) override {}
    void showUnits(const zamo::analysis::UnitGroup&, int) override {}
    void showPlot(const zamo::analysis::DayValues&) override {}
};

struct MemoryGuardWords : ::testing::Test {
    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::FixedClock> clock = std::make_shared<zam::FixedClock>(DateTime::fromParts(2024, 5, 15, 9));
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    zamo::AppServices services;
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;

    MemoryGuardWords()
    {
        vertest::wateringIntoAWindow(net);
        zam::setClock(clock);
        zam::db::Schema::createTemplate(path);
        boxes = zamtest::makeEngineServices(services, net.system, clock, 0);
        services.verification->storeDaysToVerify(3);
        // Every day with an event is more than the guard lets in.
        zam::setAvailableMemoryForTesting(1);
    }
    ~MemoryGuardWords() override
    {
        zam::setAvailableMemoryForTesting(-1);
        zam::setClock(nullptr);
    }

    // The Overview's month of everything ticked: the refusal it raises to its screen's guard.
    QString overview()
    {
        zamtest::RecordingOverviewView window;
        zamo::overview::EnginePrediction prediction(*services.verFunctions, net.system, services.verifyMgr);
        zamo::DirectLongWork longWork;
        zamo::NetworkNotifier notifier;
        zamo::Operations ops;
        zamo::BusyState busy;
        zamo::overview::OverMgr mgr({*net.system, prediction, longWork, notifier, ops, busy},
                                    {services.texts.get(), nullptr, clock, [this] { return path; }}, window);
        mgr.open({zamo::Level::System, net.system->SystemID()}, false);
        mgr.setAllChecks(true);
        try {
            mgr.predict();
        } catch (const zam::ZamError& e) {
            EXPECT_EQ(e.number(), zam::errOutOfMemory);
            return e.description();
        }
        return QStringLiteral("(no refusal)");
    }

    // The Analysis screen's plot of today: the box it shows.
    QString analysis()
    {
        zamo::analysis::EnginePrediction prediction(*services.verFunctions, net.system, services.verifyMgr);
        zamo::Operations ops;
        zamo::SettingsMgr settings;
        NoAnalysisView view;
        zamo::analysis::AnalysisMgr mgr({{*net.system, prediction, *services.verifyMgr, *services.notifier},
                                         *services.longWork,
                                         ops,
                                         settings,
                                         *services.texts},
                                        {boxes.get(), clock, path, {}}, view);
        mgr.initialize(clock->now());
        boxes->expectBox(zamtest::BoxKind::Standard, 1473, zamo::MessageBoxes::Ok);
        mgr.AnalysisPlotData({}, zamo::analysis::PlotCause::Showing);
        return shownBox();
    }

    // The automatic verification of three days: the box it ends in.
    QString verification()
    {
        NoVerificationWindows windows;
        zamo::DirectLongWork longWork;
        const zamo::verification::VerificationRunnerPorts ports{
            services.system, services.verFunctions, services.verifyMgr, services.texts,        services.boxes,
            services.clock,  *services.busy,        services.window,    *services.verification};
        zamo::verification::VerificationRunner runner(ports, windows, longWork);
        boxes->expectBox(zamtest::BoxKind::Standard, 1474, zamo::MessageBoxes::Ok);
        runner.runIfDue(true);
        return shownBox();
    }

    QString shownBox()
    {
        boxes->verify();
        if (boxes->shown().empty()) return QStringLiteral("(no box)");
        EXPECT_EQ(boxes->shown().back().title, services.texts->text(1260));
        return boxes->shown().back().text;
    }
};

TEST_F(MemoryGuardWords, eachScreen_saysWhatCanBeMadeSmallerThere)
{
    struct Case {
        const char* screen;
        QString (MemoryGuardWords::*refuse)();
        int text;
        const char* names;
    };
    const Case cases[] = {
        {"overview", &MemoryGuardWords::overview, 1472, "tick fewer devices"},
        {"analysis", &MemoryGuardWords::analysis, 1473, "one site or controller"},
        {"verification", &MemoryGuardWords::verification, 1474, "Verify fewer days or fewer controllers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const QString words = (this->*c.refuse)();
        EXPECT_EQ(words, services.texts->text(c.text));
        EXPECT_TRUE(words.contains(QLatin1String(c.names))) << words.toStdString();
        EXPECT_FALSE(words.contains(QLatin1String("GB"))) << "the engine's own words: " << words.toStdString();
    }
}

} // namespace
