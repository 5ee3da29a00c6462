#pragma once

#include <functional>

namespace zamo {

// The user's standing with the program, as the password module knows it: a plain user, or an
// administrator (who logged in with the administrator password or the bypass word, or runs with
// the bypass on). Hardware settings, programming changes, field commands and the settings window
// are an administrator's.
enum class Privilege { User, Administrator };

// The password module's check: true when the current user has at least the required privilege;
// when refused and showMessage is set, it shows its "User Not Allowed" box itself.
using PrivilegeCheck = std::function<bool(Privilege required, bool showMessage)>;

// The check asked through a seam; a seam with no check installed refuses.
inline bool hasPrivilegeOf(const PrivilegeCheck& check, Privilege required, bool showMessage)
{
    return check ? check(required, showMessage) : false;
}

// The one administrator check of the program's commands and presenters.
inline bool mayAdminister(const PrivilegeCheck& check, bool showMessage)
{
    return hasPrivilegeOf(check, Privilege::Administrator, showMessage);
}

} // namespace zamo
