#include "QtTranslations.h"

#include "core/ResourceTexts.h"

#include "zamplatform/Regional.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace zamo {

bool loadQtTranslations(int languageIndex)
{
    static QPointer<QTranslator> loaded;
    if (loaded) {
        QCoreApplication::removeTranslator(loaded);
        delete loaded;
    }
    const QString code = languageCode(languageIndex);
    if (code.isEmpty() || code == QLatin1String("en")) return true;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    loaded = translator.release();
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
