#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zamo {

namespace ui {
class SyncProgressPanel;
}

class SyncMgr;
class TextProvider;

// The communication-progress window: a small non-modal window with a moving bar, one line for the
// site interface and one for the controller, a Cancel that stops the transmission and, once the
// transmission has ended, closes the window. The program makes it at start-up; the transmission
// loops report to the synchronization dialog, so nothing shows it today.
class frmCommProgress : public QDialog {
    Q_OBJECT
public:
    // texts: the window's words; testMode: the run's test mode (-t), in which the end of a transmission
    // closes the window by itself; mgr: the run it shows.
    frmCommProgress(const TextProvider& texts, bool testMode, SyncMgr& mgr, QWidget* parent = nullptr);

    // When set, the Cancel button keeps its place at the end of a transmission.
    bool HideOkayButton = false;

    void ChangeHubMessageTo(const QString& text);
    void ChangeControllerMessageTo(const QString& text);
    void StartAnimation();
    void StopAnimation();
    void DisplayReportButton();
    // Closes the window and, when showCommReport, asks for the communication report.
    void AutoClickOkayButton(bool showCommReport);

    bool finished() const { return m_finished; }
    QPushButton* cancelButton() const;
    QProgressBar* progressBar() const;

signals:
    // The communication report is asked for, after the window has closed; its owner shows it.
    void reportAsked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdCancel_Click();

    const TextProvider& m_texts;
    bool m_testMode;
    SyncMgr& m_mgr;
    ui::SyncProgressPanel* m_panel;
    bool m_activated = false;
    bool m_finished = false;
};

// The synchronization-selection dialog: all locations or one specific location. Only its captions
// are filled; nothing in the program opens it yet.
class frmSyncConfig : public QDialog {
    Q_OBJECT
public:
    explicit frmSyncConfig(const TextProvider& texts, QWidget* parent = nullptr);

    QLabel* Label1;
    QRadioButton* Option1[2];
    QComboBox* Combo1;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

} // namespace zamo
