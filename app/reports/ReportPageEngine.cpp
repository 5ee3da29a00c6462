#include "ReportPageEngine.h"

#include "PrinterSurface.h"
#include "TextFit.h"

#include <QColor>
#include <cmath>
#include <vector>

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
// Room kept free between a cell's text and the next column.
constexpr double kCellGap = 90;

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

void ReportPageEngine::centred(const QString& whole)
{
    const QString text = elidedText(m_out, whole, m_pageWidth);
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

void ReportPageEngine::row(std::initializer_list<Cell> cells, int lines)
{
    const int left = twips(m_out.CurrentX());
    const int position = twips(m_out.CurrentY());
    // Each cell's first line, printed as a row always was: the last print leaves the position on the
    // next line. The lines a cell wraps onto follow under it.
    std::vector<std::pair<QStringList, double>> wrapped;
    int column = 0;
    for (const Cell& c : cells) {
        const bool last = column + 1 == int(cells.size());
        if (column > 0) {
            m_out.setCurrentY(position);
            m_out.setCurrentX(left + column * m_columnWidth + c.offsetW * m_w);
        }
        const double x = m_out.CurrentX();
        const double right = last ? left + m_pageWidth : left + (column + 1) * m_columnWidth - kCellGap;
        QStringList parts = wrappedText(m_out, c.text, std::max(0.0, right - x), lines);
        m_out.Print(parts.takeFirst());
        if (!parts.isEmpty()) wrapped.emplace_back(parts, x);
        ++column;
    }
    const double nextX = m_out.CurrentX(), nextY = m_out.CurrentY();
    for (const auto& [parts, x] : wrapped) {
        for (qsizetype i = 0; i < parts.size(); ++i) {
            m_out.setCurrentX(x);
            m_out.setCurrentY(position + double(i + 1) * m_lineHeight);
            m_out.Print(parts[i]);
        }
    }
    m_out.setCurrentX(nextX);
    m_out.setCurrentY(nextY);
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
