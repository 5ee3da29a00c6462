#pragma once

// A PDF read back as a user would see it: the text of each page as pdftotext lays it out, and every
// word with its page and box (pdftotext -bbox), in points from the page's top-left corner, so a test
// can check that a text stands on its page and inside its frame's columns.

#include "PrintTestSupport.h"

#include <QRectF>
#include <QRegularExpression>

#include <vector>

namespace zamtest {

struct PdfWord {
    int page = 0; // from 1
    QRectF box;   // points
    QString text;
};

// The text of each page, laid out (pdftotext -layout), ligatures written out.
inline QStringList pdfPages(const QString& file)
{
    QString text = pdfText(file);
    text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

inline std::vector<PdfWord> pdfWords(const QString& file)
{
    const QString html =
        popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QChar(0xFB01), QStringLiteral("fi"))
            .replace(QChar(0xFB02), QStringLiteral("fl"));
        words.push_back({page,
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         text});
    }
    return words;
}

// The PDF's point of a position on the printer surface, in twips from the printable area's corner,
// for a page with margins of that many points.
inline double pdfPoint(double twips, double marginPoints = 18.0)
{
    return marginPoints + twips / 20.0;
}

// The words of one line of a page: those whose box starts at the same height as the given word's.
inline std::vector<PdfWord> pdfLineOf(const std::vector<PdfWord>& words, const PdfWord& word)
{
    std::vector<PdfWord> line;
    for (const PdfWord& w : words)
        if (w.page == word.page && std::abs(w.box.top() - word.box.top()) < 1.0) line.push_back(w);
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
    return line;
}

} // namespace zamtest
