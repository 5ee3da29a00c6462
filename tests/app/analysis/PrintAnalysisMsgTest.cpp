// The question before the analysis printout: Cancel reads false only after OK; Cancel, and Setup
// when the set-up failed, leave it true; a cancelled set-up keeps the window open. The window is
// given its ports alone: the program's texts, a modal seam that drives it and a scripted set-up.
#include "PrintTestSupport.h"
#include "analysis/frmPrintAnalysisMsg.h"

#include "core/ResourceTexts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <functional>

TEST(frmPrintAnalysisMsg, okCancelAndSetup)
{
    const struct Case {
        const char* name;
        int setup; // -1: Setup not pressed; 1: it succeeds (or is cancelled); 0: it fails
        const char* button;
        bool cancel;
        bool openAfterSetup;
    } cases[] = {
        {"OK", -1, "cmdOK", false, false},
        {"Cancel", -1, "cmdCancel", true, false},
        {"setup cancelled keeps the window", 1, "cmdOK", false, true},
        {"setup failed hides it, still cancelled", 0, nullptr, true, false},
    };
    const std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zamtest::PrintOptionsContext ctx;
        zamo::frmPrintAnalysisMsg dialog({*texts, *ctx.boxes, ctx, ctx});
        ctx.setupSucceeds = c.setup == 1;
        bool openAfterSetup = false;
        ctx.driver = [&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Analysis Result"));
            EXPECT_EQ(dialog.lblVerificationMsg->text(), QStringLiteral("Do you want to print the analysis result?"));
            EXPECT_EQ(dialog.cmdSetup->text(), QStringLiteral("Setup"));
            EXPECT_TRUE(dialog.Cancel());
            if (c.setup >= 0) {
                dialog.cmdSetup->click();
                openAfterSetup = dialog.isVisible();
            }
            if (c.button) dialog.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        };
        dialog.showModal();
        EXPECT_EQ(dialog.Cancel(), c.cancel);
        EXPECT_EQ(openAfterSetup, c.openAfterSetup);
        EXPECT_EQ(ctx.setups, c.setup >= 0 ? 1 : 0);
    }
}
