#pragma once

// The Overview's window as its presenter shows it, without widgets: each region keeps what it was
// last shown, and the calls are listed in order by region name.

#include "overview/OverMgr.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zamtest {

// A calendar that counts its marks.
struct CountingMarker : zamo::overview::MonthMarker {
    int watering = 0;
    int alarms = 0;
    int windows = 0;
    int notes = 0;
    void SetWatering(zam::DateTime, zam::DateTime, qint32) override { ++watering; }
    void SetAlarm(zam::DateTime, zam::DateTime) override { ++alarms; }
    void SetNonWW(zam::DateTime, zam::DateTime, const QString&, qint32) override { ++windows; }
    void AddNote(zam::DateTime) override { ++notes; }
};

class RecordingOverviewView : public zamo::overview::OverviewView {
public:
    using Node = zamo::overview::CheckTreeModel::Node;
    using State = zamo::overview::OverviewState;

    QStringList calls;
    // The tree: its nodes' keys, their checks and the node selected.
    QStringList treeKeys;
    std::vector<bool> checks;
    QString selected;
    State toolbar;
    State menu;
    // What shows: the calendar and the Report view (its list, month header and the buttons beside).
    bool calendarShown = false;
    bool reportShown = false;
    zam::DateTime date;
    zam::DateTime calendarMonth;
    zam::DateTime lastSync;
    zam::DateTime reportDate;
    std::shared_ptr<const zamo::overview::ReportList> report = std::make_shared<const zamo::overview::ReportList>();
    int sortColumn = -1;
    std::vector<quint32> order;
    // The calendar's marks go to `marker` (the counting one unless a test sets another).
    CountingMarker counted;
    zamo::overview::MonthMarker* marker = &counted;

    void showTree(const std::vector<Node>& nodes, const QString& selectedKey) override
    {
        calls << QStringLiteral("tree");
        treeKeys.clear();
        for (const Node& n : nodes) treeKeys << n.key;
        takeChecks(nodes);
        if (!selectedKey.isEmpty()) selected = selectedKey;
    }
    void showChecks(const std::vector<Node>& nodes) override
    {
        calls << QStringLiteral("checks");
        takeChecks(nodes);
    }
    void showToolbar(const State& state) override
    {
        calls << QStringLiteral("toolbar");
        toolbar = state;
    }
    void showMenu(const State& state) override
    {
        calls << QStringLiteral("menu");
        menu = state;
    }
    void hideViews() override
    {
        calls << QStringLiteral("hide");
        calendarShown = reportShown = false;
    }
    void showDate(zam::DateTime shown) override
    {
        calls << QStringLiteral("date");
        date = shown;
        calendarMonth = shown;
    }
    zamo::overview::MonthMarker& showMonth(zam::DateTime shown, zam::DateTime sync) override
    {
        calls << QStringLiteral("month");
        calendarShown = true;
        calendarMonth = shown;
        lastSync = sync;
        counted = {};
        return *marker;
    }
    void showReport(zam::DateTime shown, std::shared_ptr<const zamo::overview::ReportList> rows,
                    zamo::overview::ReportShown how) override
    {
        calls << QStringLiteral("report");
        reportShown = true;
        reportDate = shown;
        report = std::move(rows);
        order = std::move(how.order);
        sortColumn = how.sortColumn;
    }
    void showReportOrder(int column, std::vector<quint32> rows) override
    {
        calls << QStringLiteral("order");
        sortColumn = column;
        order = std::move(rows);
    }
    // The report's rows in the order shown: each one's place in walk order.
    std::vector<qint64> shownRows() const
    {
        std::vector<qint64> out;
        for (qint64 i = 0; i < report->size(); ++i) out.push_back(order.empty() ? i : qint64(order[size_t(i)]));
        return out;
    }

    // The checks shown, in the tree's order.
    static std::vector<bool> checksOf(const zamo::overview::CheckTreeModel& tree)
    {
        std::vector<bool> out;
        for (const Node& n : tree.nodes()) out.push_back(n.checked);
        return out;
    }

private:
    void takeChecks(const std::vector<Node>& nodes)
    {
        checks.clear();
        for (const Node& n : nodes) checks.push_back(n.checked);
    }
};

} // namespace zamtest
