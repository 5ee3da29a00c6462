#include "frmLogin.h"

#include "core/Labels.h"
#include "core/PasswordMgr.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/PlacedControl.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace zamo {

namespace {
// How this window's procedures report a failure they caught.
constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;
} // namespace

frmLogin::frmLogin(LoginPorts ports, QWidget* parent) : QDialog(parent, ui::titleOnlyFlags()), m_ports(ports)
{
    setObjectName(QStringLiteral("frmLogin"));
    setModal(true);
    setFixedSize(ui::px(this, 3750), ui::px(this, 1590));

    m_prompt = ui::placed<QLabel>(this, this, "lblPwdMessage", 120, 90, 3510, 480);
    m_prompt->setWordWrap(true);
    m_entry = ui::placed<QLineEdit>(this, this, "txtPasswordValue", 120, 600, 3510, 315);
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setMaxLength(PasswordMgr::kMaxLength);
    m_ok = ui::placed<QPushButton>(this, this, "cmdOK", 1200, 1020, 1155, 375);
    m_ok->setDefault(true);
    m_cancel = ui::placed<QPushButton>(this, this, "cmdCancel", 2475, 1020, 1155, 375);
    ui::nameFor(m_prompt, m_entry);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("cmdOK_Click of Form frmLogin"), [this] { onOK(); });
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_activated = false;
        reject();
    });
}

void frmLogin::activate()
{
    if (m_activated) return;
    m_activated = true;
    // Text 223 is also the File menu's "&Login".
    setWindowTitle(withoutAccelerator(m_ports.texts.text(223)));
    m_ok->setText(m_ports.texts.text(104));
    m_cancel->setText(m_ports.texts.text(187));
    // The prompt ends in its colon, set by the language's rule, and a blank.
    m_prompt->setText(colonLabel(m_ports.texts, m_ports.texts.text(225)) + QLatin1Char(' '));
    fitPrompt();
    m_entry->clear();
    m_entry->setFocus();
}

void frmLogin::fitPrompt()
{
    // A font with taller lines or wider letters than the design's (Nimbus Sans) takes the prompt to a
    // third line: the window grows by what it needs, the entry and the buttons move down with it.
    const int extra = m_prompt->heightForWidth(m_prompt->width()) - m_prompt->height();
    if (extra <= 0) return;
    m_prompt->resize(m_prompt->width(), m_prompt->height() + extra);
    for (QWidget* below :
         {static_cast<QWidget*>(m_entry), static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel)})
        below->move(below->x(), below->y() + extra);
    setFixedSize(width(), height() + extra);
}

void frmLogin::showEvent(QShowEvent* event)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("Form_Activate of Form frmLogin"), [this] { activate(); });
    QDialog::showEvent(event);
}

void frmLogin::closeEvent(QCloseEvent* event)
{
    m_entry->clear();
    m_activated = false;
    QDialog::closeEvent(event);
}

void frmLogin::onOK()
{
    const QString typed = m_entry->text().toUpper();
    PasswordMgr& passwords = m_ports.passwords;
    if (passwords.ValidatePassword(m_ports.texts, m_ports.boxes, typed)) {
        m_activated = false;
        accept();
        passwords.CheckLogin(m_ports.texts, m_ports.boxes, typed);
    }
    m_entry->clear();
}

} // namespace zamo
