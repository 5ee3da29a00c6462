// The question before the analysis printout: Cancel reads false only after OK; Cancel, and Setup
// when the set-up failed, leave it true; a cancelled set-up keeps the window open.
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
        int setupError; // -1: Setup not pressed
        const char* button;
        bool cancel;
        bool openAfterSetup;
    } cases[] = {
        {"OK", -1, "cmdOK", false, false},
        {"Cancel", -1, "cmdCancel", true, false},
        {"setup cancelled keeps the window", zamo::PrintMgr::kSetupCancelled, "cmdOK", false, true},
        {"setup failed hides it, still cancelled", 482, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zamtest::PrintContext ctx;
        ctx.app.texts = zamo::createTextProvider(0);
        auto boxes = std::make_shared<zamtest::ScriptedBoxes>(ctx.app.texts);
        ctx.app.boxes = boxes;
        zamo::frmPrintAnalysisMsg dialog(ctx.app);
        if (c.setupError >= 0)
            zamo::PrintMgr::services(ctx.app).printSetup = [c](zamo::AppServices&) {
                zamo::PrintSetupOutcome outcome;
                outcome.errorNumber = c.setupError;
                return outcome;
            };
        if (c.setupError == 482) boxes->expectBox(zamtest::BoxKind::Standard, 739, zamo::MessageBoxes::Ok);
        bool openAfterSetup = false;
        ctx.app.execDialog = [&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Analysis Result"));
            EXPECT_EQ(dialog.lblVerificationMsg->text(), QStringLiteral("Do you want to print the analysis result?"));
            EXPECT_EQ(dialog.cmdSetup->text(), QStringLiteral("Setup"));
            EXPECT_TRUE(dialog.Cancel());
            if (c.setupError >= 0) {
                dialog.cmdSetup->click();
                openAfterSetup = dialog.isVisible();
            }
            if (c.button) dialog.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            const int result = d.result();
            d.hide();
            return result;
        };
        dialog.showModal();
        EXPECT_EQ(dialog.Cancel(), c.cancel);
        EXPECT_EQ(openAfterSetup, c.openAfterSetup);
    }
}
