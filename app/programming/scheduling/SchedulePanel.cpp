#include "SchedulePanel.h"

#include "ScheduleWidgets.h"

#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/ocxInputDevice.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

namespace zamo::programming {

namespace {

constexpr ui::BoxShape kShape = ui::BoxShape::SourceNumber;

QLabel* label(QWidget* parent, const char* name, bool bold = false, Shade shade = Shade::Window, bool border = false,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(align);
    QString style;
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    if (shade != Shade::Window) style += QStringLiteral("background: %1;").arg(shadeColour(shade).name());
    if (border) style += QStringLiteral("border: 1px solid #808080;");
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

QTableWidget* grid(QWidget* parent, const char* name)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setTabKeyNavigation(false);
    t->setWordWrap(false);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    t->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #c0c0c0; }"));
    // Short columns show their whole word rather than an ellipsis ("Marche" in 690 twips).
    t->setTextElideMode(Qt::ElideNone);
    return t;
}

// A caption longer than its label (a longer language) is drawn in a smaller font until it fits.
void fitCaption(QLabel* l)
{
    if (l->wordWrap() || l->text().isEmpty()) return;
    QFont f = l->parentWidget()->font();
    f.setBold(l->font().bold());
    const int room = l->width() - 4;
    while (QFontMetrics(f).horizontalAdvance(l->text()) > room && f.pointSizeF() > 6.0)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    l->setFont(f);
}

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

SchedulePanel::SchedulePanel(MessageBoxes& boxes, QWidget* parent) : QFrame(parent), m_boxes(boxes)
{
    setObjectName(QStringLiteral("fraSummaryConfiguration"));
    setFrameShape(QFrame::Box);
    build();
}

void SchedulePanel::guarded(const char* procedure, const std::function<void()>& fn)
{
    if (!m_mgr) return;
    ui::guarded(m_boxes, kShape, QString::fromLatin1(procedure) + QStringLiteral(" of Form frmMain"), fn);
}

QTableWidget* SchedulePanel::table(WhichGrid which) const
{
    return which == WhichGrid::Start ? m_start : m_run;
}

void SchedulePanel::build()
{
    m_name = label(this, "lblSummaryControllerName", true);
    m_model = label(this, "lblSummaryControllerType");
    m_stations = label(this, "lblSummaryNumberOfStations");
    m_pgm = label(this, "lblPgm", true, Shade::Grey, true);
    m_schType = label(this, "lblSchType", false, Shade::Grey, true);
    m_nextDate = label(this, "lblNextWDate", false, Shade::Blue, true);
    m_stUsed = label(this, "lblSTUsed", false, Shade::Blue, true);
    // One line each, as wide as the room right of the start-time grid gives; a longer caption is drawn a
    // little smaller (fitCaption).
    m_seasonCaption = label(this, "Label1", true, Shade::Grey, true, Qt::AlignCenter);
    m_percent = label(this, "lblSummaryPercent");
    m_percent->setText(QStringLiteral("%"));
    m_delayCaption = label(this, "Label2", true, Shade::Grey, true, Qt::AlignCenter);
    m_delayUnit = label(this, "lblSummaryDelayUnit");
    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("lblSummaryStartTime"));
    m_separator->setStyleSheet(QStringLiteral("background: #808080;"));
    m_stationHeading = label(this, "lblSummaryStationName", true, Shade::Grey, true, Qt::AlignCenter);
    m_runHeading = label(this, "lblSummaryRunTime", true, Shade::Grey, true, Qt::AlignCenter);
    m_mvHeading = label(this, "lblSummaryMasterValve", true, Shade::Grey, true, Qt::AlignCenter);
    m_cycleHeading = label(this, "lblSummaryCycleTime", true, Shade::Grey, true, Qt::AlignCenter);
    m_soakHeading = label(this, "lblSummarySoakTime", true, Shade::Grey, true, Qt::AlignCenter);
    m_minutes = label(this, "lblMinutes", false, Shade::Window, false, Qt::AlignCenter);
    m_totalCaption = label(this, "lblSummaryTotal", false, Shade::Window, false, Qt::AlignRight | Qt::AlignVCenter);
    m_effectiveCaption = label(this, "lblEffectiveTotal", false, Shade::Window, false, Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 4; ++i) {
        m_perStart[size_t(i)] = label(this, "", false, Shade::Window, false, Qt::AlignCenter);
        m_perStart[size_t(i)]->setObjectName(indexed("lblSummaryTotalRunTime", i));
        m_programTotal[size_t(i)] = label(this, "", false, Shade::Window, false, Qt::AlignCenter);
        m_programTotal[size_t(i)]->setObjectName(indexed("lblSummaryTotalRunTime2", i));
        m_tiles[size_t(i)] = new ocxScheduleSummary(this);
        m_tiles[size_t(i)]->setObjectName(indexed("ctlSchedSummary", i));
        connect(m_tiles[size_t(i)], &ocxScheduleSummary::ScheduleClick, this, [this, i] {
            closeEditors();
            emit scheduleClicked(i);
        });
        m_used[size_t(i)] = new ocxUsedStarts(this);
        m_used[size_t(i)]->setObjectName(indexed("ocxUsedStarts1", i));
    }
    m_season = new ocxInputDevice(this, "txtSummarySeasonAdjust");
    m_delay = new ocxInputDevice(this, "txtSummaryValveDelay");
    connect(m_season, &ocxInputDevice::UpClick, this, [this] { guarded("txtSummarySeasonAdjust_UpClick", [&] { m_mgr->StepSeasonAdjust(+1); }); });
    connect(m_season, &ocxInputDevice::DownClick, this, [this] { guarded("txtSummarySeasonAdjust_DownClick", [&] { m_mgr->StepSeasonAdjust(-1); }); });
    connect(m_delay, &ocxInputDevice::UpClick, this, [this] { guarded("txtSummaryValveDelay_UpClick", [&] { m_mgr->StepValveDelay(+1); }); });
    connect(m_delay, &ocxInputDevice::DownClick, this, [this] { guarded("txtSummaryValveDelay_DownClick", [&] { m_mgr->StepValveDelay(-1); }); });
    m_season->installEventFilter(this);
    m_delay->installEventFilter(this);

    m_start = grid(this, "mfgSummaryStartTimeTable");
    m_run = grid(this, "mfgSummaryRunTimeTable");
    for (QTableWidget* t : {m_start, m_run}) {
        t->installEventFilter(this);
        t->viewport()->installEventFilter(this);
        const WhichGrid which = t == m_start ? WhichGrid::Start : WhichGrid::Run;
        connect(t, &QTableWidget::cellClicked, this, [this, which](int row, int col) { openCell(which, row, col); });
        connect(t->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, which](int top) {
            if (m_filling) return;
            if (m_open != EditorKind::None && m_openGrid == which) endEditor(false);
            if (which == WhichGrid::Start) {
                // Whole start slots from the top.
                const int snapped = snappedStartTopRow(top, m_lastStartTop);
                if (snapped != top) {
                    m_start->verticalScrollBar()->setValue(snapped);
                    return;
                }
                m_lastStartTop = top;
            }
        });
    }

    // The editors, hidden until a cell opens one.
    m_startEntry = new StartTimeEntry(this);
    m_runEntry = new RuntimeEntry(this);
    m_nameBox = new QLineEdit(this);
    m_nameBox->setObjectName(QStringLiteral("txtSummaryInputString"));
    m_nameBox->setMaxLength(25);
    m_inputValue = new ocxInputDevice(this, "txtSummaryInputValue");
    for (QWidget* e : std::initializer_list<QWidget*>{m_startEntry, m_runEntry, m_nameBox, m_inputValue}) {
        e->hide();
        e->installEventFilter(this);
    }
    for (QObject* child : m_inputValue->findChildren<QWidget*>()) child->installEventFilter(this);
    for (QObject* child : m_season->findChildren<QWidget*>()) child->installEventFilter(this);
    for (QObject* child : m_delay->findChildren<QWidget*>()) child->installEventFilter(this);

    connect(m_startEntry, &StartTimeEntry::Changed, this, [this] {
        guarded("txtStartTimeEntry_Change",
                [&] { m_mgr->EditSummaryStartTime(m_openRow, m_openCol, m_startEntry->timetext()); });
    });
    connect(m_runEntry, &RuntimeEntry::Changed, this, [this] {
        guarded("RuntimeEntry1_Change", [&] {
            const auto minutes =
                m_mgr->EditSummaryRunTime(m_openRow, m_openCol, m_runEntry->DisplayText(), m_runEntry->Minutes());
            if (minutes) {
                const QSignalBlocker block(m_runEntry);
                const int cursor = m_runEntry->cursorPosition();
                const QString typed = m_runEntry->text();
                m_runEntry->setMinutes(*minutes);
                // Typing keeps what was typed unless the value was limited.
                if (enteredRunMinutes(typed, m_runEntry->controllertype() == 0 ? 1 : 2) == minutes) {
                    m_runEntry->setText(typed);
                    m_runEntry->setCursorPosition(cursor);
                }
            }
        });
    });
    connect(m_nameBox, &QLineEdit::textEdited, this,
            [this](const QString& name) { guarded("txtSummaryInputString_Change", [&] { m_mgr->EditSummaryStationName(m_openRow, name); }); });
    connect(m_inputValue, &ocxInputDevice::UpClick, this, [this] {
        if (m_open != EditorKind::CycleSoak) return;
        guarded("txtSummaryInputValue_UpClick", [&] {
            m_inputValue->setText(QString::number(m_mgr->StepCycleSoak(m_openRow, m_openCol, m_inputValue->text().toInt(), +1)));
            m_inputValue->setBackgroundColor(shadeColour(m_mgr->content().runGrid.at(m_openRow, m_openCol).shade));
        });
    });
    connect(m_inputValue, &ocxInputDevice::DownClick, this, [this] {
        if (m_open != EditorKind::CycleSoak) return;
        guarded("txtSummaryInputValue_DownClick", [&] {
            m_inputValue->setText(QString::number(m_mgr->StepCycleSoak(m_openRow, m_openCol, m_inputValue->text().toInt(), -1)));
            m_inputValue->setBackgroundColor(shadeColour(m_mgr->content().runGrid.at(m_openRow, m_openCol).shade));
        });
    });
    connect(m_inputValue, &ocxInputDevice::SelectionChange, this, [this] {
        if (m_open != EditorKind::MasterValve || m_loading) return;
        guarded("txtSummaryInputValue_SelectionChange",
                [&] { m_mgr->EditSummaryMasterValve(m_openRow, m_inputValue->SelectionIndex() != 0); });
    });
}

void SchedulePanel::setTwelveHour(bool twelve)
{
    m_startEntry->setTwelveHour(twelve);
}

// ---- drawing -------------------------------------------------------------------------------------------

void SchedulePanel::fillGrid(QTableWidget* t, const ScheduleGrid& g, const std::vector<int>& widths, bool leftFirst,
                             const QString& emptyStart)
{
    if (t->rowCount() != g.rows) t->setRowCount(g.rows);
    if (t->columnCount() != g.cols) t->setColumnCount(g.cols);
    for (int c = 0; c < g.cols && c < int(widths.size()); ++c) t->setColumnWidth(c, ui::px(t, widths[size_t(c)]));
    for (int r = 0; r < g.rows; ++r) {
        t->setRowHeight(r, ui::px(t, ScheduleLayout::kRowHeight));
        for (int c = 0; c < g.cols; ++c) {
            QTableWidgetItem* item = t->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(c == 0 && leftFirst ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
                t->setItem(r, c, item);
            }
            const ScheduleCell& cell = g.at(r, c);
            // An empty start slot is stored as "OFF" and shown in the program's language.
            const QString& shown = !emptyStart.isEmpty() && cell.text == QLatin1String("OFF") ? emptyStart : cell.text;
            if (item->text() != shown) item->setText(shown);
            const QBrush brush(shadeColour(cell.shade));
            if (item->background() != brush) item->setBackground(brush);
        }
    }
}

void SchedulePanel::showSchedule(const ScheduleContent& c)
{
    const QScopedValueRollback filling(m_filling, true);
    const bool relayout = m_layoutSerial != c.layoutSerial;
    m_layoutSerial = c.layoutSerial;
    m_layout = c.layout;
    m_name->setText(c.nameLine);
    m_model->setText(c.modelLine);
    m_stations->setText(c.stationsLine);
    for (int i = 0; i < 4; ++i) {
        m_tiles[size_t(i)]->setContent(c.tiles[size_t(i)]);
        m_used[size_t(i)]->setContent(c.used[size_t(i)]);
        m_perStart[size_t(i)]->setText(c.perStart[size_t(i)]);
        m_programTotal[size_t(i)]->setText(c.programTotal[size_t(i)]);
    }
    m_perStart[3]->setVisible(c.layout.programDTotalsShown);
    m_programTotal[3]->setVisible(c.layout.programDTotalsShown);
    m_minutes->setVisible(c.layout.minutesShown);
    m_percent->setVisible(c.layout.unitsShown);
    m_delayUnit->setVisible(c.layout.unitsShown);
    m_season->setText(c.seasonText);
    m_season->setBackgroundColor(shadeColour(c.seasonShade));
    m_delay->setText(c.delayText);
    m_delayUnit->setText(c.delayUnit);
    for (QWidget* w : std::initializer_list<QWidget*>{m_season, m_delay, m_percent, m_delayUnit})
        w->setEnabled(c.boxesEnabled && (c.editable || (w != m_season && w != m_delay)));
    const std::vector<int> run(ScheduleLayout::kRunColumnWidths.begin(), ScheduleLayout::kRunColumnWidths.end());
    const std::vector<int> start(ScheduleLayout::kStartColumnWidths.begin(), ScheduleLayout::kStartColumnWidths.end());
    {
        const QSignalBlocker b1(m_run), b2(m_start);
        fillGrid(m_run, c.runGrid, run, true);
        fillGrid(m_start, c.startGrid, start, true, c.emptyStartText);
        m_startEntry->setEmptyText(c.emptyStartText);
    }
    if (relayout) {
        m_totalCaption->setText(c.totalCaption);
        m_effectiveCaption->setText(c.effectiveCaption);
        m_stationHeading->setText(c.stationHeading);
        m_runHeading->setText(c.runTimeHeading);
        m_mvHeading->setText(c.masterValveHeading);
        m_cycleHeading->setText(c.cycleHeading);
        m_soakHeading->setText(c.soakHeading);
        m_lastStartTop = 0;
        place();
    }
}

void SchedulePanel::place()
{
    const ScheduleLayout& l = m_layout;
    const auto at = [this](QWidget* w, const QRect& r) { w->setGeometry(ui::pxRect(this, r.x(), r.y(), r.width(), r.height())); };
    at(m_name, l.nameLine);
    at(m_model, l.modelLine);
    at(m_stations, l.stationsLine);
    at(m_pgm, l.pgmCaption);
    at(m_schType, l.schTypeCaption);
    at(m_nextDate, l.nextDateCaption);
    at(m_stUsed, l.usedCaption);
    at(m_seasonCaption, l.seasonCaption);
    at(m_season, l.seasonBox);
    at(m_percent, l.percent);
    at(m_delayCaption, l.delayCaption);
    at(m_delay, l.delayBox);
    at(m_delayUnit, l.delayUnit);
    at(m_separator, l.separator);
    at(m_start, l.startGrid);
    at(m_run, l.runGrid);
    at(m_stationHeading, l.stationHeading);
    at(m_runHeading, l.runTimeHeading);
    at(m_mvHeading, l.masterValveHeading);
    at(m_cycleHeading, l.cycleHeading);
    at(m_soakHeading, l.soakHeading);
    at(m_minutes, l.minutesNote);
    at(m_totalCaption, l.totalCaption);
    at(m_effectiveCaption, l.effectiveCaption);
    for (int i = 0; i < 4; ++i) {
        at(m_tiles[size_t(i)], l.tiles[size_t(i)]);
        at(m_used[size_t(i)], l.usedStarts[size_t(i)]);
        at(m_perStart[size_t(i)], l.perStartTotals[size_t(i)]);
        at(m_programTotal[size_t(i)], l.programTotals[size_t(i)]);
        m_tiles[size_t(i)]->raise();
    }
    for (QLabel* caption : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) fitCaption(caption);
    m_start->setVerticalScrollBarPolicy(l.startSlots > 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    m_run->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_start->scrollToTop();
    m_run->scrollToTop();
}

// ---- editors -------------------------------------------------------------------------------------------

void SchedulePanel::placeOver(QWidget* editor, WhichGrid which, int row, int col, bool keepHeight)
{
    QTableWidget* t = table(which);
    t->scrollToItem(t->item(row, col));
    const QRect cell = t->visualRect(t->model()->index(row, col));
    const QPoint topLeft = t->viewport()->mapTo(this, cell.topLeft());
    editor->setGeometry(topLeft.x(), topLeft.y(), cell.width(), keepHeight ? editor->sizeHint().height() : cell.height());
    editor->raise();
    editor->show();
}

void SchedulePanel::openCell(WhichGrid which, int row, int col)
{
    if (!m_mgr) return;
    if (m_open != EditorKind::None) endEditor(false);
    QTableWidget* t = table(which);
    {
        const QSignalBlocker block(t);
        t->setCurrentCell(row, col);
    }
    guarded(which == WhichGrid::Start ? "mfgSummaryStartTimeTable_Click" : "mfgSummaryRunTimeTable_Click", [&] {
        const EditorChoice choice = m_mgr->editorAt(which, row, col);
        if (choice.kind == EditorKind::None) return;
        const QScopedValueRollback loading(m_loading, true);
        m_open = choice.kind;
        m_openGrid = which;
        m_openRow = row;
        m_openCol = col;
        const QString cellText = m_mgr->content().startGrid.contains(row, col) && which == WhichGrid::Start
                                     ? m_mgr->content().startGrid.at(row, col).text
                                     : m_mgr->content().runGrid.at(row, col).text;
        switch (choice.kind) {
        case EditorKind::StartTime:
            // Loading the entry commits nothing.
            m_startEntry->setTimetext(m_mgr->startTimeOnOpening(row, col));
            placeOver(m_startEntry, which, row, col);
            m_startEntry->setFocus();
            m_startEntry->selectAll();
            break;
        case EditorKind::RunTime: {
            m_runEntry->setControllertype(choice.runTimeMode);
            m_runEntry->setValidated(false);
            if (const auto minutes = m_mgr->runTimeOnOpening(row, col)) m_runEntry->setMinutes(*minutes);
            placeOver(m_runEntry, which, row, col);
            m_runEntry->setFocus();
            m_runEntry->selectAll();
            break;
        }
        case EditorKind::StationName:
            m_nameBox->setText(cellText.section(QLatin1Char(' '), 1));
            placeOver(m_nameBox, which, row, col);
            m_nameBox->setFocus();
            break;
        case EditorKind::MasterValve:
            m_inputValue->setDeviceType(1);
            m_inputValue->Clear();
            m_inputValue->AddItem(m_mgr->content().offText, 0);
            m_inputValue->AddItem(m_mgr->content().onText, 1);
            m_inputValue->setText(cellText);
            m_inputValue->setBackgroundColor(Qt::white);
            placeOver(m_inputValue, which, row, col, true);
            m_inputValue->setFocus();
            break;
        case EditorKind::CycleSoak:
            m_inputValue->setDeviceType(0);
            m_inputValue->setText(cellText);
            m_inputValue->setBackgroundColor(shadeColour(m_mgr->content().runGrid.at(row, col).shade));
            placeOver(m_inputValue, which, row, col);
            m_inputValue->setFocus();
            break;
        case EditorKind::None: break;
        }
    });
}

void SchedulePanel::endEditor(bool focusCell)
{
    if (m_open == EditorKind::None) return;
    const EditorKind was = m_open;
    const WhichGrid which = m_openGrid;
    m_open = EditorKind::None;
    QWidget* editor = nullptr;
    switch (was) {
    case EditorKind::StartTime: editor = m_startEntry; break;
    case EditorKind::RunTime: editor = m_runEntry; break;
    case EditorKind::StationName: editor = m_nameBox; break;
    default: editor = m_inputValue; break;
    }
    if (focusCell) table(which)->setFocus();
    editor->hide();
    // What closing ends: the start times ordered, the run time validated, the numeric editor's
    // follow-up.
    switch (was) {
    case EditorKind::StartTime: guarded("txtStartTimeEntry_LostFocus", [&] { m_mgr->EndStartTimeEdit(); }); break;
    case EditorKind::RunTime:
        m_runEntry->setValidated(true);
        guarded("RuntimeEntry1_Validate", [&] {
            m_mgr->EditSummaryRunTime(m_openRow, m_openCol, m_runEntry->DisplayText(), m_runEntry->Minutes());
        });
        break;
    case EditorKind::MasterValve: guarded("txtSummaryInputValue_LostFocus", [&] { m_mgr->LeaveNumericEditor(false); }); break;
    case EditorKind::CycleSoak: guarded("txtSummaryInputValue_LostFocus", [&] { m_mgr->LeaveNumericEditor(true); }); break;
    default: break;
    }
    if (focusCell) {
        const QSignalBlocker block(table(which));
        table(which)->setCurrentCell(m_openRow, m_openCol);
    }
}

void SchedulePanel::closeEditors()
{
    endEditor(false);
}

void SchedulePanel::commitPending()
{
    endEditor(false);
}

void SchedulePanel::moveToNextCell(bool forward)
{
    if (!m_mgr) return;
    const WhichGrid which = m_openGrid;
    QTableWidget* t = table(which);
    int row = m_openRow, col = m_openCol;
    const int rows = t->rowCount(), cols = t->columnCount();
    endEditor(false);
    for (;;) {
        col += forward ? 1 : -1;
        if (col >= cols) {
            col = 0;
            ++row;
        } else if (col < 0) {
            col = cols - 1;
            --row;
        }
        if (row < 0 || row >= rows) {
            // Past the last editable cell the focus leaves the grid.
            t->setFocus();
            focusNextPrevChild(forward);
            return;
        }
        if (m_mgr->editorAt(which, row, col).kind != EditorKind::None) {
            openCell(which, row, col);
            return;
        }
    }
}

void SchedulePanel::navigate(int key)
{
    // The station-name box's arrows walk the run-time grid; row 0 is a station too.
    int row = m_openRow, col = m_openCol;
    switch (key) {
    case Qt::Key_Down: if (row < m_run->rowCount() - 1) ++row; break;
    case Qt::Key_Up: if (row > 0) --row; break;
    case Qt::Key_Right: if (col < m_run->columnCount() - 1) ++col; break;
    case Qt::Key_Left: if (col > 0) --col; break;
    default: return;
    }
    endEditor(true);
    const QSignalBlocker block(m_run);
    m_run->setCurrentCell(row, col);
}

bool SchedulePanel::editorKey(QWidget* editor, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editor == m_nameBox) guarded("txtSummaryInputString_KeyDown", [&] { m_mgr->EditSummaryStationName(m_openRow, m_nameBox->text()); });
        [[fallthrough]];
    case Qt::Key_Escape:
        // No undo: what was committed stays.
        endEditor(true);
        return true;
    case Qt::Key_Tab: moveToNextCell(true); return true;
    case Qt::Key_Backtab: moveToNextCell(false); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (editor == m_nameBox) {
            navigate(key->key());
            return true;
        }
        return false;
    default: return false;
    }
}

bool SchedulePanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    QWidget* editor = nullptr;
    for (QWidget* e : std::initializer_list<QWidget*>{m_startEntry, m_runEntry, m_nameBox, m_inputValue})
        if (watched == e || (e == m_inputValue && m_inputValue->isAncestorOf(qobject_cast<QWidget*>(watched)))) editor = e;
    if (editor && type == QEvent::KeyPress && m_open != EditorKind::None)
        return editorKey(editor, static_cast<QKeyEvent*>(event));
    if (editor && type == QEvent::ShortcutOverride) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Escape || k == Qt::Key_Tab || k == Qt::Key_Backtab) event->accept();
    }
    if (editor && type == QEvent::FocusOut && m_open != EditorKind::None) {
        // A click elsewhere closes the editor; focus moving inside the editor or to a pop-up does not.
        auto* focus = static_cast<QFocusEvent*>(event);
        QWidget* now = QApplication::focusWidget();
        const bool inside = now && (now == editor || editor->isAncestorOf(now));
        if (!inside && focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason)
            endEditor(false);
        return false;
    }
    if ((watched == m_start || watched == m_run) && type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QTableWidget* t = static_cast<QTableWidget*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && t->currentRow() >= 0) {
            openCell(t == m_start ? WhichGrid::Start : WhichGrid::Run, t->currentRow(), std::max(0, t->currentColumn()));
            return true;
        }
    }
    if ((watched == m_start->viewport() || watched == m_run->viewport()) && type == QEvent::Wheel)
        endEditor(false);
    if ((watched == m_season || watched == m_delay || m_season->isAncestorOf(qobject_cast<QWidget*>(watched)) ||
         m_delay->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
        type == QEvent::FocusIn)
        endEditor(false);
    return QFrame::eventFilter(watched, event);
}

} // namespace zamo::programming
