#include "PrintMgr.h"

#include "PrinterSurface.h"

#include "core/AppServices.h"
#include "ui/Guard.h"
#include "ui/Modal.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace zamo {

void PrintServices::registerScreen(int screen, std::function<void()> entry, PrintJob job)
{
    m_screens[screen] = ScreenPrint{std::move(entry), std::move(job)};
}

const PrintServices::ScreenPrint* PrintServices::screen(int screen) const
{
    auto it = m_screens.find(screen);
    return it == m_screens.end() ? nullptr : &it->second;
}

namespace PrintMgr {

namespace {

// Marks the print command in progress (its screen, and whether it previews) for the calls the
// screen's print entry makes back into this module.
class CommandScope {
public:
    CommandScope(PrintServices& print, int screen, bool preview)
        : m_print(print), m_screen(print.commandScreen), m_preview(print.previewing)
    {
        print.commandScreen = screen;
        print.previewing = preview;
    }
    ~CommandScope()
    {
        m_print.commandScreen = m_screen;
        m_print.previewing = m_preview;
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    PrintServices& m_print;
    int m_screen;
    bool m_preview;
};

QString systemDefaultPrinter(PrintServices& print)
{
    if (print.systemDefaultPrinter)
        return print.systemDefaultPrinter();
    return QPrinterInfo::defaultPrinterName();
}

// The platform's print dialog used as a set-up: a printer or a PDF file, paper and orientation.
PrintSetupOutcome runPrintSetupDialog(AppServices& app)
{
    PrintSetupOutcome outcome;
    QPrinter printer(QPrinter::HighResolution);
    if (app.printTarget)
        app.printTarget->applyTo(printer);
    else if (const QString name = systemDefaultPrinter(services(app)); !name.isEmpty())
        PrintTarget::printer(name).applyTo(printer);
    else
        PrintTarget::pdfFile(QString()).applyTo(printer);
    // Landscape is proposed each time, whatever was chosen before.
    printer.setPageOrientation(QPageLayout::Landscape);

    QPrintDialog dialog(&printer, services(app).dialogParent);
    dialog.setWindowTitle(app.T(738));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // A set-up prints nothing: its confirming button is OK, not Print.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(app.T(104));
    if (ui::runModal(app, dialog) != QDialog::Accepted) {
        outcome.errorNumber = kSetupCancelled;
        return outcome;
    }
    PrintTarget chosen = PrintTarget::fromPrinter(printer);
    if (chosen.kind() == PrintTarget::Kind::PdfFile && chosen.fileName().isEmpty()) {
        // A PDF without a file name can not be written.
        outcome.errorNumber = 482;
        return outcome;
    }
    outcome.chosen = chosen;
    return outcome;
}

} // namespace

void runInStatusWindow(AppServices& app, const StatusWindowJob& job)
{
    const BusyScope busy(*app.busy, QStringLiteral("printout"));
    PrintServices& print = services(app);
    if (print.statusWindow) {
        print.statusWindow(job);
        return;
    }
    // The status window's own error box.
    ui::guarded(*app.boxes, ui::BoxShape::ErrorInProcedure, QStringLiteral("Form_Activate of Form frmStatusWindow"),
                job.run);
}

PrintServices& services(AppServices& app)
{
    return need(app.printing, "PrintMgr");
}

void DoPrint(AppServices& app, int activeScreen)
{
    PrintServices& print = services(app);
    CommandScope scope(print, activeScreen, print.previewing);
    switch (activeScreen) {
    case eHomeScreen:
    case eProgrammingScreen:
    case eOverviewScreen:
        if (const auto* screen = print.screen(activeScreen); screen && screen->entry)
            screen->entry();
        break;
    case eAnalysisScreen:
        // Titled with the printout the command asked for ("Print Analysis").
        app.boxes->msgBox(app.T(1010), MessageBoxes::OkOnly, MessageBoxes::Information, app.T(340));
        break;
    default:
        break;
    }
}

void DoPrintPreview(AppServices& app, int activeScreen)
{
    PrintServices& print = services(app);
    CommandScope scope(print, activeScreen, true);
    DoPrint(app, activeScreen);
}

bool IsPrinterInstalled(AppServices& app)
{
    PrintServices& print = services(app);
    // A preview needs no printer.
    if (print.previewing || app.printTarget || !systemDefaultPrinter(print).isEmpty())
        return true;
    app.boxes->msgBox(app.T(736), MessageBoxes::OkOnly, MessageBoxes::Critical, app.T(737));
    return false;
}

bool ShowPrintSetup(AppServices& app)
{
    PrintServices& print = services(app);
    PrintSetupOutcome outcome;
    try {
        outcome = print.printSetup ? print.printSetup(app) : runPrintSetupDialog(app);
    } catch (const zam::ZamError& e) {
        outcome.chosen.reset();
        outcome.errorNumber = e.number() != 0 ? e.number() : 482;
    }
    if (outcome.errorNumber != 0 && outcome.errorNumber != kSetupCancelled) {
        app.boxes->msgBox(app.T(739), MessageBoxes::OkOnly, MessageBoxes::Critical, app.T(740));
        return false;
    }
    // The choice holds for this run; the system's default printer stays as it is.
    if (outcome.errorNumber == 0 && outcome.chosen)
        app.printTarget = std::make_shared<PrintTarget>(*outcome.chosen);
    return true;
}

PrintTarget currentTarget(AppServices& app)
{
    if (app.printTarget)
        return *app.printTarget;
    const QString name = systemDefaultPrinter(services(app));
    // The system printer's own paper, turned to landscape as the set-up proposes it.
    QPageLayout layout = PrintTarget::defaultLayout();
    const QPageSize paper = QPrinterInfo::printerInfo(name).defaultPageSize();
    if (!name.isEmpty() && paper.isValid())
        layout.setPageSize(paper);
    return PrintTarget::printer(name, layout);
}

void runOnCurrentTarget(AppServices& app, const PrintJob& job)
{
    PrintServices& print = services(app);
    const PrintTarget target = currentTarget(app);
    if (print.previewing) {
        previewOnTarget(app, PrintTarget::preview(target), job, print.dialogParent);
        return;
    }
    if (target.kind() == PrintTarget::Kind::Printer && target.printerName().isEmpty())
        zam::raise(482, QStringLiteral("Printer"), QStringLiteral("Printer error: no printer"));
    printOnTarget(target, job);
}

void StartScreenPrintJob(AppServices& app)
{
    struct JobRow {
        int screen;
        int code;
        int captionText;
    };
    static constexpr JobRow kJobs[] = {{eHomeScreen, 0, 336},
                                       {eProgrammingScreen, 1, 338},
                                       {eOverviewScreen, 2, 339},
                                       {eAnalysisScreen, 3, 340}};
    PrintServices& print = services(app);
    const int screenNumber = print.commandScreen;
    for (const JobRow& row : kJobs) {
        if (row.screen != screenNumber)
            continue;
        const auto* screen = print.screen(screenNumber);
        if (!screen || !screen->job)
            return;
        PrintJob job = screen->job;
        runInStatusWindow(app, StatusWindowJob{row.code, app.T(row.captionText), app.T(337),
                                          [&app, job] { runOnCurrentTarget(app, job); }});
        return;
    }
}

std::function<void()> makePrintEntry(AppServices& app, std::function<bool()> showOptions)
{
    return [&app, showOptions = std::move(showOptions)] {
        if (!IsPrinterInstalled(app))
            return;
        if (showOptions && !showOptions())
            return;
        StartScreenPrintJob(app);
    };
}

} // namespace PrintMgr
} // namespace zamo
