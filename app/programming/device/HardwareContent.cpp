/*
 * Works out what the Hardware tab shows and how its fields step, as plain values for a window to
 * put on its controls. layoutHardwareTab picks frames, captions and lists by device level;
 * fillSystemHardware, fillSiteHardware and sensorFill read the current values and turn stored
 * codes into list rows, with -1 for a code the list does not hold. Layouts and fills share
 * flowUnitEntries and commTypeEntries, so their rows agree. The model is only read: stepped and
 * converted values are returned, not stored. Between calls, only TextFieldGate remembers anything,
 * namely which fields were typed in.
 */
#include "HardwareContent.h"
#include "core/ControllerModels.h"

#include "programming/ProgramContent.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"

#include <cmath>

namespace zamo::programming {

namespace {

constexpr int kSecondsPerDay = 86400;
// A quarter of an hour, 900 seconds, which makes 96 steps round the day.
constexpr int kSyncStep = 15 * 60;
constexpr qint32 kManualMinutes = 70; // an interrupt period of 70 minutes means "until reset by hand"

void caption(HardwareLayoutContent& c, const char* control, const QString& text)
{
    c.captions.insert(QString::fromLatin1(control), text);
}

void layoutSystem(HardwareLayoutContent& c, const TextProvider& t)
{
    c.visibleFrames << QStringLiteral("fraDeviceSysInformation") << QStringLiteral("fraDeviceProffInformation")
                    << QStringLiteral("fraHardwareSystemComm") << QStringLiteral("fraVerification");
    caption(c, "fraDeviceSysInformation", t.text(751));
    caption(c, "lblDeviceSysName", t.text(752));
    caption(c, "fraDeviceProffInformation", t.text(542));
    caption(c, "lblDeviceProffName", t.text(261));
    caption(c, "lblDeviceProffEmail", t.text(544));
    caption(c, "lblDeviceProffAddress", t.text(543));
    caption(c, "lblDeviceProffPhone", t.text(546));
    caption(c, "lblDeviceProffFax", t.text(545));
    caption(c, "lblDeviceProffAccount", t.text(753));
    caption(c, "fraHardwareSystemComm", t.text(694));
    caption(c, "fraMurn_ComPort", t.text(535));
    caption(c, "fraModemPort", t.text(529));
    caption(c, "lblSystemSyncStartTime", t.text(264));
    caption(c, "lblSystemSyncPeriod", t.text(754));
    // The port options, Test buttons and verification controls (set with the window).
    const QString ports[] = {t.text(444), t.text(534), t.text(533), t.text(532), t.text(531)};
    // The place in the array is the port number that portOption gives back, 0 to 4, so the order
    // of the texts matters. Both port groups use the same five.
    for (int i = 0; i < 5; ++i) {
        c.captions.insert(QStringLiteral("optMurnPort%1").arg(i), ports[i]);
        c.captions.insert(QStringLiteral("optModemPort%1").arg(i), ports[i]);
    }
    caption(c, "cmdVerifyComPort", t.text(530));
    caption(c, "cmdVerifyModemPort", t.text(530));
    caption(c, "fraVerification", t.text(1065));
    caption(c, "optVerify0", t.text(1066));
    caption(c, "optVerify1", t.text(1067));
    caption(c, "lblDaysToVerify", t.text(1088));
    // What the days box says when the setting is 0 (stored by an earlier version's first start): no
    // day is verified. The box itself takes 1 to 31.
    caption(c, "meDaysToVerify", t.text(1946));
}

// Shared by the site and controller layouts. It sets captions and lists alone and adds no frame to
// visibleFrames.
void layoutSensorFrame(HardwareLayoutContent& c, Level level, const TextProvider& t)
{
    const bool site = level == Level::Site;
    caption(c, "fraHardwareSensor", site ? t.text(761) : t.text(762));
    const QString title = site ? t.text(763) : t.text(764);
    for (int i = 0; i < 3; ++i) {
        c.captions.insert(QStringLiteral("lblSensorConfig%1").arg(i),
                          title + QLatin1Char(' ') + QString::number(i + 1));
        c.captions.insert(QStringLiteral("lblSensorType%1").arg(i), t.text(765));
        c.captions.insert(QStringLiteral("lblSensorResponse%1").arg(i), t.text(766));
        c.captions.insert(QStringLiteral("lblSensorTriggerDelay%1").arg(i), t.text(767));
        c.captions.insert(QStringLiteral("lblSensorShutdownTime%1").arg(i), t.text(768));
    }
    // The entry for type 0 comes first, then types 1 to 5, so a row's index is the sensor type
    // itself; sensorRow relies on this.
    c.sensorTypes << t.text(2250);
    for (int type = 1; type <= 5; ++type) c.sensorTypes << GlobalValues::GetSensorTypeName(type);
    // A site offers responses 0 to 2, a controller 0 and 1. sensorRow tests stored responses
    // against the same counts, so the two must change together.
    for (int response = 0; response < (site ? 3 : 2); ++response)
        c.sensorResponses << GlobalValues::GetAlarmActionName(t, response);
}

void layoutSite(HardwareLayoutContent& c, qint32 siteID, FlowSetting flowSetting, const zam::cSystem& system,
                const TextProvider& t)
{
    c.visibleFrames << QStringLiteral("fraDeviceLocInformation") << QStringLiteral("fraHardwareLocationConfiguration")
                    << QStringLiteral("fraHardwareLocationComm");
    caption(c, "fraDeviceLocInformation", t.text(755));
    caption(c, "lblDeviceLocName", t.text(261));
    caption(c, "lblDeviceLocDescription", t.text(273));
    caption(c, "fraHardwareLocationConfiguration", t.text(756));
    caption(c, "fraHardwareLocationComm", t.text(757));
    caption(c, "lblLocationWaterFlow", t.text(274));
    caption(c, "lblLocationCommType", t.text(275));
    caption(c, "lblLocationPhoneNumber", t.text(276));
    c.unitEntries = flowUnitEntries(flowSetting, t);
    const auto sites = system.Sites();
    const auto site = sites ? sites->findByID(siteID) : nullptr;
    // These choices depend on the site itself; if its ID is not found they stay empty and the rest
    // of the layout is still made.
    if (site) c.commTypes = commTypeEntries(system, *site, t);
    layoutSensorFrame(c, Level::Site, t);
}

void layoutController(HardwareLayoutContent& c, FlowSetting flowSetting, const TextProvider& t)
{
    c.visibleFrames << QStringLiteral("fraHardwareControllerConfiguration") << QStringLiteral("fraHardwareStationInfo");
    caption(c, "fraHardwareControllerConfiguration", t.text(758));
    caption(c, "lblDeviceContName", t.text(261));
    caption(c, "lblDeviceContDescription", t.text(273));
    caption(c, "lblControllerType", t.text(759));
    caption(c, "lblControllerWaterFlow", t.text(274));
    caption(c, "chkControllerVoskVersion", t.text(760));
    // A row is a place in kListedModels, so it must be turned back into a model through that list.
    for (const zam::EnumControllerType model : kListedModels)
        c.controllerModels << GlobalValues::GetControllerTypeName(model);
    c.unitEntries = flowUnitEntries(flowSetting, t);
    caption(c, "fraHardwareStationInfo", t.text(769));
    caption(c, "lblStationNumberOfStations", t.text(770));
    caption(c, "lblStationNumber", t.text(771));
    caption(c, "lblStationName", t.text(551));
    caption(c, "chkStationMasterValve", t.text(772));
    caption(c, "lblStationCycleTime", t.text(981));
    caption(c, "lblStationCycleTimeMinutes", t.text(447));
    caption(c, "lblStationSoakTime", t.text(980));
    caption(c, "lblStationSoakTimeMinutes", t.text(447));
    caption(c, "lblStationWaterFlow", t.text(553));
    layoutSensorFrame(c, Level::Controller, t);
}

} // namespace

// Holds each frame the layouts name in visibleFrames, and the two sensor frames besides. Built on
// the first call and handed out by reference.
const QStringList& hardwareFrames()
{
    static const QStringList frames = {
        QStringLiteral("fraHardwareSystemComm"),   QStringLiteral("fraVerification"),
        QStringLiteral("fraDeviceSysInformation"), QStringLiteral("fraDeviceProffInformation"),
        QStringLiteral("fraDeviceLocInformation"), QStringLiteral("fraHardwareLocationConfiguration"),
        QStringLiteral("fraHardwareLocationComm"), QStringLiteral("fraHardwareControllerConfiguration"),
        QStringLiteral("fraHardwareStationInfo"),  QStringLiteral("fraHardwareSensor"),
        QStringLiteral("fraHardwareSensorCover"),
    };
    return frames;
}

HardwareLayoutContent layoutHardwareTab(DeviceRef device, FlowSetting flowSetting, const zam::cSystem& system,
                                        const TextProvider& texts)
{
    HardwareLayoutContent c;
    // A level without a case, such as Programs, gives empty content. The device's ID matters only
    // for a site.
    switch (device.level) {
    case Level::System: layoutSystem(c, texts); break;
    case Level::Site: layoutSite(c, device.id, flowSetting, system, texts); break;
    case Level::Controller: layoutController(c, flowSetting, texts); break;
    default: break;
    }
    return c;
}

// A row is the unit code less 1. siteUnitChoice takes row 0 as the per-minute unit and row 1 as
// the per-hour one, so swapping the two gallon entries would turn its conversion round.
QStringList flowUnitEntries(FlowSetting flowSetting, const TextProvider& texts)
{
    switch (flowSetting) {
    case FlowSetting::Gallons: return {texts.text(949), texts.text(948)};
    case FlowSetting::Litres: return {texts.text(371)};
    case FlowSetting::CubicMetres: return {texts.text(370)};
    default: return {};
    }
}

// A modem site loses the hardwired choice while some site is hardwired. The scan need not leave
// out the site itself, since a modem site cannot be the hardwired one found. The hardwired site
// keeps both choices.
QStringList commTypeEntries(const zam::cSystem& system, const zam::cSite& site, const TextProvider& texts)
{
    bool hardwired = false;
    for (const auto& s : *system.Sites())
        if (s->CommType() == zam::eHardwireComm) hardwired = true;
    if (site.CommType() == zam::eModemComm && hardwired) return {GlobalValues::GetCommTypeName(texts, zam::eModemComm)};
    // Hardwire stands first because fillSiteHardware uses the stored type as the row in this list.
    return {GlobalValues::GetCommTypeName(texts, zam::eHardwireComm),
            GlobalValues::GetCommTypeName(texts, zam::eModemComm)};
}

// ---- text fields ----------------------------------------------------------------------------------

const std::array<TextFieldRule, 11>& textFieldRules()
{
    // textFieldRule picks a rule by the field's enum value, so the rows must stand in enum order;
    // a new field needs its row at the same place and a larger array.
    static const std::array<TextFieldRule, 11> rules = {{
        {TextField::SystemName, "txtDeviceSysName", 50, true, true, true},
        {TextField::ProffName, "txtDeviceProffName", 50, true, false, false},
        {TextField::ProffAddress, "txtDeviceProffAddress", 50, true, false, false},
        {TextField::ProffEmail, "txtDeviceProffEmail", 50, true, false, false},
        {TextField::ProffAccount, "txtDeviceProffAccount", 10, true, false, false},
        {TextField::ProffPhone, "txtDeviceProffPhone", 20, false, false, false},
        {TextField::ProffFax, "txtDeviceProffFax", 20, false, false, false},
        {TextField::SiteName, "txtDeviceLocName", 50, true, true, true},
        {TextField::SiteDescription, "txtDeviceLocDescriptionMulti", 50, true, true, false},
        {TextField::ControllerName, "txtDeviceContName", 50, true, true, true},
        {TextField::ControllerDescription, "txtDeviceContDescriptionMulti", 50, true, true, false},
    }};
    return rules;
}

const TextFieldRule& textFieldRule(TextField field)
{
    return textFieldRules().at(size_t(field));
}

bool TextFieldGate::keyPress(TextField field, bool enter)
{
    // Any key counts as typing, Enter included, and the mark stays until leave clears it. The
    // result is true for Enter alone.
    m_typed.at(size_t(field)) = true;
    return enter;
}

bool TextFieldGate::leave(TextField field)
{
    // A field without typedFlag commits at each leave; one with it commits only if a key was
    // pressed since the last leave, so tabbing through it commits nothing.
    const bool commit = !textFieldRule(field).typedFlag || m_typed.at(size_t(field));
    // Cleared whatever the decision, so one edit does not commit the field a second time.
    m_typed.at(size_t(field)) = false;
    return commit;
}

// ---- system ---------------------------------------------------------------------------------------

int portOption(qint32 storedPort)
{
    // The options are numbered 0 to 4; another stored value gives -1 and selects none.
    return storedPort >= 0 && storedPort <= 4 ? int(storedPort) : -1;
}

SystemHardwareFill fillSystemHardware(const zam::cSystem& system, const TextProvider& texts, bool admin,
                                      VerifyMode verifyMode, int daysToVerify)
{
    SystemHardwareFill f;
    f.admin = admin;
    f.texts = {{TextField::SystemName, system.SystemName()},          {TextField::ProffName, system.SpecialistName()},
               {TextField::ProffAddress, system.SpecialistAddress()}, {TextField::ProffEmail, system.SpecialistEmail()},
               {TextField::ProffAccount, system.SpecialistAccount()}, {TextField::ProffPhone, system.SpecialistPhone()},
               {TextField::ProffFax, system.SpecialistFax()}};
    f.syncPeriod = system.SyncPeriod();
    f.syncPeriodText = GlobalValues::GetSyncPeriodName(texts, f.syncPeriod);
    // The periods the field steps through, from the first round to it again.
    int period = 0;
    // Uses steppedSyncPeriod itself so the list cannot differ from the field's steps: 0 to 7, then
    // 0 again ends the loop, leaving eight texts whose row is the period's index.
    do f.syncPeriodTexts << GlobalValues::GetSyncPeriodName(texts, period);
    while ((period = steppedSyncPeriod(period, +1)) != 0);
    f.syncStartText = zam::Regional::longTime(system.SyncStartTime().timePart());
    f.murnPort = portOption(system.BaseUnitPort());
    f.modemPort = portOption(system.ModemPort());
    f.verifyOn = verifyMode == VerifyMode::On;
    f.daysToVerify = daysToVerify;
    return f;
}

zam::DateTime steppedSyncStart(zam::DateTime start, int direction)
{
    // From 23:50 a step up gives 85800 + 900 = 86700, less a day 300, so 00:05. The step back
    // gives 300 - 900 = -600; a remainder keeps its sign in C++, so a day is added below to reach
    // 85800 again.
    int seconds = (start.secondsOfDay() + direction * kSyncStep) % kSecondsPerDay;
    if (seconds < 0) seconds += kSecondsPerDay;
    return zam::DateTime::fromDayAndSeconds(0, seconds);
}

int steppedSyncPeriod(int index, int direction)
{
    // The indexes form a ring from 0 to 7. Testing for more than 6 also brings a stored index
    // beyond 7 back to 0 on the way up.
    if (direction > 0) return index > 6 ? 0 : index + 1;
    return index == 0 ? 7 : index - 1;
}

int daysToVerifyFrom(double value)
{
    // Limited before rounding, so the result stays within 1 to 31. Halves go to the even day: 2.5
    // gives 2 and 3.5 gives 4, while 0.4 gives 1.
    if (value > 31) value = 31;
    if (value < 1) value = 1;
    return int(zam::roundHalfEven(value));
}

// ---- site -----------------------------------------------------------------------------------------

SiteHardwareFill fillSiteHardware(const zam::cSystem& system, const zam::cSite& site, const TextProvider& texts,
                                  FlowSetting flowSetting, bool admin)
{
    SiteHardwareFill f;
    f.admin = admin;
    f.texts = {{TextField::SiteName, site.SiteName()}, {TextField::SiteDescription, site.Description()}};
    f.flow = site.WaterFlow();
    f.units = flowUnitEntries(flowSetting, texts);
    // A unit the list does not hold (the setting changed since it was chosen) shows none.
    const qint32 unit = site.WaterFlowUnits();
    // Codes count from 1 and rows from 0: code 2 is row 1 in the gallon list, but -1 in the
    // one-entry litre list.
    f.unitIndex = unit >= 1 && unit <= f.units.size() ? int(unit - 1) : -1;
    f.commTypes = commTypeEntries(system, site, texts);
    const bool modem = site.CommType() == zam::eModemComm;
    // commTypeEntries gives a single entry only for a modem site, so its row is 0 and the stored
    // type cannot serve as the row.
    if (f.commTypes.size() == 1) {
        f.commIndex = 0;
        f.phoneLabelEnabled = true;
    } else {
        f.commIndex = site.CommType() == zam::eHardwireComm || modem ? int(site.CommType()) : -1;
        f.phoneLabelEnabled = modem;
    }
    // The number decides whom the program dials: an administrator's setting.
    f.phoneEnabled = modem && admin;
    f.phoneLabelEnabled = f.phoneLabelEnabled && admin;
    // A hardwired site shows an empty number, whatever is stored for it.
    f.phone = modem ? site.PhoneNumber() : QString();
    return f;
}

UnitChoice siteUnitChoice(qint32 storedUnit, double storedFlow, int chosenIndex, int entries)
{
    UnitChoice choice;
    choice.storedUnit = chosenIndex + 1;
    // The flow is converted only between two units of the list; a stored code outside it does not
    // tell what the flow was measured in. Unit 1 with a flow of 2.5 and row 1 chosen gives unit 2
    // and 150. Otherwise only the unit is returned.
    const bool realChange = entries > 1 && storedUnit >= 1 && storedUnit <= entries && storedUnit != choice.storedUnit;
    if (!realChange) return choice;
    // To the per-hour unit: times 60; back to per minute: divided by 60; ten decimals kept.
    const double converted = chosenIndex != 0 ? storedFlow * 60.0 : storedFlow / 60.0;
    // For example 100 / 60 is kept as 1.6666666667.
    choice.convertedFlow = std::round(converted * 1e10) / 1e10;
    return choice;
}

// ---- sensors --------------------------------------------------------------------------------------

qint32 steppedTriggerDelay(qint32 shown, int step)
{
    // With steps of 1 or -1 from 0, the values form a ring: 0, 20, 40, 60, 80, 120, 140, 160, 300
    // and 0 again.
    qint32 v = shown + 20 * step;
    if (v > 300) v = 0;
    if (v < 0) v = 300;
    // The controller knows no 100, 180 or 280 seconds.
    if (v == 100) v = step > 0 ? 120 : 80;
    // On that ring 180 comes up only when going up from 160, and 280 only when going down from
    // 300, so each jumps to the far side of the gap.
    if (v == 180) v = 300;
    if (v == 280) v = 160;
    return v;
}

qint32 steppedShutdownTime(qint32 stored, int step)
{
    // Steps of 10 suit the values from 20 up; the smaller ones have their own, which gives 0, 2,
    // 5, 10, 20 and on by tens to 70, and the same values on the way down.
    qint32 increment = 10 * step;
    switch (stored) {
    case 0: increment = 2 * step; break;
    case 2: increment = step > 0 ? 3 : -2; break;
    case 5: increment = step > 0 ? 5 : -3; break;
    case 10: increment = step > 0 ? 10 : -5; break;
    default: break;
    }
    qint32 v = stored + increment;
    // The ring closes at both ends: 70 + 10 gives 0, and 0 - 2 gives 70, the by-hand value.
    if (v > kManualMinutes) v = 0;
    if (v < 0) v = kManualMinutes;
    return v;
}

QString shutdownTimeText(qint32 minutes, const TextProvider& texts)
{
    return minutes == kManualMinutes ? texts.text(779) : QString::number(minutes);
}

const zam::cController* siteInterfaceController(const zam::cSystem& system, qint32 siteID)
{
    // The site interface is the controller with number 1 at the site. The result is null if there
    // is none, which sensorFill accepts; the pointer does not own the controller and must not be
    // kept beyond its life.
    for (const auto& c : *system.Controllers())
        if (c->LocationID() == siteID && c->LocalID() == 1) return c.get();
    return nullptr;
}

SensorRowFill sensorRow(const zam::cController& controller, int input, Level level, bool admin,
                        const TextProvider& texts)
{
    SensorRowFill row;
    // Rows count inputs from 0, the controller counts its sensors from 1.
    const qint16 n = qint16(input + 1);
    const int type = controller.SensorType(n);
    const int responses = level == Level::Site ? 3 : 2;
    row.typeEnabled = admin;
    row.typeIndex = type >= 0 && type <= 5 ? type : -1;
    // The tag holds the shutdown time as plain minutes, because the text shown for 70 is words and
    // cannot be read back as a number. It stays "0" where no time applies.
    row.periodTag = QStringLiteral("0");
    if (type != zam::eNoSensor) {
        row.responseEnabled = admin;
        const qint32 response = controller.SensorResponse(n);
        row.responseIndex = response >= 0 && response < responses ? int(response) : -1;
    } else {
        // Shown only: the response a new sensor would get.
        row.responseIndex = level == Level::Site ? 2 : 1;
    }
    // This goes by the order of the enum: types before the wind sensor get no delays, and their
    // delay and period texts are not set.
    if (type >= zam::eWindSensor) {
        row.delaysEnabled = admin;
        row.delayText = QString::number(controller.SensorTriggerDelay(n));
        row.periodTag = QString::number(controller.SensorShutdownTime(n));
        row.periodText = shutdownTimeText(controller.SensorShutdownTime(n), texts);
    }
    return row;
}

// The first case that fits wins. Controller 1 at controller level is covered by a note naming the
// site, since its inputs are set there; without a controller the rows are disabled; otherwise
// three rows are read from it. At a site the controller meant is the one siteInterfaceController
// finds.
SensorFill sensorFill(Level level, const zam::cSite* site, const zam::cController* controller, bool admin,
                      const TextProvider& texts)
{
    SensorFill fill;
    if (level == Level::Controller && controller && controller->LocalID() == 1) {
        fill.cover = true;
        fill.controllerID = controller->ControllerID();
        fill.coverCaption = texts.text(762);
        // The text ends with its own blank in some languages: one blank before the name either way.
        fill.coverNote =
            texts.text(777).trimmed() + QLatin1Char(' ') + (site ? site->SiteName() : QString()) + QLatin1Char('.');
        fill.goCaption = texts.text(778);
        return fill;
    }
    if (!controller) {
        // No site interface on the site: nothing to set, every input empty and disabled.
        for (auto& row : fill.rows) {
            row.titleEnabled = false;
            row.typeEnabled = false;
        }
        return fill;
    }
    fill.controllerID = controller->ControllerID();
    for (int i = 0; i < 3; ++i) fill.rows[size_t(i)] = sensorRow(*controller, i, level, admin, texts);
    return fill;
}

} // namespace zamo::programming
