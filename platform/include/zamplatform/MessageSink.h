#pragma once

#include <QString>
#include <memory>

namespace zam {

// How the library tells the user something without knowing about windows: the program installs a
// sink that shows a message box; the default one writes to the log.
class MessageSink {
public:
    enum class Kind { Information, Warning, Error };
    virtual ~MessageSink() = default;
    virtual void show(Kind kind, const QString& text, const QString& title) = 0;
};

class LogMessageSink : public MessageSink {
public:
    void show(Kind kind, const QString& text, const QString& title) override;
};

std::shared_ptr<MessageSink> messageSink();
void setMessageSink(std::shared_ptr<MessageSink> sink);
void tellUser(MessageSink::Kind kind, const QString& text, const QString& title = {});

} // namespace zam
