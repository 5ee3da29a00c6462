#include "TestEnvironment.h"

#include "zamplatform/SettingsStore.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(SettingsStore, iniFileLivesUnderTheConfigFolder)
{
    zamtest::clearSettings();
    zam::IniSettingsStore store;
    EXPECT_TRUE(store.fileName().startsWith(zamtest::configFolder())) << store.fileName().toStdString();
    EXPECT_TRUE(store.fileName().endsWith(QStringLiteral("Brevik Ruvirevudi/Zamo.ini")));
}

TEST(SettingsStore, valuesRoundTripAsTextAndLongOnesReadEmpty)
{
    zamtest::clearSettings();
    auto store = zam::settingsStore();
    EXPECT_EQ(store->readString(QStringLiteral("Settings"), QStringLiteral("Language")), QString());
    EXPECT_FALSE(store->contains(QStringLiteral("Settings"), QStringLiteral("Language")));

    store->writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("3"));
    const QString v49(49, QLatin1Char('x')), v50(50, QLatin1Char('y'));
    store->writeString(QStringLiteral("Settings"), QStringLiteral("Long49"), v49);
    store->writeString(QStringLiteral("Settings"), QStringLiteral("Long50"), v50);
    store->writeString(QStringLiteral("Security"), QStringLiteral("Language"), QStringLiteral("other"));

    zam::IniSettingsStore fresh; // read back through a new object: the values are in the file
    EXPECT_EQ(fresh.readString(QStringLiteral("Settings"), QStringLiteral("Language")), QStringLiteral("3"));
    EXPECT_EQ(fresh.readString(QStringLiteral("Settings"), QStringLiteral("Long49")), v49);
    EXPECT_EQ(fresh.readString(QStringLiteral("Settings"), QStringLiteral("Long50")), QString());
    EXPECT_EQ(fresh.readString(QStringLiteral("Security"), QStringLiteral("Language")), QStringLiteral("other"));
    zamtest::clearSettings();
}
