#include "StandardBoxes.h"

#include "AppServices.h"
#include "ErrorTexts.h"

#include "zamplatform/ZamError.h"

namespace zamo {

namespace {

QString titleOf(const AppServices& services, int number)
{
    if (!services.texts) return kNoLanguageTitle;
    return services.texts->text(number);
}

} // namespace

void ShowErrorBox(AppServices& services, const QString& text)
{
    services.boxes->msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Critical, titleOf(services, 649));
}

void ShowWarningBox(AppServices& services, const QString& text)
{
    services.boxes->msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Exclamation, titleOf(services, 650));
}

void ShowInfoBox(AppServices& services, const QString& text)
{
    services.boxes->msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Information, titleOf(services, 651));
}

void ShowPlainBox(AppServices& services, const QString& text)
{
    services.boxes->msgBox(text, MessageBoxes::OkOnly, MessageBoxes::NoIcon, services.boxes->programTitle());
}

QString procedureErrorText(const zam::ZamError& error, const QString& procedure, const TextProvider* texts)
{
    return QStringLiteral("Error %1 (%2) in procedure %3")
        .arg(error.number())
        .arg(userDescription(error, texts), procedure);
}

} // namespace zamo
