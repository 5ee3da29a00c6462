#include "QtTranslations.h"

#include "core/ResourceTexts.h"

#include "zamplatform/Regional.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace zamo {

namespace {

// Texts of Qt's print dialogs that the distribution's catalogues leave in English in some of the
// five languages (French lacks the Properties window's title; French, Spanish and Italian its
// Advanced tab): the program's tables give them, in every language alike.
struct QtTextGap {
    const char* context;
    const char* source;
    int text;
};
constexpr QtTextGap kQtTextGaps[] = {
    {"QPrintPropertiesDialog", "Printer Properties", 2133},
    {"QPrintPropertiesWidget", "Advanced", 2134},
};

class QtTextGaps final : public QTranslator {
public:
    QtTextGaps(std::shared_ptr<TextProvider> texts, QObject* parent) : QTranslator(parent), m_texts(std::move(texts)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        for (const QtTextGap& gap : kQtTextGaps)
            if (qstrcmp(context, gap.context) == 0 && qstrcmp(sourceText, gap.source) == 0)
                return m_texts->text(gap.text);
        return {};
    }

private:
    std::shared_ptr<TextProvider> m_texts;
};

// Takes a translator of ours out of the application, once another language replaces it.
void drop(QPointer<QTranslator>& translator)
{
    if (!translator) return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace

bool loadQtTranslations(int languageIndex)
{
    static QPointer<QTranslator> loaded;
    static QPointer<QTranslator> gaps;
    drop(gaps);
    drop(loaded);
    const QString code = languageCode(languageIndex);
    if (code.isEmpty() || code == QLatin1String("en")) return true;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    loaded = translator.release();
    // Installed after the catalogue, so asked before it.
    auto filler = std::make_unique<QtTextGaps>(createTextProvider(languageIndex), QCoreApplication::instance());
    QCoreApplication::installTranslator(filler.get());
    gaps = filler.release();
    return true;
}

void applyProgramLanguage(int languageIndex)
{
    loadQtTranslations(languageIndex);
    const QString code = languageCode(languageIndex);
    zam::Regional::setNamesLanguage(code.isEmpty() ? std::nullopt
                                                   : std::optional<QLocale::Language>(QLocale(code).language()));
}

} // namespace zamo
