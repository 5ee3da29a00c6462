/*
 * Stamps each reported step as a row and keeps two failure marks, one of which outlasts the user's
 * OK.
 */
#include "CommReport.h"

#include "AppServices.h"

#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

namespace zamo {

void CommReport::add(const QString& device, const QString& deviceType, const QString& message, const QString& status)
{
    if (status != kOk && status != kFail)
        zam::raise(kErrUnknownStatus, QStringLiteral("CommReport.add"), QStringLiteral("Element not found"));
    // The clock is optional: a report built without one still gets a time.
    const zam::DateTime now = m_clock ? m_clock->now() : zam::DateTime::now();
    // Follows Row's field order: all five are strings, so a swapped pair would still compile.
    m_rows.push_back({device, zam::Regional::toText(now), deviceType, message, status});
    if (status == kFail) {
        m_commError = true;
        m_runFailed = true;
    }
}

void CommReport::acknowledge()
{
    m_rows.clear();
    m_commError = false;
}

CommReport& commReportOf(AppServices& services)
{
    return need(services.commReport, "CommReport");
}

} // namespace zamo
