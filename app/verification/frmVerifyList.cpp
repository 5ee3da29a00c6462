/*
 * Carries the set-up dialog of a verification from building its controls to the values a caller
 * reads afterwards. ShowVerifyForm rebuilds the model from the system and copies its nodes into
 * the tree before showing anything. Ticks and day steps go to the model first, and the controls
 * are then set from what the model holds; the start is kept in the two pickers alone. OK takes in
 * what is being typed, wipes the old results, clears the cancelled flag and closes, so that flag,
 * the start and the days are to be read after ShowVerifyForm returns.
 */
#include "frmVerifyList.h"

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "dialogs/ProgressWindow.h"
#include "overview/CheckTree.h"
#include "ui/AccessibleNames.h"
#include "ui/DatePicker.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cSystem.h"
#include "zamcore/modThing.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <utility>

namespace zamo {

namespace {
// How long OK lets the window system repaint before the run starts.
constexpr int kRepaintPauseMs = 250;
constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;
} // namespace

// The values at the end can only be set after buildControls, since the control pointers are null
// until then. The pause starts out as pumpMessagesFor and stays so unless setWait replaces it.
frmVerifyList::frmVerifyList(const VerifyListPorts& ports, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags(true)), m_ports(ports), m_wait(&pumpMessagesFor)
{
    setObjectName(QStringLiteral("frmVerifyList"));
    setWindowTitle(ports.texts.text(946));
    buildControls();
    ui::explainSteppers(this, ports.texts);
    // A fresh dialog: today at 00:00:00, one day, not confirmed.
    const zam::DateTime today = ports.clock ? ports.clock->now() : zam::DateTime::now();
    m_dtStartDate->setDate(QDate(today.year(), today.month(), today.day()));
    m_dtStartTime->setTime(QTime(0, 0, 0));
    m_txtNumberDays->setText(QString::number(m_model.days()));
}

// Qt takes the order of creation as the tab order: tree, date, time, days, OK, Cancel. The layout
// comes last because it places and names the controls of all three groups.
void frmVerifyList::buildControls()
{
    buildTree();
    buildStart();
    buildButtons();
    layOutControls();
}

void frmVerifyList::buildTree()
{
    m_tvwVerifyItems = new CheckTree(this);
    m_tvwVerifyItems->setObjectName(QStringLiteral("tvwVerifyItems"));
    m_tvwVerifyItems->setMinimumSize(ui::px(this, 3600), ui::px(this, 2400));
    // One tick can change other nodes too: userTick returns the keys to refresh, and each is set
    // from the model's state rather than from the tick that came in, so tree and model agree.
    connect(m_tvwVerifyItems, &CheckTree::nodeChecked, this, [this](const QString& key, bool ticked) {
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("tvwVerifyItems_NodeCheck of Form frmVerifyList"), [&] {
            for (const QString& changed : m_model.userTick(key, ticked))
                m_tvwVerifyItems->setChecked(changed, m_model.isTicked(changed));
        });
    });
}

void frmVerifyList::buildStart()
{
    m_dtStartDate = new QDateEdit(this);
    m_dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    ui::regionalDatePicker(m_dtStartDate);
    // A day or a time that does not exist is refused with a box, never taken as another one.
    ui::refuseImpossible(m_dtStartDate, m_ports.boxes, m_ports.texts, DateRole::Start);
    m_dtStartTime = new QTimeEdit(this);
    ui::refuseImpossible(m_dtStartTime, m_ports.boxes, m_ports.texts);
    m_dtStartTime->setObjectName(QStringLiteral("dtStartTime"));
    // The start as every window writes a start time: hours and minutes in the program's time format.
    m_dtStartTime->setDisplayFormat(zam::Regional::startTimePattern(zam::gShortTimeFormat()));
    m_txtNumberDays = new ocxInputDevice(this, "txtNumberDays");
    m_txtNumberDays->setFixedWidth(ui::px(this, 1000));
    connect(m_txtNumberDays, &ocxInputDevice::UpClick, this, [this] { step(1); });
    connect(m_txtNumberDays, &ocxInputDevice::DownClick, this, [this] { step(-1); });
}

void frmVerifyList::buildButtons()
{
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdOK->setText(m_ports.texts.text(104));
    m_cmdOK->setDefault(true);
    m_cmdCancel = ui::dialogButton(this, "cmdCancel");
    m_cmdCancel->setText(m_ports.texts.text(125));
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { onOk(); });
    // The flag is set here because an earlier OK on the same dialog leaves it false.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        reject();
    });
}

void frmVerifyList::layOutControls()
{
    // The index only ends the object name, while the second number picks the words: label(0, 190)
    // gives lblLabel0 showing text 190.
    auto label = [this](int index, int text) {
        auto* l = new QLabel(m_ports.texts.text(text), this);
        l->setObjectName(QStringLiteral("lblLabel%1").arg(index));
        return l;
    };
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(m_dtStartDate);
    pickers->addWidget(m_dtStartTime);
    pickers->addStretch();
    auto* days = new QHBoxLayout;
    days->addWidget(m_txtNumberDays);
    days->addStretch();
    auto* layout = new QVBoxLayout(this);
    QLabel* items = label(0, 190);
    QLabel* start = label(1, 189);
    QLabel* daysLabel = label(2, 191);
    ui::nameFor(items, m_tvwVerifyItems);
    ui::nameFor(start, m_dtStartDate);
    ui::nameFor(daysLabel, m_txtNumberDays);
    // The date and the time share the start's label: each says which of the two it is.
    ui::nameAs(m_dtStartDate, m_ports.texts.text(1652));
    ui::nameAs(m_dtStartTime, m_ports.texts.text(1651));
    layout->addWidget(items);
    layout->addWidget(m_tvwVerifyItems, 1);
    layout->addWidget(start);
    layout->addLayout(pickers);
    layout->addWidget(daysLabel);
    layout->addLayout(days);
    layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
}

void frmVerifyList::fillTree()
{
    std::vector<CheckTree::Node> nodes;
    nodes.reserve(m_model.nodes().size());
    for (const auto& node : m_model.nodes()) nodes.push_back({node.key, node.text, node.ticked, node.parent});
    m_tvwVerifyItems->setNodes(std::move(nodes));
}

// A null system keeps the one given before; with none at all the dialog still opens, its tree
// unfilled. The model is built before the check for an automatic run, so such a run has its nodes
// too, but it returns with the cancelled flag untouched.
void frmVerifyList::ShowVerifyForm(const std::shared_ptr<zam::cSystem>& sys)
{
    if (sys) m_system = sys;
    if (m_system) {
        m_model.build(*m_system);
        fillTree();
    }
    const bool automatic = m_ports.verifyMgr && m_ports.verifyMgr->RunningAuto();
    if (automatic) return;
    m_ports.modal.run(*this);
}

// Put together from the pickers at each call and stored nowhere, so it also follows a change made
// after OK.
zam::DateTime frmVerifyList::StartDate() const
{
    return verification::VerifySetupModel::startOf(m_dtStartDate->date(), m_dtStartTime->time());
}

// Only the sign of the direction counts; how far the days move is the model's affair. The field is
// rewritten from the model afterwards, so it shows the model's count even where a step changed
// nothing.
void frmVerifyList::step(int direction)
{
    if (direction > 0)
        m_model.up();
    else
        m_model.down();
    m_txtNumberDays->setText(QString::number(m_model.days()));
}

void frmVerifyList::onOk()
{
    // What is still being typed is read first; a refused day or time keeps the dialog and the results.
    if (!ui::takeTyped(m_dtStartDate) || !ui::takeTyped(m_dtStartTime)) return;
    // The hourglass lasts as long as the clearing and the pause; the run shows its own.
    ui::WaitCursor wait;
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("cmdOK_Click of Form frmVerifyList"), [&] {
        // The wipe comes first: if it throws, the flag and accept are not reached, and the dialog
        // stays open with its old answer.
        if (m_system) verification::VerifySetupModel::clearResults(*m_system);
        m_cancelled = false;
        accept();
        // The pause has to follow accept, which hides the dialog: only then is there an uncovered
        // area to repaint. An empty function means no pause.
        if (m_wait) m_wait(kRepaintPauseMs);
    });
}

} // namespace zamo
