#pragma once

#include "zamplatform/Clock.h"

#include <QString>
#include <memory>
#include <vector>

namespace zamo {

struct AppServices;

// The communication report: one row per reported step of a transmission (connect, send, alarm
// upload), written by the link and synchronization code while the list window is hidden, shown to
// the user after the run. Plain data so that code without widgets can write it; the list window
// shows these rows when it is set to the communication report.
class CommReport {
public:
    static inline const QString kOk = QStringLiteral("Ok");
    static inline const QString kFail = QStringLiteral("Fail");
    // Raised for a status other than "Ok" or "Fail" (the row's icon key does not exist).
    static constexpr int kErrUnknownStatus = 35601;

    struct Row {
        QString device;     // device label, "(03) North Field"
        QString time;       // when the row was written, in the general date format
        QString deviceType; // device-type text
        QString message;
        QString status; // "Ok" or "Fail": also the key of the row's icon
    };

    explicit CommReport(std::shared_ptr<zam::Clock> clock = {}) : m_clock(std::move(clock)) {}

    // Adds a row stamped with the current date and time. A "Fail" row sets CommError and RunFailed.
    // Any other status than "Ok" or "Fail" raises kErrUnknownStatus and adds nothing.
    void add(const QString& device, const QString& deviceType, const QString& message, const QString& status);

    const std::vector<Row>& rows() const { return m_rows; }
    // A "Fail" row was written since the report was last acknowledged.
    bool CommError() const { return m_commError; }
    void setCommError(bool v) { m_commError = v; }
    // A "Fail" row was written at any time in this run of the program (only a direct write clears it).
    bool RunFailed() const { return m_runFailed; }
    void setRunFailed(bool v) { m_runFailed = v; }

    // The user's OK: rows emptied and CommError cleared; RunFailed stays.
    void acknowledge();
    // Rows emptied, marks kept (the list window was set up for another kind of list).
    void clearRows() { m_rows.clear(); }

private:
    std::shared_ptr<zam::Clock> m_clock;
    std::vector<Row> m_rows;
    bool m_commError = false;
    bool m_runFailed = false;
};

// The run's report (AppServices::commReport, made by the composition root with the run's clock).
CommReport& commReportOf(AppServices& services);

} // namespace zamo
