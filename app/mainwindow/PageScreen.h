#pragma once

#include "ScreenBase.h"

#include <QFrame>
#include <QPointer>

namespace zamo {

// A screen's frame still waiting for its content: it shows the frame's caption (set from the text
// tables) in the middle, so that the user sees which screen is up. frameName: the frame's object
// name ("fraProgramScreen").
QFrame* makePageFrame(const QString& frameName);
// Whether a frame is such a page (a caption only, without the controls of its screen).
bool isPageFrame(const QWidget* frame);

// A screen whose frame is such a page: the screen switch's protocol over a typed State, and nothing
// else. The screens of parts still to come are these (app/program's placeholders), as are the
// screens tests plug in.
template <typename State>
class PageScreen : public ScreenBase<State> {
public:
    PageScreen(MainContext& context, int number, const QString& frameName, ScreenProcedures procedures)
        : ScreenBase<State>(context, number, std::move(procedures)), m_frameName(frameName)
    {
    }
    QWidget* page() override
    {
        if (!m_frame) m_frame = makePageFrame(m_frameName);
        return m_frame.data();
    }

private:
    QString m_frameName;
    QPointer<QFrame> m_frame;
};

} // namespace zamo
