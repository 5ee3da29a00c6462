// The save mark travels through one pair of functions: the model keeps the mark, and the windows
// are told once for every mark, whether or not the network was marked already.

#include "core/NetworkNotifier.h"

#include "zamcore/cSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveState, everyMark_setsTheModelsMark_andTellsTheNotifierOnce)
{
    zam::cSystem system;
    zamo::NetworkNotifier notifier;
    int told = 0;
    QObject::connect(&notifier, &zamo::NetworkNotifier::saveStateChanged, [&] { ++told; });
    struct Step {
        bool unsaved;
        bool markAfter;
        quint64 changesAfter;
    } steps[] = {{true, true, 1}, {true, true, 2}, {false, false, 2}, {true, true, 3}};
    int expected = 0;
    for (const Step& s : steps) {
        if (s.unsaved)
            zamo::markUnsaved(system, &notifier);
        else
            zamo::markSaved(system, &notifier);
        EXPECT_EQ(told, ++expected);
        EXPECT_EQ(system.saveDirty(), s.markAfter);
        EXPECT_EQ(system.changeCount(), s.changesAfter);
    }
}

TEST(SaveState, withoutANotifier_theMarkAlone)
{
    zam::cSystem system;
    zamo::markUnsaved(system, nullptr);
    EXPECT_TRUE(system.saveDirty());
    zamo::markSaved(system, nullptr);
    EXPECT_FALSE(system.saveDirty());
}

} // namespace
