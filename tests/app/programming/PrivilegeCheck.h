#pragma once

// The user-level check as the program's password module answers it, for the presenters' tests: a
// privilege at or above the one required passes; a refusal asked to show its message shows the
// "User Not Allowed" box (text 734, titled 735).

#include "core/MessageBoxes.h"
#include "core/Privilege.h"
#include "core/TextProvider.h"

namespace zamtest {

inline zamo::PrivilegeCheck privilegeCheck(const zamo::Privilege& userLevel, zamo::MessageBoxes& boxes,
                                           const zamo::TextProvider& texts)
{
    return [&userLevel, &boxes, &texts](zamo::Privilege required, bool showMessage) {
        const bool granted = userLevel >= required;
        if (!granted && showMessage)
            boxes.msgBox(texts.text(734), zamo::MessageBoxes::OkOnly, zamo::MessageBoxes::Critical, texts.text(735));
        return granted;
    };
}

} // namespace zamtest
