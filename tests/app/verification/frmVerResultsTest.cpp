// The results window as the user meets it: its grid with hidden entity columns and five equal
// columns, the notice of an empty run, the report list and selectors, Update, Close and reopening.
#include "PrintTestSupport.h"
#include "RowKeys.h"
#include "Screenshots.h"
#include "VerificationFixture.h"

#include "core/ResourceTexts.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"

#include "verification/ChartBuilder.h"
#include "verification/TimeBarChart.h"
#include "verification/ViolationTableModel.h"
#include "verification/frmVerResults.h"
#include "verification/frmViolationsSummary.h"

#include "ui/UniformRowsView.h"

#include "zamcore/ViolationList.h"
#include "zamcore/cSystem.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using zam::DateTime;

namespace {

zam::ViolationRow violation(const char* type, qint64 id, const char* name, int minute, const char* kind)
{
    const DateTime start = DateTime::fromParts(2024, 5, 15, 6, 0).addMinutes(minute);
    return zam::ViolationList::rowOfTexts(QString::fromLatin1(type), id, QString::fromLatin1(name),
                                          zam::ViolationList::startText(start), start.addMinutes(25),
                                          QString::fromLatin1(kind), QString::fromLatin1(type));
}

zam::ViolationRows sevenRows()
{
    return {violation("Site", 10, "(01) North", 0, "Maximum Flow"),
            violation("Controller", 101, "(02) Lawn", 30, "Non Water Window"),
            violation("Controller", 102, "(03) Beds", 60, "Maximum Flow"),
            violation("Site", 20, "(02) South", 90, "Non Water Window"),
            violation("Controller", 70001, "(02) Orchard", 120, "Maximum Flow"),
            violation("Site", 10, "(01) North", 1440, "Maximum Flow"),
            violation("Controller", 101, "(02) Lawn", 1500, "Maximum Flow")};
}

// The first day of the runs these windows show.
DateTime runDay()
{
    return DateTime::fromParts(2024, 5, 15);
}

class VerResults : public vertest::VerificationFixture {
protected:
    // The window prints through the run's print services, as the program's does.
    zamo::PrintingOfRun printing{services};
    zamo::VerResultsPorts ports()
    {
        return {texts, *boxes, manager.get(), *services.verification, *services.busy, printing};
    }
    std::unique_ptr<zamo::frmVerResults> open(const QString& xml, int days = 2)
    {
        auto w = std::make_unique<zamo::frmVerResults>(ports(), nullptr);
        w->setVerificationDay(DateTime::fromParts(2024, 5, 15));
        w->setXMLViolationList(xml);
        w->setDaysToVerify(days);
        w->ShowForm(net.system);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // The window of a two-day run of 15 May 2024 given the System report the run drew.
    std::unique_ptr<zamo::frmVerResults> openWithDrawn(std::shared_ptr<zamo::verification::ScheduleChartModel> drawn)
    {
        auto w = std::make_unique<zamo::frmVerResults>(ports(), nullptr);
        w->setVerificationDay(runDay());
        w->setViolationRows(sevenRows());
        w->setDaysToVerify(2);
        w->setDrawnSystemReport(std::move(drawn));
        w->ShowForm(net.system);
        return w;
    }
    // A System report of one row drawn over the days from the run's first to `lastDayAfter` days on.
    static std::shared_ptr<zamo::verification::ScheduleChartModel> drawnByTheRun(int lastDayAfter)
    {
        auto drawn = std::make_shared<zamo::verification::ScheduleChartModel>();
        drawn->setFirstDate(runDay());
        drawn->setLastDay(runDay().dayNumber() + lastDayAfter);
        drawn->addRow(QStringLiteral("drawn by the run"));
        return drawn;
    }
    static zamo::ui::UniformRowsView* grid(QWidget& w) { return child<zamo::ui::UniformRowsView>(w, "dgdViolations"); }
    static int rows(QWidget& w) { return grid(w)->model()->rowCount(); }
    static void choose(QWidget& w, const char* combo, int index)
    {
        auto* box = child<QComboBox>(w, combo);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

} // namespace

TEST_F(VerResults, noViolations_publishZero_showTheNotice_andTheFiveHeadings)
{
    manager->setTotalViolations(99);
    auto w = open(QString());
    EXPECT_EQ(manager->TotalViolations(), 0);
    EXPECT_EQ(rows(*w), 0);
    EXPECT_TRUE(child<QLabel>(*w, "txtNoViolations")->isVisible());
    const QHeaderView* header = grid(*w)->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(0));
    EXPECT_TRUE(header->isSectionHidden(1));
    QStringList headings;
    for (int c = 2; c < 7; ++c) headings << grid(*w)->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Name", "Violation Start", "Violation End", "Violation Type", "Level"}));
    // The System report is drawn all the same: the system row, then every site block.
    const auto& chart = w->chart().model();
    ASSERT_FALSE(chart.rows().empty());
    EXPECT_EQ(chart.rows().front().caption, QStringLiteral("SYSTEM"));
    EXPECT_EQ(chart.styles().size(), 6u);
    // Every control under its own name; the legend's labels by their texts.
    for (const char* name :
         {"lblLabel0", "lblLabel1", "lblLabel2", "lblLabel3", "lblLegend0", "lblLegend1", "lblLegend2", "lblLegend3",
          "Text1", "Text2", "Text3", "Text4", "txtNoEvents", "lblReportSummary"})
        child<QLabel>(*w, name);
    EXPECT_EQ(child<QLabel>(*w, "lblLegend0")->text(), QStringLiteral("Flow Violation"));
    EXPECT_EQ(child<QLabel>(*w, "lblLegend3")->text(), QStringLiteral("Predicted Run"));
    EXPECT_FALSE(child<QLabel>(*w, "txtNoEvents")->isVisible());
    EXPECT_NE(w->findChild<zamo::TimeBarChart*>(QStringLiteral("ctSchedule1")), nullptr);
}

TEST_F(VerResults, sevenViolations_listedAll_fifthsOfTheWidth_reportsFilter_andCloseKeepsTheChoice)
{
    auto w = open(zam::ViolationList::toXml(sevenRows()));
    EXPECT_EQ(manager->TotalViolations(), 7);
    EXPECT_EQ(rows(*w), 7);
    EXPECT_FALSE(child<QLabel>(*w, "txtNoViolations")->isVisible());
    const QHeaderView* header = grid(*w)->horizontalHeader();
    w->resize(1000, 700);
    QApplication::processEvents();
    // The rows' numbers first, then a fifth each of the rest of the grid's width.
    constexpr int kNumbers = zamo::verification::ViolationTableModel::kNumberColumn;
    EXPECT_EQ(header->visualIndex(kNumbers), 0);
    EXPECT_EQ(grid(*w)->model()->index(6, kNumbers).data().toInt(), 7);
    const int numbers = header->sectionSize(kNumbers);
    EXPECT_GE(numbers, grid(*w)->fontMetrics().horizontalAdvance(QStringLiteral("7")));
    const int fifth = (grid(*w)->viewport()->width() - numbers) / 5;
    for (int c = 2; c < 7; ++c) EXPECT_EQ(header->sectionSize(c), fifth) << c;

    auto* report = child<QComboBox>(*w, "cboReport");
    ASSERT_EQ(report->count(), 3);
    EXPECT_EQ(report->itemText(0), QStringLiteral("System Report"));
    EXPECT_EQ(report->currentIndex(), 0);
    auto* sites = child<QComboBox>(*w, "cboSiteSelector");
    auto* controllers = child<QComboBox>(*w, "cboControllerSelector");
    EXPECT_FALSE(sites->isEnabled());
    EXPECT_FALSE(controllers->isEnabled());
    EXPECT_EQ(sites->itemData(1).toInt(), 20);
    EXPECT_EQ(controllers->count(), 2); // Lawn and Beds; the site interface is left out

    // Site report: the first site's own violations after Update.
    choose(*w, "cboReport", 1);
    EXPECT_TRUE(sites->isEnabled());
    EXPECT_FALSE(controllers->isEnabled());
    EXPECT_EQ(rows(*w), 7);
    child<QPushButton>(*w, "cmdRunReport")->click();
    EXPECT_EQ(rows(*w), 2);
    EXPECT_EQ(w->chart().model().rows().front().caption, QStringLiteral("North"));
    // Controller report on South: the selector refills at once, the grid waits for Update.
    choose(*w, "cboReport", 2);
    choose(*w, "cboSiteSelector", 1);
    EXPECT_EQ(controllers->count(), 1);
    EXPECT_EQ(controllers->currentText(), QStringLiteral("Orchard"));
    EXPECT_EQ(rows(*w), 2);
    child<QPushButton>(*w, "cmdRunReport")->click();
    EXPECT_EQ(rows(*w), 1);
    EXPECT_EQ(grid(*w)->model()->index(0, 2).data().toString(), QStringLiteral("(02) Orchard"));

    // Close hides; showing it again keeps report, selections and filter.
    child<QPushButton>(*w, "cmdClose")->click();
    EXPECT_FALSE(w->isVisible());
    w->show();
    EXPECT_EQ(report->currentIndex(), 2);
    EXPECT_EQ(sites->currentIndex(), 1);
    EXPECT_EQ(rows(*w), 1);

    // A site without controllers: the Controller report changes nothing, the Site report is drawn.
    choose(*w, "cboSiteSelector", 2);
    child<QPushButton>(*w, "cmdRunReport")->click();
    EXPECT_EQ(rows(*w), 1);
    choose(*w, "cboReport", 1);
    choose(*w, "cboSiteSelector", 2);
    child<QPushButton>(*w, "cmdRunReport")->click();
    EXPECT_EQ(rows(*w), 0);
    EXPECT_EQ(w->chart().model().rows().front().caption, QStringLiteral("East"));
}

// The grid says a violation's kind and level in the program's language, in the words of the legend
// beside it and of the device levels, as the printed list does; the list keeps the engine's words.
TEST_F(VerResults, kindAndLevel_inTheProgramsLanguage_asTheLegendAndPaperSayThem)
{
    for (int language : {0, 1, 4}) {
        useLanguage(language);
        auto w = open(zam::ViolationList::toXml(sevenRows()));
        const QAbstractItemModel* grid = VerResults::grid(*w)->model();
        const struct {
            int row, column, text;
        } cells[] = {{0, 5, 197}, {1, 5, 1062}, {0, 6, 180}, {1, 6, 181}};
        for (const auto& c : cells) {
            const QString shown = grid->index(c.row, c.column).data().toString();
            EXPECT_EQ(shown, services.T(c.text)) << language << " row " << c.row << " column " << c.column;
            EXPECT_NE(shown, QStringLiteral("Maximum Flow"));
        }
    }
}

// The list writes an entity's local number in plain decimal; the grid and the printout show it in
// two digits at least, as the trees and every other list do. A name the engine did not write so
// stands as it is.
TEST_F(VerResults, entityName_showsItsNumberInTwoDigits)
{
    const struct {
        const char *written, *shown;
    } names[] = {{"(2) Controller 1-2", "(02) Controller 1-2"},
                 {"(12) North", "(12) North"},
                 {"(02) South", "(02) South"},
                 {"(100) East (old)", "(100) East (old)"},
                 {"Lawn (2) ", "Lawn (2) "},
                 {"(x) Lawn", "(x) Lawn"},
                 {"(2)Lawn", "(2)Lawn"},
                 {"(-2) Lawn", "(-2) Lawn"}};
    zam::ViolationRows rows;
    for (const auto& n : names) rows.push_back(violation("Controller", 101, n.written, 0, "Maximum Flow"));
    auto w = open(zam::ViolationList::toXml(rows));
    const QAbstractItemModel* grid = VerResults::grid(*w)->model();
    for (int r = 0; r < int(std::size(names)); ++r) {
        EXPECT_EQ(grid->index(r, 2).data().toString(), QString::fromLatin1(names[r].shown)) << names[r].written;
        EXPECT_EQ(zamo::verification::ViolationTableModel::shownText(*services.texts, rows[size_t(r)], 2),
                  QString::fromLatin1(names[r].shown));
    }
}

// A violation's start and end read as a date and a time on one line, in a narrow window too, where a
// fifth of the grid is less than a moment's width (the end wrapped its time below its date).
TEST_F(VerResults, startAndEnd_showTheirDateAndTimeOnOneLine_inANarrowWindow)
{
    auto w = open(zam::ViolationList::toXml(sevenRows()));
    w->resize(600, 450);
    QApplication::processEvents();
    const zamo::ui::UniformRowsView* list = grid(*w);
    const QFontMetrics metrics(list->font());
    for (int c : {3, 4})
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QString moment = list->model()->index(r, c).data().toString();
            EXPECT_GE(list->horizontalHeader()->sectionSize(c), metrics.horizontalAdvance(moment) + 4)
                << c << ' ' << moment.toStdString();
        }
}

// A maximal network's list is some hundreds of thousands of rows: the grid keeps nothing per row (no
// header section a row), numbers every row, and reaches each by the keys and the mouse.
TEST_F(VerResults, aMillionViolations_keepNothingPerRow_numberedAndReachedByKeysAndMouse)
{
    constexpr int kRows = 1'000'000;
    auto w = std::make_unique<zamo::frmVerResults>(ports(), nullptr);
    w->setVerificationDay(runDay());
    w->setViolationRows(zam::ViolationRows(size_t(kRows), sevenRows().front()));
    w->setDaysToVerify(2);
    w->ShowForm(net.system);
    w->show();
    QApplication::processEvents();
    zamo::ui::UniformRowsView* view = grid(*w);
    ASSERT_EQ(view->model()->rowCount(), kRows);
    for (const QHeaderView* header : view->findChildren<QHeaderView*>())
        EXPECT_LE(header->count(), view->model()->columnCount()) << "a header keeps a section a row";
    constexpr int kNumbers = zamo::verification::ViolationTableModel::kNumberColumn;
    // The widest number is whole in its column.
    EXPECT_GE(view->horizontalHeader()->sectionSize(kNumbers),
              view->fontMetrics().horizontalAdvance(QString::number(kRows)));
    const QScrollBar* bar = view->verticalScrollBar();
    const int page = bar->pageStep();
    ASSERT_GT(page, 1);
    EXPECT_EQ(bar->maximum() + page, kRows);

    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 2));
    zamtest::expectKeysReachRows(
        *view,
        {
            {Qt::Key_Down, Qt::NoModifier, 1},
            {Qt::Key_End, Qt::ControlModifier, kRows - 1},
            {Qt::Key_PageUp, Qt::NoModifier, kRows - 1 - page},
            {Qt::Key_Home, Qt::ControlModifier, 0},
        },
        [&](int row) { EXPECT_EQ(view->model()->index(row, kNumbers).data().toInt(), row + 1); });
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    const int top = bar->value();
    const QRect third = view->visualRect(view->model()->index(top + 2, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    zamtest::expectRowInSight(*view, top + 2);
}

TEST_F(VerResults, aTextThatIsNoList_raisesToTheRun)
{
    auto w = std::make_unique<zamo::frmVerResults>(ports(), nullptr);
    EXPECT_THROW(w->setXMLViolationList(QStringLiteral("garbage")), zam::ZamError);
}

TEST_F(VerResults, screenshots_englishAndFrench)
{
    for (int language : {0, 1}) {
        useLanguage(language);
        auto w = open(zam::ViolationList::toXml(sevenRows()));
        w->resize(1100, 760);
        QApplication::processEvents();
        EXPECT_EQ(w->windowTitle(), zamo::withoutAccelerator(services.T(192)));
        saveScreenshot(*w, language == 0 ? QStringLiteral("frmVerResults_en") : QStringLiteral("frmVerResults_fr"));
        auto empty = open(QString());
        empty->resize(1100, 760);
        QApplication::processEvents();
        saveScreenshot(*empty, language == 0 ? QStringLiteral("frmVerResults_empty_en")
                                             : QStringLiteral("frmVerResults_empty_fr"));
    }
}

// Print reads the rows the grid shows where they are: nothing of them is copied on the window's thread
// before the printout's long work (a whole network's list would hold the window that long). While
// the PDF file is asked for, each row's own texts (its name, its start) are still held by the list alone.
TEST_F(VerResults, print_copiesNoRowBeforeItsLongWork_andPrintsEveryRowShown)
{
    auto w = open(zam::ViolationList::toXml(sevenRows()));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("results.pdf"));
    services.printing = std::make_shared<zamo::PrintServices>();
    services.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    auto& print = zamo::PrintMgr::services(services);
    int asked = 0;
    print.askPdfFile = [&](zamo::AppServices&, const QString&) {
        ++asked;
        const zam::ViolationRows& rows = w->presenter().allRows();
        EXPECT_EQ(rows.size(), 7u);
        for (const zam::ViolationRow& row : rows)
            for (const QString* text : {&row.entityname, &row.violationstart})
                EXPECT_TRUE(text->isDetached()) << text->toStdString();
        return file;
    };
    child<QPushButton>(*w, "cmdPrint")->click();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(QFile::exists(file));
    const QString text = zamtest::pdfText(file);
    for (const char* name : {"(01) North", "(02) Lawn", "(03) Beds", "(02) South", "(02) Orchard"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name;
}

// The stand-alone violations window, given only the program's texts: headed columns over the rows,
// or its notice over none; a text that is no list raises and leaves the grid as it was.
TEST(frmViolationsSummary, rowsOrTheNotice_andABadTextChangesNothing)
{
    const std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamo::frmViolationsSummary w(texts, nullptr);
    w.show();
    const auto named = [&w](const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name)); };
    auto* grid = qobject_cast<QTableView*>(named("dgdViolations"));
    auto* notice = qobject_cast<QLabel*>(named("txtNoViolations"));
    ASSERT_TRUE(grid && notice);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Violations Summary"));
    EXPECT_EQ(qobject_cast<QLabel*>(named("lblNote"))->text(), texts->text(214));
    for (const QString& xml : {QString(), zam::ViolationList::emptyXml()}) {
        w.setXMLViolationList(xml);
        EXPECT_EQ(grid->model()->rowCount(), 0);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), texts->text(212));
    }
    w.setXMLViolationList(zam::ViolationList::toXml(sevenRows()));
    EXPECT_EQ(grid->model()->rowCount(), 7);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Level"));
    EXPECT_THROW(w.setXMLViolationList(QStringLiteral("<xml>no")), zam::ZamError);
    EXPECT_EQ(grid->model()->rowCount(), 7);
    zamtest::saveScreenshot(w, QStringLiteral("frmViolationsSummary_en"));
    qobject_cast<QPushButton*>(named("cmdOK"))->click();
    EXPECT_FALSE(w.isVisible());
}

namespace {

// A chart of many rows, each with bars across the day and a bar over midnight.
void fillManyRows(zamo::TimeBarChart& chart, int rows)
{
    auto& model = chart.model();
    model.clear();
    zamo::verification::ChartBuilder::setupStyles(model);
    model.setFirstDate(DateTime::fromParts(2024, 5, 15));
    model.setLastDay(DateTime::fromParts(2024, 5, 16).dayNumber());
    const qint64 day = DateTime::fromParts(2024, 5, 15).dayNumber();
    for (int r = 0; r < rows; ++r) {
        const int row = model.addRow(QStringLiteral("Controller %1").arg(r + 1));
        for (int k = 0; k < 12; ++k) {
            const int bar = model.addBar(row, k * 110 + r % 7, k * 110 + 40 + r % 7, day, day);
            model.setBarStyle(row, bar, 1 + k % 3);
            model.setBarText(row, bar, QStringLiteral("A"));
        }
        const int late = model.addBar(row, 1400, 60, day, day + 1);
        model.setBarStyle(row, late, 3);
    }
    chart.refresh();
}

} // namespace

// The chart's rows in sight: those whose band, or the rule under it, meets the area painted.
TEST_F(VerResults, chart_rowsInAnArea_areThoseWhoseBandMeetsIt)
{
    zamo::TimeBarChart chart;
    fillManyRows(chart, 1000);
    const int hh = chart.headerHeight(), rh = chart.rowHeight(), wide = 5000;
    using Range = zamo::TimeBarChart::RowRange;
    struct Case {
        QRect area;
        Range rows;
    };
    const Case cases[] = {
        {QRect(0, 0, wide, hh), {0, 0}},                          // the header alone
        {QRect(0, 0, wide, hh + 1), {0, 1}},                      // the first row's first line
        {QRect(0, hh + rh, wide, 1), {0, 2}},                     // the rule under row 0 is row 1's top line
        {QRect(0, hh + rh + 1, wide, rh - 1), {1, 2}},            // row 1 inside its band
        {QRect(0, hh + 500 * rh + 3, wide, 10 * rh), {500, 511}}, // scrolled half-way
        {QRect(0, hh + 995 * rh, wide, 100 * rh), {994, 1000}},   // past the last row
    };
    for (const Case& c : cases) {
        const Range got = chart.rowsIn(c.area);
        EXPECT_EQ(got, c.rows) << c.area.top() << " " << c.area.height() << ": " << got.first << "-" << got.end;
    }
}

// Painting a part of the chart gives the pixels that painting all of it gives there.
TEST_F(VerResults, chart_aPartPaintedAlone_looksAsWhenAllIsPainted)
{
    zamo::TimeBarChart chart;
    fillManyRows(chart, 60);
    QWidget& canvas = chart.canvas();
    QImage whole(canvas.size(), QImage::Format_RGB32);
    whole.fill(Qt::red);
    canvas.render(&whole);
    // Areas cut through rows, bars and the header, away from the origin.
    const int hh = chart.headerHeight(), rh = chart.rowHeight(), cw = chart.captionWidth(), dw = chart.dayWidth();
    for (const QRect area :
         {QRect(cw + dw / 7, hh + 17 * rh + rh / 2, dw / 3, 5 * rh), QRect(0, hh / 2, cw + dw / 2, 3 * rh),
          QRect(cw + dw - 30, hh + 40 * rh - 1, 60, 30 * rh)}) {
        QImage part(canvas.size(), QImage::Format_RGB32);
        part.fill(Qt::red);
        canvas.render(&part, area.topLeft(), QRegion(area));
        EXPECT_EQ(part.copy(area), whole.copy(area)) << area.x() << "," << area.y();
    }
}

// Of identical bars in a row only the last is drawn, which covers the others exactly: a bar drawn
// twice around another of the same length looks as when drawn once after it.
TEST_F(VerResults, chart_aBarRepeatedInARow_looksAsItsLastDrawingAlone)
{
    auto picture = [](const std::vector<std::pair<int, int>>& bars) {
        zamo::TimeBarChart chart;
        auto& model = chart.model();
        zamo::verification::ChartBuilder::setupStyles(model);
        model.setFirstDate(DateTime::fromParts(2024, 5, 15));
        model.setLastDay(DateTime::fromParts(2024, 5, 15).dayNumber());
        const qint64 day = DateTime::fromParts(2024, 5, 15).dayNumber();
        const int row = model.addRow(QStringLiteral("SYSTEM"));
        for (const auto& [start, style] : bars) {
            const int bar = model.addBar(row, start, start + 60, day, day);
            model.setBarStyle(row, bar, style);
            model.setBarText(row, bar, QStringLiteral("B"));
        }
        chart.refresh();
        QImage image(chart.canvas().size(), QImage::Format_RGB32);
        chart.canvas().render(&image);
        return image;
    };
    const std::pair<int, int> a{300, 1}, b{330, 3};
    EXPECT_EQ(picture({a, b, a}), picture({b, a}));
    EXPECT_NE(picture({a, b, a}), picture({a, b}));
    EXPECT_EQ(picture({a, a, a, b}), picture({a, b}));
}

// The run's System report drawn already is what the window's first display shows, over the same days;
// the next Update draws it afresh.
TEST_F(VerResults, aSystemReportDrawnByTheRun_isShownAtTheFirstDisplay_thenDrawnAfreshOnUpdate)
{
    auto drawn = drawnByTheRun(2);
    drawn->setTimePosition(90);
    const auto shown = openWithDrawn(drawn);
    zamo::frmVerResults& w = *shown;
    ASSERT_EQ(w.chart().model().rows().size(), 1u);
    EXPECT_EQ(w.chart().model().rows()[0].caption, QStringLiteral("drawn by the run"));
    EXPECT_EQ(w.chart().model().timePosition(), 90);
    EXPECT_FALSE(w.chart().model().styles().empty()); // the window's own styles stay
    child<QPushButton>(w, "cmdRunReport")->click();
    EXPECT_GT(w.chart().model().rows().size(), 1u);
    EXPECT_NE(w.chart().model().rows()[0].caption, QStringLiteral("drawn by the run"));
}

// One drawn over other days is not taken.
TEST_F(VerResults, aSystemReportDrawnOverOtherDays_isDrawnAgain)
{
    const auto w = openWithDrawn(drawnByTheRun(5));
    ASSERT_FALSE(w->chart().model().rows().empty());
    EXPECT_NE(w->chart().model().rows()[0].caption, QStringLiteral("drawn by the run"));
}

// What the window holds of its run is taken out whole, the list, the grid's own filtered rows and
// the chart's rows, and the window then shows none of it (painting it again reads nothing taken).
TEST_F(VerResults, takeHeld_handsOverTheListTheGridsRowsAndTheChart_andTheWindowShowsNothingOfThem)
{
    auto w = open(zam::ViolationList::toXml(sevenRows()));
    // Site report of the first site: the grid shows two rows of its own, filtered.
    choose(*w, "cboReport", 1);
    child<QPushButton>(*w, "cmdRunReport")->click();
    ASSERT_EQ(rows(*w), 2);
    const size_t chartRows = w->chart().model().rows().size();
    ASSERT_GT(chartRows, 0u);

    const std::unique_ptr<zamo::frmVerResults::Held> held = w->takeHeld();
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->rows.has_value());
    EXPECT_EQ(*held->rows, sevenRows());
    EXPECT_EQ(held->gridRows.size(), 2u);
    EXPECT_EQ(held->chartRows.size(), chartRows);

    EXPECT_EQ(rows(*w), 0);
    EXPECT_FALSE(w->presenter().hasList());
    EXPECT_TRUE(w->chart().model().rows().empty());
    EXPECT_EQ(manager->TotalViolations(), 7); // the published number stays the run's
    w->chart().canvas().repaint();
    grid(*w)->viewport()->repaint();
}
