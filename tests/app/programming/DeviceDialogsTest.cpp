// The Add and Delete commands inside the main window, through the real device, controller and
// station boxes, offscreen: a network built from an empty system, saved, opened again and compared;
// the boxes' keyboard; screenshots of the three boxes in English and French.

#include "NetworkRoundTrip.h"
#include "ProgramWindow.h"
#include "WidgetFinders.h"

#include "dialogs/DeviceDialogs.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStation.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zamtest::BoxKind;
using zamtest::child;
using zamtest::key;
using zamtest::ProgramWindow;
namespace op = zamo::op;
using zamo::MessageBoxes;

namespace {

// The device box answers the row (1 Site, 2 Controller, 3 Station) with OK.
std::function<void(QDialog&)> chooseDevice(int row, const QString& shot = {})
{
    return [row, shot](QDialog& d) {
        if (!shot.isEmpty()) ProgramWindow::shot(d, shot);
        child<QRadioButton>(&d, QStringLiteral("opnDevice%1").arg(row - 1))->setChecked(true);
        child<QPushButton>(&d, "cmdOK")->click();
    };
}

// The new-controller box: the model chosen with the keyboard from Vosk, the count stepped.
std::function<void(QDialog&)> newController(int modelSteps, int countSteps, const QString& shot = {})
{
    return [=](QDialog& d) {
        auto* models = child<QComboBox>(&d, "cmbControllerType");
        models->setFocus();
        for (int i = 0; i < std::abs(modelSteps); ++i) key(models, modelSteps > 0 ? Qt::Key_Down : Qt::Key_Up);
        auto* count = child<zamo::ocxInputDevice>(&d, "txtNumberOfStations");
        for (int i = 0; i < countSteps; ++i) emit count->UpClick();
        if (!shot.isEmpty()) ProgramWindow::shot(d, shot);
        child<QPushButton>(&d, "cmdOK")->click();
    };
}

void run(ProgramWindow& w, const zamo::Op<void()>& command)
{
    w.window->operations().run(command);
    QApplication::processEvents();
}

struct Shape {
    QStringList lines;
    static Shape of(const zam::cSystem& s)
    {
        Shape shape;
        for (const auto& site : *s.Sites())
            shape.lines << QStringLiteral("site %1 %2 %3 comm %4")
                               .arg(site->sitEID())
                               .arg(site->LocalID())
                               .arg(site->SiteName())
                               .arg(site->CommType());
        for (const auto& c : *s.Controllers()) {
            shape.lines << QStringLiteral("controller %1 site %2 number %3 model %4 stations %5 vosk %6")
                               .arg(c->ControllerID())
                               .arg(c->LocationID())
                               .arg(c->LocalID())
                               .arg(c->ControllerType())
                               .arg(c->NumberOfStations())
                               .arg(c->NewVoskFlag());
            for (const auto& st : *c->Stations())
                shape.lines << QStringLiteral("  station %1 %2 %3")
                                   .arg(st->StationID())
                                   .arg(st->LocalID())
                                   .arg(st->StationName());
            for (const auto& p : *c->Programs()) {
                QStringList times;
                for (const auto& rt : *p->RunTimes()) times << QString::number(rt->LocalID());
                shape.lines << QStringLiteral("  program %1 %2 start times %3 run times %4")
                                   .arg(p->ProgramID())
                                   .arg(p->LocalID())
                                   .arg(p->StartTimes()->count())
                                   .arg(times.join(','));
            }
        }
        return shape;
    }
};

} // namespace

TEST(DeviceDialogs, buildANetworkFromAnEmptySystem_thenSaveOpenAndCompare)
{
    ProgramWindow w;
    zam::cSystem& sys = *w.services.system;
    sys.setSites(nullptr);
    sys.setControllers(nullptr);
    for (int table = 1; table <= 12; ++table) sys.setNextID(table, 1);
    w.go(zamo::Level::System, 1);

    // A site from the system's tab: the question, then the new site's Hardware tab.
    w.boxes->expectBox(BoxKind::Standard, 780, MessageBoxes::Yes);
    run(w, op::AddDevice);
    ASSERT_EQ(sys.Sites()->count(), 1);
    EXPECT_EQ(sys.Sites()->Item(1)->SiteName(), "SITE 01");
    EXPECT_EQ(w.mgr().ProgramLevel(), zamo::Level::Site);
    EXPECT_EQ(w.mgr().selectedTabKey(), "H");

    // Its site interface installed as a Kelvo of 6 stations.
    w.drivers[QStringLiteral("frmProgEdit")] = chooseDevice(2);
    w.boxes->expectBox(BoxKind::Standard, 786, MessageBoxes::Yes);
    w.drivers[QStringLiteral("frmControllerEdit")] = newController(+1, 1);
    run(w, op::AddDevice);
    const auto hub = sys.Controllers()->Item(1);
    EXPECT_EQ(hub->ControllerType(), zam::eKelvoController);
    EXPECT_EQ(hub->Stations()->count(), 6);
    EXPECT_EQ(w.mgr().ProgramLevel(), zamo::Level::Controller);
    EXPECT_EQ(w.mgr().ProgramDeviceID(), hub->ControllerID());

    // Two more modules on it (6 and 3 offered; the first is 6).
    w.drivers[QStringLiteral("frmProgEdit")] = chooseDevice(3);
    w.drivers[QStringLiteral("frmStationEdit")] = [](QDialog& d) {
        auto* list = child<QComboBox>(&d, "cmbNumStations");
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), "6");
        child<QPushButton>(&d, "cmdOK")->click();
    };
    run(w, op::AddDevice);
    EXPECT_EQ(hub->Stations()->count(), 12);

    // A second controller: a Vosk of 8 as the box offers it.
    w.drivers[QStringLiteral("frmProgEdit")] = chooseDevice(2);
    w.drivers[QStringLiteral("frmControllerEdit")] = newController(0, 0);
    run(w, op::AddDevice);
    ASSERT_EQ(sys.Controllers()->count(), 2);
    const auto vosk = sys.Controllers()->Item(2);
    EXPECT_EQ(vosk->LocalID(), 2);
    EXPECT_EQ(vosk->Stations()->count(), 8);
    EXPECT_TRUE(vosk->NewVoskFlag());

    // Removing three of the Kelvo's stations: back at it, the delete box, the count box, then the
    // question naming the stations.
    w.go(zamo::Level::Controller, hub->ControllerID());
    w.window->operations().run(op::ShowHardwareTab);
    w.drivers[QStringLiteral("frmProgEdit")] = chooseDevice(3);
    w.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("the stations 10 to 12 of the controller \u2068(01) "),
                           MessageBoxes::Yes);
    w.drivers[QStringLiteral("frmStationEdit")] = [](QDialog& d) {
        auto* list = child<QComboBox>(&d, "cmbNumStations");
        list->setCurrentIndex(list->count() - 1); // 3
        child<QPushButton>(&d, "cmdOK")->click();
    };
    run(w, op::DeleteDevice);
    EXPECT_EQ(hub->Stations()->count(), 9);
    for (const auto& p : *hub->Programs()) EXPECT_EQ(p->RunTimes()->count(), 9);

    // A second site, then deleted again from its tab.
    w.boxes->expectBox(BoxKind::Standard, 780, MessageBoxes::Yes);
    w.go(zamo::Level::System, 1);
    run(w, op::AddDevice);
    EXPECT_EQ(sys.Sites()->count(), 2);
    EXPECT_EQ(sys.Sites()->Item(2)->CommType(), zam::eModemComm);
    w.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("delete the site \u2068(02) SITE 02\u2069"),
                           MessageBoxes::Yes);
    run(w, op::DeleteDevice);
    EXPECT_EQ(sys.Sites()->count(), 1);
    EXPECT_EQ(sys.Controllers()->count(), 2);
    EXPECT_EQ(w.mgr().ProgramLevel(), zamo::Level::System);

    // Saved and opened again: the same network.
    zam::cSystem opened;
    ASSERT_NO_FATAL_FAILURE(zamtest::saveAndOpen(sys, opened));
    EXPECT_EQ(Shape::of(opened).lines, Shape::of(sys).lines);
    EXPECT_GT(Shape::of(sys).lines.size(), 20);
}

TEST(DeviceDialogs, theBoxes_captionsKeysAndScreenshots)
{
    for (int language : {0, 1}) {
        ProgramWindow w(language);
        const QString suffix = language == 0 ? QStringLiteral("_en") : QStringLiteral("_fr");
        const zamo::TextProvider& t = *w.services.texts;

        // The add box: three rows at a controller's Hardware tab, Station chosen; Escape cancels.
        w.go(zamo::Level::Controller, 102);
        w.window->operations().run(op::ShowHardwareTab);
        w.drivers[QStringLiteral("frmProgEdit")] = [&](QDialog& d) {
            ProgramWindow::shot(d, "frmProgEdit_add" + suffix);
            EXPECT_EQ(d.windowTitle(), t.text(356));
            EXPECT_TRUE(child<QRadioButton>(&d, "opnDevice2")->isChecked());
            EXPECT_TRUE(child<QRadioButton>(&d, "opnDevice2")->isVisible());
            key(&d, Qt::Key_Escape);
        };
        run(w, op::AddDevice);

        // The new-controller box (North's site interface is not being installed): Dax steps 6, 9, 6.
        w.drivers[QStringLiteral("frmProgEdit")] = chooseDevice(2);
        w.boxes->expectBox(BoxKind::Standard, 786, MessageBoxes::No);
        w.drivers[QStringLiteral("frmControllerEdit")] = [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), t.text(130));
            auto* models = child<QComboBox>(&d, "cmbControllerType");
            auto* count = child<zamo::ocxInputDevice>(&d, "txtNumberOfStations");
            EXPECT_EQ(count->text(), "8");
            models->setFocus();
            key(models, Qt::Key_Up);
            EXPECT_EQ(count->text(), "6");
            emit count->UpClick();
            EXPECT_EQ(count->text(), "9");
            ProgramWindow::shot(d, "frmControllerEdit" + suffix);
            emit count->UpClick();
            EXPECT_EQ(count->text(), "6");
            child<QPushButton>(&d, "cmdCancel")->click();
        };
        run(w, op::AddDevice);

        // The count box of a Vosk of 8: 40 down to 4.
        w.drivers[QStringLiteral("frmProgEdit")] = chooseDevice(3);
        w.drivers[QStringLiteral("frmStationEdit")] = [&](QDialog& d) {
            auto* list = child<QComboBox>(&d, "cmbNumStations");
            EXPECT_EQ(list->count(), 10);
            EXPECT_EQ(list->itemText(0), "40");
            EXPECT_EQ(child<QLabel>(&d, "lblInstructions")->text(), t.text(945));
            ProgramWindow::shot(d, "frmStationEdit_add" + suffix);
            child<QPushButton>(&d, "cmdCancel")->click();
        };
        run(w, op::AddDevice);

        // The Dax's notice in place of a list.
        w.go(zamo::Level::Controller, 103);
        w.window->operations().run(op::ShowHardwareTab);
        w.drivers[QStringLiteral("frmProgEdit")] = chooseDevice(3);
        w.drivers[QStringLiteral("frmStationEdit")] = [&](QDialog& d) {
            EXPECT_FALSE(child(&d, "cmbNumStations")->isVisible());
            EXPECT_EQ(child<QLabel>(&d, "lblInstructions")->text(), t.text(1090));
            ProgramWindow::shot(d, "frmStationEdit_dax" + suffix);
            child<QPushButton>(&d, "cmdCancel")->click();
        };
        run(w, op::AddDevice);
        EXPECT_EQ(w.net.con(103)->Stations()->count(), 6);
        EXPECT_EQ(w.net.con(102)->Stations()->count(), 8);
        EXPECT_FALSE(w.services.system->saveDirty());
    }
}

TEST(DeviceDialogs, theAddAndDeleteBoxesStartOnOk_soEnterIsOk)
{
    ProgramWindow w;
    w.go(zamo::Level::Controller, 102);
    w.window->operations().run(op::ShowHardwareTab);
    int accepted = 0;
    const auto enter = [&accepted](QDialog& d) {
        QWidget* focus = d.focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), QStringLiteral("cmdOK"));
        // Enter on the window as it opens: the last row, Station, is taken.
        key(focus, Qt::Key_Return);
        accepted += d.result() == QDialog::Accepted ? 1 : 0;
    };
    w.drivers[QStringLiteral("frmProgEdit")] = enter;
    w.drivers[QStringLiteral("frmStationEdit")] = [](QDialog& d) { child<QPushButton>(&d, "cmdCancel")->click(); };
    run(w, op::AddDevice);
    // Lawn, a Vosk of 8, has no module to remove: said once Station was taken.
    w.drivers[QStringLiteral("frmProgEdit")] = enter;
    w.boxes->expectBox(BoxKind::Standard, 1021, MessageBoxes::Ok);
    run(w, op::DeleteDevice);
    w.boxes->verify();
    EXPECT_EQ(accepted, 2);
}
