#pragma once

// The whole program over a small network in one of its five languages, and a walk through every
// screen, tab and dialog a user meets, handing each place to a visitor: the main window's screens
// at the window's current size, then the dialogs the commands open (each seen while it is shown,
// then closed).

#include "CoreFixture.h"
#include "ProgramNetwork.h"

#include "core/AppServices.h"
#include "core/DatabaseUpkeep.h"
#include "core/DeviceRef.h"
#include "core/ResourceTexts.h"
#include "dialogs/DialogBoxMgr.h"
#include "home/HomeScreen.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "program/ProgramWiring.h"
#include "programming/ProgrammingScreen.h"
#include "shell/QtTranslations.h"
#include "ui/Twips.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamplatform/Regional.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QTabBar>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace zamtest {

// The main window's first size: its client area as laid out (12195 x 8655 twips).
inline QSize defaultWindowSize(const QWidget& w)
{
    return {zamo::ui::px(&w, 12195), zamo::ui::px(&w, 8655)};
}

class LanguageWindow {
public:
    // Called for each place walked: its name and the window that shows it.
    using Visitor = std::function<void(const QString& place, QWidget& window)>;

    explicit LanguageWindow(int language) : m_language(language)
    {
        prepareNetwork();
        zamo::AppServices& s = core.services;
        QDir().mkpath(QFileInfo(zamo::DatabaseUpkeep::databasePath()).path());
        QFile::remove(zamo::DatabaseUpkeep::databasePath());
        zam::db::Schema::createTemplate(zamo::DatabaseUpkeep::databasePath());
        s.texts = zamo::createTextProvider(language);
        s.settingsMgr->setLanguageSetting(language);
        s.settingsMgr->SetToolbarText(true);
        s.clock = net.clock;
        s.system = net.system;
        s.verifyMgr = net.verify;
        s.hasPrivilege = [](zamo::Privilege, bool) { return true; };
        s.verifyMode = [] { return zamo::VerifyMode::Off; };
        s.daysToVerify = [] { return 7; };
        s.openUrl = [](const QUrl&) { return true; };
        s.execDialog = [this](QDialog& d) { return onDialog(d); };
        // Boxes are not walked: any box a place raises is answered and noted.
        s.boxes = std::make_shared<AnsweringBoxes>();
        zamo::applyProgramLanguage(language);
        m_main = zamo::createMainWindow(s);
        window = qobject_cast<zamo::frmMain*>(m_main.get());
        window->show();
        QApplication::processEvents();
        firstSize = window->size();
    }
    ~LanguageWindow()
    {
        m_main.reset();
        core.services.dialogs.reset();
        zamo::loadQtTranslations(0);
        zam::Regional::setNamesLanguage(std::nullopt);
    }
    LanguageWindow(const LanguageWindow&) = delete;
    LanguageWindow& operator=(const LanguageWindow&) = delete;

    int language() const { return m_language; }
    QString code() const { return zamo::languageCode(m_language); }

    // The main window at a size (the window keeps to its minimum).
    void resize(const QSize& size)
    {
        window->resize(size);
        QApplication::processEvents();
    }
    QSize smallestSize()
    {
        const QSize before = window->size();
        window->resize(1, 1);
        QApplication::processEvents();
        const QSize smallest = window->size();
        window->resize(before);
        QApplication::processEvents();
        return smallest;
    }

    // Every screen and tab of the main window, at its current size.
    void walkScreens(const Visitor& visit)
    {
        auto& ops = window->operations();
        namespace op = zamo::op;
        ops.run(op::GoToHome);
        settle();
        visit(QStringLiteral("home-sites"), *window);
        auto* home = dynamic_cast<zamo::HomeScreen*>(window->screen(zamo::eHomeScreen));
        home->tree()->setCurrentItem(home->treeItem(QStringLiteral("TL10")));
        settle();
        visit(QStringLiteral("home-controllers"), *window);

        const struct {
            int level;
            qint32 id;
            const char* name;
        } devices[] = {{0, 1, "system"}, {1, 10, "site"}, {2, 102, "vosk"}, {2, 103, "dax"}, {2, 203, "kelvo"}};
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("tabProgramFunctions"));
        for (const auto& d : devices) {
            ops.run(op::GoToProgram, zamo::DeviceRef{zamo::levelOf(d.level), d.id});
            settle();
            // Each tab as the user chooses it on the strip.
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                settle();
                visit(QStringLiteral("program-%1-tab%2").arg(QLatin1String(d.name)).arg(t), *window);
            }
        }

        ops.run(op::GoToOverview, zamo::DeviceRef{zamo::Level::System, 1}, false);
        ops.run(op::ShowMonthView);
        settle();
        visit(QStringLiteral("overview-month"), *window);
        ops.run(op::ShowReportView);
        settle();
        visit(QStringLiteral("overview-report"), *window);

        ops.run(op::GoToAnalysis);
        settle();
        visit(QStringLiteral("analysis"), *window);
        // A month of days under the bars.
        if (auto* start = window->findChild<QDateEdit*>(QStringLiteral("dtpAnalysisStartDate"))) {
            start->setDate(start->date().addDays(-30));
            if (auto* update = window->findChild<QAbstractButton*>(QStringLiteral("cmdAnalysisUpdate")))
                update->click();
            settle();
            visit(QStringLiteral("analysis-month"), *window);
        }
        ops.run(op::GoToHome);
        settle();
    }

    // Every dialog the commands open, each seen while it shows.
    void walkDialogs(const Visitor& visit)
    {
        namespace op = zamo::op;
        auto& ops = window->operations();
        m_visit = visit;
        const auto run = [&](const QString& place, const std::function<void()>& command) {
            m_place = place;
            m_seenInPlace = 0;
            command();
            settle();
        };
        run(QStringLiteral("about"), [&] { ops.run(op::ShowAboutDialog); });
        run(QStringLiteral("login"), [&] { ops.run(op::ShowLoginDialog); });
        run(QStringLiteral("settings"), [&] { ops.run(op::ShowSettingsDialog); });
        run(QStringLiteral("print-home"), [&] {
            ops.run(op::GoToHome);
            ops.run(op::DoPrint);
        });
        run(QStringLiteral("print-overview"), [&] {
            ops.run(op::GoToOverview, zamo::DeviceRef{zamo::Level::System, 1}, false);
            ops.run(op::DoPrint);
        });
        run(QStringLiteral("verify"), [&] {
            ops.run(op::GoToProgram, zamo::DeviceRef{zamo::Level::Controller, 102});
            m_acceptNext = true;
            ops.run(op::StartVerification);
        });
        run(QStringLiteral("wizard"), [&] { ops.run(op::ShowWizard); });
        run(QStringLiteral("sensor-question"), [&] { zamo::ShowSensorDialog(core.services); });
        run(QStringLiteral("communication-list"), [&] { zamo::ShowDisplayList(core.services); });
        run(QStringLiteral("add-controller"), [&] {
            ops.run(op::GoToProgram, zamo::DeviceRef{zamo::Level::Site, 10});
            ops.run(op::AddDevice);
        });
        m_place = QStringLiteral("configuration-report");
        ops.run(op::ShowConfigReport);
        settle();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmConfigReport") && top->isVisible()) {
                visit(m_place, *top);
                top->close();
            }
        ops.run(op::GoToHome);
        settle();
        m_visit = {};
    }

    zamtest::ProgramNetwork net;
    zamtest::CoreServices core;
    zamo::frmMain* window = nullptr;
    // The size the window opens at.
    QSize firstSize;

private:
    // Answers every box with its first button and keeps nothing.
    class AnsweringBoxes : public zamo::MessageBoxes {
    public:
        int msgBox(const QString&, Buttons buttons, Icon, const QString&) override
        {
            return buttons == YesNo || buttons == YesNoCancel ? No : Ok;
        }
        int showDialog(const QString&, const QString&, int, int, int, int) override { return 0; }
    };

    static void settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    // A modal dialog of the walk: seen under the place's name (a second one of the same place gets
    // its class name added), then closed; the verification set-up is accepted once so that its
    // results show.
    int onDialog(QDialog& d)
    {
        d.show();
        settle();
        if (m_visit) {
            const QString name = m_seenInPlace++ == 0 ? m_place : m_place + u'-' + d.objectName();
            m_visit(name, d);
        }
        auto* ok = d.findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
        if (m_acceptNext && d.objectName() == QLatin1String("frmVerifyList") && ok) {
            m_acceptNext = false;
            ok->click();
        } else {
            d.reject();
        }
        d.hide();
        return d.result();
    }

    void prepareNetwork()
    {
        // Names on every station, a season adjust on one controller, a watering program on the Vosk.
        int n = 0;
        for (const auto& c : *net.system->Controllers()) {
            if (c->ControllerType() == zam::eNoController) continue;
            for (const auto& st : *c->Stations()) st->setStationName(QStringLiteral("Zone %1").arg(++n));
        }
        net.con(102)->setSeasonAdjust(80);
        // An unread alarm of the Vosk's rain sensor, for the Overview's alarm rows.
        net.con(102)->Alarms()->Add(900, 1, 102, 1, QStringLiteral("3/2/2026"), QStringLiteral("3/2/2026 6:10:00 AM"),
                                    1, true, true);
        for (const auto& program : *net.con(102)->Programs()) {
            program->setMonday(true);
            program->setThursday(true);
            for (const auto& st : *program->StartTimes()) {
                st->setStartTime(QStringLiteral("06:00"));
                break;
            }
            for (const auto& r : *program->RunTimes()) r->setRunTime(10);
            break;
        }
    }

    int m_language;
    std::unique_ptr<QMainWindow> m_main;
    Visitor m_visit;
    QString m_place;
    int m_seenInPlace = 0;
    bool m_acceptNext = false;
};

} // namespace zamtest
