#pragma once

#include "zamplatform/DateTime.h"

#include <QString>
#include <functional>

namespace zam {
class cSystem;
}

namespace zamo {

struct AppServices;

// The history kept at each automatic synchronization: today's predicted watering events of every
// controller, stored as historical events, and the day's Detail file with every controller's and
// station's settings and every predicted event.
class HistoryMgr {
public:
    explicit HistoryMgr(AppServices& services);

    // Predicts today, stores the events and writes the Detail file. Raises "Error in Saving
    // History: ..." (with the failing step's number and source); what was done before stays done.
    void SaveHistory();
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

    // Where the predicted events are stored: by default the program's database file.
    void setEventStore(std::function<void(zam::cSystem&)> store) { m_store = std::move(store); }

private:
    QString detailText(zam::DateTime today);

    AppServices& m_services;
    std::function<void(zam::cSystem&)> m_store;
};

} // namespace zamo
