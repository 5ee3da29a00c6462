#pragma once

// The dialog manager: the one place through which the program opens its dialogs and talks to its
// shared windows (list window, status window). Each launcher prepares its dialog, shows it modally
// over the main window and hands back what the user chose, so callers never touch a dialog's
// controls. Results are plain integers: -1 cancelled; 6 and 7 yes and no. The launchers take the
// set, which holds the ports the dialogs reach; the run's set is made over the run's context by the
// dialogs' wiring (DialogOperations.h).

#include "DialogLogic.h"
#include "ListPrinter.h"

// The run's set and its ports over the run's context (dialogsOf, dialogPortsOf), through which the
// windows that hold the context reach the launchers below.
#include "DialogOperations.h"

#include "core/DeviceRef.h"
#include "core/DisplayListSnapshot.h"
#include "ui/Modal.h"
#include "zamcore/Enums.h"
#include "zamplatform/DateTime.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace zam {
class cSystem;
}

namespace zamo {

class CommReport;
class frmDisplayList;
class frmEditList;
class frmInputSetting;
class frmNoteInput;
class frmOnOffDialog;
class frmProgramSel;
class frmSensorDialogBox;
class frmStationSel;
class frmStatusWindow;
class HelpDesk;
class LongWork;
class MainWindowHooks;
class MessageBoxes;
class NetworkNotifier;
class TextProvider;

// What the dialogs and their launchers reach of the run. The slots are read at each use: the
// start-up makes the texts, the boxes, the communication report and the network after the set, and
// puts the progress window's runner in place of the direct one once the main window exists. The
// modal seam runs every dialog; the owner is the window they show over.
struct DialogPorts {
    const std::shared_ptr<TextProvider>& texts;
    const std::shared_ptr<MessageBoxes>& boxes;
    const std::shared_ptr<CommReport>& commReport;
    const std::shared_ptr<LongWork>& longWork;
    const std::shared_ptr<zam::cSystem>& system;
    NetworkNotifier& notifier;
    std::shared_ptr<ui::ModalRunner> modal;
    std::shared_ptr<ui::WindowOwner> owner;
};

// The program's dialog windows: each made on first use, owned by the main window, reused until
// unloaded. One set per run, kept in AppServices::dialogs.
class DialogSet {
public:
    explicit DialogSet(DialogPorts ports) : m_ports(std::move(ports)) {}
    ~DialogSet();
    DialogSet(const DialogSet&) = delete;
    DialogSet& operator=(const DialogSet&) = delete;

    frmOnOffDialog& onOff();
    frmInputSetting& inputSetting();
    frmProgramSel& programSel();
    frmStationSel& stationSel();
    frmSensorDialogBox& sensorQuestion();
    frmNoteInput& noteInput();
    frmEditList& editList();
    frmDisplayList& displayList();
    frmStatusWindow& statusWindow();

    // A window of another part of the program (the verification's reminder), unloaded with these,
    // after them, and known to loaded().
    void adopt(QDialog* dialog);

    // How the list window prints its list or shows it in a preview; set (and then owned) by the print
    // services when they are installed, before the list window is first used. Unset: the Print button
    // runs the status window's list job and there is no Preview button.
    void setListPrinter(std::unique_ptr<ListPrinter> printer) { m_listPrinter = std::move(printer); }

    // Whether a window exists now (for tests and the exit).
    bool loaded(const char* name) const;
    // Unloads one window (the next use makes it anew).
    void unload(QDialog* dialog);
    // Unloads every window, in the program's order; nothing visible when none was opened.
    void unloadAll();

    // The ports the set was made with, and the services of the run they lead to; a slot the run has
    // not filled raises "Object variable not set".
    const DialogPorts& ports() const { return m_ports; }
    const TextProvider& texts() const;
    MessageBoxes& boxes() const;
    CommReport& commReport() const;
    // Shows the dialog modally through the seam and gives its result.
    int runModal(QDialog& dialog) const;

private:
    template <class T, class Make>
    T& get(QPointer<T>& slot, Make make);

    QWidget* owner() const;

    DialogPorts m_ports;
    std::unique_ptr<ListPrinter> m_listPrinter;
    QPointer<frmOnOffDialog> m_onOff;
    QPointer<frmInputSetting> m_inputSetting;
    QPointer<frmProgramSel> m_programSel;
    QPointer<frmStationSel> m_stationSel;
    QPointer<frmSensorDialogBox> m_sensorQuestion;
    QPointer<frmNoteInput> m_noteInput;
    QPointer<frmEditList> m_editList;
    QPointer<frmDisplayList> m_displayList;
    QPointer<frmStatusWindow> m_statusWindow;
    std::vector<QPointer<QDialog>> m_adopted;
};

// ---- Command dialogs -------------------------------------------------------------------------------
int ShowOnOffDialog(DialogSet& dialogs, const QString& name);
// The programs of the controller with that ID; -1 when the user cancels or it has none (no such
// controller, or an empty site-interface place).
int ShowProgramSelect(DialogSet& dialogs, qint32 controllerID);
// The stations of the controller with that ID numbered 1 to highestStation (a command's reach); -1
// when the user cancels or there is none to offer (a box says why).
int ShowStationSelect(DialogSet& dialogs, qint32 controllerID, const QString& name,
                      int highestStation = std::numeric_limits<int>::max());
// The season adjust for the device named; OK refuses a percentage past what one of the limit's
// controllers can hold, so the value returned always fits them.
int InputSeasonAdjust(DialogSet& dialogs, const QString& name, int value,
                      const SeasonAdjustLimit& limit = SeasonAdjustLimit());
int InputRainOffDays(DialogSet& dialogs, const QString& name);
int InputNumberOfStations(DialogSet& dialogs, zam::EnumControllerType model);
int InputRunTime(DialogSet& dialogs, zam::EnumControllerType model);
// The sensor question of the programming screen: synchronize the site now, or later.
SensorAnswer ShowSensorDialog(DialogSet& dialogs);

// ---- List window -----------------------------------------------------------------------------------
void ShowDisplayList(DialogSet& dialogs);
void InitAlarmList(DialogSet& dialogs);
void InitEventList(DialogSet& dialogs);
void InitCommReport(DialogSet& dialogs);
void AddAlarmLine(DialogSet& dialogs, const QString& location, const QString& controller, const QString& date,
                  const QString& time, const QString& duration, const QString& response, const QString& description);
void AddEventLine(DialogSet& dialogs, const QString& location, const QString& controller, const QString& station,
                  const QString& date, const QString& time, const QString& duration, const QString& program,
                  const QString& flow);
// Many event lines at once, each of the eight cells AddEventLine takes, in its order: a day's
// watering of a whole site is a hundred thousand lines and more.
void AddEventLines(DialogSet& dialogs, std::vector<QStringList> lines);
// A report row; a failure to write it is ignored (the transmission goes on).
void AddCommReportLine(DialogSet& dialogs, const QString& device, const QString& deviceType, const QString& message,
                       const QString& status);
void HideDisplayList(DialogSet& dialogs);
bool GetCommError(DialogSet& dialogs);
void InitWaterWindowList(DialogSet& dialogs);
// One non-water-window row; for a weekly window the start and end texts are replaced by weekday and
// time, as shown.
void AddWaterWindowLine(DialogSet& dialogs, const QString& sType, QString& sStartTime, QString& sEndTime,
                        const QString& repeats, const QString& notes);

// ---- Status window ---------------------------------------------------------------------------------
void ShowPrintListStatus(DialogSet& dialogs);
void ShowOverviewStatus(DialogSet& dialogs);
void ShowSyncStatus(DialogSet& dialogs, DeviceRef device);

// ---- Notes -----------------------------------------------------------------------------------------
bool ShowAddNoteDialog(DialogSet& dialogs, zam::DateTime day);
bool ShowEditNotesDialog(DialogSet& dialogs, zam::DateTime day);

// ---- Help and exit ---------------------------------------------------------------------------------
// Opens the manual's page of the modal dialog in front, else of the main window's screen (none
// before it exists).
void ShowHelp(HelpDesk& help, const MainWindowHooks* window);

} // namespace zamo
