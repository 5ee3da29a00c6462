#include "VerifySetupModel.h"

#include "zamcore/Controllers.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <QHash>

namespace zamo::verification {

namespace {
bool listed(const zam::cController& controller)
{
    return controller.ControllerType() != zam::eNoController;
}
} // namespace

void VerifySetupModel::build(zam::cSystem& system)
{
    m_system = &system;
    m_nodes.clear();
    m_nodes.reserve(size_t(system.Sites()->count()) + size_t(system.Controllers()->count()));
    // Each site's node by its sitEID (the first site of an ID keeps it): a whole network's ten
    // thousand controllers each find their site at once.
    QHash<qint32, int> siteNode;
    // The nodes show names alone, as the results' selectors and chart rows do: this window names a
    // device without its number, where the device label elsewhere reads "(01) North".
    for (const auto& site : *system.Sites()) {
        if (!siteNode.contains(site->sitEID())) siteNode.insert(site->sitEID(), int(m_nodes.size()));
        m_nodes.push_back({zam::Sites::keyOf(site->sitEID()), site->SiteName(), true, -1, site->sitEID()});
        site->setExclude(false);
    }
    for (const auto& controller : *system.Controllers()) {
        if (!listed(*controller)) continue;
        // A controller whose site has no node is left out, as the list goes on.
        const int parent = siteNode.value(controller->LocationID(), -1);
        if (parent < 0) continue;
        m_nodes.push_back({zam::Controllers::keyOf(controller->ControllerID()), controller->ControllerName(), true,
                           parent, controller->ControllerID()});
        controller->setExclude(false);
    }
}

int VerifySetupModel::indexOf(const QString& key) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].key == key) return int(i);
    return -1;
}

bool VerifySetupModel::isTicked(const QString& key) const
{
    const int i = indexOf(key);
    return i >= 0 && m_nodes[size_t(i)].ticked;
}

void VerifySetupModel::setTick(int index, bool ticked, std::vector<QString>& changed)
{
    Node& node = m_nodes[size_t(index)];
    const bool wasTicked = node.ticked;
    node.ticked = ticked;
    if (m_system) {
        if (node.parent >= 0)
            m_system->Controllers()->byID(node.id)->setExclude(!ticked);
        else
            m_system->Sites()->byID(node.id)->setExclude(!ticked);
    }
    if (wasTicked != ticked) changed.push_back(node.key);
}

std::vector<QString> VerifySetupModel::userTick(const QString& key, bool ticked)
{
    std::vector<QString> changed;
    const int index = indexOf(key);
    if (index < 0) return changed;
    const int parent = m_nodes[size_t(index)].parent;
    if (parent < 0) {
        for (size_t i = 0; i < m_nodes.size(); ++i)
            if (m_nodes[i].parent == index) setTick(int(i), ticked, changed);
    } else if (ticked && !m_nodes[size_t(parent)].ticked) {
        // A ticked controller under a left-out site would still take no part: its site comes back in.
        setTick(parent, true, changed);
    }
    setTick(index, ticked, changed);
    return changed;
}

void VerifySetupModel::up()
{
    m_days = m_days >= kMaxDays ? 1 : m_days + 1;
}

void VerifySetupModel::down()
{
    m_days = m_days <= 1 ? kMaxDays : m_days - 1;
}

zam::DateTime VerifySetupModel::startOf(const QDate& day, const QTime& time)
{
    return zam::DateTime::fromParts(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
}

void VerifySetupModel::clearResults(zam::cSystem& system)
{
    for (const auto& controller : *system.Controllers()) {
        for (const auto& program : *controller->Programs()) program->ClearExistingEvents();
        controller->ClearViolationData();
    }
    for (const auto& site : *system.Sites()) site->ClearViolationData();
}

VerifySetupModel::TakenResults VerifySetupModel::takeResults(zam::cSystem& system)
{
    TakenResults taken{zam::PredictedDays::takeAll(system), {}};
    for (const auto& controller : *system.Controllers()) taken.violations.push_back(controller->takeViolationData());
    for (const auto& site : *system.Sites()) taken.violations.push_back(site->takeViolationData());
    return taken;
}

void VerifySetupModel::includeAll(zam::cSystem& system)
{
    for (const auto& site : *system.Sites()) site->setExclude(false);
    for (const auto& controller : *system.Controllers())
        if (listed(*controller)) controller->setExclude(false);
}

} // namespace zamo::verification
