// A program's run worked out for many drawn programs against a plain reference of the cycling
// rule: every cycle of every station made as a record with its sequence, the records sorted by
// sequence, each starting when the one before it ends or when its station has soaked. The total
// and the placed events (station, start, duration) must be the reference's for stations that cycle
// and stations that do not, soaks, valve delays, zero-minute run times, stations with a negative
// cycle time, two run times on one station and runs near the 32-bit limit.
#include "ProgramFixture.h"

#include "zamplatform/Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

using namespace zam;

namespace {

const DateTime kToday = DateTime::fromParts(2024, 6, 3, 9, 0);
const DateTime kDay = DateTime::fromParts(2024, 6, 5);
constexpr qint32 kBuild = rtBuildEvents;

struct Placed {
    qint32 stationLocalID;
    DateTime start;
    qint32 duration;
    bool operator==(const Placed&) const = default;
    bool operator<(const Placed& o) const
    {
        return std::tie(start, stationLocalID, duration) < std::tie(o.start, o.stationLocalID, o.duration);
    }
};

struct Outcome {
    qint32 total = 0;
    std::vector<Placed> events; // sorted
};

// The reference: one record per cycle, sorted by sequence. Answers 0 and no events where any value
// leaves 32 bits, a station has two run times or a sequence is taken twice.
Outcome reference(cProgram& program, const Stations& stations, qint32 stationDelay, const QString& start)
{
    struct Slot {
        qint32 local, run, cycle, soak, stationID;
    };
    std::vector<Slot> runSlots;
    for (const auto& rt : *program.RunTimes()) {
        if (rt->RunTime() <= 0) continue;
        std::shared_ptr<cStation> station;
        for (const auto& s : stations)
            if (s->LocalID() == rt->LocalID()) {
                station = s;
                break;
            }
        if (!station) return {};
        const qint64 run = qint64(rt->RunTime()) * 60;
        if (run > std::numeric_limits<qint32>::max()) return {};
        runSlots.push_back(
            {rt->LocalID(), qint32(run), station->CycleTime() * 60, station->SoakTime() * 60, station->StationID()});
    }
    struct Rec {
        qint64 sequence;
        size_t slot;
        qint64 duration;
        qint64 soak;
        qint64 previous; // index of the same slot's cycle before, or -1
        qint64 start = 0;
    };
    std::vector<Rec> recs;
    std::vector<qint32> seenStations;
    const qint64 all = program.RunTimes()->count();
    qint64 last = 0;
    const auto fits = [](qint64 v) {
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    };
    for (size_t k = 0; k < runSlots.size(); ++k) {
        const Slot& s = runSlots[k];
        if (s.run <= 0 || s.cycle < 0) continue;
        if (std::find(seenStations.begin(), seenStations.end(), s.stationID) != seenStations.end()) return {};
        seenStations.push_back(s.stationID);
        if (s.cycle == 0) {
            recs.push_back({last + 1, k, qint64(s.run) + stationDelay, s.soak, -1});
            last += 1;
            if (!fits(recs.back().duration) || !fits(last)) return {};
            continue;
        }
        const qint64 n = s.run < s.cycle ? 1 : (qint64(s.run) + s.cycle - 1) / s.cycle;
        qint64 previous = -1;
        for (qint64 p = 1; p <= n; ++p) {
            const qint64 d = n == 1 ? s.run : (p == n ? s.run - (n - 1) * s.cycle : s.cycle);
            const qint64 sequence = qint64(k + 1) + (p - 1) * all;
            recs.push_back({sequence, k, d + stationDelay, s.soak, previous});
            if (!fits(recs.back().duration) || !fits(sequence)) return {};
            previous = qint64(recs.size()) - 1;
            last = sequence;
        }
    }
    if (recs.empty()) return {};
    std::vector<size_t> order(recs.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return recs[a].sequence < recs[b].sequence; });
    for (size_t k = 1; k < order.size(); ++k)
        if (recs[order[k]].sequence == recs[order[k - 1]].sequence) return {};
    qint64 t = 0;
    for (const size_t idx : order) {
        Rec& r = recs[idx];
        qint64 begin = t;
        if (r.previous >= 0) {
            const Rec& p = recs[size_t(r.previous)];
            begin = std::max(begin, p.start + p.duration + p.soak);
        }
        r.start = begin;
        t = begin + r.duration;
    }
    const qint64 total = t + recs[order.back()].soak;
    if (!fits(total)) return {};
    Outcome out;
    out.total = qint32(total);
    const qint64 startSeconds = Regional::parse(start).secondsOfDay();
    for (const size_t idx : order) {
        if (!fits(recs[idx].start)) return {};
        out.events.push_back({runSlots[recs[idx].slot].local, kDay.addSeconds(startSeconds + recs[idx].start),
                              qint32(recs[idx].duration)});
    }
    std::sort(out.events.begin(), out.events.end());
    return out;
}

Outcome actual(cProgram& program, const std::shared_ptr<Stations>& stations, qint32 stationDelay)
{
    Outcome out;
    out.total = program.ReturnTotalRunTime(stations, 2, stationDelay);
    const qint32 built = program.ReturnTotalRunTime(stations, kBuild, stationDelay, kDay);
    EXPECT_EQ(built, out.total);
    for (const auto& e : *program.Events_prg()) out.events.push_back({e->LocalID(), e->StartTime(), e->Duration()});
    std::sort(out.events.begin(), out.events.end());
    return out;
}

struct Draw {
    std::uint32_t seed;
    qint32 below(qint32 n)
    {
        seed = seed * 1664525u + 1013904223u;
        return qint32((seed >> 8) % std::uint32_t(n));
    }
};

TEST(RunSequence, everyDrawnProgram_givesTheReferencesTotalAndEvents)
{
    fx::Pinned pinned(kToday);
    Draw draw{2024};
    int cycled = 0, failed = 0, withNonCycling = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        const int stationCount = 1 + draw.below(10);
        std::vector<fx::StationSpec> specs;
        for (int k = 1; k <= stationCount; ++k) {
            const int kind = draw.below(10);
            const qint16 cycle = kind < 3 ? 0 : (kind == 3 ? qint16(-1) : qint16(1 + draw.below(15)));
            specs.push_back({k, cycle, qint16(draw.below(12)), 1.5f});
        }
        auto stations = fx::makeStations(specs);
        auto p = fx::makeProgram(1, 1);
        const int runTimes = 1 + draw.below(12);
        bool nonCycling = false;
        for (int r = 1; r <= runTimes; ++r) {
            // Most run times on a station of their own; some on a station taken already, a few on
            // none.
            qint32 local = draw.below(20) == 0 ? qint32(1 + draw.below(stationCount)) : 1 + (r - 1) % stationCount;
            if (draw.below(60) == 0) local = 99;
            const qint32 minutes = draw.below(6) == 0 ? 0 : 1 + draw.below(90);
            p->RunTimes()->Add(1000 + r, local, 1, minutes, -1);
            if (minutes > 0 && local <= stationCount && specs[size_t(local - 1)].cycleMinutes == 0) nonCycling = true;
        }
        fx::addStart(*p, 1, QStringLiteral("6:00 AM"));
        const qint32 delay = draw.below(3) == 0 ? 0 : draw.below(40);
        const Outcome expected = reference(*p, *stations, delay, QStringLiteral("6:00 AM"));
        const Outcome got = actual(*p, stations, delay);
        EXPECT_EQ(got.total, expected.total);
        EXPECT_EQ(got.events, expected.events);
        if (expected.total == 0) ++failed;
        if (expected.events.size() > size_t(runTimes)) ++cycled;
        if (nonCycling && expected.total != 0) ++withNonCycling;
    }
    // The draws reach each kind of run.
    EXPECT_GT(cycled, 150) << cycled << " " << failed << " " << withNonCycling;
    EXPECT_GT(failed, 10) << failed;
    EXPECT_GT(withNonCycling, 100) << withNonCycling;
}

// Runs at the edges of 32 bits: soaks that end beyond the limit, a run that leaves it with the one
// after it, and a run whose valve delay leaves it.
TEST(RunSequence, valuesAtThe32BitLimit_failAsTheReferenceDoes)
{
    fx::Pinned pinned(kToday);
    struct Case {
        std::vector<fx::StationSpec> stations;
        std::vector<std::pair<qint32, qint32>> runs; // station, minutes
        qint32 delay;
    };
    const Case cases[] = {
        {{{1, 32767, 30000, 0.0f}}, {{1, 35791394}}, 0},
        {{{1, 0, 0, 0.0f}, {2, 0, 32767, 0.0f}}, {{1, 35700000}, {2, 90000}}, 0},
        {{{1, 7, 3, 0.0f}, {2, 0, 0, 0.0f}}, {{1, 30}, {2, 35791390}}, 500},
    };
    for (const Case& c : cases) {
        auto stations = fx::makeStations(c.stations);
        auto p = fx::makeProgram(1, 1);
        qint32 id = 1000;
        for (const auto& [local, minutes] : c.runs) p->RunTimes()->Add(++id, local, 1, minutes, -1);
        fx::addStart(*p, 1, QStringLiteral("6:00 AM"));
        const Outcome expected = reference(*p, *stations, c.delay, QStringLiteral("6:00 AM"));
        const Outcome got = actual(*p, stations, c.delay);
        EXPECT_EQ(got.total, expected.total) << &c - cases;
        EXPECT_EQ(got.events.size(), expected.events.size()) << &c - cases;
    }
}

} // namespace
