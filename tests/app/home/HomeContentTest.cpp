// The Home tree and list contents: entry texts, keys, row icons, the cells of each column with their
// icons, the label, the model's current items after a fill, and the list's sorting per column.
#include "HomeNetwork.h"

#include "home/HomeContent.h"
#include "home/HomeKeys.h"

#include "TestErrors.h"
#include "core/ResourceTexts.h"

#include <gtest/gtest.h>

using namespace zamo::home;
using zamtest::HomeNetwork;

namespace {

// Checks the functions that turn a network of sites and controllers into the Home tree and list,
// without a window. A test changes the network through net, asks for a tree or a list by node key,
// and compares the result with literal texts; describe() flattens a row so that one string covers
// its key, icon and cells. Google Test builds a new fixture for each test, so sites removed,
// violations added or a clock moved in one test do not reach the next. The sorting cases run on
// rows built the same way, and the key helpers are tested without a fixture.
class HomeContentTest : public ::testing::Test {
protected:
    HomeNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    // Bundles the network, its verification manager and the English texts. net keeps ownership of
    // the manager, so the result must not be used after the fixture is gone. Tests that need
    // another language or no manager write the same three-part list themselves.
    HomeCellSource source() const { return {*net.system, net.verify.get(), *texts}; }
};

// A row as "key | icon | name | type | sensors | alarms | status | verification" with cell icons
// written as [position] after their text.
std::string describe(const HomeRow& row)
{
    QString s = row.key + QStringLiteral(" | ") + row.icon;
    for (const auto& cell : row.cells) {
        s += QStringLiteral(" | ") + cell.text;
        // The icon is written only when there is one, so an empty cell leaves nothing between its
        // bars, and a cell with an icon but no text reads "[8]".
        if (cell.icon != kNoIcon) s += QStringLiteral("[%1]").arg(cell.icon);
    }
    return s.toStdString();
}

// Keeps the rows in their order, so comparing the result with a list of expected strings checks
// the order as well as the content.
std::vector<std::string> describeAll(const std::vector<HomeRow>& rows)
{
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(describe(r));
    return out;
}

// The keys carry the site's ID and the texts its number: the site with ID 10 has the key "TL10"
// and the text "(01) North". The two must not be mixed up, since later lookups start from the key.
TEST_F(HomeContentTest, tree_systemThenSitesInCollectionOrder_systemNodeSelected)
{
    // A named variable and not a literal, because buildHomeTree can rewrite the key it is given.
    QString selected = QStringLiteral("TS1");
    const HomeTree tree = buildHomeTree(*net.system, selected);
    ASSERT_EQ(tree.nodes.size(), 4u);
    EXPECT_EQ(tree.nodes[0].key, "TS1");
    EXPECT_EQ(tree.nodes[0].text, "Green Valley");
    EXPECT_EQ(tree.nodes[0].icon, "System");
    EXPECT_EQ(tree.nodes[1].key, "TL10");
    EXPECT_EQ(tree.nodes[1].text, "(01) North");
    EXPECT_EQ(tree.nodes[1].icon, "Location");
    EXPECT_EQ(tree.nodes[2].text, "(02) South");
    EXPECT_EQ(tree.nodes[3].key, "TL100000");
    EXPECT_EQ(tree.nodes[3].text, "(03) East");
    EXPECT_EQ(tree.selectedKey, "TS1");
}

// The first build shows that "TL20" is accepted while the site exists. After the removal the tree
// has one node less, and the fallback is written back into the caller's string too, so a list
// built from that string afterwards finds a valid node.
TEST_F(HomeContentTest, tree_selectedSiteDeleted_fallsBackToSystemNode)
{
    QString selected = QStringLiteral("TL20");
    EXPECT_EQ(buildHomeTree(*net.system, selected).selectedKey, "TL20");
    net.system->Sites()->Remove(QStringLiteral("SIT20"));
    const HomeTree tree = buildHomeTree(*net.system, selected);
    EXPECT_EQ(selected, "TS1");
    EXPECT_EQ(tree.selectedKey, "TS1");
    EXPECT_EQ(tree.nodes.size(), 3u);
}

// A null verification manager is allowed here. With no sites the list still gets its label from
// the system's name, and has no rows.
TEST_F(HomeContentTest, tree_systemWithoutSites_showsTheSystemNodeAlone)
{
    zam::cSystem empty;
    empty.setSystemName(QStringLiteral("Nothing yet"));
    QString selected = QStringLiteral("TS1");
    const HomeTree tree = buildHomeTree(empty, selected);
    ASSERT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.nodes[0].text, "Nothing yet");
    HomeListContent list = buildHomeList({empty, nullptr, *texts}, selected);
    EXPECT_EQ(list.label, "Nothing yet");
    EXPECT_TRUE(list.rows.empty());
}

// The first argument of AddViolation is 1 for a site and 2 for a controller, the second is 0 for
// flow and 1 for the non-water window, the third is the ID. South has no violation, so its last
// cell stays empty.
TEST_F(HomeContentTest, siteRows_cellsAndIconsByStatus)
{
    net.verify->AddViolation(1, 0, 10);     // flow at North
    net.verify->AddViolation(1, 1, 100000); // non-water window at East
    const HomeListContent list = buildHomeList(source(), QStringLiteral("TS1"));
    EXPECT_EQ(list.label, "Green Valley");
    const std::vector<std::string> expected = {
        // North's controllers water at 80 and 100 %: the Status cell says so, with the icon of the
        // controller that is off.
        "LL10 | Location | (01) North | Hardwire | [8] | [5] | 80–100 %[7] | Flow[25]",
        "LL20 | Location | (02) South | Modem | [8] | [5] |  | ",
        "LL100000 | Location | (03) East | Hardwire |  |  |  | Non WW[25]",
    };
    EXPECT_EQ(describeAll(list.rows), expected);
}

// A site's connection in the program's language; its Status cell the season adjust all its
// controllers share, or the lowest and highest.
TEST_F(HomeContentTest, siteRows_connectionInTheLanguage_seasonAdjustShownAsItIs)
{
    const auto french = zamo::createTextProvider(1);
    const HomeListContent list = buildHomeList({*net.system, net.verify.get(), *french}, QStringLiteral("TS1"));
    ASSERT_EQ(list.rows.size(), 3u);
    // Cell 1 is the Type column. Comparing with the provider's own texts 892 and 893 checks which
    // text is chosen for North and for South, not its wording.
    EXPECT_EQ(list.rows[0].cells[1].text, french->text(892));
    EXPECT_EQ(list.rows[1].cells[1].text, french->text(893));
    for (const auto& c : *net.system->Controllers())
        if (c->LocationID() == 10) c->setSeasonAdjust(120);
    // With both of North's controllers at 120 the lowest and highest are equal, so "80–100 %"
    // becomes the single value "120 %".
    const HomeListContent same = buildHomeList(source(), QStringLiteral("TS1"));
    EXPECT_EQ(same.rows[0].cells[4].text, QStringLiteral("120 %"));
}

// Two violations on one controller share a cell: the words are joined with " / " and the icon
// appears once. The label puts the name first, "North (01)", the reverse of the tree's "(01)
// North".
TEST_F(HomeContentTest, controllerRows_ofTheSelectedSite_withoutTheHubEntry)
{
    net.verify->AddViolation(2, 0, 101);
    net.verify->AddViolation(2, 1, 101);
    HomeListContent list = buildHomeList(source(), QStringLiteral("TL10"));
    EXPECT_EQ(list.label, "North (01)");
    const std::vector<std::string> north = {
        "LC101 | Vosk | (02) Lawn | Vosk | (1)[8] | (2)[5] | 80 % | Flow / Non WW[25]",
        "LC102 | Dax | (03) Beds | Dax |  |  | Off[7] | ",
    };
    EXPECT_EQ(describeAll(list.rows), north);

    list = buildHomeList(source(), QStringLiteral("TL20"));
    EXPECT_EQ(list.label, "South (02)");
    const std::vector<std::string> south = {"LC70001 | Kelvo | (02) Orchard | Kelvo |  |  |  | "};
    EXPECT_EQ(describeAll(list.rows), south);
}

// The list is built for the site it is given; the model's current site and controller stay where
// they were, whichever site's list is built.
TEST_F(HomeContentTest, controllerList_leavesTheModelsCurrentSiteAndController)
{
    // Neither current key is the first entry, so a build that moved a current item and put it back
    // at the start would be noticed.
    net.system->Sites()->setCurrentKey(QStringLiteral("SIT100000"));
    net.system->Controllers()->setCurrentKey(QStringLiteral("CON101"));
    for (const char* key : {"TL20", "TL100000", "TL10", "TS1"}) buildHomeList(source(), QString::fromLatin1(key));
    EXPECT_EQ(net.system->Sites()->CurrentKey(), "SIT100000");
    EXPECT_EQ(net.system->Controllers()->CurrentKey(), "CON101");
}

// East's hub entry is a controller of the collection but gets no row, so the site's list is empty,
// not an error.
TEST_F(HomeContentTest, siteWithOnlyItsHubEntry_listsNothing)
{
    EXPECT_TRUE(buildHomeList(source(), QStringLiteral("TL100000")).rows.empty());
}

// rows[1] is LC102 and cells[4] its Status. Off wins over the adjustment: 80 % would be shown if
// the controller were on.
TEST_F(HomeContentTest, controllerOffWithSeasonAdjust_showsOffNotThePercentage)
{
    net.con(102)->setSeasonAdjust(80);
    const auto list = buildHomeList(source(), QStringLiteral("TL10"));
    EXPECT_EQ(list.rows[1].cells[4], (HomeCell{QStringLiteral("Off"), kIconNoneOff}));
}

TEST_F(HomeContentTest, rainOffControllerOutsideItsDays_isNotOff)
{
    auto beds = net.con(102);
    // Switching the power on is not enough: at the network's starting date the controller is still
    // held off by its rain-off days.
    beds->setPowerState(true);
    EXPECT_EQ(buildHomeList(source(), QStringLiteral("TL10")).rows[1].cells[4],
              (HomeCell{QStringLiteral("Off"), kIconNoneOff}));
    // Moving the clock outside those days turns it on again. Its season adjust is 100 %, which a
    // controller row shows as an empty Status cell.
    net.clock->set(zam::DateTime::fromParts(2026, 3, 5, 9, 0));
    EXPECT_EQ(buildHomeList(source(), QStringLiteral("TL10")).rows[1].cells[4], HomeCell{});
}

// The violation exists in the network, but the source passed here has no manager, so nothing is
// looked up and the cell has neither text nor icon.
TEST_F(HomeContentTest, noVerificationManager_leavesTheVerificationCellsEmpty)
{
    net.verify->AddViolation(1, 0, 10);
    const auto list = buildHomeList({*net.system, nullptr, *texts}, QStringLiteral("TS1"));
    EXPECT_EQ(list.rows[0].cells[5], HomeCell{});
}

// Unlike the tree, the list does not fall back to the system for an unknown site. The error
// reaches the caller, which has to handle it.
TEST_F(HomeContentTest, listOfASiteThatIsGone_raisesTheCollectionsError)
{
    EXPECT_EQ(zamtest::errorOf([&] { buildHomeList(source(), QStringLiteral("TL99")); }), zam::errElementNotFound);
}

TEST_F(HomeContentTest, columns_keysHeadersAndWidths)
{
    const auto& columns = homeListColumns();
    ASSERT_EQ(columns.size(), 6u);
    const QStringList keys = {"C1", "C2", "C3", "C4", "C5", "C6"};
    // Twips, 1440 to the inch. At 96 pixels per inch one pixel is 15 twips, so 2500 gives 167
    // pixels and 1200 gives 80.
    const std::vector<int> widths = {2500, 1200, 1200, 1200, 1200, 1800};
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].key, keys[int(i)]);
        EXPECT_EQ(columns[i].widthTwips, widths[i]);
    }
    EXPECT_EQ(homeListHeaders(*texts), (QStringList{"Name", "Type", "Sensors", "Alarms", "Status", "Verification"}));
    EXPECT_EQ(homeListHeaders(*zamo::createTextProvider(1)),
              (QStringList{"Nom", "Type", "Capteurs", "Alarmes", "État", "Vérification"}));
}

// In a caption a single ampersand marks the accelerator and a doubled one stands for a real
// ampersand, so "A && &B" must become "A & B", not "A  B".
TEST_F(HomeContentTest, nonWaterWindowWord_isTheCaptionWithoutItsAcceleratorInEveryLanguage)
{
    EXPECT_EQ(nonWaterWindowWord(*texts), "Non WW");
    EXPECT_EQ(nonWaterWindowWord(*zamo::createTextProvider(3)), "Sperrzeit");
    zamo::MapTextProvider amp({{960, QStringLiteral("A && &B")}});
    EXPECT_EQ(nonWaterWindowWord(amp), "A & B");
}

// Cells refer to their icons by position in this list. A key inserted or moved shifts the ones
// behind it, and the constants must then change with it.
TEST_F(HomeContentTest, smallImageList_positionsOfTheCellIcons)
{
    const auto& keys = smallIconKeys();
    ASSERT_EQ(keys.size(), 26);
    EXPECT_EQ(keys[kIconNoneAlarm], "NoneAlarm");
    EXPECT_EQ(keys[kIconNoneOff], "NoneOff");
    EXPECT_EQ(keys[kIconNoneSensor], "NoneSensor");
    EXPECT_EQ(keys[kIconVerify], "verify");
    EXPECT_EQ(keys[19], "Dax");
}

// Sorting: the first click on a column sorts ascending, the second descending, the third ascending
// again; each column keeps its own direction; rows with equal texts keep their order.
struct SortCase {
    const char* name;
    // Column numbers, counted from 1, in the order they are clicked.
    std::vector<int> clicks;
    std::vector<const char*> order; // row keys after the clicks
    // The direction mark of the column clicked last.
    const char* lastTag;
};

class HomeSortTest : public HomeContentTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(HomeSortTest, sortsTheSiteRows)
{
    const auto& c = GetParam();
    // Gives South the only Verification text, so column 6 has one filled cell and two equal, empty
    // ones.
    net.verify->AddViolation(1, 0, 20);
    auto rows = buildHomeList(source(), QStringLiteral("TS1")).rows;
    HomeListSort sort;
    for (int column : c.clicks) sort.columnClick(column);
    // The clicks only set the column and direction; the rows are sorted once, from their built
    // order. After clicks 1, 1, 6 the equal rows therefore stand as LL10, LL100000 and not in the
    // descending name order.
    sort.apply(rows);
    std::vector<std::string> keys;
    for (const auto& r : rows) keys.push_back(r.key.toStdString());
    EXPECT_EQ(keys, std::vector<std::string>(c.order.begin(), c.order.end()));
    EXPECT_EQ(sort.tag(c.clicks.back()), c.lastTag);
    // sortKey() counts from 0 while clicks count from 1: a click on column 6 gives 5.
    EXPECT_EQ(sort.sortKey(), c.clicks.back() - 1);
}

// Equal texts keep their built order in both directions. Type descending puts the modem site LL20
// first, then LL10 before LL100000; reversing the ascending result would swap those two.
INSTANTIATE_TEST_SUITE_P(
    Columns, HomeSortTest,
    ::testing::Values(SortCase{"NameAscending", {1}, {"LL10", "LL20", "LL100000"}, "ASC"},
                      SortCase{"NameDescending", {1, 1}, {"LL100000", "LL20", "LL10"}, "DESC"},
                      SortCase{"NameAscendingAgain", {1, 1, 1}, {"LL10", "LL20", "LL100000"}, "ASC"},
                      SortCase{"TypeAscendingKeepsEqualRowsInOrder", {2}, {"LL10", "LL100000", "LL20"}, "ASC"},
                      SortCase{"TypeDescending", {2, 2}, {"LL20", "LL10", "LL100000"}, "DESC"},
                      SortCase{"OtherColumnStartsAscending", {1, 1, 6}, {"LL10", "LL100000", "LL20"}, "ASC"},
                      SortCase{"StatusDescending", {5, 5}, {"LL10", "LL20", "LL100000"}, "DESC"}),
    [](const auto& info) { return std::string(info.param.name); });

// Column 1 is clicked, left for column 2 and clicked again: it continues to descending and does
// not start over. ascending() speaks of the column clicked last, and a column never clicked has an
// empty tag.
TEST_F(HomeContentTest, sort_eachColumnKeepsItsOwnDirection)
{
    HomeListSort sort;
    sort.columnClick(1);
    sort.columnClick(2);
    sort.columnClick(1);
    EXPECT_FALSE(sort.ascending());
    EXPECT_EQ(sort.tag(1), "DESC");
    EXPECT_EQ(sort.tag(2), "ASC");
    EXPECT_EQ(sort.tag(3), "");
}

// The first letter tells tree from list, the second gives the kind, and the rest is the ID.
// 2147483647 is the largest signed 32-bit value, so one more must raise an overflow and not wrap
// to a negative ID. "None" holds no number and raises a type mismatch.
TEST(HomeKeysTest, kindAndIdOfEveryKey_idsAre32Bit)
{
    EXPECT_EQ(GetKeyKind("TS1"), "S");
    EXPECT_EQ(GetKeyKind("TL10"), "L");
    EXPECT_EQ(GetKeyKind("LC70001"), "C");
    EXPECT_EQ(GetKeyID("LL100000"), "100000");
    EXPECT_EQ(keyID("LC2147483647"), 2147483647);
    EXPECT_EQ(zamtest::errorOf([] { keyID("LC2147483648"); }), zam::errOverflow);
    EXPECT_EQ(zamtest::errorOf([] { keyID("None"); }), zam::errTypeMismatch);
    EXPECT_TRUE(isNone("NONE"));
    EXPECT_TRUE(isListKey("LL3"));
    EXPECT_FALSE(isListKey("TL3"));
}

} // namespace
