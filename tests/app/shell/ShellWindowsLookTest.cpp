// The shell's windows in English and French: every caption fits its control. With ZAMO_SCREENSHOTS
// set to a folder, each window is also saved there as a picture to look at.
#include "CaptionsFit.h"
#include "CoreFixture.h"
#include "RecordingUrlOpener.h"

#include "core/ResourceTexts.h"
#include "shell/MainModule.h"
#include "shell/QtMessageBoxes.h"
#include "shell/frmAbout.h"
#include "shell/frmBrevikSplash.h"
#include "shell/frmDialog.h"
#include "shell/frmExit.h"
#include "shell/frmLogin.h"
#include "shell/frmPasswordSetting.h"
#include "shell/frmSettings.h"
#include "ui/Modal.h"

#include "zamcore/cSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A French table written out here, so the check does not depend on the program's own tables. It
// lists no text 1304, which makes the splash in lookAtShellWindows() fall back to its English
// status line.
std::shared_ptr<zamo::MapTextProvider> frenchTexts()
{
    return std::make_shared<zamo::MapTextProvider>(
        QHash<int, QString>{
            {103, QStringLiteral("Brevik sur le Web")},
            {104, QStringLiteral("&OK")},
            {107, QStringLiteral("Version")},
            {114, QStringLiteral("À propos de")},
            {115, QStringLiteral("Brevik Zamo, commande centrale")},
            {117, QStringLiteral("Spécialiste en irrigation")},
            {118, QStringLiteral("Numéro de téléphone")},
            {1657, QStringLiteral("Message")},
            {125, QStringLiteral("&Annuler")},
            {167, QStringLiteral("Veuillez patienter pendant la fermeture de Zamo.")},
            {168, QStringLiteral("Enregistrement en cours, veuillez patienter.")},
            {184, QStringLiteral("Fermeture dans ")},
            {187, QStringLiteral("&Annuler")},
            {223, QStringLiteral("&Connexion")},
            {225, QStringLiteral("Entrez le mot de passe (lettres et chiffres seulement)")},
            {430, QStringLiteral("Oui")},
            {431, QStringLiteral("Non")},
            {863, QStringLiteral("Commande centrale de l'irrigation")},
            {864, QStringLiteral(" secondes... ")},
            {865, QStringLiteral("Attendre")},
            {907, QStringLiteral("Saisie du mot de passe")},
            {908, QStringLiteral("Le mot de passe compte au plus 13 caractères, lettres et chiffres seulement.")},
            {909, QStringLiteral("Nouveau mot de passe")},
            {910, QStringLiteral("Confirmez le mot de passe")},
            {911, QStringLiteral("Ignorer le mot de passe ?")},
            {239, QStringLiteral("Mot de passe")},
            {368, QStringLiteral("Unité de débit")},
            {369, QStringLiteral("gallons")},
            {370, QStringLiteral("m³/h")},
            {371, QStringLiteral("L/min")},
            {372, QStringLiteral("Interface utilisateur")},
            {380, QStringLiteral("Paramètres du logiciel Zamo")},
            {382, QStringLiteral("Langue")},
            {386, QStringLiteral("Afficher le texte de la barre d'outils")},
        },
        1);
}

// Starts from the shared shell texts and sets the further captions that the about, settings and
// password windows need. The ids set here also appear in frenchTexts(), so both languages put
// wording of their own into the same controls.
std::shared_ptr<zamo::MapTextProvider> englishTexts()
{
    auto t = zamtest::shellTexts();
    t->set(103, QStringLiteral("Brevik on the Web"));
    t->set(114, QStringLiteral("About"));
    t->set(117, QStringLiteral("Irrigation Specialist"));
    t->set(118, QStringLiteral("Phone number"));
    t->set(863, QStringLiteral("Central Control for Irrigation"));
    t->set(239, QStringLiteral("Password Setting"));
    t->set(368, QStringLiteral("Water Flow Settings"));
    t->set(369, QStringLiteral("gallons"));
    t->set(370, QStringLiteral("m³/hr"));
    t->set(371, QStringLiteral("L/min"));
    t->set(372, QStringLiteral("User Interface"));
    t->set(380, QStringLiteral("Zamo Software Settings"));
    t->set(382, QStringLiteral("Language"));
    t->set(386, QStringLiteral("Display toolbar text"));
    return t;
}

// The name joins window and language, as in "exit1-fr", which keeps the pictures of different
// windows and runs apart.
void look(QWidget& w, const QString& name)
{
    zamtest::lookAtCaptions(w, name);
}

// Each shell window laid out and shown in one language, its captions checked.
void lookAtShellWindows(const std::shared_ptr<zamo::TextProvider>& texts, const QString& code)
{
    zamtest::CoreServices c;
    // Texts and system are put into the services before any window is built, because the forms
    // below receive them through their constructors.
    c.services.texts = texts;
    c.services.system = std::make_shared<zam::cSystem>();
    c.services.system->setSpecialistName(QStringLiteral("Alma Rovetti"));
    c.services.system->setSpecialistPhone(QStringLiteral("+1 555 0100"));
    // Answers for a modal dialog without running it. A real exec() would wait for a user, and the
    // showDialog() calls further down would not return.
    c.services.execDialog = [](QDialog&) { return 0; };

    zamo::frmBrevikSplash splash(*texts);
    splash.showStatus(texts->has(1304) ? texts->text(1304) : QStringLiteral("Opening the network..."));
    look(splash, QStringLiteral("splash-") + code);
    // The two empty values are the web address and the URL opener, so the about box is looked at
    // here without its web button.
    zamo::frmAbout about({*texts, *c.boxes, c.services.system.get(), {}, {}});
    look(about, QStringLiteral("about-") + code);
    // The second argument selects the form of the exit window, so both 0 and 1 are built and
    // checked.
    zamo::frmExit exit0(*texts, 0);
    look(exit0, QStringLiteral("exit0-") + code);
    zamo::frmExit exit1(*texts, 1);
    look(exit1, QStringLiteral("exit1-") + code);
    zamo::frmLogin login({*texts, *c.boxes, *c.services.passwords});
    look(login, QStringLiteral("login-") + code);
    // One keeper serves the password window and the settings window. It is declared before both,
    // and locals are destroyed in reverse order, so it outlives them.
    zamo::StoredSettings keeper(c.registry(), c.services.system.get());
    zamo::frmPasswordSetting password({*texts, *c.boxes, *c.services.passwords, keeper});
    look(password, QStringLiteral("password-") + code);

    // Set before the main window is constructed, so that the name is there when the window is
    // built from the services.
    c.services.system->setSystemName(QStringLiteral("Zamo Central"));
    zamo::PlaceholderMainWindow mainWindow(c.services);
    look(mainWindow, QStringLiteral("main-") + code);
    // Handed to the settings window, so it is declared first and destroyed after it.
    zamo::ui::ServicesModal modal(c.services);
    zamo::frmSettings settings({*texts, *c.boxes, *c.services.settingsMgr, keeper, *c.services.passwords, modal});
    look(settings, QStringLiteral("settings-") + code);

    zamo::QtMessageBoxes boxes(std::make_shared<zamo::ui::ServicesModal>(c.services), c.services.texts);
    // With execDialog stubbed, showDialog() returns at once and leaves its form behind for
    // dialogForm() to hand out. The first form is looked at before the second call, which asks for
    // a different dialog. Message and title are English literals in each run; the language comes
    // in through the services' texts.
    boxes.showDialog(QStringLiteral("The maximum of 100 sites is reached."), QStringLiteral("Zamo"), 1, 2, 0, 0);
    look(*boxes.dialogForm(), QStringLiteral("dialog1-") + code);
    boxes.showDialog(QStringLiteral("Save the changes?"), QStringLiteral("Zamo"), 7, 0, 0, 0);
    look(*boxes.dialogForm(), QStringLiteral("dialog7-") + code);
}

} // namespace

TEST(ShellWindows, captionsFit_inEnglishAndFrench)
{
    // Caption widths depend on the font, so a fit means something only with the expected one. The
    // check stands in the test body because a GoogleTest skip returns from just the function it is
    // in.
    ZAMO_SKIP_UNLESS_FONT_SET();
    lookAtShellWindows(englishTexts(), QStringLiteral("en"));
    lookAtShellWindows(frenchTexts(), QStringLiteral("fr"));
}

// The same windows with the program's own text tables, in each of its five languages.
TEST(ShellWindows, captionsFit_withTheProgramsTables_inEveryLanguage)
{
    ZAMO_SKIP_UNLESS_FONT_SET();
    for (int language = 0; language <= 4; ++language) {
        // Adds the language number to failures reported from inside lookAtShellWindows(), whose
        // own checks do not name the language.
        SCOPED_TRACE(language);
        lookAtShellWindows(zamo::createTextProvider(language),
                           QStringLiteral("tables-") + zamo::languageCode(language));
    }
}

// The web button of the about box: hidden without an address (the settings give no real one); with
// one, it hands that address to the desktop and closes the box.
TEST(ShellWindows, aboutWebButton_hiddenWithoutAnAddress_thenOpensIt)
{
    const auto texts = englishTexts();
    zamtest::ScriptedBoxes boxes(texts);
    zamtest::RecordingUrlOpener urls;
    // A reference and not a copy, so it shows the addresses recorded after this line, when the
    // button is clicked.
    const QList<QUrl>& opened = urls.opened;
    {
        zamo::frmAbout about({*texts, boxes, nullptr, QString(), &urls});
        about.refresh();
        // The about box is not shown in this test, so isVisible() would be false for the button in
        // either case. isHidden() tells whether the button itself was hidden, which is what
        // refresh() decides from the address.
        EXPECT_TRUE(about.cmdWWW()->isHidden());
    }
    const QString address = QStringLiteral("https://irrigation.example.net/zamo");
    zamo::frmAbout about({*texts, boxes, nullptr, address, &urls});
    about.refresh();
    EXPECT_FALSE(about.cmdWWW()->isHidden());
    about.cmdWWW()->click();
    // Compares the whole list, so one click must open this address exactly once and nothing else.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(address)});
    // A QDialog that has not been closed reports Rejected, so Accepted shows that the click also
    // ended the dialog.
    EXPECT_EQ(about.result(), int(QDialog::Accepted));
}
