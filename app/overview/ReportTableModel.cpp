/*
 * Shows a shared, read-only report list as a Qt table without copying or moving its rows. Sorting
 * changes only m_order, which maps each shown row to its row in the list; while it is empty, the
 * rows show in walk order. The sort column and direction outlive a change of list, and new rows
 * arrive as a model reset, whereas a new order for the same rows is a layout change.
 */
#include "ReportTableModel.h"

#include <limits>

namespace zamo::overview {

ReportTableModel::ReportTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers))
{}

QString ReportTableModel::iconKey(RowKind kind)
{
    switch (kind) {
    case RowKind::Watering: return QStringLiteral("Watering");
    case RowKind::Alarm: return QStringLiteral("Alarm");
    case RowKind::Note: return QStringLiteral("Notes");
    case RowKind::NonWW: return QStringLiteral("NonWW");
    }
    return {};
}

void ReportTableModel::setRows(std::shared_ptr<const ReportList> rows, int sortColumn, std::vector<quint32> order)
{
    beginResetModel();
    // A null list becomes an empty one, so m_list can be used everywhere without a null check.
    m_list = rows ? std::move(rows) : std::make_shared<const ReportList>();
    m_sortColumn = sortColumn >= 0 && sortColumn < kReportColumns ? sortColumn : -1;
    if (m_sortColumn < 0) m_sortOrder = Qt::AscendingOrder;
    // Without a valid sort column the order passed in is dropped, as listRow would otherwise still
    // apply it.
    m_order = m_sortColumn >= 0 ? std::move(order) : std::vector<quint32>();
    endResetModel();
}

void ReportTableModel::setRows(ReportList rows)
{
    auto list = std::make_shared<const ReportList>(std::move(rows));
    std::vector<quint32> order;
    // With an order of 2, 0, 1 the table shows the list's third row first, then its first and
    // second.
    if (m_sortColumn >= 0) order = list->sortedOrder(m_sortColumn, m_sortOrder == Qt::DescendingOrder);
    const Qt::SortOrder kept = m_sortOrder;
    setRows(std::move(list), m_sortColumn, std::move(order));
    // The other overload falls back to ascending when no column is sorted; this restores the
    // direction in force before the call.
    m_sortOrder = kept;
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    // A view counts its rows in an int: a list longer than that shows as many as it can.
    return parent.isValid() ? 0 : int(std::min<qint64>(m_list->size(), std::numeric_limits<int>::max()));
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    // The row is checked before listRow, which indexes m_order without a bounds check of its own.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kReportColumns) return {};
    const qint64 row = listRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return m_list->text(row, index.column());
    case Qt::DecorationRole: return index.column() == 0 ? QVariant(iconKey(m_list->kind(row))) : QVariant();
    case Qt::UserRole: return m_list->sortKey(row, index.column());
    default: return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return {};
    return m_headers[section];
}

void ReportTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kReportColumns) return;
    setOrder(column, order, m_list->sortedOrder(column, order == Qt::DescendingOrder));
}

// The order must belong to the list now held, with an entry for each of its rows, because listRow
// looks places up in it unchecked.
void ReportTableModel::setOrder(int column, Qt::SortOrder order, std::vector<quint32> rows)
{
    if (column < 0 || column >= kReportColumns) return;
    emit layoutAboutToBeChanged();
    m_sortColumn = column;
    m_sortOrder = order;
    m_order = std::move(rows);
    emit layoutChanged();
}

} // namespace zamo::overview
