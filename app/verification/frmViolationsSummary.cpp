/*
 * Shows a list of violations in a read-only grid, with a notice laid over the grid when the list
 * is empty. Rows given directly and rows read from text both end in setViolationRows, which fills
 * the table model, switches the notice and centres it. The notice is outside the layout, so it is
 * placed by hand there and after each resize.
 */
#include "frmViolationsSummary.h"

#include "ViolationTableModel.h"

#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Twips.h"

#include "zamcore/ViolationList.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zamo {

frmViolationsSummary::frmViolationsSummary(std::shared_ptr<TextProvider> texts, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags(true))
{
    setObjectName(QStringLiteral("frmViolationsSummary"));
    setWindowTitle(texts->text(203));
    m_grid = new verification::ViolationTableModel(texts, this);
    m_dgdViolations = new QTableView(this);
    m_dgdViolations->setObjectName(QStringLiteral("dgdViolations"));
    ui::nameAs(m_dgdViolations, texts->text(203));
    m_dgdViolations->setModel(m_grid);
    m_dgdViolations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgdViolations->setColumnHidden(0, true);
    m_dgdViolations->setColumnHidden(1, true);
    // Its row header numbers the rows.
    m_dgdViolations->setColumnHidden(verification::ViolationTableModel::kNumberColumn, true);
    // A child of the grid, not of the dialog, so it lies over the rows and its position counts
    // from the grid's corner.
    m_txtNoViolations = new QLabel(texts->text(212), m_dgdViolations);
    m_txtNoViolations->setObjectName(QStringLiteral("txtNoViolations"));
    m_txtNoViolations->setAlignment(Qt::AlignCenter);
    QFont big = m_txtNoViolations->font();
    // Sizes are kept as fractions: 9 points become 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_txtNoViolations->setFont(big);
    m_txtNoViolations->hide();
    auto* lblNote = new QLabel(texts->text(214), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* cmdOK = ui::dialogButton(this, "cmdOK");
    cmdOK->setText(texts->text(104));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_dgdViolations, 1);
    layout->addWidget(lblNote);
    layout->addWidget(line);
    layout->addLayout(ui::buttonRow({cmdOK}, ui::RowAlign::Right));
    setFixedSize(ui::px(this, 9600), ui::px(this, 5400));
}

void frmViolationsSummary::setViolationRows(const zam::ViolationRows& rows)
{
    m_grid->setRows(rows);
    m_txtNoViolations->setVisible(rows.empty());
    placeNotice();
}

// The text is read before anything shown is touched, so a throw leaves the old rows in place. A
// result without a list is shown as an empty one, with the notice.
void frmViolationsSummary::setXMLViolationList(const QString& xml)
{
    const auto rows = zam::ViolationList::fromXml(xml);
    setViolationRows(rows ? *rows : zam::ViolationRows{});
}

// Spans the grid's width and centres a strip of fixed height: in a grid 300 pixels high, a strip
// of 40 starts at 130.
void frmViolationsSummary::placeNotice()
{
    const int h = ui::px(this, 600);
    m_txtNoViolations->setGeometry(0, (m_dgdViolations->height() - h) / 2, m_dgdViolations->width(), h);
}

void frmViolationsSummary::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeNotice();
}

} // namespace zamo
