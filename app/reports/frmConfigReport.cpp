#include "frmConfigReport.h"

#include "ConfigReportPrint.h"
#include "PrinterSurface.h"
#include "WindowPrinting.h"

#include "core/BusyState.h"
#include "core/HelpMgr.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/ScreenFit.h"
#include "ui/Twips.h"
#include "ui/UniformRowsView.h"
#include "ui/WaitCursor.h"

#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace zamo {

namespace {

// The column width of the list, in twips.
constexpr int kColumnWidth = 2100;
// Design client size, in twips.
constexpr int kDesignWidth = 9030;
constexpr int kDesignHeight = 7095;
// How often the window on screen looks whether the model changed under it, in milliseconds.
constexpr int kModelWatchInterval = 300;
// The site or controller selector's designed width, in twips.
constexpr int kSelectorWidth = 3135;

// The pictures of the rows, drawn here: the system a blue screen, a site a green flag, a controller
// a grey box with a dial, a station a blue drop; data rows get an empty picture of the same size, so
// their texts line up with the headers'.
QIcon rowPicture(const QString& key)
{
    static const QHash<QString, QIcon> pictures = [] {
        auto draw = [](const std::function<void(QPainter&)>& paint) {
            QPixmap picture(16, 16);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(painter);
            painter.end();
            return QIcon(picture);
        };
        QHash<QString, QIcon> p;
        p.insert(configreport::kPictureSystem, draw([](QPainter& g) {
                     g.setPen(QColor(20, 40, 90));
                     g.setBrush(QColor(60, 110, 200));
                     g.drawRect(QRectF(1.5, 2.5, 13, 9));
                     g.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
                 }));
        p.insert(configreport::kPictureSite, draw([](QPainter& g) {
                     g.setPen(QColor(30, 90, 30));
                     g.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 14.5));
                     g.setBrush(QColor(70, 170, 70));
                     g.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 5), QPointF(4, 8)}));
                 }));
        p.insert(configreport::kPictureController, draw([](QPainter& g) {
                     g.setPen(QColor(60, 60, 60));
                     g.setBrush(QColor(180, 180, 180));
                     g.drawRect(QRectF(2.5, 1.5, 11, 13));
                     g.setBrush(Qt::white);
                     g.drawEllipse(QRectF(5, 4, 6, 6));
                 }));
        p.insert(configreport::kPictureStation, draw([](QPainter& g) {
                     g.setPen(QColor(0, 90, 160));
                     g.setBrush(QColor(80, 160, 230));
                     g.drawEllipse(QRectF(3.5, 5.5, 9, 9));
                     g.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(4.5, 8), QPointF(11.5, 8)}));
                 }));
        p.insert(configreport::kPictureData, draw([](QPainter&) {}));
        return p;
    }();
    return pictures.value(key);
}

// The report's list, whose keys move by rows with the row's first cell current: Home and End, with Ctrl
// or without, go to the first and the last row; Left and Right scroll the columns into view, as they
// do in a list.
class ReportList : public ui::UniformRowsView {
public:
    using ui::UniformRowsView::UniformRowsView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action == MoveLeft || action == MoveRight) {
            QScrollBar* bar = horizontalScrollBar();
            bar->setValue(bar->value() + (action == MoveLeft ? -bar->singleStep() : bar->singleStep()));
            return currentIndex();
        }
        const QModelIndex moved = ui::UniformRowsView::moveCursor(action, modifiers);
        return moved.isValid() ? moved.siblingAtColumn(0) : moved;
    }
};

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

void ConfigReportModel::setRows(const configreport::ReportRows* rows, int columns)
{
    beginResetModel();
    m_rows = rows;
    m_count = rows ? int(rows->size()) : 0;
    m_columns = columns;
    m_cachedRow = -1;
    m_cached = {};
    endResetModel();
}

const configreport::ConfigRow& ConfigReportModel::rowAt(int row) const
{
    if (row != m_cachedRow) {
        m_cached = m_rows->at(row);
        m_cachedRow = row;
    }
    return m_cached;
}

QModelIndex ConfigReportModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= m_columns) return {};
    return createIndex(row, column);
}

int ConfigReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_count;
}

int ConfigReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ConfigReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rows) return {};
    const auto& row = rowAt(index.row());
    if (role == Qt::DisplayRole) {
        const auto column = std::size_t(index.column());
        return column < row.cells.size() ? row.cells[column] : QString();
    }
    if (role == Qt::DecorationRole && index.column() == 0) return rowPicture(row.picture);
    return {};
}

QVariant ConfigReportModel::headerData(int, Qt::Orientation, int role) const
{
    // Every column's title is empty: the header rows carry the titles the user reads.
    return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
}

frmConfigReport::frmConfigReport(const ConfigReportPorts& ports)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint),
      m_ports(ports), m_presenter(ports.system, {&ports.texts, &ports.boxes}, *this)
{
    setObjectName(QStringLiteral("frmConfigReport"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // The window has no owner, so the main window's F1 does not reach it: it has its own.
    ui::addHelpKey(ports.help, *this);
    resize(ui::px(this, kDesignWidth), ui::px(this, kDesignHeight));
    // Form_Load: the captions, the kinds, and the first kind chosen, which shows the System report.
    setWindowTitle(ports.texts.text(textNo(173)));
    {
        const QSignalBlocker block(m_cboReportType);
        m_cboReportType->addItems(m_presenter.kindTexts());
        m_cboReportType->setCurrentIndex(0);
    }
    cboReportType_Click();
    openingSize();
}

void frmConfigReport::buildControls()
{
    const QFont bold = boldOf(font());
    auto place = [this, &bold](QWidget* w, const char* name, int left, int top, int width, int height) {
        w->setObjectName(QLatin1String(name));
        w->setFont(bold);
        w->setGeometry(ui::pxRect(this, left, top, width, height));
    };
    m_lblReportType = new QLabel(m_ports.texts.text(textNo(176)), this);
    m_lblReportType->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(m_lblReportType, "lblReportType", 120, 120, 2055, 255);
    m_cboReportType = new QComboBox(this);
    place(m_cboReportType, "cboReportType", 120, 360, 2415, 315);
    m_lblContSite = new QLabel(this);
    m_lblContSite->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(m_lblContSite, "lblContSite", 2880, 120, 2175, 375);
    m_cboContSite = new QComboBox(this);
    place(m_cboContSite, "cboContSite", 2880, 360, kSelectorWidth, 315);
    m_cmdPrintConfig = new QPushButton(m_ports.texts.text(textNo(175)), this);
    place(m_cmdPrintConfig, "cmdPrintConfig", 6240, 6550, 1215, 375);
    m_cmdExitConfig = new QPushButton(m_ports.texts.text(textNo(174)), this);
    place(m_cmdExitConfig, "cmdExitConfig", 7680, 6550, 1215, 375);

    buildReportList();
    // Tab goes from the selectors to the report, then to its buttons, as the window reads.
    setTabOrder(m_cboReportType, m_cboContSite);
    setTabOrder(m_cboContSite, m_lvwConfigReport);
    setTabOrder(m_lvwConfigReport, m_cmdPrintConfig);
    setTabOrder(m_cmdPrintConfig, m_cmdExitConfig);
    ui::nameFor(m_lblReportType, m_cboReportType);
    ui::nameFor(m_lblContSite, m_cboContSite);
    // The report itself, named as its window.
    ui::nameAs(m_lvwConfigReport, m_ports.texts.text(173));

    // A look at the model is one comparison; the report is built again only when it changed.
    m_modelWatch = new QTimer(this);
    m_modelWatch->setInterval(kModelWatchInterval);
    connect(m_modelWatch, &QTimer::timeout, this, [this] { refreshIfChanged(); });

    connect(m_cboReportType, qOverload<int>(&QComboBox::activated), this, [this] { cboReportType_Click(); });
    connect(m_cboContSite, qOverload<int>(&QComboBox::activated), this, [this] { cboContSite_Click(); });
    connect(m_cmdPrintConfig, &QPushButton::clicked, this, [this] { cmdPrintConfig_Click(); });
    connect(m_cmdExitConfig, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window, as it closes every other window of the program.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void frmConfigReport::buildReportList()
{
    m_model = new ConfigReportModel(this);
    // A list of rows of one height: it lays out, paints and measures only the rows in sight, whatever
    // the report's length (half a million rows on a maximal network).
    m_lvwConfigReport = new ReportList(this);
    m_lvwConfigReport->setObjectName(QStringLiteral("lvwConfigReport"));
    m_lvwConfigReport->setGeometry(ui::pxRect(this, 120, 840, 8775, 5655));
    m_lvwConfigReport->setTabKeyNavigation(false);
    m_lvwConfigReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = m_lvwConfigReport->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lvwConfigReport->setModel(m_model);
    // Every row as high as a row with a picture and a text.
    configreport::ReportRows probe;
    probe.append({configreport::kPictureSystem, {QStringLiteral("Xg")}});
    m_model->setRows(&probe, 1);
    m_lvwConfigReport->setRowHeight(m_lvwConfigReport->sizeHintForIndex(m_model->index(0, 0)).height());
    m_model->setRows(nullptr, 0);
}

void frmConfigReport::openingSize()
{
    // The list's columns as the report first shown has them, and its margins, within the screen's room.
    const int listRoom = m_lvwConfigReport->horizontalHeader()->length() + m_lvwConfigReport->frameWidth() * 2 +
                         m_lvwConfigReport->verticalScrollBar()->sizeHint().width();
    // The list's margins as the window's own layout keeps them (from its frame's width, which is its
    // inner width until the window system has framed it), and a pixel for the twips' rounding.
    const int margins =
        ui::px(this, kDesignWidth - resizeLayout(kDesignWidth, kDesignHeight).listWidth.value_or(0)) + 1;
    const QSize room = ui::screenRoom(this);
    const int wanted = std::max(width(), listRoom + margins);
    // A taller window shows more of the report; two thirds of the screen's height at the most.
    const int tall = std::max(height(), room.height() * 2 / 3);
    resize(std::min(wanted, room.width()), std::min(tall, room.height()));
}

void frmConfigReport::showSelector(const QString& label, const std::vector<configreport::SelectorEntry>& entries,
                                   int chosen, bool visible)
{
    {
        const QSignalBlocker block(m_cboContSite);
        m_cboContSite->clear();
        for (const auto& entry : entries) m_cboContSite->addItem(entry.text, entry.id);
        m_cboContSite->setCurrentIndex(chosen);
    }
    m_lblContSite->setText(label);
    m_lblContSite->setVisible(visible);
    m_cboContSite->setVisible(visible);
    fitSelector();
}

void frmConfigReport::fitSelector()
{
    // A site's and a controller's names together ("SITIO 01 - CONTROLADOR 01") are wider than the
    // designed selector: it widens to its longest entry as far as the window's right margin, never
    // narrower than designed (its list shows every entry whole in any case).
    const int designed = ui::px(this, kSelectorWidth);
    const int room = width() - m_cboContSite->x() - ui::px(this, 120);
    m_cboContSite->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int wanted = std::max(designed, std::min(m_cboContSite->sizeHint().width(), room));
    m_cboContSite->resize(wanted, m_cboContSite->height());
}

void frmConfigReport::showReport(const configreport::ReportRows& rows, int columns, int selectedRow)
{
    m_model->setRows(&rows, columns);
    // Each column as wide as the texts in sight need (a device's name in a longer language), no narrower
    // than the design's and no wider than three times it: the rows in sight are measured, never the
    // report's length.
    for (int c = 0; c < columns; ++c)
        m_lvwConfigReport->horizontalHeader()->resizeSection(c, std::clamp(m_lvwConfigReport->sizeHintForColumn(c),
                                                                           ui::px(this, kColumnWidth),
                                                                           ui::px(this, 3 * kColumnWidth)));
    if (selectedRow >= 0)
        m_lvwConfigReport->setCurrentIndex(m_model->index(selectedRow, 0));
    else
        m_lvwConfigReport->selectionModel()->clearSelection();
}

void frmConfigReport::cboReportType_Click()
{
    // A maximal network's System report takes a noticeable moment to build and show.
    ui::WaitCursor wait;
    m_presenter.DisplayData(m_cboReportType->currentText());
}

void frmConfigReport::cboContSite_Click()
{
    ui::WaitCursor wait;
    m_presenter.chooseEntry(m_cboContSite->currentIndex());
}

void frmConfigReport::refreshIfChanged()
{
    // While the program is busy (a save, a synchronization) the model is not looked at; the next look
    // finds the change.
    if (m_ports.busy.held() || QApplication::activeModalWidget() || !m_presenter.modelChanged()) return;
    ui::WaitCursor wait;
    // The row the user chose and the part of the list in view stay where they still are.
    QScrollBar* scroll = m_lvwConfigReport->verticalScrollBar();
    const int top = scroll->value();
    const int chosen = m_lvwConfigReport->currentIndex().row();
    const auto shown = [this] {
        const int entry = m_presenter.chosenEntry();
        return entry >= 0 ? m_presenter.entries()[std::size_t(entry)].id : 0;
    };
    const qint32 before = shown();
    m_presenter.refresh();
    if (shown() != before) return; // another site or controller: its report from the top
    if (chosen >= 0 && chosen < m_model->rowCount()) m_lvwConfigReport->setCurrentIndex(m_model->index(chosen, 0));
    scroll->setValue(std::min(top, scroll->maximum()));
}

void frmConfigReport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshIfChanged();
    m_modelWatch->start();
}

void frmConfigReport::hideEvent(QHideEvent* event)
{
    m_modelWatch->stop();
    QWidget::hideEvent(event);
}

void frmConfigReport::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refreshIfChanged();
}

double frmConfigReport::valueOffsetUnit() const
{
    return ui::twipsOf(this, fontMetrics().horizontalAdvance(QLatin1Char('W')));
}

void frmConfigReport::cmdPrintConfig_Click()
{
    if (m_ports.busy.held()) return;
    // What is printed is what the window shows: the model as it is now.
    refreshIfChanged();
    const auto request = m_presenter.printRequest();
    if (!request) return; // nothing chosen: nothing to print
    // No printer: the box that says where to choose one, as every print command gives it.
    if (!m_ports.printing.printerInstalled()) return;
    BusyScope busy(m_ports.busy, QStringLiteral("configuration report"));
    // No wait cursor: the printout runs as long work, under a window that counts it and has Cancel.
    const double w = valueOffsetUnit();
    // A failure abandons the document (nothing of it is sent) and is shown, a printer or file the
    // user can mend in a box that says what to do; the window stays as it is.
    ui::guarded(m_ports.boxes, ui::BoxShape::ErrorInProcedure,
                QStringLiteral("cmdPrintConfig_Click of Form frmConfigReport"), [&] {
                    const QString today =
                        zam::Regional::shortDate(m_ports.clock ? m_ports.clock->now() : zam::clock()->now());
                    const ConfigPrintSource source{m_ports.system, m_ports.texts, today, w};
                    m_ports.printing.printOnCurrentTarget(
                        [source, request](PrinterSurface& out) {
                            PrintConfigReport(out, source, request->kindText, request->id);
                        },
                        m_ports.texts.text(textNo(173)), QString());
                });
}

void frmConfigReport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize outer = frameGeometry().size();
    const ConfigReportLayout layout = resizeLayout(ui::twipsOf(this, outer.width()), ui::twipsOf(this, outer.height()));
    if (layout.listWidth) m_lvwConfigReport->resize(ui::px(this, *layout.listWidth), m_lvwConfigReport->height());
    if (layout.printLeft) m_cmdPrintConfig->move(ui::px(this, *layout.printLeft), m_cmdPrintConfig->y());
    if (layout.exitLeft) m_cmdExitConfig->move(ui::px(this, *layout.exitLeft), m_cmdExitConfig->y());
    if (layout.listHeight) m_lvwConfigReport->resize(m_lvwConfigReport->width(), ui::px(this, *layout.listHeight));
    if (layout.exitTop) m_cmdExitConfig->move(m_cmdExitConfig->x(), ui::px(this, *layout.exitTop));
    if (layout.printTop) m_cmdPrintConfig->move(m_cmdPrintConfig->x(), ui::px(this, *layout.printTop));
    fitSelector();
}

} // namespace zamo
