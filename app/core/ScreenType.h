#pragma once

namespace zamo {

// The screens of the main window by number: the screen switch, every screen, the toolbar, the menus and
// printing name them so. eNoScreen: none is shown (a dialog has taken the window over). Held as an int,
// so that a number read from elsewhere keeps its value (and names no screen) until it is checked.
enum EnumScreenType : int {
    eNoScreen = 0,
    eHomeScreen = 1,
    eProgramScreen = 2,
    eOverviewScreen = 3,
    eAnalysisScreen = 4
};

// Whether the number names one of the four screens.
constexpr bool isScreen(int screen)
{
    return screen >= eHomeScreen && screen <= eAnalysisScreen;
}

} // namespace zamo
