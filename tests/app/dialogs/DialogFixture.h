#pragma once

// A run's context for the dialog tests: texts of one language, scripted boxes, a pinned clock and a
// modal seam that shows each dialog, hands it to the test's driver for its object name, and returns
// once the dialog has hidden itself. Nothing blocks: a dialog nobody drives fails the test.

#include "DialogTexts.h"
#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "core/CommReport.h"
#include "dialogs/DialogBoxMgr.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace dlgtest {

class DialogFixture : public ::testing::Test {
protected:
    using Driver = std::function<void(QDialog&)>;

    void SetUp() override { useLanguage(0); }

    void TearDown() override
    {
        zamo::UnloadAllDialogs(services);
        services.dialogs.reset();
        for (const auto& [name, driver] : drivers) ADD_FAILURE() << "dialog never shown: " << name.toStdString();
    }

    void useLanguage(int language)
    {
        texts = dlgtest::texts(language);
        boxes = std::make_shared<zamtest::ScriptedBoxes>(texts);
        services.texts = texts;
        services.boxes = boxes;
        services.clock = clock;
        services.execDialog = [this](QDialog& d) { return drive(d); };
        // The services of the run the dialogs use, as the composition root makes them.
        if (!services.dialogs) services.dialogs = std::make_shared<zamo::DialogSet>(services);
        if (!services.verFunctions) services.verFunctions = std::make_shared<zam::cVerFunctions>();
        if (!services.commReport) services.commReport = std::make_shared<zamo::CommReport>(clock);
    }

    // The next showing of the dialog with this object name is handed to the driver.
    void onShow(const QString& name, Driver driver) { drivers[name] = std::move(driver); }

    int drive(QDialog& d)
    {
        d.show();
        QCoreApplication::processEvents();
        shownCaptions.push_back(d.windowTitle());
        if (!screenshot.isEmpty())
            saveScreenshot(d, screenshot.startsWith(d.objectName())
                                  ? screenshot
                                  : d.objectName() + QStringLiteral("_") + screenshot);
        const auto it = drivers.find(d.objectName());
        if (it != drivers.end()) {
            Driver driver = std::move(it->second);
            drivers.erase(it);
            driver(d);
        } else if (d.objectName() != QStringLiteral("frmStatusWindow")) {
            ADD_FAILURE() << "no driver for dialog " << d.objectName().toStdString();
            d.hide();
        }
        // The status window hides itself when its job is done.
        QElapsedTimer waited;
        waited.start();
        while (d.isVisible() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(d.isVisible()) << "dialog left on screen: " << d.objectName().toStdString();
        d.hide();
        return d.result();
    }

    // Screenshots go to $ZAMO_SCREENSHOT_DIR when it is set.
    static void saveScreenshot(QWidget& w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZAMO_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w.grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
    }

    // Title of the last box shown, empty when none was.
    QString lastBoxTitle() const { return boxes->shown().empty() ? QString() : boxes->shown().back().title; }
    int lastBoxIcon() const { return boxes->shown().empty() ? -1 : boxes->shown().back().icon; }

    template <class T = QAbstractButton>
    static T* child(QWidget& parent, const char* name)
    {
        T* found = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(QWidget& parent, const char* name)
    {
        if (auto* b = child(parent, name)) b->click();
    }

    std::shared_ptr<zam::FixedClock> clock =
        std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2024, 5, 15, 14, 30));
    std::shared_ptr<zamo::MapTextProvider> texts;
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;
    zamo::AppServices services;
    std::map<QString, Driver> drivers;
    std::vector<QString> shownCaptions;
    QString screenshot; // name of the next screenshots, empty for none
};

} // namespace dlgtest
