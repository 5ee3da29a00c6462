#pragma once

// The status window: a small modal window that says a longer job is running and is also how the job
// runs. A launcher stores the job, sets caption and message and shows the window modally; the
// window's first showing runs the job and hides the window, so the caller sees one blocking call.
// The job bodies belong to the screens and services that own them and are registered here.

#include "core/DeviceRef.h"
#include "core/StatusJob.h"

#include <QDialog>

#include <map>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace zam {
class cSystem;
}

namespace zamo {

class MessageBoxes;
class TextProvider;
namespace ui {
class ModalRunner;
class WindowOwner;
} // namespace ui

// A job the status window runs while it shows (a printout), given by the part that owns the job.
class StatusJobBody {
public:
    virtual ~StatusJobBody() = default;
    virtual void runStatusJob() = 0;
};

// The marking step of a full synchronization (job 7), given the device to mark.
class FullSyncMarker {
public:
    virtual ~FullSyncMarker() = default;
    virtual void MarkForFullSync(DeviceRef device) = 0;
};

// What the status window uses beyond its controls, each outliving it: its words, the boxes of its
// guard, the modal seam it shows itself through, and the window it is centred on at each launch.
struct StatusWindowPorts {
    const TextProvider& texts;
    MessageBoxes& boxes;
    ui::ModalRunner& modal;
    ui::WindowOwner& owner;
};

class frmStatusWindow : public QDialog {
    Q_OBJECT
public:
    frmStatusWindow(const StatusWindowPorts& ports, QWidget* owner);
    ~frmStatusWindow() override;

    // The body of a job (the printouts, the overview), given by the screen or service that owns it
    // for as long as it is set; null takes it away. A job without a body runs nothing, as the
    // analysis job does.
    void setJobBody(StatusJob job, StatusJobBody* body);
    // The marking step of a full synchronization (job 7), for as long as it is set; null: none.
    void setSyncJobBody(FullSyncMarker* marker) { m_syncBody = marker; }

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

    // The job launched last (none before the first launch).
    std::optional<StatusJob> job() const { return m_job; }
    bool hasRun() const { return m_hasRun; }
    QString message() const;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void prepare(const QString& caption, const QString& message, StatusJob job);
    // Widens the window where its title would be cut in the title bar.
    void fitTitle();
    void runLaunched(bool busyPointer);
    // prepare with the caption and message of those text numbers, then runLaunched.
    void launch(int captionText, int messageText, StatusJob job, bool busyPointer);
    void activate();
    void runJob();

    StatusWindowPorts m_ports;
    std::map<StatusJob, StatusJobBody*> m_bodies;
    FullSyncMarker* m_syncBody = nullptr;
    std::optional<StatusJob> m_job;
    bool m_hasRun = false;
    std::shared_ptr<zam::cSystem> m_target;
    DeviceRef m_syncDevice;
    QLabel* m_lblStatusMsg;
    QPushButton* m_cmdCancel;
};

// Reads the exclusion mark of every site and controller (job 4 after a verification); keeps nothing.
void ReadExclusionFlags(const std::shared_ptr<zam::cSystem>& system);

} // namespace zamo
