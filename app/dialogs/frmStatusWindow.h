#pragma once

// The status window: a small modal window that says a longer job is running and is also how the job
// runs. A launcher stores the job, sets caption and message and shows the window modally; the
// window's first showing runs the job and hides the window, so the caller sees one blocking call.
// The job bodies belong to the screens and services that own them and are registered here.

#include "core/DeviceRef.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>

class QLabel;
class QPushButton;

namespace zam {
class cSystem;
}

namespace zamo {

struct AppServices;

class frmStatusWindow : public QDialog {
    Q_OBJECT
public:
    enum Job {
        kPrintHome = 0,
        kPrintProgram = 1,
        kPrintOverview = 2,
        kPrintAnalysis = 3,
        kVerification = 4,
        kAnalysis = 5,
        kOverview = 6,
        kMarkForFullSync = 7,
        kPrintList = 8,
    };

    frmStatusWindow(AppServices& services, QWidget* owner);
    ~frmStatusWindow() override;

    // The body of a job (0 to 3, 6, 8), given by the screen or service that owns it. A job without a
    // body runs nothing, as job 5 does.
    void setJobBody(int job, std::function<void()> body);
    // The marking step of a full synchronization (job 7), given the device to mark.
    void setSyncJobBody(std::function<void(DeviceRef device)> body);

    void PrintHomeStatusWindow();
    void PrintProgramStatusWindow();
    void PrintOverviewStatusWindow();
    void PrintAnalysisStatusWindow();
    void AnalysisStatusWindow();
    void OverviewStatusWindow();
    void printListStatusWindow();
    void SetSyncParameters(DeviceRef device);
    void SyncStatusWindow();
    // The window once at the end of a verification run (job 4: reads the target's exclusion marks).
    void ProgramVerifStatusWindow(const std::shared_ptr<zam::cSystem>& target);

    int jobNumber() const { return m_job; }
    bool hasRun() const { return m_hasRun; }
    QString message() const;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void prepare(const QString& caption, const QString& message, int job);
    void runLaunched(bool busyPointer);
    void activate();
    void runJob();

    AppServices& m_services;
    std::map<int, std::function<void()>> m_bodies;
    std::function<void(DeviceRef)> m_syncBody;
    int m_job = -1;
    bool m_hasRun = false;
    std::shared_ptr<zam::cSystem> m_target;
    DeviceRef m_syncDevice;
    QLabel* m_lblStatusMsg;
    QPushButton* m_cmdCancel;
};

// Reads the exclusion mark of every site and controller (job 4 after a verification); keeps nothing.
void ReadExclusionFlags(const std::shared_ptr<zam::cSystem>& system);

} // namespace zamo
