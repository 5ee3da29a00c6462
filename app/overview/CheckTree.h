#pragma once

#include <QHash>
#include <QString>
#include <QTreeWidget>
#include <vector>

namespace zamo {

// A tree with a check box on every node whose check signal fires for the user's own checks only:
// filling the tree and setting check states from code say nothing. Nodes carry their key.
class CheckTree : public QTreeWidget {
    Q_OBJECT
public:
    struct Node {
        QString key;
        QString text;
        bool checked = true;
        int parent = -1; // index of the parent among the nodes given before it; -1 for a root
    };

    explicit CheckTree(QWidget* parent = nullptr);

    // Empties the tree and fills it with the nodes (parents before their children), all expanded.
    void setNodes(const std::vector<Node>& nodes);
    // Sets the check state of the node of each key (unknown keys are passed over), silently.
    void setChecked(const QString& key, bool checked);
    // Sets the check state of every node at once, silently: nodes[i] gives the i-th node's (in the
    // order setNodes was given them). Only nodes whose state differs change.
    void setAllChecked(const std::vector<bool>& checked);
    bool isChecked(const QString& key) const;
    // Selects the node of the key; an empty or unknown key leaves the selection as it is.
    void selectKey(const QString& key);
    QString selectedKey() const;
    QTreeWidgetItem* itemOf(const QString& key) const;

signals:
    // The user checked or unchecked the node.
    void nodeChecked(const QString& key, bool checked);

private:
    void onItemChanged(QTreeWidgetItem* item, int column);
    std::vector<QTreeWidgetItem*> m_items;
    // The node of each key: one lookup per node asked about.
    QHash<QString, QTreeWidgetItem*> m_byKey;
    bool m_fromCode = false;
};

} // namespace zamo
