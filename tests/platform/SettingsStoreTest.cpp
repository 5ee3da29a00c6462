#include "TestEnvironment.h"

#include "zamplatform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// Several values go into the file together, in one write of it; a group that changes nothing leaves
// the file as it was (a write puts a new file in its place).
TEST(SettingsStore, valuesWrittenTogether_writeTheFileOnce_andNotAtAllWhenNothingChanged)
{
    zamtest::clearSettings();
    zam::IniSettingsStore store;
    const zam::SettingsStore::Values values = {
        {QStringLiteral("Language"), QStringLiteral("3")},
        {QStringLiteral("ToolbarText"), QStringLiteral("True")},
        {QStringLiteral("WebSite"), QStringLiteral("a, b")},
    };
    store.writeStrings(QStringLiteral("Settings"), values);
    zam::IniSettingsStore fresh;
    for (const auto& [name, value] : values)
        EXPECT_EQ(fresh.readWhole(QStringLiteral("Settings"), name).text, value) << name.toStdString();
    // Values the file holds as written already leave it alone.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(store.fileName()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    store.writeStrings(QStringLiteral("Settings"), values.mid(0, 2));
    EXPECT_EQ(inode(), first);
    store.writeStrings(QStringLiteral("Settings"), {{QStringLiteral("Language"), QStringLiteral("4")}});
    EXPECT_NE(inode(), first);
    EXPECT_EQ(fresh.readString(QStringLiteral("Settings"), QStringLiteral("Language")), QStringLiteral("4"));
    zamtest::clearSettings();
}
