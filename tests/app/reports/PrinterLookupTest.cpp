// The system's printer looked up on the user-interface thread only, where the print dialogs ask Qt's
// print support too: a print command's press reads the last answer, and the next look-up runs when
// the event loop is next idle, for the command after it.
#include "PrintTestSupport.h"

#include "reports/PrintMgr.h"
#include "reports/PrinterLookup.h"

#include <QCoreApplication>
#include <QPageSize>

#include <stdexcept>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using zamo::PrinterLookup;
using zamo::SystemPrinter;

namespace {

// The platform as a test answers it: the printer it names, and the threads it was asked on.
struct ScriptedPlatform {
    QString name = QStringLiteral("Office");
    std::vector<std::thread::id> askedOn;

    PrinterLookup::Ask ask()
    {
        return [this] {
            askedOn.push_back(std::this_thread::get_id());
            return SystemPrinter{name, QPageSize(QPageSize::A3)};
        };
    }
};

// Both print presses measured (the configuration report's and the verification results') first ask
// whether there is a printer, then for the target: the platform is asked on this thread alone, and
// a press that finds an answer waiting asks nothing more until the event loop is idle.
TEST(PrinterLookup, thePlatformIsAskedOnTheWindowsThreadAlone_aPressReadsTheLastAnswer)
{
    ScriptedPlatform platform;
    zamtest::PrintContext c;
    auto& print = zamo::PrintMgr::services(c.app);
    print.systemDefaultPrinter = nullptr; // the program's own look-up
    print.printers = std::make_shared<PrinterLookup>(platform.ask());
    print.printers->start();               // as the program does at its start
    EXPECT_TRUE(platform.askedOn.empty()); // not before the event loop runs
    QCoreApplication::processEvents();
    ASSERT_EQ(platform.askedOn.size(), 1u);

    zamo::PrintingOfRun printing(c.app);
    ASSERT_TRUE(printing.printerInstalled());
    const zamo::PrintTarget target = zamo::PrintMgr::currentTarget(c.app);
    EXPECT_EQ(target.printerName(), QStringLiteral("Office"));
    EXPECT_EQ(target.layout().pageSize().id(), QPageSize::A3); // the printer's own paper
    EXPECT_EQ(platform.askedOn.size(), 1u);                    // the press asked nothing itself

    QCoreApplication::processEvents(); // the next look-up, once, for the next command
    EXPECT_EQ(platform.askedOn.size(), 2u);
    for (const std::thread::id& thread : platform.askedOn) EXPECT_EQ(thread, std::this_thread::get_id());
}

// A printer set as the system's default while the program runs is the one a later command prints on,
// once the event loop has run the look-up the earlier command asked for.
TEST(PrinterLookup, aPrinterSetMeanwhile_isTheOneALaterCommandFinds)
{
    ScriptedPlatform platform;
    PrinterLookup lookup(platform.ask());
    EXPECT_EQ(lookup.current().name, QStringLiteral("Office")); // none had answered: asked at once
    platform.name = QStringLiteral("Hall");
    EXPECT_EQ(lookup.current().name, QStringLiteral("Office")); // the last answer
    QCoreApplication::processEvents();
    EXPECT_EQ(lookup.current().name, QStringLiteral("Hall"));
    for (const std::thread::id& thread : platform.askedOn) EXPECT_EQ(thread, std::this_thread::get_id());
}

// While a printout's work asks print support on its worker (held), a look-up due meanwhile waits; it
// runs once the work is done, on this thread.
TEST(PrinterLookup, aLookUpDueWhileAPrintoutWorks_waitsUntilItIsDone)
{
    ScriptedPlatform platform;
    PrinterLookup lookup(platform.ask());
    lookup.current();
    ASSERT_EQ(platform.askedOn.size(), 1u);
    {
        const PrinterLookup::Hold work(lookup);
        QCoreApplication::processEvents(); // the look-up the command asked for comes due
        EXPECT_EQ(platform.askedOn.size(), 1u);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(platform.askedOn.size(), 2u);
    EXPECT_EQ(platform.askedOn.back(), std::this_thread::get_id());
}

// A look-up that fails is no printer: the print command then says there is none.
TEST(PrinterLookup, aFailingLookUp_isNoPrinter)
{
    PrinterLookup lookup([]() -> SystemPrinter { throw std::runtime_error("no print server"); });
    EXPECT_TRUE(lookup.current().name.isEmpty());
}

} // namespace
