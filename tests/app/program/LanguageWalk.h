#pragma once

// The whole program over a small network in one of its five languages, and the table of places a
// user meets (places()), one row a screen, tab or window: LanguageWindow::walk brings a row up and
// hands what shows to a visitor, a screen at the window's current size, a window the row's command
// opens while it shows (then it is closed).

#include "CoreFixture.h"
#include "ProgramNetwork.h"
#include "RecordingUrlOpener.h"

#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/DatabaseFile.h"
#include "core/DeviceRef.h"
#include "core/GlobalValues.h"
#include "core/ResourceTexts.h"
#include "dialogs/DialogBoxMgr.h"
#include "home/HomeScreen.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "program/ProgramWiring.h"
#include "programming/ProgrammingScreen.h"
#include "shell/QtMessageBoxes.h"
#include "shell/QtTranslations.h"
#include "ui/LongWorkWindow.h"
#include "ui/Modal.h"
#include "ui/Twips.h"
#include "verification/VerificationRunner.h"

#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
        nameAsANewUserSees();
        s.clock = net.clock;
        s.system = net.system;
        s.verifyMgr = net.verify;
        s.hasPrivilege = [](zamo::Privilege, bool) { return true; };
        s.verification->storeVerifyMode(zamo::VerifyMode::Off);
        s.verification->storeDaysToVerify(7);
        s.urls = std::make_shared<zamtest::RecordingUrlOpener>();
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

    // Brings a place of the walk up and hands each window it shows to the visitor: a screen at the
    // window's current size, or the windows its command opens, each while it shows.
    void walk(const struct Place& place, const Visitor& visit);

    // Opens the Programming screen on a device with one of its tabs ("H" Hardware, "Y" Scheduling,
    // "S", "L" or "C" its non-water windows); false when the device has no such tab.
    bool showProgramTab(zamo::Level level, qint32 id, const QString& tabKey)
    {
        window->operations().run(zamo::op::GoToProgram, zamo::DeviceRef{level, id});
        settle();
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("tabProgramFunctions"));
        for (int t = 0; tabs && t < tabs->count(); ++t)
            if (tabs->tabData(t).toString() == tabKey) {
                tabs->setCurrentIndex(t);
                settle();
                return true;
            }
        return false;
    }

    // A window that is no dialog of the modal seam (the configuration report): seen, then closed.
    void visitTopLevel(const char* objectName)
    {
        settle();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(objectName) && top->isVisible()) {
                if (m_visit) m_visit(m_place, *top);
                top->close();
            }
    }

    // Inside the dialog shown next: seen in each state this steps it through (the wizard's pages),
    // under the place's name and the state's.
    void stepInside(std::function<void(QDialog&, const std::function<void(const QString&)>&)> steps)
    {
        m_inside = std::move(steps);
    }

    // The verification's set-up window is accepted once, so that its results show.
    void acceptVerifySetup() { m_acceptNext = true; }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    // A dialog the command opens, seen under the place's name while it shows.
    void walkDialog(const QString& place, const Visitor& visit, const std::function<void()>& command)
    {
        m_visit = visit;
        m_place = place;
        m_seenInPlace = 0;
        command();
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

    // A modal dialog of the walk: seen under the place's name (a second one of the same place gets
    // its class name added), then closed; the verification set-up is accepted once so that its
    // results show.
    int onDialog(QDialog& d)
    {
        d.show();
        settle();
        const QString name = m_seenInPlace++ == 0 ? m_place : m_place + u'-' + d.objectName();
        if (m_visit) m_visit(name, d);
        if (const auto inside = std::exchange(m_inside, {}); inside && m_visit)
            inside(d, [&](const QString& state) {
                settle();
                m_visit(name + u'-' + state, d);
            });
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
        // A season adjust on one controller, a watering program on the Vosk.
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
        // Its second program waters on no day yet; its third every other day.
        const auto programs = net.con(102)->Programs();
        programs->Item(3)->setScheduleType(zam::interval_st);
        programs->Item(3)->setIntervalDays(2);
    }

    // The controllers and stations keep the names the program gives them in the language (a new
    // user's network: "PROGRAMMATEUR 02", "Station 01" in French), the longest a tree or a list has to
    // show; the Dax and the second site's Vosk keep the widest of any language in the program's font,
    // as a network made under another language does ("PROGRAMMATEUR 03" read in German, "(01)
    // Estación 01" in the station list of a French desktop).
    void nameAsANewUserSees()
    {
        zam::settingsStore()->writeString(QStringLiteral("Settings"), QStringLiteral("Language"),
                                          QString::number(m_language));
        const auto twoDigits = [](const std::shared_ptr<zam::cController>& c) {
            return QStringLiteral("%1").arg(c->LocalID(), 2, 10, QLatin1Char('0'));
        };
        const QString word = net.system->Controllers()->DefaultControllerWord();
        for (const auto& c : *net.system->Controllers())
            if (c->ControllerType() != zam::eNoController) c->setControllerName(word + twoDigits(c));
        const QFontMetrics metrics(QApplication::font());
        const auto widestOf = [&metrics](const QStringList& words) {
            return *std::max_element(words.begin(), words.end(), [&metrics](const QString& a, const QString& b) {
                return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
            });
        };
        net.con(103)->setControllerName(widestOf(zam::Controllers::DefaultControllerWords()) + twoDigits(net.con(103)));
        const QString stationWord = net.system->Controllers()->DefaultStationWord();
        const QString widestStationWord = widestOf(zam::Controllers::DefaultStationWords());
        for (const auto& c : *net.system->Controllers())
            for (const auto& st : *c->Stations())
                st->setStationName((c->ControllerID() == 201 ? widestStationWord : stationWord) +
                                   zam::Controllers::TwoDigits(st->LocalID()));
    }

    int m_language;
    std::unique_ptr<QMainWindow> m_main;
    Visitor m_visit;
    std::function<void(QDialog&, const std::function<void(const QString&)>&)> m_inside;
    QString m_place;
    int m_seenInPlace = 0;
    bool m_acceptNext = false;
};

// One place of the walk, a row of the table every language test reads: a screen or tab of the main
// window (looked at at each window size), or a window a command opens (looked at while it shows).
struct Place {
    QString name;
    bool screen = false;
    // Brings the screen up, or runs the command that opens the window.
    std::function<void(LanguageWindow&)> open;
};

namespace walk {

namespace op = zamo::op;
using zamo::Level;

inline Place screen(const char* name, std::function<void(LanguageWindow&)> open)
{
    return {QString::fromLatin1(name), true, std::move(open)};
}

inline Place window(const char* name, std::function<void(LanguageWindow&)> open)
{
    return {QString::fromLatin1(name), false, std::move(open)};
}

inline Place programTab(const char* name, Level level, qint32 id, const char* tabKey)
{
    return screen(name, [=](LanguageWindow& w) {
        const bool shown = w.showProgramTab(level, id, QString::fromLatin1(tabKey));
        EXPECT_TRUE(shown) << name << ": no tab " << tabKey;
    });
}

// The water-days window of a program of the Vosk (its Scheduling tab's tile), as a click opens it.
inline Place waterDays(const char* name, int tile)
{
    return window(name, [=](LanguageWindow& w) {
        w.showProgramTab(Level::Controller, 102, QStringLiteral("Y"));
        auto* summary = w.window->findChild<QWidget*>(QStringLiteral("ctlSchedSummary(%1)").arg(tile));
        ASSERT_TRUE(summary) << name;
        QMetaObject::invokeMethod(summary, "ScheduleClick");
    });
}

inline void click(LanguageWindow& w, const char* button)
{
    auto* b = w.window->findChild<QAbstractButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    b->click();
}

// The wizard's pages, each as Next reaches it, up to the first that asks for more than it has.
inline void wizardPages(QDialog& d, const std::function<void(const QString&)>& seen)
{
    auto* pages = d.findChild<QStackedWidget*>(QStringLiteral("fraPages"));
    auto* next = d.findChild<QAbstractButton*>(QStringLiteral("cmdNavButton2"));
    if (!pages || !next) return;
    for (int step = 1; step < 16 && next->isVisible() && next->isEnabled(); ++step) {
        const int before = pages->currentIndex();
        next->click();
        if (pages->currentIndex() == before) return;
        seen(QStringLiteral("page%1").arg(step));
    }
}

} // namespace walk

// Every place a user meets, in the order the walk takes them.
inline const std::vector<Place>& places()
{
    using namespace walk;
    static const std::vector<Place> table{
        screen("home-sites", [](LanguageWindow& w) { w.window->operations().run(op::GoToHome); }),
        screen("home-controllers",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::GoToHome);
                   auto* home = dynamic_cast<zamo::HomeScreen*>(w.window->screen(zamo::eHomeScreen));
                   home->tree()->setCurrentItem(home->treeItem(QStringLiteral("TL10")));
               }),
        programTab("program-system-hardware", Level::System, 1, "H"),
        programTab("program-system-nonwater", Level::System, 1, "S"),
        programTab("program-site-hardware", Level::Site, 10, "H"),
        programTab("program-site-nonwater", Level::Site, 10, "L"),
        programTab("program-modemsite-hardware", Level::Site, 20, "H"),
        programTab("program-vosk-hardware", Level::Controller, 102, "H"),
        // The controller at the site interface's own address: its sensors are the interface's.
        programTab("program-controller1-hardware", Level::Controller, 201, "H"),
        programTab("program-vosk-scheduling", Level::Controller, 102, "Y"),
        programTab("program-vosk-nonwater", Level::Controller, 102, "C"),
        programTab("program-dax-hardware", Level::Controller, 103, "H"),
        programTab("program-dax-scheduling", Level::Controller, 103, "Y"),
        programTab("program-kelvo-hardware", Level::Controller, 203, "H"),
        programTab("program-kelvo-scheduling", Level::Controller, 203, "Y"),
        screen("overview-month",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::GoToOverview, zamo::DeviceRef{Level::System, 1}, false);
                   w.window->operations().run(op::ShowMonthView);
               }),
        screen("overview-report",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::GoToOverview, zamo::DeviceRef{Level::System, 1}, false);
                   w.window->operations().run(op::ShowReportView);
               }),
        screen("analysis", [](LanguageWindow& w) { w.window->operations().run(op::GoToAnalysis); }),
        screen("analysis-month",
               [](LanguageWindow& w) {
                   // A month of days under the bars.
                   w.window->operations().run(op::GoToAnalysis);
                   auto* start = w.window->findChild<QDateEdit*>(QStringLiteral("dtpAnalysisStartDate"));
                   ASSERT_TRUE(start);
                   start->setDate(zam::DateTime(programTestNow()).date().addDays(-30));
                   click(w, "cmdAnalysisUpdate");
               }),
        window("about", [](LanguageWindow& w) { w.window->operations().run(op::ShowAboutDialog); }),
        window("login", [](LanguageWindow& w) { w.window->operations().run(op::ShowLoginDialog); }),
        window("settings", [](LanguageWindow& w) { w.window->operations().run(op::ShowSettingsDialog); }),
        window("print-home",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::GoToHome);
                   w.window->operations().run(op::DoPrint);
               }),
        window("print-overview",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::GoToOverview, zamo::DeviceRef{Level::System, 1}, false);
                   w.window->operations().run(op::DoPrint);
               }),
        window("verify",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::GoToProgram, zamo::DeviceRef{Level::Controller, 102});
                   w.acceptVerifySetup();
                   w.window->operations().run(op::StartVerification);
               }),
        window("wizard",
               [](LanguageWindow& w) {
                   w.stepInside(wizardPages);
                   w.window->operations().run(op::ShowWizard);
               }),
        window("sensor-question", [](LanguageWindow& w) { zamo::ShowSensorDialog(zamo::dialogsOf(w.core.services)); }),
        window("communication-list",
               [](LanguageWindow& w) { zamo::ShowDisplayList(zamo::dialogsOf(w.core.services)); }),
        // The communication report as Sync All leaves it on a fresh installation: no port chosen, so
        // each site's row says where to choose one (the longest message a run writes).
        window("communication-report",
               [](LanguageWindow& w) {
                   zamo::AppServices& s = w.core.services;
                   zamo::InitCommReport(zamo::dialogsOf(s));
                   for (const auto& site : *w.net.system->Sites())
                       zamo::commReportOf(s).add(zamo::deviceLabel(site->LocalID(), site->SiteName()), s.T(820),
                                                 s.T(1530), zamo::CommReport::kFail);
                   zamo::ShowDisplayList(zamo::dialogsOf(s));
               }),
        // Sync All on a network whose port is not chosen yet: the synchronization's window, then the
        // communication report it leaves.
        window("sync-all", [](LanguageWindow& w) { w.window->operations().run(op::SyncSystemFull); }),
        // The two kinds of box with the longest message a run writes: the platform's box, then the
        // program's own.
        window("message-box",
               [](LanguageWindow& w) {
                   zamo::AppServices& s = w.core.services;
                   zamo::QtMessageBoxes boxes(std::make_shared<zamo::ui::ServicesModal>(s), s.texts);
                   boxes.msgBox(s.T(1530), zamo::MessageBoxes::OkOnly, zamo::MessageBoxes::Exclamation, QString());
                   boxes.showDialog(s.T(1530), s.T(845), 3, 2, 10, 6);
               }),
        // The progress window of long work, as a week's verification shows it half way.
        window("progress-window",
               [](LanguageWindow& w) {
                   zamo::AppServices& s = w.core.services;
                   zam::WorkProgress progress;
                   progress.setStage(14, 38000000); // the fourth day's replay (four stages a day)
                   progress.setDone(19000000);
                   zamo::ui::LongWorkWindow window(*s.texts, zamo::verification::verificationWork(*s.texts, 7),
                                                   progress, w.window);
                   window.refresh();
                   zamo::ui::runModal(s, window);
               }),
        window("add-controller",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::GoToProgram, zamo::DeviceRef{Level::Site, 10});
                   w.window->operations().run(op::AddDevice);
               }),
        waterDays("water-days", 0),
        waterDays("water-days-unset", 1),
        waterDays("water-days-interval", 2),
        window("non-water-window",
               [](LanguageWindow& w) {
                   w.showProgramTab(Level::System, 1, QStringLiteral("S"));
                   click(w, "cmdAddNonWW");
               }),
        window("day-note",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::GoToOverview, zamo::DeviceRef{Level::System, 1}, false);
                   w.window->operations().run(op::ShowMonthView);
                   w.window->operations().run(op::AddDayNote);
               }),
        window("day-notes",
               [](LanguageWindow& w) {
                   // A note on the day the Overview stands on, for the list to show.
                   const zam::DateTime today = programTestNow().datePart();
                   w.net.system->Notes()->Add(950, today, QStringLiteral("Mowing"), 0);
                   w.window->operations().run(op::GoToOverview, zamo::DeviceRef{Level::System, 1}, false);
                   w.window->operations().run(op::ShowMonthView);
                   w.window->operations().run(op::EditDayNotes);
               }),
        window("configuration-report",
               [](LanguageWindow& w) {
                   w.window->operations().run(op::ShowConfigReport);
                   w.visitTopLevel("frmConfigReport");
               }),
    };
    return table;
}

inline void LanguageWindow::walk(const Place& place, const Visitor& visit)
{
    if (place.screen) {
        place.open(*this);
        settle();
        visit(place.name, *window);
        return;
    }
    m_visit = visit;
    m_place = place.name;
    m_seenInPlace = 0;
    place.open(*this);
    settle();
    m_visit = {};
    m_inside = {};
    window->operations().run(zamo::op::GoToHome);
    settle();
}

} // namespace zamtest
