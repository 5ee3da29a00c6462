#pragma once

#include "ChartBuilder.h"
#include "VerResultsPresenter.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace zam {
class CVerifyMgr;
class cSystem;
} // namespace zam

namespace zamo {

class BusyState;
class MessageBoxes;
class TextProvider;
class VerificationSettings;
class TimeBarChart;
class WindowPrinting;
namespace ui {
class UniformRowsView;
}
namespace verification {
class ViolationTableModel;
}

// What the results window uses beyond its controls, each outliving it: its words (its grid keeps
// them), its boxes, the verification manager its presenter reads and writes, the number of days an
// automatic run covers (the verification settings), the busy state its Print holds, and printing.
struct VerResultsPorts {
    std::shared_ptr<TextProvider> texts;
    MessageBoxes& boxes;
    zam::CVerifyMgr* verifyMgr; // none: no run to show
    const VerificationSettings& verification;
    BusyState& busy;
    WindowPrinting& printing;
};

// The results window of a verification run: the time-bar chart of the verified days over the grid
// of violations, the legend, the report choice with its site and controller selectors, Update,
// Print and Close. One exists at a time; Close hides it and it keeps what it shows.
class frmVerResults : public QDialog, public verification::VerResultsView, private verification::ResultsChartView {
    Q_OBJECT
public:
    frmVerResults(VerResultsPorts ports, QWidget* owner);
    ~frmVerResults() override;

    // Filled in this order by the run: the first day, the violation rows (which publish the number of
    // violations; none: no list), the number of days, then ShowForm. The list may also be given as
    // its text, where a text that is no list raises.
    void setVerificationDay(zam::DateTime day) { m_presenter.setVerificationDay(day); }
    void setViolationRows(std::optional<zam::ViolationRows> rows);
    void setXMLViolationList(const QString& xml);
    void setDaysToVerify(int days) { m_presenter.setDaysToVerify(days); }
    // The System report of the run drawn already (none: drawn here), taken by the first display of
    // that report over the same days instead of drawing it again.
    void setDrawnSystemReport(std::shared_ptr<verification::ScheduleChartModel> chart)
    {
        m_drawnSystemReport = std::move(chart);
    }
    void ShowForm(const std::shared_ptr<zam::cSystem>& sys);

    // What the window holds of its run: the list, the grid's own rows, the chart's rows and the
    // report drawn for it.
    struct Held {
        std::optional<zam::ViolationRows> rows;
        zam::ViolationRows gridRows;
        std::vector<verification::ChartRow> chartRows;
        std::shared_ptr<verification::ScheduleChartModel> drawnSystemReport;
    };
    // Takes it out whole, to be let go elsewhere (a whole network's takes a while): the window then
    // shows no rows, no chart and no list, and holds nothing of what was taken.
    std::unique_ptr<Held> takeHeld();
    // The chart of the report shown, taken out once the window has closed (a whole network's System
    // report is a bar for every run of every controller): the window keeps its list and its choices,
    // and draws the report again before it shows again (chartToRedraw, redrawChart).
    std::unique_ptr<Held> takeChart();
    // The same once the window has closed, with the list's rows too where the window has the list's
    // text to read them back from (setListText): a whole network's rows are held by nothing else,
    // while the text is the verification manager's last list as well. The choices and the number of
    // violations stay; before the window shows again its rows are read back (rowsToReadBack,
    // putRowsBack), then its report is drawn again.
    std::unique_ptr<Held> takeClosed();
    // The run's list as its text, packed, the one its rows were read from (shared with the manager's).
    void setListText(const zam::PackedText& list) { m_presenter.setListText(list); }
    const zam::PackedText& listText() const { return m_presenter.listText(); }
    bool rowsToReadBack() const { return m_presenter.rowsAside(); }
    void putRowsBack(zam::ViolationRows rows);
    // The report whose chart was taken, to be drawn again; none when the chart is still there.
    std::optional<verification::ReportRequest> chartToRedraw() const;
    // Draws it again; drawn, when given, is its System report drawn elsewhere over the same days.
    void redrawChart(std::shared_ptr<verification::ScheduleChartModel> drawn = nullptr);

    const verification::VerResultsPresenter& presenter() const { return m_presenter; }
    TimeBarChart& chart() { return *m_chart; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The grid's columns follow the grid's own width, also on its first showing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // VerResultsView
    void showChoices(const verification::ReportChoices& choices) override;
    void showRows(const zam::ViolationRows& rows, bool noViolations) override;
    void drawReport(const verification::ReportRequest& request) override;
    // ResultsChartView
    void showNoEvents(bool shown) override;

    // Set-up, one group of controls at a time (in the order they are made: the tab order).
    void buildControls();
    void buildChartArea();
    void buildViolationGrid();
    void buildReportControls();
    void connectControls();
    void layOutControls(QLabel* summary);
    QLabel* boldLabel(int index, int text);
    QWidget* buildLegend();
    void setColumnWidths();
    void widenMomentColumns();
    // A cell's margins, and the width of the rows' numbers as many as the grid shows.
    int cellMargins() const;
    int numberColumnWidth() const;
    void print();

    VerResultsPorts m_ports;
    std::shared_ptr<zam::cSystem> m_system;
    verification::VerResultsPresenter m_presenter;
    verification::ViolationTableModel* m_grid = nullptr;
    bool m_stylesMade = false;
    std::shared_ptr<verification::ScheduleChartModel> m_drawnSystemReport;
    // The report last drawn, and whether its chart was taken since.
    std::optional<verification::ReportRequest> m_drawn;
    bool m_chartTaken = false;
    TimeBarChart* m_chart = nullptr;
    ui::UniformRowsView* m_dgdViolations = nullptr;
    QLabel* m_txtNoViolations = nullptr;
    QLabel* m_txtNoEvents = nullptr;
    QComboBox* m_cboReport = nullptr;
    QComboBox* m_cboSiteSelector = nullptr;
    QComboBox* m_cboControllerSelector = nullptr;
    QPushButton* m_cmdRunReport = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

} // namespace zamo
