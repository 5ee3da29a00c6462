#pragma once

// Adding and deleting sites, controllers and stations, and a controller's model change, over the
// model alone: each step checks its limits, creates or removes the items with their programming,
// keeps the per-table ID counters in step, sets the save mark and leaves the current keys on a
// surviving item or "NONE". It asks nothing and shows nothing: the caller asks the user, calls the
// step and shows what the returned DeviceChange says. No widgets.

#include "zamcore/Enums.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zam {
class CVerifyMgr;
class cController;
class cProgram;
class cStation;
class cSystem;
} // namespace zam

namespace zamo {

class NetworkNotifier;
class TextProvider;

namespace programming {

struct DeviceChange {
    enum Outcome { Nothing, Done, Refused };
    Outcome outcome = Nothing;
    // The refusal's text number: 782 sites full, 785 controllers full, 1017 no more stations, 1021 no
    // more modules to remove, 789 the system.
    int refusalText = 0;
    // The site or controller made (or changed); after a deletion the site or system shown.
    qint32 id = 0;
    // Stations added or removed.
    qint32 stations = 0;
    // Adding a site: it is hardwired, or another site already is (so it is a modem site).
    bool hardwire = false;
    bool anotherHardwire = false;
    // Deleting a site: a line for each controller whose removal failed, its label and the error.
    QStringList errors;

    bool done() const { return outcome == Done; }
    bool refused() const { return outcome == Refused; }
};

class DeviceEditor {
public:
    static constexpr int kMostSites = 100;
    // Controllers of a site, its site interface counted; the link addresses numbers 0 to 100.
    static constexpr int kMostControllers = 100;
    static constexpr qint32 kHighestControllerNumber = 100;
    // The flow-unit code of a unit list's first entry (GPM, L/min or m³/hr by the setting).
    static constexpr qint32 kFirstFlowUnit = 1;

    // notifier: told of every change the editor marks unsaved (none: the mark alone).
    DeviceEditor(zam::cSystem& system, const TextProvider& texts, zam::CVerifyMgr* verify = nullptr,
                 NetworkNotifier* notifier = nullptr);

    // ---- adding
    // Refused (782) when the system holds its most sites.
    DeviceChange canAddSite() const;
    // A site named "SITE nn" with the lowest free number, the first flow unit of the list and its
    // empty site interface (number 1); hardwired unless another site is. Makes it current, no
    // controller current.
    DeviceChange AddSite();
    // The number and name AddSite gives the next site, and whether it will be hardwired.
    qint32 nextSiteNumber() const;
    QString siteName(qint32 number) const;
    bool hardwireTaken() const;
    // A controller for the site: refused at 100 controllers, and a new one (not the activation of the
    // site interface) when its number would pass 100.
    DeviceChange canAddController(qint32 siteID, bool activation) const;
    // Whether the user is asked if the site interface is being installed: the site holds its
    // number 1 without a model.
    bool asksSiteInterface(qint32 siteID) const;
    // A new controller of the model with that many stations, one run time per station and program;
    // a Vosk is taken to be of the later production. Makes it current.
    DeviceChange AddController(qint32 siteID, zam::EnumControllerType model, qint32 stations);
    // The site's empty number 1 takes the model, its programs and stations. Makes it current.
    DeviceChange ActivateSiteInterface(qint32 siteID, zam::EnumControllerType model, qint32 stations);
    // Refused (1017) when the controller holds its model's most stations; Nothing for a model that
    // takes none.
    DeviceChange canAddStations(qint32 controllerID) const;
    DeviceChange AddStations(qint32 controllerID, qint32 count);

    // ---- deleting
    // Refused (1021) when no output module may go.
    DeviceChange canRemoveStations(qint32 controllerID) const;
    // Removes the stations numbered above the new count and their run times in every program.
    DeviceChange DeleteStations(qint32 controllerID, qint32 count);
    // Number 1 is replaced by an empty site interface; any other goes with its programming.
    DeviceChange DeleteController(qint32 controllerID);
    // Removes every controller of the site, then the site.
    DeviceChange DeleteSite(qint32 siteID);

    // ---- the model change
    // Replaces the controller's programs and stations by the new model's; the controller keeps its
    // number, names, flow, sensors, alarms and windows. A Dax's season adjust becomes 100 and the
    // station delay is brought into the new model's range.
    DeviceChange ChangeModel(qint32 controllerID, zam::EnumControllerType model, qint32 stations);

    // The run time of the station in the program: 0 minutes, to be sent.
    void AddRunTime(zam::cProgram& program, const zam::cStation& station);
    // A new station's name, as every path that makes stations names them ("Station 07").
    QString stationName(qint32 number) const;
    // The names a controller of that number, and a station of that number, are given when they are
    // made here: a new controller's stations by the library, the site interface's own (activation)
    // by this editor, both by the library's one rule for station names.
    QString createdControllerName(qint32 number) const;
    QString createdStationName(bool activation, qint32 number) const;

private:
    void mark();
    qint32 takeID(int table);
    void addStations(zam::cController& controller, qint32 from, qint32 to);
    void forgetController(const QString& key);

    zam::cSystem& m_system;
    const TextProvider& m_texts;
    zam::CVerifyMgr* m_verify;
    NetworkNotifier* m_notifier;
};

} // namespace programming
} // namespace zamo
