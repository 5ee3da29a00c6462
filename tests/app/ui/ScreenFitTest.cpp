// The kit's rule for windows as they show (ui/ScreenFit.h), on the test screen (1920 x 1080, or
// 1024 x 768 under screen.1024x768): a window wider than the screen's work area keeps to it and its
// long label wraps; a dialog narrower than its title widens to it, also one whose layout fixes its
// size; pop-ups are left as they are.
#include "ui/ScreenFit.h"
#include "ui/DialogParts.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The window's own area with the frame the window system adds around it, against the screen's
// work area.
bool onTheScreen(const QWidget& window)
{
    const QRect area = window.screen()->availableGeometry();
    const QRect outer = window.geometry().marginsAdded(zamo::ui::windowFrame(&window));
    return area.contains(outer);
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override { zamo::ui::installScreenFit(); }
};

TEST_F(ScreenFit, aWindowWiderThanTheScreen_keepsToItsWorkArea_andItsLongLabelWraps)
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("Report"));
    auto* layout = new QVBoxLayout(&window);
    // One line of about three screens' width.
    QString line;
    while (window.fontMetrics().horizontalAdvance(line) < 3 * window.screen()->availableGeometry().width())
        line += QStringLiteral("No port was chosen for the site interface. ");
    auto* message = new QLabel(line.trimmed(), &window);
    layout->addWidget(message);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    window.show();
    settle();
    EXPECT_TRUE(onTheScreen(window)) << window.width() << "x" << window.height() << " at " << window.x() << ","
                                     << window.y();
    EXPECT_TRUE(message->wordWrap());
    EXPECT_LE(message->heightForWidth(message->width()), message->height()) << "the wrapped message is cut";
}

TEST_F(ScreenFit, aWindowPlacedInTheScreensCorner_showsItsTitleBarOnTheScreen)
{
    // Each corner of the work area, the window's own area placed there before the window system has
    // framed it: the frame goes round that area, so the title bar must not end up above the screen.
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    for (const QPoint& corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        QDialog window;
        window.setWindowTitle(QStringLiteral("Print Preview"));
        window.resize(area.width() / 2, area.height() / 2);
        window.setGeometry(QRect(corner, window.size()));
        window.show();
        settle();
        EXPECT_TRUE(onTheScreen(window)) << "placed at " << corner.x() << "," << corner.y() << ": its area at "
                                         << window.geometry().x() << "," << window.geometry().y();
    }
}

TEST_F(ScreenFit, aDialogNarrowerThanItsTitle_widensToIt)
{
    QDialog window(nullptr, zamo::ui::fixedDialogFlags());
    window.setWindowTitle(QStringLiteral("Add a device to the site interface"));
    window.setFixedSize(120, 60);
    window.show();
    settle();
    EXPECT_GE(window.width(), zamo::ui::titleBarWidth(&window, window.windowTitle()));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the window keeps a fixed size";
}

TEST_F(ScreenFit, aDialogLaidOutByHand_keepsItsDesignInTheMiddleOfTheWiderWindow)
{
    QDialog window(nullptr, zamo::ui::fixedDialogFlags());
    window.setWindowTitle(QStringLiteral("About the central irrigation control software"));
    window.setFixedSize(200, 80);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setGeometry(10, 40, 180, 30);
    window.show();
    settle();
    ASSERT_GT(window.width(), 200);
    // The bands either side of the design as wide as each other (to the pixel an odd widening leaves).
    const int left = ok->x() - 10;
    const int right = window.width() - (ok->x() + ok->width()) - 10;
    EXPECT_GT(left, 0);
    EXPECT_LE(std::abs(left - right), 1) << left << " px left, " << right << " px right";
}

TEST_F(ScreenFit, aLayoutOfFixedSize_keepsTheWidthItsTitleNeeds_whenItsContentChanges)
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("Settings of the irrigation software"));
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    layout->addWidget(button);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    window.show();
    settle();
    const int need = zamo::ui::titleBarWidth(&window, window.windowTitle());
    EXPECT_GE(window.width(), need);
    button->setText(QStringLiteral("Cancel"));
    settle();
    EXPECT_GE(window.width(), need);
}

TEST_F(ScreenFit, aMenu_isLeftAsItIs)
{
    QMenu menu;
    menu.setTitle(QStringLiteral("A title much longer than the menu that shows under it"));
    menu.addAction(QStringLiteral("Go"));
    menu.popup(QPoint(10, 10));
    settle();
    EXPECT_LT(menu.width(), zamo::ui::titleBarWidth(&menu, menu.title()));
    menu.close();
}

} // namespace

// A message box sets its own size again as its layout settles: it keeps the width its title needs
// (the exit question's "Zamo Central Irrigation Control" whole in the title bar), also after its text
// changes.
TEST_F(ScreenFit, aMessageBox_keepsTheWidthItsTitleNeeds)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Zamo Central Irrigation Control"));
    box.setText(QStringLiteral("Exit?"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.show();
    settle();
    const int need = std::min(zamo::ui::titleBarWidth(&box, box.windowTitle()), zamo::ui::screenRoom(&box).width());
    EXPECT_GE(box.width(), need);
    box.setText(QStringLiteral("Save?"));
    settle();
    EXPECT_GE(box.width(), need);
    EXPECT_TRUE(onTheScreen(box));
}

// The exit question's title whole in a window manager's bar whose font is not the program's: openbox's
// stock bar draws the title in "sans 8 bold" (DejaVu Sans Bold on a DejaVu desktop) beside its icon
// and three buttons, 115 pixels of it measured under Xvfb; the program's own font may be Liberation
// Sans or Nimbus Sans (the font sets), narrower than the bar's. Under Liberation Sans a box of the
// title's width and nine lines' height for the bar showed "Zamo Central I...gation Control".
TEST_F(ScreenFit, aMessageBox_showsItsTitleWholeInABarOfAnotherFont)
{
    QFont bar(QStringLiteral("DejaVu Sans"), 8);
    bar.setBold(true);
    if (QFontInfo(bar).family() != QLatin1String("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    constexpr int kOpenboxBar = 115; // icon, iconify, maximise, close, their gaps and the label's margins
    const QString titles[] = {QStringLiteral("Zamo Central Irrigation Control"),
                              QString::fromUtf8("Zamo \u2013 zentrale Bew\u00e4sserungssteuerung"),
                              QStringLiteral("Zamo, pilotage centralis\u00e9 de l'irrigation"),
                              QStringLiteral("Zamo, controllo centralizzato dell'irrigazione"),
                              QStringLiteral("Zamo, control central de riego")};
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(QStringLiteral("?"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.show();
        settle();
        QFont own = box.font();
        own.setBold(true);
        EXPECT_GE(box.width(), QFontMetrics(own).horizontalAdvance(title));
        EXPECT_GE(box.width(), QFontMetrics(bar).horizontalAdvance(title) + kOpenboxBar);
    }
}
