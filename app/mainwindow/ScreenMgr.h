#pragma once

#include "core/ScreenType.h"

#include "core/ProgramVersion.h"

#include <QString>
#include <any>
#include <array>
#include <optional>

namespace zamo {

struct AppServices;

// A screen's state as it was when the screen was left: the screen's own typed State, held by value
// (ScreenBase<State> puts it in and takes it out; the screen switch never looks inside).
using ScreenState = std::any;

// What the screen switch asks of the main window: hide screen 1 to 4 (the screen pushes its state on
// the way), show one's frame again without pushing or restoring anything (when Back hid a screen and
// its target refused to open), show or hide a screen's frame (at most one is visible at a time) and
// show the caption.
class ScreenView {
public:
    virtual ~ScreenView() = default;
    virtual void hideScreen(EnumScreenType screen) = 0;
    virtual void reshowScreen(EnumScreenType screen) { setFrameVisible(screen, true); }
    virtual void setFrameVisible(EnumScreenType screen, bool visible) = 0;
    virtual void showCaption(const QString& caption) = 0;
};

// The command dispatcher as the screen switch sees it: Back re-opens a screen by the key of its
// toolbar button ("Home", "Program", "Overview", "Analysis").
class ToolbarCommands {
public:
    virtual ~ToolbarCommands() = default;
    virtual void ClickToolbar(const QString& key) = 0;
};

// Which screen is shown, the window caption, and the six-slot back stack of the screens that were
// left with their saved state, so that Back and the dialogs that take over the window can bring the
// previous screen back as it was. It opens no screen itself: hiding goes to the screen's hide
// routine, re-opening to the command dispatcher.
class ScreenMgr {
public:
    static constexpr int kStackSlots = 6;

    ScreenMgr(const AppServices& services, ProgramVersion version);

    // The main window, and the command dispatcher that Back re-opens a screen through.
    void setView(ScreenView* view) { m_view = view; }
    void setDispatcher(ToolbarCommands* commands) { m_commands = commands; }

    void InitializeSB();
    void SetSBActiveScreen(EnumScreenType screen);
    EnumScreenType GetSBActiveScreen() const;
    bool GetSBBackFlag();
    // Pushes the active screen with a copy of its state; ignored while going back.
    void SaveSBScreenInfo(const ScreenState& info);
    // While going back: pops and returns the newest entry's state; otherwise none.
    std::optional<ScreenState> GetSBScreenInfo();
    void HideSBActiveScreen();
    // The Back command.
    void GoSBBack();
    // Shows or hides the frame of a screen through the window (a screen's show and hide protocol).
    void setFrameVisible(EnumScreenType screen, bool visible);
    // The title of the active screen; raises when the text provider lacks it.
    QString GetScreenTitle() const;

    // For the window and tests.
    int stackTop() const { return m_SBStackTop; }
    EnumScreenType stackScreen(int slot) const { return m_SBScreenType.at(slot - 1); }
    const ScreenState& stackInfo(int slot) const { return m_SBScreenInfo.at(slot - 1); }
    QString caption() const { return m_lastCaption; }
    // The caption for a screen title: "<title> v.<major>.<minor>.<revision> - <screen title>".
    QString captionFor(const QString& screenTitle) const;

private:
    const AppServices& m_services;
    ProgramVersion m_version;
    ScreenView* m_view = nullptr;
    ToolbarCommands* m_commands = nullptr;
    QString m_lastCaption;

    EnumScreenType m_SBActiveScreen = eNoScreen;
    bool m_SBBackFlag = false;
    int m_SBStackTop = 0;
    std::array<EnumScreenType, kStackSlots> m_SBScreenType{};
    std::array<ScreenState, kStackSlots> m_SBScreenInfo{};
};

} // namespace zamo
