/*
 * Adds and deletes sites, controllers and stations, and changes a controller's model, keeping ID
 * counters, current keys and the unsaved mark in step. A command checks its request before
 * touching anything and answers with a DeviceChange: done, refused with a text number, or a
 * default one when the request does not fit the model. New IDs come singly from takeID, or the
 * counters are moved afterwards by the number of items when Controllers builds them in one call.
 * Stations and run times are tied by station number, so they are added and removed together.
 * mark() runs between the steps of a command, so one that stops halfway has already marked what it
 * changed.
 */
#include "DeviceEditor.h"

#include "core/ErrorTexts.h"
#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/ModelShape.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zamo::programming {

namespace {
// Run times made here are to be sent.
constexpr qint32 kRunTimeToSend = 1;

DeviceChange refused(int text)
{
    DeviceChange c;
    c.outcome = DeviceChange::Refused;
    c.refusalText = text;
    return c;
}

// The id is the device added or changed. After a deletion it is the parent's: the controller for
// stations, the site for a controller, the system for a site.
DeviceChange done(qint32 id, qint32 stations = 0)
{
    DeviceChange c;
    c.outcome = DeviceChange::Done;
    c.id = id;
    c.stations = stations;
    return c;
}

// The items of a controller's collection numbered above `last` (by their local number), removed by
// key one by one; `removed` follows each removal.
template <class Items, class KeyOf, class Removed>
void removeNumberedAbove(Items& items, qint32 last, KeyOf keyOf, Removed removed)
{
    // Keys are gathered first because removing an item while the loop walks the collection would
    // upset the iteration. With last = 4 and items numbered 1 to 6, the keys of 5 and 6 are
    // collected and then removed.
    std::vector<QString> gone;
    for (const auto& item : items)
        if (item->LocalID() > last) gone.push_back(keyOf(*item));
    for (const QString& key : gone) {
        items.Remove(key);
        removed();
    }
}

// A change asked about that may be made: nothing is made yet, so it names no device.
DeviceChange allowed()
{
    return done(0);
}
} // namespace

DeviceEditor::DeviceEditor(zam::cSystem& system, const TextProvider& texts, zam::CVerifyMgr* verify,
                           NetworkNotifier* notifier)
    : m_system(system), m_texts(texts), m_verify(verify), m_notifier(notifier)
{}

void DeviceEditor::mark()
{
    markUnsaved(m_system, m_notifier);
}

// The counter holds the next free ID, not the last one used: at 40 this returns 40 and leaves 41.
qint32 DeviceEditor::takeID(int table)
{
    const qint32 id = m_system.NextID(table);
    m_system.setNextID(table, id + 1);
    return id;
}

QString DeviceEditor::stationName(qint32 number) const
{
    return m_system.Controllers()->DefaultStationName(number);
}

void DeviceEditor::AddRunTime(zam::cProgram& program, const zam::cStation& station)
{
    // The run time refers to its station by local number, not by StationID, which is why
    // DeleteStations can pick run times by number.
    program.RunTimes()->Add(takeID(zam::RunTimes_tt), station.LocalID(), program.ProgramID(), 0, kRunTimeToSend);
    mark();
}

// Stations numbered from..to with their run times in every program of the controller.
void DeviceEditor::addStations(zam::cController& controller, qint32 from, qint32 to)
{
    // The programs must exist before this runs, or the stations get no run times; activation and
    // model change therefore call ActivateController first. Both ends count: from 5 to 6 with 3
    // programs makes 2 stations and 6 run times.
    const auto programs = controller.Programs();
    for (qint32 m = from; m <= to; ++m) {
        const auto station = controller.Stations()->Add(takeID(zam::Stations_tt), m, controller.ControllerID(),
                                                        stationName(m), 0.0f, 0, true, 0, 0, true, false);
        mark();
        for (const auto& program : *programs) AddRunTime(*program, *station);
    }
}

// ---- adding ---------------------------------------------------------------------------------------

DeviceChange DeviceEditor::canAddSite() const
{
    if (m_system.Sites()->count() >= kMostSites) return refused(textNo(782));
    return allowed();
}

qint32 DeviceEditor::nextSiteNumber() const
{
    return GlobalValues::NextSiteLocal(*m_system.Sites());
}

QString DeviceEditor::siteName(qint32 number) const
{
    return m_texts.text(788) + GlobalValues::FormatID2(number);
}

bool DeviceEditor::hardwireTaken() const
{
    for (const auto& site : *m_system.Sites())
        if (site->CommType() == zam::eHardwireComm) return true;
    return false;
}

QString DeviceEditor::createdControllerName(qint32 number) const
{
    return m_system.Controllers()->DefaultControllerWord() + zam::Controllers::TwoDigits(number);
}

QString DeviceEditor::createdStationName(bool /*activation*/, qint32 number) const
{
    // The library's controllers and this editor's stations follow the one rule.
    return stationName(number);
}

DeviceChange DeviceEditor::AddSite()
{
    const auto sites = m_system.Sites();
    if (const DeviceChange room = canAddSite(); room.refused()) return room;
    // Asked before the site is added. Afterwards a new hardwire site would count itself, and the
    // result would report the connection as taken by another.
    const bool taken = hardwireTaken();
    const qint16 number = qint16(nextSiteNumber());
    // Only read here and moved on after AddDefault, so an add that throws uses up no site ID.
    const qint32 id = m_system.NextID(zam::Sites_tt);
    const auto site = sites->AddDefault(m_system.SystemID(), number, id, siteName(number),
                                        taken ? zam::eModemComm : zam::eHardwireComm);
    // The first unit of the list, which its box shows: a new site stores the unit it is shown with.
    site->setWaterFlowUnits(kFirstFlowUnit);
    sites->SortByLocalID();
    mark();
    m_system.setNextID(zam::Sites_tt, id + 1);
    sites->setCurrentID(id);

    // Every new site starts with a controller numbered 1 of type eNoController. It holds the place
    // that ActivateSiteInterface later turns into a real controller; without it that command finds
    // nothing to activate.
    zam::EnumControllerType none = zam::eNoController;
    const qint32 hubID = takeID(zam::Controllers_tt);
    m_system.Controllers()->AddEmptySiteInterface(hubID, id, 1, none);
    mark();
    m_system.Controllers()->setCurrentKey(QStringLiteral("NONE"));

    DeviceChange change = done(id);
    change.hardwire = !taken;
    change.anotherHardwire = taken;
    return change;
}

namespace {
// One above the highest number at the site, leaving gaps unfilled: 1, 2 and 5 give 6. A site with
// no controllers gives 1, and one with only its site interface gives 2.
qint32 nextNumber(const zam::Controllers& controllers, qint32 siteID)
{
    qint32 highest = 0;
    for (const auto& c : controllers)
        if (c->LocationID() == siteID) highest = std::max(highest, c->LocalID());
    return highest + 1;
}

std::shared_ptr<zam::cController> numberOne(const zam::Controllers& controllers, qint32 siteID)
{
    for (const auto& c : controllers)
        if (c->LocationID() == siteID && c->LocalID() == 1) return c;
    return nullptr;
}
} // namespace

DeviceChange DeviceEditor::canAddController(qint32 siteID, bool activation) const
{
    // Two separate limits, since deletions leave gaps: a site may hold few controllers and still
    // have its highest number in use. Activation fills the existing number 1 and takes no new
    // number, so the second limit does not apply to it.
    const auto controllers = m_system.Controllers();
    if (controllers->CountBySite(siteID) >= kMostControllers) return refused(textNo(785));
    // A freed number below the highest is not given again: a new one may pass what the link addresses.
    if (!activation && nextNumber(*controllers, siteID) > kHighestControllerNumber) return refused(textNo(785));
    return allowed();
}

bool DeviceEditor::asksSiteInterface(qint32 siteID) const
{
    const auto hub = numberOne(*m_system.Controllers(), siteID);
    // The same condition ActivateSiteInterface insists on. A site without any number 1 answers
    // false.
    return hub && hub->ControllerType() == zam::eNoController;
}

DeviceChange DeviceEditor::AddController(qint32 siteID, zam::EnumControllerType model, qint32 stations)
{
    const zam::ModelShape& shape = zam::modelShapeOf(model);
    // A model without stations, a count of 0 or less or an unknown site gives the default result,
    // without a text for the user. Running out of room is a refusal with one.
    if (!shape.hasStations() || stations <= 0 || !m_system.Sites()->findByID(siteID)) return {};
    const auto controllers = m_system.Controllers();
    if (const DeviceChange check = canAddController(siteID, false); check.refused()) return check;
    const qint32 number = nextNumber(*controllers, siteID);

    // These are local copies for AddDefault. The counters below are moved from the system's own
    // values, whatever becomes of the copies.
    qint32 progID = m_system.NextID(zam::Programs_tt), stationID = m_system.NextID(zam::Stations_tt),
           runTimeID = m_system.NextID(zam::RunTimes_tt), startTimeID = m_system.NextID(zam::StartTimes_tt);
    const qint32 id = m_system.NextID(zam::Controllers_tt);
    const auto c = controllers->AddDefault(id, siteID, number, model, shape.programs, qint16(stations),
                                           shape.startTimes, progID, stationID, runTimeID, startTimeID);
    mark();
    // The counters advance by what was made: 1, P, P x S, P x N, N.
    m_system.setNextID(zam::Controllers_tt, id + 1);
    // Taking 3 programs, 8 start times each and 12 stations as an example, programs move by 3,
    // start times by 24, run times by 36 and stations by 12. Too small a step would hand out an ID
    // already in use.
    m_system.setNextID(zam::Programs_tt, m_system.NextID(zam::Programs_tt) + shape.programs);
    m_system.setNextID(zam::StartTimes_tt, m_system.NextID(zam::StartTimes_tt) + shape.programs * shape.startTimes);
    m_system.setNextID(zam::RunTimes_tt, m_system.NextID(zam::RunTimes_tt) + shape.programs * stations);
    m_system.setNextID(zam::Stations_tt, m_system.NextID(zam::Stations_tt) + stations);
    // A Vosk added now is of the later production.
    if (model == zam::eVoskController) c->setNewVoskFlag(true);
    controllers->setCurrentID(id);
    m_system.Sites()->setCurrentID(siteID);
    return done(id, stations);
}

DeviceChange DeviceEditor::ActivateSiteInterface(qint32 siteID, zam::EnumControllerType model, qint32 stations)
{
    const zam::ModelShape& shape = zam::modelShapeOf(model);
    const auto hub = numberOne(*m_system.Controllers(), siteID);
    if (!shape.hasStations() || stations <= 0 || !hub || hub->ControllerType() != zam::eNoController) return {};
    // ActivateController is given no model, only a key and counts, so the type is set on the
    // controller beforehand.
    hub->setControllerType(model);
    m_system.Controllers()->ActivateController(zam::Controllers::keyOf(hub->ControllerID()), shape.programs,
                                               shape.startTimes, stations, m_system.NextID(zam::Programs_tt),
                                               m_system.NextID(zam::StartTimes_tt));
    mark();
    // Only the programs and start times are counted here. The stations and their run times take
    // their IDs one by one in addStations, so counting them as AddController does would skip IDs.
    m_system.setNextID(zam::StartTimes_tt, m_system.NextID(zam::StartTimes_tt) + shape.programs * shape.startTimes);
    m_system.setNextID(zam::Programs_tt, m_system.NextID(zam::Programs_tt) + shape.programs);
    addStations(*hub, 1, stations);
    if (model == zam::eVoskController) hub->setNewVoskFlag(true);
    m_system.Controllers()->setCurrentID(hub->ControllerID());
    m_system.Sites()->setCurrentID(siteID);
    return done(hub->ControllerID(), stations);
}

DeviceChange DeviceEditor::canAddStations(qint32 controllerID) const
{
    const auto c = m_system.Controllers()->findByID(controllerID);
    // An unknown controller or a model without stations gives the default result; a refusal with a
    // text is kept for a controller that can take no more.
    if (!c) return {};
    if (!zam::modelShapeOf(c->ControllerType()).hasStations()) return {};
    if (zam::stationsToAdd(c->ControllerType(), c->Stations()->count()).empty()) return refused(textNo(1017));
    return allowed();
}

DeviceChange DeviceEditor::AddStations(qint32 controllerID, qint32 count)
{
    const auto c = m_system.Controllers()->findByID(controllerID);
    if (!c || count <= 0) return {};
    const qint32 held = c->Stations()->count();
    // Only what the model offers: whole modules up to its most stations.
    const auto offered = zam::stationsToAdd(c->ControllerType(), held);
    // The offer is also empty for a model without stations, so canAddStations decides between a
    // refusal and the default result.
    if (offered.empty()) return canAddStations(controllerID);
    if (std::find(offered.begin(), offered.end(), count) == offered.end()) return {};
    // The count kept on the controller and the stations in its collection have to agree, so both
    // change here. Holding 6 and adding an offered 3 sets 9 and makes stations 7 to 9, which
    // relies on the held ones being numbered 1 to 6.
    c->setNumberOfStations(held + count);
    mark();
    addStations(*c, held + 1, held + count);
    return done(controllerID, count);
}

// ---- deleting -------------------------------------------------------------------------------------

DeviceChange DeviceEditor::canRemoveStations(qint32 controllerID) const
{
    const auto c = m_system.Controllers()->findByID(controllerID);
    if (!c) return {};
    if (zam::stationsToRemove(c->ControllerType(), c->NumberOfStations()).empty()) return refused(textNo(1021));
    return allowed();
}

DeviceChange DeviceEditor::DeleteStations(qint32 controllerID, qint32 count)
{
    const auto c = m_system.Controllers()->findByID(controllerID);
    if (!c || count <= 0) return {};
    const auto offered = zam::stationsToRemove(c->ControllerType(), c->NumberOfStations());
    if (offered.empty()) return refused(textNo(1021));
    // A count the model does not offer is turned down before anything is removed.
    if (std::find(offered.begin(), offered.end(), count) == offered.end()) return {};
    // Removing 4 of 12 leaves 8: stations 9 to 12 go, and so do the run times numbered 9 to 12 in
    // every program.
    const qint32 left = c->NumberOfStations() - count;
    c->setNumberOfStations(left);
    // By number, not by position: the stations and run times numbered above what is left.
    const auto marked = [this] { mark(); };
    removeNumberedAbove(
        *c->Stations(), left, [](const zam::cStation& s) { return zam::Stations::keyOf(s.StationID()); }, marked);
    // A run time left behind would name a station that no longer exists, and adding that number
    // again would give the program a second one for it.
    for (const auto& program : *c->Programs())
        removeNumberedAbove(
            *program->RunTimes(), left, [](const zam::cRunTime& rt) { return zam::RunTimes::keyOf(rt.RunTimeID()); },
            marked);
    // The first station is the one shown next.
    m_system.Controllers()->StationByLocalID(1, zam::Controllers::keyOf(controllerID));
    return done(controllerID, count);
}

void DeviceEditor::forgetController(const QString& key)
{
    // The verify manager is optional. Both remembered keys are compared without regard to case and
    // cleared only if they name this controller, so a removed one is not looked up again.
    if (m_verify && m_verify->LastControllerKey().compare(key, Qt::CaseInsensitive) == 0)
        m_verify->setLastControllerKey(QString());
    const auto controllers = m_system.Controllers();
    if (controllers->CurrentKey().compare(key, Qt::CaseInsensitive) == 0)
        controllers->setCurrentKey(QStringLiteral("NONE"));
}

DeviceChange DeviceEditor::DeleteController(qint32 controllerID)
{
    const auto controllers = m_system.Controllers();
    const auto c = controllers->findByID(controllerID);
    if (!c) return {};
    const qint32 number = c->LocalID();
    const qint32 siteID = c->LocationID();
    const QString key = zam::Controllers::keyOf(controllerID);
    controllers->Remove(key);
    mark();
    forgetController(key);
    if (number == 1) {
        // The site keeps its site interface's place.
        zam::EnumControllerType none = zam::eNoController;
        // The replacement has number 1 but a new ID, so the deleted controller's key does not find
        // it.
        controllers->AddEmptySiteInterface(takeID(zam::Controllers_tt), siteID, 1, none);
        mark();
    }
    // The controller numbered one lower, when it is there and shown; else none.
    controllers->setCurrentKey(QStringLiteral("NONE"));
    // Deleting number 3 makes number 2 current if the site has one that is not an empty site
    // interface; otherwise the NONE set above stays. Deleting number 1 has no lower neighbour to
    // look for.
    if (number >= 2) {
        for (const auto& other : *controllers)
            if (other->LocationID() == siteID && other->LocalID() == number - 1 &&
                other->ControllerType() != zam::eNoController)
                controllers->setCurrentID(other->ControllerID());
    }
    m_system.Sites()->setCurrentID(siteID);
    return done(siteID);
}

DeviceChange DeviceEditor::DeleteSite(qint32 siteID)
{
    const auto sites = m_system.Sites();
    if (!sites->findByID(siteID)) return {};
    // The site's controllers first, all of them, before anything goes.
    const auto controllers = m_system.Controllers();
    // Each with its name as the tree shows it, for the box that tells of one that could not go.
    std::vector<std::pair<QString, QString>> keys;
    // Collected first because the removals below would upset a loop over the same collection.
    for (const auto& c : *controllers)
        if (c->LocationID() == siteID)
            keys.emplace_back(zam::Controllers::keyOf(c->ControllerID()),
                              deviceLabel(c->LocalID(), c->ControllerName()));
    sites->Remove(zam::Sites::keyOf(siteID));
    mark();
    DeviceChange change = done(m_system.SystemID());
    for (const auto& [key, name] : keys) {
        // One controller that fails to go does not stop the others. Its message joins the errors
        // while the outcome stays done, so a caller has to look at both. Only ZamError is caught;
        // any other exception leaves the method with the site already removed.
        try {
            controllers->Remove(key);
            mark();
        } catch (const zam::ZamError& e) {
            // A line of the box, in the language's typography ("(03) Contrôleur 03 : ...").
            change.errors << labelled(m_texts, name, userDescription(e, m_texts));
        }
        // Runs for a controller that could not be removed as well, since its site is gone either
        // way.
        forgetController(key);
    }
    sites->setCurrentKey(QStringLiteral("NONE"));
    controllers->setCurrentKey(QStringLiteral("NONE"));
    return change;
}

// ---- the model change -----------------------------------------------------------------------------

DeviceChange DeviceEditor::ChangeModel(qint32 controllerID, zam::EnumControllerType model, qint32 stations)
{
    // The controller itself stays, with its ID, number and name; its programs and stations are
    // thrown away and made anew. Choosing the model it already has gives the default result, so
    // nothing is lost by it.
    const zam::ModelShape& shape = zam::modelShapeOf(model);
    const auto c = m_system.Controllers()->findByID(controllerID);
    if (!c || !shape.hasStations() || stations <= 0 || c->ControllerType() == model) return {};
    const auto programs = c->Programs();
    // Remove is given a position here, counted from 1, and works from the end: 3 programs go as 3,
    // 2, 1. The stations below go the same way.
    while (programs->count() > 0) {
        programs->Remove(programs->count());
        mark();
    }
    const auto held = c->Stations();
    while (held->count() > 0) {
        held->Remove(held->count());
        mark();
    }
    c->setControllerType(model);
    m_system.Controllers()->ActivateController(zam::Controllers::keyOf(controllerID), shape.programs, shape.startTimes,
                                               stations, m_system.NextID(zam::Programs_tt),
                                               m_system.NextID(zam::StartTimes_tt));
    mark();
    // As in ActivateSiteInterface, only programs and start times are counted here; addStations
    // takes the other IDs itself and needs the new programs in place.
    m_system.setNextID(zam::Programs_tt, m_system.NextID(zam::Programs_tt) + shape.programs);
    m_system.setNextID(zam::StartTimes_tt, m_system.NextID(zam::StartTimes_tt) + shape.programs * shape.startTimes);
    addStations(*c, 1, stations);
    // A Dax has no season adjust of its own; the delay must be one the new model can hold.
    if (model == zam::eDaxController) c->setSeasonAdjust(100);
    // Comes after the new type is set and keeps the old delay where the new model allows it,
    // instead of resetting it.
    c->setValveDelay(zam::clampedValveDelay(model, c->NewVoskFlag(), c->ValveDelay()));
    return done(controllerID, stations);
}

} // namespace zamo::programming
