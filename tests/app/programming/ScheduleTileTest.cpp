// The program tiles of a controller's Scheduling tab, as the tab lays them out, in each regional
// format and under each font set a desktop may have (ctest -L fonts): the widest next-water date of
// the format keeps clear of both sides of its cell, inside the cell's border.
#include "CaptionsFit.h"
#include "ProgramWindow.h"
#include "programming/scheduling/SchedulePanel.h"
#include "programming/scheduling/ScheduleWidgets.h"

#include "zamplatform/Regional.h"

#include <QDate>
#include <gtest/gtest.h>

using zamtest::ProgramWindow;

namespace {

struct Format {
    const char* name;
    QLocale locale;
};

// The regional formats of the program's five languages.
const Format kFormats[] = {
    {"en_US", QLocale(QLocale::English, QLocale::UnitedStates)}, {"fr_FR", QLocale(QLocale::French, QLocale::France)},
    {"it_IT", QLocale(QLocale::Italian, QLocale::Italy)},        {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
    {"es_ES", QLocale(QLocale::Spanish, QLocale::Spain)},
};

void PrintTo(const Format& format, std::ostream* out)
{
    *out << format.name;
}

// Days of two-digit day and month, whose texts are the widest a format shows.
const QDate kWideDays[] = {QDate(2026, 12, 16), QDate(2028, 12, 28), QDate(2027, 11, 30)};

class ScheduleTile : public ::testing::TestWithParam<Format> {
protected:
    void TearDown() override { zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_P(ScheduleTile, widestNextWaterDate_keepsClearOfItsCellsSides)
{
    ZAMO_SKIP_UNLESS_FONT_SET();
    ProgramWindow w;
    zam::Regional::setLocale(GetParam().locale);
    w.go(zamo::Level::Programs, 102);
    QApplication::processEvents();
    auto* tile = w.window->findChild<zamo::programming::ocxScheduleSummary*>(QStringLiteral("ctlSchedSummary(0)"));
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->isVisible());
    for (const QDate& day : kWideDays) {
        zamo::programming::TileContent content = tile->content();
        content.nextDate = zam::Regional::shortDate(zam::DateTime::fromDate(day));
        tile->setContent(content);
        bool found = false;
        for (const zamo::ui::PaintedText& t : tile->paintedTexts()) {
            if (t.text != content.nextDate) continue;
            found = true;
            // One pixel clear of each side of the room inside the cell's border.
            const int need = QFontMetrics(t.font).horizontalAdvance(t.text) + 2;
            EXPECT_LE(need, t.box.width())
                << GetParam().name << " \"" << t.text.toStdString() << "\" in a tile of " << tile->width() << " px";
            EXPECT_TRUE(QRect(QPoint(0, 0), tile->size()).adjusted(1, 1, -1, -1).contains(t.box))
                << "the date's room reaches over the cell's border";
        }
        EXPECT_TRUE(found) << "the tile draws no date " << content.nextDate.toStdString();
    }
    zamtest::saveScreenshot(*w.window, QStringLiteral("schedule-tile-") + QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Formats, ScheduleTile, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

} // namespace
