#include "BoxMessageSink.h"

#include "AppServices.h"
#include "StandardBoxes.h"

namespace zamo {

void BoxMessageSink::show(Kind kind, const QString& text, const QString& title)
{
    if (!m_services.boxes) return;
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
    if (boxTitle.isEmpty()) boxTitle = m_services.texts ? m_services.texts->text(titleNumber) : kNoLanguageTitle;
    m_services.boxes->msgBox(text, MessageBoxes::OkOnly, icon, boxTitle);
}

} // namespace zamo
