/*
 * Runs the free functions of modThing and compares what they return, what they leave in the global
 * short time format, and which ZamError they throw. The time format rows share that global, so a
 * row that expects no change depends on the rows before it. The registry test writes through the
 * shared settings store and clears it before and after, so its values do not reach other tests.
 * The sort, conversion and station key tests build their own local data.
 */
#include "TestEnvironment.h"

#include "zamcore/KeyedCollection.h"
#include "zamcore/modThing.h"
#include "zamplatform/SettingsStore.h"

#include <gtest/gtest.h>

using namespace zam;

TEST(modThing, timeFormatSetting_table)
{
    // Both 24-hour forms keep their hour digits in the short format ("HH" or "H"), while both
    // 12-hour forms give "hh:mm AM/PM". Dots as separators, a leading "tt" and the empty text are
    // not recognised: the result is empty and the global stays.
    struct Case {
        const char* format;
        const char* result;
        const char* shortFormat; // nullptr: unchanged
    } cases[] = {
        {"HH:mm:ss", "24 Hour", "HH:mm"},
        {"h:mm:ss tt", "12 Hour", "hh:mm AM/PM"},
        {"H.mm.ss", "", nullptr},
        {"H:mm:ss", "24 Hour", "H:mm"},
        {"tt h:mm:ss", "", nullptr},
        {"hh:mm:ss tt", "12 Hour", "hh:mm AM/PM"},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        // Taken before the call because a nullptr row is compared with what the last recognised
        // row set: "H.mm.ss" must still find "hh:mm AM/PM".
        const QString before = gShortTimeFormat();
        EXPECT_EQ(GetTimeFormatSetting(QString::fromLatin1(c.format)), QString::fromLatin1(c.result)) << c.format;
        EXPECT_EQ(gShortTimeFormat(), c.shortFormat ? QString::fromLatin1(c.shortFormat) : before) << c.format;
    }
    // The en_US test locale is a 12-hour one.
    EXPECT_EQ(GetTimeFormatSetting(), QStringLiteral("12 Hour"));
    EXPECT_EQ(gShortTimeFormat(), QStringLiteral("hh:mm AM/PM"));
}

TEST(modThing, readRegistryString_readsOnlyTheProgramsKeys)
{
    zamtest::clearSettings();
    settingsStore()->writeString(QStringLiteral("Settings"), QStringLiteral("WaterFlowSetting"), QStringLiteral("2"));
    // Fifty characters are more than the lookup hands back; the read below gives an empty string,
    // not a shortened text.
    settingsStore()->writeString(QStringLiteral("Settings"), QStringLiteral("Long"), QString(50, QLatin1Char('z')));
    const QString settings = QStringLiteral("Software\\Brevik Ruvirevudi\\Zamo\\Settings");
    EXPECT_EQ(ReadRegistryString(settings, QStringLiteral("WaterFlowSetting")), QStringLiteral("2"));
    EXPECT_EQ(ReadRegistryString(settings, QStringLiteral("Missing")), QString());
    EXPECT_EQ(ReadRegistryString(settings, QStringLiteral("Long")), QString());
    // The value name exists, but under another path, so path and name both have to match.
    EXPECT_EQ(ReadRegistryString(QStringLiteral("Software\\Other\\Settings"), QStringLiteral("WaterFlowSetting")),
              QString());
    EXPECT_EQ(ReadRegistryString(QStringLiteral("Software\\Brevik Ruvirevudi\\Zamo\\Nope"),
                                 QStringLiteral("WaterFlowSetting")),
              QString());
    zamtest::clearSettings();
}

TEST(modThing, quickSort)
{
    std::vector<QVariant> v{3, 1, 2};
    QuickSortVariants(v);
    EXPECT_EQ(v, (std::vector<QVariant>{1, 2, 3}));

    std::vector<QVariant> texts{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")};
    QuickSortVariants(texts);
    // Texts sort by character code: "B" is 66, "a" 97 and "b" 98, so case counts.
    EXPECT_EQ(texts, (std::vector<QVariant>{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));

    std::vector<int> one{5};
    QuickSortVariants(one);
    EXPECT_EQ(one, std::vector<int>{5});
    std::vector<int> none;
    QuickSortVariants(none);
    EXPECT_TRUE(none.empty());

    std::vector<int> many{9, 4, 4, 7, 1, 0, 8, 4, 2};
    // With -2 for both bounds the whole vector is sorted, the three 4s included.
    QuickSortVariants(many, -2, -2);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));

    std::vector<QVariant> mixed{1, QStringLiteral("x")};
    // A number and a text that holds none cannot be ordered. ADD_FAILURE reports a sort that
    // returns without throwing.
    try {
        QuickSortVariants(mixed);
        ADD_FAILURE();
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), 13);
    }
    std::vector<int> small{1, 2};
    // Index 2 is one past the end of two elements.
    EXPECT_THROW(SwapVariants(small, 0, 2), ZamError);
}

TEST(modThing, stringToDbValueAndSecondsToTime)
{
    // A null text turns into the integer 1, while a date text passes through unparsed.
    EXPECT_EQ(StringToDbValue(QString()), QVariant(qint32(1)));
    EXPECT_EQ(StringToDbValue(QStringLiteral("5/3/2004")), QVariant(QStringLiteral("5/3/2004")));

    EXPECT_EQ(SecondsToTime(0), DateTime::fromTimeOfDay(0, 0, 0));
    // 3725 is 1 * 3600 + 2 * 60 + 5.
    EXPECT_EQ(SecondsToTime(3725), DateTime::fromTimeOfDay(1, 2, 5));
    EXPECT_EQ(SecondsToTime(86399), DateTime::fromTimeOfDay(23, 59, 59));
    // 86400 and -5 lie outside the 0 to 86399 seconds of a day and give this fixed date instead of
    // wrapping round.
    EXPECT_EQ(SecondsToTime(86400), DateTime::fromParts(2000, 1, 1));
    EXPECT_EQ(SecondsToTime(-5), DateTime::fromParts(2000, 1, 1));
}

namespace {
struct FakeStation {
    qint32 id, local;
    qint32 StationID() const { return id; }
    qint32 LocalID() const { return local; }
};
} // namespace

TEST(modThing, stationKeyByLocalID)
{
    const std::vector<std::shared_ptr<FakeStation>> stations{std::make_shared<FakeStation>(FakeStation{30, 2}),
                                                             std::make_shared<FakeStation>(FakeStation{31, 1}),
                                                             std::make_shared<FakeStation>(FakeStation{32, 1})};
    // Stations 31 and 32 share local ID 1; the earlier one in the vector wins.
    EXPECT_EQ(StationKeyByLocalID(1, stations), QStringLiteral("STA31"));
    EXPECT_EQ(StationKeyByLocalID(2, stations), QStringLiteral("STA30"));
    try {
        StationKeyByLocalID(9, stations);
        ADD_FAILURE();
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), 448);
        EXPECT_EQ(e.source(), QStringLiteral("modThing.StationKeyByLocalID"));
        EXPECT_EQ(e.description(), QStringLiteral("Named Argument Not Found: [9]."));
    }
}
