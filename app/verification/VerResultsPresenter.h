#pragma once

#include "zamcore/PackedText.h"
#include "zamcore/ViolationFilter.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zam {
class CVerifyMgr;
class cSystem;
} // namespace zam

namespace zamo::verification {

// The report kinds of the results window. The report list offers System, Site and Controller, in
// this order; the Program report is built by the chart but offered nowhere.
enum ReportKind { kNoReport = 0, kProgramReport = 1, kControllerReport = 2, kSiteReport = 3, kSystemReport = 4 };

// What the chart is asked to draw: the kind, and the site and controller chosen for it (none where
// the selector has no entry).
struct ReportRequest {
    ReportKind kind = kSystemReport;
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

// The report list's choice and the site and controller selectors: their entries, the entry chosen
// (-1 none) and whether the selector can be used.
struct ReportChoices {
    ReportKind kind = kSystemReport;
    std::vector<SelectorEntry> sites;
    std::vector<SelectorEntry> controllers;
    int siteIndex = -1;
    int controllerIndex = -1;
    bool siteEnabled = false;
    bool controllerEnabled = false;
    friend bool operator==(const ReportChoices&, const ReportChoices&) = default;
};

// What the presenter asks of the results window's widgets. It shows the choices and the rows after
// each change (also when a step of it failed, so that the window never shows a state the presenter
// has left).
class VerResultsView {
public:
    virtual ~VerResultsView() = default;
    virtual void showChoices(const ReportChoices& choices) = 0;
    // The rows the grid shows (those the report lets through), and whether the run found no
    // violation at all.
    virtual void showRows(const zam::ViolationRows& rows, bool noViolations) = 0;
    // Draws the report on the chart (the chart's builders), on Update and at the first display.
    virtual void drawReport(const ReportRequest& request) = 0;
};

// The results window without widgets: the run's violation list, its first day and day count, the
// report kind with the site and controller selectors, Update (which has the chart drawn and filters
// the grid) and the filter the grid and the printout show. The number of violations of the list it
// is given is published as the verification manager's TotalViolations (none: not published).
class VerResultsPresenter {
public:
    VerResultsPresenter(zam::CVerifyMgr* manager, VerResultsView& view) : m_manager(manager), m_view(view) {}

    // The report list: kinds by list index, and the kind of the list index (kNoReport outside it).
    static constexpr ReportKind kReportListKinds[3] = {kSystemReport, kSiteReport, kControllerReport};
    static ReportKind kindOfListIndex(int index);
    static int listIndexOfKind(ReportKind kind);

    void setVerificationDay(zam::DateTime day) { m_verificationDay = day; }
    zam::DateTime VerificationDay() const { return m_verificationDay; }
    void setDaysToVerify(int days) { m_days = days; }
    int DaysToVerify() const { return m_days; }

    // Takes the run's rows (none: no list) and publishes their number.
    void setViolationRows(std::optional<zam::ViolationRows> rows);
    // The same from the list's text (the empty text: no list), which is kept as the list's text. A
    // text that is not a violation list raises, and the previous list stays.
    void setXMLViolationList(const QString& xml);
    // The list taken out whole (none without a list), for a window that goes: the presenter then
    // keeps no list and publishes nothing; the view shows nothing it held (nothing is shown).
    std::optional<zam::ViolationRows> takeViolationRows();
    // The run's list as its text, packed, the one its rows were read from (shared with the
    // verification manager's last list, so that keeping it costs nothing more): what the rows are
    // read back from. Rows given without it (setViolationRows) have none until it is set.
    void setListText(zam::PackedText list) { m_listText = std::move(list); }
    const zam::PackedText& listText() const { return m_listText; }
    void letGoOfListText() { m_listText = zam::PackedText(); }
    // The rows taken out for as long as the window that shows them is closed (none without a list,
    // or without its text to read them back from): the filter, the choices and the number of
    // violations stay, and nothing is shown meanwhile. putRowsBack gives the same rows back (read
    // again from the list's text: readRowsBack) and shows them through the filter in force.
    std::optional<zam::ViolationRows> setRowsAside();
    static zam::ViolationRows readRowsBack(const zam::PackedText& listText);
    void putRowsBack(zam::ViolationRows rows);
    bool rowsAside() const { return m_countAside.has_value(); }
    bool hasList() const { return m_rows.has_value() || rowsAside(); }
    qint32 totalViolations() const { return m_rows ? qint32(m_rows->size()) : m_countAside.value_or(0); }
    // Every row of the run (none without a list), and the rows the current filter lets through.
    const zam::ViolationRows& allRows() const;
    // The same rows for the chart (null without a list).
    const zam::ViolationRows* violationRows() const { return m_rows ? &*m_rows : nullptr; }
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

    const ReportChoices& choices() const { return m_choices; }
    const std::vector<SelectorEntry>& sites() const { return m_choices.sites; }
    const std::vector<SelectorEntry>& controllers() const { return m_choices.controllers; }
    int siteIndex() const { return m_choices.siteIndex; }
    int controllerIndex() const { return m_choices.controllerIndex; }
    bool siteSelectorEnabled() const { return m_choices.siteEnabled; }
    bool controllerSelectorEnabled() const { return m_choices.controllerEnabled; }
    ReportKind reportKind() const { return m_choices.kind; }

    // The user's choices; nothing is drawn or filtered before runReport.
    void chooseReport(ReportKind kind);
    void chooseSite(int index);
    void chooseController(int index);

    // Update: draws the chosen report and filters the grid to it. A report whose site (Site report)
    // or site and controller (Controller report) is not chosen changes nothing.
    void runReport();

    // Shows the choices and the rows as they are (the window's first look).
    void present();

private:
    // Runs a command, then shows its result, also when the command failed part way.
    void presenting(const std::function<void()>& command);
    // The steps of the commands above, without showing.
    void pickReport(ReportKind kind);
    void pickSite(int index);
    void drawAndFilter();
    void fillControllers();

    zam::CVerifyMgr* m_manager;
    VerResultsView& m_view;
    const zam::cSystem* m_system = nullptr;
    std::optional<zam::ViolationRows> m_rows;
    // The number of violations of the rows set aside (none while the rows are here).
    std::optional<qint32> m_countAside;
    zam::PackedText m_listText;
    zam::ViolationFilter m_filter;
    zam::DateTime m_verificationDay;
    int m_days = 0;
    ReportChoices m_choices;
};

} // namespace zamo::verification
