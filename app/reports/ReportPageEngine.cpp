#include "ReportPageEngine.h"

#include "PrinterSurface.h"

#include <QColor>
#include <cmath>

namespace zamo {

namespace {

// Whole twips, halves to the even neighbour.
int twips(double value)
{
    return int(std::nearbyint(value));
}

const QColor kBandColour(224, 224, 224);
// The second rule under the title stands this far below the first.
constexpr int kRuleGap = 60;

} // namespace

ReportPageEngine::ReportPageEngine(PrinterSurface& out, double valueOffsetUnit, QString pageWord)
    : m_out(out), m_w(valueOffsetUnit), m_pageWord(std::move(pageWord))
{
    m_pageWidth = twips(out.ScaleWidth());
    m_lineHeight = std::max(1, twips(out.TextHeight(QStringLiteral("T"))));
    m_linesPerPage = (twips(out.ScaleHeight()) - twips(out.ScaleTop())) / m_lineHeight;
}

QString ReportPageEngine::integerText(qint64 value)
{
    return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value);
}

void ReportPageEngine::centred(const QString& text)
{
    m_out.setCurrentX(double(float((m_pageWidth - m_out.TextWidth(text)) / 2.0)));
    m_out.Print(text);
}

void ReportPageEngine::titleBlock(const QString& title, const QString& date, const std::optional<QString>& nameLine)
{
    const int left = twips(m_out.CurrentX());
    m_out.setFontBold(true);
    centred(title);
    centred(date);
    if (nameLine) centred(*nameLine);
    m_out.setFontBold(false);
    const int rule = twips(m_out.CurrentY());
    m_out.Line(left, rule + 1, left + m_pageWidth, rule + 1);
    m_out.Line(left, rule + 1 + kRuleGap, left + m_pageWidth, rule + 1 + kRuleGap);
    m_out.setCurrentX(left);
    m_out.setCurrentY(rule);
    m_out.Print();
    m_out.Print();
    m_lineCount = 5;
    m_page = 1;
}

void ReportPageEngine::setColumns(int columns)
{
    m_columnWidth = m_pageWidth / columns;
}

void ReportPageEngine::band()
{
    const double left = twips(m_out.CurrentX());
    const double top = twips(m_out.CurrentY());
    const double bandTop = top - m_lineHeight / 4.0;
    m_out.FillBox(left, bandTop, left + m_pageWidth, bandTop + 3.5 * m_lineHeight, kBandColour);
    m_out.setCurrentX(left);
    m_out.setCurrentY(top);
}

void ReportPageEngine::row(std::initializer_list<Cell> cells)
{
    const int left = twips(m_out.CurrentX());
    const int position = twips(m_out.CurrentY());
    int column = 0;
    for (const Cell& cell : cells) {
        if (column > 0) {
            m_out.setCurrentY(position);
            m_out.setCurrentX(left + column * m_columnWidth + cell.offsetW * m_w);
        }
        m_out.Print(cell.text);
        ++column;
    }
}

void ReportPageEngine::emptyLine()
{
    m_out.Print();
}

void ReportPageEngine::setBold(bool on)
{
    m_out.setFontBold(on);
}

void ReportPageEngine::fillerAndFooter(const QString& lastLine)
{
    while (m_lineCount < m_linesPerPage - 3) {
        m_out.Print(QStringLiteral(" "));
        ++m_lineCount;
    }
    m_out.Print(lastLine);
    m_out.setCurrentX(0);
    m_out.Print(m_pageWord + QLatin1Char(' ') + QString::number(m_page));
}

void ReportPageEngine::breakTest()
{
    if (m_lineCount < m_linesPerPage - 6) return;
    fillerAndFooter(QStringLiteral(" "));
    m_out.NewPage();
    m_lineCount = 0;
    ++m_page;
}

void ReportPageEngine::endDocument()
{
    fillerAndFooter(QStringLiteral("  "));
    m_out.EndDoc();
}

} // namespace zamo
