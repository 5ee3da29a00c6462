#include "core/SeasonAdjustLimit.h"

#include "core/ControllerModels.h"
#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/TextProvider.h"

#include "zamcore/SeasonAdjust.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace zamo {

namespace {

// The longest stored run time of the controller's own stations (a run time whose station the
// controller lacks is never sent), read in one pass over its programs' run times; -1 when none.
qint64 longestStationRun(zam::cController& controller)
{
    std::vector<qint32> stations;
    for (const auto& s : *controller.Stations()) stations.push_back(s->LocalID());
    std::sort(stations.begin(), stations.end());
    qint64 longest = -1;
    for (const auto& p : *controller.Programs())
        for (const auto& rt : *p->RunTimes())
            if (rt->RunTime() > longest && std::binary_search(stations.begin(), stations.end(), rt->LocalID()))
                longest = rt->RunTime();
    return longest;
}

} // namespace

std::optional<RunPastImage> runPastImage(zam::cController& controller, int seasonAdjust)
{
    const zam::EnumControllerType model = controller.ControllerType();
    if (model == zam::eDaxController) return std::nullopt;
    const qint64 most = sentRunMinutesMost(model);
    // Each station's place in the controller's order, by its number (the first of a number counts).
    std::unordered_map<qint32, size_t> place;
    std::vector<const zam::cStation*> inOrder;
    for (const auto& s : *controller.Stations())
        if (place.emplace(s->LocalID(), inOrder.size()).second) inOrder.push_back(s.get());
    // One pass over the run times: the first too long in station order, then program order, then the
    // program's order of its runs.
    size_t station = inOrder.size();
    const zam::cProgram* program = nullptr;
    qint64 sent = 0;
    for (const auto& p : *controller.Programs()) {
        for (const auto& rt : *p->RunTimes()) {
            const auto found = place.find(rt->LocalID());
            // A station not the controller's is never sent; one found already at an earlier or the
            // same station comes first.
            if (found == place.end() || found->second >= station) continue;
            const qint64 minutes = zam::SentRunMinutes(rt->RunTime(), seasonAdjust);
            if (minutes <= most) continue;
            station = found->second;
            program = p.get();
            sent = minutes;
        }
    }
    if (!program) return std::nullopt;
    const zam::cStation& s = *inOrder[station];
    return RunPastImage{deviceLabel(s.LocalID(), s.StationName()),
                        QString(QLatin1Char(char('A' + program->LocalID() - 1))), sent};
}

SeasonAdjustLimit::SeasonAdjustLimit(std::vector<std::shared_ptr<zam::cController>> controllers)
    : m_controllers(std::move(controllers))
{
    m_longest.reserve(m_controllers.size());
    for (const auto& c : m_controllers) m_longest.push_back(longestStationRun(*c));
}

std::optional<QString> SeasonAdjustLimit::refusal(int percent, const TextProvider& texts) const
{
    for (size_t i = 0; i < m_controllers.size(); ++i) {
        zam::cController& c = *m_controllers[i];
        // A season adjust lengthens every run alike: where the longest fits, they all do.
        if (c.ControllerType() == zam::eDaxController ||
            zam::SentRunMinutes(m_longest[i], percent) <= sentRunMinutesMost(c.ControllerType()))
            continue;
        const std::optional<RunPastImage> past = runPastImage(c, percent);
        if (!past) continue;
        return texts.text(2100).arg(QString::number(percent), isolated(deviceLabel(c.LocalID(), c.ControllerName())),
                                    isolated(past->station), past->program, QString::number(past->minutes),
                                    QString::number(sentRunMinutesMost(c.ControllerType())));
    }
    return std::nullopt;
}

} // namespace zamo
