#include "PrintTarget.h"

#include "QtPrinterSurface.h"

#include "core/AppServices.h"
#include "ui/Modal.h"

#include "zamplatform/ZamError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryFile>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cstdio>
#include <optional>

namespace zamo {

QPageLayout PrintTarget::defaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(18, 18, 18, 18),
                       QPageLayout::Point);
}

PrintTarget PrintTarget::printer(const QString& printerName, const QPageLayout& layout)
{
    PrintTarget t;
    t.m_kind = Kind::Printer;
    t.m_printerName = printerName;
    t.m_layout = layout;
    return t;
}

PrintTarget PrintTarget::pdfFile(const QString& fileName, const QPageLayout& layout)
{
    PrintTarget t;
    t.m_kind = Kind::PdfFile;
    t.m_fileName = fileName;
    t.m_layout = layout;
    return t;
}

PrintTarget PrintTarget::preview(const QString& printerName, const QPageLayout& layout)
{
    PrintTarget t = printer(printerName, layout);
    t.m_kind = Kind::Preview;
    return t;
}

PrintTarget PrintTarget::preview(const PrintTarget& of)
{
    PrintTarget t = of;
    t.m_kind = Kind::Preview;
    return t;
}

PrintTarget PrintTarget::fromPrinter(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return pdfFile(printer.outputFileName(), printer.pageLayout());
    return PrintTarget::printer(printer.printerName(), printer.pageLayout());
}

QString PrintTarget::DeviceName() const
{
    return m_kind == Kind::PdfFile ? m_fileName : m_printerName;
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

// A PDF file is written beside its place under a temporary name and put in place when complete:
// a printout that fails, or a full disk, leaves the earlier file whole.
void writePdfThroughTemporary(QPrinter& printer, const QString& fileName, const PrintJob& job)
{
    const QFileInfo file(fileName);
    QTemporaryFile partial(file.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(file.fileName())));
    if (!partial.open())
        zam::raise(482, QStringLiteral("Printer"),
                   QStringLiteral("Printer error: cannot write %1").arg(file.absoluteFilePath()));
    partial.close();
    printer.setOutputFileName(partial.fileName());
    try {
        QtPrinterSurface surface(printer);
        runJob(surface, job);
    } catch (...) {
        printer.setOutputFileName(file.absoluteFilePath());
        throw;
    }
    printer.setOutputFileName(file.absoluteFilePath());
    if (QFileInfo(partial.fileName()).size() == 0)
        return; // the printout drew nothing: no file, and the earlier one stays
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(file.absoluteFilePath()).constData())
        != 0)
        zam::raise(482, QStringLiteral("Printer"),
                   QStringLiteral("Printer error: cannot write %1").arg(file.absoluteFilePath()));
    partial.setAutoRemove(false); // renamed: nothing left to remove
    QFile(file.absoluteFilePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                  | QFile::ReadOther);
}

} // namespace

void printOnTarget(const PrintTarget& target, const PrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    target.applyTo(printer);
    if (target.kind() == PrintTarget::Kind::Printer && !printer.isValid())
        zam::raise(482, QStringLiteral("Printer"),
                   QStringLiteral("Printer error: %1").arg(target.printerName()));
    if (target.kind() == PrintTarget::Kind::Printer) {
        // A printer can not take back what it was sent, so the job first runs dry on the same page
        // metrics: a job that fails there sends nothing.
        QtPrinterSurface dryRun(printer, false);
        dryRun.setMeasureOnly(true);
        job(dryRun);
    }
    if (target.kind() != PrintTarget::Kind::PdfFile) {
        QtPrinterSurface surface(printer);
        runJob(surface, job);
        return;
    }
    writePdfThroughTemporary(printer, target.fileName(), job);
}

void previewOnTarget(AppServices& services, const PrintTarget& target, const PrintJob& job, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    target.applyTo(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    std::optional<zam::ZamError> failure;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* device) {
        if (failure)
            return;
        // While the window builds its pages the printer paints into pictures; a file is written
        // only when the user prints from the window: a PDF file then as every printout writes one.
        const bool toFile = device->paintEngine() && device->paintEngine()->type() != QPaintEngine::Picture;
        try {
            if (toFile && device->outputFormat() == QPrinter::PdfFormat && !device->outputFileName().isEmpty()) {
                writePdfThroughTemporary(*device, device->outputFileName(), job);
            } else {
                QtPrinterSurface surface(*device, toFile);
                runJob(surface, job);
            }
        } catch (const zam::ZamError& e) {
            failure = e;
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    ui::runModal(services, dialog);
    if (failure)
        throw *failure;
}

} // namespace zamo
