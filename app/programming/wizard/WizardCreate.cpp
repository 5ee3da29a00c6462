/*
 * Turns the answers gathered by WizardFlow into model records and into the texts that describe
 * them. createWizardSite asks wizardRefusal first, then has a DeviceEditor make the site and its
 * controllers one at a time, writing the answers into each record right after it is made. The
 * writing helpers for the site and the controllers report whether their answers affect watering,
 * and the joined result decides whether verification is asked for. A controller that cannot be
 * made takes the whole site with it. wizardSummary works from the answers and the context, not the
 * model, so it can run before anything is made.
 */
#include "WizardCreate.h"

#include "programming/device/ControllerContent.h"
#include "programming/device/DeviceEditor.h"
#include "programming/device/HardwareContent.h"
#include "programming/scheduling/ScheduleRules.h"

#include "core/GlobalValues.h"
#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/ModelShape.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"

namespace zamo::programming {

namespace {

constexpr qint16 kFlowSensor = 5;

// ---- writing the answers, as the panels write them --------------------------------------------------

// The site panel: names, the communication type (a change clears the number), the number, then the
// unit and the flow made whole. A site without a flow keeps no unit.
bool writeSite(zam::cSite& site, const WizardSite& a, FlowSetting flowSetting, const TextProvider& texts)
{
    site.setSiteName(a.name);
    site.setDescription(a.description);
    const zam::EnumCommType type = a.modem ? zam::eModemComm : zam::eHardwireComm;
    if (site.CommType() != type) {
        site.setCommType(type);
        site.setPhoneNumber(QString());
    }
    // An empty answer leaves the number as it stands, which is empty if the type has just changed.
    // A hardwired site takes no number from the answers.
    if (a.modem && !a.phone.isEmpty()) site.setPhoneNumber(a.phone);
    // The result tells the caller whether the site has a flow, which counts as a change to
    // watering.
    if (a.flow == 0) return false;
    const int entries = int(flowUnitEntries(flowSetting, texts).size());
    // siteUnitChoice looks at the unit and the flow the site holds now, so it has to run before
    // the new flow is written.
    site.setWaterFlowUnits(siteUnitChoice(site.WaterFlowUnits(), site.WaterFlow(), a.unit, entries).storedUnit);
    // A half goes to the even neighbour: 12.5 is stored as 12 and 13.5 as 14. siteLine rounds the
    // same way, so the last page shows the flow that will be stored.
    site.setWaterFlow(zam::toInt32(zam::roundHalfEven(a.flow), QStringLiteral("createWizardSite")));
    return true;
}

// The sensor panel at site level: a sensor chosen starts without delays, then takes its response and,
// for the flow sensor, its delays.
void writeSensors(zam::cController& hub, const WizardSite& a)
{
    // Sensor inputs are numbered 1 to 3 in the model and 0 to 2 in the answers.
    for (qint16 n = 1; n <= 3; ++n) {
        const WizardSensor& s = a.sensors[size_t(n - 1)];
        // An input without a sensor is not written at all and keeps what the site interface was
        // made with.
        if (s.type == zam::eNoSensor) continue;
        hub.setSensorType(n, s.type);
        hub.setSensorTriggerDelay(n, s.type == kFlowSensor ? s.delay : 0);
        hub.setSensorShutdownTime(n, s.type == kFlowSensor ? s.period : 0);
        hub.setSensorResponse(n, s.response);
    }
}

// The controller and station frames and the Scheduling tab. Returns whether watering changed.
bool writeController(zam::cController& c, const WizardController& a, FlowSetting flowSetting)
{
    bool watering = false;
    c.setControllerName(a.name);
    c.setDesciption(a.description);
    // An earlier Vosk: the delay's range follows the production and starts again from 0.
    if (a.model == zam::eVoskController && !a.newVosk) {
        c.setNewVoskFlag(false);
        c.setValveDelay(0);
    }
    if (WizardFlow::asksSeasonAndDelay(a.model)) {
        c.setSeasonAdjust(qint16(a.seasonAdjust));
        c.setValveDelay(a.valveDelay);
        // 100 and a delay of 0 count as no change, so a controller left at both does not ask for
        // verification on their account; a season adjust of 90 does.
        watering = watering || a.seasonAdjust != 100 || a.valveDelay != 0;
    }
    // The panel shows a unit never chosen as the list's first; the unit chosen, then the flow in it.
    c.setWaterFlowUnits(qint16(a.unit + 1));
    c.setWaterFlow(float(a.flow));
    watering = watering || a.flow != 0;

    const bool masterValve = WizardFlow::asksMasterValve(a.model);
    const bool cycleSoak = WizardFlow::asksCycleSoak(a.model);
    for (const auto& s : *c.Stations()) {
        const qint32 j = s->LocalID() - 1;
        // Answers are matched by station number, not by place in the list: station 1 takes entry
        // 0. A station beyond the answers keeps what it was made with.
        if (j < 0 || j >= qint32(a.stations.size())) continue;
        const WizardStation& w = a.stations[size_t(j)];
        s->setStationName(w.name.left(kStationNameLength));
        s->setWaterFlowUnits(stationUnitCode(w.unit, flowSetting));
        s->setWaterFlow(float(w.flow));
        if (masterValve) s->setMasterValve(w.masterValve);
        if (cycleSoak) {
            s->setCycleTime(qint16(w.cycle));
            s->setSoakTime(qint16(w.soak));
        }
        // Cycle and soak count only for a model that is asked about them, since only then are they
        // written.
        watering = watering || w.flow != 0 || (cycleSoak && (w.cycle != 0 || w.soak != 0));
    }
    return watering;
}

// ---- the last page's list ---------------------------------------------------------------------------

// "label: value", with the colon as the language sets it.
QString labelled(const TextProvider& t, const QString& label, const QString& value)
{
    // The two-string arg fills both places in one pass, so a name that happens to contain %1 is
    // shown as typed.
    return t.text(1402).arg(label, value);
}

QString number(double v)
{
    QLocale locale = zam::Regional::locale();
    // Without group separators a flow of 1234.5 reads as one unbroken number; the decimal sign
    // still follows the regional setting.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', QLocale::FloatingPointShortest);
}

QString flowText(double flow, int unit, const QStringList& units, const TextProvider& t)
{
    QString text = t.text(486) + QLatin1Char(' ') + number(flow);
    // A flow of 0 is shown bare, and so is one whose unit is not an entry of the list.
    if (flow != 0 && unit >= 0 && unit < units.size()) text += QLatin1Char(' ') + units[unit];
    return text;
}

QString siteLine(const WizardSite& s, const QStringList& units, const TextProvider& t)
{
    QString text = t.text(s.modem ? 893 : 892);
    if (s.modem && !s.phone.isEmpty()) text += QLatin1Char(' ') + s.phone;
    return labelled(t, deviceLabel(s.number, s.name),
                    text + QStringLiteral(", ") + flowText(zam::roundHalfEven(s.flow), s.unit, units, t));
}

QString sensorLine(int input, const WizardSensor& s, const TextProvider& t)
{
    QString text = GlobalValues::GetSensorTypeName(s.type) + QStringLiteral(", ") +
                   GlobalValues::GetAlarmActionName(t, s.response);
    // The delays are listed for the flow sensor alone, as writeSensors stores them. A period of 70
    // is shown by shutdownTimeText without the unit text 447 after it.
    if (s.type == kFlowSensor)
        text += QStringLiteral(", ") + t.text(464) + QLatin1Char(' ') + QString::number(s.delay) + QLatin1Char(' ') +
                t.text(947) + QStringLiteral(", ") + t.text(496) + QLatin1Char(' ') + shutdownTimeText(s.period, t) +
                (s.period == 70 ? QString() : QLatin1Char(' ') + t.text(447));
    return labelled(t, t.text(279) + QLatin1Char(' ') + QString::number(input + 1), text);
}

QString controllerLine(const WizardController& c, const QStringList& units, const TextProvider& t)
{
    QString text = GlobalValues::GetControllerTypeName(c.model) + QStringLiteral(", ") + t.text(670).trimmed() +
                   QLatin1Char(' ') + QString::number(c.stationCount) + QStringLiteral(", ") +
                   flowText(c.flow, c.unit, units, t);
    if (WizardFlow::asksSeasonAndDelay(c.model)) {
        // The value and its unit text come as a pair from the same call, because the unit can
        // change with the size of the delay.
        const DelayDisplay delay = valveDelayDisplay(c.model, c.valveDelay);
        text += QStringLiteral(", ") + t.text(470) + QLatin1Char(' ') + QString::number(c.seasonAdjust) +
                QStringLiteral("\u00A0%, ") + t.text(318) + QLatin1Char(' ') + delay.text + QLatin1Char(' ') +
                t.text(delay.unitText);
    }
    return labelled(t, deviceLabel(c.number, c.name), text);
}

QString stationLine(qint32 n, const WizardStation& s, zam::EnumControllerType model, const QStringList& units,
                    const TextProvider& t)
{
    QString text = flowText(s.flow, s.unit, units, t);
    if (WizardFlow::asksMasterValve(model))
        text += QStringLiteral(", ") + labelled(t, t.text(550), t.text(s.masterValve ? 430 : 431));
    if (WizardFlow::asksCycleSoak(model))
        text += QStringLiteral(", ") + t.text(450) + QLatin1Char(' ') + QString::number(s.cycle) + QLatin1Char(' ') +
                t.text(447) + QStringLiteral(", ") + t.text(451) + QLatin1Char(' ') + QString::number(s.soak) +
                QLatin1Char(' ') + t.text(447);
    return labelled(t, deviceLabel(n, s.name), text);
}

} // namespace

// The context keeps the addresses of texts and names, so both must outlive it. The editor is only
// needed while the values are read.
WizardContext wizardContextOf(zam::cSystem& system, const TextProvider& texts, const WizardNames& names,
                              FlowSetting flowSetting, bool modemPort)
{
    const DeviceEditor editor(system, texts);
    WizardContext c;
    c.texts = &texts;
    c.siteNumber = editor.nextSiteNumber();
    c.siteName = editor.siteName(c.siteNumber);
    c.hardwireTaken = editor.hardwireTaken();
    c.modemPort = modemPort;
    c.flowSetting = flowSetting;
    c.names = &names;
    return c;
}

int wizardRefusal(const zam::cSystem& system, const WizardAnswers& answers)
{
    if (system.Sites()->count() >= DeviceEditor::kMostSites) return textNo(782);
    const WizardSite& s = answers.site;
    // A site interface that is not itself a controller takes up one place: with the most
    // controllers allowed and an empty interface the sum is one too many and the answers are
    // refused.
    if (s.controllers + (s.interfaceIsController ? 0 : 1) > DeviceEditor::kMostControllers) return textNo(785);
    return 0;
}

WizardCreated createWizardSite(zam::cSystem& system, const TextProvider& texts, zam::CVerifyMgr* verify,
                               const WizardAnswers& answers, FlowSetting flowSetting, NetworkNotifier* notifier)
{
    WizardCreated created;
    // The assignment is meant: the refusal number is stored and tested in one go, and 0 lets the
    // work go on.
    if ((created.refusalText = wizardRefusal(system, answers))) return created;
    DeviceEditor editor(system, texts, verify, notifier);
    const DeviceChange site = editor.AddSite();
    if (!site.done()) {
        created.refusalText = site.refusalText;
        return created;
    }
    zam::cSite& s = *system.Sites()->byID(site.id);
    bool watering = writeSite(s, answers.site, flowSetting, texts);
    // The sensors belong to the site interface, which is the controller numbered 1 at the new
    // site. They are written there whether or not it is made a full controller below.
    for (const auto& c : *system.Controllers())
        if (c->LocationID() == site.id && c->LocalID() == 1) writeSensors(*c, answers.site);

    for (size_t k = 0; k < answers.controllers.size(); ++k) {
        const WizardController& a = answers.controllers[k];
        // Only the first record can be the site interface; it already exists, so it is activated
        // rather than added.
        const bool activation = k == 0 && answers.site.interfaceIsController;
        const DeviceChange made = activation ? editor.ActivateSiteInterface(site.id, a.model, a.stationCount)
                                             : editor.AddController(site.id, a.model, a.stationCount);
        if (!made.done()) {
            // Not all of it fits: none of it is kept.
            editor.DeleteSite(site.id);
            // An editor that failed without giving a refusal still has to yield a number, or the
            // caller would see no reason; 785 stands in for it.
            created.refusalText = made.refused() ? made.refusalText : textNo(785);
            return created;
        }
        // The call stands on the left of the || so that it runs for every controller. The other
        // way round, the first answer that changes watering would stop the later controllers from
        // being written.
        watering = writeController(*system.Controllers()->byID(made.id), a, flowSetting) || watering;
        ++created.controllers;
        created.stations += a.stationCount;
    }
    markUnsaved(system, notifier);
    // The mark is only ever set here, not cleared, so a verification already due stays due.
    // Without a verify manager this step is skipped.
    if (watering && verify) verify->setNeedToRunVer(true);
    // The new site becomes the current one, and no controller of an earlier selection stays
    // current beside it.
    system.Sites()->setCurrentID(site.id);
    system.Controllers()->setCurrentKey(QStringLiteral("NONE"));
    created.made = true;
    created.siteID = site.id;
    created.siteNumber = s.LocalID();
    created.siteName = s.SiteName();
    return created;
}

std::vector<WizardSummaryLine> wizardSummary(const WizardAnswers& answers, const WizardContext& context)
{
    const TextProvider& t = *context.texts;
    const QStringList units = flowUnitEntries(context.flowSetting, t);
    std::vector<WizardSummaryLine> lines;
    lines.push_back({0, siteLine(answers.site, units, t)});
    for (int n = 0; n < 3; ++n) {
        const WizardSensor& s = answers.site.sensors[size_t(n)];
        if (s.type != zam::eNoSensor) lines.push_back({1, sensorLine(n, s, t)});
    }
    for (const WizardController& c : answers.controllers) {
        lines.push_back({1, controllerLine(c, units, t)});
        // The lines follow the station records, not stationCount. WizardFlow brings the two into
        // line when the page of the controller type is left.
        for (size_t j = 0; j < c.stations.size(); ++j)
            lines.push_back({2, stationLine(qint32(j) + 1, c.stations[j], c.model, units, t)});
    }
    return lines;
}

QString wizardCreatedText(const TextProvider& texts, const WizardCreated& created)
{
    // Each arg fills the lowest place number left in the text, so the order of these calls is the
    // order of its numbered places.
    return texts.text(458)
        .arg(deviceLabel(created.siteNumber, created.siteName))
        .arg(created.controllers)
        .arg(created.stations);
}

} // namespace zamo::programming
