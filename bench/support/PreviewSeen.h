#pragma once

// A print preview as a user sees it in a benchmark: the window shown with its first pages, then gone
// through to its last page; and, for comparison, the pages recorded shown in Qt's own preview dialog,
// which makes a picture of every page before it shows any.

#include "core/AppServices.h"
#include "core/LongWork.h"
#include "reports/PrintMgr.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/PrintTarget.h"
#include "ui/Modal.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace zambench {

struct PreviewSeen {
    static constexpr int kScrollSteps = 50;
    int pages = 0;             // the pages the window holds
    double toLastMs = 0.0;     // going to the last page and painting it, on this thread
    double scrollStepMs = 0.0; // the longest of kScrollSteps steps of the scroll bar from top to bottom

    // What a test's dialog hook does with the preview window, of either kind: shows it, counts its
    // pages, goes to the last page and closes it.
    int see(QDialog& dialog)
    {
        dialog.resize(1280, 900);
        dialog.show();
        QApplication::processEvents(); // the first paint
        QElapsedTimer timer;
        if (auto* window = qobject_cast<zamo::PrintPreviewWindow*>(&dialog)) {
            pages = window->view().pageCount();
            timer.start();
            window->view().setCurrentPage(pages - 1);
            QApplication::processEvents();
            toLastMs = double(timer.nsecsElapsed()) / 1e6;
        } else if (auto* widget = dialog.findChild<QPrintPreviewWidget*>()) {
            pages = widget->pageCount();
            timer.start();
            widget->setCurrentPage(pages);
            QApplication::processEvents();
            toLastMs = double(timer.nsecsElapsed()) / 1e6;
        }
        if (auto* window = qobject_cast<zamo::PrintPreviewWindow*>(&dialog))
            scrollThrough(window->view());
        else if (auto* view = dialog.findChild<QGraphicsView*>())
            scrollThrough(*view);
        dialog.reject();
        return int(QDialog::Rejected);
    }

    // The scroll bar dragged from the first page to the last, painting at each step.
    void scrollThrough(QAbstractScrollArea& area)
    {
        QScrollBar* bar = area.verticalScrollBar();
        bar->setValue(0);
        QApplication::processEvents();
        QElapsedTimer timer;
        for (int step = 1; step <= kScrollSteps; ++step) {
            timer.start();
            bar->setValue(int(qint64(bar->maximum()) * step / kScrollSteps));
            QApplication::processEvents();
            scrollStepMs = std::max(scrollStepMs, double(timer.nsecsElapsed()) / 1e6);
        }
    }
};

// Print Preview as it was before the program's own window: the printout recorded as long work, then
// shown in Qt's preview dialog, which plays every recorded page into a picture of its own.
inline void previewInQtDialog(zamo::AppServices& app, const QString& title, const zamo::PrintJob& job)
{
    const zamo::PrintTarget preview = zamo::PrintTarget::preview(zamo::PrintMgr::currentTarget(app));
    std::optional<zamo::RecordedPages> pages;
    zamo::LongWorkSpec spec;
    spec.title = title;
    const zamo::LongWorkEnd end = app.longWork->run(
        spec, [&](zam::WorkProgress& progress) { pages.emplace(zamo::recordPages(preview, job, &progress)); });
    if (end == zamo::LongWorkEnd::Cancelled || !pages) return;
    QPrinter printer(QPrinter::HighResolution);
    preview.applyTo(printer);
    QPrintPreviewDialog dialog(&printer);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* device) { pages->playOn(*device); });
    zamo::ui::runModal(app, dialog);
}

} // namespace zambench
