#pragma once

#include "PreviewLayout.h"
#include "PrintTarget.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>
#include <QPageLayout>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;

namespace zamo {

class ReleaseAside;
class TextProvider;

namespace ui {
class ModalRunner;
}

// The pages of a preview, one under another on grey, each white with a shadow. A paint draws only
// the pages in view. A page painted in part (a scroll's strip) is drawn from an image of it: the last
// few are kept while the zoom stays, within a bound. A page painted whole is drawn straight onto the
// view unless its image is kept.
class PreviewPagesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Draws one page (0 the first) onto a painter whose coordinates are the paper's in points.
    using PagePainter = std::function<void(QPainter&, const RecordedPages&, int page)>;
    // The images kept of pages drawn: at most this many bytes together.
    static constexpr qsizetype kKeptBytes = 64 * 1024 * 1024;

    explicit PreviewPagesView(QWidget* parent = nullptr);

    // The pages shown, kept by the caller while they are shown; the first page in view.
    void setPages(const RecordedPages* pages);
    const RecordedPages* pages() const { return m_pages; }
    int pageCount() const;
    // The page in view (0 the first): the one across the middle of the view, or the one last gone to.
    int currentPage() const { return m_current; }
    void setCurrentPage(int index);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    // The zoom that shows the page's width, or the whole page; kept as the view is resized.
    void fitWidth();
    void fitPage();

    void setPagePainter(PagePainter painter);
    // Where the pages lie at the zoom, and a page's place in the viewport.
    PreviewLayout pageLayout() const;
    QRect pageInView(int index) const;

signals:
    void currentPageChanged(int index);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };
    QSizeF paper() const;
    void applyZoom(double zoom, Fit fit);
    void updateScrollBars();
    void setCurrent(int index);
    void drawPage(QPainter& painter, int index, const QRect& at, const QRect& exposed);
    // A frame in the highlight's colour round the area while it has the focus.
    void paintFocus(QPainter& painter);
    // The page drawn as an image at the zoom, kept: the one kept, or with make a new one; null when
    // none is kept and none is made, or the image would be too large to keep.
    const QImage* keptImage(int index, bool make);

    struct Kept {
        int page;
        QImage image;
    };

    const RecordedPages* m_pages = nullptr;
    PagePainter m_pagePainter;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Page;
    int m_current = 0;
    bool m_going = false;     // scrolled to a page gone to: the current page is that one
    std::vector<Kept> m_kept; // the most recently drawn last
    qsizetype m_keptBytes = 0;
};

// What a preview window's own buttons do, given by who shows it.
class PreviewActions {
public:
    virtual ~PreviewActions() = default;
    // Lays the printout out again on another page (the paper turned): the pages, none when the user
    // cancelled.
    virtual std::optional<RecordedPages> relayout(const QPageLayout& layout) = 0;
    // Prints the printout on the page shown: false when nothing was printed (the user cancelled, or
    // was told why not).
    virtual bool print(const QPageLayout& layout) = 0;
};

// A print preview: the printout's pages recorded, with zoom, page turning, the page's orientation
// and Print. A change of orientation lays the printout out again through the preview's actions
// (the pages stay as they were when the user cancels); Print prints it and closes the window. A
// failure of either closes the window: failure() has it, for who showed the window to raise.
class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // texts: the window's words. Without actions, the paper is not turned and Print prints nothing.
    PrintPreviewWindow(const TextProvider& texts, const RecordedPages& pages, PreviewActions* actions,
                       QWidget* parent = nullptr);
    // The pages laid out again when the paper was turned, moved out (the window shows none after).
    std::optional<RecordedPages> takeTurned();

    PreviewPagesView& view() { return *m_view; }
    const RecordedPages& pages() const { return *m_view->pages(); }
    // The page in view, 1 the first.
    int currentPage() const { return m_view->currentPage() + 1; }
    std::exception_ptr failure() const { return m_failure; }

    // Lays the printout out again on the page turned to orientation.
    void turn(QPageLayout::Orientation orientation);
    void print();

protected:
    bool event(QEvent* event) override;

private:
    void makeActions();
    QAction* addCommand(const char* name, int text, const QList<QKeySequence>& keys);
    void makeToolBar();
    void goToTypedPage();
    void showPages(const RecordedPages& pages);
    void showPlace();
    // Runs an action of the preview's caller; a failure closes the window.
    bool runAction(const std::function<void()>& action);

    const TextProvider& m_texts;
    PreviewActions* m_actions;
    std::optional<RecordedPages> m_turned; // the pages laid out again, once the page is turned
    PreviewPagesView* m_view = nullptr;
    QLineEdit* m_txtPage = nullptr;
    QLabel* m_lblPages = nullptr;
    QAction* m_portrait = nullptr;
    QAction* m_landscape = nullptr;
    std::exception_ptr m_failure;
    bool m_opened = false;
};

// What a preview reaches beyond its window, each outliving it: the program's texts, the modal seam it
// shows through, and where the pages it showed are let go (the run's, AppServices::pagesRelease).
struct PreviewPorts {
    const TextProvider& texts;
    ui::ModalRunner& modal;
    ReleaseAside& pagesRelease;
};

// Shows a printout's pages in the program's print-preview window (modal, through the modal seam), from which the user
// prints or closes. The window shows the pages recorded, when given and laid out on the target's page; otherwise the
// job is recorded here first. The window draws only the pages in view. The window's actions, when none are given, run
// the job again here: the paper turned lays it out again, and Print prints it onto the preview's printer, or its PDF
// file. A failure of the job, or of the window's actions, closes the window and passes on to the
// caller. The pages shown are let go once the window is closed, on a thread of their own
// (PreviewPorts::pagesRelease).
void previewOnTarget(const PreviewPorts& ports, const PrintTarget& target, const PrintJob& job, QWidget* parent,
                     const RecordedPages* recorded = nullptr, PreviewActions* actions = nullptr);
// The same with the pages handed over: they are let go with the window's own.
void previewOnTarget(const PreviewPorts& ports, const PrintTarget& target, const PrintJob& job, QWidget* parent,
                     RecordedPages&& recorded, PreviewActions* actions);

} // namespace zamo
