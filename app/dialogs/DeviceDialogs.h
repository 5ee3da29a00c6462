#pragma once

// The three small windows of the Programming screen's Add and Delete commands and their launchers:
//   frmProgEdit        which kind of device to add or delete (site, controller, station);
//   frmStationEdit     how many stations to add to or remove from a controller, in whole modules;
//   frmControllerEdit  the model and station count of a new controller.
// Each is made for its showing and run through ui::runModal, so tests answer it.

#include "DialogLogic.h"

#include "zamcore/Enums.h"

#include <QDialog>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zamo {

class ocxInputDevice;
class TextProvider;

namespace ui {
class ModalRunner;
class WindowOwner;
} // namespace ui

// What the launchers need of the run: the texts, the modal seam and the window they show over.
struct DeviceDialogPorts {
    const TextProvider& texts;
    ui::ModalRunner& modal;
    ui::WindowOwner& owner;
};

class frmProgEdit : public QDialog {
    Q_OBJECT
public:
    frmProgEdit(const TextProvider& texts, QWidget* owner);
    // rows: 1 Site; 2 Site and Controller; 3 Site, Controller and Station. The last row is chosen.
    void SetAddBox(int rows);
    void SetDeleteBox(int rows);
    // 1 Site, 2 Controller, 3 Station; -1 when cancelled.
    int iSelectedDevice() const { return m_selected; }

private:
    void setRows(int rows);

    const TextProvider& m_texts;
    QLabel* m_lblEditMessage = nullptr;
    QRadioButton* m_opnDevice[3] = {};
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    int m_selected = -1;
};

class frmStationEdit : public QDialog {
    Q_OBJECT
public:
    frmStationEdit(const TextProvider& texts, QWidget* owner);
    // remove: stations removed (else added); model and the controller's present count.
    void prepare(bool remove, zam::EnumControllerType model, int count);
    // The stations to add or remove; 0 when cancelled or nothing was offered.
    int iNumStations() const { return m_result; }
    QComboBox* countList() const { return m_cmbNumStations; }

private:
    const TextProvider& m_texts;
    QLabel* m_lblInstructions = nullptr;
    QComboBox* m_cmbNumStations = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    zam::EnumControllerType m_model = zam::eNoController;
    int m_result = 0;
};

class frmControllerEdit : public QDialog {
    Q_OBJECT
public:
    frmControllerEdit(const TextProvider& texts, QWidget* owner);
    // The model (1 Dax, 2 Vosk, 3 Kelvo) and station count; count 0 when cancelled.
    zam::EnumControllerType eContType() const { return m_model; }
    int iNumStations() const { return m_count; }
    void StepStationCount(int direction);

private:
    zam::EnumControllerType chosenModel() const;

    QComboBox* m_cmbControllerType = nullptr;
    ocxInputDevice* m_txtNumberOfStations = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    zam::EnumControllerType m_model = zam::eNoController;
    int m_count = 0;
};

// The launchers: the device chosen of the rows offered; the stations to add or remove (0 cancelled);
// the new controller's model and station count (count 0 cancelled).
DeviceChoice ShowAddDeviceDialog(const DeviceDialogPorts& ports, DeviceRows rows);
DeviceChoice ShowDeleteDeviceDialog(const DeviceDialogPorts& ports, DeviceRows rows);
int ShowAddStationsDialog(const DeviceDialogPorts& ports, zam::EnumControllerType model, int count);
int ShowRemoveStationsDialog(const DeviceDialogPorts& ports, zam::EnumControllerType model, int count);
std::pair<zam::EnumControllerType, int> ShowControllerEditDialog(const DeviceDialogPorts& ports);

} // namespace zamo
