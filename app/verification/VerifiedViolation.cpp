/*
 * Turns the text rows of a violation list into typed values, one for each row and in the same
 * order. Level and kind are matched by exact, case-sensitive text, so "site" becomes Other, not
 * Site.
 */
#include "VerifiedViolation.h"

#include "zamplatform/Regional.h"

namespace zamo::verification {

ViolationLevel violationLevelOf(const QString& text)
{
    if (text == QLatin1String("Site")) return ViolationLevel::Site;
    if (text == QLatin1String("Controller")) return ViolationLevel::Controller;
    return ViolationLevel::Other;
}

ViolationKind violationKindOf(const QString& text)
{
    if (text == QLatin1String("Maximum Flow")) return ViolationKind::MaximumFlow;
    if (text == QLatin1String("Non Water Window")) return ViolationKind::NonWaterWindow;
    return ViolationKind::Other;
}

VerifiedViolation::VerifiedViolation(const zam::ViolationRow& row)
    : level(violationLevelOf(row.violationlevel)), entityID(row.entityid), kind(violationKindOf(row.violationtype)),
      end(row.violationend)
{
    zam::DateTime start;
    // A start that does not parse is kept as text, so one bad date does not stop the list being
    // read; start() parses it again when asked, and its outcome falls to that caller.
    if (zam::Regional::tryParse(row.violationstart, start))
        m_start = start;
    else
        m_unreadStart = row.violationstart;
}

zam::DateTime VerifiedViolation::start() const
{
    return m_start ? *m_start : zam::Regional::parse(m_unreadStart);
}

VerifiedViolations verifiedViolations(const zam::ViolationRows& rows)
{
    VerifiedViolations read;
    read.reserve(rows.size());
    for (const zam::ViolationRow& row : rows) read.emplace_back(row);
    return read;
}

} // namespace zamo::verification
