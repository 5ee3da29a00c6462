#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>

namespace zambench {

// The machine's monotonic clock in nanoseconds: one clock for every process, so a child can stamp a
// moment that its parent compares with the moment it started the child.
inline qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What the child prints as the first line of its output: the stamp, then its own figures.
inline void printStamp(const QByteArray& figures = {})
{
    std::printf("%lld %s\n", static_cast<long long>(monotonicNs()), figures.constData());
    std::fflush(stdout);
}

struct ChildStamp {
    bool ok = false;
    double ms = 0;             // from starting the child to its stamp
    QList<QByteArray> figures; // the rest of the stamp's line
    QString error;
};

// Starts this benchmark program again with the arguments, in a process of its own (nothing it
// needs is in memory yet: as a user's start), and waits for the stamp line the child prints.
inline ChildStamp stampOfFreshProcess(const QStringList& arguments, int timeoutMs = 180000)
{
    ChildStamp result;
    QProcess child;
    const qint64 started = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted(timeoutMs)) {
        result.error = QStringLiteral("the child did not start: ") + child.errorString();
        return result;
    }
    // Until the line is there, the child has ended, or it said nothing for the whole timeout.
    while (!child.canReadLine() && child.state() == QProcess::Running)
        if (!child.waitForReadyRead(timeoutMs)) break;
    if (child.state() == QProcess::Running && !child.canReadLine()) child.kill();
    const QList<QByteArray> fields = child.readLine().trimmed().split(' ');
    child.waitForFinished(timeoutMs);
    bool stamped = false;
    const qint64 stamp = fields.value(0).toLongLong(&stamped);
    if (!stamped || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        result.error = QStringLiteral("the child failed: ") + QString::fromLocal8Bit(child.readAllStandardError());
        return result;
    }
    result.ok = true;
    result.ms = static_cast<double>(stamp - started) / 1e6;
    result.figures = fields.mid(1);
    return result;
}

} // namespace zambench
