#pragma once

#include "OverviewRows.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace zamo::overview {

// The Report view's rows as a table for a view: nine columns under the headers, each row's kind for
// its icon (Qt::DecorationRole answers the icon key: "Watering", "Alarm", "Notes" or "NonWW"), texts
// shown as plain text and made when a cell is shown. Sorting orders dates, times, durations and
// numbers by value and keeps the chosen column across refreshes: every setRows() sorts the new rows
// by it.
class ReportTableModel : public QAbstractTableModel {
public:
    explicit ReportTableModel(QStringList headers, QObject* parent = nullptr);

    void setRows(ReportList rows);
    const std::vector<ReportRow>& rows() const { return m_list.rows; }
    const ReportList& list() const { return m_list; }
    // The icon key of a kind of row.
    static QString iconKey(RowKind kind);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The column the rows are sorted by, -1 before the first sort.
    int sortColumn() const { return m_sortColumn; }

private:
    void applySort();
    QStringList m_headers;
    ReportList m_list;
    int m_sortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

} // namespace zamo::overview
