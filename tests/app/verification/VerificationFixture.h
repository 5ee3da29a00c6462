#pragma once

// A run's context for the verification windows' tests: the texts of a language, scripted boxes, a
// pinned clock and a modal seam that shows each dialog, saves its screenshot when asked, and hands it
// to the test's driver for its object name. Nothing blocks: a dialog nobody drives fails the test.

#include "OverviewNetwork.h"
#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "dialogs/DialogBoxMgr.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace vertest {

class VerificationFixture : public ::testing::Test {
protected:
    using Driver = std::function<int(QDialog&)>;

    void SetUp() override { useLanguage(0); }
    void TearDown() override
    {
        zamo::UnloadAllDialogs(services);
        services.dialogs.reset();
        for (const auto& [name, driver] : drivers) ADD_FAILURE() << "dialog never shown: " << name.toStdString();
    }

    void useLanguage(int language)
    {
        services.texts = zamo::createTextProvider(language);
        boxes = std::make_shared<zamtest::ScriptedBoxes>(services.texts);
        services.boxes = boxes;
        services.clock = clock;
        services.system = net.system;
        services.verifyMgr = manager;
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        services.commReport = std::make_shared<zamo::CommReport>(clock);
        services.dialogs = std::make_shared<zamo::DialogSet>(services);
        services.execDialog = [this](QDialog& d) { return drive(d); };
    }

    void onShow(const QString& name, Driver driver) { drivers[name] = std::move(driver); }

    int drive(QDialog& d)
    {
        d.show();
        QCoreApplication::processEvents();
        if (!screenshot.isEmpty()) saveScreenshot(d, d.objectName() + QStringLiteral("_") + screenshot);
        const auto it = drivers.find(d.objectName());
        if (it == drivers.end()) {
            if (d.objectName() == QStringLiteral("frmStatusWindow")) return d.exec();
            ADD_FAILURE() << "no driver for dialog " << d.objectName().toStdString();
            d.hide();
            return QDialog::Rejected;
        }
        Driver driver = std::move(it->second);
        drivers.erase(it);
        const int result = driver(d);
        d.hide();
        return result;
    }

    // Screenshots go to $ZAMO_SCREENSHOT_DIR when it is set.
    static void saveScreenshot(QWidget& w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZAMO_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w.grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
    }

    template <class T>
    static T* child(QWidget& parent, const char* name)
    {
        T* found = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::CVerifyMgr> manager = std::make_shared<zam::CVerifyMgr>();
    std::shared_ptr<zam::FixedClock> clock =
        std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2024, 5, 15, 14, 30));
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;
    zamo::AppServices services;
    std::map<QString, Driver> drivers;
    QString screenshot; // suffix of the next screenshots, empty for none
};

} // namespace vertest
