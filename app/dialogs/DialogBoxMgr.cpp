/*
 * Opens the program's dialogs and windows and turns what the user did in them into plain results.
 * DialogSet keeps one guarded pointer per window; its getters make a window on first use and hand
 * back the same one until it is unloaded. A launcher gets its window, fills it, runs it through
 * runModal and reads the answer, and only then may the window be unloaded. Because windows are
 * reused, a launcher must set afresh whatever it relies on. The list window is worked through
 * separate calls, so its Init, Add and Show functions all act on one shared window.
 */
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

DialogSet::~DialogSet()
{
    // The list window's print connections capture this set, so the windows must go while its ports
    // and printer still exist. Windows made without a parent have nothing else to delete them.
    unloadAll();
}

const TextProvider& DialogSet::texts() const
{
    return need(m_ports.texts, "DialogSet");
}
MessageBoxes& DialogSet::boxes() const
{
    return need(m_ports.boxes, "DialogSet");
}
CommReport& DialogSet::commReport() const
{
    return need(m_ports.commReport, "CommReport");
}
int DialogSet::runModal(QDialog& dialog) const
{
    // The runner is used unchecked, so the set must be made with one.
    return m_ports.modal->run(dialog);
}
QWidget* DialogSet::owner() const
{
    // Without an owner the windows get no parent: they stand alone on the screen and live until
    // they are unloaded here.
    return m_ports.owner ? m_ports.owner->owner() : nullptr;
}

// The maker runs only when the slot is empty, so services that are not yet filled raise no error
// until the window is first needed. If making it throws, the slot stays empty and the next call
// tries again. The reference returned holds only until the window is unloaded.
template <class T, class Make>
T& DialogSet::get(QPointer<T>& slot, Make make)
{
    // A QPointer also empties itself when the window dies with its parent, so a later call makes a
    // new window instead of using a dead one.
    if (!slot) slot = make();
    return *slot;
}

frmOnOffDialog& DialogSet::onOff()
{
    return get(m_onOff, [this] { return new frmOnOffDialog(texts(), owner()); });
}
frmInputSetting& DialogSet::inputSetting()
{
    return get(m_inputSetting, [this] { return new frmInputSetting(texts(), boxes(), owner()); });
}
frmProgramSel& DialogSet::programSel()
{
    return get(m_programSel, [this] { return new frmProgramSel(texts(), owner()); });
}
frmStationSel& DialogSet::stationSel()
{
    return get(m_stationSel, [this] { return new frmStationSel(texts(), owner()); });
}
frmSensorDialogBox& DialogSet::sensorQuestion()
{
    // Centred on the screen, not on the main window.
    return get(m_sensorQuestion, [this] { return new frmSensorDialogBox(texts(), nullptr); });
}
frmNoteInput& DialogSet::noteInput()
{
    return get(m_noteInput, [this] { return new frmNoteInput(texts(), owner()); });
}
frmEditList& DialogSet::editList()
{
    return get(m_editList, [this] { return new frmEditList(texts(), owner()); });
}
frmDisplayList& DialogSet::displayList()
{
    return get(m_displayList, [this] {
        auto* w = new frmDisplayList({texts(), commReport(), need(m_ports.longWork, "DialogSet")}, owner());
        // The choice between printer and status window is made once, when the list window is made.
        // A printer set later takes effect only after the window has been unloaded and made again.
        if (m_listPrinter) {
            w->setPreviewOffered(true);
            // With the window as context object, the connection ends with it, so the captured
            // pointer is not used after its death. The snapshot is taken at each request, not when
            // connecting.
            QObject::connect(w, &frmDisplayList::printAsked, w, [this, w] { m_listPrinter->printList(w->snapshot()); });
            QObject::connect(w, &frmDisplayList::previewAsked, w,
                             [this, w] { m_listPrinter->previewList(w->snapshot()); });
        } else {
            QObject::connect(w, &frmDisplayList::printAsked, w, [this] { ShowPrintListStatus(*this); });
        }
        return w;
    });
}
frmStatusWindow& DialogSet::statusWindow()
{
    return get(m_statusWindow, [this] {
        // Both the modal runner and the owner port are dereferenced here, so this window needs an
        // owner port even though owner() copes without one.
        return new frmStatusWindow({texts(), boxes(), *m_ports.modal, *m_ports.owner}, owner());
    });
}
void DialogSet::adopt(QDialog* dialog)
{
    // Held by a QPointer because the window's parent may delete it first. A window adopted twice
    // is still deleted once, since its death empties both entries.
    m_adopted.emplace_back(dialog);
}

bool DialogSet::loaded(const char* name) const
{
    // Windows are matched by object name, not by type, so a window is found only under the name it
    // was given.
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
    // Deleted at once, not later: read every answer first, and do not call this from within the
    // dialog's own handlers. Null is accepted.
    delete dialog; // the slot's QPointer empties itself
}

void DialogSet::unloadAll()
{
    // The program's order of unloading; a window never opened is skipped.
    if (m_sensorQuestion) m_sensorQuestion->unload();
    // The list copies plain pointers before the first delete, so none of these windows may be the
    // parent of another. Deleting the null of a window never opened does nothing.
    for (QDialog* w : std::initializer_list<QDialog*>{m_displayList, m_editList, m_inputSetting, m_noteInput, m_onOff,
                                                      m_programSel, m_stationSel, m_statusWindow, m_sensorQuestion})
        delete w;
    for (const QPointer<QDialog>& w : m_adopted) delete w.data();
    // Drops the emptied entries, so the set can be used again after unloading.
    m_adopted.clear();
}

// ---- Command dialogs -------------------------------------------------------------------------------

int ShowOnOffDialog(DialogSet& dialogs, const QString& name)
{
    frmOnOffDialog& dialog = dialogs.onOff();
    dialog.setTitleName(name);
    dialogs.runModal(dialog);
    // The answer is taken before the unloading below, which destroys the dialog.
    const int result = onOffResult(dialog.Cancel(), dialog.TurnOn());
    if (dialog.unloadRequested()) dialogs.unload(&dialog);
    return result;
}

namespace {
// The controller with that ID, or null when the network holds none.
std::shared_ptr<zam::cController> controllerOf(const DialogSet& dialogs, qint32 controllerID)
{
    // Before a network exists the answer is null, just as for an unknown ID.
    return dialogs.ports().system ? dialogs.ports().system->Controllers()->findByID(controllerID) : nullptr;
}
} // namespace

int ShowProgramSelect(DialogSet& dialogs, qint32 controllerID)
{
    // A ZamError while looking up, filling or showing ends as -1, which the caller cannot tell
    // from a cancel. ShowStationSelect has no such guard and lets errors through.
    try {
        const auto controller = controllerOf(dialogs, controllerID);
        if (!controller || controller->ControllerType() == zam::eNoController) return -1;
        frmProgramSel& dialog = dialogs.programSel();
        dialog.seteControllerType(controller->ControllerType());
        dialog.setMessage(dialogs.texts().text(364));
        dialogs.runModal(dialog);
        return dialog.iSelectedProgram();
    } catch (const zam::ZamError&) {
        return -1;
    }
}

int ShowStationSelect(DialogSet& dialogs, qint32 controllerID, const QString& name, int highestStation)
{
    const auto controller = controllerOf(dialogs, controllerID);
    // An unknown controller or an empty place ends here silently; the boxes below are for a
    // controller that exists but has nothing to offer.
    if (!controller || controller->ControllerType() == zam::eNoController) return -1;
    const auto stations = controller->Stations();
    if (!stations || stations->count() == 0) {
        dialogs.boxes().msgBox(dialogs.texts().text(641), MessageBoxes::OkOnly, MessageBoxes::Critical,
                               dialogs.texts().text(642));
        return -1;
    }
    frmStationSel& dialog = dialogs.stationSel();
    // The window may still hold the stations of the controller shown last.
    dialog.clearStations();
    int offered = 0;
    for (const auto& station : *stations) {
        // With highestStation 24, stations 1 and 24 are offered and 25 is passed over, so offered
        // ends at 2. A controller with only station 25 ends at 0 and gets the box below instead of
        // an empty list.
        if (station->LocalID() < 1 || station->LocalID() > highestStation) continue;
        dialog.addStation(deviceLabel(station->LocalID(), station->StationName()), station->LocalID());
        ++offered;
    }
    if (offered == 0) {
        // 1086: none of the controller's stations can be reached by this command.
        dialogs.boxes().msgBox(dialogs.texts().text(1086), MessageBoxes::OkOnly, MessageBoxes::Information,
                               dialogs.texts().text(396));
        return -1;
    }
    dialog.setMessage(labelled(dialogs.texts(), name, dialogs.texts().text(399)));
    dialogs.runModal(dialog);
    return dialog.iSelectedStation();
}

int InputSeasonAdjust(DialogSet& dialogs, const QString& name, int value, const SeasonAdjustLimit& limit)
{
    frmInputSetting& dialog = dialogs.inputSetting();
    // The same window serves rain-off days, station counts and run times, so the default and name
    // are replaced before the box is prepared as this kind. The limit follows the preparation.
    dialog.setDefaultValue(value);
    dialog.setDeviceName(name);
    dialog.SetSeasonAdjustBox();
    dialog.setSeasonAdjustLimit(limit);
    dialogs.runModal(dialog);
    return seasonAdjustResult(dialog.SelectedValue(), value);
}

int InputRainOffDays(DialogSet& dialogs, const QString& name)
{
    frmInputSetting& dialog = dialogs.inputSetting();
    // Starts from 0 because the shared window may still carry the default of an earlier use.
    dialog.setDefaultValue(0);
    dialog.setDeviceName(name);
    dialog.SetRainOffBox();
    dialogs.runModal(dialog);
    return dialog.SelectedValue();
}

namespace {
// The one-number box of a value whose range the controller's model sets (a station count, a run
// time), prepared as that kind.
int inputForModel(DialogSet& dialogs, zam::EnumControllerType model, void (frmInputSetting::*prepare)())
{
    frmInputSetting& dialog = dialogs.inputSetting();
    dialog.setDefaultValue(0);
    // The model must be in place before the prepare step, whose range depends on it.
    dialog.setControllerType(model);
    (dialog.*prepare)();
    dialogs.runModal(dialog);
    return dialog.SelectedValue();
}
} // namespace

int InputNumberOfStations(DialogSet& dialogs, zam::EnumControllerType model)
{
    return inputForModel(dialogs, model, &frmInputSetting::SetNumberStationsBox);
}

int InputRunTime(DialogSet& dialogs, zam::EnumControllerType model)
{
    return inputForModel(dialogs, model, &frmInputSetting::SetRunTimeBox);
}

SensorAnswer ShowSensorDialog(DialogSet& dialogs)
{
    frmSensorDialogBox& dialog = dialogs.sensorQuestion();
    dialogs.runModal(dialog);
    // Read before the window is destroyed. Text that is no number converts to 0, so only a tag of
    // 1 means send now; 2 or "x" both mean later.
    const int answer = dialog.Tag().toInt();
    dialog.unload();
    // Unloaded after every showing, without waiting for a request as the on/off and note windows
    // do, so each question starts with a new window.
    dialogs.unload(&dialog);
    return answer == 1 ? SensorAnswer::SendNow : SensorAnswer::Later; // one that cannot be read: later
}

// ---- List window -----------------------------------------------------------------------------------

void ShowDisplayList(DialogSet& dialogs)
{
    // Nothing is filled here: the window shows what the earlier Init and Add calls left in it.
    dialogs.runModal(dialogs.displayList());
}

void InitAlarmList(DialogSet& dialogs)
{
    dialogs.displayList().InitializeAlarmBox();
}

void InitEventList(DialogSet& dialogs)
{
    dialogs.displayList().InitializeEventBox();
}

void InitCommReport(DialogSet& dialogs)
{
    dialogs.displayList().InitializeCommReportBox();
}

void AddAlarmLine(DialogSet& dialogs, const QString& location, const QString& controller, const QString& date,
                  const QString& time, const QString& duration, const QString& response, const QString& description)
{
    // A row that raises a ZamError is dropped and the caller is not told; other exceptions still
    // pass through.
    try {
        dialogs.displayList().WriteAlarmInfo(location, controller, date, time, duration, response, description);
    } catch (const zam::ZamError&) {}
}

void AddEventLine(DialogSet& dialogs, const QString& location, const QString& controller, const QString& station,
                  const QString& date, const QString& time, const QString& duration, const QString& program,
                  const QString& flow)
{
    try {
        dialogs.displayList().WriteEventInfo(location, controller, station, date, time, duration, program, flow);
    } catch (const zam::ZamError&) {}
}

void AddEventLines(DialogSet& dialogs, std::vector<QStringList> lines)
{
    // One guard covers the whole batch, so a ZamError abandons the call, not a single row, and the
    // caller does not learn how much was written. The lines are moved on to spare copying a very
    // long list.
    try {
        dialogs.displayList().WriteEventLines(std::move(lines));
    } catch (const zam::ZamError&) {}
}

void AddCommReportLine(DialogSet& dialogs, const QString& device, const QString& deviceType, const QString& message,
                       const QString& status)
{
    try {
        dialogs.displayList().WriteCommReportInfo(device, deviceType, message, status);
    } catch (const zam::ZamError&) {
        // A row that cannot be written is left out; the transmission goes on.
    }
}

void HideDisplayList(DialogSet& dialogs)
{
    // Hiding is not unloading: the window stays loaded for the next use. If there was none, this
    // makes one.
    dialogs.displayList().hide();
}

bool GetCommError(DialogSet& dialogs)
{
    return dialogs.commReport().CommError();
}

void InitWaterWindowList(DialogSet& dialogs)
{
    dialogs.displayList().InitializeWaterWindowBox();
}

void AddWaterWindowLine(DialogSet& dialogs, const QString& sType, QString& sStartTime, QString& sEndTime,
                        const QString& repeats, const QString& notes)
{
    // The repeat text itself marks a weekly window, so the caller must pass the wording these same
    // texts give for 228.
    const QString weekly = dialogs.texts().text(228);
    const WaterWindowTimes times = waterWindowTimes(sStartTime, sEndTime, repeats, weekly);
    // The caller's strings are overwritten only for a weekly window, and before the row is
    // written, so they stay changed even if writing fails. Passing them in again would convert
    // texts already converted. Unlike the alarm and event rows, an error here reaches the caller.
    if (repeats == weekly) {
        sStartTime = times.start;
        sEndTime = times.end;
    }
    dialogs.displayList().WriteWaterWindowInfo(sType, times.start, times.end, repeats, notes);
}

// ---- Status window ---------------------------------------------------------------------------------

void ShowPrintListStatus(DialogSet& dialogs)
{
    dialogs.statusWindow().printListStatusWindow();
}

void ShowOverviewStatus(DialogSet& dialogs)
{
    dialogs.statusWindow().OverviewStatusWindow();
}

void ShowSyncStatus(DialogSet& dialogs, DeviceRef device)
{
    frmStatusWindow& window = dialogs.statusWindow();
    // The device goes in before the window starts, since the reused window may have served another
    // one.
    window.SetSyncParameters(device);
    window.SyncStatusWindow();
}

// ---- Notes -----------------------------------------------------------------------------------------

namespace {
QString noteKey(qint32 id)
{
    // Note 12 has the key "NTE12", the form by which the notes are looked up and removed below.
    return QStringLiteral("NTE") + QString::number(id);
}

// Shows the note window; false when the user did not leave it with OK.
bool runNoteInput(DialogSet& dialogs, frmNoteInput& dialog)
{
    dialogs.runModal(dialog);
    const bool cancelled = dialog.Cancel();
    // Callers read the text and recurrence from the dialog after a true result, so a window left
    // with OK must not ask to be unloaded.
    if (dialog.unloadRequested()) dialogs.unload(&dialog);
    return !cancelled;
}
} // namespace

bool ShowAddNoteDialog(DialogSet& dialogs, zam::DateTime day)
{
    // The network must already exist; it is dereferenced unchecked here and in
    // ShowEditNotesDialog.
    zam::cSystem& system = *dialogs.ports().system;
    // The question comes only when the day already has notes, and any answer but Yes stops before
    // the note window is opened.
    if (!notesOnDay(*system.Notes(), day).empty()) {
        const int answer = dialogs.boxes().msgBox(dialogs.texts().text(643), MessageBoxes::YesNo,
                                                  MessageBoxes::Exclamation, dialogs.texts().text(644));
        if (answer != MessageBoxes::Yes) return false;
    }
    frmNoteInput& dialog = dialogs.noteInput();
    // Initialized first, then given its day, because the window may have been used for another
    // note.
    dialog.InitializeNoteWindow();
    dialog.setDateValue(day);
    if (!runNoteInput(dialogs, dialog)) return false;
    // The number is read first and advanced only after the note is in: with a next ID of 8 the
    // note becomes 8 and the counter 9. If adding throws, the counter has not moved.
    const qint32 id = system.NextID(zam::Notes_tt);
    system.Notes()->Add(id, day, dialog.text(), qint16(dialog.Recurrence()));
    markUnsaved(system, &dialogs.ports().notifier);
    system.setNextID(zam::Notes_tt, id + 1);
    return true;
}

// Returns true only when a note was changed or removed; a cancel, a refusal or an empty day gives
// false and leaves the network unmarked.
bool ShowEditNotesDialog(DialogSet& dialogs, zam::DateTime day)
{
    zam::cSystem& system = *dialogs.ports().system;
    const auto notes = system.Notes();
    frmEditList& list = dialogs.editList();
    list.InitializeNoteWindow();
    const auto onDay = notesOnDay(*notes, day);
    for (const zam::cNote* note : onDay)
        list.WriteNoteInfo(zam::Regional::shortDate(note->NoteDate()),
                           GlobalValues::GetRecurrenceName(dialogs.texts(), note->Recurrence()), note->NoteMessage(),
                           note->NoteID());
    // The list window has been made and initialized by now but is not shown; the box takes its
    // place.
    if (onDay.empty()) {
        dialogs.boxes().msgBox(dialogs.texts().text(645), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                               dialogs.texts().text(646));
        return false;
    }
    dialogs.runModal(list);
    // Action and key are copied out before the list may be unloaded. The key is used only by the
    // two branches below.
    const int action = list.Action();
    const QString key = noteKey(list.SelectedItem());
    if (list.unloadRequested()) dialogs.unload(&list);

    if (action == frmEditList::Edit) {
        const auto note = notes->Item(key); // the note chosen in the list; the notes' cursor stays
        frmNoteInput& dialog = dialogs.noteInput();
        dialog.InitializeNoteWindow();
        dialog.setDateValue(note->NoteDate()); // the note's own first day, which may differ from the day clicked
        dialog.setRecurrence(note->Recurrence());
        dialog.setText(note->NoteMessage());
        if (!runNoteInput(dialogs, dialog)) return false;
        // The note is touched only after OK, so a cancel leaves it as it was. Its date is not
        // written back: an edit changes recurrence and message alone.
        note->setRecurrence(qint16(dialog.Recurrence()));
        note->setNoteMessage(dialog.text());
        markUnsaved(system, &dialogs.ports().notifier);
        return true;
    }
    if (action == frmEditList::Delete) {
        const int answer = dialogs.boxes().msgBox(dialogs.texts().text(647), MessageBoxes::YesNo,
                                                  MessageBoxes::Exclamation, dialogs.texts().text(648));
        if (answer != MessageBoxes::Yes) return false;
        // Removed by the key taken from the list, and only after a Yes.
        notes->Remove(key);
        markUnsaved(system, &dialogs.ports().notifier);
        return true;
    }
    return false;
}

// ---- Help ------------------------------------------------------------------------------------------

void ShowHelp(HelpDesk& help, const MainWindowHooks* window)
{
    // A modal dialog in front has its own page; otherwise the main window's screen names it.
    QString topic;
    // The dialog's object name serves as its help topic. A modal window without a name gives an
    // empty topic; the main window's is not used in its place.
    if (const QWidget* modal = QApplication::activeModalWidget())
        topic = modal->objectName();
    else if (window)
        topic = window->helpTopic();
    // With neither a modal dialog nor a main window the topic stays empty, and help is still
    // opened.
    help.openHelp(topic);
}

} // namespace zamo
