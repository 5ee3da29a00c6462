#pragma once

#include "core/TextProvider.h"
#include "zamcore/ViolationList.h"

#include <QAbstractTableModel>
#include <memory>

namespace zamo::verification {

// The violation grid: one row per violation of the list, the list's seven fields as columns and the
// row's number after them. The entity type and ID (columns 0 and 1) are for the filter, not for the eye;
// the next five carry the headings of the results window. The number (1 for the first row) is a column
// of its own, so that a list of rows of one height numbers its rows without a row header, which keeps
// an entry for every row.
class ViolationTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The list's fields; the number column comes after them.
    static constexpr int kColumns = 7;
    static constexpr int kNumberColumn = kColumns;
    static constexpr int kFirstShownColumn = 2;
    // The columns of a violation's start and end (a date and a time each).
    static constexpr int kStartColumn = 3;
    static constexpr int kEndColumn = 4;
    // The heading text numbers of columns 2 to 6.
    static constexpr int kHeadings[5] = {textNo(213), textNo(204), textNo(205), textNo(206), textNo(207)};

    explicit ViolationTableModel(std::shared_ptr<TextProvider> texts, QObject* parent = nullptr);

    void setRows(zam::ViolationRows rows);
    // Shows rows kept by the caller, not copied: they must stay, unchanged, for as long as they show
    // (until the next setRows or showKept).
    void showKept(const zam::ViolationRows& rows);
    const zam::ViolationRows& rows() const { return *m_rows; }
    // Shows no rows, and hands over those it held of its own (not those it showed kept).
    zam::ViolationRows takeOwnRows();

    // The text of a field of a row as the list keeps it.
    static QString fieldText(const zam::ViolationRow& row, int column);
    // An entity's name as the grid and the printout show it: its local number in two digits at least.
    static QString shownName(const QString& entityname);
    // The text of a field as the grid and the printout show it: a violation's kind and level in the
    // program's language, the words of the results window's legend and of the device levels (a text
    // the engine does not write stands as it is), the entity's name by shownName.
    static QString shownText(const TextProvider& texts, const zam::ViolationRow& row, int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<TextProvider> m_texts;
    zam::ViolationRows m_own;
    const zam::ViolationRows* m_rows = &m_own;
};

} // namespace zamo::verification
