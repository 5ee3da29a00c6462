#pragma once

// The main window with the real Home and Programming screens over ProgramNetwork, in a language of
// the program's own text tables, with scripted boxes, a settings store in memory, a user level the
// test chooses, and the routines of other parts (verification, synchronization, port tests) recorded
// instead of run.

#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"
#include "TestOverviewPage.h"

#include "PageScreen.h"
#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/LongWork.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "dialogs/DialogBoxMgr.h"
#include "home/HomeWiring.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "programming/ProgrammingScreen.h"
#include "programming/ProgrammingWiring.h"
#include "reports/PrintMgr.h"

#include "zamcore/cVerFunctions.h"
#include "zamplatform/SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QStringList>
#include <functional>
#include <map>

namespace zamtest {

// The program's settings store in memory; with keep false it loses every write (a store that fails).
class MemoryStore : public zamo::MemorySettingsStore {
public:
    void writeString(const QString& key, const QString& name, const QString& value) override
    {
        if (keep) zamo::MemorySettingsStore::writeString(key, name, value);
    }
    bool keep = true;
};

// Long work run where it is asked, each run's title recorded: what a test sees of the progress window.
struct RecordingLongWork : zamo::DirectLongWork {
    QStringList titles;
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        titles << spec.title;
        return zamo::DirectLongWork::run(spec, work);
    }
};

struct ProgramWindow {
    ProgramNetwork net;
    std::shared_ptr<RecordingLongWork> longWork = std::make_shared<RecordingLongWork>();
    zamo::AppServices services;
    std::shared_ptr<ScriptedBoxes> boxes;
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::unique_ptr<zamo::frmMain> window;
    zamo::ProgrammingScreen* screen = nullptr;
    zamo::Privilege userLevel = zamo::Privilege::Administrator;
    // What the other parts' routines were asked: "<name>(<args>)".
    QStringList calls;
    // The next modal dialogs by object name; a dialog nobody drives is closed with Cancel and fails.
    std::map<QString, std::function<void(QDialog&)>> drivers;
    int sensorAnswer = 2;

    explicit ProgramWindow(int language = 0)
    {
        services.texts = zamo::createTextProvider(language);
        boxes = std::make_shared<ScriptedBoxes>(services.texts);
        services.boxes = boxes;
        services.clock = net.clock;
        services.longWork = longWork;
        services.system = net.system;
        services.verifyMgr = net.verify;
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        services.commReport = std::make_shared<zamo::CommReport>(services.clock);
        services.settings = store;
        services.settingsMgr = std::make_shared<zamo::SettingsMgr>();
        services.settingsMgr->SetVerifyMode(zamo::VerifyMode::On);
        services.settingsMgr->SetDaysToVerify(7);
        services.verification =
            std::make_shared<zamo::StoredVerificationSettings>(services.settingsMgr, services.settings);
        services.printing = std::make_shared<zamo::PrintServices>();
        services.dialogs = std::make_shared<zamo::DialogSet>(zamo::dialogPortsOf(services));
        services.hasPrivilege = [this](zamo::Privilege required, bool showMessage) {
            const bool granted = userLevel >= required;
            if (!granted && showMessage)
                boxes->msgBox(services.T(734), zamo::MessageBoxes::OkOnly, zamo::MessageBoxes::Critical,
                              services.T(735));
            return granted;
        };
        services.execDialog = [this](QDialog& d) { return drive(d); };
        window = std::make_unique<zamo::frmMain>(services);
        services.window = window.get();
        window->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        zamtest::installPlaceholderPages(*window);
        zamo::registerHomeScreen(services, *window);
        zamo::registerProgrammingScreen(services, *window);
        screen = dynamic_cast<zamo::ProgrammingScreen*>(window->screen(zamo::eProgramScreen));
        record();
        EXPECT_TRUE(window->load());
        window->menus().setPopupShower([this] {
            calls << QStringLiteral("popup(%1)").arg(window->menus().PopupKind());
            return popupChoice;
        });
        window->screens().InitializeSB();
        window->resize(900, 620);
        window->show();
        QApplication::processEvents();
    }
    ~ProgramWindow()
    {
        services.dialogs.reset();
        for (const auto& [name, driver] : drivers) ADD_FAILURE() << "dialog never shown: " << name.toStdString();
    }

    // The pop-up item the next pop-up menu answers (-1 closes it).
    int popupChoice = -1;

    void record()
    {
        namespace op = zamo::op;
        auto& ops = window->operations();
        ops.add(op::RunVerificationIfDue,
                [this](bool forced) { calls << QStringLiteral("RunVerificationIfDue(%1)").arg(forced); });
        ops.add(op::SyncSiteFull,
                [this](qint32 siteID) { calls << QStringLiteral("SyncSiteFull(%1)").arg(zam::Sites::keyOf(siteID)); });
        ops.add(op::TestMurnPort, [this](int port) { calls << QStringLiteral("TestMurnPort(%1)").arg(port); });
        ops.add(op::TestModemPort, [this] { calls << QStringLiteral("TestModemPort"); });
        ops.add(op::RefreshModemPort, [this] { calls << QStringLiteral("RefreshModemPort"); });
        ops.add(op::HasModemPort, [] { return true; });
    }

    int drive(QDialog& d)
    {
        d.show();
        QApplication::processEvents();
        const auto it = drivers.find(d.objectName());
        if (d.objectName() == QLatin1String("frmSensorDialogBox")) {
            calls << QStringLiteral("SensorQuestion");
            if (auto* b = d.findChild<QAbstractButton*>(sensorAnswer == 1 ? QStringLiteral("cmdYes")
                                                                          : QStringLiteral("cmdNo")))
                b->click();
        } else if (it != drivers.end()) {
            auto driver = std::move(it->second);
            drivers.erase(it);
            driver(d);
        } else {
            ADD_FAILURE() << "no driver for dialog " << d.objectName().toStdString();
            d.reject();
        }
        d.hide();
        return d.result();
    }

    void go(zamo::Level level, qint32 id) { window->operations().run(zamo::op::GoToProgram, {level, id}); }
    zamo::programming::ProgramPresenter& mgr() { return screen->mgr(); }

    // Screenshots go to $ZAMO_SCREENSHOT_DIR when it is set.
    static void shot(QWidget& w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZAMO_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w.grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
    }
};

} // namespace zamtest
