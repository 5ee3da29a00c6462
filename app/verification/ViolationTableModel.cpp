/*
 * Serves the violation grid from one row pointer, which aims either at rows the model owns or at a
 * list its caller keeps. Cell and count reads go through that pointer, so changing lists means
 * repointing it inside a model reset, which makes attached views drop their old indexes. Cell text
 * passes from data to shownText, which rewords the name, kind and level and leaves the other
 * fields to fieldText.
 */
#include "ViolationTableModel.h"

#include "ViolationWords.h"
#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <utility>

namespace zamo::verification {

ViolationTableModel::ViolationTableModel(std::shared_ptr<TextProvider> texts, QObject* parent)
    : QAbstractTableModel(parent), m_texts(std::move(texts))
{}

void ViolationTableModel::setRows(zam::ViolationRows rows)
{
    beginResetModel();
    m_own = std::move(rows);
    m_rows = &m_own;
    endResetModel();
}

void ViolationTableModel::showKept(const zam::ViolationRows& rows)
{
    // The rows must not be the model's own: they are emptied below, once the pointer has left
    // them.
    beginResetModel();
    m_rows = &rows;
    m_own.clear();
    endResetModel();
}

zam::ViolationRows ViolationTableModel::takeOwnRows()
{
    beginResetModel();
    // While a kept list shows, the own rows are already empty, so the caller gets an empty list
    // and the kept one is untouched.
    zam::ViolationRows own = std::exchange(m_own, {});
    m_rows = &m_own;
    endResetModel();
    return own;
}

QString ViolationTableModel::fieldText(const zam::ViolationRow& row, int column)
{
    switch (column) {
    case 0: return row.entitytype();
    case 1: return QString::number(row.entityid);
    case 2: return row.entityname;
    case 3: return row.violationstart;
    // The end is held as a date-time and becomes regional text here, while the start is already
    // text.
    case 4: return zam::Regional::toText(row.violationend);
    case 5: return row.violationtype();
    case 6: return row.violationlevel();
    default: return {};
    }
}

QString ViolationTableModel::shownName(const QString& entityname)
{
    // The list writes the local number in plain decimal ("(2) North"); every window and printout
    // shows it in two digits at least ("(02) North"), as the trees and lists do.
    const qsizetype close = entityname.indexOf(QStringLiteral(") "));
    // In "(2) North" the bracket is found at 2; a missing one gives -1 and "() North" gives 1, so
    // both stay unchanged.
    if (!entityname.startsWith(u'(') || close < 2) return entityname;
    bool number = false;
    const qint32 localID = entityname.mid(1, close - 1).toInt(&number);
    // toInt also accepts a sign, as in "(+2) North"; the digit test leaves such names as they are.
    if (!number || localID < 0 || !entityname.at(1).isDigit()) return entityname;
    return deviceLabel(localID, entityname.mid(close + 2));
}

QString ViolationTableModel::shownText(const TextProvider& texts, const zam::ViolationRow& row, int column)
{
    if (column == 2) return shownName(row.entityname);
    if (column == 5 && row.kind) return texts.text(violationKindTextNo(*row.kind));
    if (column == 6 && row.level) return texts.text(violationLevelTextNo(*row.level));
    return fieldText(row, column);
}

int ViolationTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows->size());
}

int ViolationTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns + 1;
}

QVariant ViolationTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows->size())) return {};
    // Answered before the row is read, since fieldText has no text for column 7.
    if (index.column() == kNumberColumn) {
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    }
    if (role != Qt::DisplayRole) return {};
    const zam::ViolationRow& row = (*m_rows)[size_t(index.row())];
    return m_texts ? shownText(*m_texts, row, index.column()) : fieldText(row, index.column());
}

QVariant ViolationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= kNumberColumn) return QString(); // the number column has no heading
    // Section 2 takes heading 0 and section 6 heading 4; the hidden columns 0 and 1 fall through
    // to the list's field names.
    if (section >= kFirstShownColumn && section < kColumns && m_texts)
        return m_texts->text(kHeadings[section - kFirstShownColumn]);
    return QString::fromLatin1(zam::ViolationList::fieldNames[section]);
}

} // namespace zamo::verification
