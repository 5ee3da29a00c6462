#pragma once

#include "core/UrlOpener.h"

#include <QList>
#include <QUrl>

namespace zamtest {

// Notes every address handed to the desktop, and answers that it opened or not as set.
class RecordingUrlOpener final : public zamo::UrlOpener {
public:
    bool openUrl(const QUrl& address) override
    {
        opened << address;
        return opens;
    }

    QList<QUrl> opened;
    bool opens = true;
};

} // namespace zamtest
