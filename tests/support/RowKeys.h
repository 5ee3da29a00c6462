#pragma once

// A list's keyboard walk: each key pressed in turn on the view, and the row it must leave current,
// in sight and alone selected; `also` checks what a list adds for that row.

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace zamtest {

struct RowKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row;
};

inline void expectRowInSight(QAbstractItemView& view, int row)
{
    const QModelIndex current = view.currentIndex();
    EXPECT_EQ(current.row(), row);
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(current))) << "row " << row << " out of sight";
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(row, QModelIndex()));
}

inline void expectKeysReachRows(QAbstractItemView& view, std::initializer_list<RowKey> keys,
                                const std::function<void(int row)>& also = {})
{
    for (const RowKey& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        QTest::keyClick(&view, k.key, k.modifiers);
        expectRowInSight(view, k.row);
        if (also) also(k.row);
    }
}

} // namespace zamtest
