/*
 * Fills the Alarms, Notes and OffDates collections and checks how they file, find and drop their
 * objects. An object is filed under a three-letter tag and its ID, and can be fetched by that key
 * in any letter case or by a position counted from 1. The collections also hold a current key,
 * which starts as "NONE", changes when a filed key is given, and is not cleared by removing the
 * object. Failures are caught by a small helper that turns a thrown ZamError into plain values to
 * compare.
 */
#include "zamcore/cAlarm.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"

#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zam;

namespace {

// A number of 0 means that nothing was thrown, so tests can compare with it directly.
struct Raised {
    int number = 0;
    QString source;
    QString description;
};

// Catches ZamError and nothing else; another exception type passes through and fails the test in
// the framework.
Raised errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ZamError& e) {
        return {e.number(), e.source(), e.description()};
    }
    return {};
}

// Leaving out hour and minute gives midnight, which matters for notes because their lookup
// compares the time of day too.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateTime::fromParts(y, mo, d, h, mi);
}

} // namespace

// ---- Alarms ----

TEST(Alarms, newCollection_isEmpty)
{
    Alarms c;
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
    EXPECT_EQ(c.NextID(), 0);
    EXPECT_EQ(c.ObjectsAsXML(), QString());
}

TEST(Alarms, add_storesEveryFieldAndFilesUnderALM)
{
    Alarms c;
    QString key1, key2;
    auto a1 = c.Add(70001, 1, 12, eAlarmSens2, QStringLiteral("5/3/2025"), QStringLiteral("6:15:00 AM"), 30, false,
                    true, &key1);
    // The sign of a negative ID goes into the key, giving "ALM-3", and an alarm type outside the
    // enumeration is accepted.
    auto a2 = c.Add(-3, 2, 12, 42, QStringLiteral("5/4/2025"), QStringLiteral("7:00:00 PM"), 0, true, false, &key2);
    EXPECT_EQ(key1, QStringLiteral("ALM70001"));
    EXPECT_EQ(key2, QStringLiteral("ALM-3"));
    ASSERT_EQ(c.count(), 2);
    // Positions follow the order of adding, so the second alarm is found by 2 and by its own key
    // alike.
    EXPECT_EQ(c.Item(2), a2);
    EXPECT_EQ(c.Item(key2), a2);
    EXPECT_EQ(c.Item("alm70001"), a1);

    EXPECT_EQ(a1->AlarmID(), 70001);
    EXPECT_EQ(a1->LocalID(), 1);
    EXPECT_EQ(a1->ControllerID(), 12);
    EXPECT_EQ(a1->AlarmType(), eAlarmSens2);
    EXPECT_EQ(a1->AlarmDate(), QStringLiteral("5/3/2025"));
    EXPECT_EQ(a1->StartTime(), QStringLiteral("6:15:00 AM"));
    EXPECT_EQ(a1->Duration(), 30);
    EXPECT_FALSE(a1->CompleteFlag());
    EXPECT_TRUE(a1->NotReadFlag());
    // A code outside the named ones is kept as given.
    EXPECT_EQ(a2->AlarmType(), 42);
    EXPECT_TRUE(a2->CompleteFlag());

    // Item hands out the stored object itself, so a change made through a1 shows in the collection
    // without storing it again.
    a1->setNotReadFlag(false);
    EXPECT_FALSE(c.Item(1)->NotReadFlag());
}

TEST(Alarms, itemMiss_raisesElementNotFoundNamingTheArgument)
{
    Alarms c;
    c.Add(1, 1, 5, eAlarmStartHub, {}, {}, 0, false, true);
    c.Add(2, 2, 5, eAlarmStartHub, {}, {}, 0, false, true);
    struct Miss {
        IndexKey index;
        const char* shown;
    };
    // With two alarms the valid positions are 1 and 2. The misses take the position just above,
    // the two just below, and a key that is not filed; the message shows either kind of index in
    // the same way.
    for (const Miss& m : {Miss{3, "3"}, Miss{0, "0"}, Miss{-1, "-1"}, Miss{"ALM9", "ALM9"}}) {
        const Raised r = errorOf([&] { c.Item(m.index); });
        EXPECT_EQ(r.number, errElementNotFound) << m.shown;
        EXPECT_EQ(r.source, QStringLiteral("Alarms.Item [get]"));
        EXPECT_EQ(r.description, QStringLiteral("Element '%1' not found in collection.").arg(QLatin1String(m.shown)));
    }
}

TEST(Alarms, duplicateId_raisesAndLeavesTheCollection)
{
    Alarms c;
    c.Add(8, 1, 5, eAlarmIFFailure, {}, {}, 0, false, true);
    QString key;
    // The key is handed out even though the store then refuses the alarm, so a filled key does not
    // mean that the add succeeded.
    const Raised r = errorOf([&] { c.Add(8, 2, 5, eAlarmHubFailure, {}, {}, 0, false, true, &key); });
    EXPECT_EQ(r.number, errDuplicateKey);
    EXPECT_EQ(key, QStringLiteral("ALM8"));
    EXPECT_EQ(c.count(), 1);
    // The first alarm filed under the key stays; the refused one does not replace it.
    EXPECT_EQ(c.Item(1)->AlarmType(), eAlarmIFFailure);
}

TEST(Alarms, currentKeyProbesAndRemoveLeavesIt)
{
    Alarms c;
    c.Add(8, 1, 5, eNoAlarm, {}, {}, 0, false, true);
    c.Add(9, 2, 5, eNoAlarm, {}, {}, 0, false, true);
    // The setter looks the text up without regard to case and then keeps it as the caller wrote
    // it, not as "ALM9".
    c.setCurrentKey(QStringLiteral("alm9"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("alm9"));
    c.setCurrentKey(QStringLiteral("NONE")); // no alarm is filed under "NONE"
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("alm9"));
    c.setCurrentKey(QStringLiteral("2")); // a text is a key, never a position
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("alm9"));

    // Position 2 is alarm 9, the current one. The current key stays behind and now leads to a
    // miss, so code that removes an alarm must not rely on CurrentKey afterwards.
    c.Remove(2);
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("alm9"));
    EXPECT_EQ(errorOf([&] { c.Item(c.CurrentKey()); }).number, errElementNotFound);
    // Remove lets a different error through than Item does for the same missing key, so callers
    // cannot test both for errElementNotFound.
    const Raised removeMiss = errorOf([&] { c.Remove(QStringLiteral("ALM9")); });
    EXPECT_NE(removeMiss.number, 0);
    EXPECT_NE(removeMiss.number, errElementNotFound);

    // The value is simply stored: the alarms added above have not moved it, and it need not follow
    // the IDs in use.
    c.setNextID(5);
    EXPECT_EQ(c.NextID(), 5);
}

// ---- Notes ----

TEST(Notes, add_storesEveryFieldAndFilesUnderNTE)
{
    Notes c;
    QString key;
    auto n = c.Add(40000, at(2025, 5, 3), QStringLiteral("aerate"), eANoteEveryMonth, &key);
    EXPECT_EQ(key, QStringLiteral("NTE40000"));
    EXPECT_EQ(c.Item("nte40000"), n);
    EXPECT_EQ(n->NoteID(), 40000);
    EXPECT_EQ(n->NoteDate(), at(2025, 5, 3));
    EXPECT_EQ(n->NoteMessage(), QStringLiteral("aerate"));
    EXPECT_EQ(n->Recurrence(), eANoteEveryMonth);
    EXPECT_EQ(c.ObjectsAsXML(), QString());
    // The clash is on the ID alone; another date and an empty message do not make it a different
    // note.
    EXPECT_EQ(errorOf([&] { c.Add(40000, at(2025, 5, 4), {}, eOneNote); }).number, errDuplicateKey);
    EXPECT_EQ(c.count(), 1);
}

TEST(Notes, noteByDate_table)
{
    // The rows run in order against one collection, because a miss is judged by the key that the
    // last hit left behind. Moving a row changes what currentAfter has to be.
    struct Case {
        const char* what;
        DateTime asked;
        bool found;
        const char* currentAfter;
    };
    // One note per position: 3 May (weekly), 3 May again, 3 May 12:00 missing, 20 May.
    const Case cases[] = {
        {"same day twice: the earlier wins", at(2025, 5, 3), true, "NTE1"},
        {"time of day counts", at(2025, 5, 3, 12), false, "NTE1"},
        {"recurrence plays no part", at(2025, 5, 10), false, "NTE1"},
        {"the last note", at(2025, 5, 20, 6, 30), true, "NTE3"},
        {"a miss keeps the last hit", at(2025, 6, 1), false, "NTE3"},
    };
    Notes c;
    // A weekly note of 3 May also falls on 10 May, yet the lookup compares the stored date alone
    // and finds nothing there.
    c.Add(1, at(2025, 5, 3), QStringLiteral("weekly"), eANoteEveryWeek);
    c.Add(2, at(2025, 5, 3), QStringLiteral("again"), eOneNote);
    c.Add(3, at(2025, 5, 20, 6, 30), QStringLiteral("later"), eOneNote);
    for (const Case& k : cases) {
        EXPECT_EQ(c.NoteByDate(k.asked), k.found) << k.what;
        EXPECT_EQ(c.CurrentKey(), QLatin1String(k.currentAfter)) << k.what;
        // On a miss the current key still names an earlier hit, so its date is compared with the
        // asked one after a hit only.
        if (k.found) {
            EXPECT_EQ(c.Item(c.CurrentKey())->NoteDate(), k.asked) << k.what;
        }
    }
    EXPECT_EQ(c.Item(c.CurrentKey())->NoteMessage(), QStringLiteral("later"));
}

TEST(Notes, noteByDate_onNoMatchKeepsNone)
{
    // Without an earlier hit a miss has nothing to keep, so the key is still the initial "NONE",
    // in an empty collection as in a filled one.
    Notes empty;
    EXPECT_FALSE(empty.NoteByDate(at(2025, 5, 3)));
    EXPECT_EQ(empty.CurrentKey(), QStringLiteral("NONE"));

    Notes c;
    c.Add(1, at(2025, 5, 3), {}, eOneNote);
    EXPECT_FALSE(c.NoteByDate(at(2025, 5, 4)));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
}

TEST(Notes, noteByDate_makesCurrentTheKeyTheNoteIsFiledUnder)
{
    Notes c;
    auto n = c.Add(1, at(2025, 5, 3), QStringLiteral("renumbered"), eOneNote);
    // A lookup that rebuilt the key from NoteID would set "NTE77", which is not filed, and the
    // Item call below would fail.
    n->setNoteID(77); // changed after filing: the note is still filed under NTE1
    ASSERT_TRUE(c.NoteByDate(at(2025, 5, 3)));
    EXPECT_EQ(c.Item(c.CurrentKey()), n);
}

TEST(Notes, missesPassTheStoreErrorOnAndCurrentKeyProbes)
{
    Notes c;
    c.Add(1, at(2025, 5, 3), {}, eOneNote);
    // Unlike Alarms.Item, these misses do not arrive as errElementNotFound. The test asks for some
    // other error and leaves its number open.
    for (const IndexKey& miss : {IndexKey(0), IndexKey(2), IndexKey("NTE2")}) {
        const int n = errorOf([&] { c.Item(miss); }).number;
        EXPECT_NE(n, 0);
        EXPECT_NE(n, errElementNotFound);
        EXPECT_NE(errorOf([&] { c.Remove(miss); }).number, 0);
    }
    // An unknown key is ignored without an error, so the key before it stays.
    c.setCurrentKey(QStringLiteral("NTE2"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
    c.setCurrentKey(QStringLiteral("nte1"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("nte1"));
    c.Remove(QStringLiteral("NTE1"));
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("nte1"));
}

// ---- Off dates ----

TEST(OffDates, add_storesEveryFieldAndMissesPassTheStoreErrorOn)
{
    OffDates c;
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
    QString key;
    // The device is named by an ID and a type together; the recurrence is a plain number here, not
    // an enumeration value as it is for notes.
    auto o = c.Add(123456, 9, eControllerType, at(2025, 12, 25), QStringLiteral("holiday"), 3, &key);
    EXPECT_EQ(key, QStringLiteral("OFF123456"));
    EXPECT_EQ(c.Item(1), o);
    EXPECT_EQ(o->OffDateID(), 123456);
    EXPECT_EQ(o->DeviceID(), 9);
    EXPECT_EQ(o->DeviceType(), eControllerType);
    EXPECT_EQ(o->OffDateDate(), at(2025, 12, 25));
    EXPECT_EQ(o->Note(), QStringLiteral("holiday"));
    EXPECT_EQ(o->Recurrence(), 3);
    EXPECT_EQ(c.ObjectsAsXML(), QString());

    // A different device and date do not help: off dates clash on the OffDateID alone.
    EXPECT_EQ(errorOf([&] { c.Add(123456, 1, eSystemType, at(2025, 1, 1), {}, 0); }).number, errDuplicateKey);
    EXPECT_EQ(c.count(), 1);
    const int miss = errorOf([&] { c.Item("OFF1"); }).number;
    EXPECT_NE(miss, 0);
    EXPECT_NE(miss, errElementNotFound);

    c.setCurrentKey(QStringLiteral("off123456"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("off123456"));
    // "NONE" is looked up like other texts, and nothing is filed under it, so it cannot be used to
    // reset the current key.
    c.setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("off123456"));
}
