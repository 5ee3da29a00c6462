#pragma once

#include "zamcore/Enums.h"
#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <memory>

namespace zam {

// A dated remark of the user in the overview calendar, shown once or every week, month or year.
class cNote {
public:
    // An EnumNoteRecurrence value; the calendar interprets it.
    qint16 Recurrence() const { return m_recurrence; }
    void setRecurrence(qint16 v) { m_recurrence = v; }
    const QString& NoteMessage() const { return m_noteMessage; }
    void setNoteMessage(const QString& v) { m_noteMessage = v; }
    // The day of the note (its first day when it repeats).
    DateTime NoteDate() const { return m_noteDate; }
    void setNoteDate(DateTime v) { m_noteDate = v; }
    qint32 NoteID() const { return m_noteID; }
    void setNoteID(qint32 v) { m_noteID = v; }

private:
    qint32 m_noteID = 0;
    DateTime m_noteDate;
    QString m_noteMessage;
    qint16 m_recurrence = 0;
};

// The system's notes, filed under "NTE" & NoteID.
class Notes : public KeyedCollection<cNote>, public IXMLPersist {
public:
    Notes();

    Ptr Add(qint32 NoteID, DateTime NoteDate, const QString& NoteMessage, qint16 Recurrence, QString* sKey = nullptr);

    // Makes the first note (in position order) dated exactly vdata, time of day included, the current
    // one and answers True; answers False and leaves CurrentKey alone when none is. The recurrence
    // plays no part.
    bool NoteByDate(DateTime vdata);
};

} // namespace zam
