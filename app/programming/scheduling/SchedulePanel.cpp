/*
 * Draws a controller's watering schedule as labels, tiles, two steppers and two tables, and edits
 * table cells in place. showSchedule refills the widgets and lays them out again only when the
 * layout serial changes. A click or Enter reaches openCell, which asks the manager for the kind of
 * editor; the grid's delegate then calls back here to create, load and commit it, and a changed
 * value goes to the manager. These steps share m_open, m_openGrid, m_openRow and m_openCol, so an
 * open editor must end before another cell takes them over.
 */
#include "SchedulePanel.h"

#include "ScheduleWidgets.h"

#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/ocxInputDevice.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace zamo::programming {

namespace {

constexpr ui::BoxShape kShape = ui::BoxShape::SourceNumber;

// The weight is set through the font and kept out of the style sheet, because a font given there
// would win over the setFont calls with which fitCaption and fitRunHeadings adjust the label
// later.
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

// Qt's own edit triggers are off because openCell decides which cells have an editor and starts it
// itself. With Tab navigation off, Tab leaves the grid instead of walking its cells;
// moveToNextCell does the walking while an editor is open.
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

// Whether a caption shows whole in its label in that font: within the label's border and the indent a
// framed label sets its text in by.
bool captionFits(const QLabel* l, const QFont& font)
{
    const QFontMetrics fm(font);
    const bool aside = l->alignment() & (Qt::AlignLeft | Qt::AlignRight);
    // QLabel's own rule: a framed label without an indent of its own sets its text in by half an "x"
    // less its margin, on the side it is aligned to.
    int indent = l->indent() >= 0 || l->frameWidth() == 0 ? l->indent() : fm.horizontalAdvance(u'x') / 2 - l->margin();
    // A centred caption counts no indent, and the -1 of an unframed label becomes 0. With an "x" 7
    // pixels wide and no margin, a framed caption set to one side counts 7 / 2 = 3 pixels.
    indent = aside ? std::max(0, indent) : 0;
    // Measured as QLabel lays its text out (a bounding box can pass the advance by a pixel).
    const int need = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, l->text()).width();
    // contentsRect already leaves out the frame; the margin is taken off on both sides. A text of
    // 50 pixels with an indent of 3 needs 53 pixels here.
    return need + indent <= l->contentsRect().width() - 2 * l->margin();
}

// A caption longer than its label (a longer language) is drawn in a smaller font until it fits.
void fitCaption(QLabel* l)
{
    if (l->wordWrap() || l->text().isEmpty()) return;
    // Starts from the parent's size, not the label's own, so a caption shrunk for a long text
    // grows back when a shorter one follows. Only the weight is kept from the label. From 9 points
    // the loop tries 8.5, 8 and so on, and ends at 5.5 even if the text still does not fit.
    QFont f = l->parentWidget()->font();
    f.setBold(l->font().bold());
    // Down to 5.5 points: the last resort of a caption that no room and no weight lets show whole.
    while (!captionFits(l, f) && f.pointSizeF() > 5.5) f.setPointSizeF(f.pointSizeF() - 0.5);
    l->setFont(f);
}

// Captions that stand together in one size: the smallest any of them needed to fit, so that a long one
// does not stand out smaller than its neighbours.
void oneSize(const QList<QLabel*>& together)
{
    if (together.isEmpty()) return;
    // Captions at 9, 8.5 and 7 points all end at 7; each keeps its own weight.
    double smallest = together.first()->font().pointSizeF();
    for (const QLabel* l : together) smallest = std::min(smallest, l->font().pointSizeF());
    for (QLabel* l : together) {
        QFont f = l->font();
        f.setPointSizeF(smallest);
        l->setFont(f);
    }
}

// The row captions of one column ("Bewässerungstage:", "Nächste Bewässerung:" at one edge) in one size.
// A column is the captions that end in a colon and are set against the same edge.
void evenColumnSizes(const QList<QLabel*>& captions)
{
    // The key is the side and the pixel of the edge, so the labels must have their geometry before
    // this runs. A right-set caption ending at pixel 120 gets {1, 120} and a left-set one starting
    // there {0, 120}, which keeps them in separate columns.
    QMap<QPair<int, int>, QList<QLabel*>> columns;
    for (QLabel* l : captions) {
        const QString text = l->text().trimmed();
        if (l->wordWrap() || !text.endsWith(u':')) continue;
        const bool right = l->alignment() & Qt::AlignRight;
        // Centred captions share no edge and are left out.
        if (!right && !(l->alignment() & Qt::AlignLeft)) continue;
        columns[{right ? 1 : 0, right ? l->geometry().right() : l->x()}] << l;
    }
    for (const QList<QLabel*>& column : std::as_const(columns)) oneSize(column);
}

// "ctlSchedSummary" with 2 gives "ctlSchedSummary(2)".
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

// Does nothing until a manager is set, so the functions handed in may use m_mgr without a test of
// their own. The procedure name is passed on with the message boxes to ui::guarded.
void SchedulePanel::guarded(const char* procedure, const std::function<void()>& fn)
{
    if (!m_mgr) return;
    ui::guarded(m_boxes, kShape, QString::fromLatin1(procedure) + QStringLiteral(" of Form frmMain"), fn);
}

QTableWidget* SchedulePanel::table(WhichGrid which) const
{
    return which == WhichGrid::Start ? m_start : m_run;
}

// The order matters: buildEditing puts delegates on the tables that buildGrids makes, and the two
// nameFor calls need both the captions and the steppers.
void SchedulePanel::build()
{
    buildLabels();
    buildTiles();
    buildSteppers();
    buildGrids();
    buildEditing();
    ui::nameFor(m_seasonCaption, m_season);
    ui::nameFor(m_delayCaption, m_delay);
}

void SchedulePanel::buildLabels()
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
    m_minutes = label(this, "lblMinutes", false, Shade::Grey, true, Qt::AlignCenter);
    m_totalCaption = label(this, "lblSummaryTotal", false, Shade::Window, false, Qt::AlignRight | Qt::AlignVCenter);
    m_effectiveCaption =
        label(this, "lblEffectiveTotal", false, Shade::Window, false, Qt::AlignRight | Qt::AlignVCenter);
}

void SchedulePanel::buildTiles()
{
    for (int i = 0; i < 4; ++i) {
        m_perStart[size_t(i)] = label(this, "", false, Shade::Window, false, Qt::AlignCenter);
        m_perStart[size_t(i)]->setObjectName(indexed("lblSummaryTotalRunTime", i));
        m_programTotal[size_t(i)] = label(this, "", false, Shade::Window, false, Qt::AlignCenter);
        m_programTotal[size_t(i)]->setObjectName(indexed("lblSummaryTotalRunTime2", i));
        m_tiles[size_t(i)] = new ocxScheduleSummary(this);
        m_tiles[size_t(i)]->setObjectName(indexed("ctlSchedSummary", i));
        // The index is captured by value, so each tile reports its own number. An open editor is
        // ended first, so that its value is committed before a receiver of scheduleClicked acts on
        // the schedule.
        connect(m_tiles[size_t(i)], &ocxScheduleSummary::ScheduleClick, this, [this, i] {
            closeEditors();
            emit scheduleClicked(i);
        });
        m_used[size_t(i)] = new ocxUsedStarts(this);
        m_used[size_t(i)]->setObjectName(indexed("ocxUsedStarts1", i));
    }
}

void SchedulePanel::buildSteppers()
{
    m_season = new ocxInputDevice(this, "txtSummarySeasonAdjust");
    m_delay = new ocxInputDevice(this, "txtSummaryValveDelay");
    connect(m_season, &ocxInputDevice::UpClick, this,
            [this] { guarded("txtSummarySeasonAdjust_UpClick", [&] { m_mgr->StepSeasonAdjust(+1); }); });
    connect(m_season, &ocxInputDevice::DownClick, this,
            [this] { guarded("txtSummarySeasonAdjust_DownClick", [&] { m_mgr->StepSeasonAdjust(-1); }); });
    connect(m_delay, &ocxInputDevice::UpClick, this,
            [this] { guarded("txtSummaryValveDelay_UpClick", [&] { m_mgr->StepValveDelay(+1); }); });
    connect(m_delay, &ocxInputDevice::DownClick, this,
            [this] { guarded("txtSummaryValveDelay_DownClick", [&] { m_mgr->StepValveDelay(-1); }); });
}

void SchedulePanel::buildGrids()
{
    m_start = grid(this, "mfgSummaryStartTimeTable");
    m_run = grid(this, "mfgSummaryRunTimeTable");
    for (QTableWidget* t : {m_start, m_run}) {
        // The filter sits on the table for its key presses and on the viewport for the wheel,
        // since a scroll area gets its wheel events there.
        t->installEventFilter(this);
        t->viewport()->installEventFilter(this);
        const WhichGrid which = t == m_start ? WhichGrid::Start : WhichGrid::Run;
        connect(t, &QTableWidget::cellClicked, this, [this, which](int row, int col) { openCell(which, row, col); });
        connect(t->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, which](int top) {
            // While showSchedule runs, the bar can move because rows and layout change. Such a
            // move must neither commit an editor nor be remembered as the user's position.
            if (m_fill.filling()) return;
            // Scrolling closes the grid's editor, with its value.
            if (m_open != EditorKind::None && m_openGrid == which) endEditor(true);
            if (which == WhichGrid::Start) {
                // Whole start slots from the top.
                const int snapped = snappedStartTopRow(top, m_lastStartTop);
                if (snapped != top) {
                    // setValue calls this handler again with the snapped row, and that inner call
                    // stores it in m_lastStartTop. The return keeps the row before snapping from
                    // overwriting it.
                    m_start->verticalScrollBar()->setValue(snapped);
                    return;
                }
                m_lastStartTop = top;
            }
        });
    }
}

SchedulePanel::~SchedulePanel()
{
    // The grids' editors go with the panel: their last hooks find it ending.
    m_ending = true;
}

void SchedulePanel::setTwelveHour(bool twelve)
{
    // Read when a start-time editor is created: one already open keeps its form, and the cells are
    // not redrawn here.
    m_twelveHour = twelve;
}

// ---- drawing -------------------------------------------------------------------------------------------

void SchedulePanel::fillGrid(QTableWidget* t, const ScheduleGrid& g, const std::vector<int>& widths, bool leftFirst,
                             const QString& emptyStart)
{
    // Rows, columns and items are kept from one fill to the next and only what differs is written,
    // so a refill with the same content leaves the items alone.
    if (t->rowCount() != g.rows) t->setRowCount(g.rows);
    if (t->columnCount() != g.cols) t->setColumnCount(g.cols);
    // Widths come in twips and are converted for this table; columns beyond the shorter of the two
    // counts keep the width they have.
    for (int c = 0; c < g.cols && c < int(widths.size()); ++c) t->setColumnWidth(c, ui::px(t, widths[size_t(c)]));
    for (int r = 0; r < g.rows; ++r) {
        t->setRowHeight(r, ui::px(t, ScheduleLayout::kRowHeight));
        for (int c = 0; c < g.cols; ++c) {
            QTableWidgetItem* item = t->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                // The alignment is set once, when the item is made. A table must therefore be
                // filled with the same leftFirst each time, as both calls in showSchedule do.
                item->setTextAlignment(c == 0 && leftFirst ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                                           : Qt::Alignment(Qt::AlignCenter));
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
    // Marks the panel as filling until the method returns. The scroll handler and editorClosed
    // read the mark to tell these changes from the user's.
    const ui::FillScope filling(m_fill);
    // Compared before the new serial is stored; afterwards the two would always be equal and
    // nothing would be laid out.
    const bool relayout = m_layoutSerial != c.layoutSerial;
    m_layoutSerial = c.layoutSerial;
    m_layout = c.layout;
    m_name->setText(c.nameLine);
    m_model->setText(c.modelLine);
    m_stations->setText(c.stationsLine);
    for (int i = 0; i < 4; ++i) {
        m_tiles[size_t(i)]->setContent(c.tiles[size_t(i)]);
        // Named for a screen reader as the row it stands in and its program: "Set Days to Water A".
        QString row = m_mgr ? m_mgr->texts().text(517).trimmed() : QString();
        if (row.endsWith(u':')) row = row.chopped(1).trimmed();
        m_tiles[size_t(i)]->setAccessibleName(row + u' ' + c.tiles[size_t(i)].header);
        m_used[size_t(i)]->setContent(c.used[size_t(i)]);
        m_perStart[size_t(i)]->setText(c.perStart[size_t(i)]);
        m_programTotal[size_t(i)]->setText(c.programTotal[size_t(i)]);
    }
    // Only the fourth program's totals can be hidden by the layout; the first three are left as
    // they are.
    m_perStart[3]->setVisible(c.layout.programDTotalsShown);
    m_programTotal[3]->setVisible(c.layout.programDTotalsShown);
    m_minutes->setVisible(c.layout.minutesShown);
    m_percent->setVisible(c.layout.unitsShown);
    m_delayUnit->setVisible(c.layout.unitsShown);
    // No season adjust leaves the box empty, which differs from a value of 0.
    m_season->setText(c.seasonAdjust ? QString::number(*c.seasonAdjust) : QString());
    m_season->setBackgroundColor(shadeColour(c.seasonShade));
    m_delay->setText(c.delayText);
    m_delayUnit->setText(c.delayUnit);
    // The two steppers need boxesEnabled and editable, the units beside them boxesEnabled alone.
    // With the boxes enabled but the schedule not editable, the percent sign looks active next to
    // a disabled stepper.
    for (QWidget* w : std::initializer_list<QWidget*>{m_season, m_delay, m_percent, m_delayUnit})
        w->setEnabled(c.boxesEnabled && (c.editable || (w != m_season && w != m_delay)));
    // A new controller's layout never takes over an edit begun on the one before.
    if (relayout) endEditor(false);
    std::vector<int> run, start;
    for (const RunGridColumn& column : runGridColumns()) run.push_back(column.widthTwips);
    // The widths are read anew from the column table on each call, so the room fitRunHeadings
    // gained is added again. Without it a refill that does not lay out would narrow the soak
    // column under its widened heading.
    run[size_t(runColumnIndex(RunColumnKind::Soak))] += m_soakGained;
    for (const StartGridColumn& column : startGridColumns()) start.push_back(column.widthTwips);
    {
        // These blockers silence the tables only. Their scroll bars are objects of their own and
        // still signal, which is why the scroll handler asks m_fill.
        const QSignalBlocker b1(m_run), b2(m_start);
        fillGrid(m_run, c.runGrid, run, true);
        fillGrid(m_start, c.startGrid, start, true, c.emptyStartText);
        // Kept for createEditor, so that the start-time editor shows the same word for an empty
        // slot as the grid.
        m_emptyStart = c.emptyStartText;
    }
    if (relayout) {
        m_totalCaption->setText(c.totalCaption);
        m_effectiveCaption->setText(c.effectiveCaption);
        m_stationHeading->setText(c.stationHeading);
        m_runHeading->setText(c.runTimeHeading);
        m_mvHeading->setText(c.masterValveHeading);
        m_cycleHeading->setText(c.cycleHeading);
        m_soakHeading->setText(c.soakHeading);
        // Reset by hand because place scrolls to the top during a fill, when the scroll handler
        // records nothing. The captions above have to be set before place, which measures their
        // text to choose the font sizes.
        m_lastStartTop = 0;
        place();
    }
}

void SchedulePanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A change of width alone moves nothing, because place takes only the height into the layout.
    // A negative serial holds the placing back.
    if (m_layoutSerial >= 0 && event->size().height() != event->oldSize().height()) place();
}

// Expects place to have set both headings to their normal rectangles. When the soak heading has to
// be widened, l comes back as the wide layout, and m_soakGained keeps the extra twips for later
// fills.
void SchedulePanel::fitRunHeadings(ScheduleLayout& l)
{
    // The cycle's and the soak's headings read at the grid's own size, as its cells do: a word wider
    // than its column ("Sickerzeit", "Remojo") first takes the soak heading out to the grid's right
    // edge, then both headings drop their bold; only a word that still does not fit is drawn smaller.
    const auto at = [this](QWidget* w, const QRect& r) {
        w->setGeometry(ui::pxRect(this, r.x(), r.y(), r.width(), r.height()));
    };
    QFont bold = font();
    bold.setBold(true);
    QFont regular = font();
    regular.setBold(false);
    // Applies the pending style first, so that border and font are settled before captionFits
    // measures the labels.
    for (QLabel* heading : {m_cycleHeading, m_soakHeading}) heading->ensurePolished();
    ScheduleLayout wide = l;
    // Tried on a copy, so that l stays the narrow layout until widening proves necessary.
    const int gained = widenSoakHeading(wide);
    bool widen = false;
    bool weight = captionFits(m_soakHeading, bold);
    if (!weight) {
        at(m_soakHeading, wide.soakHeading);
        weight = captionFits(m_soakHeading, bold);
        // Say the wide heading has room for 58 pixels and the text needs 60 in bold and 54 in
        // regular. With a column of 50 pixels the regular text does not fit there, so the heading
        // is widened and loses its bold. With a column of 55 it does fit, so the heading stays
        // narrow in regular. If not even the regular text fits the wide room, the widening is
        // kept, as it leaves fitCaption the least to shrink.
        widen = weight || !captionFits(m_soakHeading, regular) || [&] {
            // Regular in its own column where that is enough.
            at(m_soakHeading, l.soakHeading);
            return !captionFits(m_soakHeading, regular);
        }();
    }
    // Bold is kept only if both headings can carry it, so that the pair never differs in weight.
    weight = weight && captionFits(m_cycleHeading, bold);
    if (widen) l = wide;
    m_soakGained = widen ? gained : 0;
    for (QLabel* heading : {m_cycleHeading, m_soakHeading}) heading->setFont(weight ? bold : regular);
    // The trials above may have left the heading in either rectangle, so it is set once more from
    // the layout chosen. The note and the grid follow, as their widths can have changed with it.
    at(m_soakHeading, l.soakHeading);
    at(m_minutes, l.minutesNote);
    at(m_run, l.runGrid);
    const int soak = runColumnIndex(RunColumnKind::Soak);
    // Before the first fill the table has no columns, and then there is no width to set.
    if (soak < m_run->columnCount())
        m_run->setColumnWidth(soak, ui::px(m_run, runGridColumns()[size_t(soak)].widthTwips + m_soakGained));
}

// Works in three steps that build on each other: rectangles first, then the two run headings, then
// the font sizes, which are measured against the rectangles. Layout values are twips; pxRect turns
// them into pixels for this panel.
void SchedulePanel::place()
{
    // The controller's layout, its run-time grid grown to the panel's height.
    ScheduleLayout l = scheduleLayoutIn(m_layout, m_run->rowCount(), ui::twipsOf(this, height()));
    const auto at = [this](QWidget* w, const QRect& r) {
        w->setGeometry(ui::pxRect(this, r.x(), r.y(), r.width(), r.height()));
    };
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
    // Must come before the minutes note is placed, because it may exchange l for the wide layout.
    fitRunHeadings(l);
    at(m_minutes, l.minutesNote);
    at(m_totalCaption, l.totalCaption);
    at(m_effectiveCaption, l.effectiveCaption);
    for (int i = 0; i < 4; ++i) {
        at(m_tiles[size_t(i)], l.tiles[size_t(i)]);
        at(m_used[size_t(i)], l.usedStarts[size_t(i)]);
        at(m_perStart[size_t(i)], l.perStartTotals[size_t(i)]);
        at(m_programTotal[size_t(i)], l.programTotals[size_t(i)]);
        // Brought above its siblings, so that a neighbouring widget cannot cover the tile's edge.
        m_tiles[size_t(i)]->raise();
    }
    // Direct children only, so labels inside the tiles and steppers keep their own fonts. The two
    // run headings are among these, and fitCaption leaves them the weight chosen above.
    const QList<QLabel*> captions = findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (QLabel* caption : captions) fitCaption(caption);
    evenColumnSizes(captions);
    // The season adjust's and the station delay's titles, one above the other ("Retardo entre
    // estaciones" under DejaVu Sans no smaller than "Ajuste estacional").
    oneSize({m_seasonCaption, m_delayCaption});
    // The cycle's and the soak's headings side by side under their one unit, in one size.
    oneSize({m_cycleHeading, m_soakHeading});
    m_start->setVerticalScrollBarPolicy(l.startSlots > 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    m_run->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_start->scrollToTop();
    m_run->scrollToTop();
}

// ---- editors -------------------------------------------------------------------------------------------

void SchedulePanel::buildEditing()
{
    // Each grid has its own delegate, but the panel tracks a single open cell. openCell ends the
    // editors of both before it starts one, so openEditorWidget can return the first it finds.
    m_startDelegate = new CellEditorDelegate(*this, this);
    m_runDelegate = new CellEditorDelegate(*this, this);
    m_start->setItemDelegate(m_startDelegate);
    m_run->setItemDelegate(m_runDelegate);
    for (CellEditorDelegate* d : {m_startDelegate, m_runDelegate}) {
        connect(d, &CellEditorDelegate::endedByKey, this, [this](int key) { endedByKey(key); });
        // The panel's state is cleared when the editor widget is destroyed, however it came to
        // close.
        connect(d, &CellEditorDelegate::editorDestroyed, this, [this] {
            if (!m_ending) editorClosed();
        });
    }
}

QWidget* SchedulePanel::createCellEditor(QWidget* parent, const QModelIndex&)
{
    return m_ending ? nullptr : createEditor(parent);
}

void SchedulePanel::loadCellEditor(QWidget* editor, const QModelIndex&)
{
    loadEditor(editor);
}

void SchedulePanel::commitCellEditor(QWidget* editor, const QModelIndex&)
{
    if (!m_ending) commitEditor(editor);
}

// The station-name box's arrows walk the run-time grid.
bool SchedulePanel::arrowMovesFrom(QWidget*, int)
{
    return m_open == EditorKind::StationName;
}

// The Off/On list keeps its own height.
std::optional<int> SchedulePanel::ownEditorHeight(QWidget* editor)
{
    if (m_open != EditorKind::MasterValve) return std::nullopt;
    // The other kinds return no height and leave it to the delegate.
    return editor->sizeHint().height();
}

QWidget* SchedulePanel::openEditorWidget() const
{
    if (QWidget* e = m_startDelegate->editor()) return e;
    return m_runDelegate->editor();
}

StartTimeEntry* SchedulePanel::startTimeEntry() const
{
    // m_open decides the kind and the cast confirms it, so the result is null when no editor or
    // one of another kind is open. The two accessors below work the same way.
    return m_open == EditorKind::StartTime ? qobject_cast<StartTimeEntry*>(openEditorWidget()) : nullptr;
}

RuntimeEntry* SchedulePanel::runTimeEntry() const
{
    return m_open == EditorKind::RunTime ? qobject_cast<RuntimeEntry*>(openEditorWidget()) : nullptr;
}

QLineEdit* SchedulePanel::stationNameBox() const
{
    return m_open == EditorKind::StationName ? qobject_cast<QLineEdit*>(openEditorWidget()) : nullptr;
}

ocxInputDevice* SchedulePanel::inputValue() const
{
    // Both kinds use the same widget, once as an Off/On list and once as a stepper.
    const bool numeric = m_open == EditorKind::MasterValve || m_open == EditorKind::CycleSoak;
    return numeric ? qobject_cast<ocxInputDevice*>(openEditorWidget()) : nullptr;
}

void SchedulePanel::openCell(WhichGrid which, int row, int col)
{
    if (!m_mgr) return;
    // Has to come before the fields below are overwritten: commitEditor reads m_openRow and
    // m_openCol to know which cell the old value belongs to.
    endEditor(true);
    QTableWidget* t = table(which);
    guarded(which == WhichGrid::Start ? "mfgSummaryStartTimeTable_Click" : "mfgSummaryRunTimeTable_Click", [&] {
        {
            // The current cell follows the click, so that Enter in eventFilter later opens this
            // same cell. The blocker keeps that move from sending the table's signals.
            const QSignalBlocker block(t);
            t->setCurrentCell(row, col);
        }
        const EditorChoice choice = m_mgr->editorAt(which, row, col);
        // A cell that cannot be edited only becomes the current one; the open fields still name
        // the cell edited before.
        if (choice.kind == EditorKind::None) return;
        m_choice = choice;
        m_openGrid = which;
        m_openRow = row;
        m_openCol = col;
        // The start grid shows whole slots from the top.
        t->scrollToItem(t->item(row, col), which == WhichGrid::Start ? QAbstractItemView::PositionAtTop
                                                                     : QAbstractItemView::EnsureVisible);
        // Called last because creating and loading the editor read the fields set above. The
        // scrolling is done by then too: with an editor open, the scroll handler would end it at
        // once.
        t->edit(t->model()->index(row, col));
    });
}

QWidget* SchedulePanel::createEditor(QWidget* parent)
{
    QWidget* editor = nullptr;
    switch (m_choice.kind) {
    case EditorKind::StartTime: {
        auto* entry = new StartTimeEntry(parent);
        entry->setTwelveHour(m_twelveHour);
        entry->setEmptyText(m_emptyStart);
        editor = entry;
        break;
    }
    case EditorKind::RunTime: {
        auto* entry = new RuntimeEntry(parent);
        entry->setControllertype(m_choice.model);
        editor = entry;
        break;
    }
    case EditorKind::StationName: {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QStringLiteral("txtSummaryInputString"));
        // Typing stops at 25 characters.
        box->setMaxLength(25);
        editor = box;
        break;
    }
    case EditorKind::MasterValve:
    case EditorKind::CycleSoak: {
        auto* value = new ocxInputDevice(parent, "txtSummaryInputValue");
        if (m_choice.kind == EditorKind::MasterValve) {
            // Off has to stay at index 0, since commitEditor takes any other chosen index as on.
            value->setDeviceType(1);
            value->AddItem(m_mgr->content().offText, 0);
            value->AddItem(m_mgr->content().onText, 1);
        } else {
            // Stepped, never typed; the value is committed when the stepper closes.
            value->setDeviceType(0);
            ui::explainSteppers(value, m_mgr->texts());
            connect(value, &ocxInputDevice::UpClick, this, [this, value] { stepCycleSoak(value, +1); });
            connect(value, &ocxInputDevice::DownClick, this, [this, value] { stepCycleSoak(value, -1); });
        }
        editor = value;
        break;
    }
    case EditorKind::None: return nullptr;
    }
    // Set only once an editor exists; the load, the commit and the typed accessors go by this and
    // no longer by m_choice.
    m_open = m_choice.kind;
    return editor;
}

void SchedulePanel::loadEditor(QWidget* editor)
{
    const ScheduleGrid& cells = m_openGrid == WhichGrid::Start ? m_mgr->content().startGrid : m_mgr->content().runGrid;
    // Read from the manager's content instead of the table's item; a cell outside the grid gives
    // an empty text.
    const QString cellText = cells.contains(m_openRow, m_openCol) ? cells.at(m_openRow, m_openCol).text : QString();
    switch (m_open) {
    case EditorKind::StartTime:
        static_cast<StartTimeEntry*>(editor)->setMinute(m_mgr->startTimeOnOpening(m_openRow, m_openCol));
        break;
    case EditorKind::RunTime:
        // Without a run time the entry stays as it was created.
        if (const auto minutes = m_mgr->runTimeOnOpening(m_openRow, m_openCol))
            static_cast<RuntimeEntry*>(editor)->setMinutes(*minutes);
        break;
    case EditorKind::StationName:
        // Drops everything up to the first space: "3 Front lawn" loads as "Front lawn", and a cell
        // without a space loads as an empty box.
        static_cast<QLineEdit*>(editor)->setText(cellText.section(QLatin1Char(' '), 1));
        break;
    case EditorKind::MasterValve: {
        auto* list = static_cast<ocxInputDevice*>(editor);
        list->setText(cellText);
        list->setBackgroundColor(Qt::white);
        // Taken after setText has chosen the entry, as the index commitEditor compares with.
        m_loadedIndex = list->SelectionIndex();
        break;
    }
    case EditorKind::CycleSoak: {
        auto* stepper = static_cast<ocxInputDevice*>(editor);
        stepper->setText(cellText);
        stepper->setBackgroundColor(shadeColour(cells.at(m_openRow, m_openCol).shade));
        break;
    }
    case EditorKind::None: return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Read back from the editor after loading, so the later comparison is made with the
        // editor's own form of the value and not with the cell's text.
        m_loadedText = line->text();
        line->selectAll();
    } else if (m_open == EditorKind::CycleSoak) {
        m_loadedText = static_cast<ocxInputDevice*>(editor)->text();
    }
}

// Changes only the editor's text and shade; the manager hears of it when the editor commits. Text
// that is not a number counts as 0, so the first step starts from there.
void SchedulePanel::stepCycleSoak(ocxInputDevice* editor, int direction)
{
    bool ok = false;
    const int shown = editor->text().trimmed().toInt(&ok);
    const int v = steppedCycleSoak(ok ? shown : 0, direction);
    editor->setText(QString::number(v));
    editor->setBackgroundColor(shadeColour(cycleSoakShade(v)));
}

// Must run while m_open and the open cell still describe this editor, since m_open selects the
// cast. The values to compare with are those loadEditor noted.
void SchedulePanel::commitEditor(QWidget* editor)
{
    // An editor closed as it was opened commits nothing.
    switch (m_open) {
    // text() is compared because loadEditor noted that form, but typedText() is what the manager
    // receives.
    case EditorKind::StartTime: {
        // The empty slot's word of the program's language reads as the stored "OFF".
        const QString typed = static_cast<StartTimeEntry*>(editor)->typedText();
        if (static_cast<StartTimeEntry*>(editor)->text() != m_loadedText)
            guarded("txtStartTimeEntry_Validate", [&] { m_mgr->CommitStartTime(m_openRow, m_openCol, typed); });
        break;
    }
    case EditorKind::RunTime: {
        const QString typed = static_cast<RuntimeEntry*>(editor)->DisplayText();
        if (typed != m_loadedText)
            guarded("RuntimeEntry1_Validate", [&] { m_mgr->CommitRunTime(m_openRow, m_openCol, typed); });
        break;
    }
    case EditorKind::StationName: {
        const QString name = static_cast<QLineEdit*>(editor)->text();
        if (name != m_loadedText)
            guarded("txtSummaryInputString_Validate", [&] { m_mgr->EditSummaryStationName(m_openRow, name); });
        break;
    }
    case EditorKind::MasterValve: {
        const int index = static_cast<ocxInputDevice*>(editor)->SelectionIndex();
        // A negative index means nothing is chosen. Without that test -1 would pass index != 0 and
        // switch the valve on.
        if (index >= 0 && index != m_loadedIndex)
            guarded("txtSummaryInputValue_LostFocus", [&] { m_mgr->EditSummaryMasterValve(m_openRow, index != 0); });
        break;
    }
    case EditorKind::CycleSoak: {
        const QString shown = static_cast<ocxInputDevice*>(editor)->text();
        if (shown != m_loadedText)
            guarded("txtSummaryInputValue_LostFocus",
                    [&] { m_mgr->EditSummaryCycleSoak(m_openRow, m_openCol, shown.trimmed().toInt()); });
        break;
    }
    case EditorKind::None: break;
    }
}

void SchedulePanel::editorClosed()
{
    // The kind is remembered and m_open cleared before the manager is called, so whatever
    // EndStartTimeEdit sets off finds no editor open. The row and column are kept for endedByKey.
    const EditorKind was = m_open;
    m_open = EditorKind::None;
    // Closing a start time orders the program's slots (not while a new controller is laid out).
    if (was == EditorKind::StartTime && !m_fill.filling())
        guarded("txtStartTimeEntry_LostFocus", [&] { m_mgr->EndStartTimeEdit(); });
}

// Both delegates are told, so a caller need not know which grid holds the editor. True commits the
// value, false drops it.
void SchedulePanel::endEditor(bool commit)
{
    m_startDelegate->finish(commit);
    m_runDelegate->finish(commit);
}

void SchedulePanel::closeEditors()
{
    endEditor(true);
}

void SchedulePanel::commitPending()
{
    endEditor(true);
}

// Relies on m_openGrid, m_openRow and m_openCol still naming the cell just left. Tab moves on to
// the next editor, Enter and Escape stay on the cell, and other keys go to navigate.
void SchedulePanel::endedByKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: moveToNextCell(key == Qt::Key_Tab); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: {
        // The keyboard stays on the cell, also after a box said the value was refused.
        QTableWidget* t = table(m_openGrid);
        t->setFocus();
        const QSignalBlocker block(t);
        t->setCurrentCell(m_openRow, m_openCol);
        return;
    }
    default: navigate(key); return;
    }
}

void SchedulePanel::moveToNextCell(bool forward)
{
    if (!m_mgr) return;
    const WhichGrid which = m_openGrid;
    QTableWidget* t = table(which);
    int row = m_openRow, col = m_openCol;
    const int rows = t->rowCount(), cols = t->columnCount();
    for (;;) {
        // Walks in reading order. With 5 columns, forward from row 0, column 4 leads to row 1,
        // column 0, and back from there to row 0, column 4. Cells without an editor are passed
        // over, and the loop ends at the latest when the row leaves the grid.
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
            // The grid was given the focus just before, so the next or previous widget is counted
            // from it and not from the closed editor.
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
    case Qt::Key_Down:
        // Stops at the edges instead of wrapping: with 24 rows, Down on row 23 stays on row 23.
        if (row < m_run->rowCount() - 1) ++row;
        break;
    case Qt::Key_Up:
        if (row > 0) --row;
        break;
    case Qt::Key_Right:
        if (col < m_run->columnCount() - 1) ++col;
        break;
    case Qt::Key_Left:
        if (col > 0) --col;
        break;
    default: return;
    }
    // Only the current cell moves and no editor opens; Enter on the grid then opens the cell
    // through eventFilter.
    m_run->setFocus();
    const QSignalBlocker block(m_run);
    m_run->setCurrentCell(row, col);
}

bool SchedulePanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched == m_start || watched == m_run) && type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QTableWidget* t = static_cast<QTableWidget*>(watched);
        // Without a current row the key is passed on unhandled. A column of -1 is raised to 0, so
        // openCell gets a valid one.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && t->currentRow() >= 0) {
            openCell(t == m_start ? WhichGrid::Start : WhichGrid::Run, t->currentRow(),
                     std::max(0, t->currentColumn()));
            // Taken here, so the table does not handle the key a second time.
            return true;
        }
    }
    // The editor is ended with its value, but the event is passed on and the grid still scrolls.
    // The scroll handler alone would not do: at the end of the range the bar does not move and
    // reports no change.
    if ((watched == m_start->viewport() || watched == m_run->viewport()) && type == QEvent::Wheel) endEditor(true);
    return QFrame::eventFilter(watched, event);
}

} // namespace zamo::programming
