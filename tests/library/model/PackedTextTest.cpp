#include "zamcore/PackedText.h"

#include <gtest/gtest.h>

#include <QString>

using namespace zam;

namespace {
// A list's rows, as many as asked: the markup and names repeat, the numbers change.
QString rows(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<z:row EntityType='2' EntityID='%1' EntityName='(%2) Controller %2' "
                               "StartTime='6/15/2024 %3:00:00 AM' ViolationType='Flow'/>\n")
                    .arg(i)
                    .arg(i % 97)
                    .arg(i % 12 + 1);
    return text;
}
} // namespace

// Every text unpacks to itself, whatever its characters and wherever its pieces end: a surrogate
// pair across the end of a piece, characters of two and three bytes in UTF-8, a text of many pieces.
TEST(PackedTextTest, Unpack_GivesTheTextPacked)
{
    constexpr qsizetype kPiece = qsizetype(1) << 22;
    const QString pair = QString::fromUtf8("\xF0\x9F\x92\xA7"); // a drop: two UTF-16 characters
    QString acrossAPiece(kPiece - 1, QLatin1Char('a'));
    acrossAPiece += pair + QStringLiteral("tail");
    const QString many = rows(120'000); // about three pieces
    const QString cases[] = {QStringLiteral("x"),
                             QString::fromUtf8("Stra\xC3\x9F"
                                               "e \xE2\x82\xAC 5 ") +
                                 pair,
                             acrossAPiece, many};
    for (const QString& text : cases) {
        const PackedText packed = PackedText::pack(text);
        EXPECT_EQ(packed.length(), text.size());
        EXPECT_FALSE(packed.isEmpty());
        EXPECT_EQ(packed.unpack(), text) << text.size();
    }
    EXPECT_GT(many.size(), 2 * kPiece);
}

// The empty text, null or not, packs to nothing and unpacks empty.
TEST(PackedTextTest, EmptyText_PacksToNothing)
{
    for (const QString& text : {QString(), QStringLiteral("")}) {
        const PackedText packed = PackedText::pack(text);
        EXPECT_TRUE(packed.isEmpty());
        EXPECT_EQ(packed.packedBytes(), 0);
        EXPECT_TRUE(packed.unpack().isEmpty());
    }
    EXPECT_TRUE(PackedText().unpack().isEmpty());
}

// A list's text takes a small part of its UTF-16 room packed, and copies share that room.
TEST(PackedTextTest, ListText_TakesAFractionOfItsRoom_CopiesShareIt)
{
    const QString text = rows(50'000);
    const PackedText packed = PackedText::pack(text);
    const qsizetype room = text.size() * qsizetype(sizeof(QChar));
    EXPECT_LT(packed.packedBytes() * 8, room) << packed.packedBytes() << " of " << room;
    const PackedText copy = packed; // NOLINT(performance-unnecessary-copy-initialization): the copy is the case
    EXPECT_TRUE(copy.sharesWith(packed));
    EXPECT_FALSE(PackedText::pack(text).sharesWith(packed));
}
