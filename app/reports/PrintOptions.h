#pragma once

#include "zamplatform/DateTime.h"

#include <QStringList>

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace ui {
class ModalRunner;
}

// Print Setup as a print option dialog's Setup button opens it: false only when it failed other than
// by Cancel (the user was told). The program's runs PrintMgr::ShowPrintSetup (PrintOptionsOfRun).
class PrintSetupRunner {
public:
    virtual ~PrintSetupRunner() = default;
    virtual bool showPrintSetup() = 0;
    // The pages and copies Print Setup chose for the printout about to be made, in words ("pages 1 to
    // 1, 3 copies"); empty when it prints every page once.
    virtual QString chosenForPrintout() const { return {}; }
};

// What a print option dialog uses beyond its controls: its words, the boxes its date pickers refuse
// a day with, the modal seam it shows itself through and Print Setup. Each outlives the dialog.
struct PrintOptionsPorts {
    const TextProvider& texts;
    MessageBoxes& boxes;
    ui::ModalRunner& modal;
    PrintSetupRunner& setup;
};

// What an options dialog is asked to show: its choices as they now are (ticks, lists, what is
// enabled), after each change and when the dialog is shown.
template <class Choices>
class PrintOptionsView {
public:
    virtual ~PrintOptionsView() = default;
    virtual void showChoices(const Choices& choices) = 0;
};

// What the print option dialogs hold besides their controls, and their rules, apart from the widgets
// that show them. A dialog resets its choices once per showing (not on every activation, so coming
// back from the printer set-up keeps the user's ticks). Cancel is its result: true from the showing
// on, false only after OK; closing the window keeps it true.
class PrintOptionsState {
public:
    enum class After { Stay, Hide };

    virtual ~PrintOptionsState() = default;

    bool Cancel() const { return m_cancel; }
    bool activated() const { return m_activated; }

    // The dialog is being shown: the first time since it was last hidden, its choices go back to
    // their defaults and Cancel becomes true. Returns whether that set-up ran.
    bool showing();
    // The dialog was hidden (its modal showing returned) or closed by its close box.
    void hidden() { m_activated = false; }
    // Has the view show the choices as they now are.
    void show() { shown(); }
    After ok();
    After cancel() { return After::Hide; }
    // The printer set-up opened from the dialog returned: false (a failure, already reported) ends
    // the dialog as cancelled; true (chosen or cancelled) keeps it open.
    After setupReturned(bool setupOk) { return setupOk ? After::Stay : After::Hide; }

protected:
    virtual void resetChoices() = 0;
    virtual void shown() = 0;
    // A choice changed: kept, and shown.
    template <class T>
    void change(T& choice, T value)
    {
        choice = value;
        shown();
    }

private:
    bool m_activated = false;
    bool m_cancel = false;
};

// The choices of one dialog, shown on that dialog's view (none: nothing is shown).
template <class Choices>
class ViewedOptionsState : public PrintOptionsState {
public:
    void setView(PrintOptionsView<Choices>* view) { m_view = view; }

protected:
    void shown() override
    {
        if (m_view) m_view->showChoices(static_cast<const Choices&>(*this));
    }

private:
    PrintOptionsView<Choices>* m_view = nullptr;
};

// The Home screen's choices: the system tree listing and the system information pages.
class PrintHomeOptionsState : public ViewedOptionsState<PrintHomeOptionsState> {
public:
    bool SystemTree() const { return m_systemTree; }
    void setSystemTree(bool on) { change(m_systemTree, on); }
    bool SystemInformation() const { return m_systemInformation; }
    void setSystemInformation(bool on) { change(m_systemInformation, on); }

protected:
    void resetChoices() override;

private:
    bool m_systemTree = false;
    bool m_systemInformation = false;
};

// The Overview screen's choices: which kinds of items the irrigation summary prints, and its period
// as the caller assigned it (the end may come before the start; nothing checks the order).
class PrintOverviewOptionsState : public ViewedOptionsState<PrintOverviewOptionsState> {
public:
    bool WateringEvents() const { return m_wateringEvents; }
    void setWateringEvents(bool on) { change(m_wateringEvents, on); }
    bool NonWaterWins() const { return m_nonWaterWins; }
    void setNonWaterWins(bool on) { change(m_nonWaterWins, on); }
    bool Alarms() const { return m_alarms; }
    void setAlarms(bool on) { change(m_alarms, on); }
    bool notes() const { return m_notes; }
    void setNotes(bool on) { change(m_notes, on); }
    zam::DateTime StartDate() const { return m_startDate; }
    void setStartDate(zam::DateTime d) { change(m_startDate, d); }
    zam::DateTime EndDate() const { return m_endDate; }
    void setEndDate(zam::DateTime d) { change(m_endDate, d); }

protected:
    void resetChoices() override;

private:
    bool m_wateringEvents = false;
    bool m_nonWaterWins = false;
    bool m_alarms = false;
    bool m_notes = false;
    zam::DateTime m_startDate;
    zam::DateTime m_endDate;
};

class PrintProgramOptionsState;

// Refills the controller list for the site chosen in the choices (the Programming screen's list
// filler).
class PrintControllerListFiller {
public:
    virtual ~PrintControllerListFiller() = default;
    virtual void fillControllerList(PrintProgramOptionsState& choices) = 0;
};

// The Programming screen's choices: what to print and for which site and controller. Its lists are
// filled by the caller; choosing a site has the caller's filler refill the controller list.
class PrintProgramOptionsState : public ViewedOptionsState<PrintProgramOptionsState> {
public:
    bool DeviceConfiguration() const { return m_deviceConfiguration; }
    void setDeviceConfiguration(bool on) { change(m_deviceConfiguration, on); }
    bool DevicePrograms() const { return m_devicePrograms; }
    void setDevicePrograms(bool on) { change(m_devicePrograms, on); }
    bool OffDates() const { return m_offDates; }
    void setOffDates(bool on) { change(m_offDates, on); }

    // "System information only": checked disables the devices and both lists; cleared enables the
    // devices and, when there are sites to choose, both lists with the first site chosen.
    bool SystemOnly() const { return m_systemOnly; }
    void setSystemOnly(bool on);

    void ClearLocationList();
    void ClearControllerList();
    void AddItemToLocationList(const QString& text);
    void AddItemToControllerList(const QString& text);
    const QStringList& locations() const { return m_locations; }
    const QStringList& controllers() const { return m_controllers; }

    // List index of the chosen site, -1 for none. Choosing one refills the controller list. An index
    // the list does not hold raises error 380.
    int SelectedLocation() const { return m_selectedLocation; }
    void setSelectedLocation(int index);
    int SelectedController() const { return m_selectedController; }
    void setSelectedController(int index);

    bool devicesEnabled() const { return m_devicesEnabled; }
    bool listsEnabled() const { return m_listsEnabled; }

    // The filler asked when a site is chosen (none: the controller list stays as it is); it outlives
    // the choices.
    void setControllerListFiller(PrintControllerListFiller* filler) { m_filler = filler; }

protected:
    void resetChoices() override;

private:
    PrintControllerListFiller* m_filler = nullptr;
    bool m_deviceConfiguration = false;
    bool m_devicePrograms = false;
    bool m_offDates = false;
    bool m_systemOnly = false;
    QStringList m_locations;
    QStringList m_controllers;
    int m_selectedLocation = -1;
    int m_selectedController = -1;
    bool m_devicesEnabled = true;
    bool m_listsEnabled = true;
};

} // namespace zamo
