#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace zamo {

namespace ui {
class SyncProgressPanel;
}

class BusyState;
class SyncMgr;
class TextProvider;

// The synchronization dialog: carries every transmission. Its first activation runs the loop the
// pending command asks for (through SyncMgr); while it runs, the two message lines say what is being
// done and a bar moves. Cancel asks the run to stop; at the end of a good run the dialog offers the
// report and turns Cancel into OK (in test mode it closes by itself); a run that leaves a failure in
// the report closes the dialog itself.
class frmSyncDialogBox : public QDialog {
    Q_OBJECT
public:
    // texts: the window's words; busy: the application's busy state, held for the run's length;
    // testMode: the run's test mode (-t), in which the end of a transmission closes the window by
    // itself; mgr: the run it carries. Each outlives the window.
    frmSyncDialogBox(const TextProvider& texts, BusyState& busy, bool testMode, SyncMgr& mgr,
                     QWidget* parent = nullptr);

    // The first activation: sets the window up and runs the transmission; later calls do nothing
    // until the dialog has been unloaded.
    void activateRun();

    void StartAnimation();
    void StopAnimation();
    void ChangeHubMessageTo(const QString& text);
    void ChangeControllerMessageTo(const QString& text);
    void DisplayReportButton();
    void AutoClickOkayButton(bool showCommReport);
    // Closes the dialog and forgets the run (the next opening starts a new one).
    void unloadDialog();

    bool started() const { return m_started; }
    bool finished() const { return m_finished; }
    // Whether the dialog's run is going on: it holds the application's busy state for its length.
    bool running() const;
    QPushButton* cancelButton() const;
    QPushButton* reportButton() const;
    QProgressBar* progressBar() const;
    QString hubMessage() const;
    QString controllerMessage() const;

signals:
    // The communication report is asked for (the report button, or the end of a failed run), after
    // the dialog has closed; its owner shows the report's list window.
    void reportAsked();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void cmdCancel_Click();
    void setUpCaptions();

    const TextProvider& m_texts;
    BusyState& m_busy;
    bool m_testMode;
    SyncMgr& m_mgr;
    ui::SyncProgressPanel* m_panel = nullptr;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace zamo
