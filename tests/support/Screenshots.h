#pragma once

// A window's screenshot for its author to look at: saved as <name>.png to $ZAMO_SCREENSHOT_DIR when
// it is set, nothing otherwise.

#include <QDir>
#include <QString>
#include <QWidget>

namespace zamtest {

inline void saveScreenshot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ZAMO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w.grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
}

} // namespace zamtest
