#include "frmDisplayList.h"

#include "core/CommReport.h"
#include "core/LongWork.h"
#include "core/ReleaseAside.h"
#include "core/TextProvider.h"
#include "ui/DialogParts.h"
#include "ui/ScreenFit.h"
#include "ui/Twips.h"
#include "ui/WrappedRows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <vector>

namespace zamo {

namespace {
// Lists this long are sorted as long work.
constexpr qsizetype kRowsSortedAside = 20000;
constexpr int kSortingStage = 1452; // "Sorting the list: %1 of %2 rows"

QIcon rowIcon(const QStyle* style, const QString& key)
{
    if (key == QStringLiteral("Warning")) return style->standardIcon(QStyle::SP_MessageBoxWarning);
    if (key == QStringLiteral("Ok")) return style->standardIcon(QStyle::SP_DialogApplyButton);
    if (key == QStringLiteral("ReportAlarm")) return style->standardIcon(QStyle::SP_MessageBoxInformation);
    if (key == QStringLiteral("Fail")) return style->standardIcon(QStyle::SP_MessageBoxCritical);
    if (key == QStringLiteral("lt")) return style->standardIcon(QStyle::SP_ArrowLeft);
    return {};
}
} // namespace

// The rows the window lists, handed to its view whole: the view asks only for the rows in sight, so
// a day's watering of many controllers shows as fast as a few rows do.
class ListRowsModel : public QAbstractTableModel {
public:
    // The icons are the owner's style's.
    explicit ListRowsModel(QWidget* owner) : QAbstractTableModel(owner), m_owner(owner) {}
    void setColumns(const std::vector<ListColumn>& columns)
    {
        beginResetModel();
        m_columns = columns;
        m_rows.clear();
        endResetModel();
    }
    const std::vector<ListRow>& rows() const { return m_rows; }
    // The rows, moved out: the list is then empty.
    std::vector<ListRow> takeRows()
    {
        beginResetModel();
        std::vector<ListRow> rows = std::exchange(m_rows, {});
        endResetModel();
        return rows;
    }
    void setRows(std::vector<ListRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_icons.clear(); // as the style gives them now
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= m_rows.size()) return {};
        const ListRow& row = m_rows[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole: return row.cells.value(index.column());
        case Qt::TextAlignmentRole: return QVariant::fromValue(alignment(index.column()));
        case Qt::DecorationRole:
            if (index.column() != 0 || row.icon.isEmpty()) return {};
            return icon(row.icon);
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_columns.size()) return {};
        if (role == Qt::DisplayRole) return m_columns[size_t(section)].header;
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignment(section));
        return {};
    }

private:
    Qt::Alignment alignment(int column) const
    {
        return (size_t(column) < m_columns.size() ? m_columns[size_t(column)].alignment : Qt::AlignLeft) |
               Qt::AlignVCenter;
    }
    // The style looks a standard icon up in the icon theme's folders at each call, some milliseconds:
    // once per kind of row.
    QIcon icon(const QString& key) const
    {
        auto found = m_icons.find(key);
        if (found == m_icons.end()) found = m_icons.insert(key, rowIcon(m_owner->style(), key));
        return *found;
    }

    const QWidget* m_owner;
    std::vector<ListColumn> m_columns;
    std::vector<ListRow> m_rows;
    mutable QHash<QString, QIcon> m_icons;
};

frmDisplayList::frmDisplayList(const DisplayListPorts& ports, QWidget* owner)
    : QDialog(owner, ui::titleOnlyFlags()), m_ports(ports)
{
    setObjectName(QStringLiteral("frmDisplayList"));
    // The watering events' captions until a kind of list is set up.
    setWindowTitle(ports.texts.text(141));
    m_lblDescription = new QLabel(ports.texts.text(146), this);
    m_lblDescription->setObjectName(QStringLiteral("lblDescription"));
    m_lvwInformation = new QTreeView(this);
    m_lvwInformation->setObjectName(QStringLiteral("lvwInformation"));
    m_rows = new ListRowsModel(this);
    m_lvwInformation->setModel(m_rows);
    m_lvwInformation->setRootIsDecorated(false);
    m_lvwInformation->setAllColumnsShowFocus(true);
    m_lvwInformation->setFocusPolicy(Qt::NoFocus); // the list never holds the focus: OK does
    m_lvwInformation->header()->setSectionsClickable(true);
    m_lvwInformation->header()->setStretchLastSection(false);
    m_lvwInformation->setItemDelegate(new ui::WrappedRows(m_lvwInformation));
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    // Beside Print: the same printout in a preview window; shown only when previewing is installed.
    m_cmdPreview = new QPushButton(QStringLiteral("Preview"), this);
    m_cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    m_cmdPreview->setVisible(false);
    for (auto* b : {m_cmdOK, m_cmdPrint, m_cmdPreview}) {
        b->setFixedWidth(ui::px(this, 1215));
        b->installEventFilter(this);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addSpacing(ui::px(this, 1215));
    buttons->addWidget(m_cmdPrint);
    buttons->addWidget(m_cmdPreview);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblDescription);
    layout->addWidget(m_lvwInformation);
    layout->addLayout(buttons);
    resize(ui::px(this, 10515), ui::px(this, 5700));

    connect(m_lvwInformation->header(), &QHeaderView::sectionClicked, this, &frmDisplayList::sortByColumn);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmDisplayList::printAsked);
    connect(m_cmdPreview, &QPushButton::clicked, this, &frmDisplayList::previewAsked);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmDisplayList::acknowledge);
}

void frmDisplayList::initialize(ListKind kind)
{
    m_model.initialize(kind, m_ports.texts);
    // The report's rows share the one list: another kind set up empties them too.
    if (kind != ListKind::CommReport) report().clearRows();
    m_sortColumn = -1;
    setWindowTitle(m_model.caption());
    m_lblDescription->setText(m_model.description());
    m_rows->setColumns(m_model.columns());
    refill();
}

void frmDisplayList::InitializeAlarmBox()
{
    initialize(ListKind::Alarms);
}
void frmDisplayList::InitializeEventBox()
{
    initialize(ListKind::Events);
}
void frmDisplayList::InitializeWaterWindowBox()
{
    initialize(ListKind::WaterWindows);
}
void frmDisplayList::InitializeHydraulicConflictBox(bool)
{
    initialize(ListKind::HydraulicConflicts);
}
void frmDisplayList::InitializeCommReportBox()
{
    initialize(ListKind::CommReport);
}

void frmDisplayList::WriteAlarmInfo(const QString& site, const QString& controller, const QString& date,
                                    const QString& time, const QString& duration, const QString& response,
                                    const QString& description)
{
    m_model.addAlarm(site, controller, date, time, duration, response, description);
    rowsWritten();
}

void frmDisplayList::WriteEventInfo(const QString& site, const QString& controller, const QString& station,
                                    const QString& date, const QString& time, const QString& duration,
                                    const QString& program, const QString& flow)
{
    m_model.addEvent({site, controller, station, date, time, duration, program, flow});
    rowsWritten();
}

void frmDisplayList::WriteEventLines(std::vector<QStringList> lines)
{
    m_model.addEvents(std::move(lines));
    rowsWritten();
}

void frmDisplayList::WriteWaterWindowInfo(const QString& type, const QString& start, const QString& end,
                                          const QString& repeats, const QString& notes)
{
    m_model.addWaterWindow({type, start, end, repeats, notes});
    rowsWritten();
}

void frmDisplayList::WriteHydraulicConflictInfo(const QString& date, const QString& start, const QString& end,
                                                const QString& overflow, const QString& devices)
{
    m_model.addHydraulicConflict({date, start, end, overflow, devices});
    rowsWritten();
}

void frmDisplayList::WriteCommReportInfo(const QString& device, const QString& deviceType, const QString& message,
                                         const QString& status)
{
    report().add(device, deviceType, message, status);
    rowsWritten();
}

bool frmDisplayList::CommError() const
{
    return report().CommError();
}
void frmDisplayList::setCommError(bool v)
{
    report().setCommError(v);
}
bool frmDisplayList::RunFailed() const
{
    return report().RunFailed();
}
void frmDisplayList::setRunFailed(bool v)
{
    report().setRunFailed(v);
}

std::vector<ListRow> frmDisplayList::unsortedRows() const
{
    std::vector<ListRow> rows = m_model.rows();
    for (const auto& r : report().rows()) rows.push_back({r.status, {r.device, r.time, r.deviceType, r.message}});
    return rows;
}

std::vector<ListRow> frmDisplayList::shownRows() const
{
    std::vector<ListRow> rows = unsortedRows();
    if (m_sortColumn >= 0) sortListRows(rows, m_sortColumn);
    return rows;
}

DisplayListSnapshot frmDisplayList::snapshot() const
{
    DisplayListSnapshot s;
    s.caption = windowTitle();
    for (const auto& c : m_model.columns()) s.headers << c.header;
    // On screen, the rows as the list shows them, already in their order: a whole site's day is not
    // sorted again on this thread for its printout.
    const auto add = [&s](const std::vector<ListRow>& rows) {
        s.rows.reserve(rows.size());
        for (const auto& r : rows) s.rows.push_back(r.cells);
    };
    if (isVisible())
        add(m_rows->rows());
    else
        add(shownRows());
    return s;
}

void frmDisplayList::sortByColumn(int column)
{
    // Always ascending: a second click on the same column keeps the order.
    m_sortColumn = column;
    std::vector<ListRow> rows = unsortedRows();
    if (qsizetype(rows.size()) >= kRowsSortedAside) {
        // A day's watering of a whole site is sorted as long work: the window keeps painting.
        const qint64 total = qint64(rows.size());
        m_ports.longWork.run({windowTitle(), {m_ports.texts.text(kSortingStage)}, Cancel::NotAllowed},
                             [&rows, column, total](zam::WorkProgress& progress) {
                                 progress.setStage(0, total);
                                 sortListRows(rows, column);
                                 progress.setDone(total);
                             });
    } else {
        sortListRows(rows, column);
    }
    showRows(std::move(rows));
}

void frmDisplayList::rowsWritten()
{
    // Rows are written one by one, a day's watering of a whole site by the thousand, mostly before the
    // window shows: the list is filled once as it shows, and again per row only while it is on screen.
    if (isVisible()) refill();
}

void frmDisplayList::refill()
{
    showRows(shownRows());
}

void frmDisplayList::showRows(std::vector<ListRow> rows)
{
    m_rows->setRows(std::move(rows));
    if (isVisible()) layOut();
}

void frmDisplayList::layOut()
{
    // Each column as wide as its widest text or its heading, whichever is wider, and some room, or a
    // fixed width when empty; the window as wide as its columns and the list's scroll bar, within its
    // screen (fitListColumns says what gives way where they need more).
    const QFontMetrics metrics(m_lvwInformation->font());
    const QFontMetrics headings(m_lvwInformation->header()->font());
    const std::vector<ListRow>& rows = m_rows->rows();
    const bool any = !rows.empty();
    // The first column's cells may carry an icon beside their text.
    const int icon = any && !rows.front().icon.isEmpty()
                         ? style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + ui::px(this, 60)
                         : 0;
    const std::vector<std::vector<QString>> candidates = widestCandidates(rows, m_rows->columnCount());
    std::vector<int> texts;
    for (int i = 0; i < m_rows->columnCount(); ++i) {
        int text = headings.horizontalAdvance(m_rows->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
        for (const QString& cell : candidates[size_t(i)])
            text = std::max(text, metrics.horizontalAdvance(cell) + (i == 0 ? icon : 0));
        texts.push_back(text);
    }
    if (texts.empty()) return;
    const int border = ui::px(this, 400) + (any ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0);
    const int narrowest = ui::px(this, 1500);
    ListColumnFit fit;
    if (any)
        fit = fitListColumns(texts, ui::px(this, 1000), ui::px(this, 300), narrowest,
                             ui::screenRoom(this).width() - border);
    else
        fit.widths.assign(texts.size(), narrowest);
    m_lvwInformation->setWordWrap(fit.wrap);
    m_lvwInformation->setUniformRowHeights(!fit.wrap);
    for (int i = 0; i < int(fit.widths.size()); ++i) m_lvwInformation->setColumnWidth(i, fit.widths[size_t(i)]);
    resize(std::accumulate(fit.widths.cbegin(), fit.widths.cend(), 0) + border, height());
    ui::fitToScreen(this);
    // The rows' heights follow the columns' new widths (the tree measures only the columns in sight).
    m_lvwInformation->doItemsLayout();
}

void frmDisplayList::acknowledge()
{
    m_activating = false;
    // A whole site's day is a hundred thousand rows and more: let go on a thread of their own.
    struct Rows {
        std::vector<ListRow> written, shown;
    };
    m_release.release(std::make_unique<Rows>(Rows{m_model.takeRows(), m_rows->takeRows()}));
    report().acknowledge();
    m_sortColumn = -1;
    refill();
    accept();
}

void frmDisplayList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system's show of a window already open (its restore after a minimise) gives the list
    // back as it was, laid out as it was: a whole site's day is a hundred and fifty thousand lines.
    if (m_activating || event->spontaneous()) return;
    // The communication report's rows are written while the window is hidden, by code that does not
    // know the window: the list shows what the report holds now.
    refill();
    m_activating = true;
    m_cmdOK->setText(m_ports.texts.text(104));
    m_cmdPrint->setText(m_ports.texts.text(193));
    if (m_previewOffered) m_cmdPreview->setText(m_ports.texts.text(1071));
    m_cmdOK->setDefault(true);
    m_cmdOK->setFocus();
    m_activating = false;
    layOut();
}

void frmDisplayList::setPreviewOffered(bool offered)
{
    m_previewOffered = offered;
    m_cmdPreview->setVisible(offered);
}

void frmDisplayList::changeEvent(QEvent* event)
{
    // The window is never maximised: its width follows its columns.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
    QDialog::changeEvent(event);
}

bool frmDisplayList::scrollByKey(const QKeyEvent& key)
{
    if (key.modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) return false;
    QScrollBar* down = m_lvwInformation->verticalScrollBar();
    QScrollBar* across = m_lvwInformation->horizontalScrollBar();
    const auto scroll = [](QScrollBar* bar, QAbstractSlider::SliderAction action) {
        bar->triggerAction(action);
        return true;
    };
    switch (key.key()) {
    case Qt::Key_Up: return scroll(down, QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Down: return scroll(down, QAbstractSlider::SliderSingleStepAdd);
    case Qt::Key_PageUp: return scroll(down, QAbstractSlider::SliderPageStepSub);
    case Qt::Key_PageDown: return scroll(down, QAbstractSlider::SliderPageStepAdd);
    case Qt::Key_Home: return scroll(down, QAbstractSlider::SliderToMinimum);
    case Qt::Key_End: return scroll(down, QAbstractSlider::SliderToMaximum);
    case Qt::Key_Left: return scroll(across, QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Right: return scroll(across, QAbstractSlider::SliderSingleStepAdd);
    default: return false;
    }
}

void frmDisplayList::keyPressEvent(QKeyEvent* event)
{
    if (scrollByKey(*event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

bool frmDisplayList::eventFilter(QObject* watched, QEvent* event)
{
    // A button would take the arrows to move the focus along the buttons: here they scroll the list.
    if (event->type() == QEvent::KeyPress && scrollByKey(*static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

void frmDisplayList::reject()
{
    // Escape and the window system's close box do what OK does: the window has no other way out.
    acknowledge();
}

} // namespace zamo
