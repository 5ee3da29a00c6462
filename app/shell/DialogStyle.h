#pragma once

#include <QString>
#include <array>

namespace zamo {

// What the program's own message box shows for a style: the codes of its three buttons (right to
// left: 0 hidden, 1 OK, 2 Cancel, 3 Yes, 4 No, 5 Wait), its picture and its countdown.
struct DialogStyle {
    bool shown = false;
    std::array<int, 3> codes{0, 0, 0};
    int picture = 0;
    int timeoutSeconds = 0;
    // The answer of the frame's close button (and Escape): the box's Cancel, else its No, else OK;
    // Cancel for the style without buttons.
    int neutralAnswer = 2;
};

// The style's set-up, with the caller's time-out and picture (0: the style's own) applied. Style 1
// always counts down from 10; style 8 shows picture 5; a style outside 1 to 9 is not shown.
DialogStyle dialogStyle(int style, int timeoutSeconds, int picture);

// The result code of a button code (OK 1, Cancel 2, Yes 6, No 7; 0 for Wait and hidden).
int answerOfButton(int code);
// The tag that names a button's meaning ("OK", "Cancel", "Yes", "No", "Wait"); empty when hidden.
QString tagOfButton(int code);
// The number of the text a button shows (104, 125, 430, 431, 865); 0 when hidden.
int textOfButton(int code);

} // namespace zamo
