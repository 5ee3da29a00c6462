#pragma once

#include "DatabaseFilePorts.h"

#include "zamplatform/DateTime.h"
#include "zamplatform/ZamError.h"

#include <QString>
#include <functional>

namespace zam {
class cSystem;
}

namespace zamo {

class TextProvider;

// The database file as a file: found or copied from its template at start-up, its schema brought up
// to date, copied to its backup at exit, and the two synchronization stamps written straight into
// it.
namespace DatabaseUpkeep {

// "<program folder>/Data/DareV.mdb", ".../Data/DareVSample.mdb" and ".../Data/VIdA.cdb". The template
// is taken from beside the executable when the program folder (a per-user folder) has none.
QString databasePath();
QString templatePath();
QString backupPath();

// The start's look at the database file (DbFileLife::atStart): true when it exists and may be
// worked on, or was made from the template at a first start, or put in place from the backup or the
// newest kept copy the user chose when it was missing (the box offers them, then an empty network);
// then its schema is upgraded. Without a template: hides the splash (hideSplash, called before every
// box that ends start-up), shows text 662, its colon, "[", the template's path, "]" and text 663 in a plain
// box and gives false, without touching any database. Something else than a file in the database's
// place (a folder, a named pipe, a link to nothing), an empty or cut file, another program's, or one
// of a version this program cannot read is said as it is (text 1101 with the path and what is
// wrong) and left alone: false. So is a file another program holds (text 1103), whether that
// program is in the middle of writing it or holds it for its run (holdDatabase), and a file this run
// may not write (text 1414 on a disk that can only be read, 2235 where its user is not allowed, each
// with the path and why: writeProblem).
bool CheckDatabase(const DatabaseFilePorts& ports, const std::function<void()>& hideSplash = {});

// Why this run cannot write the database file at path: the file is read-only to it, or its folder
// is (the database library makes its journal beside the file at every write; the folder and why,
// joined by the colon of the texts' language where texts are given). Empty when it can.
QString writeProblem(const QString& path, const TextProvider* texts = nullptr);

// How the system refuses this run a write to the database file at path or its folder: EROFS (a disk
// that can only be read), EACCES or EPERM (its user is not allowed); 0 when it does not.
int writeRefusal(const QString& path);

// Holds the database file at path for the run (the ports' databaseLock), before anything writes
// into it. False when another program holds the same file, whatever path leads to it. A file that
// takes no lock is used without one (said in the log).
bool holdDatabase(const DatabaseFilePorts& ports, const QString& path);

// Brings the schema to "1.1" by "DBVERSION". A failure shows its plain box (procedure UpdateDatabase
// of Module GlobalValues); start-up goes on. A file of a newer version is left untouched (the
// opening refuses it). False only for a file held by another program, after its box (text 1103),
// which beforeRefusal precedes (start-up takes its splash away there).
bool UpdateDatabase(const DatabaseFilePorts& ports, const std::function<void()>& beforeRefusal = {});

// Writes "APPVERSION" once the network is open: a file that was refused is left as it was. Not for
// a "DBVERSION" that is no number (the upgrade reported it) or is newer. A failure shows the plain
// box of UpdateDatabase. The stamp is the open network's own write (it does not stop its next save).
void StampAppVersion(const DatabaseFilePorts& ports);

// The box of a database file that cannot be used: text N, a blank line and the detail (the file's
// path and the reason), with the critical icon and the title text 1102.
void ShowDatabaseRefusal(const DatabaseFilePorts& ports, int text, const QString& detail);

// Where a network refused its database file is kept: beside it, the first free name of
// "DareV-kept.mdb", "DareV-kept-2.mdb", ... (a file or a link there, even to nothing, takes it).
QString keptNetworkPath();

// The network's save into the database file under the progress window (title 1410, the records
// written of the total, text 1411; no Cancel: a save is whole or not at all). What stands at the
// file's name is looked at first (DbFileLife::examine: nothing but a regular file is handed to the
// database library), and a save that stops says what it met as DbFileLife's table says it at the
// save, with beforeBox called before the first box, and gives false: another program changed the
// file (text 1230, offering to keep the network in a new file beside the database, text 1415, said
// by text 1416 with 1712 or 1713, title 1417); the file is gone (1705), its folder is gone (1706),
// it is no whole database of this program or no file (1707 with the words of what is there, what it
// holds that the program never makes among them), it is on a disk that can only be read (1708), its
// user may not write it (2236), its disk is full (1942), each offering the new file beside the database (1709)
// or, where the database's folder cannot take one, in a folder the user chooses (1710), said by
// 1711; another program's write holds it (its lock outlasted the wait: 1941 with Yes, the save tried
// again, No, the network kept in a new file, beside the database, 1943, or in a chosen folder, 1944,
// and Cancel). The stored watering goes with it from a scratch copy of the file this run read, made in
// the database's own folder (where that copy cannot be made, the box says why: text 2237). The kept
// copy is written by the checked write (core/CheckedFile.h) under a hidden
// name, checked (it opens whole and holds the network) and only then given a name no file has; a
// folder that cannot take it is named with the reason (text 1714), offering another folder. The
// database file is left as it was. Any other failure, or one of a network read only in part, is
// raised and leaves the file as it was. True once saved.
bool saveNetwork(const DatabaseFilePorts& ports, const std::function<void()>& beforeBox = {});

// Opens the database file at path into network under the progress window (title 1412, the records
// read of the total, text 1413; no Cancel). At start-up there is no main window yet: the window
// has no owner, and the splash stays. Raises what the opening raises; the caller checks
// LoadedInPart() and LoadProblem() after it.
void openNetwork(const DatabaseFilePorts& ports, zam::cSystem& network, const QString& path);

// The upgrade loop: true when the version text reached "1.1". Raises what the steps raise.
bool AutoUpgrade(const QString& path, QString& version);
bool UpgradeDatabaseStep(const QString& path, QString& version);
// Adds Alarms.LocationID when missing: "1.1" then, "" otherwise (also on any failure).
QString UpgradeDatabaseTo11(const QString& path);
QString SetDatabaseVersion(const QString& path, const QString& version);

// Why the file at path is no whole database of this program, in the user's words: empty (text 1717)
// or not whole (text 1718); empty when it is whole (zam::db::wholeDatabaseProblem).
QString damageInWords(const DatabaseFilePorts& ports, const QString& path);

// Copies the database to its backup at exit (DbFileLife::backUpAtExit). The earlier backup is replaced
// only by a complete copy that is a whole database of this program of a version it opens (it opens,
// holds every table, and passes the database library's quick check) and holds the network the run
// opened or saved whole (its identity; by name for a file that has none: another network, text
// 2129); never by an empty network the run began from the template, whatever stands at the backup's
// name (text 1907); and with no network open, not at all. Where a save kept the network in a new file
// during the run, the box names that file (text 2348). The file is looked at before it is
// copied (a pipe is never opened, another program's file never read whole); a database file that is
// gone (text 1702), not whole (1701), of a version this program cannot open (1913), no file (1908),
// held by another program's write (2121),
// or a backup that cannot be written (1909, 1910) leaves the backup as it was, and a box (title 1704)
// says so in words and where the backup is (text 1703; 1716 when there is none). A file at the
// backup's name that is no whole database of this version is first set aside beside it in one rename
// ("VIdA-aside.cdb", "VIdA-aside-2.cdb", ...; the box names it, text 2355); where it cannot be, no
// backup is made (text 2354).
void DatabaseBackup(const DatabaseFilePorts& ports);

// Removes from the database's folder what the checked writes of the database file, its kept copies
// and its backup, and the scratch copy of the database file a kept copy reads the stored watering
// from (".DareV.mdb.<random>.partial" too), left behind when cut short: the hidden files of their
// unfinished names
// (CheckedFile::temporaryNamePattern: ".DareV.mdb.<random>.partial", ".DareV-kept.mdb.<random>.partial"
// and ".DareV-kept-2.mdb.<random>.partial", each also with "-journal", "-wal" or "-shm", and
// ".VIdA.cdb.<random>.partial"), matched whole, and nothing else. Answers how
// many went. CheckDatabase calls it once the run holds the database file, when no other run can be
// making a copy there.
int removeLeftoverCopies();

// Removes from the program's folder the day spools of Overview printouts a run cut short left behind
// (CheckedFile::scratchNamePattern: ".summary-" and six letters, then ".spool"), matched whole: a
// name with anything after it, another ending or another base is the user's and stays, and so does
// a folder. Answers how many went. CheckDatabase calls it with removeLeftoverCopies().
int removeLeftoverSpools();

// The synchronization stamps, with bound values; failures are dropped. They are the writes of
// network, the open network (none before it is open): they do not stop its next save.
void SaveLastSyncTime(zam::cSystem* network, zam::DateTime lastSyncTime, zam::DateTime lastSyncDate);
void SaveControllerUpdateTime(zam::cSystem* network, qint32 controllerID, qint32 locationID, zam::DateTime when);

} // namespace DatabaseUpkeep

} // namespace zamo
