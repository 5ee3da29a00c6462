#include "frmExit.h"

#include "core/AppServices.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace zamo {

namespace {
constexpr int px(int twips) { return twips / 15; }
} // namespace

frmExit::frmExit(AppServices& services, int formType, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmExit"));
    setModal(false);
    setCursor(Qt::WaitCursor);
    setFixedSize(px(5310), px(960));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(px(240), px(240), px(480), px(480));
    logo->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(px(480), px(480)));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    // Two lines where a translation is longer than the design's one.
    m_message->setGeometry(px(960), px(180), px(4155), px(600));
    m_message->setWordWrap(true);
    m_message->setText(services.T(formType == 0 ? 167 : 168));
}

void frmExit::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // The border rectangle: dark blue, 4 wide.
    p.setPen(QPen(QColor(0, 0, 0xC0), 4));
    p.drawRect(QRect(px(120), px(120), px(5055), px(720)));
}

} // namespace zamo
