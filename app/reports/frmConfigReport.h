#pragma once

#include "ConfigReportMgr.h"

#include <QAbstractItemModel>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace zamo {

struct AppServices;

// The rows of the configuration report for the list: a flat model over the presenter's rows (a
// maximal network's System report holds about half a million of them), each row's picture on its
// first cell.
class ConfigReportModel : public QAbstractItemModel {
public:
    explicit ConfigReportModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}
    void setRows(const configreport::ConfigRows* rows, int columns);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const configreport::ConfigRows* m_rows = nullptr;
    int m_columns = 0;
};

// The configuration report window: modeless and without owner, so the main window stays usable. The
// user picks the kind and, for a Site or Controller report, the site or controller; Print prints
// the report shown.
class frmConfigReport : public QWidget {
public:
    explicit frmConfigReport(AppServices& services);

    ConfigReportMgr& mgr() { return m_mgr; }
    // The width of "W" in the window's font, in twips: how far the printed numbers move right.
    double valueOffsetUnit() const;

    // The handlers, also for tests.
    void cboReportType_Click();
    void cboContSite_Click();
    void cmdPrintConfig_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void showState();

    AppServices& m_services;
    ConfigReportMgr m_mgr;
    ConfigReportModel* m_model = nullptr;
    QLabel* m_lblReportType = nullptr;
    QComboBox* m_cboReportType = nullptr;
    QLabel* m_lblContSite = nullptr;
    QComboBox* m_cboContSite = nullptr;
    QTreeView* m_lvwConfigReport = nullptr;
    QPushButton* m_cmdPrintConfig = nullptr;
    QPushButton* m_cmdExitConfig = nullptr;
};

} // namespace zamo
