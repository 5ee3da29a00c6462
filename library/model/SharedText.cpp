#include "zamcore/SharedText.h"

namespace zam {

const QString& SharedText::nullText()
{
    static const QString none;
    return none;
}

void SharedText::set(const QString& text)
{
    if (text.isNull()) {
        release();
    } else if (m_box && m_box->holders.load(std::memory_order_acquire) == 1) {
        m_box->text = text; // this holder's own box
    } else {
        Box* box = new Box(text); // made before the old box goes: text may be that box's own
        release();
        m_box = box;
    }
}

} // namespace zam
