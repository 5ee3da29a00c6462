#pragma once

#include "ConfigReportPresenter.h"

#include <QAbstractItemModel>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace zam {
class Clock;
class cSystem;
} // namespace zam

namespace zamo {

class BusyState;
class HelpDesk;
class MessageBoxes;
class TextProvider;
class WindowPrinting;
namespace ui {
class UniformRowsView;
} // namespace ui

// What the configuration report window uses beyond its controls, each outliving it: the network it
// reports, its words and boxes, the clock that dates a printout, the busy state that keeps its look
// at the network and its Print from running beside long work, printing, and the manual for its F1.
struct ConfigReportPorts {
    const zam::cSystem& system;
    const TextProvider& texts;
    MessageBoxes& boxes;
    const zam::Clock* clock; // none: the library's
    BusyState& busy;
    WindowPrinting& printing;
    HelpDesk& help;
};

// The rows of the configuration report for the list: a flat model over the presenter's rows (a
// maximal network's System report holds about half a million of them), each row's picture on its
// first cell. The rows know their number from the start and are made as the list reads them.
class ConfigReportModel : public QAbstractItemModel {
public:
    explicit ConfigReportModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}
    void setRows(const configreport::ReportRows* rows, int columns);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The row last read: the list reads a row's cells one by one.
    const configreport::ConfigRow& rowAt(int row) const;

    const configreport::ReportRows* m_rows = nullptr;
    int m_count = 0;
    int m_columns = 0;
    mutable int m_cachedRow = -1;
    mutable configreport::ConfigRow m_cached;
};

// The configuration report window: modeless and without owner, so the main window stays usable. The
// user picks the kind and, for a Site or Controller report, the site or controller; Print prints
// the report shown.
class frmConfigReport : public QWidget, public ConfigReportView {
public:
    explicit frmConfigReport(const ConfigReportPorts& ports);

    ConfigReportPresenter& presenter() { return m_presenter; }
    // The width of "W" in the window's font, in twips: how far the printed numbers move right.
    double valueOffsetUnit() const;

    // The handlers, also for tests.
    void cboReportType_Click();
    void cboContSite_Click();
    void cmdPrintConfig_Click();
    // The report built again when the model changed since it was shown (a device added, renamed or
    // deleted in the main window): the window looks for such a change while it is on screen, when it
    // comes to the front and before it prints.
    void refreshIfChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ConfigReportView
    void showSelector(const QString& label, const std::vector<configreport::SelectorEntry>& entries, int chosen,
                      bool visible) override;
    void showReport(const configreport::ReportRows& rows, int columns, int selectedRow) override;
    void fitSelector();

    void buildControls();
    // The report's list and its model, the rows one height.
    void buildReportList();
    // The size the window opens at: wide enough for the System report's columns where the screen has
    // the room.
    void openingSize();

    ConfigReportPorts m_ports;
    ConfigReportPresenter m_presenter;
    ConfigReportModel* m_model = nullptr;
    QLabel* m_lblReportType = nullptr;
    QComboBox* m_cboReportType = nullptr;
    QLabel* m_lblContSite = nullptr;
    QComboBox* m_cboContSite = nullptr;
    ui::UniformRowsView* m_lvwConfigReport = nullptr;
    QPushButton* m_cmdPrintConfig = nullptr;
    QPushButton* m_cmdExitConfig = nullptr;
    QTimer* m_modelWatch = nullptr;
};

} // namespace zamo
