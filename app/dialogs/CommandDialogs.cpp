/*
 * Asks the user one small thing at a time: on or off, a number, a program, a station, or whether
 * to synchronize now. The constructors build the widgets and connect the buttons; the caller
 * supplies what varies, shows the window and then reads the answer through a getter. In the first
 * four windows showEvent fills the button texts and puts the focus on OK, behind a mark that stops
 * a second show event from undoing a choice already made. Cancel, Escape and the window's close
 * button meet in reject, which records the outcome before the window hides.
 */
#include "CommandDialogs.h"

#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Twips.h"
#include "ui/ocxInputDevice.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zamo {

// ---- On or off -------------------------------------------------------------------------------------

frmOnOffDialog::frmOnOffDialog(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_texts(texts)
{
    setObjectName(QStringLiteral("frmOnOffDialog"));
    m_lblOnOffSelection = new QLabel(this);
    m_lblOnOffSelection->setObjectName(QStringLiteral("lblOnOffSelection"));
    m_opnOnSelection = new QRadioButton(this);
    m_opnOnSelection->setObjectName(QStringLiteral("opnOnSelection"));
    m_opnOffSelection = new QRadioButton(this);
    m_opnOffSelection->setObjectName(QStringLiteral("opnOffSelection"));
    m_lblDisclaimer = new QLabel(this);
    m_lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    m_lblDisclaimer->setWordWrap(true);
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdCancel = ui::dialogButton(this, "cmdCancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblOnOffSelection);
    layout->addWidget(m_opnOnSelection);
    layout->addWidget(m_opnOffSelection);
    layout->addWidget(m_lblDisclaimer);
    layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
    setMinimumWidth(330);

    connect(m_opnOnSelection, &QRadioButton::clicked, this, [this] { m_turnOn = true; });
    connect(m_opnOffSelection, &QRadioButton::clicked, this, [this] { m_turnOn = false; });
    // Releasing the mouse on an option moves the focus to OK.
    connect(m_opnOnSelection, &QRadioButton::released, m_cmdOK, qOverload<>(&QWidget::setFocus));
    connect(m_opnOffSelection, &QRadioButton::released, m_cmdOK, qOverload<>(&QWidget::setFocus));
    // Each showing starts with the cancel mark set and only OK clears it, so every other way out
    // reads as cancelled.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        m_cancel = false;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmOnOffDialog::reject);
}

// The title name is read here, so setTitleName must be called before the window is shown; a later
// call changes nothing until the next set-up.
void frmOnOffDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialised) return;
    m_initialised = true;
    m_unload = false;
    setWindowTitle(labelled(m_texts, m_titleName, m_texts.text(235)));
    m_lblOnOffSelection->setText(m_texts.text(906));
    m_lblDisclaimer->setText(m_texts.text(238));
    m_opnOnSelection->setText(m_texts.text(237));
    m_opnOffSelection->setText(m_texts.text(236));
    m_cmdOK->setText(m_texts.text(104));
    m_cmdCancel->setText(m_texts.text(125));
    m_opnOnSelection->setChecked(true);
    // Set by hand, because setChecked does not send clicked. Without this line an Off chosen last
    // time would remain in m_turnOn while the window shows On.
    m_turnOn = true;
    m_cmdOK->setDefault(true);
    m_cmdOK->setFocus();
    m_cancel = true;
    adjustSize(); // the wrapped disclaimer's height follows its text
}

void frmOnOffDialog::reject()
{
    // Cancel unloads this window; the cancel mark stays set.
    m_unload = true;
    QDialog::reject();
}

// OK and Cancel both hide the window, so this one place resets the mark for either; the program
// and station windows do it in their button paths instead.
void frmOnOffDialog::hideEvent(QHideEvent* event)
{
    // Leaving the window clears its set-up, so the next showing starts again at "Turn on".
    m_initialised = false;
    QDialog::hideEvent(event);
}

// ---- One number ------------------------------------------------------------------------------------

frmInputSetting::frmInputSetting(const TextProvider& texts, MessageBoxes& boxes, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_texts(texts), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmInputSetting"));
    m_lblInputMsg = new QLabel(this);
    m_lblInputMsg->setObjectName(QStringLiteral("lblInputMsg"));
    m_lblInputMsg->setWordWrap(true);
    // The value steps with the arrow keys and the spinner shown beside it while it has the focus.
    m_txtInputValue = new ocxInputDevice(this, "txtInputValue");
    // The field is at least 24 pixels high, even where 360 design units come out smaller.
    m_txtInputValue->setFixedSize(ui::px(this, 1200), std::max(ui::px(this, 360), 24));
    ui::nameFor(m_lblInputMsg, m_txtInputValue);
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdCancel = ui::dialogButton(this, "cmdCancel");
    // The window puts the focus on OK, so key presses go to that button and not to the value. The
    // filter lets eventFilter see them first.
    m_cmdOK->installEventFilter(this);

    auto* value = new QHBoxLayout;
    value->addStretch();
    value->addWidget(m_txtInputValue);
    value->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblInputMsg);
    layout->addLayout(value);
    layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
    setMinimumWidth(300);

    connect(m_txtInputValue, &ocxInputDevice::UpClick, this, [this] { stepValue(+1); });
    connect(m_txtInputValue, &ocxInputDevice::DownClick, this, [this] { stepValue(-1); });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmInputSetting::okClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmInputSetting::reject);
    ui::explainSteppers(m_txtInputValue, texts);
}

// m_box is told before the window ends, so the caller finds the cancelled state as soon as the
// modal run returns.
void frmInputSetting::reject()
{
    m_box.cancel();
    QDialog::reject();
}

// refusal gives a text only when the value cannot be taken. The early return then skips both ok
// and accept, so the value stays in the field to be changed. For an accepted value, m_box settles
// the answer before the window closes.
void frmInputSetting::okClicked()
{
    if (const auto refused = m_box.refusal(m_texts)) {
        m_boxes.msgBox(*refused, MessageBoxes::OkOnly, MessageBoxes::Exclamation, m_box.caption());
        return;
    }
    m_box.ok();
    accept();
}

// Copies the question from m_box into the widgets. The plain setters (default value, device name,
// model, limit) touch m_box only, so they belong before the Set...Box call: made after it, they
// would not refresh what the window shows.
void frmInputSetting::prepared()
{
    setWindowTitle(m_box.caption());
    m_lblInputMsg->setText(m_box.message());
    m_txtInputValue->setText(m_box.shownText());
}

// This and the next three methods choose the question in m_box and then refresh the widgets. One
// of them must run before each showing, since showEvent sets neither the title, the message nor
// the value.
void frmInputSetting::SetRainOffBox()
{
    m_box.setRainOffBox(m_texts);
    prepared();
}

void frmInputSetting::SetSeasonAdjustBox()
{
    m_box.setSeasonAdjustBox(m_texts);
    prepared();
}

void frmInputSetting::SetNumberStationsBox()
{
    m_box.setNumberStationsBox(m_texts);
    prepared();
}

void frmInputSetting::SetRunTimeBox()
{
    m_box.setRunTimeBox(m_texts);
    prepared();
}

// The number is kept in m_box, and the field is rewritten from it after each step. The spinner,
// the field's arrow keys and the arrow keys caught on OK all come through here, so they follow the
// same rules.
void frmInputSetting::stepValue(int direction)
{
    m_box.step(direction);
    m_txtInputValue->setText(m_box.shownText());
}

// The once-per-showing mark is m_box's own here, not a member of the window: initialised is asked
// first and activate is called at the end of the set-up.
void frmInputSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_box.initialised()) return;
    m_cmdOK->setText(m_texts.text(104));
    m_cmdCancel->setText(m_texts.text(125));
    m_cmdOK->setDefault(true);
    m_cmdOK->setFocus();
    m_box.activate();
    adjustSize();
}

// The arrow keys step the value also while the focus is on OK, where the window puts it.
bool frmInputSetting::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses count, not releases, so one stroke gives one step. A key held down repeats its
    // press and goes on stepping.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepValue(key == Qt::Key_Up ? +1 : -1);
            // True ends the key here; passed on, the button would use the arrow to move the focus
            // away from OK.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Program ---------------------------------------------------------------------------------------

frmProgramSel::frmProgramSel(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_texts(texts)
{
    setObjectName(QStringLiteral("frmProgramSel"));
    m_lblProgramMsg = new QLabel(this);
    m_lblProgramMsg->setObjectName(QStringLiteral("lblProgramMsg"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblProgramMsg);
    for (int i = 0; i < 4; ++i) {
        m_opnProgram[i] = new QRadioButton(this);
        m_opnProgram[i]->setObjectName(QStringLiteral("opnProgram%1").arg(i));
        layout->addWidget(m_opnProgram[i]);
    }
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdCancel = ui::dialogButton(this, "cmdCancel");
    layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
    setMinimumWidth(260);

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // Radio buttons with the same parent exclude each other, so at most one sets m_selected.
        // With the second option checked, i is 1 and the answer is 1.
        for (int i = 0; i < 4; ++i)
            if (m_opnProgram[i]->isChecked()) m_selected = i;
        m_initialised = false;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmProgramSel::reject);
}

// Minus one means no program, the same value showEvent sets before a choice. Clearing the mark
// lets the next showing set itself up afresh.
void frmProgramSel::reject()
{
    m_selected = -1;
    m_initialised = false;
    QDialog::reject();
}

void frmProgramSel::setMessage(const QString& text)
{
    m_lblProgramMsg->setText(text);
}

// The mark falls only in OK and reject. A show event in between therefore returns early and keeps
// the option the user has picked.
void frmProgramSel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialised) return;
    m_initialised = true;
    m_selected = -1;
    setWindowTitle(m_texts.text(359));
    m_cmdOK->setText(m_texts.text(104));
    m_cmdCancel->setText(m_texts.text(125));
    // All four are hidden first and then 0 to 2 are shown, so the fourth stays out of sight and
    // takes no room in the layout.
    for (auto* option : m_opnProgram) option->hide();
    // Three programs are offered whatever the model: D is never run from here.
    for (int i = 0; i < 3; ++i) {
        m_opnProgram[i]->setText(GlobalValues::GetProgramName(m_texts, i));
        m_opnProgram[i]->show();
    }
    // Checking the first option also unchecks whichever one was left from the previous showing.
    m_opnProgram[0]->setChecked(true);
    m_cmdOK->setDefault(true);
    m_cmdOK->setFocus();
}

// ---- Station ---------------------------------------------------------------------------------------

frmStationSel::frmStationSel(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_texts(texts)
{
    setObjectName(QStringLiteral("frmStationSel"));
    m_lblStationMsg = new QLabel(this);
    m_lblStationMsg->setObjectName(QStringLiteral("lblStationMsg"));
    m_lstStations = new QListWidget(this);
    m_lstStations->setObjectName(QStringLiteral("lstStations"));
    ui::nameFor(m_lblStationMsg, m_lstStations);
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdCancel = ui::dialogButton(this, "cmdCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblStationMsg);
    layout->addWidget(m_lstStations);
    layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
    setMinimumSize(300, 260);

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // The answer is the station number stored with the row, not the row's position, so the
        // lines may be listed in any order. With an empty list there is no current row and OK
        // gives -1, just as Cancel does; callers must test the number, not how the window closed.
        const QListWidgetItem* row = m_lstStations->currentItem();
        m_selected = row ? row->data(Qt::UserRole).toInt() : -1;
        m_initialised = false;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmStationSel::reject);
}

void frmStationSel::reject()
{
    m_selected = -1;
    m_initialised = false;
    QDialog::reject();
}

// The rows outlive a showing, so the caller clears and refills the list before showing the window
// again.
void frmStationSel::clearStations()
{
    m_lstStations->clear();
}

void frmStationSel::addStation(const QString& line, qint32 stationNumber)
{
    // Naming the list as parent appends the row and hands it to the list, which deletes it in
    // clear.
    auto* row = new QListWidgetItem(line, m_lstStations);
    row->setData(Qt::UserRole, stationNumber);
}

void frmStationSel::setMessage(const QString& text)
{
    m_lblStationMsg->setText(text);
}

void frmStationSel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialised) return;
    m_initialised = true;
    m_selected = -1;
    setWindowTitle(m_texts.text(396));
    m_cmdOK->setText(m_texts.text(104));
    m_cmdCancel->setText(m_texts.text(125));
    // The rows must be in place by now: the first one is made current here so that OK at once
    // gives a station. Rows added while the window is open would not be picked by this line.
    if (m_lstStations->count() > 0) m_lstStations->setCurrentRow(0);
    m_cmdOK->setDefault(true);
    m_cmdOK->setFocus();
}

// ---- Sensor question --------------------------------------------------------------------------------

frmSensorDialogBox::frmSensorDialogBox(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags(true))
{
    setObjectName(QStringLiteral("frmSensorDialogBox"));
    setWindowTitle(texts.text(1307));
    setWindowIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    auto* lblSensor = new QLabel(this);
    lblSensor->setObjectName(QStringLiteral("lblSensor"));
    lblSensor->setWordWrap(true);
    lblSensor->setText(texts.text(1308));
    auto* cmdYes = ui::dialogButton(this, "cmdYes");
    cmdYes->setText(texts.text(430));
    auto* cmdNo = ui::dialogButton(this, "cmdNo");
    cmdNo->setText(texts.text(1309));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSensor);
    layout->addLayout(ui::buttonRow({cmdYes, cmdNo}));
    setMinimumWidth(380);

    connect(cmdYes, &QPushButton::clicked, this, [this] {
        m_tag = QStringLiteral("1");
        accept();
    });
    connect(cmdNo, &QPushButton::clicked, this, &frmSensorDialogBox::reject);
}

// The No button, Escape and a close by the user all end here, so each of them answers "2".
void frmSensorDialogBox::reject()
{
    m_tag = QStringLiteral("2");
    QDialog::reject();
}

void frmSensorDialogBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    adjustSize(); // room for the whole wrapped message
}

// The mark must be set before close, which calls closeEvent at once; otherwise the event would be
// ignored as if the user had closed the window.
void frmSensorDialogBox::unload()
{
    m_unloading = true;
    close();
}

void frmSensorDialogBox::closeEvent(QCloseEvent* event)
{
    if (m_unloading) {
        // On a window still visible, QDialog's own handler calls reject, so the tag becomes "2" on
        // this path too. The close then goes through because the window is hidden.
        QDialog::closeEvent(event);
        return;
    }
    // Closed by the user: counts as "later", and the window stays loaded.
    event->ignore();
    reject();
}

} // namespace zamo
