#pragma once

// The Programming screen's Add and Delete commands: from the tab shown and the screen level they
// decide what may be added or deleted, ask the user through the device, station and controller
// boxes, run the step on DeviceEditor, report its refusals and show the screen at the device made or
// left. Administrators only. No widgets: the boxes and the screen are reached through Seams.

#include "DeviceEditor.h"
#include "programming/ProgramContent.h"

#include <functional>
#include <utility>

namespace zam {
class cSystem;
class CVerifyMgr;
} // namespace zam

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace programming {

// The box of a limit the Add command reaches (782 sites, 785 controllers): the program's own box with
// the text and "[100]", which closes itself after 15 seconds.
void showLimitBox(MessageBoxes& boxes, const TextProvider& texts, int text);

class DeviceMgr {
public:
    // Device choices of the add and delete boxes.
    enum Choice { kCancelled = -1, kSite = 1, kController = 2, kStations = 3 };

    struct Seams : PresenterSeams {
        std::function<bool()> hasModemPort;
        // The boxes: the row chosen of `rows` (-1 cancelled); stations to add or remove (0
        // cancelled); a new controller's model and count (count 0 cancelled).
        std::function<int(int rows)> addDeviceBox;
        std::function<int(int rows)> deleteDeviceBox;
        std::function<int(int model, int count)> addStationsBox;
        std::function<int(int model, int count)> removeStationsBox;
        std::function<std::pair<int, int>()> controllerBox;
        // The program's warning box.
        std::function<void(const QString& text)> warningBox;
        // The screen at a device (level 0, 1 or 2 and its ID), on the tab with that key ("" the first).
        std::function<void(DeviceRef device, const QString& tabKey)> showDevice;
        // The controller shown: the station at that row of its list selected and shown.
        std::function<void(int row)> showStation;
    };

    explicit DeviceMgr(Seams seams);

    // tabKey: the key of the tab shown ("S", "L", "C", "H", "Y"); level: the screen's level.
    void AddDevice(const QString& tabKey, Level level);
    void DeleteDevice(const QString& tabKey, Level level);
    void AddChosenDevice(int choice);

private:
    zam::cSystem& system() const;
    DeviceEditor editor() const;
    qint32 currentSiteID() const;
    qint32 currentControllerID() const;
    void refusal(int text, bool hundred);
    void AddSite();
    void AddController();
    void AddStations();
    void deleteChosen(int choice);
    // The delete question naming the device; true on Yes.
    bool confirmDelete(const QString& question);
    void deleteStations();
    void deleteController();
    void deleteSite();

    Seams m_seams;
};

} // namespace programming
} // namespace zamo
