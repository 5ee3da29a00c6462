// The menus of the main window in each of the five languages, as the window shows them: every title
// of the bar and every item of a menu or pop-up carries an access key (the letter after "&"), and no
// two titles of the bar, nor two items of one menu, share theirs.
#include "LanguageWalk.h"

#include "mainwindow/MenuMgr.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

using zamtest::LanguageWindow;

// The access key of a caption, in lower case; none when it has no single "&" before a letter.
QChar accessKey(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return {};
}

// The captions of one menu that have no access key, or share one with another caption of it.
QStringList keyFaults(const QStringList& captions)
{
    QStringList faults;
    QHash<QChar, QString> taken;
    for (const QString& caption : captions) {
        const QChar key = accessKey(caption);
        if (key.isNull() || !key.isLetterOrNumber())
            faults << QStringLiteral("\"%1\" has no access key").arg(caption);
        else if (taken.contains(key))
            faults << QStringLiteral("\"%1\" and \"%2\" share %3").arg(taken.value(key), caption, key);
        else
            taken.insert(key, caption);
    }
    return faults;
}

QStringList menuCaptions(const QMenu& menu)
{
    QStringList captions;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator() && !a->text().isEmpty()) captions << a->text();
    return captions;
}

} // namespace

class MenuKeys : public ::testing::TestWithParam<int> {};

TEST_P(MenuKeys, everyTitleAndItemHasItsOwnAccessKey)
{
    LanguageWindow w(GetParam());
    QMenuBar* bar = w.window->menuBar();
    QStringList titles;
    for (QAction* title : bar->actions())
        if (title->isVisible() && title->menu()) {
            titles << title->text();
            SCOPED_TRACE(title->text().toStdString());
            const QStringList faults = keyFaults(menuCaptions(*title->menu()));
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    EXPECT_EQ(titles.size(), 5);
    QStringList faults = keyFaults(titles);
    // On the bar a title's underline is what tells the user its key: under an "i", "l" or "j" it is a
    // dot's width and goes unseen.
    for (const QString& title : titles)
        if (const QChar key = accessKey(title); key == u'i' || key == u'l' || key == u'j')
            faults << QStringLiteral("\"%1\" underlines a letter too narrow to see").arg(title);
    EXPECT_TRUE(faults.isEmpty()) << "menu bar: " << faults.join(u'\n').toStdString();

    // Each pop-up as its device or list opens it on the Programming screen (where the system's offers
    // the wizard), read where the window shows it.
    zamo::MenuMgr& menus = w.window->menus();
    auto* popup = w.window->findChild<QMenu*>(QStringLiteral("mnuPopup"));
    ASSERT_TRUE(popup);
    w.window->operations().run(zamo::op::GoToProgram, zamo::DeviceRef{zamo::Level::System, 1});
    LanguageWindow::settle();
    const struct {
        const char* name;
        zamo::EnumPopupKind kind;
        qint32 target;
    } popups[] = {{"system", zamo::ePopupSystem, 1},
                  {"site", zamo::ePopupSite, 10},
                  {"controller", zamo::ePopupController, 102},
                  {"site interface", zamo::ePopupController, 100},
                  {"sort", zamo::ePopupSort, 0},
                  {"note", zamo::ePopupNote, 0},
                  {"alarm", zamo::ePopupAlarm, 102},
                  {"verify", zamo::ePopupVerify, 0}};
    for (const auto& p : popups) {
        SCOPED_TRACE(p.name);
        QStringList shown;
        menus.setPopupShower([&] {
            for (const QAction* a : popup->actions())
                if (a->isVisible() && !a->isSeparator()) shown << a->text();
            return -1;
        });
        menus.ShowPopup(p.kind, p.target);
        EXPECT_FALSE(shown.isEmpty());
        const QStringList popupFaults = keyFaults(shown);
        EXPECT_TRUE(popupFaults.isEmpty()) << popupFaults.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuKeys, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return zamo::languageCode(info.param).toStdString();
                         });
