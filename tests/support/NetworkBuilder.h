#pragma once

// What the screens' test networks are built with, through the library's public API: a system, the
// counters that number the programs, stations, run times and start times of each controller added,
// and one call per site, site interface and controller. Each folder's network (HomeNetwork,
// OverviewNetwork, ...) derives from it and adds only what its tests look at.

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <QString>
#include <memory>

namespace zamtest {

struct NetworkBuilder {
    std::shared_ptr<zam::cSystem> system = std::make_shared<zam::cSystem>();
    qint32 progID = 1, stationID = 1, runTimeID = 1, startTimeID = 1;

    // A site of the system (ID 1) with its defaults.
    std::shared_ptr<zam::cSite> addSite(qint32 id, qint32 localID, const QString& name,
                                        zam::EnumCommType comm = zam::eHardwireComm)
    {
        return system->Sites()->AddDefault(1, localID, id, name, comm);
    }
    // The site interface of a site (number 1), without a controller model.
    std::shared_ptr<zam::cController> addSiteInterface(qint32 id, qint32 siteID)
    {
        zam::EnumControllerType type = zam::eNoController;
        return system->Controllers()->AddEmptySiteInterface(id, siteID, 1, type);
    }
    // A named controller with the library's defaults: its programs, stations and four start times
    // numbered on from the counters.
    std::shared_ptr<zam::cController> addController(qint32 id, qint32 siteID, qint32 localID,
                                                    zam::EnumControllerType type, const QString& name, qint16 stations,
                                                    int programs = 3)
    {
        auto c = system->Controllers()->AddDefault(id, siteID, localID, type, programs, stations, 4, progID, stationID,
                                                   runTimeID, startTimeID);
        c->setControllerName(name);
        return c;
    }
    // A controller or site by ID; null when the system has none.
    std::shared_ptr<zam::cController> con(qint32 id) const { return system->Controllers()->byID(id); }
    std::shared_ptr<zam::cSite> sit(qint32 id) const { return system->Sites()->byID(id); }
};

} // namespace zamtest
