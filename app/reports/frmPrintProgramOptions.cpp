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
QCheckBox* checkBox(QWidget* parent, const char* name, const QRect& geometry, const QString& designText)
{
    auto* box = new QCheckBox(designText, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

QComboBox* dropDown(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(geometry);
    return list;
}

void fill(QComboBox* list, const QStringList& entries, int selected)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(selected);
}
} // namespace

frmPrintProgramOptions::frmPrintProgramOptions(const PrintOptionsPorts& ports, QWidget* parent)
    : PrintOptionsDialog(ports, m_state, parent)
{
    setObjectName(QStringLiteral("frmPrintProgramOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::px(this, 4215), ui::px(this, 4455));
    fraInformation = new QGroupBox(this);
    fraInformation->setObjectName(QStringLiteral("fraInformation"));
    fraInformation->setGeometry(ui::pxRect(this, 120, 120, 3975, 1575));
    // 360 twips wider than the other dialogs, with the boxes nearer the frame's edge, so that the
    // longer wordings of other languages fit.
    chkDeviceConfiguration =
        checkBox(fraInformation, "chkDeviceConfiguration", ui::pxRect(this, 240, 360, 3675, 255), {});
    chkDevicePrograms = checkBox(fraInformation, "chkDevicePrograms", ui::pxRect(this, 240, 720, 3675, 255), {});
    // Its design text stays: no text number replaces it, and nothing reads the box.
    chkOffDates =
        checkBox(fraInformation, "chkOffDates", ui::pxRect(this, 240, 1080, 3675, 255), QStringLiteral("Off dates"));
    chkSystemOnly = checkBox(this, "chkSystemOnly", ui::pxRect(this, 240, 1800, 3735, 255), {});
    fraDevices = new QGroupBox(this);
    fraDevices->setObjectName(QStringLiteral("fraDevices"));
    fraDevices->setGeometry(ui::pxRect(this, 120, 2160, 3975, 1575));
    cmbLocationSelection = dropDown(fraDevices, "cmbLocationSelection", ui::pxRect(this, 480, 480, 3135, 315));
    cmbControllerSelection = dropDown(fraDevices, "cmbControllerSelection", ui::pxRect(this, 480, 960, 3135, 315));
    placeButtons(3960, 2280, 1815);
    m_state.setView(this);

    connect(chkDeviceConfiguration, &QCheckBox::toggled, this, [this](bool on) { m_state.setDeviceConfiguration(on); });
    connect(chkDevicePrograms, &QCheckBox::toggled, this, [this](bool on) { m_state.setDevicePrograms(on); });
    connect(chkOffDates, &QCheckBox::toggled, this, [this](bool on) { m_state.setOffDates(on); });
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
    chkSystemOnly->setText(T(329));
    fraDevices->setTitle(T(334));
    // The two lists share their frame's title: each says which it is.
    ui::nameAs(cmbLocationSelection, T(180));
    ui::nameAs(cmbControllerSelection, T(181));
}

void frmPrintProgramOptions::showChoices(const PrintProgramOptionsState& choices)
{
    const QSignalBlocker b1(chkDeviceConfiguration), b2(chkDevicePrograms), b3(chkOffDates), b4(chkSystemOnly);
    chkDeviceConfiguration->setChecked(choices.DeviceConfiguration());
    chkDevicePrograms->setChecked(choices.DevicePrograms());
    chkOffDates->setChecked(choices.OffDates());
    chkSystemOnly->setChecked(choices.SystemOnly());
    fill(cmbLocationSelection, choices.locations(), choices.SelectedLocation());
    fill(cmbControllerSelection, choices.controllers(), choices.SelectedController());
    fraDevices->setEnabled(choices.devicesEnabled());
    cmbLocationSelection->setEnabled(choices.listsEnabled());
    cmbControllerSelection->setEnabled(choices.listsEnabled());
}

} // namespace zamo
