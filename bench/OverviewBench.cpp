// The Overview's month on the verification benchmark's site (100 controllers, 68 events each a day):
// "Update Overview" for a whole month ahead (the month's prediction-only days with the day before
// them, one at a time, then the walk over the stored watering and the predicted marks kept, the
// alarms and the windows, marked on a month of day cells) beside the
// month's 31 prediction-only verifications alone, the month's redraw alone, and reading the month's
// stored watering alone, which the redraw includes. The site's database holds 31 days of history for
// every controller: the events the prediction gives, stored as the synchronization stores them.
// Then the largest network (100 sites of 100 controllers, all checked): the month's redraw beside
// the plain read of its month of history (four stored waterings a controller a day).
// Then the Overview's printout of a maximal site's day (100 controllers of 48 stations and 4
// programs of 8 start times, some 200,000 waterings) to a PDF file: BM_PrintOverviewSiteDay as the
// command runs it (the day predicted, its pages laid out and written), BM_WriteOverviewSiteDay the
// pages laid out and written alone (the day's events handed over again from memory), and
// BM_LayOutOverviewSiteDay the pages laid out alone: every text measured, wrapped and placed, the
// pages broken and counted on the printer's page, as the dry run before a printer measures them,
// nothing drawn. All beside BM_PredictSiteDay, the library's prediction of the same day.
// BM_PrintOverviewSiteDayWindow is the printout through the program's runner of long work, as the
// Print command runs it (on a worker thread under the progress window, offscreen), with how long this
// thread's event loop went without turning from the command to its return: the longest wait
// (longest_wait_ms, and when it began, longest_wait_at_ms) and the waits over 200 ms
// (waits_over_200ms), and what the progress window showed (its frames, progress_frames, and the
// highest percentage of its meter, progress_percent).
// BM_OverviewReportFill/V/N: the Report view's list given a new content of N rows (3,072,002: a maximal
// site's 100 controllers of 48 stations and 4 programs of 8 start times over 20 days, and two alarms)
// and shown at 1920x1080 with its rows in sight painted, in the view the screen lists them in (V 1,
// rows of one height that keep nothing per row) and in a table view as the screen had (V 0, its
// hidden row header an entry per row); its floor the same view given a list of 100 rows. cpu is this
// thread's own time; five runs each with min and max.
#include "support/BenchMain.h"
#include "support/EventLoopWatch.h"
#include "support/HistoryStore.h"
#include "support/NoBoxes.h"
#include "support/PreviewSeen.h"
#include "support/ProgressSeen.h"
#include "support/Spread.h"
#include "support/VerificationSite.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "overview/CheckTreeModel.h"
#include "overview/IrrigationSummary.h"
#include "overview/OverviewMonth.h"
#include "overview/OverviewWalker.h"
#include "overview/ReportTableModel.h"
#include "program/ProgramMemory.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"
#include "reports/PrinterSurface.h"
#include "reports/QtPrinterSurface.h"
#include "ui/LongWorkWindow.h"
#include "ui/UniformRowsView.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace zam;
using namespace zambench;
using namespace zamo::overview;

namespace {

// The month's day cells as the calendar keeps them: a watering, alarm and note mark and the window
// keys of each day.
struct DayCells : MonthMarker {
    Month month;
    std::array<bool, 31> watering{}, alarm{}, note{};
    std::array<QString, 31> keys;
    qint64 marks = 0;
    void mark(std::array<bool, 31>& cells, DateTime day)
    {
        if (!month.contains(day)) return;
        cells[size_t(day.day() - 1)] = true;
        ++marks;
    }
    void SetWatering(DateTime, DateTime start, qint32 duration) override
    {
        mark(watering, start);
        mark(watering, DateTime::fromLinearSeconds(start.linearSeconds() + duration));
    }
    void SetAlarm(DateTime date, DateTime) override { mark(alarm, date); }
    void SetNonWW(DateTime start, DateTime end, const QString& key, qint32 repeat) override
    {
        for (const int day : nonWWMarkedDays(start, end, repeat, month)) {
            keys[size_t(day - 1)] += key + QLatin1Char(' ');
            ++marks;
        }
    }
    void AddNote(DateTime date) override { mark(note, date); }
};

struct SiteMonth {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    std::shared_ptr<cSystem> system = makeNetwork(1);
    std::shared_ptr<CVerifyMgr> manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    CheckTreeModel tree;
    qint64 historyRows = 0;

    SiteMonth()
    {
        db::Schema::createTemplate(path);
        // The month's predicted events, stored as history.
        QString list;
        for (int d = 0; d < 31; ++d)
            engine.Verify(
                system,
                VerifyRequest{.start = kFirstDay.addDays(d), .scope = VerifyScope::PredictionOnly, .manager = manager},
                list);
        historyRows = storeHistory(path, [this](const AddRow& add) {
            for (const auto& c : *system->Controllers())
                for (const auto& p : *c->Programs())
                    for (qint32 i = 1; i <= p->Events_prg()->count(); ++i) {
                        const auto e = p->Events_prg()->Item(i);
                        add({QVariant(c->ControllerID()), QVariant(e->StationID()), QVariant(e->ProgramLocalID()),
                             QVariant(e->StartTime().value()), QVariant(e->Duration()), QVariant(e->WaterFlowFactor()),
                             QVariant(e->EventDate().value())});
                    }
        });
        tree.build(*system);
    }
    WalkRequest request() const
    {
        WalkRequest r;
        r.month = Month::of(kFirstDay);
        r.databasePath = path;
        return r;
    }
};

void BM_UpdateOverviewSiteMonth(benchmark::State& state)
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addDays(-1).addSeconds(9 * 3600)));
    SiteMonth site;
    EnginePrediction prediction(site.engine, site.system, site.manager);
    ControllerIDs checked;
    for (const auto& c : *site.system->Controllers())
        if (site.tree.isChecked(CheckTreeModel::controllerKey(c->ControllerID()))) checked.insert(c->ControllerID());
    qint64 marks = 0;
    for (auto _ : state) {
        DayCells cells;
        cells.month = Month::of(kFirstDay);
        PredictedMonth month(cells.month);
        const int days = month.predict(prediction, checked, kFirstDay.addDays(-1));
        MonthSink sink(cells);
        WalkRequest request = site.request();
        request.predicted = &month;
        walkOverview(*site.system, site.tree, request, sink);
        markNotes(*site.system->Notes(), cells.month, cells);
        marks = cells.marks;
        benchmark::DoNotOptimize(days);
    }
    state.counters["history_rows"] = double(site.historyRows);
    state.counters["marks"] = double(marks);
    setClock(nullptr);
}

// The 31 prediction-only verifications of the update alone, on the same site and clock.
void BM_VerifySiteMonth(benchmark::State& state)
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addDays(-1).addSeconds(9 * 3600)));
    SiteMonth site;
    for (auto _ : state) {
        PredictedDays::clearAll(*site.system);
        QString violations;
        for (int d = 0; d < 31; ++d)
            site.engine.Verify(site.system,
                               VerifyRequest{.start = kFirstDay.addDays(d),
                                             .scope = VerifyScope::PredictionOnly,
                                             .manager = site.manager},
                               violations);
        benchmark::DoNotOptimize(violations);
    }
    state.counters["predicted_events"] = double(site.system->Controllers()->TotalEventCount());
    setClock(nullptr);
}

void BM_MonthRedrawSite(benchmark::State& state)
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addSeconds(9 * 3600)));
    SiteMonth site;
    for (auto _ : state) {
        DayCells cells;
        cells.month = Month::of(kFirstDay);
        MonthSink sink(cells);
        walkOverview(*site.system, site.tree, site.request(), sink);
        benchmark::DoNotOptimize(cells.marks);
    }
    setClock(nullptr);
}

void BM_ReadMonthHistorySite(benchmark::State& state)
{
    SiteMonth site;
    std::vector<qint32> ids;
    for (const auto& c : *site.system->Controllers()) ids.push_back(c->ControllerID());
    const Period period = historyPeriod(Month::of(kFirstDay));
    for (auto _ : state) {
        const HistoryRange range = HistoryRange::read(site.path, ids, period.from, period.to);
        benchmark::DoNotOptimize(range.rowCount());
    }
}

// The largest network, all checked, with a month of history: four waterings a controller a day on
// its first stations, one for each program.
struct LargestNetworkMonth {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    std::shared_ptr<cSystem> system = makeNetwork(100);
    CheckTreeModel tree;
    std::vector<qint32> ids;
    qint64 historyRows = 0;

    LargestNetworkMonth()
    {
        db::Schema::createTemplate(path);
        historyRows = storeHistory(path, [this](const AddRow& add) {
            for (const auto& c : *system->Controllers()) {
                ids.push_back(c->ControllerID());
                for (int d = -1; d < 31; ++d) {
                    const DateTime day = kFirstDay.addDays(d);
                    for (qint32 program = 1; program <= 4; ++program) {
                        const auto station = c->Stations()->Item(program);
                        const DateTime start = day.addMinutes(120 + 180 * program);
                        add({QVariant(c->ControllerID()), QVariant(station->StationID()), QVariant(program),
                             QVariant(start.value()), QVariant(600), QVariant(12.0), QVariant(day.value())});
                    }
                }
            }
        });
        tree.build(*system);
    }
};

void BM_MonthRedrawLargestNetwork(benchmark::State& state)
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addDays(40).addSeconds(9 * 3600)));
    LargestNetworkMonth net;
    qint64 marks = 0;
    for (auto _ : state) {
        DayCells cells;
        cells.month = Month::of(kFirstDay);
        MonthSink sink(cells);
        WalkRequest request;
        request.month = Month::of(kFirstDay);
        request.databasePath = net.path;
        walkOverview(*net.system, net.tree, request, sink);
        marks = cells.marks;
    }
    state.counters["history_rows"] = double(net.historyRows);
    state.counters["marks"] = double(marks);
    setClock(nullptr);
}

void BM_ReadMonthHistoryLargestNetwork(benchmark::State& state)
{
    LargestNetworkMonth net;
    const Period period = historyPeriod(Month::of(kFirstDay));
    qint64 rows = 0;
    for (auto _ : state) {
        const HistoryRange range = HistoryRange::read(net.path, net.ids, period.from, period.to);
        rows = range.rowCount();
    }
    state.counters["rows_read"] = double(rows);
}

// A maximal site and the day its printout covers.
struct MaximalSite {
    std::shared_ptr<cSystem> system = makeNetwork(1, makeLargeController);
    std::shared_ptr<CVerifyMgr> manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    EnginePrediction prediction{engine, system, manager};
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("summary.pdf"));
    SummaryOptions options;
    MaximalSite()
    {
        options.startDate = options.endDate = kFirstDay;
        system->setSystemID(1);
    }
    // The PDF file's page, set up once: what the layout measures on.
    std::unique_ptr<QPrinter> page = [this] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        zamo::PrintTarget::pdfFile(pdf).applyTo(*printer);
        return printer;
    }();
    // The printout of the day on the prediction given, laid out on the PDF file's page and drawn
    // nowhere; answers its pages.
    int layOut(Prediction& by)
    {
        zamo::QtPrinterSurface surface(*page, false);
        surface.setMeasureOnly(true);
        PrintSystemIrrigationSummary(surface, *system, *texts, options, &by, kFirstDay);
        return surface.Page();
    }
    // The printout of the day on the prediction given; answers its pages.
    int print(Prediction& by)
    {
        int pages = 0;
        zamo::printOnTarget(zamo::PrintTarget::pdfFile(pdf), [&](zamo::PrinterSurface& surface) {
            PrintSystemIrrigationSummary(surface, *system, *texts, options, &by, kFirstDay);
            pages = surface.Page();
        });
        return pages;
    }
};

// A prediction handed over again from what one run of the engine handed over.
struct RecordedPrediction : Prediction, PredictedDays::Visitor {
    struct Item {
        const cController* controller = nullptr;
        int controllerPosition = 0;
        const cProgram* program = nullptr;
        int programPosition = 0;
        PredictedEvent event;
        DateTime dayDone; // an item that only ends a day when controller is null
    };
    std::vector<Item> items;
    void event(const cController& c, int cp, const cProgram& p, int pp, const PredictedEvent& e) override
    {
        items.push_back({&c, cp, &p, pp, e, {}});
    }
    void dayDone(DateTime day) override { items.push_back({nullptr, 0, nullptr, 0, {}, day}); }
    void predict(const PredictedDays::Request&, PredictedDays::Visitor& visitor) override
    {
        for (const Item& i : items)
            if (i.controller)
                visitor.event(*i.controller, i.controllerPosition, *i.program, i.programPosition, i.event);
            else
                visitor.dayDone(i.dayDone);
    }
};

void BM_PredictSiteDay(benchmark::State& state)
{
    MaximalSite site;
    qint64 events = 0;
    for (auto _ : state) {
        RecordedPrediction none;
        PredictedDays(site.engine, site.system, site.manager).run({kFirstDay, kFirstDay, {}}, none);
        events = qint64(none.items.size());
    }
    state.counters["events"] = double(events);
}

void BM_PrintOverviewSiteDay(benchmark::State& state)
{
    MaximalSite site;
    int pages = 0;
    for (auto _ : state) pages = site.print(site.prediction);
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = double(QFileInfo(site.pdf).size()) / double(1 << 20);
}

// Boxes for the printout's failures, answered at once and counted: a printout that showed one did
// not print.
struct CountedBoxes : NoBoxes {
    int shown = 0;
    int msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override
    {
        ++shown;
        return NoBoxes::msgBox(text, buttons, icon, title);
    }
};

// The same printout as the Overview's Print command runs it (PrintMgr's long work: the progress
// window counts the pages, the printout runs on a worker thread) through the program's runner, its
// window offscreen; this thread's event loop watched from the command to its return.
void BM_PrintOverviewSiteDayWindow(benchmark::State& state)
{
    MaximalSite site;
    auto boxes = std::make_shared<CountedBoxes>();
    zamo::AppServices app;
    app.texts = site.texts;
    app.boxes = boxes;
    app.printing = std::make_shared<zamo::PrintServices>(); // as the program's run has them
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*app.texts);
    app.longWork = runner;
    const zamo::PrintTarget target = zamo::PrintTarget::pdfFile(site.pdf);
    int pages = 0;
    const zamo::PrintJob job = [&](zamo::PrinterSurface& surface) {
        PrintSystemIrrigationSummary(surface, *site.system, *site.texts, site.options, &site.prediction, kFirstDay);
        pages = surface.Page();
    };
    EventLoopWatch watch;
    WaitCounters waits;
    ProgressSeen progress(*runner);
    for (auto _ : state) {
        pages = 0;
        waits.watched(watch, [&] { zamo::PrintMgr::runPrintoutAsLongWork(app, site.texts->text(339), target, job); });
        if (boxes->shown > 0 || pages == 0) {
            state.SkipWithError("the printout failed");
            break;
        }
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = double(QFileInfo(site.pdf).size()) / double(1 << 20);
    waits.report(state);
    progress.report(state);
}

// The same printout in Print Preview: /1 as the command runs it (laid out as long work on a worker
// thread under the progress window, the pages recorded, then shown in the program's preview window,
// which draws the pages in view); /0 the same pages shown in Qt's preview dialog, which plays every
// page into a picture on this thread before it shows, as the command did before. This thread's event
// loop watched from the command to the window shown and gone through to its last page; to_last_ms is
// going to the last page alone, scroll_step_ms the longest step of the scroll bar dragged from the
// first page to the last.
void BM_PreviewOverviewSiteDay(benchmark::State& state)
{
    MaximalSite site;
    auto boxes = std::make_shared<CountedBoxes>();
    zamo::AppServices app;
    app.texts = site.texts;
    app.boxes = boxes;
    app.printing = std::make_shared<zamo::PrintServices>();
    app.longWork = std::make_shared<zamo::ui::WindowLongWork>(*app.texts);
    int pages = 0;
    PreviewSeen seen;
    app.execDialog = [&](QDialog& dialog) { return seen.see(dialog); };
    const zamo::PrintJob job = [&](zamo::PrinterSurface& surface) {
        PrintSystemIrrigationSummary(surface, *site.system, *site.texts, site.options, &site.prediction, kFirstDay);
        pages = surface.Page();
    };
    EventLoopWatch watch;
    WaitCounters waits;
    for (auto _ : state) {
        pages = 0;
        seen = {};
        waits.watched(watch, [&] {
            if (state.range(0) == 0)
                previewInQtDialog(app, site.texts->text(339), job);
            else
                zamo::PrintMgr::previewAsLongWork(app, site.texts->text(339), job);
        });
        if (boxes->shown > 0 || pages == 0 || seen.pages != pages) {
            state.SkipWithError("the preview did not show every page");
            break;
        }
    }
    state.counters["pages"] = pages;
    state.counters["to_last_ms"] = seen.toLastMs;
    state.counters["scroll_step_ms"] = seen.scrollStepMs;
    waits.report(state);
}

// The day predicted once, then its pages made from the events handed over again from memory.
void pagesOfRecordedDay(benchmark::State& state, int (MaximalSite::*makePages)(Prediction&))
{
    MaximalSite site;
    RecordedPrediction day;
    site.prediction.predict({kFirstDay, kFirstDay, {}}, day);
    int pages = 0;
    for (auto _ : state) pages = (site.*makePages)(day);
    state.counters["pages"] = pages;
    state.counters["events"] = double(day.items.size());
}

void BM_WriteOverviewSiteDay(benchmark::State& state)
{
    pagesOfRecordedDay(state, &MaximalSite::print);
}

void BM_LayOutOverviewSiteDay(benchmark::State& state)
{
    pagesOfRecordedDay(state, &MaximalSite::layOut);
}

// A Report view's list of rows: the site's controllers one after another, each with its share of
// the watering, then two alarms.
std::shared_ptr<const ReportList> reportOf(const cSystem& system, const zamo::TextProvider& texts, qint64 rows)
{
    auto list = std::make_shared<ReportList>(&texts);
    const auto& controllers = *system.Controllers();
    const qint64 watering = rows - 2;
    const qint64 each = watering / controllers.count();
    qint64 given = 0;
    qint32 n = 0;
    for (const auto& c : controllers) {
        const qint64 count = ++n == controllers.count() ? watering - given : each;
        list->beginController(system, *c);
        auto records = std::make_shared<WateringRecords>();
        records->reserve(size_t(count));
        for (qint64 i = 0; i < count; ++i)
            records->push_back({kFirstDay.addDays(int(i % 20)), 600, 5, qint32(1 + i % 48), qint32(1 + i / 48 % 4)});
        list->addWatering(std::move(records));
        given += count;
    }
    for (int a = 0; a < 2; ++a) {
        WholeRow alarm;
        alarm.texts[0] = QStringLiteral("Alarm %1").arg(a + 1);
        list->addWhole(RowKind::Alarm, alarm);
    }
    return list;
}

void BM_OverviewReportFill(benchmark::State& state)
{
    static const std::shared_ptr<cSystem> system = makeNetwork(1);
    static const auto texts = zamo::createTextProvider(0);
    const auto list = reportOf(*system, *texts, state.range(1));
    const auto again = reportOf(*system, *texts, state.range(1));
    ReportTableModel model(reportHeaders(*texts));
    std::unique_ptr<QAbstractItemView> view;
    if (state.range(0) == 0) {
        // The table as the screen set it up.
        auto table = std::make_unique<QTableView>();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        QHeaderView* rows = table->verticalHeader();
        rows->hide();
        rows->setSectionResizeMode(QHeaderView::Fixed);
        rows->setMinimumSectionSize(1);
        rows->setDefaultSectionSize(table->fontMetrics().height() + 4);
        view = std::move(table);
    } else {
        auto uniform = std::make_unique<zamo::ui::UniformRowsView>();
        uniform->setRowHeight(uniform->fontMetrics().height() + 4);
        view = std::move(uniform);
    }
    view->setModel(&model);
    view->resize(1920, 1080);
    view->show();
    QApplication::processEvents();
    bool second = false;
    for (auto _ : state) {
        model.setRows(second ? again : list, -1, {});
        second = !second;
        QApplication::processEvents();
        view->viewport()->repaint();
    }
    state.counters["rows"] = double(model.rowCount());
    state.counters["scroll_rows"] =
        double(view->verticalScrollBar()->maximum() + view->verticalScrollBar()->pageStep());
}

} // namespace

BENCHMARK(BM_VerifySiteMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateOverviewSiteMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MonthRedrawSite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadMonthHistorySite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MonthRedrawLargestNetwork)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadMonthHistoryLargestNetwork)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PredictSiteDay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintOverviewSiteDay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteOverviewSiteDay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintOverviewSiteDayWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PreviewOverviewSiteDay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LayOutOverviewSiteDay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OverviewReportFill)
    ->Args({0, 3'072'002})
    ->Args({1, 3'072'002})
    ->Args({1, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Apply(zambench::spread);

int main(int argc, char** argv)
{
    zamo::setAllocatorThresholds(); // as the program starts
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
