#include "AnalysisScreen.h"

#include "AnalysisChart.h"
#include "AnalysisPrint.h"

#include "core/BusyState.h"
#include "core/DatabaseFile.h"
#include "core/ErrorTexts.h"
#include "core/MessageBoxes.h"
#include "core/SettingsMgr.h"
#include "core/TextProvider.h"
#include "mainwindow/Icons.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "reports/PrintMgr.h"
#include "reports/PrinterSurface.h"
#include "ui/AccessibleNames.h"
#include "ui/DatePicker.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"

#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QValueAxis>

namespace zamo {

using analysis::AnalysisState;

namespace {

constexpr ui::BoxShape kShape = ui::BoxShape::SourceDash;
const QString kHeadingStyle =
    QStringLiteral("QLabel { background: #E0E0E0; border: 1px solid #808080; font-weight: bold; }");

template <typename W>
W* named(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

zam::DateTime fromQDate(const QDate& date)
{
    return zam::DateTime::fromDate(date);
}

QDate toQDate(zam::DateTime day)
{
    return day.toQDateTime().date();
}

} // namespace

AnalysisScreen::AnalysisScreen(MainContext& context, const AnalysisScreenPorts& ports)
    : ScreenBase(context, eAnalysisScreen,
                 {QStringLiteral("AnalysisMgr.ShowAnalysisScreen"), QStringLiteral("AnalysisMgr.HideAnalysisScreen")}),
      m_ports(ports), m_prediction(ports.network.verFunctions, ports.network.system, ports.network.verifyMgr),
      m_mgr(mgrPorts(context), seams(), *this)
{}

analysis::AnalysisMgr::Ports AnalysisScreen::mgrPorts(MainContext& context)
{
    const PredictionPorts& n = m_ports.network;
    return {
        {*n.system, m_prediction, *n.verifyMgr, n.notifier}, n.longWork, context.ops, m_ports.settings, m_ports.texts};
}

analysis::AnalysisMgr::Seams AnalysisScreen::seams()
{
    analysis::AnalysisMgr::Seams seams;
    seams.boxes = &m_ports.boxes;
    seams.clock = m_ports.clock;
    seams.historyPath = DatabaseUpkeep::databasePath();
    seams.exportFile = this;
    return seams;
}

QString AnalysisScreen::saveFile(const QString& title, const QString& proposed, const QString& filter)
{
    // The program's file dialog asks before a file is replaced.
    return QFileDialog::getSaveFileName(m_ports.owner->owner(), title, proposed, filter);
}

AnalysisScreen::~AnalysisScreen()
{
    // The print services outlive the window: Print no longer reaches this screen.
    m_ports.printing->unregisterScreen(eAnalysisScreen, *this);
}

QWidget* AnalysisScreen::page()
{
    if (!m_frame) buildPage();
    return m_frame;
}

zam::DateTime AnalysisScreen::today() const
{
    const zam::DateTime now = m_ports.clock ? m_ports.clock->now() : zam::DateTime::now();
    return zam::DateTime::fromDayAndSeconds(now.dayNumber(), 0);
}

void AnalysisScreen::buildPage()
{
    m_frame = new QFrame;
    m_frame->setObjectName(QStringLiteral("fraAnalysisScreen"));
    const QSize least = analysis::analysisMinimumFrame();
    m_frame->setMinimumSize(ui::px(m_frame, least.width()), ui::px(m_frame, least.height()));
    m_frame->setFrameShape(QFrame::NoFrame);

    m_title = named<QLabel>(m_frame, QStringLiteral("lblAnalysisPlotTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    m_chart = new QChart;
    // The chart's own blank border kept small: the plot and its axes' texts take the height.
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setMargins(QMargins(6, 6, 6, 2));
    m_chart->setBackgroundRoundness(0);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_series = new QStackedBarSeries(m_chart);
    m_chart->addSeries(m_series);
    m_days = new QBarCategoryAxis(m_chart);
    // Every day's date whole, upright when they no longer fit level, never cut to "...".
    m_days->setTruncateLabels(false);
    m_chart->addAxis(m_days, Qt::AlignBottom);
    m_series->attachAxis(m_days);
    m_amounts = new QValueAxis(m_chart);
    m_chart->addAxis(m_amounts, Qt::AlignLeft);
    m_series->attachAxis(m_amounts);
    // The day labels turn on their side when they no longer fit level, and the amounts' title takes
    // a second line when it no longer fits along the plot, at every size of the plot.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] {
        fitDayLabels();
        fitValueTitle();
    });
    m_view = new QChartView(m_chart, m_frame);
    m_view->setObjectName(QStringLiteral("mchAnalysisPlot"));
    m_view->setRenderHint(QPainter::Antialiasing);
    // The plot takes the focus as one control, named below: the view's drawing area is a part of it
    // that a screen reader would otherwise reach on its own, without a name.
    m_view->viewport()->setFocusPolicy(Qt::NoFocus);

    buildTools();
    connectTools();
    nameControls();
}

// The names a screen reader says: the fields under their group's heading, the rest by a text.
void AnalysisScreen::nameControls()
{
    ui::nameFields(*m_tools, {{"lblLabels(2)", "dtpAnalysisStartDate"},
                              {"lblLabels(3)", "dtpAnalysisEndDate"},
                              {"lblLabels(4)", "cmbAnalysisLocation"},
                              {"lblLabels(5)", "cmbAnalysisController"}});
    // The evaluation buttons show a picture only; their labels beside them say what each is.
    const int evaluations[3] = {textNo(955), textNo(575), textNo(2051)};
    for (int i = 0; i < 3; ++i) ui::nameAs(m_evalGroup->button(i), m_ports.texts.text(evaluations[i]));
    ui::nameAs(m_cost, m_ports.texts.text(1646));
    ui::nameAs(m_unitSize, m_ports.texts.text(1647));
    ui::nameAs(m_unit, m_ports.texts.text(1648));
    ui::nameAs(m_view, m_ports.texts.text(1645));
}

void AnalysisScreen::buildTools()
{
    m_tools = named<QFrame>(m_frame, QStringLiteral("fraAnalysisTools"));
    buildToolGroups();
    buildEvaluationChoice();
    buildRangeFields();
    buildCostFields();
}

void AnalysisScreen::placeTool(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(ui::pxRect(m_frame, left, top, width, height));
}

// The four groups' frames, behind their controls, and their headings.
void AnalysisScreen::buildToolGroups()
{
    // The dates' group gives 300 twips of the design's width to the lists' group, whose "all
    // controllers" entry is longer in most languages.
    const int squares[4][4] = {
        {240, 60, 2535, 2055}, {2880, 60, 2235, 2055}, {5220, 60, 2955, 2055}, {8280, 60, 2895, 2055}};
    for (int i = 0; i < 4; ++i) {
        auto* box = named<QFrame>(m_tools, QStringLiteral("shpSquarages(%1)").arg(i));
        box->setFrameShape(QFrame::Box);
        placeTool(box, squares[i][0], squares[i][1], squares[i][2], squares[i][3]);
    }
    struct Heading {
        int index, group, top;
    };
    // Each heading as wide as its group lets it be.
    for (const Heading h : {Heading{0, 0, 180}, Heading{2, 1, 180}, Heading{3, 1, 1140}, Heading{4, 2, 180},
                            Heading{5, 2, 1140}, Heading{6, 3, 180}}) {
        auto* label = named<QLabel>(m_tools, QStringLiteral("lblLabels(%1)").arg(h.index));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(kHeadingStyle);
        placeTool(label, squares[h.group][0] + 150, h.top, squares[h.group][2] - 300, 255);
        if (h.index == 6) m_unitHeading = label;
    }
}

// What is evaluated: watering, report or hour, one of three buttons with its label.
void AnalysisScreen::buildEvaluationChoice()
{
    auto* evals = named<QFrame>(m_tools, QStringLiteral("fraEvals"));
    placeTool(evals, 330, 480, 2355, 1575);
    m_evalGroup = new QButtonGroup(this);
    // Within their frame (2355 twips, from 720).
    const int labelWidths[3] = {1575, 1635, 1575};
    const QString icons[3] = {QStringLiteral("Watering"), QStringLiteral("Report"), QStringLiteral("Hour")};
    for (int i = 0; i < 3; ++i) {
        auto* option = named<QToolButton>(evals, QStringLiteral("optEvaluationType(%1)").arg(i));
        option->setCheckable(true);
        // One evaluation of three: a reader meets a radio button, not a check box beside the others.
        ui::nameAsChoice(option);
        option->setAutoRaise(false);
        option->setIcon(Icons::toolbarIcon(icons[i], false));
        option->setIconSize(ui::pxRect(m_frame, 0, 0, 375, 375).size());
        option->setGeometry(ui::pxRect(m_frame, 150, i * 500, 495, 495));
        m_evalGroup->addButton(option, i);
        auto* label = named<QLabel>(evals, QStringLiteral("lblEvalLabel(%1)").arg(i));
        label->setGeometry(ui::pxRect(m_frame, 720, 120 + i * 480, labelWidths[i], 255));
    }
    m_evalGroup->button(0)->setChecked(true);
}

// The dates, the site and the controller analysed.
void AnalysisScreen::buildRangeFields()
{
    m_start = named<QDateEdit>(m_tools, QStringLiteral("dtpAnalysisStartDate"));
    m_end = named<QDateEdit>(m_tools, QStringLiteral("dtpAnalysisEndDate"));
    // In the region's order, as every date of the program.
    for (QDateEdit* picker : {m_start, m_end}) ui::regionalDatePicker(picker);
    // A day that does not exist is refused with a box, never taken as another one.
    ui::refuseImpossible(m_start, m_ports.boxes, m_ports.texts, DateRole::Start);
    ui::refuseImpossible(m_end, m_ports.boxes, m_ports.texts, DateRole::End);
    // Wider than the design's 1335 twips: a date with its drop-down button did not fit.
    placeTool(m_start, 3090, 600, 1815, 315);
    placeTool(m_end, 3090, 1560, 1815, 315);
    m_site = named<QComboBox>(m_tools, QStringLiteral("cmbAnalysisLocation"));
    m_controller = named<QComboBox>(m_tools, QStringLiteral("cmbAnalysisController"));
    // Wider than the design's 2295 twips, within their group, for the longer captions.
    placeTool(m_site, 5280, 600, 2835, 315);
    placeTool(m_controller, 5280, 1560, 2835, 315);
}

// The unit, its price and size, and the update button.
void AnalysisScreen::buildCostFields()
{
    m_unit = named<QComboBox>(m_tools, QStringLiteral("cmbAnalysisUnit"));
    placeTool(m_unit, 9840, 1200, 1095, 315);
    // The price and the amount are read whole when the field is left (checkNumberField).
    m_cost = named<QLineEdit>(m_tools, QStringLiteral("txtAnalysisCost"));
    placeTool(m_cost, 9120, 600, 1335, 255);
    m_per = named<QLabel>(m_tools, QStringLiteral("lblCostPerUnit"));
    m_per->setAlignment(Qt::AlignCenter);
    placeTool(m_per, 8640, 960, 2295, 255);
    m_unitSize = named<QLineEdit>(m_tools, QStringLiteral("txtUnitSize"));
    placeTool(m_unitSize, 8640, 1200, 1095, 255);
    m_update = named<QPushButton>(m_tools, QStringLiteral("cmdAnalysisUpdate"));
    placeTool(m_update, 8640, 1560, 2295, 495);
}

void AnalysisScreen::connectTools()
{
    const auto guard = [this](const QString& source, const std::function<void()>& fn) {
        ui::guarded(m_ports.boxes, kShape, source, fn);
    };
    connect(m_evalGroup, &QButtonGroup::idClicked, this, [this, guard](int id) {
        guard(QStringLiteral("optEvaluationType_Click, frmMain"), [&] {
            m_chart->legend()->setVisible(false);
            // The options carry their evaluation types as their IDs.
            m_mgr.ChangeEvaluationType(static_cast<analysis::EvalTypes>(id));
        });
    });
    // Only the user's choices are recorded: the fills below run under signal blockers.
    connectDatePicker(m_start, &analysis::AnalysisMgr::TakeStartDate);
    connectDatePicker(m_end, &analysis::AnalysisMgr::TakeEndDate);
    // A unit is chosen by its position in the list (TimeUnits).
    connect(m_unit, &QComboBox::activated, this,
            [this](int position) { m_mgr.TakeUnitChoice(static_cast<analysis::TimeUnits>(position)); });
    connect(m_site, &QComboBox::activated, this, [this, guard](int position) {
        guard(QStringLiteral("cmbAnalysisLocation_Click, frmMain"),
              [&] { m_mgr.TakeSiteChoice(qint32(m_site->itemData(position).toInt())); });
    });
    connect(m_controller, &QComboBox::activated, this,
            [this](int position) { m_mgr.TakeControllerChoice(qint32(m_controller->itemData(position).toInt())); });
    connect(m_cost, &QLineEdit::editingFinished, this,
            [this] { checkNumberField(m_cost, analysis::kWaterPriceRule, m_costShown); });
    connect(m_unitSize, &QLineEdit::editingFinished, this,
            [this] { checkNumberField(m_unitSize, analysis::kWaterAmountRule, m_unitSizeShown); });
    connect(m_update, &QPushButton::clicked, this, [this] {
        if (m_ports.network.busy.held()) return; // other long work is running
        AnalysisPlotData();
    });
}

// A date is taken whole; the presenter checks it against the other date and the year either side of
// today. Typed or stepped, it is taken when the picker is left or Enter is pressed: the dates a typed
// date passes through, section by section, may lie outside its range. A day picked in the drop-down
// calendar (the focus is in the drop-down) or turned with the wheel over a picker without the focus
// is taken at once.
void AnalysisScreen::connectDatePicker(QDateEdit* picker,
                                       bool (analysis::AnalysisMgr::*takeDate)(zam::DateTime, zam::DateTime))
{
    const auto take = [this, picker, takeDate] {
        // The refusal's box takes the focus from the picker, which then reports its end again.
        if (m_takingDate) return;
        const QScopedValueRollback taking(m_takingDate, true);
        (m_mgr.*takeDate)(fromQDate(picker->date()), today());
    };
    connect(picker, &QDateEdit::editingFinished, this, [picker, take] {
        // Opening the drop-down calendar moves the focus into it: that is no choice yet.
        if (!picker->calendarWidget()->isVisible()) take();
    });
    connect(picker, &QDateEdit::userDateChanged, this, [picker, take] {
        if (!picker->hasFocus() || picker->calendarWidget()->isVisible()) take();
    });
}

void AnalysisScreen::initializeScreen()
{
    page();
    m_mgr.initialize(today());
}

void AnalysisScreen::registerOperations(Operations& ops)
{
    ops.add(op::GoToAnalysis, [this] { GoToAnalysis(); });
    m_mgr.registerOperations();
    // Typing not taken yet, before every menu and toolbar command: the other screens' first, then a
    // price typed here while this screen is shown.
    const std::function<void()> others =
        ops.has(op::CommitPendingEdits) ? ops.function(op::CommitPendingEdits) : std::function<void()>();
    ops.add(op::CommitPendingEdits, [this, others] {
        if (others) others();
        if (m_context.screens.GetSBActiveScreen() == eAnalysisScreen) TakeTypedCost();
    });
    // Print on this screen answers with a notice; the printout is the status window's job 3.
    m_ports.printing->registerScreen(eAnalysisScreen, *this);
}

void AnalysisScreen::GoToAnalysis()
{
    if (openScreen({eAnalysisScreen, QStringLiteral("Analysis"), false, true, 615}))
        m_context.toolbar.RefreshSettingsButton();
}

void AnalysisScreen::buildScreen()
{
    page();
    layoutPage();
    SetUpAnalysisControls();
    m_mgr.showState();
    AnalysisPlotData(analysis::PlotCause::Showing);
}

void AnalysisScreen::resizeScreen()
{
    if (m_frame) layoutPage();
}

void AnalysisScreen::layoutPage()
{
    const analysis::AnalysisGeometry g =
        analysis::analysisLayout(ui::twipsOf(m_frame, m_frame->width()), ui::twipsOf(m_frame, m_frame->height()));
    const auto place = [this](QWidget* w, const QRect& r) {
        w->setGeometry(ui::pxRect(m_frame, r.left(), r.top(), r.width(), r.height()));
    };
    place(m_view, g.chart);
    place(m_tools, g.tools);
    place(m_title, QRect(g.title.left(), g.title.top(), std::max(g.title.width(), g.chart.width()), g.title.height()));
    m_tools->raise();
    // The caption's lower edge reaches into the chart's: drawn over the chart's white.
    m_title->raise();
}

void AnalysisScreen::SetUpAnalysisControls()
{
    const QSignalBlocker b1(m_start), b2(m_end);
    m_view->setVisible(false);
    m_title->clear();
    m_cost->hide();
    m_unit->show();
    m_update->setText(m_ports.texts.text(574));
    m_update->show();
}

void AnalysisScreen::showPeriod(zam::DateTime start, zam::DateTime end)
{
    const QSignalBlocker b1(m_start), b2(m_end);
    m_start->setDate(toQDate(start));
    m_end->setDate(toQDate(end));
}

void AnalysisScreen::showEvaluationType(analysis::EvalTypes type)
{
    if (auto* option = m_evalGroup->button(qToUnderlying(type))) option->setChecked(true);
}

void AnalysisScreen::showUnits(const analysis::UnitGroup& group, int chosen)
{
    const QSignalBlocker blocker(m_unit);
    m_unitHeading->setText(group.heading);
    m_unit->clear();
    m_unit->addItems(group.units);
    m_unit->setCurrentIndex(chosen);
    const QRect at = group.costFields ? QRect(9840, 1200, 1095, 315) : QRect(9240, 600, 1335, 315);
    m_unit->setGeometry(ui::pxRect(m_frame, at.left(), at.top(), at.width(), at.height()));
    m_cost->setVisible(group.costFields);
    m_unitSize->setVisible(group.costFields);
    m_per->setVisible(group.costFields);
    if (group.costFields) {
        QLocale locale = zam::Regional::locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // The price is typed in the regional format, as it is shown.
        m_costShown = locale.toString(double(m_ports.network.system->WaterCost()), 'f', 2);
        m_unitSizeShown = QString::number(m_ports.network.system->WaterCostUnitSize());
        m_cost->setText(m_costShown);
        m_unitSize->setText(m_unitSizeShown);
    }
}

void AnalysisScreen::showSites(const std::vector<analysis::ListEntry>& entries, int chosen)
{
    const QSignalBlocker blocker(m_site);
    m_site->clear();
    for (const auto& e : entries) m_site->addItem(e.text, e.id);
    m_site->setCurrentIndex(chosen);
}

void AnalysisScreen::showControllers(const std::vector<analysis::ListEntry>& entries, int chosen)
{
    const QSignalBlocker blocker(m_controller);
    m_controller->clear();
    for (const auto& e : entries) m_controller->addItem(e.text, e.id);
    m_controller->setCurrentIndex(chosen);
    m_controller->setEnabled(true);
}

void AnalysisScreen::checkNumberField(QLineEdit* field, const NumberRule& rule, QString& accepted)
{
    // What the field showed is not read again: nothing was typed (a stored value outside the rule,
    // as the template's amount 0, is said by the plot), or it was just put back after a refusal.
    if (field->text() == accepted) return;
    const QLocale locale = zam::Regional::locale();
    if (readNumber(field->text(), rule, locale).ok()) {
        accepted = field->text();
        return;
    }
    // The field shows what it held before, then the box says what it takes.
    const QString typed = field->text();
    field->setText(accepted);
    m_ports.boxes.msgBox(numberRefusalText(m_ports.texts, typed, rule, locale), MessageBoxes::OkOnly,
                         MessageBoxes::Exclamation, m_ports.texts.text(792));
}

void AnalysisScreen::setInputsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_start, m_end, m_cost, m_unit, m_site, m_controller})
        w->setEnabled(on);
}

void AnalysisScreen::TakeTypedCost()
{
    if (!m_cost) return;
    // Yes plots as Update does.
    if (m_mgr.AskToPlotTypedCost(costEntry())) AnalysisPlotData();
}

analysis::CostEntry AnalysisScreen::costEntry() const
{
    return analysis::readCostEntry(m_cost->text(), m_unitSize->text());
}

void AnalysisScreen::AnalysisPlotData(analysis::PlotCause cause)
{
    BusyScope busy(m_ports.network.busy, QStringLiteral("Analysis"));
    ui::WaitCursor wait;
    setInputsEnabled(false);
    try {
        // A plot refused or stopped leaves the last good plot, its title and its export as they were.
        m_mgr.AnalysisPlotData(costEntry(), cause);
    } catch (const zam::ZamError& e) {
        const analysis::PlotErrorBox box = analysis::plotErrorBox(m_ports.texts, userDescription(e, m_ports.texts));
        m_ports.boxes.msgBox(box.text, MessageBoxes::OkOnly, MessageBoxes::Exclamation, box.title);
    }
    setInputsEnabled(true);
}

void AnalysisScreen::showPlot(const analysis::DayValues& values)
{
    m_title->setText(analysis::plotCaption(m_site->currentText(), m_controller->currentText()));
    showChart(values);
}

void AnalysisScreen::showChart(const analysis::DayValues& values)
{
    const analysis::AnalysisChart c = analysis::buildAnalysisChart(values, m_ports.texts);
    // The series and axes stay; each plot replaces their contents.
    m_series->clear();
    auto* past = new QBarSet(c.pastName);
    auto* predicted = new QBarSet(c.predictedName);
    for (const double v : c.pastSeries) *past << v;
    for (const double v : c.predictedSeries) *predicted << v;
    m_series->append(past);
    m_series->append(predicted);
    m_days->clear();
    m_days->append(c.dayLabels);
    m_days->setTitleText(c.categoryTitle);
    fitDayLabels();
    double highest = 0.0;
    for (size_t i = 0; i < c.pastSeries.size(); ++i)
        highest = std::max(highest, c.pastSeries[i] + c.predictedSeries[i]);
    // An empty period still gets a scale.
    m_amounts->setRange(0.0, highest > 0.0 ? highest : 1.0);
    m_amounts->applyNiceNumbers();
    m_valueTitle = c.valueTitle;
    fitValueTitle();
    m_chart->setTitle(c.titleLine);
    // The axis numbers in the regional format, as the title's total.
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(zam::Regional::locale());
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_view->setVisible(true);
}

void AnalysisScreen::fitDayLabels()
{
    const QStringList labels = m_days->categories();
    const QFontMetricsF metrics(m_days->labelsFont());
    double widest = 0.0;
    for (const QString& label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
    const int angle =
        analysis::dayLabelAngle(widest, labels.size(), m_chart->plotArea().width(), int(m_days->labelsAngle()));
    if (angle != m_days->labelsAngle()) m_days->setLabelsAngle(angle);
}

void AnalysisScreen::fitValueTitle()
{
    const QFontMetricsF metrics(m_amounts->titleFont());
    // The chart draws the title with half a pixel of margin at either end.
    const double room = m_chart->plotArea().height() - 2.0;
    QStringList lines = analysis::axisTitleLines(
        m_valueTitle, room, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    // The chart reads its titles as rich text.
    for (QString& line : lines) line = line.toHtmlEscaped();
    const QString title = lines.join(QStringLiteral("<br>"));
    if (title != m_amounts->titleText()) m_amounts->setTitleText(title);
}

void AnalysisScreen::ExportAnalysisCSV()
{
    m_mgr.ExportAnalysisCSV();
}

void AnalysisScreen::PrintAnalysis(PrinterSurface& surface)
{
    page();
    const analysis::AnalysisPrintText text{zam::Regional::shortDate(fromQDate(m_start->date())),
                                           zam::Regional::shortDate(fromQDate(m_end->date())), m_site->currentText(),
                                           m_controller->currentText()};
    analysis::PrintAnalysis(surface, m_ports.texts, text, [this](PrinterSurface& s, const QRectF& target) {
        // The chart's scene rendered onto the page as a picture at 150 dots to the inch, never
        // through the clipboard; it keeps its proportions inside the rectangle.
        constexpr double kDotsPerTwip = 150.0 / 1440.0;
        QImage image(QSize(int(target.width() * kDotsPerTwip), int(target.height() * kDotsPerTwip)),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        if (m_chart->scene()) {
            // The chart lays its axes out on posted events: a plot just drawn has them pending.
            QCoreApplication::sendPostedEvents();
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            m_chart->scene()->render(&painter, QRectF(image.rect()), m_chart->sceneBoundingRect(), Qt::KeepAspectRatio);
        }
        s.PaintPicture(image, target);
    });
}

} // namespace zamo
