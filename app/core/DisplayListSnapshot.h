#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zamo {

// The list window's contents as plain data, as its printout reads them: the caption, the column
// headers and, per list item, its cells (the item's own text, then its sub-items in column order).
// The list window (app/dialogs) makes it; the print services (app/reports) print it.
struct DisplayListSnapshot {
    QString caption;
    QStringList headers;
    std::vector<QStringList> rows;
};

} // namespace zamo
