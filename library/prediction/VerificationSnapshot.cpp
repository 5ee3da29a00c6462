// What a verification changes of a network, kept so that a stopped run can be undone.
#include "zamcore/VerificationSnapshot.h"

#include "ModelInternals.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/VerifiableEntity.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Random.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zam {

namespace {

// A site's or controller's verification state.
struct EntityState {
    std::shared_ptr<VerifiableEntity> entity;
    std::vector<ViolationRecord> records;
    // Compared with the entity's present generation in restore(), together with the number of
    // records, to tell whether the list was touched.
    quint64 generation = 0;
    QString storedList;
    bool exclude = false;
    bool flowViolation = false;
    bool windowViolation = false;
    qint32 simFlow = 0;
    qint32 runningCount = 0;
    DateTime flowStart, flowEnd, windowStart, windowEnd;

    explicit EntityState(std::shared_ptr<VerifiableEntity> e) : entity(std::move(e))
    {
        const VerifiableEntity& v = *entity;
        records.reserve(static_cast<size_t>(v.ViolationCount()));
        // Records are numbered from 1, so the last one is at ViolationCount() itself.
        for (qint32 i = 1; i <= v.ViolationCount(); ++i) records.push_back(v.ViolationRecordAt(i));
        generation = v.violationGeneration();
        storedList = v.StoredViolations();
        exclude = v.Exclude();
        flowViolation = v.FlowViolation();
        windowViolation = v.WindowViolation();
        simFlow = v.SimFlow();
        runningCount = v.RunningCount();
        flowStart = v.FlowViolationStart();
        flowEnd = v.FlowViolationEnd();
        windowStart = v.WindowViolationStart();
        windowEnd = v.WindowViolationEnd();
    }

    // Const because it writes through the shared pointer to the entity, never to the kept values.
    void restore() const
    {
        VerifiableEntity& v = *entity;
        // The records are written again only where the run changed them (a run only adds records;
        // a clearing starts a new generation).
        if (v.violationGeneration() != generation || v.ViolationCount() != qint32(records.size())) {
            // Cleared first because records are added one by one: with 3 kept and 5 now present,
            // the list is emptied and the 3 are added again. The fields below are written after
            // this, so they end at their kept values whatever clearing does to them.
            v.ClearViolationData();
            for (const ViolationRecord& r : records) v.addViolationRecord(r);
        }
        if (v.StoredViolations() != storedList) v.setViolations(storedList);
        v.setExclude(exclude);
        v.setFlowViolation(flowViolation);
        v.setWindowViolation(windowViolation);
        v.setSimFlow(simFlow);
        // Takes the present count off, then puts the kept one on: with 5 running now and 2 kept,
        // the calls are (0, 5) and (2, 0).
        v.countRunning(0, v.RunningCount());
        v.countRunning(runningCount, 0);
        v.setFlowViolationStart(flowStart);
        v.setFlowViolationEnd(flowEnd);
        v.setWindowViolationStart(windowStart);
        v.setWindowViolationEnd(windowEnd);
    }
};

// A program's predicted events: the collection it held, and the one it was given for the run
// (empty collections are left in place and emptied again).
struct ProgramEvents {
    std::shared_ptr<cProgram> program;
    std::shared_ptr<Events> held;
    // Same pointer as held where the collection was empty and so left in place; restore() tells
    // the two cases apart by this.
    std::shared_ptr<Events> given;
    qint32 nextID = 0;
};

// A start time's predicted start.
struct PredictedStart {
    std::shared_ptr<cStartTime> slot;
    ModelInternals::PredictedStart kept;
};

// Files every record into a new collection, and sets the next ID last so that it is the source's
// whatever the filing did to it.
std::shared_ptr<Events> copyOf(const Events& events)
{
    auto copy = std::make_shared<Events>();
    copy->reserve(events.count());
    ModelInternals::readEvents(events,
                               [&](const ModelInternals::EventRecord& r) { ModelInternals::fileEvent(*copy, r); });
    copy->setNextID(events.NextID());
    return copy;
}

} // namespace

struct VerificationSnapshot::Kept {
    std::vector<EntityState> entities;
    std::vector<ProgramEvents> programs;
    std::vector<PredictedStart> starts;
    CVerifyMgr* manager = nullptr; // the caller's
    std::array<ViolationDictionary, 6> sets;
    std::shared_ptr<RandomSource> generator; // the library's generator, when it is one whose state can be kept
    std::uint32_t generatorState = 0;
    bool restored = false;

    // Both the constructor and restore() match these to sets by position, so the order must stay
    // the same for both. The manager must not be null.
    std::array<ViolationDictionaryPtr, 6> managerSets() const
    {
        return {manager->FlowViolationsByController(), manager->FlowViolationsBySite(),
                manager->FlowViolationsBySystem(),     manager->NWWViolationsByController(),
                manager->NWWViolationsBySite(),        manager->NWWViolationsBySystem()};
    }

    void keepPrograms(cController& controller, HeldEvents held)
    {
        for (const auto& program : *controller.Programs()) {
            if (program->hasStartTimes())
                for (const auto& slot : *program->StartTimes())
                    starts.push_back(PredictedStart{slot, ModelInternals::predictedStart(*slot)});
            const auto& events = program->Events_prg();
            if (!events) continue;
            ProgramEvents kept{program, events, events, events->NextID()};
            if (events->count() > 0) {
                // The run sees either the same events in a collection of its own or none at all;
                // both carry the held collection's next ID.
                if (held == HeldEvents::Kept) {
                    kept.given = copyOf(*events);
                } else {
                    kept.given = std::make_shared<Events>();
                    kept.given->setNextID(events->NextID());
                }
                // From here the run files into the given collection, so undoing it needs only the
                // old pointer back, not a copy of the events.
                program->setEvents_prg(kept.given);
            }
            programs.push_back(std::move(kept));
        }
    }
};

// Must be made before the run starts: besides reading state, it already swaps the programs'
// non-empty collections for the run's.
VerificationSnapshot::VerificationSnapshot(cSystem& system, CVerifyMgr* manager, HeldEvents held)
    : m_kept(std::make_unique<Kept>())
{
    Kept& k = *m_kept;
    for (const auto& site : *system.Sites()) k.entities.emplace_back(site);
    for (const auto& controller : *system.Controllers()) {
        k.entities.emplace_back(controller);
        k.keepPrograms(*controller, held);
    }
    k.manager = manager;
    if (manager) {
        const auto sets = k.managerSets();
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i]) k.sets[i] = *sets[i];
    }
    // Another kind of generator, or none, leaves k.generator null, and restore() then leaves the
    // random source alone.
    if (const auto* lcg = dynamic_cast<LcgRandom*>(randomSource().get())) {
        k.generator = randomSource();
        k.generatorState = lcg->state();
    }
}

// Defined here, where Kept is a complete type, as its unique_ptr needs. Without a restore() before
// it, the run's results stay.
VerificationSnapshot::~VerificationSnapshot() = default;

void VerificationSnapshot::restore()
{
    Kept& k = *m_kept;
    if (k.restored) return;
    // Set before the work, so a second call does nothing, even after a first that threw midway.
    k.restored = true;
    for (const EntityState& e : k.entities) e.restore();
    for (const ProgramEvents& p : k.programs) {
        // Also true where the run itself put another collection in the program. Otherwise the
        // program still has the held collection, which was empty when kept, so clearing it is
        // enough.
        if (p.given != p.held || p.program->Events_prg() != p.held) {
            p.program->setEvents_prg(p.held);
        } else if (p.held->count() > 0) {
            p.held->clear(); // an empty collection the run filed into
        }
        p.held->setNextID(p.nextID);
    }
    for (const PredictedStart& s : k.starts) ModelInternals::restorePredictedStart(*s.slot, s.kept);
    if (k.manager) {
        const auto sets = k.managerSets();
        // Assigned through the pointer: the manager keeps its dictionary objects and only their
        // contents go back.
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i]) *sets[i] = k.sets[i];
    }
    // A generator installed since then is left as it is. The cast holds because k.generator is set
    // only after the dynamic_cast succeeded.
    if (k.generator && randomSource() == k.generator) static_cast<LcgRandom&>(*k.generator).setState(k.generatorState);
}

} // namespace zam
