// The printed configuration report on the recording surface: the title block and its rules, the
// grey band, the rows' column positions and value offsets, the line count with its page breaks and
// filler lines, the footer, the three kinds' own headings, empty specialist fields, and a failure.
#include "ConfigNetwork.h"

#include "reports/ConfigReportPrint.h"
#include "reports/RecordingSurface.h"
#include "reports/ReportPageEngine.h"

#include "TestErrors.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace zamo;
using zamtest::ConfigNetwork;
using Item = RecordingSurface::Item;
using Kind = RecordingSurface::Kind;

namespace {

constexpr double kW = 150.0;     // the value offset unit the tests inject
constexpr double kLine = 270.0;  // line height
constexpr double kWidth = 12100; // page width: 6050 a column of labels and values, 2420 of five

class ConfigReportPrintTest : public ::testing::Test {
protected:
    void SetUp() override { zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }

    ConfigNetwork net;
    std::shared_ptr<TextProvider> texts = createTextProvider(0);

    RecordingSurface print(const QString& kind, qint32 id, double height = 15120.0)
    {
        RecordingSurface out(kWidth, height, kLine);
        PrintConfigReport(out, {*net.system, *texts, QStringLiteral("3/3/2026"), kW}, kind, id);
        return out;
    }
};

// The texts of one line (by its top), as "x:text" in order.
std::vector<std::string> line(const RecordingSurface& out, int page, double y)
{
    std::vector<std::string> cells;
    for (const Item& i : out.textsOnPage(page))
        if (i.y == y) cells.push_back(QStringLiteral("%1:%2").arg(i.x).arg(i.text).toStdString());
    return cells;
}

double lineY(int n)
{
    return n * kLine;
}

// No text of a page runs into the next text of its line or past the page's right edge.
void expectNoOverlap(const RecordingSurface& out, int page)
{
    std::map<double, std::vector<Item>> lines;
    for (const Item& i : out.textsOnPage(page)) lines[i.y].push_back(i);
    for (auto& [y, items] : lines) {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.x < b.x; });
        for (std::size_t k = 0; k < items.size(); ++k) {
            const double right = items[k].x + RecordingSurface::kCharWidth * items[k].text.size();
            const double limit = k + 1 < items.size() ? items[k + 1].x : kWidth;
            EXPECT_LE(right, limit) << items[k].text.toStdString() << " on the line at " << y;
        }
    }
}

TEST_F(ConfigReportPrintTest, systemReport_titleRulesBandAndRows_atTheirPositions)
{
    const RecordingSurface out = print(QStringLiteral("System"), 1);
    // Title block: three centred bold lines, the rules under them, two empty lines.
    const auto texts = out.texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Configuration Summary - System"));
    EXPECT_DOUBLE_EQ(texts[0].x, (kWidth - 30 * 120.0) / 2);
    EXPECT_TRUE(texts[0].bold);
    EXPECT_EQ(line(out, 1, lineY(1)), (std::vector<std::string>{"5570:3/3/2026"}));
    EXPECT_EQ(texts[2].text, QStringLiteral("Green Valley"));
    std::vector<Item> rules, bands;
    for (const Item& i : out.items()) {
        if (i.kind == Kind::Line) rules.push_back(i);
        if (i.kind == Kind::FilledBox) bands.push_back(i);
    }
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].y, 811.0);
    EXPECT_EQ(rules[1].y, 871.0);
    EXPECT_EQ(rules[1].x2, kWidth);
    // The band: a quarter line above the system's fields, down to a quarter line under their six lines.
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].y, lineY(5) - kLine / 4);
    EXPECT_EQ(bands[0].y2, lineY(5) - kLine / 4 + 6.5 * kLine);
    EXPECT_EQ(bands[0].colour, QColor(224, 224, 224));

    // The system's eleven fields as labels and values in two columns of 6050 twips, filled downwards:
    // each column's labels as wide as its widest ("Address:", "Sync start time:") and a gap, then the
    // values, whole. Empty specialist fields (e-mail, fax) print nothing after their labels.
    EXPECT_EQ(line(out, 1, lineY(5)),
              (std::vector<std::string>{"0:System:", "1050:Green Valley", "6050:Job/Account:", "8060:A-7"}));
    EXPECT_EQ(line(out, 1, lineY(6)),
              (std::vector<std::string>{"0:Name:", "1050:Pat Rivers", "6050:Murn Port:", "8060:1"}));
    EXPECT_EQ(line(out, 1, lineY(7)), (std::vector<std::string>{"0:Email:", "6050:Modem Port:", "8060:0"}));
    EXPECT_EQ(line(out, 1, lineY(8)),
              (std::vector<std::string>{"0:Address:", "1050:1 Main St", "6050:Sync start time:", "8060:6:30:00 AM"}));
    EXPECT_EQ(line(out, 1, lineY(9)),
              (std::vector<std::string>{"0:Phone:", "1050:555-0100", "6050:Sync period:", "8060:3"}));
    EXPECT_EQ(line(out, 1, lineY(10)), (std::vector<std::string>{"0:Fax:"}));
    for (const Item& i : out.texts())
        if (i.y >= lineY(5) && i.y < lineY(11)) {
            EXPECT_EQ(i.bold, i.x == 0 || i.x == 6050) << i.text.toStdString();
        }
    for (int page = 1; page <= out.pageEnds() + 1; ++page) expectNoOverlap(out, page);
    // Site block, then the first controller block and its first station; the descriptions stand
    // under "Description", the models under "Model:".
    EXPECT_EQ(line(out, 1, lineY(12)),
              (std::vector<std::string>{"0:SITE NAME", "2420:Description", "4840:Comm Type", "7260:Water flow"}));
    EXPECT_EQ(line(out, 1, lineY(13)),
              (std::vector<std::string>{"0:(07) North", "2420:Main field", "4840:Hardwire", "7260:120"}));
    EXPECT_EQ(line(out, 1, lineY(15)), (std::vector<std::string>{"0:Controller Name", "2420:Description", "4840:Model",
                                                                 "7260:Water flow", "9680:Number of stations"}));
    EXPECT_EQ(line(out, 1, lineY(16)),
              (std::vector<std::string>{"0:(12) Lawn", "2420:Front", "4840:Vosk", "7260:20", "9680:3"}));
    EXPECT_EQ(line(out, 1, lineY(18)),
              (std::vector<std::string>{"0:Station Name", "2420:Water flow", "4840:Master Valve", "7260:Cycle time",
                                        "9680:Soak time"}));
    EXPECT_EQ(line(out, 1, lineY(19)),
              (std::vector<std::string>{"0:(01) Front lawn", "2420:2.5", "4840:On", "7260:5", "9680:10"}));
    for (const Item& i : out.texts()) {
        EXPECT_NE(i.text, QStringLiteral("Rain off programming"));
        EXPECT_NE(i.text, QStringLiteral("(01) Stray")); // its site is not in the system
    }
    // One page: filler to line 53, a line of two blanks, the footer, the end of the document.
    EXPECT_EQ(out.pageEnds(), 0);
    EXPECT_EQ(line(out, 1, lineY(54)), (std::vector<std::string>{"0:Page 1 of 1"}));
    EXPECT_EQ(line(out, 1, lineY(53)), (std::vector<std::string>{"0:  "}));
    EXPECT_EQ(line(out, 1, lineY(52)), (std::vector<std::string>{"0: "}));
    EXPECT_EQ(out.items().back().kind, Kind::DocEnd);
}

// A name or description longer than its column wraps onto the line under it, whole, and the rows
// after it move down a line: nothing is cut, nothing runs into the next column.
TEST_F(ConfigReportPrintTest, longNames_wrapOntoTheLineUnder_andTheRowsAfterFollow)
{
    net.con(101)->setDesciption(QStringLiteral("Front lawn by the gate"));
    net.con(101)->Stations()->Item(2)->setStationName(QStringLiteral("Roses along the path"));
    const RecordingSurface out = print(QStringLiteral("Controller"), 101);
    // Columns of 2420 hold 19 characters beside the gap of 90.
    EXPECT_EQ(line(out, 1, lineY(7)),
              (std::vector<std::string>{"0:(12) Lawn", "2420:Front lawn by the", "4840:Vosk", "7260:20", "9680:3"}));
    EXPECT_EQ(line(out, 1, lineY(8)), (std::vector<std::string>{"2420:gate"}));
    EXPECT_EQ(line(out, 1, lineY(12)),
              (std::vector<std::string>{"0:(01) Front lawn", "2420:2.5", "4840:On", "7260:5", "9680:10"}));
    EXPECT_EQ(line(out, 1, lineY(13)),
              (std::vector<std::string>{"0:(02) Roses along", "2420:0", "4840:Off", "7260:0", "9680:0"}));
    EXPECT_EQ(line(out, 1, lineY(14)), (std::vector<std::string>{"0:the path"}));
    EXPECT_EQ(line(out, 1, lineY(15)),
              (std::vector<std::string>{"0:(03) Hedge", "2420:0", "4840:Off", "7260:0", "9680:0"}));
    for (const Item& i : out.texts()) EXPECT_FALSE(i.text.contains(QChar(0x2026))) << i.text.toStdString();
    expectNoOverlap(out, 1);
}

// A label of one word wider than half its column (German "Synchronisierungsintervall:" in two columns
// of pairs) is printed whole on its line, its value beside it: labels break only between words.
TEST_F(ConfigReportPrintTest, pairs_aLabelOfOneLongWord_isPrintedWholeBesideItsValue)
{
    RecordingSurface out(kWidth, 15120.0, kLine);
    ReportPageEngine engine(out, kW, [](int page) { return QStringLiteral("Page %1").arg(page); });
    const QString word = QStringLiteral("Synchronisierungsintervall:");
    engine.pairs({{word, QStringLiteral("15")}, {QStringLiteral("Fax:"), QStringLiteral("555-0100")}}, 2);
    const Item* label = nullptr;
    const Item* value = nullptr;
    const auto texts = out.texts();
    for (const Item& i : texts) {
        if (i.text == word) label = &i;
        if (i.text == QLatin1String("15")) value = &i;
    }
    ASSERT_TRUE(label) << "the label is broken within its word";
    ASSERT_TRUE(value);
    EXPECT_EQ(value->y, label->y);
    EXPECT_GE(value->x, label->x + RecordingSurface::kCharWidth * double(word.size()));
    EXPECT_LT(value->x, kWidth / 2);
}

TEST_F(ConfigReportPrintTest, pageLayout_56LinesFor15120By270)
{
    const auto pageWord = [](int page) { return QStringLiteral("Page %1").arg(page); };
    RecordingSurface out(kWidth, 15120.0, 270.0);
    EXPECT_EQ(ReportPageEngine(out, kW, pageWord).linesPerPage(), 56);
    RecordingSurface small(kWidth, 5000.0, 240.0);
    EXPECT_EQ(ReportPageEngine(small, kW, pageWord).linesPerPage(), 20);
}

// Station rows of a page: the lines whose first cell is a station's numbered name.
int stationRows(const RecordingSurface& out, int page)
{
    int rows = 0;
    for (const Item& i : out.textsOnPage(page))
        if (i.x == 0 && i.text.startsWith(QLatin1Char('(')) && i.text.contains(QStringLiteral("Station"))) ++rows;
    return rows;
}

// Rows fill a page's body down to the foot's three lines, as on every printout (Pager); a page the
// stations go on to begins with their headings.
TEST_F(ConfigReportPrintTest, controllerReport_LMinus17RowsOnPageOne_thenLMinus4UnderTheStationHeadings)
{
    const int L = 40;
    net.controller(500, 10, 5, zam::eDaxController, QStringLiteral("Big"), 70);
    const RecordingSurface out = print(QStringLiteral("Controller"), 500, L * kLine);
    EXPECT_EQ(out.pageEnds(), 2);
    EXPECT_EQ(stationRows(out, 1), L - 17);
    EXPECT_EQ(stationRows(out, 2), L - 4);
    EXPECT_EQ(stationRows(out, 3), 70 - (L - 17) - (L - 4));
    // Page 2 begins with the station headings; its first row stands whole on the line under them.
    for (int page = 2; page <= 3; ++page) {
        const auto headings = line(out, page, 0);
        ASSERT_EQ(headings.size(), 5u);
        EXPECT_EQ(headings[0], "0:Station Name");
        EXPECT_EQ(line(out, page, lineY(1)).size(), 5u);
    }
    // Page 1: the controller row counts two and the lines under it four, so its filler starts three
    // printed lines early; the footer follows a blank line.
    const auto lastOfPage1 = out.textsOnPage(1).back();
    EXPECT_EQ(lastOfPage1.text, QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(lastOfPage1.y, lineY(L - 5));
    const auto lastOfPage2 = out.textsOnPage(2).back();
    EXPECT_EQ(lastOfPage2.text, QStringLiteral("Page 2 of 3"));
    EXPECT_EQ(lastOfPage2.y, lineY(L - 2));
    // The descriptions under "Description", the models under "Model:", as in the other reports.
    EXPECT_EQ(line(out, 1, lineY(5)), (std::vector<std::string>{"0:Controller Name", "2420:Description", "4840:Model",
                                                                "7260:Water flow", "9680:Number of stations"}));
    EXPECT_EQ(line(out, 1, lineY(2)),
              (std::vector<std::string>{QStringLiteral("%1:Big").arg((kWidth - 360) / 2).toStdString()}));
}

TEST_F(ConfigReportPrintTest, siteReport_headingsRows_andTheTestRunsForOtherSitesControllers)
{
    // North keeps Lawn only; Orchard (South) and Beds (moved to South) follow it in the collection.
    net.con(102)->setLocationID(20);
    const int L = 20; // Lawn's last station brings the line count to 17 = L - 3, the foot
    const RecordingSurface out = print(QStringLiteral("Site"), 10, L * kLine);
    EXPECT_EQ(line(out, 1, lineY(5)),
              (std::vector<std::string>{"0:SITE NAME", "2420:Description", "4840:Water flow", "7260:Comm Type"}));
    EXPECT_EQ(line(out, 1, lineY(7)),
              (std::vector<std::string>{"0:(07) North", "2420:Main field", "4840:120", "7260:Hardwire"}));
    EXPECT_EQ(line(out, 1, lineY(9)), (std::vector<std::string>{"0:Controller Name", "2420:Description", "4840:Model",
                                                                "7260:Water flow", "9680:Number of stations"}));
    EXPECT_EQ(line(out, 1, lineY(15)),
              (std::vector<std::string>{"0:(03) Hedge", "2420:0", "4840:Off", "7260:0", "9680:0"}));
    // Orchard's test closes page 1 at once; page 2 holds only its filler and footer.
    EXPECT_EQ(out.pageEnds(), 1);
    for (const Item& i : out.textsOnPage(2))
        EXPECT_TRUE(i.text.trimmed().isEmpty() || i.text == QStringLiteral("Page 2 of 2")) << i.text.toStdString();
    EXPECT_EQ(out.textsOnPage(2).back().y, lineY(L - 2));
}

TEST_F(ConfigReportPrintTest, siteWithoutControllers_bodyEndsAtLineCount9_onPageOne)
{
    net.con(70001)->setLocationID(55);
    const RecordingSurface out = print(QStringLiteral("Site"), 20);
    EXPECT_EQ(out.pageEnds(), 0);
    // Band, header row, empty line, site row; filler from line 8 up to the count of 53.
    EXPECT_EQ(line(out, 1, lineY(7)), (std::vector<std::string>{"0:(00) South", "4840:0", "7260:Modem"}));
    // 9 lines counted, 44 filler lines, the two-blank line and the footer.
    int fillers = 0;
    for (const Item& i : out.textsOnPage(1)) fillers += i.text == QStringLiteral(" ");
    EXPECT_EQ(fillers, 53 - 9);
}

TEST_F(ConfigReportPrintTest, systemReport_pagesFilledToLMinus3_thenTheirFooter)
{
    net.controller(600, 20, 9, zam::eDaxController, QStringLiteral("Many"), 80);
    const RecordingSurface out = print(QStringLiteral("System"), 1);
    ASSERT_GE(out.pageEnds(), 1);
    // Every page but the last ends with its footer on line 54; the rows of page 1 stop by line 52, above
    // the foot's three lines, as on every printout.
    for (int page = 1; page <= out.pageEnds(); ++page) {
        const auto texts = out.textsOnPage(page);
        EXPECT_EQ(texts.back().text, QStringLiteral("Page %1 of %2").arg(page).arg(out.pageEnds() + 1));
        EXPECT_EQ(texts.back().y, lineY(54));
        EXPECT_EQ(texts[texts.size() - 2].text, QStringLiteral(" "));
        EXPECT_EQ(texts[texts.size() - 2].y, lineY(53));
    }
    double lastRow = 0;
    for (const Item& i : out.textsOnPage(1))
        if (i.text.trimmed().size() > 0 && !i.text.startsWith(QStringLiteral("Page"))) lastRow = std::max(lastRow, i.y);
    EXPECT_LE(lastRow, lineY(52));
    EXPECT_GT(lastRow, lineY(47));
}

// Whatever the page's height, a controller's station heading stands on the page of its first
// station row, and a page never ends with a heading whose rows open the next.
TEST_F(ConfigReportPrintTest, stationHeading_staysWithItsFirstRow_onEveryPageHeight)
{
    for (int i = 0; i < 12; ++i)
        net.controller(600 + i, 20, 20 + i, zam::eDaxController, QStringLiteral("Many %1").arg(i), 1 + i % 4);
    const QString stationHeading = QStringLiteral("Station Name");
    for (const QString& kind : {QStringLiteral("System"), QStringLiteral("Site")}) {
        for (int L = 20; L <= 45; ++L) {
            const RecordingSurface out = print(kind, kind == QStringLiteral("Site") ? 20 : 1, L * kLine);
            const std::vector<Item> texts = out.texts();
            for (std::size_t k = 0; k < texts.size(); ++k) {
                if (texts[k].text != stationHeading) continue;
                // The next text that is neither a filler nor a footer: the controller's first station.
                std::size_t next = k + 1;
                while (next < texts.size() &&
                       (texts[next].text.trimmed().isEmpty() || texts[next].text.startsWith(QStringLiteral("Page "))))
                    ++next;
                if (next == texts.size() || !texts[next].text.startsWith(QLatin1Char('('))) continue;
                EXPECT_EQ(texts[next].page, texts[k].page)
                    << kind.toStdString() << " L=" << L << ": " << texts[next].text.toStdString();
            }
        }
    }
}

// Every page's footer says how many pages there are, as every printout's does.
TEST_F(ConfigReportPrintTest, footer_pageOfTotal)
{
    net.controller(600, 20, 9, zam::eDaxController, QStringLiteral("Many"), 80);
    const RecordingSurface out = print(QStringLiteral("System"), 1);
    const int pages = out.pageEnds() + 1;
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(out.textsOnPage(page).back().text, QStringLiteral("Page %1 of %2").arg(page).arg(pages));
}

TEST_F(ConfigReportPrintTest, unknownSite_raises_andAnotherKindText_printsTitleAndFooterOnly)
{
    RecordingSurface out(kWidth, 15120.0, kLine);
    EXPECT_THROW(
        PrintConfigReport(out, {*net.system, *texts, QStringLiteral("3/3/2026"), kW}, QStringLiteral("Site"), 77),
        zam::ZamError);
    const RecordingSurface other = print(QStringLiteral("Something"), 1);
    EXPECT_EQ(other.texts()[0].text, QStringLiteral("Configuration Summary - Something"));
    // No name line: the rules sit two lines down.
    for (const Item& i : other.items())
        if (i.kind == Kind::Line) {
            EXPECT_LT(i.y, lineY(3));
        }
    EXPECT_EQ(other.textsOnPage(1).back().text, QStringLiteral("Page 1 of 1"));
}

// Flows print with the region's decimal sign, as the report window shows them.
TEST_F(ConfigReportPrintTest, numbers_inTheRegionsDecimalSign)
{
    zam::Regional::setLocale(QLocale(QLocale::German, QLocale::Germany));
    net.con(101)->setWaterFlow(20.5f);
    const RecordingSurface out = print(QStringLiteral("Controller"), 101);
    EXPECT_EQ(line(out, 1, lineY(7)),
              (std::vector<std::string>{"0:(12) Lawn", "2420:Front", "4840:Vosk", "7260:20,5", "9680:3"}));
    EXPECT_EQ(line(out, 1, lineY(11)),
              (std::vector<std::string>{"0:(01) Front lawn", "2420:2,5", "4840:On", "7260:5", "9680:10"}));
}

TEST_F(ConfigReportPrintTest, french_kindsAndHeadingsInTheLanguage)
{
    texts = createTextProvider(1);
    const QString site = texts->text(180);
    const RecordingSurface out = print(site, 10);
    EXPECT_EQ(out.texts()[0].text, texts->text(177) + site);
    EXPECT_EQ(out.textsOnPage(1).back().text, QStringLiteral("Page 1 sur 1"));
    EXPECT_EQ(line(out, 1, lineY(5)).front(), "0:" + texts->text(726).toUpper().toStdString());
}

} // namespace
