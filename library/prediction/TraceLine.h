#pragma once

// The lines of the verification's event trace ("Analysis.DAT"), one an event start or end:
//
//     [Adding Event] @ (<minute>) <EventID>, StationID = <id> : q = <flow> : Ctlr Desc = <controller>
//
// ("[Expiring Event] ..." when the event ends). A maximal day writes some 38 million of them, so a
// line is put together in place in a large buffer from texts made once (a minute's start of line, a
// controller's end of line) and numbers written straight into it.

#include "TraceWriter.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace zam {

class cController;

namespace verify {

// The event trace is written in pieces of this many bytes.
inline constexpr qsizetype kAnalysisChunk = 1 << 20;
// Lines are handed to the writer for it to make their text while fewer pieces than this wait for
// it; beyond, the run's thread makes the text itself.
inline constexpr size_t kLinesBacklog = 8;

// A text put into a great many trace lines (a minute's start of line, a controller's end of line),
// kept with zeros behind it: a short one is copied in one move of a fixed size, which the compiler
// makes a few register moves, instead of a call to copy its exact length. The room behind the line
// being written is enough for such a move (see putTraceLine).
struct TraceText {
    static constexpr qsizetype kMove = 64;
    QByteArray padded; // the text, then kMove zeros
    qsizetype size = 0;

    TraceText() = default;
    explicit TraceText(const QByteArray& text) : padded(text + QByteArray(kMove, '\0')), size(text.size()) {}
    bool isNull() const { return padded.isNull(); }
    char* putAt(char* to) const
    {
        if (size <= kMove)
            std::memcpy(to, padded.constData(), kMove);
        else
            std::memcpy(to, padded.constData(), static_cast<size_t>(size));
        return to + size;
    }
};

// The start of a trace line of the minute whose date-and-time text is given, for an event starting
// ("Adding") and for one ending ("Expiring").
struct TraceMinute {
    TraceText adding;
    TraceText expiring;
    explicit TraceMinute(const QByteArray& minuteText = {})
        : adding("[Adding Event] @ (" + minuteText + ") "), expiring("[Expiring Event] @ (" + minuteText + ") ")
    {}
};

// A controller's end of a trace line.
TraceText traceLineEnd(const cController& controller);

// The most characters a number of a line takes: a 32-bit integer's eleven, a large flow's twelve.
inline constexpr size_t kLongestNumber = 16;

// Writes a number's decimal text at `to` (room for kLongestNumber characters) and returns its end.
inline char* putInteger(char* to, qint32 v)
{
    return std::to_chars(to, to + kLongestNumber, v).ptr;
}

// Writes a flow's text at `to` and returns its end: below a million (either way) its decimal
// digits; from there on the flow as a floating-point number of six significant digits in the
// shortest form, an exact half rounded away from zero ("1e+06", "-1.99999e+06" for -1,999,985),
// as the trace has always written a flow that large (the standard library's rounding would give
// "-1.99998e+06" there).
inline char* putFlow(char* to, qint32 flow)
{
    if (std::abs(static_cast<qint64>(flow)) < 1000000) return putInteger(to, flow);
    const QString text = QLocale::c().toString(static_cast<double>(flow), 'g', 6);
    for (const QChar c : text) *to++ = static_cast<char>(c.unicode());
    return to;
}

// The characters putInteger and putFlow write.
inline qsizetype integerLength(qint32 v)
{
    char digits[kLongestNumber];
    return putInteger(digits, v) - digits;
}
inline qsizetype flowLength(qint32 flow)
{
    char digits[kLongestNumber];
    return putFlow(digits, flow) - digits;
}

// The texts of a trace line between its numbers (putTraceLine writes them, traceLineLength counts them).
inline constexpr std::string_view kStationLabel = ", StationID = ";
inline constexpr std::string_view kFlowLabel = " : q = ";

// Puts one line of the event trace after the first `used` bytes of out and returns the bytes then
// in use. The line is put together in place: the buffer is sized to its room once (it is written
// out in large pieces) and only the count of bytes in use moves; the numbers are written without
// making texts of their own. Event has EventID, StationID and Flow.
template <class Event>
qsizetype putTraceLine(QByteArray& out, qsizetype used, const TraceMinute& minute, const TraceText& lineEnd,
                       const Event& e, bool adding)
{
    const TraceText& start = adding ? minute.adding : minute.expiring;
    // Three numbers, the texts between them, and the room of a fixed-size move behind the last text.
    const qsizetype longest = start.size + lineEnd.size + 128 + TraceText::kMove;
    if (out.size() < used + longest) {
        out.truncate(used);
        out.reserve(std::max<qsizetype>(2 * kAnalysisChunk, 2 * (used + longest)));
        out.resize(out.capacity());
    }
    char* const begin = out.data() + used;
    char* p = start.putAt(begin);
    p = putInteger(p, e.EventID);
    std::memcpy(p, kStationLabel.data(), kStationLabel.size());
    p = putInteger(p + kStationLabel.size(), e.StationID);
    std::memcpy(p, kFlowLabel.data(), kFlowLabel.size());
    p = putFlow(p + kFlowLabel.size(), e.Flow);
    p = lineEnd.putAt(p);
    return used + (p - begin);
}

// The bytes of the trace line putTraceLine puts.
template <class Event>
qsizetype traceLineLength(const TraceMinute& minute, const TraceText& lineEnd, const Event& e, bool adding)
{
    return (adding ? minute.adding.size : minute.expiring.size) + integerLength(e.EventID) +
           static_cast<qsizetype>(kStationLabel.size()) + integerLength(e.StationID) +
           static_cast<qsizetype>(kFlowLabel.size()) + flowLength(e.Flow) + lineEnd.size;
}

// Trace lines of a replay on one thread as it hands them over: the numbers of each line, the
// starts of its minutes and its controllers' ends of line; the writer's thread makes their text.
class ReplayTraceLines final : public TraceLines {
public:
    struct Line {
        qint32 EventID;
        qint32 StationID;
        qint32 Flow;
        quint32 endAndKind; // index into ends, times two; plus one for an event starting
        quint32 minute;     // index into minutes
    };
    std::vector<Line> lines;
    std::vector<TraceMinute> minutes;
    std::shared_ptr<const std::vector<TraceText>> ends;

    qsizetype putText(QByteArray& text, qsizetype used) const override
    {
        for (const Line& l : lines)
            used = putTraceLine(text, used, minutes[l.minute], (*ends)[l.endAndKind >> 1], l, (l.endAndKind & 1) != 0);
        return used;
    }
    void clear() override
    {
        lines.clear();
        minutes.clear();
        ends.reset();
    }
    size_t bytes() const override { return lines.capacity() * sizeof(Line) + minutes.capacity() * sizeof(TraceMinute); }
};

} // namespace verify
} // namespace zam
