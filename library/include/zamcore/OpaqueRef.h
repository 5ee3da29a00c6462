#pragma once

#include <QObject>
#include <QPointer>

namespace zam {

// A program object the library keeps for the program (a site's link object, the verification
// reminder window): held and handed back, never looked into, and never owned. A window belongs to
// its Qt parent and a link object to the window whose port it uses; the reference reads null once
// the object is gone, so the library neither deletes a widget nor keeps a link object alive.
using OpaqueRef = QPointer<QObject>;

} // namespace zam
