#include "ProgramContent.h"

#include "core/GlobalValues.h"
#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <QHash>
#include <algorithm>

namespace zamo::programming {

void markChanged(const ScreenPorts& ports, bool watering)
{
    markUnsaved(ports.system, &ports.notifier);
    if (watering && ports.verifyMgr) ports.verifyMgr->setNeedToRunVer(true);
}

namespace {

ProgramNode deviceNode(const QString& kind, qint32 id, qint32 localID, const QString& name, const char* image,
                       Level tag, int parent)
{
    return {kind + QString::number(id), QLatin1Char(' ') + deviceLabel(localID, name), QString::fromLatin1(image), tag,
            parent};
}

// The controllers of one site in the tree's order: the first one taken opens the list, each later one
// goes right after the one taken before it, except that a controller numbered 1 (the site interface's
// own) goes first. So 3, 1, 2 in the collection show as 1, 2, 3.
std::vector<const zam::cController*> siteOrder(const std::vector<const zam::cController*>& taken)
{
    std::vector<const zam::cController*> order;
    order.reserve(taken.size());
    size_t last = 0;
    for (const zam::cController* c : taken) {
        if (order.empty()) {
            order.push_back(c);
            last = 0;
        } else if (c->LocalID() == 1) {
            order.insert(order.begin(), c);
            last = 0;
        } else {
            order.insert(order.begin() + qsizetype(last + 1), c);
            ++last;
        }
    }
    return order;
}

// A site's node and its controllers' after it, taken in collection order.
void appendSite(std::vector<ProgramNode>& nodes, const zam::cSite& site,
                const std::vector<const zam::cController*>& taken)
{
    const int siteIndex = int(nodes.size());
    nodes.push_back(
        deviceNode(QStringLiteral("L"), site.sitEID(), site.LocalID(), site.SiteName(), "Location", Level::Site, -1));
    for (const zam::cController* c : siteOrder(taken))
        nodes.push_back(deviceNode(QStringLiteral("C"), c->ControllerID(), c->LocalID(), c->ControllerName(),
                                   "Controller", Level::Controller, siteIndex));
}

ProgramNode systemNode(const zam::cSystem& system)
{
    return {QStringLiteral("S") + QString::number(system.SystemID()), system.SystemName(), QStringLiteral("System"),
            Level::System, -1};
}

// A controller without a model (an empty site-interface place) gets no node.
bool hasNode(const zam::cController& c)
{
    return c.ControllerType() != zam::eNoController;
}

} // namespace

std::vector<ProgramNode> buildProgramTreeNodes(const zam::cSystem& system)
{
    std::vector<ProgramNode> nodes;
    nodes.push_back(systemNode(system));
    const auto sites = system.Sites();
    if (!sites) return nodes;
    // One pass over the controllers, by site, in collection order.
    QHash<qint32, std::vector<const zam::cController*>> bySite;
    if (const auto controllers = system.Controllers()) {
        for (const auto& c : *controllers)
            if (hasNode(*c)) bySite[c->LocationID()].push_back(c.get());
        nodes.reserve(size_t(sites->count()) + size_t(controllers->count()) + 1);
    }
    for (const auto& site : *sites) appendSite(nodes, *site, bySite.value(site->sitEID()));
    return nodes;
}

std::vector<ProgramNode> rereadProgramTreeNodes(const zam::cSystem& system, const std::vector<ProgramNode>& shown,
                                                qint32 siteID)
{
    const auto sites = system.Sites();
    const auto controllers = system.Controllers();
    if (shown.empty() || !sites || !controllers) return buildProgramTreeNodes(system);
    // Where each site's nodes begin in the nodes shown, and where they end.
    QHash<QString, std::pair<size_t, size_t>> blocks;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].tag != Level::Site) continue;
        size_t end = i + 1;
        while (end < shown.size() && shown[end].parent == int(i)) ++end;
        blocks.insert(shown[i].key, {i, end});
    }
    std::vector<ProgramNode> nodes;
    nodes.reserve(shown.size() + 1);
    nodes.push_back(systemNode(system));
    for (const auto& site : *sites) {
        const auto block = blocks.constFind(QStringLiteral("L") + QString::number(site->sitEID()));
        if (site->sitEID() == siteID || block == blocks.constEnd()) {
            std::vector<const zam::cController*> taken;
            for (const auto& c : *controllers)
                if (c->LocationID() == site->sitEID() && hasNode(*c)) taken.push_back(c.get());
            appendSite(nodes, *site, taken);
            continue;
        }
        const int siteIndex = int(nodes.size());
        nodes.push_back(shown[block->first]);
        for (size_t i = block->first + 1; i < block->second; ++i) {
            nodes.push_back(shown[i]);
            nodes.back().parent = siteIndex;
        }
    }
    return nodes;
}

std::optional<ProgramTreeEdit> programTreeEdit(const std::vector<ProgramNode>& before,
                                               const std::vector<ProgramNode>& after)
{
    const int nb = int(before.size());
    const int na = int(after.size());
    const int shorter = std::min(nb, na);
    int first = 0;
    while (first < shorter && before[size_t(first)] == after[size_t(first)]) ++first;
    // Two parent indices, one of each build, name the same node: one of the nodes before the edit (the
    // same index), or one as far from the end in both.
    const auto sameParent = [&](int pb, int pa) {
        if (pb < first || pa < first) return pb == pa;
        return nb - pb == na - pa;
    };
    const auto sameDevice = [&](const ProgramNode& b, const ProgramNode& a) {
        return b.key == a.key && b.tag == a.tag && sameParent(b.parent, a.parent);
    };
    int tail = 0;
    while (tail < shorter - first) {
        const ProgramNode& b = before[size_t(nb - 1 - tail)];
        const ProgramNode& a = after[size_t(na - 1 - tail)];
        if (!sameDevice(b, a) || b.text != a.text || b.image != a.image) break;
        ++tail;
    }
    ProgramTreeEdit edit{first, nb - first - tail, na - first - tail, false};
    if (edit.unchanged()) return edit;
    edit.inPlace = edit.removed == edit.inserted;
    for (size_t k = size_t(first); edit.inPlace && k < size_t(first) + size_t(edit.removed); ++k)
        edit.inPlace = sameDevice(before[k], after[k]);
    if (edit.inPlace) return edit;
    // Items removed and inserted: a node after them whose parent is among them would lose its item.
    for (int k = nb - tail; k < nb; ++k) {
        const int parent = before[size_t(k)].parent;
        if (parent >= first && parent < first + edit.removed) return std::nullopt;
    }
    return edit;
}

QString nodeKind(const QString& key)
{
    return key.left(1);
}

qint32 nodeID(const QString& key)
{
    return key.mid(1).toInt();
}

ProgramTabs buildProgramTabs(const zam::cSystem& system, const TextProvider& texts, DeviceRef& device)
{
    ProgramTabs result;
    const QString nonWater = QStringLiteral(" - ") + texts.text(320);
    const ProgramTab hardware{QStringLiteral("H"), texts.text(1012)};
    switch (device.level) {
    case Level::System: result.tabs = {{QStringLiteral("S"), system.SystemName() + nonWater}, hardware}; return result;
    case Level::Site: {
        const auto sites = system.Sites();
        const auto site = sites ? sites->findByID(device.id) : nullptr;
        if (!site) return result;
        result.tabs = {{QStringLiteral("L"), deviceLabel(site->LocalID(), site->SiteName()) + nonWater}, hardware};
        return result;
    }
    default: {
        const auto controllers = system.Controllers();
        const auto c = controllers ? controllers->findByID(device.id) : nullptr;
        if (!c) return result;
        result.tabs = {{QStringLiteral("Y"),
                        deviceLabel(c->LocalID(), c->ControllerName()) + QStringLiteral(" - ") + texts.text(741)},
                       {QStringLiteral("C"), texts.text(320)},
                       hardware};
        if (device.level == Level::Controller) {
            result.selected = 2;
        } else {
            result.selected = 0;
            device.level = Level::Controller;
        }
        return result;
    }
    }
}

QString programTabHelpTopic(const QString& tabKey)
{
    if (tabKey == QLatin1String("Y")) return QStringLiteral("Scheduling");
    if (tabKey == QLatin1String("H")) return QStringLiteral("Hardware");
    if (tabKey == QLatin1String("S") || tabKey == QLatin1String("L") || tabKey == QLatin1String("C"))
        return QStringLiteral("NonWaterWindows");
    return {};
}

namespace {
constexpr int kPanelGap = 60;   // between the tabs and a panel
constexpr int kBottomRoom = 90; // under a panel
} // namespace

int ProgramLayout::leastTree(int widestNode)
{
    return std::clamp(widestNode, kLeftmostSplitter - kTreeLeft, kMostLeastTree);
}

QSize ProgramLayout::minimumFrame(int tabStripHeight, int leastTreeWidth)
{
    return {kTreeLeft + leastTree(leastTreeWidth) + kRightRoom,
            kTreeTop + tabStripHeight + kPanelGap + kPanelHeight + kBottomRoom};
}

int ProgramLayout::initialSplitterLeft(int frameWidth, int leastTreeWidth)
{
    // A name wider than the tree's least width takes what room the strip leaves (it scrolls only where
    // the window has no more to give).
    return splitterOnLayout(kTreeLeft + std::max(leastTreeWidth, leastTree(leastTreeWidth)), frameWidth,
                            leastTreeWidth);
}

int ProgramLayout::splitterOnLayout(int splitterLeft, int frameWidth, int leastTreeWidth)
{
    return std::max(std::min(splitterLeft, frameWidth - kRightRoom), kTreeLeft + leastTree(leastTreeWidth));
}

int ProgramLayout::splitterKeepingTree(int treeWidth, int frameWidth, int leastTreeWidth)
{
    return splitterOnLayout(kTreeLeft + treeWidth, frameWidth, leastTreeWidth);
}

int ProgramLayout::movedSplitter(int splitterLeft, int x, int frameWidth, int leastTreeWidth)
{
    const int leftmost = kTreeLeft + leastTree(leastTreeWidth);
    const int wanted = splitterLeft + x;
    if (wanted < leftmost) return leftmost;
    if (wanted > frameWidth - kRightRoom) return frameWidth - kRightRoom;
    return wanted;
}

ProgramGeometry ProgramLayout::layout(int frameWidth, int frameHeight, int splitterLeft, int tabStripHeight)
{
    ProgramGeometry g;
    const int height = std::max(0, frameHeight - 180);
    g.tree = QRect(kTreeLeft, kTreeTop, std::max(0, splitterLeft - kTreeLeft), height);
    g.splitter = QRect(splitterLeft, kTreeTop, kSplitterWidth, height);
    const int stripLeft = splitterLeft + kSplitterWidth + 30;
    const int stripWidth = std::max(0, frameWidth - stripLeft - 30);
    g.tabStrip = QRect(stripLeft, kTreeTop, stripWidth, height);
    // Centred across the strip (C++'s division truncates as the design's integer division does), right
    // under its tabs, and down to the strip's foot where the frame is higher than the design's.
    const int top = kTreeTop + tabStripHeight + kPanelGap;
    const int panelHeight = std::max(kPanelHeight, frameHeight - kBottomRoom - kPanelGap - top);
    g.panel = QRect(stripLeft + (stripWidth - kPanelWidth) / 2, top, kPanelWidth, panelHeight);
    return g;
}

} // namespace zamo::programming
