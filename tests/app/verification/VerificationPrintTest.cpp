// The printed violation list on the recording surface: the title band once, the headings and rule on
// every page, P - 3 rows a page, nothing at all for no rows; and the chart printed page by page.
#include "verification/VerificationPrint.h"
#include "verification/ScheduleChart.h"

#include "core/TextProvider.h"
#include "reports/RecordingSurface.h"

#include "zamplatform/Regional.h"

#include <gtest/gtest.h>

using namespace zamo::verification;
using zam::DateTime;
using zamo::RecordingSurface;
using Kind = RecordingSurface::Kind;

namespace {

const zamo::MapTextProvider kTexts({{158, QStringLiteral("Name")},
                                    {180, QStringLiteral("Site")},
                                    {181, QStringLiteral("Controller")},
                                    {192, QStringLiteral("Verification Results Summary")},
                                    {197, QStringLiteral("Flow Violation")},
                                    {1062, QStringLiteral("Window Violation")},
                                    {204, QStringLiteral("Violation Start")},
                                    {205, QStringLiteral("Violation End")},
                                    {206, QStringLiteral("Violation Type")},
                                    {207, QStringLiteral("Level")}});

zam::ViolationRows rows(int n)
{
    zam::ViolationRows out;
    for (int i = 0; i < n; ++i) {
        const DateTime start = DateTime::fromParts(2024, 5, 15, 6, 0).addMinutes(i);
        out.push_back(zam::ViolationList::makeRow(zam::verify::EntityKind::Site, 10,
                                                  QStringLiteral("Row %1").arg(i + 1), start, start.addMinutes(5),
                                                  zam::verify::MarkKind::Flow, zam::verify::MarkLevel::Site));
    }
    return out;
}

// The record surface of 15120 x 11520 twips with 240-twip lines: 44 lines a page, 41 rows.
constexpr int kRowsPerPage = 41;
constexpr double kLine = 240;

std::vector<QString> rowNames(const RecordingSurface& s, int page)
{
    std::vector<QString> out;
    for (const auto& t : s.textsOnPage(page))
        if (t.text.startsWith(QLatin1String("Row "))) out.push_back(t.text);
    return out;
}

} // namespace

TEST(ViolationListPrint, metrics_fromTheSurface)
{
    RecordingSurface s;
    const auto m = ViolationListPrinter::metricsOf(s);
    EXPECT_EQ(m.pageWidth, 14364); // 0.95 of 15120
    EXPECT_EQ(m.lineHeight, kLine);
    EXPECT_EQ(m.linesPerPage, 44);
    EXPECT_EQ(m.columnStep, 3024);
}

TEST(ViolationListPrint, onePage_titleBand_headings_rule_andRowsAtTheirLines)
{
    RecordingSurface s;
    EXPECT_TRUE(ViolationListPrinter(s, kTexts).PrintViolationList(rows(3)));
    const auto& items = s.items();
    // The grey band, half a line down, the page width across, two lines high.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].kind, Kind::FilledBox);
    EXPECT_EQ(items[0].colour, QColor(224, 224, 224));
    EXPECT_EQ(items[0].y, 120);
    EXPECT_EQ(items[0].x2, 14364);
    EXPECT_EQ(items[0].y2, 600);
    const auto texts = s.texts();
    ASSERT_GE(texts.size(), 1u);
    // Titled as the results window is.
    EXPECT_EQ(texts[0].text, QStringLiteral("Verification Results Summary"));
    EXPECT_TRUE(texts[0].bold);
    EXPECT_EQ(texts[0].y, kLine);
    EXPECT_EQ(texts[0].x, (14364 - 28 * 120) / 2);
    // The headings on line 3, in five columns.
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(texts[size_t(1 + c)].y, 3 * kLine);
        EXPECT_EQ(texts[size_t(1 + c)].x, c * 3024);
        EXPECT_FALSE(texts[size_t(1 + c)].bold);
    }
    EXPECT_EQ(texts[1].text, QStringLiteral("Name"));
    EXPECT_EQ(texts[5].text, QStringLiteral("Level"));
    // The rule just under the headings.
    bool rule = false;
    for (const auto& i : items)
        if (i.kind == Kind::Line && i.y == 4 * kLine + 20 && i.y2 == 4 * kLine + 20 && i.x2 == 14364) rule = true;
    EXPECT_TRUE(rule);
    // Rows from line 4: name, start, end, type, level.
    EXPECT_EQ(texts[6].text, QStringLiteral("Row 1"));
    EXPECT_EQ(texts[6].y, 4 * kLine);
    EXPECT_EQ(texts[7].text, zam::ViolationList::startText(DateTime::fromParts(2024, 5, 15, 6, 0)));
    EXPECT_EQ(texts[8].text, zam::Regional::toText(DateTime::fromParts(2024, 5, 15, 6, 5)));
    // The kind and level in the words of the results window's legend and of the device levels.
    EXPECT_EQ(texts[9].text, QStringLiteral("Flow Violation"));
    EXPECT_EQ(texts[10].text, QStringLiteral("Site"));
    EXPECT_EQ(texts[11].y, 5 * kLine);
    EXPECT_EQ(s.pageEnds(), 0);
    EXPECT_TRUE(s.docEnded());
}

TEST(ViolationListPrint, pageBreaks_asATable_noRowLostOrRepeated)
{
    struct Case {
        int rows;
        int pages;
    } cases[] = {{1, 1}, {kRowsPerPage, 1}, {kRowsPerPage + 1, 2}, {2 * kRowsPerPage, 2}, {2 * kRowsPerPage + 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        RecordingSurface s;
        ViolationListPrinter(s, kTexts).PrintViolationList(rows(c.rows));
        EXPECT_EQ(s.pageEnds(), c.pages - 1);
        std::vector<QString> printed;
        for (int p = 1; p <= c.pages; ++p) {
            const auto names = rowNames(s, p);
            EXPECT_LE(int(names.size()), kRowsPerPage);
            printed.insert(printed.end(), names.begin(), names.end());
            const auto texts = s.textsOnPage(p);
            int titles = 0, headings = 0;
            for (const auto& t : texts) {
                titles += t.text == QStringLiteral("Verification Results Summary");
                headings += t.text == QStringLiteral("Violation Type");
            }
            EXPECT_EQ(titles, p == 1 ? 1 : 0);
            EXPECT_EQ(headings, 1);
            if (p > 1) {
                // A new page starts with the headings, then its first row at line 4.
                ASSERT_GE(texts.size(), 6u);
                EXPECT_EQ(texts[0].text, QStringLiteral("Name"));
                EXPECT_EQ(texts[5].y, 4 * kLine);
                EXPECT_EQ(texts[5].text, QStringLiteral("Row %1").arg((p - 1) * kRowsPerPage + 1));
            }
        }
        std::vector<QString> expected;
        for (int i = 1; i <= c.rows; ++i) expected.push_back(QStringLiteral("Row %1").arg(i));
        EXPECT_EQ(printed, expected);
    }
}

TEST(ViolationListPrint, noRows_printNothing_andStartNoDocument)
{
    RecordingSurface s;
    EXPECT_FALSE(ViolationListPrinter(s, kTexts).PrintViolationList({}));
    EXPECT_TRUE(s.items().empty());
    EXPECT_FALSE(s.hasOutput());
}

TEST(ChartPrint, pageByPage_daysAcross_rowsDown_barsInTheirColours)
{
    ScheduleChartModel chart;
    chart.setFirstDate(DateTime::fromParts(2024, 5, 15));
    chart.setLastDay(DateTime::fromParts(2024, 5, 15).dayNumber() + 4); // five days
    const int style = chart.addStyle(0, 0);
    chart.setStyleColour(style, 0x0000FF00);
    for (int r = 0; r < 60; ++r) chart.addRow(QStringLiteral("Row %1").arg(r));
    const qint64 L = chart.firstDay();
    chart.setBarStyle(0, chart.addBar(0, 360, 420, L, L), style);
    chart.setBarStyle(59, chart.addBar(59, 1410, 1470, L + 3, L + 3), style);
    RecordingSurface s; // 15120 wide: three days a page; 11520 high: 31 rows a page
    printChart(s, chart);
    // Two blocks of days times two blocks of rows.
    EXPECT_EQ(s.pageEnds(), 3);
    EXPECT_TRUE(s.docEnded());
    std::vector<std::pair<int, QString>> captions;
    for (const auto& t : s.texts())
        if (t.text == QStringLiteral("Row 0") || t.text == QStringLiteral("Row 59"))
            captions.emplace_back(t.page, t.text);
    EXPECT_EQ(captions,
              (std::vector<std::pair<int, QString>>{{1, "Row 0"}, {2, "Row 59"}, {3, "Row 0"}, {4, "Row 59"}}));
    std::vector<int> greenPages;
    for (const auto& i : s.items())
        if (i.kind == Kind::FilledBox && i.colour == QColor(0, 255, 0)) greenPages.push_back(i.page);
    // The first bar on page 1; the bar past midnight of day 4 on page 4, with its run-on into day 5.
    EXPECT_EQ(greenPages, (std::vector<int>{1, 4, 4}));

    RecordingSurface empty;
    printChart(empty, ScheduleChartModel{});
    EXPECT_FALSE(empty.hasOutput());
}

// Each bar carries its program's letter as on the screen, centred in the bar; a bar too narrow for it
// carries none. Captions and list cells longer than their room are cut with an ellipsis.
TEST(ChartPrint, barsCarryTheirProgramLetters_andTextsStayInTheirCells)
{
    ScheduleChartModel chart;
    chart.setFirstDate(DateTime::fromParts(2024, 5, 15));
    chart.setLastDay(DateTime::fromParts(2024, 5, 15).dayNumber());
    const int style = chart.addStyle(0, 0);
    // The captions' column grows to its longest caption, up to a third of the page (5040 twips, 41
    // characters and the cell's pads): the first caption stands whole, the longer second is cut.
    const QString whole = QStringLiteral("(01) The north lawn along the river fence");
    chart.addRow(whole);
    chart.addRow(QStringLiteral("(02) The south lawn along the river fence by the mill"));
    const qint64 L = chart.firstDay();
    const int wide = chart.addBar(0, 360, 600, L, L);   // 4 hours of a 5040-twip day: 840 twips
    const int narrow = chart.addBar(0, 700, 710, L, L); // 35 twips
    chart.setBarStyle(0, wide, style);
    chart.setBarStyle(0, narrow, style);
    chart.setBarText(0, wide, QStringLiteral("A"));
    chart.setBarText(0, narrow, QStringLiteral("B"));
    RecordingSurface s;
    printChart(s, chart);
    const double dayLeft = 5040, dayWidth = 5040; // two days would fit beside the captions
    const double wideLeft = dayLeft + 360 * dayWidth / 1440, wideRight = dayLeft + 600 * dayWidth / 1440;
    bool letterA = false;
    QStringList captions;
    for (const auto& t : s.texts()) {
        EXPECT_NE(t.text, QStringLiteral("B"));
        if (t.text == QStringLiteral("A")) {
            letterA = true;
            EXPECT_DOUBLE_EQ(t.x + 60, (wideLeft + wideRight) / 2);
            EXPECT_GE(t.y, 2 * 240 + 60);
        }
        if (t.text.startsWith(QLatin1Char('('))) {
            captions << t.text;
            EXPECT_LE(t.x + RecordingSurface::kCharWidth * t.text.size(), dayLeft);
        }
    }
    EXPECT_TRUE(letterA);
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[0], whole);
    EXPECT_TRUE(captions[1].endsWith(QChar(0x2026))) << captions[1].toStdString();

    // The list: a long name is cut before the next column.
    zam::ViolationRows list = rows(1);
    list[0].entityname = QStringLiteral("The north lawn along the river fence by the mill");
    RecordingSurface out;
    ViolationListPrinter(out, kTexts).PrintViolationList(list);
    int names = 0;
    for (const auto& t : out.texts()) {
        if (t.x == 0 && t.text.startsWith(QStringLiteral("The north"))) {
            ++names;
            EXPECT_TRUE(t.text.endsWith(QChar(0x2026)));
            EXPECT_LE(t.x + RecordingSurface::kCharWidth * t.text.size(), 3024);
        }
    }
    EXPECT_EQ(names, 1);
}
