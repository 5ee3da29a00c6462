#include "FullDisk.h"
#include "SmallDisk.h"
#include "WriteTargets.h"

#include "core/CheckedFile.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A small write stays in the file's own buffer until the end (the case a buffered writer got
// wrong: its failed flush went unnoticed); a large one reaches the disk while it is written.
const QByteArray kSmall(3000, 's');
const QByteArray kMedium(12000, 'm');
const QByteArray kLarge(200 * 1024, 'L');

} // namespace

// Where the file is written and what stands there, on a disk with room, on a full one and on one
// that is nearly full: afterwards the old file (or none) is as it was whenever the write failed,
// nothing else is left beside it, and the failure says the system's reason.
TEST(CheckedFile, everySituation_writesWholeOrLeavesTheOldFile_andSaysWhy)
{
    struct Case {
        const char* name;
        bool earlier; // an old file stands at the path
        qint64 leave; // room left on the disk (-1: as it is)
        const QByteArray* data;
        int code; // 0: written whole
    };
    const Case cases[] = {
        {"room, new file, small", false, -1, &kSmall, 0},
        {"room, old file, small", true, -1, &kSmall, 0},
        {"full, old file, small", true, 0, &kSmall, ENOSPC},
        {"full, new file, small", false, 0, &kSmall, ENOSPC},
        {"nearly full, new file, small", false, 4096, &kMedium, ENOSPC},
        {"nearly full, old file, small", true, 4096, &kMedium, ENOSPC},
        {"nearly full, old file, large", true, 8 * 1024, &kLarge, ENOSPC},
        {"nearly full, new file, large", false, 8 * 1024, &kLarge, ENOSPC},
    };
    const auto english = zamo::createTextProvider(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zamtest::SmallDisk here(256 * 1024);
        if (!here.mounted()) GTEST_SKIP() << zamtest::SmallDisk::cannotMount();
        const QString path = here.filePath(QStringLiteral("report.pdf"));
        if (c.earlier) put(path, "earlier");
        if (c.leave >= 0) {
            ASSERT_TRUE(here.fillLeaving(c.leave));
        }
        zamo::WriteFailure failure;
        const bool written = zamo::CheckedFile::writeWhole(path, *c.data, &failure);
        EXPECT_EQ(written, c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(contentOf(path), *c.data);
        } else {
            EXPECT_EQ(failure.code, c.code);
            EXPECT_FALSE(failure.systemText.isEmpty());
            EXPECT_EQ(zamo::writeFailureReason(*english, failure), english->text(1475));
            EXPECT_EQ(contentOf(path), c.earlier ? QByteArray("earlier") : QByteArray("<missing>"));
        }
        EXPECT_EQ(filesIn(here.path()),
                  c.code == 0 || c.earlier ? QStringList{QStringLiteral("report.pdf")} : QStringList());
    }
}

// What stands at the path or around it, on any disk: a folder, a pipe or a device is refused before
// anything is opened; a folder that is not there, a disk that can only be read and a file-size limit
// are said with the system's reason; a link is followed to its file and stays a link.
TEST(CheckedFile, whatStandsThere_isRefusedOrFollowed_nothingLeftBeside)
{
    zamtest::WriteTargets targets;
    struct Case {
        const char* name;
        std::function<QString()> place; // the path written, after setting the scene
        zamo::WriteTarget target;
        int code;
    };
    const QString dir = targets.dir.path();
    const Case cases[] = {
        {"folder in the way", [&] { return targets.folder; }, zamo::WriteTarget::Folder, 0},
        {"pipe", [&] { return targets.pipe; }, zamo::WriteTarget::PipeOrDevice, 0},
        {"no such folder", [&] { return dir + QStringLiteral("/gone/x.csv"); }, zamo::WriteTarget::Absent, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.place();
        zamo::WriteFailure failure;
        EXPECT_FALSE(zamo::CheckedFile::writeWhole(path, kSmall, &failure));
        EXPECT_EQ(failure.code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(failure.target, c.target);
        }
    }
    EXPECT_TRUE(zamtest::WriteTargets::isPipe(targets.pipe));
    EXPECT_TRUE(zamtest::WriteTargets::isFolder(targets.folder));
    EXPECT_TRUE(filesIn(targets.folder).isEmpty());

    // A link leads to the file replaced; the link stays.
    const QString file = targets.dir.filePath(QStringLiteral("real.csv"));
    const QString link = targets.dir.filePath(QStringLiteral("link.csv"));
    put(file, "old");
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(zamo::CheckedFile::writeWhole(link, "new"));
    EXPECT_EQ(contentOf(file), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A file-size limit the write passes (no root needed): the old file stays, nothing is left beside it,
// small or large.
TEST(CheckedFile, fileSizeLimit_keepsTheOldFile)
{
    for (const QByteArray* data : {&kSmall, &kLarge}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        put(path, "earlier");
        zamo::WriteFailure failure;
        bool written = true;
        {
            const zamtest::FullDisk full(1024);
            ASSERT_TRUE(full.set());
            written = zamo::CheckedFile::writeWhole(path, *data, &failure);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(failure.code, EFBIG);
        EXPECT_EQ(contentOf(path), QByteArray("earlier"));
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("export.csv")});
    }
}

// A disk that can only be read: the system's reason in the program's language.
TEST(CheckedFile, readOnlyDisk_saysSo_keepsTheOldFile)
{
    zamtest::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << zamtest::SmallDisk::cannotMount();
    const QString path = disk.filePath(QStringLiteral("sheet.pdf"));
    put(path, "earlier");
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr),
              0);
    zamo::WriteFailure failure;
    EXPECT_FALSE(zamo::CheckedFile::writeWhole(path, kSmall, &failure));
    EXPECT_EQ(failure.code, EROFS);
    EXPECT_EQ(zamo::writeFailureReason(*zamo::createTextProvider(3), failure), zamo::createTextProvider(3)->text(1477));
    EXPECT_EQ(contentOf(path), QByteArray("earlier"));
}

// The device form: what a writer writes in many pieces lands whole, in order, with the mode asked.
TEST(CheckedFile, manyPieces_landWhole_withTheModeAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("detail.txt"));
    QByteArray expected;
    {
        zamo::CheckedFile file(path, 0600);
        ASSERT_TRUE(file.open());
        for (int i = 0; i < 5000; ++i) {
            const QByteArray piece = QByteArray::number(i) + ' ';
            expected += piece;
            ASSERT_EQ(file.write(piece), piece.size());
        }
        EXPECT_FALSE(QFile::exists(path)); // not there before the commit
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(contentOf(path), expected);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Not committed: dropped, the file left.
    {
        zamo::CheckedFile file(path);
        ASSERT_TRUE(file.open());
        file.write("half");
    }
    EXPECT_EQ(contentOf(path), expected);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("detail.txt")});
}
