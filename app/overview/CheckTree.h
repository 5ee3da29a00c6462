#pragma once

#include <QModelIndex>
#include <QString>
#include <QTreeView>
#include <vector>

namespace zamo {

// A tree with a check box on every node whose check signal fires for the user's own checks only:
// filling the tree and setting check states from code say nothing. Nodes carry their key.
//
// The view reads the nodes where they are kept (a model over the one list, no item object per
// node), and every row is one line of the same height: a whole network's ten thousand nodes are
// filled, laid out and scrolled through without a look at each row.
class CheckTree : public QTreeView {
    Q_OBJECT
public:
    struct Node {
        QString key;
        QString text;
        bool checked = true;
        int parent = -1; // index of the parent among the nodes given before it; -1 for a root
    };

    explicit CheckTree(QWidget* parent = nullptr);
    ~CheckTree() override;

    // Empties the tree and fills it with the nodes (parents before their children), all expanded,
    // its column as wide as its widest name (widestName) among the rows the header looks at.
    void setNodes(std::vector<Node> nodes);
    int widestName() const { return columnWidth(0); }
    // Sets the check state of the node of each key (unknown keys are passed over), silently.
    void setChecked(const QString& key, bool checked);
    // Sets the check state of every node at once, silently: nodes[i] gives the i-th node's (in the
    // order setNodes was given them). Only nodes whose state differs change.
    void setAllChecked(const std::vector<bool>& checked);
    bool isChecked(const QString& key) const;
    // Selects the node of the key; an empty or unknown key leaves the selection as it is.
    void selectKey(const QString& key);
    QString selectedKey() const;
    // The node of the key (its first, when several share it) as the view's model has it; invalid
    // for an unknown key. A check through the model there is the user's (the view's own click).
    QModelIndex indexOf(const QString& key) const;

signals:
    // The user checked or unchecked the node.
    void nodeChecked(const QString& key, bool checked);

private:
    class Items;
    Items* m_items = nullptr; // owned as the view's model
};

} // namespace zamo
