/*
 * Passes rows to the communication report: addRow() writes at once during a run and otherwise
 * queues the row, and runStarted() writes the queue in its original order.
 */
#include "sync/CommReportSink.h"

#include "core/AppServices.h"
#include "core/CommReport.h"

#include "zamplatform/ZamError.h"

namespace zamo {

void CommReportSink::write(const Held& row)
{
    try {
        need(m_report, "CommReport")
            .add(row.device, row.deviceType, row.message, row.ok ? CommReport::kOk : CommReport::kFail);
    } catch (const zam::ZamError&) {
        // A row that cannot be written never stops a transmission.
    }
}

void CommReportSink::addRow(const QString& device, const QString& deviceType, const QString& message, bool ok)
{
    const Held row{device, deviceType, message, ok};
    if (m_inRun)
        write(row);
    else
        m_held.push_back(row);
}

void CommReportSink::runStarted()
{
    m_inRun = true;
    for (const auto& row : m_held) write(row);
    // Emptied after writing, so a second runStarted() does not repeat the rows.
    m_held.clear();
}

} // namespace zamo
