// The Overview's presenter: opening, view switches, the refresh rule of checks, month changes while
// busy, the note action of a day, and the busy flag cleared on every path.
#include "OverviewNetwork.h"
#include "overview/OverMgr.h"

#include "zamcore/cNote.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

using namespace zamo::overview;
using zam::DateTime;

namespace {

DateTime d(int y, int m, int day)
{
    return DateTime::fromParts(y, m, day);
}

struct Fixture {
    zamtest::OverviewNetwork net;
    std::shared_ptr<zamo::MapTextProvider> texts = zamtest::overviewTexts();
    OverMgr mgr{{[this] { return net.system.get(); }, texts.get(), [] { return QString(); }, {}, {}}};
};

TEST(OverMgr, open_buildsTheTreeUnchecked_selectsTheDevice_andSetsViewAndKinds)
{
    Fixture f;
    f.mgr.setState({eReportView, {false, false, true, false}, d(2025, 6, 12)});
    EXPECT_EQ(f.mgr.open({zamo::Level::Controller, 200}, false), QStringLiteral("L20")); // a site interface: its site
    EXPECT_EQ(f.mgr.state(), (OverviewState{eMonthView, {}, d(2025, 6, 12)}));
    for (const auto& n : f.mgr.tree().nodes()) EXPECT_FALSE(n.checked) << n.key.toStdString();
    EXPECT_FALSE(f.mgr.busy());
    EXPECT_EQ(f.mgr.open({zamo::Level::Controller, 101}, true), QStringLiteral("C101"));
    EXPECT_EQ(f.mgr.state().view, eReportView);
    EXPECT_EQ(f.mgr.state().kinds, (ShownKinds{false, true, false, false}));
}

TEST(OverMgr, checksRefreshTheReportViewOnly_andViewSwitchesUncheckEverything)
{
    Fixture f;
    f.mgr.open({zamo::Level::System, 1}, false);
    EXPECT_FALSE(f.mgr.userCheck(QStringLiteral("C101"), true)); // Month view: at its next refresh
    EXPECT_TRUE(f.mgr.tree().isChecked(QStringLiteral("S1")));
    EXPECT_TRUE(f.mgr.switchView(eReportView));
    EXPECT_FALSE(f.mgr.tree().isChecked(QStringLiteral("C101")));
    EXPECT_TRUE(f.mgr.userCheck(QStringLiteral("C101"), true));
    EXPECT_FALSE(f.mgr.userCheck(QStringLiteral("C555"), true));
    f.mgr.setAllChecks(true);
    EXPECT_TRUE(f.mgr.tree().isChecked(QStringLiteral("L100000")));
}

// A calendar that reports a month change while it is being marked, as setting its date would.
struct ReenteringMarker : MonthMarker {
    OverMgr* mgr = nullptr;
    int marks = 0;
    bool changeAccepted = true;
    bool fail = false;
    void SetWatering(DateTime, DateTime, qint32) override { ++marks; }
    void SetAlarm(DateTime, DateTime) override
    {
        ++marks;
        changeAccepted = mgr->monthChange(d(2030, 1, 1));
        if (fail) zam::raiseRuntime(zam::errTypeMismatch, QStringLiteral("test"));
    }
    void SetNonWW(DateTime, DateTime, const QString&, qint32) override { ++marks; }
    void AddNote(DateTime) override { ++marks; }
};

TEST(OverMgr, monthRefresh_ignoresMonthChangesWhileBusy_andClearsBusyAfterAFailure)
{
    Fixture f;
    f.net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 1:00:00 AM"), 5, false, true);
    f.net.system->Notes()->Add(1, d(2025, 6, 3), QStringLiteral("n"), 1);
    f.mgr.open({zamo::Level::System, 1}, false);
    f.mgr.setState({eMonthView, {false, true, true, false}, d(2025, 6, 12)});
    f.mgr.setAllChecks(true);
    ReenteringMarker marker;
    marker.mgr = &f.mgr;
    f.mgr.refreshMonth(marker);
    EXPECT_FALSE(marker.changeAccepted);
    EXPECT_EQ(marker.marks, 1 + 4); // the alarm, the weekly note on four Tuesdays
    EXPECT_EQ(f.mgr.state().date, d(2025, 6, 12));
    EXPECT_FALSE(f.mgr.busy());
    // The system node unchecked: no notes either.
    f.mgr.setAllChecks(false);
    marker.marks = 0;
    f.mgr.refreshMonth(marker);
    EXPECT_EQ(marker.marks, 0);
    // A failure ends the refresh and leaves the screen free again.
    f.mgr.setAllChecks(true);
    marker.fail = true;
    EXPECT_THROW(f.mgr.refreshMonth(marker), zam::ZamError);
    EXPECT_FALSE(f.mgr.busy());
    EXPECT_TRUE(f.mgr.monthChange(d(2025, 7, 1)));
    EXPECT_EQ(f.mgr.state().date, d(2025, 7, 1));
}

TEST(OverMgr, dayNoteAction_editsANoteDatedOnTheDay_elseAdds_andNothingWhileNotesAreHidden)
{
    Fixture f;
    f.net.system->Notes()->Add(1, d(2025, 6, 3), QStringLiteral("weekly"), 1);
    f.net.system->Notes()->Add(2, d(2025, 6, 20), QStringLiteral("once"), 0);
    f.mgr.open({zamo::Level::System, 1}, false);
    struct Case {
        DateTime day;
        bool notesShown;
        OverMgr::NoteAction action;
    };
    const Case cases[] = {
        {d(2025, 6, 20), true, OverMgr::NoteAction::Edit},
        {d(2025, 6, 3), true, OverMgr::NoteAction::Edit},
        {d(2025, 6, 10), true, OverMgr::NoteAction::Add}, // the weekly note's later Tuesday
        {d(2025, 6, 20), false, OverMgr::NoteAction::None},
    };
    for (const Case& c : cases) {
        f.mgr.setKind(&ShownKinds::notes, c.notesShown);
        EXPECT_EQ(f.mgr.dayNoteAction(c.day), c.action) << c.day.day();
        EXPECT_EQ(f.mgr.state().date, c.day);
    }
    f.mgr.setKind(&ShownKinds::notes, true);
    f.mgr.dayNoteAction(d(2025, 6, 20));
    EXPECT_EQ(f.net.system->Notes()->CurrentKey(), QStringLiteral("NTE2"));
}

} // namespace
