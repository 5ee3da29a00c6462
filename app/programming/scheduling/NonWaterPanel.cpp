/*
 * Builds the panel with the window grid and its Add, Edit and Delete buttons, and turns clicks and
 * keys into presenter calls. These calls pass through guarded, which does nothing while m_mgr is
 * null. Choosing a cell reports its row and text to the presenter; editing and deleting act on
 * m_chosenWindow, not on the grid's current row. In the other direction showWindows rebuilds the
 * whole grid under m_fill and blocked signals, so that a refill is not taken for the user's
 * choice.
 */
#include "NonWaterPanel.h"

#include "core/MessageBoxes.h"
#include "ui/Guard.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace zamo::programming {

namespace {
constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;
// One line a row: the cells' text sits at the left, in the line's middle.
constexpr Qt::Alignment kCellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

NonWaterPanel::NonWaterPanel(MessageBoxes& boxes, QWidget* parent) : QFrame(parent), m_boxes(boxes)
{
    setObjectName(QStringLiteral("fraDeviceConfiguration"));
    setFrameShape(QFrame::NoFrame);
    m_fraNonWW = new QGroupBox(this);
    m_fraNonWW->setObjectName(QStringLiteral("fraNonWW"));
    m_fraNonWW->setGeometry(ui::pxRect(this, 150, 210, 8475, 6315));

    m_flexNonWW = new QTableWidget(m_fraNonWW);
    m_flexNonWW->setObjectName(QStringLiteral("flexNonWW"));
    m_flexNonWW->setGeometry(ui::pxRect(this, 240, 360, 8055, 5415));
    m_flexNonWW->verticalHeader()->hide();
    m_flexNonWW->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_flexNonWW->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_flexNonWW->setSelectionMode(QAbstractItemView::SingleSelection);
    m_flexNonWW->horizontalHeader()->setStretchLastSection(true);
    m_flexNonWW->horizontalHeader()->setSectionsClickable(false);
    m_flexNonWW->setWordWrap(false);
    m_flexNonWW->verticalHeader()->setDefaultSectionSize(m_flexNonWW->fontMetrics().height() + ui::px(this, 90));
    m_flexNonWW->installEventFilter(this);

    // Positions are in twips: each button is 1455 wide, so the first ends at 5325, before the next
    // at 5350, and the last ends at 8295, the grid's right edge (240 + 8055). The captions stay
    // blank until showWindows sets them.
    const auto button = [this](const char* name, int left) {
        auto* b = new QPushButton(m_fraNonWW);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(ui::pxRect(this, left, 5850, 1455, 375));
        return b;
    };
    m_cmdAddNonWW = button("cmdAddNonWW", 3870);
    m_cmdEditNonWW = button("cmdEditNonWW", 5350);
    m_cmdDeleteNonWW = button("cmdDeleteNonWW", 6840);

    connect(m_cmdAddNonWW, &QPushButton::clicked, this,
            [this] { guarded("cmdAddNonWW_Click", [&] { m_mgr->AddNonWaterWindow(); }); });
    connect(m_cmdEditNonWW, &QPushButton::clicked, this,
            [this] { guarded("cmdEditNonWW_Click", [&] { m_mgr->EditNonWaterWindow(m_chosenWindow); }); });
    connect(m_cmdDeleteNonWW, &QPushButton::clicked, this,
            [this] { guarded("cmdDeleteNonWW_Click", [&] { m_mgr->DeleteNonWaterWindow(m_chosenWindow); }); });
    connect(m_flexNonWW, &QTableWidget::cellClicked, this, [this](int row, int column) { choose(row, column); });
    // The arrow keys choose as a click does.
    connect(m_flexNonWW, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // A click on another cell raises this signal and then cellClicked, so the presenter can
        // get the same choice twice. Row -1 means that no cell is current.
        if (!m_fill.filling() && row >= 0) choose(row, column);
    });
    connect(m_flexNonWW, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        const QTableWidgetItem* item = m_flexNonWW->item(row, column);
        // The blank row at the bottom has no items, and an empty note counts as blank too, so
        // neither opens the editor.
        if (!item || item->text().isEmpty()) return;
        guarded("flexNonWW_DblClick", [&] {
            // The choice goes first and m_chosenWindow is read afterwards, so what the selection
            // changes reaches the edit.
            m_mgr->SelectNonWaterWindow(row, item->text());
            m_mgr->EditNonWaterWindow(m_chosenWindow);
        });
    });
}

void NonWaterPanel::guarded(const char* procedure, const std::function<void()>& fn)
{
    if (!m_mgr) return;
    ui::guarded(m_boxes, kShape, QString::fromLatin1(procedure) + QStringLiteral(" of Form frmMain"), fn);
}

void NonWaterPanel::choose(int row, int column)
{
    const QTableWidgetItem* item = m_flexNonWW->item(row, column);
    guarded("flexNonWW_Click", [&] { m_mgr->SelectNonWaterWindow(row, item ? item->text() : QString()); });
}

void NonWaterPanel::showWindows(const NonWaterContent& content)
{
    const ui::FillScope filling(m_fill);
    // Blocking covers the signals that clearing, resizing and setCurrentCell would raise; both
    // guards last until the function ends.
    const QSignalBlocker blocker(m_flexNonWW);
    m_fraNonWW->setTitle(content.caption);
    m_flexNonWW->clear();
    m_flexNonWW->setColumnCount(4);
    // One empty row stays below the last window.
    m_flexNonWW->setRowCount(int(content.rows.size()) + 1);
    for (int c = 0; c < 4; ++c) {
        auto* header = new QTableWidgetItem(content.headers[size_t(c)]);
        header->setTextAlignment(kCellAlignment);
        m_flexNonWW->setHorizontalHeaderItem(c, header);
        // The notes take what the others leave.
        if (c < 3) m_flexNonWW->setColumnWidth(c, ui::px(this, nonWaterColumns()[size_t(c)].widthTwips));
    }
    for (int r = 0; r < int(content.rows.size()); ++r) {
        const NonWaterRow& row = content.rows[size_t(r)];
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(row.cells[size_t(c)]);
            item->setData(Qt::UserRole, row.id);
            item->setTextAlignment(kCellAlignment);
            m_flexNonWW->setItem(r, c, item);
        }
    }
    // The start and end cells keep their whole text: a weekly window's weekday, time and date.
    for (int c = 0; c < 2; ++c) {
        // Fitting needs the items in place, hence after the fill. The table's width is the
        // minimum: 2000 twips is about 133 pixels at 96 dpi, so a text needing 170 gets 170 and
        // one needing 90 keeps 133.
        m_flexNonWW->resizeColumnToContents(c);
        m_flexNonWW->setColumnWidth(
            c, std::max(m_flexNonWW->columnWidth(c), ui::px(this, nonWaterColumns()[size_t(c)].widthTwips)));
    }
    // NoUpdate moves the current cell without selecting its row, which gives the arrow keys a
    // starting point while no window appears chosen.
    m_flexNonWW->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    m_flexNonWW->clearSelection();
    m_cmdAddNonWW->setText(content.buttons[0]);
    m_cmdEditNonWW->setText(content.buttons[1]);
    m_cmdDeleteNonWW->setText(content.buttons[2]);
}

void NonWaterPanel::setEditDeleteEnabled(bool enabled)
{
    m_cmdEditNonWW->setEnabled(enabled);
    // The Delete key follows this state too, as eventFilter asks the button.
    m_cmdDeleteNonWW->setEnabled(enabled);
}

void NonWaterPanel::setAddEnabled(bool enabled)
{
    m_cmdAddNonWW->setEnabled(enabled);
}

void NonWaterPanel::setSelectionAlwaysShown(bool always)
{
    m_selectionAlways = always;
    // Before a window is chosen the highlight shows only while the grid has the focus.
    QPalette palette = m_flexNonWW->palette();
    // The active colours serve as the source because an earlier call may have overwritten the
    // inactive ones; this way the highlight can be switched off and on again.
    const QColor active = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor activeText = palette.color(QPalette::Active, QPalette::HighlightedText);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, always ? active : palette.color(QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     always ? activeText : palette.color(QPalette::Text));
    m_flexNonWW->setPalette(palette);
}

bool NonWaterPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_flexNonWW && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded("flexNonWW_KeyDown", [&] { m_mgr->EditNonWaterWindow(m_chosenWindow); });
            return true;
        }
        // Delete is consumed even while its button is off, so the table does not see it; other
        // keys, the arrows among them, pass on to the grid.
        if (key == Qt::Key_Delete) {
            guarded("flexNonWW_KeyDown", [&] {
                if (m_cmdDeleteNonWW->isEnabled()) m_mgr->DeleteNonWaterWindow(m_chosenWindow);
            });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace zamo::programming
