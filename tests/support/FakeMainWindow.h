#pragma once

// The main window as the rest of the program sees it (MainWindowHooks), for tests of one part: it
// records what it is asked and owns no dialog.

#include "core/MainWindowHooks.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace zamtest {

class FakeMainWindow : public zamo::MainWindowHooks {
public:
    bool onScreen = true;
    std::vector<zamo::AppStatus> appStatus;
    QStringList statusTexts;
    // Every call, in order: "close", "AppStatus(<state>)", "AppStatusText(<text>)", "web(<address>)",
    // "overScreen".
    QStringList calls;
    std::function<void(const QString&)> onStatusText;

    QWidget* dialogOwner() override { return nullptr; }
    bool isOnScreen() const override { return onScreen; }
    void setAppStatus(zamo::AppStatus state) override
    {
        appStatus.push_back(state);
        calls << QStringLiteral("AppStatus(%1)").arg(int(state));
    }
    void showAppStatusText(const QString& text) override
    {
        statusTexts << text;
        calls << QStringLiteral("AppStatusText(%1)").arg(text);
        if (onStatusText) onStatusText(text);
    }
    void closeWindow() override { calls << QStringLiteral("close"); }
    void openWebPage(const QString& address) override { calls << QStringLiteral("web(%1)").arg(address); }
    void beep() override { calls << QStringLiteral("beep"); }
    void runOverScreen(const std::function<void()>& dialog) override
    {
        calls << QStringLiteral("overScreen");
        dialog();
    }
};

} // namespace zamtest
