/*
 * Holds the choices behind the results window and turns them into a chart request and a row
 * filter. showForm fills the site selector and runs the System report; later choices change state
 * alone until runReport passes them to buildChart and sets the filter that shownRows applies.
 * Choosing a site refills the controllers from the stored system, so showForm has to come first
 * and that system has to stay alive.
 */
#include "ResultsController.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

namespace zamo::verification {

int ResultsController::kindOfListIndex(int index)
{
    return index >= 0 && index < 3 ? kReportListKinds[index] : kNoReport;
}

int ResultsController::listIndexOfKind(int kind)
{
    for (int i = 0; i < 3; ++i)
        if (kReportListKinds[i] == kind) return i;
    // The Program report ends here, as the list does not offer it.
    return -1;
}

void ResultsController::setViolationRows(std::optional<zam::ViolationRows> rows)
{
    // The rows are stored before the total is published, since totalViolations counts them.
    // Without a list the total is 0.
    m_rows = std::move(rows);
    m_filter = zam::ViolationFilter::all();
    if (m_seams.publishTotal) m_seams.publishTotal(totalViolations());
}

void ResultsController::setXMLViolationList(const QString& xml)
{
    setViolationRows(zam::ViolationList::fromXml(xml));
}

const zam::ViolationRows& ResultsController::allRows() const
{
    // The static empty list gives the returned reference something to point at when there are no
    // rows.
    static const zam::ViolationRows none;
    return m_rows ? *m_rows : none;
}

zam::ViolationRows ResultsController::shownRows() const { return zam::ViolationList::filter(allRows(), m_filter); }

void ResultsController::showForm(const zam::cSystem& system, bool automatic, int automaticDays)
{
    m_system = &system;
    // A run that is not automatic keeps the day count set earlier.
    if (automatic) m_days = automaticDays;
    m_sites.clear();
    for (const auto& site : *system.Sites()) m_sites.push_back({site->SiteName(), site->sitEID()});
    m_siteIndex = -1;
    chooseSite(0);
    chooseReport(kSystemReport);
    runReport();
}

void ResultsController::fillControllers()
{
    m_controllers.clear();
    // The old index is dropped with the old entries, so it cannot point into another site's
    // controllers.
    m_controllerIndex = -1;
    if (!m_system || m_siteIndex < 0) return;
    const qint32 siteID = m_sites[size_t(m_siteIndex)].id;
    for (const auto& controller : *m_system->Controllers())
        if (controller->ControllerType() != zam::eNoController && controller->LocationID() == siteID)
            m_controllers.push_back({controller->ControllerName(), controller->ControllerID()});
    if (!m_controllers.empty()) m_controllerIndex = 0;
}

void ResultsController::chooseSite(int index)
{
    if (index < 0 || index >= int(m_sites.size())) return;
    m_siteIndex = index;
    fillControllers();
}

void ResultsController::chooseController(int index)
{
    if (index >= 0 && index < int(m_controllers.size())) m_controllerIndex = index;
}

void ResultsController::chooseReport(int kind)
{
    switch (kind) {
    case kProgramReport:
    case kControllerReport:
        m_siteEnabled = true;
        m_controllerEnabled = true;
        if (!m_controllers.empty()) m_controllerIndex = 0;
        break;
    case kSiteReport:
        m_siteEnabled = true;
        m_controllerEnabled = false;
        // Choosing the Site report goes back to the first site, while the two controller reports
        // keep the site and go back to its first controller.
        chooseSite(0);
        break;
    case kSystemReport:
        m_siteEnabled = false;
        m_controllerEnabled = false;
        break;
    default: break;
    }
    m_kind = kind;
}

void ResultsController::runReport()
{
    ReportRequest request{m_kind, {}, {}};
    if (m_siteIndex >= 0) request.siteID = m_sites[size_t(m_siteIndex)].id;
    if (m_controllerIndex >= 0) request.controllerID = m_controllers[size_t(m_controllerIndex)].id;
    // Each report needs only its own keys: a System report needs none, a Site report its site.
    const bool needsSite = m_kind == kSiteReport || m_kind == kControllerReport;
    const bool needsController = m_kind == kControllerReport || m_kind == kProgramReport;
    // Returning before the chart is drawn and the filter set keeps the two in step.
    if ((needsSite && !request.siteID) || (needsController && !request.controllerID)) return;
    if (m_seams.buildChart) m_seams.buildChart(request);
    switch (m_kind) {
    case kControllerReport: m_filter = zam::ViolationFilter::controller(*request.controllerID); break;
    case kSiteReport: m_filter = zam::ViolationFilter::site(*request.siteID); break;
    // System and Program reports leave the rows unfiltered.
    default: m_filter = zam::ViolationFilter::all(); break;
    }
}

} // namespace zamo::verification
