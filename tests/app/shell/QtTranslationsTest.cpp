// Qt's own texts follow the chosen language: the Yes and No buttons of a box, the question a file
// dialog asks; back to English when English is chosen again.
#include "shell/QtTranslations.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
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

} // namespace
