#include "TraceWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>

using namespace zam;

namespace {

// A piece of its own content, so that a piece lost, doubled or out of order shows in the file.
QByteArray piece(int n, qsizetype size)
{
    QByteArray text = "[piece " + QByteArray::number(n) + "]";
    while (text.size() < size) text += static_cast<char>('a' + (text.size() + n) % 26);
    text += '\n';
    return text;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
}

} // namespace

TEST(TraceWriterTest, piecesArriveWhole_inTheirOrder_byTheTimeWaitReturns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TraceWriter writer(file);
    writer.wait(); // nothing handed over yet: returns at once

    QByteArray expected;
    QByteArray buffer;
    // Pieces of many sizes, more than can wait at once, in two rounds each ended by a wait.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 40; ++n) {
            const QByteArray p = piece(round * 100 + n, 1 + (n * 7919) % 300000);
            // Copied, not shared: a piece handed over belongs to the writer alone.
            buffer.append(p.constData(), p.size());
            expected.append(p.constData(), p.size());
            writer.post(buffer);
            // The buffer comes back empty (often with the room of a piece already written).
            EXPECT_TRUE(buffer.isEmpty());
        }
        writer.post(buffer); // nothing to write: nothing happens
        writer.wait();
        EXPECT_EQ(contents(path), expected) << "round " << round;
    }
}

TEST(TraceWriterTest, piecesHandedOverBeforeTheWriterGoes_areWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    QByteArray expected;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TraceWriter writer(file);
        for (int n = 0; n < 5; ++n) {
            QByteArray buffer = piece(n, 1 << 20);
            expected.append(buffer.constData(), buffer.size());
            writer.post(buffer);
        }
    }
    EXPECT_EQ(contents(path), expected);
}

TEST(TraceWriterTest, aHandleClosedAside_isClosedByTheTimeTheWriterGoes_andTheWritingGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    const QByteArray aside = QFile::encodeName(dir.filePath(QStringLiteral("aside.txt")));
    const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    QByteArray expected;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TraceWriter writer(file);
        writer.closeAside(fd);
        writer.closeAside(-1); // no handle: nothing happens
        for (int n = 0; n < 3; ++n) {
            QByteArray buffer = piece(n, 1000);
            expected.append(buffer.constData(), buffer.size());
            writer.post(buffer);
        }
        writer.wait();
        EXPECT_EQ(contents(path), expected);
    }
    // This test alone opens files meanwhile: the handle's number is not in use again.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

namespace {

// Lines whose text is their numbers, one a line; counts how often it was emptied.
class NumberLines final : public TraceLines {
public:
    std::vector<int> numbers;
    int* cleared = nullptr;
    qsizetype putText(QByteArray& text, qsizetype used) const override
    {
        for (const int n : numbers) {
            const QByteArray line = "[line " + QByteArray::number(n) + "]\n";
            if (text.size() < used + line.size()) text.resize(2 * (used + line.size()));
            std::memcpy(text.data() + used, line.constData(), static_cast<size_t>(line.size()));
            used += line.size();
        }
        return used;
    }
    void clear() override
    {
        numbers.clear();
        ++*cleared;
    }
};

} // namespace

TEST(TraceWriterTest, linesAndTextHandedOverInTurn_areWrittenInTheirOrder_andLinesComeBackEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TraceWriter writer(file);
    int cleared = 0;
    QByteArray expected;
    QByteArray buffer;
    std::unique_ptr<TraceLines> lines;
    int n = 0;
    for (int round = 0; round < 60; ++round) {
        if (round % 3 == 0) {
            const QByteArray p = piece(round, 1 + round * 1000);
            buffer.append(p.constData(), p.size());
            expected.append(p.constData(), p.size());
            writer.post(buffer);
            EXPECT_TRUE(buffer.isEmpty());
            continue;
        }
        if (!lines) {
            auto fresh = std::make_unique<NumberLines>();
            fresh->cleared = &cleared;
            lines = std::move(fresh);
        }
        auto& numbers = static_cast<NumberLines&>(*lines);
        EXPECT_TRUE(numbers.numbers.empty()); // fresh, or handed back emptied
        for (int k = 0; k < 1 + round % 7; ++k) {
            numbers.numbers.push_back(n);
            expected += "[line " + QByteArray::number(n++) + "]\n";
        }
        writer.post(lines);
        EXPECT_LE(writer.backlog(), 32u);
    }
    writer.wait();
    EXPECT_EQ(writer.backlog(), 0u);
    EXPECT_EQ(contents(path), expected);
    EXPECT_EQ(cleared, 40); // every piece of lines, once written
}
