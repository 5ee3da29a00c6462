#include "VerificationNetwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zam;
using namespace vnet;

namespace {

const QString kTrace = QStringLiteral("Analysis.DAT");

// A verification of two days (one call each, one engine) of one controller with overlapping events.
struct TwoDays {
    TwoDays()
    {
        net.site(1, 1, QStringLiteral("Site"), 100);
        auto c = net.controller(7, 1, 3, QStringLiteral("Front lawn"), 20.0f);
        qint32 id = 1;
        for (int d = 0; d < 2; ++d)
            for (int k = 0; k < 6; ++k) net.event(c, id++, at(d, 6, 10 * (k % 3) + k), 1800, 6, k + 1);
    }
    Network net;
};

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
}

void writeFile(const QString& path, qsizetype size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text;
    for (int n = 0; text.size() < size; ++n)
        text += "[Adding Event] @ (an earlier run) " + QByteArray::number(n) + '\n';
    text.truncate(size);
    ASSERT_EQ(f.write(text), size);
}

mode_t permissions(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Handles this process holds on files by that name that no longer have it.
int unnamedHandles(const QString& name)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(name) && target.endsWith(QStringLiteral(" (deleted)"))) ++count;
    }
    return count;
}

// The folder's names other than the trace files.
QStringList otherNames()
{
    QStringList names =
        QDir(ProgramFolder::path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(kTrace);
    names.removeAll(QStringLiteral("Benchmark.DBG"));
    return names;
}

// The lists and the trace of the run in a folder without a trace.
struct Reference {
    Reference()
    {
        QFile::remove(ProgramFolder::file(kTrace));
        TwoDays run;
        lists = run.net.verifyDays(2);
        trace = contents(ProgramFolder::file(kTrace));
    }
    QStringList lists;
    QByteArray trace;
};

} // namespace

// The trace of an earlier verification is in the folder when the next starts: however large, the
// file then holds exactly the new trace when Verify returns (nothing of the old one), keeps its
// permissions, and no other file is left in the folder; a file of two names is emptied under both.
TEST(VerificationOldTrace, anEarlierTrace_givesWayToExactlyTheNewOne)
{
    const Reference clean;
    ASSERT_FALSE(clean.trace.isEmpty());
    const QString path = ProgramFolder::file(kTrace);
    const QString secondName = ProgramFolder::file(QStringLiteral("trace-copy.txt"));
    const struct Case {
        const char* what;
        qsizetype size;
        mode_t mode;
        bool twoNames;
    } cases[] = {
        {"small", 100, 0600, false},
        {"just below a mebibyte", (1 << 20) - 1, 0600, false},
        {"large", 3 << 20, 0600, false},
        {"large, readable by the group", 3 << 20, 0640, false},
        {"large, of two names", 3 << 20, 0600, true},
    };
    for (const auto& c : cases) {
        QFile::remove(path);
        QFile::remove(secondName);
        writeFile(path, c.size);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        if (c.twoNames) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(secondName).constData()), 0);
        }
        const QStringList before = otherNames();
        {
            TwoDays run;
            EXPECT_EQ(run.net.verifyDays(2), clean.lists) << c.what;
            EXPECT_EQ(contents(path).toStdString(), clean.trace.toStdString()) << c.what;
        }
        EXPECT_EQ(permissions(path), c.mode) << c.what;
        EXPECT_EQ(otherNames(), before) << c.what;
        if (c.twoNames) {
            EXPECT_EQ(contents(secondName).toStdString(), clean.trace.toStdString()) << c.what;
        }
        // The old file is let go of entirely once the engine is gone.
        EXPECT_EQ(unnamedHandles(kTrace), 0) << c.what;
    }
    QFile::remove(secondName);
}

// Anything but a plain file at the trace's name is left as it is, large or not, and the
// verification answers as it does in a clean folder; the trace is then not written.
TEST(VerificationOldTrace, aLinkAPipeOrAFolderAtTheName_isLeftAlone)
{
    const Reference clean;
    const QString path = ProgramFolder::file(kTrace);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("large.txt"));
    enum Kind { Link, DanglingLink, Pipe, Folder };
    for (const Kind kind : {Link, DanglingLink, Pipe, Folder}) {
        QFile::remove(path);
        QDir().rmdir(path);
        writeFile(victim, 3 << 20);
        const QByteArray victimBefore = contents(victim);
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
        case Link: ASSERT_TRUE(QFile::link(victim, path)); break;
        case DanglingLink: ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("none")), path)); break;
        case Pipe: ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); break;
        case Folder: ASSERT_TRUE(QDir().mkdir(path)); break;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(name.constData(), &before), 0);
        {
            TwoDays run;
            EXPECT_EQ(run.net.verifyDays(2), clean.lists) << kind;
        }
        struct stat after {};
        ASSERT_EQ(::lstat(name.constData(), &after), 0) << kind;
        EXPECT_EQ(after.st_ino, before.st_ino) << kind;
        EXPECT_EQ(after.st_mode, before.st_mode) << kind;
        EXPECT_EQ(contents(victim), victimBefore) << kind;
        EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("none")))) << kind;
        EXPECT_EQ(unnamedHandles(QStringLiteral("large.txt")), 0) << kind;
    }
    QFile::remove(path);
    QDir().rmdir(path);
}
