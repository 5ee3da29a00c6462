#pragma once

// The kinds of the main window's context pop-up menu: the screens ask for one, the menu manager
// fills and shows it.

namespace zamo {

enum EnumPopupKind {
    ePopupSort = 0,
    ePopupSystem = 1,
    ePopupSite = 2,
    ePopupController = 3,
    ePopupNote = 4,
    ePopupAlarm = 5,
    ePopupVerify = 6
};

} // namespace zamo
