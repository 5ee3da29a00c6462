#include "VerificationWiring.h"

#include "frmVerResults.h"
#include "frmVerifyList.h"

#include "core/AppServices.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "ui/Modal.h"

#include <QPointer>

namespace zamo {

namespace {
// The results window of the last run, until the next run replaces it or the program ends.
struct LastResults {
    QPointer<frmVerResults> window;
    ~LastResults() { delete window.data(); }
};
} // namespace

void registerVerificationScreens(AppServices& services, frmMain& window)
{
    Operations& ops = window.operations();
    // A fresh dialog for every Verify: true when the user confirmed, with the start and day count.
    ops.add(op::ShowVerifyForm, [&services](zam::DateTime& start, int& days) {
        frmVerifyList dialog(services, dialogOwnerOf(services));
        dialog.ShowVerifyForm(services.system);
        if (dialog.Cancelled()) return false;
        start = dialog.StartDate();
        days = dialog.DaysToVerify();
        return true;
    });

    auto last = std::make_shared<LastResults>();
    services.showVerificationResults = [&services, last](const QString& xml, zam::DateTime start, int days, bool show) {
        delete last->window.data();
        // Filled in the order the run hands things over; a list that cannot be read raises to the run,
        // which reports it, and no window is kept.
        auto results = std::make_unique<frmVerResults>(services, dialogOwnerOf(services));
        results->setVerificationDay(start);
        results->setXMLViolationList(xml);
        results->setDaysToVerify(days);
        results->ShowForm(services.system);
        last->window = results.release();
        if (show) ui::runModal(services, *last->window);
    };
    ops.add(op::HasVerResults, [last] { return !last->window.isNull(); });
    ops.add(op::ShowVerResults, [&services, last] {
        if (last->window) ui::runModal(services, *last->window);
    });
}

} // namespace zamo
