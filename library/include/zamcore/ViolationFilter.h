#pragma once

#include "zamcore/ViolationList.h"

#include <optional>

namespace zam {

// Which rows of a violation list a report keeps: every row, or the rows recorded against one site or
// one controller itself (its ID with the entity type "Site" or "Controller").
struct ViolationFilter {
    enum Kind { All, Site, Controller };
    Kind kind = All;
    qint32 id = 0;

    static ViolationFilter all() { return {}; }
    static ViolationFilter site(qint32 sitEID) { return {Site, sitEID}; }
    static ViolationFilter controller(qint32 controllerID) { return {Controller, controllerID}; }
    bool keeps(const ViolationRow& row) const;

    friend bool operator==(const ViolationFilter&, const ViolationFilter&) = default;
};

namespace ViolationList {

// The rows of a list text that the filter lets through, in their order (no list for the empty text;
// a text that is not a saved record set raises as fromXml does).
std::optional<ViolationRows> fromXml(const QString& text, const ViolationFilter& keep);
// The rows the filter lets through, in their order.
ViolationRows filter(const ViolationRows& rows, const ViolationFilter& keep);

} // namespace ViolationList

} // namespace zam
