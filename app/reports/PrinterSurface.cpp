/*
 * Turns print and drawing commands into calls on a device's primitives, while keeping the print
 * position, page number and document state. Output passes through beginOutput first, which
 * continues an ended document on a new page. Pages finished by Print, NewPage or EndDoc go through
 * pageLaidOut, where a watched printout is counted and can be stopped.
 */
#include "PrinterSurface.h"

#include "zamcore/WorkProgress.h"
#include "zamplatform/Regional.h"

#include <QImage>
#include <QPicture>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zamo {

void PrinterSurface::setFontSize(double points)
{
    if (points > 0.0) m_style.fontSize = points;
}

double PrinterSurface::textWidthIn(const TextStyle& style, const QString& text) const
{
    // TextWidth measures in m_style, so the other style stands there for this one call and the
    // current font returns after it.
    const TextStyle own = std::exchange(m_style, style);
    const double width = TextWidth(text);
    m_style = own;
    return width;
}

double PrinterSurface::textHeightIn(const TextStyle& style, const QString& text) const
{
    const TextStyle own = std::exchange(m_style, style);
    const double height = TextHeight(text);
    m_style = own;
    return height;
}

void PrinterSurface::beginOutput()
{
    // The break waits for the next output, so a document that simply ends gets no blank last page.
    if (m_docEnded) {
        m_docEnded = false;
        pageBreak();
        ++m_page;
    }
    m_hasOutput = true;
}

void PrinterSurface::pageLaidOut()
{
    ++m_pagesLaidOut;
    if (!m_progress) return;
    if (const int stage = m_progress->stage(); stage == kPagesStage || stage == kCountingStage)
        m_progress->setDone(m_pagesLaidOut);
    m_progress->check("Print");
}

void PrinterSurface::Print(const QString& text)
{
    // An empty text has a height too, so it moves down a line without any output. At the top of a
    // page no break is made: a line taller than the page would only leave a blank one behind.
    const double height = TextHeight(text);
    if (!text.isEmpty()) {
        beginOutput();
        // The paper advance: a line that would cross the page's foot goes to the top of a new page.
        if (m_y > 0.0 && m_y + height > ScaleHeight()) {
            pageBreak();
            ++m_page;
            m_y = 0.0;
            pageLaidOut();
        }
        drawText(m_x, m_y, text);
    }
    m_x = 0.0;
    m_y += height;
}

QString PrinterSurface::numberText(double value)
{
    // A single-precision value: seven significant digits, an exponent ("1.234568E+07") past them or
    // below a ten-thousandth, no leading zero before the decimal sign (".5"); the sign is the region's,
    // as on the screen.
    const float single = float(value);
    QString digits = zam::Regional::number(std::fabs(double(single)), 'G', 7);
    // With a point as decimal sign, -0.25 becomes "0.25", then ".25", then "-.25"; a plain "0"
    // keeps its digit.
    if (digits.startsWith(QLatin1Char('0') + zam::Regional::decimalSign())) digits.remove(0, 1);
    return (single < 0.0f ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

void PrinterSurface::PrintNumber(double value)
{
    Print(numberText(value));
}

void PrinterSurface::Line(double x1, double y1, double x2, double y2)
{
    beginOutput();
    drawLine(x1, y1, x2, y2);
    m_x = x2;
    m_y = y2;
}

void PrinterSurface::Box(double x1, double y1, double x2, double y2)
{
    beginOutput();
    drawBox(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), false, Qt::black);
    // The position goes to the second corner as given, not the sorted one: Box(500, 300, 100, 50)
    // leaves it at (100, 50).
    m_x = x2;
    m_y = y2;
}

void PrinterSurface::FillBox(double x1, double y1, double x2, double y2, const QColor& colour)
{
    beginOutput();
    drawBox(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), true, colour);
    m_x = x2;
    m_y = y2;
}

void PrinterSurface::PaintPicture(const QImage& image, const QRectF& target)
{
    beginOutput();
    drawImage(image, target);
}

void PrinterSurface::PaintPicture(const QPicture& picture, const QRectF& target)
{
    beginOutput();
    drawPicture(picture, target);
}

void PrinterSurface::NewPage()
{
    beginOutput();
    pageBreak();
    ++m_page;
    m_x = 0.0;
    m_y = 0.0;
    pageLaidOut();
}

void PrinterSurface::EndDoc()
{
    // A second EndDoc in a row only resets the position.
    if (m_hasOutput && !m_docEnded) {
        documentEnd();
        m_docEnded = true;
        pageLaidOut();
    }
    m_x = 0.0;
    m_y = 0.0;
}

void PrinterSurface::KillDoc()
{
    documentAbort();
    m_hasOutput = false;
    m_docEnded = false;
    m_page = 1;
    m_x = 0.0;
    m_y = 0.0;
}

} // namespace zamo
