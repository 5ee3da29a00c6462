#pragma once

// The Hardware tab's rules as plain values: which sub-frames a level shows with their captions and
// fixed lists, what the system, site and sensor panels show of the model, the text fields' commit
// rules and the stepped values. No widgets.

#include "core/DeviceRef.h"
#include "core/FlowSetting.h"
#include "core/TypedEntry.h"
#include "core/VerifyMode.h"

#include "zamcore/ModelFwd.h"
#include "zamplatform/DateTime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>

namespace zamo {

class TextProvider;

namespace programming {

// ---- Layout -------------------------------------------------------------------------------------

// The eleven sub-frames of fraHardwareConfiguration, as the layout hides them (in this order).
const QStringList& hardwareFrames();

struct HardwareLayoutContent {
    QStringList visibleFrames;        // the sub-frames the level shows (the sensor frames are shown by the fill)
    QHash<QString, QString> captions; // control name -> caption, for the frames, labels and buttons of the level
    QStringList unitEntries;          // every flow-unit list of the level
    QStringList commTypes;            // cmbLocationCommType
    QStringList controllerModels;     // cmbControllerType
    QStringList sensorTypes;          // each cmbSensorType: "None" and the five models
    QStringList sensorResponses;      // each cmbSensorResponse: three at site level, two otherwise
};

// flowSetting: the program's flow-unit setting.
HardwareLayoutContent layoutHardwareTab(DeviceRef device, FlowSetting flowSetting, const zam::cSystem& system,
                                        const TextProvider& texts);
// The flow-unit list of a setting: "GPM", "GPH"; "L/min"; "m³/hr"; none for another setting.
QStringList flowUnitEntries(FlowSetting flowSetting, const TextProvider& texts);
// The communication types the site may choose: "Modem" alone for a modem site while another site is
// hardwired (one hardwired site at most), else "Hardwire" and "Modem".
QStringList commTypeEntries(const zam::cSystem& system, const zam::cSite& site, const TextProvider& texts);

// ---- The text fields of the system, site and controller panels ----------------------------------

enum class TextField {
    SystemName,
    ProffName,
    ProffAddress,
    ProffEmail,
    ProffAccount,
    ProffPhone,
    ProffFax,
    SiteName,
    SiteDescription,
    ControllerName,
    ControllerDescription,
};

struct TextFieldRule {
    TextField field;
    const char* control; // the field's control name
    int entryLimit;      // characters the keyboard may enter (0: no limit)
    bool fiftyRule;      // longer texts are cut to 50 characters with a notice
    bool typedFlag;      // leaving commits only after a key press
    bool rebuildsTree;   // a name: the tree and the tabs show it
};

// The family's rules by field, and all of them in the panels' order.
const TextFieldRule& textFieldRule(TextField field);
const std::array<TextFieldRule, 11>& textFieldRules();

// When a field commits: Enter at once, leaving the field when the rule's typed flag allows.
class TextFieldGate {
public:
    // A key press in the field; true when it commits (Enter). Every key sets the typed flag
    // afterwards, Enter included.
    bool keyPress(TextField field, bool enter);
    // The field is left: true when it commits (always without a typed flag, else only after a key
    // press); the flag is cleared.
    bool leave(TextField field);
    bool typed(TextField field) const { return m_typed.at(size_t(field)); }
    void clear() { m_typed.fill(false); }

private:
    std::array<bool, 11> m_typed{};
};

// ---- System panel --------------------------------------------------------------------------------

struct SystemHardwareFill {
    bool admin = false; // ports, Test buttons and synchronization entries enabled
    std::map<TextField, QString> texts;
    int murnPort = -1; // the option to select; -1 selects none (a stored port without an option)
    int modemPort = -1;
    int syncPeriod = 0;
    QString syncPeriodText;
    QStringList syncPeriodTexts; // every period's name: the field keeps room for the widest
    QString syncStartText;
    bool verifyOn = false;
    int daysToVerify = 0;
};

SystemHardwareFill fillSystemHardware(const zam::cSystem& system, const TextProvider& texts, bool admin,
                                      VerifyMode verifyMode, int daysToVerify);
// The option of a stored port: 0 to 4, none above (automatic detection has no option) or below.
int portOption(qint32 storedPort);
// The synchronization start time stepped by a quarter of an hour, the day wrapping round (10:07 steps
// to 10:22, 23:45 up to 00:00).
zam::DateTime steppedSyncStart(zam::DateTime start, int direction);
// The synchronization period index stepped: up past 6 gives 0, down from 0 gives 7, any other index
// by one (a stored 9 steps up to 0).
int steppedSyncPeriod(int index, int direction);
// Days to verify as the entry takes them: above 31 is 31, below 1 is 1, rounded half to even.
int daysToVerifyFrom(double value);

// What the Hardware tab's number entries take when typed: days to verify 1 to 31; flows 0 to 9999,
// a site's kept whole, a controller's or a station's (single precision) to two decimals.
inline constexpr NumberRule kDaysToVerifyRule{1, 31, 0};
inline constexpr NumberRule kSiteFlowRule{0, 9999, 0};
inline constexpr NumberRule kDecimalFlowRule{0, 9999, 2};

// ---- Site panel ----------------------------------------------------------------------------------

struct SiteHardwareFill {
    bool admin = false; // flow, unit, communication type and phone number enabled
    std::map<TextField, QString> texts;
    double flow = 0;
    QStringList units;
    int unitIndex = -1; // -1: no unit selected (none chosen yet, or one the list does not hold)
    QStringList commTypes;
    int commIndex = -1;
    bool phoneEnabled = false;
    bool phoneLabelEnabled = false;
    QString phone;
};

SiteHardwareFill fillSiteHardware(const zam::cSystem& system, const zam::cSite& site, const TextProvider& texts,
                                  FlowSetting flowSetting, bool admin);

// A site's unit choice: the unit list index chosen, against the stored unit. The flow is converted
// by 60 only when the choice moves between the first and the second unit (GPM and GPH); a first
// choice (stored 0), the unit already stored, or a list of one entry store the unit alone.
struct UnitChoice {
    qint32 storedUnit = 0;
    std::optional<double> convertedFlow;
};
UnitChoice siteUnitChoice(qint32 storedUnit, double storedFlow, int chosenIndex, int entries);

// ---- Sensors -------------------------------------------------------------------------------------

// The startup delay and interrupt period stepped; each wraps at both ends of its list (Manual is 70).
qint32 steppedTriggerDelay(qint32 shown, int step);
qint32 steppedShutdownTime(qint32 stored, int step);
// The interrupt period as shown: "Manual" for 70, else the number.
QString shutdownTimeText(qint32 minutes, const TextProvider& texts);

struct SensorRowFill {
    QString title;
    bool titleEnabled = true;
    bool typeEnabled = false;
    int typeIndex = -1;
    bool responseEnabled = false;
    int responseIndex = -1;
    bool delaysEnabled = false;
    QString delayText;  // startup delay shown
    QString periodText; // interrupt period shown
    QString periodTag;  // interrupt period kept as a number
    bool operator==(const SensorRowFill&) const = default;
};

struct SensorFill {
    bool cover = false; // the controller numbered 1 at controller level: the cover frame instead
    QString coverCaption;
    QString coverNote;
    QString goCaption;
    std::array<SensorRowFill, 3> rows;
    qint32 controllerID = 0; // whose inputs are shown (0: none, the frame shows empty and disabled)
};

// The sensor frame at site level (the site interface's controller, numbered 1 on the site, with three
// responses) or controller level (that controller, two responses; the cover for number 1).
SensorFill sensorFill(Level level, const zam::cSite* site, const zam::cController* controller, bool admin,
                      const TextProvider& texts);
// One input's row as the controller holds it.
SensorRowFill sensorRow(const zam::cController& controller, int input, Level level, bool admin,
                        const TextProvider& texts);
// The controller whose inputs a site shows: its controller numbered 1, first in collection order.
const zam::cController* siteInterfaceController(const zam::cSystem& system, qint32 siteID);

} // namespace programming
} // namespace zamo
