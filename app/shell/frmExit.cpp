/*
 * Shows a small frameless window with an icon and a message while the program saves or exits. The
 * constructor lays it out and picks the text once, from the kind it is given; paintEvent() adds a
 * border in place of the window frame.
 */
#include "frmExit.h"

#include "core/TextProvider.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace zamo {

frmExit::frmExit(const TextProvider& texts, int formType, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmExit"));
    setModal(false);
    setCursor(Qt::WaitCursor);
    setFixedSize(ui::px(this, 5310), ui::px(this, 960));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(ui::px(this, 240), ui::px(this, 240), ui::px(this, 480), ui::px(this, 480));
    logo->setPixmap(
        QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(ui::px(this, 480), ui::px(this, 480)));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    // Two lines where a translation is longer than the design's one.
    m_message->setGeometry(ui::px(this, 960), ui::px(this, 180), ui::px(this, 4155), ui::px(this, 600));
    m_message->setWordWrap(true);
    // Kind 0 picks the exit text; any other number, not only 1, gives the saving text.
    m_message->setText(texts.text(formType == 0 ? 167 : 168));
}

void frmExit::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // The border rectangle: dark blue, 4 wide.
    p.setPen(QPen(QColor(0, 0, 0xC0), 4));
    // Drawn after the base class has painted, so that the border comes on top. It runs from 120 to
    // 5175 across and from 120 to 840 down, which leaves the icon and the message inside it.
    p.drawRect(QRect(ui::px(this, 120), ui::px(this, 120), ui::px(this, 5055), ui::px(this, 720)));
}

} // namespace zamo
