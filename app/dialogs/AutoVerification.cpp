/*
 * Runs a verification when it is due, or at once when forced, and marks the outcome in the main
 * window. RunVerificationIfDue decides and asks through the reminder, then RunAutoVerification
 * sets the manager's marks around startAutomaticVerification, which prepares the system and hands
 * the start day and the number of days to the status window. The steps share the verification
 * manager held in AppServices: the due mark, the wish to stop and the violation count are read
 * from it, not passed back as return values.
 */
#include "AutoVerification.h"

#include "DialogBoxMgr.h"
#include "DialogLogic.h"
#include "ProgressWindow.h"
#include "frmStatusWindow.h"
#include "core/AppServices.h"
#include "ui/Modal.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "verification/VerifySetupModel.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "ui/DialogParts.h"

#include <algorithm>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zamo {

namespace {
// Pause after clearing the data, so that the screens repaint before the run starts.
constexpr int kRepaintPauseMs = 250;
} // namespace

frmVerifyReminder::frmVerifyReminder(AppServices& services, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()),
      m_services(services)
{
    setObjectName(QStringLiteral("frmVerifyReminder"));
    setWindowTitle(services.T(1065));
    auto* imgTypeIcon = new QLabel(this);
    imgTypeIcon->setObjectName(QStringLiteral("imgTypeIcon"));
    imgTypeIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    imgTypeIcon->setFixedSize(32, 32);
    m_txtMessage = new QPlainTextEdit(this);
    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    m_txtMessage->setReadOnly(true);
    // Disabled as well as read-only, the field takes no focus and its text cannot be selected, so
    // it behaves like a label.
    m_txtMessage->setEnabled(false);
    m_txtMessage->setPlainText(services.T(1069));
    m_txtMessage->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(215, 215, 193); color: black; }"));
    m_txtMessage->setFixedHeight(57);
    m_chkDontShowAgain = new QCheckBox(services.T(1068), this);
    m_chkDontShowAgain->setObjectName(QStringLiteral("chkDontShowAgain"));
    // The position is the answer: the loop hands i to choose, where 0 means Yes, so swapping the
    // captions would swap what the buttons do.
    static constexpr int kCaptions[2] = {430, 431};
    for (int i = 0; i < 2; ++i) {
        m_cmdChoice[i] = new QPushButton(services.T(kCaptions[i]), this);
        m_cmdChoice[i]->setObjectName(QStringLiteral("cmdChoice%1").arg(i));
        m_cmdChoice[i]->setFixedWidth(63);
        connect(m_cmdChoice[i], &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    auto* top = new QHBoxLayout;
    top->addWidget(imgTypeIcon, 0, Qt::AlignTop);
    top->addWidget(m_txtMessage);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkDontShowAgain);
    bottom->addStretch();
    bottom->addWidget(m_cmdChoice[0]);
    bottom->addWidget(m_cmdChoice[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // The design's width, or wider where a language's check box caption needs it.
    setFixedWidth(std::max(ui::px(this, 5235), sizeHint().width()));
}

// Both answers end in accept, so the dialog's result does not tell them apart; the answer goes to
// the manager through applyReminderChoice. The tick is read before it is cleared, and cleared so
// that the next showing does not open ticked.
void frmVerifyReminder::choose(int index)
{
    if (m_services.verifyMgr) applyReminderChoice(*m_services.verifyMgr, index == 0, m_chkDontShowAgain->isChecked());
    m_chkDontShowAgain->setChecked(false);
    accept();
}

// QDialog sends Escape and the window's close button here; as nothing hides the window, both leave
// it open.
void frmVerifyReminder::reject()
{
    // Only Yes and No answer the reminder.
}

// The system must not be null; startAutomaticVerification checks it before calling. The pause
// comes last, so the screens repaint from cleared data.
void ClearVerificationData(const std::shared_ptr<zam::cSystem>& system, QWidget* form)
{
    verification::VerifySetupModel::clearResults(*system);
    if (form) form->hide();
    pumpMessagesFor(kRepaintPauseMs);
}

void IncludeAllInVerification(const std::shared_ptr<zam::cSystem>& system)
{
    if (system) verification::VerifySetupModel::includeAll(*system);
}

// A controller without a station list counts as having no stations.
static bool hasStations(const zam::cSystem& system)
{
    for (const auto& controller : *system.Controllers())
        if (controller->Stations() && controller->Stations()->count() > 0) return true;
    return false;
}

void startAutomaticVerification(AppServices& services)
{
    // The progress window lets events through between days: nothing the user can start re-enters.
    const BusyScope busy(*services.busy, QStringLiteral("verification"));
    if (!services.system || !hasStations(*services.system)) {
        services.boxes->msgBox(services.T(614), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                               QStringLiteral("Verification Error"));
        return;
    }
    IncludeAllInVerification(services.system);
    ClearVerificationData(services.system);
    // Today at midnight, taken from the clock's date itself (no trip through regional date text).
    const zam::DateTime today = services.clock ? services.clock->now() : zam::DateTime::now();
    const zam::DateTime start = MakeDateTime(today, 0, 0, 0);
    const int days = services.daysToVerify ? services.daysToVerify() : 0;
    ShowVerificationStatus(services, services.system, start, days);
}

// Needs services.verifyMgr, which RunVerificationIfDue checks first. The status goes from 0 to 1
// around the run, and reaches 1 also when the run ended early for want of stations.
void RunAutoVerification(AppServices& services)
{
    auto& mgr = *services.verifyMgr;
    mgr.setNeedToRunVer(false);
    mgr.setRunningAuto(true);
    mgr.setVerStatus(0);
    startAutomaticVerification(services);
    mgr.setVerStatus(1);
    if (services.window) services.window->showAppStatusText(QString());
}

void RunVerificationIfDue(AppServices& services, bool force)
{
    if (!services.verifyMgr) return;
    auto& mgr = *services.verifyMgr;
    const int verifyMode = services.verifyMode ? services.verifyMode() : 0;
    if (!verificationDue(mgr, verifyMode) && !force) return;
    if (!force) {
        frmVerifyReminder& reminder = dialogsOf(services).reminder();
        if (mgr.DisplayWarning() && !reminder.isVisible()) ui::runModal(services, reminder);
        // The manager's Abort mark, not the dialog's result, stops the run. It is taken back here,
        // or one refusal would also stop the next run that is due.
        if (mgr.Abort()) {
            mgr.setAbort(false);
            return;
        }
    }
    {
        ui::WaitCursor busy;
        if (services.window) services.window->setAppStatus(AppStatus::Verifying);
        RunAutoVerification(services);
        // RunAutoVerification cleared this mark before the run; clearing it again drops one set
        // while the run let events through.
        mgr.setNeedToRunVer(false);
        mgr.setControllerLostFocus(false);
    }
    const bool visible = services.window && services.window->isOnScreen();
    if (visible) services.window->setAppStatus(appStatusAfterVerification(mgr.TotalViolations() != 0));
}

} // namespace zamo
