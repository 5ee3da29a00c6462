/*
 * Carries values between the hardware panel and the stored system, site or controller. A fill sets
 * the level and device ID, reads the model and hands the view its content; an edit looks the
 * device up again by those two, changes it, marks the program changed and, where the shown text
 * differs from what was entered, sends it back to the view. A fill must therefore come before the
 * edits of a device. Two flags keep values set by the program from returning as edits: m_fill for
 * the verification settings, m_ready for the site flow and sensor types.
 */
#include "HardwarePresenter.h"

#include "programming/ProgramContent.h"

#include "core/BusyState.h"
#include "core/GlobalValues.h"
#include "core/MessageBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"
#include "core/VerificationSettings.h"
#include "link/DialString.h"
#include "mainwindow/Operations.h"
#include "ui/Guard.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <optional>

namespace zamo::programming {

namespace {
// The most characters kept in a field whose rule sets fiftyRule: 50 pass as typed, a 51st is cut.
constexpr int kFiftyRule = 50;
} // namespace

HardwarePresenter::HardwarePresenter(ScreenPorts ports, Seams seams, HardwareView& view)
    : m_ports(ports), m_seams(std::move(seams)), m_view(view)
{}

// At controller level the site is the one the controller belongs to; at any other level m_deviceID
// is taken as a site ID. Since the system level is not ruled out here, commitField asks for the
// site only after checking the level. Null when the ID finds nothing, which callers must test.
zam::cSite* HardwarePresenter::shownSite() const
{
    const auto sites = m_ports.system.Sites();
    if (!sites) return nullptr;
    if (m_level == Level::Controller) {
        const zam::cController* c = shownController();
        return c ? sites->findByID(c->LocationID()).get() : nullptr;
    }
    return sites->findByID(m_deviceID).get();
}

// Null at any level but the controller's, so a site's ID is never looked up among the controllers.
zam::cController* HardwarePresenter::shownController() const
{
    const auto controllers = m_ports.system.Controllers();
    return controllers && m_level == Level::Controller ? controllers->findByID(m_deviceID).get() : nullptr;
}

void HardwarePresenter::markChanged(bool watering)
{
    // The qualifier is needed: a bare markChanged would find this one-argument method and not the
    // function of the namespace.
    programming::markChanged(m_ports, watering);
}

// ---- layout and fill ------------------------------------------------------------------------------

void HardwarePresenter::LayoutHardwareTab(DeviceRef device)
{
    // Takes the device as an argument and leaves m_level and m_deviceID alone: edits still go to
    // the device last filled.
    m_view.showLayout(layoutHardwareTab(device, m_seams.flowUnits(), m_ports.system, *m_seams.texts));
}

void HardwarePresenter::FillHardwareTab(DeviceRef device)
{
    m_level = device.level;
    m_deviceID = device.id;
    // Typing still pending must be committed before this call. The target has already moved, so
    // commitField would now write the old device's text to the new one.
    m_gate.clear();
    switch (device.level) {
    case Level::System: FillSystemHardware(); break;
    case Level::Site: FillSiteHardware(); break;
    case Level::Controller: FillControllerHardware(); break;
    default: break;
    }
}

void HardwarePresenter::ShowDaysToVerifySetting()
{
    // While this scope lives, DaysToVerifyChanged returns at once, so showing the setting does not
    // store it again.
    const ui::FillScope filling(m_fill);
    m_view.setDaysToVerify(m_seams.verification ? m_seams.verification->daysToVerify() : 0);
}

void HardwarePresenter::FillSystemHardware()
{
    // Covers the whole fill: setting the verification option or the days would otherwise reach
    // ChangeVerify or DaysToVerifyChanged as if the user had done it.
    const ui::FillScope filling(m_fill);
    const VerificationSettings* verification = m_seams.verification;
    const SystemHardwareFill fill = fillSystemHardware(m_ports.system, *m_seams.texts, m_seams.mayAdminister(false),
                                                       verification ? verification->verifyMode() : VerifyMode::Off,
                                                       verification ? verification->daysToVerify() : 0);
    // StepSyncPeriod counts on from this copy and not from the system, so each fill has to renew
    // it.
    m_syncPeriod = fill.syncPeriod;
    m_view.showSystem(fill);
}

void HardwarePresenter::FillSiteHardware()
{
    // Stays false until the site and its sensors are both shown, and for good when the site is not
    // found: EditSiteFlow and EditSensorType do nothing meanwhile.
    m_ready = false;
    zam::cSite* site = shownSite();
    if (!site) return;
    m_view.showSite(
        fillSiteHardware(m_ports.system, *site, *m_seams.texts, m_seams.flowUnits(), m_seams.mayAdminister(false)));
    DisplaySensorSettings();
    m_ready = true;
}

void HardwarePresenter::FillControllerHardware()
{
    // Held false as in the site's fill, here for the sensor types.
    m_ready = false;
    zam::cController* controller = shownController();
    if (!controller) return;
    m_view.showControllerFrames(controller->ControllerID(), m_seams.mayAdminister(false));
    DisplaySensorSettings();
    m_ready = true;
}

// ---- text fields ----------------------------------------------------------------------------------

void HardwarePresenter::fieldKeyPress(TextField field, bool enter, const QString& text)
{
    // The gate is told of every key and decides whether this one ends the entry; other keys store
    // nothing.
    if (m_gate.keyPress(field, enter)) commitField(field, text);
}

void HardwarePresenter::fieldLeft(TextField field, const QString& text)
{
    // Leaving a field commits only when the gate says so, so passing through it without typing
    // changes nothing.
    if (m_gate.leave(field)) commitField(field, text);
}

void HardwarePresenter::commitField(TextField field, const QString& typed)
{
    const TextFieldRule& rule = textFieldRule(field);
    QString text = typed;
    // With 60 characters typed, the first 50 are put back in the field, the user is told, and
    // those 50 are stored below. The edit is shortened, not refused.
    if (rule.fiftyRule && text.size() > kFiftyRule) {
        text = text.left(kFiftyRule);
        m_view.setFieldText(field, text);
        m_seams.boxes->msgBox(m_seams.texts->text(791), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                              m_seams.texts->text(792));
    }
    zam::cSystem& sys = m_ports.system;
    // The system's fields are written whatever level is shown; only the default branch depends on
    // the device.
    switch (field) {
    case TextField::SystemName: sys.setSystemName(text); break;
    case TextField::ProffName: sys.setSpecialistName(text); break;
    case TextField::ProffAddress: sys.setSpecialistAddress(text); break;
    case TextField::ProffEmail: sys.setSpecialistEmail(text); break;
    case TextField::ProffAccount: sys.setSpecialistAccount(text); break;
    case TextField::ProffPhone: sys.setSpecialistPhone(text); break;
    case TextField::ProffFax: sys.setSpecialistFax(text); break;
    default: {
        // The site's and the controller's fields share their target: the device shown.
        const bool name = field == TextField::SiteName || field == TextField::ControllerName;
        if (m_level == Level::Controller) {
            zam::cController* c = shownController();
            if (!c) return;
            // Only two field kinds are told apart: a name field sets the name, any other field
            // that gets here sets the description.
            name ? c->setControllerName(text) : c->setDesciption(text);
        } else {
            // At a level that is neither controller nor site there is no target, and the return
            // below skips the change mark too.
            zam::cSite* site = m_level == Level::Site ? shownSite() : nullptr;
            if (!site) return;
            name ? site->setSiteName(text) : site->setDescription(text);
        }
        break;
    }
    }
    // Reached only when a value was stored. The signal comes after it, so receivers that read the
    // names find the new one.
    markChanged(false);
    // The trees and lists of every screen show the new name.
    if (rule.rebuildsTree) emit m_ports.notifier.namesChanged();
}

// ---- system panel ---------------------------------------------------------------------------------

void HardwarePresenter::ChangeMurnPort(int option)
{
    if (!m_seams.mayAdminister(true)) return;
    m_ports.system.setBaseUnitPort(qint16(option));
    markChanged(false);
}

void HardwarePresenter::ChangeModemPort(int option)
{
    if (!m_seams.mayAdminister(true)) return;
    // Must precede the refresh below, which is given no port number and so depends on what the
    // system holds.
    m_ports.system.setModemPort(qint16(option));
    markChanged(false);
    // The synchronization dials on the new port from now on.
    m_ports.ops.run(op::RefreshModemPort);
}

void HardwarePresenter::StepSyncStartTime(int direction)
{
    if (!m_seams.mayAdminister(true)) return;
    // Steps from the stored time, not from the text shown, so the display format has no part in
    // the result.
    const zam::DateTime start = steppedSyncStart(m_ports.system.SyncStartTime(), direction);
    m_ports.system.setSyncStartTime(start);
    markChanged(false);
    m_view.setSyncStart(zam::Regional::longTime(start));
}

void HardwarePresenter::StepSyncPeriod(int direction)
{
    if (!m_seams.mayAdminister(true)) return;
    // The number is stepped and stored, while the view gets its name from the text tables.
    m_syncPeriod = steppedSyncPeriod(m_syncPeriod, direction);
    m_ports.system.setSyncPeriod(qint16(m_syncPeriod));
    markChanged(false);
    m_view.setSyncPeriod(GlobalValues::GetSyncPeriodName(*m_seams.texts, m_syncPeriod));
}

void HardwarePresenter::runPortTest(const QString& procedure, const std::function<void()>& test)
{
    // Nothing starts while long work runs (a transmission lets clicks through while it waits).
    if (m_seams.busy && m_seams.busy->held()) return;
    if (!m_seams.mayAdminister(true)) return;
    // Set only after both refusals above, so a test that never starts leaves the buttons as they
    // are.
    m_view.setTesting(true);
    {
        // The link lets painting and input through while it waits: nothing may start meanwhile.
        std::optional<BusyScope> busy;
        // The optional lets the scope be opened conditionally and still last to the end of the
        // block, which releases it before the buttons come back.
        if (m_seams.busy) busy.emplace(*m_seams.busy, QStringLiteral("port test"));
        // An error of the test ends here in a message box naming the procedure; if it went
        // further, the panel would stay in its testing state.
        ui::guarded(*m_seams.boxes, ui::BoxShape::ErrorInProcedure, procedure, test);
    }
    // Both buttons come back, also after an error.
    m_view.setTesting(false);
}

void HardwarePresenter::TestMurnPort()
{
    // Port 0 means there is nothing to test. The number checked is also the one handed to the
    // operation.
    const int port = m_ports.system.BaseUnitPort();
    if (port == 0) return;
    runPortTest(QStringLiteral("cmdVerifyComPort_Click of Form frmMain"),
                [&] { m_ports.ops.run(op::TestMurnPort, port); });
}

void HardwarePresenter::TestModemPort()
{
    // Only checked here: the modem test is started without a port number.
    if (m_ports.system.ModemPort() == 0) return;
    runPortTest(QStringLiteral("cmdVerifyModemPort_Click of Form frmMain"),
                [&] { m_ports.ops.run(op::TestModemPort); });
}

void HardwarePresenter::ChangeVerify(bool on)
{
    if (m_fill.filling()) return;
    const VerifyMode mode = on ? VerifyMode::On : VerifyMode::Off;
    // The running manager takes the mode before it is stored, so a failed store is reported but
    // the mode still applies to the manager.
    if (zam::CVerifyMgr* verify = m_ports.verifyMgr) {
        verify->setRunVerify(on);
        verify->setVerMode(qint16(verifyModeNumber(mode)));
        // The verification reminder shows again.
        verify->setDisplayWarning(true);
    }
    if (m_seams.verification && !m_seams.verification->storeVerifyMode(mode))
        m_seams.boxes->msgBox(m_seams.texts->text(2263).arg(QStringLiteral("VerifyMode")), MessageBoxes::OkOnly,
                              MessageBoxes::Critical, m_seams.texts->text(649));
}

void HardwarePresenter::DaysToVerifyChanged(double value)
{
    if (m_fill.filling()) return;
    const int days = daysToVerifyFrom(value);
    // A whole number never equals an entry such as 2.5, so any fraction or adjusted value is
    // written back to the entry.
    if (days != value) {
        // The entry shows the value kept; its echo is this same value.
        const ui::FillScope filling(m_fill);
        m_view.setDaysToVerify(days);
    }
    if (m_seams.verification && !m_seams.verification->storeDaysToVerify(days))
        m_seams.boxes->msgBox(m_seams.texts->text(2263).arg(QStringLiteral("DaysToVerify")), MessageBoxes::OkOnly,
                              MessageBoxes::Critical, m_seams.texts->text(649));
}

// ---- site panel -----------------------------------------------------------------------------------

void HardwarePresenter::EditSiteFlow(double value)
{
    if (!m_ready) return;
    zam::cSite* site = shownSite();
    if (!site || !m_seams.mayAdminister(true)) return;
    // A site keeps a whole flow: the entry shows the one stored (a flow converted to another unit
    // has a fraction the site does not keep).
    const qint32 flow = zam::toInt32(zam::roundHalfEven(value), QStringLiteral("EditSiteFlow"));
    {
        // Showing the whole flow can raise the entry's change event again; with the panel held not
        // ready, that call ends at the first check above.
        const ReadyHold hold(*this);
        m_view.setSiteFlow(flow);
    }
    // Must come before the new flow is set. With 10 stored and 12 entered the comparison is true;
    // afterwards it would compare 12 with 12 and the watering change would be missed.
    markChanged(value != site->WaterFlow());
    site->setWaterFlow(flow);
}

void HardwarePresenter::ChangeSiteFlowUnit(int index)
{
    zam::cSite* site = shownSite();
    if (!site || index < 0 || !m_seams.mayAdminister(true)) return;
    const int entries = int(flowUnitEntries(m_seams.flowUnits(), *m_seams.texts).size());
    const UnitChoice choice = siteUnitChoice(site->WaterFlowUnits(), site->WaterFlow(), index, entries);
    // The unit goes in before the view is given the converted flow, because that call leads back
    // into EditSiteFlow, which then stores a number belonging to the new unit.
    site->setWaterFlowUnits(choice.storedUnit);
    markChanged(false);
    // The entry's change event stores the converted flow (the panel is ready).
    if (choice.convertedFlow) m_view.setSiteFlow(*choice.convertedFlow);
}

void HardwarePresenter::ChangeSiteCommType(const QString& chosenText)
{
    zam::cSite* site = shownSite();
    if (!site || !m_seams.mayAdminister(true)) return;
    // The list may hold "Modem" alone: the choice is read from its text.
    const bool modem = chosenText == m_seams.texts->text(893);
    // Any text other than the modem's counts as hardwired.
    const qint32 type = modem ? zam::eModemComm : zam::eHardwireComm;
    if (site->CommType() == type) return; // the same type again keeps its number
    site->setCommType(static_cast<zam::EnumCommType>(type));
    // The number goes with the old type: switching either way empties it, and the field is enabled
    // for a modem only.
    site->setPhoneNumber(QString());
    m_view.setSitePhone(modem, modem, QString());
    markChanged(false);
}

void HardwarePresenter::EditSitePhoneNumber(const QString& text)
{
    zam::cSite* site = shownSite();
    // An unchanged number ends here, before the administrator question, so merely leaving the
    // field asks nothing.
    if (!site || site->PhoneNumber() == text) return;
    // The number decides whom the program dials: an administrator's, in the dial alphabet only.
    if (!m_seams.mayAdminister(true)) {
        m_view.setSitePhone(false, false, site->PhoneNumber());
        return;
    }
    // An empty text is accepted and clears the number. A refused one is replaced in the field by
    // the number still stored.
    if (!text.isEmpty() && !isValidDialString(text)) {
        m_seams.boxes->msgBox(m_seams.texts->text(1084).arg(printableText(text)), MessageBoxes::OkOnly,
                              MessageBoxes::Exclamation, m_seams.texts->text(792));
        m_view.setSitePhone(true, true, site->PhoneNumber());
        return;
    }
    site->setPhoneNumber(text);
    markChanged(false);
}

// ---- sensors --------------------------------------------------------------------------------------

void HardwarePresenter::DisplaySensorSettings()
{
    zam::cSite* site = shownSite();
    const zam::cController* controller = nullptr;
    if (m_level == Level::Controller) {
        controller = shownController();
    } else if (site) {
        // At site level the sensors are those of the site's interface controller, so the
        // controller edited is not the device selected in the tree.
        controller = siteInterfaceController(m_ports.system, site->sitEID());
    }
    // Kept as well as shown: later edits take their controller from this copy and resend rows out
    // of it.
    m_sensors = sensorFill(m_level, site, controller, m_seams.mayAdminister(false), *m_seams.texts);
    m_view.showSensors(m_sensors);
}

zam::cController* HardwarePresenter::sensorController() const
{
    // While the cover is shown, or no controller was found for the sensors, every sensor edit
    // stops here.
    if (m_sensors.cover || m_sensors.controllerID == 0) return nullptr;
    return m_ports.system.Controllers()->findByID(m_sensors.controllerID).get();
}

void HardwarePresenter::sensorEdited()
{
    // Callers change the controller first, so whoever receives the signal reads the new sensor
    // values.
    markChanged(false);
    zam::cController* c = sensorController();
    // The Programming screen asks later whether to send it; the lists show the new sensor.
    if (c) emit m_ports.notifier.sensorsChanged(c->LocationID());
}

zam::cController* HardwarePresenter::editedSensorController(int input) const
{
    // The range is checked first because callers use input as an index into the rows. The
    // administrator question comes last, asked only when there is a controller to change.
    if (input < 0 || input > 2) return nullptr;
    zam::cController* c = sensorController();
    return c && m_seams.mayAdminister(true) ? c : nullptr;
}

void HardwarePresenter::EditSensorType(int input, int typeIndex)
{
    if (!m_ready || typeIndex < 0) return;
    zam::cController* c = editedSensorController(input);
    if (!c) return;
    // Inputs count from 0 in the panel and from 1 in the controller: row 0 is sensor 1, row 2 is
    // sensor 3.
    const qint16 n = qint16(input + 1);
    c->setSensorType(n, qint16(typeIndex));
    if (typeIndex != zam::eNoSensor) {
        // A new sensor stops its controller (or, at a site interface, the whole site) by default.
        c->setSensorTriggerDelay(n, 0);
        c->setSensorShutdownTime(n, 0);
        c->setSensorResponse(n, m_level == Level::Site ? 2 : 1);
    } else {
        // Removing a sensor resets only the response; its delay and shutdown time stay stored
        // until a new type is chosen.
        c->setSensorResponse(n, 0);
    }
    // Built from the controller after the setters, so the row shows the defaults just stored.
    SensorRowFill row = sensorRow(*c, input, m_level, m_seams.mayAdminister(false), *m_seams.texts);
    if (typeIndex == zam::eNoSensor) row.responseIndex = 0; // shown as stored, not as a new sensor's default
    m_sensors.rows[size_t(input)] = row;
    m_view.showSensorRow(input, row);
    sensorEdited();
}

void HardwarePresenter::EditSensorResponse(int input, int responseIndex)
{
    if (responseIndex < 0) return;
    zam::cController* c = editedSensorController(input);
    if (!c) return;
    c->setSensorResponse(qint16(input + 1), responseIndex);
    // The list already shows the choice, so no row is sent. The copy must still follow, or the
    // next delay or time step would resend the row with the old response.
    m_sensors.rows[size_t(input)].responseIndex = responseIndex;
    sensorEdited();
}

void HardwarePresenter::StepSensorTriggerDelay(int step, int input)
{
    zam::cController* c = editedSensorController(input);
    if (!c) return;
    const qint16 n = qint16(input + 1);
    const qint32 delay = steppedTriggerDelay(c->SensorTriggerDelay(n), step);
    c->setSensorTriggerDelay(n, delay);
    // A reference into the kept copy: only the delay text changes, and the whole row is then shown
    // again with its other values.
    SensorRowFill& row = m_sensors.rows[size_t(input)];
    row.delayText = QString::number(delay);
    m_view.showSensorRow(input, row);
    sensorEdited();
}

void HardwarePresenter::StepSensorShutdownTime(int step, int input)
{
    zam::cController* c = editedSensorController(input);
    if (!c) return;
    const qint16 n = qint16(input + 1);
    const qint32 minutes = steppedShutdownTime(c->SensorShutdownTime(n), step);
    c->setSensorShutdownTime(n, minutes);
    SensorRowFill& row = m_sensors.rows[size_t(input)];
    // The tag holds the plain number of minutes and the text its readable form; both come from the
    // same value and must change together.
    row.periodTag = QString::number(minutes);
    row.periodText = shutdownTimeText(minutes, *m_seams.texts);
    m_view.showSensorRow(input, row);
    sensorEdited();
}

} // namespace zamo::programming
