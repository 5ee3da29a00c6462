#pragma once

// The dialog manager: the one place through which the program opens its dialogs and talks to its
// shared windows (list window, status window). Each launcher prepares its dialog, shows it modally
// over the main window and hands back what the user chose, so callers never touch a dialog's
// controls. Results are plain integers: -1 cancelled; 6 and 7 yes and no.

#include "DialogLogic.h"
#include "ListPrinter.h"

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

struct AppServices;
class frmDisplayList;
class frmEditList;
class frmInputSetting;
class frmNoteInput;
class frmOnOffDialog;
class frmProgramSel;
class frmSensorDialogBox;
class frmStationSel;
class frmStatusWindow;

// The program's dialog windows: each made on first use, owned by the main window, reused until
// unloaded. One set per run, kept in AppServices::dialogs.
class DialogSet {
public:
    explicit DialogSet(AppServices& services) : m_services(services), m_modal(services) {}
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

private:
    template <class T, class Make>
    T& get(QPointer<T>& slot, Make make);

    AppServices& m_services;
    // The modal seam and the main window the status window shows over.
    ui::ServicesModal m_modal;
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

// The run's dialog set (AppServices::dialogs, made by the composition root).
DialogSet& dialogsOf(AppServices& services);

// ---- Command dialogs -------------------------------------------------------------------------------
int ShowOnOffDialog(AppServices& services, const QString& name);
// The programs of the controller with that ID; -1 when the user cancels or it has none (no such
// controller, or an empty site-interface place).
int ShowProgramSelect(AppServices& services, qint32 controllerID);
// The stations of the controller with that ID numbered 1 to highestStation (a command's reach); -1
// when the user cancels or there is none to offer (a box says why).
int ShowStationSelect(AppServices& services, qint32 controllerID, const QString& name,
                      int highestStation = std::numeric_limits<int>::max());
// The season adjust for the device named; OK refuses a percentage past what one of the limit's
// controllers can hold, so the value returned always fits them.
int InputSeasonAdjust(AppServices& services, const QString& name, int value,
                      const SeasonAdjustLimit& limit = SeasonAdjustLimit());
int InputRainOffDays(AppServices& services, const QString& name);
int InputNumberOfStations(AppServices& services, zam::EnumControllerType model);
int InputRunTime(AppServices& services, zam::EnumControllerType model);
// The sensor question of the programming screen: synchronize the site now, or later.
SensorAnswer ShowSensorDialog(AppServices& services);

// ---- List window -----------------------------------------------------------------------------------
void ShowDisplayList(AppServices& services);
void InitAlarmList(AppServices& services);
void InitEventList(AppServices& services);
void InitCommReport(AppServices& services);
void AddAlarmLine(AppServices& services, const QString& location, const QString& controller, const QString& date,
                  const QString& time, const QString& duration, const QString& response, const QString& description);
void AddEventLine(AppServices& services, const QString& location, const QString& controller, const QString& station,
                  const QString& date, const QString& time, const QString& duration, const QString& program,
                  const QString& flow);
// Many event lines at once, each of the eight cells AddEventLine takes, in its order: a day's
// watering of a whole site is a hundred thousand lines and more.
void AddEventLines(AppServices& services, std::vector<QStringList> lines);
// A report row; a failure to write it is ignored (the transmission goes on).
void AddCommReportLine(AppServices& services, const QString& device, const QString& deviceType, const QString& message,
                       const QString& status);
void HideDisplayList(AppServices& services);
bool GetCommError(AppServices& services);
void InitWaterWindowList(AppServices& services);
// One non-water-window row; for a weekly window the start and end texts are replaced by weekday and
// time, as shown.
void AddWaterWindowLine(AppServices& services, const QString& sType, QString& sStartTime, QString& sEndTime,
                        const QString& repeats, const QString& notes);

// ---- Status window ---------------------------------------------------------------------------------
void ShowPrintListStatus(AppServices& services);
void ShowOverviewStatus(AppServices& services);
void ShowSyncStatus(AppServices& services, DeviceRef device);

// ---- Notes -----------------------------------------------------------------------------------------
bool ShowAddNoteDialog(AppServices& services, zam::DateTime day);
bool ShowEditNotesDialog(AppServices& services, zam::DateTime day);

// ---- Help and exit ---------------------------------------------------------------------------------
// Opens the manual's page of the modal dialog in front, else of the main window's screen, in the
// language of the settings (HelpMgr.h); a missing manual is said in a box.
void ShowHelp(AppServices& services);
void UnloadAllDialogs(AppServices& services);

} // namespace zamo
