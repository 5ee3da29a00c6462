#pragma once

// The Month view's side of the Overview: what the month calendar is asked to mark for the items of
// the walk and for the notes, the marks of a month kept as the calendar shows them, and the
// prediction of the displayed month on the program's engine.

#include "OverviewWalker.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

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
    void historical(const WateringRecord& row, const WateringOwner&) override;
    // The calendar marks the days a watering runs on, whatever station or program it was.
    bool timingOnly() const override { return true; }
    void predicted(const PredictedMonth::Controller& kept, const zam::cSite&, const zam::cController&) override;
    void alarm(const zam::cAlarm& alarm, const zam::cSite&, const zam::cController&) override;
    void window(const zam::NonWaterWindow& window, WindowLevel, const zam::cSite*, const zam::cController*) override;
    void note(const zam::cNote&) override {}

private:
    MonthMarker& m_marker;
};

// Marks the notes of the month on the calendar: each day of noteMarkDays.
void markNotes(const zam::Notes& notes, Month month, MonthMarker& marker);

// The marks of one month as the calendar keeps them, gathered away from the calendar (a month's
// watering is millions of events; the calendar keeps a mark a day) and shown on it afterwards in one
// go: the same cells come out marked, each window's key listed on its days in the same order. Of the
// waterings that start on a day only the one that runs longest is kept, since the calendar marks the
// days from the start's to the end's.
class MonthMarks : public MonthMarker {
public:
    // No month (the default) marks no day.
    explicit MonthMarks(Month month = {})
        : m_month(month), m_firstDay(month.month > 0 ? month.first().dayNumber() : 0),
          m_days(month.month > 0 ? month.days() : -1)
    {}

    void SetWatering(zam::DateTime eventDate, zam::DateTime start, qint32 durationSeconds) override;
    void SetAlarm(zam::DateTime alarmDate, zam::DateTime startTime) override;
    void SetNonWW(zam::DateTime start, zam::DateTime end, const QString& key, qint32 repeat) override;
    void AddNote(zam::DateTime noteDate) override;

    // Marks the calendar with what was gathered: waterings by start day, then alarms, windows in the
    // order they came and notes.
    void showOn(MonthMarker& calendar) const;
    Month month() const { return m_month; }
    bool empty() const;

private:
    struct Watering {
        zam::DateTime start;
        qint32 duration = 0;
        qint64 end = -1; // where it ends as the calendar counts it, in seconds from the start's day
    };
    struct Window {
        zam::DateTime start, end;
        QString key;
        qint32 repeat = 0;
    };
    // The index of a day of the month, or -1: the day before the 1st (whose watering may run into
    // it) at 0, the month's days from 1.
    int slot(zam::DateTime day) const;
    int slotOfDay(qint64 dayNumber) const;

    Month m_month;
    qint64 m_firstDay = 0; // the day number of the month's 1st
    int m_days = 0;        // the month's days
    std::array<Watering, 32> m_watering{};
    std::array<bool, 32> m_alarms{};
    std::array<bool, 32> m_notes{};
    std::vector<Window> m_windows;
    // Waterings that start before the day before the 1st and still run into the month.
    std::vector<Watering> m_longer;
};

// The prediction of a period on the program's engine (zam::PredictedDays) and the network it predicts.
class EnginePrediction : public Prediction {
public:
    EnginePrediction(zam::cVerFunctions& engine, std::shared_ptr<zam::cSystem> network,
                     std::shared_ptr<zam::CVerifyMgr> verifyMgr)
        : m_engine(engine), m_network(std::move(network)), m_verifyMgr(std::move(verifyMgr))
    {}
    void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) override;

private:
    zam::cVerFunctions& m_engine;
    std::shared_ptr<zam::cSystem> m_network;
    std::shared_ptr<zam::CVerifyMgr> m_verifyMgr;
};

} // namespace zamo::overview
