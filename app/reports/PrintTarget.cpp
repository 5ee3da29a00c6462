#include "PrintTarget.h"

#include "QtPrinterSurface.h"

#include "core/CheckedFile.h"
#include "core/WriteTarget.h"

#include "zamcore/LibraryErrors.h"
#include "zamcore/PredictedDays.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace zamo {

PrintFailure::PrintFailure(Cause cause, const QString& device, const QString& description)
    : zam::ZamError(cause == Cause::File || cause == Cause::NotAFile ? kFileAccessError : kPrinterError,
                    QStringLiteral("Printer"), description),
      m_cause(cause), m_device(device)
{}

void raisePrintFailure(PrintFailure::Cause cause, const QString& device, const QString& description)
{
    throw PrintFailure(cause, device, description);
}

PagesPastEnd::PagesPastEnd(const PageChoice& choice, int pageCount)
    : zam::ZamError(
          zam::errSubscriptOutOfRange, QStringLiteral("Printer"),
          QStringLiteral("The pages chosen begin at %1; the printout has %2").arg(choice.fromPage).arg(pageCount)),
      m_choice(choice), m_pageCount(pageCount)
{}

QPageSize PrintTarget::regionalPaper()
{
    // Letter where the US measures hold (the US and a few others) and in Canada; A4 everywhere else.
    const QLocale region = zam::Regional::locale();
    const bool letter =
        region.measurementSystem() == QLocale::ImperialUSSystem || region.territory() == QLocale::Canada;
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

QPageLayout PrintTarget::defaultLayout()
{
    return QPageLayout(regionalPaper(), QPageLayout::Landscape, QMarginsF(18, 18, 18, 18), QPageLayout::Point);
}

PrintTarget PrintTarget::ofKind(Kind kind, const QString& device, const QPageLayout& layout)
{
    PrintTarget t;
    t.m_kind = kind;
    (kind == Kind::PdfFile ? t.m_fileName : t.m_printerName) = device;
    t.m_layout = layout;
    return t;
}

PrintTarget PrintTarget::printer(const QString& printerName, const QPageLayout& layout)
{
    return ofKind(Kind::Printer, printerName, layout);
}

PrintTarget PrintTarget::pdfFile(const QString& fileName, const QPageLayout& layout)
{
    return ofKind(Kind::PdfFile, fileName, layout);
}

PrintTarget PrintTarget::preview(const QString& printerName, const QPageLayout& layout)
{
    return ofKind(Kind::Preview, printerName, layout);
}

PrintTarget PrintTarget::preview(const PrintTarget& of)
{
    PrintTarget t = of;
    t.m_kind = Kind::Preview;
    return t;
}

PrintTarget PrintTarget::fromPrinter(const QPrinter& printer)
{
    PageChoice choice;
    if (printer.printRange() == QPrinter::PageRange) {
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
    }
    choice.copies = std::max(printer.copyCount(), 1);
    choice.collate = printer.collateCopies();
    choice.lastFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    const PrintTarget chosen = printer.outputFormat() == QPrinter::PdfFormat
                                   ? pdfFile(printer.outputFileName(), printer.pageLayout())
                                   : PrintTarget::printer(printer.printerName(), printer.pageLayout());
    return chosen.withPageChoice(choice);
}

QString PrintTarget::DeviceName() const
{
    return m_kind == Kind::PdfFile ? m_fileName : m_printerName;
}

PrintTarget PrintTarget::withLayout(const QPageLayout& layout) const
{
    PrintTarget t = *this;
    t.m_layout = layout;
    return t;
}

PrintTarget PrintTarget::withPageChoice(const PageChoice& choice) const
{
    PrintTarget t = *this;
    t.m_pageChoice = choice;
    return t;
}

void PrintTarget::applyTo(QPrinter& printer) const
{
    if (m_kind == Kind::PdfFile || m_printerName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_fileName);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(m_printerName);
    }
    printer.setPageLayout(m_layout);
}

void PrintTarget::proposeTo(QPrinter& printer) const
{
    applyTo(printer);
    const bool range = m_pageChoice.fromPage > 0 || m_pageChoice.toPage > 0;
    printer.setPrintRange(range ? QPrinter::PageRange : QPrinter::AllPages);
    if (range)
        printer.setFromTo(std::max(m_pageChoice.fromPage, 1),
                          std::max(m_pageChoice.toPage, std::max(m_pageChoice.fromPage, 1)));
    printer.setCopyCount(m_pageChoice.copies);
    printer.setCollateCopies(m_pageChoice.collate);
    printer.setPageOrder(m_pageChoice.lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
}

namespace {

// Runs a job on a surface; a failure aborts the document before it passes on.
void runJob(QtPrinterSurface& surface, const PrintJob& job)
{
    try {
        job(surface);
        surface.finish();
    } catch (...) {
        surface.KillDoc();
        throw;
    }
}

// A PDF file that could not be written, with the system's reason for the box.
class PdfWriteFailure final : public PrintFailure, public CarriesWriteFailure {
public:
    PdfWriteFailure(const QString& path, const WriteFailure& failure)
        : PrintFailure(Cause::File, path, QStringLiteral("Cannot write %1: %2").arg(path, failure.systemText)),
          CarriesWriteFailure(failure)
    {}
};

[[noreturn]] void raiseCannotWrite(const QString& path, const WriteFailure& failure)
{
    throw PdfWriteFailure(path, failure);
}

// A PDF file is written beside its place under a temporary name and put in place only once every
// byte of it is on the disk (core/CheckedFile.h): a printout that fails, or a disk that fills up
// under it, leaves the earlier file (or none) in its place, and the failure is raised with the
// system's reason. A printout that draws nothing writes no file, and one meant for anything but a
// file is refused before it begins.
void writePdf(const QPageLayout& layout, int resolution, const QString& fileName, const PrintJob& job,
              zam::WorkProgress* progress = nullptr)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    CheckedFile file(path);
    if (!file.open()) {
        // A folder, a pipe or a device is not opened at all.
        if (!writable(file.failure().target))
            raisePrintFailure(PrintFailure::Cause::NotAFile, path, QStringLiteral("Not a file: %1").arg(path));
        raiseCannotWrite(path, file.failure());
    }
    QPdfWriter writer(&file);
    writer.setResolution(resolution);
    writer.setPageLayout(layout);
    writer.setCreator(QCoreApplication::applicationName());
    QtPrinterSurface surface(writer, path);
    surface.setProgress(progress);
    runJob(surface, job); // a failure leaves the temporary file to go with `file`
    if (!surface.began()) {
        file.discard();
        return;
    }
    // The writer does not report a failed write; the file does, at the latest when it is committed.
    if (!file.commit()) raiseCannotWrite(path, file.failure());
}

} // namespace

namespace {
// The pages chosen of a printout, laid out and recorded first (pages outside the range are laid
// out, not kept), then printed in the order and copies chosen.
PrintJob chosenPages(const PrintTarget& target, const PrintJob& job, zam::WorkProgress* progress);
} // namespace

void printOnTarget(const PrintTarget& target, const PrintJob& job, zam::WorkProgress* progress)
{
    QPrinter printer(QPrinter::HighResolution);
    target.applyTo(printer);
    // A printer the system does not have (any more) is not there to take the job: the printer turns
    // itself into a PDF writer without a file instead.
    if (target.kind() == PrintTarget::Kind::Printer &&
        (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat))
        raisePrintFailure(PrintFailure::Cause::Printer, target.printerName(),
                          QStringLiteral("Printer error: %1").arg(target.printerName()));
    if (!target.pageChoice().wholePrintout()) {
        // The recording is the dry run: a job that fails there sends nothing.
        printOnTarget(target.withPageChoice({}), chosenPages(target, job, progress), progress);
        return;
    }
    if (target.kind() == PrintTarget::Kind::Printer) {
        // A printer can not take back what it was sent, so the job first runs dry on the same page
        // metrics: a job that fails there sends nothing.
        QtPrinterSurface dryRun(printer, false);
        dryRun.setMeasureOnly(true);
        dryRun.setProgress(progress);
        job(dryRun);
    }
    if (target.kind() != PrintTarget::Kind::PdfFile) {
        // A printer without a name writes a PDF file itself: a file, as every printout writes one.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
            !writable(writeTargetAt(printer.outputFileName())))
            raisePrintFailure(PrintFailure::Cause::NotAFile, printer.outputFileName(),
                              QStringLiteral("Not a file: %1").arg(printer.outputFileName()));
        QtPrinterSurface surface(printer);
        surface.setProgress(progress);
        runJob(surface, job);
        return;
    }
    writePdf(printer.pageLayout(), printer.resolution(), target.fileName(), job, progress);
}

RecordedPages::Page& RecordedPages::current()
{
    if (m_pages.empty()) m_pages.emplace_back();
    return m_pages.back();
}

void RecordedPages::add(Drawing drawing)
{
    current().push_back(std::move(drawing));
}

void RecordedPages::addImage(const QImage& image, const QRectF& target)
{
    m_images.push_back(image);
    current().push_back({Drawing::Kind::Image, target, {}, {}, {}, m_images.size() - 1});
}

void RecordedPages::addPicture(const QPicture& picture, const QRectF& target)
{
    m_pictures.push_back(picture);
    current().push_back({Drawing::Kind::Picture, target, {}, {}, {}, m_pictures.size() - 1});
}

void RecordedPages::newPage()
{
    current();
    m_pages.emplace_back();
}

void RecordedPages::clear()
{
    m_pages.clear();
    m_images.clear();
    m_pictures.clear();
}

bool RecordedPages::fits(const QPagedPaintDevice& device, int resolution) const
{
    return resolution == m_resolution && device.pageLayout().isEquivalentTo(m_layout) &&
           device.pageLayout().orientation() == m_layout.orientation();
}

namespace {

using Drawing = RecordedPages::Drawing;

// Lays a printout out on a printer's page, measuring as the printer's surface measures, and records
// what it draws instead of drawing it.
class PageRecorder : public QtPrinterSurface {
public:
    PageRecorder(QPrinter& printer, RecordedPages& pages)
        : QtPrinterSurface(printer, false), m_pages(pages), m_availableAtStart(zam::AvailableMemoryBytes())
    {
        setMeasureOnly(true);
    }
    // Only the pages of the choice keep what they draw; the others are laid out and stay empty.
    void keepOnly(const PageChoice& choice) { m_kept = choice; }

protected:
    void drawText(double x, double y, const QString& text) override
    {
        if (kept()) m_pages.add({Drawing::Kind::Text, QRectF(x, y, 0.0, 0.0), text, style(), {}, -1});
    }
    void drawLine(double x1, double y1, double x2, double y2) override
    {
        if (kept()) m_pages.add({Drawing::Kind::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)), {}, {}, {}, -1});
    }
    void drawBox(double x1, double y1, double x2, double y2, bool filled, const QColor& colour) override
    {
        if (!kept()) return;
        m_pages.add({filled ? Drawing::Kind::FilledBox : Drawing::Kind::Box,
                     QRectF(QPointF(x1, y1), QPointF(x2, y2)),
                     {},
                     {},
                     colour,
                     -1});
    }
    void drawImage(const QImage& image, const QRectF& target) override
    {
        if (kept()) m_pages.addImage(image, target);
    }
    void drawPicture(const QPicture& picture, const QRectF& target) override
    {
        if (kept()) m_pages.addPicture(picture, target);
    }
    void pageBreak() override
    {
        m_pages.newPage();
        if (++m_pagesSinceCheck >= kPagesBetweenChecks) {
            m_pagesSinceCheck = 0;
            checkMemory();
        }
    }
    void documentAbort() override { m_pages.clear(); }

private:
    // The pages of a printout are held whole until its preview closes: a whole network's day is
    // hundreds of thousands of pages, more than any memory holds. A printout laid out for a preview
    // may take half the memory there was when it began; past that it stops, letting go of its pages.
    static constexpr int kPagesBetweenChecks = 32;
    void checkMemory() const
    {
        if (m_availableAtStart < 0) return; // the system does not say
        const qint64 available = zam::AvailableMemoryBytes();
        if (available >= 0 && available < m_availableAtStart / 2)
            zam::raise(zam::errOutOfMemory, QStringLiteral("PrintPreview"),
                       QStringLiteral("The printout's pages take more memory than the preview may hold."));
    }

    bool kept() const { return m_kept.includes(Page()); }

    RecordedPages& m_pages;
    qint64 m_availableAtStart;
    int m_pagesSinceCheck = 0;
    PageChoice m_kept;
};

// Draws recorded pages as the printout drew them: all of them on a printer, or one onto a painter.
class PagePlayer : public QtPrinterSurface {
public:
    explicit PagePlayer(QPrinter& printer) : QtPrinterSurface(printer, false) {}
    PagePlayer(QPainter& painter, const RecordedPages& pages)
        : QtPrinterSurface(painter, pages.layout(), pages.resolution())
    {}

    void play(const RecordedPages& pages)
    {
        for (size_t page = 0; page < pages.pages().size(); ++page) {
            if (page > 0) pageBreak();
            playPage(pages, page);
        }
        finish();
    }

    void playPage(const RecordedPages& pages, size_t page)
    {
        for (const Drawing& d : pages.pages()[page]) draw(pages, d);
    }

private:
    void draw(const RecordedPages& pages, const Drawing& d)
    {
        const QRectF& at = d.at;
        switch (d.kind) {
        case Drawing::Kind::Text:
            setStyle(d.style);
            drawText(at.x(), at.y(), d.text);
            break;
        case Drawing::Kind::Line: drawLine(at.left(), at.top(), at.right(), at.bottom()); break;
        case Drawing::Kind::Box:
        case Drawing::Kind::FilledBox:
            drawBox(at.left(), at.top(), at.right(), at.bottom(), d.kind == Drawing::Kind::FilledBox, d.colour);
            break;
        case Drawing::Kind::Image: drawImage(pages.images().at(d.item), at); break;
        case Drawing::Kind::Picture: drawPicture(pages.pictures().at(d.item), at); break;
        }
    }
};

} // namespace

void RecordedPages::playOn(QPrinter& printer) const
{
    PagePlayer player(printer);
    player.play(*this);
}

void RecordedPages::paintPage(QPainter& painter, size_t page) const
{
    if (page >= m_pages.size()) return;
    constexpr double kTwipsPerPoint = 20.0;
    painter.save();
    // The printout draws in twips from the corner of the printable area, inside the margins.
    painter.translate(m_layout.paintRect(QPageLayout::Point).topLeft());
    painter.scale(1.0 / kTwipsPerPoint, 1.0 / kTwipsPerPoint);
    {
        PagePlayer player(painter, *this);
        player.playPage(*this, page);
    }
    painter.restore();
}

RecordedPages recordPages(const PrintTarget& target, const PrintJob& job, zam::WorkProgress* progress)
{
    QPrinter printer(QPrinter::HighResolution);
    target.applyTo(printer);
    RecordedPages pages(printer.pageLayout(), printer.resolution());
    PageRecorder recorder(printer, pages);
    recorder.setProgress(progress);
    job(recorder);
    return pages;
}

namespace {

// Draws recorded pages again through a surface's own commands, as the printout drew them.
void replayPage(PrinterSurface& out, const RecordedPages& pages, size_t page)
{
    for (const Drawing& d : pages.pages()[page]) {
        const QRectF& at = d.at;
        switch (d.kind) {
        case Drawing::Kind::Text:
            out.setStyle(d.style);
            out.setCurrentX(at.x());
            out.setCurrentY(at.y());
            out.Print(d.text);
            break;
        case Drawing::Kind::Line: out.Line(at.left(), at.top(), at.right(), at.bottom()); break;
        case Drawing::Kind::Box: out.Box(at.left(), at.top(), at.right(), at.bottom()); break;
        case Drawing::Kind::FilledBox: out.FillBox(at.left(), at.top(), at.right(), at.bottom(), d.colour); break;
        case Drawing::Kind::Image: out.PaintPicture(pages.images().at(d.item), at); break;
        case Drawing::Kind::Picture: out.PaintPicture(pages.pictures().at(d.item), at); break;
        }
    }
}

PrintJob chosenPages(const PrintTarget& target, const PrintJob& job, zam::WorkProgress* progress)
{
    QPrinter printer(QPrinter::HighResolution);
    target.applyTo(printer);
    auto pages = std::make_shared<RecordedPages>(printer.pageLayout(), printer.resolution());
    int pageCount = 0;
    {
        PageRecorder recorder(printer, *pages);
        recorder.keepOnly(target.pageChoice());
        recorder.setProgress(progress);
        job(recorder);
        // The pages laid out, kept or not (a page left out records nothing).
        pageCount = std::max(int(pages->pages().size()), recorder.pagesLaidOut());
    }
    const std::vector<int> order = target.pageChoice().sequence(pageCount);
    // A range past the end would print nothing, silently: the user is asked instead.
    if (order.empty() && pageCount > 0) throw PagesPastEnd(target.pageChoice(), pageCount);
    return [pages, order](PrinterSurface& out) {
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0) out.NewPage();
            replayPage(out, *pages, size_t(order[i] - 1));
        }
        out.EndDoc();
    };
}

} // namespace

} // namespace zamo
