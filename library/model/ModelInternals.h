#pragma once

#include "zamcore/HistoricalEvent.h"
#include "zamcore/KeyedCollection.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStartTime.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <memory>
#include <optional>

namespace zam {

// The library's own way into members of published classes that the program must not call: the
// prediction and persistence layers and the library's tests reach them here. It is not among the
// public headers, so the program cannot file an item under a key of its choosing, move a predicted
// event or set a predicted start.
class ModelInternals {
public:
    // Files an item under a key; a key already filed raises the duplicate-key error (457).
    template <class T>
    static void addWithKey(KeyedCollection<T>& collection, const QString& key, std::shared_ptr<T> item)
    {
        collection.addWithKey(key, std::move(item));
    }
    // The same under the key of a three-letter tag and a number ("RUN" & 12), without its text.
    template <class T>
    static void addWithKey(KeyedCollection<T>& collection, const char (&tag)[4], qint64 number, std::shared_ptr<T> item)
    {
        collection.addWithKey(tag, number, std::move(item));
    }

    // Files one loaded history row under "EVE" & HistID (457 for a HistID already held).
    static void addLoaded(HistoricalEvents& events, HistoricalEvents::Ptr event) { events.addLoaded(std::move(event)); }

    static void setRunPlacement(cEvent& event, DateTime waterDay, qint32 plannedStartSeconds, qint32 runOffsetSeconds)
    {
        event.setRunPlacement(waterDay, plannedStartSeconds, runOffsetSeconds);
    }

    static void setPredictedStart(cStartTime& startTime, const QString& text) { startTime.SetPredictedStart(text); }
    static void setPredictedStart(cStartTime& startTime, const QString& text, qint32 seconds, DateTime runDate)
    {
        startTime.SetPredictedStart(text, seconds, runDate);
    }

    static void applyPredictedStartTimes(cProgram& program) { program.ApplyPredictedStartTimes(); }
    static void applyPredictedStart(cProgram& program, const cStartTime& startTime, DateTime waterDay)
    {
        program.applyPredictedStart(startTime, waterDay);
    }

    // The four rules behind cProgram::NextWaterDate, and the odd/even search nothing else calls.
    static std::optional<DateTime> nextWeekdayWaterDate(const cProgram& p, DateTime from) { return p.NextWeekdayWaterDate(from); }
    static std::optional<DateTime> nextOddWaterDate(const cProgram& p, DateTime from) { return p.NextOddWaterDate(from); }
    static std::optional<DateTime> nextEvenWaterDate(const cProgram& p, DateTime from) { return p.NextEvenWaterDate(from); }
    static std::optional<DateTime> nextIntervalWaterDate(const cProgram& p, DateTime from) { return p.NextIntervalWaterDate(from); }
    static QString nextOddEvenWaterDate(const cProgram& p, DateTime from = DateTime::noDate())
    {
        return p.NextOddEvenWaterDate(from);
    }
};

} // namespace zam
