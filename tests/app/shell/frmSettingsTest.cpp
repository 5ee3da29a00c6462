/*
 * Works the settings window by its own buttons and checks what OK and Cancel leave behind.
 * `SettingsWindow` prepares the texts, the settings and a small network first and opens the window
 * last, since the window takes what it shows from the settings as they stand at that moment. The
 * tests then choose options, press a button and compare up to three places that must agree: the
 * settings manager in memory, the stored strings and the flow unit of the stations. The last tests
 * cover the order in which Tab moves through the window and the caption of one option.
 */
#include "CoreFixture.h"

#include "shell/frmSettings.h"
#include "ui/Modal.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using zamo::MessageBoxes;
using zamtest::BoxKind;

namespace {

struct SettingsWindow {
    // The settings as they stand when the window opens (the defaults unless a test changes them).
    explicit SettingsWindow(const std::function<void(zamo::SettingsMgr&)>& before = {})
    {
        // The captions must be in place before the window is built further down. They pass through
        // `fromUtf8` because "m³/hr" is not plain ASCII.
        for (const auto& [n, t] : std::initializer_list<std::pair<int, const char*>>{{239, "Password Setting"},
                                                                                     {368, "Water Flow Settings"},
                                                                                     {369, "gallons"},
                                                                                     {370, "m³/hr"},
                                                                                     {371, "L/min"},
                                                                                     {372, "User Interface"},
                                                                                     {380, "Zamo Software Settings"},
                                                                                     {382, "Language"},
                                                                                     {386, "Display toolbar text"}})
            p.texts->set(n, QString::fromUtf8(t));
        p.settingsMgr->SetDefaultSettings();
        zamo::RegistryMgr::LoadSettings(p.registry());
        // Station ids come from the controller's id: 101 to 103 for the first, 201 to 203 for the
        // second. That makes six stations, the count the tests expect in `units()`.
        for (qint32 id : {1, 2}) {
            auto controller = std::make_shared<zam::cController>();
            controller->setControllerID(id);
            for (int t = 1; t <= 3; ++t)
                controller->Stations()->Add(id * 100 + t, t, id, QString(), 0, 0, true, 0, 0, true, false);
            network->Controllers()->AddByObject(controller);
        }
        // Runs after the defaults and the loading, so a test's changes are not overwritten, and
        // before the window exists, so the window opens on them.
        if (before) before(*p.settingsMgr);
        window = std::make_unique<zamo::frmSettings>(
            zamo::SettingsPorts{*p.texts, *p.boxes, *p.settingsMgr, keeper, *p.passwords, modal});
        window->show();
    }
    // The units of all stations in one list, controller by controller, so that one comparison
    // with, say, `QList<int>(6, 2)` covers the whole network.
    QList<int> units()
    {
        QList<int> out;
        for (const auto& controller : *network->Controllers())
            for (const auto& station : *controller->Stations()) out << station->WaterFlowUnits();
        return out;
    }
    // Reads the written string and not the manager's value, so a setting changed in memory but not
    // saved is noticed.
    QString stored(const char* name) { return p.settings->readString(QStringLiteral("Settings"), QLatin1String(name)); }

    // The window's ports over settings files of its own and a network of two controllers: no run's
    // context. No test here shows a window over it.
    zamtest::SettingsParts p;
    // The order of these members matters: `keeper` is built with a plain pointer to the network,
    // so the network comes first. The window is declared last and is therefore destroyed first,
    // while all it was given still exists.
    std::shared_ptr<zam::cSystem> network = std::make_shared<zam::cSystem>();
    zamo::StoredSettings keeper{p.registry(), network.get()};
    // Any dialog run over the settings fails the test by name. The failure does not stop the test,
    // so the caller still gets an answer, that of a dismissed dialog.
    struct NoModal final : zamo::ui::ModalRunner {
        int run(QDialog& dialog) override
        {
            ADD_FAILURE() << "a window shown over the settings: " << dialog.objectName().toStdString();
            return QDialog::Rejected;
        }
    } modal;
    std::unique_ptr<zamo::frmSettings> window;
};

} // namespace

TEST(frmSettings, activation_showsTheCurrentSettings)
{
    SettingsWindow w;
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("Zamo Software Settings"));
    // The defaults are language 0, flow unit 0 and toolbar text on; the tests below start from
    // these.
    EXPECT_TRUE(w.window->optLanguage(0)->isChecked());
    EXPECT_TRUE(w.window->optWaterFlowSettings(0)->isChecked());
    EXPECT_TRUE(w.window->chkToolbarTextDisplay()->isChecked());
    EXPECT_EQ(w.window->optLanguage(1)->text(), QStringLiteral("Français"));
}

TEST(frmSettings, toolbarOnly_writesAll_leavesStationsAndShowsNoLanguageBox)
{
    SettingsWindow w;
    const QList<int> before = w.units();
    // The box starts ticked, so one click turns the toolbar text off, which is stored as the word
    // "False".
    w.window->chkToolbarTextDisplay()->click();
    w.window->cmdOK()->click();
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(w.stored("ToolbarText"), QStringLiteral("False"));
    EXPECT_EQ(w.units(), before);
    // The message about the language belongs to a change of language; saving something else must
    // not bring it up.
    EXPECT_TRUE(w.p.boxes->shown().empty());
}

TEST(frmSettings, unitChange_setsEveryStation_withoutTheSaveMark)
{
    SettingsWindow w;
    w.window->optWaterFlowSettings(2)->click();
    w.window->cmdOK()->click();
    EXPECT_EQ(w.units(), QList<int>(6, 2));
    // The stations have changed, yet the network must not count as having unsaved changes.
    EXPECT_FALSE(w.network->saveDirty());
    EXPECT_EQ(w.stored("WaterFlowSetting"), QStringLiteral("2"));
    // The same window is shown a second time: it must come up on the saved unit 2, and a further
    // change to 1 must again reach all six stations.
    w.window->show();
    EXPECT_TRUE(w.window->optWaterFlowSettings(2)->isChecked());
    w.window->optWaterFlowSettings(1)->click();
    w.window->cmdOK()->click();
    EXPECT_EQ(w.units(), QList<int>(6, 1));
}

TEST(frmSettings, languageChange_isToldInTheNewLanguage_andWritten)
{
    SettingsWindow w;
    w.window->optLanguage(3)->click();
    // Announced before OK is clicked, because the box appears during the click. Its text is German
    // since option 3 is German, although the window itself still runs in the old language.
    w.p.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Zamo wechselt beim nächsten Start auf Deutsch."),
                             MessageBoxes::Ok);
    w.window->cmdOK()->click();
    w.p.boxes->verify();
    EXPECT_EQ(w.p.boxes->shown()[0].title, QStringLiteral("Zamo"));
    EXPECT_EQ(w.p.boxes->shown()[0].icon, MessageBoxes::Information);
    EXPECT_EQ(w.p.settingsMgr->LanguageSetting(), 3);
    EXPECT_EQ(w.stored("Language"), QStringLiteral("3"));
}

TEST(frmSettings, cancel_changesNothing)
{
    SettingsWindow w;
    // Changes both a language and a unit, so that the checks below cover the manager, the store
    // and the stations at once.
    w.window->optLanguage(2)->click();
    w.window->optWaterFlowSettings(2)->click();
    w.window->cmdCancel()->click();
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(w.p.settingsMgr->LanguageSetting(), 0);
    EXPECT_EQ(w.stored("Language"), QStringLiteral("0"));
    EXPECT_EQ(w.units(), QList<int>(6, 0));
    // The next showing starts again from the settings.
    w.window->show();
    EXPECT_TRUE(w.window->optLanguage(0)->isChecked());
}

// Tab enters each group of options on the option chosen, whichever it is, as arrows then move within
// the group: the flow units after the toolbar box, the languages after the units.
TEST(frmSettings, tab_entersEachGroupOnItsChosenOption)
{
    // The pairs include the first options (0, 0) as well as later ones: a Tab order that simply
    // entered each group at its first option would pass for 0 and fail for 3.
    struct Chosen {
        int language;
        int unit;
    };
    for (const Chosen chosen : {Chosen{3, 2}, Chosen{1, 1}, Chosen{0, 0}, Chosen{4, 2}}) {
        const int language = chosen.language;
        const int unit = chosen.unit;
        SCOPED_TRACE("language " + std::to_string(language) + ", unit " + std::to_string(unit));
        // A fresh window for each pair, with the choice put into the settings beforehand, so that
        // no click has moved the focus or the Tab order.
        SettingsWindow w([&](zamo::SettingsMgr& settings) {
            settings.setLanguageSetting(language);
            settings.setWaterFlowUnitSetting(zamo::flowSettingOf(unit));
        });
        // Without an active window `focusWidget()` has nothing to report.
        QApplication::setActiveWindow(w.window.get());
        // Stops here if the wrong option is chosen, as the Tab checks would then prove nothing.
        ASSERT_TRUE(w.window->optLanguage(language)->isChecked());
        ASSERT_TRUE(w.window->optWaterFlowSettings(unit)->isChecked());
        w.window->chkToolbarTextDisplay()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.window->chkToolbarTextDisplay(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.window->optWaterFlowSettings(unit))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        // The second Tab goes to whichever widget took the focus. For language 3 and unit 2 the
        // path is toolbar box, unit option 2, language option 3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.window->optLanguage(language))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

// The gallons option reads "gallons (US)" as one caption, with one blank between the word and "(US)",
// and no label stands apart beside it.
TEST(frmSettings, gallonsOption_namesItsUsUnitInItsOwnCaption)
{
    SettingsWindow w;
    auto* gallons = w.window->findChild<QRadioButton*>(QStringLiteral("optWaterFlowSettings0"));
    ASSERT_TRUE(gallons);
    // Text 369 is just "gallons"; the blank and "(US)" are added by the window.
    EXPECT_EQ(gallons->text(), QStringLiteral("gallons (US)"));
    for (const QLabel* label : w.window->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("(US)"))) << label->text().toStdString();
}
