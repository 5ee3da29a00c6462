#pragma once

#include "zamcore/ViolationList.h"

#include <QDialog>
#include <memory>

class QLabel;
class QTableView;

namespace zamo {

class TextProvider;
namespace verification {
class ViolationTableModel;
}

// A small window showing any violation list in a grid, with a note that sends the user to the
// analysis report for details. Nothing in the program opens it yet.
class frmViolationsSummary : public QDialog {
    Q_OBJECT
public:
    // texts: the program's texts, the one service the window uses (its grid keeps them).
    frmViolationsSummary(std::shared_ptr<TextProvider> texts, QWidget* owner);

    // Shows the rows (its notice over none).
    void setViolationRows(const zam::ViolationRows& rows);
    // The same from the list's text (the empty text: none); a text that is no list raises and
    // changes nothing.
    void setXMLViolationList(const QString& xml);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeNotice();

    verification::ViolationTableModel* m_grid;
    QTableView* m_dgdViolations;
    QLabel* m_txtNoViolations;
};

} // namespace zamo
