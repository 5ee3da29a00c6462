/*
 * Tests the small shared parts of the user interface: converting design lengths to pixels, running
 * a modal dialog, the wait cursor, dialog flags and button rows, and the sync progress panel. Each
 * test builds its own widgets and drives them directly, so no dialog waits for a user and no timer
 * has to run out. The wait cursor is the exception to this isolation, as it changes a state that
 * belongs to the whole application.
 */
#include "core/AppServices.h"
#include "ui/DialogParts.h"
#include "ui/Modal.h"
#include "ui/SyncProgressPanel.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zamo;

// The design's lengths at the usual resolution are exactly twips / 15, the part pixel dropped; at
// another resolution they keep their proportion.
TEST(Twips, pixelsAtAResolution_table)
{
    // An inch has 1440 twips, so pixels are twips * dpi / 1440. 400 twips at 96 dpi are 26.67 and
    // give 26; 143 at 192 dpi are 19.07 and give 19.
    const struct {
        double dpi;
        int twips;
        int pixels;
    } cases[] = {
        {96, 3750, 250}, {96, 15, 1},      {96, 14, 0},      {96, 400, 26},  {96, 1000, 66},
        {96, -15, -1},   {120, 1440, 120}, {144, 3750, 375}, {192, 143, 19},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::pixelsAt(c.dpi, c.twips), c.pixels) << c.dpi << " dpi, " << c.twips << " twips";
    EXPECT_EQ(ui::twipsAt(96, 250), 3750);
    EXPECT_EQ(ui::twipsAt(96, -1), -15);
    // The way back at 120 dpi: 1440 / 120 makes one pixel 12 twips.
    EXPECT_EQ(ui::twipsAt(120, 1), 12);
}

TEST(Twips, onAWidget_usesItsScreen)
{
    QWidget w;
    // The expected lengths come from the widget's own resolution, so the test holds on any screen.
    const double dpi = w.logicalDpiX();
    EXPECT_EQ(ui::px(&w, 2400), ui::pixelsAt(dpi, 2400));
    EXPECT_EQ(ui::pxRect(&w, 120, 240, 3510, 480),
              QRect(ui::pixelsAt(dpi, 120), ui::pixelsAt(dpi, 240), ui::pixelsAt(dpi, 3510), ui::pixelsAt(dpi, 480)));
}

TEST(Modal, runModal_goesThroughTheRunsSeam)
{
    AppServices services;
    QDialog dialog;
    int seen = 0;
    services.execDialog = [&](QDialog& d) {
        ++seen;
        EXPECT_EQ(&d, &dialog);
        // No standard dialog result is 42, so it can only have come from this function, and the
        // dialog was never really run.
        return 42;
    };
    EXPECT_EQ(ui::runModal(services, dialog), 42);
    EXPECT_EQ(seen, 1);
}

TEST(WaitCursor, showsTheHourglassUntilItGoes_restoreTakesItEarly)
{
    // Qt keeps override cursors on a stack for the whole application. One left over from elsewhere
    // would make the checks below meaningless.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        ui::WaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        wait.restore();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        ui::WaitCursor wait;
        // Leaving by an exception must give the cursor back too, which the destructor does while
        // the stack unwinds.
        throw 1;
    } catch (int) {}
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(DialogParts, flagsButtonsAndRow)
{
    EXPECT_FALSE(ui::titleOnlyFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(ui::fixedDialogFlags(true).testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(ui::fixedDialogFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QWidget parent;
    QPushButton* ok = ui::dialogButton(&parent, "cmdOK");
    EXPECT_EQ(ok->objectName(), QStringLiteral("cmdOK"));
    // 1215 twips are 81 pixels at 96 dpi.
    EXPECT_EQ(ok->minimumWidth(), ui::px(&parent, 1215));
    QPushButton* cancel = ui::dialogButton(&parent, "cmdCancel");
    auto* row = ui::buttonRow({ok, cancel});
    // stretch, the two buttons, stretch
    EXPECT_EQ(row->count(), 4);
    EXPECT_EQ(row->itemAt(1)->widget(), ok);
    // Right-aligned, the row has a stretch at the front only, so the buttons are items 1 and 2.
    auto* right = ui::buttonRow({ok, cancel}, ui::RowAlign::Right);
    EXPECT_EQ(right->count(), 3);
    EXPECT_EQ(right->itemAt(2)->widget(), cancel);
    // These layouts were never set on a widget, so nothing else deletes them. The buttons belong
    // to the parent widget and aren't deleted along with them.
    delete row;
    delete right;
}

TEST(SyncProgressPanel, theBarMovesInTensWrapsAndStopsFull)
{
    QWidget window;
    ui::SyncProgressPanel panel(&window, QStringLiteral("Hub Messages:"));
    EXPECT_EQ(panel.hubMessage(), QStringLiteral("Hub Messages:"));
    // The window is never shown, so plain visibility would be false in any case. This asks whether
    // the button would show along with the window.
    EXPECT_FALSE(panel.reportButton()->isVisibleTo(&window));
    panel.setHubMessage(QStringLiteral("Communicating with: (01) North"));
    panel.restart();
    EXPECT_TRUE(panel.hubMessage().isEmpty());
    EXPECT_TRUE(panel.timer()->isActive());
    EXPECT_EQ(panel.timer()->interval(), 250);
    QList<int> values;
    for (int i = 0; i < 12; ++i) {
        // Raises the timer's signal by name instead of waiting 250 milliseconds for each step.
        QMetaObject::invokeMethod(panel.timer(), "timeout");
        values << panel.bar()->value();
    }
    EXPECT_EQ(values, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
    // Stopping fills the bar wherever it stood, here from 10 to 100.
    panel.stopAnimation();
    EXPECT_FALSE(panel.timer()->isActive());
    EXPECT_EQ(panel.bar()->value(), 100);
    panel.startAnimation();
    EXPECT_TRUE(panel.timer()->isActive());
}
