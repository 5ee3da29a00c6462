/*
 * Settles how Qt may start from the arguments and the environment alone. The tests run in order of
 * rank: a platform given outright wins over any display variable, and screenshotOnly counts only
 * once both have failed.
 */
#include "DisplayCheck.h"

namespace zamo::ui {

DisplayChoice chooseDisplay(const QStringList& arguments, const QProcessEnvironment& environment, bool screenshotOnly)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()) return DisplayChoice::AsGiven;
    for (const QString& argument : arguments)
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform") ||
            argument.startsWith(QLatin1String("-platform=")) || argument.startsWith(QLatin1String("--platform=")))
            return DisplayChoice::AsGiven;
    // A variable set to nothing counts as unset here, as for QT_QPA_PLATFORM above.
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return DisplayChoice::AsGiven;
    return screenshotOnly ? DisplayChoice::Offscreen : DisplayChoice::NoDisplay;
}

QString noDisplayMessage()
{
    return QStringLiteral("zamo: no display: set DISPLAY, or use QT_QPA_PLATFORM=offscreen");
}

} // namespace zamo::ui
