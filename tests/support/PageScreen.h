#pragma once

#include "mainwindow/MainTexts.h"
#include "mainwindow/ScreenBase.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zamtest {

// A screen frame that shows its caption (set from the text tables) in the middle, so that a test's
// window shows which screen is up. The caption is not drawn as a border title.
class PageFrame : public QFrame {
public:
    explicit PageFrame(const QString& frameName)
    {
        setObjectName(frameName);
        setFrameShape(QFrame::StyledPanel);
        // The window's caption check leaves the controls of such a frame's screen unasked.
        setProperty(zamo::kCaptionOnlyFrame, true);
        auto* layout = new QVBoxLayout(this);
        m_content = new QLabel(this);
        m_content->setObjectName(frameName + QStringLiteral("Content"));
        m_content->setAlignment(Qt::AlignCenter);
        m_content->setWordWrap(true);
        QFont font = m_content->font();
        font.setPointSizeF(font.pointSizeF() * 1.6);
        m_content->setFont(font);
        m_content->setStyleSheet(QStringLiteral("color: #8a93a0"));
        layout->addWidget(m_content);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && m_content) m_content->setText(windowTitle());
        QFrame::changeEvent(event);
    }

private:
    QPointer<QLabel> m_content;
};

// A screen a test plugs into the window: the screen switch's protocol over a typed State, on a
// caption-only frame. frameName: the frame's object name ("fraProgramScreen").
template <typename State>
class PageScreen : public zamo::ScreenBase<State> {
public:
    PageScreen(zamo::MainContext& context, zamo::EnumScreenType number, const QString& frameName,
               zamo::ScreenProcedures procedures)
        : zamo::ScreenBase<State>(context, number, std::move(procedures)), m_frameName(frameName)
    {}
    QWidget* page() override
    {
        if (!m_frame) m_frame = new PageFrame(m_frameName);
        return m_frame.data();
    }

private:
    QString m_frameName;
    QPointer<QFrame> m_frame;
};

} // namespace zamtest
