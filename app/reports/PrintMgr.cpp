#include "PrintMgr.h"

#include "PrintPreviewWindow.h"
#include "PrinterSurface.h"
#include "QtPrinterSurface.h"

#include "core/AppServices.h"
#include "core/CheckedFile.h"
#include "core/DatabaseFile.h"
#include "core/TextProvider.h"
#include "core/WriteTarget.h"
#include "ui/Guard.h"
#include "ui/Modal.h"

#include "zamcore/LibraryErrors.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

namespace zamo {

void PrintServices::unregisterScreen(EnumScreenType screen, const ScreenPrintout& printout)
{
    if (const auto it = m_screens.find(screen); it != m_screens.end() && it->second == &printout) m_screens.erase(it);
}

ScreenPrintout* PrintServices::screen(EnumScreenType screen) const
{
    auto it = m_screens.find(screen);
    return it == m_screens.end() ? nullptr : it->second;
}

namespace PrintMgr {

namespace {

// Texts of the progress window's stages.
constexpr int kPagesText = 1453;       // "Laying out the pages: %1 done"
constexpr int kPredictingText = 1981;  // "Predicting the watering: %1 of %2 steps done (four per controller-day)"
constexpr int kFileTitle = 1582;       // "File Not Written"
constexpr int kCountingText = 1800;    // "Counting the pages: %1 done"
constexpr int kReadingText = 2349;     // "Reading the day's predicted watering: %1 of %2 waterings"
constexpr int kMemoryTitle = 1260;     // "Not Enough Memory"
constexpr int kNotEnoughMemory = 1261; // "There was not enough memory to finish. ..."
constexpr int kOfferPdfText = 1824;    // "There is no default printer installed. Print to File (PDF) instead? ..."
constexpr int kPastEndText = 1825;     // "The printout ends at page %3, before the pages chosen, %1 to %2. ..."
constexpr int kPastEndTitle = 1826;    // "Pages Not in the Printout"
constexpr int kPagesChosenText = 1827; // "pages %1 to %2"
constexpr int kCopiesText = 1828;      // "%1 copies"
constexpr int kTitleWithText = 1829;   // "%1 (%2)": a printout's title with its pages and copies

// Marks the print command in progress (its screen, and whether it previews) for the calls the
// screen's print entry makes back into this module.
class CommandScope {
public:
    CommandScope(PrintServices& print, EnumScreenType screen, bool preview)
        : m_print(print), m_screen(print.commandScreen), m_preview(print.previewing), m_pages(print.commandPages)
    {
        print.commandScreen = screen;
        print.previewing = preview;
        print.commandPages = {};
    }
    ~CommandScope()
    {
        m_print.commandScreen = m_screen;
        m_print.previewing = m_preview;
        m_print.commandPages = m_pages;
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    PrintServices& m_print;
    EnumScreenType m_screen;
    bool m_preview;
    PageChoice m_pages;
};

// The system's default printer: the seam's answer, else the last look-up's (its paper with it).
SystemPrinter systemPrinter(PrintServices& print)
{
    if (print.systemDefaultPrinter) {
        SystemPrinter printer{print.systemDefaultPrinter(), QPageSize()};
        if (!printer.name.isEmpty()) printer.paper = QPrinterInfo::printerInfo(printer.name).defaultPageSize();
        return printer;
    }
    return print.printers->current();
}

QString systemDefaultPrinter(PrintServices& print)
{
    if (print.systemDefaultPrinter) return print.systemDefaultPrinter();
    return print.printers->current().name;
}

// The range of pages and the copies a dialog would offer, left out: Qt's dialog has no option that
// leaves them out, and it sets its widgets up from the options it had when it was made, so the range
// stays offered (and a range chosen in it would count for nothing) whatever options it is given later.
// Both stand on one tab of their own, which goes; where the dialog is built otherwise, each is hidden.
void leaveOutPagesAndCopies(QPrintDialog& dialog)
{
    auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabs"));
    auto* pagesTab = dialog.findChild<QWidget*>(QStringLiteral("copiesTab"));
    if (tabs && pagesTab && tabs->indexOf(pagesTab) >= 0) {
        tabs->removeTab(tabs->indexOf(pagesTab));
        pagesTab->hide();
        return;
    }
    if (auto* range = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange"))) range->hide();
    if (auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"))) {
        QWidget* group = copies->parentWidget();
        if (qobject_cast<QGroupBox*>(group))
            group->hide();
        else
            copies->hide();
    }
}

// The platform's print dialog used as a set-up: a printer or a PDF file, paper and orientation; and
// for the printout of a print command in progress, its range of pages and copies.
PrintSetupOutcome runPrintSetupDialog(AppServices& app)
{
    PrintSetupOutcome outcome;
    const PrintServices& print = services(app);
    const bool forPrintout = print.commandScreen != eNoScreen;
    QPrinter printer(QPrinter::HighResolution);
    if (app.printTarget)
        app.printTarget->withPageChoice(forPrintout ? print.commandPages : PageChoice()).proposeTo(printer);
    else if (const QString name = systemDefaultPrinter(services(app)); !name.isEmpty())
        currentTarget(app).proposeTo(printer); // the printer's own paper
    else
        PrintTarget::pdfFile(QString()).proposeTo(printer);
    // Landscape is proposed each time, whatever was chosen before.
    printer.setPageOrientation(QPageLayout::Landscape);

    QPrintDialog dialog(&printer, services(app).dialogParent);
    dialog.setWindowTitle(withoutAccelerator(app.T(738)));
    // The range of pages, the copies and their order are the printouts' own to make (PageChoice), and
    // only a printout about to be made has pages to choose from.
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
    if (forPrintout) options |= QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    if (!forPrintout) leaveOutPagesAndCopies(dialog);
    // A set-up prints nothing: its confirming button is OK, not Print.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(app.T(104));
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

void DoPrint(AppServices& app, EnumScreenType activeScreen)
{
    PrintServices& print = services(app);
    CommandScope scope(print, activeScreen, print.previewing);
    switch (activeScreen) {
    case eHomeScreen:
    case eProgramScreen:
    case eOverviewScreen:
        // The printer check, the screen's options, then its printout.
        if (ScreenPrintout* screen = print.screen(activeScreen)) {
            if (!IsPrinterInstalled(app) || !screen->askPrintOptions()) return;
            StartScreenPrintJob(app);
        }
        break;
    case eAnalysisScreen:
        // Titled with the printout the command asked for ("Print Analysis").
        app.boxes->msgBox(app.T(1010), MessageBoxes::OkOnly, MessageBoxes::Information, app.T(340));
        break;
    default: break;
    }
}

void DoPrintPreview(AppServices& app, EnumScreenType activeScreen)
{
    PrintServices& print = services(app);
    CommandScope scope(print, activeScreen, true);
    DoPrint(app, activeScreen);
}

bool IsPrinterInstalled(AppServices& app)
{
    PrintServices& print = services(app);
    // A preview needs no printer.
    if (print.previewing || app.printTarget || !systemDefaultPrinter(print).isEmpty()) return true;
    return offerPdfFile(app);
}

bool offerPdfFile(AppServices& app)
{
    if (app.boxes->msgBox(app.T(kOfferPdfText), MessageBoxes::YesNo, MessageBoxes::Question, app.T(737)) !=
        MessageBoxes::Yes)
        return false;
    // As Print Setup would choose it: the file is asked for as each printout goes to it.
    app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(QString(), currentTarget(app).layout()));
    return true;
}

QString printoutTitle(const AppServices& app, const QString& title, const PageChoice& choice)
{
    const QString chosen = pageChoiceText(app, choice);
    return chosen.isEmpty() ? title : app.T(kTitleWithText).arg(title, chosen);
}

QString pageChoiceText(const AppServices& app, const PageChoice& choice)
{
    QStringList parts;
    if (choice.fromPage > 0 || choice.toPage > 0)
        parts << app.T(kPagesChosenText)
                     .arg(std::max(choice.fromPage, 1))
                     .arg(choice.toPage > 0 ? QString::number(choice.toPage) : QStringLiteral("\u2026"));
    if (choice.copies > 1) parts << app.T(kCopiesText).arg(choice.copies);
    return parts.join(QStringLiteral(", "));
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
    // The printer, paper and orientation hold for this run (the system's default printer stays as it is);
    // a range of pages and copies for the printout of the command in progress alone.
    if (outcome.errorNumber == 0 && outcome.chosen) {
        app.printTarget = std::make_shared<PrintTarget>(outcome.chosen->withPageChoice({}));
        if (print.commandScreen != eNoScreen) print.commandPages = outcome.chosen->pageChoice();
    }
    return true;
}

PrintTarget currentTarget(AppServices& app)
{
    if (app.printTarget) return *app.printTarget;
    const SystemPrinter system = systemPrinter(services(app));
    // The system printer's own paper, turned to landscape as the set-up proposes it.
    QPageLayout layout = PrintTarget::defaultLayout();
    if (!system.name.isEmpty() && system.paper.isValid()) layout.setPageSize(system.paper);
    return PrintTarget::printer(system.name, layout);
}

namespace {

// A printout's name as a file name: the characters no file name may hold become "-".
QString asFileName(QString name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20) c = u'-';
    return name.simplified();
}

QString askPdfFileDialog(AppServices& app, const QString& proposed)
{
    QFileDialog dialog(services(app).dialogParent, QString(), proposed, QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("pdfFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // A file that exists is asked about by the caller, through the program's boxes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (ui::runModal(app, dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString proposedPdfPath(AppServices& app, const QString& documentName)
{
    const QString last = app.printTarget ? app.printTarget->fileName() : QString();
    const QString folder = last.isEmpty() ? QDir::homePath() : QFileInfo(last).absolutePath();
    const QDate today = app.clock ? app.clock->now().date() : QDate::currentDate();
    const QString name = documentName.isEmpty() ? QStringLiteral("Zamo") : documentName;
    return QDir(folder).filePath(asFileName(name + QLatin1Char(' ') + today.toString(Qt::ISODate)) +
                                 QStringLiteral(".pdf"));
}

std::optional<PrintTarget> chooseTarget(AppServices& app, const QString& documentName)
{
    PrintServices& print = services(app);
    PrintTarget target = currentTarget(app);
    // No printer at all: a PDF file is offered at once.
    if (target.kind() == PrintTarget::Kind::Printer && target.printerName().isEmpty()) {
        if (!offerPdfFile(app)) return std::nullopt;
        target = currentTarget(app);
    }
    target = target.withPageChoice(print.commandPages);
    if (target.kind() != PrintTarget::Kind::PdfFile) return target;
    QString proposed = proposedPdfPath(app, documentName);
    for (;;) {
        const QString chosen = print.askPdfFile ? print.askPdfFile(app, proposed) : askPdfFileDialog(app, proposed);
        if (chosen.isEmpty()) return std::nullopt;
        // A folder, a pipe or a device is refused before anything is asked or opened.
        if (const QString refusal = writeTargetRefusal(*app.texts, chosen); !refusal.isEmpty()) {
            app.boxes->msgBox(refusal, MessageBoxes::OkOnly, MessageBoxes::Exclamation, app.T(kFileTitle));
            return std::nullopt;
        }
        // Qt's own question, in the language of Qt's loaded translations.
        const bool replace =
            !QFileInfo::exists(chosen) ||
            app.boxes->msgBox(
                QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                    .arg(QFileInfo(chosen).fileName()),
                MessageBoxes::YesNo, MessageBoxes::Exclamation, app.T(1306)) == MessageBoxes::Yes;
        if (replace) {
            const PrintTarget file = PrintTarget::pdfFile(chosen, target.layout());
            app.printTarget = std::make_shared<PrintTarget>(file); // the folder used last
            return file.withPageChoice(target.pageChoice());
        }
        proposed = chosen;
    }
}

namespace {

// Runs a printout onto its target. When the pages chosen for it begin past its end, says so and asks:
// Yes prints all its pages (the copies and order as chosen), No prints nothing (false).
bool askingPastEnd(AppServices& app, const PrintTarget& target, const std::function<bool(const PrintTarget&)>& run)
{
    try {
        return run(target);
    } catch (const PagesPastEnd& e) {
        const PageChoice& chosen = e.choice();
        const QString text = app.T(kPastEndText)
                                 .arg(QString::number(std::max(chosen.fromPage, 1)),
                                      chosen.toPage > 0 ? QString::number(chosen.toPage) : QStringLiteral("\u2026"),
                                      QString::number(e.pageCount()));
        if (app.boxes->msgBox(text, MessageBoxes::YesNo, MessageBoxes::Question, app.T(kPastEndTitle)) !=
            MessageBoxes::Yes)
            return false;
        PageChoice whole = chosen;
        whole.fromPage = 0;
        whole.toPage = 0;
        return run(target.withPageChoice(whole));
    }
}

// A printout's work under the progress window. The work asks Qt's print support for its printer's
// page on the worker: meanwhile the printer look-up waits, so that only one thread asks at a time.
LongWorkEnd printoutLongWork(AppServices& app, const QString& title, const LongWork::Work& work);

// Prints a preview's printout on the target printouts go to now, on the page the preview shows: a
// PDF file is asked for first. runLongWork runs the printout onto the target; false when the user
// cancelled or was told why it did not print.
bool printFromPreview(AppServices& app, const QString& documentName, const QPageLayout& layout,
                      const std::function<bool(const PrintTarget&)>& runLongWork)
{
    const std::optional<PrintTarget> chosen = chooseTarget(app, documentName);
    if (!chosen) return false;
    const PrintTarget target = chosen->withLayout(layout);
    bool printed = false;
    tellPrintFailures(app, target, [&] { printed = askingPastEnd(app, target, runLongWork); });
    return printed;
}

// A preview's buttons when its printout runs here: the paper turned lays it out again on this
// thread, and Print prints it here onto the target printouts go to now.
class HereActions : public PreviewActions {
public:
    HereActions(AppServices& app, const PrintTarget& preview, const PrintJob& job, const QString& documentName)
        : m_app(app), m_preview(preview), m_job(job), m_documentName(documentName)
    {}

    std::optional<RecordedPages> relayout(const QPageLayout& layout) override
    {
        return std::optional<RecordedPages>(recordPages(m_preview.withLayout(layout), m_job));
    }
    bool print(const QPageLayout& layout) override
    {
        return printFromPreview(m_app, m_documentName, layout, [&](const PrintTarget& target) {
            runOnTarget(target, m_job);
            return true;
        });
    }

private:
    AppServices& m_app;
    const PrintTarget& m_preview;
    const PrintJob& m_job;
    const QString& m_documentName;
};

// A preview of a printout that only this thread may draw (the Analysis chart), or one run under the
// status window: its pages are recorded here, and its Print runs the job here.
void previewHere(AppServices& app, const PrintJob& job, const QString& documentName)
{
    const PrintTarget preview = PrintTarget::preview(currentTarget(app));
    HereActions actions(app, preview, job, documentName);
    tellPrintFailures(app, preview, [&] {
        ui::ServicesModal modal(app);
        previewOnTarget({need(app.texts, "previewOnTarget"), modal, *app.pagesRelease}, preview, job,
                        services(app).dialogParent, recordPages(preview, job), &actions);
    });
}

// The progress window of a printout: its title, the stages of its pages, and Cancel.
LongWorkSpec printoutWork(const AppServices& app, const QString& title)
{
    LongWorkSpec spec;
    spec.title = title;
    spec.stages.resize(4);
    spec.stages[PrinterSurface::kPagesStage] = app.T(kPagesText);
    spec.stages[PrinterSurface::kPredictingStage] = app.T(kPredictingText);
    spec.stages[PrinterSurface::kCountingStage] = app.T(kCountingText);
    spec.stages[PrinterSurface::kReadingStage] = app.T(kReadingText);
    spec.cancel = Cancel::Allowed;
    return spec;
}

LongWorkEnd printoutLongWork(AppServices& app, const QString& title, const LongWork::Work& work)
{
    const PrinterLookup::Hold hold(*services(app).printers);
    return need(app.longWork, "PrintMgr").run(printoutWork(app, title), work);
}

} // namespace

void runOnCurrentTarget(AppServices& app, const PrintJob& job, const QString& documentName, const QString& title)
{
    PrintServices& print = services(app);
    if (print.previewing) {
        previewAsLongWork(app, title.isEmpty() ? documentName : title, job);
        return;
    }
    if (const std::optional<PrintTarget> target = chooseTarget(app, documentName))
        runAsLongWork(app, title.isEmpty() ? documentName : title, *target, job);
}

void runOnTarget(const PrintTarget& target, const PrintJob& job, zam::WorkProgress* progress)
{
    if (target.kind() == PrintTarget::Kind::Printer && target.printerName().isEmpty())
        raisePrintFailure(PrintFailure::Cause::NoPrinter, QString(), QStringLiteral("Printer error: no printer"));
    printOnTarget(target, job, progress);
}

bool runAsLongWork(AppServices& app, const QString& title, const PrintTarget& target, const PrintJob& job)
{
    const BusyScope busy(*app.busy, QStringLiteral("printout"));
    // The printout's font is loaded here, on this thread, before the work takes it up.
    printoutFontFamily();
    bool printed = false;
    const bool told = !tellPrintFailures(app, target, [&] {
        printed = askingPastEnd(app, target, [&](const PrintTarget& onTarget) {
            // The window names the pages and copies chosen for this printout.
            printoutLongWork(app, printoutTitle(app, title, onTarget.pageChoice()),
                             [&](zam::WorkProgress& progress) { runOnTarget(onTarget, job, &progress); });
            return true;
        });
    });
    return printed && !told;
}

namespace {

// A preview's buttons when its printout runs as long work: the paper turned lays it out again under
// the progress window (Cancel keeps the pages shown), and Print prints it there as runAsLongWork does.
class LongWorkActions : public PreviewActions {
public:
    LongWorkActions(AppServices& app, const QString& title, const PrintJob& job)
        : m_app(app), m_title(title), m_job(job)
    {}

    std::optional<RecordedPages> relayout(const QPageLayout& layout) override
    {
        const PrintTarget turned = PrintTarget::preview(currentTarget(m_app)).withLayout(layout);
        std::optional<RecordedPages> pages;
        const LongWorkEnd end = printoutLongWork(
            m_app, m_title, [&](zam::WorkProgress& progress) { pages.emplace(recordPages(turned, m_job, &progress)); });
        if (end == LongWorkEnd::Cancelled) pages.reset();
        return pages;
    }
    bool print(const QPageLayout& layout) override
    {
        return printFromPreview(m_app, m_title, layout, [&](const PrintTarget& target) {
            const LongWorkEnd end =
                printoutLongWork(m_app, printoutTitle(m_app, m_title, target.pageChoice()),
                                 [&](zam::WorkProgress& progress) { runOnTarget(target, m_job, &progress); });
            return end == LongWorkEnd::Done;
        });
    }

private:
    AppServices& m_app;
    const QString& m_title;
    const PrintJob& m_job;
};

} // namespace

bool previewAsLongWork(AppServices& app, const QString& title, const PrintJob& job)
{
    const BusyScope busy(*app.busy, QStringLiteral("printout"));
    printoutFontFamily();
    const PrintTarget preview = PrintTarget::preview(currentTarget(app));
    return tellPrintFailures(app, preview, [&] {
        std::optional<RecordedPages> pages;
        const LongWorkEnd end = printoutLongWork(
            app, title, [&](zam::WorkProgress& progress) { pages.emplace(recordPages(preview, job, &progress)); });
        if (end == LongWorkEnd::Cancelled || !pages) return;
        LongWorkActions actions(app, title, job);
        ui::ServicesModal modal(app);
        previewOnTarget({need(app.texts, "previewOnTarget"), modal, *app.pagesRelease}, preview, job,
                        services(app).dialogParent, std::move(*pages), &actions);
    });
}

void runPrintoutAsLongWork(AppServices& app, const QString& title, const PrintTarget& target, const PrintJob& job)
{
    // The status window's own error box, for a failure of the printout itself.
    ui::guarded(*app.boxes, ui::BoxShape::ErrorInProcedure, QStringLiteral("Form_Activate of Form frmStatusWindow"),
                [&] { runAsLongWork(app, title, target, job); });
}

namespace {

// A printer or file failure as the user is told it: which it was, and the printer or file.
PrintFailure asPrintFailure(const zam::ZamError& e, const PrintTarget& target)
{
    if (const auto* failure = dynamic_cast<const PrintFailure*>(&e)) return *failure;
    // Raised again by a printout under its own words: the target says which device it was.
    if (e.number() == PrintFailure::kFileAccessError || target.kind() == PrintTarget::Kind::PdfFile)
        return PrintFailure(PrintFailure::Cause::File, target.fileName(), e.description());
    return PrintFailure(target.kind() == PrintTarget::Kind::Printer && target.printerName().isEmpty()
                            ? PrintFailure::Cause::NoPrinter
                            : PrintFailure::Cause::Printer,
                        target.DeviceName(), e.description());
}

// The box's words for a PDF file that could not be written, with the system's reason where the
// write told it.
QString fileFailureText(const AppServices& app, const zam::ZamError& e, const QString& path)
{
    const QString reason = carriedWriteReason(*app.texts, e);
    const auto* carried = dynamic_cast<const CarriesWriteFailure*>(&e);
    const int text =
        DbFileLife::failedWriteText(carried ? carried->writeFailure() : WriteFailure{}, DbFileLife::Moment::Printout);
    return app.T(text).arg(QDir::toNativeSeparators(path)) +
           (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason);
}

} // namespace

bool tellPrintFailures(AppServices& app, const PrintTarget& target, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const zam::ZamError& e) {
        // A preview whose pages outgrow the memory: the printout let go of them; nothing else is lost.
        if (e.number() == zam::errOutOfMemory) {
            app.boxes->msgBox(app.T(kNotEnoughMemory), MessageBoxes::OkOnly, MessageBoxes::Critical,
                              app.T(kMemoryTitle));
            return false;
        }
        if (e.number() != PrintFailure::kPrinterError && e.number() != PrintFailure::kFileAccessError) throw;
        const PrintFailure failure = asPrintFailure(e, target);
        switch (failure.cause()) {
        case PrintFailure::Cause::NoPrinter:
            app.boxes->msgBox(app.T(736), MessageBoxes::OkOnly, MessageBoxes::Critical, app.T(737));
            break;
        case PrintFailure::Cause::Printer:
            app.boxes->msgBox(app.T(1580).arg(failure.device()), MessageBoxes::OkOnly, MessageBoxes::Critical,
                              app.T(740));
            break;
        case PrintFailure::Cause::NotAFile:
            app.boxes->msgBox(writeTargetRefusal(*app.texts, failure.device()), MessageBoxes::OkOnly,
                              MessageBoxes::Exclamation, app.T(kFileTitle));
            break;
        case PrintFailure::Cause::File:
            app.boxes->msgBox(fileFailureText(app, e, failure.device()), MessageBoxes::OkOnly, MessageBoxes::Critical,
                              app.T(1582));
            break;
        }
        return false;
    }
}

std::function<void()> printoutRun(AppServices& app, const PrintJob& job, const QString& documentName)
{
    if (services(app).previewing) return [&app, job, documentName] { previewHere(app, job, documentName); };
    const std::optional<PrintTarget> target = chooseTarget(app, documentName);
    if (!target) return {};
    return [&app, target = *target, job] {
        tellPrintFailures(app, target, [&] {
            askingPastEnd(app, target, [&](const PrintTarget& onTarget) {
                runOnTarget(onTarget, job);
                return true;
            });
        });
    };
}

void StartScreenPrintJob(AppServices& app)
{
    struct JobRow {
        EnumScreenType screen;
        StatusJob code;
        int captionText; // also names a PDF printout ("Print Home 2024-05-15.pdf")
        // Long work under the progress window, counting its pages and with Cancel: every printout but
        // the Analysis screen's, which draws the screen's chart widget (only this thread may) on one page.
        bool longWork;
    };
    static constexpr JobRow kJobs[] = {{eHomeScreen, StatusJob::PrintHome, 336, true},
                                       {eProgramScreen, StatusJob::PrintProgram, 338, true},
                                       {eOverviewScreen, StatusJob::PrintOverview, 339, true},
                                       {eAnalysisScreen, StatusJob::PrintAnalysis, 340, false}};
    PrintServices& print = services(app);
    const EnumScreenType screenNumber = print.commandScreen;
    for (const JobRow& row : kJobs) {
        if (row.screen != screenNumber) continue;
        ScreenPrintout* screen = print.screen(screenNumber);
        if (!screen) return;
        const PrintJob job = [screen](PrinterSurface& surface) { screen->printScreen(surface); };
        // A PDF file is asked for before the status window shows; a cancel prints nothing.
        const QString caption = app.T(row.captionText);
        if (row.longWork && print.previewing) {
            // The status window's own error box, for a failure of the printout itself.
            ui::guarded(*app.boxes, ui::BoxShape::ErrorInProcedure,
                        QStringLiteral("Form_Activate of Form frmStatusWindow"),
                        [&] { previewAsLongWork(app, caption, job); });
            return;
        }
        if (row.longWork) {
            if (const std::optional<PrintTarget> target = chooseTarget(app, caption))
                runPrintoutAsLongWork(app, caption, *target, job);
            return;
        }
        std::function<void()> run = printoutRun(app, job, caption);
        if (run) runInStatusWindow(app, StatusWindowJob{row.code, caption, app.T(337), std::move(run)});
        return;
    }
}

} // namespace PrintMgr

QString PrintOptionsOfRun::chosenForPrintout() const
{
    // Without the run's print services no printout's command is under way: nothing was chosen for one.
    if (!m_app.printing) return {};
    return PrintMgr::pageChoiceText(m_app, m_app.printing->commandPages);
}

PrintOptionsPorts PrintOptionsOfRun::ports()
{
    return {need(m_app.texts, "PrintOptionsOfRun"), need(m_app.boxes, "PrintOptionsOfRun"), m_modal, *this};
}

} // namespace zamo
