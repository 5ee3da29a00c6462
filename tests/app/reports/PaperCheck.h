#pragma once

// What every printout must be on paper, in whichever of the five languages it is printed: each word on
// the printable area, no text cut (no ellipsis), no two texts over one another, no colon left alone
// on a line of its own, and no word of the English table where the language has its own.
//
// Two readings of the same printout are checked: the PDF's words with their boxes (pdftotext -bbox),
// as a reader sees them, and the texts the printout drew, each with the box its font gives it, which
// still tell two texts apart where they touch and pdftotext reads them as one word.

#include "PdfLayout.h"

#include "core/ResourceTexts.h"
#include "reports/PrintTarget.h"
#include "reports/QtPrinterSurface.h"

#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace zamtest {

// A text as the printout drew it: its page and its box in twips.
struct DrawnText {
    int page = 0;
    QRectF box;
    QString text;
};

// A PDF surface that keeps every text it draws with its box in the font it is drawn in.
class DrawingRecorder : public zamo::QtPrinterSurface {
public:
    DrawingRecorder(QPdfWriter& writer, const QString& fileName) : QtPrinterSurface(writer, fileName) {}
    const std::vector<DrawnText>& drawn() const { return m_drawn; }

protected:
    void drawText(double x, double y, const QString& text) override
    {
        if (!text.trimmed().isEmpty()) m_drawn.push_back({Page(), QRectF(x, y, TextWidth(text), TextHeight()), text});
        QtPrinterSurface::drawText(x, y, text);
    }

private:
    std::vector<DrawnText> m_drawn;
};

// Prints a job to a PDF file on a page (by default the region's paper across, margins of 18 points),
// as a printout to a PDF file is written; the texts it drew.
inline std::vector<DrawnText> printToPdf(const QString& fileName, const zamo::PrintJob& job,
                                         const QPageLayout& layout = zamo::PrintTarget::defaultLayout())
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << fileName.toStdString();
        return {};
    }
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setPageLayout(layout);
    DrawingRecorder surface(writer, fileName);
    job(surface);
    surface.finish();
    return surface.drawn();
}

// The words of a text: its runs of letters.
inline QStringList letterWords(const QString& text)
{
    static const QRegularExpression run(QStringLiteral(R"(\p{L}+)"));
    QStringList words;
    for (auto it = run.globalMatch(text); it.hasNext();) words << it.next().captured(0);
    return words;
}

// A text's words in lower case: those in small letters, or else those in capitals, leaving out what
// it quotes.
inline QSet<QString> wordsOf(QString text, bool capitals)
{
    static const QRegularExpression quoted(QStringLiteral("[“„«\"][^“”»\"]*[”“»\"]"));
    text.remove(quoted);
    QSet<QString> words;
    for (const QString& w : letterWords(text))
        if (w.size() > 1 && (w == w.toUpper()) == capitals) words.insert(w.toLower());
    return words;
}

// The words of the English table that must not stand on paper in the language, compared without
// regard to case: every word of an English text the language does not have as its own. A word in
// small letters is its own when one of its texts has it: words both languages share ("site",
// "interface", "global") are. A word in capitals, an abbreviation or what the user types, is its own
// when every text of it keeps the word wherever the English has it ("ID", "MM:SS"); "OFF", which the
// language writes in its own word where the English writes "OFF", is not.
inline QSet<QString> refusedEnglishWords(int language)
{
    const auto english = zamo::createTextProvider(0);
    const auto other = zamo::createTextProvider(language);
    const auto& en = static_cast<const zamo::ResourceTextProvider&>(*english).all();
    const auto& tr = static_cast<const zamo::ResourceTextProvider&>(*other).all();
    QSet<QString> own, dropped;
    for (auto it = en.cbegin(); it != en.cend(); ++it) {
        own.unite(wordsOf(tr.value(it.key()), false));
        const QSet<QString> kept = wordsOf(tr.value(it.key()), true);
        for (const QString& w : wordsOf(it.value(), true))
            if (!kept.contains(w)) dropped.insert(w);
    }
    for (const QString& text : tr) own.unite(wordsOf(text, true).subtract(dropped));
    QSet<QString> refused;
    for (const QString& text : en)
        for (const QString& w : letterWords(text.toLower()))
            if (w.size() > 1 && !own.contains(w)) refused.insert(w);
    return refused;
}

// What a printout's words must not be.
struct PaperRules {
    QRectF printable;           // points
    QSet<QString> refusedWords; // empty for English
    QSet<QString> dataWords;    // the network's own names and notes, in whatever language
    double slack = 0.6;         // points pdftotext's boxes may stand beyond the glyphs
};

inline bool overlapping(const QRectF& a, const QRectF& b, double slack)
{
    return a.adjusted(slack, slack, -slack, -slack).intersects(b.adjusted(slack, slack, -slack, -slack));
}

inline QString where(int page, const QString& text)
{
    return QStringLiteral("page %1 \"%2\"").arg(page).arg(text);
}

// Whether a text ends cut: an ellipsis, or three dots standing for one.
inline bool looksCut(const QString& text)
{
    return text.contains(QChar(0x2026)) || text.contains(QLatin1String("..."));
}

// The faults of the PDF's words, one line each.
inline QStringList pdfWordFaults(const std::vector<PdfWord>& words, const PaperRules& rules)
{
    QStringList faults;
    static const QRegularExpression punctuationAlone(QStringLiteral(R"(^[:;]+$)"));
    for (std::size_t i = 0; i < words.size(); ++i) {
        const PdfWord& w = words[i];
        if (!rules.printable.adjusted(-rules.slack, -rules.slack, rules.slack, rules.slack).contains(w.box))
            faults << QStringLiteral("off the page: ") + where(w.page, w.text);
        if (looksCut(w.text)) faults << QStringLiteral("cut: ") + where(w.page, w.text);
        for (std::size_t j = i + 1; j < words.size(); ++j)
            if (words[j].page == w.page && overlapping(w.box, words[j].box, rules.slack))
                faults << QStringLiteral("over one another: ") + where(w.page, w.text) + QStringLiteral(" and \"") +
                              words[j].text + QLatin1Char('"');
        if (punctuationAlone.match(w.text).hasMatch()) {
            // A colon belongs at the end of its label: some word of its line ends just before it.
            const double space = w.box.height() * 0.6;
            bool attached = false;
            for (const PdfWord& v : pdfLineOf(words, w))
                attached =
                    attached || (v.box.right() <= w.box.left() + rules.slack && v.box.right() >= w.box.left() - space);
            if (!attached) faults << QStringLiteral("alone on its line: ") + where(w.page, w.text);
        }
        for (const QString& word : letterWords(w.text))
            if (rules.refusedWords.contains(word.toLower()) && !rules.dataWords.contains(word))
                faults << QStringLiteral("English: ") + where(w.page, word);
    }
    return faults;
}

// The faults of the drawn texts: two over one another (in twips, as drawn).
inline QStringList drawnTextFaults(const std::vector<DrawnText>& drawn)
{
    // Boxes a line high touch the lines above and below them: a few twips of it are no overlap.
    constexpr double kSlackTwips = 12.0;
    QStringList faults;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            if (drawn[j].page == drawn[i].page && overlapping(drawn[i].box, drawn[j].box, kSlackTwips))
                faults << QStringLiteral("drawn over one another: ") + where(drawn[i].page, drawn[i].text) +
                              QStringLiteral(" and \"") + drawn[j].text + QLatin1Char('"');
    }
    return faults;
}

} // namespace zamtest
