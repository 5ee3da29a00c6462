#include "PrintPreviewWindow.h"

#include "core/ReleaseAside.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/Modal.h"
#include "ui/ScreenFit.h"

#include "zamplatform/ZamError.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace zamo {

namespace {

const QColor kDesk(0x80, 0x80, 0x80);   // the grey the pages lie on
const QColor kShadow(0x40, 0x40, 0x40); // a page's shadow
constexpr int kShadowOffset = 3;
// A page image larger than this is drawn straight onto the view, not kept (a page zoomed far in).
constexpr qsizetype kLargestKept = PreviewPagesView::kKeptBytes / 4;

void playRecordedPage(QPainter& painter, const RecordedPages& pages, int page)
{
    pages.paintPage(painter, size_t(page));
}

} // namespace

PreviewPagesView::PreviewPagesView(QWidget* parent) : QAbstractScrollArea(parent), m_pagePainter(playRecordedPage)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void PreviewPagesView::setPages(const RecordedPages* pages)
{
    m_pages = pages;
    m_kept.clear();
    m_keptBytes = 0;
    if (m_fit != Fit::None && m_pages) {
        applyZoom(m_fit == Fit::Width ? PreviewLayout::fitWidth(paper(), viewport()->size())
                                      : PreviewLayout::fitPage(paper(), viewport()->size()),
                  m_fit);
    }
    updateScrollBars();
    setCurrentPage(0);
    viewport()->update();
}

int PreviewPagesView::pageCount() const
{
    return m_pages ? int(m_pages->pages().size()) : 0;
}

QSizeF PreviewPagesView::paper() const
{
    return m_pages ? m_pages->layout().fullRect(QPageLayout::Point).size() : QSizeF(612.0, 792.0);
}

PreviewLayout PreviewPagesView::pageLayout() const
{
    return {paper(), pageCount(), m_zoom};
}

QRect PreviewPagesView::pageInView(int index) const
{
    const PreviewLayout layout = pageLayout();
    const int left = std::max(0, (viewport()->width() - layout.contentSize().width()) / 2);
    return layout.pageRect(index).translated(left - horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void PreviewPagesView::setCurrent(int index)
{
    if (index == m_current) return;
    m_current = index;
    emit currentPageChanged(index);
}

void PreviewPagesView::setCurrentPage(int index)
{
    const int count = pageCount();
    const int page = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    m_going = true;
    verticalScrollBar()->setValue(pageLayout().pageRect(page).top() - PreviewLayout::kGap);
    m_going = false;
    setCurrent(page);
    // Told even when it stays, so that a page field typed over shows it again.
    emit currentPageChanged(m_current);
}

void PreviewPagesView::setZoom(double zoom)
{
    applyZoom(std::clamp(zoom, PreviewLayout::kMinZoom, PreviewLayout::kMaxZoom), Fit::None);
}

void PreviewPagesView::zoomIn()
{
    applyZoom(PreviewLayout::zoomedIn(m_zoom), Fit::None);
}

void PreviewPagesView::zoomOut()
{
    applyZoom(PreviewLayout::zoomedOut(m_zoom), Fit::None);
}

void PreviewPagesView::fitWidth()
{
    applyZoom(PreviewLayout::fitWidth(paper(), viewport()->size()), Fit::Width);
}

void PreviewPagesView::fitPage()
{
    applyZoom(PreviewLayout::fitPage(paper(), viewport()->size()), Fit::Page);
}

void PreviewPagesView::setPagePainter(PagePainter painter)
{
    m_pagePainter = std::move(painter);
    m_kept.clear();
    m_keptBytes = 0;
    viewport()->update();
}

void PreviewPagesView::applyZoom(double zoom, Fit fit)
{
    m_fit = fit;
    if (zoom == m_zoom) return;
    // The page in view stays in view, at the same place on it.
    const PreviewLayout before = pageLayout();
    const double into = double(verticalScrollBar()->value() - before.pageRect(m_current).top()) /
                        (before.pageSize().height() + PreviewLayout::kGap);
    m_zoom = zoom;
    m_kept.clear();
    m_keptBytes = 0;
    updateScrollBars();
    const PreviewLayout after = pageLayout();
    m_going = true;
    verticalScrollBar()->setValue(after.pageRect(m_current).top() +
                                  int(std::lround(into * (after.pageSize().height() + PreviewLayout::kGap))));
    m_going = false;
    emit zoomChanged(m_zoom);
    viewport()->update();
}

void PreviewPagesView::updateScrollBars()
{
    const QSize content = pageLayout().contentSize();
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
}

void PreviewPagesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fit == Fit::Width)
        applyZoom(PreviewLayout::fitWidth(paper(), viewport()->size()), Fit::Width);
    else if (m_fit == Fit::Page)
        applyZoom(PreviewLayout::fitPage(paper(), viewport()->size()), Fit::Page);
    updateScrollBars();
}

void PreviewPagesView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    if (event->angleDelta().y() > 0)
        zoomIn();
    else if (event->angleDelta().y() < 0)
        zoomOut();
    event->accept();
}

void PreviewPagesView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    if (!m_going) setCurrent(pageLayout().pageAt(verticalScrollBar()->value() + viewport()->height() / 2));
}

void PreviewPagesView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, kDesk);
    if (!m_pages) {
        paintFocus(painter);
        return;
    }
    const int top = verticalScrollBar()->value();
    const auto [first, last] = pageLayout().pagesBetween(top + exposed.top(), top + exposed.bottom());
    for (int page = first; page <= last; ++page) {
        const QRect at = pageInView(page);
        painter.fillRect(at.translated(kShadowOffset, kShadowOffset), kShadow);
        drawPage(painter, page, at, exposed);
    }
    paintFocus(painter);
}

void PreviewPagesView::paintFocus(QPainter& painter)
{
    // The page area is reached with Tab (its keys scroll the pages): it shows that it has the focus.
    if (!hasFocus()) return;
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void PreviewPagesView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void PreviewPagesView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void PreviewPagesView::drawPage(QPainter& painter, int index, const QRect& at, const QRect& exposed)
{
    // A page whose part in view is painted whole (the window opening, resized to another fitted zoom,
    // or uncovered) is drawn straight onto the view: an image of it would cost more than the drawing.
    // A strip of it (a scroll) comes from its image, made the first time.
    const bool whole = exposed.contains(at & viewport()->rect());
    if (const QImage* image = keptImage(index, !whole)) {
        painter.drawImage(at.topLeft(), *image);
        return;
    }
    painter.save();
    painter.setClipRect(at);
    painter.fillRect(at, Qt::white);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(at.topLeft());
    painter.scale(m_zoom, m_zoom);
    m_pagePainter(painter, *m_pages, index);
    painter.restore();
}

const QImage* PreviewPagesView::keptImage(int index, bool make)
{
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->page != index) continue;
        // The most recently drawn last: the first is let go first.
        std::rotate(it, it + 1, m_kept.end());
        return &m_kept.back().image;
    }
    if (!make) return nullptr;
    const qreal ratio = devicePixelRatioF();
    const QSize size = (QSizeF(pageLayout().pageSize()) * ratio).toSize();
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
    if (bytes > kLargestKept) return nullptr;
    while (!m_kept.empty() && m_keptBytes + bytes > kKeptBytes) {
        m_keptBytes -= m_kept.front().image.sizeInBytes();
        m_kept.erase(m_kept.begin());
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(m_zoom, m_zoom);
        m_pagePainter(painter, *m_pages, index);
    }
    m_keptBytes += image.sizeInBytes();
    m_kept.push_back({index, std::move(image)});
    return &m_kept.back().image;
}

namespace {

// Texts of the preview window.
constexpr int kTitleText = 1070;     // "Print Pre&view"
constexpr int kPrintText = 193;      // "&Print"
constexpr int kCloseText = 194;      // "&Close"
constexpr int kZoomInText = 1810;    // "Zoom In"
constexpr int kZoomOutText = 1811;   // "Zoom Out"
constexpr int kFitWidthText = 1812;  // "Fit Width"
constexpr int kFitPageText = 1813;   // "Fit Page"
constexpr int kFirstText = 1814;     // "First Page"
constexpr int kPreviousText = 1815;  // "Previous Page"
constexpr int kNextText = 1816;      // "Next Page"
constexpr int kLastText = 1817;      // "Last Page"
constexpr int kOfText = 1818;        // "of %1"
constexpr int kPageText = 1819;      // "Page number"
constexpr int kPortraitText = 1820;  // "Portrait"
constexpr int kLandscapeText = 1821; // "Landscape"
constexpr int kPagesText = 1822;     // "Pages of the printout"
constexpr int kPageTipText = 1823;   // "Type a page number from 1 to %1, then press Enter."

} // namespace

namespace {

// The toolbar's pictures, drawn in the palette's text colour on 20 pixels: a magnifier with a plus
// or a minus, a page with a two-way arrow across or the page in a frame, arrows to the first,
// previous, next and last page, an upright or a lying page.
enum class Picture { ZoomIn, ZoomOut, FitWidth, FitPage, First, Previous, Next, Last, Portrait, Landscape };

QIcon pictureIcon(Picture picture, const QColor& ink)
{
    constexpr int kSide = 20;
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const auto triangle = [&](bool left, double x) {
        const QPolygonF points = left ? QPolygonF{QPointF(x + 6, 4), QPointF(x, 10), QPointF(x + 6, 16)}
                                      : QPolygonF{QPointF(x, 4), QPointF(x + 6, 10), QPointF(x, 16)};
        p.setBrush(ink);
        p.drawPolygon(points);
    };
    switch (picture) {
    case Picture::ZoomIn:
    case Picture::ZoomOut:
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        if (picture == Picture::ZoomIn) p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        break;
    case Picture::FitWidth:
        p.drawRect(QRectF(5.5, 2.5, 9, 15));
        p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
        p.drawPolyline(QPolygonF{QPointF(4.5, 7), QPointF(1.5, 10), QPointF(4.5, 13)});
        p.drawPolyline(QPolygonF{QPointF(15.5, 7), QPointF(18.5, 10), QPointF(15.5, 13)});
        break;
    case Picture::FitPage:
        p.drawRect(QRectF(1.5, 1.5, 17, 17));
        p.setBrush(ink);
        p.drawRect(QRectF(6, 4.5, 8, 11));
        break;
    case Picture::First:
        p.drawLine(QPointF(5, 4), QPointF(5, 16));
        triangle(true, 8);
        break;
    case Picture::Previous: triangle(true, 7); break;
    case Picture::Next: triangle(false, 7); break;
    case Picture::Last:
        triangle(false, 6);
        p.drawLine(QPointF(15, 4), QPointF(15, 16));
        break;
    case Picture::Portrait: p.drawRect(QRectF(5.5, 2.5, 9, 15)); break;
    case Picture::Landscape: p.drawRect(QRectF(2.5, 5.5, 15, 9)); break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace

std::optional<RecordedPages> PrintPreviewWindow::takeTurned()
{
    // The view holds these pages: it is left an empty set of them.
    if (!m_turned) return std::nullopt;
    return std::optional<RecordedPages>(std::move(*m_turned));
}

PrintPreviewWindow::PrintPreviewWindow(const TextProvider& texts, const RecordedPages& pages, PreviewActions* actions,
                                       QWidget* parent)
    : QDialog(parent), m_texts(texts), m_actions(actions)
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(withoutAccelerator(texts.text(kTitleText)));
    // A dialog's title and buttons, and Maximize: the window system shows a title bar only with its hint.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_view = new PreviewPagesView(this);
    m_view->setObjectName(QStringLiteral("pages"));
    ui::nameAs(m_view, texts.text(kPagesText));
    makeActions();
    makeToolBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findChild<QToolBar*>());
    layout->addWidget(m_view, 1);
    connect(m_view, &PreviewPagesView::currentPageChanged, this, [this] { showPlace(); });
    // As large as the screen allows when restored; it opens maximised (event()).
    resize(ui::screenRoom(this));
    m_view->fitWidth();
    showPages(pages);
    m_view->setFocus();
}

bool PrintPreviewWindow::event(QEvent* event)
{
    const bool done = QDialog::event(event);
    // Maximised once the screen rule has placed the window (it sees the shown window first, and a
    // size it sets would end a maximised state): the window system then places the frame itself.
    if (event->type() == QEvent::ShowToParent && !m_opened) {
        m_opened = true;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    return done;
}

QAction* PrintPreviewWindow::addCommand(const char* name, int text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(m_texts.text(text), this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QString tip = withoutAccelerator(action->text());
    if (!keys.isEmpty()) tip += QStringLiteral(" (%1)").arg(keys.constFirst().toString(QKeySequence::NativeText));
    action->setToolTip(tip);
    addAction(action);
    return action;
}

void PrintPreviewWindow::makeActions()
{
    connect(addCommand("actZoomIn", kZoomInText, {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
            &QAction::triggered, m_view, &PreviewPagesView::zoomIn);
    connect(addCommand("actZoomOut", kZoomOutText, {QKeySequence::ZoomOut}), &QAction::triggered, m_view,
            &PreviewPagesView::zoomOut);
    connect(addCommand("actFitWidth", kFitWidthText, {QKeySequence(Qt::CTRL | Qt::Key_2)}), &QAction::triggered, m_view,
            &PreviewPagesView::fitWidth);
    connect(addCommand("actFitPage", kFitPageText, {QKeySequence(Qt::CTRL | Qt::Key_1)}), &QAction::triggered, m_view,
            &PreviewPagesView::fitPage);
    const auto go = [this](int page) { m_view->setCurrentPage(page); };
    connect(addCommand("actFirstPage", kFirstText, {Qt::Key_Home, QKeySequence(Qt::CTRL | Qt::Key_Home)}),
            &QAction::triggered, this, [go] { go(0); });
    connect(addCommand("actPreviousPage", kPreviousText, {Qt::Key_PageUp}), &QAction::triggered, this,
            [this, go] { go(m_view->currentPage() - 1); });
    connect(addCommand("actNextPage", kNextText, {Qt::Key_PageDown}), &QAction::triggered, this,
            [this, go] { go(m_view->currentPage() + 1); });
    connect(addCommand("actLastPage", kLastText, {Qt::Key_End, QKeySequence(Qt::CTRL | Qt::Key_End)}),
            &QAction::triggered, this, [this, go] { go(m_view->pageCount() - 1); });
    auto* orientation = new QActionGroup(this);
    m_portrait = addCommand("actPortrait", kPortraitText, {});
    m_landscape = addCommand("actLandscape", kLandscapeText, {});
    for (QAction* a : {m_portrait, m_landscape}) {
        a->setCheckable(true);
        orientation->addAction(a);
    }
    connect(m_portrait, &QAction::triggered, this, [this] { turn(QPageLayout::Portrait); });
    connect(m_landscape, &QAction::triggered, this, [this] { turn(QPageLayout::Landscape); });
    connect(addCommand("actPrint", kPrintText, {QKeySequence::Print}), &QAction::triggered, this,
            &PrintPreviewWindow::print);
    // Esc closes the window as every dialog's.
    connect(addCommand("actClose", kCloseText, {}), &QAction::triggered, this, &QDialog::reject);
}

void PrintPreviewWindow::makeToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrPreview"));
    const QColor ink = palette().color(QPalette::ButtonText);
    // The commands that have a picture show it alone, their names in their tips; the orientations
    // show both, Print and Close their names.
    const auto add = [&](const char* name, std::optional<Picture> picture, Qt::ToolButtonStyle style) {
        QAction* action = findChild<QAction*>(QLatin1String(name));
        if (picture) action->setIcon(pictureIcon(*picture, ink));
        bar->addAction(action);
        // Every button is reached with Tab and named for a screen reader.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        button->setToolButtonStyle(style);
        button->setFocusPolicy(Qt::TabFocus);
        ui::nameAs(button, withoutAccelerator(action->text()));
    };
    const auto addPicture = [&](const char* name, Picture picture) { add(name, picture, Qt::ToolButtonIconOnly); };
    addPicture("actZoomIn", Picture::ZoomIn);
    addPicture("actZoomOut", Picture::ZoomOut);
    addPicture("actFitWidth", Picture::FitWidth);
    addPicture("actFitPage", Picture::FitPage);
    bar->addSeparator();
    addPicture("actFirstPage", Picture::First);
    addPicture("actPreviousPage", Picture::Previous);
    m_txtPage = new QLineEdit(bar);
    m_txtPage->setObjectName(QStringLiteral("txtPage"));
    m_txtPage->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_txtPage));
    m_txtPage->setAlignment(Qt::AlignRight);
    m_txtPage->setMaximumWidth(m_txtPage->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    ui::nameAs(m_txtPage, m_texts.text(kPageText));
    m_lblPages = new QLabel(bar);
    m_lblPages->setObjectName(QStringLiteral("lblPages"));
    m_lblPages->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_txtPage);
    bar->addWidget(m_lblPages);
    connect(m_txtPage, &QLineEdit::editingFinished, this, &PrintPreviewWindow::goToTypedPage);
    addPicture("actNextPage", Picture::Next);
    addPicture("actLastPage", Picture::Last);
    bar->addSeparator();
    add("actPortrait", Picture::Portrait, Qt::ToolButtonTextBesideIcon);
    add("actLandscape", Picture::Landscape, Qt::ToolButtonTextBesideIcon);
    // One of the two is chosen at a time: a screen reader meets them as a pair of radio buttons.
    for (const char* name : {"actPortrait", "actLandscape"})
        ui::nameAsChoice(qobject_cast<QToolButton*>(bar->widgetForAction(findChild<QAction*>(QLatin1String(name)))));
    bar->addSeparator();
    add("actPrint", std::nullopt, Qt::ToolButtonTextOnly);
    add("actClose", std::nullopt, Qt::ToolButtonTextOnly);
}

void PrintPreviewWindow::goToTypedPage()
{
    // Only a page there is is gone to; anything else shows the page in view again.
    if (const std::optional<int> page = parsePageEntry(m_txtPage->text(), m_view->pageCount()))
        m_view->setCurrentPage(*page - 1);
    showPlace();
}

void PrintPreviewWindow::showPages(const RecordedPages& pages)
{
    m_view->setPages(&pages);
    const int count = m_view->pageCount();
    m_lblPages->setText(m_texts.text(kOfText).arg(count));
    m_txtPage->setToolTip(m_texts.text(kPageTipText).arg(count));
    showPlace();
}

void PrintPreviewWindow::showPlace()
{
    const int count = m_view->pageCount();
    const int page = m_view->currentPage();
    if (!m_txtPage->hasFocus() || m_txtPage->text() != QString::number(page + 1))
        m_txtPage->setText(count == 0 ? QString() : QString::number(page + 1));
    for (const char* name : {"actFirstPage", "actPreviousPage"})
        findChild<QAction*>(QLatin1String(name))->setEnabled(page > 0);
    for (const char* name : {"actNextPage", "actLastPage"})
        findChild<QAction*>(QLatin1String(name))->setEnabled(page + 1 < count);
    const bool portrait = m_view->pages() && m_view->pages()->layout().orientation() == QPageLayout::Portrait;
    m_portrait->setChecked(portrait);
    m_landscape->setChecked(!portrait);
}

bool PrintPreviewWindow::runAction(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const zam::ZamError&) {
        m_failure = std::current_exception();
        reject();
        return false;
    }
}

void PrintPreviewWindow::turn(QPageLayout::Orientation orientation)
{
    if (!m_view->pages() || !m_actions || orientation == pages().layout().orientation()) {
        showPlace();
        return;
    }
    QPageLayout layout = pages().layout();
    layout.setOrientation(orientation);
    std::optional<RecordedPages> turned;
    if (!runAction([&] { turned = m_actions->relayout(layout); })) return;
    // Cancelled: the pages stay as they were.
    if (turned) {
        const int page = m_view->currentPage();
        m_view->setPages(nullptr);
        m_turned = std::move(turned);
        showPages(*m_turned);
        m_view->setCurrentPage(page);
    }
    showPlace();
}

void PrintPreviewWindow::print()
{
    if (!m_actions || !m_view->pages()) return;
    bool printed = false;
    if (runAction([&] { printed = m_actions->print(pages().layout()); }) && printed) accept();
}

namespace {

// A preview's actions when who shows it gives none: the job runs again here, laid out on the page
// turned, or printed onto the printer the preview stands for, or the PDF file it names.
class JobHereActions : public PreviewActions {
public:
    JobHereActions(const PrintTarget& target, const PrintJob& job) : m_target(target), m_job(job) {}

    std::optional<RecordedPages> relayout(const QPageLayout& layout) override
    {
        return std::optional<RecordedPages>(recordPages(m_target.withLayout(layout), m_job));
    }
    bool print(const QPageLayout& layout) override
    {
        printOnTarget(m_target.fileName().isEmpty() ? PrintTarget::printer(m_target.printerName(), layout)
                                                    : PrintTarget::pdfFile(m_target.fileName(), layout),
                      m_job);
        return true;
    }

private:
    const PrintTarget& m_target;
    const PrintJob& m_job;
};

// The preview window over the pages recorded, or over `held` when it has pages, or over pages
// recorded here; the pages it showed are let go aside once it is closed.
void previewHeld(const PreviewPorts& ports, const PrintTarget& target, const PrintJob& job, QWidget* parent,
                 const RecordedPages* recorded, std::optional<RecordedPages>& held, PreviewActions* actions)
{
    if (held) recorded = &*held;
    if (recorded) {
        QPrinter printer(QPrinter::HighResolution);
        target.applyTo(printer);
        if (!recorded->fits(printer, printer.resolution())) recorded = nullptr;
    }
    if (!recorded) recorded = &held.emplace(recordPages(target, job));
    JobHereActions here(target, job);
    struct Shown {
        std::optional<RecordedPages> first, turned;
    };
    auto shown = std::make_unique<Shown>();
    std::exception_ptr failure;
    {
        PrintPreviewWindow window(ports.texts, *recorded, actions ? actions : &here, parent);
        ports.modal.run(window);
        failure = window.failure();
        shown->turned = window.takeTurned();
    }
    shown->first = std::move(held);
    ports.pagesRelease.release(std::move(shown));
    if (failure) std::rethrow_exception(failure);
}

} // namespace

void previewOnTarget(const PreviewPorts& ports, const PrintTarget& target, const PrintJob& job, QWidget* parent,
                     const RecordedPages* recorded, PreviewActions* actions)
{
    std::optional<RecordedPages> none;
    previewHeld(ports, target, job, parent, recorded, none, actions);
}

void previewOnTarget(const PreviewPorts& ports, const PrintTarget& target, const PrintJob& job, QWidget* parent,
                     RecordedPages&& recorded, PreviewActions* actions)
{
    std::optional<RecordedPages> held(std::move(recorded));
    previewHeld(ports, target, job, parent, nullptr, held, actions);
}

} // namespace zamo
