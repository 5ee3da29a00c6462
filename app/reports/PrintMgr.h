#pragma once

#include "PrintOptions.h"
#include "PrintTarget.h"
#include "PrinterLookup.h"
#include "WindowPrinting.h"

#include "core/DisplayListSnapshot.h"
#include "core/ScreenType.h"
#include "core/StatusJob.h"
#include "ui/Modal.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace zamo {

struct AppServices;

// A print job handed to the status window: it shows the caption and message while the job runs and
// reports a failure of the job in its error box.
struct StatusWindowJob {
    StatusJob code; // a printout: Home, Programming, Overview, Analysis or a list
    QString caption;
    QString message;
    std::function<void()> run;
};

// What a print set-up dialog did: the target chosen (none when cancelled) and the number of its
// failure (0 none; kSetupCancelled for Cancel).
struct PrintSetupOutcome {
    std::optional<PrintTarget> chosen;
    int errorNumber = 0;
};

// A screen's part in the Print command: its print options, where it has them, and its printout.
// The command checks for a printer, asks the options (false ends it), then runs the printout.
class ScreenPrintout {
public:
    virtual ~ScreenPrintout() = default;
    // The screen's print options dialog; false ends the command. A screen without one has none.
    virtual bool askPrintOptions() { return true; }
    // The printout (the Home, Programming and Overview screens' run as long work, off the UI thread).
    virtual void printScreen(PrinterSurface& surface) = 0;
};

// The print services of one run: the screens' printouts, registered by screen number as screens
// register their command keys, and the seams to the outside (the system's default printer, the
// set-up dialog, the status window). Lives in AppServices::printing.
class PrintServices {
public:
    // printout outlives its registration.
    void registerScreen(EnumScreenType screen, ScreenPrintout& printout) { m_screens[screen] = &printout; }
    void unregisterScreen(EnumScreenType screen) { m_screens.erase(screen); }
    // Unregisters the printout as it goes, unless another has taken the screen's place since.
    void unregisterScreen(EnumScreenType screen, const ScreenPrintout& printout);
    // The screen's printout, null when it has none.
    ScreenPrintout* screen(EnumScreenType screen) const;

    // The system's default printer name, empty when there is none. Empty seam: the printer look-up's.
    std::function<QString()> systemDefaultPrinter;
    // The system's default printer and its paper, looked up off the user-interface thread (the
    // program starts it at its start). Tests give their own answer.
    std::shared_ptr<PrinterLookup> printers = std::make_shared<PrinterLookup>();
    // The printer set-up dialog. Empty seam: the platform's print dialog used as a set-up.
    std::function<PrintSetupOutcome(AppServices&)> printSetup;
    // The status window that runs a print job. Empty seam: the job runs at once and a failure is
    // shown in the status window's error box.
    std::function<void(const StatusWindowJob&)> statusWindow;
    // Asks where to write a PDF printout, proposing a path; the chosen path, empty when cancelled.
    // Empty seam: the program's file dialog (a file that exists is asked about after it).
    std::function<QString(AppServices&, const QString& proposed)> askPdfFile;
    // The window print dialogs and previews open over (the main window); null once it is gone.
    QPointer<QWidget> dialogParent;

    // State of the print command in progress.
    EnumScreenType commandScreen = eNoScreen;
    bool previewing = false;
    // The pages and copies chosen for the printout of the command in progress, in Print Setup opened
    // from its options: they belong to that printout alone and go with the command.
    PageChoice commandPages;

private:
    std::map<EnumScreenType, ScreenPrintout*> m_screens;
};

namespace PrintMgr {

// The set-up dialog's Cancel, which is no failure.
constexpr int kSetupCancelled = 32755;

// The print services of the run (AppServices::printing, made by the composition root).
PrintServices& services(AppServices& app);

// The Print command: hands printing to the print entry of the active screen; on the Analysis screen
// shows the notice that the feature is not there; on no screen does nothing.
void DoPrint(AppServices& app, EnumScreenType activeScreen);
// The Print Preview command: as Print, but the printout appears in a preview window.
void DoPrintPreview(AppServices& app, EnumScreenType activeScreen);
// True when printouts have somewhere to go. Without a printer, says so and offers a PDF file at once:
// accepted, printouts go to PDF files from then on (true); declined, false.
bool IsPrinterInstalled(AppServices& app);
// The no-printer box with its offer of a PDF file; true when the user took it (printouts now go to
// PDF files).
bool offerPdfFile(AppServices& app);
// The pages and copies chosen for a printout in words ("pages 1 to 1, 3 copies"); empty for every page
// once.
QString pageChoiceText(const AppServices& app, const PageChoice& choice);
// The window title of a printout's progress, naming the pages and copies chosen for it, if any
// ("Print Home (pages 1 to 1, 3 copies)").
QString printoutTitle(const AppServices& app, const QString& title, const PageChoice& choice);
// The printer set-up: false only when it failed other than by Cancel (the user was told). The printer,
// paper and orientation chosen hold for the rest of the run. Opened from a print command's options, it
// also offers a range of pages and copies, which hold for that command's printout alone; opened from
// the File menu, it offers neither.
bool ShowPrintSetup(AppServices& app);
// Runs the print job of the screen of the current Print command: the Home, Programming and Overview
// printouts, and their previews, as long work under the progress window (the Analysis printout in
// the status window); returns when it has run.
void StartScreenPrintJob(AppServices& app);
// Runs a job in the status window. Without an installed window the job runs at once and a failure
// is shown in the status window's error box.
void runInStatusWindow(AppServices& app, const StatusWindowJob& job);

// The target printouts go to now: Print Setup's choice, else the system's default printer.
PrintTarget currentTarget(AppServices& app);
// Where a PDF printout is proposed: "<document> <yyyy-MM-dd>.pdf" in the folder of the PDF file
// written (or chosen in Print Setup) last, else in the home folder.
QString proposedPdfPath(AppServices& app, const QString& documentName);
// The target a printout goes to: for a PDF file, asks where to write it (and before replacing a
// file); none when the user cancels. The file chosen becomes the one written last.
std::optional<PrintTarget> chooseTarget(AppServices& app, const QString& documentName);
// Runs a job on the current target, or into the preview while a preview command runs (its pages
// recorded as long work first: previewAsLongWork). A PDF file
// is first asked for (documentName names the printout in the proposed file name); a cancelled
// question prints nothing. The printout runs as long work (runAsLongWork), its window titled with
// title (documentName when empty). A failure the user can mend is told (tellPrintFailures).
void runOnCurrentTarget(AppServices& app, const PrintJob& job, const QString& documentName = QString(),
                        const QString& title = QString());
// Runs a job on a printer or PDF target; no printer at all is a PrintFailure (error 482). The
// progress, when given, counts the pages and stops the job (printOnTarget).
void runOnTarget(const PrintTarget& target, const PrintJob& job, zam::WorkProgress* progress = nullptr);
// Runs a printout's work for a target. A failure the user can mend is told in a box that says what
// to do, and gives false: no printer at all (the box IsPrinterInstalled shows, naming File > Print
// Setup), a printer that cannot print, a PDF file that cannot be written. Any other failure, of the
// printout itself, is raised again.
bool tellPrintFailures(AppServices& app, const PrintTarget& target, const std::function<void()>& work);
// Runs a printout on its target as long work (AppServices::longWork): the window counts the pages
// laid out (and a printout's own stages), and its Cancel stops the printout at its next page with no
// file written and nothing sent. A failure the user can mend is told as tellPrintFailures tells it
// (false); any other is raised again.
bool runAsLongWork(AppServices& app, const QString& title, const PrintTarget& target, const PrintJob& job);
// A printout's preview: the printout runs as long work as runAsLongWork runs it, its pages recorded
// on the page of the current target, and the preview window then shows the pages recorded. A Cancel
// shows no window. A failure the user can mend is told (false); any other is raised again.
bool previewAsLongWork(AppServices& app, const QString& title, const PrintJob& job);
// runAsLongWork, with any other failure shown as the status window shows one.
void runPrintoutAsLongWork(AppServices& app, const QString& title, const PrintTarget& target, const PrintJob& job);
// What the status window runs for a printout: the preview while a preview command runs, else the
// job on the target chosen now (a PDF file asked for before the window shows); a failure the user
// can mend is told in its own box, not the window's. Empty when the user cancelled the question:
// nothing is to print.
std::function<void()> printoutRun(AppServices& app, const PrintJob& job, const QString& documentName);

// The list printout: the caption centred in bold, the column headers and one line per item in
// columns of equal width (the alarm list's description twice as wide). Ends the document. Its pages
// are counted before they are laid out (where the surface has a progress, both show in it).
void PrintDisplayList(PrinterSurface& surface, const DisplayListSnapshot& list);
// The list window's Print (and Preview) button: the list printout as long work under the progress
// window (runOnCurrentTarget), titled "Print", with Cancel.
void ShowPrintListStatus(AppServices& app, const DisplayListSnapshot& list, bool preview = false);

} // namespace PrintMgr

// Printing for a window of the program: the print services of the run (IsPrinterInstalled,
// runOnCurrentTarget).
class PrintingOfRun final : public WindowPrinting {
public:
    explicit PrintingOfRun(AppServices& app) : m_app(app) {}
    bool printerInstalled() override { return PrintMgr::IsPrinterInstalled(m_app); }
    void printOnCurrentTarget(const PrintJob& job, const QString& documentName, const QString& title) override
    {
        PrintMgr::runOnCurrentTarget(m_app, job, documentName, title);
    }

private:
    AppServices& m_app;
};

// The ports of the program's print option dialogs, over the run's context: its texts and boxes, the
// modal seam, and Print Setup as the Print Setup command runs it. Kept by the screen that keeps the
// dialog, so that they outlive it.
class PrintOptionsOfRun final : public PrintSetupRunner {
public:
    explicit PrintOptionsOfRun(AppServices& app) : m_app(app), m_modal(app) {}
    bool showPrintSetup() override { return PrintMgr::ShowPrintSetup(m_app); }
    QString chosenForPrintout() const override;
    // The texts and boxes are the run's from start-up on.
    PrintOptionsPorts ports();

private:
    AppServices& m_app;
    ui::ServicesModal m_modal;
};

} // namespace zamo
