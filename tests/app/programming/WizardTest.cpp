// The programming wizard's window inside the main window, offscreen: where it is offered (the
// Programming screen's Tools menu and its system pop-up, to an administrator), a normal user and a
// full system refused before it opens, Enter and Escape, Exit on every page leaving the network as
// it was, Create with its closing text, its Help button, and screenshots of every page in English,
// French and German.

#include "ProgramWindow.h"
#include "RecordingUrlOpener.h"
#include "WidgetFinders.h"

#include "mainwindow/MenuMgr.h"
#include "programming/wizard/frmWizard.h"
#include "ui/MultiEntry.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/Controllers.h"
#include "zamcore/cStation.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>

using zamo::MessageBoxes;
using zamo::programming::frmWizard;
using zamo::programming::WizardFlow;
using zamtest::BoxKind;
using zamtest::child;
using zamtest::key;
using zamtest::ProgramWindow;
namespace op = zamo::op;

namespace {

// What a network holds, to tell that nothing changed.
QString networkState(ProgramWindow& w)
{
    zam::cSystem& s = *w.services.system;
    QStringList ids;
    for (int table = 1; table <= 12; ++table) ids << QString::number(s.NextID(table));
    return QStringLiteral("sites %1 controllers %2 stations %3 ids %4 dirty %5")
        .arg(s.Sites()->count())
        .arg(s.Controllers()->count())
        .arg(s.TotalNumberStations(-1))
        .arg(ids.join(','))
        .arg(s.saveDirty());
}

// Answers for a walk through every kind of page: the flow sensor, then a Vosk whose stations are
// all alike and a Dax station by station.
void answer(frmWizard& d)
{
    const WizardFlow::Position at = d.flow().position();
    switch (at.page) {
    case WizardFlow::kSensorType:
        child<QRadioButton>(&d, at.sensor == 0 ? "opnSensorType5" : "opnSensorType0")->setChecked(true);
        break;
    case WizardFlow::kControllerCount: child<QLineEdit>(&d, "txtNumControllers")->setText("2"); break;
    case WizardFlow::kControllerType:
        if (at.controller == 1) {
            auto* models = child<QComboBox>(&d, "cmbContType");
            models->setCurrentIndex(0);
            emit models->activated(0);
        }
        break;
    case WizardFlow::kStationMode:
        child<QRadioButton>(&d, at.controller == 0 ? "opnStnProgAnswer1" : "opnStnProgAnswer0")->setChecked(true);
        break;
    default: break;
    }
}

void openFromMenu(ProgramWindow& w)
{
    QAction* item = w.window->menuAction(zamo::mnuTools, zamo::kToolsWizardItem);
    ASSERT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
}

} // namespace

TEST(Wizard, offeredOnTheProgrammingScreen_byItsToolsMenuAndTheSystemsPopup)
{
    ProgramWindow w;
    QAction* item = w.window->menuAction(zamo::mnuTools, zamo::kToolsWizardItem);
    EXPECT_EQ(item->text(), "Programming &Wizard");
    // Home: neither the item nor its separator.
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(w.window->menuAction(zamo::mnuTools, zamo::kToolsWizardItem - 1)->isVisible());
    w.window->menus().ShowSystemPopup();
    EXPECT_FALSE(w.window->menus().popupSlot(zamo::kPopupWizardSlot).visible);

    w.go(zamo::Level::System, 1);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    bool shown = false;
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& d) {
        shown = true;
        static_cast<frmWizard&>(d).navButton(3)->click();
    };
    openFromMenu(w);
    EXPECT_TRUE(shown);

    // The system's node of the device tree: its pop-up offers the wizard first.
    shown = false;
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& d) {
        shown = true;
        static_cast<frmWizard&>(d).navButton(3)->click();
    };
    w.popupChoice = zamo::kPopupWizardSlot;
    w.mgr().ProgramTreeRightClick(QStringLiteral("S1"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.window->menus().popupSlot(zamo::kPopupWizardSlot).caption, "Programming &Wizard");
    EXPECT_TRUE(w.window->menus().popupSlot(zamo::kPopupWizardSlot).visible);
    // A site's pop-up does not.
    w.popupChoice = -1;
    w.mgr().ProgramTreeRightClick(QStringLiteral("L10"));
    EXPECT_FALSE(w.window->menus().popupSlot(zamo::kPopupWizardSlot).visible);
}

TEST(Wizard, aNormalUser_cannotOpenIt)
{
    ProgramWindow w;
    w.userLevel = zamo::Privilege::User;
    w.go(zamo::Level::System, 1);
    // The item waits for an administrator; the command and the pop-up say who may.
    EXPECT_FALSE(w.window->menuAction(zamo::mnuTools, zamo::kToolsWizardItem)->isEnabled());
    const QString before = networkState(w);
    w.boxes->expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    w.window->operations().run(op::ShowWizard);
    w.boxes->expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    w.popupChoice = zamo::kPopupWizardSlot;
    w.mgr().ProgramTreeRightClick(QStringLiteral("S1"));
    EXPECT_EQ(networkState(w), before);
    // Logged in as an administrator, it is offered again.
    w.userLevel = zamo::Privilege::Administrator;
    w.window->operations().run(op::RefreshProgramButtons);
    EXPECT_TRUE(w.window->menuAction(zamo::mnuTools, zamo::kToolsWizardItem)->isEnabled());
}

TEST(Wizard, aSystemOf100Sites_saysSoAndDoesNotOpen)
{
    ProgramWindow w;
    zam::cSystem& s = *w.services.system;
    for (qint32 id = 1000; s.Sites()->count() < 100; ++id)
        s.Sites()->AddDefault(1, qint16(id - 990), id, QStringLiteral("S%1").arg(id), zam::eModemComm);
    w.go(zamo::Level::System, 1);
    s.setsaveDirty(false);
    const QString before = networkState(w);
    w.boxes->expectBoxText(BoxKind::Dialog, w.services.T(782) + "[100]", MessageBoxes::Ok);
    openFromMenu(w);
    EXPECT_EQ(networkState(w), before);
}

TEST(Wizard, exitOnEveryPage_andBackFromTheEnd_changeNothing)
{
    ProgramWindow w;
    w.go(zamo::Level::System, 1);
    const QString before = networkState(w);
    QList<int> exited;
    for (int moves = 0; moves < 200; ++moves) {
        bool atEnd = false;
        w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& dialog) {
            auto& d = static_cast<frmWizard&>(dialog);
            for (int i = 0; i < moves && d.navButton(2)->isEnabled(); ++i) {
                answer(d);
                d.navButton(2)->click();
            }
            exited << d.pages()->currentIndex();
            atEnd = d.pages()->currentIndex() == WizardFlow::kSummary;
            if (atEnd) {
                // Back from the end, then Exit.
                d.navButton(1)->click();
                EXPECT_NE(d.pages()->currentIndex(), WizardFlow::kSummary);
            }
            d.navButton(3)->click();
        };
        openFromMenu(w);
        EXPECT_EQ(networkState(w), before) << "after Exit on page " << exited.back();
        if (atEnd) break;
    }
    // Every page was left by Exit once at least.
    for (int page = 0; page < WizardFlow::kPages; ++page) EXPECT_TRUE(exited.contains(page)) << page;
}

TEST(Wizard, walkedByKeyboard_createsTheSite_andSaysWhatItMade)
{
    ProgramWindow w;
    for (int table = 1; table <= 12; ++table) w.services.system->setNextID(table, 5000 + 100 * table);
    w.go(zamo::Level::System, 1);
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& dialog) {
        auto& d = static_cast<frmWizard&>(dialog);
        EXPECT_EQ(d.windowTitle(), "Programming Wizard");
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d.navButton(1)->isEnabled());
        EXPECT_FALSE(d.createButton()->isVisible());
        EXPECT_FALSE(child(&d, "lblWizardTitle")->isVisible());
        key(&d, Qt::Key_Return);
        EXPECT_EQ(d.pages()->currentIndex(), 1);
        EXPECT_EQ(child<QLabel>(&d, "lblWizardTitle")->text(), "(03) SITE 03");
        EXPECT_EQ(child<QLineEdit>(&d, "txtLocName")->text(), "SITE 03");
        child<QLineEdit>(&d, "txtLocName")->setText("Hill");
        key(&d, Qt::Key_Return);
        // North is hardwired: Modem alone, and the telephone box open.
        auto* comm = child<QComboBox>(&d, "cmbLocCommType");
        EXPECT_EQ(comm->count(), 1);
        EXPECT_TRUE(child(&d, "txtLocTelephone")->isEnabled());
        child<QLineEdit>(&d, "txtLocTelephone")->setText("555-0123");
        key(&d, Qt::Key_Return);
        // The flow: no unit until there is a flow.
        auto* flow = child<zamo::MultiEntry>(&d, "txtLocWaterFlow");
        EXPECT_FALSE(child(&d, "cmbLocWaterFlowUnits")->isEnabled());
        flow->setValue(80);
        EXPECT_TRUE(child(&d, "cmbLocWaterFlowUnits")->isEnabled());
        while (d.pages()->currentIndex() != WizardFlow::kControllerCount) key(&d, Qt::Key_Return);
        // 101 controllers: the Add command's box, and the page stays.
        child<QLineEdit>(&d, "txtNumControllers")->setText("101");
        w.boxes->expectBoxText(BoxKind::Dialog, w.services.T(785) + "[100]", MessageBoxes::Ok);
        key(&d, Qt::Key_Return);
        EXPECT_EQ(d.pages()->currentIndex(), WizardFlow::kControllerCount);
        child<QLineEdit>(&d, "txtNumControllers")->setText("1");
        while (d.navButton(2)->isEnabled()) key(&d, Qt::Key_Return);
        EXPECT_EQ(d.pages()->currentIndex(), WizardFlow::kSummary);
        EXPECT_TRUE(d.createButton()->isVisible());
        // The site, its controller and the controller's eight stations.
        const QStringList summary = child<QTextBrowser>(&d, "txtWizardSummary")->toPlainText().split('\n');
        ASSERT_EQ(summary.size(), 10);
        EXPECT_EQ(summary[0], "(03) Hill: Modem 555-0123, Water flow: 80 GPM");
        EXPECT_TRUE(summary[1].startsWith("(02) ")) << summary[1].toStdString();
        EXPECT_TRUE(summary[9].startsWith("(08) ")) << summary[9].toStdString();
        d.createButton()->click();
        EXPECT_EQ(child<QLabel>(&d, "lblSummary")->text(),
                  "The site (03) Hill was created (controllers: 1, stations: 8); the Programming screen shows it. "
                  "Save keeps it. Press Exit to close the wizard.");
        EXPECT_FALSE(d.navButton(1)->isEnabled());
        // Escape is Exit.
        key(&d, Qt::Key_Escape);
    };
    openFromMenu(w);
    zam::cSystem& s = *w.services.system;
    ASSERT_EQ(s.Sites()->count(), 4);
    const auto site = s.Sites()->Item(3);
    EXPECT_EQ(site->SiteName(), "Hill");
    EXPECT_EQ(site->LocalID(), 3);
    EXPECT_EQ(site->CommType(), zam::eModemComm);
    EXPECT_EQ(site->WaterFlow(), 80);
    EXPECT_EQ(site->WaterFlowUnits(), 1);
    EXPECT_EQ(s.Controllers()->CountBySite(site->sitEID()), 2);
    EXPECT_TRUE(s.saveDirty());
    // The Programming screen shows it, selected in the tree.
    EXPECT_EQ(w.mgr().ProgramLevel(), zamo::Level::Site);
    EXPECT_EQ(w.mgr().ProgramDeviceID(), site->sitEID());
    ASSERT_TRUE(w.screen->tree()->currentItem());
    EXPECT_EQ(w.screen->tree()->currentItem()->text(0).trimmed(), "(03) Hill");
}

// Each page that Next reaches takes the typing at its first field (a question at its chosen answer, for
// the arrow keys to change it): a user who types at once types into the page, not into the Help button.
TEST(Wizard, eachPageReached_takesTheTypingAtItsFirstField)
{
    const std::map<int, const char*> firstField{{WizardFlow::kSiteInfo, "txtLocName"},
                                                {WizardFlow::kComm, "cmbLocCommType"},
                                                {WizardFlow::kSiteFlow, "txtLocWaterFlow"},
                                                {WizardFlow::kSensorType, "opnSensorType"},
                                                {WizardFlow::kFlowSensor, "txtOverflowStartup"},
                                                {WizardFlow::kSensorResponse, "opnSensorResp"},
                                                {WizardFlow::kControllerCount, "txtNumControllers"},
                                                {WizardFlow::kControllerAttached, "opnCont1Ans"},
                                                {WizardFlow::kControllerInfo, "txtContName"},
                                                {WizardFlow::kControllerType, "cmbContType"},
                                                {WizardFlow::kVoskProduction, "opnVoskAnswer"},
                                                {WizardFlow::kSeasonDelay, "txtSeasonAdjust"},
                                                {WizardFlow::kControllerFlow, "txtContWaterFlow"},
                                                {WizardFlow::kStationMode, "opnStnProgAnswer"},
                                                {WizardFlow::kStationName, "txtStnName"},
                                                {WizardFlow::kStationNames, "mfgStnNameTable"},
                                                {WizardFlow::kStationFlow, "txtStnWaterflow"},
                                                {WizardFlow::kMasterValve, "opnMasterValveAnswer"},
                                                {WizardFlow::kCycleSoak, "txtCycleTime"},
                                                {WizardFlow::kSummary, "txtWizardSummary"}};
    ProgramWindow w;
    w.go(zamo::Level::System, 1);
    QSet<int> seen;
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& dialog) {
        auto& d = static_cast<frmWizard&>(dialog);
        for (int step = 0; step < 200 && d.navButton(2)->isEnabled(); ++step) {
            answer(d);
            key(&d, Qt::Key_Return);
            const int page = d.pages()->currentIndex();
            seen << page;
            // The field that has the focus, or the control it is part of.
            QWidget* focus = d.focusWidget();
            const QString wanted = QString::fromLatin1(firstField.at(page));
            while (focus && !focus->objectName().startsWith(wanted) && focus != &d) focus = focus->parentWidget();
            ASSERT_TRUE(focus && focus != &d)
                << "page " << page << ": the focus is on "
                << (d.focusWidget() ? d.focusWidget()->objectName().toStdString() : std::string("nothing"))
                << ", not on " << wanted.toStdString();
            if (auto* option = qobject_cast<QRadioButton*>(focus)) {
                QStringList checked;
                for (auto* other : d.pages()->currentWidget()->findChildren<QRadioButton*>())
                    if (other->isChecked()) checked << other->objectName();
                EXPECT_TRUE(option->isChecked()) << page << " " << option->objectName().toStdString() << " checked "
                                                 << checked.join(',').toStdString();
            }
        }
        EXPECT_EQ(seen.size(), int(firstField.size()));
        key(&d, Qt::Key_Escape);
    };
    openFromMenu(w);
}

// The window has no close box: a close asked of it by the window system (its frame's button, the
// desktop's key) used to close it as Exit does. It is refused now; Exit (or Escape) is the way out.
TEST(Wizard, aCloseFromTheWindowSystem_isRefused_ExitCloses)
{
    ProgramWindow w;
    w.go(zamo::Level::System, 1);
    const QString before = networkState(w);
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& dialog) {
        auto& d = static_cast<frmWizard&>(dialog);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        key(&d, Qt::Key_Return);
        EXPECT_FALSE(d.close());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.pages()->currentIndex(), 1);
        d.navButton(3)->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), int(QDialog::Rejected));
    };
    openFromMenu(w);
    EXPECT_EQ(networkState(w), before);
}

namespace {

struct TypedFlow {
    const char* typed;
    const char* said; // the box after the quoted text; nothing: taken
    double taken;     // the flow the page keeps (the last one taken when refused)
};

// Types each text into the page's flow entry and presses Next: a flow taken moves on (Back returns to
// the page, the flow kept), a refused one gets the panel's box and keeps the page, the last flow and
// the text as typed, which a second Next refuses again.
void typeFlows(ProgramWindow& w, frmWizard& d, const char* entryName, const std::vector<TypedFlow>& cases)
{
    const int page = d.pages()->currentIndex();
    auto* entry = child<zamo::MultiEntry>(&d, entryName);
    for (const TypedFlow& c : cases) {
        SCOPED_TRACE(std::string(entryName) + " " + c.typed);
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, QString::fromLatin1(c.typed));
        if (c.said)
            w.boxes->expectBoxText(
                BoxKind::Standard,
                QStringLiteral("\u201C%1\u201D %2").arg(QLatin1String(c.typed), QString::fromUtf8(c.said)),
                MessageBoxes::Ok);
        d.navButton(2)->click();
        w.boxes->verify();
        if (!c.said) {
            EXPECT_NE(d.pages()->currentIndex(), page);
            d.navButton(1)->click();
        }
        EXPECT_EQ(d.pages()->currentIndex(), page);
        EXPECT_EQ(entry->Value(), c.taken);
        EXPECT_EQ(entry->text(), c.said ? QString::fromLatin1(c.typed) : zamo::MultiEntry::formatValue(c.taken));
        if (c.said) {
            w.boxes->expectBoxText(BoxKind::Standard, QString::fromUtf8(c.said), MessageBoxes::Ok);
            d.navButton(2)->click();
            w.boxes->verify();
            EXPECT_EQ(d.pages()->currentIndex(), page);
            EXPECT_EQ(entry->text(), QString::fromLatin1(c.typed));
        }
    }
    // A refused text stays until it is put right, as a user would before going on.
    if (!cases.empty() && cases.back().said) {
        entry->selectAll();
        QTest::keyClicks(entry, zamo::MultiEntry::formatValue(cases.back().taken));
    }
}

} // namespace

// The wizard's flows are typed as the Hardware tab's entries take them: a site's whole, a controller's
// and a station's with up to two decimals, from 0 to 9999, refused with the panel's box. "12.5" used
// to pass for a site without a word, and the summary and Create made it 12.
TEST(Wizard, flows_takeThePanelsRulesAndBoxes_eachLimitAndOnePast)
{
    const char* const whole = "cannot be used here: type a whole number from 0 to 9999.";
    const char* const twoDecimals =
        "cannot be used here: type a number from 0 to 9999, with at most 2 decimals after the \u201C.\u201D.";
    const std::vector<TypedFlow> site = {
        {"0", nullptr, 0},   {"9999", nullptr, 9999}, {"10000", whole, 9999},
        {"-1", whole, 9999}, {"12.5", whole, 9999},   {"12.", nullptr, 12},
        {"abc", whole, 12},  {"80", nullptr, 80},     {"80.25", whole, 80},
    };
    const std::vector<TypedFlow> decimal = {
        {"0", nullptr, 0},
        {"9999", nullptr, 9999},
        {"10000", twoDecimals, 9999},
        {"9999.01", twoDecimals, 9999},
        {"-0.01", twoDecimals, 9999},
        {"12.255", twoDecimals, 9999},
        {"12.25", nullptr, 12.25},
        {"abc", twoDecimals, 12.25},
        {"7.5", nullptr, 7.5},
    };
    ProgramWindow w;
    w.go(zamo::Level::System, 1);
    QSet<qint32> sitesBefore;
    for (const auto& site : *w.services.system->Sites()) sitesBefore << site->sitEID();
    qint32 voskNumber = 0; // the first controller's number at its site
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& dialog) {
        auto& d = static_cast<frmWizard&>(dialog);
        const auto walkTo = [&](int page) {
            for (int i = 0; i < 100 && d.pages()->currentIndex() != page && d.navButton(2)->isEnabled(); ++i) {
                answer(d);
                d.navButton(2)->click();
            }
            ASSERT_EQ(d.pages()->currentIndex(), page);
        };
        walkTo(WizardFlow::kSiteFlow);
        typeFlows(w, d, "txtLocWaterFlow", site);
        walkTo(WizardFlow::kControllerFlow);
        typeFlows(w, d, "txtContWaterFlow", decimal);
        walkTo(WizardFlow::kStationFlow);
        typeFlows(w, d, "txtStnWaterflow", decimal);
        walkTo(WizardFlow::kSummary);
        // The summary and the site made say the flows as they were typed.
        const QStringList summary = child<QTextBrowser>(&d, "txtWizardSummary")->toPlainText().split('\n');
        EXPECT_TRUE(summary[0].endsWith("Water flow: 80 GPM")) << summary[0].toStdString();
        // The first controller and its stations, all alike.
        const int vosk = int(summary.filter("Water flow: 7.5 GPM").size());
        EXPECT_EQ(vosk, 1 + d.flow().answers().controllers[0].stationCount);
        voskNumber = d.flow().answers().controllers[0].number;
        d.createButton()->click();
        d.navButton(3)->click();
    };
    openFromMenu(w);
    zam::cSystem& s = *w.services.system;
    ASSERT_EQ(s.Sites()->count(), sitesBefore.size() + 1);
    qint32 made = 0;
    for (const auto& site : *s.Sites())
        if (!sitesBefore.contains(site->sitEID())) {
            made = site->sitEID();
            EXPECT_EQ(site->WaterFlow(), 80);
        }
    int vosks = 0;
    for (const auto& c : *s.Controllers()) {
        if (c->LocationID() != made || c->LocalID() != voskNumber) continue;
        ++vosks;
        EXPECT_FLOAT_EQ(c->WaterFlowSingle(), 7.5f);
        for (const auto& station : *c->Stations()) EXPECT_FLOAT_EQ(station->WaterFlow(), 7.5f);
    }
    EXPECT_EQ(vosks, 1);
}

// Create hands the answers to the site maker; when it makes nothing (a limit refused, its box shown by
// it) the window stays on its last page with Create and Back open for another try, and says what was
// made only once something was.
TEST(Wizard, create_whenTheMakerRefuses_staysForAnotherTry_thenSaysWhatWasMade)
{
    struct Maker : zamo::programming::WizardSiteMaker {
        std::vector<zamo::programming::WizardCreated> results;
        QStringList sitesAsked;
        zamo::programming::WizardCreated createSite(const zamo::programming::WizardAnswers& answers) override
        {
            sitesAsked << answers.site.name;
            const auto made = results.front();
            results.erase(results.begin());
            return made;
        }
    } maker;
    zamo::programming::WizardCreated refused;
    refused.refusalText = 785;
    zamo::programming::WizardCreated made;
    made.made = true;
    made.siteNumber = 3;
    made.siteName = QStringLiteral("Hill");
    made.controllers = 1;
    made.stations = 8;
    maker.results = {refused, made};

    ProgramWindow w;
    const zamo::programming::AddCommandNames names(*w.services.system, *w.services.texts);
    frmWizard d(zamo::programming::wizardContextOf(*w.services.system, *w.services.texts, names,
                                                   zamo::FlowSetting::Gallons, true),
                *w.services.boxes, maker, nullptr);
    for (int i = 0; i < 200 && d.navButton(2)->isEnabled(); ++i) {
        if (d.pages()->currentIndex() == WizardFlow::kSiteInfo) child<QLineEdit>(&d, "txtLocName")->setText("Hill");
        if (d.pages()->currentIndex() == WizardFlow::kControllerCount)
            child<QLineEdit>(&d, "txtNumControllers")->setText("1");
        d.navButton(2)->click();
    }
    ASSERT_EQ(d.pages()->currentIndex(), WizardFlow::kSummary);
    auto* said = child<QLabel>(&d, "lblSummary");
    const QString before = said->text();

    d.createButton()->click();
    EXPECT_EQ(maker.sitesAsked, QStringList{"Hill"});
    EXPECT_FALSE(d.created());
    EXPECT_EQ(said->text(), before);
    EXPECT_TRUE(d.createButton()->isEnabled());
    EXPECT_TRUE(d.navButton(1)->isEnabled());

    d.createButton()->click();
    EXPECT_EQ(maker.sitesAsked, (QStringList{"Hill", "Hill"}));
    EXPECT_TRUE(d.created());
    EXPECT_EQ(said->text(), zamo::programming::wizardCreatedText(*w.services.texts, made));
    EXPECT_NE(said->text(), before);
    EXPECT_FALSE(d.createButton()->isEnabled());
    EXPECT_FALSE(d.navButton(1)->isEnabled());
}

TEST(Wizard, helpButton_opensTheWizardsPageOfTheManual)
{
    ProgramWindow w(0);
    QTemporaryDir manual;
    ASSERT_TRUE(QDir().mkpath(manual.path() + QStringLiteral("/en")));
    QFile page(manual.path() + QStringLiteral("/en/devices.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    w.services.helpFolders = {manual.path()};
    const auto urls = std::make_shared<zamtest::RecordingUrlOpener>();
    w.services.urls = urls;
    const QList<QUrl>& opened = urls->opened;
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& d) {
        auto& wizard = static_cast<frmWizard&>(d);
        wizard.navButton(0)->click();
        wizard.navButton(3)->click();
    };
    w.window->operations().run(op::ShowWizard);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), manual.path() + QStringLiteral("/en/devices.html"));
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("wizard"));
}

// The season adjust's caption is the language's own, ending in its colon; the percent sign stands
// after the value ("Ajustement saisonnier : 100 %"), not between the caption and its value.
TEST(Wizard, seasonAdjust_percentSignFollowsTheValue)
{
    for (int language = 0; language < 5; ++language) {
        ProgramWindow w(language);
        w.go(zamo::Level::System, 1);
        bool seen = false;
        w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& d) {
            auto* value = child<zamo::ocxInputDevice>(&d, "txtSeasonAdjust");
            QLabel* caption = nullptr;
            for (QLabel* l : d.findChildren<QLabel*>())
                if (l->buddy() == value) caption = l;
            ASSERT_NE(caption, nullptr) << language;
            EXPECT_EQ(caption->text(), w.services.texts->text(470)) << language;
            auto* unit = child<QLabel>(&d, "lblSeasonAdjustUnit");
            EXPECT_EQ(unit->text(), QStringLiteral("%"));
            EXPECT_EQ(unit->parentWidget(), value->parentWidget());
            seen = true;
            static_cast<frmWizard&>(d).navButton(3)->click();
        };
        openFromMenu(w);
        EXPECT_TRUE(seen) << language;
    }
}

TEST(Wizard, screenshots_ofEveryPage)
{
    for (int language : {0, 1, 3}) {
        ProgramWindow w(language);
        const QString suffix = QStringList{"_en", "_fr", "_it", "_de"}.at(language);
        w.go(zamo::Level::System, 1);
        w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& dialog) {
            auto& d = static_cast<frmWizard&>(dialog);
            QSet<int> shot;
            for (int i = 0; i < 100 && d.navButton(2)->isEnabled(); ++i) {
                const int page = d.pages()->currentIndex();
                answer(d);
                if (!shot.contains(page))
                    ProgramWindow::shot(d, QStringLiteral("frmWizard_page%1").arg(page, 2, 10, QChar('0')) + suffix);
                shot << page;
                d.navButton(2)->click();
            }
            EXPECT_EQ(shot.size(), WizardFlow::kPages - 1);
            ProgramWindow::shot(d, QStringLiteral("frmWizard_page20") + suffix);
            d.createButton()->click();
            ProgramWindow::shot(d, QStringLiteral("frmWizard_created") + suffix);
            d.navButton(3)->click();
        };
        openFromMenu(w);
        ProgramWindow::shot(*w.window, QStringLiteral("frmWizard_programScreen") + suffix);
    }
}
