/*
 * Draws the product picture with QPainter and shows it in the start-up window, above a line with
 * the version on the left and a status on the right. The constructor sets everything but the
 * status text, which comes later through showStatus(). productPicture() stands apart from the
 * class because the about window draws with it too.
 */
#include "frmBrevikSplash.h"

#include "core/Labels.h"
#include "core/ProgramVersion.h"
#include "core/TextProvider.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace zamo {

QPixmap productPicture(const QSize& size, const QString& title)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(120, 180, 230));
    // The stops at 0.6 and 0.61 lie almost together, so sky turns to grass at a sharp horizon
    // instead of blending; in a picture 100 high that is at about 60.
    sky.setColorAt(0.6, QColor(200, 230, 250));
    sky.setColorAt(0.61, QColor(90, 160, 70));
    sky.setColorAt(1, QColor(40, 110, 40));
    p.fillRect(pm.rect(), sky);
    // Arcs of water from three sprinklers.
    p.setPen(QPen(QColor(230, 245, 255), 3));
    for (int i = 0; i < 3; ++i) {
        // The sprinklers stand at the quarters of the width: 400 wide gives 100, 200 and 300.
        const int x = size.width() * (i + 1) / 4;
        const int y = size.height() * 62 / 100;
        // QPainter counts angles in sixteenths of a degree, hence the factor 16: the arc starts at
        // 20 degrees and spans 140, ending at 160, symmetrical about the top.
        p.drawArc(QRect(x - 70, y - 60, 140, 120), 20 * 16, 140 * 16);
        p.drawArc(QRect(x - 45, y - 40, 90, 80), 20 * 16, 140 * 16);
    }
    QFont f(QStringLiteral("Sans Serif"), 36, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(20, 50, 100));
    p.drawText(QRect(0, size.height() / 8, size.width(), size.height() / 3), Qt::AlignCenter, title);
    return pm;
}

frmBrevikSplash::frmBrevikSplash(const TextProvider& texts, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmBrevikSplash"));
    setFixedSize(ui::px(this, 6510), ui::px(this, 4740));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setCursor(Qt::WaitCursor);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgSplash"));
    m_picture->setGeometry(ui::px(this, 300), ui::px(this, 150), ui::px(this, 5940), ui::px(this, 4200));
    m_picture->setPixmap(productPicture(m_picture->size(), kProgramTitle));

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setGeometry(ui::px(this, 330), ui::px(this, 4320), ui::px(this, 6350), ui::px(this, 300));
    m_version->setStyleSheet(QStringLiteral("color: white; background: black;"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    m_version->setFont(f);
    m_version->setText(labelled(texts, texts.text(107), programVersion().text()));

    // Right of the version line, in the same look.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    // Ends at 2400 + 3840 = 6240, the picture's right edge (300 + 5940). Being created later, this
    // label lies over the version label, whose box runs on beneath it.
    m_status->setGeometry(ui::px(this, 2400), ui::px(this, 4320), ui::px(this, 3840), ui::px(this, 300));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_status->setStyleSheet(QStringLiteral("color: white; background: black;"));
    m_status->setFont(f);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// A text set before the window is visible is just kept and appears when the window is first
// painted.
void frmBrevikSplash::showStatus(const QString& text)
{
    m_status->setText(text);
    // Start-up holds the event loop: the line is painted now.
    if (isVisible()) m_status->repaint();
}

} // namespace zamo
