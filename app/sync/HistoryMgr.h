#pragma once

#include "zamplatform/DateTime.h"

#include <QString>

#include <memory>

namespace zam {
class Clock;
class cSystem;
class cVerFunctions;
class CVerifyMgr;
} // namespace zam

namespace zamo {

class TextProvider;

// What the day's history reads: the run's slots of the open network, the verification engine and
// manager, the clock and the texts, each read at every use (a database opened meanwhile replaces
// the network and its manager).
struct HistoryPorts {
    const std::shared_ptr<zam::cSystem>& system;
    const std::shared_ptr<zam::cVerFunctions>& verFunctions;
    const std::shared_ptr<zam::CVerifyMgr>& verifyMgr;
    const std::shared_ptr<zam::Clock>& clock;
    const std::shared_ptr<TextProvider>& texts;
};

// Where the history's predicted events are stored.
class HistoryStore {
public:
    virtual ~HistoryStore() = default;
    virtual void SaveHistoricalEvents(zam::cSystem& system) = 0;
};

// The program's store: the historical events of the database file (Data/DareV.mdb).
class DatabaseHistoryStore final : public HistoryStore {
public:
    void SaveHistoricalEvents(zam::cSystem& system) override;
};

// The day's history that an automatic synchronization keeps before it synchronizes.
class DayHistory {
public:
    virtual ~DayHistory() = default;
    virtual void SaveHistory() = 0;
};

// The history kept at each automatic synchronization: today's predicted watering events of every
// controller, stored as historical events, and the day's Detail file with every controller's and
// station's settings and every predicted event.
class HistoryMgr final : public DayHistory {
public:
    explicit HistoryMgr(const HistoryPorts& ports);
    HistoryMgr(const HistoryMgr&) = delete;
    HistoryMgr& operator=(const HistoryMgr&) = delete;

    // Predicts today, stores the events and writes the Detail file. Raises "Error in Saving
    // History: ..." (with the failing step's number and source); what was done before stays done.
    void SaveHistory() override;
    void IncludeAllControllers();
    void ClearAllProgramEvents();
    void SetAllPredictedStartTimes();
    // Raises "Error in Saving Detail File: ..." on a failure; the lines written so far stay.
    void WriteDetailFile();

    // The Detail file of a day: "<program folder>/Detail/<long date>.txt". A path separator, a colon
    // or a control character that a regional long date may hold becomes "-", so the name never
    // leaves the folder.
    static QString detailFilePath(zam::DateTime day);
    static QString safeFileStem(const QString& text);

    // Where the predicted events are stored: by default the program's database file. store outlives
    // the manager's use of it.
    void setEventStore(HistoryStore& store) { m_store = &store; }

private:
    QString detailText(zam::DateTime today);
    QString T(int number) const;
    zam::DateTime currentDay() const;

    HistoryPorts m_ports;
    DatabaseHistoryStore m_database;
    HistoryStore* m_store = &m_database;
};

} // namespace zamo
