/*
 * Writes text logs into the program's folder, with every write going through PrivateFile. The
 * communication log is begun by start, which replaces the file, and then grows by appends; its two
 * line writers build their bytes and share one append that handles failure. The automatic
 * synchronization log has no object and opens its file by stem at each call.
 */
#include "LogFiles.h"

#include "Labels.h"
#include "MessageBoxes.h"
#include "PrivateFile.h"
#include "TextProvider.h"

#include "zamplatform/Clock.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"

#include <QDir>
#include <QStringConverter>

namespace zamo {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QByteArray encoded(const QString& text)
{
    // The system's code page of old is, on this platform, the locale's encoding (UTF-8 in practice).
    return text.toLocal8Bit();
}

} // namespace

FileCommLog::FileCommLog(QString path, std::shared_ptr<zam::Clock> clock, Reporter report)
    : m_path(std::move(path)), m_clock(std::move(clock)), m_report(std::move(report))
{}

QString FileCommLog::defaultPath()
{
    return zam::ProgramFolder::file(QStringLiteral("CommLog.txt"));
}

// Without a clock of its own the log takes the program's shared one.
QString FileCommLog::now() const
{
    return zam::Regional::toText(m_clock ? m_clock->now() : zam::clock()->now());
}

bool FileCommLog::start(const QString& header, QString* error)
{
    zam::ProgramFolder::ensure(zam::ProgramFolder::path());
    // A new log may report a failed write once more, even if the previous one already did.
    m_reported = false;
    // The whole file is written anew: through a temporary renamed over the old one.
    QString reason;
    if (PrivateFile::replaceAtomically(m_path, encoded(header + now() + kLineEnd), &reason)) return true;
    if (error) *error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + reason;
    return false;
}

void FileCommLog::append(const QString& lines)
{
    QString error;
    if (PrivateFile::write(m_path, encoded(lines), PrivateFile::Mode::Append, &error)) return;
    if (m_reported || !m_report) return;
    // Reported once: a log that cannot be written would otherwise stop every step of a
    // transmission with a box.
    m_reported = true;
    m_report(QStringLiteral("Error 75 (Path/File access error: %1) in procedure WriteCommLog of Module GlobalValues")
                 .arg(error));
}

// The flags only add characters around the text: "Done" with a date and both flags gives a
// carriage return, "Done - ", the date and time, a second carriage return and the line end.
void FileCommLog::WriteCommLog(const QString& text, bool noDate, bool leadingCR, bool trailingCR)
{
    QString line;
    if (leadingCR) line += QLatin1Char('\r');
    line += text;
    if (!noDate) line += QStringLiteral(" - ") + now();
    if (trailingCR) line += QLatin1Char('\r');
    line += kLineEnd;
    append(line);
}

// The lines are joined first and written by one append, so a failure loses the whole group and is
// reported at most once.
void FileCommLog::appendLines(const QStringList& lines)
{
    QString all;
    for (const QString& l : lines) all += l + kLineEnd;
    append(all);
}

void WriteAutoSynchLog(MessageBoxes& boxes, const QString& stem, const QString& text)
{
    // The stem becomes part of a file name, so it is checked before anything is written; a refused
    // stem skips the write below and goes straight to the box.
    const bool safeStem = !stem.isEmpty() && !stem.contains(QLatin1Char('/')) && !stem.contains(QLatin1Char('\\')) &&
                          !stem.contains(QLatin1String(".."));
    const QString path = zam::ProgramFolder::file(stem + QStringLiteral("_AutoSynchLog.txt"));
    if (!safeStem ||
        !PrivateFile::write(path, encoded(text + QLatin1Char('\r') + kLineEnd), PrivateFile::Mode::Append)) {
        boxes.msgBox(textOr(boxes.texts(), textNo(2260), QStringLiteral("Error in sub %1"))
                         .arg(QStringLiteral("WriteAutoSynchLog")),
                     MessageBoxes::OkOnly, MessageBoxes::NoIcon, boxes.programTitle());
    }
}

} // namespace zamo
