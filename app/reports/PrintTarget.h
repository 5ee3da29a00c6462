#pragma once

#include "PageChoice.h"
#include "PrinterSurface.h"

#include "zamplatform/ZamError.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPicture>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace zam {
class WorkProgress;
}

namespace zamo {

class PrinterSurface;

// What a printout draws: a job paints its pages on the surface it is given. Jobs only read the
// model, since a preview runs the same job again each time it repaints.
using PrintJob = std::function<void(PrinterSurface&)>;

// Where printouts go: a printer with its paper and orientation, a PDF file, or a preview on screen.
// Print Setup's choice holds for the rest of the run; before it, printouts go to the system's
// default printer. The system's own default printer setting is never changed.
class PrintTarget {
public:
    enum class Kind { Printer, PdfFile, Preview };

    static PrintTarget printer(const QString& printerName, const QPageLayout& layout = defaultLayout());
    static PrintTarget pdfFile(const QString& fileName, const QPageLayout& layout = defaultLayout());
    static PrintTarget preview(const QString& printerName, const QPageLayout& layout = defaultLayout());
    // A preview of what would go to a target: its paper and orientation, and the device the preview
    // window's own Print button proposes.
    static PrintTarget preview(const PrintTarget& of);
    // The region's paper, landscape, quarter-inch margins: the page the set-up dialog proposes, and
    // the page of a printer that does not name its own paper.
    static QPageLayout defaultLayout();
    // The paper of the region (zam::Regional's locale): Letter in the US and Canada, A4 elsewhere.
    static QPageSize regionalPaper();
    // What a printer configured by a set-up dialog stands for.
    static PrintTarget fromPrinter(const QPrinter& printer);

    Kind kind() const { return m_kind; }
    const QString& printerName() const { return m_printerName; }
    const QString& fileName() const { return m_fileName; }
    const QPageLayout& layout() const { return m_layout; }
    // The device the printouts go to: the printer's name or the PDF file's path.
    QString DeviceName() const;

    // The same target with another page (the paper turned).
    PrintTarget withLayout(const QPageLayout& layout) const;
    // The pages, their order and the copies Print Setup chose: a printer and a PDF file get those; a
    // preview shows every page once.
    const PageChoice& pageChoice() const { return m_pageChoice; }
    PrintTarget withPageChoice(const PageChoice& choice) const;

    // Gives a printer this target's device, paper and orientation. The printer prints each page it
    // is given once: the printout itself makes the pages and copies chosen (printOnTarget).
    void applyTo(QPrinter& printer) const;
    // The same, and the pages and copies chosen, for a dialog that proposes them.
    void proposeTo(QPrinter& printer) const;

private:
    // A target of that kind on a device: the printer's name, or for a PDF file its path.
    static PrintTarget ofKind(Kind kind, const QString& device, const QPageLayout& layout);

    Kind m_kind = Kind::Printer;
    QString m_printerName;
    QString m_fileName;
    QPageLayout m_layout;
    PageChoice m_pageChoice;
};

// A printout that could not reach its paper for a reason the user can mend: no printer at all, a
// printer that cannot print (not reachable, or reporting an error), a PDF file that cannot be
// written (its folder, its rights, a full disk), or a PDF "file" that is a folder, a pipe or a device
// (never opened: see core/WriteTarget.h). Raised as the runtime's printer error (482) or, for a file,
// its path/file access error (75), with the printer or the file it concerns.
class PrintFailure : public zam::ZamError {
public:
    enum class Cause { NoPrinter, Printer, File, NotAFile };
    static constexpr int kPrinterError = 482;
    static constexpr int kFileAccessError = 75;

    PrintFailure(Cause cause, const QString& device, const QString& description);
    Cause cause() const { return m_cause; }
    // The printer's name or the file's path.
    const QString& device() const { return m_device; }

private:
    Cause m_cause;
    QString m_device;
};

[[noreturn]] void raisePrintFailure(PrintFailure::Cause cause, const QString& device, const QString& description);

// A range of pages chosen for a printout that begins past its last page: none of them would print.
// Raised before anything is sent or written, so that the user can be asked what to do.
class PagesPastEnd : public zam::ZamError {
public:
    PagesPastEnd(const PageChoice& choice, int pageCount);
    const PageChoice& choice() const { return m_choice; }
    // The pages the printout has.
    int pageCount() const { return m_pageCount; }

private:
    PageChoice m_choice;
    int m_pageCount;
};

// Runs a job on a printer or PDF target: the job's pages are sent when it returns. A range of pages
// chosen that begins past the printout's end raises PagesPastEnd, nothing sent. A job that fails
// sends nothing: for a printer the job first runs dry on the printer's page, and a PDF written so far
// is removed; the failure then passes on to the caller. The progress, when given, is the surfaces':
// it counts the pages laid out, and a stop asked of it fails the job (errCancelled) at its next page,
// so that nothing is sent and no file written.
void printOnTarget(const PrintTarget& target, const PrintJob& job, zam::WorkProgress* progress = nullptr);

// A printout's pages recorded for a preview window: what each page draws, in the order drawn, laid
// out on a printer's page. Recording runs on any thread; the window then only draws what was
// recorded onto its own pages, each time it paints them, without laying the printout out again.
class RecordedPages {
public:
    struct Drawing {
        enum class Kind { Text, Line, Box, FilledBox, Image, Picture };
        Kind kind = Kind::Text;
        QRectF at;                       // a text's position; a line's ends; a box's corners; a picture's target
        QString text;                    // a text
        PrinterSurface::TextStyle style; // a text's font
        QColor colour;                   // a filled box's
        qsizetype item = -1;             // an image's or picture's place in its list
    };
    using Page = std::vector<Drawing>;

    RecordedPages(const QPageLayout& layout, int resolution) : m_layout(layout), m_resolution(resolution) {}

    const QPageLayout& layout() const { return m_layout; }
    int resolution() const { return m_resolution; }
    const std::vector<Page>& pages() const { return m_pages; }
    const QList<QImage>& images() const { return m_images; }
    const QList<QPicture>& pictures() const { return m_pictures; }

    // A drawing on the page being recorded (the first page begins with it), and the next page.
    void add(Drawing drawing);
    void addImage(const QImage& image, const QRectF& target);
    void addPicture(const QPicture& picture, const QRectF& target);
    void newPage();
    void clear();

    // Whether the pages were laid out on the device's page, at its resolution: then they are drawn
    // onto it as the printout would draw them there.
    bool fits(const QPagedPaintDevice& device, int resolution) const;
    // Draws the pages onto the printer (a preview's pages), one to each of its pages. No pages,
    // nothing drawn.
    void playOn(QPrinter& printer) const;
    // Draws one page (0 the first) onto a painter whose coordinates are the paper's in points, from
    // its top-left corner, as the printer would draw it there. A page beyond the last draws nothing.
    void paintPage(QPainter& painter, size_t page) const;

private:
    Page& current();

    QPageLayout m_layout;
    int m_resolution;
    std::vector<Page> m_pages;
    QList<QImage> m_images;
    QList<QPicture> m_pictures;
};

// Runs a job on the page of a preview of the target, recording its pages. The progress, when given,
// counts the pages laid out, and a stop asked of it fails the job (errCancelled) at its next page.
RecordedPages recordPages(const PrintTarget& target, const PrintJob& job, zam::WorkProgress* progress = nullptr);

} // namespace zamo
