/*
 * Lays out the dialog at fixed places and ties its controls to m_state in both directions. A
 * user's change goes from the control's signal to a setter of m_state; showChoices carries the
 * state back with the signals blocked, so showing a choice does not set it again. The controls
 * must exist before showChoices or applyTexts runs.
 */
#include "frmPrintProgramOptions.h"

#include "ui/AccessibleNames.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace zamo {

namespace {
void fill(QComboBox* list, const QStringList& entries, int selected)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    // Adding to an emptied list makes Qt choose its first entry, so the wanted index is set last;
    // -1 leaves nothing chosen.
    list->setCurrentIndex(selected);
}
} // namespace

// The base is constructed before m_state, so its constructor may keep a reference to it but not
// read it.
frmPrintProgramOptions::frmPrintProgramOptions(const PrintOptionsPorts& ports, QWidget* parent)
    : PrintOptionsDialog(ports, m_state, parent)
{
    setObjectName(QStringLiteral("frmPrintProgramOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The frames start at 120 and are 3975 wide, so they end at 4095 and leave the same 120 on the
    // right of 4215.
    setFixedSize(ui::px(this, 4215), ui::px(this, 4455));
    fraInformation = place<QGroupBox>(this, "fraInformation", 120, 120, 3975, 1575);
    // 360 twips wider than the other dialogs, with the boxes nearer the frame's edge, so that the
    // longer wordings of other languages fit.
    chkDeviceConfiguration = place<QCheckBox>(fraInformation, "chkDeviceConfiguration", 240, 360, 3675, 255);
    chkDevicePrograms = place<QCheckBox>(fraInformation, "chkDevicePrograms", 240, 720, 3675, 255);
    // Nothing reads the box; it shows in the program's language as the others do.
    chkOffDates = place<QCheckBox>(fraInformation, "chkOffDates", 240, 1080, 3675, 255);
    chkSystemOnly = place<QCheckBox>(this, "chkSystemOnly", 240, 1800, 3735, 255);
    fraDevices = place<QGroupBox>(this, "fraDevices", 120, 2160, 3975, 1575);
    cmbLocationSelection = place<QComboBox>(fraDevices, "cmbLocationSelection", 480, 480, 3135, 315);
    cmbControllerSelection = place<QComboBox>(fraDevices, "cmbControllerSelection", 480, 960, 3135, 315);
    placeButtons(3960, 2280, 1815);
    m_state.setView(this);

    connect(chkDeviceConfiguration, &QCheckBox::toggled, this, [this](bool on) { m_state.setDeviceConfiguration(on); });
    connect(chkDevicePrograms, &QCheckBox::toggled, this, [this](bool on) { m_state.setDevicePrograms(on); });
    connect(chkOffDates, &QCheckBox::toggled, this, [this](bool on) { m_state.setOffDates(on); });
    // clicked does not follow setChecked, unlike the toggled of the three boxes above.
    connect(chkSystemOnly, &QCheckBox::clicked, this, [this](bool on) { m_state.setSystemOnly(on); });
    connect(cmbLocationSelection, &QComboBox::activated, this,
            [this](int index) { m_state.setSelectedLocation(index); });
    connect(cmbControllerSelection, &QComboBox::activated, this,
            [this](int index) { m_state.setSelectedController(index); });
}

void frmPrintProgramOptions::applyTexts()
{
    setWindowTitle(T(284));
    fraInformation->setTitle(T(285));
    chkDeviceConfiguration->setText(T(331));
    chkDevicePrograms->setText(T(332));
    chkOffDates->setText(T(2265));
    chkSystemOnly->setText(T(329));
    fraDevices->setTitle(T(334));
    // The two lists share their frame's title: each says which it is.
    ui::nameAs(cmbLocationSelection, T(180));
    ui::nameAs(cmbControllerSelection, T(181));
}

void frmPrintProgramOptions::showChoices(const PrintProgramOptionsState& choices)
{
    // Held to the end of the function: without them setChecked(true) on a clear box would emit
    // toggled and call the setter of m_state in the middle of showing.
    const QSignalBlocker b1(chkDeviceConfiguration), b2(chkDevicePrograms), b3(chkOffDates), b4(chkSystemOnly);
    chkDeviceConfiguration->setChecked(choices.DeviceConfiguration());
    chkDevicePrograms->setChecked(choices.DevicePrograms());
    chkOffDates->setChecked(choices.OffDates());
    chkSystemOnly->setChecked(choices.SystemOnly());
    fill(cmbLocationSelection, choices.locations(), choices.SelectedLocation());
    fill(cmbControllerSelection, choices.controllers(), choices.SelectedController());
    // A disabled frame disables the lists inside it whatever their own setting, so they can be
    // used only when devicesEnabled and listsEnabled are both true.
    fraDevices->setEnabled(choices.devicesEnabled());
    cmbLocationSelection->setEnabled(choices.listsEnabled());
    cmbControllerSelection->setEnabled(choices.listsEnabled());
}

} // namespace zamo
