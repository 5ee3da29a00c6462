/*
 * Sends messages for the user to one process-wide sink, created on first use as the log sink.
 * Setting null puts a log sink back, so tellUser needs no null check.
 */
#include "zamplatform/MessageSink.h"

#include <QDebug>

namespace zam {

namespace {
std::shared_ptr<MessageSink>& current()
{
    static std::shared_ptr<MessageSink> s = std::make_shared<LogMessageSink>();
    return s;
}
} // namespace

void LogMessageSink::show(Kind kind, const QString& text, const QString& title)
{
    const QString line = title.isEmpty() ? text : title + QStringLiteral(": ") + text;
    switch (kind) {
    // Without noquote, QDebug would put the text in quotation marks and escape special characters.
    case Kind::Information: qInfo().noquote() << line; break;
    case Kind::Warning: qWarning().noquote() << line; break;
    case Kind::Error: qCritical().noquote() << line; break;
    }
}

std::shared_ptr<MessageSink> messageSink()
{
    return current();
}

void setMessageSink(std::shared_ptr<MessageSink> sink)
{
    current() = sink ? std::move(sink) : std::make_shared<LogMessageSink>();
}

void tellUser(MessageSink::Kind kind, const QString& text, const QString& title)
{
    current()->show(kind, text, title);
}

} // namespace zam
