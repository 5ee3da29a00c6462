// Texts fitted to the room a printout gives them: cut with an ellipsis, or wrapped onto lines.
#include "reports/TextFit.h"
#include "reports/RecordingSurface.h"

#include <gtest/gtest.h>

using namespace zamo;

namespace {

// Every character 100 twips wide.
double byCharacters(const QString& text)
{
    return 100.0 * text.size();
}

const QString kDots = QString(QChar(0x2026));

} // namespace

TEST(TextFit, elided_keepsWhatFits_cutsTheRestWithAnEllipsis)
{
    struct Case {
        const char* text;
        double width;
        QString fitted;
    };
    const Case cases[] = {
        {"Lawn", 400, QStringLiteral("Lawn")}, // exactly fits
        {"Front lawn", 900, QStringLiteral("Front la") + kDots},
        {"Front lawn", 700, QStringLiteral("Front") + kDots}, // the blank before the cut goes
        {"Front lawn", 100, kDots},
        {"Front lawn", 99, QString()}, // not even the ellipsis
        {"", 0, QString()},
    };
    for (const Case& c : cases) {
        const QString fitted = elidedText(byCharacters, QLatin1String(c.text), c.width);
        EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
        EXPECT_LE(byCharacters(fitted), c.width) << c.text;
    }
    // Measured by the surface in its font.
    RecordingSurface out;
    EXPECT_EQ(elidedText(out, QStringLiteral("abcdef"), 480), QStringLiteral("abc") + kDots);
}

TEST(TextFit, wrapped_atBlanksHyphensAndSlashes_neverBeforeAClosingMark_cutOnTheLastLine)
{
    struct Case {
        const char* text;
        double width;
        int lines;
        QStringList wrapped;
    };
    const Case cases[] = {
        {"Shutdown controller", 1100, 2, {"Shutdown", "controller"}},
        {"Shutdown site", 1300, 2, {"Shutdown site"}},
        {"Rain-Tesk/Zavi-Tesk", 1100, 2, {"Rain-Tesk/", "Zavi-Tesk"}},
        {"Rain-Tesk/Zavi-Tesk", 600, 4, {"Rain-", "Tesk/", "Zavi-", "Tesk"}},
        {"abcdefghij", 400, 3, {"abcd", "efgh", "ij"}}, // no break: where it must
        {"one two three four five", 900, 2, {"one two", QStringLiteral("three fo") + kDots}},
        {"first\nsecond", 2000, 2, {"first", "second"}}, // line ends kept
        {"Start time :", 1000, 2, {"Start", "time :"}},  // a French colon stays with its word
        {"Adjust 90 %", 900, 2, {"Adjust", "90 %"}},     // and a percent sign with its number
        {"", 500, 2, {""}},
    };
    for (const Case& c : cases) {
        const QStringList wrapped = wrappedText(byCharacters, QLatin1String(c.text), c.width, c.lines);
        EXPECT_EQ(wrapped, c.wrapped) << c.text << " in " << c.width;
        EXPECT_LE(wrapped.size(), c.lines);
        for (const QString& line : wrapped) EXPECT_LE(byCharacters(line), c.width) << c.text;
    }
}

namespace {

// A surface whose characters are as wide as its font is large: 12 twips a point.
class ScalingSurface : public RecordingSurface {
public:
    double TextWidth(const QString& text) const override { return 12.0 * FontSize() * double(text.size()); }
};

} // namespace

TEST(TextFit, heading_brokenOnlyBetweenWords_inASmallerFontWhereAWordIsWiderThanItsColumn)
{
    struct Case {
        const char* text;
        double width;
        QStringList lines;
        double fontSize;
    };
    const Case cases[] = {
        {"Nom du programmateur", 2400, {"Nom du programmateur"}, 10.0}, // fits as it is
        {"Nom du programmateur", 1800, {"Nom du", "programmateur"}, 10.0},
        // "programmateur" is 1560 twips wide in 10 points: 7.5 points make it 1170.
        {"Nom du programmateur", 1200, {"Nom du", "programmateur"}, 7.5},
        {"Stationsname", 1000, {"Stationsname"}, 6.75},
        {"Cycle", 600, {"Cycle"}, 10.0},
        {"", 600, {""}, 10.0},
    };
    ScalingSurface out;
    out.setFontSize(10.0);
    for (const Case& c : cases) {
        const FittedHeading heading = fittedHeading(out, QLatin1String(c.text), c.width);
        EXPECT_EQ(heading.lines, c.lines) << c.text << " in " << c.width;
        EXPECT_DOUBLE_EQ(heading.fontSize, c.fontSize) << c.text << " in " << c.width;
        for (const QString& line : heading.lines)
            EXPECT_LE(12.0 * heading.fontSize * double(line.size()), c.width) << c.text;
        // The surface keeps its font.
        EXPECT_DOUBLE_EQ(out.FontSize(), 10.0);
    }
    // Even the smallest font too large: the word is broken where it must be, in that font.
    const FittedHeading narrow = fittedHeading(out, QStringLiteral("programmateur"), 300);
    EXPECT_DOUBLE_EQ(narrow.fontSize, kSmallestShrunkFont);
    EXPECT_EQ(narrow.lines.join(QString()), QStringLiteral("programmateur"));
}
