#pragma once

// How the program asks for its texts (a test scans app/ for these forms and checks that every
// number asked for exists in all five text tables, resources/texts/*.txt):
//   - where a text is shown at once: services.T(690) or texts->text(690), the number written as a
//     plain decimal literal inside the call;
//   - where a number is kept for later (a column table, a lookup list, a constant):
//     textNo(690), which is the number itself.
// A number computed at run time (base + index) escapes the check: list each number it can take
// with textNo() next to the computation.

#include <QHash>
#include <QString>

namespace zamo {

// Marks an int literal as a text number, so that the text-table check finds it.
constexpr int textNo(int number)
{
    return number;
}

// A menu or button caption as plain text for a title or a tooltip: its accelerator mark taken out
// ("&Save" reads "Save"); "&&", a literal ampersand, reads "&".
QString withoutAccelerator(const QString& caption);

// Every text the user sees is fetched by number (103 to 1069) from the text provider of the language
// chosen at start-up. The same number means the same thing in every language. Asking for a number
// the provider lacks raises zam::ZamError.
class TextProvider {
public:
    virtual ~TextProvider() = default;
    virtual QString text(int number) const = 0;
    // Whether the provider has the number, without raising.
    virtual bool has(int number) const = 0;
    // Language index: 0 English, 1 French, 2 Italian, 3 German, 4 Spanish.
    virtual int languageIndex() const = 0;
};

// A provider over an in-memory table, for tests and tools.
class MapTextProvider : public TextProvider {
public:
    explicit MapTextProvider(QHash<int, QString> texts = {}, int languageIndex = 0)
        : m_texts(std::move(texts)), m_language(languageIndex)
    {}
    QString text(int number) const override;
    bool has(int number) const override { return m_texts.contains(number); }
    int languageIndex() const override { return m_language; }
    void set(int number, const QString& text) { m_texts.insert(number, text); }

private:
    QHash<int, QString> m_texts;
    int m_language;
};

} // namespace zamo
