#pragma once

// The Programming screen's Add and Delete commands: from the tab shown and the screen level they
// decide what may be added or deleted, ask the user through the device, station and controller
// boxes, run the step on DeviceEditor, report its refusals and show the screen at the device made or
// left. Administrators only. No widgets: the boxes are reached through DeviceBoxes, the screen
// through DeviceView.

#include "DeviceBoxes.h"
#include "DeviceEditor.h"
#include "dialogs/DialogLogic.h"
#include "programming/ProgramContent.h"
#include "zamcore/Enums.h"

#include <utility>

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace programming {

// The box of a limit the Add command reaches (782 sites, 785 controllers): the program's own box with
// the text and "[100]", which closes itself after 15 seconds.
void showLimitBox(MessageBoxes& boxes, const TextProvider& texts, int text);

// What the Add and Delete commands ask of the window: to show it at the device they made or left.
class DeviceView {
public:
    virtual ~DeviceView() = default;
    // The screen at the device (the system, a site or a controller), on the tab with that key ("" the
    // first); at a controller, a stationRow of 0 or more selects and shows the station at that row of
    // its list (-1: the list as the fill leaves it).
    virtual void showDevice(DeviceRef device, const QString& tabKey, int stationRow) = 0;
};

class DevicePresenter {
public:
    using Seams = PresenterSeams;

    // The routine it runs: HasModemPort (whether a second hardwired site has a port to go to).
    DevicePresenter(ScreenPorts ports, Seams seams, DeviceView& view, DeviceBoxes& boxes);

    // tabKey: the key of the tab shown ("S", "L", "C", "H", "Y"); shown: the device the screen shows.
    // A controller is added to the site shown or the shown controller's site; stations are added to
    // and removed from the controller shown.
    void AddDevice(const QString& tabKey, DeviceRef shown);
    void DeleteDevice(const QString& tabKey, DeviceRef shown);
    void AddChosenDevice(DeviceChoice choice, DeviceRef shown);

private:
    DeviceEditor editor() const;
    // The site of a device (0 for the system or a device that is gone), and the controller (0 unless
    // the device is one).
    qint32 siteOf(DeviceRef device) const;
    static qint32 controllerOf(DeviceRef device);
    void refusal(int text, bool hundred);
    void AddSite();
    void AddController(qint32 siteID);
    void AddStations(qint32 controllerID);
    void deleteChosen(DeviceChoice choice, DeviceRef shown);
    // The delete question naming the device; true on Yes.
    bool confirmDelete(const QString& question);
    void deleteStations(qint32 controllerID);
    void deleteController(qint32 controllerID);
    void deleteSite(qint32 siteID);

    ScreenPorts m_ports;
    Seams m_seams;
    DeviceView& m_view;
    DeviceBoxes& m_boxes;
};

} // namespace programming
} // namespace zamo
