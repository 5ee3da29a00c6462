/*
 * Builds the dialog's controls once in the constructor and fills them in activate(), which
 * showEvent() calls. A click on an option changes only m_pending; OK hands that whole record to
 * the settings keeper, and Cancel closes the dialog without applying it. m_activated ties this
 * together: activate() raises it, and OK and Cancel lower it so that the next showing loads the
 * captions and the current choices afresh.
 */
#include "frmSettings.h"

#include "frmPasswordSetting.h"

#include "core/TextProvider.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Modal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zamo {

namespace {
// How this window's procedures report a failure they caught.
constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;
} // namespace

// The controls get a parent as they are made, so Qt deletes them with the dialog. layOutFrames()
// must come last because it places the frames and buttons that the other four steps create.
frmSettings::frmSettings(const SettingsPorts& ports, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_ports(ports)
{
    setObjectName(QStringLiteral("frmSettings"));
    setModal(true);
    buildInterfaceFrame();
    buildUnitFrame();
    buildLanguageFrame();
    buildButtons();
    layOutFrames();
}

void frmSettings::buildInterfaceFrame()
{
    m_uiFrame = new QGroupBox(this);
    m_uiFrame->setObjectName(QStringLiteral("fraUISetting"));
    m_toolbarText = new QCheckBox(m_uiFrame);
    m_toolbarText->setObjectName(QStringLiteral("chkToolbarTextDisplay"));
    (new QVBoxLayout(m_uiFrame))->addWidget(m_toolbarText);
    // clicked comes from the user's clicks and not from setChecked(), so filling the box in
    // activate() does not write back to m_pending.
    connect(m_toolbarText, &QCheckBox::clicked, this, [this](bool ticked) { m_pending.toolbarText = ticked; });
}

void frmSettings::buildUnitFrame()
{
    // Radio buttons under one parent exclude each other, so the units and the languages each need
    // a frame of their own.
    m_unitFrame = new QGroupBox(this);
    m_unitFrame->setObjectName(QStringLiteral("fraWaterFlowSettings"));
    auto* unitLayout = new QVBoxLayout(m_unitFrame);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(m_unitFrame);
        b->setObjectName(QStringLiteral("optWaterFlowSettings%1").arg(i));
        m_unit[static_cast<size_t>(i)] = b;
        // The stored setting is not the button's place: flowSettingOf() turns the place into the
        // setting, and activate() turns it back with flowSettingNumber().
        connect(b, &QRadioButton::clicked, this, [this, i] { m_pending.waterFlowUnit = flowSettingOf(i); });
    }
    unitLayout->addWidget(m_unit[0]);
    unitLayout->addWidget(m_unit[1]);
    unitLayout->addWidget(m_unit[2]);
}

void frmSettings::buildLanguageFrame()
{
    m_languageFrame = new QGroupBox(this);
    m_languageFrame->setObjectName(QStringLiteral("fraLanguageSetting"));
    auto* languageLayout = new QVBoxLayout(m_languageFrame);
    // Each language named in its own words.
    const char* const names[] = {"English", "Français", "Italiano", "Deutsch", "Español"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(names[i]), m_languageFrame);
        b->setObjectName(QStringLiteral("optLanguage%1").arg(i));
        m_language[static_cast<size_t>(i)] = b;
        languageLayout->addWidget(b);
        // Here the button's place is the stored value: a click on Deutsch, the fourth button, sets
        // language to 3.
        connect(b, &QRadioButton::clicked, this, [this, i] { m_pending.language = i; });
    }
}

void frmSettings::buildButtons()
{
    m_password = new QPushButton(this);
    m_password->setObjectName(QStringLiteral("cmdPasswordSetting"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_password, &QPushButton::clicked, this, [this] {
        // What this window stores does not pass through m_pending, so a later Cancel of the
        // settings dialog does not take it back.
        frmPasswordSetting window({m_ports.texts, m_ports.boxes, m_ports.passwords, m_ports.settings}, this);
        m_ports.modal.run(window);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_activated = false;
        reject();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The dialog closes before the choices are applied, so a failure in applyChoices() is
        // reported with the dialog already gone.
        m_activated = false;
        accept();
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("cmdOK_Click of Form frmSettings"),
                    [this] { m_ports.settings.applyChoices(m_pending); });
    });
}

// The interface and unit frames above each other, the languages beside them, the buttons below.
void frmSettings::layOutFrames()
{
    auto* left = new QVBoxLayout;
    left->addWidget(m_uiFrame);
    left->addWidget(m_unitFrame);
    left->addStretch();
    auto* frames = new QHBoxLayout;
    frames->addLayout(left);
    frames->addWidget(m_languageFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_password);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(frames);
    all->addLayout(buttons);
    // Holds the dialog at its size hint: it follows the length of the captions set in activate()
    // and cannot be resized by hand.
    all->setSizeConstraint(QLayout::SetFixedSize);
}

void frmSettings::activate()
{
    // Show events also arrive when a minimized window is restored; the flag keeps clicks already
    // held in m_pending from being overwritten then.
    if (m_activated) return;
    m_activated = true;
    setWindowTitle(m_ports.texts.text(380));
    m_uiFrame->setTitle(m_ports.texts.text(372));
    m_toolbarText->setText(m_ports.texts.text(386));
    m_unitFrame->setTitle(m_ports.texts.text(368));
    // "(US)" in the option's own caption, one blank after the word: a label beside the button stood apart
    // by the layout's spacing and the button's margin ("Gallonen   (US)").
    m_unit[0]->setText(m_ports.texts.text(369) + QStringLiteral(" (US)"));
    // The units as the Hardware tab lists them, in the program's language.
    m_unit[1]->setText(m_ports.texts.text(371));
    // The text numbers do not follow the button order: place 1 takes 371 and place 2 takes 370.
    m_unit[2]->setText(m_ports.texts.text(370));
    m_languageFrame->setTitle(m_ports.texts.text(382));
    m_password->setText(m_ports.texts.text(239));
    m_ok->setText(m_ports.texts.text(104));
    m_cancel->setText(m_ports.texts.text(125));

    m_pending = SettingsChoices::current(m_ports.current);
    // A language outside 0 to 4 ticks no button here and stays in m_pending until the user picks
    // one. A unit outside 0 to 2 is treated the same way.
    if (m_pending.language >= 0 && m_pending.language < 5)
        m_language[static_cast<size_t>(m_pending.language)]->setChecked(true);
    if (const int unit = flowSettingNumber(m_pending.waterFlowUnit); unit >= 0 && unit < 3)
        m_unit[static_cast<size_t>(unit)]->setChecked(true);
    m_toolbarText->setChecked(m_pending.toolbarText);
    ui::tabEntersChosen(this);
}

void frmSettings::showEvent(QShowEvent* event)
{
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("Form_Activate of Form frmSettings"), [this] { activate(); });
    QDialog::showEvent(event);
}

} // namespace zamo
