// The results window's rules: taking the list and publishing its count, the selectors and report
// kinds, Update with the chart request and the grid's filter.
#include "OverviewNetwork.h"

#include "verification/VerResultsPresenter.h"

#include "ResidentMemory.h"
#include "core/ProcessMemory.h"
#include "core/ReleaseAside.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/ViolationList.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

using namespace zamo::verification;
using zam::DateTime;
using zam::ViolationRow;

namespace {

// The type text goes in twice, as the first and the last argument of rowOfTexts, so a row's entity
// and its last column agree. The start is 06:00 plus the given minutes and the end ten minutes
// later: minute 25 gives 06:25 to 06:35.
ViolationRow violation(const char* type, qint64 id, int minute, const char* kind = "Maximum Flow")
{
    const DateTime start = DateTime::fromParts(2024, 5, 15, 6, 0).addMinutes(minute);
    return zam::ViolationList::rowOfTexts(QString::fromLatin1(type), id, QStringLiteral("(01) x"),
                                          zam::ViolationList::startText(start), start.addMinutes(10),
                                          QString::fromLatin1(kind), QString::fromLatin1(type));
}

// Seven violations: the North site twice, Lawn twice, Beds once, South once, Orchard once.
zam::ViolationRows sevenRows()
{
    // The order matters: the tests compare shown IDs position by position with 10, 101, 102, 20,
    // 70001, 10, 101. IDs 10 and 101 come twice so that a filter stopping at its first match, or
    // dropping duplicates, would be noticed.
    return {violation("Site", 10, 0),
            violation("Controller", 101, 5),
            violation("Controller", 102, 10),
            violation("Site", 20, 15, "Non Water Window"),
            violation("Controller", 70001, 20),
            violation("Site", 10, 25),
            violation("Controller", 101, 30, "Non Water Window")};
}

// What the presenter showed and had drawn, each showing in turn; a drawing can be made to fail.
struct RecordingView : VerResultsView {
    // One entry is added per showing, so a test can check how often the presenter showed something
    // as well as what it showed last.
    std::vector<ReportChoices> choices;
    std::vector<std::vector<qint64>> rows; // the entity IDs of the rows shown
    // Grows in step with rows: entry i is the flag passed along with rows[i].
    std::vector<bool> noViolations;
    std::vector<ReportRequest> drawn;
    bool failDrawing = false;

    void showChoices(const ReportChoices& c) override { choices.push_back(c); }
    void showRows(const zam::ViolationRows& shown, bool none) override
    {
        std::vector<qint64> ids;
        for (const auto& r : shown) ids.push_back(r.entityid);
        rows.push_back(ids);
        noViolations.push_back(none);
    }
    void drawReport(const ReportRequest& request) override
    {
        // Raises before the request is recorded, so a drawing that failed never counts in drawn.
        if (failDrawing) zam::raise(5, QStringLiteral("drawReport"), QStringLiteral("no chart"));
        drawn.push_back(request);
    }
};

// The member order is needed: results takes the manager's address and a reference to view when it
// is built, so both must be declared before it, and they are then also destroyed after it.
struct VerResultsPresenterTest : ::testing::Test {
    zamtest::OverviewNetwork net;
    // The manager the number of violations is published in; -1 until one is published.
    zam::CVerifyMgr manager;
    RecordingView view;
    // An alias of the view's own vector, not a copy, so it follows new drawings and clearing it
    // clears the view's record. It must stand after view.
    std::vector<ReportRequest>& drawn = view.drawn;
    VerResultsPresenter results{&manager, view};

    // No count of rows can be -1, so a published 0 can be told from nothing having been published.
    VerResultsPresenterTest() { manager.setTotalViolations(-1); }

    // Brings the presenter to the state most tests start from: the list goes in as XML text, which
    // is what later allows its rows to be set aside. Taking the list shows the choices and rows
    // once, and showForm shows them a second time and draws the system report, so afterwards drawn
    // holds one request and view.rows two entries.
    void open(const zam::ViolationRows& rows, DateTime day = DateTime::fromParts(2024, 5, 15), int days = 3)
    {
        results.setVerificationDay(day);
        results.setXMLViolationList(zam::ViolationList::toXml(rows));
        results.setDaysToVerify(days);
        results.showForm(*net.system, false, 0);
    }
    // Asks the presenter for its filtered rows rather than reading the view's record, so it works
    // whether or not a showing took place.
    std::vector<qint64> shownIDs() const
    {
        std::vector<qint64> ids;
        for (const auto& r : results.shownRows()) ids.push_back(r.entityid);
        return ids;
    }
};

} // namespace

TEST_F(VerResultsPresenterTest, noViolations_publishesZero_andTheSystemReportIsStillDrawn)
{
    // Both ways of having no violations must publish 0, but they differ in hasList: it is false
    // for the null text and follows whether there was any text at all.
    for (const QString& xml : {QString(), zam::ViolationList::emptyXml()}) {
        // Both rounds share one presenter and manager, so the count and the drawings are reset;
        // otherwise the second round could pass on the zero published by the first.
        manager.setTotalViolations(-1);
        drawn.clear();
        results.setXMLViolationList(xml);
        results.showForm(*net.system, false, 0);
        EXPECT_EQ(manager.TotalViolations(), 0);
        EXPECT_EQ(results.hasList(), !xml.isEmpty());
        EXPECT_TRUE(results.shownRows().empty());
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].kind, kSystemReport);
    }
}

TEST_F(VerResultsPresenterTest, sevenViolations_publishSeven_andOpenOnTheSystemReportWithEveryRow)
{
    open(sevenRows());
    EXPECT_EQ(manager.TotalViolations(), 7);
    EXPECT_EQ(results.reportKind(), kSystemReport);
    EXPECT_FALSE(results.siteSelectorEnabled());
    EXPECT_FALSE(results.controllerSelectorEnabled());
    EXPECT_EQ(shownIDs(), (std::vector<qint64>{10, 101, 102, 20, 70001, 10, 101}));
    // The selectors list names and IDs, without site interfaces.
    EXPECT_EQ(results.sites(), (std::vector<SelectorEntry>{{"North", 10}, {"South", 20}, {"East", 100000}}));
    // Just the controllers of the selected site, North at index 0. Orchard (70001) belongs to
    // South and is missing here although it has a row in the list.
    EXPECT_EQ(results.controllers(), (std::vector<SelectorEntry>{{"Lawn", 101}, {"Beds", 102}}));
    EXPECT_EQ(results.siteIndex(), 0);
    EXPECT_EQ(results.controllerIndex(), 0);
}

TEST_F(VerResultsPresenterTest, reportKinds_filterTheGridToTheirEntityOnUpdate_only)
{
    open(sevenRows());
    // The steps run in order on one presenter and each builds on the state the previous one left,
    // so they cannot be reordered or dropped singly. The draws are a running total that starts at
    // 1, the system report drawn by open.
    struct Step {
        const char* what;
        std::function<void()> act;
        ReportKind kind;
        std::vector<qint64> shown;
        bool siteOn, controllerOn;
        size_t draws;
    };
    const Step steps[] = {
        {"site report chosen: nothing changes before Update",
         [&] { results.chooseReport(kSiteReport); },
         kSiteReport,
         {10, 101, 102, 20, 70001, 10, 101},
         true,
         false,
         1},
        {"update: the site's own rows", [&] { results.runReport(); }, kSiteReport, {10, 10}, true, false, 2},
        {"another site: the controllers refill at once, the grid waits",
         [&] { results.chooseSite(1); },
         kSiteReport,
         {10, 10},
         true,
         false,
         2},
        {"update: that site", [&] { results.runReport(); }, kSiteReport, {20}, true, false, 3},
        {"controller report of South: Orchard",
         [&] {
             // No controller is chosen here: South was selected two steps earlier, which refilled
             // the controllers and left Orchard, its sole entry, selected.
             results.chooseReport(kControllerReport);
             results.runReport();
         },
         kControllerReport,
         {70001},
         true,
         true,
         4},
        {"back to North, second controller",
         [&] {
             // The site must come first, because choosing it refills the controllers. Index 1 then
             // means Beds (102) in North's list; taken before the change it would point past
             // South's single entry.
             results.chooseSite(0);
             results.chooseController(1);
             results.runReport();
         },
         kControllerReport,
         {102},
         true,
         true,
         5},
        {"system report again: every row",
         [&] {
             results.chooseReport(kSystemReport);
             results.runReport();
         },
         kSystemReport,
         {10, 101, 102, 20, 70001, 10, 101},
         false,
         false,
         6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(results.reportKind(), s.kind);
        EXPECT_EQ(shownIDs(), s.shown);
        EXPECT_EQ(results.siteSelectorEnabled(), s.siteOn);
        EXPECT_EQ(results.controllerSelectorEnabled(), s.controllerOn);
        EXPECT_EQ(drawn.size(), s.draws);
    }
    // drawn[0] is from open and drawn[1] is North's site report, so index 2 is South's. A site
    // report still carries the selected controller, 70001, though its selector is disabled.
    EXPECT_EQ(drawn[2], (ReportRequest{kSiteReport, 20, 70001}));
    EXPECT_EQ(drawn[3], (ReportRequest{kControllerReport, 20, 70001}));
    EXPECT_EQ(drawn[4], (ReportRequest{kControllerReport, 10, 102}));
}

TEST_F(VerResultsPresenterTest, siteWithoutControllers_siteAndSystemReportsAreDrawn_controllerReportChangesNothing)
{
    open(sevenRows());
    results.chooseReport(kSiteReport);
    results.chooseSite(2); // East: only its site interface
    EXPECT_TRUE(results.controllers().empty());
    // With nothing to select the index is -1 rather than 0, and the request below accordingly has
    // no controller.
    EXPECT_EQ(results.controllerIndex(), -1);
    results.runReport();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], (ReportRequest{kSiteReport, 100000, std::nullopt}));
    // No violation names site 100000, so the filter leaves nothing, though the seven rows are
    // still held.
    EXPECT_TRUE(shownIDs().empty());

    results.chooseReport(kControllerReport);
    results.runReport();
    EXPECT_EQ(drawn.size(), 2u); // nothing drawn, the grid unchanged
    // Still empty because the site filter for East stays in force; had the refused report reset
    // the filter, seven rows would show.
    EXPECT_TRUE(shownIDs().empty());

    results.chooseReport(kSystemReport);
    results.runReport();
    EXPECT_EQ(drawn.size(), 3u);
    // All seven return, which shows that the empty grid came from the filter and not from lost
    // rows.
    EXPECT_EQ(shownIDs().size(), 7u);
}

TEST_F(VerResultsPresenterTest, theReportList_offersSystemSiteController_inThatOrder)
{
    EXPECT_EQ(VerResultsPresenter::kindOfListIndex(0), kSystemReport);
    EXPECT_EQ(VerResultsPresenter::kindOfListIndex(1), kSiteReport);
    EXPECT_EQ(VerResultsPresenter::kindOfListIndex(2), kControllerReport);
    // Outside the three entries the two mappings answer with their own "none" values: kNoReport
    // for index 3, and -1 for a kind the list does not offer.
    EXPECT_EQ(VerResultsPresenter::kindOfListIndex(3), kNoReport);
    EXPECT_EQ(VerResultsPresenter::listIndexOfKind(kProgramReport), -1);
    EXPECT_EQ(VerResultsPresenter::listIndexOfKind(kControllerReport), 2);
}

TEST_F(VerResultsPresenterTest, chartRange_startsOnTheStartDate_evenAfterNoon_andAutomaticRunsTakeTheirDays)
{
    // The last day is the start's day plus the number of days, and the time position is the
    // start's minutes after midnight. 13:00 on the 15th with 1 day gives the 15th to the 16th and
    // 13 * 60 = 780; rounding the date and time to the nearest day would wrongly begin on the
    // 16th. The automatic case ends on the 22nd, 15 + 7, not on 15 + 5.
    struct Case {
        DateTime start;
        int days;
        bool automatic;
        qint64 first, last;
        int timePosition;
    } cases[] = {
        {DateTime::fromParts(2024, 5, 15), 3, false, DateTime::fromParts(2024, 5, 15).dayNumber(),
         DateTime::fromParts(2024, 5, 18).dayNumber(), 0},
        {DateTime::fromParts(2024, 5, 15, 13, 0), 1, false, DateTime::fromParts(2024, 5, 15).dayNumber(),
         DateTime::fromParts(2024, 5, 16).dayNumber(), 780},
        {DateTime::fromParts(2024, 5, 15, 12, 0), 2, false, DateTime::fromParts(2024, 5, 15).dayNumber(),
         DateTime::fromParts(2024, 5, 17).dayNumber(), 720},
        {DateTime::fromParts(2024, 5, 15, 6, 30), 5, true, DateTime::fromParts(2024, 5, 15).dayNumber(),
         DateTime::fromParts(2024, 5, 22).dayNumber(), 390},
    };
    for (const Case& c : cases) {
        RecordingView quiet;
        // A presenter without a manager must work too: there is then nowhere to publish the count.
        VerResultsPresenter r(nullptr, quiet);
        r.setVerificationDay(c.start);
        r.setXMLViolationList(QString());
        r.setDaysToVerify(c.days);
        // 7 is passed in all four cases, but the three that are not automatic must ignore it and
        // use the days set before.
        r.showForm(*net.system, c.automatic, 7);
        EXPECT_EQ(r.firstDay(), c.first);
        EXPECT_EQ(r.lastDay(), c.last);
        EXPECT_EQ(r.timePosition(), c.timePosition);
    }
}

TEST_F(VerResultsPresenterTest, aTextThatIsNoList_raises_andKeepsThePreviousList)
{
    open(sevenRows());
    // Put back to -1 after open published 7, so that any publishing by the failing call would
    // show.
    manager.setTotalViolations(-1);
    EXPECT_THROW(results.setXMLViolationList(QStringLiteral("<not a list")), zam::ZamError);
    EXPECT_EQ(manager.TotalViolations(), -1);
    EXPECT_EQ(results.totalViolations(), 7);
}

TEST_F(VerResultsPresenterTest, eachCommand_showsTheChoicesAndTheRowsOnce)
{
    open(sevenRows());
    const std::vector<qint64> all{10, 101, 102, 20, 70001, 10, 101};
    // The list taken, then the first display.
    ASSERT_EQ(view.choices.size(), 2u);
    EXPECT_EQ(view.choices.back(), results.choices());
    EXPECT_EQ(view.rows, (std::vector<std::vector<qint64>>{all, all}));
    EXPECT_EQ(view.noViolations, (std::vector<bool>{false, false}));

    results.chooseReport(kSiteReport);
    ASSERT_EQ(view.choices.size(), 3u);
    EXPECT_TRUE(view.choices.back().siteEnabled);
    EXPECT_FALSE(view.choices.back().controllerEnabled);
    // The rows were shown again by this command, but with the old filter.
    EXPECT_EQ(view.rows.back(), all); // the grid waits for Update
    results.chooseSite(1);
    EXPECT_EQ(view.choices.back().siteIndex, 1);
    EXPECT_EQ(view.choices.back().controllers, (std::vector<SelectorEntry>{{"Orchard", 70001}}));
    results.runReport();
    EXPECT_EQ(view.rows.back(), std::vector<qint64>{20});
    // Two showings from open and one each from chooseReport, chooseSite and runReport make five,
    // for the choices and the rows alike.
    EXPECT_EQ(view.choices.size(), 5u);
    EXPECT_EQ(view.rows.size(), 5u);

    // A run without violations shows the grid's notice.
    results.setViolationRows(zam::ViolationRows{});
    EXPECT_TRUE(view.rows.back().empty());
    // The flag is checked besides the empty rows because a filter alone can also empty the grid,
    // as it does for a site without violations.
    EXPECT_TRUE(view.noViolations.back());
}

TEST_F(VerResultsPresenterTest, aDrawingThatFails_stillShowsTheChoicesMade_andKeepsTheGridUnfiltered)
{
    // The list is taken before drawing is made to fail and outside the EXPECT_THROW, so the error
    // can come from showForm alone.
    results.setXMLViolationList(zam::ViolationList::toXml(sevenRows()));
    view.failDrawing = true;
    EXPECT_THROW(results.showForm(*net.system, false, 0), zam::ZamError);
    ASSERT_FALSE(view.choices.empty());
    // North, South and East are there, so the selectors were filled and shown even though showForm
    // ended in an exception.
    EXPECT_EQ(view.choices.back().sites.size(), 3u);
    EXPECT_EQ(view.choices.back(), results.choices());
    EXPECT_EQ(view.rows.back().size(), 7u);

    results.chooseReport(kSiteReport);
    const size_t shown = view.rows.size();
    EXPECT_THROW(results.runReport(), zam::ZamError);
    // The failing command still shows the rows once more. As the site report is chosen by now,
    // seven rows rather than North's two prove that the new filter takes effect only when the
    // drawing succeeds.
    EXPECT_EQ(view.rows.size(), shown + 1);
    EXPECT_EQ(view.rows.back().size(), 7u); // the filter stays where it was
}

// A closed window's rows set aside: the count, the filter and the choices stay and nothing is shown;
// the rows put back (read again from the list's text) show through the filter in force, and the
// number published never changes. Without a list, or its text, nothing is set aside.
TEST_F(VerResultsPresenterTest, rowsSetAside_keepTheCountFilterAndChoices_andShowThroughTheFilterWhenPutBack)
{
    EXPECT_FALSE(results.setRowsAside().has_value());
    EXPECT_FALSE(results.rowsAside());
    // Rows without their text cannot be read back: they stay.
    results.setViolationRows(sevenRows());
    // The text is the sole source for restoring rows, so a list given directly as rows is refused
    // with an empty optional and must remain whole.
    EXPECT_FALSE(results.setRowsAside().has_value());
    EXPECT_EQ(results.allRows(), sevenRows());

    open(sevenRows());
    results.chooseReport(kSiteReport);
    results.chooseSite(0);
    results.runReport();
    ASSERT_EQ(shownIDs(), (std::vector<qint64>{10, 10}));
    const size_t shownBefore = view.rows.size();
    const size_t drawsBefore = drawn.size();

    // The result holds all seven rows, not the two the filter lets through, and it is the caller's
    // to keep or let go.
    const std::optional<zam::ViolationRows> aside = results.setRowsAside();
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(*aside, sevenRows());
    EXPECT_TRUE(results.rowsAside());
    EXPECT_TRUE(results.hasList());
    // While the rows are aside there is still a list, but violationRows gives null; a caller must
    // not take hasList as leave to dereference it.
    EXPECT_EQ(results.violationRows(), nullptr);
    EXPECT_TRUE(results.allRows().empty());
    // The total outlives the rows, so it cannot be read off their number at this point.
    EXPECT_EQ(results.totalViolations(), 7);
    EXPECT_EQ(results.reportKind(), kSiteReport);
    EXPECT_EQ(view.rows.size(), shownBefore); // nothing shown while the window is closed

    EXPECT_EQ(results.listText().unpack(), zam::ViolationList::toXml(sevenRows()));
    // Reading the rows from the text and handing them over are separate calls; readRowsBack is
    // called on the class and needs nothing from the presenter but the text.
    results.putRowsBack(VerResultsPresenter::readRowsBack(results.listText()));
    EXPECT_FALSE(results.rowsAside());
    ASSERT_NE(results.violationRows(), nullptr);
    EXPECT_EQ(*results.violationRows(), sevenRows());
    EXPECT_EQ(results.totalViolations(), 7);
    EXPECT_EQ(manager.TotalViolations(), 7);
    // Exactly one new showing, and it has two rows, not seven: the filter for site 10 chosen
    // before the rows went aside is applied again.
    ASSERT_EQ(view.rows.size(), shownBefore + 1);
    EXPECT_EQ(view.rows.back(), (std::vector<qint64>{10, 10}));
    EXPECT_EQ(results.reportKind(), kSiteReport);
    EXPECT_EQ(results.siteIndex(), 0);
    EXPECT_EQ(drawn.size(), drawsBefore); // the window draws its report again itself

    // Rows put back when none were set aside change nothing.
    results.putRowsBack({});
    // The empty rows passed in must not replace the seven held, which would bring the total to 0.
    EXPECT_EQ(results.totalViolations(), 7);
}

// What the rows of a large list hold goes back to the system once they are set aside and let go
// (as the closed window lets them go, aside): the list's text, which the rows are read back from,
// is all that stays.
TEST(VerResultsPresenterMemory, rowsSetAsideAndLetGo_giveTheirMemoryBack_theTextStays)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the C library's own allocator only";
#endif
    // Keeps nothing of what it is shown. RecordingView would store an ID for each of the 200000
    // rows per showing and so disturb the measurement.
    struct NoView : VerResultsView {
        void showChoices(const ReportChoices&) override {}
        void showRows(const zam::ViolationRows&, bool) override {}
        void drawReport(const ReportRequest&) override {}
    } view;
    VerResultsPresenter results(nullptr, view);
    // Free memory left by earlier tests is returned before the baseline; otherwise the new rows
    // could reuse it and the growth measured would be too small.
    zamo::giveBackFreeMemory();
    const double before = zamtest::residentMiB();
    zam::ViolationRows rows;
    for (int i = 0; i < 200000; ++i) rows.push_back(violation(i % 2 ? "Site" : "Controller", 100000 + i, i % 1000));
    const double rowsMiB = zamtest::residentMiB() - before;
    // Makes sure the rows weigh enough for the comparison at the end to stand out from ordinary
    // variation in resident memory.
    ASSERT_GT(rowsMiB, 20.0);
    const QString text = zam::ViolationList::toXml(rows);
    results.setXMLViolationList(text);
    // The test's own rows are emptied before the second measurement, so the later drop comes from
    // the rows the presenter held.
    rows = {};
    zamo::giveBackFreeMemory();
    const double shown = zamtest::residentMiB();
    {
        // The inner block ends the life of release before memory is measured again.
        zamo::ReleaseAside release;
        release.release(std::make_unique<std::optional<zam::ViolationRows>>(results.setRowsAside()));
    }
    // Half of the rows' size is asked for, leaving room for what the allocator keeps: if the rows
    // took 60 MiB, the resident size must fall by more than 30.
    EXPECT_LT(zamtest::residentMiB(), shown - rowsMiB / 2);
    EXPECT_EQ(results.totalViolations(), 200000);
    EXPECT_EQ(results.listText().unpack(), text);
}
