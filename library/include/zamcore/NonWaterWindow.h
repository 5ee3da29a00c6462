#pragma once

#include "zamcore/Enums.h"
#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <memory>

namespace zam {

// A period in which no watering may take place, owned by the system, a site or a controller. The
// first occurrence runs from StartTime to EndTime; a repeating window occurs again every day, week,
// month or year after that, each occurrence starting one step later and lasting as long as the first.
class NonWaterWindow {
public:
    // Whether an occurrence of the window covers the moment t (both ends included). Called minute by
    // minute by the verification run, so it is kept cheap and allocates nothing.
    bool IsActiveAtTime(DateTime dtDate) const;

    // The occurrence that matters at the point of view: the one in progress there, else the next one.
    // Before the first occurrence (and for a repetition code it does not know, once the first
    // occurrence is over) dtS and dtE are left as passed.
    void NextTimes(DateTime& dtS, DateTime& dtE, DateTime pointOfViewDate) const;

    // A RepeatType value: once 0, daily 1, weekly 2, monthly 3, anually 4; other values are stored.
    qint32 Repeat() const { return m_repeat; }
    void setRepeat(qint32 v) { m_repeat = v; }

    qint32 NonWWID() const { return m_nonWWID; }
    void setNonWWID(qint32 v) { m_nonWWID = v; }

    // The owner's ID, by DeviceType: the system, a site (sitEID) or a controller (ControllerID).
    qint32 DeviceID() const { return m_deviceID; }
    void setDeviceID(qint32 v) { m_deviceID = v; }

    // An EnumDeviceType value: eSystemType, eLocationType or eControllerType.
    qint32 DeviceType() const { return m_deviceType; }
    void setDeviceType(qint32 v) { m_deviceType = v; }

    // Start and end of the first occurrence; the end is not checked to follow the start.
    DateTime StartTime() const { return m_start; }
    void setStartTime(DateTime v);
    DateTime EndTime() const { return m_end; }
    void setEndTime(DateTime v);

    const QString& Note() const { return m_note; }
    void setNote(const QString& v) { m_note = v; }

    DateTime NextEffectiveStart() const { return m_start; }
    DateTime NextEffectiveEnd() const { return m_end; }

    // Whether an occurrence of the window starts on the calendar date of d.
    bool RunsOnDate(DateTime d) const;

private:
    // Start, in seconds on the linear scale, of the k-th occurrence (0 = the first).
    qint64 occurrenceStart(qint64 k) const;
    // NextTimes once the first occurrence of a repeating window is over.
    void NextRepeatedTimes(DateTime& dtS, DateTime& dtE, qint64 p) const;

    qint32 m_nonWWID = 0;
    qint32 m_deviceType = 0;
    qint32 m_deviceID = 0;
    DateTime m_start;
    DateTime m_end;
    QString m_note;
    qint32 m_repeat = 0;
    // StartTime and EndTime in seconds on the linear scale, kept beside them for the per-minute check.
    qint64 m_startSec = 0;
    qint64 m_endSec = 0;
};

// The non-water windows of one owner, filed under "WAT" & NonWWID (keyOf, byID, findByID).
class NonWaterWindows : public IdKeyedCollection<NonWaterWindow, 'W', 'A', 'T'>, public IXMLPersist {
public:
    NonWaterWindows();

    // Files a new window from its start and end. An ID already filed raises the duplicate-key error
    // and files nothing. The end is not checked to follow the start.
    Ptr Add(qint32 NonWaterWindowID, qint32 DeviceID, qint32 DeviceType, DateTime StartTime, DateTime EndTime,
            qint32 Repeat, const QString& Note);
    // The same with start and end as text in the user's regional date and time form; a text that is
    // no date-time raises the type-mismatch error (13) and nothing is filed.
    Ptr Add(qint32 NonWaterWindowID, qint32 DeviceID, qint32 DeviceType, const QString& StartTime,
            const QString& EndTime, qint32 Repeat, const QString& Note);

private:
    // This collection keeps no ID counter of its own.
    using KeyedCollection<NonWaterWindow>::NextID;
    using KeyedCollection<NonWaterWindow>::setNextID;
};

} // namespace zam
