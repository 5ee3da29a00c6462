#pragma once

#include "ProgramVersion.h"

#include <QString>

namespace zamo {

class TextProvider;

// How the program asks and tells the user. The shell installs the real boxes (Qt widgets); tests
// install a scripted facade that answers the boxes they expect and fails on any other, and on a box
// without a title: every box is titled by its caller.
class MessageBoxes {
public:
    // Buttons and icons of the platform's standard message box; answers are the standard codes.
    enum Buttons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
    enum Icon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
    enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
    // The program's own box returns these besides Ok, Cancel, Yes and No.
    static constexpr int kNotShown = 3;
    static constexpr int kTimedOut = 5;

    virtual ~MessageBoxes() = default;

    // The platform's standard message box, with its title.
    virtual int msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;

    // The program's own box (style 1 to 9, alignment 0 left / 1 right / 2 centred, time-out in
    // seconds or 0, picture 1 to 9 or 0 for the style's own); returns the box's result code.
    virtual int showDialog(const QString& text, const QString& title, int style, int alignment, int timeoutSeconds,
                           int picture) = 0;

    // The program's title in the program's language: the title of a box that has none of its own (an
    // error a procedure caught and reports, a plain notice). Before the texts are loaded, the
    // program's short name.
    virtual QString programTitle() const { return kProgramTitle; }
    // The program's texts, in which an error's description is shown (ErrorTexts); none before they
    // are loaded.
    virtual const TextProvider* texts() const { return nullptr; }
};

} // namespace zamo
