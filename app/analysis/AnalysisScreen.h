#pragma once

#include "AnalysisData.h"
#include "AnalysisMgr.h"

#include "core/PredictionPorts.h"
#include "core/SaveFileChooser.h"
#include "mainwindow/ScreenBase.h"
#include "reports/PrintMgr.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QButtonGroup;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QStackedBarSeries;
class QValueAxis;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zam {
class Clock;
class CVerifyMgr;
class cSystem;
class cVerFunctions;
} // namespace zam

namespace zamo {

class BusyState;
class LongWork;
class MessageBoxes;
class NetworkNotifier;
class PrinterSurface;
class PrintServices;
class SettingsMgr;
class TextProvider;

namespace ui {
class WindowOwner;
}

// What the Analysis screen uses of the run beside the main window's context, each outliving the
// screen: the open network with the verification engine and manager its days are predicted with,
// the notifier it follows, the long work a plot runs as and the busy state it holds, the program's
// settings, texts and boxes, the clock (none: the system's), the window the export's file dialog
// shows over, and the print services its printout registers with. The run's are made by
// analysisScreenPortsOf (AnalysisWiring.h).
struct AnalysisScreenPorts {
    PredictionPorts network;
    const SettingsMgr& settings;
    const TextProvider& texts;
    MessageBoxes& boxes;
    std::shared_ptr<zam::Clock> clock;
    std::shared_ptr<ui::WindowOwner> owner;
    std::shared_ptr<PrintServices> printing;
};

// The Analysis screen of the main window: the chart of a period's water, cost or run time per day
// (mchAnalysisPlot) under its caption, above the tools: the evaluation type, the period, the site
// and controller, the unit with the price and amount, and Update Plot. AnalysisMgr holds the state
// and AnalysisData computes; this class shows what they give and records the user's choices.
class AnalysisScreen : public QObject,
                       public ScreenBase<analysis::AnalysisState>,
                       private analysis::AnalysisView,
                       private ScreenPrintout,
                       private SaveFileChooser {
    Q_OBJECT
public:
    AnalysisScreen(MainContext& context, const AnalysisScreenPorts& ports);
    ~AnalysisScreen() override;
    QWidget* page() override;
    void registerOperations(Operations& ops) override;
    void initializeScreen() override;
    void resizeScreen() override;

    void GoToAnalysis();
    // Update Plot and every showing: the day values computed (as long work the user can watch and
    // stop) and drawn, the inputs locked meanwhile.
    void AnalysisPlotData(analysis::PlotCause cause = analysis::PlotCause::Update);
    void ExportAnalysisCSV();
    // A price or amount typed and not plotted is not dropped without a word: asked about before a
    // command runs on this screen and before the screen is left (AnalysisMgr::TakeTypedCost).
    void TakeTypedCost();
    // The price and amount fields as they read now.
    analysis::CostEntry costEntry() const;
    // The printout on a surface (the status window's job 3).
    void PrintAnalysis(PrinterSurface& surface);

    // The export's save dialog in place of the program's file dialog; files outlives the screen.
    void setExportFileChooser(SaveFileChooser& files) { m_mgr.setExportFile(files); }

    analysis::AnalysisMgr& mgr() { return m_mgr; }
    QChart* chart() const { return m_chart; }

protected:
    analysis::AnalysisState saveState() const override { return m_mgr.state(); }
    void restoreState(const analysis::AnalysisState& state) override { m_mgr.setState(state); }
    void buildScreen() override;
    void leaveScreen() override { TakeTypedCost(); }

private:
    // ScreenPrintout: no options; the printout is PrintAnalysis.
    void printScreen(PrinterSurface& surface) override { PrintAnalysis(surface); }
    // SaveFileChooser: the export's save dialog, the program's file dialog over the main window.
    QString saveFile(const QString& title, const QString& proposed, const QString& filter) override;
    void buildPage();
    void buildTools();
    void nameControls();
    void buildToolGroups();
    void buildEvaluationChoice();
    void buildRangeFields();
    void buildCostFields();
    void placeTool(QWidget* w, int left, int top, int width, int height);
    void connectTools();
    void connectDatePicker(QDateEdit* picker, bool (analysis::AnalysisMgr::*takeDate)(zam::DateTime, zam::DateTime));
    void layoutPage();
    // Lays the day labels level or on their side, as they fit the plot's width.
    void fitDayLabels();
    // Shows the amounts' title on one line while it fits along the plot's height, else on two.
    void fitValueTitle();
    void SetUpAnalysisControls();
    // AnalysisView
    void showPeriod(zam::DateTime start, zam::DateTime end) override;
    void showEvaluationType(analysis::EvalTypes type) override;
    void showSites(const std::vector<analysis::ListEntry>& entries, int chosen) override;
    void showControllers(const std::vector<analysis::ListEntry>& entries, int chosen) override;
    void showUnits(const analysis::UnitGroup& group, int chosen) override;
    // A price or amount field left with something typed: its text kept when it reads by the rule,
    // else the text before put back and a box naming what the field takes.
    void checkNumberField(QLineEdit* field, const NumberRule& rule, QString& accepted);
    void showPlot(const analysis::DayValues& values) override;
    void setInputsEnabled(bool on);
    void showChart(const analysis::DayValues& values);
    zam::DateTime today() const;
    analysis::AnalysisMgr::Ports mgrPorts(MainContext& context);
    analysis::AnalysisMgr::Seams seams();

    AnalysisScreenPorts m_ports;
    analysis::EnginePrediction m_prediction;
    analysis::AnalysisMgr m_mgr;
    QPointer<QFrame> m_frame;
    QLabel* m_title = nullptr;
    QChartView* m_view = nullptr;
    QChart* m_chart = nullptr;
    QStackedBarSeries* m_series = nullptr;
    QBarCategoryAxis* m_days = nullptr;
    QValueAxis* m_amounts = nullptr;
    // The amounts' title of the last plot, on one line.
    QString m_valueTitle;
    QFrame* m_tools = nullptr;
    QButtonGroup* m_evalGroup = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    bool m_takingDate = false; // a date is being taken (its refusal's box is up)
    QComboBox* m_site = nullptr;
    QComboBox* m_controller = nullptr;
    QComboBox* m_unit = nullptr;
    QLabel* m_unitHeading = nullptr;
    QLineEdit* m_cost = nullptr;
    QLineEdit* m_unitSize = nullptr;
    // The price and amount texts last shown or accepted: a refused entry puts them back.
    QString m_costShown, m_unitSizeShown;
    QLabel* m_per = nullptr;
    QPushButton* m_update = nullptr;
};

} // namespace zamo
