// The printouts as a user gets them: each printed to a real PDF file and read back with pdftotext,
// its texts checked on their page and inside their frames and columns (word boxes in points), and
// numbers in the region's decimal sign. The files are also copied to the temporary folder's
// "zamo-printouts" for a look at their pages.
#include "ConfigNetwork.h"
#include "HeldPrediction.h"
#include "PdfLayout.h"

#include "home/HomeContent.h"
#include "home/HomePrint.h"
#include "overview/IrrigationSummary.h"
#include "reports/ConfigReportPrint.h"
#include "reports/DeviceSheet.h"
#include "reports/PrintTarget.h"
#include "reports/PrinterSurface.h"
#include "reports/ProgramSheets.h"
#include "reports/QtPrinterSurface.h"
#include "verification/ScheduleChart.h"
#include "verification/VerificationPrint.h"

#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include "zamcore/NonWaterWindow.h"
#include "zamcore/cEvent.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamplatform/Regional.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace zamo;
using zam::DateTime;
using zamtest::ConfigNetwork;
using zamtest::PdfWord;

namespace {

// The events filed into the programs, as the Overview's printout asks for its prediction.
struct HeldEvents : zamo::overview::Prediction {
    explicit HeldEvents(zamtest::Prediction fn) : fn(std::move(fn)) {}
    void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) override
    {
        fn(request, visitor);
    }
    zamtest::Prediction fn;
};

// The default page: US Letter across, margins of 18 points; the printable area 15120 x 11520 twips.
constexpr double kPrintableWidth = 15120;
constexpr double kPrintableHeight = 11520;
const QRectF kPrintable(zamtest::pdfPoint(0), zamtest::pdfPoint(0), kPrintableWidth / 20, kPrintableHeight / 20);
// pdftotext's boxes may stand a fraction of a point beyond the glyphs drawn.
constexpr double kSlack = 0.6;

const QString kEllipsis(QChar(0x2026));

bool within(const QRectF& outer, const QRectF& box)
{
    return box.left() >= outer.left() - kSlack && box.right() <= outer.right() + kSlack &&
           box.top() >= outer.top() - kSlack && box.bottom() <= outer.bottom() + kSlack;
}

// A frame of the surface (twips from the printable corner) in the PDF's points.
QRectF inPoints(const QRectF& twips)
{
    return QRectF(zamtest::pdfPoint(twips.left()), zamtest::pdfPoint(twips.top()), twips.width() / 20,
                  twips.height() / 20);
}

class PrintoutsPdfTest : public ::testing::Test {
protected:
    void SetUp() override { zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }

    QString print(const QString& name, const PrintJob& job)
    {
        const QString file = dir.filePath(name);
        printOnTarget(PrintTarget::pdfFile(file), job);
        const QString look = QDir::temp().filePath(QStringLiteral("zamo-printouts"));
        QDir().mkpath(look);
        QFile::remove(QDir(look).filePath(name));
        QFile::copy(file, QDir(look).filePath(name));
        return file;
    }

    // Every word on the printable area of its page, and no two words of a line over one another.
    static void expectOnPageAndApart(const std::vector<PdfWord>& words)
    {
        ASSERT_FALSE(words.empty());
        for (const PdfWord& w : words) {
            EXPECT_TRUE(within(kPrintable, w.box)) << w.text.toStdString() << " on page " << w.page;
            const auto line = zamtest::pdfLineOf(words, w);
            for (std::size_t k = 0; k + 1 < line.size(); ++k)
                EXPECT_LE(line[k].box.right(), line[k + 1].box.left() + kSlack)
                    << line[k].text.toStdString() << " runs into " << line[k + 1].text.toStdString();
        }
    }

    static const PdfWord* find(const std::vector<PdfWord>& words, const QString& text, int page = 1)
    {
        for (const PdfWord& w : words)
            if (w.page == page && w.text == text) return &w;
        return nullptr;
    }

    QTemporaryDir dir;
    ConfigNetwork net;
    std::shared_ptr<TextProvider> texts = createTextProvider(0);
};

// A site's sheet with nine windows, a long description and a sensor response wider than its cell:
// every window on the page inside the window frame, the description cut at its frame's edge, the
// response wrapped in its cell.
TEST_F(PrintoutsPdfTest, deviceSheet_nineWindows_allInsideTheFrame_onePage)
{
    auto north = net.system->Sites()->byID(10);
    north->setDescription(QStringLiteral("The north field along the river, with the old orchard and the mill pond"));
    for (int w = 1; w <= 9; ++w)
        north->NonWaterBlocks()->Add(w, 10, 1, DateTime::fromParts(2026, 3, 1, 6, 0, 0).addDays(w - 1),
                                     DateTime::fromParts(2026, 3, 1, 8, 0, 0).addDays(w - 1), 1,
                                     QStringLiteral("Mow %1").arg(w));
    net.con(101)->setLocalID(1);
    net.con(101)->setSensorResponse(1, 1); // "Shutdown controller"
    const QString file = print(QStringLiteral("device-sheet-site.pdf"), [&](PrinterSurface& out) {
        PrintDeviceSheet(out, {*net.system, *texts, zamo::FlowSetting::Gallons, {}}, {Level::Site, 10});
    });
    const QStringList pages = zamtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    for (int w = 1; w <= 9; ++w) EXPECT_TRUE(pages[0].contains(QStringLiteral("Mow %1").arg(w))) << w;

    const auto words = zamtest::pdfWords(file);
    expectOnPageAndApart(words);
    // The sheet's frames, laid out in the PDF's font: every word stands inside one of them.
    QPrinter printer(QPrinter::HighResolution);
    PrintTarget::pdfFile(dir.filePath(QStringLiteral("measure.pdf"))).applyTo(printer);
    QtPrinterSurface measure(printer, false);
    measure.setFontSize(kSheetFontSize);
    const SheetPage laid = DeviceSheet({*net.system, *texts, zamo::FlowSetting::Gallons,
                                        [&](const QString& t) { return measure.TextWidth(t); }, measure.TextHeight()},
                                       {Level::Site, 10}, int(kPrintableWidth), int(kPrintableHeight));
    const QRectF infoSpan = inPoints(laid.findFrame(QStringLiteral("fraLocationInfo"))->rect);
    const QRectF windowFrame = inPoints(laid.findFrame(QStringLiteral("fraWaterWindowInfo"))->rect);
    for (const PdfWord& w : words)
        EXPECT_TRUE(within(infoSpan, w.box) || within(windowFrame, w.box)) << w.text.toStdString();
    for (int w = 1; w <= 9; ++w) {
        const PdfWord* number = nullptr;
        for (const PdfWord& word : words)
            if (word.text == QString::number(w) && within(windowFrame, word.box)) number = &word;
        EXPECT_NE(number, nullptr) << "window " << w;
    }
    const PdfWord* description = find(words, QStringLiteral("Description:"));
    ASSERT_NE(description, nullptr);
    const auto line = zamtest::pdfLineOf(words, *description);
    EXPECT_TRUE(line.back().text.endsWith(kEllipsis)) << line.back().text.toStdString();
    for (const PdfWord& w : line) EXPECT_TRUE(within(infoSpan, w.box)) << w.text.toStdString();
    // "Shutdown controller" on two lines of its cell.
    const PdfWord* shutdown = find(words, QStringLiteral("Shutdown"));
    const PdfWord* controller = find(words, QStringLiteral("controller"));
    ASSERT_NE(shutdown, nullptr);
    ASSERT_NE(controller, nullptr);
    EXPECT_GT(controller->box.top(), shutdown->box.bottom() - kSlack);
}

// The System report: the system's fields as labels and values, a long e-mail address whole; the
// site's description under "Description"; no text over another.
TEST_F(PrintoutsPdfTest, systemReport_headingsApart_descriptionUnderItsHeading)
{
    net.system->setSpecialistEmail(QStringLiteral("pat.rivers@green-valley-irrigation.example.com"));
    net.system->setSpecialistAddress(QStringLiteral("1 Main Street, Riverside County, Springfield"));
    const QString file = print(QStringLiteral("configuration-system.pdf"), [&](PrinterSurface& out) {
        PrintConfigReport(out, {*net.system, *texts, QStringLiteral("3/3/2026"), 150.0}, QStringLiteral("System"), 1);
    });
    const QStringList pages = zamtest::pdfPages(file);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Controller model:")));
    const auto words = zamtest::pdfWords(file);
    expectOnPageAndApart(words);
    // "Main field" stands in the column of "Description", the site header's second.
    const PdfWord* heading = find(words, QStringLiteral("Description"));
    const PdfWord* value = nullptr;
    for (const PdfWord& w : words) {
        const auto line = zamtest::pdfLineOf(words, w);
        for (std::size_t k = 0; k + 1 < line.size(); ++k)
            if (w.text == QStringLiteral("Main") && line[k].box == w.box && line[k + 1].text == QStringLiteral("field"))
                value = &w;
    }
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_NEAR(heading->box.left(), value->box.left(), kSlack);
    EXPECT_LT(heading->box.top(), value->box.top());
    const PdfWord* email = nullptr;
    for (const PdfWord& w : words)
        if (w.text.startsWith(QStringLiteral("pat.rivers"))) email = &w;
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->text, QStringLiteral("pat.rivers@green-valley-irrigation.example.com"));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1 Main Street, Riverside County, Springfield")));
    EXPECT_FALSE(pages[0].contains(kEllipsis));
}

// The irrigation summary: a long alarm description, window note and note message wrap inside their
// columns and never leave the page.
TEST_F(PrintoutsPdfTest, irrigationSummary_longTextsWrapInsideThePage)
{
    const DateTime day = DateTime::fromParts(2025, 6, 10);
    const QString longText =
        QStringLiteral("water the roses along the north fence before the frost comes ").repeated(4);
    auto lawn = net.con(101);
    lawn->Programs()->Item(1)->Events_prg()->Add(1, 1, 1, lawn->Stations()->Item(1)->StationID(), 1, day,
                                                 DateTime::fromParts(2025, 6, 10, 5, 0, 0), 3725, 60);
    lawn->NonWaterBlocks()->Add(7, 101, 2, DateTime::fromParts(2025, 6, 10, 8, 0, 0),
                                DateTime::fromParts(2025, 6, 10, 9, 0, 0), 0, longText);
    net.system->Notes()->Add(1, day, longText, 0);
    overview::SummaryOptions options;
    options.startDate = options.endDate = day;
    const QString file = print(QStringLiteral("irrigation-summary.pdf"), [&](PrinterSurface& out) {
        // The events filed above stand for the prediction; today is the printed day.
        HeldEvents held(zamtest::heldPrediction(net.system));
        overview::PrintSystemIrrigationSummary(out, *net.system, *texts, options, &held, day);
    });
    const QStringList pages = zamtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Program A")));
    EXPECT_TRUE(pages[0].contains(kEllipsis));
    expectOnPageAndApart(zamtest::pdfWords(file));
}

// Two days of many waterings on a network of two sites, printed to PDF: every page names its day in its
// band, and every page stands under the events table's column headings, the first page and those the
// day's rows go on to alike.
TEST_F(PrintoutsPdfTest, irrigationSummary_everyPageNamesItsDay_underTheColumnHeadings)
{
    const DateTime first = DateTime::fromParts(2025, 6, 10);
    qint32 id = 1;
    for (const qint32 controllerID : {101, 70001}) {
        auto controller = net.con(controllerID);
        auto program = controller->Programs()->Item(1);
        const qint32 station = controller->Stations()->Item(1)->StationID();
        for (int day = 0; day < 2; ++day)
            for (int k = 0; k < 60; ++k, ++id)
                program->Events_prg()->Add(id, 1, 1, station, 1, first.addDays(day),
                                           DateTime::fromParts(2025, 6, 10 + day, 4 + k / 30, (2 * k) % 60, 0), 300,
                                           60);
    }
    overview::SummaryOptions options;
    options.startDate = first;
    options.endDate = first.addDays(1);
    options.nonWaterWins = options.alarms = options.notes = false;
    const QString file = print(QStringLiteral("irrigation-summary-pages.pdf"), [&](PrinterSurface& out) {
        HeldEvents held(zamtest::heldPrediction(net.system));
        overview::PrintSystemIrrigationSummary(out, *net.system, *texts, options, &held, first);
    });
    const QStringList pages = zamtest::pdfPages(file);
    ASSERT_GE(pages.size(), 4);
    const QRegularExpression band(QStringLiteral("Date:\\s+6/1[01]/2025"));
    const QList<int> headings{726, 296, 727, 728, 143, 729, 139};
    for (qsizetype page = 0; page < pages.size(); ++page) {
        EXPECT_TRUE(band.match(pages[page]).hasMatch()) << "page " << page + 1 << " names no day";
        for (const int heading : headings)
            EXPECT_TRUE(pages[page].contains(texts->text(heading)))
                << "page " << page + 1 << " lacks " << texts->text(heading).toStdString();
    }
    // Both days are there, the second starting where the first ends.
    EXPECT_TRUE(pages.constFirst().contains(QStringLiteral("6/10/2025")));
    EXPECT_TRUE(pages.constLast().contains(QStringLiteral("6/11/2025")));
}

// The verification chart: each bar carries its program's letter, inside the bar.
TEST_F(PrintoutsPdfTest, verificationChart_barsCarryTheirProgramLetters)
{
    verification::ScheduleChartModel chart;
    chart.setFirstDate(DateTime::fromParts(2024, 5, 15));
    chart.setLastDay(DateTime::fromParts(2024, 5, 15).dayNumber());
    const int style = chart.addStyle(0, 0);
    chart.setStyleColour(style, 0x00C0C0FF);
    chart.addRow(QStringLiteral("(12) Lawn"));
    const qint64 first = chart.firstDay();
    const struct {
        int from, to;
        const char* letter;
    } bars[] = {{360, 600, "A"}, {800, 1000, "C"}};
    for (const auto& b : bars) {
        const int bar = chart.addBar(0, b.from, b.to, first, first);
        chart.setBarStyle(0, bar, style);
        chart.setBarText(0, bar, QLatin1String(b.letter));
    }
    const QString file = print(QStringLiteral("verification-chart.pdf"),
                               [&](PrinterSurface& out) { verification::printChart(out, chart); });
    const auto words = zamtest::pdfWords(file);
    expectOnPageAndApart(words);
    // Three days across the page after the captions' 2160 twips: 4320 twips a day.
    for (const auto& b : bars) {
        const PdfWord* letter = find(words, QLatin1String(b.letter));
        ASSERT_NE(letter, nullptr) << b.letter;
        const QRectF bar = inPoints(QRectF(2160 + b.from * 3.0, 0, (b.to - b.from) * 3.0, kPrintableHeight));
        EXPECT_TRUE(within(bar, letter->box)) << b.letter;
    }
}

// The Home information pages: one site interface counted as one and not as a controller, long names
// cut at the page's edge.
TEST_F(PrintoutsPdfTest, homeInformation_siteInterfacesCounted_namesOnThePage)
{
    zam::cSystem one;
    one.setSystemName(QStringLiteral("One"));
    one.Sites()->AddDefault(1, 1, 10, QStringLiteral("North"), zam::eHardwireComm);
    qint32 prog = 1, station = 1, runTime = 1, start = 1;
    one.Controllers()->AddDefault(100, 10, 0, zam::eNoController, 3, 0, 4, prog, station, runTime, start);
    one.Controllers()
        ->AddDefault(101, 10, 1, zam::eVoskController, 4, 2, 4, prog, station, runTime, start)
        ->setControllerName(QStringLiteral("The long lawn along the river by the old orchard gate ").repeated(4));
    one.Controllers()->AddDefault(102, 10, 2, zam::eDaxController, 3, 2, 4, prog, station, runTime, start);
    const QString file = print(QStringLiteral("home-information.pdf"), [&](PrinterSurface& out) {
        home::PrintHomeInformation(out, {one, *texts, DateTime::fromParts(2026, 3, 3)});
    });
    const QString page = zamtest::pdfPages(file).value(0).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("Number of site interfaces: 1"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Number of controllers: 2")));
    EXPECT_TRUE(page.contains(kEllipsis));
    expectOnPageAndApart(zamtest::pdfWords(file));
}

// The Home printout in French with both parts chosen, as the user gets it in one file: every count of
// controllers on paper is the count of controllers the Home screen lists (each site's own entry of
// model 0 left out), the pages are numbered through with no number twice, and the date stands a blank
// after its label.
TEST_F(PrintoutsPdfTest, homeSelection_inFrench_countsAsTheScreen_pagesNumberedThrough)
{
    zam::Regional::setLocale(QLocale(QLocale::French, QLocale::France));
    const auto fr = createTextProvider(1);
    net.addSiteInterface(100, 10);
    net.addSiteInterface(200, 20);
    const QString file = print(QStringLiteral("home-selection-fr.pdf"), [&](PrinterSurface& out) {
        home::PrintHomeSelection(out, {*net.system, *fr, DateTime::fromParts(2026, 12, 15)}, true, true);
    });
    const QStringList pages = zamtest::pdfPages(file);
    ASSERT_GE(pages.size(), 2);

    // What the screen lists, site by site, and in all.
    const home::HomeCellSource source{*net.system, nullptr, *fr};
    std::map<QString, int> listed;
    int all = 0;
    for (const auto& site : *net.system->Sites()) {
        const int n = int(home::buildSiteControllerList(source, site->sitEID()).rows.size());
        listed[site->SiteName()] = n;
        all += n;
    }
    const QString label = fr->text(669).simplified();
    const QString siteLabel = fr->text(461).simplified();
    static const QRegularExpression count(QStringLiteral(R"((\d+))"));
    QString paper = pages.join(QLatin1Char('\n'));
    int systemLines = 0, siteLines = 0;
    QString lastSite;
    for (const QString& raw : paper.split(QLatin1Char('\n'))) {
        const QString line = raw.simplified();
        if (line.startsWith(fr->text(639).simplified()))
            lastSite = line.mid(fr->text(639).simplified().size()).trimmed();
        if (!line.startsWith(label) && !line.startsWith(siteLabel)) continue;
        const int n = count.match(line.mid(label.size())).captured(1).toInt();
        if (lastSite.isEmpty()) {
            ++systemLines;
            EXPECT_EQ(n, all) << line.toStdString();
        } else {
            ++siteLines;
            EXPECT_EQ(n, listed[lastSite]) << lastSite.toStdString() << ": " << line.toStdString();
        }
    }
    EXPECT_EQ(systemLines, 1);
    EXPECT_EQ(siteLines, int(net.system->Sites()->count()));

    // Each page's footer: its own number, out of the pages the file holds.
    const QRegularExpression footer(QStringLiteral("%1 (\\d+) %2 (\\d+)").arg(fr->text(179), fr->text(682)));
    QSet<int> numbers;
    for (int k = 0; k < pages.size(); ++k) {
        const auto m = footer.match(pages[k]);
        ASSERT_TRUE(m.hasMatch()) << "page " << k + 1;
        EXPECT_FALSE(numbers.contains(m.captured(1).toInt()))
            << "page number " << m.captured(1).toStdString() << " twice";
        numbers.insert(m.captured(1).toInt());
        EXPECT_EQ(m.captured(1).toInt(), k + 1);
        EXPECT_EQ(m.captured(2).toInt(), pages.size());
    }
    EXPECT_TRUE(pages[0].simplified().startsWith(QStringLiteral("Date : 15/12/2026"))) << pages[0].toStdString();
}

// The configuration summary in French: every label beside its value takes the language's colon, a
// blank before it ("Port du modem :"), and the values of a row stand under their headings.
TEST_F(PrintoutsPdfTest, configurationSummary_inFrench_labelsByOneRule_valuesUnderTheirHeadings)
{
    zam::Regional::setLocale(QLocale(QLocale::French, QLocale::France));
    const auto fr = createTextProvider(1);
    const QString file = print(QStringLiteral("configuration-system-fr.pdf"), [&](PrinterSurface& out) {
        PrintConfigReport(out, {*net.system, *fr, QStringLiteral("15/12/2026"), 150.0}, fr->text(178), 1);
    });
    // The blank before a French colon is a no-break one; the paper may give it back as either.
    const QString text = zamtest::pdfPages(file).join(QLatin1Char('\n')).replace(QChar(0x00A0), u' ');
    for (const char* label : {"Système :", "Nom :", "Port Murn :", "Port du modem :", "Période de synchronisation :"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << label;
    // No label with its colon against its last letter, as an English one would have it.
    static const QRegularExpression tight(QStringLiteral(R"(\p{L}:)"));
    EXPECT_FALSE(tight.match(text).hasMatch()) << tight.match(text).captured(0).toStdString();

    // (01) Front lawn's row under the station headings: its flow, master valve, cycle and soak each
    // start where their heading starts.
    const auto words = zamtest::pdfWords(file);
    const PdfWord* valve = find(words, QStringLiteral("Vanne"));
    const PdfWord* lawn = find(words, QStringLiteral("lawn"));
    ASSERT_NE(valve, nullptr);
    ASSERT_NE(lawn, nullptr);
    std::vector<PdfWord> headings;
    for (const PdfWord& w : zamtest::pdfLineOf(words, *valve))
        if (w.text == QStringLiteral("Débit") || w.text == QStringLiteral("Vanne") || w.text == QStringLiteral("Durée"))
            headings.push_back(w);
    std::vector<PdfWord> values;
    for (const PdfWord& w : zamtest::pdfLineOf(words, *lawn))
        if (w.box.left() > lawn->box.right()) values.push_back(w);
    ASSERT_EQ(headings.size(), 4u);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[1].text, fr->text(1534)); // the master valve in the Scheduling tab's word
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(values[k].box.left(), headings[k].box.left(), 1.5)
            << values[k].text.toStdString() << " under " << headings[k].text.toStdString();
}

// The program sheet in French writes its start-time rows and its master valve as the Scheduling tab
// does: "Départ 1 :", "Oui".
TEST_F(PrintoutsPdfTest, programSheet_inFrench_theSchedulingTabsWords)
{
    zam::Regional::setLocale(QLocale(QLocale::French, QLocale::France));
    const auto fr = createTextProvider(1);
    const QString file = print(QStringLiteral("program-sheet-fr.pdf"), [&](PrinterSurface& out) {
        PrintControllerSheet(out, {*net.system, *fr, 1}, zam::eVoskController, 101);
    });
    // The no-break space before the colon comes back from the paper as a plain blank.
    const QString text = zamtest::pdfPages(file).value(0).replace(QChar(0x00A0), u' ');
    EXPECT_TRUE(text.contains(fr->text(1535).arg(1).replace(QChar(0x00A0), u' '))) << text.toStdString();
    EXPECT_TRUE(text.contains(fr->text(1534)));
    EXPECT_FALSE(text.contains(fr->text(315))) << "the master valve as \"" << fr->text(315).toStdString() << "\"";
}

// Numbers on paper in the region's decimal sign, as on the screen.
TEST_F(PrintoutsPdfTest, numbers_inTheRegionsDecimalSign)
{
    zam::Regional::setLocale(QLocale(QLocale::German, QLocale::Germany));
    net.con(101)->setWaterFlow(20.5f);
    const QString report = print(QStringLiteral("configuration-controller-de.pdf"), [&](PrinterSurface& out) {
        PrintConfigReport(out, {*net.system, *texts, QStringLiteral("03.03.2026"), 150.0}, QStringLiteral("Controller"),
                          101);
    });
    const QString text = zamtest::pdfPages(report).value(0);
    EXPECT_TRUE(text.contains(QStringLiteral(" 20,5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" 2,5")));
    EXPECT_FALSE(text.contains(QStringLiteral("2.5")));
    const QString sheet = print(QStringLiteral("device-sheet-de.pdf"), [&](PrinterSurface& out) {
        PrintDeviceSheet(out, {*net.system, *texts, zamo::FlowSetting::Gallons, {}}, {Level::Site, 10});
    });
    EXPECT_TRUE(zamtest::pdfPages(sheet).value(0).contains(QStringLiteral("120,00")));
}

} // namespace
