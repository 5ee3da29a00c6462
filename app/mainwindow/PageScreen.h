#pragma once

#include "Screen.h"

#include <QPointer>
#include <memory>

class QFrame;
class QLabel;

namespace zamo {

// A screen's frame with the show and hide routines of the screen switch's protocol, over a state
// record of a fixed length. The screens of the main window start as these pages; a screen with
// content derives from it (or implements Screen itself) and replaces the page in the window.
class PageScreen : public Screen {
public:
    // frameName: the frame's object name ("fraHomeScreen"); stateLength: the number of values the
    // screen keeps on the back stack.
    PageScreen(MainContext& context, int number, const QString& frameName, int stateLength);
    int number() const override { return m_number; }
    QWidget* page() override;
    void showScreen() override;
    void hideScreen() override;

    // The values pushed when the screen is left, and restored by Back.
    const ScreenState& state() const { return m_state; }

protected:
    // Builds the screen's content after its state was (maybe) restored.
    virtual void buildScreen();
    virtual ScreenState saveState() const { return m_state; }
    virtual void restoreState(const ScreenState& state) { m_state = state; }

    MainContext& m_context;
    ScreenState m_state;
    QPointer<QFrame> m_frame;
    QPointer<QLabel> m_content;

private:
    int m_number;
    QString m_frameName;
};

// The four screens as they stand before their own parts fill them: their open routines (with the
// protocol's rules), their state records and the Overview's display flags and view mode.
std::unique_ptr<PageScreen> makeHomePage(MainContext& context);
std::unique_ptr<PageScreen> makeProgramPage(MainContext& context);
std::unique_ptr<PageScreen> makeOverviewPage(MainContext& context);
std::unique_ptr<PageScreen> makeAnalysisPage(MainContext& context);

} // namespace zamo
