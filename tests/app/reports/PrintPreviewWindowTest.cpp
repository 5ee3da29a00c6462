#include "PrintTestSupport.h"
#include "RecordingUrlOpener.h"
#include "TestErrors.h"

#include "core/LongWork.h"
#include "core/ReleaseAside.h"
#include "core/ResourceTexts.h"
#include "reports/PreviewLayout.h"
#include "reports/PrintMgr.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/PrintTarget.h"
#include "reports/PrinterSurface.h"
#include "reports/QtPrinterSurface.h"
#include "ui/AccessibleNames.h"
#include "ui/Modal.h"

#include "zamcore/WorkProgress.h"
#include "zamplatform/ZamError.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using zamo::PreviewLayout;
using zamo::PrinterSurface;
using zamo::PrintPreviewWindow;
using zamo::PrintTarget;
using zamo::RecordedPages;

namespace {

// Shows a preview window of the pages for the length of a test, large as a preview opens: the
// window is given the printing tests' texts, the one service it takes.
struct ShownWindow {
    zamo::MapTextProvider texts{zamtest::englishPrintTexts()};
    std::unique_ptr<PrintPreviewWindow> window;

    explicit ShownWindow(const RecordedPages& pages, zamo::PreviewActions* actions = nullptr,
                         QSize size = QSize(900, 700))
    {
        window = std::make_unique<PrintPreviewWindow>(texts, pages, actions);
        window->setWindowState(Qt::WindowNoState);
        window->resize(size);
        window->show();
        QApplication::processEvents();
    }
    zamo::PreviewPagesView& view() { return window->view(); }
    QLineEdit& pageField() { return *window->findChild<QLineEdit*>(QStringLiteral("txtPage")); }
    QString pagesLabel() { return window->findChild<QLabel*>(QStringLiteral("lblPages"))->text(); }
    QAction& action(const char* name) { return *window->findChild<QAction*>(QLatin1String(name)); }
};

RecordedPages recorded(int pages, QPageLayout::Orientation orientation = QPageLayout::Landscape)
{
    QPageLayout layout = PrintTarget::defaultLayout();
    layout.setOrientation(orientation);
    return zamo::recordPages(PrintTarget::preview(QString(), layout), zamtest::numberedPages(pages));
}

} // namespace

TEST(PreviewLayout, pagesBetween_findsThePagesAViewCrosses)
{
    // Pages 100 x 200 pixels (paper of 50 x 100 points at zoom 2), a gap of 12: page i from 12 + 212 i.
    const PreviewLayout layout(QSizeF(50.0, 100.0), 10, 2.0);
    ASSERT_EQ(layout.pageSize(), QSize(100, 200));
    EXPECT_EQ(layout.contentSize(), QSize(124, 10 * 212 + 12));
    EXPECT_EQ(layout.pageRect(3), QRect(12, 12 + 3 * 212, 100, 200));
    const struct {
        int top;
        int bottom;
        std::pair<int, int> pages;
    } cases[] = {
        {0, 11, {0, -1}},      // the gap above the first page
        {0, 12, {0, 0}},       // the first page's top row
        {211, 223, {0, 0}},    // the first page's last row and the gap under it
        {212, 223, {1, 0}},    // only the gap between the first two pages
        {100, 500, {0, 2}},    // the first three pages
        {1900, 5000, {8, 9}},  // past the end
        {-50, -1, {0, -1}},    // above the content
        {2000, 1000, {0, -1}}, // no height at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom);
        const auto pages = layout.pagesBetween(c.top, c.bottom);
        if (c.pages.first > c.pages.second)
            EXPECT_GT(pages.first, pages.second);
        else
            EXPECT_EQ(pages, c.pages);
    }
    EXPECT_EQ(layout.pageAt(0), 0);
    EXPECT_EQ(layout.pageAt(12 + 212 * 4 + 5), 4);
    EXPECT_EQ(layout.pageAt(1 << 20), 9);
}

TEST(PreviewLayout, fitsAndZoomSteps_stayWithinTheirBounds)
{
    const QSizeF letter(612.0, 792.0);
    EXPECT_DOUBLE_EQ(PreviewLayout::fitWidth(letter, QSize(612 + 24, 300)), 1.0);
    EXPECT_DOUBLE_EQ(PreviewLayout::fitPage(letter, QSize(2000, 396 + 24)), 0.5);
    EXPECT_DOUBLE_EQ(PreviewLayout::fitPage(letter, QSize(612 + 24, 5000)), 1.0);
    EXPECT_DOUBLE_EQ(PreviewLayout::fitWidth(letter, QSize(10, 10)), PreviewLayout::kMinZoom);
    EXPECT_DOUBLE_EQ(PreviewLayout::zoomedIn(PreviewLayout::kMaxZoom), PreviewLayout::kMaxZoom);
    EXPECT_DOUBLE_EQ(PreviewLayout::zoomedOut(PreviewLayout::kMinZoom), PreviewLayout::kMinZoom);
    EXPECT_DOUBLE_EQ(PreviewLayout::zoomedIn(1.0), 1.25);
}

TEST(PreviewLayout, pageEntry_onlyAPageThereIs)
{
    const struct {
        const char* text;
        std::optional<int> page;
    } cases[] = {{"1", 1},
                 {"12", 12},
                 {" 7 ", 7},
                 {"0", std::nullopt},
                 {"13", std::nullopt},
                 {"", std::nullopt},
                 {"a", std::nullopt},
                 {"1a", std::nullopt},
                 {"-1", std::nullopt},
                 {"+3", std::nullopt},
                 {"99999999999", std::nullopt},
                 {"٣", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zamo::parsePageEntry(QString::fromUtf8(c.text), 12), c.page);
    }
}

TEST(PrintPreviewWindow, showsThePageCount_andThePageInViewOfIt)
{
    const RecordedPages pages = recorded(12);
    ShownWindow shown(pages);
    EXPECT_EQ(shown.view().pageCount(), 12);
    EXPECT_EQ(shown.window->currentPage(), 1);
    EXPECT_EQ(shown.pageField().text(), QStringLiteral("1"));
    EXPECT_EQ(shown.pagesLabel(), QStringLiteral("of 12"));
    EXPECT_FALSE(shown.action("actPreviousPage").isEnabled());
    shown.action("actLastPage").trigger();
    EXPECT_EQ(shown.window->currentPage(), 12);
    EXPECT_EQ(shown.pageField().text(), QStringLiteral("12"));
    EXPECT_FALSE(shown.action("actNextPage").isEnabled());
    // Scrolled by hand: the page across the middle of the view is the page in view.
    shown.view().verticalScrollBar()->setValue(shown.view().pageLayout().pageRect(4).top());
    EXPECT_EQ(shown.window->currentPage(), 5);
    EXPECT_EQ(shown.pageField().text(), QStringLiteral("5"));
}

// A long printout: the window draws the pages it shows, a handful, not all of them, when it opens and
// when the view goes to a page far down. A window that drew every page would count a thousand draws
// in each paint.
TEST(PrintPreviewWindow, paintsOnlyThePagesInView)
{
    const RecordedPages pages = recorded(1000);
    ASSERT_EQ(pages.pages().size(), 1000u);
    ShownWindow shown(pages);
    std::vector<int> drawn;
    shown.view().setPagePainter([&](QPainter& painter, const RecordedPages& all, int page) {
        drawn.push_back(page);
        all.paintPage(painter, size_t(page));
    });
    shown.view().fitPage();
    shown.view().viewport()->repaint();
    ASSERT_FALSE(drawn.empty());
    EXPECT_LE(drawn.size(), 3u);
    EXPECT_LE(*std::max_element(drawn.begin(), drawn.end()), 1);

    drawn.clear();
    shown.view().setCurrentPage(899);
    shown.view().viewport()->repaint();
    EXPECT_EQ(shown.window->currentPage(), 900);
    ASSERT_FALSE(drawn.empty());
    EXPECT_LE(drawn.size(), 3u);
    for (const int page : drawn) EXPECT_TRUE(page >= 898 && page <= 900) << page;

    // Fitted to the width, a few pages at most in view; the images kept of a scroll's strip are not
    // drawn again.
    drawn.clear();
    shown.view().fitWidth();
    shown.view().viewport()->repaint();
    const size_t first = drawn.size();
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, 3u);
    const QRect strip(0, shown.view().viewport()->height() / 2 - 20, shown.view().viewport()->width(), 40);
    drawn.clear();
    shown.view().viewport()->repaint(strip);
    const size_t crossing = drawn.size();
    EXPECT_GE(crossing, 1u);
    EXPECT_LE(crossing, 2u);
    shown.view().viewport()->repaint(strip);
    EXPECT_EQ(drawn.size(), crossing);
}

// A page painted whole (the window opening, or resized to another fitted zoom) is drawn onto the view
// itself, each time: an image of a page the size of the screen costs more than drawing it. A strip of
// a page (a scroll's) is drawn into an image of the page once, then copied from it, and the page
// painted whole again comes from that image, until the zoom changes.
TEST(PrintPreviewWindow, aPagePaintedWhole_goesOntoTheView_aStripComesFromItsKeptImage)
{
    const RecordedPages pages = recorded(20);
    ShownWindow shown(pages);
    std::vector<int> devices; // the painter's device type, a page drawn
    shown.view().setPagePainter([&](QPainter& painter, const RecordedPages& all, int page) {
        devices.push_back(painter.device()->devType());
        all.paintPage(painter, size_t(page));
    });
    QWidget& view = *shown.view().viewport();
    const QRect strip(0, 0, view.width(), 40);
    const std::vector<int> onTheView(1, QInternal::Widget), intoAnImage(1, QInternal::Image), none;
    struct Paint {
        const char* what;
        bool whole;
        const std::vector<int>& drawn;
    };
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "resized to another fitted zoom" : "opened");
        if (resized) {
            const double before = shown.view().zoom();
            shown.window->resize(shown.window->size() + QSize(160, 0));
            QApplication::processEvents();
            ASSERT_NE(shown.view().zoom(), before);
        }
        for (const Paint& paint : {Paint{"whole", true, onTheView}, Paint{"whole again", true, onTheView},
                                   Paint{"a strip", false, intoAnImage}, Paint{"the strip again", false, none},
                                   Paint{"whole once kept", true, none}}) {
            SCOPED_TRACE(paint.what);
            devices.clear();
            if (paint.whole)
                view.repaint();
            else
                view.repaint(strip);
            // Fitted to the width, the first page fills the view.
            EXPECT_EQ(devices, paint.drawn);
        }
    }
}

namespace {

const zamo::PrintJob everyDrawing = zamtest::everyKindOfDrawing(1);

// How dark each square of side `side` of a grey image is, on average (0 white, 255 black).
std::vector<double> inkOfSquares(const QImage& image, int side, QSize size)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<double> ink;
    for (int y0 = 0; y0 + side <= size.height(); y0 += side) {
        for (int x0 = 0; x0 + side <= size.width(); x0 += side) {
            double sum = 0.0;
            for (int y = y0; y < y0 + side; ++y)
                for (int x = x0; x < x0 + side; ++x) sum += 255 - grey.constScanLine(y)[x];
            ink.push_back(sum / (side * side));
        }
    }
    return ink;
}

} // namespace

// A page in the window is the page the printer prints: the window's page at 150 % against the PDF the
// printout writes, rendered at the same scale by another renderer (poppler). Two renderers' edges
// differ by a shade, so the pages are compared square by square: every square as dark as the
// printer's, within a little. A drawing missing or misplaced darkens or lightens whole squares.
TEST(PrintPreviewWindow, aPageInTheWindow_isThePagePrinted)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    zamo::printOnTarget(PrintTarget::pdfFile(file), everyDrawing);
    const double zoom = 1.5;
    const QString png = dir.filePath(QStringLiteral("page"));
    zamtest::popplerOutput(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-r"), QString::number(72 * zoom), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), file, png});
    const QImage printed(png + QStringLiteral(".png"));
    ASSERT_FALSE(printed.isNull());

    RecordedPages pages = zamo::recordPages(PrintTarget::preview(QString()), everyDrawing);
    ShownWindow shown(pages, {}, QSize(1400, 1000));
    shown.view().setZoom(zoom);
    QApplication::processEvents();
    const QRect at = shown.view().pageInView(0);
    const QImage page = shown.view().viewport()->grab(at).toImage();
    ASSERT_EQ(page.size(), at.size());
    EXPECT_LE(std::abs(page.width() - printed.width()), 1);
    EXPECT_LE(std::abs(page.height() - printed.height()), 1);

    const QSize common = page.size().boundedTo(printed.size());
    const std::vector<double> shown16 = inkOfSquares(page, 16, common);
    const std::vector<double> printed16 = inkOfSquares(printed, 16, common);
    ASSERT_EQ(shown16.size(), printed16.size());
    double worst = 0.0;
    double inked = 0.0;
    for (size_t i = 0; i < shown16.size(); ++i) {
        worst = std::max(worst, std::abs(shown16[i] - printed16[i]));
        inked += printed16[i];
    }
    EXPECT_GT(inked, 0.0);
    EXPECT_LT(worst, 40.0);
}

TEST(PrintPreviewWindow, keys_turnThePages_andZoom)
{
    const RecordedPages pages = recorded(20);
    ShownWindow shown(pages, {}, QSize(1400, 800));
    QApplication::setActiveWindow(shown.window.get());
    shown.view().setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.window.get()));
    const struct {
        QKeyCombination key;
        int page;
    } moves[] = {{Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 3},        {Qt::Key_PageUp, 2},
                 {Qt::Key_End, 20},     {Qt::Key_PageDown, 20},       {Qt::Key_Home, 1},
                 {Qt::Key_PageUp, 1},   {Qt::CTRL | Qt::Key_End, 20}, {Qt::CTRL | Qt::Key_Home, 1}};
    for (const auto& m : moves) {
        SCOPED_TRACE(QKeySequence(m.key).toString().toStdString());
        QTest::keyClick(&shown.view(), m.key.key(), m.key.keyboardModifiers());
        EXPECT_EQ(shown.window->currentPage(), m.page);
        EXPECT_EQ(shown.pageField().text(), QString::number(m.page));
    }
    const double before = shown.view().zoom();
    QTest::keyClick(&shown.view(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(shown.view().zoom(), before);
    QTest::keyClick(&shown.view(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(shown.view().zoom(), before);
    // Ctrl with the wheel zooms; the wheel alone scrolls.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(100, 100);
        QWheelEvent event(at, shown.view().viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown.view().viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_GT(shown.view().zoom(), before);
    wheel(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(shown.view().zoom(), before);
    const int top = shown.view().verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(shown.view().zoom(), before);
    EXPECT_GT(shown.view().verticalScrollBar()->value(), top);

    // Every control is reached with Tab, and each has a name.
    std::set<QWidget*> reached;
    for (int i = 0; i < 40; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        reached.insert(focus);
        EXPECT_FALSE(focus->accessibleName().isEmpty()) << focus->metaObject()->className();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    auto* bar = shown.window->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* action : bar->actions()) {
        QWidget* button = bar->widgetForAction(action);
        // The page field and its label are the toolbar's widgets, not commands.
        if (action->isSeparator() || !button || !action->isEnabled() || action->objectName().isEmpty()) continue;
        EXPECT_TRUE(reached.count(button)) << action->objectName().toStdString();
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
    EXPECT_TRUE(reached.count(&shown.pageField()));
    EXPECT_TRUE(reached.count(shown.view().viewport()) || reached.count(&shown.view()));

    // Esc closes the window, as Close does.
    shown.view().setFocus();
    QTest::keyClick(&shown.view(), Qt::Key_Escape);
    EXPECT_FALSE(shown.window->isVisible());
    EXPECT_EQ(shown.window->result(), int(QDialog::Rejected));
}

TEST(PrintPreviewWindow, pageField_goesToAPageThereIs_andRefusesAnythingElse)
{
    const RecordedPages pages = recorded(30);
    ShownWindow shown(pages);
    QApplication::setActiveWindow(shown.window.get());
    QLineEdit& field = shown.pageField();
    const auto type = [&](const QString& text) {
        field.setFocus();
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, Qt::Key_Return);
    };
    type(QStringLiteral("17"));
    EXPECT_EQ(shown.window->currentPage(), 17);
    EXPECT_EQ(field.text(), QStringLiteral("17"));
    const struct {
        const char* typed;
    } refused[] = {{"0"}, {"31"}, {"abc"}, {""}, {"000"}, {"99999999999"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(shown.window->currentPage(), 17);
        EXPECT_EQ(field.text(), QStringLiteral("17"));
    }
    // Letters are not even taken into the field.
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("x2y"));
    EXPECT_EQ(field.text(), QStringLiteral("2"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(shown.window->currentPage(), 2);
    EXPECT_EQ(shown.pagesLabel(), QStringLiteral("of 30"));
}

namespace {

// Long work on a thread of its own, as the progress window runs it, told to cancel when asked: the
// printout then stops at its next page.
class WorkerLongWork : public zamo::LongWork {
public:
    bool cancel = false;
    std::vector<std::thread::id> threads;
    std::vector<QString> titles;

    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        titles.push_back(spec.title);
        std::exception_ptr failure;
        zam::WorkProgress progress;
        if (cancel) progress.cancel();
        std::thread worker([&] {
            threads.push_back(std::this_thread::get_id());
            try {
                work(progress);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        worker.join();
        if (!failure) return zamo::LongWorkEnd::Done;
        try {
            std::rethrow_exception(failure);
        } catch (const zam::ZamError& e) {
            if (e.number() == zam::errCancelled) return zamo::LongWorkEnd::Cancelled;
            throw;
        }
    }
};

struct PreviewCommand {
    zamtest::PrintContext ctx;
    std::shared_ptr<WorkerLongWork> work = std::make_shared<WorkerLongWork>();
    QTemporaryDir dir;
    int runs = 0;
    zamo::PrintJob job;

    explicit PreviewCommand(int pages)
    {
        ctx.app.longWork = work;
        const zamo::PrintJob printout = zamtest::numberedPages(pages);
        job = [this, printout](PrinterSurface& s) {
            ++runs;
            printout(s);
        };
    }
    void preview(const std::function<void(PrintPreviewWindow&)>& inWindow)
    {
        ctx.app.execDialog = [&](QDialog& dialog) {
            auto* window = qobject_cast<PrintPreviewWindow*>(&dialog);
            EXPECT_NE(window, nullptr);
            if (!window) return int(QDialog::Rejected);
            dialog.show();
            QApplication::processEvents();
            inWindow(*window);
            const int result = dialog.result();
            dialog.hide();
            return result;
        };
        zamo::PrintMgr::previewAsLongWork(ctx.app, QStringLiteral("Print Home"), job);
    }
};

} // namespace

namespace zam {
void setAvailableMemoryForTesting(qint64 bytes); // the library's stand-in for the system's answer
} // namespace zam

// A preview's pages are held whole: a printout laid out for one may take half the memory there was
// when it began. Past that it stops, letting go of its pages, the memory box says so and no window
// opens; within it, every page is shown.
TEST(PrintPreviewWindow, aPrintoutOutgrowingTheMemory_stopsWithTheMemoryBox_andOpensNoWindow)
{
    struct Restore {
        ~Restore() { zam::setAvailableMemoryForTesting(-1); }
    } restore;
    for (const bool outgrows : {false, true}) {
        SCOPED_TRACE(outgrows);
        zam::setAvailableMemoryForTesting(qint64(1) << 30);
        PreviewCommand command(200);
        command.ctx.texts->set(1260, QStringLiteral("Not Enough Memory"));
        command.ctx.texts->set(1261, QStringLiteral("There was not enough memory to finish."));
        const zamo::PrintJob pages = command.job;
        command.job = [outgrows, pages](PrinterSurface& s) {
            // The memory left as the printout begins: under half of what there was.
            if (outgrows) zam::setAvailableMemoryForTesting(qint64(400) << 20);
            pages(s);
        };
        if (outgrows)
            command.ctx.boxes->expectBoxText(zamtest::BoxKind::Standard,
                                             QStringLiteral("There was not enough memory to finish."),
                                             zamo::MessageBoxes::Ok);
        int windows = 0;
        command.preview([&](PrintPreviewWindow& window) {
            ++windows;
            EXPECT_EQ(window.view().pageCount(), 200);
        });
        command.ctx.boxes->verify();
        EXPECT_EQ(windows, outgrows ? 0 : 1);
        if (outgrows) {
            ASSERT_EQ(command.ctx.boxes->shown().size(), 1u);
            EXPECT_EQ(command.ctx.boxes->shown()[0].title, QStringLiteral("Not Enough Memory"));
        }
    }
}

// The paper turned in the window: the printout is laid out again as long work, off the window's
// thread, and the window shows the new pages; a Cancel keeps the pages shown.
TEST(PrintPreviewWindow, turningThePaper_laysThePrintoutOutAgainAsLongWork_aCancelKeepsThePages)
{
    std::mutex lock;
    std::vector<std::thread::id> releasedOn;
    PreviewCommand command(40);
    command.ctx.app.pagesRelease->setReleased([&] {
        const std::lock_guard hold(lock);
        releasedOn.push_back(std::this_thread::get_id());
    });
    command.preview([&](PrintPreviewWindow& window) {
        const RecordedPages* first = &window.pages();
        EXPECT_EQ(first->layout().orientation(), QPageLayout::Landscape);
        const int pages = window.view().pageCount();
        window.view().setCurrentPage(5);

        command.work->cancel = true;
        window.findChild<QAction*>(QStringLiteral("actPortrait"))->trigger();
        EXPECT_EQ(&window.pages(), first);
        EXPECT_EQ(window.view().pageCount(), pages);
        EXPECT_EQ(window.pages().layout().orientation(), QPageLayout::Landscape);
        EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("actLandscape"))->isChecked());
        EXPECT_EQ(window.currentPage(), 6);

        command.work->cancel = false;
        window.findChild<QAction*>(QStringLiteral("actPortrait"))->trigger();
        EXPECT_EQ(window.pages().layout().orientation(), QPageLayout::Portrait);
        EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("actPortrait"))->isChecked());
        // Taller pages hold more lines: fewer of them.
        EXPECT_GE(window.view().pageCount(), 1);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblPages"))->text(),
                  QStringLiteral("of %1").arg(window.view().pageCount()));
        EXPECT_EQ(window.currentPage(), 6);
    });
    // Laid out once for the window, then once for each turn, each on a worker.
    EXPECT_EQ(command.runs, 3);
    ASSERT_EQ(command.work->threads.size(), 3u);
    for (const auto& thread : command.work->threads) EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(command.work->titles, (std::vector<QString>(3, QStringLiteral("Print Home"))));
    // Once the window is closed, both sets of pages, the turned and the first, are let go together off
    // this thread.
    command.ctx.app.pagesRelease->wait();
    const std::lock_guard hold(lock);
    ASSERT_EQ(releasedOn.size(), 1u);
    for (const auto& thread : releasedOn) EXPECT_NE(thread, std::this_thread::get_id());
}

// Print in the window writes the PDF file the preview stands for as long work, the same file as
// printing without a preview writes; a Cancel writes nothing and leaves the window open.
TEST(PrintPreviewWindow, print_writesTheSamePdfAsPrinting_aCancelWritesNothing)
{
    PreviewCommand command(25);
    const QString fromWindow = command.dir.filePath(QStringLiteral("window.pdf"));
    const QString direct = command.dir.filePath(QStringLiteral("direct.pdf"));
    command.ctx.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(fromWindow));
    command.preview([&](PrintPreviewWindow& window) {
        command.work->cancel = true;
        window.print();
        EXPECT_FALSE(QFile::exists(fromWindow));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(QDir(command.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        command.work->cancel = false;
        window.print();
        EXPECT_EQ(window.result(), int(QDialog::Accepted));
    });
    EXPECT_TRUE(command.ctx.boxes->shown().empty());
    ASSERT_TRUE(QFile::exists(fromWindow));
    // Printing runs on a worker as well: the preview's, the cancelled and the printed run.
    EXPECT_EQ(command.work->threads.size(), 3u);
    zamo::printOnTarget(PrintTarget::pdfFile(direct), command.job);
    EXPECT_EQ(zamtest::pdfInfo(fromWindow, QStringLiteral("Pages")), zamtest::pdfInfo(direct, QStringLiteral("Pages")));
    EXPECT_EQ(zamtest::pdfInfo(fromWindow, QStringLiteral("Pages")), QStringLiteral("25"));
    EXPECT_EQ(zamtest::pdfInfo(fromWindow, QStringLiteral("Page size")),
              zamtest::pdfInfo(direct, QStringLiteral("Page size")));
    const QString text = zamtest::pdfText(fromWindow);
    EXPECT_TRUE(text.contains(QStringLiteral("Line 4 of page 25")));
    EXPECT_EQ(text, zamtest::pdfText(direct));
}

// A printout only the window's thread may draw (the Analysis chart, a list in the status window): its
// pages are recorded there and shown in the window, whose Print runs the printout there.
TEST(PrintPreviewWindow, aPrintoutOfTheWindowsThread_isShown_andPrintedFromTheWindow)
{
    zamtest::PrintContext ctx;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("analysis.pdf"));
    ctx.app.printTarget = std::make_shared<PrintTarget>(PrintTarget::pdfFile(file));
    std::vector<std::thread::id> threads;
    const zamo::PrintJob printout = zamtest::numberedPages(3);
    struct Printout : zamo::ScreenPrintout {
        std::function<void(PrinterSurface&)> job;
        void printScreen(PrinterSurface& s) override { job(s); }
    } analysis;
    analysis.job = [&](PrinterSurface& s) {
        threads.push_back(std::this_thread::get_id());
        printout(s);
    };
    zamo::PrintMgr::services(ctx.app).registerScreen(zamo::eAnalysisScreen, analysis);
    int shownPages = 0;
    ctx.app.execDialog = [&](QDialog& dialog) {
        auto* window = qobject_cast<PrintPreviewWindow*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (!window) return int(QDialog::Rejected);
        shownPages = window->view().pageCount();
        EXPECT_FALSE(QFile::exists(file));
        window->print();
        return dialog.result();
    };
    zamo::PrintMgr::services(ctx.app).commandScreen = zamo::eAnalysisScreen;
    zamo::PrintMgr::services(ctx.app).previewing = true;
    zamo::PrintMgr::StartScreenPrintJob(ctx.app);
    EXPECT_EQ(shownPages, 3);
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("3"));
    ASSERT_EQ(threads.size(), 2u);
    for (const auto& thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_TRUE(ctx.boxes->shown().empty());
}

// The toolbar shows every command whole on the smallest screen the program runs on (1024 pixels
// wide), in every language.
TEST(PrintPreviewWindow, toolbar_fitsTheSmallestScreen_inEveryLanguage)
{
    const RecordedPages pages = recorded(2);
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(language);
        const std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(language);
        PrintPreviewWindow window(*texts, pages, {});
        auto* bar = window.findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_LE(bar->sizeHint().width(), 1024 - 16);
        // A look at the window as the user sees it (English, French, German, Italian, Spanish).
        window.setWindowState(Qt::WindowNoState);
        window.resize(1024, 700);
        window.show();
        QApplication::processEvents();
        window.grab().save(QStringLiteral("/tmp/zamo-preview-window-%1.png").arg(language));
        window.hide();
    }
}

// The page area takes a Tab stop (its keys scroll the pages): while it has the focus a frame in the
// highlight's colour runs round it, and none without.
TEST(PrintPreviewWindow, pageArea_showsWhenItHasTheFocus)
{
    const RecordedPages pages = recorded(3);
    ShownWindow shown(pages);
    zamo::PreviewPagesView& view = shown.view();
    ASSERT_TRUE(view.focusPolicy() & Qt::TabFocus);
    const QColor highlight = view.palette().color(QPalette::Highlight);
    const auto edge = [&view] {
        const QImage image = view.viewport()->grab().toImage();
        return image.pixelColor(1, image.height() / 2);
    };
    view.clearFocus();
    QApplication::processEvents();
    EXPECT_NE(edge(), highlight);
    QApplication::setActiveWindow(shown.window.get());
    view.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(view.hasFocus());
    EXPECT_EQ(edge(), highlight);
}

// Portrait and Landscape are one choice: a screen reader meets them as two radio buttons, the
// printout's orientation checked, not as two check boxes.
TEST(PrintPreviewWindow, orientation_isOneChoiceOfTwoRadioButtons)
{
    zamo::ui::installAccessibleNames();
    const RecordedPages pages = recorded(2, QPageLayout::Landscape);
    ShownWindow shown(pages);
    auto* bar = shown.window->findChild<QToolBar*>(QStringLiteral("tbrPreview"));
    ASSERT_TRUE(bar);
    for (const char* name : {"actPortrait", "actLandscape"}) {
        SCOPED_TRACE(name);
        QWidget* button = bar->widgetForAction(&shown.action(name));
        ASSERT_TRUE(button);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->role(), QAccessible::RadioButton);
        EXPECT_TRUE(a->state().checkable);
        EXPECT_EQ(bool(a->state().checked), QLatin1String(name) == QLatin1String("actLandscape"));
    }
}

// F1 in the preview opens the manual's section on its controls, not the manual's first page.
TEST(PrintPreviewWindow, f1_opensTheManualsSectionOnThePreview)
{
    QTemporaryDir manual;
    QDir().mkpath(manual.filePath(QStringLiteral("en")));
    for (const char* page : {"index.html", "printing.html"}) {
        QFile f(manual.filePath(QStringLiteral("en/") + QLatin1String(page)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    zamtest::PrintContext ctx;
    ctx.app.helpFolders = {manual.path()};
    const auto urls = std::make_shared<zamtest::RecordingUrlOpener>();
    ctx.app.urls = urls;
    const QList<QUrl>& opened = urls->opened;
    ctx.app.execDialog = [](QDialog& dialog) {
        auto* help = dialog.findChild<QShortcut*>(QStringLiteral("helpShortcut"));
        if (!help) return -1;
        EXPECT_EQ(help->key(), QKeySequence(Qt::Key_F1));
        emit help->activated();
        return int(QDialog::Rejected);
    };
    // The program's modal seam, which gives the window its F1.
    zamo::ui::ServicesModal modal(ctx.app);
    zamo::previewOnTarget({*ctx.app.texts, modal, *ctx.app.pagesRelease}, PrintTarget::preview(QString()),
                          zamtest::numberedPages(2), nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(QStringLiteral("/en/printing.html")))
        << opened[0].toString().toStdString();
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("print-preview"));
}
