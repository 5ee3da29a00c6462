#include "ReportTableModel.h"

#include <algorithm>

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

void ReportTableModel::setRows(ReportList rows)
{
    beginResetModel();
    m_list = std::move(rows);
    applySort();
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_list.rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_list.rows.size()) || index.column() >= kReportColumns) return {};
    const ReportRow& row = m_list.rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return m_list.text(row, index.column());
    case Qt::DecorationRole: return index.column() == 0 ? QVariant(iconKey(row.kind)) : QVariant();
    case Qt::UserRole: return m_list.sortKey(row, index.column());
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
    // Each row's value or text in the column is made once, not at every comparison.
    struct Key {
        QVariant value;
        QString text;
        size_t row = 0;
    };
    std::vector<Key> keys;
    keys.reserve(m_list.rows.size());
    for (size_t i = 0; i < m_list.rows.size(); ++i) {
        Key k;
        k.value = m_list.sortKey(m_list.rows[i], column);
        if (!k.value.isValid()) k.text = m_list.text(m_list.rows[i], column);
        k.row = i;
        keys.push_back(std::move(k));
    }
    // As ReportList::less: by value where both have one, a value after an empty cell, texts among themselves.
    const auto less = [](const Key& a, const Key& b) {
        if (a.value.isValid() && b.value.isValid()) return a.value.toDouble() < b.value.toDouble();
        if (a.value.isValid() != b.value.isValid()) return b.value.isValid();
        return QString::localeAwareCompare(a.text, b.text) < 0;
    };
    if (m_order == Qt::AscendingOrder)
        std::stable_sort(keys.begin(), keys.end(), less);
    else
        std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) { return less(b, a); });
    std::vector<ReportRow> sorted;
    sorted.reserve(keys.size());
    for (const Key& k : keys) sorted.push_back(m_list.rows[k.row]);
    m_list.rows = std::move(sorted);
}

} // namespace zamo::overview
