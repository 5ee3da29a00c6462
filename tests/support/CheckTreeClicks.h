#pragma once

// A user's check of a node of a check tree, as the view makes it for a click on the node's box: through
// the view's model, which tells the tree's listeners.

#include "overview/CheckTree.h"

#include <QAbstractItemModel>
#include <QString>

namespace zamtest {

inline bool userCheck(zamo::CheckTree& tree, const QString& key, bool checked)
{
    const QModelIndex index = tree.indexOf(key);
    return index.isValid() && tree.model()->setData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace zamtest
