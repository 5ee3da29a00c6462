/*
 * Takes what the user does in the controller's frames into the model and puts the model's values
 * back into the view. A fill runs downward: FillControllerHardware remembers the controller's ID,
 * shows its frame, then the station list, then the first station, and the edits depend on the ID
 * and row left by that path. An edit looks its object up again, asks mayAdminister, writes the
 * value and reports it through changed(). ReadyHold encloses shows whose change event must not
 * count as an edit; the two unit changes leave it out, because there the event is what stores the
 * converted flow.
 */
#include "ControllerPresenter.h"

#include "DeviceEditor.h"
#include "HardwareContent.h"
#include "HardwarePresenter.h"

#include "core/GlobalValues.h"
#include "core/MessageBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"
#include "core/TypedEntry.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

namespace zamo::programming {

ControllerPresenter::ControllerPresenter(ScreenPorts ports, Seams seams, HardwarePresenter& hardware,
                                         ControllerView& view)
    : m_ports(ports), m_seams(std::move(seams)), m_hardware(hardware), m_view(view)
{}

// Looked up by ID on each call, so a controller deleted meanwhile gives null instead of a stale
// pointer. The pointer is borrowed from the collection: use it within the call and don't keep it.
// An ID of 0 means no controller.
zam::cController* ControllerPresenter::controller() const
{
    return m_controllerID ? m_ports.system.Controllers()->findByID(m_controllerID).get() : nullptr;
}

zam::cStation* ControllerPresenter::station() const
{
    zam::cController* c = controller();
    // Rows count from 0 and station numbers from 1, so row 4 is the station with LocalID 5
    // wherever it stands in the collection. A number nobody holds gives null.
    if (!c || m_row < 0) return nullptr;
    // The station shown is the one of the row's number.
    for (const auto& s : *c->Stations())
        if (s->LocalID() == m_row + 1) return s.get();
    return nullptr;
}

// ---- the controller frame -------------------------------------------------------------------------

ControllerFill ControllerPresenter::fillOf(zam::cController& controller, bool administrator) const
{
    ControllerFill f = controllerFill(controller, flowSetting(), administrator, *m_seams.texts);
    for (const QString& word : zam::Controllers::DefaultControllerWords()) f.givenNames << word + QStringLiteral("00");
    return f;
}

void ControllerPresenter::FillControllerHardware(qint32 controllerID, bool administrator)
{
    const auto c = m_ports.system.Controllers()->findByID(controllerID);
    // Set before anything is shown, since DisplayStationList finds its controller through this ID.
    // For an unknown controller it becomes 0, and later edits then find nothing to write to.
    m_controllerID = c ? controllerID : 0;
    if (!c) return;
    m_view.showController(fillOf(*c, administrator));
    DisplayStationList();
}

void ControllerPresenter::EditControllerFlow(double value)
{
    // Drops the change events raised while a ReadyHold is alive; only a value arriving with the
    // panel ready goes on to takeFlow.
    if (!m_hardware.HardwarePanelReady()) return;
    zam::cController* c = controller();
    if (!c) return;
    takeFlow(c->WaterFlowSingle(), value, &ControllerView::setControllerFlow, [c](float v) { c->setWaterFlow(v); });
}

// A flow typed into the controller's or the station's entry. Without the right to administer, the
// entry shows the stored flow again; else it shows the value taken (its echo does not commit again)
// and the model keeps it.
void ControllerPresenter::takeFlow(float stored, double value, void (ControllerView::*show)(double),
                                   const std::function<void(float)>& store)
{
    if (!m_seams.mayAdminister(true)) {
        const HardwarePresenter::ReadyHold hold(m_hardware);
        (m_view.*show)(decimalOfSingle(stored));
        return;
    }
    // Narrowed to the model's single precision before it is shown, compared and stored, so that
    // retyping the stored value compares equal. With 1.5 stored, typing 2.25 ends in
    // changed(true), typing 1.5 in changed(false).
    const float v = float(value);
    {
        const HardwarePresenter::ReadyHold hold(m_hardware);
        (m_view.*show)(decimalOfSingle(v));
    }
    store(v);
    // The stored flow came in by value, so it is still the old one here although the model already
    // holds the new one.
    changed(stored != v);
}

void ControllerPresenter::ChangeControllerFlowUnit(int index)
{
    zam::cController* c = controller();
    if (!c || index < 0 || !m_seams.mayAdminister(true)) return;
    const int entries = int(flowUnitEntries(flowSetting(), *m_seams.texts).size());
    // Reads the old unit and flow, so it has to come before setWaterFlowUnits. The new unit is in
    // turn stored before the converted flow is shown, because that flow's event reaches
    // EditControllerFlow and is kept as a value in the new unit.
    const UnitChoice choice = siteUnitChoice(c->WaterFlowUnits(), double(c->WaterFlowSingle()), index, entries);
    c->setWaterFlowUnits(qint16(choice.storedUnit));
    changed(false);
    // The entry's change event stores the converted flow (the panel is ready).
    if (choice.convertedFlow) m_view.setControllerFlow(*choice.convertedFlow);
}

void ControllerPresenter::EditNewVoskFlag(bool ticked)
{
    if (!m_hardware.HardwarePanelReady()) return;
    zam::cController* c = controller();
    if (!c || c->ControllerType() != zam::eVoskController) return;
    if (!m_seams.mayAdminister(true)) {
        // The box shows the stored flag again; showing is no edit.
        const HardwarePresenter::ReadyHold hold(m_hardware);
        m_view.showController(fillOf(*c, false));
        return;
    }
    c->setNewVoskFlag(ticked);
    // The delay's range follows the production.
    c->setValveDelay(0);
    changed(false);
}

void ControllerPresenter::ChangeControllerModel(zam::EnumControllerType model)
{
    zam::cController* c = controller();
    if (!c) return;
    const zam::EnumControllerType present = c->ControllerType();
    // Also ends the round trip when selectModel(present) below raises a change event: the model
    // then equals the present one and nothing is asked again.
    if (model == present) return;
    const TextProvider& t = *m_seams.texts;
    if (!m_seams.mayAdminister(true)) {
        m_view.selectModel(present);
        return;
    }
    const int answer = m_seams.boxes->msgBox(t.text(793), MessageBoxes::YesNo, MessageBoxes::Question, t.text(794));
    // The count is asked for only after Yes. A No, a missing input function and a cancelled box
    // all give -1, and any count of 0 or less puts the old model back in the list.
    const int count =
        answer == MessageBoxes::Yes && m_seams.inputNumberOfStations ? m_seams.inputNumberOfStations(model) : -1;
    if (count <= 0) {
        m_view.selectModel(present);
        return;
    }
    const qint32 id = c->ControllerID();
    DeviceEditor editor(m_ports.system, t, m_ports.verifyMgr);
    // A change that was not done, for example because the controller is gone, leaves the list on
    // the old model and tells no other screen.
    if (!editor.ChangeModel(id, model, count).done()) {
        m_view.selectModel(present);
        return;
    }
    // The tab shows the new model's stations; the other screens that show the controller are told.
    m_hardware.FillHardwareTab(m_hardware.shownDevice());
    emit m_ports.notifier.devicesChanged({Level::Controller, id});
}

// ---- the station frame ----------------------------------------------------------------------------

void ControllerPresenter::DisplayStationList()
{
    zam::cController* c = controller();
    if (!c) return;
    StationListFill f = stationListFill(*c, m_seams.mayAdminister(false));
    for (const QString& word : zam::Controllers::DefaultStationWords())
        f.givenRows << deviceLabel(0, word + zam::Controllers::TwoDigits(0));
    m_view.showStationList(f);
    DisplayStationDetails(0);
}

void ControllerPresenter::DisplayStationDetails(int row)
{
    zam::cController* c = controller();
    if (!c) return;
    // Set before station() is called, which reads it. If no station has the number, it goes back
    // to -1: row 7 of a controller with 6 stations looks for number 8 and shows the details with
    // no station.
    m_row = row;
    zam::cStation* s = station();
    if (s) {
        m_ports.system.Controllers()->StationByLocalID(s->LocalID(), zam::Controllers::keyOf(c->ControllerID()));
    } else {
        m_row = -1;
    }
    const StationDetailsFill fill = stationDetailsFill(*c, s, flowSetting(), *m_seams.texts);
    // The unit index now on show, against which ChangeStationFlowUnit recognises a real change.
    // Without a station the old index stays, but that method returns on the null station before
    // comparing it.
    if (s) m_stationUnitIndex = fill.unitIndex;
    // Showing a station writes nothing: its flow's echo is not an edit.
    const HardwarePresenter::ReadyHold hold(m_hardware);
    m_view.showStationDetails(fill);
}

void ControllerPresenter::ShowStation(int row)
{
    if (!controller()) return;
    // Selecting the row brings no click event, so the details have to be filled by the call that
    // follows.
    m_view.selectStationRow(row);
    DisplayStationDetails(row);
}

void ControllerPresenter::EditStationName(const QString& typed)
{
    zam::cStation* s = station();
    if (!s) return;
    if (!m_seams.mayAdminister(true)) {
        m_view.setStationName(s->StationName());
        return;
    }
    QString text = typed;
    // A name that is too long is cut, not refused: the field already shows the cut text when the
    // message opens, and the same text goes to the model and the list row.
    if (text.size() > kStationNameLength) {
        text = text.left(kStationNameLength);
        m_view.setStationName(text);
        m_seams.boxes->msgBox(m_seams.texts->text(1089), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                              m_seams.texts->text(792));
    }
    s->setStationName(text);
    m_view.setStationRow(m_row, deviceLabel(s->LocalID(), text));
    changed(false);
}

void ControllerPresenter::EditStationFlow(double value)
{
    if (!m_hardware.HardwarePanelReady()) return;
    zam::cStation* s = station();
    if (!s) return;
    takeFlow(s->WaterFlow(), value, &ControllerView::setStationFlow, [s](float v) { s->setWaterFlow(v); });
}

void ControllerPresenter::ChangeStationFlowUnit(int index)
{
    zam::cStation* s = station();
    // Only a real change of unit: the one-entry lists never change.
    if (!s || index < 0 || index == m_stationUnitIndex || !m_seams.mayAdminister(true)) return;
    s->setWaterFlowUnits(stationUnitCode(index, flowSetting()));
    // Updated before the flow is shown, so the index matches the stored unit by the time the
    // entry's event arrives. That event goes through EditStationFlow, which stores the converted
    // flow and reports it as a watering change if it differs.
    m_stationUnitIndex = index;
    changed(false);
    m_view.setStationFlow(flowInUnit(double(s->WaterFlow()), index));
}

void ControllerPresenter::EditStationMasterValve(bool checked)
{
    zam::cController* c = controller();
    zam::cStation* s = station();
    if (!c || !s) return;
    // The box never shows what the model does not hold, nor a change the user may not make.
    if (!stationListFill(*c, true).masterValveEnabled || !m_seams.mayAdminister(true)) {
        m_view.setMasterValve(stationDetailsFill(*c, s, flowSetting(), *m_seams.texts).masterValve);
        return;
    }
    s->setMasterValve(checked);
    changed(false);
}

} // namespace zamo::programming
