#pragma once

// Whether the program can open its windows, decided before the application object is made: Qt ends
// the process (status 134) when its platform cannot reach a display.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zamo::ui {

enum class DisplayChoice {
    AsGiven,   // a display is there, or the platform was chosen (QT_QPA_PLATFORM, -platform)
    Offscreen, // no display, only a screenshot asked for: Qt's offscreen platform
    NoDisplay, // no display and windows to show: the program ends with noDisplayMessage()
};

DisplayChoice chooseDisplay(const QStringList& arguments, const QProcessEnvironment& environment, bool screenshotOnly);

// The one line printed when the program cannot show its windows.
QString noDisplayMessage();

} // namespace zamo::ui
