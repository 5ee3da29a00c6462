#pragma once

#include "zamcore/ViolationFilter.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zam {
class cSystem;
} // namespace zam

namespace zamo::verification {

// The report kinds of the results window. The report list offers System, Site and Controller, in
// this order; the Program report is built by the chart but offered nowhere.
enum ReportKind { kNoReport = 0, kProgramReport = 1, kControllerReport = 2, kSiteReport = 3, kSystemReport = 4 };

// What the chart is asked to draw: the kind, and the site and controller chosen for it (none where
// the selector has no entry).
struct ReportRequest {
    int kind = kSystemReport;
    std::optional<qint32> siteID;
    std::optional<qint32> controllerID;
    friend bool operator==(const ReportRequest&, const ReportRequest&) = default;
};

// An entry of the site or controller selector: its name and its database ID.
struct SelectorEntry {
    QString text;
    qint32 id = 0;
    friend bool operator==(const SelectorEntry&, const SelectorEntry&) = default;
};

// The results window without widgets: the run's violation list, its first day and day count, the
// report kind with the site and controller selectors, Update (which has the chart drawn and filters
// the grid) and the filter the grid and the printout show.
class ResultsController {
public:
    struct Seams {
        // Publishes the number of violations of the run (the verification manager's TotalViolations).
        std::function<void(qint32)> publishTotal;
        // Draws the chosen report on the chart (the chart's builders).
        std::function<void(const ReportRequest&)> buildChart;
    };

    explicit ResultsController(Seams seams) : m_seams(std::move(seams)) {}

    // The report list: kinds by list index, and the kind of the list index (kNoReport outside it).
    static constexpr int kReportListKinds[3] = {kSystemReport, kSiteReport, kControllerReport};
    static int kindOfListIndex(int index);
    static int listIndexOfKind(int kind);

    void setVerificationDay(zam::DateTime day) { m_verificationDay = day; }
    zam::DateTime VerificationDay() const { return m_verificationDay; }
    void setDaysToVerify(int days) { m_days = days; }
    int DaysToVerify() const { return m_days; }

    // Takes the run's rows (none: no list) and publishes their number.
    void setViolationRows(std::optional<zam::ViolationRows> rows);
    // The same from the list's text (the empty text: no list). A text that is not a violation list
    // raises, and the previous list stays.
    void setXMLViolationList(const QString& xml);
    bool hasList() const { return m_rows.has_value(); }
    qint32 totalViolations() const { return m_rows ? qint32(m_rows->size()) : 0; }
    // Every row of the run (none without a list), and the rows the current filter lets through.
    const zam::ViolationRows& allRows() const;
    zam::ViolationRows shownRows() const;
    const zam::ViolationFilter& filter() const { return m_filter; }

    // The first display for the system: the selectors filled, the System report chosen and drawn.
    // An automatic run covers the automatic-verification number of days.
    void showForm(const zam::cSystem& system, bool automatic, int automaticDays);
    // The chart's date range: the first day is the date of VerificationDay, the last that plus the
    // number of days; and the time of day the period starts at, in minutes.
    qint64 firstDay() const { return m_verificationDay.dayNumber(); }
    qint64 lastDay() const { return firstDay() + m_days; }
    int timePosition() const { return m_verificationDay.secondsOfDay() / 60; }

    const std::vector<SelectorEntry>& sites() const { return m_sites; }
    const std::vector<SelectorEntry>& controllers() const { return m_controllers; }
    int siteIndex() const { return m_siteIndex; }
    int controllerIndex() const { return m_controllerIndex; }
    bool siteSelectorEnabled() const { return m_siteEnabled; }
    bool controllerSelectorEnabled() const { return m_controllerEnabled; }
    int reportKind() const { return m_kind; }

    // The user's choices; nothing is drawn or filtered before runReport.
    void chooseReport(int kind);
    void chooseSite(int index);
    void chooseController(int index);

    // Update: draws the chosen report and filters the grid to it. A report whose site (Site report)
    // or site and controller (Controller report) is not chosen changes nothing.
    void runReport();

private:
    void fillControllers();

    Seams m_seams;
    const zam::cSystem* m_system = nullptr;
    std::optional<zam::ViolationRows> m_rows;
    zam::ViolationFilter m_filter;
    zam::DateTime m_verificationDay;
    int m_days = 0;
    int m_kind = kSystemReport;
    std::vector<SelectorEntry> m_sites;
    std::vector<SelectorEntry> m_controllers;
    int m_siteIndex = -1;
    int m_controllerIndex = -1;
    bool m_siteEnabled = false;
    bool m_controllerEnabled = false;
};

} // namespace zamo::verification
