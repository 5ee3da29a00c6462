#pragma once

#include "dialogs/DialogLogic.h"
#include "zamcore/Enums.h"

#include <QString>

#include <utility>

namespace zamo::programming {

// The boxes the Add and Delete commands ask the user through (DevicePresenter): the Programming
// screen shows the program's dialogs, tests answer from a script.
class DeviceBoxes {
public:
    virtual ~DeviceBoxes() = default;

    // The device chosen of the rows offered, or Cancelled.
    virtual DeviceChoice addDeviceBox(DeviceRows rows) = 0;
    virtual DeviceChoice deleteDeviceBox(DeviceRows rows) = 0;
    // The number of stations to add to or remove from a controller of the model holding count; 0
    // when cancelled.
    virtual int addStationsBox(zam::EnumControllerType model, int count) = 0;
    virtual int removeStationsBox(zam::EnumControllerType model, int count) = 0;
    // A new controller's model and count (count 0 when cancelled).
    virtual std::pair<zam::EnumControllerType, int> controllerBox() = 0;
    // The program's warning box with the text.
    virtual void warningBox(const QString& text) = 0;
};

} // namespace zamo::programming
