/*
 * Holds the wizard's answers and decides which page comes next, without any widgets. The present
 * place is m_at: a page with the sensor, controller and station it is about, where station -1
 * means all stations alike. Next keeps the page's inputs with checks, puts the place on the
 * history and moves to following(), which reads the answers just kept; Back keeps them unchecked
 * and returns along the history. Stepped values go straight into the answers when an arrow is
 * used. Lists of controllers and stations are resized by setUpControllers and setUpStations as the
 * counts are settled, and show() hands the view the resulting page.
 */
#include "WizardFlow.h"

#include "programming/device/ControllerContent.h"
#include "programming/device/DeviceEditor.h"
#include "programming/device/HardwareContent.h"
#include "programming/scheduling/ScheduleRules.h"

#include "programming/device/DevicePresenter.h"

#include "core/GlobalValues.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "link/DialString.h"

#include "zamcore/ModelShape.h"

#include <algorithm>

namespace zamo::programming {

namespace {
constexpr int kSensors = 3;
constexpr int kFlowSensorType = 5;
// A new sensor at a site interface shuts the whole site down, as the sensor panel makes it.
constexpr qint32 kSiteShutdown = 2;
// Holds for the names and descriptions of the site and of the controllers; station names have
// their own limit, kStationNameLength.
constexpr int kTextLimit = 50;

// A name or description longer than the panels keep: cut, with the panels' notice.
WizardNotice cutText(QString& text, bool checked)
{
    // The text is cut whether or not it is checked; checked only decides if the user is told. A
    // name of 53 characters is left with 50 and the page stays, so the next press of Next finds it
    // short enough and goes on.
    if (text.size() <= kTextLimit) return {};
    text = text.left(kTextLimit);
    if (!checked) return {};
    return {WizardNotice::WrongInput, 791, {}, true};
}

WizardNotice cutStationName(QString& name, bool checked)
{
    if (name.size() <= kStationNameLength) return {};
    name = name.left(kStationNameLength);
    if (!checked) return {};
    return {WizardNotice::WrongInput, 1089, {}, true};
}
} // namespace

// The limit box is given the text number and finds its own wording; the other kinds use the text
// made here, with the notice's argument filled in. A notice of kind None shows nothing.
void showWizardNotice(MessageBoxes& boxes, const TextProvider& t, const WizardNotice& n)
{
    QString text = t.text(n.text);
    if (!n.arg.isEmpty()) text = text.arg(n.arg);
    switch (n.kind) {
    case WizardNotice::Limit: showLimitBox(boxes, t, n.text); break;
    case WizardNotice::WrongInput:
        boxes.msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Exclamation, t.text(792));
        break;
    case WizardNotice::Hardwire:
        boxes.msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Information, t.text(1016));
        break;
    case WizardNotice::Schedule:
        boxes.msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Exclamation, t.text(650));
        break;
    case WizardNotice::None: break;
    }
}

const NumberRule& wizardFlowRule(int page)
{
    // The site's flow has its own rule, as it is stored as a whole number; the other flows are
    // kept with decimals.
    return page == WizardFlow::kSiteFlow ? kSiteFlowRule : kDecimalFlowRule;
}

WizardFlow::WizardFlow(WizardContext context) : m_context(std::move(context))
{
    WizardSite& s = m_answers.site;
    s.number = m_context.siteNumber;
    s.name = m_context.siteName;
    // When another site is already hardwired, the new one starts as a modem site, and keepSite
    // holds it to that.
    s.modem = m_context.hardwireTaken;
}

bool WizardFlow::asksProduction(zam::EnumControllerType model)
{
    return model == zam::eVoskController;
}

// The same test picks the page here and, in WizardCreate.cpp, decides what is written and listed.
// A model added to it must be able to take both values.
bool WizardFlow::asksSeasonAndDelay(zam::EnumControllerType model)
{
    return model == zam::eVoskController || model == zam::eKelvoController;
}

bool WizardFlow::asksMasterValve(zam::EnumControllerType model)
{
    return zam::modelShapeOf(model).hasMasterValve;
}

bool WizardFlow::asksCycleSoak(zam::EnumControllerType model)
{
    return model == zam::eVoskController;
}

QStringList WizardFlow::commTypes() const
{
    const TextProvider& t = *m_context.texts;
    // The place in this list is not a fixed code for the type: modem is entry 1 when both are
    // offered and entry 0 when it stands alone.
    if (m_context.hardwireTaken) return {t.text(893)};
    return {t.text(892), t.text(893)};
}

QStringList WizardFlow::unitEntries() const
{
    return flowUnitEntries(m_context.flowSetting, *m_context.texts);
}

// ---- the records the page is about -----------------------------------------------------------------

const WizardSensor* WizardFlow::sensor() const
{
    // The pages are tested as a range, so the sensor pages must stay next to each other in the
    // numbering of pages. The range tests in controller() and station() rest on the same order.
    if (m_at.page < kSensorType || m_at.page > kSensorResponse) return nullptr;
    return &m_answers.site.sensors[size_t(m_at.sensor)];
}

const WizardController* WizardFlow::controller() const
{
    if (m_at.page < kControllerInfo || m_at.page > kCycleSoak) return nullptr;
    // The place may name no controller yet, or one that a smaller count has removed; callers get
    // null and must test for it.
    if (m_at.controller < 0 || m_at.controller >= int(m_answers.controllers.size())) return nullptr;
    return &m_answers.controllers[size_t(m_at.controller)];
}

const WizardStation* WizardFlow::station() const
{
    const WizardController* c = controller();
    if (!c || m_at.page < kStationName || c->stations.empty()) return nullptr;
    // All the stations alike: the first shows what they all get.
    const int j = m_at.station < 0 ? 0 : m_at.station;
    return j < int(c->stations.size()) ? &c->stations[size_t(j)] : nullptr;
}

WizardController* WizardFlow::editedController()
{
    // The record belongs to this object's own answers, which are not const here, so one lookup
    // with its range checks can serve both reading and editing.
    return const_cast<WizardController*>(controller());
}

WizardStation* WizardFlow::editedStation()
{
    return const_cast<WizardStation*>(station());
}

WizardSensor& WizardFlow::editedSensor()
{
    // Unlike the lookups above this one does not test the page. Callers either are on a sensor
    // page already or ask sensor() first.
    return m_answers.site.sensors[size_t(m_at.sensor)];
}

// ---- the records set up ------------------------------------------------------------------------------

void WizardFlow::setUpStations(WizardController& c, bool activation)
{
    const WizardNames* names = m_context.names;
    const auto defaultName = [&](qint32 n) { return names ? names->stationName(activation, n) : QString(); };
    // Going from 6 stations to 4 drops the answers of stations 5 and 6; going back to 6 gives
    // those two fresh records, while 1 to 4 keep theirs.
    c.stations.resize(size_t(std::max<qint32>(c.stationCount, 0)));
    for (size_t j = 0; j < c.stations.size(); ++j) {
        WizardStation& s = c.stations[j];
        const qint32 n = qint32(j) + 1;
        // A name the user left as it was follows the way this controller is made.
        const bool untouched =
            s.name.isEmpty() ||
            (names && (s.name == names->stationName(true, n) || s.name == names->stationName(false, n)));
        if (untouched) s.name = defaultName(n);
    }
}

void WizardFlow::setUpControllers()
{
    WizardSite& site = m_answers.site;
    auto& records = m_answers.controllers;
    records.resize(size_t(std::max(site.controllers, 0)));
    for (size_t k = 0; k < records.size(); ++k) {
        WizardController& c = records[k];
        // Number 1 is the site interface's: the others follow it, as the Add command numbers them.
        const qint32 number = qint32(k) + (site.interfaceIsController ? 1 : 2);
        const WizardNames* names = m_context.names;
        const bool untouched = c.name.isEmpty() || (names && c.name == names->controllerName(c.number));
        c.number = number;
        if (untouched && names) c.name = names->controllerName(number);
        // Only the first controller can be the site interface, whose stations are named in the
        // activation's way.
        setUpStations(c, k == 0 && site.interfaceIsController);
    }
}

// ---- keeping a page's answers ------------------------------------------------------------------------

WizardNotice WizardFlow::keep(const WizardInputs& in, bool checked)
{
    // The pages of the site and its sensors come before kControllerInfo in the numbering; from
    // there on each page is about a controller, up to the summary, which keeps nothing.
    return m_at.page < kControllerInfo ? keepSite(in, checked) : keepController(in, checked);
}

WizardNotice WizardFlow::keepSite(const WizardInputs& in, bool checked)
{
    WizardSite& site = m_answers.site;
    switch (m_at.page) {
    case kSiteInfo: {
        site.name = in.name;
        site.description = in.description;
        // A cut name returns at once when checked, so a description that is also too long is cut
        // and reported on the next press. Unchecked, cutText gives no notice and both are cut in
        // one go.
        if (WizardNotice n = cutText(site.name, checked)) return n;
        return cutText(site.description, checked);
    }
    case kComm: {
        site.modem = in.modem || m_context.hardwireTaken;
        // Choosing hardwire drops the number, so it has to be typed again if the user changes back
        // to modem.
        site.phone = site.modem ? in.phone : QString();
        // On the way back the number is kept as typed, even if it could not be dialled; it is
        // tested when the page is next left forwards.
        if (!checked) return {};
        if (!site.phone.isEmpty() && !isValidDialString(site.phone))
            return {WizardNotice::WrongInput, 1084, printableText(site.phone), true};
        // A second site can only be a modem site, and it is dialled through the modem port: the notice
        // says where that port is chosen.
        if (m_context.hardwireTaken && !m_context.modemPort) return {WizardNotice::Hardwire, 1531, {}, false};
        return {};
    }
    case kSiteFlow:
        site.flow = in.flow;
        // Without a flow the unit returns to the first entry, so a unit chosen beside 0 is not
        // remembered.
        site.unit = in.flow != 0 ? in.unit : 0;
        return {};
    case kSensorType: {
        WizardSensor& s = editedSensor();
        // The place in the list is the sensor type itself. A list with nothing chosen gives -1,
        // which becomes 0, no sensor.
        const qint16 type = qint16(std::clamp(in.choice, 0, kFlowSensorType));
        // A sensor chosen afresh starts as the sensor panel starts it.
        if (type != s.type) s = WizardSensor{type, kSiteShutdown, 0, 0};
        return {};
    }
    case kSensorResponse: editedSensor().response = std::clamp(in.choice, 0, 2); return {};
    case kControllerCount: {
        const QString typed = in.count.trimmed();
        bool whole = true;
        const int count = typed.isEmpty() ? 0 : typed.toInt(&whole);
        // An empty box counts as 0, but "2.5" or "-1" is refused. This holds for Back as well: the
        // earlier count and its records stay, and back() drops the notice.
        if (!whole || count < 0) return {WizardNotice::Limit, 785, {}, true};
        site.controllers = count;
        // Only the controllers themselves are counted here; whether an empty site interface takes
        // one more place is known on the page after this.
        if (checked && count > DeviceEditor::kMostControllers) return {WizardNotice::Limit, 785, {}, true};
        setUpControllers();
        return {};
    }
    case kControllerAttached:
        site.interfaceIsController = in.choice == 1;
        // The empty site interface counts among the site's controllers.
        if (checked && site.controllers + (site.interfaceIsController ? 0 : 1) > DeviceEditor::kMostControllers)
            return {WizardNotice::Limit, 785, {}, true};
        // The choice shifts the numbers, from 1 onwards or from 2 onwards, and with them the names
        // the user has not touched.
        setUpControllers();
        return {};
    default: return {};
    }
}

WizardNotice WizardFlow::keepController(const WizardInputs& in, bool checked)
{
    WizardController* c = editedController();
    switch (m_at.page) {
    case kControllerInfo:
        if (!c) return {};
        c->name = in.name;
        c->description = in.description;
        if (WizardNotice n = cutText(c->name, checked)) return n;
        return cutText(c->description, checked);
    case kControllerType:
        // chooseModel and stepStations change only the count; the station records are brought to
        // that length here, on leaving the page in either direction.
        if (c) setUpStations(*c, m_at.controller == 0 && m_answers.site.interfaceIsController);
        return {};
    case kVoskProduction:
        if (!c) return {};
        // The delay's range follows the production: a change starts it again from 0.
        if (c->newVosk != (in.choice == 1)) c->valveDelay = 0;
        c->newVosk = in.choice == 1;
        return {};
    case kControllerFlow:
        if (!c) return {};
        c->flow = in.flow;
        c->unit = in.unit;
        return {};
    case kStationMode:
        // The first choice asks for each station by itself, any other for all of them alike.
        if (c) c->individual = in.choice == 0;
        return {};
    case kStationName: {
        WizardStation* s = editedStation();
        if (!s) return {};
        s->name = in.stationName;
        return cutStationName(s->name, checked);
    }
    case kStationNames: {
        if (!c) return {};
        WizardNotice cut;
        // Stops at the shorter of the two lists. All names are taken and cut before returning, so
        // several long names give one notice instead of one for each press of Next.
        for (int j = 0; j < int(c->stations.size()) && j < in.stationNames.size(); ++j) {
            c->stations[size_t(j)].name = in.stationNames[j];
            if (WizardNotice n = cutStationName(c->stations[size_t(j)].name, checked)) cut = n;
        }
        return cut;
    }
    case kStationFlow:
        if (!c) return {};
        for (int j = 0; j < int(c->stations.size()); ++j) {
            // With station -1 the loop writes the same flow and unit to every station; otherwise
            // only the station the page is about is changed.
            if (m_at.station >= 0 && j != m_at.station) continue;
            c->stations[size_t(j)].flow = in.flow;
            c->stations[size_t(j)].unit = in.unit;
        }
        return {};
    case kMasterValve:
        if (!c) return {};
        for (int j = 0; j < int(c->stations.size()); ++j)
            if (m_at.station < 0 || j == m_at.station) c->stations[size_t(j)].masterValve = in.choice == 1;
        return {};
    // The pages for season adjust and delay and for cycle and soak have nothing left to keep, as
    // their steps write into the answers at once.
    default: return {};
    }
}

// ---- moving --------------------------------------------------------------------------------------------

WizardFlow::Position WizardFlow::afterStation() const
{
    // Goes to the next station when they are asked one by one, then to the next controller, then
    // to the summary. With 4 stations, index 2 leads to index 3, and index 3 leaves the
    // controller. The controller index must be valid here.
    const WizardController& c = m_answers.controllers[size_t(m_at.controller)];
    if (c.individual && m_at.station + 1 < int(c.stations.size()))
        return {kStationName, 0, m_at.controller, m_at.station + 1};
    if (m_at.controller + 1 < int(m_answers.controllers.size())) return {kControllerInfo, 0, m_at.controller + 1, -1};
    return {kSummary};
}

WizardFlow::Position WizardFlow::following() const
{
    const Position& p = m_at;
    // Goes through the inputs 0, 1 and 2 and then on to the number of controllers.
    const auto sensorAfter = [&] {
        return p.sensor + 1 < kSensors ? Position{kSensorType, p.sensor + 1} : Position{kControllerCount};
    };
    const WizardController* c = controller();
    const zam::EnumControllerType model = c ? c->model : zam::eNoController;
    switch (p.page) {
    case kSiteFlow: return {kSensorType, 0};
    case kSensorType: {
        // No sensor skips to the next input, the flow sensor is asked for its delays first, and
        // the others go straight to their response.
        const qint16 type = m_answers.site.sensors[size_t(p.sensor)].type;
        if (type == 0) return sensorAfter();
        return {type == kFlowSensorType ? kFlowSensor : kSensorResponse, p.sensor};
    }
    case kFlowSensor: return {kSensorResponse, p.sensor};
    case kSensorResponse: return sensorAfter();
    // Without controllers all their pages are skipped, and the summary follows directly.
    case kControllerCount: return m_answers.site.controllers == 0 ? Position{kSummary} : Position{kControllerAttached};
    case kControllerAttached: return {kControllerInfo, 0, 0, -1};
    case kControllerInfo: return {kControllerType, 0, p.controller, -1};
    // The cases run into each other so that each optional page is passed over in turn. A Vosk goes
    // to its production page and then to season and delay, a Kelvo directly to season and delay,
    // and the others to the flow.
    case kControllerType:
        if (asksProduction(model)) return {kVoskProduction, 0, p.controller, -1};
        [[fallthrough]];
    case kVoskProduction:
        if (asksSeasonAndDelay(model)) return {kSeasonDelay, 0, p.controller, -1};
        return {kControllerFlow, 0, p.controller, -1};
    case kSeasonDelay: return {kControllerFlow, 0, p.controller, -1};
    case kControllerFlow: return {kStationMode, 0, p.controller, -1};
    case kStationMode:
        // A controller without stations has nothing for the station pages to show, so they are
        // left out.
        if (c && c->stations.empty()) return afterStation();
        return c && c->individual ? Position{kStationName, 0, p.controller, 0}
                                  : Position{kStationNames, 0, p.controller, -1};
    case kStationName: return {kStationFlow, 0, p.controller, p.station};
    case kStationNames: return {kStationFlow, 0, p.controller, -1};
    // Master valve and then cycle and soak follow only for models that have them. The station
    // index is carried along, so the answers of one round go to the same station, or to all with
    // -1.
    case kStationFlow:
        if (asksMasterValve(model)) return {kMasterValve, 0, p.controller, p.station};
        [[fallthrough]];
    case kMasterValve:
        if (asksCycleSoak(model)) return {kCycleSoak, 0, p.controller, p.station};
        return afterStation();
    case kCycleSoak: return afterStation();
    // A page without a rule of its own leads to the next in number, and the summary leads no
    // further than itself.
    default: return {std::min(p.page + 1, int(kSummary))};
    }
}

WizardNotice WizardFlow::next(const WizardInputs& inputs)
{
    if (!nextEnabled()) return {};
    // Keeping comes before following(), because the next page depends on the answers just given. A
    // notice that does not hold the page, such as the one about the modem port, still lets the
    // wizard move on and is returned for the caller to show.
    const WizardNotice notice = keep(inputs, true);
    if (!notice.stays) {
        m_history.push_back(m_at);
        m_at = following();
    }
    // A refused page is shown as it was kept (a text cut to its length).
    show();
    return notice;
}

void WizardFlow::back(const WizardInputs& inputs)
{
    if (!backEnabled()) return;
    // The notice is dropped on purpose: unfinished answers must not keep the user from going back.
    keep(inputs, false);
    // The history holds the places that were really shown, so pages passed over on the way forward
    // are passed over on the way back too.
    m_at = m_history.back();
    m_history.pop_back();
    show();
}

void WizardFlow::show() const
{
    if (m_view) m_view->showPage(shownPage());
}

WizardPage WizardFlow::shownPage() const
{
    // The page carries pointers into the answers held here, not copies. Those to a controller or
    // station can become invalid when the lists are resized, so a view should use them for the
    // page being shown and not keep them.
    WizardPage p;
    p.at = m_at;
    p.title = title();
    p.titleVisible = titleVisible();
    p.backEnabled = backEnabled();
    p.nextEnabled = nextEnabled();
    p.answers = &m_answers;
    p.context = &m_context;
    p.sensor = sensor();
    p.controller = controller();
    p.station = station();
    p.triggerDelay = triggerDelayText();
    p.shutdownTime = shutdownTimeText();
    p.stationCount = stationCountText();
    p.seasonAdjust = seasonAdjustText();
    p.valveDelay = valveDelayText();
    p.valveDelayUnitText = valveDelayUnitText();
    return p;
}

QString WizardFlow::title() const
{
    const WizardSite& site = m_answers.site;
    QString t = deviceLabel(site.number, site.name);
    if (sensor())
        t += QStringLiteral(" - ") + m_context.texts->text(279) + QLatin1Char(' ') + QString::number(m_at.sensor + 1);
    if (const WizardController* c = controller()) {
        t += QStringLiteral(" - ") + deviceLabel(c->number, c->name);
        const WizardStation* s = station();
        // station() gives the first station when all are answered alike, so the index is tested as
        // well; otherwise the title would name station 1 on a page meant for all.
        if (s && m_at.station >= 0) t += QStringLiteral(" - ") + deviceLabel(m_at.station + 1, s->name);
    }
    return t;
}

// ---- stepped values ------------------------------------------------------------------------------------

QString WizardFlow::triggerDelayText() const
{
    const WizardSensor* s = sensor();
    return QString::number(s ? s->delay : 0);
}

QString WizardFlow::shutdownTimeText() const
{
    const WizardSensor* s = sensor();
    // The namespace has to be named, since the member function of the same name would otherwise
    // hide the free one.
    return programming::shutdownTimeText(s ? s->period : 0, *m_context.texts);
}

QString WizardFlow::stepTriggerDelay(int direction)
{
    // Off the sensor pages nothing is stepped, which also keeps editedSensor() to a valid input.
    if (sensor()) editedSensor().delay = steppedTriggerDelay(editedSensor().delay, direction);
    return triggerDelayText();
}

QString WizardFlow::stepShutdownTime(int direction)
{
    if (sensor()) editedSensor().period = steppedShutdownTime(editedSensor().period, direction);
    return shutdownTimeText();
}

void WizardFlow::chooseModel(zam::EnumControllerType model)
{
    WizardController* c = editedController();
    // Choosing the same model again changes nothing, so a station count already stepped up is not
    // thrown back to the fewest.
    if (!c || !zam::modelShapeOf(model).hasStations() || model == c->model) return;
    c->model = model;
    // As the Add command's box: a model chosen starts at its fewest stations.
    c->stationCount = zam::modelShapeOf(model).fewestStations;
    // The delay is fitted to the new model's range after the model is set, as a delay allowed for
    // the old model may lie outside it.
    c->valveDelay = zam::clampedValveDelay(model, c->newVosk, c->valveDelay);
    show();
}

QString WizardFlow::stepStations(int direction)
{
    if (WizardController* c = editedController())
        c->stationCount = zam::steppedStationCount(c->model, c->stationCount, direction);
    return stationCountText();
}

QString WizardFlow::stationCountText() const
{
    const WizardController* c = controller();
    return c ? QString::number(c->stationCount) : QString();
}

QString WizardFlow::seasonAdjustText() const
{
    const WizardController* c = controller();
    // 100 stands for no adjustment where the place has no controller.
    return QString::number(c ? c->seasonAdjust : 100);
}

QString WizardFlow::stepSeasonAdjust(int direction)
{
    if (WizardController* c = editedController()) c->seasonAdjust = steppedSeasonAdjust(c->seasonAdjust, direction);
    return seasonAdjustText();
}

QString WizardFlow::valveDelayText() const
{
    const WizardController* c = controller();
    return c ? valveDelayDisplay(c->model, c->valveDelay).text : QString();
}

int WizardFlow::valveDelayUnitText() const
{
    const WizardController* c = controller();
    return c ? valveDelayDisplay(c->model, c->valveDelay).unitText : 940;
}

WizardNotice WizardFlow::stepValveDelay(int direction)
{
    WizardController* c = editedController();
    if (!c || !asksSeasonAndDelay(c->model)) return {};
    // The earlier value is needed to see the limit being crossed. The notice comes on the step
    // that passes it, not on further steps upwards, and comes again if the delay is brought down
    // and raised once more.
    const qint32 before = c->valveDelay;
    c->valveDelay = steppedValveDelay(c->model, c->newVosk, before, direction);
    show(); // the delay's unit may change with it
    // The Scheduling tab's notice: the Vosk stations' own delay cannot carry that much.
    if (c->model == zam::eVoskController && before <= kVoskStationDelayField && c->valveDelay > kVoskStationDelayField)
        return {WizardNotice::Schedule, 1113, {}, false};
    return {};
}

QString WizardFlow::stepCycle(int direction)
{
    return stepStationMinutes(&WizardStation::cycle, direction);
}

QString WizardFlow::stepSoak(int direction)
{
    return stepStationMinutes(&WizardStation::soak, direction);
}

// The cycle or soak time stepped from the station shown; when the answer is for all the stations
// alike, every station of the controller takes it.
QString WizardFlow::stepStationMinutes(int WizardStation::*minutes, int direction)
{
    const WizardController* c = controller();
    WizardStation* shown = editedStation();
    if (!c || !shown) return {};
    // The step is made once, from the station shown, and the result is given to all. If station 1
    // has 5 and station 2 has 9, both end with what the step makes of 5.
    const int v = steppedCycleSoak(shown->*minutes, direction);
    for (int j = 0; j < int(c->stations.size()); ++j)
        if (m_at.station < 0 || j == m_at.station) editedController()->stations[size_t(j)].*minutes = v;
    return QString::number(v);
}

} // namespace zamo::programming
