// The main of every test binary: pins the environment before Qt starts, so that no test touches the
// user's own settings or program folder and every test sees the same locale.
#include "TestEnvironment.h"

#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef ZAMO_GUI_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {
QTemporaryDir* g_home = nullptr;
QTemporaryDir* g_config = nullptr;
} // namespace

namespace zamtest {
QString programFolder() { return g_home->path(); }
QString configFolder() { return g_config->path(); }
void clearSettings()
{
    zam::setSettingsStore(nullptr);
    QDir(g_config->path()).removeRecursively();
    QDir().mkpath(g_config->path());
}
} // namespace zamtest

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zamo-home-XXXXXX"));
    QTemporaryDir config(QDir::tempPath() + QStringLiteral("/zamo-config-XXXXXX"));
    g_home = &home;
    g_config = &config;
    qputenv("ZAMO_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "UTC");

    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
