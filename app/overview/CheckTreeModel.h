#pragma once

#include "core/DeviceRef.h"

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace zam {
class cSystem;
} // namespace zam

namespace zamo::overview {

// The device tree of the Overview with its check boxes, without widgets: the system, its sites and
// their controllers of a model, each with a key ("S", "L" or "C" and the database ID in decimal), a
// text and a check state. A user's check of a node carries to its subtree, and every ancestor is
// checked exactly when a leaf below it is.
class CheckTreeModel {
public:
    struct Node {
        QString key;
        QString text;
        bool checked = true;
        int parent = -1;           // index of the parent node, -1 for the root
        std::vector<int> children; // indexes, in tree order
    };

    // Node keys of the devices.
    static QString systemKey(qint32 systemID) { return keyOf('S', systemID); }
    static QString siteKey(qint32 sitEID) { return keyOf('L', sitEID); }
    static QString controllerKey(qint32 controllerID) { return keyOf('C', controllerID); }

    // Empties the tree and builds it from the network with every node checked: the system node, a
    // node per site (text "<name> (<LocalID as FormatID2>)"), under each a node per controller of a
    // model whose LocationID is the site's. Model 0 controllers and controllers of no site get none.
    void build(const zam::cSystem& system);

    // The nodes in tree order (depth first: the system, then each site followed by its controllers).
    const std::vector<Node>& nodes() const { return m_nodes; }
    bool empty() const { return m_nodes.empty(); }
    // The node of a key, -1 when there is none.
    int indexOf(const QString& key) const;
    // Whether the node of the key exists and is checked.
    bool isChecked(const QString& key) const;

    // A user's check: the node takes `checked`, its subtree follows, and each ancestor is checked
    // exactly when a leaf below it is checked. Returns false (changing nothing) for an unknown key.
    bool userCheck(const QString& key, bool checked);
    // Every node takes `checked`; nothing is propagated.
    void setAll(bool checked);
    // Whether a leaf at or below the node is checked.
    bool anyLeafChecked(int index) const;

    // Sets the exclusion flag of the controller of every controller node: excluded exactly when its
    // node is unchecked. Controllers without a node and the sites keep their flags.
    void excludeUnchecked(zam::cSystem& system) const;

    // The key of the node the screen selects when opened on a device: the system, a site or a
    // controller; a site interface (model 0, which has no node) selects its site's node. Empty when
    // the tree has no node for the device or its level has no node.
    QString openingKey(const zam::cSystem& system, DeviceRef device) const;

private:
    // The letter and the ID in decimal, made in one piece.
    static QString keyOf(char letter, qint32 id);
    void setSubtree(int index, bool checked);
    std::vector<Node> m_nodes;
    // The node of each key, by its letter and ID (keyed by numbers, not by the keys' texts: a whole
    // network's tree indexes ten thousand at each opening of the screen).
    QHash<qint64, int> m_index;
};

} // namespace zamo::overview
