// Start-up to the shown main window: on the template's empty network, and on a maximal network
// (100 sites of 100 controllers, each with 48 stations and 4 programs) beside the library's own
// opening of that file, so that what start-up adds to the open can be read off.
#include "NetworkFixture.h"
#include "support/BenchMain.h"

#include "core/AppServices.h"
#include "core/DatabaseUpkeep.h"
#include "core/PasswordMgr.h"
#include "core/SecurityStore.h"
#include "core/SettingsMgr.h"
#include "program/ProgramWiring.h"
#include "shell/MainModule.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const zamfixture::NetworkSize kMaximal{100, 100, 48, 4, 8, 2, 1};

// Boxes nobody answers: a box during a measured start fails the run.
class NoBoxes : public zamo::MessageBoxes {
public:
    int msgBox(const QString& text, Buttons, Icon, const QString&) override
    {
        shown = text;
        return Ok;
    }
    int showDialog(const QString& text, const QString&, int, int, int, int) override
    {
        shown = text;
        return Ok;
    }
    QString shown;
};

// Notes the first paint of a widget inside the main window's screen area.
class FirstPaint : public QObject {
public:
    QWidget* area = nullptr;
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && area && watched->isWidgetType()
            && (watched == area || area->isAncestorOf(static_cast<QWidget*>(watched))))
            painted = true;
        return false;
    }
};

// One start as the program makes it, with the settings a previous start left; with toFirstPaint,
// the time runs on until the screen area of the main window (Home with its content) is painted.
bool startOnce(benchmark::State& state, bool toFirstPaint = false)
{
    zamo::AppServices services;
    auto boxes = std::make_shared<NoBoxes>();
    services.boxes = boxes;
    zamo::MainModule module(services);
    zamo::StartOptions options;
    // The program's own main window on the compiled-in English tables.
    options.mainWindow = [](zamo::AppServices& s) { return zamo::createMainWindow(s); };
    FirstPaint firstPaint;
    if (toFirstPaint) {
        options.afterMainWindowLoaded = [&firstPaint](zamo::AppServices&, QMainWindow& window) {
            firstPaint.area = window.centralWidget();
            qApp->installEventFilter(&firstPaint);
        };
    }
    const bool started = module.Main(options);
    if (!started || !boxes->shown.isEmpty()) {
        qApp->removeEventFilter(&firstPaint);
        state.SkipWithError(("start-up stopped: " + boxes->shown).toStdString().c_str());
        return false;
    }
    if (toFirstPaint) {
        QElapsedTimer waited;
        waited.start();
        while (!firstPaint.painted && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        qApp->removeEventFilter(&firstPaint);
        if (!firstPaint.painted) {
            state.SkipWithError("the main window was never painted");
            return false;
        }
    }
    benchmark::DoNotOptimize(module.mainWindow());
    state.PauseTiming();
    return true;
}

void prepareSettings()
{
    zamo::AppServices services;
    services.settings = zam::settingsStore();
    services.security = std::make_shared<zamo::SecurityStore>(zamo::SecurityStore::defaultPath());
    services.settingsMgr = std::make_shared<zamo::SettingsMgr>();
    services.passwords = std::make_shared<zamo::PasswordMgr>();
    services.boxes = std::make_shared<NoBoxes>();
    services.settingsMgr->SetDefaultSettings();
    services.passwords->InitPasswords();
    zamo::RegistryMgr::LoadSettings(services);
}

void useDatabase(const std::function<void(const QString&)>& make)
{
    QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    const QString db = zamo::DatabaseUpkeep::databasePath();
    QFile::remove(db);
    make(db);
}

void BM_StartupSample(benchmark::State& state)
{
    prepareSettings();
    useDatabase([](const QString& db) { zam::db::Schema::createTemplate(db); });
    for (auto _ : state) {
        if (!startOnce(state)) break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupSample)->Unit(benchmark::kMillisecond);

void makeMaximal(const QString& db)
{
    static bool made = false;
    static const QString kept = QDir::temp().filePath(QStringLiteral("zamo-bench-maximal.mdb"));
    if (!made) {
        QFile::remove(kept);
        zam::cSystem sys;
        zamfixture::buildNetwork(sys, kMaximal);
        zam::db::Schema::createTemplate(kept);
        sys.SaveDB(kept);
        made = true;
    }
    QFile::copy(kept, db);
}

void BM_OpenMaximalLibraryOnly(benchmark::State& state)
{
    useDatabase(makeMaximal);
    for (auto _ : state) {
        zam::cSystem sys;
        sys.OpenDB(zamo::DatabaseUpkeep::databasePath());
        benchmark::DoNotOptimize(sys.Controllers()->count());
    }
}
BENCHMARK(BM_OpenMaximalLibraryOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartupMaximal(benchmark::State& state)
{
    prepareSettings();
    useDatabase(makeMaximal);
    for (auto _ : state) {
        if (!startOnce(state)) break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupMaximal)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the user waits for: from the start to the first paint of the main window with Home's content.
void BM_StartupMaximalToFirstPaint(benchmark::State& state)
{
    prepareSettings();
    useDatabase(makeMaximal);
    for (auto _ : state) {
        if (!startOnce(state, true)) break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupMaximalToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return zambench::runBenchmarks<QApplication>(argc, argv); }
