#pragma once

#include "zamplatform/DateTime.h"

#include <QString>
#include <optional>

namespace zam {
class cSystem;
class Sites;
} // namespace zam

namespace zamo {

class TextProvider;

// The shared value-to-text lookups and small helpers, so that a value reads the same on every
// screen, list, report and log. Texts come from the provider at each call; controller-model and
// sensor names are the same words in every language; weekday names are words of the language
// setting. A value outside a lookup's list raises error 9 (subscript out of range), except where
// said.
namespace GlobalValues {

// Repeat of a non-water window 0-4; no value outside.
std::optional<QString> GetRepeatTypeName(const TextProvider& texts, int value);
// A non-water window's start or end as the Scheduling tab lists it and every printout repeats it: the
// time in the program's short time format ("hh:mm AM/PM", "H:mm", "HH:mm"; empty: the regional short
// time), without seconds, a blank and the short date; a weekly window's begins with the weekday's full
// name and a blank.
QString WindowTimeText(zam::DateTime t, bool weekly, const QString& shortTimeFormat);
QString GetControllerTypeName(int value);
QString GetCommTypeName(const TextProvider& texts, int value);
QString GetSensorTypeName(int value);
// The names above as a list or a report shows them: the fixed model and product names, and for no
// model or no sensor (0) the word "None" of the program's language agreeing with "model" (text 2250:
// "Keines", "Nessuno"; text 444 is the port options' none, whose noun has another gender there).
QString ControllerTypeCaption(const TextProvider& texts, int value);
// Whether a station opens the master valve, in the words the Scheduling tab shows and every printout
// repeats (texts 1534 and 1533: "On" and "Off" in English, "Oui" and "Non" in French).
QString MasterValveText(const TextProvider& texts, bool on);
QString SensorTypeCaption(const TextProvider& texts, int value);
// Sensor response as stored in cController.SensorResponse: 0 report only, 1 shut down the
// controller, 2 shut down the site.
QString GetAlarmActionName(const TextProvider& texts, int value);
// The sensor type's name and " - " for a sensor alarm (codes 1-3 and 129-131) of the controller
// under the key, else "". Raises the collection's error for a key that is not there.
QString GetAlarmSensorPrefix(const zam::cSystem& system, int alarmCode, const QString& controllerKey);
QString GetProgramName(const TextProvider& texts, int value);
QString GetFlowUnitName(const TextProvider& texts, int value);
QString GetWaterDayTypeName(const TextProvider& texts, int value);
QString GetRecurrenceName(const TextProvider& texts, int value);
// 0-6 Sunday to Saturday, 7 even, 8 odd, 9 interval, 10 never, in the language of the setting; ""
// for a language outside 0-4.
QString GetWeekdayName(int languageSetting, int index);
// Never fails: codes outside the known ranges read text 1044.
QString GetAlarmCodeText(const TextProvider& texts, int alarmCode);
// Never fails: an index outside 0-7 reads text 661 "Error".
QString GetSyncPeriodName(const TextProvider& texts, int index);
int GetSyncPeriodMinutes(int index);
// One pass over the sites in collection order: the counter from 1 goes up at each site whose
// LocalID equals it. With the sites in ascending order, the lowest number not in use.
qint16 NextSiteLocal(const zam::Sites& sites);
// Days of the date's month; a zero date is first replaced by today (in the caller's variable too).
qint16 DaysInMonth(zam::DateTime& date, zam::DateTime today);
// "00" to "09" for 0 to 9; any other number as it stands.
QString FormatID2(qint32 number);

} // namespace GlobalValues

// A device's label in report rows, boxes, progress messages and logs: "(", its number within its
// parent as FormatID2 writes it, ") " and its name; site 3 named North Field is "(03) North Field".
QString deviceLabel(qint64 localID, const QString& name);

} // namespace zamo
