#pragma once

class QUrl;

namespace zamo {

// Hands an address (a page of the manual, a web site) to the desktop's handler: the program's is
// the desktop's own (MainModule), tests record what was asked.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when nothing could open it.
    virtual bool openUrl(const QUrl& address) = 0;
};

} // namespace zamo
