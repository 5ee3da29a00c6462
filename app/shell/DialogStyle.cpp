/*
 * Turns a message box style into its buttons, picture, countdown and close answer, and translates
 * button codes into results, tags and text numbers. The codes link dialogStyle to the three
 * lookups; an unknown style or code gives a default, not an error.
 */
#include "DialogStyle.h"

#include "core/MessageBoxes.h"

namespace zamo {

DialogStyle dialogStyle(int style, int timeoutSeconds, int picture)
{
    static const std::array<std::array<int, 3>, 9> kCodes{{
        {2, 1, 5}, // 1: Wait, OK, Cancel
        {2, 1, 0}, // 2: OK, Cancel
        {1, 0, 0}, // 3: OK
        {2, 4, 3}, // 4: Yes, No, Cancel
        {4, 3, 0}, // 5: Yes, No
        {4, 3, 0}, // 6: Yes, No
        {2, 4, 3}, // 7: Yes, No, Cancel
        {1, 0, 0}, // 8: OK
        {0, 0, 0}, // 9: none; closes by its countdown
    }};
    DialogStyle s;
    // Keeps the index into kCodes within 0 to 8; the caller gets shown as false.
    if (style < 1 || style > 9) return s;
    s.shown = true;
    s.codes = kCodes[static_cast<size_t>(style - 1)];
    s.picture = style == 8 ? 5 : style;
    s.timeoutSeconds = style == 1 ? 10 : timeoutSeconds;
    // Comes last to override the style's own: style 8 with picture 0 shows 5, with picture 3 it
    // shows 3.
    if (picture != 0) s.picture = picture;
    auto has = [&](int code) { return s.codes[0] == code || s.codes[1] == code || s.codes[2] == code; };
    // The order decides: style 4 holds both Cancel and No and answers Cancel; style 5 has no
    // Cancel and answers No.
    if (has(2))
        s.neutralAnswer = MessageBoxes::Cancel;
    else if (has(4))
        s.neutralAnswer = MessageBoxes::No;
    else if (has(1))
        s.neutralAnswer = MessageBoxes::Ok;
    else
        s.neutralAnswer = MessageBoxes::Cancel;
    return s;
}

// Wait and hidden both give 0 here; tagOfButton and textOfButton tell them apart.
int answerOfButton(int code)
{
    switch (code) {
    case 1: return MessageBoxes::Ok;
    case 2: return MessageBoxes::Cancel;
    case 3: return MessageBoxes::Yes;
    case 4: return MessageBoxes::No;
    default: return 0;
    }
}

QString tagOfButton(int code)
{
    switch (code) {
    case 1: return QStringLiteral("OK");
    case 2: return QStringLiteral("Cancel");
    case 3: return QStringLiteral("Yes");
    case 4: return QStringLiteral("No");
    case 5: return QStringLiteral("Wait");
    default: return {};
    }
}

int textOfButton(int code)
{
    switch (code) {
    case 1: return 104;
    case 2: return 125;
    case 3: return 430;
    case 4: return 431;
    case 5: return 865;
    default: return 0;
    }
}

} // namespace zamo
