#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zamo::ui {

// The body of the windows that carry a transmission (the synchronization dialog, the
// communication-progress window): a bar that moves while the run goes on (pgbAVISub, stepped by its
// timer tmrAVISub), a line for the site interface (lblHubCommMessage) and one for the controller
// (lblControllerCommMessage), and the report and Cancel buttons (cmdReport, hidden until a window
// shows it, and cmdCancel) at the right. The window owns what the buttons do.
class SyncProgressPanel : public QWidget {
    Q_OBJECT
public:
    // hubText, controllerText: what the two lines say before the first run.
    explicit SyncProgressPanel(QWidget* parent, const QString& hubText = QString(),
                               const QString& controllerText = QString());

    // The bar moves (the timer runs) until stopAnimation, which leaves it full.
    void startAnimation();
    void stopAnimation();
    // A new run: the bar empty and moving, both lines empty.
    void restart();

    void setHubMessage(const QString& text);
    void setControllerMessage(const QString& text);
    QString hubMessage() const;
    QString controllerMessage() const;

    QProgressBar* bar() const { return m_bar; }
    QPushButton* reportButton() const { return m_report; }
    QPushButton* cancelButton() const { return m_cancel; }
    QTimer* timer() const { return m_timer; }

private:
    void tick();

    QProgressBar* m_bar;
    QLabel* m_hub;
    QLabel* m_controller;
    QPushButton* m_report;
    QPushButton* m_cancel;
    QTimer* m_timer;
};

} // namespace zamo::ui
