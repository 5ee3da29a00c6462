#pragma once

#include "sync/CompileReport.h"

#include <memory>
#include <vector>

namespace zamo {

class CommReport;

// The communication report as the synchronization code's report sink. Rows written while a run is
// being prepared (a modem that did not answer when its hub entry was made, an item a controller
// cannot hold) are held back and written after the run has emptied the report at its start, so the
// user sees them with the rest of the run; rows written during the run go straight in.
class CommReportSink : public CompileReport {
public:
    // report: where the run keeps its communication report (AppServices::commReport), read at each
    // row; a row the report cannot take (none made) is dropped. It outlives the sink.
    explicit CommReportSink(const std::shared_ptr<CommReport>& report) : m_report(report) {}

    void addRow(const QString& device, const QString& deviceType, const QString& message, bool ok) override;
    // The run has emptied the report: the held rows go in, later rows straight after them.
    void runStarted() override;
    void runEnded() override { m_inRun = false; }
    // The preparation was abandoned (nothing is sent): its held rows go.
    void discardHeld() override { m_held.clear(); }
    bool hasHeld() const override { return !m_held.empty(); }

    std::size_t heldCount() const { return m_held.size(); }

private:
    struct Held {
        QString device, deviceType, message;
        bool ok;
    };
    void write(const Held& row);

    const std::shared_ptr<CommReport>& m_report;
    std::vector<Held> m_held;
    bool m_inRun = false;
};

} // namespace zamo
