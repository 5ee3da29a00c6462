#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "core/ErrorTexts.h"
#include "core/ResourceTexts.h"
#include "ui/Guard.h"

#include "zamplatform/ZamError.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

using zamo::ui::BoxShape;
using zamtest::BoxKind;

TEST(Guard, guarded_reportsARaisedError_inAPlainBox)
{
    zamo::AppServices services;
    auto boxes = std::make_shared<zamtest::ScriptedBoxes>();
    services.boxes = boxes;
    EXPECT_TRUE(zamo::ui::guarded(*services.boxes, BoxShape::ErrorInProcedure, QStringLiteral("Quiet"), [] {}));
    boxes->expectBoxText(BoxKind::Standard,
                         QStringLiteral("Error -1000 (Missing text 5) in procedure cmdOK_Click of Form frmX"),
                         zamo::MessageBoxes::Ok);
    EXPECT_FALSE(zamo::ui::guarded(*services.boxes, BoxShape::ErrorInProcedure,
                                   QStringLiteral("cmdOK_Click of Form frmX"),
                                   [] { zamo::MapTextProvider().text(5); }));
    boxes->verify();
    EXPECT_EQ(boxes->shown()[0].icon, zamo::MessageBoxes::NoIcon);
}

// Each shape of the procedures' designs, for one error.
TEST(Guard, everyBoxShape_givesItsText)
{
    const zam::ZamError error(-3323, QStringLiteral("Sites"), QStringLiteral("No current record for sites."));
    const struct {
        BoxShape shape;
        const char* source;
        const char* text;
    } cases[] = {
        {BoxShape::ErrorInProcedure, "quentaSync_Timer of Form frmMain",
         "Error -3323 (No current record for sites.) in procedure quentaSync_Timer of Form frmMain"},
        {BoxShape::SourceNumber, "ScreenMgr.GoSBBack", "ScreenMgr.GoSBBack -3323 No current record for sites."},
        {BoxShape::SourceDash, "ClickToolbar, ToolbarMgr", "ClickToolbar, ToolbarMgr - No current record for sites."},
        {BoxShape::ErrorIn, "SyncControllerOnOff", "Error in SyncControllerOnOff: No current record for sites."},
        {BoxShape::ReceivedIn, "DisplaySiteReport", "No current record for sites. received in DisplaySiteReport"},
        {BoxShape::Description, "ignored", "No current record for sites."},
        {BoxShape::OccurredIn, "AnalysisPlotData",
         "Error 'No current record for sites.' has occured in AnalysisPlotData. Some information may not show "
         "properly."},
        {BoxShape::RunAborted, "Verification",
         "A Verification violation 'No current record for sites. [-3323] occured. Verification aborted."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zamo::ui::errorText(c.shape, QString::fromLatin1(c.source), error), QString::fromLatin1(c.text));
        zamtest::ScriptedBoxes boxes;
        boxes.expectBoxText(BoxKind::Standard, QString::fromLatin1(c.text), zamo::MessageBoxes::Ok);
        EXPECT_FALSE(zamo::ui::guarded(boxes, c.shape, QString::fromLatin1(c.source), [&] { throw error; }));
    }
}

// Each shape in the program's language, French here: no English word around the description, and
// the language's colon after "Erreur dans ...".
TEST(Guard, everyBoxShape_givesItsTextInTheProgramsLanguage)
{
    const auto texts = zamo::createTextProvider(1);
    const zam::ZamError error(-3323, QStringLiteral("Sites"), QStringLiteral("No current record for sites."));
    const QString description = zamo::userDescription(error, *texts);
    const struct {
        BoxShape shape;
        const char* source;
        QString text;
    } cases[] = {
        {BoxShape::ErrorInProcedure, "quentaSync_Timer of Form frmMain",
         QStringLiteral("Erreur -3323 (%1) dans la procédure quentaSync_Timer of Form frmMain").arg(description)},
        {BoxShape::ErrorIn, "SyncControllerOnOff",
         QStringLiteral("Erreur dans SyncControllerOnOff\u00A0: %1").arg(description)},
        {BoxShape::ReceivedIn, "DisplaySiteReport", QStringLiteral("%1, reçu dans DisplaySiteReport").arg(description)},
        {BoxShape::OccurredIn, "AnalysisPlotData",
         QStringLiteral("L'erreur «\u00A0%1\u00A0» s'est produite dans AnalysisPlotData. Certaines informations "
                        "risquent de ne pas s'afficher correctement.")
             .arg(description)},
        {BoxShape::RunAborted, "Verification",
         QStringLiteral("L'erreur «\u00A0%1\u00A0» [-3323] s'est produite pendant la vérification. La vérification "
                        "est interrompue.")
             .arg(description)},
    };
    EXPECT_NE(description, error.description());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(zamo::ui::errorText(c.shape, QString::fromLatin1(c.source), error, texts.get()), c.text);
    }
}

// What is not an error of the model still ends the body with a box rather than crossing the event
// loop; a value-giving body gives nothing then.
TEST(Guard, standardException_isShownAsAnInvalidCall_andGivesNoValue)
{
    zamtest::ScriptedBoxes boxes;
    boxes.expectBoxText(BoxKind::Standard, QStringLiteral("ClickToolbar, ToolbarMgr - vector too long"),
                        zamo::MessageBoxes::Ok);
    const auto none =
        zamo::ui::guardedValue<int>(boxes, BoxShape::SourceDash, QStringLiteral("ClickToolbar, ToolbarMgr"),
                                    []() -> int { throw std::length_error("vector too long"); });
    EXPECT_FALSE(none.has_value());
    const auto seven =
        zamo::ui::guardedValue<int>(boxes, BoxShape::SourceDash, QStringLiteral("Quiet"), [] { return 7; });
    EXPECT_EQ(seven, 7);
}

// A box's look goes with its shape: the icon and title given, else none and the program's title in
// the program's language.
TEST(Guard, showError_givesTheBoxItsLook)
{
    const zam::ZamError error(11, QStringLiteral("Verify"), QStringLiteral("Division by zero"));
    zamtest::ScriptedBoxes boxes(zamo::createTextProvider(1));
    // In French: the error is one the text tables know by its number and source only.
    boxes.expectBoxText(BoxKind::Standard,
                        QStringLiteral("L'erreur «\u00A0Erreur 11 dans Verify.\u00A0» [11] s'est produite pendant la "
                                       "vérification. La vérification est interrompue."),
                        zamo::MessageBoxes::Ok);
    boxes.expectBoxText(BoxKind::Standard, QStringLiteral("Erreur 11 dans Verify."), zamo::MessageBoxes::Ok);
    zamo::ui::showError(boxes, BoxShape::RunAborted, QStringLiteral("Verification"), error,
                        {zamo::MessageBoxes::Critical, QStringLiteral("Verification Aborted")});
    zamo::ui::showError(boxes, BoxShape::Description, QString(), error);
    boxes.verify();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].icon, zamo::MessageBoxes::Critical);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Verification Aborted"));
    EXPECT_EQ(boxes.shown()[1].icon, zamo::MessageBoxes::NoIcon);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Zamo, pilotage centralisé de l'irrigation"));
    EXPECT_EQ(boxes.shown()[1].buttonsOrStyle, zamo::MessageBoxes::OkOnly);
}

// The tests' box facade fails a test on a box without a title, of either kind, as it fails one on a
// box nobody expected.
TEST(Guard, theTestsBoxes_refuseABoxWithoutATitle)
{
    const auto untitled = [](bool dialog) {
        zamtest::ScriptedBoxes boxes;
        boxes.expectBoxText(dialog ? BoxKind::Dialog : BoxKind::Standard, QStringLiteral("Saved."),
                            zamo::MessageBoxes::Ok);
        if (dialog)
            boxes.showDialog(QStringLiteral("Saved."), QStringLiteral(" "), 1, 0, 0, 0);
        else
            boxes.msgBox(QStringLiteral("Saved."), zamo::MessageBoxes::OkOnly, zamo::MessageBoxes::NoIcon, QString());
    };
    EXPECT_NONFATAL_FAILURE(untitled(false), "box without a title: Saved.");
    EXPECT_NONFATAL_FAILURE(untitled(true), "box without a title: Saved.");
}

// A box shows a library error's description in the program's language, French and German here,
// with its value filled in; the English words it was raised with stay out of the box.
TEST(Guard, aLibraryErrorsDescription_isShownInTheProgramsLanguage)
{
    // As the library raises it: the key it looked for goes with the error.
    const zam::ZamError error(-1000, QStringLiteral("Controllers.Item [get]"),
                              QStringLiteral("Element 'CON77' not found in collection."),
                              zam::ZamErrorDetail::elementNotFound(QStringLiteral("CON77")));
    const struct {
        int language;
        const char* text;
    } cases[] = {
        {1, "Erreur dans SyncControllerOnOff\u00A0: L'élément «\u00A0CON77\u00A0» est introuvable."},
        {3, "Fehler in SyncControllerOnOff: Das Element „CON77“ wurde nicht gefunden."},
    };
    for (const auto& c : cases) {
        zamtest::ScriptedBoxes boxes(zamo::createTextProvider(c.language));
        boxes.expectBoxText(BoxKind::Standard, QString::fromUtf8(c.text), zamo::MessageBoxes::Ok);
        EXPECT_FALSE(
            zamo::ui::guarded(boxes, BoxShape::ErrorIn, QStringLiteral("SyncControllerOnOff"), [&] { throw error; }));
        boxes.verify();
        EXPECT_FALSE(boxes.shown().back().text.contains(QStringLiteral("not found in collection")));
    }
}
