#pragma once

// A run's context for the tests of the program's dialogs and windows: the texts of a language,
// scripted boxes, a pinned clock and a modal seam that shows each dialog, saves its screenshot when
// asked, and hands it to the test's driver for its object name. Nothing blocks: a dialog nobody
// drives fails the test (the status window, which closes itself when its job is done, excepted).

#include "DialogTexts.h"
#include "Screenshots.h"
#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "dialogs/DialogBoxMgr.h"
#include "ui/Modal.h"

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
#include <optional>
#include <type_traits>

namespace zamtest {

class DialogFixture : public ::testing::Test {
protected:
    // What a test does with a dialog once it shows: a driver that returns a result ends the showing
    // with it (the dialog is hidden after it); one that returns nothing closes the dialog as the
    // user would (a click), and the dialog must have hidden itself.
    using Driver = std::function<std::optional<int>(QDialog&)>;

    void SetUp() override { useLanguage(0); }

    void TearDown() override
    {
        zamo::UnloadAllDialogs(services);
        services.dialogs.reset();
        for (const auto& [name, driver] : drivers) ADD_FAILURE() << "dialog never shown: " << name.toStdString();
    }

    // The texts of a language: the program's own tables. A test of the small dialogs speaks the
    // table of DialogTexts.h instead (dlgtest::DialogFixture).
    virtual std::shared_ptr<zamo::MapTextProvider> textsOf(int language)
    {
        const auto program = zamo::createTextProvider(language);
        auto table = std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{}, language);
        for (int number = 1; number <= 9999; ++number)
            if (program->has(number)) table->set(number, program->text(number));
        return table;
    }

    void useLanguage(int language)
    {
        texts = textsOf(language);
        boxes = std::make_shared<ScriptedBoxes>(texts);
        services.texts = texts;
        services.boxes = boxes;
        services.clock = clock;
        services.execDialog = [this](QDialog& d) { return drive(d); };
        // The services of the run the dialogs use, as the composition root makes them; the windows of a
        // language are made afresh in it.
        zamo::UnloadAllDialogs(services);
        services.dialogs = std::make_shared<zamo::DialogSet>(zamo::dialogPortsOf(services));
        if (!services.verFunctions) services.verFunctions = std::make_shared<zam::cVerFunctions>();
        if (!services.commReport) services.commReport = std::make_shared<zamo::CommReport>(clock);
    }

    // The next showing of the dialog with this object name is handed to the driver.
    template <typename F>
    void onShow(const QString& name, F driver)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, QDialog&>>)
            drivers[name] = [driver = std::move(driver)](QDialog& d) mutable -> std::optional<int> {
                driver(d);
                return std::nullopt;
            };
        else
            drivers[name] = [driver = std::move(driver)](QDialog& d) mutable -> std::optional<int> {
                return int(driver(d));
            };
    }

    int drive(QDialog& d)
    {
        d.show();
        QCoreApplication::processEvents();
        shownCaptions.push_back(d.windowTitle());
        if (!screenshot.isEmpty())
            saveScreenshot(d, screenshot.startsWith(d.objectName())
                                  ? screenshot
                                  : d.objectName() + QStringLiteral("_") + screenshot);
        std::optional<int> result;
        const auto it = drivers.find(d.objectName());
        if (it != drivers.end()) {
            Driver driver = std::move(it->second);
            drivers.erase(it);
            result = driver(d);
        } else if (d.objectName() != QStringLiteral("frmStatusWindow")) {
            ADD_FAILURE() << "no driver for dialog " << d.objectName().toStdString();
            d.hide();
            return QDialog::Rejected;
        }
        if (result) {
            d.hide();
            return *result;
        }
        // The driver's click, or the status window's finished job, hides the dialog.
        QElapsedTimer waited;
        waited.start();
        while (d.isVisible() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(d.isVisible()) << "dialog left on screen: " << d.objectName().toStdString();
        d.hide();
        return d.result();
    }

    // Screenshots go to $ZAMO_SCREENSHOT_DIR when it is set.
    static void saveScreenshot(QWidget& w, const QString& name) { zamtest::saveScreenshot(w, name); }

    // Title and icon of the last box shown; empty and -1 when none was.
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

    // The same driving as a port, for a window that takes the modal seam alone.
    struct DrivenModal : zamo::ui::ModalRunner {
        explicit DrivenModal(DialogFixture& fixture) : fixture(fixture) {}
        int run(QDialog& dialog) override { return fixture.drive(dialog); }
        DialogFixture& fixture;
    } modal{*this};
    std::shared_ptr<zam::FixedClock> clock =
        std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2024, 5, 15, 14, 30));
    std::shared_ptr<zamo::MapTextProvider> texts;
    std::shared_ptr<ScriptedBoxes> boxes;
    zamo::AppServices services;
    std::map<QString, Driver> drivers;
    std::vector<QString> shownCaptions;
    QString screenshot; // name of the next screenshots, empty for none
};

} // namespace zamtest

namespace dlgtest {

// The small dialogs' tests: their own table of texts, in English and French.
class DialogFixture : public zamtest::DialogFixture {
protected:
    std::shared_ptr<zamo::MapTextProvider> textsOf(int language) override { return dlgtest::texts(language); }
};

} // namespace dlgtest
