#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zamo {

class TextProvider;

namespace ui {
class ModalRunner;
}

// The ten-second notice before an automatic synchronization: it counts down and then lets the
// synchronization go ahead, unless the user cancels. Closing it by its frame counts as Cancel; each
// showing starts the countdown again.
class frmAutoSyncMessage : public QDialog {
    Q_OBJECT
public:
    // texts: the notice's words, the one service it uses.
    explicit frmAutoSyncMessage(const TextProvider& texts, QWidget* parent = nullptr);

    static constexpr int kSeconds = 10;

    // True when the synchronization is to go ahead.
    bool ExitFlag() const { return m_exitFlag; }
    int remaining() const { return m_remaining; }
    // One tick of the countdown (the timer calls it every second).
    void tmrExpTimer_Timer();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblTime() const { return m_lblTime; }
    QProgressBar* pgbTime() const { return m_pgbTime; }

    // Escape or the frame's close button: Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCount();
    void finish(bool goAhead);

    const TextProvider& m_texts;
    QLabel* m_lblInstruction;
    QLabel* m_lblTime;
    QProgressBar* m_pgbTime;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QTimer* m_tmrExpTimer;
    int m_remaining = kSeconds;
    bool m_exitFlag = false;
};

// Shows the notice modally through the modal seam: 1 go ahead, 0 cancelled.
int ShowAutoSyncMessage(ui::ModalRunner& modal, frmAutoSyncMessage& notice);

} // namespace zamo
