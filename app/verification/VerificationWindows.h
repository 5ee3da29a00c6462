#pragma once

// The windows of a verification run, for the runner of the rules target: the reminder, the wait
// cursor, the results window of the last run and the status window's closing showing (the run's
// progress shows in the program's progress window of long work). VerificationRuns puts them
// together with the runner, once per run of the program.

#include "VerificationRunner.h"

#include "core/ReleaseAside.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace zamo {

class DialogSet;
class WindowPrinting;
class frmVerResults;
class frmVerifyReminder;

namespace ui {
class ModalRunner;
class WaitCursor;
class WindowOwner;
} // namespace ui

// What the windows of the runs use besides the runner's ports, each slot read at its use: the long
// work the results are read back and redrawn under, the dialog set (the status window, and the one
// that unloads the reminder), the modal seam, the window the results show over and their printing.
// The program's are made by verificationWindowsPortsOf (VerificationWiring.h).
struct VerificationWindowsPorts {
    verification::VerificationRunnerPorts run;
    const std::shared_ptr<LongWork>& longWork;
    const std::shared_ptr<DialogSet>& dialogs;
    std::shared_ptr<ui::ModalRunner> modal;
    std::shared_ptr<ui::WindowOwner> owner;
    std::shared_ptr<WindowPrinting> printing;
};

class VerificationWindows : public verification::VerificationView {
public:
    explicit VerificationWindows(const VerificationWindowsPorts& ports);
    ~VerificationWindows() override;
    VerificationWindows(const VerificationWindows&) = delete;
    VerificationWindows& operator=(const VerificationWindows&) = delete;

    void askReminder() override;
    void beginWait() override;
    void endWait() override;
    void letScreensRepaint() override;
    // A new results window in place of the last one, filled in the order its published members ask
    // for: the first day, the rows, the number of days, then ShowForm.
    void showResults(verification::RunResult result, bool show) override;
    void showStatusWindow(const std::shared_ptr<zam::cSystem>& target) override;

    // The reminder, made on first use (no owner: centred on the screen) and unloaded with the
    // program's dialogs.
    frmVerifyReminder& reminder();
    // The results window of the last run, until the next run replaces it (null before the first).
    frmVerResults* lastResults() const;
    // Shows it again, modally (nothing before the first run).
    void showLastResults();
    // Where what the last run's window held is let go when the next run's takes its place.
    ReleaseAside& release() { return m_release; }

private:
    // Shows the results window modally; once it closed, lets go of its chart aside.
    void showAndLetGo();
    // Reads again the rows the closed window let go of, from the list's text, before it shows again.
    void readRowsBack();
    // Draws again the report whose chart was let go, before the window shows again.
    void redrawLetGo();
    // Work with the network or a whole network's list, under the run's title as long work where
    // the program has it (no stop: it leaves nothing half done), here otherwise.
    void asLongWork(const std::function<void()>& work);

    // Text N of the run's texts.
    QString T(int number) const;

    // The results windows print through the ports' printing, which outlives each.
    VerificationWindowsPorts m_ports;
    QPointer<frmVerifyReminder> m_reminder;
    QPointer<frmVerResults> m_results;
    std::vector<std::unique_ptr<ui::WaitCursor>> m_waits;
    // Last, so that it waits for its release once everything else is gone.
    ReleaseAside m_release;
};

// The verification runs of the program: the runner over its windows and the run's long work (kept
// alive with the runs, whatever the run's services hold later).
struct VerificationRuns {
    explicit VerificationRuns(const VerificationWindowsPorts& ports);
    VerificationWindows windows;
    std::shared_ptr<LongWork> longWork;
    verification::VerificationRunner runner;
};

} // namespace zamo
