#include "mainwindow/Operations.h"

#include "core/AppServices.h"

#include "TestErrors.h"

#include <gtest/gtest.h>

using namespace zamo;

// A routine runs with the arguments of its declared signature and gives its result; a later
// registration replaces it.
TEST(Operations, typedRoutine_getsItsArgumentsAndGivesItsResult)
{
    Operations ops;
    QString device;
    ops.add(op::GoToProgram, [&](zamo::DeviceRef d) { device = zamo::toText(d); });
    ops.add(op::HomeTreeSelectedKey, [] { return QStringLiteral("TL7"); });
    ops.run(op::GoToProgram, {zamo::Level::Controller, 71});
    EXPECT_EQ(device, QStringLiteral("Controller:71"));
    EXPECT_EQ(ops.run(op::HomeTreeSelectedKey), QStringLiteral("TL7"));
    ops.add(op::HomeTreeSelectedKey, [] { return QStringLiteral("TS1"); });
    EXPECT_EQ(ops.run(op::HomeTreeSelectedKey), QStringLiteral("TS1"));
    EXPECT_TRUE(ops.has(op::GoToProgram));
    EXPECT_TRUE(ops.function(op::GoToProgram));
    ops.remove(op::GoToProgram);
    EXPECT_FALSE(ops.has(op::GoToProgram));
    EXPECT_FALSE(ops.function(op::GoToProgram));
}

// Without a strict handler a routine nobody registered does nothing and gives an empty result; a
// strict registry hears of it, and the program's raises.
TEST(Operations, unregisteredRoutine_emptyResult_orTheStrictHandler)
{
    Operations ops;
    EXPECT_FALSE(ops.run(op::SensorSettingsChanged));
    EXPECT_EQ(ops.run(op::AnalysisSiteID), 0);
    EXPECT_TRUE(ops.run(op::ProgramTreeSelectedKey).isEmpty());
    QStringList missing;
    ops.setMissing([&](const QString& name) { missing << name; });
    ops.run(op::AddDevice);
    ops.run(op::SyncControllerRepair, 11);
    EXPECT_EQ(missing, (QStringList{QStringLiteral("AddDevice"), QStringLiteral("SyncControllerRepair")}));
    ops.setMissing(&Operations::raiseMissing);
    EXPECT_EQ(zamtest::errorOf([&] { ops.run(op::AddDevice); }), zam::errObjectNotSet);
}

// No user-level check installed: every level is refused.
TEST(Operations, privilegeWithoutACheck_isRefused)
{
    AppServices services;
    EXPECT_FALSE(hasPrivilegeOf(services, 0, false));
    EXPECT_FALSE(hasPrivilegeOf(services, 2, true));
    services.hasPrivilege = [](int required, bool) { return required <= 1; };
    EXPECT_TRUE(hasPrivilegeOf(services, 1, false));
    EXPECT_FALSE(hasPrivilegeOf(services, 2, false));
}
