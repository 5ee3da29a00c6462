#pragma once

#include "core/ScreenType.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace zamo {

class MenuMgr;
class MessageBoxes;
class TextProvider;

// One caption of the main window set from the text provider.
struct CaptionRow {
    enum Kind {
        Plain,        // the text as it stands
        LeadingBlank, // one blank, then the text
        Contents,     // a text box: the text becomes its contents
        FirstTab,     // the caption of the tab strip's placeholder tab
        Name          // what a screen reader says for a control that has no label of its own
    };
    const char* control; // the control's object name; array elements are named "name(index)"
    int textNumber;
    Kind kind = Plain;
};

// The captions of one screen's frame and of the controls inside it.
struct CaptionSection {
    EnumScreenType screen;
    const char* frame; // the screen's frame; its rows are looked for inside it
    std::vector<CaptionRow> rows;
};

// The captions of the window's frames, labels, buttons and tabs in the order they are set.
const std::vector<CaptionSection>& mainWindowCaptionSections();

// The property that marks a screen frame holding only its caption (a screen a test plugs in): the
// caption check leaves the controls of its screen unasked.
inline constexpr char kCaptionOnlyFrame[] = "captionOnlyFrame";

// The screens not built yet (their frames are placeholder pages): their rows' controls may be missing.
const std::vector<EnumScreenType>& screensNotBuiltYet();

// The texts of the "Missing String" box.
QString missingStringTitle();
QString missingStringMessage();

// Puts the texts of the chosen language on the window: the caption rows, then the menu captions in
// menu order. Each assignment is a step of its own: a text the provider lacks shows the "Missing
// String" box and the control keeps its caption; then the next step runs. A row whose control the
// window does not hold shows the same box, unless its screen is not built yet. Never fails towards
// its caller. The texts are the chosen language's; the box is shown in boxes.
void ApplyLanguageCaptions(const TextProvider& texts, MessageBoxes& boxes, QWidget& window, MenuMgr& menus);

} // namespace zamo
