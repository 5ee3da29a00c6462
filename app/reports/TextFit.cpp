#include "TextFit.h"

#include "PrinterSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zamo {

namespace {

// A cut never separates the two halves of a character outside the basic plane.
qsizetype cutAt(const QString& text, qsizetype n)
{
    if (n > 0 && n < text.size() && text.at(n).isLowSurrogate()) --n;
    return n;
}

// The longest beginning of text (at most its whole length) whose measure with the suffix is within
// width: 0 when none is.
qsizetype longestFitting(const TextMeasure& measure, const QString& text, const QString& suffix, double width)
{
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(text.left(cutAt(text, mid)) + suffix) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return cutAt(text, lo);
}

TextMeasure measureOf(const PrinterSurface& out)
{
    return [&out](const QString& t) { return out.TextWidth(t); };
}

// How much of a word wider than a line goes on it: up to its last hyphen or slash that fits, else as
// many characters as fit (at least one).
qsizetype wordBreak(const TextMeasure& measure, const QString& word, double width)
{
    const qsizetype fits = std::max<qsizetype>(1, longestFitting(measure, word, QString(), width));
    for (qsizetype n = fits; n > 1; --n) {
        const QChar c = word.at(n - 1);
        if (c == QLatin1Char('-') || c == QLatin1Char('/')) return n;
    }
    return fits;
}

// The words of a paragraph as a line may break between them: a mark that closes what stands before it
// with a blank between (the colon of a French label, a closing quote, the percent sign after a
// number) stays with the word before it, and an opening quote with the word after it, so that no
// line starts or ends with such a mark alone.
QStringList breakableWords(const QString& paragraph)
{
    static const QString closing = QStringLiteral(":;!?%\u00BB");
    static const QString opening = QStringLiteral("\u00AB");
    QStringList words;
    bool glueNext = false;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool closes = word.size() == 1 && closing.contains(word.front());
        if ((closes || glueNext) && !words.isEmpty())
            words.last() += QLatin1Char(' ') + word;
        else
            words << word;
        glueNext = word.size() == 1 && opening.contains(word.front());
    }
    return words;
}

// Splits a paragraph into lines of width at blanks; a word wider than a line is broken within it.
void wrapParagraph(const TextMeasure& measure, const QString& paragraph, double width, QStringList& lines)
{
    QString line;
    for (QString word : breakableWords(paragraph)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (measure(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line.clear();
        while (measure(word) > width) {
            const qsizetype n = wordBreak(measure, word, width);
            lines << word.left(n);
            word = word.mid(n);
        }
        line = word;
    }
    lines << line;
}

} // namespace

QString ellipsis()
{
    return QString(QChar(0x2026));
}

QString elidedText(const TextMeasure& measure, const QString& text, double width)
{
    if (measure(text) <= width) return text;
    const QString dots = ellipsis();
    if (measure(dots) > width) return QString();
    QString kept = text.left(longestFitting(measure, text, dots, width));
    // A cut after a blank drops the blank: "Front…", not "Front …".
    while (kept.endsWith(QLatin1Char(' '))) kept.chop(1);
    return kept + dots;
}

QString elidedText(const PrinterSurface& out, const QString& text, double width)
{
    return elidedText(measureOf(out), text, width);
}

QStringList wrappedText(const TextMeasure& measure, const QString& text, double width, int maxLines)
{
    maxLines = std::max(1, maxLines);
    // A text that fits stays as it is, its blanks included.
    if (!text.contains(QLatin1Char('\n')) && measure(text) <= width) return {text};
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        wrapParagraph(measure, QString(paragraph).remove(QLatin1Char('\r')), width, lines);
    if (lines.size() <= maxLines) return lines;
    // What is left goes on the last line, cut.
    const QString rest = lines.mid(maxLines - 1).join(QLatin1Char(' '));
    lines = lines.mid(0, maxLines - 1);
    lines << elidedText(measure, rest, width);
    return lines;
}

QStringList wrappedText(const PrinterSurface& out, const QString& text, double width, int maxLines)
{
    return wrappedText(measureOf(out), text, width, maxLines);
}

void shrinkFontToFit(PrinterSurface& out, const std::function<double()>& wanted, double room)
{
    PrinterSurface::TextStyle style = out.style();
    // Fonts do not scale exactly with their size (hinting): a few steps down until the text fits.
    for (int step = 0; step < 8; ++step) {
        const double width = wanted();
        if (width <= room || width <= 0 || style.fontSize <= kSmallestShrunkFont) break;
        style.fontSize = std::max(kSmallestShrunkFont, std::floor(style.fontSize * room / width * 4.0) / 4.0);
        out.setStyle(style);
    }
}

FittedHeading fittedHeading(PrinterSurface& out, const QString& text, double width)
{
    // A text that fits stays as it is, on its one line: the Overview printout fits every device's name
    // of a maximal network's day, and most fit.
    if (!text.contains(QLatin1Char('\n')) && out.TextWidth(text) <= width) return {{text}, out.FontSize()};
    const PrinterSurface::TextStyle kept = out.style();
    const auto widestWord = [&] {
        double widest = 0;
        for (const QString& paragraph : text.split(QLatin1Char('\n')))
            for (const QString& word : breakableWords(paragraph)) widest = std::max(widest, out.TextWidth(word));
        return widest;
    };
    shrinkFontToFit(out, widestWord, width);
    FittedHeading heading{wrappedText(out, text, width, std::numeric_limits<int>::max()), out.FontSize()};
    out.setStyle(kept);
    return heading;
}

} // namespace zamo
