// The one mapping from a stored flow-unit code to the unit it stands for, by owner and flow-unit
// setting, and back.

#include "zamcore/FlowUnits.h"

#include <gtest/gtest.h>

using namespace zam;

namespace {
// Values passed as the flow-unit setting. The tests also pass 3, -1 and 7, which lie outside this
// set and must yield no unit or an empty list.
constexpr int kGallons = 0, kLitres = 1, kCubicMetres = 2;
constexpr std::optional<EnumFlowUnits> kNone = std::nullopt;
} // namespace

TEST(FlowUnits, storedCodeToUnit_table)
{
    // The owner decides how a code is read. With gallons, code 2 is the second list entry,
    // eGalPerHour, for a site, and code 3 runs past the two entries and gives none. A station
    // reads the same code 3 as eGalPerMin, so an unlisted station code still yields a unit while
    // the setting is known.
    const struct {
        FlowUnitOwner owner;
        int setting;
        qint32 code;
        std::optional<EnumFlowUnits> unit;
    } cases[] = {
        // Sites and controllers: list position + 1, 0 never chosen (the first), beyond the list none.
        {FlowUnitOwner::Site, kGallons, 0, eGalPerMin},
        {FlowUnitOwner::Site, kGallons, 1, eGalPerMin},
        {FlowUnitOwner::Site, kGallons, 2, eGalPerHour},
        {FlowUnitOwner::Site, kGallons, 3, kNone},
        {FlowUnitOwner::Site, kGallons, -1, kNone},
        {FlowUnitOwner::Site, kLitres, 0, eLTPerMin},
        {FlowUnitOwner::Site, kLitres, 1, eLTPerMin},
        {FlowUnitOwner::Site, kLitres, 2, kNone},
        {FlowUnitOwner::Site, kCubicMetres, 1, eM3PerHour},
        {FlowUnitOwner::Site, kCubicMetres, 2, kNone},
        {FlowUnitOwner::Controller, kGallons, 1, eGalPerMin},
        {FlowUnitOwner::Controller, kGallons, 2, eGalPerHour},
        {FlowUnitOwner::Controller, kLitres, 1, eLTPerMin},
        {FlowUnitOwner::Controller, kCubicMetres, 0, eM3PerHour},
        // Stations: their own codes.
        {FlowUnitOwner::Station, kGallons, 0, eGalPerMin},
        {FlowUnitOwner::Station, kGallons, 1, eGalPerMin},
        {FlowUnitOwner::Station, kGallons, 2, eGalPerHour},
        {FlowUnitOwner::Station, kGallons, 3, eGalPerMin},
        {FlowUnitOwner::Station, kLitres, 1, eLTPerMin},
        {FlowUnitOwner::Station, kLitres, 2, eLTPerMin},
        {FlowUnitOwner::Station, kCubicMetres, 0, eM3PerHour},
        {FlowUnitOwner::Station, kCubicMetres, 2, eM3PerHour},
        // A setting the program does not know offers nothing.
        {FlowUnitOwner::Site, 3, 1, kNone},
        {FlowUnitOwner::Station, -1, 1, kNone},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed values tell which row
    // failed, since all rows share one assertion.
    for (const auto& c : cases)
        EXPECT_EQ(FlowUnitOf(c.code, c.owner, c.setting), c.unit)
            << "owner " << int(c.owner) << ", setting " << c.setting << ", code " << c.code;
}

TEST(FlowUnits, unitToStoredCode_andBackForEveryOfferedUnit)
{
    // Order matters here, not just content: sites and controllers store list position + 1, so
    // swapping the two gallon units would change the meaning of codes already stored.
    EXPECT_EQ(FlowUnitsOffered(kGallons), (std::vector<EnumFlowUnits>{eGalPerMin, eGalPerHour}));
    EXPECT_EQ(FlowUnitsOffered(kLitres), (std::vector<EnumFlowUnits>{eLTPerMin}));
    EXPECT_EQ(FlowUnitsOffered(kCubicMetres), (std::vector<EnumFlowUnits>{eM3PerHour}));
    EXPECT_TRUE(FlowUnitsOffered(7).empty());

    // Stations do not follow the position rule: eM3PerHour is written as 1 for a controller but as
    // 0 for a station.
    EXPECT_EQ(FlowUnitCode(eGalPerHour, FlowUnitOwner::Site, kGallons), 2);
    EXPECT_EQ(FlowUnitCode(eM3PerHour, FlowUnitOwner::Controller, kCubicMetres), 1);
    EXPECT_EQ(FlowUnitCode(eGalPerMin, FlowUnitOwner::Station, kGallons), 1);
    EXPECT_EQ(FlowUnitCode(eLTPerMin, FlowUnitOwner::Station, kLitres), 1);
    EXPECT_EQ(FlowUnitCode(eM3PerHour, FlowUnitOwner::Station, kCubicMetres), 0);
    // A unit that the setting does not offer has no code, rather than a default one.
    EXPECT_EQ(FlowUnitCode(eGalPerHour, FlowUnitOwner::Site, kLitres), std::nullopt);

    // The round trip holds from unit to code and back, not from code to code: station codes 0, 1
    // and 3 with gallons all read as eGalPerMin, which is written as 1.
    for (int setting : {kGallons, kLitres, kCubicMetres})
        for (auto owner : {FlowUnitOwner::Site, FlowUnitOwner::Controller, FlowUnitOwner::Station})
            for (EnumFlowUnits unit : FlowUnitsOffered(setting)) {
                const auto code = FlowUnitCode(unit, owner, setting);
                // ASSERT ends the test here if the optional is empty, so the dereference below
                // always has a value.
                ASSERT_TRUE(code);
                EXPECT_EQ(FlowUnitOf(*code, owner, setting), unit) << setting << " " << int(owner);
            }
}

TEST(FlowUnits, perHourUnits)
{
    // The time base goes with the unit, not the setting, as gallons offer one of each kind.
    EXPECT_FALSE(IsPerHour(eGalPerMin));
    EXPECT_TRUE(IsPerHour(eGalPerHour));
    EXPECT_FALSE(IsPerHour(eLTPerMin));
    EXPECT_TRUE(IsPerHour(eM3PerHour));
}
