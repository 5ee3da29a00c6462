#pragma once

#include "zamplatform/MessageSink.h"

#include <memory>

namespace zamo {

class MessageBoxes;
class TextProvider;

// Shows every message of the library to the user as a standard box of its kind. The title the
// library gives replaces the box's own title when there is one.
class BoxMessageSink : public zam::MessageSink {
public:
    // boxes and texts: where the run keeps them (AppServices::boxes and texts), read at each message:
    // a message before the boxes exist is not shown, and one before the texts has the fixed title.
    // They outlive the sink.
    BoxMessageSink(const std::shared_ptr<MessageBoxes>& boxes, const std::shared_ptr<TextProvider>& texts)
        : m_boxes(boxes), m_texts(texts)
    {}
    void show(Kind kind, const QString& text, const QString& title) override;

private:
    const std::shared_ptr<MessageBoxes>& m_boxes;
    const std::shared_ptr<TextProvider>& m_texts;
};

} // namespace zamo
