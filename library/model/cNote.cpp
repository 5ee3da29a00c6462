#include "zamcore/cNote.h"

namespace zam {

Notes::Notes() : KeyedCollection<cNote>({QStringLiteral("Notes"), ItemMiss::StoreError, false})
{}

Notes::Ptr Notes::Add(qint32 NoteID, DateTime NoteDate, const QString& NoteMessage, qint16 Recurrence, QString* sKey)
{
    auto n = std::make_shared<cNote>();
    n->setNoteID(NoteID);
    n->setNoteDate(NoteDate);
    n->setNoteMessage(NoteMessage);
    n->setRecurrence(Recurrence);
    const QString key = makeKey(QStringLiteral("NTE"), NoteID);
    if (sKey) *sKey = key;
    addWithKey(key, n);
    return n;
}

bool Notes::NoteByDate(DateTime vdata)
{
    // Dates are kept to the second, so two values naming the same second are the same date-time.
    const qint64 wanted = vdata.linearSeconds();
    qint32 position = 0;
    for (const Ptr& n : *this) {
        ++position;
        if (n->NoteDate().linearSeconds() == wanted) {
            // The key the note is filed under ("NTE" & NoteID as added), so that Item(CurrentKey)
            // finds this very note.
            setCurrentKey(keyAt(position));
            return true;
        }
    }
    return false;
}

} // namespace zam
