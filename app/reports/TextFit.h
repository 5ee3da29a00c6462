#pragma once

// Texts made to fit the room a printout gives them, measured in the surface's current font: cut at
// the end with an ellipsis, as the screen's lists cut theirs, or wrapped at blanks onto lines of that
// width. A printout keeps every text inside its column, cell or frame with these.

#include <QString>
#include <QStringList>

#include <functional>

namespace zamo {

class PrinterSurface;

// The width of a text in twips, in the font the text will be printed in.
using TextMeasure = std::function<double(const QString&)>;

// What a cut text ends with.
QString ellipsis();

// The text as it fits a width: whole when it fits, else its longest beginning that fits with the
// ellipsis after it; empty when not even the ellipsis fits.
QString elidedText(const TextMeasure& measure, const QString& text, double width);
QString elidedText(const PrinterSurface& out, const QString& text, double width);

// The text on lines of at most width: broken at blanks and line ends, a word wider than a line broken
// within it. At most maxLines lines (at least one); when text is left over, the last line is cut
// with the ellipsis. An empty text is one empty line.
QStringList wrappedText(const TextMeasure& measure, const QString& text, double width, int maxLines);
QStringList wrappedText(const PrinterSurface& out, const QString& text, double width, int maxLines);

// The smallest font, in points, a text is made smaller to so that it fits its room.
constexpr double kSmallestShrunkFont = 5.5;

// Makes the surface's font smaller, a few steps down to kSmallestShrunkFont, until wanted (a width the
// caller measures in the surface's current font) is at most room: a label kept on its one line, a
// heading whose longest word is wider than its column. The surface is left in that font.
void shrinkFontToFit(PrinterSurface& out, const std::function<double()>& wanted, double room);

// A column's heading as it is printed in a column of a width: on lines broken only between its words,
// never within one. Where a word is wider than the column, the heading is printed in a smaller font
// (down to kSmallestShrunkFont), the same for all its lines, so that its longest word fits; only a
// word wider than the column even then is broken. Measured in the surface's current font, which is
// kept.
// A device's name printed whole in its column is fitted the same way.
struct FittedHeading {
    QStringList lines;
    double fontSize = 0.0; // points
};
FittedHeading fittedHeading(PrinterSurface& out, const QString& text, double width);

} // namespace zamo
