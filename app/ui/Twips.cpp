#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace zamo::ui {

namespace {

double dpiOf(const QWidget* widget)
{
    if (widget) return widget->logicalDpiX();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchX();
    return 96.0;
}

// Whole units, the part unit dropped (toward zero); the small margin keeps a product that is whole on
// paper whole in floating point.
int whole(double v)
{
    return int(v < 0 ? std::ceil(v - 1e-9) : std::floor(v + 1e-9));
}

} // namespace

int pixelsAt(double dpi, int twips)
{
    return whole(twips * dpi / kTwipsPerInch);
}

int twipsAt(double dpi, int pixels)
{
    return whole(pixels * kTwipsPerInch / dpi);
}

int px(const QWidget* widget, int twips)
{
    return pixelsAt(dpiOf(widget), twips);
}

int twipsOf(const QWidget* widget, int pixels)
{
    return twipsAt(dpiOf(widget), pixels);
}

QRect pxRect(const QWidget* widget, int left, int top, int width, int height)
{
    return QRect(px(widget, left), px(widget, top), px(widget, width), px(widget, height));
}

} // namespace zamo::ui
