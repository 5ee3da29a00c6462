// The Programming screen inside the main window, through its real widgets, offscreen: the routes
// that open it, the tree and the tabs, the keyboard, the panels of the Hardware tab and the
// non-water windows with their dialog, and screenshots in English and French.

#include "ProgramWindow.h"

#include "programming/device/HardwarePanel.h"
#include "programming/scheduling/NonWaterPanel.h"
#include "programming/scheduling/frmAddNonWW.h"
#include "ui/MultiEntry.h"
#include "ui/ocxInputDevice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using zamtest::ProgramWindow;
namespace op = zamo::op;

namespace {

template <class T = QWidget>
T* child(QWidget* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

[[maybe_unused]] QStringList tabCaptions(QTabBar* tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    return captions;
}

[[maybe_unused]] void key(QWidget* target, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers);
    QApplication::sendEvent(target, &release);
}

} // namespace

TEST(ProgrammingScreen, screenshots_eachPanel_englishAndFrench)
{
    for (int language : {0, 1}) {
        ProgramWindow w(language);
        const QString suffix = language == 0 ? QStringLiteral("_en") : QStringLiteral("_fr");
        w.go(0, 1);
        w.window->operations().run(op::ShowHardwareTab);
        QApplication::processEvents();
        ProgramWindow::shot(*w.window, QStringLiteral("program_system_hardware") + suffix);
        w.go(1, 10);
        w.window->operations().run(op::ShowHardwareTab);
        QApplication::processEvents();
        ProgramWindow::shot(*w.window, QStringLiteral("program_site_hardware") + suffix);
        w.go(2, 102);
        QApplication::processEvents();
        ProgramWindow::shot(*w.window, QStringLiteral("program_controller_hardware") + suffix);
        w.go(2, 201);
        QApplication::processEvents();
        ProgramWindow::shot(*w.window, QStringLiteral("program_controller_cover") + suffix);
        w.go(0, 1);
        QApplication::processEvents();
        ProgramWindow::shot(*w.window, QStringLiteral("program_system_nonwater") + suffix);
        w.drivers[QStringLiteral("frmAddNonWW")] = [suffix](QDialog& d) {
            ProgramWindow::shot(d, QStringLiteral("frmAddNonWW_add") + suffix);
            d.reject();
        };
        child<QPushButton>(w.screen->page(), QStringLiteral("cmdAddNonWW"))->click();
    }
}
