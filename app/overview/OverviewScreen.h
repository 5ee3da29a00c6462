#pragma once

#include "IrrigationSummary.h"
#include "OverMgr.h"
#include "OverviewLayout.h"
#include "ReportTableModel.h"

#include "core/PredictionPorts.h"
#include "mainwindow/ScreenBase.h"
#include "reports/PrintMgr.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace zam {
class Clock;
}

namespace zamo {

class CheckTree;
class DialogSet;
class frmPrintOverviewOptions;
class MessageBoxes;
class ocxMonthCalendar;
class PrintServices;
class PrintSetupRunner;
class TextProvider;
namespace ui {
class ModalRunner;
class UniformRowsView;
} // namespace ui

// What the Overview screen uses beside its window, each outliving it: the network as a predicting
// screen takes it; the texts, the boxes and the run's slot of the clock (read at each use); the print
// services, the run's slot of the dialog set its day lists and notes open in, and its print options'
// modal seam and Print Setup. The wiring makes them from the run's context (overviewScreenPortsOf in
// OverviewWiring.h); a test may give its own.
struct OverviewScreenPorts {
    PredictionPorts network;
    const TextProvider& texts;
    MessageBoxes& boxes;
    const std::shared_ptr<zam::Clock>& clock;
    std::shared_ptr<PrintServices> printing;
    const std::shared_ptr<DialogSet>& dialogs;
    std::shared_ptr<ui::ModalRunner> modal;
    std::shared_ptr<PrintSetupRunner> printSetup;
};

// The Overview screen of the main window: the device tree with check boxes (tvwOverviewTree) and its
// buttons beside the month calendar (axOverviewMonthDisplay) or the report list
// (lvwOverviewTextDisplay) with its month header, and the splitter bar between them. OverMgr holds
// the rules and shows what they build through OverviewView (its refreshes run as long work under the
// progress window); this class forwards the user's events and hands the calendar's day events to the
// day lists and the note dialogs.
class OverviewScreen : public QObject,
                       public ScreenBase<overview::OverviewState>,
                       private overview::OverviewView,
                       private ScreenPrintout {
    Q_OBJECT
public:
    OverviewScreen(MainContext& context, const OverviewScreenPorts& ports);
    ~OverviewScreen() override;
    QWidget* page() override;
    void registerOperations(Operations& ops) override;
    void initializeScreen() override;
    void resizeScreen() override;

    void GoToOverview(DeviceRef device, bool alarmsOnly);
    // Redraws the view in force.
    void RefreshOverview();
    // The prediction of the displayed month, then the refresh.
    void UpdateOverview();
    // A change of the displayed month (calendar, "<<", ">>", after a note change).
    void MonthCalendarChange(zam::DateTime newDate);
    void AddDayNote();
    void EditDayNotes();

    // The print options dialog (made on first use).
    frmPrintOverviewOptions& printOptions();
    // The options of the printout as the dialog shows them now, kept for the printout.
    void keepPrintChoice();
    overview::OverMgr& mgr() { return m_mgr; }
    CheckTree* tree() const { return m_tree; }
    ocxMonthCalendar* calendar() const { return m_calendar; }
    ui::UniformRowsView* report() const { return m_report; }
    overview::ReportTableModel* reportModel() const { return m_model; }
    QLabel* displayedDate() const { return m_displayedDate; }
    QWidget* splitter() const { return m_splitter; }
    int splitterLeftTwips() const { return m_splitterLeft; }

protected:
    overview::OverviewState saveState() const override { return m_mgr.state(); }
    void restoreState(const overview::OverviewState& state) override { m_mgr.setState(state); }
    void buildScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ScreenPrintout: the options with the displayed month (kept as the dialog closed), then the
    // irrigation summary.
    bool askPrintOptions() override;
    void printScreen(PrinterSurface& surface) override;
    void buildPage();
    void buildTreePane();
    void buildMonthPane();
    void buildReportPane();
    void connectTreePane();
    void connectMonthPane();
    // Runs a handler, a failure shown in the screen's box naming the source.
    void guard(const char* source, const std::function<void()>& fn);
    // The Report view's list and its month header.
    std::vector<QWidget*> reportControls() const;
    void layoutPage();
    void switchView(overview::EnumOverviewView view);
    void toggle(bool overview::ShownKinds::*kind, const QString& button);
    void refreshReportView();
    void showStatus();
    // OverviewView
    void showTree(const std::vector<overview::CheckTreeModel::Node>& nodes, const QString& selectedKey) override;
    void showChecks(const std::vector<overview::CheckTreeModel::Node>& nodes) override;
    void showToolbar(const overview::OverviewState& state) override;
    void showMenu(const overview::OverviewState& state) override;
    void hideViews() override;
    void showDate(zam::DateTime date) override;
    overview::MonthMarker& showMonth(zam::DateTime date, zam::DateTime lastSync) override;
    void showReport(zam::DateTime date, std::shared_ptr<const overview::ReportList> rows,
                    overview::ReportShown shown) override;
    void showReportOrder(int column, std::vector<quint32> order) override;
    void showWateringList(zam::DateTime day);
    void showAlarmList(zam::DateTime day);
    void showWindowList(zam::DateTime day, const QString& keys);
    void showUnreadAlarms(qint32 siteID, qint32 controllerID);
    void dayDoubleClick(zam::DateTime day);
    // The run's dialog set, which the day lists and notes open in.
    DialogSet& dialogs() const;

    OverviewScreenPorts m_ports;
    // The prediction on the program's engine.
    std::unique_ptr<overview::Prediction> m_prediction;
    overview::OverMgr m_mgr;
    // The print options as the dialog was closed, for the printout that runs after it.
    overview::SummaryOptions m_printChoice;
    QPointer<QFrame> m_frame;
    // The print options dialog, made on its first use, is the window's.
    QPointer<frmPrintOverviewOptions> m_printOptions;
    CheckTree* m_tree = nullptr;
    QPushButton* m_hideAll = nullptr;
    QPushButton* m_showAll = nullptr;
    QPushButton* m_update = nullptr;
    QFrame* m_splitter = nullptr;
    ocxMonthCalendar* m_calendar = nullptr;
    // The calendar's marking methods, as the month's refresh marks.
    std::unique_ptr<overview::MonthMarker> m_marker;
    ui::UniformRowsView* m_report = nullptr;
    overview::ReportTableModel* m_model = nullptr;
    QLabel* m_dateBackground = nullptr;
    QLabel* m_displayedDate = nullptr;
    QLabel* m_txtBackground = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    int m_splitterLeft = 3000; // twips
    // Set while GoToOverview opens the screen, which fills the tree itself.
    bool m_opening = false;
    // The tree's least width, for its widest name (twips).
    int m_leastTree = overview::OverviewLayout::kMinTree;
    bool m_dragging = false;
};

std::unique_ptr<Screen> makeOverviewScreen(MainContext& context, const OverviewScreenPorts& ports);

} // namespace zamo
