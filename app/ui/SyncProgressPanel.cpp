/*
 * Builds the progress panel and drives its moving bar and two message lines. A timer steps the bar
 * round and round while a run goes on, so the bar shows that work continues, not how far it has
 * come. restart() clears the panel for a new run, startAnimation() resumes the movement without
 * touching the texts, and stopAnimation() ends it. The message setters and getters work straight
 * on the labels, which hold the only copy of the texts.
 */
#include "ui/SyncProgressPanel.h"

#include "ui/DialogParts.h"
#include "ui/WorkMeter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zamo::ui {

namespace {
constexpr int kBarStepMs = 250; // the bar fills in ten steps of 10 and starts again
constexpr int kBarStep = 10;
} // namespace

SyncProgressPanel::SyncProgressPanel(QWidget* parent, const QString& hubText, const QString& controllerText)
    : QWidget(parent)
{
    // The moving bar stands for the communication animation: a program resource, never a file looked
    // for in the current directory.
    m_bar = new WorkMeter(this);
    m_bar->setObjectName(QStringLiteral("pgbAVISub"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_hub = new QLabel(hubText, this);
    m_hub->setObjectName(QStringLiteral("lblHubCommMessage"));
    m_controller = new QLabel(controllerText, this);
    m_controller->setObjectName(QStringLiteral("lblControllerCommMessage"));
    // Two lines of text plus 4 pixels are reserved from the start, so a message that wraps once
    // does not push the buttons down.
    for (QLabel* l : {m_hub, m_controller}) {
        l->setWordWrap(true);
        l->setMinimumHeight(2 * l->fontMetrics().height() + 4);
    }
    QFont bold = font();
    bold.setBold(true);
    m_report = new QPushButton(this);
    m_report->setObjectName(QStringLiteral("cmdReport"));
    m_report->setFont(bold);
    m_report->setVisible(false);
    // In a dialog an auto-default button can be pressed by Enter; neither button here may start or
    // cancel anything that way.
    m_report->setAutoDefault(false);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setFont(bold);
    m_cancel->setAutoDefault(false);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrAVISub"));
    m_timer->setInterval(kBarStepMs);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_hub);
    layout->addWidget(m_controller);
    layout->addLayout(buttonRow({m_report, m_cancel}, RowAlign::Right));
    connect(m_timer, &QTimer::timeout, this, &SyncProgressPanel::tick);
}

void SyncProgressPanel::tick()
{
    const int v = m_bar->value();
    // The full bar stays for one interval before it drops: 0, 10, ... 100 are eleven values, so a
    // round takes 11 x 250 = 2750 ms.
    m_bar->setValue(v >= m_bar->maximum() ? m_bar->minimum() : v + kBarStep);
}

void SyncProgressPanel::startAnimation()
{
    // Starting a running timer would begin its interval again, so repeated calls would hold the
    // bar back.
    if (!m_timer->isActive()) m_timer->start();
}

void SyncProgressPanel::stopAnimation()
{
    m_timer->stop();
    m_bar->setValue(m_bar->maximum());
}

void SyncProgressPanel::restart()
{
    m_bar->setValue(0);
    m_bar->setVisible(true);
    m_hub->clear();
    m_controller->clear();
    // Unlike startAnimation(), this begins the interval again, so the empty bar shows for a full
    // step even when the timer was running.
    m_timer->start();
}

void SyncProgressPanel::setHubMessage(const QString& text)
{
    m_hub->setText(text);
}

void SyncProgressPanel::setControllerMessage(const QString& text)
{
    m_controller->setText(text);
}

QString SyncProgressPanel::hubMessage() const
{
    return m_hub->text();
}

QString SyncProgressPanel::controllerMessage() const
{
    return m_controller->text();
}

} // namespace zamo::ui
