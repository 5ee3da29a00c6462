#pragma once

// The Month view's side of the Overview: what the month calendar is asked to mark for the items of
// the walk and for the notes, and the prediction of the displayed month.

#include "OverviewWalker.h"

#include <QString>
#include <functional>
#include <memory>

namespace zam {
class cSystem;
class cVerFunctions;
class CVerifyMgr;
class Notes;
} // namespace zam

namespace zamo::overview {

// The marking methods of the month calendar, as the Overview calls them.
class MonthMarker {
public:
    virtual ~MonthMarker() = default;
    virtual void SetWatering(zam::DateTime eventDate, zam::DateTime start, qint32 durationSeconds) = 0;
    virtual void SetAlarm(zam::DateTime alarmDate, zam::DateTime startTime) = 0;
    virtual void SetNonWW(zam::DateTime start, zam::DateTime end, const QString& key, qint32 repeat) = 0;
    virtual void AddNote(zam::DateTime noteDate) = 0;
};

// The Month view's sink: every item of a shown kind goes to the calendar, which keeps the days of the
// displayed month. Alarm dates and times are stored as text and read as dates here (a text that is
// not a date raises).
class MonthSink : public OverviewSink {
public:
    explicit MonthSink(MonthMarker& marker) : m_marker(marker) {}
    void historical(const zam::HistoricalEvent& event, const zam::cSite&, const zam::cController&) override;
    void predicted(const PredictedMonth::Controller& kept, const zam::cSite&, const zam::cController&) override;
    void alarm(const zam::cAlarm& alarm, const zam::cSite&, const zam::cController&) override;
    void window(const zam::NonWaterWindow& window, WindowLevel, const zam::cSite*, const zam::cController*) override;
    void note(const zam::cNote&) override {}

private:
    MonthMarker& m_marker;
};

// Marks the notes of the month on the calendar: each day of noteMarkDays.
void markNotes(const zam::Notes& notes, Month month, MonthMarker& marker);

// The program's engine and the model it predicts.
struct PredictionRun {
    std::shared_ptr<zam::cSystem> system;
    zam::cVerFunctions* verFunctions = nullptr;
    std::shared_ptr<zam::CVerifyMgr> verifyMgr;
};
// The prediction of a period on the engine (zam::PredictedDays); the engine is asked for when the
// prediction runs (a null one raises 91).
PredictFn enginePrediction(std::function<PredictionRun()> run);

} // namespace zamo::overview
