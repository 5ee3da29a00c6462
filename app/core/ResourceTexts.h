#pragma once

#include "TextProvider.h"

#include <QLocale>
#include <QString>
#include <memory>

namespace zamo {

// The program's own text tables, one per language, compiled in as Qt resources
// (":/texts/en.txt", "fr", "it", "de", "es"). Each line is a number, a tab and the text; "\t", "\n"
// and "\\" stand for a tab, a line break and a backslash; leading and trailing blanks are part of
// the text; a line starting with "#" is a comment.
class ResourceTextProvider : public TextProvider {
public:
    QString text(int number) const override;
    bool has(int number) const override { return m_texts.contains(number); }
    int languageIndex() const override { return m_language; }
    const QHash<int, QString>& all() const { return m_texts; }

    // Reads one table; raises zam::ZamError when it is missing or a line is malformed.
    static QHash<int, QString> readTable(const QString& resourcePath);

private:
    friend std::shared_ptr<TextProvider> createTextProvider(int languageIndex);
    ResourceTextProvider(QHash<int, QString> texts, int language) : m_texts(std::move(texts)), m_language(language) {}
    QHash<int, QString> m_texts;
    int m_language;
};

// The text of the number in a provider's table; a number the table lacks raises "Element not found"
// (source TextProvider.text), as every provider does (MapTextProvider too).
QString textInTable(const QHash<int, QString>& table, int number);

// Language index 0 English, 1 French, 2 Italian, 3 German, 4 Spanish. Raises zam::ZamError for an
// index outside 0 to 4 or a table that cannot be read.
std::shared_ptr<TextProvider> createTextProvider(int languageIndex);

// "en", "fr", "it", "de", "es" for 0 to 4; empty otherwise.
QString languageCode(int languageIndex);
// The index of the region's language when it is one of the five (French in Canada as in France),
// else 0 (English).
int languageIndexOfRegion(const QLocale& region);

} // namespace zamo
