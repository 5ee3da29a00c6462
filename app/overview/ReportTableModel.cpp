#include "ReportTableModel.h"

#include <algorithm>

namespace zamo::overview {

ReportTableModel::ReportTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers))
{
}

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

void ReportTableModel::setRows(std::vector<ReportRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    applySort();
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= 9) return {};
    const ReportRow& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return row.texts[size_t(index.column())];
    case Qt::DecorationRole: return index.column() == 0 ? QVariant(iconKey(row.kind)) : QVariant();
    case Qt::UserRole: return row.sortKeys[size_t(index.column())];
    default: return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size()) return {};
    return m_headers[section];
}

void ReportTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= 9) return;
    emit layoutAboutToBeChanged();
    m_sortColumn = column;
    m_order = order;
    applySort();
    emit layoutChanged();
}

void ReportTableModel::applySort()
{
    if (m_sortColumn < 0) return;
    const int column = m_sortColumn;
    if (m_order == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [column](const ReportRow& a, const ReportRow& b) { return reportRowLess(a, b, column); });
    else
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [column](const ReportRow& a, const ReportRow& b) { return reportRowLess(b, a, column); });
}

} // namespace zamo::overview
