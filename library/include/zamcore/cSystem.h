#pragma once

#include "zamcore/Enums.h"
#include "zamcore/IVerify.h"
#include "zamcore/IXMLPersist.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/ZamError.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zam {

class Sites;
class Controllers;
class VerifiableEntity;
class OffDates;
class Notes;
class NonWaterWindows;
class WorkProgress;

namespace db {
class FileTie;
}

// One predicted watering event of the system-wide buffer.
struct PredEventUDT {
    qint32 iEventID = 0;
    qint16 iLocalID = 0;
    qint32 iStationID = 0;
    qint16 iProgramLocalID = 0; // 1 = program A
    DateTime dDate;
    DateTime dStartTime;
    qint16 iDuration = 0;
    float sgWaterFlowFactor = 0.0f;
};

// The root of the model: the one irrigation system of a database file, with its own settings, the
// collections through which every other object is reached, the per-table ID counters, the
// unsaved-changes mark and a few lookups and totals over its controllers.
//
// Threads: a model and everything reached from it belongs to one thread at a time. Any thread may
// create, open, predict, verify and save one; two models on two threads share nothing and may work
// at once; a model may be handed to another thread once the first keeps no reference to it. The
// process-wide seams (clock, settings store, random source, message sink, locale) are set before
// any worker starts and only read afterwards.
class cSystem : public IVerify, public IXMLPersist {
public:
    // Counters are indexed by TableType (1 to 12); index 13 exists but no table uses it.
    static constexpr int kCounterCount = 13;

    cSystem();
    ~cSystem() override;
    cSystem(const cSystem&) = delete;
    cSystem& operator=(const cSystem&) = delete;
    // Takes other's network whole, with all it knows of its file (FileStandsAsRead answers as other's
    // did): the object stays the one its holders hold. other is left without a network, to be let go.
    cSystem& operator=(cSystem&& other) = default;

    // Writes today's predicted events to the history table of the database at path.
    // Defined in persistence/HistoricalStore.cpp.
    void SaveHistoricalEvents(const QString& path);

    // The system has no schedule of its own: both answer "".
    QString NextWaterDate() const;
    QString NextWaterDateAfterThisDate(DateTime dRefDate) const;

    // The system-wide buffer is not in service: this only tells the user so.
    void CreatePredictedEventBuffer(DateTime dPredictorStartTime, DateTime dPredictorStartDate,
                                    DateTime dPredictorEndDate);

    // The number a new controller of a site gets: one more than the highest on the site, 1 for a
    // site without controllers. siteKey "CURR" stands for the current site and is replaced by its key.
    qint32 NextControllerLocalID();
    qint32 NextControllerLocalID(QString& siteKey);

    float WaterCost() const { return m_WaterCost; }
    void setWaterCost(float v) { m_WaterCost = v; }
    qint32 WaterCostUnitSize() const { return m_WaterCostUnitSize; }
    void setWaterCostUnitSize(qint32 v) { m_WaterCostUnitSize = v; }

    // The network's own identity as its file holds it (db::kNetworkIdentityKey); empty for a network
    // read from a file that has none, until its first save gives it one. Its copies carry it.
    const QString& NetworkIdentity() const { return m_NetworkIdentity; }
    void setNetworkIdentity(const QString& v) { m_NetworkIdentity = v; }

    // The predicted-event buffer: the record at the cursor, and navigation. With no records the
    // field reads and finds raise the index error 9.
    qint32 PredEventID() const;
    qint32 PredEventLocalID() const;
    qint32 PredEventStationID() const;
    qint16 PredEventProgramLocalID() const;
    DateTime PredEventDate() const;
    DateTime PredEventStartTime() const;
    qint16 PredEventDuration() const;
    float PredEventWaterFlowFactor() const;
    qint16 NumberOfPredictedEvents() const;
    bool PredEventRecordBOF() const;
    bool PredEventRecordEOF() const;
    bool PredEventEmptyRecord() const;
    bool PredEventMoveFirst();
    bool PredEventMoveLast();
    bool PredEventMoveNext();
    bool PredEventMovePrevious();
    bool FindPredEventByID(qint32 iID);
    bool FindPredEventByDate(DateTime dDate);

    // Stations (sensor inputs in use) of one controller, or of all with -1. An unknown controller
    // raises -1000.
    qint32 TotalNumberStations(qint32 ControllerID = -1) const;
    qint32 TotalNumberSensors(qint32 ControllerID = -1) const;

    // The database file: save the whole model, open and load it.
    // Defined in persistence/SaveDB.cpp and persistence/OpenDB.cpp.
    // A save into the file the model was read from or last saved to (the same file, whatever path
    // leads to it) that another program changed since, through a save of its own or any other
    // write, is refused (errSavedElsewhere); so is a save into the path it was read from or saved to
    // where another file stands now (a copy put in its place). Nothing is written, and the model
    // keeps its changes. The program's own writes besides the save (the stamps of SystemDbOps given
    // this model, the history) do not count as another program's.
    // Both tell progress, where given one, in rows: the save of the rows written of those to write,
    // the opening of the rows read of the file's. Neither can be stopped half-way.
    bool SaveDB(const QString& fileName, WorkProgress* progress = nullptr);
    bool OpenDB(const QString& fileName, WorkProgress* progress = nullptr);
    // Writes the model into a new file at fileName, made for it with the schema of this version;
    // an existing file (or link) there is never written over (the file is first made under a
    // temporary name beside it and given fileName only while that is free). The model stays tied to
    // the file it was read from or last saved to, and keeps its changes marked unsaved: it is a copy
    // of the network, for when the save into its own file was refused. A network read only in part
    // is refused as by SaveDB. Given historyFrom, a database file of this program, the copy also
    // carries the stored watering history that file holds (the history is the field's record, not
    // the model's); the copy is made whole with it or not at all.
    bool SaveCopyDB(const QString& fileName, WorkProgress* progress = nullptr, const QString& historyFrom = QString());
    // The same copy written into emptyFile, an empty file its caller made (under a hidden name beside
    // where the copy goes) and puts in place once it has checked the copy; the caller removes the
    // file when this raises.
    bool SaveCopyInto(const QString& emptyFile, WorkProgress* progress = nullptr,
                      const QString& historyFrom = QString());
    // Whether the file at fileName is the one this model was last read from or saved to, as it was
    // then: reached by the same path, the same file (device and inode), and no commit of any program
    // into it since (its save token and change count, both readable). False where the model was
    // never tied to a file or the file cannot be looked at. Reads the file's header only.
    bool FileStandsAsRead(const QString& fileName) const;
    // The opening of a large file reads its largest tables on helper threads, each on a connection
    // of its own, while this thread builds the model from them in the order it always does: at most
    // this many threads, this one included (0, the default: a helper a table, up to one fewer than the
    // cores; 1 keeps every read on the calling thread). Any count gives the same model and errors.
    unsigned openThreads() const { return m_openThreads; }
    void setOpenThreads(unsigned count) { m_openThreads = count; }

    // Makes the controller numbered LocalID on the site under siteKey ("CURR": the current site)
    // the current controller; False (CurrentKey unchanged) when the site has none with that number.
    bool ControllerByLocalID(qint32 LocalID, const QString& siteKey = QStringLiteral("CURR"));

    // Next free database ID of a table; an index outside 1 to 13 raises error 9.
    qint32 NextID(int eTable) const;
    void setNextID(int eTable, qint32 value);

    // Collections: a new system holds four empty ones; a set replaces the reference, and setting
    // nothing puts a new empty collection in its place, so a getter never answers null. (They are
    // made here, not on first read, so that reading a model never changes it.)
    std::shared_ptr<zam::Notes> Notes() const { return m_Notes; }
    void setNotes(std::shared_ptr<zam::Notes> v);
    bool saveDirty() const { return m_saveDirty; }
    void setsaveDirty(bool v)
    {
        m_saveDirty = v;
        if (v) ++m_changes;
    }
    // How many changes were marked (setsaveDirty(true)) since the model was made: a view of the model
    // that noted it knows whether it shows the model as it is.
    quint64 changeCount() const { return m_changes; }
    std::shared_ptr<zam::OffDates> OffDates() const { return m_OffDates; }
    void setOffDates(std::shared_ptr<zam::OffDates> v);
    std::shared_ptr<zam::Sites> Sites() const { return m_Sites; }
    void setSites(std::shared_ptr<zam::Sites> v);
    std::shared_ptr<zam::Controllers> Controllers() const { return m_Controllers; }
    void setControllers(std::shared_ptr<zam::Controllers> v);

    const QString& SpecialistEmail() const { return m_SpecialistEmail; }
    void setSpecialistEmail(const QString& v) { m_SpecialistEmail = v; }
    const QString& SpecialistFax() const { return m_SpecialistFax; }
    void setSpecialistFax(const QString& v) { m_SpecialistFax = v; }
    const QString& SpecialistPhone() const { return m_SpecialistPhone; }
    void setSpecialistPhone(const QString& v) { m_SpecialistPhone = v; }
    const QString& SpecialistAddress() const { return m_SpecialistAddress; }
    void setSpecialistAddress(const QString& v) { m_SpecialistAddress = v; }
    const QString& SpecialistAccount() const { return m_SpecialistAccount; }
    void setSpecialistAccount(const QString& v) { m_SpecialistAccount = v; }
    const QString& SpecialistName() const { return m_SpecialistName; }
    void setSpecialistName(const QString& v) { m_SpecialistName = v; }
    DateTime LastSyncTime() const { return m_LastSyncTime; }
    void setLastSyncTime(DateTime v) { m_LastSyncTime = v; }
    DateTime LastSyncDate() const { return m_LastSyncDate; }
    void setLastSyncDate(DateTime v) { m_LastSyncDate = v; }
    // Time of day from which automatic synchronization runs.
    DateTime SyncStartTime() const { return m_SyncStartTime; }
    void setSyncStartTime(DateTime v) { m_SyncStartTime = v; }
    // Automatic-synchronization period as the program's index 0 to 7 (0 never); stored as given.
    qint16 SyncPeriod() const { return m_SyncPeriod; }
    void setSyncPeriod(qint16 v) { m_SyncPeriod = v; }
    // COM port numbers of the modem (0 none) and of the hardwire communication unit.
    qint16 ModemPort() const { return m_ModemPort; }
    void setModemPort(qint16 v) { m_ModemPort = v; }
    qint16 BaseUnitPort() const { return m_BaseUnitPort; }
    void setBaseUnitPort(qint16 v) { m_BaseUnitPort = v; }
    const QString& SystemName() const { return m_SystemName; }
    void setSystemName(const QString& v) { m_SystemName = v; }
    qint32 SystemID() const { return m_SystemID; }
    void setSystemID(qint32 v) { m_SystemID = v; }

    // The system's own non-water windows; null until the load sets them (no collection is created).
    std::shared_ptr<zam::NonWaterWindows> NonWaterBlocks() const { return m_NonWaterBlocks; }
    void setNonWaterBlocks(std::shared_ptr<zam::NonWaterWindows> v) { m_NonWaterBlocks = std::move(v); }

    // Verification: the system's list holds every site row, then every controller row.
    QVariant ClearViolationData() override;
    QString Violations() override;
    // Lets go of the list before the last, which the next list's writing would use as its room: a
    // run whose last list is written writes no more, and a whole network's list is hundreds of
    // megabytes that would otherwise stay until the next run.
    void letGoOfViolationsRoom() { m_violationsRoom = QString(); }
    // The list as Violations writes it, written as a run's last: nothing is kept to write a next
    // list in, neither the list before it nor the room it was given to grow in (up to hundreds of
    // megabytes beyond a whole network's list, kept as long as the list is).
    QString lastViolations();
    // A large list is put together by threads of its own, joined before Violations returns: at
    // most this many (0, the default: one per core, up to eight; 1 keeps it on the calling thread).
    // Any count gives the same text.
    unsigned violationListThreads() const { return m_violationListThreads; }
    void setViolationListThreads(unsigned count) { m_violationListThreads = count; }
    bool IVerify_FlowViolation() { return FlowViolation(); }
    bool IVerify_WindowViolation() { return WindowViolation(); }
    QString IVerify_Violations() { return Violations(); }

    // Kind of the pending synchronization command (a SyncCMDType value).
    qint16 SyncCMDType() const { return m_SyncCMDType; }
    void setSyncCMDType(qint16 v) { m_SyncCMDType = v; }
    // Whether the communication report opens after a transmission with failures.
    bool ShowCommErrorWindow() const { return m_ShowCommErrorWindow; }
    void setShowCommErrorWindow(bool v) { m_ShowCommErrorWindow = v; }

    // Set by the database load when some tables could not be read.
    bool LoadedInPart() const { return m_LoadedInPart; }
    void setLoadedInPart(bool v) { m_LoadedInPart = v; }
    // Why the last opening did not read the file whole: the error of the first table that did not
    // load, or the error the opening raised (number 0 when it read the file whole).
    ZamError LoadProblem() const { return m_LoadProblem ? *m_LoadProblem : ZamError(0, QString(), QString()); }

    // Rows the last opening left out because their owner is missing (a station of no controller, a
    // controller of no site, a run time of no program, ...), counted per table in the order the
    // save writes the tables; empty when there are none. A save would remove them, so it refuses to
    // (errOrphanRows) until AcceptOrphanRemoval; the save that removes them first keeps a copy of the
    // file as it was at OrphanCopyPath.
    struct OrphanCount {
        QString table;
        qint64 rows = 0;
    };
    const std::vector<OrphanCount>& OrphanRows() const { return m_OrphanRows; }
    const QString& OrphanCopyPath() const { return m_OrphanCopyPath; }
    void AcceptOrphanRemoval() { m_OrphanRemovalAccepted = true; }
    bool OrphanRemovalAccepted() const { return m_OrphanRemovalAccepted; }
    // Set by the opening and the save.
    void setLoadProblem(const ZamError& e) { m_LoadProblem = e; }
    void clearLoadProblem() { m_LoadProblem.reset(); }
    void setOrphanRows(std::vector<OrphanCount> rows, QString copyPath)
    {
        m_OrphanRows = std::move(rows);
        m_OrphanCopyPath = std::move(copyPath);
        m_OrphanRemovalAccepted = false;
    }

private:
    const PredEventUDT& predEventAtCursor(const char* member) const;
    void checkTableIndex(int eTable) const;

    bool m_ShowCommErrorWindow = true;
    std::array<qint32, kCounterCount> m_NextID{};
    // The predicted-event buffer: its records (none: the buffer is not in service), a cursor and a count.
    std::vector<PredEventUDT> m_predEvents;
    qint32 m_predCursor = 0;
    qint32 m_predCount = 0;
    qint32 m_SystemID = 0;
    QString m_SystemName;
    qint16 m_BaseUnitPort = 0;
    qint16 m_ModemPort = 0;
    qint16 m_SyncPeriod = 0;
    DateTime m_SyncStartTime;
    DateTime m_LastSyncDate;
    DateTime m_LastSyncTime;
    QString m_SpecialistName;
    QString m_SpecialistAccount;
    QString m_SpecialistAddress;
    QString m_SpecialistPhone;
    QString m_SpecialistFax;
    QString m_SpecialistEmail;
    std::shared_ptr<zam::Controllers> m_Controllers;
    std::shared_ptr<zam::Sites> m_Sites;
    std::shared_ptr<zam::OffDates> m_OffDates;
    std::shared_ptr<zam::Notes> m_Notes;
    std::shared_ptr<zam::NonWaterWindows> m_NonWaterBlocks;
    QString m_violations;
    // The list as last written, kept so that the next list copies the rows that did not change
    // instead of writing them again: where each site's and controller's rows lie in m_violations,
    // and for which rows, name and regional format.
    struct ViolationSlice {
        std::weak_ptr<const VerifiableEntity> entity;
        quint64 generation = 0;
        qint32 count = 0;
        QString name;
        qsizetype offset = 0;
        qsizetype length = 0;
    };
    std::vector<ViolationSlice> m_violationSlices;
    // Writes one list in its phases (cSystem.cpp).
    class ViolationListBuild;
    QString m_violationsFormat;
    QString m_violationsRoom;                // the list before the last: its room is used again
    std::vector<char16_t> m_violationsAside; // rows kept aside while a list grows in its own room
    unsigned m_violationListThreads = 0;
    unsigned m_openThreads = 0;
    bool m_saveDirty = false;
    quint64 m_changes = 0;
    float m_WaterCost = 0.0f;
    qint32 m_WaterCostUnitSize = 0;
    QString m_NetworkIdentity;
    qint16 m_SyncCMDType = CMDStandard;
    bool m_LoadedInPart = false;
    std::optional<ZamError> m_LoadProblem;
    std::vector<OrphanCount> m_OrphanRows;
    QString m_OrphanCopyPath;
    bool m_OrphanRemovalAccepted = false;
    // The file last read or saved: the path it was reached by (made absolute), the file itself (its
    // device and inode), and the file's save count and change count as this model left them (the
    // change count none where it cannot be read). Kept by db::FileTie.
    friend class db::FileTie;
    struct SavedFile {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
        qint32 saves = 0;
        std::optional<quint32> changes;
        bool known = false;
    };
    SavedFile m_savedFile;
};

} // namespace zam
