// The Home tooltip's text per kind of item, on a pinned clock: the lines, the box's height in lines
// and that the model's current site and controller stay where they were.
#include "HomeNetwork.h"

#include "home/HomeTooltip.h"

#include "ScriptedBoxes.h"
#include "core/ResourceTexts.h"

#include <gtest/gtest.h>

using zamtest::HomeNetwork;

namespace {

// One expected tooltip. The text holds the lines in order, an empty string standing for a blank
// line, while lines is the height the tip itself reports and isn't the count of the text: the
// system has 3 entries and height 4, the hub entry 8 entries and height 6.
struct TipCase {
    const char* name;
    // The digits after the two letters are the item's id, so LL20 is the site that net.site(20)
    // returns and LC101 the controller of net.con(101).
    const char* key;
    int lines;
    std::vector<const char*> text;
};

// GoogleTest makes a new fixture object for each test, so a test may change the sites and
// controllers of its own net before it builds a tip.
class HomeTooltipTest : public ::testing::Test {
protected:
    HomeNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    // Has to stay below texts: members are initialized in the order they are declared, and boxes
    // is constructed from that pointer.
    zamtest::ScriptedBoxes boxes{texts};

    std::optional<zamo::home::TipText> build(const QString& key)
    {
        return zamo::home::buildTipText(*net.system, *texts, boxes, key);
    }
    // Puts CR LF between the lines and none after the last, so {"a", "", "b"} gives "a\r\n\r\nb".
    static QString joined(const std::vector<const char*>& lines)
    {
        QStringList list;
        for (const char* l : lines) list << QString::fromUtf8(l);
        return list.join(QStringLiteral("\r\n"));
    }
};

// A suite of its own for the table, because GoogleTest wants one fixture class per suite and the
// plain tests below use HomeTooltipTest.
class HomeTooltipTextTest : public HomeTooltipTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(HomeTooltipTextTest, textAndHeight)
{
    const auto& c = GetParam();
    const auto tip = build(QString::fromLatin1(c.key));
    // Stops the test here on an empty result, since the checks below dereference the optional.
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, joined(c.text));
    EXPECT_EQ(tip->lines, c.lines);
    EXPECT_TRUE(tip->complete);
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters
// and digits. The ids 100000 and 70001 are there because they don't fit into 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HomeTooltipTextTest,
    ::testing::Values(
        TipCase{"System", "TS1", 4, {"Number of sites: 3", "Number of controllers: 3", "Number of stations: 26"}},
        TipCase{"HardwireSiteFromTheTree",
                "TL10",
                10,
                {"Name: North", "Number: 01", "Connection type: Hardwire", "Description: Main field",
                 "Number of controllers: 2", "Number of stations: 18", "Number of sensors: 1", "", "Status: OK"}},
        TipCase{"ModemSiteFromTheList",
                "LL20",
                10,
                {"Name: South", "Number: 02", "Connection type: Modem (555-0100)", "Description: ",
                 "Number of controllers: 1", "Number of stations: 8", "Number of sensors: 1", "", "Status: OK"}},
        TipCase{"SiteWithOnlyItsHubEntry",
                "LL100000",
                10,
                {"Name: East", "Number: 03", "Connection type: Hardwire", "Description: ", "Number of controllers: 0",
                 "Number of stations: 0", "Number of sensors: 0", "", "Status: OK"}},
        TipCase{"ControllerNeverUpdated",
                "LC101",
                10,
                {"Name: Lawn", "Number: 02", "Type: Vosk", "Number of stations: 12",
                 "Sensor 1: Rain-Tesk/Zavi-Tesk (Shutdown controller)", "Sensor 2: Inactive", "Sensor 3: Inactive", "",
                 "", "Status: OK", "LastUpdate: Never"}},
        TipCase{"ControllerSwitchedOffWithRainOffDays",
                "LC102",
                11,
                {"Name: Beds", "Number: 03", "Type: Dax", "Number of stations: 6", "Off since: 3/1/2026 (3)",
                 "Sensor 1: Inactive", "Sensor 2: Inactive", "Sensor 3: Inactive", "", "", "Status: OK",
                 "LastUpdate: Never"}},
        TipCase{"DamagedControllerWith32BitId",
                "LC70001",
                10,
                {"Name: Orchard", "Number: 02", "Type: Kelvo", "Number of stations: 8", "Sensor 1: Inactive",
                 "Sensor 2: Inactive", "Sensor 3: Inactive", "", "", "Status: Damaged (2/14/2026)",
                 "LastUpdate: 2/20/2026"}},
        TipCase{"HubEntry",
                "LC200",
                6,
                {"Name: Hub Sensor", "Sensor 1: Freeze-Tesk (Report only)", "Sensor 2: Inactive", "Sensor 3: Inactive",
                 "", "", "Status: OK", "LastUpdate: 3/3/2026"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is built for the item of the key; the model's current site and controller stay where
// they were.
TEST_F(HomeTooltipTest, building_leavesTheModelsCurrentSiteAndController)
{
    // Neither of these two is among the keys built below, so a build that moved the current item
    // to its own would show up in the checks.
    net.system->Sites()->setCurrentKey(QStringLiteral("SIT100000"));
    net.system->Controllers()->setCurrentKey(QStringLiteral("CON101"));
    for (const char* key : {"LL20", "LC70001", "TL10", "LC102"}) ASSERT_TRUE(build(QString::fromLatin1(key))) << key;
    EXPECT_EQ(net.system->Sites()->CurrentKey(), "SIT100000");
    EXPECT_EQ(net.system->Controllers()->CurrentKey(), "CON101");
}

TEST_F(HomeTooltipTest, goneItem_noText)
{
    // An id the network doesn't have gives an empty optional, not a tip with empty text.
    EXPECT_FALSE(build(QStringLiteral("LL77")));
    EXPECT_FALSE(build(QStringLiteral("LC77")));
}

TEST_F(HomeTooltipTest, damagedSite_showsItsDamagedDate)
{
    auto south = net.site(20);
    south->setRepairFlag(true);
    south->setDamagedDate(zam::DateTime::fromParts(2026, 1, 9));
    // The status ends a site's text, so endsWith also proves that nothing follows the date.
    EXPECT_TRUE(build(QStringLiteral("LL20"))->text.endsWith(QStringLiteral("\r\n\r\nStatus: Damaged (1/9/2026)")));
}

TEST_F(HomeTooltipTest, emptyUpdateDate_endsWithTheLabelAlone)
{
    net.con(101)->setUpdateDate(QString());
    // An empty date is not the same as "Never", which the unchanged LC101 shows: here the label
    // and its space remain with nothing after them.
    EXPECT_TRUE(build(QStringLiteral("LC101"))->text.endsWith(QStringLiteral("\r\nLastUpdate: ")));
}

TEST_F(HomeTooltipTest, switchedOffWithoutRainOffDays_offSinceDateAlone)
{
    net.con(102)->setRainOffDays(0);
    // The line break right after the date is what proves that no "(0)" is added.
    EXPECT_TRUE(build(QStringLiteral("LC102"))->text.contains(QStringLiteral("\r\nOff since: 3/1/2026\r\n")));
}

TEST_F(HomeTooltipTest, partsTheLookupsCannotName_areLeftOut)
{
    auto lawn = net.con(101);
    // An unnamed response leaves empty brackets behind the sensor's type, whereas the unnamed type
    // on the next line leaves only "Sensor 2:", without even a space.
    lawn->setSensorResponse(1, 7);
    lawn->setSensorType(2, 9);
    lawn->setOffDate(QStringLiteral("no date"));
    // The unchanged LC101 has no "Off since" line; switched off it gets one, here with a date that
    // can't be read.
    lawn->setPowerState(false);
    const QString text = build(QStringLiteral("LC101"))->text;
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nOff since: \r\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("\r\nSensor 1: Rain-Tesk/Zavi-Tesk ()\r\nSensor 2:\r\nSensor 3: Inactive")));
}

TEST_F(HomeTooltipTest, inFrench)
{
    const auto fr = zamo::createTextProvider(1);
    // Calls the builder directly because build() passes the fixture's own texts. Text 668 is
    // everything before the number, so the check needs no French wording here.
    const auto tip = zamo::home::buildTipText(*net.system, *fr, boxes, QStringLiteral("TS1"));
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->text.startsWith(fr->text(668) + QStringLiteral("3\r\n")));
}

} // namespace
