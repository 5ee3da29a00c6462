// The progress window of long work and the message pump that long loops call between their steps.
#include "TestErrors.h"

#include "core/ResourceTexts.h"
#include "core/TextProvider.h"
#include "dialogs/ProgressWindow.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

// Checks the progress bar's settings, its window and the message pump without any long work behind
// them. Settings such as the cancel button and the maximum are made before ShowProgressWindow,
// which builds the window they apply to; positions and captions follow while it is shown. A caller
// learns of a cancel by asking CancelProgressBar between steps.
TEST(ProgressWindow, cancelButtonAndMeterWidth_followEachOther)
{
    const auto texts = zamo::createTextProvider(0);
    zamo::clsProgBar bar(*texts);
    EXPECT_TRUE(bar.HasCancelButton()); // as constructed
    EXPECT_EQ(bar.meterWidth(), 220);
    // LoadDefaults also switches the cancel button off, which gives the meter 25 more pixels (245
    // instead of 220).
    bar.LoadDefaults();
    EXPECT_FALSE(bar.HasCancelButton());
    EXPECT_EQ(bar.meterWidth(), 245);
    bar.setHasCancelButton(true);
    EXPECT_EQ(bar.meterWidth(), 220);
    bar.setHasCancelButton(false);
    EXPECT_EQ(bar.meterWidth(), 245);
}

TEST(ProgressWindow, meter_captionAndCancel)
{
    const auto texts = zamo::createTextProvider(0);
    zamo::clsProgBar bar(*texts);
    bar.LoadDefaults();
    bar.setHasCancelButton(true);
    bar.setMax(73);
    bar.setCaption(QStringLiteral("replaced when shown"));
    bar.ShowProgressWindow();
    ASSERT_NE(bar.WinHandle(), nullptr);
    EXPECT_EQ(bar.WinHandle()->windowTitle(), zamo::clsProgBar::kDefaultCaption);
    EXPECT_TRUE(bar.WinHandle()->isVisible());
    bar.ProgressMeterPos(1, 0); // ends at 3 pixels: nothing drawn
    EXPECT_EQ(bar.meterPosition(), 0);
    // At the maximum the meter ends at 219, which is 73 steps of 3 pixels, just inside the 220
    // wide meter.
    bar.ProgressMeterPos(73);
    EXPECT_EQ(bar.meterPosition(), 219);
    bar.SetWindowCaptionCustom(QStringLiteral("Verifying"), QStringLiteral("40"));
    EXPECT_EQ(bar.WinHandle()->windowTitle(), QStringLiteral("Verifying 40%"));
    bar.SetWindowCaption(QStringLiteral("North"), true);
    EXPECT_EQ(bar.WinHandle()->windowTitle(), QStringLiteral("Working on Head ... North"));
    EXPECT_FALSE(bar.CancelProgressBar());
    ASSERT_NE(bar.cancelButton(), nullptr);
    EXPECT_EQ(bar.cancelButton()->text(), texts->text(187));
    bar.cancelButton()->click();
    EXPECT_TRUE(bar.CancelProgressBar());
    bar.DestroyProgressWindow();
    EXPECT_EQ(bar.WinHandle(), nullptr);
    // A maximum of zero raises error 11 even though the window is already gone.
    bar.setMax(0);
    EXPECT_EQ(zamtest::errorOf([&] { bar.ProgressMeterPos(1); }), 11);
}

TEST(ProgressWindow, withoutCancelButton_noButton)
{
    const auto texts = zamo::createTextProvider(0);
    zamo::clsProgBar bar(*texts);
    bar.LoadDefaults();
    // The window is shown first, so the null button comes from the setting and not from a window
    // that was never built.
    bar.ShowProgressWindow();
    EXPECT_EQ(bar.cancelButton(), nullptr);
}

TEST(MessagePump, pumpFor_letsQueuedWorkRunAndLastsItsTime)
{
    bool ran = false;
    // A zero timer fires only when events are processed, so ran stays false until the pump runs.
    QTimer::singleShot(0, [&] { ran = true; });
    QElapsedTimer t;
    t.start();
    zamo::pumpMessagesFor(30);
    EXPECT_TRUE(ran);
    EXPECT_GE(t.elapsed(), 30);
    ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    zamo::clsDoEvents pump;
    EXPECT_EQ(pump.QueueUsed(), 165);
    pump.GetInputState();
    EXPECT_TRUE(ran);
}
