// The program's own pictures: its window icon, and where its resources stand beside the icon themes.
#include "mainwindow/Icons.h"

#include <QDir>
#include <QIcon>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Qt looks for the icon theme of every standard picture (a file dialog's buttons, a box's) in each of
// its search paths, the program's resource folder ":/icons" among them. A theme's folder there (the
// program's icon once stood under ":/icons/hicolor") is one without the theme's cache: each picture
// was then looked for in each of the theme's 650 folders, a tenth of a second of every file dialog.
TEST(Icons, theProgramsResources_holdNoIconThemeWhereThemesAreLookedFor)
{
    QStringList paths = QIcon::themeSearchPaths();
    paths << QStringLiteral(":/icons");
    const QStringList themes{QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor")};
    for (const QString& path : paths) {
        if (!path.startsWith(QLatin1Char(':'))) continue;
        for (const QString& theme : themes) {
            if (!theme.isEmpty()) {
                EXPECT_FALSE(QDir(path + QLatin1Char('/') + theme).exists()) << qPrintable(path + u'/' + theme);
            }
        }
    }
}

// The window icon holds the sizes drawn up to 64 pixels, each of them there; a window hands every size
// to the window system as it is made.
TEST(Icons, theWindowIcon_hasEachSizeDrawnUpTo64Pixels)
{
    const QIcon icon = zamo::Icons::application();
    const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) EXPECT_EQ(icon.pixmap(size).size(), size);
}

} // namespace
