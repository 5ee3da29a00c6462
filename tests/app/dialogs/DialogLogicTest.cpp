// The rules of the dialogs, called directly: number boxes, launcher results, notes of a day, list
// kinds, the communication report and the progress meter.
#include "DialogTexts.h"
#include "TestErrors.h"
#include "core/GlobalValues.h"

#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"
#include "dialogs/DialogLogic.h"

#include "zamcore/cNote.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <gtest/gtest.h>

#include <algorithm>

using zam::DateTime;
using zamo::InputSettingBox;

// The number is padded with zeros to two digits inside the brackets, so 3 gives (03) while 12
// stands as it is; the name follows after one space.
TEST(DialogLookups, deviceLabel_numberAsTwoDigits)
{
    EXPECT_EQ(zamo::deviceLabel(3, QStringLiteral("North Field")), QStringLiteral("(03) North Field"));
    EXPECT_EQ(zamo::deviceLabel(12, QStringLiteral("Pump")), QStringLiteral("(12) Pump"));
}

// The provider passed in decides the language: number 1 read through the French texts gives
// Hebdomadaire. Numbers 0 to 3 are the valid recurrences, so 4 is the first one past the end, and
// -1 checks the lower end. Both raise the subscript error instead of returning an empty name.
TEST(DialogLookups, programAndRecurrenceNames_byNumber_outsideRaises)
{
    auto en = dlgtest::texts(0);
    EXPECT_EQ(zamo::GlobalValues::GetProgramName(*en, 0), QStringLiteral("Program A"));
    EXPECT_EQ(zamo::GlobalValues::GetProgramName(*en, 3), QStringLiteral("Program D"));
    EXPECT_EQ(zamo::GlobalValues::GetRecurrenceName(*en, 0), QStringLiteral("Never"));
    EXPECT_EQ(zamo::GlobalValues::GetRecurrenceName(*dlgtest::texts(1), 1), QStringLiteral("Hebdomadaire"));
    EXPECT_EQ(zamtest::errorOf([&] { zamo::GlobalValues::GetRecurrenceName(*en, 4); }), zam::errSubscriptOutOfRange);
    EXPECT_EQ(zamtest::errorOf([&] { zamo::GlobalValues::GetProgramName(*en, -1); }), zam::errSubscriptOutOfRange);
}

// A true first argument gives -1 whatever the second one says; only when it is false does the
// second choose between 6 and 7. The season adjust result is 0 when both numbers are equal (80,
// 80), which tells a caller that nothing changed. Otherwise the first number comes back, and a -1
// passes through untouched.
TEST(DialogResults, onOffAndSeasonAdjust)
{
    EXPECT_EQ(zamo::onOffResult(true, false), -1);
    EXPECT_EQ(zamo::onOffResult(true, true), -1);
    EXPECT_EQ(zamo::onOffResult(false, true), 6);
    EXPECT_EQ(zamo::onOffResult(false, false), 7);
    EXPECT_EQ(zamo::seasonAdjustResult(80, 80), 0);
    EXPECT_EQ(zamo::seasonAdjustResult(90, 80), 90);
    EXPECT_EQ(zamo::seasonAdjustResult(-1, 80), -1);
}

// ---- The one-number box ----------------------------------------------------------------------------

namespace {
// One scripted use of the box: how it is set up, the steps made while it is armed, and what it
// must show and return. The two texts are compared as shown, since a box without a value shows
// dashes and not a number.
struct StepCase {
    const char* name;
    InputSettingBox::Kind kind;
    zam::EnumControllerType model;
    int start; // DefaultValue
    // Each entry is one press, +1 for up and -1 for down, made in this order. An empty list means
    // OK is pressed straight away.
    std::vector<int> steps;
    const char* shownAtStart;
    const char* shownAtEnd;
    // What SelectedValue gives after OK. It is kept apart from the shown text because the two can
    // differ: an untouched season adjust shows "---" and returns 0.
    int okValue;
};

// Returns a box that is set up but not yet armed, so the caller must still call activate before
// stepping. The default value, device name and controller type go in first, and the call for the
// kind comes last, since the caption, message and start text depend on them.
InputSettingBox prepared(const StepCase& c, const zamo::TextProvider& texts)
{
    InputSettingBox box;
    box.setDefaultValue(c.start);
    box.setDeviceName(QStringLiteral("(01) North"));
    box.setControllerType(c.model);
    // RunTime has no case of its own and is set up by the default branch, so a kind added later
    // would silently be tested as a run time box until it gets its own case.
    switch (c.kind) {
    case InputSettingBox::RainOff: box.setRainOffBox(texts); break;
    case InputSettingBox::SeasonAdjust: box.setSeasonAdjustBox(texts); break;
    case InputSettingBox::NumberStations: box.setNumberStationsBox(texts); break;
    default: box.setRunTimeBox(texts); break;
    }
    return box;
}
} // namespace

TEST(InputSettingBoxRules, stepsWrapAndOkTakesTheShownValue)
{
    // Each kind runs round a ring of values. Rain off goes 0 to 7, so seven ups from 0 show 7 and
    // the eighth returns to 0. Season adjust wraps between 150 and 10, and run time between 30 and
    // 0. The station rings depend on the model: Dax has just 6 and 9, Vosk wraps between 48 and 8,
    // Kelvo between 12 and 3. A start of 0 is no station count, so those boxes open on their
    // lowest one: 6, 8 or 3.
    const StepCase cases[] = {
        {"rain off: 0 down gives 7", InputSettingBox::RainOff, zam::eNoController, 0, {-1}, "0", "7", 7},
        {"rain off: 7 up gives 0", InputSettingBox::RainOff, zam::eNoController, 0, {-1, +1}, "0", "0", 0},
        {"rain off: OK at once gives 0", InputSettingBox::RainOff, zam::eNoController, 0, {}, "0", "0", 0},
        // Up to the real top: 6 up gives 7 (a wrap planted at 6 would show 0), and only 7 up wraps.
        {"rain off: 6 up gives 7",
         InputSettingBox::RainOff,
         zam::eNoController,
         0,
         {+1, +1, +1, +1, +1, +1, +1},
         "0",
         "7",
         7},
        {"rain off: 7 up wraps to 0",
         InputSettingBox::RainOff,
         zam::eNoController,
         0,
         {+1, +1, +1, +1, +1, +1, +1, +1},
         "0",
         "0",
         0},
        {"season adjust of a site: blank, first step 100",
         InputSettingBox::SeasonAdjust,
         zam::eNoController,
         0,
         {-1},
         "---",
         "100",
         100},
        {"season adjust: 150 up gives 10",
         InputSettingBox::SeasonAdjust,
         zam::eNoController,
         150,
         {+1},
         "150",
         "10",
         10},
        {"season adjust: 10 down gives 150",
         InputSettingBox::SeasonAdjust,
         zam::eNoController,
         10,
         {-1},
         "10",
         "150",
         150},
        {"season adjust: unchanged", InputSettingBox::SeasonAdjust, zam::eNoController, 0, {}, "---", "---", 0},
        {"stations Dax: 6 up 9 up 6", InputSettingBox::NumberStations, zam::eDaxController, 0, {+1, +1}, "6", "6", 6},
        {"stations Dax: 6 up 9", InputSettingBox::NumberStations, zam::eDaxController, 0, {+1}, "6", "9", 9},
        {"stations Vosk: 8 down 48", InputSettingBox::NumberStations, zam::eVoskController, 0, {-1}, "8", "48", 48},
        {"stations Vosk: 8 up 12", InputSettingBox::NumberStations, zam::eVoskController, 0, {+1}, "8", "12", 12},
        {"stations Kelvo: 12 up 3", InputSettingBox::NumberStations, zam::eKelvoController, 0, {-1, +1}, "3", "3", 3},
        {"stations Kelvo: 3 down 12", InputSettingBox::NumberStations, zam::eKelvoController, 0, {-1}, "3", "12", 12},
        {"run time: 0 down 30", InputSettingBox::RunTime, zam::eNoController, 0, {-1}, "0", "30", 30},
        {"run time: 30 up 0", InputSettingBox::RunTime, zam::eNoController, 0, {-1, +1}, "0", "0", 0},
    };
    auto texts = dlgtest::texts(0);
    for (const auto& c : cases) {
        // A new box for each case, so that no value or armed state carries over from the case
        // before.
        InputSettingBox box = prepared(c, *texts);
        // Read before activate: the start text must already be there once the box is set up, not
        // only when it is armed.
        EXPECT_EQ(box.shownText(), QString::fromLatin1(c.shownAtStart)) << c.name;
        // Without this call the steps below would be ignored and each case with steps would stay
        // on its start text.
        box.activate();
        for (int s : c.steps) box.step(s);
        EXPECT_EQ(box.shownText(), QString::fromLatin1(c.shownAtEnd)) << c.name;
        box.ok();
        EXPECT_EQ(box.SelectedValue(), c.okValue) << c.name;
        // OK ends the use of the box, also when no step was made, so it has to be prepared again
        // before it is shown once more.
        EXPECT_FALSE(box.initialised()) << c.name;
    }
}

// Cancel must replace a value that is already taken: 80 stepped up once makes SelectedValue 90
// before any OK, and cancel turns that into -1. A caller can therefore tell a cancelled box from a
// chosen 0, which is a real answer in the rain off box.
TEST(InputSettingBoxRules, cancelGivesMinusOneWhateverWasStepped)
{
    auto texts = dlgtest::texts(0);
    InputSettingBox box;
    box.setDefaultValue(80);
    box.setSeasonAdjustBox(*texts);
    box.activate();
    box.step(+1);
    EXPECT_EQ(box.SelectedValue(), 90); // the season adjust takes each step at once
    box.cancel();
    EXPECT_EQ(box.SelectedValue(), -1);
}

// The box is set up but activate is never called, so the step up has to be dropped and the start
// text stays.
TEST(InputSettingBoxRules, stepsOnlyWhileArmed)
{
    auto texts = dlgtest::texts(0);
    InputSettingBox box;
    box.setRunTimeBox(*texts);
    box.step(+1);
    EXPECT_EQ(box.shownText(), QStringLiteral("0"));
}

// One box is set up again and again, so each kind must replace the caption and message left by the
// one before. Rain off and season adjust put the device name and a colon before their caption, in
// French as in English; the station and run time captions leave the name out although it is still
// set.
TEST(InputSettingBoxRules, captionsAndMessagesPerKind)
{
    auto en = dlgtest::texts(0);
    auto fr = dlgtest::texts(1);
    InputSettingBox box;
    box.setDeviceName(QStringLiteral("(02) South"));
    box.setRainOffBox(*en);
    EXPECT_EQ(box.caption(), QStringLiteral("(02) South: Rain off programming"));
    EXPECT_EQ(box.message(), QStringLiteral("Select the number of days to be off (1-7):"));
    box.setSeasonAdjustBox(*fr);
    EXPECT_EQ(box.caption(), QStringLiteral("(02) South: Programmation de l'ajustement saisonnier"));
    // The model is set before each new setup of the station box because the message names the
    // counts that model allows: the two choices 6 and 9 for Dax, a range from lowest to highest
    // for Vosk and Kelvo.
    box.setControllerType(zam::eDaxController);
    box.setNumberStationsBox(*fr);
    EXPECT_EQ(box.caption(), QStringLiteral("Nombre de stations"));
    EXPECT_EQ(box.message(), QStringLiteral("Choisissez le nombre de stations : (6 ou 9)"));
    box.setControllerType(zam::eVoskController);
    box.setNumberStationsBox(*fr);
    EXPECT_EQ(box.message(), QStringLiteral("Choisissez le nombre de stations : (8-48)"));
    box.setControllerType(zam::eKelvoController);
    box.setNumberStationsBox(*en);
    EXPECT_EQ(box.message(), QStringLiteral("Select the number of stations: (3-12)"));
    box.setRunTimeBox(*en);
    EXPECT_EQ(box.caption(), QStringLiteral("Run time value"));
}

// ---- Notes ---------------------------------------------------------------------------------------

TEST(NoteRules, whichNotesFallOnADay)
{
    // A note's date and recurrence number against a day that is asked about. Both carry a time of
    // day, as some recurrences look at it and others do not.
    struct Case {
        const char* name;
        int recurrence;
        DateTime note;
        DateTime day;
        bool falls;
    };
    const DateTime may15 = DateTime::fromParts(2024, 5, 15, 10, 0); // a Wednesday, 10:00
    // Weekly (1) needs the same weekday and a moment not before the note itself, so 9:00 on the
    // note's own day fails and 10:00 passes. Monthly (2) compares just the day of the month, and
    // yearly (3) the day and month; neither asks whether the note had started, so 15 April matches
    // a note of 15 May. One time (0) compares the date and ignores the hour. A day that a month
    // lacks is not moved to its last day, and an unknown number matches nothing, not even the
    // note's own moment.
    const Case cases[] = {
        {"weekly on its own day", 1, may15, DateTime::fromParts(2024, 5, 15, 10, 0), true},
        {"weekly a week later", 1, may15, DateTime::fromParts(2024, 5, 22, 10, 0), true},
        {"weekly a week before", 1, may15, DateTime::fromParts(2024, 5, 8, 10, 0), false},
        {"weekly on its day before its time", 1, may15, DateTime::fromParts(2024, 5, 15, 9, 0), false},
        {"weekly another weekday", 1, may15, DateTime::fromParts(2024, 5, 16, 10, 0), false},
        {"monthly a month before", 2, may15, DateTime::fromParts(2024, 4, 15), true},
        {"monthly another year", 2, may15, DateTime::fromParts(2031, 1, 15), true},
        {"monthly another day", 2, may15, DateTime::fromParts(2024, 6, 14), false},
        {"yearly a year before", 3, may15, DateTime::fromParts(2023, 5, 15), true},
        {"yearly another month", 3, may15, DateTime::fromParts(2024, 6, 15), false},
        {"one time at any hour of its day", 0, may15, DateTime::fromParts(2024, 5, 15, 23, 59), true},
        {"one time at midnight of its day", 0, may15, DateTime::fromParts(2024, 5, 15), true},
        {"one time the next day", 0, may15, DateTime::fromParts(2024, 5, 16), false},
        {"unknown recurrence", 7, may15, may15, false},
        {"monthly on the 31st skips April", 2, DateTime::fromParts(2024, 1, 31), DateTime::fromParts(2024, 4, 30),
         false},
    };
    for (const auto& c : cases) {
        zam::cNote note;
        note.setNoteDate(c.note);
        note.setRecurrence(qint16(c.recurrence));
        EXPECT_EQ(zamo::noteFallsOn(note, c.day), c.falls) << c.name;
    }
}

// The result keeps the order in which the notes were added and is not sorted by date: the monthly
// note dates from January, earlier than the first one, yet comes second. The third note, dated a
// day later, is left out.
TEST(NoteRules, notesOnDay_inCollectionOrder)
{
    zam::Notes notes;
    notes.Add(1, DateTime::fromParts(2024, 5, 15), QStringLiteral("once"), 0);
    notes.Add(2, DateTime::fromParts(2024, 1, 15), QStringLiteral("monthly"), 2);
    notes.Add(3, DateTime::fromParts(2024, 5, 16), QStringLiteral("other"), 0);
    const auto found = zamo::notesOnDay(notes, DateTime::fromParts(2024, 5, 15));
    // An ASSERT, since the lines below index both entries and a shorter result would be read past
    // its end.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->NoteID(), 1);
    EXPECT_EQ(found[1]->NoteID(), 2);
}

// A window is weekly when its recurrence text equals the weekly text passed as the last argument,
// so the check works in whatever language both are given. The date is then replaced by its
// weekday, 5/15/2024 becoming Wednesday, and the time is kept. With any other recurrence both
// texts come back unchanged.
TEST(NoteRules, waterWindowTimes_weeklyShowsWeekdayAndTime)
{
    // Written through the regional format, because the function takes the moments as text and has
    // to read them back to find the weekday.
    const QString start = zam::Regional::toText(DateTime::fromParts(2024, 5, 15, 6, 30));
    const QString end = zam::Regional::toText(DateTime::fromParts(2024, 5, 15, 8, 0));
    const auto weekly = zamo::waterWindowTimes(start, end, QStringLiteral("Weekly"), QStringLiteral("Weekly"));
    EXPECT_EQ(weekly.start, QStringLiteral("Wednesday 6:30:00 AM"));
    EXPECT_EQ(weekly.end, QStringLiteral("Wednesday 8:00:00 AM"));
    const auto daily = zamo::waterWindowTimes(start, end, QStringLiteral("Daily"), QStringLiteral("Weekly"));
    EXPECT_EQ(daily.start, QStringLiteral("5/15/2024 6:30:00 AM"));
    EXPECT_EQ(daily.end, QStringLiteral("5/15/2024 8:00:00 AM"));
}

// ---- List kinds and the communication report -------------------------------------------------------

TEST(DisplayListRules, kindsSetCaptionColumnsAndDescription)
{
    auto en = dlgtest::texts(0);
    zamo::DisplayListModel model;
    model.initialize(zamo::ListKind::CommReport, *en);
    EXPECT_EQ(model.caption(), QStringLiteral("Communications Report"));
    ASSERT_EQ(model.columns().size(), 4u);
    EXPECT_EQ(model.columns()[2].header, QStringLiteral("Device"));
    EXPECT_EQ(model.columns()[2].alignment, Qt::AlignHCenter);
    // The same model is initialised again with another kind and language; the eight columns must
    // replace the four earlier ones, not be added to them.
    model.initialize(zamo::ListKind::Events, *dlgtest::texts(1));
    EXPECT_EQ(model.caption(), QStringLiteral("Informations sur les arrosages"));
    EXPECT_EQ(model.columns().size(), 8u);
    EXPECT_EQ(model.columns()[7].header, QStringLiteral("Débit total"));
    EXPECT_EQ(model.description(), QStringLiteral("Événement(s)"));
}

// The icon is picked by comparing the action text with the English words, so the same action
// written in French gets the Warning icon. Anyone rewording the English text changes which rows
// count as report only.
TEST(DisplayListRules, alarmRows_reportIconOnlyForTheEnglishWords)
{
    auto en = dlgtest::texts(0);
    zamo::DisplayListModel model;
    model.initialize(zamo::ListKind::Alarms, *en);
    model.addAlarm(QStringLiteral("(01) North"), QStringLiteral("(02) Pump"), QStringLiteral("5/15/2024"),
                   QStringLiteral("6:00 AM"), QStringLiteral("10"), QStringLiteral("Report only"),
                   QStringLiteral("Rain"));
    model.addAlarm(QStringLiteral("(01) North"), QStringLiteral("(03) Lawn"), QStringLiteral("5/16/2024"),
                   QStringLiteral("7:00 AM"), QStringLiteral("10"), QStringLiteral("Rapport seulement"),
                   QStringLiteral("Gel"));
    ASSERT_EQ(model.rows().size(), 2u);
    EXPECT_EQ(model.rows()[0].icon, QStringLiteral("ReportAlarm"));
    EXPECT_EQ(model.rows()[1].icon, QStringLiteral("Warning"));
    // Seven texts go in and five cells come out: date and time share one cell, joined by two
    // spaces, and the "10" is not shown in any column.
    EXPECT_EQ(model.rows()[0].cells, (QStringList{QStringLiteral("(01) North"), QStringLiteral("(02) Pump"),
                                                  QStringLiteral("5/15/2024  6:00 AM"), QStringLiteral("Report only"),
                                                  QStringLiteral("Rain")}));
    model.sortByColumn(1);
    EXPECT_EQ(model.rows()[0].cells[1], QStringLiteral("(02) Pump"));
    // Initialising for another kind also drops the rows, whose cells were laid out for the old
    // columns.
    model.initialize(zamo::ListKind::WaterWindows, *en);
    EXPECT_TRUE(model.rows().empty());
}

// Sorting a list by a column orders its rows as comparing their texts without regard to case does,
// keeping rows of equal texts in their order; a row without the column counts as empty.
TEST(ListRowSort, ordersAsTheCaseBlindComparison_keepingEqualRowsInOrder)
{
    // Chosen for pairs that are hard to order: letters differing just in case, accented against
    // plain ones, ß against SS, and two case forms of one digraph character. Digits compare as
    // characters, so "Zone 10" comes before "zone 9".
    const QStringList texts{QStringLiteral("b"),       QStringLiteral("A"),     QStringLiteral("a"),
                            QStringLiteral("B"),       QStringLiteral("Émile"), QStringLiteral("emile"),
                            QStringLiteral("Ärger"),   QStringLiteral("arger"), QStringLiteral("Zone 10"),
                            QStringLiteral("zone 9"),  QStringLiteral(""),      QStringLiteral("Straße"),
                            QStringLiteral("STRASSE"), QStringLiteral("ǅ"),     QStringLiteral("ǆ")};
    std::vector<zamo::ListRow> rows;
    // The icon holds the row's first position, which makes ties visible: "b" is row 0 and "B" row
    // 3, equal without case, so 0 must still come before 3 after sorting.
    for (int i = 0; i < texts.size(); ++i) rows.push_back({QString::number(i), {QString::number(i), texts[i]}});
    // This row has no cell 1. It ties with the empty text of row 10 and, being added later, has to
    // stay behind it.
    rows.push_back({QStringLiteral("short"), {QStringLiteral("only one cell")}});
    std::vector<zamo::ListRow> expected = rows;
    // The plain, slower-to-get-wrong definition of the order: value(1) gives an empty string for a
    // missing cell, and stable_sort keeps ties in place. sortListRows may work differently inside
    // but must end in the same order.
    std::stable_sort(expected.begin(), expected.end(), [](const zamo::ListRow& a, const zamo::ListRow& b) {
        return a.cells.value(1).compare(b.cells.value(1), Qt::CaseInsensitive) < 0;
    });
    zamo::sortListRows(rows, 1);
    QStringList got, want;
    for (const auto& r : rows) got << r.icon;
    for (const auto& r : expected) want << r.icon;
    EXPECT_EQ(got, want);
    EXPECT_EQ(rows.front().icon, QStringLiteral("10")); // the empty text first, before the row without one
}

// A list's columns against the room the screen leaves (spacious 67 and least 20 beside each text,
// none narrower than 100 once texts wrap).
TEST(ListColumnFit, theRoomBesideTheTextsGivesWayFirst_thenTheWidestColumnsAlike)
{
    struct Case {
        const char* what;
        std::vector<int> texts;
        int room;
        std::vector<int> widths;
        bool wrap;
    };
    // Three columns of 100, 120 and 140 want 67 more each, 561 in all; 61 too many for 500, so
    // each gives 20 and the first gives one more, leaving 146, 167 and 187. In the wrapping case
    // even 20 beside each text needs 880 of 700, so the two narrow columns keep 70 and the wide
    // ones share the other 560. The limit of 100 stops a column from being cut further but does
    // not widen those at 70. Eight columns at that limit take 800 and overrun the room of 500.
    const Case cases[] = {
        {"all fit with their room", {50, 60, 70}, 1000, {117, 127, 137}, false},
        {"the room beside them gives way, alike", {100, 100, 100, 100}, 600, {150, 150, 150, 150}, false},
        {"the first columns give the odd pixels", {100, 120, 140}, 500, {146, 167, 187}, false},
        {"then the widest give way and wrap", {400, 300, 50, 50}, 700, {280, 280, 70, 70}, true},
        {"never below the narrowest",
         {100, 100, 100, 100, 100, 100, 100, 100},
         500,
         {100, 100, 100, 100, 100, 100, 100, 100},
         true},
        {"no columns", {}, 500, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zamo::ListColumnFit fit = zamo::fitListColumns(c.texts, 67, 20, 100, c.room);
        EXPECT_EQ(fit.widths, c.widths);
        EXPECT_EQ(fit.wrap, c.wrap);
    }
}

// The texts measured for a column's width: the first row's and the longest ones, wherever they are
// in the list, and no cell of a row too short for the column.
TEST(ListColumnFit, theWidestCandidates_areTheFirstRowsAndTheLongestTexts)
{
    // The numbers are padded to two digits, so row 100 has the longest text and stands far from
    // the start; looking at just the first rows would miss it.
    std::vector<zamo::ListRow> rows;
    for (int c = 1; c <= 100; ++c)
        rows.push_back({{},
                        {QStringLiteral("(01) Site 1"),
                         QStringLiteral("(%1) Controller %2").arg(c, 2, 10, QLatin1Char('0')).arg(c)}});
    // A row with one cell, which must be passed over for the second column without reading beyond
    // its end.
    rows.push_back({{}, {QStringLiteral("(01) Site 1")}});
    const std::vector<std::vector<QString>> found = zamo::widestCandidates(rows, 3);
    // There is one list for each column asked for, even a column that no row reaches.
    ASSERT_EQ(found.size(), 3u);
    const std::vector<QString>& controllers = found[1];
    ASSERT_FALSE(controllers.empty());
    EXPECT_EQ(controllers.front(), QStringLiteral("(01) Controller 1"));
    // The number of texts to measure stays small although the list has 101 rows.
    EXPECT_LE(controllers.size(), 5u);
    EXPECT_NE(std::find(controllers.begin(), controllers.end(), QStringLiteral("(100) Controller 100")),
              controllers.end());
    // The first row still counts here with an empty text, so this list has one entry. With no rows
    // at all, as below, the lists are there but empty.
    EXPECT_EQ(found[2], std::vector<QString>{QString()}); // no row reaches the third column
    EXPECT_EQ(zamo::widestCandidates({}, 2), std::vector<std::vector<QString>>(2));
}

// Two marks with different lifetimes: CommError belongs to the rows now in the report, RunFailed
// to the whole run. One failed row sets both, and the OK rows that follow clear neither.
TEST(CommReportRules, failRowsSetBothMarks_okRowsNeither)
{
    // A pinned clock, so that the time written into each row can be compared as an exact text.
    auto clock = std::make_shared<zam::FixedClock>(DateTime::fromParts(2024, 5, 15, 14, 5, 9));
    zamo::CommReport report(clock);
    report.add(QStringLiteral("(01) North"), QStringLiteral("Site"), QStringLiteral("Connected"),
               zamo::CommReport::kOk);
    EXPECT_FALSE(report.CommError());
    EXPECT_FALSE(report.RunFailed());
    report.add(QStringLiteral("(02) Pump"), QStringLiteral("Controller"), QStringLiteral("No answer"),
               zamo::CommReport::kFail);
    report.add(QStringLiteral("(01) North"), QStringLiteral("Site"), QStringLiteral("Disconnected"),
               zamo::CommReport::kOk);
    ASSERT_EQ(report.rows().size(), 3u);
    EXPECT_EQ(report.rows()[1].time, QStringLiteral("5/15/2024 2:05:09 PM"));
    EXPECT_EQ(report.rows()[1].status, QStringLiteral("Fail"));
    EXPECT_TRUE(report.CommError());
    EXPECT_TRUE(report.RunFailed());

    // A second run without OK in between adds to the first; only OK empties the report.
    report.add(QStringLiteral("(03) East"), QStringLiteral("Site"), QStringLiteral("Connected"), zamo::CommReport::kOk);
    EXPECT_EQ(report.rows().size(), 4u);
    EXPECT_TRUE(report.CommError());
    // Empties the rows and clears CommError together, so the next communication starts with a
    // clean report, while RunFailed is left set.
    report.acknowledge();
    EXPECT_TRUE(report.rows().empty());
    EXPECT_FALSE(report.CommError());
    EXPECT_TRUE(report.RunFailed()); // stays for the whole run
    report.add(QStringLiteral("(03) East"), QStringLiteral("Site"), QStringLiteral("Connected"), zamo::CommReport::kOk);
    EXPECT_TRUE(report.RunFailed());
}

// The status has to match exactly: "Failed" is not the "Fail" that a failed row carries. It is
// checked before anything is stored, so the rows and the error mark stay as they were.
TEST(CommReportRules, unknownStatus_raisesAndWritesNothing)
{
    zamo::CommReport report;
    EXPECT_EQ(zamtest::errorOf([&] {
                  report.add(QStringLiteral("(01) North"), QStringLiteral("Site"), QStringLiteral("x"),
                             QStringLiteral("Failed"));
              }),
              zamo::CommReport::kErrUnknownStatus);
    EXPECT_TRUE(report.rows().empty());
    EXPECT_FALSE(report.CommError());
}

// ---- Progress meter --------------------------------------------------------------------------------

TEST(ProgressRules, meterWidthAndEnd)
{
    EXPECT_EQ(zamo::meterWidth(true), 220);
    EXPECT_EQ(zamo::meterWidth(false), 245);
    // The end is (width - 1) * done / total, rounded to a whole number with halves going to the
    // even one.
    EXPECT_EQ(zamo::meterEnd(7, 7, 220), 219); // a full meter ends one short of the width
    EXPECT_EQ(zamo::meterEnd(1, 31, 220), 7);  // 219 / 31 = 7.06
    EXPECT_EQ(zamo::meterEnd(1, 73, 220), 3);  // below 6: the caller draws nothing
    EXPECT_EQ(zamo::meterEnd(1, 2, 6), 2);     // 2.5 rounds to the even 2
    // More done than the total is not held back: 5 * 3 / 2 gives 8, beyond the width of 6.
    EXPECT_EQ(zamo::meterEnd(3, 2, 6), 8);     // 7.5 rounds to the even 8
    // A total of 0 raises error 11 instead of giving a position, so a caller needs a total before
    // it draws.
    EXPECT_EQ(zamtest::errorOf([] { zamo::meterEnd(1, 0, 220); }), 11);
}

// The progress caption's percentage follows the language's one rule, as the text tables write it:
// French, German and Spanish set a no-break space before the sign.
TEST(ProgressRules, captionCustom_writesThePercentByTheLanguagesRule)
{
    const struct {
        int language;
        // UTF-16 literals, so the no-break space is written as a visible escape; typed as a
        // character it would look like a plain space in the table.
        const char16_t* caption;
    } cases[] = {{0, u"Verifying 40%"},
                 {1, u"Verifying 40\u00A0%"},
                 {2, u"Verifying 40%"},
                 {3, u"Verifying 40\u00A0%"},
                 {4, u"Verifying 40\u00A0%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Made by the application's own factory, since the rule for the sign is read from the real
        // text tables of each language.
        const auto texts = zamo::createTextProvider(c.language);
        // An empty percentage leaves the text alone, with neither a sign nor a space after it.
        EXPECT_EQ(zamo::captionCustom(*texts, QStringLiteral("Verifying"), QString()), QStringLiteral("Verifying"));
        EXPECT_EQ(zamo::captionCustom(*texts, QStringLiteral("Verifying"), QStringLiteral("40")),
                  QString::fromUtf16(c.caption));
    }
}
