/*
 * Keeps a toolbar's state as plain data and joins the real dispatcher, screen, menu and toolbar
 * managers around it. What the toolbar manager tells its view ends up in a list of buttons, which
 * a test reads back by key. The managers share one context, and the dispatcher gets a fake window
 * whose calls the test can read.
 */
#pragma once

// The main window's plain parts wired together as the window wires them, over a toolbar that only
// records what it is told; for the tests of the dispatcher, the toolbar and the menus.

#include "FakeMainWindow.h"
#include "MainWindowFixture.h"

#include "mainwindow/CommandDispatcher.h"
#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ScreenMgr.h"
#include "mainwindow/ToolbarMgr.h"

#include <QHash>
#include <QStringList>

namespace zamtest {

struct FakeButton {
    QString key;
    QString caption;
    int style;
    QString toolTip;
    bool pressed = false;
    bool enabled = true;
};

class FakeToolbarView : public zamo::ToolbarView {
public:
    bool visible = false;
    bool iconOnly = true;
    std::vector<FakeButton> buttons;

    bool toolbarVisible() const override { return visible; }
    void setToolbarVisible(bool v) override { visible = v; }
    void setIconOnly(bool v) override { iconOnly = v; }
    void removeAllButtons() override { buttons.clear(); }
    void addButton(const QString& key, const QString& caption, int style, const QString& toolTip) override
    {
        buttons.push_back({key, caption, style, toolTip});
    }
    void setButtonPressed(const QString& key, bool pressed) override
    {
        if (auto* b = find(key)) b->pressed = pressed;
    }
    bool buttonPressed(const QString& key) const override
    {
        for (const auto& b : buttons)
            if (b.key == key) return b.pressed;
        return false;
    }
    void setButtonEnabled(const QString& key, bool enabled) override
    {
        if (auto* b = find(key)) b->enabled = enabled;
    }
    // The first button with the key wins. The pointer holds only until the next addButton or
    // removeAllButtons, which may move or drop the buttons.
    FakeButton* find(const QString& key)
    {
        for (auto& b : buttons)
            if (b.key == key) return &b;
        return nullptr;
    }
    QStringList keys() const
    {
        // A button with an empty key comes out as a bar: the keys a, empty, b give a, |, b.
        QStringList k;
        for (const auto& b : buttons) k << (b.key.isEmpty() ? QStringLiteral("|") : b.key);
        return k;
    }
};

struct Components {
    TestContext ctx;
    zamo::Operations ops;
    zamo::ScreenMgr screens{ctx.services, {0, 1, 0}};
    zamo::MenuMgr menus{ctx.services, ops, screens};
    zamo::ToolbarMgr toolbar{ctx.services, ops, screens, menus};
    zamo::CommandDispatcher dispatcher{ctx.services, zamo::databaseFilePortsOf(ctx.services), ops, screens, toolbar,
                                       menus};
    FakeToolbarView view;
    OpRecorder rec;
    FakeMainWindow fakeWindow;
    QStringList& window = fakeWindow.calls;

    Components()
    {
        // The later managers are built from the earlier ones, so the order of the declarations
        // counts. The pointers set here lead to members of this same object, so a copy of it would
        // still be wired to the first one.
        toolbar.setView(&view);
        screens.setDispatcher(&dispatcher);
        dispatcher.setWindow(&fakeWindow);
    }
};

} // namespace zamtest
