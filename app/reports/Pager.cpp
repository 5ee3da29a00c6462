/*
 * Breaks pages by a line count that callers keep true: each reserves its block with keep, prints
 * it and adds its lines.
 */
#include "Pager.h"

#include "PrinterSurface.h"

#include <algorithm>
#include <utility>

namespace zamo {

Pager::Pager(PrinterSurface& out, int linesPerPage, std::function<QString(int page)> pageNumber)
    : m_out(out), m_linesPerPage(linesPerPage), m_pageNumber(std::move(pageNumber))
{}

void Pager::footer(const QString& spacer)
{
    while (m_lineCount < bodyLines()) {
        m_out.Print(QStringLiteral(" "));
        ++m_lineCount;
    }
    m_out.Print(spacer);
    m_out.setCurrentX(0);
    m_out.Print(m_pageNumber(m_page));
}

void Pager::keep(int lines)
{
    if (m_lineCount + std::max(lines, 1) <= bodyLines() || m_lineCount <= m_topLines) return;
    footer(QStringLiteral(" "));
    m_out.NewPage();
    m_lineCount = 0;
    ++m_page;
    for (const Heading& heading : m_headings) heading();
    // The headings have added their own lines by now, so the count is what they took.
    m_topLines = m_lineCount;
}

void Pager::setHeading(int level, Heading heading)
{
    clearHeadings(level);
    heading();
    m_headings.push_back(std::move(heading));
}

void Pager::clearHeadings(int fromLevel)
{
    if (std::size_t(fromLevel) < m_headings.size()) m_headings.resize(std::size_t(fromLevel));
}

void Pager::endDocument()
{
    footer(QStringLiteral("  "));
    m_out.EndDoc();
}

} // namespace zamo
