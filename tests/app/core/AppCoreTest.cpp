#include "ScriptedBoxes.h"
#include "TestErrors.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"

#include <gtest/gtest.h>

using zamtest::BoxKind;

TEST(AppCore, mapTextProvider_missingNumber_raises)
{
    zamo::MapTextProvider texts({{104, QStringLiteral("&OK")}});
    EXPECT_EQ(texts.text(104), QStringLiteral("&OK"));
    EXPECT_TRUE(texts.has(104));
    EXPECT_FALSE(texts.has(105));
    EXPECT_THROW(texts.text(105), zam::ZamError);
}

TEST(AppCore, scriptedBoxes_answerInOrderByText)
{
    auto texts = std::make_shared<zamo::MapTextProvider>(
        QHash<int, QString>{{690, QStringLiteral("Are you sure you want to exit?")}});
    zamtest::ScriptedBoxes boxes(texts);
    boxes.expectBox(BoxKind::Standard, 690, zamo::MessageBoxes::No);
    boxes.expectBoxText(BoxKind::Dialog, QStringLiteral("limit"), zamo::MessageBoxes::kTimedOut);
    EXPECT_EQ(boxes.msgBox(QStringLiteral("Are you sure you want to exit?"), zamo::MessageBoxes::YesNo,
                           zamo::MessageBoxes::Question, QStringLiteral("Exit")),
              zamo::MessageBoxes::No);
    EXPECT_EQ(boxes.showDialog(QStringLiteral("The limit is reached"), QStringLiteral("Limit"), 2, 2, 15, 2),
              zamo::MessageBoxes::kTimedOut);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].buttonsOrStyle, 2);
}

TEST(AppCore, resourceTexts_fiveLanguages_outOfRangeRaises)
{
    for (int language = 0; language <= 4; ++language) {
        auto texts = zamo::createTextProvider(language);
        EXPECT_EQ(texts->languageIndex(), language);
        EXPECT_TRUE(texts->has(104)) << language;
    }
    EXPECT_EQ(zamo::createTextProvider(1)->text(430), QStringLiteral("Oui"));
    EXPECT_EQ(zamtest::errorOf([] { zamo::createTextProvider(5); }), zam::errSubscriptOutOfRange);
    EXPECT_EQ(zamtest::errorOf([] { zamo::createTextProvider(-1); }), zam::errSubscriptOutOfRange);
}
