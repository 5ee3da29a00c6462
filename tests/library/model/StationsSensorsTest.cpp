/*
 * Exercises the collections of stations and sensors: what Add files, how a record is found again,
 * and which error a refusal gives. Both write the key, a prefix plus a number, into the caller's
 * string and find records by that key or by a position starting at 1. Sensors also stop at four
 * records, a limit that the slot table approaches from several sides. errorOf turns a raised error
 * into its code, with 0 for none, so that refusals can be compared as plain values.
 */
#include "TestEnvironment.h"
#include "TestErrors.h"

#include "zamcore/Enums.h"
#include "zamcore/cSensor.h"
#include "zamcore/cStation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zam;
using zamtest::errorOf;

namespace {

// Callers choose only the ID, which makes the key, and the local ID; the other values are fixed
// because the lookup test does not read them.
Stations::Ptr addStation(Stations& s, qint32 id, qint32 localID)
{
    return s.Add(id, localID, 1, QStringLiteral("Station %1").arg(localID), 0, 0, true, 0, 0, true, false);
}

} // namespace

TEST(StationsTest, add_setsEveryFieldAndTheKey)
{
    Stations stations;
    QString key;
    auto st = stations.Add(12, 3, 7, QStringLiteral("Lawn"), 4.5f, 2, true, 10, 5, true, true, &key);
    EXPECT_EQ(key, QStringLiteral("STA12"));
    EXPECT_EQ(stations.Item("STA12"), st);
    EXPECT_EQ(st->StationID(), 12);
    EXPECT_EQ(st->LocalID(), 3);
    EXPECT_EQ(st->ControllerID(), 7);
    EXPECT_EQ(st->StationName(), QStringLiteral("Lawn"));
    EXPECT_EQ(st->WaterFlow(), 4.5f);
    EXPECT_EQ(st->WaterFlowUnits(), 2);
    EXPECT_TRUE(st->MasterValve());
    EXPECT_EQ(st->CycleTime(), 10);
    EXPECT_EQ(st->SoakTime(), 5);
    EXPECT_TRUE(st->ActiveFlag());
    EXPECT_TRUE(st->ModifiedFlag());

    QString key2;
    // ID 12 is taken although the local ID differs, so the ID alone decides. key2 is filled all
    // the same, and a filled key therefore does not prove that the station was added.
    EXPECT_EQ(errorOf([&] { stations.Add(12, 4, 7, QString(), 0, 0, false, 0, 0, false, false, &key2); }),
              errDuplicateKey);
    EXPECT_EQ(key2, QStringLiteral("STA12"));
    EXPECT_EQ(stations.count(), 1);
    EXPECT_EQ(stations.ObjectsAsXML(), QString());
}

TEST(StationsTest, newStation_isBlank)
{
    cStation st;
    EXPECT_EQ(st.StationID(), 0);
    EXPECT_EQ(st.StationName(), QString());
    EXPECT_EQ(st.WaterFlow(), 0.0f);
    EXPECT_FALSE(st.MasterValve());
    EXPECT_FALSE(st.ActiveFlag());
    EXPECT_FALSE(st.ModifiedFlag());
}

TEST(StationsTest, currentKeyAndMisses)
{
    Stations stations;
    EXPECT_EQ(stations.CurrentKey(), QStringLiteral("NONE"));
    addStation(stations, 12, 1);
    addStation(stations, 13, 2);
    stations.setCurrentKey(QStringLiteral("sta12"));
    EXPECT_EQ(stations.CurrentKey(), QStringLiteral("sta12"));
    // "NONE" is probed like any key: once a station is current the collection keeps one.
    stations.setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(stations.CurrentKey(), QStringLiteral("sta12"));
    stations.setCurrentKey(QStringLiteral("STA99"));
    EXPECT_EQ(stations.CurrentKey(), QStringLiteral("sta12"));

    // A miss is the store's own error, not -1000.
    const int byKey = errorOf([&] { stations.Item("STA99"); });
    EXPECT_NE(byKey, 0);
    EXPECT_NE(byKey, errElementNotFound);
    // Two stations are filed, so position 3 is just past the end, and 0 is below the first
    // position.
    EXPECT_EQ(errorOf([&] { stations.Item(3); }), errSubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { stations.Remove(0); }), errSubscriptOutOfRange);

    // Removing does not renumber the others.
    stations.Remove("STA12");
    EXPECT_EQ(stations.count(), 1);
    // Station 13 has moved up to position 1 but keeps its local ID of 2; a position noted before a
    // removal may point elsewhere afterwards.
    EXPECT_EQ(stations.Item(1)->LocalID(), 2);
}

TEST(SensorsTest, slotRules_table)
{
    struct Case {
        const char* what;
        // Only the last number may be refused. The row 1, 2, 3, 4, 2 breaks both rules at once and
        // shows that the limit wins over the duplicate key.
        std::vector<qint32> numbers; // added in this order
        int errorOnLast;
        qint32 countAfter;
    } cases[] = {
        {"four sensors fit", {1, 2, 3, 4}, 0, 4},
        {"a fifth is refused", {1, 2, 3, 4, 5}, errMaxSensors, 4},
        {"the limit counts sensors, not slot numbers", {7, 9, 11, 13}, 0, 4},
        {"a fifth with a taken number is refused for the limit", {1, 2, 3, 4, 2}, errMaxSensors, 4},
        {"a taken slot", {1, 1}, errDuplicateKey, 1},
    };
    for (const auto& c : cases) {
        Sensors sensors;
        int error = 0;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            QString key;
            QString source, description;
            error = errorOf([&] { sensors.Add(c.numbers[i], eGlobalResp, eRainSensor, 5, 60, &key); }, &source,
                            &description);
            // The key is written whether or not the sensor is filed.
            EXPECT_EQ(key, QStringLiteral("SEN") + QString::number(c.numbers[i])) << c.what;
            if (error == errMaxSensors) {
                EXPECT_EQ(source, QStringLiteral("Sensors.Add"));
                EXPECT_EQ(description, QStringLiteral("Maximum sensors per controller reached."));
            }
            // error is overwritten on every pass, so an early refusal would go unseen unless each
            // Add before the last is checked here.
            if (i + 1 < c.numbers.size()) {
                EXPECT_EQ(error, 0) << c.what;
            }
        }
        EXPECT_EQ(error, c.errorOnLast) << c.what;
        EXPECT_EQ(sensors.count(), c.countAfter) << c.what;
    }
}

TEST(SensorsTest, fieldsAndLookups)
{
    Sensors sensors;
    QString key;
    auto s = sensors.Add(2, eLocalResp, eFlowSensor, 15, 120, &key);
    EXPECT_EQ(key, QStringLiteral("SEN2"));
    EXPECT_EQ(sensors.Item("sen2"), s);
    // Position 1 holds the sensor numbered 2: an integer is a position, and the text key carries
    // the number.
    EXPECT_EQ(sensors.Item(1), s);
    EXPECT_EQ(s->SensorNumber(), 2);
    EXPECT_EQ(s->SensorResponse(), eLocalResp);
    EXPECT_EQ(s->SensorType(), eFlowSensor);
    EXPECT_EQ(s->SensorTriggerDelay(), 15);
    EXPECT_EQ(s->SensorShutdownTime(), 120);
    const int miss = errorOf([&] { sensors.Item("SEN3"); });
    EXPECT_NE(miss, 0);
    EXPECT_NE(miss, errElementNotFound);
    sensors.setCurrentKey(QStringLiteral("SEN2"));
    sensors.setCurrentKey(QStringLiteral("SEN3"));
    EXPECT_EQ(sensors.CurrentKey(), QStringLiteral("SEN2"));
    EXPECT_EQ(sensors.ObjectsAsXML(), QString());

    // After a removal a new sensor fits again.
    for (qint32 n : {1, 3, 4}) sensors.Add(n, 0, 0, 0, 0);
    // Numbers 1 to 4 are now filed, so 5 is refused; once SEN1 is gone three remain and the same
    // call succeeds.
    EXPECT_EQ(errorOf([&] { sensors.Add(5, 0, 0, 0, 0); }), errMaxSensors);
    sensors.Remove("SEN1");
    EXPECT_EQ(errorOf([&] { sensors.Add(5, 0, 0, 0, 0); }), 0);

    cSensor blank;
    EXPECT_EQ(blank.SensorNumber(), 0);
    EXPECT_EQ(blank.SensorType(), 0);
}
