#pragma once

#include "core/GlobalValues.h" // deviceLabel

#include <QString>
#include <QtGlobal>

namespace zamo {

// Where the synchronization code writes the rows of the communication report: the device's label,
// the device-type text, the message and whether the step went well ("Ok") or not ("Fail"). The
// communication report plugs in here; tests record the rows.
class CompileReport {
public:
    virtual ~CompileReport() = default;
    virtual void addRow(const QString& device, const QString& deviceType, const QString& message, bool ok) = 0;
    // A transmission has emptied the report and starts writing its rows; it has ended.
    virtual void runStarted() {}
    virtual void runEnded() {}
    // A prepared run was abandoned before it was sent.
    virtual void discardHeld() {}
    // Rows written while no run was under way wait for one.
    virtual bool hasHeld() const { return false; }
};

} // namespace zamo
