// The programming wizard's window from the Wizard command, offscreen: Enter is Next, the buttons by
// page, the communications and flow controls, Exit leaving the model as it was; screenshots of the
// pages in English and French.

#include "ProgramWindow.h"
#include "WidgetFinders.h"

#include "programming/wizard/frmWizard.h"
#include "ui/ocxInputDevice.h"

#include <QUrl>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

using zamtest::ProgramWindow;
using zamtest::child;
using zamtest::key;
namespace op = zamo::op;

namespace {

} // namespace

TEST(Wizard, walkedByKeyboard_andExitChangesNothing)
{
    ProgramWindow w;
    const int sites = w.services.system->Sites()->count();
    const int controllers = w.services.system->Controllers()->count();
    bool shown = false;
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& d) {
        shown = true;
        auto& wizard = static_cast<zamo::programming::frmWizard&>(d);
        EXPECT_EQ(d.windowTitle(), "Programming Wizard");
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(wizard.navButton(1)->isEnabled());
        EXPECT_FALSE(child(&d, "lblWizardTitle")->isVisible());
        key(&d, Qt::Key_Return);
        EXPECT_EQ(wizard.pages()->currentIndex(), 1);
        EXPECT_EQ(child<QLabel>(&d, "lblWizardTitle")->text(), "(0) Site 0");
        EXPECT_EQ(child<QLineEdit>(&d, "txtLocName")->text(), "Site 0");
        child<QLineEdit>(&d, "txtLocName")->setText("Hill");
        wizard.navButton(2)->click();
        // Communications: hardwire closes the telephone box, modem opens it.
        auto* comm = child<QComboBox>(&d, "cmbLocCommType");
        auto* phone = child<QLineEdit>(&d, "txtLocTelephone");
        EXPECT_FALSE(phone->isEnabled());
        comm->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(comm, &down);
        EXPECT_TRUE(phone->isEnabled());
        phone->setText("555");
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(comm, &up);
        EXPECT_FALSE(phone->isEnabled());
        EXPECT_EQ(phone->text(), "");
        wizard.navButton(2)->click();
        // The flow wraps below 0 to 1000.00 and the unit list opens.
        auto* flow = child<zamo::ocxInputDevice>(&d, "txtLocWaterFlow");
        EXPECT_EQ(flow->text(), "0.00");
        EXPECT_FALSE(child(&d, "cmbLocWaterFlowUnits")->isEnabled());
        emit flow->DownClick();
        EXPECT_EQ(flow->text(), "1000.00");
        EXPECT_TRUE(child(&d, "cmbLocWaterFlowUnits")->isEnabled());
        emit flow->UpClick();
        EXPECT_EQ(flow->text(), "0.00");
        EXPECT_FALSE(child(&d, "cmbLocWaterFlowUnits")->isEnabled());
        // Three unused sensors, then on to the end.
        for (int i = 0; i < 3; ++i) {
            wizard.navButton(2)->click();
            EXPECT_EQ(wizard.pages()->currentIndex(), 4);
            EXPECT_TRUE(child<QRadioButton>(&d, "opnSensorType0")->isChecked());
        }
        wizard.navButton(2)->click();
        EXPECT_EQ(wizard.pages()->currentIndex(), 7);
        while (wizard.navButton(2)->isEnabled()) wizard.navButton(2)->click();
        EXPECT_EQ(wizard.pages()->currentIndex(), 20);
        EXPECT_TRUE(wizard.navButton(1)->isEnabled());
        // Escape is Exit.
        key(&d, Qt::Key_Escape);
    };
    w.window->operations().run(op::ShowWizard);
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.services.system->Sites()->count(), sites);
    EXPECT_EQ(w.services.system->Controllers()->count(), controllers);
    EXPECT_FALSE(w.services.system->saveDirty());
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
    QList<QUrl> opened;
    w.services.openUrl = [&opened](const QUrl& u) {
        opened << u;
        return true;
    };
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& d) {
        auto& wizard = static_cast<zamo::programming::frmWizard&>(d);
        wizard.navButton(0)->click();
        wizard.navButton(3)->click();
    };
    w.window->operations().run(op::ShowWizard);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), manual.path() + QStringLiteral("/en/devices.html"));
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("wizard"));
}

TEST(Wizard, screenshots_ofThePages)
{
    for (int language : {0, 1}) {
        ProgramWindow w(language);
        const QString suffix = language == 0 ? QStringLiteral("_en") : QStringLiteral("_fr");
        w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& d) {
            auto& wizard = static_cast<zamo::programming::frmWizard&>(d);
            for (int i = 0; i < 21 && wizard.navButton(2)->isEnabled(); ++i) {
                const int page = wizard.pages()->currentIndex();
                if (page == 0 || page == 2 || page == 4 || page == 6 || page == 10 || page == 16)
                    ProgramWindow::shot(d, QStringLiteral("frmWizard_page%1").arg(page, 2, 10, QChar('0')) + suffix);
                wizard.navButton(2)->click();
            }
            EXPECT_EQ(wizard.pages()->currentIndex(), 20);
            ProgramWindow::shot(d, QStringLiteral("frmWizard_page20") + suffix);
            wizard.navButton(3)->click();
        };
        w.window->operations().run(op::ShowWizard);
    }
}
