#pragma once

#if defined(ZAMCORE_LAYER) && ZAMCORE_LAYER != 3
#error "Only the persistence layer uses the database file"
#endif

#include "zamplatform/DateTime.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <initializer_list>

namespace zam {

class cSystem;

// Work on the database file outside the opening and saving of the whole model: the named values of
// table SystemValues ("DBVERSION", "APPVERSION", ...) and single statements. The program makes one
// object per task and calls Initialize with the file's path first. Every member opens a
// connection of its own on that file and closes it before it returns, so the object holds no
// connection between calls and always sees the file as it is.
class SystemDbOps {
public:
    SystemDbOps() = default;

    // The value stored under a key (compared without regard to letter case; the first row when a
    // key is stored twice), or the default when the key is missing or its value is Null. Raises the
    // error with the source "SystemDbOps.GetSystemValue".
    QString GetSystemValue(const QString& strKey, const QString& strDefaultValue = QString()) const;

    // Stores a value under a key: adds the key when missing, changes its row when present, and when
    // the key is stored more than once leaves one row with the new value. Raises the error with the
    // source "SystemDbOps.SetSystemValue"; the file is then unchanged.
    void SetSystemValue(const QString& strKey, const QString& strValue);

    // Runs one statement given as text (the schema upgrade's CREATE, DROP and ALTER statements) and
    // tells whether it ran. Never raises. Values must not be pasted into the text: the stamps below
    // bind theirs.
    bool SQLAction(const QString& sSQL);

    // Remembers the file and checks that it opens and holds table SystemValues; raises the error
    // with the source "SystemDbOps.Initialize" otherwise.
    void Initialize(const QString& path);

    // The network read from this file, whose own changes the object's stamps and values are: they
    // move the file's change count as any write does, and its next save must not take them for
    // another program's (cSystem::SaveDB). Where the network was still as it read or last saved the
    // file, it takes the file as each such change leaves it. None (the default) for work before the
    // network is read, such as the schema's upgrade; SQLAction never counts as the network's own.
    void setOwner(cSystem* network) { m_owner = network; }

    // Whether a table has a column (the schema upgrade asks it of Alarms.LocationID). Raises like
    // GetSystemValue, with its own name as source.
    bool HasColumn(const QString& table, const QString& column) const;

    // The synchronization stamps, with their values bound: a controller's update date or time (the
    // row of that ControllerID and LocationID) and the system's last synchronization date or time
    // (every row of Systems). Each tells whether it ran and never raises, as SQLAction.
    bool SetControllerUpdateDate(qint32 controllerID, qint32 locationID, DateTime updateDate);
    bool SetControllerUpdateTime(qint32 controllerID, qint32 locationID, DateTime updateTime);
    bool SetLastSyncDate(DateTime lastSyncDate);
    bool SetLastSyncTime(DateTime lastSyncTime);

    const QString& path() const { return m_path; }

private:
    bool runBound(const QString& sql, std::initializer_list<QVariant> values);
    void requireInitialized(const QString& source) const;

    QString m_path;
    bool m_initialized = false;
    cSystem* m_owner = nullptr;
};

} // namespace zam
