#pragma once

#include "zamcore/HistoricalEvent.h"
#include "zamcore/KeyedCollection.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/Numeric.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

    // Predicted events in their compact form, for the library's passes over many of them; none of
    // these makes a cEvent.
    using EventRecord = Events::Record;
    // Files a record as Events::Add files an event (a taken ID is drawn afresh; 457 when none is free).
    static void fileEvent(Events& events, const EventRecord& record) { events.file(record, nullptr); }
    // The ID the prediction asks for a new event: from 1 to 500001 by a draw of the generator.
    static qint32 predictedEventID(double draw) { return static_cast<qint32>(roundHalfEven(draw * 500000.0)) + 1; }
    // Where the generator (LcgRandom's state) stands after the prediction files `count` events into
    // events, from `state`; see Events::previewFiling.
    static std::uint32_t previewPredictionDraws(const Events& events, qint64 count, std::uint32_t state,
                                                std::vector<qint32>& scratch)
    {
        return events.previewFiling(count, state, &predictedEventID, scratch);
    }
    // Brings into the cache the mark that filing an event under id into events would test.
    static void fetchMarkOf(const Events& events, qint32 id) { events.fetchMarkOf(id); }
    // Empties events and gives up the room its records took, which emptying keeps for the next
    // filing: once a prediction is over, what it filed goes back to the allocator, and a large
    // block carved for it (bulk::allocate) back to the system once nothing else holds it.
    static void releaseEvents(Events& events) { takeEvents(events); }
    // What releaseEvents lets go of, moved into a collection of its own for the caller to let go of
    // where it likes (a whole network's day takes a while to free); events is left as
    // releaseEvents leaves it, its next ID and cursor kept.
    static std::unique_ptr<Events> takeEvents(Events& events)
    {
        events.endFiling();
        auto taken = std::make_unique<Events>();
        taken->m_records.swap(events.m_records);
        taken->m_d.swap(events.m_d);
        return taken;
    }
    // Takes events back to their first `count` (what a prediction filed after them goes).
    static void truncateEvents(Events& events, qsizetype count)
    {
        events.truncate(static_cast<size_t>(std::max<qsizetype>(count, 0)));
    }
    // Readies events for that many records filed next (Events::prepareToFile).
    static void prepareToFile(Events& events, qsizetype more)
    {
        events.prepareToFile(static_cast<size_t>(std::max<qsizetype>(more, 0)));
    }
    // While it lasts, events is readied for that many records filed next and files them as a batch
    // (Events::beginFiling): the IDs drawn are the same, no index is made for them.
    class FilingBatch {
    public:
        FilingBatch(Events& events, qsizetype more) : m_events(events)
        {
            events.beginFiling(static_cast<size_t>(std::max<qsizetype>(more, 0)));
        }
        ~FilingBatch() { m_events.endFiling(); }
        FilingBatch(const FilingBatch&) = delete;
        FilingBatch& operator=(const FilingBatch&) = delete;

    private:
        Events& m_events;
    };
    // Each event in position order; what f changes of it (start time, placement) is kept. With a
    // skip, each run of events whose EventBlock it answers true for is passed over (see Events).
    using EventBlock = Events::Block;
    template <class F>
    static void updateEvents(Events& events, F&& f)
    {
        events.update([](const EventBlock&) { return false; }, std::forward<F>(f));
    }
    template <class Skip, class F>
    static void updateEvents(Events& events, Skip&& skip, F&& f)
    {
        events.update(std::forward<Skip>(skip), std::forward<F>(f));
    }
    template <class F>
    static void readEvents(const Events& events, F&& f)
    {
        events.read([](const EventBlock&) { return false; }, std::forward<F>(f), [](size_t) {});
    }
    template <class Skip, class F, class Skipped>
    static void readEvents(const Events& events, Skip&& skip, F&& f, Skipped&& skipped)
    {
        events.read(std::forward<Skip>(skip), std::forward<F>(f), std::forward<Skipped>(skipped));
    }
    // Whether any event answers true to found (Events::any).
    template <class Skip, class Found>
    static bool anyEvent(const Events& events, Skip&& skip, Found&& found)
    {
        return events.any(std::forward<Skip>(skip), std::forward<Found>(found));
    }
    static bool eventFlowsWithin(const Events& events, qint32 bound) { return events.flowsWithin(bound); }
    // How many events a collection keeps whole, out of line (each some 70 bytes beside its record).
    static size_t eventsKeptOutOfLine(const Events& events) { return events.keptOutOfLine(); }
    static void placeEvent(EventRecord& r, DateTime waterDay, qint32 plannedStartSeconds, qint32 runOffsetSeconds)
    {
        r.waterDay = static_cast<qint32>(waterDay.dayNumber());
        r.plannedStart = plannedStartSeconds;
        r.runOffset = runOffsetSeconds;
    }
    static DateTime waterDayOf(const EventRecord& r) { return DateTime::fromDayAndSeconds(r.waterDay, 0); }

    // An opening's rows take the texts they share with other rows (SharedText) as they are.
    static void shareStationName(cStation& station, const SharedText& name) { station.m_StationName = name; }
    // A start time's text as the rows are read (the time in it is read when the slot is filed).
    static void shareStartTime(cStartTime& startTime, const SharedText& text) { startTime.m_StartTime = text; }
    // The time a slot is filed with and its text in the opening's format.
    static void shareStartTime(cStartTime& startTime, SlotTime time, const SharedText& text)
    {
        startTime.m_time = time;
        startTime.m_StartTime = text;
    }

    static void setPredictedStart(cStartTime& startTime, const QString& text) { startTime.SetPredictedStart(text); }
    static void setPredictedStart(cStartTime& startTime, qint32 seconds, DateTime runDate)
    {
        startTime.SetPredictedStart(seconds, runDate);
    }
    // What the prediction set on a slot, for putting it back as it was (none: nothing predicted).
    using PredictedStart = std::optional<cStartTime::Predicted>;
    static PredictedStart predictedStart(const cStartTime& startTime)
    {
        return startTime.m_Predicted ? PredictedStart(*startTime.m_Predicted) : std::nullopt;
    }
    static void restorePredictedStart(cStartTime& startTime, const PredictedStart& kept)
    {
        if (predictedStart(startTime) == kept) return;
        if (kept)
            startTime.predicted() = *kept;
        else
            startTime.m_Predicted.reset();
    }

    // Gives the slot its record of what the prediction sets where it has none yet; an empty record
    // reads as nothing predicted (see makePredictedStartRecords).
    static void makePredictedStartRecord(cStartTime& startTime) { startTime.predicted(); }
    // Where the slot's record lies; null while it has none.
    static const void* predictedStartRecord(const cStartTime& startTime) { return startTime.m_Predicted.get(); }

    static void applyPredictedStartTimes(cProgram& program) { program.ApplyPredictedStartTimes(); }
    static void applyPredictedStart(cProgram& program, const cStartTime& startTime, DateTime waterDay)
    {
        program.applyPredictedStart(startTime, waterDay);
    }

    // The four rules behind cProgram::NextWaterDate, and the odd/even search nothing else calls.
    static std::optional<DateTime> nextWeekdayWaterDate(const cProgram& p, DateTime from)
    {
        return p.NextWeekdayWaterDate(from);
    }
    static std::optional<DateTime> nextOddWaterDate(const cProgram& p, DateTime from)
    {
        return p.NextOddWaterDate(from);
    }
    static std::optional<DateTime> nextEvenWaterDate(const cProgram& p, DateTime from)
    {
        return p.NextEvenWaterDate(from);
    }
    static std::optional<DateTime> nextIntervalWaterDate(const cProgram& p, DateTime from)
    {
        return p.NextIntervalWaterDate(from);
    }
    static QString nextOddEvenWaterDate(const cProgram& p, DateTime from = DateTime::noDate())
    {
        return p.NextOddEvenWaterDate(from);
    }
};

} // namespace zam
