#pragma once

// The presenter of a controller's Hardware tab: the controller frame (name and description through
// the Hardware tab's text fields, model, later-Vosk box, flow and unit) and the station frame (the
// list, one station's name, flow, unit and master valve). It fills them from the model, takes every
// edit into it and runs the model change through DeviceEditor. It reaches the widgets through
// ControllerView and shares HardwarePanelReady with HardwarePresenter, whose controller fill asks the
// Hardware tab for the controller's frames.

#include "ControllerContent.h"
#include "programming/ProgramContent.h"
#include "zamcore/Enums.h"

#include <functional>

// The network's controller and station and the texts come declared with ControllerContent.h.
namespace zamo {

class MessageBoxes;

namespace programming {

class HardwarePresenter;

class ControllerView {
public:
    virtual ~ControllerView() = default;
    virtual void showController(const ControllerFill& fill) = 0;
    // The flow entry's value; its change event follows, as for a value the user typed.
    virtual void setControllerFlow(double flow) = 0;
    // The model list shows this model again (a refused or cancelled change).
    virtual void selectModel(zam::EnumControllerType model) = 0;
    // The list's rows, its first selected; the cycle and soak fields stay hidden.
    virtual void showStationList(const StationListFill& fill) = 0;
    // The list's row selected, as a click would select it (no click event follows).
    virtual void selectStationRow(int row) = 0;
    virtual void showStationDetails(const StationDetailsFill& fill) = 0;
    // The station's flow entry; its change event follows.
    virtual void setStationFlow(double flow) = 0;
    virtual void setStationName(const QString& name) = 0;
    virtual void setStationRow(int row, const QString& text) = 0;
    virtual void setMasterValve(bool checked) = 0;
};

class ControllerPresenter {
public:
    struct Seams : PresenterSeams {
        // The station-count box of a model: the count, -1 when cancelled.
        std::function<int(zam::EnumControllerType model)> inputNumberOfStations;
    };

    ControllerPresenter(ScreenPorts ports, Seams seams, HardwarePresenter& hardware, ControllerView& view);

    // The fill of the controller frame and the station list for that controller (the Hardware tab's
    // controller frames); a controller that is gone shows nothing.
    void FillControllerHardware(qint32 controllerID, bool admin);

    void EditControllerFlow(double value);
    void ChangeControllerFlowUnit(int index);
    void ChangeControllerModel(zam::EnumControllerType model);
    void EditNewVoskFlag(bool ticked);

    void DisplayStationList();
    void DisplayStationDetails(int row);
    void SelectStation(int row) { DisplayStationDetails(row); }
    // The station at that row selected in the list and shown, as after stations were added.
    void ShowStation(int row);
    void EditStationName(const QString& text);
    void EditStationFlow(double value);
    void ChangeStationFlowUnit(int index);
    void EditStationMasterValve(bool checked);

    qint32 controllerID() const { return m_controllerID; }
    // The list row of the station shown (-1: none).
    int stationRow() const { return m_row; }

private:
    zam::cController* controller() const;
    zam::cStation* station() const;
    FlowSetting flowSetting() const { return m_seams.flowUnits(); }
    // The controller frame's fill with the name field's widest name in the language.
    ControllerFill fillOf(zam::cController& controller, bool administrator) const;
    void changed(bool watering) { markChanged(m_ports, watering); }
    void takeFlow(float stored, double value, void (ControllerView::*show)(double),
                  const std::function<void(float)>& store);

    ScreenPorts m_ports;
    Seams m_seams;
    HardwarePresenter& m_hardware;
    ControllerView& m_view;
    qint32 m_controllerID = 0;
    int m_row = -1;
    int m_stationUnitIndex = -1;
};

} // namespace programming
} // namespace zamo
