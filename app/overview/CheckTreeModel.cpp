#include "CheckTreeModel.h"

#include "core/GlobalValues.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

namespace zamo::overview {

namespace {
QString nodeText(const QString& name, qint32 localID)
{
    return name + QStringLiteral(" (") + GlobalValues::FormatID2(localID) + QLatin1Char(')');
}
} // namespace

void CheckTreeModel::build(const zam::cSystem& system)
{
    m_nodes.clear();
    const auto& sites = *system.Sites();
    const auto& controllers = *system.Controllers();
    // Each site's controllers in the system's order, gathered in one pass over them (not one pass
    // over every controller for each site).
    QHash<qint32, std::vector<zam::cController*>> bySite;
    for (const auto& c : controllers)
        if (c->ControllerType() != zam::eNoController) bySite[c->LocationID()].push_back(c.get());
    m_nodes.reserve(1 + size_t(sites.count()) + size_t(controllers.count()));
    m_nodes.push_back({systemKey(system.SystemID()), system.SystemName(), true, -1, {}});
    m_nodes[0].children.reserve(size_t(sites.count()));
    for (const auto& site : sites) {
        const int siteIndex = int(m_nodes.size());
        m_nodes.push_back({siteKey(site->sitEID()), nodeText(site->SiteName(), site->LocalID()), true, 0, {}});
        m_nodes[0].children.push_back(siteIndex);
        const auto found = bySite.constFind(site->sitEID());
        if (found == bySite.cend()) continue;
        m_nodes[size_t(siteIndex)].children.reserve(found->size());
        for (zam::cController* c : *found) {
            m_nodes[size_t(siteIndex)].children.push_back(int(m_nodes.size()));
            m_nodes.push_back(
                {controllerKey(c->ControllerID()), nodeText(c->ControllerName(), c->LocalID()), true, siteIndex, {}});
        }
    }
    m_index.clear();
    m_index.reserve(qsizetype(m_nodes.size()));
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (!m_index.contains(m_nodes[i].key)) m_index.insert(m_nodes[i].key, int(i)); // the first node of a key
}

int CheckTreeModel::indexOf(const QString& key) const
{
    return m_index.value(key, -1);
}

bool CheckTreeModel::isChecked(const QString& key) const
{
    const int i = indexOf(key);
    return i >= 0 && m_nodes[size_t(i)].checked;
}

void CheckTreeModel::setSubtree(int index, bool checked)
{
    Node& node = m_nodes[size_t(index)];
    node.checked = checked;
    for (const int child : node.children) setSubtree(child, checked);
}

bool CheckTreeModel::anyLeafChecked(int index) const
{
    if (index < 0 || size_t(index) >= m_nodes.size()) return false;
    const Node& node = m_nodes[size_t(index)];
    if (node.children.empty()) return node.checked;
    for (const int child : node.children)
        if (anyLeafChecked(child)) return true;
    return false;
}

bool CheckTreeModel::userCheck(const QString& key, bool checked)
{
    const int index = indexOf(key);
    if (index < 0) return false;
    setSubtree(index, checked);
    for (int p = m_nodes[size_t(index)].parent; p >= 0; p = m_nodes[size_t(p)].parent)
        m_nodes[size_t(p)].checked = anyLeafChecked(p);
    return true;
}

void CheckTreeModel::setAll(bool checked)
{
    for (Node& node : m_nodes) node.checked = checked;
}

void CheckTreeModel::excludeUnchecked(zam::cSystem& system) const
{
    const auto& controllers = *system.Controllers();
    for (const Node& node : m_nodes) {
        if (!node.key.startsWith(QLatin1Char('C'))) continue;
        controllers.byID(node.key.mid(1).toInt())->setExclude(!node.checked);
    }
}

QString CheckTreeModel::openingKey(const zam::cSystem& system, DeviceRef device) const
{
    const qint32 id = device.id;
    QString key;
    switch (device.level) {
    case Level::System: key = systemKey(id); break;
    case Level::Site: key = siteKey(id); break;
    case Level::Controller: {
        key = controllerKey(id);
        // A site interface has no node of its own: its site stands for it.
        const auto c = system.Controllers()->findByID(id);
        if (c && c->ControllerType() == zam::eNoController) key = siteKey(c->LocationID());
        break;
    }
    default: return {};
    }
    return indexOf(key) >= 0 ? key : QString();
}

} // namespace zamo::overview
