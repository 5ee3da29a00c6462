/*
 * Lets the user set a new administrator password, or tick a box that bypasses it, and saves the
 * choice. activate() fills the window from the texts and the password manager; onOK() has store()
 * put the entries into the manager and then saves the settings. Since the manager changes before
 * the save, onOK() keeps the old values and puts them back if the save fails. m_activated marks a
 * window already filled: activate() sets it, Cancel and a successful OK clear it.
 */
#include "frmPasswordSetting.h"

#include <algorithm>

#include "core/Labels.h"
#include "core/PasswordMgr.h"
#include "core/SettingsMgr.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/Guard.h"
#include "ui/PlacedControl.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zamo {

namespace {
// How this window's procedures report a failure they caught.
constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;
} // namespace

namespace {

QLineEdit* passwordEntry(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    // The login window's entry takes its limit from the same constant, so a password as long as
    // this field allows can also be typed there.
    e->setMaxLength(PasswordMgr::kMaxLength);
    return e;
}
} // namespace

frmPasswordSetting::frmPasswordSetting(PasswordSettingPorts ports, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_ports(ports)
{
    setObjectName(QStringLiteral("frmPasswordSetting"));
    setModal(true);
    setFixedSize(ui::px(this, 4335), ui::px(this, 3180));

    m_instructions = ui::placed<QLabel>(this, this, "lblPwdInstructions", 120, 90, 4095, 780);
    m_instructions->setWordWrap(true);
    m_inputLabel = ui::placed<QLabel>(this, this, "lblPwdInput", 120, 930, 2640, 315);
    m_input = passwordEntry(this, "txtPwdInput");
    m_input->setGeometry(ui::px(this, 2760), ui::px(this, 930), ui::px(this, 1455), ui::px(this, 315));
    m_verificationLabel = ui::placed<QLabel>(this, this, "lblPwdVerification", 120, 1380, 2640, 315);
    m_verification = passwordEntry(this, "txtPwdVerification");
    m_verification->setGeometry(ui::px(this, 2760), ui::px(this, 1380), ui::px(this, 1455), ui::px(this, 315));
    ui::nameFor(m_inputLabel, m_input);
    ui::nameFor(m_verificationLabel, m_verification);
    m_bypass = ui::placed<QCheckBox>(this, this, "chkBypassPW", 120, 1890, 4095, 315);
    m_ok = ui::placed<QPushButton>(this, this, "cmdOK", 1560, 2520, 1215, 435);
    m_ok->setDefault(true);
    m_cancel = ui::placed<QPushButton>(this, this, "cmdCancel", 3000, 2520, 1215, 435);

    connect(m_bypass, &QCheckBox::toggled, this, &frmPasswordSetting::onBypassToggled);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("cmdOK_Click of Form frmPasswordSetting"),
                    [this] { onOK(); });
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Cancel skips store(), so the manager is left alone; the typed entries stay in the fields
        // until activate() next clears them.
        m_activated = false;
        reject();
    });
}

void frmPasswordSetting::activate()
{
    // A further show event while the flag is set leaves the typed entries and the tick as they
    // are.
    if (m_activated) return;
    m_activated = true;
    setWindowTitle(m_ports.texts.text(907));
    m_ok->setText(m_ports.texts.text(104));
    m_cancel->setText(m_ports.texts.text(125));
    m_instructions->setText(m_ports.texts.text(908));
    m_inputLabel->setText(colonLabel(m_ports.texts, m_ports.texts.text(909)));
    m_verificationLabel->setText(colonLabel(m_ports.texts, m_ports.texts.text(910)));
    m_bypass->setText(m_ports.texts.text(911));
    // Has to follow the setting of the two prompts, whose texts it measures.
    fitPromptColumn();
    {
        // Without the blocker a change of the tick would run onBypassToggled(), which can move the
        // focus. With it, the entries must be enabled or disabled explicitly below.
        const QSignalBlocker block(m_bypass);
        m_bypass->setChecked(m_ports.passwords.IsPasswordBypassed());
    }
    m_input->setEnabled(!m_bypass->isChecked());
    m_verification->setEnabled(!m_bypass->isChecked());
    m_input->clear();
    m_verification->clear();
    if (m_input->isEnabled()) m_input->setFocus();
}

void frmPasswordSetting::fitPromptColumn()
{
    // A language whose prompts are longer than the design's column ("Confirmez le nouveau mot de
    // passe"): the column, everything right of it and the window grow by what is missing.
    const int needed = std::max(m_inputLabel->fontMetrics().horizontalAdvance(m_inputLabel->text()),
                                m_verificationLabel->fontMetrics().horizontalAdvance(m_verificationLabel->text())) +
                       ui::px(this, 60);
    // With the column at 2640 design units, a prompt of 2900 plus the margin of 60 needs 2960:
    // extra is 320, the entries move from 2760 to 3080 and the window widens from 4335 to 4655. A
    // second call with the same texts finds the column wide enough and changes nothing; it does
    // not shrink back for shorter ones.
    const int extra = needed - m_inputLabel->width();
    if (extra <= 0) return;
    for (QWidget* w : {static_cast<QWidget*>(m_inputLabel), static_cast<QWidget*>(m_verificationLabel),
                       static_cast<QWidget*>(m_instructions), static_cast<QWidget*>(m_bypass)})
        w->resize(w->width() + extra, w->height());
    for (QWidget* w : {static_cast<QWidget*>(m_input), static_cast<QWidget*>(m_verification),
                       static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel)})
        w->move(w->x() + extra, w->y());
    setFixedSize(width() + extra, height());
}

void frmPasswordSetting::showEvent(QShowEvent* event)
{
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("Form_Activate of Form frmPasswordSetting"),
                [this] { activate(); });
    QDialog::showEvent(event);
}

void frmPasswordSetting::onBypassToggled(bool ticked)
{
    m_input->setEnabled(!ticked);
    m_verification->setEnabled(!ticked);
    if (!ticked) m_input->setFocus();
}

bool frmPasswordSetting::store()
{
    PasswordMgr& p = m_ports.passwords;
    // With the tick set, the two entries are neither checked nor stored.
    if (m_bypass->isChecked()) {
        p.setBypassOn(true);
        return true;
    }
    // The login window converts its entry to upper case in the same way; the two must stay alike,
    // or a password stored here might not match there.
    const QString password = m_input->text().toUpper();
    const QString repeated = m_verification->text().toUpper();
    if (!p.ValidatePassword(m_ports.texts, m_ports.boxes, password)) {
        m_input->setFocus();
        return false;
    }
    if (!p.ValidatePassword(m_ports.texts, m_ports.boxes, repeated)) {
        m_verification->setFocus();
        return false;
    }
    if (!p.SetPassword(m_ports.texts, m_ports.boxes, password, repeated, PasswordMgr::PasswordKind::Administrator)) {
        m_input->setFocus();
        return false;
    }
    // Turned off last, so that a refused password does not end the bypass.
    p.setBypassOn(false);
    return true;
}

void frmPasswordSetting::onOK()
{
    PasswordMgr& p = m_ports.passwords;
    // Both values are copied before store() runs, because it changes them in the manager.
    const QString adminBefore = p.AdminPassword();
    const QString bypassBefore = p.PasswordBypass();
    // A refusal leaves the window open, with the focus on the entry that store() chose.
    if (!store()) return;
    if (!m_ports.settings.saveSettings()) {
        // Not stored: the settings keep the old values, and so does the running program.
        p.setAdminPassword(adminBefore);
        p.setPasswordBypass(bypassBefore);
        return;
    }
    m_activated = false;
    accept();
    // The window object can be shown again, so the typed passwords are not left in its fields.
    m_input->clear();
    m_verification->clear();
}

} // namespace zamo
