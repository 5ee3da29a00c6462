#include "syncui/frmCommProgress.h"

#include "core/AppServices.h"
#include "sync/SyncMgr.h"
#include "ui/DialogParts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zamo {

namespace {
constexpr int kBarStepMs = 250;
constexpr int kBarStep = 10;
} // namespace

frmCommProgress::frmCommProgress(AppServices& services, SyncMgr& mgr, QWidget* parent)
    : QDialog(parent, ui::titleOnlyFlags()), m_services(services), m_mgr(mgr)
{
    setObjectName(QStringLiteral("frmCommProgress"));
    setWindowTitle(QStringLiteral("Synchronization"));
    m_pgbAVISub = new QProgressBar(this);
    m_pgbAVISub->setObjectName(QStringLiteral("pgbAVISub"));
    m_pgbAVISub->setRange(0, 100);
    m_pgbAVISub->setValue(0);
    m_pgbAVISub->setTextVisible(false);
    m_lblHubCommMessage = new QLabel(QStringLiteral("Hub Messages:"), this);
    m_lblHubCommMessage->setObjectName(QStringLiteral("lblHubCommMessage"));
    m_lblControllerCommMessage = new QLabel(QStringLiteral("Controller Message:"), this);
    m_lblControllerCommMessage->setObjectName(QStringLiteral("lblControllerCommMessage"));
    for (QLabel* l : {m_lblHubCommMessage, m_lblControllerCommMessage}) {
        l->setWordWrap(true);
        l->setMinimumHeight(2 * l->fontMetrics().height() + 4);
    }
    QFont bold = font();
    bold.setBold(true);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setFont(bold);
    m_cmdReport = new QPushButton(this);
    m_cmdReport->setObjectName(QStringLiteral("cmdReport"));
    m_cmdReport->setFont(bold);
    m_cmdReport->setVisible(false); // nothing makes it visible
    m_cmdCancel->setAutoDefault(false);
    m_cmdReport->setAutoDefault(false);
    m_tmrAVISub = new QTimer(this);
    m_tmrAVISub->setInterval(kBarStepMs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdReport);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pgbAVISub);
    layout->addWidget(m_lblHubCommMessage);
    layout->addWidget(m_lblControllerCommMessage);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    // The captions are those of the first activation; set here as well so the window is laid out
    // for them before it first shows.
    setWindowTitle(m_services.T(408));
    m_cmdCancel->setText(m_services.T(125));
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmCommProgress::cmdCancel_Click);
    connect(m_cmdReport, &QPushButton::clicked, this, [this] { AutoClickOkayButton(true); });
    connect(m_tmrAVISub, &QTimer::timeout, this, [this] {
        const int v = m_pgbAVISub->value();
        m_pgbAVISub->setValue(v != m_pgbAVISub->maximum() ? v + kBarStep : m_pgbAVISub->minimum());
    });
}

void frmCommProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated) return;
    setCursor(Qt::WaitCursor);
    m_cmdCancel->setCursor(Qt::ArrowCursor);
    m_busy = true;
    setWindowTitle(m_services.T(408));
    m_cmdCancel->setText(m_services.T(125));
    m_cmdCancel->setEnabled(true);
    m_lblHubCommMessage->clear();
    m_lblControllerCommMessage->clear();
    m_finished = false;
    m_activated = true;
    StartAnimation();
}

void frmCommProgress::ChangeHubMessageTo(const QString& text) { m_lblHubCommMessage->setText(text); }

void frmCommProgress::ChangeControllerMessageTo(const QString& text) { m_lblControllerCommMessage->setText(text); }

void frmCommProgress::StartAnimation() { m_tmrAVISub->start(); }

void frmCommProgress::StopAnimation()
{
    m_busy = false;
    m_tmrAVISub->stop();
    m_pgbAVISub->setValue(m_pgbAVISub->maximum());
}

void frmCommProgress::DisplayReportButton()
{
    StopAnimation();
    m_finished = true;
    unsetCursor();
    if (m_services.testMode) {
        cmdCancel_Click();
        return;
    }
    m_cmdCancel->setEnabled(true);
}

void frmCommProgress::cmdCancel_Click()
{
    if (m_finished) {
        // After the end the button only closes; a cancel request belongs to a running transmission.
        hide();
        m_activated = false;
    } else {
        m_cmdCancel->setEnabled(false);
        m_mgr.CancelTransmission();
    }
    unsetCursor();
}

void frmCommProgress::AutoClickOkayButton(bool showCommReport)
{
    unsetCursor();
    hide();
    m_activated = false;
    QCoreApplication::processEvents();
    if (showCommReport && m_showReport) m_showReport();
    QCoreApplication::processEvents();
}

frmSyncConfig::frmSyncConfig(AppServices& services, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSyncConfig"));
    setWindowTitle(services.T(400)); // "Synchronization Selection"
    Label1 = new QLabel(services.T(403), this);
    Option1[0] = new QRadioButton(services.T(401), this);
    Option1[1] = new QRadioButton(services.T(402), this);
    Combo1 = new QComboBox(this);
    Combo1->setEditable(true);
    Combo1->setEditText(QStringLiteral("Location list"));
    Combo1->setMinimumContentsLength(16);
    OKButton = new QPushButton(services.T(104), this);
    CancelButton = new QPushButton(services.T(125), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Option1[0], 1, 0);
    grid->addWidget(Option1[1], 2, 0);
    grid->addWidget(Combo1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

} // namespace zamo
