#pragma once

#include "core/DeviceRef.h"
#include "core/Privilege.h"
#include "core/SeasonAdjustLimit.h"
#include "sync/RomGen.h"
#include "sync/SyncMgr.h"

#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zam {
class cController;
class cSite;
} // namespace zam

namespace zamo {

// What the commands read: the basic ports and the run's (the run's slots, each read at its use), the
// flags of the run they start, the user-level check and the test mode.
struct FieldCommandPorts : BasicPorts, SyncRunPorts {
    const std::shared_ptr<SyncFlags>& syncFlags;
    const PrivilegeCheck& hasPrivilege;
    const bool& testMode;
};

// The synchronization commands of the menus, toolbar and pop-ups: date and time, season adjust,
// rain-off days, full synchronization, on and off, and the controller's remote commands (run a
// program or a station, stations off, repair, reset sensors). Each asks what it must, writes the new
// value into the model, prepares the run in the hub list and starts the transmission, which the
// synchronization dialog carries. Every command checks the administrator level itself, wherever it
// was started from, and refuses while long work holds the busy state (a transmission among them).
// Site commands act on the site whose ID they are given, controller commands on the controller whose
// ID they are given; none of them reads or moves the model's current site or controller.
class FieldCommands {
public:
    FieldCommands(const FieldCommandPorts& ports, SyncMgr& mgr);

    // Date and time.
    void SyncSystemDateTime();
    void SyncSiteDateTime(qint32 siteID, bool quiet);
    void SyncControllerDateTime(qint32 controllerID);
    // Season adjust and rain-off days.
    void SyncSystemSeasonAdjust();
    void SyncSiteSeasonAdjust(qint32 siteID);
    void SyncControllerSeasonAdjust(qint32 controllerID);
    void SyncSystemRainOff();
    void SyncSiteRainOff(qint32 siteID);
    void SyncControllerRainOff(qint32 controllerID);
    // Full synchronization and its marking job (the status window runs MarkForFullSync).
    void SyncSystemFull();
    void SyncSiteFull(qint32 siteID);
    void SyncControllerFull(qint32 controllerID);
    void MarkForFullSync(DeviceRef device);
    void MarkSystemForFullSync();
    void MarkSiteForFullSync(qint32 siteID);
    // On and off.
    void SyncSystemOnOff();
    void SyncSiteOnOff(qint32 siteID);
    void SyncControllerOnOff(qint32 controllerID);
    void CompileControllerOn(qint32 controllerID);
    void CompileControllerOff(qint32 controllerID);
    void CompileControllerStopStations(qint32 controllerID);
    // Remote commands.
    void SyncControllerRunProgram(qint32 controllerID);
    void SyncControllerRunStations(qint32 controllerID);
    void SyncControllerStationsOff(qint32 controllerID);
    void SyncControllerRepair(qint32 controllerID);
    void SyncControllerResetSensors(qint32 controllerID);

    // The full synchronization of the whole system without questions (the automatic one): the
    // marking job, then the transmission. False when there was nothing to synchronize.
    bool runSystemFullSync();

private:
    // A saved value of a controller, put back when the user declines to send the new one.
    struct Saved {
        qint16 seasonAdjust;
        qint32 rainOffDays;
        QString offDate;
    };
    enum class Item { SeasonAdjust, RainOff };

    bool allowed() const;
    bool confirm(const QString& prompt, const QString& title) const;
    bool askYes(const QString& prompt, const QString& title) const;
    SyncWindows& windows() const;
    zam::cSystem& system() const;
    std::shared_ptr<zam::cSite> siteByID(qint32 siteID) const;
    std::shared_ptr<zam::cSite> siteOf(const zam::cController& controller) const;
    static QString labelOf(const zam::cSite& site);
    static QString labelOf(const zam::cController& controller);
    QString today() const;
    // Runs the prepared transmission modally; false when the user cancelled it.
    bool send(bool modeless = false);
    void clearCancel();
    // Vosk and Kelvo: the controllers whose images hold season adjust and rain-off days.
    static bool takesItems(const zam::cController& controller);
    void setItem(zam::cController& c, Item item, int value, std::map<qint32, Saved>& saved);
    void restore(const std::map<qint32, Saved>& saved);
    // The item's image into the controller's interface (listed for a run of prepared buffers).
    void loadItem(zam::cController& c, Item item, int value);
    void loadImage(const zam::cController& c, const WordList& image, bool remote);
    // A site's controllers that take the items, in the controllers' order.
    std::vector<std::shared_ptr<zam::cController>> itemControllersOf(const zam::cSite& site) const;
    // The window refuses a percentage past a controller's image already; a window that did not is
    // refused here, with the same box, before anything is stored or sent.
    bool refusedSeasonAdjust(const SeasonAdjustLimit& limit, int percent) const;
    void itemForSites(const QString& labelForInput, std::shared_ptr<zam::cSite> site, Item item);
    void itemForController(qint32 controllerID, Item item);
    void compilePower(qint32 controllerID, bool on);
    bool onOffSite(const zam::cSite& site, bool on, bool lastSite);
    void linkAndList(const zam::cController& c);
    // Sends the remote command's image; a refused one (none) has its row shown at once instead.
    bool sendRemote(const zam::cController& c, const std::optional<WordList>& image);
    std::shared_ptr<zam::cController> controllerByID(qint32 id) const;

    class CommandScope;

    QString T(int number) const;

    FieldCommandPorts m_ports;
    SyncMgr& m_mgr;
    int m_commandDepth = 0;
};

} // namespace zamo
