#pragma once

#include "zamcore/ViolationList.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <optional>
#include <vector>

namespace zamo::verification {

// The level a violation was found at, and its kind: in the run's list they are the texts "Site" and
// "Controller", "Maximum Flow" and "Non Water Window" (Other: a text the list does not write).
enum class ViolationLevel { Site, Controller, Other };
enum class ViolationKind { MaximumFlow, NonWaterWindow, Other };

ViolationLevel violationLevelOf(const QString& text);
ViolationKind violationKindOf(const QString& text);

// A violation of the run's list as the verification's windows reason about it: its codes as types
// and its start as a date-time, read once from the row (the list keeps the start as regional text
// and the codes as texts, which the grid and the printout show as they are).
struct VerifiedViolation {
    ViolationLevel level = ViolationLevel::Other;
    qint64 entityID = 0;
    ViolationKind kind = ViolationKind::Other;
    zam::DateTime end;

    explicit VerifiedViolation(const zam::ViolationRow& row);

    // The start; a start text that holds no date-time raises error 13, as reading the row's does.
    zam::DateTime start() const;

private:
    std::optional<zam::DateTime> m_start;
    QString m_unreadStart; // the text, when it held no date-time
};

using VerifiedViolations = std::vector<VerifiedViolation>;

// The rows read, in their order.
VerifiedViolations verifiedViolations(const zam::ViolationRows& rows);

} // namespace zamo::verification
