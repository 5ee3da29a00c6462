/*
 * Keeps the violation list, the report choices and the current filter, and pushes them to the view
 * after each command. Public commands wrap their work in presenting(), which shows the state once
 * at the end; the pick and fill helpers only change state, so commands can combine them.
 * drawAndFilter() turns the choices into a report request and then narrows the rows to match. The
 * rows may be set aside while their packed text stays, to be read back later.
 */
#include "VerResultsPresenter.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <utility>

namespace zamo::verification {

ReportKind VerResultsPresenter::kindOfListIndex(int index)
{
    return index >= 0 && index < 3 ? kReportListKinds[index] : kNoReport;
}

int VerResultsPresenter::listIndexOfKind(ReportKind kind)
{
    for (int i = 0; i < 3; ++i)
        if (kReportListKinds[i] == kind) return i;
    // No list entry has this kind. kindOfListIndex answers the reverse case, an index outside 0 to
    // 2, with kNoReport.
    return -1;
}

void VerResultsPresenter::setViolationRows(std::optional<zam::ViolationRows> rows)
{
    presenting([&] {
        m_rows = std::move(rows);
        m_countAside.reset();
        m_listText = zam::PackedText(); // the rows given are no longer those of an earlier text
        m_filter = zam::ViolationFilter::all();
        // The manager is told last, once the new rows are in place and the count kept for rows set
        // aside is gone.
        if (m_manager) m_manager->setTotalViolations(totalViolations());
    });
}

// The view is not told here: it hears of the missing rows with the next command that presents.
std::optional<zam::ViolationRows> VerResultsPresenter::takeViolationRows()
{
    m_filter = zam::ViolationFilter::all();
    m_countAside.reset();
    return std::exchange(m_rows, std::nullopt);
}

std::optional<zam::ViolationRows> VerResultsPresenter::setRowsAside()
{
    // Rows that did not come from a text cannot be read back, so they are not let go.
    if (!m_rows || m_listText.isEmpty()) return std::nullopt;
    // The total has to be taken while the rows are still here.
    m_countAside = totalViolations();
    // The exchange leaves m_rows disengaged; a plain move would leave it engaged with a moved-from
    // value.
    return std::exchange(m_rows, std::nullopt);
}

zam::ViolationRows VerResultsPresenter::readRowsBack(const zam::PackedText& listText)
{
    std::optional<zam::ViolationRows> rows = zam::ViolationList::fromXml(listText.unpack());
    // A text that yields no rows gives an empty list, so the caller always has something to put
    // back.
    return rows ? std::move(*rows) : zam::ViolationRows();
}

void VerResultsPresenter::putRowsBack(zam::ViolationRows rows)
{
    if (!rowsAside()) return;
    presenting([&] {
        m_countAside.reset();
        m_rows = std::move(rows);
    });
}

void VerResultsPresenter::setXMLViolationList(const QString& xml)
{
    // setViolationRows empties m_listText, so the text must be packed after it. The other order
    // would lose the text, and setRowsAside would then refuse.
    setViolationRows(zam::ViolationList::fromXml(xml));
    m_listText = zam::PackedText::pack(xml);
}

const zam::ViolationRows& VerResultsPresenter::allRows() const
{
    // Static, so that the returned reference stays valid when there are no rows.
    static const zam::ViolationRows none;
    return m_rows ? *m_rows : none;
}

zam::ViolationRows VerResultsPresenter::shownRows() const
{
    return zam::ViolationList::filter(allRows(), m_filter);
}

void VerResultsPresenter::present()
{
    m_view.showChoices(m_choices);
    // The whole list shows as it is kept: a whole network's is not copied to be shown.
    if (m_filter == zam::ViolationFilter::all())
        m_view.showRows(allRows(), totalViolations() == 0);
    else
        m_view.showRows(shownRows(), totalViolations() == 0);
}

void VerResultsPresenter::presenting(const std::function<void()>& command)
{
    try {
        command();
    } catch (...) {
        // A command that fails halfway may already have changed some choices, so the view is
        // brought in line before the error goes on.
        present();
        throw;
    }
    present();
}

void VerResultsPresenter::showForm(const zam::cSystem& system, bool automatic, int automaticDays)
{
    presenting([&] {
        // Only the address is kept, and fillControllers reads through it on later site choices:
        // the system must outlive those calls.
        m_system = &system;
        if (automatic) m_days = automaticDays;
        m_choices.sites.clear();
        for (const auto& site : *system.Sites()) m_choices.sites.push_back({site->SiteName(), site->sitEID()});
        m_choices.siteIndex = -1;
        pickSite(0);
        pickReport(kSystemReport);
        drawAndFilter();
    });
}

void VerResultsPresenter::fillControllers()
{
    m_choices.controllers.clear();
    m_choices.controllerIndex = -1;
    if (!m_system || m_choices.siteIndex < 0) return;
    const qint32 siteID = m_choices.sites[size_t(m_choices.siteIndex)].id;
    for (const auto& controller : *m_system->Controllers())
        if (controller->ControllerType() != zam::eNoController && controller->LocationID() == siteID)
            m_choices.controllers.push_back({controller->ControllerName(), controller->ControllerID()});
    // The first controller is preselected; a site without any keeps -1, which drawAndFilter reads
    // as no controller.
    if (!m_choices.controllers.empty()) m_choices.controllerIndex = 0;
}

void VerResultsPresenter::chooseSite(int index)
{
    presenting([&] { pickSite(index); });
}

void VerResultsPresenter::pickSite(int index)
{
    // An index out of range keeps the present site and its controllers.
    if (index < 0 || index >= int(m_choices.sites.size())) return;
    m_choices.siteIndex = index;
    fillControllers();
}

void VerResultsPresenter::chooseController(int index)
{
    presenting([&] {
        if (index >= 0 && index < int(m_choices.controllers.size())) m_choices.controllerIndex = index;
    });
}

void VerResultsPresenter::chooseReport(ReportKind kind)
{
    presenting([&] { pickReport(kind); });
}

// Sets which choices are open for the kind and resets some of them: Program and Controller go back
// to the first controller, Site to the first site with its controllers refilled. Nothing is drawn
// until drawAndFilter runs.
void VerResultsPresenter::pickReport(ReportKind kind)
{
    switch (kind) {
    case kProgramReport:
    case kControllerReport:
        m_choices.siteEnabled = true;
        m_choices.controllerEnabled = true;
        if (!m_choices.controllers.empty()) m_choices.controllerIndex = 0;
        break;
    case kSiteReport:
        m_choices.siteEnabled = true;
        m_choices.controllerEnabled = false;
        pickSite(0);
        break;
    case kSystemReport:
        m_choices.siteEnabled = false;
        m_choices.controllerEnabled = false;
        break;
    default: break;
    }
    m_choices.kind = kind;
}

void VerResultsPresenter::runReport()
{
    presenting([&] { drawAndFilter(); });
}

void VerResultsPresenter::drawAndFilter()
{
    const ReportKind kind = m_choices.kind;
    ReportRequest request{kind, {}, {}};
    if (m_choices.siteIndex >= 0) request.siteID = m_choices.sites[size_t(m_choices.siteIndex)].id;
    if (m_choices.controllerIndex >= 0)
        request.controllerID = m_choices.controllers[size_t(m_choices.controllerIndex)].id;
    // Each report needs only its own keys: a System report needs none, a Site report its site.
    const bool needsSite = kind == kSiteReport || kind == kControllerReport;
    const bool needsController = kind == kControllerReport || kind == kProgramReport;
    // Leaving here keeps the previous filter along with the previous report. A Controller report
    // at a site without controllers ends this way.
    if ((needsSite && !request.siteID) || (needsController && !request.controllerID)) return;
    // Drawn before the filter changes: if drawing throws, the rows stay filtered as before.
    m_view.drawReport(request);
    switch (kind) {
    case kControllerReport: m_filter = zam::ViolationFilter::controller(*request.controllerID); break;
    case kSiteReport: m_filter = zam::ViolationFilter::site(*request.siteID); break;
    // A Program report lands here too: it needs a controller to be drawn, yet the list shows all
    // violations.
    default: m_filter = zam::ViolationFilter::all(); break;
    }
}

} // namespace zamo::verification
