/*
 * Fixes the integer codes that the rest of the library uses for tables, devices, schedules, alarms
 * and units. Unscoped enumerations over int convert to a plain number without a cast, while
 * turning a number into one needs a cast that checks nothing. Their names all share the zam
 * namespace, so a new enumerator must not repeat a name from another list.
 */
#pragma once

// The enumerations the library publishes, with their published names and values.
namespace zam {

// Indexes of the root object's per-table ID counters.
enum TableType : int {
    Systems_tt = 1,
    Controllers_tt = 2,
    Sites_tt = 3,
    OffDates_tt = 4,
    Notes_tt = 5,
    Events_tt = 6,
    Alarm_tt = 7,
    WaterWindow_tt = 8,
    Programs_tt = 9,
    Stations_tt = 10,
    RunTimes_tt = 11,
    StartTimes_tt = 12,
};

enum EnumControllerType : int {
    eNoController = 0,
    eDaxController = 1,
    eVoskController = 2,
    eKelvoController = 3,
    eOtherController = 4,
    eJebCommand = 5,
};

enum EnumCommType : int { eHardwireComm = 0, eModemComm = 1 };

enum SyncCMDType : int {
    CMDStandard = 0,
    CMDFullSync = 1,
    CMDDateAndTime = 2,
    CMDStopStations = 3,
    CMDControllerOff = 4,
    CMDControllerOn = 5,
};

// Period values in hours as published; the stored cSystem.SyncPeriod is an index 0 to 7 instead.
enum EnumSyncPeriod : int {
    // Gaps make a cast from the stored index wrong: index 5 matches no enumerator here, since 4
    // hours is followed by 6.
    eNeverSync = 0,
    eSyncEveryHour = 1,
    eSyncEvery2Hours = 2,
    eSyncEvery3Hours = 3,
    eSyncEvery4Hours = 4,
    eSyncEvery6Hours = 6,
    eSyncEvery8Hours = 8,
    eSyncEvery12Hours = 12,
    eSyncEveryDay = 24,
    eSyncEveryWeek = 168,
};

enum ScheduleTypes_ZAM : int { Weekday_st = 0, odd_st = 1, even_st = 2, interval_st = 3 };

enum EnumDayNames : int {
    // Qt's dayOfWeek runs from Monday 1 to Sunday 7, so its value modulo 7 gives these day codes.
    eSunday = 0,
    eMonday = 1,
    eTuesday = 2,
    eWednesday = 3,
    eThursday = 4,
    eFriday = 5,
    eSaturday = 6,
    eEvenDay = 7,
    eOddDay = 8,
    eIntervalDay = 9,
    eNeverDay = 90,
};

// Not interchangeable with EnumNoteRecurrence, which has no daily entry: monthly is 3 here and 2
// there.
enum RepeatType : int { once = 0, daily = 1, weekly = 2, monthly = 3, anually = 4 };

enum EnumNoteRecurrence : int { eOneNote = 0, eANoteEveryWeek = 1, eANoteEveryMonth = 2, eANoteEveryYear = 3 };

enum EnumSensorType : int {
    eNoSensor = 0,
    eRainSensor = 1,
    eFreezeSensor = 2,
    eWindSensor = 3,
    eWeatherSensor = 4,
    eFlowSensor = 5,
};

enum EnumSensorResp : int { eIgnoreResp = 0, eReportResp = 1, eLocalResp = 2, eGlobalResp = 3 };

enum EnumAlarmType : int {
    eNoAlarm = 0,
    eAlarmSens1 = 1,
    eAlarmSens2 = 2,
    eAlarmSens3 = 3,
    eAlarmIFFailure = 4,
    eAlarmHubFailure = 5,
    eAlarmStartIF = 6,
    eAlarmStartHub = 7,
    eAlarmHubInterference = 8,
};

// Counts from 0, whereas a history row's ProgramLocalID counts from 1: program B is 1 here and 2
// there.
enum EnumProgramNumber : int { eProgramA = 0, eProgramB = 1, eProgramC = 2, eProgramD = 3 };

// Stored WaterFlowUnits codes differ from these values: a site's 2 under the gallon setting is
// eGalPerHour, which is 1.
enum EnumFlowUnits : int { eGalPerMin = 0, eGalPerHour = 1, eLTPerMin = 2, eM3PerHour = 3 };

enum EnumModemPort : int {
    eNoModem = 0,
    eCOM1Port = 1,
    eCOM2Port = 2,
    eCOM3Port = 3,
    eCOM4Port = 4,
    eAutoDetectModem = 5,
};

enum EnumMonthNames : int {
    eJanuary = 0,
    eFebruary = 1,
    eMarch = 2,
    eApril = 3,
    eMay = 4,
    eJune = 5,
    eJuly = 6,
    eAugust = 7,
    eSeptember = 8,
    eOctober = 9,
    eNovember = 10,
    eDecember = 11,
};

enum EnumDeviceType : int {
    eSystemType = 0,
    eLocationType = 1,
    eControllerType = 2,
    eStationType = 3,
    eProgramType = 4,
    eAlarmType = 5,
};

enum EnumWaterWindowType : int { NonWater_wwt = 0, Water_wwt = 1, NoWindow_wwt = 255 };

enum EnumWWType : int { eOffWindow = 0, eOnWindow = 1 };

// Interval is 2 here but 3 in ScheduleTypes_ZAM.
enum EnumWaterDay : int { eWeekday = 0, eEveryOtherDay = 1, eInterval = 2 };

} // namespace zam
