#include "PrintOperations.h"

#include "PrintMgr.h"

#include "core/AppServices.h"
#include "dialogs/DialogBoxMgr.h"
#include "dialogs/frmStatusWindow.h"
#include "mainwindow/frmMain.h"

#include <memory>

namespace zamo {

namespace {

// Runs a print job in the program's status window: the job becomes the body of its job number and
// the window's launcher of that number shows it (caption and message are the window's own).
// A print job as the body of its status window job, set for the one launch.
class PrintJobBody final : public StatusJobBody {
public:
    PrintJobBody(frmStatusWindow& window, const StatusWindowJob& job) : m_window(window), m_job(job)
    {
        m_window.setJobBody(m_job.code, this);
    }
    ~PrintJobBody() override { m_window.setJobBody(m_job.code, nullptr); }
    PrintJobBody(const PrintJobBody&) = delete;
    PrintJobBody& operator=(const PrintJobBody&) = delete;
    void runStatusJob() override
    {
        if (m_job.run) m_job.run();
    }

private:
    frmStatusWindow& m_window;
    const StatusWindowJob& m_job;
};

void runInProgramStatusWindow(AppServices& services, const StatusWindowJob& job)
{
    frmStatusWindow& window = dialogsOf(services).statusWindow();
    const PrintJobBody body(window, job);
    switch (job.code) {
    case StatusJob::PrintHome: window.PrintHomeStatusWindow(); break;
    case StatusJob::PrintProgram: window.PrintProgramStatusWindow(); break;
    case StatusJob::PrintOverview: window.PrintOverviewStatusWindow(); break;
    case StatusJob::PrintAnalysis: window.PrintAnalysisStatusWindow(); break;
    case StatusJob::PrintList: window.printListStatusWindow(); break;
    default:
        // No launcher of the window has this number: the job runs as it would without the window.
        window.setJobBody(job.code, nullptr);
        PrintServices& print = PrintMgr::services(services);
        auto seam = std::move(print.statusWindow);
        PrintMgr::runInStatusWindow(services, job);
        print.statusWindow = std::move(seam);
        break;
    }
}

// The list window's printout and preview, as long work under the progress window like the screens'.
class StatusWindowListPrinter final : public ListPrinter {
public:
    explicit StatusWindowListPrinter(AppServices& services) : m_services(services) {}
    void printList(const DisplayListSnapshot& list) override { PrintMgr::ShowPrintListStatus(m_services, list); }
    void previewList(const DisplayListSnapshot& list) override
    {
        PrintMgr::ShowPrintListStatus(m_services, list, true);
    }

private:
    AppServices& m_services;
};

} // namespace

void registerPrintOperations(AppServices& services, frmMain& window)
{
    AppServices& s = services;
    PrintServices& print = PrintMgr::services(s);
    print.dialogParent = &window;
    print.statusWindow = [&s](const StatusWindowJob& job) { runInProgramStatusWindow(s, job); };
    dialogsOf(s).setListPrinter(std::make_unique<StatusWindowListPrinter>(s));

    Operations& ops = window.operations();
    ops.add(op::DoPrint, [&s, &window] { PrintMgr::DoPrint(s, window.screens().GetSBActiveScreen()); });
    ops.add(op::DoPrintPreview, [&s, &window] { PrintMgr::DoPrintPreview(s, window.screens().GetSBActiveScreen()); });
    ops.add(op::ShowPrintSetup, [&s] { PrintMgr::ShowPrintSetup(s); });
}

} // namespace zamo
