#pragma once

#include <QHash>
#include <QString>

namespace zamo {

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
        : m_texts(std::move(texts)), m_language(languageIndex) {}
    QString text(int number) const override;
    bool has(int number) const override { return m_texts.contains(number); }
    int languageIndex() const override { return m_language; }
    void set(int number, const QString& text) { m_texts.insert(number, text); }

private:
    QHash<int, QString> m_texts;
    int m_language;
};

} // namespace zamo
