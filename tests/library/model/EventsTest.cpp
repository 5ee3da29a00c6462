#include "ModelInternals.h"
#include "ProgramFixture.h"

#include "zamcore/cEvent.h"
#include "zamplatform/Numeric.h"

#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

using namespace zam;
using fx::errorOf;

namespace {
// A generator that always answers the same value: every redraw lands on the same ID.
class ConstantRandom : public RandomSource {
public:
    explicit ConstantRandom(double v) : m_v(v) {}
    double next() override { return m_v; }
    void reseed(std::uint32_t) override {}

private:
    double m_v;
};

struct ConstantRandomScope {
    explicit ConstantRandomScope(double v) { setRandomSource(std::make_shared<ConstantRandom>(v)); }
    ~ConstantRandomScope() { setRandomSource(nullptr); }
};

Events::Ptr addWithId(Events& events, qint32 id, QString* key = nullptr)
{
    return events.Add(id, 1, 2, 3, 4, DateTime::fromParts(2024, 3, 3), DateTime::fromParts(2024, 3, 3, 6), 60, 5, key);
}
} // namespace

TEST(cEvent, newRecord_holdsZerosAndNoViolation)
{
    cEvent e;
    EXPECT_EQ(e.EventID(), 0);
    EXPECT_EQ(e.Duration(), 0);
    EXPECT_EQ(e.StartTime(), DateTime::zero());
    EXPECT_EQ(e.CycleCount(), 0);
    EXPECT_FALSE(e.Scheduled());
    EXPECT_EQ(e.PreviousCycle(), nullptr);
    EXPECT_FALSE(e.FlowViolation());
    EXPECT_FALSE(e.WindowViolation());
    EXPECT_TRUE(e.Violations().isEmpty());
    EXPECT_FALSE(e.hasRunPlacement());
}

TEST(cEvent, cycleFields_areWritableAndReadable)
{
    cEvent e;
    auto prev = std::make_shared<cEvent>();
    e.setStartTimeLocalSeconds(550);
    e.setSoakDuration(300);
    e.setPreviousEventID(3);
    e.setScheduled(true);
    e.setCycleCount(3);
    e.setPreviousCycle(prev);
    e.setParentRuntimeArrIndex(1);
    e.setNextRuntimeOKTimeToSched(7);
    e.setNextCycleOKTimeToSched(8);
    EXPECT_EQ(e.StartTimeLocalSeconds(), 550);
    EXPECT_EQ(e.SoakDuration(), 300);
    EXPECT_EQ(e.PreviousEventID(), 3);
    EXPECT_TRUE(e.Scheduled());
    EXPECT_EQ(e.CycleCount(), 3);
    EXPECT_EQ(e.PreviousCycle(), prev);
    EXPECT_EQ(e.ParentRuntimeArrIndex(), 1);
    EXPECT_EQ(e.NextRuntimeOKTimeToSched(), 7);
    EXPECT_EQ(e.NextCycleOKTimeToSched(), 8);
}

TEST(Events, add_assignsEveryFieldAndFilesUnderEveAndId)
{
    Events events;
    QString key;
    auto e = events.Add(77, 5, 901, 105, 2, DateTime::fromParts(2024, 3, 3), DateTime::fromParts(2024, 3, 3, 6, 4, 10),
                        190, 12, &key);
    ASSERT_TRUE(e);
    EXPECT_EQ(key, QStringLiteral("EVE77"));
    EXPECT_EQ(events.Item(QStringLiteral("EVE77")), e);
    EXPECT_EQ(e->EventID(), 77);
    EXPECT_EQ(e->LocalID(), 5);
    EXPECT_EQ(e->StartTimeID(), 901);
    EXPECT_EQ(e->StationID(), 105);
    EXPECT_EQ(e->ProgramLocalID(), 2);
    EXPECT_EQ(e->EventDate(), DateTime::fromParts(2024, 3, 3));
    EXPECT_EQ(e->StartTime(), DateTime::fromParts(2024, 3, 3, 6, 4, 10));
    EXPECT_EQ(e->Duration(), 190);
    EXPECT_EQ(e->WaterFlowFactor(), 12);
}

TEST(Events, addTakenId_refilesUnderTheNextDrawOfTheRunningGenerator)
{
    fx::Pinned pinned(DateTime::fromParts(2024, 6, 5, 10), 999);
    Events events;
    addWithId(events, 7);
    // What the running generator gives next, worked out on a second generator with the same seed.
    LcgRandom twin;
    twin.reseed(999);
    const qint32 expected = static_cast<qint32>(roundHalfEven(twin.next() * 100000.0));
    QString key;
    auto e = addWithId(events, 7, &key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->EventID(), expected);
    EXPECT_EQ(key, QStringLiteral("EVE") + QString::number(expected));
    EXPECT_EQ(events.count(), 2);
    EXPECT_EQ(events.Item(key), e);
}

TEST(Events, repeatedCollisionsWithinOneClockTick_getDifferentIds)
{
    // With the clock standing still, reseeding from it would hand out the same ID again and again.
    fx::Pinned pinned(DateTime::fromParts(2024, 6, 5, 10));
    Events events;
    addWithId(events, 7);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(addWithId(events, 7));
    EXPECT_EQ(events.count(), 21);
}

TEST(Events, everyRandomIdTaken_fallsBackToOneAboveTheHighest)
{
    ConstantRandomScope constant(0.5); // every redraw is 50000
    Events events;
    addWithId(events, 7);
    addWithId(events, 50000);
    addWithId(events, 60000);
    auto e = addWithId(events, 7);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->EventID(), 60001);
    EXPECT_EQ(events.count(), 4);
}

TEST(Events, noFreeIdAtAll_raisesAndLeavesTheCollectionUnchanged)
{
    ConstantRandomScope constant(0.5);
    Events events;
    const qint32 highest = std::numeric_limits<qint32>::max();
    addWithId(events, 7);
    addWithId(events, 50000);
    addWithId(events, highest);
    QString source;
    EXPECT_EQ(errorOf([&] { addWithId(events, 7); }, &source), errDuplicateKey);
    EXPECT_EQ(source, QStringLiteral("Events.Add"));
    EXPECT_EQ(events.count(), 3);
}

TEST(Events, removeAll_emptiesAndIsHarmlessOnAnEmptyCollection)
{
    Events events;
    EXPECT_NO_THROW(events.RemoveAll());
    EXPECT_EQ(events.count(), 0);
    for (qint32 id = 1; id <= 5; ++id) addWithId(events, id);
    events.RemoveAll();
    EXPECT_EQ(events.count(), 0);
}

TEST(Events, itemMiss_raisesMinus1000FromEventsItem)
{
    Events events;
    QString source, description;
    EXPECT_EQ(errorOf([&] { events.Item(QStringLiteral("EVE3")); }, &source, &description), errElementNotFound);
    EXPECT_EQ(source, QStringLiteral("Events.Item [get]"));
    EXPECT_EQ(description, QStringLiteral("Element 'EVE3' not found in collection."));
    EXPECT_EQ(events.NextID(), 0);
    EXPECT_TRUE(events.ObjectsAsXML().isEmpty());
}

namespace {
ModelInternals::EventRecord recordOf(qint32 id, qint32 minutes)
{
    ModelInternals::EventRecord r;
    r.eventID = id;
    r.localID = 1;
    r.startTimeID = 2;
    r.stationID = 3;
    r.programLocalID = 4;
    r.eventDate = DateTime::fromParts(2024, 3, 3);
    r.startTime = DateTime::fromParts(2024, 3, 3, 6);
    r.duration = minutes * 60;
    r.waterFlowFactor = 5;
    return r;
}

std::vector<qint32> durationsRead(const Events& events)
{
    std::vector<qint32> v;
    ModelInternals::readEvents(events, [&](const ModelInternals::EventRecord& r) { v.push_back(r.duration); });
    return v;
}
} // namespace

// Events filed by the library are kept compact; a cEvent is made when a caller asks for one, and
// from then on it is the event: the same object on every ask, and what is set on it is what the
// library's own passes read and move.
TEST(Events, madeEvent_isTheEventFromThenOn)
{
    Events events;
    for (qint32 id = 1; id <= 40; ++id) ModelInternals::fileEvent(events, recordOf(id, id));
    ASSERT_EQ(events.count(), 40);

    const auto byKey = events.Item(QStringLiteral("EVE7"));
    EXPECT_EQ(byKey->Duration(), 7 * 60);
    EXPECT_EQ(byKey->StartTimeID(), 2);
    EXPECT_FALSE(byKey->hasRunPlacement());
    EXPECT_EQ(events.Item(7), byKey);
    EXPECT_EQ(events.find(QStringLiteral("eve7")), byKey);
    qint32 position = 0;
    for (const auto& e : events) {
        if (++position == 7) {
            EXPECT_EQ(e, byKey);
        }
    }

    // Changed through the cEvent: the library reads the new values; the key stays the one filed.
    byKey->setDuration(999);
    byKey->setEventID(500);
    EXPECT_EQ(durationsRead(events)[6], 999);
    EXPECT_EQ(events.keyAt(7), QStringLiteral("EVE7"));
    EXPECT_EQ(events.Item(QStringLiteral("EVE7")), byKey);
    EXPECT_FALSE(events.containsKey(QStringLiteral("EVE500")));

    // Moved by a library pass: the made cEvent and the compact records alike.
    ModelInternals::updateEvents(events, [](ModelInternals::EventRecord& r) {
        ModelInternals::placeEvent(r, r.eventDate, 6 * 3600, 60);
        r.startTime = r.startTime.addSeconds(60);
    });
    EXPECT_EQ(byKey->StartTime(), DateTime::fromParts(2024, 3, 3, 6, 1));
    EXPECT_TRUE(byKey->hasRunPlacement());
    EXPECT_EQ(byKey->waterDay(), DateTime::fromParts(2024, 3, 3));
    EXPECT_EQ(byKey->plannedStartSeconds(), 6 * 3600);
    EXPECT_EQ(byKey->runOffsetSeconds(), 60);
    EXPECT_EQ(byKey->Duration(), 999);
    const auto other = events.Item(8);
    EXPECT_EQ(other->StartTime(), DateTime::fromParts(2024, 3, 3, 6, 1));
    EXPECT_EQ(other->waterDay(), DateTime::fromParts(2024, 3, 3));
    EXPECT_EQ(other->runOffsetSeconds(), 60);

    // Removing one shifts the rest with their made events.
    events.Remove(1);
    EXPECT_EQ(events.count(), 39);
    EXPECT_EQ(events.Item(6), byKey);
    EXPECT_EQ(events.Item(QStringLiteral("EVE8")), other);
    EXPECT_EQ(durationsRead(events).front(), 2 * 60);
}

TEST(Events, keys_matchAsTheyWereFiled)
{
    Events events;
    for (qint32 id : {77, -5, 0, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()})
        ModelInternals::fileEvent(events, recordOf(id, 1));
    struct Case {
        const char* key;
        bool found;
    };
    const Case cases[] = {
        {"EVE77", true},
        {"eve77", true},
        {"EvE77", true},
        {"EVE-5", true},
        {"EVE0", true},
        {"EVE2147483647", true},
        {"EVE-2147483648", true},
        {"EVE077", false},
        {"EVE+77", false},
        {"EVE-0", false},
        {"EV77", false},
        {"EVE 77", false},
        {"EVE", false},
        {"XEVE77", false},
        {"STT77", false},
        {"EVE2147483648", false},
        {"EVE-2147483649", false},
        {"EVE99999999999999999999", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(events.containsKey(QString::fromLatin1(c.key)), c.found) << c.key;
        if (!c.found) {
            EXPECT_EQ(errorOf([&] { events.Item(QString::fromLatin1(c.key)); }), errElementNotFound) << c.key;
        }
    }
    EXPECT_EQ(events.keyAt(2), QStringLiteral("EVE-5"));

    events.setCurrentKey(QStringLiteral("eve-5"));
    EXPECT_EQ(events.CurrentKey(), QStringLiteral("eve-5"));
    events.setCurrentKey(QStringLiteral("NONE"));
    events.setCurrentKey(QStringLiteral("EVE12"));
    EXPECT_EQ(events.CurrentKey(), QStringLiteral("eve-5"));

    QString source;
    EXPECT_EQ(errorOf([&] { events.Remove(QStringLiteral("EVE12")); }, &source), errInvalidProcedureCall);
    EXPECT_EQ(source, QStringLiteral("Events.Remove"));
    EXPECT_EQ(errorOf([&] { events.Remove(6); }, &source), errSubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { events.Item(0); }), errElementNotFound);
    EXPECT_EQ(events.count(), 5);
    events.Remove(QStringLiteral("EVE-5"));
    EXPECT_FALSE(events.containsKey(QStringLiteral("EVE-5")));
    EXPECT_TRUE(events.containsKey(QStringLiteral("EVE0")));
}

// Filing many keeps every ID reachable as the index grows (past the 65535 positions its narrow
// slots can name) and after a position goes.
TEST(Events, manyEvents_stayReachableThroughGrowthAndRemoval)
{
    Events events;
    std::vector<qint32> ids;
    for (qint32 i = 0; i < 70000; ++i) ids.push_back(i * 7919 % 100003 - 50000);
    for (qint32 id : ids) ModelInternals::fileEvent(events, recordOf(id, 1));
    events.Remove(QStringLiteral("EVE") + QString::number(ids[2500]));
    ASSERT_EQ(events.count(), 69999);
    for (size_t i = 0; i < ids.size(); ++i) {
        const QString key = QStringLiteral("EVE") + QString::number(ids[i]);
        ASSERT_EQ(events.containsKey(key), i != 2500) << i;
    }
    EXPECT_EQ(events.keyAt(2501), QStringLiteral("EVE") + QString::number(ids[2501]));
}

// Whatever date and placement an event carries comes back as it went in, however it is stored.
TEST(Events, datesAndPlacements_comeBackExactly)
{
    struct Case {
        double eventDate;
        bool placed;
        qint32 waterDay;
    };
    const Case cases[] = {
        {45354.0, false, 0},     {45354.0, true, 45354}, {45354.0, true, 45353}, {45354.25, false, 0},
        {45354.25, true, 45354}, {-1.25, true, -1},      {-3.0, true, -3},       {-0.0, false, 0},
        {2958465.5, false, 0},   {2.0, true, 2},
    };
    Events events;
    qint32 id = 0;
    for (const Case& c : cases) {
        auto r = recordOf(++id, 1);
        r.eventDate = DateTime(c.eventDate);
        if (c.placed) ModelInternals::placeEvent(r, DateTime::fromDayAndSeconds(c.waterDay, 0), 3600, 30);
        ModelInternals::fileEvent(events, r);
    }
    auto check = [&](const char* when) {
        size_t i = 0;
        ModelInternals::readEvents(events, [&](const ModelInternals::EventRecord& r) {
            const Case& c = cases[i++];
            EXPECT_EQ(std::bit_cast<quint64>(r.eventDate.value()), std::bit_cast<quint64>(c.eventDate)) << when << i;
            EXPECT_EQ(r.placed(), c.placed) << when << i;
            if (c.placed) {
                EXPECT_EQ(r.waterDay, c.waterDay) << when << i;
            }
        });
        EXPECT_EQ(i, std::size(cases));
    };
    check("filed");
    // A pass that places every event on its date's own day and back again: each switches form.
    ModelInternals::updateEvents(events, [](ModelInternals::EventRecord& r) {
        ModelInternals::placeEvent(r, DateTime::fromDayAndSeconds(r.eventDate.dayNumber() + 1, 0), 0, 0);
    });
    ModelInternals::readEvents(
        events, [&](const ModelInternals::EventRecord& r) { EXPECT_EQ(r.waterDay, r.eventDate.dayNumber() + 1); });
    size_t i = 0;
    ModelInternals::updateEvents(events, [&](ModelInternals::EventRecord& r) {
        const Case& c = cases[i++];
        if (c.placed)
            ModelInternals::placeEvent(r, DateTime::fromDayAndSeconds(c.waterDay, 0), 3600, 30);
        else
            r.plannedStart = ModelInternals::EventRecord::kNotPlaced;
    });
    check("moved back");
    const auto made = events.Item(5);
    EXPECT_EQ(made->EventDate(), DateTime(45354.25));
    EXPECT_EQ(made->waterDay(), DateTime(45354.0));
    events.Remove(4);
    events.Remove(QStringLiteral("EVE6"));
    EXPECT_EQ(events.Item(QStringLiteral("EVE5")), made);
    EXPECT_EQ(events.Item(QStringLiteral("EVE7"))->EventDate(), DateTime(-3.0));
    EXPECT_EQ(events.Item(QStringLiteral("EVE9"))->EventDate(), DateTime(2958465.5));
}

// Whatever start an event carries comes back to the bit, however it is stored (a predicted start,
// whole seconds from its day's midnight, is kept as those seconds; any other beside the records).
TEST(Events, startTimes_comeBackExactly)
{
    const double day = DateTime::fromParts(2024, 3, 3).value();
    const double starts[] = {
        DateTime::fromParts(2024, 3, 3, 6).value(),                     // the usual
        DateTime::fromParts(2024, 3, 3).addSeconds(86400 + 59).value(), // past midnight
        DateTime::fromParts(2024, 3, 3).addSeconds(-30).value(),        // before its date
        day + 0.3 / 86400.0,                                            // a fraction of a second
        day,                                                            // midnight itself
        -0.0,
        0.0,
        -1.25,
        1.0e300, // far from its date, and odd values
        std::numeric_limits<double>::quiet_NaN(),
    };
    Events events;
    qint32 id = 0;
    for (double start : starts) {
        auto r = recordOf(++id, 1);
        r.startTime = DateTime(start);
        ModelInternals::fileEvent(events, r);
    }
    auto check = [&](const char* when) {
        size_t i = 0;
        ModelInternals::readEvents(events, [&](const ModelInternals::EventRecord& r) {
            EXPECT_EQ(std::bit_cast<quint64>(r.startTime.value()), std::bit_cast<quint64>(starts[i]))
                << when << " " << i;
            ++i;
        });
        EXPECT_EQ(i, std::size(starts));
    };
    check("filed");
    // Made events read the same, and a pass that changes nothing keeps every start.
    EXPECT_EQ(std::bit_cast<quint64>(events.Item(3)->StartTime().value()), std::bit_cast<quint64>(starts[2]));
    ModelInternals::updateEvents(events, [](ModelInternals::EventRecord&) {});
    check("after a pass");
}

// The events of one station and start time share what they have in common; changing it on one
// event (through its cEvent or a pass) leaves every other as it was.
TEST(Events, sharedFields_changedOnOneEvent_neverChangeAnother)
{
    Events events;
    for (qint32 id = 1; id <= 6; ++id) ModelInternals::fileEvent(events, recordOf(id, 5));
    events.Item(QStringLiteral("EVE2"))->setStationID(99);
    events.Item(QStringLiteral("EVE2"))->setWaterFlowFactor(7);
    ModelInternals::updateEvents(events, [](ModelInternals::EventRecord& r) {
        if (r.eventID == 5) r.startTimeID = 42;
    });
    std::vector<std::tuple<qint32, qint32, qint32, qint32>> got;
    ModelInternals::readEvents(events, [&](const ModelInternals::EventRecord& r) {
        got.emplace_back(r.eventID, r.stationID, r.waterFlowFactor, r.startTimeID);
    });
    const std::vector<std::tuple<qint32, qint32, qint32, qint32>> expected = {
        {1, 3, 5, 2}, {2, 99, 7, 2}, {3, 3, 5, 2}, {4, 3, 5, 2}, {5, 3, 5, 42}, {6, 3, 5, 2},
    };
    EXPECT_EQ(got, expected);
}

namespace {
auto fieldsOf(const ModelInternals::EventRecord& r)
{
    return std::make_tuple(r.eventID, r.localID, r.startTimeID, r.stationID, r.programLocalID,
                           std::bit_cast<quint64>(r.eventDate.value()), std::bit_cast<quint64>(r.startTime.value()),
                           r.duration, r.waterFlowFactor, r.placed(), r.placed() ? r.waterDay : 0,
                           r.placed() ? r.plannedStart : 0, r.placed() ? r.runOffset : 0);
}

std::vector<decltype(fieldsOf(ModelInternals::EventRecord()))> allFields(const Events& events)
{
    std::vector<decltype(fieldsOf(ModelInternals::EventRecord()))> v;
    ModelInternals::readEvents(events, [&](const ModelInternals::EventRecord& r) { v.push_back(fieldsOf(r)); });
    return v;
}

// An event of `day` (days from 2024-03-03) placed in its run, starting 6:00 plus its offset.
ModelInternals::EventRecord placedOn(qint32 id, qint32 day, qint32 runOffset, qint32 duration)
{
    auto r = recordOf(id, 1);
    const DateTime date = DateTime::fromParts(2024, 3, 3).addDays(day);
    r.eventDate = date;
    r.startTime = date.addSeconds(6 * 3600 + qint64(runOffset));
    r.duration = duration;
    ModelInternals::placeEvent(r, date, 6 * 3600, runOffset);
    return r;
}
} // namespace

// Each number an event carries comes back whole on both sides of the widths the compact record
// gives it (the ID, the duration, the day off the collection's first, the numbers of its shared
// station and start), also after a pass has moved every event from one form to the other and back,
// and after events of either form were removed or cut off and others filed in their place.
TEST(Events, numbersBeyondTheCompactRecord_comeBackWhole)
{
    const qint32 int32Max = std::numeric_limits<qint32>::max();
    std::vector<ModelInternals::EventRecord> filed = {
        placedOn(1, 0, 60, 600),                 // the collection's first day
        placedOn((1 << 20) - 1, 0, 0, 60),       // the widest ID in line
        placedOn(1 << 20, 0, 0, 60),             // one beyond
        placedOn(-5, 0, 0, 60),                  // a negative ID
        placedOn(7, 0, 0, 65535),                // the longest duration in line
        placedOn(8, 0, 0, 65536),                // one beyond
        placedOn(9, 0, 0, -1),                   // a negative duration
        placedOn(10, 0, 40 * 86400, 60),         // a run of forty days
        placedOn(11, 0, -120, 60),               // before its run
        placedOn(12, 255, 0, 60),                // the last day in line after the first
        placedOn(13, 256, 0, 60),                // one beyond
        placedOn(14, -256, 0, 60),               // the earliest day in line, before the first
        placedOn(15, -257, 0, 60),               // one beyond
        placedOn(16, 0, int32Max - 6 * 3600, 60) // a start at the end of the seconds' range
    };
    // More stations and start times than the tables number.
    for (qint32 i = 0; i < 1100; ++i) {
        auto r = placedOn(100 + i, 1, i, 60);
        r.stationID = 1000 + i;
        filed.push_back(r);
    }
    for (qint32 i = 0; i < 300; ++i) {
        auto r = placedOn(2000 + i, 2, i, 60);
        r.startTimeID = 1000 + i;
        filed.push_back(r);
    }
    Events events;
    std::vector<decltype(fieldsOf(filed[0]))> expected;
    for (const auto& r : filed) {
        ModelInternals::fileEvent(events, r);
        expected.push_back(fieldsOf(r));
    }
    ASSERT_EQ(allFields(events), expected);
    for (size_t i = 0; i < 16; ++i) {
        const QString key = QStringLiteral("EVE") + QString::number(filed[i].eventID);
        ASSERT_TRUE(events.containsKey(key)) << i;
        EXPECT_EQ(events.keyAt(static_cast<qint32>(i) + 1), key);
    }

    // A pass puts every event on one ordinary form, another brings each back.
    ModelInternals::updateEvents(events, [](ModelInternals::EventRecord& r) {
        const qint32 id = r.eventID;
        r = placedOn(id, 3, 0, 60);
    });
    for (const auto& f : allFields(events)) EXPECT_EQ(std::get<7>(f), 60);
    size_t at = 0;
    ModelInternals::updateEvents(events, [&](ModelInternals::EventRecord& r) { r = filed[at++]; });
    EXPECT_EQ(allFields(events), expected);

    // Removing and cutting off events of both forms, then filing others in their place, leaves the
    // rest as they were.
    events.Remove(QStringLiteral("EVE1048576"));
    events.Remove(QStringLiteral("EVE7"));
    expected.erase(expected.begin() + 4);
    expected.erase(expected.begin() + 2);
    ModelInternals::truncateEvents(events, 14);
    expected.resize(14);
    for (qint32 i = 0; i < 3; ++i) {
        const auto r = placedOn(5000 + i, -400, 0, 100000 + i);
        ModelInternals::fileEvent(events, r);
        expected.push_back(fieldsOf(r));
    }
    EXPECT_EQ(allFields(events), expected);
    EXPECT_EQ(events.Item(QStringLiteral("EVE5001"))->Duration(), 100001);
    EXPECT_EQ(events.Item(QStringLiteral("EVE-5"))->EventID(), -5);
    EXPECT_FALSE(events.containsKey(QStringLiteral("EVE7")));
}

// The day the compact records count from is the first event's: events filed later on earlier days,
// within the day field's reach of it or beyond, read back as they were filed; after RemoveAll the
// next first event is the new base.
TEST(Events, daysBeforeTheFirstEvent_comeBackAsFiled)
{
    Events events;
    const qint32 days[] = {10, 9, 0, -246, -247, 11, 265, 266, 10};
    std::vector<decltype(fieldsOf(ModelInternals::EventRecord()))> expected;
    qint32 id = 0;
    for (qint32 d : days) {
        const auto r = placedOn(++id, d, 30, 60);
        ModelInternals::fileEvent(events, r);
        expected.push_back(fieldsOf(r));
    }
    EXPECT_EQ(allFields(events), expected);
    // Moving every event one day earlier takes some out of the day field's reach and others into it.
    ModelInternals::updateEvents(events, [](ModelInternals::EventRecord& r) {
        const qint32 day = r.waterDay - static_cast<qint32>(DateTime::fromParts(2024, 3, 3).dayNumber());
        r = placedOn(r.eventID, day - 1, 30, 60);
    });
    for (size_t i = 0; i < std::size(days); ++i) {
        const auto made = events.Item(static_cast<qint32>(i) + 1);
        EXPECT_EQ(made->EventDate(), DateTime::fromParts(2024, 3, 3).addDays(days[i] - 1)) << i;
        EXPECT_EQ(made->StartTime(), DateTime::fromParts(2024, 3, 3).addDays(days[i] - 1).addSeconds(6 * 3600 + 30))
            << i;
    }
    events.RemoveAll();
    expected.clear();
    id = 0;
    for (qint32 d : {-300, 0, -556, -557}) {
        const auto r = placedOn(++id, d, 30, 60);
        ModelInternals::fileEvent(events, r);
        expected.push_back(fieldsOf(r));
    }
    EXPECT_EQ(allFields(events), expected);
}

// What a caller sets on a made cEvent is the event from then on, whatever form its record had:
// the numbers the record could not hold come back, and it stays filed under its key.
TEST(Events, madeEventsChangedBeyondTheCompactRecord_keepWhatWasSet)
{
    Events events;
    for (qint32 id = 1; id <= 6; ++id) ModelInternals::fileEvent(events, placedOn(id, 0, 60 * id, 60));
    ModelInternals::fileEvent(events, placedOn(1 << 21, 0, 0, 70000)); // out of line from the start
    const auto inLine = events.Item(QStringLiteral("EVE3"));
    const auto whole = events.Item(QStringLiteral("EVE2097152"));
    inLine->setEventID(1 << 22);
    inLine->setDuration(100000);
    inLine->setStartTime(DateTime::fromParts(2030, 1, 1).addSeconds(1));
    whole->setDuration(30);
    ModelInternals::updateEvents(events, [](ModelInternals::EventRecord& r) { r.runOffset += 1; });
    events.Remove(1);
    EXPECT_EQ(events.Item(QStringLiteral("EVE3")), inLine);
    EXPECT_EQ(events.Item(QStringLiteral("EVE2097152")), whole);
    EXPECT_EQ(events.keyAt(2), QStringLiteral("EVE3"));
    std::vector<std::tuple<qint32, qint32, qint32>> got;
    ModelInternals::readEvents(
        events, [&](const ModelInternals::EventRecord& r) { got.emplace_back(r.eventID, r.duration, r.runOffset); });
    const std::vector<std::tuple<qint32, qint32, qint32>> expected = {
        {2, 60, 121}, {1 << 22, 100000, 181}, {4, 60, 241}, {5, 60, 301}, {6, 60, 361}, {1 << 21, 30, 1},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(inLine->StartTime(), DateTime::fromParts(2030, 1, 1).addSeconds(1));
}

namespace {
// Files batches of records asking for these IDs, one after the other, from the generator seeded
// alike; each batch as the prediction files a program's day, or each record on its own. Gives the
// keys filed, in position order.
QStringList fileBatches(Events& events, const std::vector<std::vector<qint32>>& batches, bool asBatch)
{
    randomSource()->reseed(4242);
    for (const auto& ids : batches) {
        std::optional<ModelInternals::FilingBatch> batch;
        if (asBatch) batch.emplace(events, static_cast<qsizetype>(ids.size()));
        for (qint32 id : ids) ModelInternals::fileEvent(events, recordOf(id, 1));
    }
    QStringList keys;
    for (qint32 i = 1; i <= events.count(); ++i) keys << events.keyAt(i);
    return keys;
}
} // namespace

// A prediction's batch answers whether an ID is taken without an index (which is made at the first
// lookup by key): the IDs filed are those filed one by one, taken ones being the held events' (in
// and beyond the IDs a prediction draws), the batch's own and those of a batch filed before, and
// the collection answers keys, removals and additions right after it.
TEST(Events, batchFiledWithoutAnIndex_takesTheSameIdsAndAnswersKeysAfterwards)
{
    fx::Pinned pinned(DateTime::fromParts(2024, 6, 5, 10));
    std::vector<qint32> many(200);
    for (qint32 i = 0; i < 200; ++i) many[static_cast<size_t>(i)] = i + 1;
    const std::vector<std::vector<std::vector<qint32>>> cases = {
        {{7, 600000, -3}, {7, 7, 600000, -3, 12, 12, 500001}}, // taken by held events and by the batch
        {many, {5, 300, 5}},                                   // many held beside a small batch
        {{1, 2}, {3, 4}, {2, 4, 5}},                           // a third batch after two
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        Events batched, oneByOne;
        const QStringList keys = fileBatches(batched, cases[c], true);
        EXPECT_EQ(keys, fileBatches(oneByOne, cases[c], false));
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "an ID filed twice";
        // Looked up by key right after the batch.
        for (qint32 i = 1; i <= batched.count(); ++i) {
            ASSERT_TRUE(batched.containsKey(keys[i - 1]));
            EXPECT_EQ(batched.Item(keys[i - 1]), batched.Item(i));
        }
        EXPECT_FALSE(batched.containsKey(QStringLiteral("EVE999999")));
        // A key removed is free again; one still held is drawn afresh.
        const QString removed = keys[1];
        batched.Remove(removed);
        EXPECT_FALSE(batched.find(removed));
        const auto again = addWithId(batched, removed.mid(3).toInt());
        EXPECT_EQ(QStringLiteral("EVE") + QString::number(again->EventID()), removed);
        const auto fresh = addWithId(batched, keys[0].mid(3).toInt());
        EXPECT_NE(QStringLiteral("EVE") + QString::number(fresh->EventID()), keys[0]);
        EXPECT_EQ(batched.count(), keys.size() + 1);
        EXPECT_EQ(batched.Item(keys[0])->EventID(), keys[0].mid(3).toInt());
    }
    // The marks a batch used are given back clear: another collection's batch asking for the same
    // IDs files them as asked.
    Events next;
    EXPECT_EQ(fileBatches(next, {{12, 7, -3, 600000, 500001}}, true),
              (QStringList{QStringLiteral("EVE12"), QStringLiteral("EVE7"), QStringLiteral("EVE-3"),
                           QStringLiteral("EVE600000"), QStringLiteral("EVE500001")}));
}

namespace {
// The keys of a collection in position order.
QStringList keysOf(const Events& events)
{
    QStringList keys;
    for (qint32 i = 1; i <= events.count(); ++i) keys << events.keyAt(i);
    return keys;
}

// Files a prediction's day into events as the prediction does (each event asking for an ID drawn
// from the generator), previewed and as one batch, or one event at a time without either; the
// preview of the day's draws must end where the filing leaves the generator.
void fileDay(Events& events, qint32 day, qint64 count, bool asBatch)
{
    randomSource()->reseed(1000 + day);
    auto* lcg = dynamic_cast<LcgRandom*>(randomSource().get());
    ASSERT_NE(lcg, nullptr);
    std::vector<qint32> scratch;
    const std::uint32_t previewed =
        asBatch ? ModelInternals::previewPredictionDraws(events, count, lcg->state(), scratch) : 0;
    {
        std::optional<ModelInternals::FilingBatch> batch;
        if (asBatch) batch.emplace(events, count);
        for (qint64 i = 0; i < count; ++i) {
            auto r = recordOf(ModelInternals::predictedEventID(rnd()), 1);
            ModelInternals::fileEvent(events, r);
        }
    }
    if (asBatch) {
        EXPECT_EQ(lcg->state(), previewed) << "day " << day;
    }
}
} // namespace

// A collection of many events (a month of a program's days) keeps marks of its IDs between
// batches instead of marking them anew for each. The IDs drawn are those drawn without marks,
// through removals and truncations between the days (an ID given up is free again at once) and
// IDs beyond those a prediction draws; the preview of a day agrees with its filing throughout.
TEST(Events, monthOfDaysFiledBesideMarksKept_drawsTheSameIdsAsWithoutThem)
{
    fx::Pinned pinned(DateTime::fromParts(2024, 6, 5, 10));
    Events batched, oneByOne;
    QStringList givenUp; // keys removed or truncated on the day before
    // Days of a few thousand events asking among 500,001 IDs: a day collides with IDs held, and
    // the collection passes the size from which it keeps marks within the first days.
    for (qint32 day = 0; day < 8; ++day) {
        SCOPED_TRACE(day);
        fileDay(batched, day, 1500, true);
        fileDay(oneByOne, day, 1500, false);
        ASSERT_EQ(keysOf(batched), keysOf(oneByOne));
        const QStringList keys = keysOf(batched);
        if (day % 2 == 1) {
            // Given up: some events by key, the last day's tail, and an ID beyond the drawn ones
            // filed and removed again.
            givenUp.clear();
            for (qsizetype k : {qsizetype(3), keys.size() / 2, keys.size() - 2}) {
                batched.Remove(keys[k]);
                oneByOne.Remove(keys[k]);
                givenUp << keys[k];
            }
            givenUp << keysOf(batched).at(batched.count() - 100);
            ModelInternals::truncateEvents(batched, batched.count() - 400);
            ModelInternals::truncateEvents(oneByOne, oneByOne.count() - 400);
            for (Events* e : {&batched, &oneByOne}) {
                addWithId(*e, 600000 + day);
                e->Remove(QStringLiteral("EVE") + QString::number(600000 + day));
            }
        } else {
            // Asked for again: an ID given up is free, one still held is drawn afresh.
            const qint32 held = keys[5].mid(3).toInt();
            for (Events* e : {&batched, &oneByOne}) {
                randomSource()->reseed(77 + day);
                for (const QString& key : givenUp)
                    EXPECT_EQ(addWithId(*e, key.mid(3).toInt())->EventID(), key.mid(3).toInt());
                EXPECT_NE(addWithId(*e, held)->EventID(), held);
                addWithId(*e, 600000 + day);
            }
        }
        ASSERT_EQ(keysOf(batched), keysOf(oneByOne));
    }
    const QStringList keys = keysOf(batched);
    EXPECT_GT(keys.size(), 8000);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "an ID filed twice";
    for (qsizetype k = 0; k < keys.size(); k += 97) EXPECT_EQ(batched.Item(keys[k]), batched.Item(qint32(k + 1)));
}

namespace {
using EventRecord = ModelInternals::EventRecord;

// An event of `day` (days from 2024-03-03) whose run starts `runStart` seconds after that day's
// midnight, `runOffset` seconds into the run.
EventRecord inRun(qint32 id, qint32 day, qint64 runStart, qint32 runOffset, qint32 startTimeID = 2)
{
    auto r = recordOf(id, 1);
    const qint64 date = DateTime::fromParts(2024, 3, 3).dayNumber() + day;
    r.eventDate = DateTime::fromDayAndSeconds(date, 0);
    r.startTime = DateTime::fromDayAndSeconds(date, runStart + runOffset);
    r.startTimeID = startTimeID;
    ModelInternals::placeEvent(r, r.eventDate, 6 * 3600, runOffset);
    return r;
}

// The same event moved to a run that starts `runStart` seconds after its water day's midnight.
void moveRun(EventRecord& r, qint64 runStart)
{
    r.startTime = DateTime::fromDayAndSeconds(r.waterDay, runStart + r.runOffset);
}

// The events of a collection and what they should read back as, changed together.
struct Kept {
    Events events;
    std::vector<EventRecord> expected;

    void file(const EventRecord& r)
    {
        ModelInternals::fileEvent(events, r);
        expected.push_back(r);
    }
    template <class F>
    void pass(F&& f)
    {
        ModelInternals::updateEvents(events, f);
        for (EventRecord& r : expected) f(r);
    }
};
} // namespace

// The compact record keeps a placed event's offset into its run and shares where the run starts
// among the events of that start; an event without a placement keeps its start's seconds. Every
// event comes back bit for bit, in line or kept whole, on both sides of each limit; the start
// table makes room by dropping shapes that passes left unused, and events loaded without a
// placement never fill it.
TEST(Events, runStartsAndOffsets_comeBackAsFiledAtTheEdgesOfTheRecord)
{
    constexpr qint64 int32Min = std::numeric_limits<qint32>::min(), int32Max = std::numeric_limits<qint32>::max();
    struct Case {
        const char* what;
        std::function<void(Kept&)> run;
        size_t outOfLine;
    };
    const std::vector<Case> cases = {
        {"offsets and run starts at both ends of 32 bits",
         [](Kept& k) {
             k.file(inRun(1, 0, 6 * 3600, 0));
             k.file(inRun(2, 0, int32Max, static_cast<qint32>(int32Min)));     // the latest run start in line
             k.file(inRun(3, 0, int32Min, static_cast<qint32>(int32Max)));     // the earliest
             k.file(inRun(4, 0, int32Max + 1, static_cast<qint32>(int32Min))); // one beyond each: kept whole
             k.file(inRun(5, 0, int32Min - 1, static_cast<qint32>(int32Max)));
             k.file(inRun(6, 1, 1000000000, 0)); // a run starting weeks after its day
             k.file(inRun(7, 1, -1000000000, 5));
         },
         2},
        {"a start table filling up",
         [](Kept& k) {
             // Each start time its own shape: the table numbers 256, the rest are kept whole.
             for (qint32 i = 0; i < 300; ++i) k.file(inRun(i + 1, 0, 6 * 3600, i, 100 + i));
             // Events of a start already in the table still go in line.
             for (qint32 i = 0; i < 20; ++i) k.file(inRun(1000 + i, 0, 6 * 3600, 60 * i, 100));
         },
         44},
        {"starts moved by a pass, then moved back",
         [](Kept& k) {
             for (qint32 i = 0; i < 200; ++i) k.file(inRun(i + 1, i % 3, 6 * 3600 + i, 30 * i, 100 + i));
             // Each pass gives every run a start of its own: the table holds the shapes of both
             // only by dropping those the events left.
             for (qint64 shift : {600, 7 * 86400, 0, 1200, 0}) {
                 k.pass([&](EventRecord& r) { moveRun(r, 6 * 3600 + (r.startTimeID - 100) + shift); });
                 ASSERT_EQ(ModelInternals::eventsKeptOutOfLine(k.events), 0u) << shift;
             }
             // Half of them moved, the other half left where they were.
             k.pass([&](EventRecord& r) {
                 if (r.startTimeID % 2 == 0) moveRun(r, 5 * 3600 + r.startTimeID);
             });
         },
         0},
        {"events loaded without a placement, then placed",
         [](Kept& k) {
             // Each keeps its own start: none fills the table, whatever its seconds.
             for (qint32 i = 0; i < 3000; ++i) {
                 auto r = recordOf(i + 1, 1);
                 r.startTimeID = 1 + i % 8;
                 r.startTime =
                     DateTime::fromDayAndSeconds(r.eventDate.dayNumber(), (i % 2 ? -1 : 1) * qint64(i) * 3607);
                 k.file(r);
             }
             k.file([] {
                 auto r = recordOf(5000, 1);
                 r.startTime =
                     DateTime::fromDayAndSeconds(r.eventDate.dayNumber(), -1700000000); // some 54 years before
                 return r;
             }());
             ASSERT_EQ(ModelInternals::eventsKeptOutOfLine(k.events), 0u);
             // Placed from where they stand, as a prediction places loaded events.
             k.pass([](EventRecord& r) {
                 if (r.eventID == 5000) return;
                 const qint64 seconds = r.startTime.linearSeconds() - r.eventDate.dayNumber() * 86400;
                 ModelInternals::placeEvent(r, r.eventDate, 6 * 3600, static_cast<qint32>(seconds - 6 * 3600));
             });
         },
         0},
        {"events changed through a made cEvent",
         [](Kept& k) {
             for (qint32 i = 0; i < 30; ++i) k.file(inRun(i + 1, 0, 6 * 3600, 60 * i));
             const auto made = k.events.Item(QStringLiteral("EVE5"));
             made->setStartTime(DateTime::fromParts(2024, 3, 4, 1, 2, 3));
             made->setDuration(90000);
             k.expected[4].startTime = made->StartTime();
             k.expected[4].duration = 90000;
             k.pass([](EventRecord& r) { moveRun(r, 7 * 3600); });
             k.pass([](EventRecord& r) { moveRun(r, 6 * 3600); });
             EXPECT_EQ(made->StartTime(), DateTime::fromParts(2024, 3, 3, 6, 4));
             made->setEventID(1 << 23);
             k.expected[4].eventID = 1 << 23;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kept k;
        c.run(k);
        std::vector<decltype(fieldsOf(EventRecord()))> expected;
        for (const EventRecord& r : k.expected) expected.push_back(fieldsOf(r));
        EXPECT_EQ(allFields(k.events), expected);
        EXPECT_EQ(ModelInternals::eventsKeptOutOfLine(k.events), c.outOfLine);
        // Every event is found at its position and under the key it was filed under.
        for (qint32 i = 1; i <= k.events.count(); ++i) {
            EXPECT_EQ(k.events.Item(i)->EventID(), std::get<0>(expected[size_t(i - 1)]));
            EXPECT_EQ(k.events.Item(k.events.keyAt(i)), k.events.Item(i));
        }
    }
}
