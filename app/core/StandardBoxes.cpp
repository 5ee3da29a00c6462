/*
 * Each standard box goes through one chain: the AppServices overload narrows the services to
 * ports, the ports overload picks icon and title number, and titleOf turns that number into words.
 * Plain boxes bypass the texts and take their title from the boxes object, so they need no
 * language. procedureErrorText shows nothing; it only builds the wording for its caller.
 */
#include "StandardBoxes.h"

#include "AppServices.h"
#include "ErrorTexts.h"
#include "Labels.h"
#include "TextProvider.h"

#include "zamplatform/ZamError.h"

namespace zamo {

namespace {

QString titleOf(const StandardBoxPorts& to, int number)
{
    if (!to.texts) return kNoLanguageTitle;
    return to.texts->text(number);
}

StandardBoxPorts portsOf(const AppServices& services)
{
    return {*services.boxes, services.texts.get()};
}

} // namespace

void ShowErrorBox(const StandardBoxPorts& to, const QString& text)
{
    to.boxes.msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Critical, titleOf(to, 649));
}

void ShowWarningBox(const StandardBoxPorts& to, const QString& text)
{
    to.boxes.msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Exclamation, titleOf(to, 650));
}

void ShowInfoBox(const StandardBoxPorts& to, const QString& text)
{
    to.boxes.msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Information, titleOf(to, 651));
}

void ShowErrorBox(AppServices& services, const QString& text)
{
    ShowErrorBox(portsOf(services), text);
}

void ShowWarningBox(AppServices& services, const QString& text)
{
    ShowWarningBox(portsOf(services), text);
}

void ShowInfoBox(AppServices& services, const QString& text)
{
    ShowInfoBox(portsOf(services), text);
}

void ShowPlainBox(AppServices& services, const QString& text)
{
    ShowPlainBox(*services.boxes, text);
}

void ShowPlainBox(MessageBoxes& boxes, const QString& text)
{
    boxes.msgBox(text, MessageBoxes::OkOnly, MessageBoxes::NoIcon, boxes.programTitle());
}

QString procedureErrorText(const zam::ZamError& error, const QString& procedure, const TextProvider* texts)
{
    // The description and procedure go in through one two-argument arg call, so a "%3" inside the
    // description stays as it is instead of being taken for the procedure's place.
    return textOr(texts, textNo(2259), QStringLiteral("Error %1 (%2) in procedure %3"))
        .arg(error.number())
        .arg(userDescription(error, texts), procedure);
}

} // namespace zamo
