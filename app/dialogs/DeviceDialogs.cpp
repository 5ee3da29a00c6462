/*
 * Asks which device to add or delete, how many stations to add or remove, and which controller
 * model to create with how many stations. The launchers at the end make a dialog for one question,
 * prepare it, run it modally and read its answer before it is destroyed. The OK handlers store the
 * answer before accepting; the rejected signal stores the cancel value instead, -1 for a device
 * and 0 for a station count. Callers therefore learn of a cancel from the returned value alone.
 */
#include "DeviceDialogs.h"
#include "core/ControllerModels.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Modal.h"
#include "ui/Twips.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/ModelShape.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zamo {

// ---- frmProgEdit ----------------------------------------------------------------------------------

frmProgEdit::frmProgEdit(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_texts(texts)
{
    setObjectName(QStringLiteral("frmProgEdit"));
    setModal(true);
    m_lblEditMessage = new QLabel(this);
    m_lblEditMessage->setObjectName(QStringLiteral("lblEditMessage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblEditMessage);
    // The order matters: row i gives the answer i + 1, which showDeviceBox casts straight to
    // DeviceChoice. Moving a caption without its enum value would pick the wrong device.
    const int captions[3] = {textNo(180), textNo(181), textNo(142)};
    for (int i = 0; i < 3; ++i) {
        m_opnDevice[i] = new QRadioButton(texts.text(captions[i]), this);
        m_opnDevice[i]->setObjectName(QStringLiteral("opnDevice%1").arg(i));
        auto* row = new QHBoxLayout;
        row->addSpacing(ui::px(this, 360));
        row->addWidget(m_opnDevice[i]);
        layout->addLayout(row);
    }
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdOK->setText(texts.text(104));
    m_cmdCancel = ui::dialogButton(this, "cmdCancel");
    m_cmdCancel->setText(texts.text(125));
    layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
    // The rows are read before accept, because accept hides the window and isVisible would then be
    // false for each of them. With the second row checked, i is 1 and the answer is 2.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < 3; ++i)
            if (m_opnDevice[i]->isVisible() && m_opnDevice[i]->isChecked()) m_selected = i + 1;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // QDialog sends rejected for Cancel, Escape and the close button alike, so an earlier answer
    // cannot survive any of these.
    connect(this, &QDialog::rejected, this, [this] { m_selected = -1; });
}

// Shows the first rows of the three and checks the last one shown. For 2, options 0 and 1 are
// visible and option 1 is checked, so OK at once gives 2. The clamp keeps rows - 1 inside the
// array: 0 is treated as 1, and 5 as 3.
void frmProgEdit::setRows(int rows)
{
    m_selected = -1;
    rows = std::clamp(rows, 1, 3);
    for (int i = 0; i < 3; ++i) m_opnDevice[i]->setVisible(i < rows);
    m_opnDevice[rows - 1]->setChecked(true);
    // Enter is OK, as in every window: the focus starts on it (a focused button takes Enter).
    m_cmdOK->setDefault(true);
    m_cmdOK->setFocus();
    adjustSize();
}

// The constructor leaves the title and the message empty, so this or SetDeleteBox must run before
// the window is shown.
void frmProgEdit::SetAddBox(int rows)
{
    setWindowTitle(m_texts.text(356));
    m_lblEditMessage->setText(m_texts.text(355));
    setRows(rows);
}

void frmProgEdit::SetDeleteBox(int rows)
{
    setWindowTitle(m_texts.text(357));
    m_lblEditMessage->setText(m_texts.text(358));
    setRows(rows);
}

// ---- frmStationEdit -------------------------------------------------------------------------------

frmStationEdit::frmStationEdit(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_texts(texts)
{
    setObjectName(QStringLiteral("frmStationEdit"));
    setWindowTitle(texts.text(396));
    m_lblInstructions = new QLabel(this);
    m_lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    m_lblInstructions->setWordWrap(true);
    m_lblInstructions->setMinimumWidth(ui::px(this, 3600));
    m_cmbNumStations = new QComboBox(this);
    m_cmbNumStations->setObjectName(QStringLiteral("cmbNumStations"));
    ui::nameFor(m_lblInstructions, m_cmbNumStations);
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdOK->setText(texts.text(104));
    m_cmdOK->setDefault(true);
    m_cmdCancel = ui::dialogButton(this, "cmdCancel");
    m_cmdCancel->setText(texts.text(125));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblInstructions);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_cmbNumStations);
    row->addStretch();
    layout->addLayout(row);
    layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
    // For eDaxController no list is offered and the answer is always one module's size. Otherwise
    // the list counts only while it is visible with a row chosen; if not, m_result keeps the 0
    // from prepare, and OK then reads like Cancel. As visibility is tested, this must come before
    // accept.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        if (m_model == zam::eDaxController)
            m_result = zam::modelShapeOf(m_model).moduleSize; // one module: 6 and 9 stations
        else if (m_cmbNumStations->isVisible() && m_cmbNumStations->currentIndex() >= 0)
            m_result = m_cmbNumStations->currentData().toInt();
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { m_result = 0; });
}

// Must run before the window is shown: it stores the model the OK handler goes by and drops the
// previous answer and list.
void frmStationEdit::prepare(bool remove, zam::EnumControllerType model, int count)
{
    m_model = model;
    m_result = 0;
    m_cmbNumStations->clear();
    if (model == zam::eDaxController) {
        m_lblInstructions->setText(remove ? m_texts.text(397) : m_texts.text(1090));
        m_cmbNumStations->hide();
    } else {
        m_lblInstructions->setText(remove ? m_texts.text(398) : m_texts.text(945));
        const auto offered = remove ? zam::stationsToRemove(model, count) : zam::stationsToAdd(model, count);
        // The number goes in twice, as the text shown and as the data OK reads back, so the answer
        // does not depend on parsing the text.
        for (const qint32 n : offered) m_cmbNumStations->addItem(QString::number(n), n);
        // When the model has nothing to add or remove at this count, the list is hidden and only
        // the instruction remains.
        m_cmbNumStations->setVisible(!offered.empty());
        m_cmbNumStations->setCurrentIndex(offered.empty() ? -1 : 0);
    }
    m_cmdOK->setFocus();
    adjustSize();
}

// ---- frmControllerEdit ----------------------------------------------------------------------------

frmControllerEdit::frmControllerEdit(const TextProvider& texts, QWidget* owner) : QDialog(owner, ui::fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmControllerEdit"));
    setWindowTitle(texts.text(130));
    auto* instructions = new QLabel(texts.text(127), this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    m_cmbControllerType = new QComboBox(this);
    m_cmbControllerType->setObjectName(QStringLiteral("cmbControllerType"));
    // The rows carry no data of their own: chosenModel turns the row's position back into a model
    // through modelAtListIndex, so that mapping has to follow the order of kListedModels.
    for (const zam::EnumControllerType model : kListedModels)
        m_cmbControllerType->addItem(GlobalValues::GetControllerTypeName(model));
    m_cmbControllerType->setCurrentIndex(modelListIndex(zam::eVoskController));
    // Stepped, never typed: the arrow keys and the spinner.
    m_txtNumberOfStations = new ocxInputDevice(this, "txtNumberOfStations");
    m_txtNumberOfStations->setFixedWidth(ui::px(this, 1200));
    // Set by hand to match the model chosen above, because setCurrentIndex does not send
    // activated, the signal that otherwise resets the count.
    m_txtNumberOfStations->setText(QString::number(zam::modelShapeOf(zam::eVoskController).fewestStations));
    ui::explainSteppers(m_txtNumberOfStations, texts);
    auto* typeLabel = new QLabel(texts.text(129), this);
    typeLabel->setObjectName(QStringLiteral("lblControllerType"));
    auto* countLabel = new QLabel(texts.text(128), this);
    countLabel->setObjectName(QStringLiteral("lblNumberOfStations"));
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdOK->setText(texts.text(104));
    m_cmdOK->setDefault(true);
    m_cmdCancel = ui::dialogButton(this, "cmdCancel");
    m_cmdCancel->setText(texts.text(125));

    auto* form = new QFormLayout;
    form->addRow(typeLabel, m_cmbControllerType);
    form->addRow(countLabel, m_txtNumberOfStations);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
    m_cmdOK->setFocus();

    // A model chosen starts at its fewest stations.
    connect(m_cmbControllerType, &QComboBox::activated, this, [this] {
        // activated comes also when the user picks the same model again, so a count already
        // stepped up returns to the fewest then too.
        m_txtNumberOfStations->setText(QString::number(zam::modelShapeOf(chosenModel()).fewestStations));
    });
    connect(m_txtNumberOfStations, &ocxInputDevice::UpClick, this, [this] { StepStationCount(+1); });
    connect(m_txtNumberOfStations, &ocxInputDevice::DownClick, this, [this] { StepStationCount(-1); });
    // Model and count are taken together, only on OK. A cancel sets the count to 0 and leaves
    // m_model alone, so the count is what tells whether there is an answer.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        m_count = m_txtNumberOfStations->text().toInt();
        m_model = chosenModel();
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { m_count = 0; });
}

zam::EnumControllerType frmControllerEdit::chosenModel() const
{
    return modelAtListIndex(m_cmbControllerType->currentIndex());
}

// The field's text is the only place the running count is kept: it is read, stepped under the
// rules of the model now chosen, and written back.
void frmControllerEdit::StepStationCount(int direction)
{
    const qint32 shown = m_txtNumberOfStations->text().toInt();
    m_txtNumberOfStations->setText(QString::number(zam::steppedStationCount(chosenModel(), shown, direction)));
}

// ---- launchers ------------------------------------------------------------------------------------

namespace {
// The value of rows is used as the number of options to show. A negative answer becomes Cancelled;
// otherwise the row's number is the DeviceChoice value itself, so 2 is cast to the choice numbered
// 2.
DeviceChoice showDeviceBox(const DeviceDialogPorts& ports, DeviceRows rows, bool add)
{
    frmProgEdit dialog(ports.texts, ports.owner.owner());
    const int iDevice = static_cast<int>(rows);
    add ? dialog.SetAddBox(iDevice) : dialog.SetDeleteBox(iDevice);
    ports.modal.run(dialog);
    const int selected = dialog.iSelectedDevice();
    return selected < 0 ? DeviceChoice::Cancelled : static_cast<DeviceChoice>(selected);
}

// Returns 0 both for a cancel and for an OK with nothing to choose, so 0 means that the stations
// stay as they are.
int showStationBox(const DeviceDialogPorts& ports, bool remove, zam::EnumControllerType model, int count)
{
    frmStationEdit dialog(ports.texts, ports.owner.owner());
    dialog.prepare(remove, model, count);
    ports.modal.run(dialog);
    return dialog.iNumStations();
}
} // namespace

DeviceChoice ShowAddDeviceDialog(const DeviceDialogPorts& ports, DeviceRows rows)
{
    return showDeviceBox(ports, rows, true);
}

DeviceChoice ShowDeleteDeviceDialog(const DeviceDialogPorts& ports, DeviceRows rows)
{
    return showDeviceBox(ports, rows, false);
}

// The flag here means remove, while the one showDeviceBox takes means add, so the add launchers
// pass false here and true there.
int ShowAddStationsDialog(const DeviceDialogPorts& ports, zam::EnumControllerType model, int count)
{
    return showStationBox(ports, false, model, count);
}

int ShowRemoveStationsDialog(const DeviceDialogPorts& ports, zam::EnumControllerType model, int count)
{
    return showStationBox(ports, true, model, count);
}

// Test the second value first: at 0 the dialog was cancelled and the model beside it is no choice
// of the user's.
std::pair<zam::EnumControllerType, int> ShowControllerEditDialog(const DeviceDialogPorts& ports)
{
    frmControllerEdit dialog(ports.texts, ports.owner.owner());
    ports.modal.run(dialog);
    return {dialog.eContType(), dialog.iNumStations()};
}

} // namespace zamo
