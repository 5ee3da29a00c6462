#include "CheckTreeModel.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <charconv>

namespace zamo::overview {

namespace {

// A number's decimal digits, written into the buffer: how many.
int digitsOf(qint32 number, char (&buffer)[16])
{
    return int(std::to_chars(buffer, buffer + sizeof buffer, number).ptr - buffer);
}

// "<name> (<localID as FormatID2>)", made in one piece: a whole network's tree makes ten thousand. This
// tree writes the number after the name, unlike the device label "(01) North" of the other lists.
QString nodeText(const QString& name, qint32 localID)
{
    char digits[16];
    const int length = digitsOf(localID, digits);
    QString text;
    text.reserve(name.size() + length + 4);
    text.append(name).append(u" (");
    if (length == 1) text.append(u'0'); // GlobalValues::FormatID2: one digit takes a leading zero
    text.append(QLatin1StringView(digits, length)).append(u')');
    return text;
}

// A key's letter beside its ID, as the index keeps it.
qint64 codeOf(char16_t letter, qint32 id)
{
    return (qint64(letter) << 32) | qint64(quint32(id));
}

} // namespace

QString CheckTreeModel::keyOf(char letter, qint32 id)
{
    char digits[16];
    const int length = digitsOf(id, digits);
    QString key;
    key.reserve(length + 1);
    key.append(QLatin1Char(letter)).append(QLatin1StringView(digits, length));
    return key;
}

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
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const QString& key = m_nodes[i].key;
        const qint64 code = codeOf(key.front().unicode(), QStringView(key).mid(1).toInt());
        if (!m_index.contains(code)) m_index.insert(code, int(i)); // the first node of a key
    }
}

int CheckTreeModel::indexOf(const QString& key) const
{
    if (key.size() < 2) return -1;
    bool number = false;
    const qint32 id = QStringView(key).mid(1).toInt(&number);
    // Only the ID as keyOf writes it: "C007" or "C+7" is no node's key.
    char digits[16];
    if (!number || key.size() - 1 != digitsOf(id, digits) || !(key.at(1).isDigit() || key.at(1) == u'-')) return -1;
    return m_index.value(codeOf(key.front().unicode(), id), -1);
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
