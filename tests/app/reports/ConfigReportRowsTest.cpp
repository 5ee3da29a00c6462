// The configuration report window's rows and its presenter: the System, Site and Controller reports
// cell by cell in English (pads by the headers' lengths, numbered names), the order of sites and
// controllers, empty objects, failures inside a section, the pads of another language, and the
// window's kind and selector choices and resize arithmetic without widgets.
#include "ConfigNetwork.h"

#include "reports/ConfigReportPresenter.h"
#include "reports/ConfigReportRows.h"

#include "ScriptedBoxes.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"
#include "library/NetworkFixture.h"

#include "zamplatform/Regional.h"

#include <gtest/gtest.h>

using namespace zamo;
using namespace zamo::configreport;
using zamtest::ConfigNetwork;

namespace {

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A row as "picture|cell|cell|...".
std::string describe(const ConfigRow& row)
{
    QString s = row.picture;
    for (const auto& cell : row.cells) s += QLatin1Char('|') + cell;
    return s.toStdString();
}

std::vector<std::string> describeAll(const ConfigRows& rows)
{
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(describe(r));
    return out;
}

class ConfigReportRowsTest : public ::testing::Test {
protected:
    void SetUp() override { zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }

    ConfigNetwork net;
    std::shared_ptr<TextProvider> texts = createTextProvider(0);

    std::string siteHeader() const { return "sit|SITE NAME:|DESCRIPTION|MAX WATER FLOW|COMM TYPE"; }
    std::string controllerHeader() const { return "ctl|CTLR NAME|DESCRIPTION|MAX WATER FLOW|MODEL|NUMBER STATIONS"; }
    std::string stationHeader() const { return "sta|STATION NAME|MASTER VALVE|STA WATER FLOW|CYCLE TIME|SOAK TIME"; }
    // A station row of the network's default stations (no flow, cycle or soak).
    std::string plainStation(const char* label) const
    {
        return describe({kPictureData,
                         {QLatin1String(label), QStringLiteral("Off"), blanks(14) + QStringLiteral("0"),
                          blanks(10) + QStringLiteral("0"), blanks(9) + QStringLiteral("0")}});
    }
};

TEST_F(ConfigReportRowsTest, systemReport_englishCells_padsAndNumberedNames_inCollectionOrder)
{
    ConfigRows rows;
    appendSystemReport(rows, *net.system, *texts);
    const std::string count = blanks(15).toStdString();
    const std::vector<std::string> expected{
        "sys|SYSTEM NAME|PROFESSIONAL|EMAIL|ADDRESS|PHONE|FAX|ACCOUNT|Murn PORT|MODEM PORT|SYNC START|SYNC PERIOD",
        // Hardwire unit port after 8 blanks, modem port after 10, period after 11; a time alone.
        "non|Green Valley|Pat Rivers||1 Main St|555-0100||A-7|        1|          0|6:30:00 AM|           3",
        siteHeader(),
        "non|(07) North|Main field|" + blanks(14).toStdString() + "120|Hardwire",
        controllerHeader(),
        // In a site's section the description is bare and the flow follows the 15 blanks of "CTRL
        // WATER FLOW".
        "non|(12) Lawn|Front|" + count + "20|Vosk|" + count + "3",
        stationHeader(),
        "non|(01) Front lawn|On|" + blanks(14).toStdString() + "2.5|" + blanks(10).toStdString() + "5|" +
            blanks(9).toStdString() + "10",
        plainStation("(02) Roses"),
        plainStation("(03) Hedge"),
        controllerHeader(),
        "non|(100) Beds||" + count + "0|Dax|" + count + "0",
        stationHeader(),
        siteHeader(),
        "non|(00) South||" + blanks(14).toStdString() + "0|Modem",
        controllerHeader(),
        "non|(01) Orchard||" + count + "0|Kelvo|" + count + "4",
        stationHeader(),
        plainStation("(01) Station 1"),
        plainStation("(02) Station 2"),
        plainStation("(03) Station 3"),
        plainStation("(04) Station 4"),
    };
    EXPECT_EQ(describeAll(rows), expected);
    // The stray controller of a site the system does not hold is in no section.
    for (const auto& r : rows) EXPECT_NE(r.cells[0], QStringLiteral("(01) Stray"));
}

TEST_F(ConfigReportRowsTest, controllerSection_padsDescriptionAndFlowByItsOwnHeaders)
{
    ConfigRows rows;
    appendControllerSection(rows, *net.system, *texts, 101);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(describe(rows[0]), controllerHeader());
    EXPECT_EQ(describe(rows[1]), "non|(12) Lawn|" + blanks(11).toStdString() + "Front|" + blanks(14).toStdString() +
                                     "20|Vosk|" + blanks(15).toStdString() + "3");
    EXPECT_EQ(describe(rows[2]), stationHeader());

    ConfigRows empty;
    appendControllerSection(empty, *net.system, *texts, 102);
    EXPECT_EQ(describeAll(empty),
              (std::vector<std::string>{controllerHeader(),
                                        "non|(100) Beds|" + blanks(11).toStdString() + "|" + blanks(14).toStdString() +
                                            "0|Dax|" + blanks(15).toStdString() + "0",
                                        stationHeader()}));
}

TEST_F(ConfigReportRowsTest, emptyObjects_holdOnlyTheirOwnRows)
{
    zam::cSystem bare;
    ConfigRows rows;
    appendSystemReport(rows, bare, *texts);
    EXPECT_EQ(rows.size(), 2u);

    ConfigRows south;
    net.con(70001)->setLocationID(55); // South keeps no controller
    appendSiteSection(south, *net.system, *texts, 20);
    EXPECT_EQ(describeAll(south),
              (std::vector<std::string>{siteHeader(), "non|(00) South||" + blanks(14).toStdString() + "0|Modem"}));
}

TEST_F(ConfigReportRowsTest, failureInsideASection_keepsItsRowsAndEndsOnlyThatSection)
{
    // A model number outside the list ends the section at that controller's row.
    net.con(102)->setControllerType(zam::EnumControllerType(9));
    ConfigRows rows;
    appendSystemReport(rows, *net.system, *texts);
    // North: header, row, Lawn's 6 rows, Beds' header row, then the failure; South follows whole.
    ASSERT_EQ(rows.size(), 2u + 2u + 6u + 1u + 2u + 7u);
    EXPECT_EQ(describe(rows[10]), controllerHeader());
    EXPECT_EQ(describe(rows[11]), siteHeader());

    // A site or controller the model does not hold adds nothing and raises nothing.
    ConfigRows none;
    appendSiteSection(none, *net.system, *texts, 77);
    appendControllerSection(none, *net.system, *texts, 77);
    EXPECT_TRUE(none.empty());
}

TEST_F(ConfigReportRowsTest, numberedNames_andMasterValve)
{
    const struct {
        qint32 localID;
        const char* label;
    } cases[] = {{0, "(00) Lawn"}, {7, "(07) Lawn"}, {12, "(12) Lawn"}, {100, "(100) Lawn"}};
    for (const auto& c : cases) {
        net.con(101)->setLocalID(c.localID);
        ConfigRows rows;
        appendControllerSection(rows, *net.system, *texts, 101);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[1].cells[0], QLatin1String(c.label));
    }
    ConfigRows rows;
    appendControllerSection(rows, *net.system, *texts, 101);
    EXPECT_EQ(rows[3].cells[1], QStringLiteral("On"));
    EXPECT_EQ(rows[4].cells[1], QStringLiteral("Off"));
}

TEST_F(ConfigReportRowsTest, anotherLanguage_padsByItsOwnHeaders_andModelNamesStay)
{
    auto french = createTextProvider(1);
    ConfigRows rows;
    appendControllerSection(rows, *net.system, *french, 101);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[1].cells[2], blanks(french->text(927).size()) + QStringLiteral("20"));
    EXPECT_EQ(rows[1].cells[3], QStringLiteral("Vosk"));
    EXPECT_EQ(rows[3].cells[2], blanks(french->text(933).size()) + QStringLiteral("2.5"));
    EXPECT_EQ(rows[0].cells[0], french->text(936));
}

// What the presenter showed, each showing in turn.
struct RecordingView : ConfigReportView {
    struct Selector {
        QString label;
        std::vector<SelectorEntry> entries;
        int chosen = -1;
        bool visible = false;
        bool operator==(const Selector&) const = default;
    };
    struct Report {
        const ReportRows* rows = nullptr;
        int columns = 0;
        int selectedRow = -1;
        bool operator==(const Report&) const = default;
    };
    std::vector<Selector> selectors;
    std::vector<Report> reports;

    void showSelector(const QString& label, const std::vector<SelectorEntry>& entries, int chosen,
                      bool visible) override
    {
        selectors.push_back({label, entries, chosen, visible});
    }
    void showReport(const ReportRows& rows, int columns, int selectedRow) override
    {
        reports.push_back({&rows, columns, selectedRow});
    }
};

// The presenter: kinds, selectors, the selected row, the failure box, what Print would print and
// what it shows on its view.
class ConfigReportPresenterTest : public ConfigReportRowsTest {
protected:
    zamtest::ScriptedBoxes boxes;
    RecordingView view;
    ConfigReportPresenter presenter{*net.system, {texts.get(), &boxes}, view};
};

TEST_F(ConfigReportPresenterTest, systemKind_elevenColumns_noSelector_firstRowSelected)
{
    EXPECT_EQ(presenter.kindTexts(), (QStringList{"System", "Site", "Controller"}));
    presenter.DisplayData(QStringLiteral("System"));
    EXPECT_EQ(presenter.columns(), 11);
    EXPECT_FALSE(presenter.selectorVisible());
    EXPECT_EQ(presenter.selectedRow(), 0);
    EXPECT_EQ(presenter.rows().at(0).picture, kPictureSystem);
    ASSERT_TRUE(presenter.printRequest());
    EXPECT_EQ(presenter.printRequest()->kindText, QStringLiteral("System"));
    EXPECT_EQ(presenter.printRequest()->id, 1);
}

TEST_F(ConfigReportPresenterTest, siteKind_selectorInCollectionOrder_firstSiteBuilt_secondChosenWithoutSelection)
{
    presenter.DisplayData(QStringLiteral("Site"));
    EXPECT_EQ(presenter.columns(), 5);
    EXPECT_TRUE(presenter.selectorVisible());
    EXPECT_EQ(presenter.selectorLabel(), QStringLiteral("Site"));
    EXPECT_EQ(presenter.entries(), (std::vector<ConfigReportPresenter::SelectorEntry>{{"North", 10}, {"South", 20}}));
    EXPECT_EQ(presenter.chosenEntry(), 0);
    EXPECT_EQ(presenter.selectedRow(), 0);
    EXPECT_EQ(presenter.rows().at(1).cells[0], QStringLiteral("(07) North"));
    presenter.chooseEntry(1);
    EXPECT_EQ(presenter.selectedRow(), -1);
    EXPECT_EQ(presenter.rows().at(1).cells[0], QStringLiteral("(00) South"));
    EXPECT_EQ(presenter.printRequest()->id, 20);
}

TEST_F(ConfigReportPresenterTest, controllerKind_listsEveryControllerAsSiteDashName_untilOneHasNoSite)
{
    presenter.DisplayData(QStringLiteral("Controller"));
    EXPECT_EQ(presenter.selectorLabel(), QStringLiteral("Controller"));
    // The stray controller's site is missing: the selector ends there, without a message.
    EXPECT_EQ(presenter.entries(), (std::vector<ConfigReportPresenter::SelectorEntry>{
                                       {"North - Lawn", 101}, {"South - Orchard", 70001}, {"North - Beds", 102}}));
    EXPECT_EQ(presenter.rows().at(1).cells[0], QStringLiteral("(12) Lawn"));
    EXPECT_EQ(presenter.printRequest()->kindText, QStringLiteral("Controller"));
    EXPECT_EQ(presenter.printRequest()->id, 101);
}

TEST_F(ConfigReportPresenterTest, siteKindWithoutSites_emptySelectorAndList_oneMessage_nothingToPrint)
{
    zam::cSystem empty;
    ConfigReportPresenter onEmpty{empty, {texts.get(), &boxes}, view};
    boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("Invalid property value"), MessageBoxes::Ok);
    onEmpty.DisplayData(QStringLiteral("Site"));
    boxes.verify();
    EXPECT_TRUE(onEmpty.entries().empty());
    EXPECT_TRUE(onEmpty.rows().empty());
    EXPECT_EQ(onEmpty.selectedRow(), -1);
    EXPECT_FALSE(onEmpty.printRequest());
    // An unknown kind: no columns, no rows, nothing to print.
    onEmpty.DisplayData(QStringLiteral("Other"));
    EXPECT_EQ(onEmpty.columns(), 0);
    EXPECT_FALSE(onEmpty.printRequest());
}

TEST_F(ConfigReportPresenterTest, eachChoice_showsTheSelectorAndTheReportOnce_aRefreshOnlyAfterAChange)
{
    using Selector = RecordingView::Selector;
    using Report = RecordingView::Report;
    const ReportRows* rows = &presenter.rows();
    const std::vector<SelectorEntry> sites{{"North", 10}, {"South", 20}};

    presenter.DisplayData(QStringLiteral("System"));
    presenter.DisplayData(QStringLiteral("Site"));
    presenter.chooseEntry(1);
    EXPECT_EQ(view.selectors,
              (std::vector<Selector>{{QString(), {}, -1, false}, {"Site", sites, 0, true}, {"Site", sites, 1, true}}));
    EXPECT_EQ(view.reports, (std::vector<Report>{{rows, 11, 0}, {rows, 5, 0}, {rows, 5, -1}}));

    // Nothing changed: nothing is shown again.
    presenter.refresh();
    EXPECT_EQ(view.reports.size(), 3u);

    // South deleted: the first site's report, its first row selected, shown once.
    net.system->Sites()->Remove(QStringLiteral("SIT20"));
    net.system->setsaveDirty(true);
    presenter.refresh();
    ASSERT_EQ(view.selectors.size(), 4u);
    EXPECT_EQ(view.selectors.back(), (Selector{"Site", {{"North", 10}}, 0, true}));
    EXPECT_EQ(view.reports.back(), (Report{rows, 5, 0}));
    EXPECT_EQ(view.reports.size(), 4u);
}

// The System report of a large network knows its length when it is chosen: its sites' sections are
// counted, not made; a row read makes its own site's section only, and no more than a few sections
// are kept made at once. Read whole, its rows are those of the report made whole, in its order; a
// refresh after a change counts it again, whole.
TEST_F(ConfigReportRowsTest, systemKind_countsEverySiteAtOnce_andMakesOnlyTheSectionsRead)
{
    zam::cSystem large;
    zamfixture::buildNetwork(large, {.sites = 40, .controllersPerSite = 6, .stations = 8});
    ConfigRows whole;
    appendSystemReport(whole, large, *texts);
    // A site's section: its header and row, then per controller a header, its row, the station
    // header and eight stations.
    constexpr qsizetype kSiteRows = 2 + 6 * (3 + 8);
    ASSERT_EQ(qsizetype(whole.size()), 2 + 40 * kSiteRows);

    zamtest::ScriptedBoxes boxes;
    RecordingView view;
    ConfigReportPresenter presenter{large, {texts.get(), &boxes}, view};
    presenter.DisplayData(QStringLiteral("System"));
    const ReportRows& rows = presenter.rows();
    EXPECT_EQ(rows.size(), qsizetype(whole.size()));
    EXPECT_EQ(rows.sectionsMade(), 0);
    EXPECT_EQ(presenter.selectedRow(), 0);
    ASSERT_EQ(view.reports.size(), 1u);

    // The last row, read first: the last site's section alone is made.
    EXPECT_EQ(describeAll({rows.at(rows.size() - 1)}), describeAll({whole.back()}));
    EXPECT_EQ(rows.sectionsMade(), 1);
    EXPECT_EQ(describeAll({rows.at(2 + 7 * kSiteRows + 5)}), describeAll({whole[2 + 7 * kSiteRows + 5]}));
    EXPECT_EQ(rows.sectionsMade(), 2);

    EXPECT_EQ(describeAll(rows.all()), describeAll(whole));
    EXPECT_LE(rows.sectionsMade(), ReportRows::kSectionsKept);

    // A change: counted again, whole.
    large.setSystemName(QStringLiteral("Renamed"));
    large.setsaveDirty(true);
    presenter.refresh();
    EXPECT_EQ(presenter.rows().size(), qsizetype(whole.size()));
    EXPECT_EQ(presenter.rows().at(1).cells[0], QStringLiteral("Renamed"));
}

// A section counted and then changed before it is read: rows it no longer has read empty, and the
// report keeps its length until it is built again.
TEST(ReportRowsTest, sectionMadeLater_readsTheCountedLength_whateverItsMakerGives)
{
    ReportRows rows;
    rows.append({kPictureSystem, {QStringLiteral("head")}});
    int made = 0;
    rows.appendLater(3, [&made](ReportRows& section) {
        ++made;
        section.append({kPictureData, {QStringLiteral("a")}});
    });
    rows.appendLater(1, [](ReportRows& section) {
        section.append({kPictureData, {QStringLiteral("b")}});
        section.append({kPictureData, {QStringLiteral("left out")}});
    });
    rows.append({kPictureData, {QStringLiteral("tail")}});
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.at(0).cells, std::vector<QString>{QStringLiteral("head")});
    EXPECT_EQ(rows.at(1).cells, std::vector<QString>{QStringLiteral("a")});
    EXPECT_TRUE(rows.at(2).cells.empty());
    EXPECT_TRUE(rows.at(3).cells.empty());
    EXPECT_EQ(rows.at(4).cells, std::vector<QString>{QStringLiteral("b")});
    EXPECT_EQ(rows.at(5).cells, std::vector<QString>{QStringLiteral("tail")});
    // Read three times, made once.
    EXPECT_EQ(made, 1);
}

TEST(ConfigReportLayoutTest, resize_placesTheControls_andStopsWhereAValueWouldBeNegative)
{
    EXPECT_EQ(resizeLayout(9150, 7440), (ConfigReportLayout{8775, 6240, 7680, 5655, 6540, 6540}));
    // Too narrow for Print: the list is resized, the rest stays.
    EXPECT_EQ(resizeLayout(2000, 7440), (ConfigReportLayout{1625, {}, {}, {}, {}, {}}));
    // Too short for the list: the widths and lefts are set, the heights and tops stay.
    EXPECT_EQ(resizeLayout(9150, 1000), (ConfigReportLayout{8775, 6240, 7680, {}, {}, {}}));
}

} // namespace
