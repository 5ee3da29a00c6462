#pragma once

#include "zamplatform/MessageSink.h"

#include <QString>
#include <vector>

namespace zamtest {

// Every test binary runs with a strict message sink: a message the library (or the program) tells
// the user that the running test did not announce with expectMessage fails that test, and an
// announced message that never came fails it at its end. Announced messages are met in order; the
// title is checked only when given. Messages may come from any thread.
void expectMessage(zam::MessageSink::Kind kind, const QString& text, const QString& title = QString());

// The messages shown so far in the running test, in order.
struct ShownMessage {
    zam::MessageSink::Kind kind;
    QString text;
    QString title;
};
std::vector<ShownMessage> shownMessages();

} // namespace zamtest
