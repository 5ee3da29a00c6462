// The programming sheets of the three models and the device configuration sheet, read from their
// pages: positions from the sheet origin, the run-time, total and valve-delay texts, schedules and
// start times, the Vosk second page, the Kelvo rows beyond twelve, the Dax minutes, the device lines,
// sensor and non-water-window grids, frame positions, failures, and a sheet printed after another.
#include "ConfigNetwork.h"

#include "reports/DeviceSheet.h"
#include "reports/ProgramSheets.h"
#include "reports/RecordingSurface.h"

#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include "zamcore/NonWaterWindow.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace zamo;
using zamtest::ConfigNetwork;

namespace {

constexpr int kPageWidth = 12240;
constexpr int kPageHeight = 15840;

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override { zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }

    ConfigNetwork net;
    std::shared_ptr<TextProvider> texts = createTextProvider(0);
    SheetSource source() const { return {*net.system, *texts, 0}; }
    // Texts measured charWidth twips a character, lines 240 twips tall.
    DeviceSheetSource deviceSource(int flowSetting = 0, double charWidth = 100.0) const
    {
        return {*net.system, *texts, zamo::flowSettingOf(flowSetting),
                [charWidth](const QString& t) { return charWidth * t.size(); }, 240.0};
    }
    // Windows 1 to n of a site, on the w-th day from 1 March 2026, 6:00 to 8:00, noted "Mow w".
    void addWindows(qint32 sitEID, int n, const QString& note = QStringLiteral("Mow %1")) const
    {
        auto site = net.system->Sites()->byID(sitEID);
        for (int w = 1; w <= n; ++w)
            site->NonWaterBlocks()->Add(w, sitEID, 1, zam::DateTime::fromParts(2026, 3, 1, 6, 0, 0).addDays(w - 1),
                                        zam::DateTime::fromParts(2026, 3, 1, 8, 0, 0).addDays(w - 1), 1, note.arg(w));
    }

    std::shared_ptr<zam::cProgram> program(qint32 controllerID, int position) const
    {
        return net.con(controllerID)->Programs()->Item(position);
    }
    void setRunTime(qint32 controllerID, int programPosition, int station, qint32 minutes) const
    {
        program(controllerID, programPosition)->RunTimes()->Item(station)->setRunTime(minutes);
    }
};

QString cell(const SheetPage& page, const char* grid, int row, int col)
{
    return page.findGrid(QLatin1String(grid))->TextMatrix(row, col);
}

QString labelText(const SheetPage& page, const char* name, int index = -1)
{
    const SheetLabel* l = page.findLabel(index < 0 ? QLatin1String(name) : SheetPage::item(name, index));
    return l ? l->text : QStringLiteral("<none>");
}

TEST_F(SheetsTest, sheetTexts_runTimesTotalsAndValveDelays)
{
    const struct {
        qint32 minutes;
        int adjust;
        const char* text;
    } runTimes[] = {{15, 100, "0:15"}, {100, 100, "1:40"}, {10, 150, "0:15"}, {7, 30, "0:02"},
                    {0, 100, "0:00"},  {5, 50, "0:02"},    {7, 50, "0:04"}, // 2.5 and 3.5 go to the even neighbour
                    {15, 70, "0:10"},  {45, 70, "0:31"}}; // what the controller is sent, as the tab shows
    for (const auto& c : runTimes) EXPECT_EQ(sheetRunTime(c.minutes, c.adjust), QLatin1String(c.text)) << c.minutes;
    const struct {
        qint32 seconds;
        const char* text;
    } totals[] = {{90000, "25:00"}, {59, "0:00"}, {40000, "11:06"}, {100000, "27:46"}, {5400, "1:30"}};
    for (const auto& c : totals) EXPECT_EQ(sheetTotal(c.seconds), QLatin1String(c.text));
    const struct {
        qint32 seconds;
        int threshold;
        const char* text;
    } delays[] = {{599, 600, "9:59 (MM:SS)"},  {600, 600, "0:10 (HH:MM)"}, {0, 600, "0:00 (MM:SS)"},
                  {3725, 600, "1:02 (HH:MM)"}, {59, 60, "0:59 (MM:SS)"},   {60, 60, "0:01 (HH:MM)"},
                  {3600, 60, "1:00 (HH:MM)"}};
    for (const auto& c : delays)
        EXPECT_EQ(sheetValveDelay(*texts, c.seconds, c.threshold),
                  QStringLiteral("Station delay:  ") + QLatin1String(c.text));
}

// The programming sheet says what the Scheduling tab shows, in every language: the start-time rows
// and an unused start time, the per-start total, the season adjust and the station delay in the tab's
// own words.
TEST_F(SheetsTest, programSheet_theSchedulingTabsWords_inEveryLanguage)
{
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Italian, QLocale::Italy),
                               QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Spanish, QLocale::Spain)};
    // A caption as the tab's label reads it: no colon after it.
    auto word = [](QString text) {
        text = text.trimmed();
        if (text.endsWith(QLatin1Char(':'))) text.chop(1);
        return text.trimmed();
    };
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(languageCode(language).toStdString());
        zam::Regional::setLocale(locales[language]);
        const auto t = createTextProvider(language);
        program(101, 1)->StartTimes()->Item(1)->setStartTime(QStringLiteral("OFF"));
        const SheetPage p = VoskSheet({*net.system, *t, language}, 101, kPageWidth, kPageHeight).front();
        // The tab's start-time rows as the tab captions them ("Départ 1 :" in French, its colon as
        // the language sets it); an unused one in the tab's word.
        EXPECT_EQ(cell(p, "mfgStartTime", 0, 0), t->text(1535).arg(1));
        // The master valve as the tab's grid shows it: "Oui" and "Non" in French, not "Marche".
        EXPECT_EQ(cell(p, "mfgRunTime", 0, 5), t->text(1534)); // (01) Front lawn opens it
        EXPECT_EQ(cell(p, "mfgRunTime", 1, 5), t->text(1533));
        EXPECT_EQ(cell(p, "mfgStartTime", 0, 1), t->text(1300));
        EXPECT_EQ(labelText(p, "lblTotalRunTime"), t->text(774));
        EXPECT_TRUE(labelText(p, "lblSeasonAdjust").startsWith(word(t->text(299))))
            << labelText(p, "lblSeasonAdjust").toStdString();
        EXPECT_TRUE(labelText(p, "lblValveDelay").startsWith(word(t->text(521))))
            << labelText(p, "lblValveDelay").toStdString();
    }
}

// The caption column and the master valve's grow to hold what they say, and what stands right of
// them moves along: no caption or word is cut.
TEST_F(SheetsTest, programSheet_captionAndMasterValveColumns_growToTheirTexts)
{
    struct Case {
        const char* name;
        double charWidth;
        int captionGrowth;
        int valveGrowth;
    };
    // At 90 twips a character the longest caption, "(01) Front lawn" (15), fits 1440 with the cell's
    // margins of 45 each side, and "M.V." 690. At 200 the caption needs 3090 and "M.V." 890.
    const Case cases[] = {{"texts that fit", 90, 0, 0}, {"wide texts", 200, 3090 - 1440, 890 - 690}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetSource measured = source();
        measured.textWidth = [&c](const QString& text) { return c.charWidth * text.size(); };
        const SheetPage p = VoskSheet(measured, 101, kPageWidth + 4000, kPageHeight).front();
        const SheetGrid& run = *p.findGrid(QStringLiteral("mfgRunTime"));
        EXPECT_EQ(run.ColWidth(0), 1440 + c.captionGrowth);
        EXPECT_EQ(p.findGrid(QStringLiteral("mfgStartTime"))->ColWidth(0), 1440 + c.captionGrowth);
        EXPECT_EQ(run.ColWidth(5), 690 + c.valveGrowth);
        EXPECT_EQ(p.findShape(QStringLiteral("shpBorder"))->rect.width(), 11400 + c.captionGrowth + c.valveGrowth);
        // Program A's heading stands over its column.
        EXPECT_EQ(p.findLabel(SheetPage::item("lblProgramID", 0))->rect.left() - run.rect.left(),
                  1440 - 45 + c.captionGrowth);
    }
}

// A surface whose texts grow with the font: 70 twips a character at the sheet's 8 points.
class ScaledSurface : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;
    double TextWidth(const QString& text) const override
    {
        return 70.0 * double(text.size()) * style().fontSize / kSheetFontSize;
    }
};

// The cycle's and the soak's headings stand in one row under their one unit: in every language they
// are printed at one size, the size the longer word needed to fit its narrow column, and no smaller.
TEST_F(SheetsTest, programSheet_cycleAndSoakHeadings_printedAtOneSize_inEveryLanguage)
{
    bool shrunk = false;
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(languageCode(language).toStdString());
        const auto t = createTextProvider(language);
        const SheetPage p = VoskSheet({*net.system, *t, language}, 101, kPageWidth, kPageHeight).front();
        const SheetLabel& cycle = *p.findLabel(QStringLiteral("lblCycleTime"));
        const SheetLabel& soak = *p.findLabel(QStringLiteral("lblSoakTime"));
        ScaledSurface out(kPageWidth, kPageHeight, 240);
        p.paint(out);
        std::map<QString, double> sizes;
        for (const RecordingSurface::Item& item : out.texts())
            if (item.text == cycle.text || item.text == soak.text) sizes[item.text] = item.fontSize;
        ASSERT_EQ(sizes.size(), 2U) << cycle.text.toStdString() << " / " << soak.text.toStdString();
        EXPECT_EQ(sizes[cycle.text], sizes[soak.text]) << cycle.text.toStdString() << " / " << soak.text.toStdString();
        // The size the longer word needs in the column less 60 twips at either end, to a quarter point.
        const int longest = int(std::max(cycle.text.size(), soak.text.size()));
        const double room = cycle.rect.width() - 120.0;
        const double needed = std::min(kSheetFontSize, std::floor(kSheetFontSize * room / (70.0 * longest) * 4) / 4);
        EXPECT_DOUBLE_EQ(sizes[soak.text], std::max(kSmallestShrunkFont, needed));
        shrunk = shrunk || needed < kSheetFontSize;
    }
    // German "Sickerzeit" at least needs a smaller font than the sheet's.
    EXPECT_TRUE(shrunk);
}

// A start time on paper has the Scheduling tab's form in every time format the program takes.
TEST_F(SheetsTest, startTimes_inTheSchedulingTabsForm_withoutSeconds)
{
    struct FormatCase {
        const char* format;
        const char* morning;
        const char* evening;
    };
    const FormatCase cases[] = {{"", "06:00", "18:30"},
                                {"HH:mm", "06:00", "18:30"},
                                {"H:mm", "6:00", "18:30"},
                                {"hh:mm AM/PM", "06:00 AM", "06:30 PM"}};
    auto a = program(101, 1);
    a->StartTimes()->Item(1)->setStartTime(QStringLiteral("6:00 AM"));
    a->StartTimes()->Item(2)->setStartTime(QStringLiteral("18:30:00"));
    for (const FormatCase& c : cases) {
        SheetSource sheet = source();
        sheet.shortTimeFormat = QLatin1String(c.format);
        const auto pages = VoskSheet(sheet, 101, kPageWidth, kPageHeight);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(cell(pages[0], "mfgStartTime", 0, 1), QLatin1String(c.morning)) << c.format;
        EXPECT_EQ(cell(pages[0], "mfgStartTime", 1, 1), QLatin1String(c.evening)) << c.format;
    }
}

TEST_F(SheetsTest, vosk_firstPage_layoutScheduleStartTimesStationsAndLines)
{
    auto a = program(101, 1);
    a->setScheduleType(zam::Weekday_st);
    for (int k = 0; k < 7; ++k) a->setWaterDay(zam::EnumDayNames(k), k == zam::eMonday || k == zam::eThursday);
    a->StartTimes()->Item(1)->setStartTime(QStringLiteral("6:00 AM"));
    a->StartTimes()->Item(2)->setStartTime(QStringLiteral("OFF"));
    auto b = program(101, 2);
    b->setScheduleType(zam::interval_st);
    b->setIntervalDays(7);
    auto c = program(101, 3);
    c->setScheduleType(zam::odd_st);
    setRunTime(101, 1, 1, 100);
    net.con(101)->setValveDelay(599);
    net.con(101)->setSeasonAdjust(100);

    const auto pages = VoskSheet(source(), 101, kPageWidth, kPageHeight);
    ASSERT_EQ(pages.size(), 1u);
    const SheetPage& p = pages[0];
    const QPoint o((kPageWidth - 11400) / 2, (kPageHeight - 10740) / 2);
    // The border stands at the sheet origin around the design box.
    EXPECT_EQ(p.findShape(QStringLiteral("shpBorder"))->rect, QRect(o, QSize(11400, 10740)));
    EXPECT_EQ(p.findLabel(QStringLiteral("lblControllerName"))->rect, QRect(o + QPoint(1200, 120), QSize(9000, 300)));
    EXPECT_EQ(labelText(p, "lblControllerName"), QStringLiteral("Controller:  Lawn"));
    EXPECT_EQ(p.findLabel(SheetPage::item("lblProgramID", 2))->rect.topLeft(), o + QPoint(5340, 510));
    EXPECT_EQ(labelText(p, "lblProgramID", 3), QStringLiteral("Program: D"));
    EXPECT_EQ(labelText(p, "lblScheduleType", 0), QStringLiteral("Day of Week:"));
    for (int k = 0; k < 7; ++k) {
        EXPECT_TRUE(p.findLabel(SheetPage::item("lblWaterday", k))->visible);
        EXPECT_EQ(p.findShape(SheetPage::item("shpWaterdaySel", k))->visible, k == 1 || k == 4) << k;
        EXPECT_FALSE(p.findLabel(SheetPage::item("lblWaterday", 7 + k))->visible);
    }
    EXPECT_EQ(labelText(p, "lblWaterday", 0), QStringLiteral("S"));
    EXPECT_EQ(p.findShape(SheetPage::item("shpWaterdaySel", 4))->rect.topLeft(), o + QPoint(1440 + 30 + 270 * 4, 1050));
    EXPECT_EQ(labelText(p, "lblScheduleType", 1), QStringLiteral("Interval (7)"));
    EXPECT_EQ(labelText(p, "lblScheduleType", 2), QStringLiteral("Odd/Even"));
    EXPECT_TRUE(p.findLabel(SheetPage::item("lblOddEven", 5))->visible);
    // As the Scheduling tab shows it: no seconds ("HH:mm" where the program has no time format).
    EXPECT_EQ(cell(p, "mfgStartTime", 0, 1), QStringLiteral("06:00"));
    EXPECT_EQ(cell(p, "mfgStartTime", 1, 1), QStringLiteral("OFF"));
    EXPECT_EQ(cell(p, "mfgStartTime", 7, 0), QStringLiteral("Start Time 8:"));
    EXPECT_EQ(cell(p, "mfgStartTime", 7, 1), QString());
    const SheetGrid& run = *p.findGrid(QStringLiteral("mfgRunTime"));
    EXPECT_EQ(run.rect.topLeft(), o + QPoint(45, 3285));
    EXPECT_EQ(run.Rows(), 24);
    EXPECT_EQ(run.ColWidth(5), 690);
    EXPECT_EQ(cell(p, "mfgRunTime", 0, 0), QStringLiteral("(01) Front lawn"));
    EXPECT_EQ(cell(p, "mfgRunTime", 0, 1), QStringLiteral("1:40"));
    EXPECT_EQ(cell(p, "mfgRunTime", 0, 5), QStringLiteral("On"));
    EXPECT_EQ(cell(p, "mfgRunTime", 0, 6), QStringLiteral("5"));
    EXPECT_EQ(cell(p, "mfgRunTime", 0, 7), QStringLiteral("10"));
    EXPECT_EQ(cell(p, "mfgRunTime", 3, 0), QString());
    EXPECT_EQ(labelText(p, "lblSeasonAdjust"), QStringLiteral("Season adjust:  100 %"));
    EXPECT_EQ(labelText(p, "lblValveDelay"), QStringLiteral("Station delay:  9:59 (MM:SS)"));
    EXPECT_EQ(p.findLabel(QStringLiteral("lblValveDelay"))->rect.topLeft(), o + QPoint(5385, 10170));
    // Totals once per program, from the library's total with the valve delay and season adjust.
    const qint32 total = a->ReturnTotalRunTime(net.con(101)->Stations(), 2, 599, zam::DateTime::noDate(), 100);
    EXPECT_EQ(labelText(p, "lblRunTimeValue", 0), sheetTotal(total));
    EXPECT_EQ(labelText(p, "lblRunTimeValue", 3), QStringLiteral("0:00"));
}

TEST_F(SheetsTest, vosk_24StationsOnePage_25TwoWithTheSameTotals_49Fails)
{
    net.controller(700, 10, 8, zam::eVoskController, QStringLiteral("Big"), 24);
    EXPECT_EQ(VoskSheet(source(), 700, kPageWidth, kPageHeight).size(), 1u);
    net.controller(701, 10, 9, zam::eVoskController, QStringLiteral("Bigger"), 25);
    setRunTime(701, 2, 25, 30);
    const auto pages = VoskSheet(source(), 701, kPageWidth, kPageHeight);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(cell(pages[1], "mfgRunTime", 0, 0), QStringLiteral("(25) Station 25"));
    EXPECT_EQ(cell(pages[1], "mfgRunTime", 0, 2), QStringLiteral("0:30"));
    EXPECT_EQ(cell(pages[1], "mfgRunTime", 1, 0), QString());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(labelText(pages[1], "lblRunTimeValue", 4 + i), labelText(pages[0], "lblRunTimeValue", i));
    EXPECT_EQ(labelText(pages[0], "lblRunTimeValue", 1), QStringLiteral("0:30"));
    const QPoint o((kPageWidth - 11400) / 2, (kPageHeight - 10740) / 2);
    EXPECT_EQ(pages[1].findGrid(QStringLiteral("mfgRunTime"))->rect.topLeft(), o + QPoint(45, 1605));
    EXPECT_EQ(pages[1].findLabel(SheetPage::item("lblProgramID", 4))->rect.topLeft(), o + QPoint(1440, 1350));

    // A stored station count above 24 prints the second page even with fewer stations in the list.
    net.con(101)->setNumberOfStations(30);
    const auto counted = VoskSheet(source(), 101, kPageWidth, kPageHeight);
    ASSERT_EQ(counted.size(), 2u);
    EXPECT_EQ(cell(counted[1], "mfgRunTime", 0, 0), QString());

    net.controller(702, 10, 10, zam::eVoskController, QStringLiteral("Too many"), 49);
    try {
        VoskSheet(source(), 702, kPageWidth, kPageHeight);
        ADD_FAILURE() << "a 49th station has no row";
    } catch (const zam::ZamError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Print Controller: "))) << e.description().toStdString();
    }
    EXPECT_THROW(VoskSheet(source(), 4242, kPageWidth, kPageHeight), zam::ZamError);
}

TEST_F(SheetsTest, kelvo_12RowsAndTheBox_13To15GrowByARow_16Fails)
{
    const struct {
        int stations;
        int boxHeight;
    } cases[] = {{12, 6195}, {13, 6435}, {15, 6915}};
    int id = 800;
    for (const auto& c : cases) {
        net.controller(id, 20, 2, zam::eKelvoController, QStringLiteral("K"), qint16(c.stations));
        const SheetPage p = KelvoSheet(source(), id, kPageWidth, kPageHeight);
        const QPoint o = sheetOrigin(kPageWidth, kPageHeight, 10500, c.boxHeight);
        const int extra = c.boxHeight - 6195;
        EXPECT_EQ(p.findShape(QStringLiteral("shpBorder"))->rect, QRect(o, QSize(10500, c.boxHeight))) << c.stations;
        const SheetGrid& run = *p.findGrid(QStringLiteral("mfgRunTime"));
        EXPECT_EQ(run.Rows(), c.stations);
        EXPECT_EQ(run.rect.topLeft(), o + QPoint(900, 2325));
        EXPECT_EQ(cell(p, "mfgRunTime", c.stations - 1, 0),
                  QStringLiteral("(%1) Station %1").arg(c.stations, 2, 10, QChar('0')));
        EXPECT_EQ(cell(p, "mfgRunTime", 0, 4), QStringLiteral("Off"));
        EXPECT_EQ(p.findLabel(QStringLiteral("lblTotalRunTime"))->rect.topLeft(), o + QPoint(900, 5250 + extra));
        EXPECT_EQ(p.findLabel(QStringLiteral("lblSeasonAdjust"))->rect.topLeft(), o + QPoint(3000, 5670 + extra));
        EXPECT_EQ(p.findLabel(QStringLiteral("lblValveDelay"))->rect.topLeft(), o + QPoint(5962, 5670 + extra));
        EXPECT_EQ(labelText(p, "lblProgramID", 0), QStringLiteral("Program A"));
        EXPECT_EQ(p.findLabel(QStringLiteral("lblMasterValve"))->rect.topLeft(), o + QPoint(8900, 2070));
        ++id;
    }
    net.controller(id, 20, 2, zam::eKelvoController, QStringLiteral("K"), 16);
    EXPECT_THROW(KelvoSheet(source(), id, kPageWidth, kPageHeight), zam::ZamError);
}

TEST_F(SheetsTest, dax_storedMinutes_originRowsAndNoIntervalLine)
{
    net.con(102)->setNumberOfStations(6);
    net.controller(900, 10, 3, zam::eDaxController, QStringLiteral("Beds"), 6);
    setRunTime(900, 1, 1, 0);
    setRunTime(900, 2, 1, 5);
    setRunTime(900, 3, 1, 75);
    net.con(900)->Stations()->Item(3)->setStationName(QStringLiteral("Lawn"));
    program(900, 2)->setScheduleType(zam::interval_st);
    const SheetPage p = DaxSheet(source(), 900, kPageWidth, kPageHeight);
    EXPECT_EQ(sheetOrigin(kPageWidth, kPageHeight, 9750, 5055), QPoint(1245, 5392));
    EXPECT_EQ(p.findLabel(SheetPage::item("lblProgramID", 0))->rect.topLeft(), QPoint(4245, 5902));
    EXPECT_EQ(cell(p, "mfgRunTime", 0, 1), QStringLiteral("0:00"));
    EXPECT_EQ(cell(p, "mfgRunTime", 0, 2), QStringLiteral("0:05"));
    EXPECT_EQ(cell(p, "mfgRunTime", 0, 3), QStringLiteral("0:75"));
    EXPECT_EQ(cell(p, "mfgRunTime", 2, 0), QStringLiteral("(03) Lawn"));
    EXPECT_EQ(p.findGrid(QStringLiteral("mfgRunTime"))->cellAlignment(2, 0), SheetAlign::LeftCentre);
    EXPECT_EQ(p.findGrid(QStringLiteral("mfgRunTime"))->ColAlignment(0), SheetAlign::Centre);
    for (int r = 6; r < 9; ++r) EXPECT_EQ(cell(p, "mfgRunTime", r, 0), QString());
    EXPECT_EQ(labelText(p, "lblScheduleType", 1), QString());
    EXPECT_EQ(p.findLabel(QStringLiteral("lblSeasonAdjust")), nullptr);
    EXPECT_EQ(p.findLabel(QStringLiteral("lblTotalRunTime"))->rect.topLeft(), QPoint(1245 + 900, 5392 + 4530));
}

TEST_F(SheetsTest, aSheetPrintedAfterAnother_showsNothingOfIt)
{
    setRunTime(101, 1, 1, 45);
    program(101, 1)->setScheduleType(zam::interval_st);
    net.controller(703, 10, 11, zam::eVoskController, QStringLiteral("Empty"), 0);
    RecordingSurface out(kPageWidth, kPageHeight, 240);
    PrintControllerSheet(out, source(), zam::eVoskController, 101);
    const std::size_t first = out.items().size();
    PrintControllerSheet(out, source(), zam::eVoskController, 703);
    QStringList second;
    bool ended = false;
    for (std::size_t i = first; i < out.items().size(); ++i) {
        if (out.items()[i].kind == RecordingSurface::Kind::Text) second << out.items()[i].text;
        ended = out.items()[i].kind == RecordingSurface::Kind::DocEnd;
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(second.contains(QStringLiteral("Controller:  Empty")));
    for (const char* stale : {"Lawn", "(01) Front lawn", "0:45", "Interval (0)", "Run Time Value", "Schedule Type"})
        for (const QString& t : second) EXPECT_FALSE(t.contains(QLatin1String(stale))) << stale;
    // Totals without stations: "0:00" once per program.
    EXPECT_EQ(second.count(QStringLiteral("0:00")), 4);
}

TEST_F(SheetsTest, deviceSheet_systemLinesAndFramePositions)
{
    net.system->setBaseUnitPort(0);
    net.system->setSyncStartTime(zam::DateTime::fromTimeOfDay(19, 0));
    const struct {
        qint16 period;
        const char* text;
    } periods[] = {{0, "Never"}, {1, "Every 1 hour(s)"}, {3, "Every 4 hour(s)"}, {7, "Every day"}};
    for (const auto& c : periods) {
        net.system->setSyncPeriod(c.period);
        const SheetPage p = DeviceSheet(deviceSource(), {zamo::Level::System, 1}, kPageWidth, kPageHeight);
        EXPECT_EQ(labelText(p, "lblSystemSyncPeriod"),
                  QStringLiteral("Synchronization repeat: ") + QLatin1String(c.text));
    }
    SheetPage p = DeviceSheet(deviceSource(), {zamo::Level::System, 1}, kPageWidth, kPageHeight);
    EXPECT_EQ(labelText(p, "lblSystemCommPort"), QStringLiteral("Communications Port: Not set"));
    EXPECT_EQ(labelText(p, "lblSystemSyncTime"), QStringLiteral("Synchronization start time: 19:00"));
    EXPECT_EQ(p.findFrame(QStringLiteral("fraSystemInfo"))->rect.topLeft(), QPoint(3712, 5535));
    EXPECT_EQ(p.findFrame(QStringLiteral("fraWaterWindowInfo"))->rect.topLeft(), QPoint(2032, 8490));
    EXPECT_FALSE(p.findFrame(QStringLiteral("fraLocationInfo"))->visible);
    net.system->setBaseUnitPort(2);
    p = DeviceSheet(deviceSource(), {zamo::Level::System, 1}, kPageWidth, kPageHeight);
    EXPECT_EQ(labelText(p, "lblSystemCommPort"), QStringLiteral("Communications Port: COM2"));
    EXPECT_EQ(labelText(p, "lblSystemName"), QStringLiteral("Name: Green Valley"));
}

TEST_F(SheetsTest, deviceSheet_siteLinesFlowUnitSensorsAndWindows)
{
    auto north = net.system->Sites()->byID(10);
    north->setLocalID(5);
    north->setWaterFlowUnits(1); // the first unit of the gallon setting's list
    auto lawn = net.con(101);
    lawn->setLocalID(1);
    lawn->setSensorType(1, 1);
    lawn->setSensorType(2, 5);
    lawn->setSensorTriggerDelay(2, 30);
    lawn->setSensorShutdownTime(2, 15);
    lawn->setSensorType(3, 3);
    lawn->setSensorTriggerDelay(3, 12);
    addWindows(10, 3);
    // Texts that fit their cells: the frames stand where the sheet's own layout puts them.
    const SheetPage p = DeviceSheet(deviceSource(0, 50), {zamo::Level::Site, 10}, kPageWidth, kPageHeight);
    EXPECT_EQ(labelText(p, "lblLocationName"), QStringLiteral("Name (Number): North (05)"));
    EXPECT_EQ(labelText(p, "lblLocationWaterFlow"), QStringLiteral("Maximum water flow: 120.00 GPM"));
    EXPECT_EQ(labelText(p, "lblLocationCommType"), QStringLiteral("Type of communication: Hardwire"));
    EXPECT_FALSE(p.findLabel(QStringLiteral("lblLocationPhoneNumber"))->visible);
    EXPECT_EQ(p.findFrame(QStringLiteral("fraLocationInfo"))->rect.topLeft(), QPoint(3232, 4755));
    EXPECT_EQ(p.findFrame(QStringLiteral("fraWaterWindowInfo"))->rect.topLeft(), QPoint(2032, 9270));
    EXPECT_EQ(p.findLabel(QStringLiteral("lblLocationWaterFlow"))->rect.topLeft(), QPoint(3232 + 840, 4755 + 1080));
    // Sensor slots of the site's controller number 1: delays for types 3 to 5, a dash for the rest.
    EXPECT_EQ(cell(p, "mfgLocationSensor", 1, 1), QStringLiteral("Rain-Tesk/Zavi-Tesk"));
    EXPECT_EQ(cell(p, "mfgLocationSensor", 3, 1), QStringLiteral("\u2013"));
    EXPECT_EQ(cell(p, "mfgLocationSensor", 4, 1), QStringLiteral("\u2013"));
    EXPECT_EQ(cell(p, "mfgLocationSensor", 3, 2), QStringLiteral("30"));
    EXPECT_EQ(cell(p, "mfgLocationSensor", 4, 2), QStringLiteral("15"));
    EXPECT_EQ(cell(p, "mfgLocationSensor", 3, 3), QStringLiteral("12"));
    EXPECT_EQ(p.findGrid(QStringLiteral("mfgLocationSensor"))->ColWidth(2), 1203);
    EXPECT_EQ(p.findGrid(QStringLiteral("mfgLocationSensor"))->RowHeight(4), 243);
    // Three windows side by side, each column as wide as its widest text with the cell's margins.
    const SheetGrid& windows = *p.findGrid(QStringLiteral("mfgWaterWindow"));
    EXPECT_EQ(cell(p, "mfgWaterWindow", 0, 3), QStringLiteral("3"));
    EXPECT_EQ(cell(p, "mfgWaterWindow", 4, 3), QStringLiteral("Mow 3"));
    EXPECT_EQ(cell(p, "mfgWaterWindow", 1, 1), QStringLiteral("Daily"));
    EXPECT_EQ(cell(p, "mfgWaterWindow", 2, 3), zam::Regional::shortTime(zam::DateTime::fromParts(2026, 3, 3, 6, 0, 0)) +
                                                   QLatin1Char(' ') +
                                                   zam::Regional::shortDate(zam::DateTime::fromParts(2026, 3, 3)));
    EXPECT_EQ(windows.ColWidth(0), 961);
    EXPECT_EQ(windows.ColWidth(2), 50 * cell(p, "mfgWaterWindow", 2, 2).size() + 90);
    EXPECT_EQ(windows.Cols(), 4);
    EXPECT_EQ(windows.rect, QRect(2032 + 240, 9270 + 360, 7695, 1215));

    // A modem site shows its phone line; a site whose controller 1 is elsewhere fills no sensor grid.
    auto south = net.system->Sites()->byID(20);
    south->setPhoneNumber(QStringLiteral("555-0199"));
    net.con(70001)->setLocalID(2);
    const SheetPage s = DeviceSheet(deviceSource(), {zamo::Level::Site, 20}, kPageWidth, kPageHeight);
    EXPECT_TRUE(s.findLabel(QStringLiteral("lblLocationPhoneNumber"))->visible);
    EXPECT_EQ(labelText(s, "lblLocationPhoneNumber"), QStringLiteral("Phone number: 555-0199"));
    EXPECT_EQ(s.findGrid(QStringLiteral("mfgLocationSensor")), nullptr);
    // Only the header column without windows.
    EXPECT_EQ(cell(s, "mfgWaterWindow", 0, 0), QStringLiteral("Non WW"));
    EXPECT_EQ(cell(s, "mfgWaterWindow", 0, 1), QString());
}

// A window's start and end stand on the sheet as the Scheduling tab lists them: in the program's
// short time format, without seconds, then the date; a weekly window's after its weekday's name. They
// were printed in the general form with seconds ("3/3/2026 6:00:00 AM") beside the tab's "06:00 AM".
TEST_F(SheetsTest, deviceSheet_windowTimes_inTheSchedulingTabsForm_withoutSeconds)
{
    struct Case {
        const char* format;
        int repeat;
        const char* start;
        const char* end;
    };
    const Case cases[] = {{"HH:mm", zam::daily, "06:00", "08:30"},
                          {"hh:mm AM/PM", zam::once, "06:00 AM", "08:30 AM"},
                          {"H:mm", zam::weekly, "Tuesday 6:00", "Tuesday 8:30"}};
    const zam::DateTime day = zam::DateTime::fromParts(2026, 3, 3);
    for (const Case& c : cases) {
        ConfigNetwork fresh;
        fresh.system->Sites()->byID(10)->NonWaterBlocks()->Add(
            1, 10, 1, day.addSeconds(6 * 3600), day.addSeconds(8 * 3600 + 30 * 60), c.repeat, QStringLiteral("Mow"));
        DeviceSheetSource source{*fresh.system, *texts, zamo::FlowSetting::Gallons,
                                 [](const QString& t) { return 50.0 * t.size(); }, 240.0};
        source.shortTimeFormat = QLatin1String(c.format);
        const SheetPage p = DeviceSheet(source, {zamo::Level::Site, 10}, kPageWidth, kPageHeight);
        const QString date = QLatin1Char(' ') + zam::Regional::shortDate(day);
        EXPECT_EQ(cell(p, "mfgWaterWindow", 2, 1), QLatin1String(c.start) + date) << c.format;
        EXPECT_EQ(cell(p, "mfgWaterWindow", 3, 1), QLatin1String(c.end) + date) << c.format;
    }
}

TEST_F(SheetsTest, deviceSheet_gphSiteAndControllerVariant)
{
    auto north = net.system->Sites()->byID(10);
    north->setWaterFlowUnits(2);
    EXPECT_EQ(labelText(DeviceSheet(deviceSource(), {zamo::Level::Site, 10}, kPageWidth, kPageHeight),
                        "lblLocationWaterFlow"),
              QStringLiteral("Maximum water flow: 120.00 GPH"));
    auto lawn = net.con(101);
    lawn->setWaterFlow(12.5f);
    lawn->setWaterFlowUnits(1);
    const SheetPage c = DeviceSheet(deviceSource(1), {zamo::Level::Controller, 101}, kPageWidth, kPageHeight);
    EXPECT_EQ(labelText(c, "lblControllerName"), QStringLiteral("Name (Number): Lawn (101)"));
    EXPECT_EQ(labelText(c, "lblControllerType"), QStringLiteral("Model: Vosk"));
    EXPECT_EQ(labelText(c, "lblControllerWaterFlow"), QStringLiteral("Maximum water flow: 12.50 L/min"));
    EXPECT_THROW(DeviceSheet(deviceSource(), {zamo::Level::Site, 77}, kPageWidth, kPageHeight), zam::ZamError);
}

// Nine windows stand in three bands of three, one under the other, all inside the window frame; a
// sensor response too wide for its cell wraps onto a second line and the frames around it grow.
TEST_F(SheetsTest, deviceSheet_nineWindows_inBandsInsideTheFrame_andWrappedCellsGrowTheirRows)
{
    net.con(101)->setLocalID(1);
    net.con(101)->setSensorResponse(1, 1); // "Shutdown controller"
    addWindows(10, 9);
    const SheetPage p = DeviceSheet(deviceSource(), {zamo::Level::Site, 10}, kPageWidth, kPageHeight);
    const SheetGrid& sensors = *p.findGrid(QStringLiteral("mfgLocationSensor"));
    EXPECT_EQ(sensors.RowHeight(2), 480);
    EXPECT_EQ(sensors.RowHeight(0), 243);
    int rows = 0;
    for (int r = 0; r < 5; ++r) rows += sensors.RowHeight(r);
    const QRect info = p.findFrame(QStringLiteral("fraLocationInfo"))->rect;
    const QRect sensorFrame = p.findFrame(QStringLiteral("fraLocationSensorInfo"))->rect;
    EXPECT_EQ(sensors.rect.height(), rows);
    EXPECT_EQ(info.height(), 4215 + rows - 1215);
    EXPECT_EQ(sensorFrame.height(), 1815 + rows - 1215);
    EXPECT_TRUE(info.contains(sensorFrame));
    EXPECT_TRUE(sensorFrame.contains(sensors.rect));

    const QRect frame = p.findFrame(QStringLiteral("fraWaterWindowInfo"))->rect;
    EXPECT_TRUE(QRect(0, 0, kPageWidth, kPageHeight).contains(frame));
    EXPECT_TRUE(QRect(0, 0, kPageWidth, kPageHeight).contains(info));
    EXPECT_EQ(frame.top(), info.bottom() + 1 + 300);
    QStringList numbers;
    for (int b = 0; b < 3; ++b) {
        const SheetGrid* band =
            p.findGrid(b == 0 ? QStringLiteral("mfgWaterWindow") : SheetPage::item("mfgWaterWindow", b));
        ASSERT_NE(band, nullptr) << b;
        EXPECT_EQ(band->Cols(), 4) << b;
        int width = 0;
        for (int c = 0; c < band->Cols(); ++c) width += band->ColWidth(c);
        EXPECT_LE(width, band->rect.width()) << b;
        EXPECT_TRUE(frame.contains(band->rect)) << b;
        EXPECT_EQ(band->TextMatrix(0, 0), QStringLiteral("Non WW"));
        for (int c = 1; c < band->Cols(); ++c) numbers << band->TextMatrix(0, c);
        EXPECT_EQ(band->TextMatrix(4, 3), QStringLiteral("Mow %1").arg(3 * b + 3));
    }
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(p.findGrid(SheetPage::item("mfgWaterWindow", 3)), nullptr);
    // A long note wraps onto at most three lines of its cell.
    net.system->Sites()->byID(10)->NonWaterBlocks()->Item(1)->setNote(
        QString(QStringLiteral("mow the grass ")).repeated(20));
    const SheetPage n = DeviceSheet(deviceSource(), {zamo::Level::Site, 10}, kPageWidth, kPageHeight);
    EXPECT_EQ(n.findGrid(QStringLiteral("mfgWaterWindow"))->RowHeight(4), 720);
    EXPECT_EQ(n.findGrid(SheetPage::item("mfgWaterWindow", 1))->RowHeight(4), 243);
}

// Windows that a page cannot hold continue in a window frame of their own on the next pages, each
// window once, every frame on its page.
TEST_F(SheetsTest, deviceSheet_manyWindows_continueOnFurtherPages)
{
    addWindows(10, 40);
    const int width = 15120, height = 11520;
    const std::vector<SheetPage> pages = DeviceSheetPages(deviceSource(), {zamo::Level::Site, 10}, width, height);
    ASSERT_GE(pages.size(), 2u);
    QStringList numbers;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const SheetFrame* frame = pages[i].findFrame(QStringLiteral("fraWaterWindowInfo"));
        ASSERT_NE(frame, nullptr) << i;
        EXPECT_TRUE(QRect(0, 0, width, height).contains(frame->rect)) << i;
        EXPECT_EQ(frame->caption, i == 0 ? QStringLiteral("Non Water Window Information")
                                         : QStringLiteral("Non Water Window Information (continued)"));
        EXPECT_EQ(pages[i].findFrame(QStringLiteral("fraLocationInfo")) != nullptr, i == 0) << i;
        for (int b = 0; b < 40; ++b) {
            const SheetGrid* band =
                pages[i].findGrid(b == 0 ? QStringLiteral("mfgWaterWindow") : SheetPage::item("mfgWaterWindow", b));
            if (!band) continue;
            EXPECT_TRUE(frame->rect.contains(band->rect)) << i << " " << b;
            for (int c = 1; c < band->Cols(); ++c) numbers << band->TextMatrix(0, c);
        }
    }
    QStringList expected;
    for (int w = 1; w <= 40; ++w) expected << QString::number(w);
    EXPECT_EQ(numbers, expected);
}

// Painted, every text of the sheet stands inside a frame of its page: a description longer than its
// frame is cut with an ellipsis at the frame's edge, and a sensor cell wraps inside its cell.
TEST_F(SheetsTest, deviceSheet_printed_everyTextInsideAFrame)
{
    net.con(101)->setLocalID(1);
    net.con(101)->setSensorResponse(1, 2); // "Shutdown site"
    net.system->Sites()->byID(10)->setDescription(
        QStringLiteral("The north field along the river, with the old orchard"));
    addWindows(10, 9);
    RecordingSurface out(kPageWidth, kPageHeight, 240);
    PrintDeviceSheet(out, deviceSource(), {zamo::Level::Site, 10});
    DeviceSheetSource measured = deviceSource(0, RecordingSurface::kCharWidth);
    const SheetPage page = DeviceSheet(measured, {zamo::Level::Site, 10}, kPageWidth, kPageHeight);
    std::vector<QRect> frames;
    for (const char* name : {"fraLocationInfo", "fraWaterWindowInfo"})
        frames.push_back(page.findFrame(QLatin1String(name))->rect);
    int inside = 0;
    QStringList texts;
    for (const auto& t : out.texts()) {
        texts << t.text;
        const QRectF box(t.x, t.y, RecordingSurface::kCharWidth * t.text.size(), 240);
        const bool within =
            std::any_of(frames.begin(), frames.end(), [&](const QRect& f) { return QRectF(f).contains(box); });
        EXPECT_TRUE(within) << t.text.toStdString() << " at " << t.x << ", " << t.y;
        inside += within;
        EXPECT_EQ(t.page, 1);
    }
    EXPECT_GT(inside, 50);
    const QString description = *std::find_if(
        texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(QStringLiteral("Description:")); });
    EXPECT_TRUE(description.endsWith(QChar(0x2026))) << description.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Shutdown")));
    EXPECT_TRUE(texts.contains(QStringLiteral("site")));
    for (int w = 1; w <= 9; ++w) EXPECT_TRUE(texts.contains(QStringLiteral("Mow %1").arg(w))) << w;
}

// The sheet's numbers follow the region, as the screen's do.
TEST_F(SheetsTest, deviceSheet_flowInTheRegionsDecimalSign)
{
    zam::Regional::setLocale(QLocale(QLocale::German, QLocale::Germany));
    net.con(101)->setWaterFlow(12.5f);
    net.con(101)->setWaterFlowUnits(1);
    EXPECT_EQ(labelText(DeviceSheet(deviceSource(1), {zamo::Level::Controller, 101}, kPageWidth, kPageHeight),
                        "lblControllerWaterFlow"),
              QStringLiteral("Maximum water flow: 12,50 L/min"));
    EXPECT_EQ(labelText(DeviceSheet(deviceSource(), {zamo::Level::Site, 10}, kPageWidth, kPageHeight),
                        "lblLocationWaterFlow"),
              QStringLiteral("Maximum water flow: 120,00 GPM"));
}

} // namespace
