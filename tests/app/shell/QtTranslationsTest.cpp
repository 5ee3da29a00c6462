// Qt's own texts follow the chosen language: the Yes and No buttons of a box, the question a file
// dialog asks, the print dialog the Print Setup opens; back to English when English is chosen again.
#include "shell/QtTranslations.h"

#include "core/ResourceTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

QString yesButtonText()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

QString replaceQuestion()
{
    return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
}

TEST(QtTranslations, everyLanguage_translatesQtsButtonsAndQuestions_englishRestores)
{
    ASSERT_TRUE(zamo::loadQtTranslations(0));
    const QString englishYes = yesButtonText();
    const QString englishQuestion = replaceQuestion();
    struct Case {
        int language;
        const char* yes; // how the language writes "Yes", without the accelerator mark
    };
    const Case cases[] = {{1, "Oui"}, {2, "Sì"}, {3, "Ja"}, {4, "Sí"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(zamo::loadQtTranslations(c.language)) << c.language;
        EXPECT_EQ(QString(yesButtonText()).remove(u'&'), QString::fromUtf8(c.yes)) << c.language;
        EXPECT_NE(replaceQuestion(), englishQuestion) << c.language;
        EXPECT_TRUE(replaceQuestion().contains(QStringLiteral("%1"))) << c.language;
    }
    ASSERT_TRUE(zamo::loadQtTranslations(0));
    EXPECT_EQ(yesButtonText(), englishYes);
    EXPECT_EQ(replaceQuestion(), englishQuestion);
}

// The texts a dialog shows on its buttons, labels, frames and tabs, as set (accelerator marks kept).
QStringList shownTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) texts << b->text();
    for (const QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
    for (const QGroupBox* g : dialog.findChildren<QGroupBox*>()) texts << g->title();
    for (const QTabWidget* t : dialog.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
    texts.removeAll(QString());
    return texts;
}

// Qt's print dialog with the choices the Print Setup offers shows none of its texts in English where
// Qt's catalogue of the language has them (read here on its own, not through the program): a text
// the catalogue lacks stays English, as Qt leaves it.
TEST(QtTranslations, printDialog_showsNoEnglishTextQtsCatalogueTranslates)
{
    // The classes of Qt whose texts the print dialog shows.
    const char* const contexts[] = {"QPrintDialog",           "QPrintSettingsOutput", "QUnixPrintWidget",
                                    "QPrintPropertiesWidget", "QPageSetupWidget",     "QCupsJobWidget",
                                    "QPlatformTheme",         "QDialogButtonBox"};
    for (int language = 1; language <= 4; ++language) {
        ASSERT_TRUE(zamo::loadQtTranslations(language)) << language;
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral("qtbase_") + zamo::languageCode(language),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                          QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies);
        const QStringList texts = shownTexts(dialog);
        EXPECT_GT(texts.size(), 10) << language;
        QStringList english;
        for (const QString& text : texts)
            for (const char* context : contexts) {
                const QString translated = catalogue.translate(context, text.toUtf8().constData());
                if (!translated.isEmpty() && translated != text)
                    english << text + QStringLiteral(" (") + translated + u')';
            }
        EXPECT_TRUE(english.isEmpty()) << language << ": " << english.join(QStringLiteral(" | ")).toStdString();
    }
    ASSERT_TRUE(zamo::loadQtTranslations(0));
}

// The print dialog's Properties window: its title and its Advanced tab in the chosen language, where
// the distribution's catalogue leaves them in English (French, Spanish, Italian); English again once
// English is chosen.
TEST(QtTranslations, printerProperties_titleAndAdvancedTab_inEveryLanguage)
{
    const struct {
        const char* context;
        const char* source;
        int text;
    } texts[] = {{"QPrintPropertiesDialog", "Printer Properties", 2133}, {"QPrintPropertiesWidget", "Advanced", 2134}};
    for (int language = 1; language <= 4; ++language) {
        ASSERT_TRUE(zamo::loadQtTranslations(language)) << language;
        const std::shared_ptr<zamo::TextProvider> table = zamo::createTextProvider(language);
        for (const auto& t : texts) {
            const QString shown = QCoreApplication::translate(t.context, t.source);
            EXPECT_EQ(shown, table->text(t.text)) << language << " " << t.source;
            EXPECT_NE(shown, QString::fromLatin1(t.source)) << language;
        }
    }
    ASSERT_TRUE(zamo::loadQtTranslations(0));
    for (const auto& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromLatin1(t.source));
}

} // namespace
