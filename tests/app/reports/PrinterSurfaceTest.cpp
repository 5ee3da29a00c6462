/*
 * Checks printing output at three levels: a surface that only records what is drawn, the
 * QPrinter-based surface that writes PDF files, and the preview window. Most tests hand a print
 * job to a target and read the result back as PDF text, page counts, word positions or pixels, or
 * as the error the job raised. Preview tests run no real modal loop: a small context passes the
 * dialog to a function the test supplies. The regional locale is shared state that affects number
 * texts and paper size, so tests that set it put it back afterwards.
 */
#include "PdfLayout.h"
#include "PrintTestSupport.h"
#include "TestErrors.h"
#include "TestFiles.h"

#include "core/AppServices.h"
#include "core/ReleaseAside.h"
#include "core/ResourceTexts.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/PrintTarget.h"
#include "reports/QtPrinterSurface.h"
#include "reports/RecordingSurface.h"
#include "ui/Modal.h"

#include "zamplatform/Regional.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <optional>
#include <thread>

using zamo::PrinterSurface;
using zamo::RecordingSurface;
using Kind = zamo::RecordingSurface::Kind;

// Print moves the position down one line height (240) and back to the left edge, wherever the text
// began: 500 becomes 740, then 980. The empty Print moves on to 1220 but leaves no entry in
// texts(), which is why only two are expected. Font settings are kept with each text as they stood
// when it was printed.
TEST(RecordingSurface, print_textAtPosition_thenNextLineAtLeftEdge)
{
    RecordingSurface s(15120, 11520, 240);
    s.setCurrentX(1000);
    s.setCurrentY(500);
    s.setFontBold(true);
    s.Print(QStringLiteral("Title"));
    EXPECT_EQ(s.CurrentX(), 0.0);
    EXPECT_EQ(s.CurrentY(), 740.0);
    s.setFontBold(false);
    s.setFontUnderline(true);
    s.Print(QStringLiteral("under"));
    s.Print();
    EXPECT_EQ(s.CurrentY(), 1220.0);

    const auto texts = s.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Title"));
    EXPECT_EQ(texts[0].x, 1000.0);
    EXPECT_EQ(texts[0].y, 500.0);
    EXPECT_TRUE(texts[0].bold);
    EXPECT_FALSE(texts[0].underline);
    EXPECT_EQ(texts[1].x, 0.0);
    EXPECT_EQ(texts[1].y, 740.0);
    EXPECT_FALSE(texts[1].bold);
    EXPECT_TRUE(texts[1].underline);
    // Five characters come to 600 twips here, 120 a character, so widths on this surface are fixed
    // figures and need no installed font.
    EXPECT_EQ(s.TextWidth(QStringLiteral("Title")), 600.0);
}

TEST(RecordingSurface, printNumber_blankForSign_sevenDigits)
{
    // The first character is the sign's place: a blank for zero and above, a minus below. No zero
    // stands before the decimal sign, and seven significant digits are kept, so 1234567.8 rounds
    // to 1234568. 12345678 has eight digits before the decimal sign and goes over to the exponent
    // form.
    const struct {
        double value;
        const char* text;
    } cases[] = {{5, " 5"},
                 {-2.5, "-2.5"},
                 {0.5, " .5"},
                 {1234567.8, " 1234568"},
                 {3.14159265, " 3.141593"},
                 {12345678, " 1.234568E+07"},
                 {0, " 0"},
                 {-0.25, "-.25"}};
    for (const auto& c : cases) EXPECT_EQ(PrinterSurface::numberText(c.value), QString::fromLatin1(c.text)) << c.value;
    // The region's decimal sign, as the screen writes numbers; never a group separator.
    zam::Regional::setLocale(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        double value;
        const char* text;
    } german[] = {{-2.5, "-2,5"}, {0.5, " ,5"}, {1234567.8, " 1234568"}, {12345678, " 1,234568E+07"}, {20, " 20"}};
    for (const auto& c : german) EXPECT_EQ(PrinterSurface::numberText(c.value), QString::fromLatin1(c.text)) << c.value;
    // The locale is set for the whole program, so it is given back here, before the surface below
    // prints and before later tests expect a decimal point.
    zam::Regional::setLocale(std::nullopt);

    RecordingSurface s;
    s.setCurrentX(300);
    s.PrintNumber(42);
    ASSERT_EQ(s.texts().size(), 1u);
    EXPECT_EQ(s.texts()[0].text, QStringLiteral(" 42"));
    EXPECT_EQ(s.texts()[0].x, 300.0);
    // The position started at 0, so one printed number has moved it down by the default line
    // height of 240.
    EXPECT_EQ(s.CurrentY(), 240.0);
}

TEST(RecordingSurface, lineCrossingFoot_goesToNewPage)
{
    // Four lines of 240 take 960 of the 1000 twips. The fifth would start at 960, still on the
    // page, but end at 1200, so it moves whole to the top of page 2. The break comes with the line
    // that does not fit, not after the last one that does.
    RecordingSurface s(5000, 1000, 240);
    for (int i = 0; i < 5; ++i) s.Print(QStringLiteral("line %1").arg(i));
    const auto texts = s.texts();
    ASSERT_EQ(texts.size(), 5u);
    const double expectedY[] = {0, 240, 480, 720, 0};
    const int expectedPage[] = {1, 1, 1, 1, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(texts[i].y, expectedY[i]) << i;
        EXPECT_EQ(texts[i].page, expectedPage[i]) << i;
    }
    EXPECT_EQ(s.pageEnds(), 1);
    EXPECT_EQ(s.Page(), 2);
}

TEST(RecordingSurface, drawings_pages_andEndOfDocument_recorded)
{
    RecordingSurface s;
    s.Line(0, 0, 1440, 0);
    // The corners are given right to left on purpose, x from 100 to 50. The recorded item must
    // hold them in ascending order, 50 then 100, as checked below.
    s.Box(100, 200, 50, 400);
    s.FillBox(0, 0, 10, 10, Qt::gray);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    s.PaintPicture(image, QRectF(0, 0, 2000, 1000));
    s.NewPage();
    s.Print(QStringLiteral("second"));
    s.EndDoc();
    // Output after the end of the document continues on a new page.
    s.Print(QStringLiteral("after"));

    const auto& items = s.items();
    // The order is the point of this list. The text printed after EndDoc adds no second document
    // start; it is found after DocEnd and a PageEnd, and counts as page 3 because page numbers run
    // on.
    const Kind expected[] = {Kind::Line, Kind::Box,    Kind::FilledBox, Kind::Image, Kind::PageEnd,
                             Kind::Text, Kind::DocEnd, Kind::PageEnd,   Kind::Text};
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(int(items[i].kind), int(expected[i])) << i;
    EXPECT_EQ(items[1].x, 50.0); // corners in order
    EXPECT_EQ(items[1].x2, 100.0);
    EXPECT_EQ(items[2].colour, QColor(Qt::gray));
    EXPECT_EQ(items[3].pictureSize, QSize(20, 10));
    EXPECT_EQ(items[3].x2, 2000.0);
    EXPECT_EQ(items[5].page, 2);
    EXPECT_EQ(items[8].page, 3);
}

namespace {

// A test page with every kind of output, on two pages.
void testPage(PrinterSurface& s)
{
    // Only the title starts at 1440: Print returns to the left edge, so the underlined line and
    // the number start at 0.
    s.setCurrentX(1440);
    s.setFontBold(true);
    s.Print(QStringLiteral("Zamo test page"));
    s.setFontBold(false);
    s.setFontUnderline(true);
    s.Print(QStringLiteral("Underlined line"));
    s.setFontUnderline(false);
    s.PrintNumber(1234.5);
    s.Line(0, 2000, s.ScaleWidth(), 2000);
    s.Box(1440, 2400, 4320, 3600);
    s.FillBox(5000, 2400, 6000, 3600, Qt::lightGray);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    s.PaintPicture(image, QRectF(7000, 2400, 2880, 1440));
    QPicture picture;
    {
        // The inner block ends the painter before the picture is used. A QPicture is complete only
        // once its painter has finished, and the destructor does that here.
        QPainter p(&picture);
        p.drawRect(0, 0, 100, 50);
        p.drawText(10, 30, QStringLiteral("scene"));
    }
    s.PaintPicture(picture, QRectF(10500, 2400, 2880, 1440));
    s.NewPage();
    s.Print(QStringLiteral("Second page"));
    s.EndDoc();
}

} // namespace

TEST(QtPrinterSurface, testPage_asPdf_readsBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("test-page.pdf"));
    zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), testPage);

    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
    // Letter paper laid across is 11 by 8.5 inches, at 72 points an inch 792 by 612.
    EXPECT_TRUE(zamtest::pdfInfo(file, QStringLiteral("Page size")).startsWith(QStringLiteral("792 x 612 pts")));
    const QString text = zamtest::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Zamo test page"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Underlined line")));
    // The number goes through the region's decimal sign, so this text needs a locale that writes a
    // point.
    EXPECT_TRUE(text.contains(QStringLiteral("1234.5")));
    EXPECT_TRUE(text.contains(QStringLiteral("Second page")));
    EXPECT_LT(text.indexOf(QStringLiteral("Zamo test page")), text.indexOf(QStringLiteral("Second page")));
}

TEST(QtPrinterSurface, twipsPage_defaultFont_andPositions)
{
    // Declared before the printer and the surface, so the folder is removed only after both have
    // been destroyed.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    zamo::PrintTarget::pdfFile(dir.filePath(QStringLiteral("m.pdf"))).applyTo(printer);
    zamo::QtPrinterSurface s(printer);
    // Letter landscape with quarter-inch margins.
    EXPECT_DOUBLE_EQ(s.ScaleWidth(), 15120.0);
    EXPECT_DOUBLE_EQ(s.ScaleHeight(), 11520.0);
    EXPECT_EQ(s.FontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(s.FontSize(), 10.0);
    const double regular = s.TextWidth(QStringLiteral("Alarm Information"));
    s.setFontBold(true);
    const double bold = s.TextWidth(QStringLiteral("Alarm Information"));
    s.setFontBold(false);
    EXPECT_GT(regular, 1500.0);
    EXPECT_LT(regular, 2500.0);
    EXPECT_GT(bold, regular);
    const double line = s.TextHeight();
    EXPECT_GT(line, 200.0); // a 10-point line is at least its 200 twips
    EXPECT_LT(line, 300.0);
    s.setCurrentX(720);
    s.Print(QStringLiteral("x"));
    EXPECT_EQ(s.CurrentX(), 0.0);
    // The text was printed at height 0, so the new position is exactly one line height, the same
    // figure TextHeight gave before.
    EXPECT_DOUBLE_EQ(s.CurrentY(), line);
    s.EndDoc();
    s.finish();
}

TEST(QtPrinterSurface, failingJob_abortsDocument_noPartialPdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("failed.pdf"));
    QString description;
    const int number = zamtest::errorOf(
        [&] {
            // The job fails on its second page, when a document has already been started. The
            // error must come out with its own number and text, and the pages drawn so far must
            // not stay behind as a file.
            zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), [](PrinterSurface& s) {
                s.Print(QStringLiteral("half a document"));
                s.NewPage();
                s.Print(QStringLiteral("more"));
                zam::raise(9, QStringLiteral("job"), QStringLiteral("Subscript out of range"));
            });
        },
        nullptr, &description);
    EXPECT_EQ(number, 9);
    EXPECT_EQ(description, QStringLiteral("Subscript out of range"));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(QtPrinterSurface, jobFailingBeforeOutput_leavesExistingFileAlone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.pdf"));
    // A failed ASSERT inside a helper returns only from that helper. The wrapper ends this test as
    // well, so it cannot go on without the file it is about.
    ASSERT_NO_FATAL_FAILURE(zamtest::writeFile(file, "kept"));
    EXPECT_EQ(zamtest::errorOf([&] {
                  // The job raises before it draws anything, so the existing file must not have
                  // been opened for writing or emptied by then.
                  zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), [](PrinterSurface&) {
                      zam::raise(5, QStringLiteral("job"), QStringLiteral("Invalid procedure call or argument"));
                  });
              }),
              5);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
}

namespace {

// A run context with the program's English texts, which the preview window's controls show.
// What a preview is given in these tests: the program's English texts, a modal seam the test drives
// (execDialog) and a releaser of the pages shown.
struct PreviewContext : zamo::ui::ModalRunner {
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    // Called by run in place of a real modal loop. If a test leaves it empty and a preview opens
    // all the same, run reports a failure and returns Rejected, so the test ends instead of
    // waiting for a user.
    std::function<int(QDialog&)> execDialog;
    zamo::ReleaseAside release;

    // The ports lead back to this object through run, so the context has to live as long as the
    // preview that uses them.
    zamo::PreviewPorts ports() { return {*texts, *this, release}; }
    int run(QDialog& dialog) override
    {
        if (execDialog) return execDialog(dialog);
        ADD_FAILURE() << "nobody drives the preview";
        return int(QDialog::Rejected);
    }
};

// A job is a callable that draws on whatever surface it is given. The same one can therefore be
// printed to a file, laid out for the window and run again, which the comparisons below rely on.
const zamo::PrintJob threePages = zamtest::numberedPages(3, 10, QStringLiteral("Preview page %1"));

} // namespace

TEST(PrintPreview, paintsTheSamePagesAsThePdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("three.pdf"));
    zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), threePages);
    ASSERT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"));

    PreviewContext app;
    // Starts at -1 so that a dialog that was never driven cannot be mistaken for a preview with no
    // pages.
    int previewPages = -1;
    app.execDialog = [&](QDialog& dialog) {
        auto* window = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning int does not allow. The pointer is therefore tested again before it is used.
        EXPECT_NE(window, nullptr);
        dialog.resize(900, 700);
        dialog.show();
        // Delivers the pending show and resize events, so the pages are counted in a window that
        // has reached its size.
        QApplication::processEvents();
        if (window) previewPages = window->view().pageCount();
        dialog.grab().save(QStringLiteral("/tmp/zamo-print-preview.png"));
        dialog.hide();
        return int(QDialog::Rejected);
    };
    zamo::previewOnTarget(app.ports(), zamo::PrintTarget::preview(QString()), threePages, nullptr);
    EXPECT_EQ(previewPages, 3);
}

namespace {

const zamo::PrintJob everyDrawing = zamtest::everyKindOfDrawing(3);

// Each page of a preview window as it shows it, fitted in the window.
std::vector<QImage> previewGrabs(const zamo::PrintJob& job, const zamo::RecordedPages* recorded)
{
    // Fills the result from inside the dialog callback, which has run by the time previewOnTarget
    // returns. With recorded null the window gets its pages by running the job; otherwise it shows
    // the recorded ones. If the window is not the expected one the list stays empty, and the
    // caller's count of three fails.
    PreviewContext app;
    std::vector<QImage> grabs;
    app.execDialog = [&](QDialog& dialog) {
        auto* window = zamtest::shownPreview(dialog);
        if (!window) return int(QDialog::Rejected);
        zamo::PreviewPagesView& view = window->view();
        // Fitting comes before the grabs so that a whole page lies inside the viewport; a grab
        // takes only what the viewport shows. Both runs compared later use the same fit, and so
        // the same pixel sizes.
        view.fitPage();
        for (int page = 0; page < view.pageCount(); ++page) {
            view.setCurrentPage(page);
            // Lets the page change take effect before the page's rectangle is asked for and
            // grabbed.
            QApplication::processEvents();
            grabs.push_back(view.viewport()->grab(view.pageInView(page)).toImage());
        }
        dialog.hide();
        return int(QDialog::Rejected);
    };
    zamo::previewOnTarget(app.ports(), zamo::PrintTarget::preview(QString()), job, nullptr, recorded);
    return grabs;
}

} // namespace

// Pages recorded away from the window's thread show in the preview exactly as the pages the preview
// lays out itself, pixel for pixel; the preview does not run the printout to show them.
TEST(PrintPreview, pagesRecordedOnAnotherThread_showAsThePrintoutDrawsThem)
{
    const zamo::PrintTarget target = zamo::PrintTarget::preview(QString());
    std::optional<zamo::RecordedPages> recorded;
    // The worker fills the optional and is joined before anything reads it. The join is what makes
    // the pages visible to this thread, so no lock is needed. The same target serves the recording
    // and the later preview.
    std::thread worker([&] { recorded.emplace(zamo::recordPages(target, everyDrawing)); });
    worker.join();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->pages().size(), 3u);

    const std::vector<QImage> drawn = previewGrabs(everyDrawing, nullptr);
    // Counts how often the printout is really run. It must stay 0 while recorded pages are shown,
    // although a working job is passed along with them.
    int runs = 0;
    const std::vector<QImage> played = previewGrabs(
        [&](PrinterSurface& s) {
            ++runs;
            everyDrawing(s);
        },
        &*recorded);
    EXPECT_EQ(runs, 0);
    // Both counts are checked before the loop, since it indexes the two lists with the same page
    // number.
    ASSERT_EQ(drawn.size(), 3u);
    ASSERT_EQ(played.size(), drawn.size());
    for (size_t page = 0; page < drawn.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(played[page].size(), drawn[page].size());
        EXPECT_TRUE(played[page] == drawn[page]);
    }

    // A page turned in the window is laid out again on the page turned.
    PreviewContext app;
    int pages = 0;
    app.execDialog = [&](QDialog& dialog) {
        auto* preview = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview) return int(QDialog::Rejected);
        dialog.show();
        // The recorded pages fit only the layout they were recorded for. Turning the paper
        // therefore needs the job itself: the counter, set back to 0 before this preview, must end
        // at exactly 1, so opening the window did not run it as well.
        preview->turn(QPageLayout::Portrait);
        QApplication::processEvents();
        EXPECT_EQ(preview->pages().layout().orientation(), QPageLayout::Portrait);
        pages = preview->view().pageCount();
        dialog.hide();
        return int(QDialog::Rejected);
    };
    runs = 0;
    zamo::previewOnTarget(
        app.ports(), target,
        [&](PrinterSurface& s) {
            ++runs;
            everyDrawing(s);
        },
        nullptr, &*recorded);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pages, 3);
}

TEST(PrintPreview, failingJob_closesPreview_andPassesFailureOn)
{
    PreviewContext app;
    app.execDialog = [&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        dialog.hide();
        return int(QDialog::Rejected);
    };
    QString description;
    // What counts is that number 11 and its text reach the caller of previewOnTarget. Whether the
    // dialog was shown before the failure is not checked, and the callback above copes with being
    // called or not.
    EXPECT_EQ(zamtest::errorOf(
                  [&] {
                      zamo::previewOnTarget(
                          app.ports(), zamo::PrintTarget::preview(QString()),
                          [](PrinterSurface& s) {
                              s.Print(QStringLiteral("x"));
                              zam::raise(11, QStringLiteral("job"), QStringLiteral("Division by zero"));
                          },
                          nullptr);
                  },
                  nullptr, &description),
              11);
    EXPECT_EQ(description, QStringLiteral("Division by zero"));
}

// Printing from the preview window of a PDF file's printout: the window writes the file. A failed
// printout leaves the earlier file whole and nothing beside it; a finished one replaces it.
TEST(PrintPreview, printingToAPdfFileFromTheWindow_keepsTheEarlierFileUntilThePrintoutIsComplete)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
    struct Case {
        bool fails;
        bool keepsEarlier;
    };
    // The failing case runs first and must leave the bytes "earlier" in the file. The finished
    // case writes those bytes afresh and must replace them with a PDF.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.fails ? "failing printout" : "finished printout");
        {
            // The block closes the file, and so writes out its content, before the printout
            // starts.
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            earlier.write("earlier");
        }
        PreviewContext app;
        int shown = 0;
        app.execDialog = [&](QDialog& dialog) {
            auto* preview = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
            EXPECT_NE(preview, nullptr);
            if (!preview) return int(QDialog::Rejected);
            ++shown;
            // Prints while the dialog is still running, as its button would. The dialog's own
            // result is returned afterwards, so whatever print set there reaches previewOnTarget.
            preview->print();
            return dialog.result();
        };
        // Laid out whole for the window; the printout then fails as it is printed.
        int runs = 0;
        const auto job = [&](PrinterSurface& s) {
            threePages(s);
            // Run 1 lays the pages out for the window and passes, since 1 > 1 is false; run 2 is
            // the printing and raises 482 after its three pages are drawn. In the finished case
            // the counter is never touched, because c.fails is tested first.
            if (c.fails && ++runs > 1)
                zam::raise(482, QStringLiteral("Printer"), QStringLiteral("Printer error: out of paper"));
        };
        const int error = zamtest::errorOf([&] {
            zamo::previewOnTarget(app.ports(), zamo::PrintTarget::preview(zamo::PrintTarget::pdfFile(file)), job,
                                  nullptr);
        });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(error, c.fails ? 482 : 0);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        if (c.keepsEarlier) {
            EXPECT_EQ(content, QByteArray("earlier"));
        } else {
            EXPECT_TRUE(content.startsWith("%PDF"));
            EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"));
        }
        // Hidden files are listed too, so a temporary file left beside the result under a dotted
        // name would also show up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("chosen.pdf")});
    }
}

// A disk that fills up while a PDF printout is written: the failure is raised (the printouts show
// it in their error box), and the earlier file stays whole in its place, or no file is left where
// there was none; nothing is left beside it. Printed directly and from the preview window.
TEST(QtPrinterSurface, pdfOnAFullDisk_raises_andLeavesTheEarlierFileOrNothing)
{
    struct Case {
        const char* name;
        bool earlier;
        bool fromPreview;
    };
    const Case cases[] = {{"earlier file, printed", true, false},
                          {"no earlier file, printed", false, false},
                          {"earlier file, from the preview", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("report.pdf"));
        if (c.earlier) {
            // Written before the disk is made full, so the earlier content itself is complete.
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        PreviewContext app;
        app.execDialog = [&](QDialog& dialog) {
            auto* preview = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
            if (!preview) return int(QDialog::Rejected);
            preview->print();
            return dialog.result();
        };
        int error = 0;
        QString description;
        {
            // The full disk lasts as long as this object. The block ends it before the folder is
            // checked and the printout is repeated; set() is asserted because without the limit
            // the printout would simply succeed and the case would prove nothing.
            const zamtest::FullDisk full(4096);
            ASSERT_TRUE(full.set());
            error = zamtest::errorOf(
                [&] {
                    if (c.fromPreview)
                        zamo::previewOnTarget(app.ports(), zamo::PrintTarget::preview(zamo::PrintTarget::pdfFile(file)),
                                              threePages, nullptr);
                    else
                        zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), threePages);
                },
                nullptr, &description);
        }
        // The file that could not be written, whichever way it was printed: the user is told so.
        EXPECT_EQ(error, zamo::PrintFailure::kFileAccessError);
        EXPECT_TRUE(description.contains(file)) << description.toStdString();
        if (c.earlier) {
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  c.earlier ? QStringList{QStringLiteral("report.pdf")} : QStringList());
        // With room again the same printout is written whole.
        zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), threePages);
        EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"));
    }
}

TEST(QtPrinterSurface, measureOnly_measuresThePage_drawsNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dry.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    zamo::PrintTarget::pdfFile(file).applyTo(printer);
    zamo::QtPrinterSurface dry(printer, false);
    dry.setMeasureOnly(true);
    // The page contains one NewPage, so the count must reach 2 although nothing is drawn:
    // measuring has to follow positions and page breaks just as printing does.
    testPage(dry);
    EXPECT_EQ(dry.Page(), 2);
    EXPECT_DOUBLE_EQ(dry.ScaleWidth(), 15120.0);
    // Finishing comes before the check, so a file written only at the end of the job would still
    // be noticed.
    dry.finish();
    EXPECT_FALSE(QFile::exists(file));
}

TEST(QtPrinterSurface, unwritablePdf_raisesTheFileFailure_namingTheFile)
{
    QTemporaryDir dir;
    // The folder does not exist inside the fresh temporary one, so the file cannot be created,
    // whatever rights the test runs with.
    const QString file = dir.filePath(QStringLiteral("no-such-folder/out.pdf"));
    QString description;
    EXPECT_EQ(zamtest::errorOf(
                  [&] {
                      zamo::printOnTarget(zamo::PrintTarget::pdfFile(file),
                                          [](PrinterSurface& s) { s.Print(QStringLiteral("x")); });
                  },
                  nullptr, &description),
              zamo::PrintFailure::kFileAccessError);
    EXPECT_TRUE(description.contains(file)) << description.toStdString();
    // The printout is run a second time to catch the exception by its type: errorOf hands back
    // only number and text, while cause and device are read from the PrintFailure itself.
    try {
        zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), [](PrinterSurface& s) { s.Print(QStringLiteral("x")); });
    } catch (const zamo::PrintFailure& failure) {
        EXPECT_EQ(failure.cause(), zamo::PrintFailure::Cause::File);
        EXPECT_EQ(failure.device(), QFileInfo(file).absoluteFilePath());
    }
}

TEST(QtPrinterSurface, windowPicture_scaledOntoPage_readsBack)
{
    QWidget sheet;
    // The size fixes the 2:1 shape used below, where the picture is 15120 wide and 7560 high and
    // so keeps its proportions. The label, the grid and its item belong to their parents and go
    // with the sheet.
    sheet.resize(400, 200);
    auto* label = new QLabel(QStringLiteral("Programming sheet"), &sheet);
    label->setGeometry(20, 20, 300, 30);
    auto* grid = new QTableWidget(3, 3, &sheet);
    grid->setGeometry(20, 60, 360, 120);
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Station 1")));
    const QPicture picture = zamo::widgetPicture(sheet);
    EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 400, 200));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheet.pdf"));
    zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), [&](PrinterSurface& s) {
        s.PaintPicture(picture, QRectF(0, 0, s.ScaleWidth(), s.ScaleWidth() / 2));
        s.NewPage();
        // The second page holds the same sheet as pixels, which carry no text. The words read back
        // below can only come from the picture on the first page, so they show that it was printed
        // as text and not as an image.
        s.PaintPicture(sheet.grab().toImage(), QRectF(0, 0, s.ScaleWidth(), s.ScaleWidth() / 2));
        s.EndDoc();
    });
    EXPECT_GT(picture.size(), 0u);
    const QString text = zamtest::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Programming sheet"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Station 1")));
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
}

namespace {

// The first page of a PDF file as a grey image at 72 dots an inch (a pixel is a point), through
// poppler's renderer.
QImage firstPageImage(const QString& file)
{
    // With -singlefile pdftoppm writes just one page and adds no page number to the name, so the
    // result is the stem with ".png". If no image was written, the returned QImage is null, and
    // the caller checks for that.
    const QString stem = file + QStringLiteral("-page");
    zamtest::popplerOutput(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), file, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// The dark pixels in a frame of the page given in twips from the printable corner (a quarter inch in).
int darkPixels(const QImage& page, double left, double top, double width, double height)
{
    // Twenty twips make a point and the margin is 18 points, so a left edge of 1440 twips falls on
    // pixel 18 + 72 = 90. Fractions are cut off.
    const QRect frame(int(18 + left / 20), int(18 + top / 20), int(width / 20), int(height / 20));
    int dark = 0;
    // QRect's bottom and right are the last pixels inside the frame, so the loops include them.
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128) ++dark;
    return dark;
}

} // namespace

// Texts go to the device together, later than they were printed: what is drawn after them still
// covers them, what they were printed on still lies under them, and the last of them still reaches the
// page when the document ends.
TEST(QtPrinterSurface, textsDrawnTogether_keepTheirOrderWithBoxes_andTheLastReachesThePage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("order.pdf"));
    const QString text = QStringLiteral("WWWWWWWWWWWWWWWW");
    double line = 0.0, width = 0.0;
    zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), [&](PrinterSurface& s) {
        s.setFontSize(20.0);
        // Measured after the font size is set, and kept outside the job because the pixel frames
        // are worked out from them once the file is written.
        line = s.TextHeight();
        width = s.TextWidth(text);
        // Line 1: printed, then covered by a white box.
        s.Print(text);
        s.FillBox(0, 0, width, line, Qt::white);
        // Line 2: a grey band, then the text printed on it.
        s.FillBox(0, line, width, 2 * line, QColor(200, 200, 200));
        // The position is set outright, so the text lands on the band without relying on where the
        // previous output left it.
        s.setCurrentX(0);
        s.setCurrentY(line);
        s.Print(text);
        // Line 3: the text printed last, just before the document ends.
        s.setCurrentY(2 * line);
        s.Print(text);
        s.EndDoc();
    });
    const QImage page = firstPageImage(file);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(darkPixels(page, 0, 0, width, line), 0);
    EXPECT_GT(darkPixels(page, 0, line, width, line), 100);
    EXPECT_GT(darkPixels(page, 0, 2 * line, width, line), 100);
}

TEST(PrintTarget, paperOfTheRegion_a4OrLetter_andThePdfIsWrittenOnIt)
{
    struct PaperCase {
        QLocale region;
        const char* pdfSize; // landscape, as pdfinfo writes it
        double paperHeight;  // points
    };
    const PaperCase cases[] = {
        {QLocale(QLocale::French, QLocale::France), "842 x 595 pts", 595},
        {QLocale(QLocale::German, QLocale::Germany), "842 x 595 pts", 595},
        {QLocale(QLocale::Italian, QLocale::Italy), "842 x 595 pts", 595},
        {QLocale(QLocale::Spanish, QLocale::Spain), "842 x 595 pts", 595},
        {QLocale(QLocale::Spanish, QLocale::Mexico), "842 x 595 pts", 595},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "842 x 595 pts", 595},
        {QLocale(QLocale::English, QLocale::UnitedStates), "792 x 612 pts", 612},
        {QLocale(QLocale::English, QLocale::Canada), "792 x 612 pts", 612},
        {QLocale(QLocale::French, QLocale::Canada), "792 x 612 pts", 612},
    };
    const QLocale before = zam::Regional::locale();
    for (const PaperCase& c : cases) {
        // Set before the target is made, since the paper follows the region in force. Language
        // does not decide it: French gives A4 for France and Letter for Canada.
        zam::Regional::setLocale(c.region);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paper.pdf"));
        // A line at the foot of the printable page stands at the paper's foot, less its margin.
        zamo::printOnTarget(zamo::PrintTarget::pdfFile(file), [](PrinterSurface& s) {
            s.Print(QStringLiteral("head"));
            // The line ends exactly on the foot of the printable area, which still counts as
            // fitting; one twip lower it would cross the foot. The check for page 1 below depends
            // on this.
            s.setCurrentY(s.ScaleHeight() - s.TextHeight());
            s.Print(QStringLiteral("foot"));
            s.EndDoc();
        });
        EXPECT_TRUE(zamtest::pdfInfo(file, QStringLiteral("Page size")).startsWith(QLatin1String(c.pdfSize)))
            << c.region.name().toStdString();
        const auto words = zamtest::pdfWords(file);
        ASSERT_EQ(words.size(), 2U) << c.region.name().toStdString();
        EXPECT_EQ(words[1].page, 1);
        // The word should end at the paper's height less the 18-point margin: 577 for A4 and 594
        // for Letter. The 4 points allow for the gap between the line's foot and the word's box,
        // and are still far less than the 17 between the two papers.
        EXPECT_NEAR(words[1].box.bottom(), c.paperHeight - 18.0, 4.0) << c.region.name().toStdString();
    }
    zam::Regional::setLocale(before);
}
