// The Programming screen's Verify command (by hand and automatic, on a pinned clock) and the routes
// of its print job by level and model, without widgets.

#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/ProgramCommands.h"
#include "programming/ProgramContent.h"

#include "core/BusyState.h"
#include "core/ResourceTexts.h"
#include "reports/RecordingSurface.h"

#include "zamcore/cStation.h"

#include <gtest/gtest.h>

using namespace zamo::programming;
using zamtest::BoxKind;
using zamo::MessageBoxes;

namespace {

struct Commands {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    zamo::BusyState busy;
    QStringList calls;
    bool formAnswers = false;
    zam::DateTime formStart = zam::DateTime::fromParts(2026, 4, 1, 6, 30, 0);
    int formDays = 3;
    std::unique_ptr<ProgramCommands> commands;

    Commands()
    {
        ProgramCommands::Seams s;
        s.system = [this] { return net.system.get(); };
        s.verifyMgr = [this] { return net.verify.get(); };
        s.texts = texts.get();
        s.boxes = &boxes;
        s.busy = &busy;
        s.now = [this] { return net.clock->now(); };
        s.daysToVerify = [] { return 7; };
        s.showVerifyForm = [this](zam::DateTime& start, int& days) {
            calls << "form";
            if (!formAnswers) return false;
            start = formStart;
            days = formDays;
            return true;
        };
        s.clearVerificationData = [this] { calls << "clear"; };
        s.runVerification = [this](zam::DateTime start, int days) {
            calls << QStringLiteral("run(%1,%2,%3)").arg(QString::number(start.value(), 'f', 6)).arg(days).arg(busy.held());
        };
        s.printControllerSheet = [this](zamo::PrinterSurface&, int model, qint32 id) {
            calls << QStringLiteral("controllerSheet(%1,%2)").arg(model).arg(id);
        };
        s.printDeviceSheet = [this](zamo::PrinterSurface&, int device, qint32 id) {
            calls << QStringLiteral("deviceSheet(%1,%2)").arg(device).arg(id);
        };
        commands = std::make_unique<ProgramCommands>(std::move(s));
    }
};

QString runOf(zam::DateTime start, int days)
{
    return QStringLiteral("run(%1,%2,1)").arg(QString::number(start.value(), 'f', 6)).arg(days);
}

} // namespace

TEST(ProgramCommands, verify_withoutStations_saysSoAndOpensNothing)
{
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        Commands c;
        for (const auto& controller : *c.net.system->Controllers()) controller->Stations()->clear();
        c.net.verify->setRunningAuto(automatic);
        c.boxes.expectBox(BoxKind::Standard, 614, MessageBoxes::Ok);
        c.commands->StartVerification();
        EXPECT_TRUE(c.calls.isEmpty());
        EXPECT_EQ(c.boxes.shown().back().title, "Verification Error");
        EXPECT_FALSE(c.busy.held());
    }
}

TEST(ProgramCommands, verify_byHand_cancelledOrRun_andAutomaticFromTodaysMidnight)
{
    Commands c;
    // Cancelled: nothing runs, nothing is kept.
    c.commands->StartVerification();
    EXPECT_EQ(c.calls, QStringList{"form"});
    EXPECT_EQ(c.commands->LastVerifyDays(), 0);

    // The set-up window's choice runs, with the busy state held.
    c.calls.clear();
    c.formAnswers = true;
    c.commands->StartVerification();
    EXPECT_EQ(c.calls, (QStringList{"form", runOf(c.formStart, 3)}));
    EXPECT_EQ(c.commands->LastVerifyStart(), c.formStart);
    EXPECT_EQ(c.commands->LastVerifyDays(), 3);

    // Automatic: no window, earlier results cleared, today at 00:00 for the configured days; the last
    // run by hand's days stay.
    c.calls.clear();
    c.net.verify->setRunningAuto(true);
    c.commands->StartVerification();
    const zam::DateTime midnight = zam::DateTime::fromParts(2026, 3, 3, 0, 0, 0);
    EXPECT_EQ(c.calls, (QStringList{"clear", runOf(midnight, 7)}));
    EXPECT_EQ(c.commands->LastVerifyStart(), midnight);
    EXPECT_EQ(c.commands->LastVerifyDays(), 3);
    EXPECT_FALSE(c.busy.held());
}

TEST(ProgramCommands, print_routesByLevelAndModel_with32BitIDs)
{
    const struct {
        int level;
        qint32 site, controller;
        const char* expected;
    } cases[] = {
        {kSystemLevel, 0, 0, "deviceSheet(0,1)"},
        {kSiteLevel, 10, 0, "deviceSheet(1,10)"},
        {kSiteLevel, 100000, 0, "deviceSheet(1,100000)"},
        {kControllerLevel, 10, 103, "controllerSheet(1,103)"},
        {kControllerLevel, 10, 102, "controllerSheet(2,102)"},
        {kControllerLevel, 20, 203, "controllerSheet(3,203)"},
        {kControllerLevel, 100000, 2000000, "controllerSheet(2,2000000)"},
        // The empty site-interface place has no sheet; nor has a level the screen never shows.
        {kControllerLevel, 10, 100, ""},
        {kProgramLevel, 10, 102, ""},
        {kSiteLevel, 0, 0, ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.expected);
        Commands c;
        if (t.site)
            c.net.system->Sites()->setCurrentID(t.site);
        else
            c.net.system->Sites()->setCurrentKey("NONE");
        if (t.controller) c.net.system->Controllers()->setCurrentID(t.controller);
        zamo::RecordingSurface surface;
        c.commands->PrintProgramSelection(surface, t.level);
        EXPECT_EQ(c.calls.join(','), t.expected);
    }
}
