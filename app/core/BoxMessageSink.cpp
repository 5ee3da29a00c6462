/*
 * Turns a message into an OK-only box, its kind choosing the icon and the fallback title's number.
 */
#include "BoxMessageSink.h"

#include "MessageBoxes.h"
#include "StandardBoxes.h"
#include "TextProvider.h"

namespace zamo {

void BoxMessageSink::show(Kind kind, const QString& text, const QString& title)
{
    if (!m_boxes) return;
    MessageBoxes::Icon icon = MessageBoxes::Information;
    int titleNumber = 651;
    if (kind == Kind::Warning) {
        icon = MessageBoxes::Exclamation;
        titleNumber = 650;
    } else if (kind == Kind::Error) {
        icon = MessageBoxes::Critical;
        titleNumber = 649;
    }
    QString boxTitle = title;
    // With an empty title, a Warning gets text 650, or kNoLanguageTitle while there are no texts
    // to read it from.
    if (boxTitle.isEmpty()) boxTitle = m_texts ? m_texts->text(titleNumber) : kNoLanguageTitle;
    m_boxes->msgBox(text, MessageBoxes::OkOnly, icon, boxTitle);
}

} // namespace zamo
