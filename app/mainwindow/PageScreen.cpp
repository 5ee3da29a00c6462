/*
 * Builds a placeholder page whose centred label mirrors the frame's window title. The label
 * follows the title-change event, so a caption set after construction reaches it without another
 * call; isPageFrame recognises the page by its concrete type.
 */
#include "PageScreen.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace zamo {

namespace {

// The frame's caption is not drawn as a border title: the page shows it in the middle.
class PageFrame : public QFrame {
public:
    QPointer<QLabel> content;

protected:
    void changeEvent(QEvent* event) override
    {
        // content is null until makePageFrame assigns it and again once the label is destroyed; a
        // title change then is only passed on.
        if (event->type() == QEvent::WindowTitleChange && content)
            content->setText(windowTitle());
        QFrame::changeEvent(event);
    }
};

} // namespace

bool isPageFrame(const QWidget* frame) { return dynamic_cast<const PageFrame*>(frame) != nullptr; }

QFrame* makePageFrame(const QString& frameName)
{
    // Made without a parent, so the caller takes ownership.
    auto* frame = new PageFrame;
    frame->setObjectName(frameName);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    auto* content = new QLabel(frame);
    content->setObjectName(frameName + QStringLiteral("Content"));
    content->setAlignment(Qt::AlignCenter);
    content->setWordWrap(true);
    QFont font = content->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    content->setFont(font);
    content->setStyleSheet(QStringLiteral("color: #8a93a0"));
    frame->content = content;
    layout->addWidget(content);
    return frame;
}

} // namespace zamo
