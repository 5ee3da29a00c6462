#include "DialogBoxMgr.h"

#include "CommandDialogs.h"
#include "NoteDialogs.h"
#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/GlobalValues.h"
#include "core/HelpMgr.h"
#include "core/Labels.h"
#include "frmDisplayList.h"
#include "frmStatusWindow.h"
#include "ui/Modal.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zamo {

// ---- The dialog set --------------------------------------------------------------------------------

namespace {
// The texts a dialog of the set is made with: the run's, from start-up on.
const TextProvider& textsOf(const AppServices& services)
{
    return need(services.texts, "DialogSet");
}
} // namespace

DialogSet::~DialogSet()
{
    unloadAll();
}

template <class T, class Make>
T& DialogSet::get(QPointer<T>& slot, Make make)
{
    if (!slot) slot = make();
    return *slot;
}

frmOnOffDialog& DialogSet::onOff()
{
    return get(m_onOff, [this] { return new frmOnOffDialog(textsOf(m_services), dialogOwnerOf(m_services)); });
}
frmInputSetting& DialogSet::inputSetting()
{
    return get(m_inputSetting, [this] {
        return new frmInputSetting(textsOf(m_services), need(m_services.boxes, "DialogSet"), dialogOwnerOf(m_services));
    });
}
frmProgramSel& DialogSet::programSel()
{
    return get(m_programSel, [this] { return new frmProgramSel(textsOf(m_services), dialogOwnerOf(m_services)); });
}
frmStationSel& DialogSet::stationSel()
{
    return get(m_stationSel, [this] { return new frmStationSel(textsOf(m_services), dialogOwnerOf(m_services)); });
}
frmSensorDialogBox& DialogSet::sensorQuestion()
{
    // Centred on the screen, not on the main window.
    return get(m_sensorQuestion, [this] { return new frmSensorDialogBox(textsOf(m_services), nullptr); });
}
frmNoteInput& DialogSet::noteInput()
{
    return get(m_noteInput, [this] { return new frmNoteInput(textsOf(m_services), dialogOwnerOf(m_services)); });
}
frmEditList& DialogSet::editList()
{
    return get(m_editList, [this] { return new frmEditList(textsOf(m_services), dialogOwnerOf(m_services)); });
}
frmDisplayList& DialogSet::displayList()
{
    return get(m_displayList, [this] {
        auto* w = new frmDisplayList({textsOf(m_services), commReportOf(m_services), *m_services.longWork},
                                     dialogOwnerOf(m_services));
        if (m_listPrinter) {
            w->setPreviewOffered(true);
            QObject::connect(w, &frmDisplayList::printAsked, w, [this, w] { m_listPrinter->printList(w->snapshot()); });
            QObject::connect(w, &frmDisplayList::previewAsked, w,
                             [this, w] { m_listPrinter->previewList(w->snapshot()); });
        } else {
            QObject::connect(w, &frmDisplayList::printAsked, w, [this] { ShowPrintListStatus(m_services); });
        }
        return w;
    });
}
frmStatusWindow& DialogSet::statusWindow()
{
    return get(m_statusWindow, [this] {
        return new frmStatusWindow({textsOf(m_services), need(m_services.boxes, "DialogSet"), m_modal, m_modal},
                                   dialogOwnerOf(m_services));
    });
}
void DialogSet::adopt(QDialog* dialog)
{
    m_adopted.emplace_back(dialog);
}

bool DialogSet::loaded(const char* name) const
{
    const QString n = QString::fromLatin1(name);
    for (const QObject* w :
         std::initializer_list<const QObject*>{m_onOff, m_inputSetting, m_programSel, m_stationSel, m_sensorQuestion,
                                               m_noteInput, m_editList, m_displayList, m_statusWindow})
        if (w && w->objectName() == n) return true;
    for (const QPointer<QDialog>& w : m_adopted)
        if (w && w->objectName() == n) return true;
    return false;
}

void DialogSet::unload(QDialog* dialog)
{
    delete dialog; // the slot's QPointer empties itself
}

void DialogSet::unloadAll()
{
    // The program's order of unloading; a window never opened is skipped.
    if (m_sensorQuestion) m_sensorQuestion->unload();
    for (QDialog* w : std::initializer_list<QDialog*>{m_displayList, m_editList, m_inputSetting, m_noteInput, m_onOff,
                                                      m_programSel, m_stationSel, m_statusWindow, m_sensorQuestion})
        delete w;
    for (const QPointer<QDialog>& w : m_adopted) delete w.data();
    m_adopted.clear();
}

DialogSet& dialogsOf(AppServices& services)
{
    return need(services.dialogs, "DialogBoxMgr");
}

// ---- Command dialogs -------------------------------------------------------------------------------

int ShowOnOffDialog(AppServices& services, const QString& name)
{
    DialogSet& set = dialogsOf(services);
    frmOnOffDialog& dialog = set.onOff();
    dialog.setTitleName(name);
    ui::runModal(services, dialog);
    const int result = onOffResult(dialog.Cancel(), dialog.TurnOn());
    if (dialog.unloadRequested()) set.unload(&dialog);
    return result;
}

namespace {
// The controller with that ID, or null when the network holds none.
std::shared_ptr<zam::cController> controllerOf(const AppServices& services, qint32 controllerID)
{
    return services.system ? services.system->Controllers()->findByID(controllerID) : nullptr;
}
} // namespace

int ShowProgramSelect(AppServices& services, qint32 controllerID)
{
    try {
        const auto controller = controllerOf(services, controllerID);
        if (!controller || controller->ControllerType() == zam::eNoController) return -1;
        frmProgramSel& dialog = dialogsOf(services).programSel();
        dialog.seteControllerType(controller->ControllerType());
        dialog.setMessage(services.T(364));
        ui::runModal(services, dialog);
        return dialog.iSelectedProgram();
    } catch (const zam::ZamError&) {
        return -1;
    }
}

int ShowStationSelect(AppServices& services, qint32 controllerID, const QString& name, int highestStation)
{
    const auto controller = controllerOf(services, controllerID);
    if (!controller || controller->ControllerType() == zam::eNoController) return -1;
    const auto stations = controller->Stations();
    if (!stations || stations->count() == 0) {
        services.boxes->msgBox(services.T(641), MessageBoxes::OkOnly, MessageBoxes::Critical, services.T(642));
        return -1;
    }
    frmStationSel& dialog = dialogsOf(services).stationSel();
    dialog.clearStations();
    int offered = 0;
    for (const auto& station : *stations) {
        if (station->LocalID() < 1 || station->LocalID() > highestStation) continue;
        dialog.addStation(deviceLabel(station->LocalID(), station->StationName()), station->LocalID());
        ++offered;
    }
    if (offered == 0) {
        // 1086: none of the controller's stations can be reached by this command.
        services.boxes->msgBox(services.T(1086), MessageBoxes::OkOnly, MessageBoxes::Information, services.T(396));
        return -1;
    }
    dialog.setMessage(labelled(*services.texts, name, services.T(399)));
    ui::runModal(services, dialog);
    return dialog.iSelectedStation();
}

int InputSeasonAdjust(AppServices& services, const QString& name, int value, const SeasonAdjustLimit& limit)
{
    frmInputSetting& dialog = dialogsOf(services).inputSetting();
    dialog.setDefaultValue(value);
    dialog.setDeviceName(name);
    dialog.SetSeasonAdjustBox();
    dialog.setSeasonAdjustLimit(limit);
    ui::runModal(services, dialog);
    return seasonAdjustResult(dialog.SelectedValue(), value);
}

int InputRainOffDays(AppServices& services, const QString& name)
{
    frmInputSetting& dialog = dialogsOf(services).inputSetting();
    dialog.setDefaultValue(0);
    dialog.setDeviceName(name);
    dialog.SetRainOffBox();
    ui::runModal(services, dialog);
    return dialog.SelectedValue();
}

namespace {
// The one-number box of a value whose range the controller's model sets (a station count, a run
// time), prepared as that kind.
int inputForModel(AppServices& services, zam::EnumControllerType model, void (frmInputSetting::*prepare)())
{
    frmInputSetting& dialog = dialogsOf(services).inputSetting();
    dialog.setDefaultValue(0);
    dialog.setControllerType(model);
    (dialog.*prepare)();
    ui::runModal(services, dialog);
    return dialog.SelectedValue();
}
} // namespace

int InputNumberOfStations(AppServices& services, zam::EnumControllerType model)
{
    return inputForModel(services, model, &frmInputSetting::SetNumberStationsBox);
}

int InputRunTime(AppServices& services, zam::EnumControllerType model)
{
    return inputForModel(services, model, &frmInputSetting::SetRunTimeBox);
}

SensorAnswer ShowSensorDialog(AppServices& services)
{
    DialogSet& set = dialogsOf(services);
    frmSensorDialogBox& dialog = set.sensorQuestion();
    ui::runModal(services, dialog);
    const int answer = dialog.Tag().toInt();
    dialog.unload();
    set.unload(&dialog);
    return answer == 1 ? SensorAnswer::SendNow : SensorAnswer::Later; // one that cannot be read: later
}

// ---- List window -----------------------------------------------------------------------------------

void ShowDisplayList(AppServices& services)
{
    ui::runModal(services, dialogsOf(services).displayList());
}

void InitAlarmList(AppServices& services)
{
    dialogsOf(services).displayList().InitializeAlarmBox();
}

void InitEventList(AppServices& services)
{
    dialogsOf(services).displayList().InitializeEventBox();
}

void InitCommReport(AppServices& services)
{
    dialogsOf(services).displayList().InitializeCommReportBox();
}

void AddAlarmLine(AppServices& services, const QString& location, const QString& controller, const QString& date,
                  const QString& time, const QString& duration, const QString& response, const QString& description)
{
    try {
        dialogsOf(services).displayList().WriteAlarmInfo(location, controller, date, time, duration, response,
                                                         description);
    } catch (const zam::ZamError&) {}
}

void AddEventLine(AppServices& services, const QString& location, const QString& controller, const QString& station,
                  const QString& date, const QString& time, const QString& duration, const QString& program,
                  const QString& flow)
{
    try {
        dialogsOf(services).displayList().WriteEventInfo(location, controller, station, date, time, duration, program,
                                                         flow);
    } catch (const zam::ZamError&) {}
}

void AddEventLines(AppServices& services, std::vector<QStringList> lines)
{
    try {
        dialogsOf(services).displayList().WriteEventLines(std::move(lines));
    } catch (const zam::ZamError&) {}
}

void AddCommReportLine(AppServices& services, const QString& device, const QString& deviceType, const QString& message,
                       const QString& status)
{
    try {
        dialogsOf(services).displayList().WriteCommReportInfo(device, deviceType, message, status);
    } catch (const zam::ZamError&) {
        // A row that cannot be written is left out; the transmission goes on.
    }
}

void HideDisplayList(AppServices& services)
{
    dialogsOf(services).displayList().hide();
}

bool GetCommError(AppServices& services)
{
    return commReportOf(services).CommError();
}

void InitWaterWindowList(AppServices& services)
{
    dialogsOf(services).displayList().InitializeWaterWindowBox();
}

void AddWaterWindowLine(AppServices& services, const QString& sType, QString& sStartTime, QString& sEndTime,
                        const QString& repeats, const QString& notes)
{
    const QString weekly = services.T(228);
    const WaterWindowTimes times = waterWindowTimes(sStartTime, sEndTime, repeats, weekly);
    if (repeats == weekly) {
        sStartTime = times.start;
        sEndTime = times.end;
    }
    dialogsOf(services).displayList().WriteWaterWindowInfo(sType, times.start, times.end, repeats, notes);
}

// ---- Status window ---------------------------------------------------------------------------------

void ShowPrintListStatus(AppServices& services)
{
    dialogsOf(services).statusWindow().printListStatusWindow();
}

void ShowOverviewStatus(AppServices& services)
{
    dialogsOf(services).statusWindow().OverviewStatusWindow();
}

void ShowSyncStatus(AppServices& services, DeviceRef device)
{
    frmStatusWindow& window = dialogsOf(services).statusWindow();
    window.SetSyncParameters(device);
    window.SyncStatusWindow();
}

// ---- Notes -----------------------------------------------------------------------------------------

namespace {
QString noteKey(qint32 id)
{
    return QStringLiteral("NTE") + QString::number(id);
}

// Shows the note window; false when the user did not leave it with OK.
bool runNoteInput(AppServices& services, frmNoteInput& dialog)
{
    ui::runModal(services, dialog);
    const bool cancelled = dialog.Cancel();
    if (dialog.unloadRequested()) dialogsOf(services).unload(&dialog);
    return !cancelled;
}
} // namespace

bool ShowAddNoteDialog(AppServices& services, zam::DateTime day)
{
    zam::cSystem& system = *services.system;
    if (!notesOnDay(*system.Notes(), day).empty()) {
        const int answer =
            services.boxes->msgBox(services.T(643), MessageBoxes::YesNo, MessageBoxes::Exclamation, services.T(644));
        if (answer != MessageBoxes::Yes) return false;
    }
    frmNoteInput& dialog = dialogsOf(services).noteInput();
    dialog.InitializeNoteWindow();
    dialog.setDateValue(day);
    if (!runNoteInput(services, dialog)) return false;
    const qint32 id = system.NextID(zam::Notes_tt);
    system.Notes()->Add(id, day, dialog.text(), qint16(dialog.Recurrence()));
    markUnsaved(system, services.notifier.get());
    system.setNextID(zam::Notes_tt, id + 1);
    return true;
}

bool ShowEditNotesDialog(AppServices& services, zam::DateTime day)
{
    zam::cSystem& system = *services.system;
    const auto notes = system.Notes();
    frmEditList& list = dialogsOf(services).editList();
    list.InitializeNoteWindow();
    const auto onDay = notesOnDay(*notes, day);
    for (const zam::cNote* note : onDay)
        list.WriteNoteInfo(zam::Regional::shortDate(note->NoteDate()),
                           GlobalValues::GetRecurrenceName(*services.texts, note->Recurrence()), note->NoteMessage(),
                           note->NoteID());
    if (onDay.empty()) {
        services.boxes->msgBox(services.T(645), MessageBoxes::OkOnly, MessageBoxes::Exclamation, services.T(646));
        return false;
    }
    ui::runModal(services, list);
    const int action = list.Action();
    const QString key = noteKey(list.SelectedItem());
    if (list.unloadRequested()) dialogsOf(services).unload(&list);

    if (action == frmEditList::Edit) {
        const auto note = notes->Item(key); // the note chosen in the list; the notes' cursor stays
        frmNoteInput& dialog = dialogsOf(services).noteInput();
        dialog.InitializeNoteWindow();
        dialog.setDateValue(note->NoteDate()); // the note's own first day, which may differ from the day clicked
        dialog.setRecurrence(note->Recurrence());
        dialog.setText(note->NoteMessage());
        if (!runNoteInput(services, dialog)) return false;
        note->setRecurrence(qint16(dialog.Recurrence()));
        note->setNoteMessage(dialog.text());
        markUnsaved(system, services.notifier.get());
        return true;
    }
    if (action == frmEditList::Delete) {
        const int answer =
            services.boxes->msgBox(services.T(647), MessageBoxes::YesNo, MessageBoxes::Exclamation, services.T(648));
        if (answer != MessageBoxes::Yes) return false;
        notes->Remove(key);
        markUnsaved(system, services.notifier.get());
        return true;
    }
    return false;
}

// ---- Help and exit ---------------------------------------------------------------------------------

void ShowHelp(AppServices& services)
{
    // A modal dialog in front has its own page; otherwise the main window's screen names it.
    QString topic;
    if (const QWidget* modal = QApplication::activeModalWidget())
        topic = modal->objectName();
    else if (services.window)
        topic = services.window->helpTopic();
    openHelp(services, topic);
}

void UnloadAllDialogs(AppServices& services)
{
    if (services.dialogs) services.dialogs->unloadAll();
}

} // namespace zamo
