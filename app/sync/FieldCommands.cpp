/*
 * Carries out the commands a user can send to the field: date and time, season adjust, rain-off
 * days, full synchronization, on and off, and remote commands. A command opens a CommandScope,
 * checks permission, asks for what it needs, and builds a run in SyncMgr by adding a site's hub
 * before its controllers. send() then transmits it. The commands share SyncMgr's buffers, the
 * system's command type and the cancel flag, which is lowered around a run so that one cancel does
 * not stop the next. Some commands change the model before sending and must undo that when the
 * user declines.
 */
#include "sync/FieldCommands.h"

#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/Labels.h"
#include "sync/CompileReport.h"
#include "sync/SyncMgr.h"
#include "sync/SyncWindows.h"
#include "ui/Guard.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <iterator>

namespace zamo {

namespace {

// Remote-command interface and the sensor reset: a trigger delay of 15 for sensor 0 is the reset.
constexpr qint16 kResetTriggerDelay = 15;

} // namespace

FieldCommands::FieldCommands(const FieldCommandPorts& ports, SyncMgr& mgr) : m_ports(ports), m_mgr(mgr)
{}

QString FieldCommands::T(int number) const
{
    return m_ports.texts->text(number);
}

// However a command ends, the rows its preparation held for a run that never started go with it, so
// they cannot turn up in the report of a later, unrelated run. A command run by another (the site
// date and time of the system's) leaves that to the outer one.
class FieldCommands::CommandScope {
public:
    // The depth tells the outermost command from those inside it. SyncSystemDateTime() raises it
    // to 1 and each site's call to 2; when a site ends it falls back to 1 and the held rows stay.
    // They are discarded when it reaches 0, which also happens when an exception ends the command.
    explicit CommandScope(FieldCommands& f) : m_f(f) { ++m_f.m_commandDepth; }
    ~CommandScope()
    {
        if (--m_f.m_commandDepth == 0) m_f.m_mgr.DiscardHeldRows();
    }
    // A copy would lower the depth without having raised it, and the rows would be discarded too
    // early.
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    FieldCommands& m_f;
};

// ---- helpers ---------------------------------------------------------------------------------------

bool FieldCommands::allowed() const
{
    // Never while long work runs (a modeless transmission leaves the window live): nothing re-enters it.
    if (m_ports.busy->held()) return false;
    return mayAdminister(m_ports.hasPrivilege, true);
}

// The questions are titled with the device they act on; a device without a name gives them the
// program's title.
bool FieldCommands::confirm(const QString& prompt, const QString& title) const
{
    // Only OK counts as consent; every other answer of the box leaves the command undone.
    MessageBoxes& boxes = *m_ports.boxes;
    return boxes.msgBox(prompt, MessageBoxes::OkCancel, MessageBoxes::Information,
                        title.trimmed().isEmpty() ? boxes.programTitle() : title) == MessageBoxes::Ok;
}

bool FieldCommands::askYes(const QString& prompt, const QString& title) const
{
    MessageBoxes& boxes = *m_ports.boxes;
    return boxes.msgBox(prompt, MessageBoxes::YesNo, MessageBoxes::Question,
                        title.trimmed().isEmpty() ? boxes.programTitle() : title) == MessageBoxes::Yes;
}

SyncWindows& FieldCommands::windows() const
{
    // Raises an error instead of returning null, so callers can use the reference without a test.
    // system() works the same way.
    if (!m_mgr.windows()) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("SyncCommands"));
    return *m_mgr.windows();
}

zam::cSystem& FieldCommands::system() const
{
    if (!m_ports.system) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("SyncCommands"));
    return *m_ports.system;
}

std::shared_ptr<zam::cSite> FieldCommands::siteByID(qint32 siteID) const
{
    return system().Sites()->byID(siteID);
}

std::shared_ptr<zam::cController> FieldCommands::controllerByID(qint32 id) const
{
    return system().Controllers()->byID(id);
}

std::shared_ptr<zam::cSite> FieldCommands::siteOf(const zam::cController& controller) const
{
    return system().Sites()->byID(controller.LocationID());
}

QString FieldCommands::labelOf(const zam::cSite& site)
{
    return deviceLabel(site.LocalID(), site.SiteName());
}

QString FieldCommands::labelOf(const zam::cController& c)
{
    return deviceLabel(c.LocalID(), c.ControllerName());
}

QString FieldCommands::today() const
{
    // The clock port may be empty; the machine's clock is used then.
    const zam::DateTime now = m_ports.clock ? m_ports.clock->now() : zam::DateTime::now();
    return zam::Regional::shortDate(now.datePart());
}

void FieldCommands::clearCancel()
{
    m_ports.syncFlags->CancelCommFlag = false;
}

bool FieldCommands::send(bool modeless)
{
    // True means only that the run was not cancelled. Whether rows failed has to be asked of the
    // communication report, through CommError() or RunFailed().
    m_mgr.StartTransmission(modeless);
    return !m_mgr.lastRunCancelled();
}

// Season adjust and rain-off days for a site or the whole system go to these two controller types;
// itemControllersOf() leaves the others out.
bool FieldCommands::takesItems(const zam::cController& c)
{
    return c.ControllerType() == zam::eVoskController || c.ControllerType() == zam::eKelvoController;
}

void FieldCommands::loadImage(const zam::cController& c, const WordList& image, bool remote)
{
    // The controller's buffer entry is made first, because the image is then added under that
    // controller's key.
    m_mgr.AddControllerToBuffer(c.ControllerID(), remote, true);
    m_mgr.AddDataToControllerBuffer(image, zam::Controllers::keyOf(c.ControllerID()));
}

// ---- date and time ---------------------------------------------------------------------------------

void FieldCommands::SyncSiteDateTime(qint32 siteID, bool quiet)
{
    // With quiet set, this is one step of SyncSystemDateTime(): no permission check, no question
    // and no transmission, just the hub and the marks added to the run being built.
    const CommandScope scope(*this);
    if (!quiet && !allowed()) return;
    auto site = siteByID(siteID);
    if (!quiet && !confirm(T(807), labelled(*m_ports.texts,
                                            QStringLiteral("(%1) ").arg(site->LocalID()) + site->SiteName(), T(1024))))
        return;
    system().setSyncCMDType(zam::CMDDateAndTime);
    m_mgr.AddHubToBuffer(site->sitEID(), false);
    // Date and time need no image: marking the controllers is enough. Entries of type
    // eNoController are passed over.
    for (const auto& c : *system().Controllers())
        if (c->LocationID() == site->sitEID() && c->ControllerType() != zam::eNoController)
            c->setMarkedForTransmission(true);
    if (!quiet) {
        clearCancel();
        send();
    }
    clearCancel();
}

void FieldCommands::SyncSystemDateTime()
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    m_mgr.ResetSyncCounters();
    if (!confirm(T(797), labelled(*m_ports.texts, system().SystemName(), T(1024)))) return;
    system().setSyncCMDType(zam::CMDDateAndTime);
    auto sites = system().Sites();
    // Sites are numbered from 1 in this collection, so the loop runs up to and including count.
    const qint32 count = sites->count();
    for (qint32 i = 1; i <= count; ++i) {
        SyncSiteDateTime(sites->Item(i)->sitEID(), true);
    }
    clearCancel();
    // One transmission covers all sites, since the quiet calls above only gathered them.
    send();
    clearCancel();
}

void FieldCommands::SyncControllerDateTime(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto c = controllerByID(controllerID);
    if (!confirm(T(813), labelled(*m_ports.texts, labelOf(*c), T(1024)))) return;
    m_mgr.ResetSyncCounters();
    system().setSyncCMDType(zam::CMDDateAndTime);
    m_mgr.AddHubToBuffer(c->LocationID(), false);
    // Only this controller is marked, so the others at its site are not added by this command.
    c->setMarkedForTransmission(true);
    clearCancel();
    send();
    clearCancel();
}

// ---- season adjust and rain-off days ---------------------------------------------------------------

void FieldCommands::setItem(zam::cController& c, Item item, int value, std::map<qint32, Saved>& saved)
{
    // emplace() keeps the first entry for a controller, so the values saved are those from before
    // the command. If 80 percent became 120 and then 130, restore() would still bring back 80. All
    // three fields are saved whichever item changes, so restore() need not know the item.
    saved.emplace(c.ControllerID(), Saved{c.SeasonAdjust(), c.RainOffDays(), c.OffDate()});
    if (item == Item::SeasonAdjust) {
        c.setSeasonAdjust(static_cast<qint16>(value));
    } else {
        // Rain-off days count from the controller's off date: today.
        c.setRainOffDays(value);
        c.setOffDate(today());
    }
}

void FieldCommands::restore(const std::map<qint32, Saved>& saved)
{
    auto controllers = system().Controllers();
    for (const auto& [id, s] : saved) {
        // A controller that is no longer in the system is skipped.
        auto c = controllers->findByID(id);
        if (!c) continue;
        c->setSeasonAdjust(s.seasonAdjust);
        c->setRainOffDays(s.rainOffDays);
        c->setOffDate(s.offDate);
    }
}

void FieldCommands::loadItem(zam::cController& c, Item item, int value)
{
    // The season adjust item also carries the valve delay, so the controller's present delay is
    // passed along with the new percentage.
    const RomItem romItem = item == Item::SeasonAdjust
                                ? RomItem(SeasonAdjustItem{.seasonAdjust = value, .valveDelay = c.ValveDelay()})
                                : RomItem(RainOffItem{.days = value});
    const auto image = m_mgr.compiler().ItemCommandImage(c, romItem);
    // A refused value has its report row; the controller is then left out of the run.
    if (image) loadImage(c, *image, false);
}

// The result holds shared pointers, so the controllers stay alive while the list is in use.
std::vector<std::shared_ptr<zam::cController>> FieldCommands::itemControllersOf(const zam::cSite& site) const
{
    std::vector<std::shared_ptr<zam::cController>> out;
    for (const auto& c : *system().Controllers())
        if (c->LocationID() == site.sitEID() && takesItems(*c)) out.push_back(c);
    return out;
}

bool FieldCommands::refusedSeasonAdjust(const SeasonAdjustLimit& limit, int percent) const
{
    // An empty answer means that the percentage is allowed; otherwise it holds the text to show,
    // and true tells the caller to stop.
    const auto refused = limit.refusal(percent, *m_ports.texts);
    if (refused) m_ports.boxes->msgBox(*refused, MessageBoxes::OkOnly, MessageBoxes::Exclamation, T(798));
    return refused.has_value();
}

// The system or site command of either item: confirmation, value, the images of every Vosk and
// Kelvo controller of the sites, and the question whether to send them. Without a site: every site.
void FieldCommands::itemForSites(const QString& label, std::shared_ptr<zam::cSite> site, Item item)
{
    // Settled before anything else, because the std::move() below empties site and the question
    // could no longer be answered from it.
    const bool allSites = !site;
    const bool season = item == Item::SeasonAdjust;
    const QString titleText = T(season ? 798 : 802);
    const QString confirmTitle = labelled(*m_ports.texts, label, titleText);
    if (!confirm(T(season ? 810 : 801), confirmTitle)) return;
    std::vector<std::shared_ptr<zam::cSite>> sites;
    if (allSites) {
        for (const auto& s : *system().Sites()) sites.push_back(s);
    } else {
        sites.push_back(std::move(site));
    }
    std::vector<std::shared_ptr<zam::cController>> targets;
    for (const auto& each : sites) std::ranges::copy(itemControllersOf(*each), std::back_inserter(targets));
    // The rain-off days have no limit to read the run times for.
    const SeasonAdjustLimit limit = season ? SeasonAdjustLimit(std::move(targets)) : SeasonAdjustLimit();
    // The input starts at 0 here, whereas the command for one controller starts at that
    // controller's own percentage. An answer of 0 goes on only for the rain-off days of the whole
    // system, where 0 is then loaded as the number of days.
    const int value = season ? windows().InputSeasonAdjust(label, 0, limit) : windows().InputRainOffDays(label);
    // OK without a chosen percentage gives 0; the site rain-off ends on 0 days too.
    if (value < 0 || (value == 0 && (season || !allSites))) return;
    if (season && refusedSeasonAdjust(limit, value)) return;
    m_ports.boxes->msgBox(T(season && allSites ? 799 : 803), MessageBoxes::OkOnly, MessageBoxes::Information, T(651));

    m_mgr.ResetSyncCounters();
    // The model takes the new values before the user has agreed to send, so the old ones are kept
    // until the answer is known.
    std::map<qint32, Saved> saved;
    for (const auto& each : sites) {
        m_mgr.AddHubToBuffer(each->sitEID(), false);
        for (const auto& c : itemControllersOf(*each)) {
            setItem(*c, item, value, saved);
            loadItem(*c, item, value);
        }
    }
    // A site's question title joins its label tight (text 2252: "label:text" in English), as the language sets it.
    const QString questionTitle = allSites ? confirmTitle : T(2252).arg(label, titleText);
    if (askYes(T(season ? 800 : 804), questionTitle)) {
        clearCancel();
        send();
        clearCancel();
    } else {
        // Nothing is sent, so nothing changes in the model either.
        restore(saved);
        // Removes the prepared run as well; otherwise its buffers and marks could be sent with the
        // next command.
        m_mgr.ResetSyncCounters();
        m_mgr.ClearSyncMarks();
    }
}

void FieldCommands::SyncSystemSeasonAdjust()
{
    const CommandScope scope(*this);
    if (allowed()) itemForSites(system().SystemName(), nullptr, Item::SeasonAdjust);
}

void FieldCommands::SyncSiteSeasonAdjust(qint32 siteID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto site = siteByID(siteID);
    itemForSites(labelOf(*site), site, Item::SeasonAdjust);
}

void FieldCommands::SyncSystemRainOff()
{
    const CommandScope scope(*this);
    if (allowed()) itemForSites(system().SystemName(), nullptr, Item::RainOff);
}

void FieldCommands::SyncSiteRainOff(qint32 siteID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto site = siteByID(siteID);
    itemForSites(labelOf(*site), site, Item::RainOff);
}

// The path for one controller asks no opening question. Season adjust still asks before sending,
// while rain-off days go out as soon as a number is entered.
void FieldCommands::itemForController(qint32 controllerID, Item item)
{
    auto c = controllerByID(controllerID);
    const bool season = item == Item::SeasonAdjust;
    const QString label = labelOf(*c);
    const SeasonAdjustLimit limit({c});
    const int value =
        season ? windows().InputSeasonAdjust(label, c->SeasonAdjust(), limit) : windows().InputRainOffDays(label);
    // Zero is judged by the item: 0 percent is below 1 and ends the command, but 0 rain-off days
    // is not negative and is sent.
    if (season ? value < 1 : value < 0) return;
    if (season && refusedSeasonAdjust(limit, value)) return;
    std::map<qint32, Saved> saved;
    // The model changes first and is restored below if the user declines the season adjust.
    setItem(*c, item, value, saved);
    m_mgr.ResetSyncCounters();
    m_mgr.AddHubToBuffer(c->LocationID(), false);
    loadItem(*c, item, value);
    if (season && !askYes(T(800), labelled(*m_ports.texts, system().SystemName(), T(798)))) {
        restore(saved);
        m_mgr.ResetSyncCounters();
        m_mgr.ClearSyncMarks();
        return;
    }
    clearCancel();
    send();
    clearCancel();
}

void FieldCommands::SyncControllerSeasonAdjust(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (allowed()) itemForController(controllerID, Item::SeasonAdjust);
}

void FieldCommands::SyncControllerRainOff(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (allowed()) itemForController(controllerID, Item::RainOff);
}

// ---- full synchronization --------------------------------------------------------------------------

void FieldCommands::MarkSiteForFullSync(qint32 siteID)
{
    // Only marks; the transmission is the caller's step. All controllers of the site are marked
    // whatever their type, and so is the site itself.
    system().setSyncCMDType(zam::CMDFullSync);
    auto sites = system().Sites();
    auto site = sites->Item(zam::Sites::keyOf(siteID));
    m_mgr.AddHubToBuffer(siteID, false);
    site->setMarkedForTransmission(true);
    for (const auto& c : *system().Controllers())
        if (c->LocationID() == siteID) c->setMarkedForTransmission(true);
}

void FieldCommands::MarkSystemForFullSync()
{
    auto sites = system().Sites();
    const qint32 count = sites->count();
    for (qint32 i = 1; i <= count; ++i) MarkSiteForFullSync(sites->Item(i)->sitEID());
}

// Marks what a full synchronization of the given device covers. A level other than system, site or
// controller marks nothing.
void FieldCommands::MarkForFullSync(DeviceRef device)
{
    if (device.level == Level::System) {
        MarkSystemForFullSync();
    } else if (device.level == Level::Site) {
        MarkSiteForFullSync(device.id);
    } else if (device.level == Level::Controller) {
        auto c = controllerByID(device.id);
        auto site = siteOf(*c);
        // A single controller brings its hub and its site into the run, but not the site's other
        // controllers.
        m_mgr.AddHubToBuffer(site->sitEID(), false);
        site->setMarkedForTransmission(true);
        system().setSyncCMDType(zam::CMDFullSync);
        c->setMarkedForTransmission(true);
    }
}

// The part shared by SyncSystemFull() and the automatic synchronization; permission and questions
// are left to the caller. False means only that there are no sites: a failed marking job and a
// cancelled run both return true.
bool FieldCommands::runSystemFullSync()
{
    const CommandScope scope(*this);
    if (system().Sites()->count() == 0) return false;
    m_mgr.ResetSyncCounters();
    // Lowered before the status window opens and not again before send(), so this method does not
    // wipe out a cancel requested while the marking runs.
    clearCancel();
    // A marking job that failed has shown its box and closed its window: nothing is sent.
    if (!windows().ShowSyncStatus({Level::System, system().SystemID()})) {
        // Clears whatever the failed job had already marked, so that a later run does not send
        // part of this one.
        m_mgr.ResetSyncCounters();
        m_mgr.ClearSyncMarks();
        return true;
    }
    send();
    clearCancel();
    return true;
}

void FieldCommands::SyncSystemFull()
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    // Tested before the question, so the user is not asked to confirm a run that has nothing to
    // send.
    if (system().Sites()->count() == 0) {
        m_ports.boxes->msgBox(T(795), MessageBoxes::OkOnly, MessageBoxes::Exclamation, T(650));
        return;
    }
    if (!confirm(T(806), labelled(*m_ports.texts, system().SystemName(), T(694)))) return;
    runSystemFullSync();
}

void FieldCommands::SyncSiteFull(qint32 siteID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto site = siteByID(siteID);
    if (!confirm(T(811), labelled(*m_ports.texts, labelOf(*site), T(812)))) return;
    // From here the steps are those of runSystemFullSync(), limited to one site: reset, lower the
    // flag, mark through the status window, then send or clean up.
    m_mgr.ResetSyncCounters();
    clearCancel();
    if (!windows().ShowSyncStatus({Level::Site, site->sitEID()})) {
        m_mgr.ResetSyncCounters();
        m_mgr.ClearSyncMarks();
        return;
    }
    send();
    clearCancel();
}

void FieldCommands::SyncControllerFull(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto c = controllerByID(controllerID);
    if (!confirm(T(814), labelled(*m_ports.texts, labelOf(*c), T(404)))) return;
    m_mgr.ResetSyncCounters();
    clearCancel();
    if (!windows().ShowSyncStatus({Level::Controller, c->ControllerID()})) {
        m_mgr.ResetSyncCounters();
        m_mgr.ClearSyncMarks();
        return;
    }
    send();
    clearCancel();
}

// ---- on and off ------------------------------------------------------------------------------------

void FieldCommands::compilePower(qint32 controllerID, bool on)
{
    const QString procedure =
        on ? QStringLiteral("CompileControllerOn") : QStringLiteral("CompileControllerStopStations");
    // Guarded for each controller separately: a failure is reported for this one, and a loop over
    // a site's controllers goes on with the next.
    ui::guarded(*m_ports.boxes, ui::BoxShape::ErrorIn, procedure, [&] {
        auto c = controllerByID(controllerID);
        // The power state, and for off the date as well, are set in the model before the image is
        // built, and they are not undone if the image is refused.
        c->setPowerState(on);
        if (!on) c->setOffDate(today());
        WordList image;
        if (RomGen::hasMap(c->ControllerType())) {
            auto built =
                m_mgr.compiler().ItemCommandImage(*c, on ? RomItem(ControllerOnItem{}) : RomItem(ControllerOffItem{}));
            // Leaves only the lambda: nothing is loaded for this controller, and the rest of the
            // run is unaffected.
            if (!built) return;
            image = *built;
        } else {
            // A model without a memory map gets the control word alone.
            image.push_back(ControlWordForType(c->ControllerType()));
        }
        loadImage(*c, image, false);
    });
}

void FieldCommands::CompileControllerOn(qint32 controllerID)
{
    compilePower(controllerID, true);
}

void FieldCommands::CompileControllerOff(qint32 controllerID)
{
    compilePower(controllerID, false);
}

void FieldCommands::CompileControllerStopStations(qint32 controllerID)
{
    ui::guarded(*m_ports.boxes, ui::BoxShape::ErrorIn, QStringLiteral("CompileControllerStopStations"), [&] {
        auto c = controllerByID(controllerID);
        c->setPowerState(false);
        c->setOffDate(today());
        // Stopping stations is a remote command and is loaded as one, while compilePower() loads
        // an item image. That is why turning off takes two runs.
        auto image = m_mgr.compiler().RemoteCommandImage(*c, StationOffCommand{.station = 1}, 0);
        if (image) loadImage(*c, *image, true);
    });
}

// One site's share of an on/off command: turning on is one image per controller; turning off first
// stops the stations (a transmission of its own), then switches the controllers off. The last site's
// last transmission shows the report list when a row failed. False when the user cancelled.
bool FieldCommands::onOffSite(const zam::cSite& site, bool on, bool lastSite)
{
    // The IDs are gathered before anything is compiled, and turning off goes through the same list
    // twice, once for each stage.
    std::vector<qint32> ids;
    for (const auto& c : *system().Controllers())
        if (c->LocationID() == site.sitEID()) ids.push_back(c->ControllerID());
    // Turning on only loads the images here. The caller sends, so SyncSystemOnOff() can cover all
    // sites with one transmission.
    if (on) {
        m_mgr.AddHubToBuffer(site.sitEID(), false);
        for (const qint32 id : ids) CompileControllerOn(id);
        return true;
    }
    // Keeps the report list from opening between stages. Turning off three sites takes six
    // transmissions, and the flag is raised only for the sixth.
    system().setShowCommErrorWindow(false);
    m_mgr.ResetSyncCounters();
    system().setSyncCMDType(zam::CMDStandard);
    m_mgr.AddHubToBuffer(site.sitEID(), false);
    for (const qint32 id : ids) CompileControllerStopStations(id);
    const bool goOn = send(true);
    windows().UnloadSyncDialog();
    // A cancel after the first stage means that the controllers are not switched off: their
    // stations were told to stop, but no off image is built.
    if (!goOn) return false;
    // The second stage is a new run, so the counters, command type and hub are set up again.
    m_mgr.ResetSyncCounters();
    system().setSyncCMDType(zam::CMDStandard);
    m_mgr.AddHubToBuffer(site.sitEID(), false);
    for (const qint32 id : ids) CompileControllerOff(id);
    system().setShowCommErrorWindow(lastSite);
    const bool sent = send(false);
    // The dialog is closed between sites; after the last one it is left as the transmission leaves
    // it.
    if (!lastSite) windows().UnloadSyncDialog();
    return sent;
}

void FieldCommands::SyncSystemOnOff()
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    try {
        if (!confirm(T(805), system().SystemName())) return;
        const int choice = windows().ShowOnOffDialog(system().SystemName());
        // A negative choice ends the command before anything is built. Of the remaining answers
        // only Yes turns on; all others turn off.
        if (choice < 0) return;
        const bool on = choice == MessageBoxes::Yes;
        m_mgr.ResetSyncCounters();
        system().setSyncCMDType(zam::CMDStandard);
        clearCancel();
        auto sites = system().Sites();
        const qint32 count = sites->count();
        if (on) {
            for (qint32 i = 1; i <= count; ++i) onOffSite(*sites->Item(i), true, false);
            send();
        } else {
            for (qint32 i = 1; i <= count; ++i)
                if (!onOffSite(*sites->Item(i), false, i == count)) break; // a cancel stops the rest
            // Raised again here because a cancel can leave the loop while onOffSite() still has it
            // lowered.
            system().setShowCommErrorWindow(true);
        }
        // The report the intermediate transmissions kept back (a run already showed and acknowledged
        // has no failure mark left).
        if (need(m_ports.commReport, "CommReport").CommError()) windows().ShowDisplayList();
    } catch (const zam::ZamError&) {}
    // Also reached after a caught ZamError, which ends the command without a box.
    clearCancel();
}

void FieldCommands::SyncSiteOnOff(qint32 siteID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    try {
        auto site = siteByID(siteID);
        if (!confirm(T(809), labelOf(*site))) return;
        m_mgr.ResetSyncCounters();
        const int choice = windows().ShowOnOffDialog(labelOf(*site));
        if (choice < 0) return;
        const bool on = choice == MessageBoxes::Yes;
        system().setSyncCMDType(zam::CMDStandard);
        clearCancel();
        if (on) {
            // Turning on ends any rain-off period in the model, so the days are set to 0 before
            // the images are built.
            for (const auto& c : *system().Controllers())
                if (c->LocationID() == site->sitEID()) c->setRainOffDays(0);
            onOffSite(*site, true, true);
            send();
        } else {
            onOffSite(*site, false, true);
        }
        // Power states, off dates and rain-off days have changed in the model, so it is marked as
        // unsaved. This happens after a cancelled run too, because the answer of onOffSite() is
        // not used.
        markUnsaved(system(), m_ports.notifier.get());
        if (need(m_ports.commReport, "CommReport").CommError()) windows().ShowDisplayList();
    } catch (const zam::ZamError&) {}
    clearCancel();
}

void FieldCommands::SyncControllerOnOff(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    // A failure is reported and clears the cancel request, as the end of the command does.
    const bool ran = ui::guarded(*m_ports.boxes, ui::BoxShape::ErrorIn, QStringLiteral("SyncControllerOnOff"), [&] {
        auto c = controllerByID(controllerID);
        const int choice = windows().ShowOnOffDialog(labelOf(*c));
        if (choice < 0) return;
        const bool on = choice == MessageBoxes::Yes;
        m_mgr.ResetSyncCounters();
        system().setSyncCMDType(zam::CMDStandard);
        clearCancel();
        m_mgr.AddHubToBuffer(c->LocationID(), false);
        if (on) {
            c->setRainOffDays(0);
            CompileControllerOn(controllerID);
        } else {
            // The same two stages as for a site: stop the stations in a run of their own, then
            // build a second run that switches the controller off.
            CompileControllerStopStations(controllerID);
            const bool goOn = send(true);
            windows().UnloadSyncDialog();
            if (!goOn) {
                clearCancel();
                // Leaves the lambda without an error, so ran is true below; the flag has to be
                // lowered here for that reason.
                return;
            }
            m_mgr.ResetSyncCounters();
            m_mgr.AddHubToBuffer(c->LocationID(), false);
            CompileControllerOff(controllerID);
        }
        // Sends the on image or the second stage of off, whichever was built above.
        send();
        clearCancel();
    });
    if (!ran) clearCancel();
}

// ---- remote commands -------------------------------------------------------------------------------

void FieldCommands::linkAndList(const zam::cController& c)
{
    m_mgr.ResetSyncCounters();
    m_mgr.AddHubToBuffer(c.LocationID(), false);
}

bool FieldCommands::sendRemote(const zam::cController& c, const std::optional<WordList>& image)
{
    if (!image) {
        // The image was refused: its row shows now, in this command's own report.
        m_mgr.ShowHeldRows();
        return false;
    }
    // The reset and the hub come before the image; a reset after loadImage() would come in the
    // middle of the run being built.
    linkAndList(c);
    loadImage(c, *image, true);
    clearCancel();
    const bool done = send();
    return done;
}

void FieldCommands::SyncControllerRunProgram(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto c = controllerByID(controllerID);
    const int program = windows().ShowProgramSelect(controllerID);
    if (program < 0) return;
    // A refused image and a cancelled run end this command alike, so the result is not looked at.
    sendRemote(*c, m_mgr.compiler().RemoteCommandImage(*c, RunProgramCommand{.program = program}, 0));
    clearCancel();
}

void FieldCommands::SyncControllerRunStations(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto c = controllerByID(controllerID);
    // Only the stations the remote-command receiver can address are offered.
    const int station = windows().ShowStationSelect(controllerID, labelOf(*c), RomGen::kJebStations);
    if (station < 0) return;
    // The minutes are asked for by controller type. A negative answer here, as with the station,
    // ends the command before anything is built.
    const int minutes = windows().InputRunTime(c->ControllerType());
    if (minutes < 0) return;
    if (!m_ports.testMode) {
        sendRemote(*c, m_mgr.compiler().RemoteCommandImage(
                           *c, RunStationCommand{.station = station, .minutes = minutes}, station));
        clearCancel();
        return;
    }
    // The test switch's endurance run: station 1 on for a minute and off again, over and over, until a
    // transmission fails or is cancelled.
    auto& report = need(m_ports.commReport, "CommReport");
    while (!report.RunFailed()) {
        windows().pumpEvents();
        const RunStationCommand oneMinute{.station = 1, .minutes = 1};
        // A failure is tested right after the on command, so that no off command follows a failed
        // one. A failure of the off command is caught by the loop condition.
        if (!sendRemote(*c, m_mgr.compiler().RemoteCommandImage(*c, oneMinute, 1)) || report.RunFailed()) break;
        if (!sendRemote(*c, m_mgr.compiler().RemoteCommandImage(*c, StationOffCommand{.station = 1}, 0))) break;
    }
    // The loop starts only while this mark is down, so leaving it up would stop the next endurance
    // run before its first round.
    report.setRunFailed(false);
    clearCancel();
}

void FieldCommands::SyncControllerStationsOff(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto c = controllerByID(controllerID);
    if (!confirm(T(815), labelled(*m_ports.texts, labelOf(*c), T(816)))) return;
    sendRemote(*c, m_mgr.compiler().RemoteCommandImage(*c, StationOffCommand{.station = 1}, 0));
    clearCancel();
}

void FieldCommands::SyncControllerRepair(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto c = controllerByID(controllerID);
    // The title names the controller's own site, whichever site is current.
    if (!confirm(T(1039), labelled(*m_ports.texts, labelOf(*siteOf(*c)), T(1040)))) return;
    linkAndList(*c);
    // The repair command is added to an existing buffer entry, so the controller is entered first.
    // There is no image to compile or refuse, which is why sendRemote() is not used.
    m_mgr.AddControllerToBuffer(c->ControllerID(), true, true);
    m_mgr.AddRepairCommandToBuffer(c->ControllerID());
    clearCancel();
    send();
    clearCancel();
}

void FieldCommands::SyncControllerResetSensors(qint32 controllerID)
{
    const CommandScope scope(*this);
    if (!allowed()) return;
    auto c = controllerByID(controllerID);
    if (!confirm(T(817), labelled(*m_ports.texts, labelOf(*c), T(818)))) return;
    linkAndList(*c);
    m_mgr.AddControllerToBuffer(c->ControllerID(), true, true);
    // Fills the controller's entry with a bare command: of the five values only the trigger delay
    // is not 0, and together with sensor 0 that makes it the reset.
    m_mgr.AddCommandsToControllerBuffer(c->ControllerID(), 0, 0, 0, kResetTriggerDelay, 0);
    clearCancel();
    send();
    clearCancel();
}

} // namespace zamo
