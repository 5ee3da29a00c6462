#pragma once

#include "OverviewRows.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

namespace zamo::overview {

// The Report view's rows as a table for a view: nine columns under the headers over the list's
// compact rows, each row's kind for its icon (Qt::DecorationRole answers the icon key: "Watering",
// "Alarm", "Notes" or "NonWW"), texts shown as plain text and made when a cell is shown. The rows
// show in walk order or in the order of the column chosen last (ascending or descending), which
// holds across refreshes: the order of a new list comes with it, worked out where the list was made.
class ReportTableModel : public QAbstractTableModel {
public:
    explicit ReportTableModel(QStringList headers, QObject* parent = nullptr);

    // The list in walk order, shown in the order of the column (-1: walk order) worked out where the
    // list was made (each shown row's place in walk order).
    void setRows(std::shared_ptr<const ReportList> rows, int sortColumn, std::vector<quint32> order);
    // A list sorted here by the column in force.
    void setRows(ReportList rows);
    const ReportList& list() const { return *m_list; }
    std::shared_ptr<const ReportList> shared() const { return m_list; }
    // The row of the list shown at a place of the table.
    qint64 listRow(int shown) const { return m_order.empty() ? shown : qint64(m_order[size_t(shown)]); }
    // The icon key of a kind of row.
    static QString iconKey(RowKind kind);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts the rows shown here, at once (a list that takes long is sorted by the screen as long work
    // and shown with setOrder).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The rows shown in an order worked out elsewhere for the column.
    void setOrder(int column, Qt::SortOrder order, std::vector<quint32> rows);
    // The column the rows are sorted by, -1 before the first sort.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

private:
    QStringList m_headers;
    std::shared_ptr<const ReportList> m_list = std::make_shared<const ReportList>();
    std::vector<quint32> m_order;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace zamo::overview
