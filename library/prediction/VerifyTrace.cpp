// The verification engine's log files in the program folder: "Benchmark.DBG", the time of each
// step, and "Analysis.DAT", the event trace, written by a writer of its own beside the run and cut
// at its limit; a run split among threads has its trace written from the groups' arrays.
#include "zamcore/cVerFunctions.h"

#include "RunSplit.h"
#include "TraceLine.h"
#include "TraceWriter.h"
#include "VerifyRun.h"
#include "zamcore/cController.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zam {

using verify::kAnalysisChunk;
using verify::putTraceLine;
using verify::ReplayTraceLines;
using verify::traceLineLength;
using verify::TraceMinute;
using verify::TraceText;

verify::TraceText verify::traceLineEnd(const cController& controller)
{
    return TraceText(" : Ctlr Desc = " + controller.ControllerName().toUtf8() + '\n');
}

void cVerFunctions::waitForTrace()
{
    FlushAnalysisLog(true);
}

void cVerFunctions::TraceGroups(Run& run, bool handOver)
{
    // One thread writes an event's line as it starts ("Adding") and as it ends ("Expiring"),
    // minute by minute and within a minute in the order of the events' positions (controller,
    // program, event); whatever still runs at the window's end is ended there in the same order.
    // The lines depend only on the groups' arrays, so pieces of consecutive minutes are written
    // at once on several threads and handed to the trace in order; the trace stops at its limit
    // as it does when one thread writes it.
    const size_t n = run.groups.size();
    std::vector<qint64> pieceStart{0};
    std::vector<qint64> pieceLines; // counted as each piece is handed over
    qint64 lines = 0;
    for (qint64 minute = 0; minute < run.minutes; ++minute) {
        for (const auto& group : run.groups)
            lines +=
                group->changeStart[static_cast<size_t>(minute) + 1] - group->changeStart[static_cast<size_t>(minute)];
        if (lines >= m_traceLinesPerPiece) {
            pieceStart.push_back(minute + 1);
            pieceLines.push_back(lines);
            lines = 0;
        }
    }
    // The window's end is a minute of its own: its lines are the events still running.
    if (pieceStart.back() != run.minutes) {
        pieceStart.push_back(run.minutes);
        pieceLines.push_back(lines);
    }
    pieceStart.push_back(run.minutes + 1);
    lines = 0;
    for (const auto& group : run.groups) lines += static_cast<qint64>(group->runningAtEnd.size());
    pieceLines.push_back(lines);

    const size_t pieces = pieceStart.size() - 1;
    const size_t workers = std::max<size_t>(1, std::min<size_t>(pieces, n));
    // The pieces' buffers are the engine's: the next run fills them again rather than fresh memory.
    if (m_tracePieces.size() < workers) m_tracePieces.resize(workers);
    std::vector<qsizetype> used(workers, 0);
    for (size_t first = 0; first < pieces && !m_analysisCut; first += workers) {
        const size_t count = std::min(workers, pieces - first);
        runSplit(count, [&](size_t k) {
            used[k] = TracePiece(run, pieceStart[first + k], pieceStart[first + k + 1], m_tracePieces[k]);
        });
        for (size_t k = 0; k < count && !m_analysisCut; ++k) {
            AppendAnalysisLog(m_tracePieces[k], used[k], handOver);
            if (!m_analysisCut) run.traceCount.add(pieceLines[first + k]);
        }
    }
    if (m_analysisCut) run.traceCount.cut();
}

// The merge of TracePiece: a group's changes of a minute are in position order already and no two
// groups share a controller, so the groups' changes are merged by their controllers' slots.
struct cVerFunctions::TraceMerge {
    struct Head {
        const qint32* at = nullptr;
        const qint32* end = nullptr;
    };
    static constexpr qint32 kNone = std::numeric_limits<qint32>::max(); // a group with nothing more this minute

    const Run& run;
    std::vector<Head> heads;
    std::vector<qint32> headSlot; // each group's next controller slot, read once per line

    explicit TraceMerge(const Run& r) : run(r), heads(r.groups.size()), headSlot(r.groups.size(), kNone) {}

    qint32 slotOf(size_t g, qint32 position) const
    {
        const Run& group = *run.groups[g];
        return group.globalSlot[static_cast<size_t>(group.events[static_cast<size_t>(position)].Controller)];
    }

    // Sets each group's head on its changes of the minute (at the window's end, the events still
    // running); false when no group has any.
    bool startMinute(qint64 minute, bool windowEnd)
    {
        bool changes = false;
        for (size_t g = 0; g < heads.size(); ++g) {
            const Run& group = *run.groups[g];
            if (windowEnd) {
                const qint32* at = group.runningAtEnd.data();
                heads[g] = Head{at, at + group.runningAtEnd.size()};
            } else {
                const qint32* at = group.changeAt.data();
                heads[g] = Head{at + group.changeStart[static_cast<size_t>(minute)],
                                at + group.changeStart[static_cast<size_t>(minute) + 1]};
            }
            changes = changes || heads[g].at != heads[g].end;
        }
        return changes;
    }

    // The group with the lowest next slot (heads.size() when none has more), and the lowest slot
    // of the others.
    size_t nextGroup(qint32& bestSlot, qint32& nextSlot) const
    {
        size_t best = heads.size();
        bestSlot = kNone;
        nextSlot = kNone;
        for (size_t g = 0; g < heads.size(); ++g) {
            const qint32 slot = headSlot[g];
            if (slot < bestSlot) {
                nextSlot = bestSlot;
                bestSlot = slot;
                best = g;
            } else if (slot < nextSlot) {
                nextSlot = slot;
            }
        }
        return best;
    }

    // Puts the lines of the minute set by startMinute after the first `used` bytes of out.
    qsizetype putMinute(QByteArray& out, qsizetype used, const TraceMinute& minuteStart, bool windowEnd)
    {
        for (size_t g = 0; g < heads.size(); ++g)
            headSlot[g] = heads[g].at == heads[g].end ? kNone : slotOf(g, *heads[g].at);
        for (;;) {
            qint32 bestSlot = kNone, nextSlot = kNone;
            const size_t best = nextGroup(bestSlot, nextSlot);
            if (best == heads.size()) break;
            // That group's changes come next, up to the first controller of another group.
            const Run& group = *run.groups[best];
            Head& h = heads[best];
            qint32 slot = bestSlot;
            while (slot < nextSlot) {
                // The events of a minute lie scattered over the group's records: each is fetched
                // some lines ahead.
                constexpr qint64 kRecordAhead = 16;
                if (h.end - h.at > kRecordAhead)
                    __builtin_prefetch(&group.events[static_cast<size_t>(h.at[kRecordAhead])]);
                const size_t position = static_cast<size_t>(*h.at);
                const SimulatedEvent& e = group.events[position];
                const bool adding = !windowEnd && !group.endChange[static_cast<size_t>(h.at - group.changeAt.data())];
                const TraceText& lineEnd = group.controllerSlots[static_cast<size_t>(e.Controller)].traceEnd;
                used = putTraceLine(out, used, minuteStart, lineEnd, e, adding);
                ++h.at;
                slot = h.at == h.end ? kNone : slotOf(best, *h.at);
            }
            headSlot[best] = slot;
        }
        return used;
    }
};

qsizetype cVerFunctions::TracePiece(const Run& run, qint64 firstMinute, qint64 endMinute, QByteArray& out)
{
    TraceMerge merge(run);
    qsizetype used = 0;
    for (qint64 minute = firstMinute; minute < endMinute; ++minute) {
        const bool windowEnd = minute == run.minutes;
        if (!merge.startMinute(minute, windowEnd)) continue;
        const TraceMinute minuteStart(
            Regional::toText(DateTime::fromLinearSeconds(run.startSecond + minute * 60)).toUtf8());
        used = merge.putMinute(out, used, minuteStart, windowEnd);
    }
    return used;
}

namespace {

// An old trace at least this large is put aside rather than emptied in place: giving back the
// pages of a gigabyte takes the better part of a second, which the run is not kept waiting for.
constexpr off_t kPutAsideFrom = 1 << 20;

// Opens a trace file of the program folder afresh: never through a link planted at its name (its
// target would be emptied) and never waiting on a named pipe; anything there but a plain file is
// left alone, and the trace is then not written, as when the folder cannot be written.
//
// With oldFile, a large old trace is not emptied but unnamed, and a new file made in its place
// with its permissions: the old file's storage is given back when its last handle closes, and
// that handle is left in oldFile for the caller to close off the run's thread. It is also left
// there when the open fails after the old file lost its name.
bool openTrace(QFile& file, const QString& path, int* oldFile = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // A file of several names is emptied in place, as its other names see it emptied; and only the
    // file just opened loses its name (not one put in its place meanwhile).
    struct stat named {};
    if (oldFile && st.st_size >= kPutAsideFrom && st.st_nlink == 1 && ::lstat(name.constData(), &named) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino && ::unlink(name.constData()) == 0) {
        *oldFile = fd;
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        // Should the old permissions not take, the new file keeps the narrower ones it was made with.
        if (::fstat(fd, &named) == 0 && (named.st_mode & 07777) != (st.st_mode & 07777))
            static_cast<void>(::fchmod(fd, st.st_mode & 07777));
    }
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

} // namespace

void cVerFunctions::WriteBenchmarkLog(const QString& line)
{
    if (!m_benchmarkTried) {
        m_benchmarkTried = true;
        openTrace(m_benchmarkLog, ProgramFolder::file(QStringLiteral("Benchmark.DBG")));
    }
    if (!m_benchmarkLog.isOpen()) return;
    m_benchmarkLog.write((line + QLatin1Char('\n')).toUtf8());
    m_benchmarkLog.flush();
}

QFile* cVerFunctions::analysisLog()
{
    // Once open, the file is the writer's: whether it is open is kept here rather than asked of it.
    if (!m_analysisTried) {
        m_analysisTried = true;
        int oldFile = -1;
        m_analysisOpen = openTrace(m_analysisLog, ProgramFolder::file(QStringLiteral("Analysis.DAT")), &oldFile);
        if (oldFile >= 0) analysisWriter().closeAside(oldFile);
    }
    return m_analysisOpen ? &m_analysisLog : nullptr;
}

TraceWriter& cVerFunctions::analysisWriter()
{
    if (!m_analysisWriter) m_analysisWriter = std::make_unique<TraceWriter>(m_analysisLog);
    return *m_analysisWriter;
}

void cVerFunctions::WriteAnalysisLog(Run& run, ControllerSlot& slot, const SimulatedEvent& e, bool adding,
                                     qint64 minute, DateTime t)
{
    if (m_analysisCut || (!m_analysisOpen && (m_analysisTried || !analysisLog()))) return;
    if (m_analysisUsed > 0) FlushAnalysisLog(false); // text written before goes first
    if (!run.traceEnds) {
        auto ends = std::make_shared<std::vector<TraceText>>();
        ends->reserve(run.controllerSlots.size());
        for (const auto& s : run.controllerSlots) ends->push_back(verify::traceLineEnd(*s.controller));
        run.traceEnds = std::move(ends);
    }
    // Lines handed over come back from the writer (emptied) as lines of this kind; a piece holds
    // the lines of one run.
    if (m_analysisLineBytes > 0 && static_cast<ReplayTraceLines&>(*m_analysisLines).ends != run.traceEnds)
        FlushAnalysisLog(false);
    if (!m_analysisLines) m_analysisLines = std::make_unique<ReplayTraceLines>();
    auto& pending = static_cast<ReplayTraceLines&>(*m_analysisLines);
    if (pending.ends != run.traceEnds) {
        pending.clear();
        pending.ends = run.traceEnds;
    }
    if (run.tracedMinute != minute) {
        run.tracedMinute = minute;
        run.tracedMinuteStart = TraceMinute(Regional::toText(t).toUtf8());
        pending.minutes.push_back(run.tracedMinuteStart);
    } else if (pending.minutes.empty()) {
        pending.minutes.push_back(run.tracedMinuteStart);
    }
    const size_t slotIndex = static_cast<size_t>(&slot - run.controllerSlots.data());
    const qsizetype length = traceLineLength(pending.minutes.back(), (*run.traceEnds)[slotIndex], e, adding);
    if (m_analysisWritten + m_analysisLineBytes + length > m_analysisLimit) {
        // This line would pass the limit: the trace ends with the lines before it and a line that
        // says where and why it stops.
        CutAnalysisLog(0);
        return;
    }
    pending.lines.push_back(ReplayTraceLines::Line{e.EventID, e.StationID, e.Flow,
                                                   static_cast<quint32>(slotIndex * 2 + (adding ? 1 : 0)),
                                                   static_cast<quint32>(pending.minutes.size() - 1)});
    m_analysisLineBytes += length;
    if (m_analysisLineBytes >= m_tracePieceBytes) FlushAnalysisLog(false);
}

void cVerFunctions::CutAnalysisLog(qsizetype kept)
{
    if (m_analysisLineBytes > 0) FlushAnalysisLog(false); // the lines before go first
    QByteArray& out = m_analysisBuffer;
    out.truncate(kept);
    out += "[Trace cut] The event trace stops here: it reached its limit of ";
    out += QByteArray::number(m_analysisLimit);
    out += " bytes. The verification went on; its results are complete.\n";
    m_analysisUsed = out.size();
    FlushAnalysisLog(false);
    m_analysisCut = true;
}

void cVerFunctions::AppendAnalysisLog(QByteArray& text, qsizetype size, bool handOver)
{
    if (size == 0 || m_analysisCut || (!m_analysisOpen && (m_analysisTried || !analysisLog()))) return;
    if (m_analysisLineBytes > 0) FlushAnalysisLog(false); // the lines before go first
    const qint64 room = m_analysisLimit - m_analysisWritten - m_analysisUsed;
    // A piece handed over goes to the writer as it is, after the text before it, when it is of a
    // good size and fits; its buffer is replaced by one the writer has written (or an empty one).
    if (handOver && size <= room && size >= kAnalysisChunk / 2) {
        FlushAnalysisLog(false);
        text.truncate(size);
        m_analysisWritten += size;
        analysisWriter().post(text);
        return;
    }
    // Smaller pieces are copied into the trace's own buffers, which its writer hands back for reuse:
    // copying costs less than touching fresh memory for every piece.
    qsizetype take = size;
    const bool cut = size > room;
    if (cut) {
        // The trace keeps the whole lines that fit, then says where and why it stops.
        take = 0;
        for (qsizetype i = static_cast<qsizetype>(std::max<qint64>(room, 0)) - 1; i >= 0; --i) {
            if (text.at(i) == '\n') {
                take = i + 1;
                break;
            }
        }
    }
    for (qsizetype from = 0; from < take;) {
        const qsizetype step = std::min(take - from, kAnalysisChunk);
        QByteArray& out = m_analysisBuffer;
        if (out.size() < m_analysisUsed + step) {
            out.truncate(m_analysisUsed);
            out.reserve(std::max<qsizetype>(2 * kAnalysisChunk, m_analysisUsed + step));
            out.resize(out.capacity());
        }
        std::memcpy(out.data() + m_analysisUsed, text.constData() + from, static_cast<size_t>(step));
        m_analysisUsed += step;
        from += step;
        if (m_analysisUsed >= kAnalysisChunk) FlushAnalysisLog(false);
    }
    if (cut) CutAnalysisLog(m_analysisUsed);
}

void cVerFunctions::FlushAnalysisLog(bool finish)
{
    // At most one of lines and text waits (each is handed over before the other is added to).
    if (m_analysisLineBytes > 0) {
        if (m_analysisOpen) {
            m_analysisWritten += m_analysisLineBytes;
            if (analysisWriter().backlog() < m_traceLinesBacklog) {
                m_analysisWriter->post(m_analysisLines);
            } else {
                // The writer falls behind (a long replay on one thread outruns the system taking
                // in the file): the run's thread makes this piece's text rather than wait.
                m_analysisBuffer.truncate(m_analysisLines->putText(m_analysisBuffer, 0));
                m_analysisLines->clear();
                m_analysisWriter->post(m_analysisBuffer);
            }
        } else {
            m_analysisLines->clear();
        }
        m_analysisLineBytes = 0;
    }
    if (m_analysisUsed > 0) {
        m_analysisBuffer.truncate(m_analysisUsed);
        m_analysisUsed = 0;
        if (m_analysisOpen) {
            m_analysisWritten += m_analysisBuffer.size();
            analysisWriter().post(m_analysisBuffer);
        } else {
            m_analysisBuffer.truncate(0);
        }
    }
    if (finish && m_analysisWriter) m_analysisWriter->wait();
}

} // namespace zam
