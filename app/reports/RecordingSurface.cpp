/*
 * Keeps what a printout draws as a list of items instead of sending it to a device. Each drawing
 * hook builds an item stamped with the surface's page and font state, fills in its coordinates and
 * appends it, so the list holds texts, shapes, page ends and document ends in the order they came.
 * The queries filter or count that list and leave it unchanged.
 */
#include "RecordingSurface.h"

#include <QImage>
#include <QPicture>

namespace zamo {

RecordingSurface::RecordingSurface(double pageWidth, double pageHeight, double lineHeight)
    : PrinterSurface(QStringLiteral("DejaVu Sans")), m_width(pageWidth), m_height(pageHeight), m_lineHeight(lineHeight)
{}

RecordingSurface::Item RecordingSurface::item(Kind kind) const
{
    // The page and font are read at the moment of drawing, so a later change of font does not
    // alter items already recorded. Fields a kind does not set keep their defaults, such as an
    // invalid colour on a line.
    Item i;
    i.kind = kind;
    i.page = Page();
    i.bold = FontBold();
    i.underline = FontUnderline();
    i.fontSize = FontSize();
    return i;
}

void RecordingSurface::drawText(double x, double y, const QString& text)
{
    Item i = item(Kind::Text);
    i.x = x;
    i.y = y;
    i.text = text;
    m_items.push_back(i);
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2)
{
    Item i = item(Kind::Line);
    i.x = x1;
    i.y = y1;
    i.x2 = x2;
    i.y2 = y2;
    m_items.push_back(i);
}

void RecordingSurface::drawBox(double x1, double y1, double x2, double y2, bool filled, const QColor& colour)
{
    Item i = item(filled ? Kind::FilledBox : Kind::Box);
    i.x = x1;
    i.y = y1;
    i.x2 = x2;
    i.y2 = y2;
    i.colour = colour;
    m_items.push_back(i);
}

void RecordingSurface::drawImage(const QImage& image, const QRectF& target)
{
    placePicture(Kind::Image, target, image.size());
}

void RecordingSurface::drawPicture(const QPicture& picture, const QRectF& target)
{
    placePicture(Kind::Picture, target, picture.boundingRect().size());
}

void RecordingSurface::placePicture(Kind kind, const QRectF& target, QSize size)
{
    Item i = item(kind);
    // The target is a QRectF, whose right and bottom are left plus width and top plus height, with
    // no one-off as in QRect: left 100 and width 50 give x2 = 150.
    i.x = target.left();
    i.y = target.top();
    i.x2 = target.right();
    i.y2 = target.bottom();
    i.pictureSize = size;
    m_items.push_back(i);
}

void RecordingSurface::pageBreak()
{
    m_items.push_back(item(Kind::PageEnd));
}
void RecordingSurface::documentEnd()
{
    m_items.push_back(item(Kind::DocEnd));
}
void RecordingSurface::documentAbort()
{
    m_items.push_back(item(Kind::Abort));
}

std::vector<RecordingSurface::Item> RecordingSurface::texts() const
{
    std::vector<Item> out;
    for (const Item& i : m_items)
        if (i.kind == Kind::Text) out.push_back(i);
    return out;
}

std::vector<RecordingSurface::Item> RecordingSurface::textsOnPage(int page) const
{
    std::vector<Item> out;
    for (const Item& i : m_items)
        if (i.kind == Kind::Text && i.page == page) out.push_back(i);
    return out;
}

int RecordingSurface::pageEnds() const
{
    int n = 0;
    for (const Item& i : m_items) n += i.kind == Kind::PageEnd ? 1 : 0;
    return n;
}

} // namespace zamo
