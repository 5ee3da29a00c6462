/*
 * Checks the exact bytes that the logs put on disk, and what is left there when a log cannot be
 * written. The tests work on real files, in a temporary directory or in the program folder, and
 * read them back whole through contentOf, so every carriage return counts. A fixed clock makes the
 * stamps predictable. Failures show up through the report callback, the error text or an expected
 * message box.
 */
#include "CoreFixture.h"
#include "FullDisk.h"
#include "TestFiles.h"

#include "core/LogFiles.h"

#include "zamplatform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using zamtest::BoxKind;
using zamtest::CoreServices;

namespace {

// Opened without text translation, so \r\n comes back as written. The "<missing>" result keeps a
// file that cannot be opened apart from an empty one.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::shared_ptr<zam::FixedClock> clockAt(int y, int m, int d, int hh, int mm)
{
    return std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(y, m, d, hh, mm));
}

} // namespace

TEST(LogFiles, commLog_lineForms)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CommLog.txt"));
    QStringList reports;
    zamo::FileCommLog log(path, clockAt(2026, 12, 1, 9, 30), [&](const QString& m) { reports << m; });
    ASSERT_TRUE(log.start(QStringLiteral("Zamo Communication Log: ")));
    log.WriteCommLog(QStringLiteral("Hanging up modem"));
    log.WriteCommLog(QStringLiteral("Dialing"), true, true, true);
    log.WriteCommLog(QStringLiteral("Stamp"), false, true, false);
    log.appendLines({QStringLiteral("TX: 01 02"), QStringLiteral("RX: 06")});
    // The middle flag alone, as in the "Stamp" call, puts a \r before the text and keeps the time.
    // With all three flags set, as for "Dialing", the time is gone and an extra \r stands before
    // the line end. appendLines adds no time to its lines.
    EXPECT_EQ(contentOf(path), QByteArray("Zamo Communication Log: 12/1/2026 9:30:00 AM\r\n"
                                          "Hanging up modem - 12/1/2026 9:30:00 AM\r\n"
                                          "\rDialing\r\r\n"
                                          "\rStamp - 12/1/2026 9:30:00 AM\r\n"
                                          "TX: 01 02\r\nRX: 06\r\n"));
    EXPECT_TRUE(reports.isEmpty());

    // A restart leaves only the header line.
    zamo::FileCommLog again(path, clockAt(2026, 12, 2, 8, 0), {});
    ASSERT_TRUE(again.start(QStringLiteral("Zamo Communication Log: ")));
    EXPECT_EQ(contentOf(path), QByteArray("Zamo Communication Log: 12/2/2026 8:00:00 AM\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file-type bits of st_mode; what remains must be read and write for the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(LogFiles, commLog_throughALink_isRefused_andReportedOnce)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("precious.txt"));
    ASSERT_NO_FATAL_FAILURE(zamtest::writeFile(target, "precious\n"));
    const QString path = dir.filePath(QStringLiteral("CommLog.txt"));
    // The log's own path is the symbolic link, so a log that followed it would overwrite
    // precious.txt.
    ASSERT_TRUE(QFile::link(target, path));
    QStringList reports;
    zamo::FileCommLog log(path, clockAt(2026, 12, 1, 9, 30), [&](const QString& m) { reports << m; });
    EXPECT_FALSE(log.start(QStringLiteral("Zamo Communication Log: ")));
    log.WriteCommLog(QStringLiteral("one"));
    log.WriteCommLog(QStringLiteral("two"));
    EXPECT_EQ(contentOf(target), QByteArray("precious\n"));
    // The failed start and two writes after it give one report in all, not one for each call.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("in procedure WriteCommLog of Module GlobalValues")));
}

TEST(LogFiles, autoSynchLog_oneFilePerMonth_andStemCannotLeaveTheFolder)
{
    CoreServices c;
    const QString dec = zam::ProgramFolder::file(QStringLiteral("December_2026_AutoSynchLog.txt"));
    const QString jan = zam::ProgramFolder::file(QStringLiteral("January_2027_AutoSynchLog.txt"));
    // Writes to the same month append, so lines left from an earlier run would stand before
    // "first".
    QFile::remove(dec);
    QFile::remove(jan);
    zamo::WriteAutoSynchLog(*c.boxes, QStringLiteral("December_2026"), QStringLiteral("first"));
    zamo::WriteAutoSynchLog(*c.boxes, QStringLiteral("December_2026"), QStringLiteral("second"));
    zamo::WriteAutoSynchLog(*c.boxes, QStringLiteral("January_2027"), QStringLiteral("third"));
    EXPECT_EQ(contentOf(dec), QByteArray("first\r\r\nsecond\r\r\n"));
    EXPECT_EQ(contentOf(jan), QByteArray("third\r\r\n"));

    // The expectation must be in place before the call that shows the box. The "../" stem would
    // otherwise resolve to the folder above the program folder.
    c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Error in sub WriteAutoSynchLog"), zamo::MessageBoxes::Ok);
    zamo::WriteAutoSynchLog(*c.boxes, QStringLiteral("../outside"), QStringLiteral("x"));
    c.boxes->verify();
    EXPECT_FALSE(QFile::exists(zam::ProgramFolder::file(QStringLiteral("../outside_AutoSynchLog.txt"))));
}

// A log written anew onto a disk that fills up under it: the old log stays whole, nothing is left
// beside it, and the failure says why. (The disk is a file-size limit: no write past 16 bytes.)
TEST(LogFiles, commLog_startOnAFullDisk_keepsTheOldLog_andSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CommLog.txt"));
    // These 20 bytes already exceed the 16-byte limit, so the old log has to be written before the
    // limit is set. The header text alone is 24 bytes, so the new log cannot fit either.
    ASSERT_NO_FATAL_FAILURE(zamtest::writeFile(path, "the last run's log\r\n"));
    zamo::FileCommLog log(path, clockAt(2026, 12, 1, 9, 30), [](const QString&) {});
    QString error;
    bool started = true;
    {
        const zamtest::FullDisk full(16);
        ASSERT_TRUE(full.set());
        started = log.start(QStringLiteral("Zamo Communication Log: "), &error);
    }
    EXPECT_FALSE(started);
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    EXPECT_EQ(contentOf(path), QByteArray("the last run's log\r\n"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // the check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("CommLog.txt")});
}
