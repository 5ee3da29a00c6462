/*
 * Checks how the program's numbered texts and message boxes work together. Text providers turn a
 * number into words or raise an error, and both the scripted boxes and the message sink draw on
 * them. The scripted boxes take expectations first, answer the calls that follow, and keep a
 * record of what was shown for the tests to read. The last test swaps the boxes and texts under a
 * living sink to show that it uses whatever is there at the moment of each message.
 */
#include "ScriptedBoxes.h"
#include "TestErrors.h"

#include "core/AppServices.h"
#include "core/BoxMessageSink.h"
#include "core/ResourceTexts.h"
#include "core/StandardBoxes.h"

#include <gtest/gtest.h>

using zamtest::BoxKind;

TEST(AppCore, mapTextProvider_missingNumber_raises)
{
    // A table of one entry makes 105 the nearest missing number; has() answers quietly where
    // text() raises.
    zamo::MapTextProvider texts({{104, QStringLiteral("&OK")}});
    EXPECT_EQ(texts.text(104), QStringLiteral("&OK"));
    EXPECT_TRUE(texts.has(104));
    EXPECT_FALSE(texts.has(105));
    EXPECT_THROW(texts.text(105), zam::ZamError);
}

// Every provider refuses a number its table lacks alike: "Element not found" from the provider's text,
// naming the number.
TEST(AppCore, eitherProvider_missingNumber_raisesElementNotFoundNamingIt)
{
    const std::shared_ptr<zamo::TextProvider> providers[] = {
        std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{{104, QStringLiteral("&OK")}}),
        zamo::createTextProvider(0)};
    for (const auto& texts : providers) {
        // The number must be missing from the full language table as well as the small map, so a
        // text 99 added there would stop this test here.
        ASSERT_FALSE(texts->has(99));
        try {
            texts->text(99);
            // The checks sit in the catch, so without this a provider that returned quietly would
            // pass.
            ADD_FAILURE() << "no error for a missing text";
        } catch (const zam::ZamError& e) {
            EXPECT_EQ(e.number(), zam::errElementNotFound);
            EXPECT_EQ(e.source(), QStringLiteral("TextProvider.text"));
            EXPECT_EQ(e.description(), QStringLiteral("Missing text 99"));
        }
    }
}

TEST(AppCore, scriptedBoxes_answerInOrderByText)
{
    auto texts = std::make_shared<zamo::MapTextProvider>(
        QHash<int, QString>{{690, QStringLiteral("Are you sure you want to exit?")}});
    // The boxes need the texts because expectBox names its message by number: 690 is looked up and
    // compared with the words shown.
    zamtest::ScriptedBoxes boxes(texts);
    boxes.expectBox(BoxKind::Standard, 690, zamo::MessageBoxes::No);
    // A part of the message is enough: "limit" matches "The limit is reached".
    boxes.expectBoxText(BoxKind::Dialog, QStringLiteral("limit"), zamo::MessageBoxes::kTimedOut);
    EXPECT_EQ(boxes.msgBox(QStringLiteral("Are you sure you want to exit?"), zamo::MessageBoxes::YesNo,
                           zamo::MessageBoxes::Question, QStringLiteral("Exit")),
              zamo::MessageBoxes::No);
    EXPECT_EQ(boxes.showDialog(QStringLiteral("The limit is reached"), QStringLiteral("Limit"), 2, 2, 15, 2),
              zamo::MessageBoxes::kTimedOut);
    // Fatal on a wrong count, since the next line indexes the second entry.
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
    // 5 and -1 lie just outside the valid range 0 to 4, one at each end.
    EXPECT_EQ(zamtest::errorOf([] { zamo::createTextProvider(5); }), zam::errSubscriptOutOfRange);
    EXPECT_EQ(zamtest::errorOf([] { zamo::createTextProvider(-1); }), zam::errSubscriptOutOfRange);
}

// The library's messages in the run's boxes: each kind in its box, titled as the library gave it or
// else by the kind's text (the fixed title before the run has texts); none before it has boxes.
TEST(AppCore, boxMessageSink_eachKindInItsBox_asTheRunMakesItsBoxesAndTexts)
{
    using Kind = zam::MessageSink::Kind;
    // Both pointers start null and are assigned after the sink is built; the sink must see those
    // later assignments, so they have to outlive it.
    std::shared_ptr<zamo::MessageBoxes> runBoxes;
    std::shared_ptr<zamo::TextProvider> runTexts;
    zamo::BoxMessageSink sink(runBoxes, runTexts);
    sink.show(Kind::Error, QStringLiteral("before the boxes"), QString()); // shown nowhere

    const auto texts =
        std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{{649, QStringLiteral("Zamo Error")},
                                                                    {650, QStringLiteral("Zamo Warning")},
                                                                    {651, QStringLiteral("Zamo Information")}});
    const auto boxes = std::make_shared<zamtest::ScriptedBoxes>(texts);
    runBoxes = boxes;
    const struct {
        Kind kind;
        const char* title; // as the library gives it
        bool withTexts;
        int icon;
        QString shownTitle;
    } cases[] = {
        {Kind::Information, "", true, zamo::MessageBoxes::Information, QStringLiteral("Zamo Information")},
        {Kind::Warning, "", true, zamo::MessageBoxes::Exclamation, QStringLiteral("Zamo Warning")},
        {Kind::Error, "", true, zamo::MessageBoxes::Critical, QStringLiteral("Zamo Error")},
        {Kind::Error, "Database Not Opened", true, zamo::MessageBoxes::Critical, QStringLiteral("Database Not Opened")},
        {Kind::Warning, "", false, zamo::MessageBoxes::Exclamation, zamo::kNoLanguageTitle},
    };
    for (const auto& c : cases) {
        // The last case takes the texts away again after four rounds with them, so a sink that
        // kept the earlier provider would show "Zamo Warning" and fail.
        runTexts = c.withTexts ? texts : nullptr;
        // The count so far makes each text unique, "message 0" to "message 4", so a box left from
        // an earlier round cannot satisfy this one.
        const QString text = QStringLiteral("message %1").arg(boxes->shown().size());
        boxes->expectBoxText(BoxKind::Standard, text, zamo::MessageBoxes::Ok);
        sink.show(c.kind, text, QLatin1String(c.title));
        boxes->verify();
        ASSERT_FALSE(boxes->shown().empty());
        EXPECT_EQ(boxes->shown().back().text, text);
        EXPECT_EQ(boxes->shown().back().icon, c.icon) << text.toStdString();
        EXPECT_EQ(boxes->shown().back().title, c.shownTitle) << text.toStdString();
    }
    // One box per case, five in all: no message opened a second box, and the early one was not
    // held back and shown later.
    EXPECT_EQ(boxes->shown().size(), std::size(cases));
}
