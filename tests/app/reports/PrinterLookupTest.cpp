// The system's printer looked up off the user-interface thread: a print command's press reads the last
// answer, and the next look-up runs meanwhile for the command after it.
#include "PrintTestSupport.h"

#include "reports/PrintMgr.h"
#include "reports/PrinterLookup.h"

#include <QPageSize>

#include <stdexcept>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using zamo::PrinterLookup;
using zamo::SystemPrinter;

namespace {

// The platform as a test answers it: the printer it names, and the threads it was asked on.
struct ScriptedPlatform {
    std::mutex mutex;
    QString name = QStringLiteral("Office");
    std::vector<std::thread::id> askedOn;

    PrinterLookup::Ask ask()
    {
        return [this] {
            const std::lock_guard guard(mutex);
            askedOn.push_back(std::this_thread::get_id());
            return SystemPrinter{name, QPageSize(QPageSize::A3)};
        };
    }
};

// Both print presses measured (the configuration report's and the verification results') first ask
// whether there is a printer, then for the target: neither asks the platform on this thread.
TEST(PrinterLookup, aPrintPress_asksThePlatformNothingOnItsOwnThread)
{
    ScriptedPlatform platform;
    zamtest::PrintContext c;
    auto& print = zamo::PrintMgr::services(c.app);
    print.systemDefaultPrinter = nullptr; // the program's own look-up
    print.printers = std::make_shared<PrinterLookup>(platform.ask());
    print.printers->start(); // as the program does at its start

    zamo::PrintingOfRun printing(c.app);
    ASSERT_TRUE(printing.printerInstalled());
    const zamo::PrintTarget target = zamo::PrintMgr::currentTarget(c.app);
    EXPECT_EQ(target.printerName(), QStringLiteral("Office"));
    EXPECT_EQ(target.layout().pageSize().id(), QPageSize::A3); // the printer's own paper

    print.printers.reset(); // waits for the look-up the press began for the next one
    ASSERT_FALSE(platform.askedOn.empty());
    for (const std::thread::id& thread : platform.askedOn) EXPECT_NE(thread, std::this_thread::get_id());
}

// A printer set as the system's default while the program runs is the one a later command prints on,
// once a look-up begun since has answered.
TEST(PrinterLookup, aPrinterSetMeanwhile_isTheOneALaterCommandFinds)
{
    ScriptedPlatform platform;
    {
        PrinterLookup lookup(platform.ask());
        EXPECT_EQ(lookup.current().name, QStringLiteral("Office")); // none had answered: waited for
        {
            const std::lock_guard guard(platform.mutex);
            platform.name = QStringLiteral("Hall");
        }
        QString found;
        for (int i = 0; i < 500 && found != QStringLiteral("Hall"); ++i) {
            found = lookup.current().name;
            if (found != QStringLiteral("Hall")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(found, QStringLiteral("Hall"));
    }
    for (const std::thread::id& thread : platform.askedOn) EXPECT_NE(thread, std::this_thread::get_id());
}

// A look-up that fails is no printer: the print command then says there is none.
TEST(PrinterLookup, aFailingLookUp_isNoPrinter)
{
    PrinterLookup lookup([]() -> SystemPrinter { throw std::runtime_error("no print server"); });
    EXPECT_TRUE(lookup.current().name.isEmpty());
}

} // namespace
