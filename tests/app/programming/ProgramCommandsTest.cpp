// The Programming screen's Verify command (by hand and automatic, on a pinned clock) and the routes
// of its print job by level and model, without widgets.

#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/ProgramCommands.h"
#include "programming/ProgramContent.h"

#include "core/BusyState.h"
#include "core/GlobalValues.h"
#include "core/ResourceTexts.h"
#include "core/VerificationSettings.h"
#include "reports/RecordingSurface.h"

#include "zamcore/cStation.h"

#include <gtest/gtest.h>

using namespace zamo::programming;
using zamo::Level;
using zamo::MessageBoxes;
using zamtest::BoxKind;

namespace {

struct Commands {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    zamo::BusyState busy;
    zamo::MemoryVerificationSettings verification;
    QStringList calls;
    bool formAnswers = false;
    zam::DateTime formStart = zam::DateTime::fromParts(2026, 4, 1, 6, 30, 0);
    int formDays = 3;
    std::unique_ptr<ProgramCommands> commands;

    Commands()
    {
        zamo::programming::PresenterSeams s;
        s.texts = texts.get();
        s.boxes = &boxes;
        s.busy = &busy;
        s.now = [this] { return net.clock->now(); };
        verification.days = 7;
        s.verification = &verification;
        net.ops.add(zamo::op::ShowVerifyForm, [this](zam::DateTime& start, int& days) {
            calls << "form";
            if (!formAnswers) return false;
            start = formStart;
            days = formDays;
            return true;
        });
        net.ops.add(zamo::op::ClearVerificationData, [this] { calls << "clear"; });
        net.ops.add(zamo::op::RunVerification, [this](zam::DateTime start, int days) {
            calls << QStringLiteral("run(%1,%2,%3)")
                         .arg(QString::number(start.value(), 'f', 6))
                         .arg(days)
                         .arg(busy.held());
        });
        net.ops.add(zamo::op::PrintControllerSheet,
                    [this](zamo::PrinterSurface&, zam::EnumControllerType model, qint32 id) {
                        calls << QStringLiteral("controllerSheet(%1,%2)")
                                     .arg(zamo::GlobalValues::GetControllerTypeName(model))
                                     .arg(id);
                    });
        net.ops.add(zamo::op::PrintDeviceSheet, [this](zamo::PrinterSurface&, zamo::DeviceRef device) {
            calls << QStringLiteral("deviceSheet(%1)").arg(zamo::toText(device));
        });
        commands = std::make_unique<ProgramCommands>(net.ports(), std::move(s));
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
        zamo::DeviceRef device;
        const char* expected;
    } cases[] = {
        {{Level::System, 0}, "deviceSheet(System:1)"},
        {{Level::Site, 10}, "deviceSheet(Site:10)"},
        {{Level::Site, 100000}, "deviceSheet(Site:100000)"},
        {{Level::Controller, 103}, "controllerSheet(Dax,103)"},
        {{Level::Controller, 102}, "controllerSheet(Vosk,102)"},
        {{Level::Controller, 203}, "controllerSheet(Kelvo,203)"},
        {{Level::Controller, 2000000}, "controllerSheet(Vosk,2000000)"},
        // The empty site-interface place has no sheet; nor has a level the screen never shows, nor a
        // device the network does not hold.
        {{Level::Controller, 100}, ""},
        {{Level::Programs, 102}, ""},
        {{Level::Site, 0}, ""},
        {{Level::Controller, 999}, ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.expected);
        Commands c;
        // The model's cursor plays no part: it is left on another device.
        c.net.system->Sites()->setCurrentID(20);
        c.net.system->Controllers()->setCurrentID(203);
        zamo::RecordingSurface surface;
        c.commands->PrintProgramSelection(surface, t.device);
        EXPECT_EQ(c.calls.join(','), t.expected);
    }
}
