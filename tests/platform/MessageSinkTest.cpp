// The strict message sink every test runs with: what the library tells the user must be announced.
#include "TestMessages.h"

#include "zamplatform/MessageSink.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using zam::MessageSink;

TEST(StrictMessageSink, announcedMessage_isMetInOrder)
{
    // No title is given here, so the message meets this announcement whatever its title is.
    zamtest::expectMessage(MessageSink::Kind::Warning, QStringLiteral("first"));
    zamtest::expectMessage(MessageSink::Kind::Information, QStringLiteral("second"), QStringLiteral("Title"));
    zam::tellUser(MessageSink::Kind::Warning, QStringLiteral("first"), QStringLiteral("any title"));
    zam::tellUser(MessageSink::Kind::Information, QStringLiteral("second"), QStringLiteral("Title"));
    // Stops the test when the count is wrong, so that index 1 below is not read past the end.
    ASSERT_EQ(zamtest::shownMessages().size(), 2u);
    EXPECT_EQ(zamtest::shownMessages()[1].title, QStringLiteral("Title"));
}

TEST(StrictMessageSink, unannouncedMessage_failsTheTest)
{
    // The macro catches the failure the sink reports and passes if there is exactly one,
    // non-fatal, containing this text.
    EXPECT_NONFATAL_FAILURE(zam::tellUser(MessageSink::Kind::Error, QStringLiteral("surprise")),
                            "unexpected message (Error): surprise");
}

TEST(StrictMessageSink, messageOfAnotherKindOrText_failsTheTest)
{
    // The text looked for comes from the message that was shown, not from the one announced: the
    // kind differs here, the wording in the block below.
    EXPECT_NONFATAL_FAILURE(
        {
            zamtest::expectMessage(MessageSink::Kind::Error, QStringLiteral("one"));
            zam::tellUser(MessageSink::Kind::Warning, QStringLiteral("one"));
        },
        "Warning");
    EXPECT_NONFATAL_FAILURE(
        {
            zamtest::expectMessage(MessageSink::Kind::Error, QStringLiteral("one"));
            zam::tellUser(MessageSink::Kind::Error, QStringLiteral("two"));
        },
        "two");
}
