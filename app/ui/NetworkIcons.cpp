/*
 * Draws small pictures in code, with no image files, and keeps them as icons. networkIcon() looks
 * in its cache first and on a miss has draw() make a pixmap, which picks one drawing function by
 * key. Those functions leave their pen and brush set on the painter, so each pixmap gets a painter
 * of its own.
 */
#include "ui/NetworkIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zamo::ui {

namespace {

// Each picture is drawn on a 16-unit grid; draw() scales the painter to the size asked for.

void drawController(QPainter& p, const QColor& colour, const QString& letter)
{
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 3.5, 7, 4));
    // The size is in grid units, as the painter is scaled: 6 becomes 12 pixels in a 32-pixel icon.
    QFont font;
    font.setPixelSize(6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2.5, 8, 11, 6), Qt::AlignCenter, letter);
}

void drawSystem(QPainter& p)
{
    p.setPen(QPen(QColor(0x1f, 0x5f, 0x9f), 1));
    p.setBrush(QColor(0x6f, 0xaf, 0xe8));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
}

void drawLocation(QPainter& p)
{
    p.setPen(QPen(QColor(0x2e, 0x6b, 0x2e), 1));
    p.setBrush(QColor(0x7c, 0xc0, 0x6a));
    QPainterPath roof;
    roof.moveTo(1.5, 8);
    roof.lineTo(8, 2);
    roof.lineTo(14.5, 8);
    roof.closeSubpath();
    p.drawPath(roof);
    // The walls start at y = 8, where the roof's base lies, and end at 14.5, as the door does
    // (10.5 + 4).
    p.setBrush(QColor(0xf2, 0xe6, 0xc8));
    p.drawRect(QRectF(3.5, 8, 9, 6.5));
    p.setBrush(QColor(0x8a, 0x5a, 0x2b));
    p.drawRect(QRectF(7, 10.5, 2.5, 4));
}

// A rain drop.
void drawSensor(QPainter& p)
{
    QPainterPath drop;
    drop.moveTo(8, 1.5);
    drop.cubicTo(12, 7, 13, 9, 13, 10.5);
    drop.cubicTo(13, 13.5, 10.5, 14.5, 8, 14.5);
    drop.cubicTo(5.5, 14.5, 3, 13.5, 3, 10.5);
    drop.cubicTo(3, 9, 4, 7, 8, 1.5);
    p.setPen(QPen(QColor(0x1c, 0x6e, 0xa4), 1));
    p.setBrush(QColor(0x5d, 0xb3, 0xe6));
    p.drawPath(drop);
}

// A bell.
void drawAlarm(QPainter& p)
{
    p.setPen(QPen(QColor(0x9c, 0x1c, 0x1c), 1));
    p.setBrush(QColor(0xe0, 0x3c, 0x31));
    QPainterPath bell;
    bell.moveTo(3, 12);
    bell.cubicTo(4.5, 10, 4, 4, 8, 3);
    bell.cubicTo(12, 4, 11.5, 10, 13, 12);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QRectF(6.5, 12, 3, 3));
    p.drawEllipse(QRectF(7, 1.2, 2, 2));
}

// The power sign.
void drawOff(QPainter& p)
{
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt takes these angles in sixteenths of a degree, counter-clockwise from three o'clock: from
    // 120 degrees over 300 the arc ends at 60, leaving a gap at the top for the line.
    p.drawArc(QRectF(3, 3.5, 10, 10), 120 * 16, 300 * 16);
    p.drawLine(QPointF(8, 2), QPointF(8, 8));
}

// A warning triangle.
void drawVerify(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.5);
    triangle.lineTo(15, 14.5);
    triangle.lineTo(1, 14.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x00), 1));
    p.setBrush(QColor(0xf5, 0xc5, 0x18));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 6), QPointF(8, 10));
    // The round cap makes this point a dot 1.6 units across.
    p.drawPoint(QPointF(8, 12.5));
}

QPixmap draw(const QString& key, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 16.0 keeps the fraction: size 24 gives 1.5, where integer division would give 1.
    p.scale(size / 16.0, size / 16.0);
    // Keys match exactly, case included: "Verify" would end at the grey "?" below.
    if (key == QLatin1String("System"))
        drawSystem(p);
    else if (key == QLatin1String("Location"))
        drawLocation(p);
    else if (key == QLatin1String("Vosk"))
        drawController(p, QColor(0x2f, 0x6f, 0xc0), QStringLiteral("V"));
    else if (key == QLatin1String("Kelvo"))
        drawController(p, QColor(0xd9, 0x7a, 0x1e), QStringLiteral("K"));
    else if (key == QLatin1String("Dax"))
        drawController(p, QColor(0x7a, 0x4f, 0xb0), QStringLiteral("D"));
    else if (key == QLatin1String("NoneSensor"))
        drawSensor(p);
    else if (key == QLatin1String("NoneAlarm"))
        drawAlarm(p);
    else if (key == QLatin1String("NoneOff"))
        drawOff(p);
    else if (key == QLatin1String("verify"))
        drawVerify(p);
    // Models without a picture of their own ("Other", "Jeb").
    else
        drawController(p, QColor(0x80, 0x86, 0x8c), QStringLiteral("?"));
    return pixmap;
}

} // namespace

QIcon networkIcon(const QString& key, int size)
{
    // Entries stay until the program ends. No lock guards the table, so calls belong on the GUI
    // thread, like other QPixmap work.
    static QHash<QString, QIcon> cache;
    // The size is part of the id, so "Dax/16" and "Dax/32" are separate entries.
    const QString id = key + QLatin1Char('/') + QString::number(size);
    auto it = cache.constFind(id);
    if (it != cache.constEnd()) return *it;
    QIcon icon(draw(key, size));
    cache.insert(id, icon);
    return icon;
}

} // namespace zamo::ui
