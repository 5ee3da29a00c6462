#include "frmVerResults.h"

#include "ChartBuilder.h"
#include "TimeBarChart.h"
#include "ViolationTableModel.h"
#include "ViolationWords.h"

#include "VerificationPrint.h"

#include "core/BusyState.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "core/VerificationSettings.h"
#include "reports/WindowPrinting.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/UniformRowsView.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zamo {

namespace {
constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;
// The legend top to bottom: flow violation, predicted run, non-water window, window violation; each
// label's text number and its style's colour (0x00BBGGRR).
struct LegendEntry {
    const char* swatch;
    int label;
    int text;
    quint32 colour;
};
constexpr LegendEntry kLegend[4] = {
    {"Text1", 0, verification::violationKindTextNo(zam::verify::MarkKind::Flow), 0x0000FFFF},
    {"Text4", 3, textNo(1061), 0x0000FF00},
    {"Text3", 2, textNo(199), 0x00FF0000},
    {"Text2", 1, verification::violationKindTextNo(zam::verify::MarkKind::Window), 0x000000FF}};
// The report list's entries, in the order of VerResultsPresenter::kReportListKinds.
constexpr int kReportTexts[3] = {textNo(208), textNo(209), textNo(210)};

QString colourCss(quint32 bgr)
{
    return QStringLiteral("background: %1; border: 1px solid black;").arg(verification::colourOf(bgr).name());
}
} // namespace

frmVerResults::frmVerResults(VerResultsPorts ports, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags(true) | Qt::WindowMaximizeButtonHint), m_ports(std::move(ports)),
      m_presenter(m_ports.verifyMgr, *this)
{
    setObjectName(QStringLiteral("frmVerResults"));
    // The title is the verify pop-up's item, without its access key.
    setWindowTitle(withoutAccelerator(m_ports.texts->text(192)));
    buildControls();
    // The chart's clock follows the regional short time format.
    const bool twelveHour = zam::Regional::shortTimePattern().contains(QLatin1Char('a'), Qt::CaseInsensitive);
    m_chart->model().setTimeLabels(!twelveHour, twelveHour ? QStringLiteral("am") : QString(),
                                   twelveHour ? QStringLiteral("pm") : QString());
    m_presenter.present();
}

frmVerResults::~frmVerResults() = default;

void frmVerResults::buildControls()
{
    buildChartArea();
    buildViolationGrid();
    buildReportControls();
    auto* lblReportSummary = new QLabel(m_ports.texts->text(1302), this);
    lblReportSummary->setObjectName(QStringLiteral("lblReportSummary"));
    connectControls();
    layOutControls(lblReportSummary);
}

QLabel* frmVerResults::boldLabel(int index, int text)
{
    auto* l = new QLabel(m_ports.texts->text(text), this);
    l->setObjectName(QStringLiteral("lblLabel%1").arg(index));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void frmVerResults::buildChartArea()
{
    m_chart = new TimeBarChart(this);
    m_chart->setObjectName(QStringLiteral("ctSchedule1"));
    m_txtNoEvents = new QLabel(m_ports.texts->text(867), m_chart);
    m_txtNoEvents->setObjectName(QStringLiteral("txtNoEvents"));
    m_txtNoEvents->setAlignment(Qt::AlignCenter);
    m_txtNoEvents->hide();
}

void frmVerResults::buildViolationGrid()
{
    m_grid = new verification::ViolationTableModel(m_ports.texts, this);
    // A whole network's list is some hundreds of thousands of rows: a list of rows of one height keeps
    // nothing per row, where a table's row header keeps a section for each, made again at every fill.
    // The rows' numbers are the model's last column, shown first.
    m_dgdViolations = new ui::UniformRowsView(this);
    m_dgdViolations->setObjectName(QStringLiteral("dgdViolations"));
    ui::nameAs(m_dgdViolations, m_ports.texts->text(1681));
    m_dgdViolations->setModel(m_grid);
    m_dgdViolations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgdViolations->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView* header = m_dgdViolations->horizontalHeader();
    header->setSectionHidden(0, true);
    header->setSectionHidden(1, true);
    header->moveSection(verification::ViolationTableModel::kNumberColumn, 0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    m_dgdViolations->viewport()->installEventFilter(this);
    m_txtNoViolations = new QLabel(m_ports.texts->text(212), m_dgdViolations);
    m_txtNoViolations->setObjectName(QStringLiteral("txtNoViolations"));
    m_txtNoViolations->setAlignment(Qt::AlignCenter);
    m_txtNoViolations->hide();
}

void frmVerResults::buildReportControls()
{
    m_cboReport = new QComboBox(this);
    m_cboReport->setObjectName(QStringLiteral("cboReport"));
    for (int text : kReportTexts) m_cboReport->addItem(m_ports.texts->text(text));
    m_cboSiteSelector = new QComboBox(this);
    m_cboSiteSelector->setObjectName(QStringLiteral("cboSiteSelector"));
    m_cboControllerSelector = new QComboBox(this);
    m_cboControllerSelector->setObjectName(QStringLiteral("cboControllerSelector"));
    m_cmdRunReport = ui::dialogButton(this, "cmdRunReport");
    m_cmdRunReport->setText(m_ports.texts->text(195));
    m_cmdPrint = ui::dialogButton(this, "cmdPrint");
    m_cmdPrint->setText(m_ports.texts->text(193));
    m_cmdClose = ui::dialogButton(this, "cmdClose");
    m_cmdClose->setText(m_ports.texts->text(194));
}

void frmVerResults::connectControls()
{
    auto guardedSlot = [this](const char* source, std::function<void()> body) {
        return [this, source, body = std::move(body)] {
            ui::guarded(m_ports.boxes, kShape, QString::fromLatin1(source), body);
        };
    };
    connect(m_cboReport, &QComboBox::activated, this, guardedSlot("cboReport_Click of Form frmVerResults", [this] {
                m_presenter.chooseReport(
                    verification::VerResultsPresenter::kindOfListIndex(m_cboReport->currentIndex()));
            }));
    connect(m_cboSiteSelector, &QComboBox::activated, this,
            guardedSlot("cboSiteSelector_Click of Form frmVerResults",
                        [this] { m_presenter.chooseSite(m_cboSiteSelector->currentIndex()); }));
    connect(m_cboControllerSelector, &QComboBox::activated, this,
            guardedSlot("cboControllerSelector_Click of Form frmVerResults",
                        [this] { m_presenter.chooseController(m_cboControllerSelector->currentIndex()); }));
    connect(m_cmdRunReport, &QPushButton::clicked, this,
            guardedSlot("cmdRunReport_Click of Form frmVerResults", [this] { m_presenter.runReport(); }));
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

// The chart above; below it the violation grid beside the legend and the report's choices.
void frmVerResults::layOutControls(QLabel* summary)
{
    auto* side = new QVBoxLayout;
    side->addWidget(boldLabel(3, 202));
    side->addWidget(buildLegend());
    side->addSpacing(ui::px(this, 120));
    QLabel* report = boldLabel(1, 160);
    ui::nameFor(report, m_cboReport);
    side->addWidget(report);
    side->addWidget(m_cboReport);
    side->addWidget(boldLabel(2, 201));
    // Under one heading, the site and the controller each say which they are.
    ui::nameAs(m_cboSiteSelector, m_ports.texts->text(180));
    ui::nameAs(m_cboControllerSelector, m_ports.texts->text(181));
    side->addWidget(m_cboSiteSelector);
    side->addWidget(m_cboControllerSelector);
    side->addWidget(m_cmdRunReport, 0, Qt::AlignRight);
    side->addStretch();
    auto* gridColumn = new QVBoxLayout;
    QLabel* violations = boldLabel(0, 203);
    ui::nameFor(violations, m_dgdViolations);
    ui::nameAs(m_chart, m_ports.texts->text(1656));
    gridColumn->addWidget(violations);
    gridColumn->addWidget(m_dgdViolations, 1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(gridColumn, 1);
    lower->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(m_chart, 1);
    layout->addLayout(lower, 1);
    layout->addLayout(ui::buttonRow({m_cmdPrint, m_cmdClose}, ui::RowAlign::Right));
    resize(ui::px(this, 14400), ui::px(this, 9600));
}

QWidget* frmVerResults::buildLegend()
{
    auto* legend = new QWidget(this);
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const LegendEntry& e = kLegend[i];
        auto* swatch = new QLabel(legend);
        swatch->setObjectName(QString::fromLatin1(e.swatch));
        swatch->setFixedSize(ui::px(this, 375), ui::px(this, 225));
        swatch->setStyleSheet(colourCss(e.colour));
        auto* text = new QLabel(m_ports.texts->text(e.text), legend);
        text->setObjectName(QStringLiteral("lblLegend%1").arg(e.label));
        grid->addWidget(swatch, i, 0);
        grid->addWidget(text, i, 1);
    }
    return legend;
}

void frmVerResults::ShowForm(const std::shared_ptr<zam::cSystem>& sys)
{
    m_system = sys;
    auto& model = m_chart->model();
    model.clear();
    const bool automatic = m_ports.verifyMgr && m_ports.verifyMgr->RunningAuto();
    const int automaticDays = m_ports.verification.daysToVerify();
    if (automatic) m_presenter.setDaysToVerify(automaticDays);
    model.setFirstDate(m_presenter.VerificationDay());
    model.setLastDay(m_presenter.lastDay());
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("ShowForm of Form frmVerResults"),
                [&] { m_presenter.showForm(*sys, automatic, automaticDays); });
    if (!m_stylesMade) {
        verification::ChartBuilder::setupStyles(model);
        m_stylesMade = true;
    }
    m_chart->refresh();
}

void frmVerResults::drawReport(const verification::ReportRequest& request)
{
    if (!m_system) return;
    m_drawn = request;
    m_chartTaken = false;
    // The run's System report, drawn while the run held the network, is shown as it was drawn.
    const std::shared_ptr<verification::ScheduleChartModel> drawn = std::exchange(m_drawnSystemReport, nullptr);
    auto& model = m_chart->model();
    if (drawn && request.kind == verification::kSystemReport && drawn->firstDate() == model.firstDate() &&
        drawn->lastDay() == model.lastDay()) {
        model.takeRows(std::move(*drawn));
        showNoEvents(false);
        m_chart->refresh();
        return;
    }
    verification::ChartBuilder::Seams seams;
    seams.boxes = &m_ports.boxes;
    verification::ChartBuilder builder(m_chart->model(), *this, *m_system, m_presenter.violationRows(),
                                       m_presenter.VerificationDay(), seams);
    builder.setCaptions(verification::rowCaptions(*m_ports.texts));
    builder.BuildReport(request);
    m_chart->refresh();
}

void frmVerResults::showNoEvents(bool shown)
{
    m_txtNoEvents->setVisible(shown);
}

void frmVerResults::showChoices(const verification::ReportChoices& choices)
{
    const QSignalBlocker b1(m_cboReport), b2(m_cboSiteSelector), b3(m_cboControllerSelector);
    m_cboReport->setCurrentIndex(verification::VerResultsPresenter::listIndexOfKind(choices.kind));
    m_cboSiteSelector->clear();
    for (const auto& e : choices.sites) m_cboSiteSelector->addItem(e.text, e.id);
    m_cboSiteSelector->setCurrentIndex(choices.siteIndex);
    m_cboSiteSelector->setEnabled(choices.siteEnabled);
    m_cboControllerSelector->clear();
    for (const auto& e : choices.controllers) m_cboControllerSelector->addItem(e.text, e.id);
    m_cboControllerSelector->setCurrentIndex(choices.controllerIndex);
    m_cboControllerSelector->setEnabled(choices.controllerEnabled);
}

void frmVerResults::setViolationRows(std::optional<zam::ViolationRows> rows)
{
    // The grid may show the list the presenter keeps: it lets go of it before that changes.
    m_grid->setRows({});
    m_presenter.setViolationRows(std::move(rows));
}

std::unique_ptr<frmVerResults::Held> frmVerResults::takeHeld()
{
    auto held = std::make_unique<Held>();
    // The grid goes empty first: it may show the list the presenter keeps.
    held->gridRows = m_grid->takeOwnRows();
    held->rows = m_presenter.takeViolationRows();
    held->chartRows = m_chart->model().takeAllRows();
    held->drawnSystemReport = std::exchange(m_drawnSystemReport, nullptr);
    // The list's text is let go here, as the manager lets go of its own: the one copy left frees
    // it where it always was, and the next run's list never waits on a release to be alone.
    m_presenter.letGoOfListText();
    m_chart->refresh();
    return held;
}

std::unique_ptr<frmVerResults::Held> frmVerResults::takeChart()
{
    auto held = std::make_unique<Held>();
    held->chartRows = m_chart->model().takeAllRows();
    held->drawnSystemReport = std::exchange(m_drawnSystemReport, nullptr);
    m_chartTaken = m_drawn.has_value();
    m_chart->refresh();
    return held;
}

std::unique_ptr<frmVerResults::Held> frmVerResults::takeClosed()
{
    std::unique_ptr<Held> held = takeChart();
    if (m_presenter.listText().isEmpty() || !m_presenter.violationRows()) return held;
    // The grid goes empty first: it may show the list the presenter keeps.
    held->gridRows = m_grid->takeOwnRows();
    held->rows = m_presenter.setRowsAside();
    return held;
}

void frmVerResults::putRowsBack(zam::ViolationRows rows)
{
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("Form_Load of Form frmVerResults"),
                [&] { m_presenter.putRowsBack(std::move(rows)); });
}

std::optional<verification::ReportRequest> frmVerResults::chartToRedraw() const
{
    return m_chartTaken ? m_drawn : std::nullopt;
}

void frmVerResults::redrawChart(std::shared_ptr<verification::ScheduleChartModel> drawn)
{
    const std::optional<verification::ReportRequest> request = chartToRedraw();
    if (!request) return;
    m_drawnSystemReport = std::move(drawn);
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("cmdRunReport_Click of Form frmVerResults"),
                [&] { drawReport(*request); });
}

void frmVerResults::setXMLViolationList(const QString& xml)
{
    // A text that is no list raises here, and the list shown stays.
    setViolationRows(zam::ViolationList::fromXml(xml));
}

void frmVerResults::showRows(const zam::ViolationRows& rows, bool noViolations)
{
    if (&rows == &m_presenter.allRows()) {
        // The run's whole list shows where the presenter keeps it, not copied: a whole network's. It
        // changes only through setViolationRows, which takes it off the grid first.
        if (&m_grid->rows() != &rows) m_grid->showKept(rows);
    } else if (rows != m_grid->rows()) {
        // An unchanged list keeps the grid as it is (its selection and scroll position).
        m_grid->setRows(rows);
    }
    m_txtNoViolations->setVisible(noViolations);
    setColumnWidths();
}

void frmVerResults::setColumnWidths()
{
    using Model = verification::ViolationTableModel;
    QHeaderView* header = m_dgdViolations->horizontalHeader();
    // The numbers take the room of the last row's (at least the header's least section); the five
    // columns share what is left.
    header->resizeSection(Model::kNumberColumn, numberColumnWidth());
    const int numbers = header->sectionSize(Model::kNumberColumn);
    const int width = std::max(0, m_dgdViolations->viewport()->width() - numbers);
    for (int c = Model::kFirstShownColumn; c < Model::kColumns; ++c) header->resizeSection(c, width / 5);
    // A fifth each, unless a language's heading needs more.
    ui::widenSectionsToHeadings(header);
    widenMomentColumns();
    const int h = m_dgdViolations->horizontalHeader()->height();
    m_txtNoViolations->setGeometry(0, h + (m_dgdViolations->height() - h) / 3, m_dgdViolations->width(),
                                   ui::px(this, 400));
    m_txtNoEvents->setGeometry(0, m_chart->height() / 3, m_chart->width(), ui::px(this, 400));
}

int frmVerResults::cellMargins() const
{
    // A cell's text keeps a margin on each side, and the grid's line takes a pixel.
    return 2 * (m_dgdViolations->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_dgdViolations) + 1) + 1;
}

int frmVerResults::numberColumnWidth() const
{
    const int last = std::max(1, m_grid->rowCount());
    const QFontMetrics metrics(m_dgdViolations->font());
    return metrics.horizontalAdvance(QString(QString::number(last).size(), QLatin1Char('9'))) + 2 * cellMargins();
}

void frmVerResults::widenMomentColumns()
{
    // A violation's start and end read as a date and a time on one line: both columns take the room of
    // the widest moment of the rows the grid shows first (every row writes its moments in one form;
    // a twelve-hour time may be a few characters longer, hence more than one row).
    constexpr int kRowsMeasured = 64;
    const QAbstractItemModel* model = m_dgdViolations->model();
    if (!model) return;
    const QFontMetrics metrics(m_dgdViolations->font());
    const int margins = cellMargins();
    using Model = verification::ViolationTableModel;
    const int moments[] = {Model::kStartColumn, Model::kEndColumn};
    const int rows = std::min(model->rowCount(), kRowsMeasured);
    int room = 0;
    for (int r = 0; r < rows; ++r)
        for (int c : moments)
            room = std::max(room, metrics.horizontalAdvance(model->index(r, c).data().toString()) + margins);
    QHeaderView* header = m_dgdViolations->horizontalHeader();
    for (int c : moments)
        if (header->sectionSize(c) < room) header->resizeSection(c, room);
}

void frmVerResults::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    setColumnWidths();
}

bool frmVerResults::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dgdViolations->viewport() && event->type() == QEvent::Resize) setColumnWidths();
    return QDialog::eventFilter(watched, event);
}

void frmVerResults::print()
{
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("cmdPrint_Click of Form frmVerResults"), [&] {
        if (!m_ports.printing.printerInstalled()) return;
        const BusyScope busy(m_ports.busy, QStringLiteral("print"));
        // The chart, then the rows the report shows: the grid's own, read where they are by the long
        // work (a whole network's are not copied here first). Neither changes while the printout's
        // modal windows show.
        const zam::ViolationRows& rows = m_grid->rows();
        const verification::ScheduleChartModel& chart = m_chart->model();
        const std::shared_ptr<TextProvider> texts = m_ports.texts;
        m_ports.printing.printOnCurrentTarget(
            [&chart, &rows, texts](PrinterSurface& surface) {
                verification::printResults(surface, chart, rows, *texts);
            },
            verification::resultsTitle(*texts), withoutAccelerator(m_ports.texts->text(192)));
    });
}

} // namespace zamo
