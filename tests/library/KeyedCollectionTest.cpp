#include "zamcore/KeyedCollection.h"
#include "TestErrors.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace zam;
using zamtest::errorOf;

namespace {
struct Thing {
    qint32 id;
};

// A collection configured as the model's collections are: by class name, miss behaviour and whether
// "NONE" is accepted without a probe.
class Things : public KeyedCollection<Thing> {
public:
    Things(const QString& name, ItemMiss miss, bool none) : KeyedCollection<Thing>({name, miss, none}) {}
    Ptr Add(qint32 id, QString* sKey = nullptr)
    {
        const QString key = makeKey(QStringLiteral("STA"), id);
        if (sKey) *sKey = key;
        auto t = std::make_shared<Thing>(Thing{id});
        addWithKey(key, t);
        return t;
    }
    // Files under any text, or under a tag and a number without its text.
    void AddKey(const QString& key, qint32 id) { addWithKey(key, std::make_shared<Thing>(Thing{id})); }
    void AddTagged(qint64 number, qint32 id) { addWithKey("Eve", number, std::make_shared<Thing>(Thing{id})); }
};

} // namespace

TEST(KeyedCollection, newCollection_isEmptyWithNoCurrentItem)
{
    Things c(QStringLiteral("Stations"), ItemMiss::StoreError, false);
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
    EXPECT_EQ(c.NextID(), 0);
    c.setNextID(42);
    EXPECT_EQ(c.NextID(), 42);
}

TEST(KeyedCollection, keysArePositionsAndCaseBlind)
{
    Things c(QStringLiteral("Stations"), ItemMiss::StoreError, false);
    QString key;
    c.Add(12, &key);
    c.Add(-3);
    c.Add(7);
    EXPECT_EQ(key, QStringLiteral("STA12"));
    EXPECT_EQ(c.Item("sta12")->id, 12);
    EXPECT_EQ(c.Item("STA-3")->id, -3);
    EXPECT_EQ(c.Item(1)->id, 12);
    EXPECT_EQ(c.Item(3)->id, 7);
    std::vector<qint32> order;
    for (const auto& t : c) order.push_back(t->id);
    EXPECT_EQ(order, (std::vector<qint32>{12, -3, 7}));

    c.Remove("Sta-3"); // removing closes the gap
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(c.Item(2)->id, 7);
    c.Remove(1);
    EXPECT_EQ(c.Item(1)->id, 7);
}

TEST(KeyedCollection, duplicateKey_raises457AndLeavesCountUnchanged)
{
    Things c(QStringLiteral("Stations"), ItemMiss::StoreError, false);
    c.Add(5);
    QString key;
    EXPECT_EQ(errorOf([&] { c.Add(5, &key); }), 457);
    EXPECT_EQ(key, QStringLiteral("STA5"));
    EXPECT_EQ(c.count(), 1);
}

struct MissCase {
    const char* what;
    ItemMiss miss;
    IndexKey arg;
    int number;
    const char* description; // checked only for -1000
};

TEST(KeyedCollection, itemMiss_table)
{
    const MissCase cases[] = {
        {"missing key, -1000", ItemMiss::ElementNotFound, IndexKey("STA99"), -1000,
         "Element 'STA99' not found in collection."},
        {"position 0, -1000", ItemMiss::ElementNotFound, IndexKey(0), -1000, "Element '0' not found in collection."},
        {"position count+1, -1000", ItemMiss::ElementNotFound, IndexKey(3), -1000,
         "Element '3' not found in collection."},
        {"missing key, store", ItemMiss::StoreError, IndexKey("STA99"), 5, nullptr},
        {"position 0, store", ItemMiss::StoreError, IndexKey(0), 9, nullptr},
        {"position count+1, store", ItemMiss::StoreError, IndexKey(3), 9, nullptr},
    };
    for (const auto& mc : cases) {
        Things c(QStringLiteral("RunTimes"), mc.miss, false);
        c.Add(1);
        c.Add(2);
        QString source, description;
        EXPECT_EQ(errorOf([&] { c.Item(mc.arg); }, &source, &description), mc.number) << mc.what;
        if (mc.number == -1000) {
            EXPECT_EQ(source, QStringLiteral("RunTimes.Item [get]")) << mc.what;
            EXPECT_EQ(description, QString::fromLatin1(mc.description)) << mc.what;
        }
        // Remove always passes the store's own error on.
        EXPECT_EQ(errorOf([&] { c.Remove(mc.arg); }), mc.arg.isKey() ? 5 : 9) << mc.what;
        EXPECT_EQ(c.count(), 2);
    }
}

TEST(KeyedCollection, currentKey_rules)
{
    for (bool noneDirect : {false, true}) {
        Things c(QStringLiteral("Stations"), ItemMiss::StoreError, noneDirect);
        c.Add(1);
        c.setCurrentKey(QStringLiteral("1")); // a text is a key, never a position
        EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
        c.setCurrentKey(QStringLiteral("sta1")); // case-blind probe keeps the case given
        EXPECT_EQ(c.CurrentKey(), QStringLiteral("sta1"));
        c.setCurrentKey(QStringLiteral("STA2")); // unknown key: kept silently
        EXPECT_EQ(c.CurrentKey(), QStringLiteral("sta1"));
        c.setCurrentKey(QStringLiteral("NONE")); // only some collections take NONE directly
        EXPECT_EQ(c.CurrentKey(), noneDirect ? QStringLiteral("NONE") : QStringLiteral("sta1"));
        c.setCurrentKey(QStringLiteral("none"));
        EXPECT_EQ(c.CurrentKey(), noneDirect ? QStringLiteral("NONE") : QStringLiteral("sta1"))
            << "NONE is case-sensitive";
    }
}

// Collections of several kinds made one after another, here and on another thread, each keep their
// own class name, miss behaviour and rule for "NONE", and each its own current key.
TEST(KeyedCollection, collectionsOfManyKinds_keepTheirOwnNameRulesAndCurrentKey)
{
    struct Kind {
        QString name;
        ItemMiss miss;
        bool none;
    };
    const Kind kinds[] = {{QStringLiteral("Stations"), ItemMiss::StoreError, false},
                          {QStringLiteral("Sites"), ItemMiss::ElementNotFound, true},
                          {QStringLiteral("Stations"), ItemMiss::ElementNotFound, false},
                          {QStringLiteral("Stations"), ItemMiss::StoreError, true},
                          {QString(), ItemMiss::ElementNotFound, false},
                          {QStringLiteral(""), ItemMiss::ElementNotFound, false}};
    auto check = [&] {
        std::vector<std::unique_ptr<Things>> made;
        for (int round = 0; round < 3; ++round)
            for (const Kind& k : kinds) made.push_back(std::make_unique<Things>(k.name, k.miss, k.none));
        for (size_t i = 0; i < made.size(); ++i) {
            const Kind& k = kinds[i % std::size(kinds)];
            Things& c = *made[i];
            EXPECT_EQ(c.className(), k.name);
            EXPECT_EQ(c.className().isNull(), k.name.isNull());
            QString source;
            EXPECT_EQ(errorOf([&] { c.Item("STA5"); }, &source), k.miss == ItemMiss::ElementNotFound ? -1000 : 5);
            if (k.miss == ItemMiss::ElementNotFound) {
                EXPECT_EQ(source, k.name + QStringLiteral(".Item [get]"));
            }
            c.Add(static_cast<qint32>(i));
            c.setCurrentKey(QStringLiteral("NONE"));
            EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
            c.setCurrentKey(QStringLiteral("sta%1").arg(i));
            c.setCurrentKey(QStringLiteral("NONE"));
            EXPECT_EQ(c.CurrentKey(), k.none ? QStringLiteral("NONE") : QStringLiteral("sta%1").arg(i)) << i;
        }
        for (size_t i = 0; i < made.size(); ++i) {
            if (!kinds[i % std::size(kinds)].none) {
                EXPECT_EQ(made[i]->CurrentKey(), QStringLiteral("sta%1").arg(i));
            }
        }
    };
    check();
    std::thread other(check);
    other.join();

    // An item filed under the text "NONE" is found as any other key.
    Things c(QStringLiteral("Notes"), ItemMiss::StoreError, false);
    c.AddKey(QStringLiteral("NONE"), 1);
    c.setCurrentKey(QStringLiteral("None"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("None"));
    c.setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
}

TEST(KeyedCollection, removingTheCurrentItem_keepsItsKey)
{
    Things c(QStringLiteral("Stations"), ItemMiss::StoreError, false);
    c.Add(4);
    c.setCurrentKey(QStringLiteral("STA4"));
    c.Remove("STA4");
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("STA4"));
    EXPECT_EQ(errorOf([&] { c.Item(c.CurrentKey()); }), 5);
}

TEST(KeyedCollection, largeCollection_findsEveryKeyThroughRemovalsAndGrowth)
{
    // Enough items that the collection keeps an index, then removals and further growth.
    Things c(QStringLiteral("Stations"), ItemMiss::StoreError, false);
    for (qint32 id = 1; id <= 200; ++id) c.Add(id * 7);
    for (qint32 id = 1; id <= 200; ++id) {
        ASSERT_EQ(c.Item(QStringLiteral("sta%1").arg(id * 7))->id, id * 7) << id;
        EXPECT_EQ(c.Item(id)->id, id * 7);
    }
    EXPECT_EQ(errorOf([&] { c.Add(700); }), 457);
    EXPECT_EQ(errorOf([&] { c.Item("STA701"); }), 5);

    for (qint32 id = 2; id <= 200; id += 2) c.Remove(QStringLiteral("STA%1").arg(id * 7));
    EXPECT_EQ(c.count(), 100);
    for (qint32 id = 1; id <= 200; ++id) {
        EXPECT_EQ(c.containsKey(QStringLiteral("Sta%1").arg(id * 7)), id % 2 == 1) << id;
    }
    EXPECT_EQ(c.Item(2)->id, 21);                          // positions closed up
    for (qint32 id = 2; id <= 200; id += 2) c.Add(id * 7); // re-filed at the end
    EXPECT_EQ(c.count(), 200);
    EXPECT_EQ(c.Item(101)->id, 14);
    EXPECT_EQ(c.find(QStringLiteral("sta1400"))->id, 1400);
    c.setCurrentKey(QStringLiteral("sta1393"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("sta1393"));

    // Down to a handful again: found by walking.
    while (c.count() > 3) c.Remove(1);
    EXPECT_EQ(c.Item("STA1386")->id, 1386);
    EXPECT_FALSE(c.containsKey(QStringLiteral("STA7")));
}

// Each size about where a collection starts an index and where its slots widen from 16 to 32 bits
// (and well beyond): every key, tag and number or text, is found at its position, a missing one is
// not, and a removal and a filing afterwards keep every position right.
TEST(KeyedCollection, indexesOfEverySize_findEveryKeyAtItsPosition)
{
    for (const qint32 size : {17, 48, 64, 65, 49151, 49152, 49153, 70000}) {
        SCOPED_TRACE(size);
        Things c(QStringLiteral("Events"), ItemMiss::StoreError, false);
        for (qint32 i = 1; i <= size; ++i) {
            if (i % 1000 == 0)
                c.AddKey(QStringLiteral("text key %1").arg(i), i);
            else
                c.AddTagged(i * 3, i);
        }
        ASSERT_EQ(c.count(), size);
        for (qint32 i = 1; i <= size; ++i) {
            const QString key =
                i % 1000 == 0 ? QStringLiteral("TEXT KEY %1").arg(i) : QStringLiteral("eve%1").arg(i * 3);
            const auto found = c.find(key);
            ASSERT_TRUE(found) << i;
            ASSERT_EQ(found->id, i);
            ASSERT_EQ(c.keyAt(i).compare(key, Qt::CaseInsensitive), 0) << i;
        }
        EXPECT_FALSE(c.containsKey(QStringLiteral("EVE%1").arg(size * 3 + 3)));
        EXPECT_FALSE(c.containsKey(QStringLiteral("EVE1")));
        c.Remove(QStringLiteral("EVE3"));
        c.AddTagged(1, -1);
        ASSERT_EQ(c.count(), size);
        EXPECT_EQ(c.Item(1)->id, 2);
        EXPECT_EQ(c.Item(size)->id, -1);
        EXPECT_EQ(c.findTagged("EVE", 1)->id, -1);
        EXPECT_FALSE(c.containsKey(QStringLiteral("EVE3")));
        for (qint32 i = 2; i <= size; i += 97) {
            const QString key =
                i % 1000 == 0 ? QStringLiteral("text key %1").arg(i) : QStringLiteral("EVE%1").arg(i * 3);
            ASSERT_EQ(c.Item(key)->id, i);
            ASSERT_EQ(c.Item(i - 1)->id, i);
        }
    }
}

// Keys of a tag and a number are kept without their text; every key still reads back as filed and
// is found without regard to letter case, whichever way it is kept, small collection or large.
TEST(KeyedCollection, everyKindOfKey_readsBackAsFiledAndIsFoundInAnyCase)
{
    const QStringList keys{
        QStringLiteral("STA12"),
        QStringLiteral("sta13"),
        QStringLiteral("StA0"),
        QStringLiteral("STA-7"),
        QStringLiteral("STA007"),
        QStringLiteral("STA-0"),
        QStringLiteral("STA+5"),
        QStringLiteral("ST5"),
        QStringLiteral("S1A5"),
        QStringLiteral("STAX"),
        QStringLiteral("STA"),
        QStringLiteral("STA9223372036854775807"),
        QStringLiteral("STA-9223372036854775808"),
        QStringLiteral("STA9223372036854775808"),
        QStringLiteral("STA99999999999999999999"),
        QStringLiteral("ÉTA5"),
        QStringLiteral("key with spaces"),
        QStringLiteral("STA5 "),
    };
    for (const int padding : {0, 80}) {
        Things c(QStringLiteral("Stations"), ItemMiss::StoreError, false);
        for (int i = 0; i < padding; ++i) c.Add(100000 + i);
        for (int i = 0; i < keys.size(); ++i) c.AddKey(keys[i], i);
        ASSERT_EQ(c.count(), padding + keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(c.keyAt(padding + i + 1), keys[i]) << padding;
            EXPECT_EQ(c.Item(keys[i].toLower())->id, i) << keys[i].toStdString();
            EXPECT_EQ(c.Item(keys[i].toUpper())->id, i) << keys[i].toStdString();
            // The same key in other letters is the same key.
            EXPECT_EQ(errorOf([&] { c.AddKey(keys[i].toLower(), -1); }), errDuplicateKey) << keys[i].toStdString();
        }
        // Near misses find nothing.
        for (const char* miss : {"STA1", "STA-07", "STA12 ", "STA00", "STA07"})
            EXPECT_FALSE(c.containsKey(QString::fromLatin1(miss))) << miss;
        // A lookup by tag and number finds what the lookup by its text finds, or nothing as it does.
        const struct {
            const char tag[4];
            qint64 number;
        } tagged[] = {{"STA", 12},
                      {"sta", 13},
                      {"Sta", 0},
                      {"STA", -7},
                      {"STA", 7},
                      {"STA", 5},
                      {"STA", 1},
                      {"STA", std::numeric_limits<qint64>::max()},
                      {"STA", std::numeric_limits<qint64>::min()},
                      {"EVE", 12},
                      {"STA", 100000}};
        for (const auto& t : tagged) {
            const QString text = QString::fromLatin1(t.tag) + QString::number(t.number);
            EXPECT_EQ(c.findTagged(t.tag, t.number), c.find(text)) << text.toStdString();
        }
        c.Remove(QStringLiteral("sta-7"));
        EXPECT_FALSE(c.containsKey(QStringLiteral("STA-7")));
        EXPECT_EQ(c.findTagged("STA", -7), nullptr);
        EXPECT_EQ(c.Item(QStringLiteral("STA007"))->id, 4);
    }
}

TEST(KeyedCollection, aTagAndNumber_isTheSameKeyAsItsText)
{
    Things c(QStringLiteral("Events"), ItemMiss::ElementNotFound, false);
    c.AddTagged(123456, 1);
    c.AddTagged(-3, 2);
    EXPECT_EQ(c.keyAt(1), QStringLiteral("Eve123456"));
    EXPECT_EQ(c.keyAt(2), QStringLiteral("Eve-3"));
    EXPECT_EQ(c.Item(QStringLiteral("EVE123456"))->id, 1);
    EXPECT_EQ(errorOf([&] { c.AddKey(QStringLiteral("eve123456"), 3); }), errDuplicateKey);
    EXPECT_EQ(errorOf([&] { c.AddTagged(-3, 4); }), errDuplicateKey);
    c.AddKey(QStringLiteral("EVE7"), 5);
    EXPECT_EQ(errorOf([&] { c.AddTagged(7, 6); }), errDuplicateKey);
    EXPECT_EQ(c.count(), 3);
}

// Keys kept as their text (not a tag and a number) stay right through removals, clearing and
// filing again, in small collections and indexed ones.
TEST(KeyedCollection, textKeys_throughRemovalsClearingAndFilingAgain)
{
    for (const int padding : {0, 70}) {
        Things c(QStringLiteral("Notes"), ItemMiss::StoreError, false);
        for (int i = 0; i < padding; ++i) c.Add(1000 + i);
        const QStringList keys{QStringLiteral("first key"), QStringLiteral("ÉTA5"), QStringLiteral("STA007"),
                               QStringLiteral("x"), QStringLiteral("last key")};
        for (int i = 0; i < keys.size(); ++i) c.AddKey(keys[i], i);
        c.Remove(QStringLiteral("ÉTA5"));
        c.Remove(padding + 3); // "x"
        EXPECT_EQ(c.count(), padding + 3);
        EXPECT_EQ(c.keyAt(padding + 1), QStringLiteral("first key"));
        EXPECT_EQ(c.keyAt(padding + 2), QStringLiteral("STA007"));
        EXPECT_EQ(c.keyAt(padding + 3), QStringLiteral("last key"));
        EXPECT_EQ(c.Item(QStringLiteral("LAST KEY"))->id, 4);
        EXPECT_FALSE(c.containsKey(QStringLiteral("x")));
        EXPECT_FALSE(c.containsKey(QStringLiteral("éta5")));
        // A removed key can be filed again; one still held cannot.
        c.AddKey(QStringLiteral("X"), 7);
        EXPECT_EQ(c.Item(QStringLiteral("x"))->id, 7);
        EXPECT_EQ(c.keyAt(padding + 4), QStringLiteral("X"));
        EXPECT_EQ(errorOf([&] { c.AddKey(QStringLiteral("FIRST KEY"), 8); }), errDuplicateKey);

        c.clear();
        EXPECT_EQ(c.count(), 0);
        EXPECT_FALSE(c.containsKey(QStringLiteral("first key")));
        c.AddKey(QStringLiteral("first key"), 9);
        c.AddTagged(5, 10);
        EXPECT_EQ(c.keyAt(1), QStringLiteral("first key"));
        EXPECT_EQ(c.keyAt(2), QStringLiteral("Eve5"));
        EXPECT_EQ(c.Item(QStringLiteral("FIRST KEY"))->id, 9);
    }
}

// A key is the same key as another when they are equal without regard to letter case, even where
// Unicode's case folding is what makes them equal ("ſ" folds to "s", the Kelvin sign to "k"): a
// tag-and-number key is found under such a text, and a text filed that way stops it being filed
// again, in small collections and indexed ones.
TEST(KeyedCollection, keysEqualByCaseFolding_areTheSameKey)
{
    for (const int padding : {0, 80}) {
        Things c(QStringLiteral("Stations"), ItemMiss::StoreError, false);
        for (int i = 0; i < padding; ++i) c.Add(100000 + i);
        c.Add(12);
        c.AddTagged(-4, 2);
        EXPECT_EQ(c.Item(QStringLiteral("\u017Fta12"))->id, 12) << padding;
        EXPECT_EQ(c.Item(QStringLiteral("\u017FTA12"))->id, 12) << padding;
        EXPECT_EQ(c.Item(QStringLiteral("eve-4"))->id, 2) << padding;
        EXPECT_FALSE(c.containsKey(QStringLiteral("\u017Fta012")));
        EXPECT_EQ(errorOf([&] { c.AddKey(QStringLiteral("\u017FTA12"), 3); }), errDuplicateKey);

        c.AddKey(QStringLiteral("\u212Aey7"), 4); // Kelvin sign: kept as its text
        EXPECT_EQ(c.Item(QStringLiteral("KEY7"))->id, 4);
        EXPECT_EQ(c.Item(QStringLiteral("key7"))->id, 4);
        EXPECT_EQ(c.keyAt(c.count()), QStringLiteral("\u212Aey7"));
        EXPECT_EQ(errorOf([&] { c.AddKey(QStringLiteral("Key7"), 5); }), errDuplicateKey);
        EXPECT_EQ(c.count(), padding + 3);
    }
}

// A tag-and-number key whose number does not fit in 32 bits is kept as its text: filed either way
// (as a tag and number, or as its text) it reads back, is found by its text in any case and by its
// tag and number, and cannot be filed twice; the numbers at the edges of 32 bits stay tag-and-number
// keys beside it. In small collections and indexed ones.
TEST(KeyedCollection, numbersBeyond32Bits_areTheSameKeysAsTheirText)
{
    const qint64 numbers[] = {qint64(INT32_MAX),
                              qint64(INT32_MAX) + 1,
                              qint64(INT32_MIN),
                              qint64(INT32_MIN) - 1,
                              5000000000LL,
                              std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::min()};
    for (const int padding : {0, 80}) {
        for (const bool byText : {false, true}) {
            Things c(QStringLiteral("Events"), ItemMiss::ElementNotFound, false);
            for (int i = 0; i < padding; ++i) c.Add(100000 + i);
            for (int i = 0; i < 7; ++i) {
                const QString text = QStringLiteral("Eve") + QString::number(numbers[i]);
                if (byText)
                    c.AddKey(text, i);
                else
                    c.AddTagged(numbers[i], i);
            }
            ASSERT_EQ(c.count(), padding + 7);
            for (int i = 0; i < 7; ++i) {
                const QString text = QStringLiteral("Eve") + QString::number(numbers[i]);
                const std::string what = text.toStdString() + (byText ? " by text" : " tagged");
                EXPECT_EQ(c.keyAt(padding + i + 1), text) << what;
                EXPECT_EQ(c.Item(text.toUpper())->id, i) << what;
                ASSERT_NE(c.findTagged("eVE", numbers[i]), nullptr) << what;
                EXPECT_EQ(c.findTagged("eVE", numbers[i])->id, i) << what;
                EXPECT_EQ(errorOf([&] { c.AddKey(text.toLower(), -1); }), errDuplicateKey) << what;
                EXPECT_EQ(errorOf([&] { c.AddTagged(numbers[i], -1); }), errDuplicateKey) << what;
            }
            EXPECT_EQ(c.findTagged("EVE", 4999999999LL), nullptr);
            EXPECT_FALSE(c.containsKey(QStringLiteral("EVE05000000000")));
            c.Remove(QStringLiteral("EVE5000000000"));
            EXPECT_EQ(c.findTagged("EVE", 5000000000LL), nullptr);
            c.AddTagged(5000000000LL, 9);
            EXPECT_EQ(c.Item(QStringLiteral("eve5000000000"))->id, 9);
            EXPECT_EQ(c.count(), padding + 7);
        }
    }
}

// A collection keeps the keys of its first key's tag, written in the same letters, as numbers and
// every other key as its text: keys of both kinds, filed in any order, read back as filed and are
// found in any case at their positions, through removals that close up the positions, growth past
// the room reserved, and clearing (after which the next key's tag is the collection's). In small
// collections and indexed ones; the items come back in position order.
TEST(KeyedCollection, keysOfTheCollectionsTagAndOthers_stayAtTheirPositions)
{
    for (const int count : {6, 100}) {
        Things c(QStringLiteral("Stations"), ItemMiss::StoreError, false);
        c.reserve(4);
        QStringList keys;
        for (int i = 0; i < count; ++i) {
            // Every third key in other letters or under another tag, the rest under "StA".
            const QString key = i % 3 == 1   ? QStringLiteral("STA%1").arg(i)
                                : i % 3 == 2 ? QStringLiteral("Run%1").arg(i)
                                             : QStringLiteral("StA%1").arg(i);
            if (i % 6 == 3)
                c.AddTagged(i, i); // "Eve": another tag, filed without its text
            else
                c.AddKey(key, i);
            keys << (i % 6 == 3 ? QStringLiteral("Eve%1").arg(i) : key);
        }
        const auto expectAll = [&](const char* when) {
            ASSERT_EQ(c.count(), keys.size()) << when;
            qint32 position = 1;
            for (const auto& item : c) {
                const QString& key = keys[position - 1];
                EXPECT_EQ(c.keyAt(position), key) << when;
                EXPECT_EQ(c.Item(key.toLower()), item) << when << " " << key.toStdString();
                EXPECT_EQ(c.Item(key.toUpper()), c.Item(position)) << when;
                ++position;
            }
        };
        expectAll("filed");
        EXPECT_EQ(errorOf([&] { c.AddKey(QStringLiteral("sta0"), -1); }), errDuplicateKey);
        EXPECT_EQ(errorOf([&] { c.AddKey(QStringLiteral("run2"), -1); }), errDuplicateKey);
        EXPECT_EQ(errorOf([&] { c.AddTagged(3, -1); }), errDuplicateKey);
        EXPECT_FALSE(c.containsKey(QStringLiteral("STA2")));
        EXPECT_EQ(c.findTagged("STA", 2), nullptr);
        EXPECT_EQ(c.findTagged("sta", 4)->id, 4);
        EXPECT_EQ(c.findTagged("RUN", 5)->id, 5);

        // Removals of both kinds close up the positions.
        for (const int position : {3, 1, 2}) { // "Run2", "StA0", "Eve3"
            c.Remove(position);
            keys.removeAt(position - 1);
        }
        c.Remove(keys.back().toLower());
        keys.removeLast();
        expectAll("after removals");
        EXPECT_FALSE(c.containsKey(QStringLiteral("sta0")));
        EXPECT_FALSE(c.containsKey(QStringLiteral("run2")));
        EXPECT_EQ(c.findTagged("EVE", 3), nullptr);

        c.AddKey(QStringLiteral("sta1000"), 1000); // "sta" is not the collection's "StA"
        keys << QStringLiteral("sta1000");
        c.AddKey(QStringLiteral("StA1001"), 1001);
        keys << QStringLiteral("StA1001");
        expectAll("filed again");

        c.clear();
        c.AddKey(QStringLiteral("Run7"), 7);
        c.AddKey(QStringLiteral("StA7"), 8);
        EXPECT_EQ(c.keyAt(1), QStringLiteral("Run7"));
        EXPECT_EQ(c.keyAt(2), QStringLiteral("StA7"));
        EXPECT_EQ(c.Item(QStringLiteral("RUN7"))->id, 7);
        EXPECT_EQ(c.Item(QStringLiteral("sta7"))->id, 8);
    }
}

// Numbers near the first one filed are kept short; one further away, or below it, and every number
// reads back as filed, is found by its key and not by a key it was never filed under (the short
// form keeps a number's distance from the first, which another number's distance could imitate),
// in a collection walked and in one with an index, through removals.
TEST(KeyedCollection, numbersFarFromTheFirst_areKeptAsFiledAtEverySize)
{
    for (const int size : {8, 100}) {
        Things c(QStringLiteral("RunTimes"), ItemMiss::StoreError, false);
        std::vector<qint32> filed;
        const auto file = [&](qint32 n) {
            c.Add(n);
            filed.push_back(n);
        };
        for (int i = 0; i < size; ++i) file(1000000 + i);
        EXPECT_FALSE(c.containsKey(QStringLiteral("STA%1").arg(1000000 + 65536 + 3))) << size;
        EXPECT_FALSE(c.containsKey(QStringLiteral("STA%1").arg(1000000 - 1))) << size;
        file(1000000 + 65535); // the furthest a short number reaches
        file(1000000 + 65536); // one further
        file(5);               // below the first
        file(-2000000000);
        file(2000000000);
        ASSERT_EQ(c.count(), static_cast<qint32>(filed.size()));
        for (size_t i = 0; i < filed.size(); ++i) {
            EXPECT_EQ(c.keyAt(static_cast<qint32>(i + 1)), QStringLiteral("STA%1").arg(filed[i])) << size << " " << i;
            EXPECT_EQ(c.Item(QStringLiteral("sta%1").arg(filed[i]))->id, filed[i]) << size << " " << i;
        }
        for (const qint32 missing : {1000000 + size, 1000000 + 65537, 6, 0, 1000000 - 1})
            EXPECT_FALSE(c.containsKey(QStringLiteral("STA%1").arg(missing))) << size << " " << missing;
        c.Remove(QStringLiteral("STA5"));
        c.Remove(1);
        EXPECT_EQ(c.Item(1)->id, 1000001);
        EXPECT_EQ(c.Item(QStringLiteral("STA2000000000"))->id, 2000000000);
        EXPECT_FALSE(c.containsKey(QStringLiteral("STA5")));
        EXPECT_EQ(c.count(), static_cast<qint32>(filed.size()) - 2);
    }
}
