#pragma once

#include <QString>

namespace zamtest {

// The temporary folders every test binary runs in: the program folder (ZAMO_HOME) and the
// configuration folder (XDG_CONFIG_HOME) that holds the settings store.
QString programFolder();
QString configFolder();

// Removes the settings file so that the next test starts from no settings.
void clearSettings();

} // namespace zamtest
