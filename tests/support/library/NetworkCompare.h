/*
 * Walks two networks in step and reports differing values through GoogleTest. expectSameNetwork
 * checks the root's own values, then its sites, its controllers with their nested collections, the
 * off dates, the notes and the ID counters; it hands the non-water windows of the system, sites
 * and controllers to expectSameWindows. Items are paired by position, so both networks must hold
 * them in the same order, and item numbers start at 1. A differing value lets the comparison go
 * on, while a differing count ends the function that found it.
 */
#pragma once

// Field-by-field comparison of two networks, for every property the database keeps.
#include "NetworkFixture.h"

#include <gtest/gtest.h>

namespace zamfixture {

// Either pointer may be null. The text in `where` names the owner of the windows and opens each
// message. The return type has to stay void, because the fatal ASSERT macros return from the
// function without a value.
inline void expectSameWindows(const std::shared_ptr<NonWaterWindows>& a, const std::shared_ptr<NonWaterWindows>& b,
                              const QString& where)
{
    // A missing collection counts as an empty one, so null against empty passes, while null
    // against one window fails at the count check. With a count of 0 the loop never runs, so a
    // null pointer is not dereferenced.
    const qint32 na = a ? a->count() : 0;
    const qint32 nb = b ? b->count() : 0;
    // Has to come before the loop, which runs to `na` and would otherwise ask b for windows it
    // does not hold. On a mismatch only this helper returns; the caller goes on with its next
    // check.
    ASSERT_EQ(na, nb) << where.toStdString();
    for (qint32 i = 1; i <= na; ++i) {
        const auto x = a->Item(i);
        const auto y = b->Item(i);
        // For the second window of controller 3 this gives "controller 3 window 2".
        const std::string at = (where + QStringLiteral(" window %1").arg(i)).toStdString();
        EXPECT_EQ(x->NonWWID(), y->NonWWID()) << at;
        EXPECT_EQ(x->DeviceID(), y->DeviceID()) << at;
        EXPECT_EQ(x->DeviceType(), y->DeviceType()) << at;
        EXPECT_EQ(x->StartTime(), y->StartTime()) << at;
        EXPECT_EQ(x->EndTime(), y->EndTime()) << at;
        EXPECT_EQ(x->Repeat(), y->Repeat()) << at;
        EXPECT_EQ(x->Note(), y->Note()) << at;
    }
}

// Both networks need their Sites, Controllers, OffDates and Notes set, each controller its
// Stations, Programs and Alarms, and each program its RunTimes and StartTimes, since those
// pointers are used without a null test. Only the window collections may be null.
inline void expectSameNetwork(const cSystem& a, const cSystem& b)
{
    EXPECT_EQ(a.SystemID(), b.SystemID());
    EXPECT_EQ(a.SystemName(), b.SystemName());
    EXPECT_EQ(a.BaseUnitPort(), b.BaseUnitPort());
    EXPECT_EQ(a.ModemPort(), b.ModemPort());
    EXPECT_EQ(a.SyncPeriod(), b.SyncPeriod());
    EXPECT_EQ(a.SyncStartTime(), b.SyncStartTime());
    EXPECT_EQ(a.LastSyncDate(), b.LastSyncDate());
    EXPECT_EQ(a.LastSyncTime(), b.LastSyncTime());
    EXPECT_EQ(a.SpecialistName(), b.SpecialistName());
    EXPECT_EQ(a.SpecialistAccount(), b.SpecialistAccount());
    EXPECT_EQ(a.SpecialistAddress(), b.SpecialistAddress());
    EXPECT_EQ(a.SpecialistPhone(), b.SpecialistPhone());
    EXPECT_EQ(a.SpecialistFax(), b.SpecialistFax());
    EXPECT_EQ(a.SpecialistEmail(), b.SpecialistEmail());
    // EXPECT_EQ compares exactly, with no tolerance. The fixture's 12.75 is 8 + 4 + 0.5 + 0.25,
    // which a float holds without rounding, so a faithful round trip gives the same value.
    EXPECT_EQ(a.WaterCost(), b.WaterCost());
    EXPECT_EQ(a.WaterCostUnitSize(), b.WaterCostUnitSize());
    expectSameWindows(a.NonWaterBlocks(), b.NonWaterBlocks(), QStringLiteral("system"));

    const auto sa = a.Sites();
    const auto sb = b.Sites();
    // A mismatch here ends the whole comparison, so differences in controllers, off dates, notes
    // and counters then go unreported. The loop is bounded by `sa` alone and relies on this check.
    ASSERT_EQ(sa->count(), sb->count());
    for (qint32 i = 1; i <= sa->count(); ++i) {
        const auto x = sa->Item(i);
        const auto y = sb->Item(i);
        // The label uses the position, not an ID, so it still points to the right pair when the
        // IDs themselves differ.
        const std::string at = "site " + std::to_string(i);
        // The key an item is filed under is compared as well as the item: two equal sites stored
        // under different keys fail here.
        EXPECT_EQ(sa->keyAt(i), sb->keyAt(i)) << at;
        EXPECT_EQ(x->sitEID(), y->sitEID()) << at;
        EXPECT_EQ(x->LocalID(), y->LocalID()) << at;
        EXPECT_EQ(x->SystemID(), y->SystemID()) << at;
        EXPECT_EQ(x->SiteName(), y->SiteName()) << at;
        EXPECT_EQ(x->RFID(), y->RFID()) << at;
        EXPECT_EQ(x->Description(), y->Description()) << at;
        EXPECT_EQ(x->WaterFlow(), y->WaterFlow()) << at;
        EXPECT_EQ(x->WaterFlowUnits(), y->WaterFlowUnits()) << at;
        EXPECT_EQ(x->CommType(), y->CommType()) << at;
        EXPECT_EQ(x->PhoneNumber(), y->PhoneNumber()) << at;
        EXPECT_EQ(x->RepairFlag(), y->RepairFlag()) << at;
        EXPECT_EQ(x->DamagedDate(), y->DamagedDate()) << at;
        EXPECT_EQ(x->DamagedTime(), y->DamagedTime()) << at;
        EXPECT_EQ(x->StartFlag(), y->StartFlag()) << at;
        expectSameWindows(x->NonWaterBlocks(), y->NonWaterBlocks(), QString::fromStdString(at));
    }

    const auto ca = a.Controllers();
    const auto cb = b.Controllers();
    ASSERT_EQ(ca->count(), cb->count());
    for (qint32 i = 1; i <= ca->count(); ++i) {
        const auto x = ca->Item(i);
        const auto y = cb->Item(i);
        // The ID is taken from a. If b holds another controller at this position, the messages
        // still name a's.
        const std::string at = "controller " + std::to_string(x->ControllerID());
        EXPECT_EQ(ca->keyAt(i), cb->keyAt(i)) << at;
        EXPECT_EQ(x->ControllerID(), y->ControllerID()) << at;
        EXPECT_EQ(x->LocalID(), y->LocalID()) << at;
        EXPECT_EQ(x->LocationID(), y->LocationID()) << at;
        EXPECT_EQ(x->ControllerName(), y->ControllerName()) << at;
        EXPECT_EQ(x->Desciption(), y->Desciption()) << at;
        EXPECT_EQ(x->ControllerType(), y->ControllerType()) << at;
        EXPECT_EQ(x->NumberOfStations(), y->NumberOfStations()) << at;
        EXPECT_EQ(x->WaterFlowSingle(), y->WaterFlowSingle()) << at;
        EXPECT_EQ(x->WaterFlowUnits(), y->WaterFlowUnits()) << at;
        EXPECT_EQ(x->SeasonAdjust(), y->SeasonAdjust()) << at;
        EXPECT_EQ(x->ValveDelay(), y->ValveDelay()) << at;
        EXPECT_EQ(x->RepairFlag(), y->RepairFlag()) << at;
        EXPECT_EQ(x->DamagedDate(), y->DamagedDate()) << at;
        EXPECT_EQ(x->DamagedTime(), y->DamagedTime()) << at;
        EXPECT_EQ(x->PowerState(), y->PowerState()) << at;
        EXPECT_EQ(x->RainOffDays(), y->RainOffDays()) << at;
        EXPECT_EQ(x->OffDate(), y->OffDate()) << at;
        EXPECT_EQ(x->UpdateDate(), y->UpdateDate()) << at;
        EXPECT_EQ(x->UpdateTime(), y->UpdateTime()) << at;
        EXPECT_EQ(x->KillFlag(), y->KillFlag()) << at;
        EXPECT_EQ(x->ModifiedFlag(), y->ModifiedFlag()) << at;
        EXPECT_EQ(x->NewVoskFlag(), y->NewVoskFlag()) << at;
        // Sensor slots are numbered from 1 up to and including kSensorSlots, the same range the
        // fixture fills.
        for (qint16 n = 1; n <= cController::kSensorSlots; ++n) {
            EXPECT_EQ(x->SensorResponse(n), y->SensorResponse(n)) << at;
            EXPECT_EQ(x->SensorType(n), y->SensorType(n)) << at;
            EXPECT_EQ(x->SensorTriggerDelay(n), y->SensorTriggerDelay(n)) << at;
            EXPECT_EQ(x->SensorShutdownTime(n), y->SensorShutdownTime(n)) << at;
        }

        const auto stA = x->Stations();
        const auto stB = y->Stations();
        // This leaves expectSameNetwork altogether, not just this controller, so later controllers
        // are not compared after a count mismatch.
        ASSERT_EQ(stA->count(), stB->count()) << at;
        for (qint32 j = 1; j <= stA->count(); ++j) {
            const auto p = stA->Item(j);
            const auto q = stB->Item(j);
            // Messages for stations name only the controller; which station differs has to be read
            // from the printed values.
            EXPECT_EQ(p->StationID(), q->StationID()) << at;
            EXPECT_EQ(p->LocalID(), q->LocalID()) << at;
            EXPECT_EQ(p->ControllerID(), q->ControllerID()) << at;
            EXPECT_EQ(p->StationName(), q->StationName()) << at;
            EXPECT_EQ(p->WaterFlow(), q->WaterFlow()) << at;
            EXPECT_EQ(p->WaterFlowUnits(), q->WaterFlowUnits()) << at;
            EXPECT_EQ(p->MasterValve(), q->MasterValve()) << at;
            EXPECT_EQ(p->CycleTime(), q->CycleTime()) << at;
            EXPECT_EQ(p->SoakTime(), q->SoakTime()) << at;
            EXPECT_EQ(p->ActiveFlag(), q->ActiveFlag()) << at;
            EXPECT_EQ(p->ModifiedFlag(), q->ModifiedFlag()) << at;
        }

        const auto prA = x->Programs();
        const auto prB = y->Programs();
        ASSERT_EQ(prA->count(), prB->count()) << at;
        for (qint32 j = 1; j <= prA->count(); ++j) {
            const auto p = prA->Item(j);
            const auto q = prB->Item(j);
            // Adds the program to the controller's label, for example "controller 3 program 9",
            // which is the first program of the third controller in a network of default size.
            const std::string pat = at + " program " + std::to_string(p->ProgramID());
            EXPECT_EQ(p->ProgramID(), q->ProgramID()) << pat;
            EXPECT_EQ(p->LocalID(), q->LocalID()) << pat;
            EXPECT_EQ(p->ControllerID(), q->ControllerID()) << pat;
            EXPECT_EQ(p->Weekday_p(), q->Weekday_p()) << pat;
            EXPECT_EQ(p->EveryOtherDay(), q->EveryOtherDay()) << pat;
            EXPECT_EQ(p->Interval(), q->Interval()) << pat;
            EXPECT_EQ(p->Sunday(), q->Sunday()) << pat;
            EXPECT_EQ(p->Monday(), q->Monday()) << pat;
            EXPECT_EQ(p->Tuesday(), q->Tuesday()) << pat;
            EXPECT_EQ(p->Wednesday(), q->Wednesday()) << pat;
            EXPECT_EQ(p->Thursday(), q->Thursday()) << pat;
            EXPECT_EQ(p->Friday(), q->Friday()) << pat;
            EXPECT_EQ(p->Saturday(), q->Saturday()) << pat;
            EXPECT_EQ(p->Odd(), q->Odd()) << pat;
            EXPECT_EQ(p->Even(), q->Even()) << pat;
            EXPECT_EQ(p->IntervalDays(), q->IntervalDays()) << pat;
            EXPECT_EQ(p->FirstDate(), q->FirstDate()) << pat;
            EXPECT_EQ(p->ModifiedFlag(), q->ModifiedFlag()) << pat;

            // Of a program's collections, only the run times and start times are compared. Its
            // events take no part, so two programs that differ in their events alone pass.
            const auto rA = p->RunTimes();
            const auto rB = q->RunTimes();
            ASSERT_EQ(rA->count(), rB->count()) << pat;
            for (qint32 k = 1; k <= rA->count(); ++k) {
                EXPECT_EQ(rA->Item(k)->RunTimeID(), rB->Item(k)->RunTimeID()) << pat;
                EXPECT_EQ(rA->Item(k)->LocalID(), rB->Item(k)->LocalID()) << pat;
                // The parent ID is checked against the other network's value, not against the
                // program that encloses the item.
                EXPECT_EQ(rA->Item(k)->ProgramID(), rB->Item(k)->ProgramID()) << pat;
                EXPECT_EQ(rA->Item(k)->RunTime(), rB->Item(k)->RunTime()) << pat;
                EXPECT_EQ(rA->Item(k)->ModifiedFlag(), rB->Item(k)->ModifiedFlag()) << pat;
            }
            const auto tA = p->StartTimes();
            const auto tB = q->StartTimes();
            ASSERT_EQ(tA->count(), tB->count()) << pat;
            for (qint32 k = 1; k <= tA->count(); ++k) {
                EXPECT_EQ(tA->Item(k)->StartTimeID(), tB->Item(k)->StartTimeID()) << pat;
                EXPECT_EQ(tA->Item(k)->LocalID(), tB->Item(k)->LocalID()) << pat;
                EXPECT_EQ(tA->Item(k)->ProgramID(), tB->Item(k)->ProgramID()) << pat;
                // The fixture supplies start times as text, so the wording counts too: the same
                // time written in another format is a difference. That is why the fixture builds
                // them with startText.
                EXPECT_EQ(tA->Item(k)->StartTime(), tB->Item(k)->StartTime()) << pat;
                EXPECT_EQ(tA->Item(k)->ModifiedFlag(), tB->Item(k)->ModifiedFlag()) << pat;
            }
        }

        const auto alA = x->Alarms();
        const auto alB = y->Alarms();
        ASSERT_EQ(alA->count(), alB->count()) << at;
        for (qint32 j = 1; j <= alA->count(); ++j) {
            const auto p = alA->Item(j);
            const auto q = alB->Item(j);
            EXPECT_EQ(p->AlarmID(), q->AlarmID()) << at;
            EXPECT_EQ(p->LocalID(), q->LocalID()) << at;
            EXPECT_EQ(p->ControllerID(), q->ControllerID()) << at;
            EXPECT_EQ(p->AlarmType(), q->AlarmType()) << at;
            EXPECT_EQ(p->AlarmDate(), q->AlarmDate()) << at;
            EXPECT_EQ(p->StartTime(), q->StartTime()) << at;
            EXPECT_EQ(p->Duration(), q->Duration()) << at;
            EXPECT_EQ(p->CompleteFlag(), q->CompleteFlag()) << at;
            EXPECT_EQ(p->NotReadFlag(), q->NotReadFlag()) << at;
        }
        // Called even when both sides have no windows; the helper copes with null. A count
        // mismatch inside it does not stop the remaining controllers from being compared.
        expectSameWindows(x->NonWaterBlocks(), y->NonWaterBlocks(), QString::fromStdString(at));
    }

    // Off dates of the system, the sites and the controllers share this one collection, so their
    // mixed order matters. In a default network it is system, site 1, controller 1, site 2,
    // controller 3.
    const auto oa = a.OffDates();
    const auto ob = b.OffDates();
    ASSERT_EQ(oa->count(), ob->count());
    for (qint32 i = 1; i <= oa->count(); ++i) {
        EXPECT_EQ(oa->Item(i)->OffDateID(), ob->Item(i)->OffDateID());
        EXPECT_EQ(oa->Item(i)->DeviceID(), ob->Item(i)->DeviceID());
        EXPECT_EQ(oa->Item(i)->DeviceType(), ob->Item(i)->DeviceType());
        EXPECT_EQ(oa->Item(i)->OffDateDate(), ob->Item(i)->OffDateDate());
        EXPECT_EQ(oa->Item(i)->Note(), ob->Item(i)->Note());
        EXPECT_EQ(oa->Item(i)->Recurrence(), ob->Item(i)->Recurrence());
    }
    const auto na = a.Notes();
    const auto nb = b.Notes();
    ASSERT_EQ(na->count(), nb->count());
    for (qint32 i = 1; i <= na->count(); ++i) {
        EXPECT_EQ(na->Item(i)->NoteID(), nb->Item(i)->NoteID());
        // The fixture's first note is dated 9:30 in the morning, so losing the time of day shows
        // up here; the second note has no time part to lose.
        EXPECT_EQ(na->Item(i)->NoteDate(), nb->Item(i)->NoteDate());
        EXPECT_EQ(na->Item(i)->NoteMessage(), nb->Item(i)->NoteMessage());
        EXPECT_EQ(na->Item(i)->Recurrence(), nb->Item(i)->Recurrence());
    }
    // Steps through the table constants by number, so it covers just the counters whose constants
    // lie from Systems_tt to StartTimes_tt. A table numbered outside that range is not compared.
    for (int t = Systems_tt; t <= StartTimes_tt; ++t) EXPECT_EQ(a.NextID(t), b.NextID(t)) << "counter " << t;
}

} // namespace zamfixture
