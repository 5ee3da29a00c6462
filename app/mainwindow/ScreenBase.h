#pragma once

// The base of every screen of the main window: the show and hide protocol of the screen switch,
// written once, over a typed State that the screen keeps by value and the back stack carries.
//
//     struct OverviewState { int viewMode = 0; bool alarms = true; ... };
//
//     class OverviewScreen : public ScreenBase<OverviewState> {
//     public:
//         explicit OverviewScreen(MainContext& c)
//             : ScreenBase(c, eOverviewScreen, {QStringLiteral("OverMgr.ShowOverviewScreen"),
//                                               QStringLiteral("OverMgr.HideOverviewScreen")}) {}
//         QWidget* page() override;                        // the frame, made once
//         void registerOperations(Operations& ops) override {
//             ops.add(op::GoToOverview, [this](DeviceRef device, bool alarmsOnly) {
//                 openScreen({eOverviewScreen, QStringLiteral("Overview"), false, true, 723},
//                            [&] { m_state = OverviewState{...}; });  // the state of a new opening
//             });
//         }
//     protected:
//         void buildScreen() override;                      // fill the frame from m_state
//     };
//
// showScreen: the screen's toolbar, its frame visible, on Back the state it had when it was left,
// buildScreen(), then the active screen. hideScreen: the state pushed on the back stack, the frame
// hidden, leaveScreen(). Both report a raised error in the screen's own box (BoxShape::SourceNumber
// with the names given) and never pump events: nothing can run between "state pushed" and "frame
// hidden".

#include "Screen.h"

#include "ui/Guard.h"

#include <QString>
#include <any>
#include <functional>

namespace zamo {

// What the protocol names in its error boxes: the screen's show and hide procedures.
struct ScreenProcedures {
    QString show;
    QString hide;
    ui::BoxShape shape = ui::BoxShape::SourceNumber;
};

// The protocol without the state's type (ScreenBase<State> below adds it).
class ScreenProtocol : public Screen {
public:
    EnumScreenType number() const override { return m_number; }
    void showScreen() override;
    void hideScreen() override;

protected:
    ScreenProtocol(MainContext& context, EnumScreenType number, ScreenProcedures procedures);

    // The open protocol of this screen (openScreen in Screen.h): prepare runs first (the state of a new
    // opening), then showScreen. False when the screen was not opened.
    bool openScreen(const OpenRule& rule, const std::function<void()>& prepare = {});

    // Fills the frame from the state (restored or set by the opening); after the frame is visible.
    virtual void buildScreen() {}
    // After the frame was hidden (a tooltip to hide, a timer to stop).
    virtual void leaveScreen() {}

    MainContext& m_context;

private:
    virtual std::any savedState() const = 0;
    virtual void restoreSaved(const std::any& saved) = 0;

    EnumScreenType m_number;
    ScreenProcedures m_procedures;
};

template <typename State>
class ScreenBase : public ScreenProtocol {
public:
    const State& state() const { return m_state; }

protected:
    ScreenBase(MainContext& context, EnumScreenType number, ScreenProcedures procedures)
        : ScreenProtocol(context, number, std::move(procedures))
    {}

    // What goes on the back stack and comes back from it; by default the screen's m_state. A screen
    // whose presenter holds the state overrides both.
    virtual State saveState() const { return m_state; }
    virtual void restoreState(const State& state) { m_state = state; }

    State m_state{};

private:
    std::any savedState() const final { return saveState(); }
    void restoreSaved(const std::any& saved) final
    {
        if (const auto* state = std::any_cast<State>(&saved)) restoreState(*state);
    }
};

} // namespace zamo
