#pragma once

// The database file, with everything that meets its one path in one place: DbFileLife, its life as
// a file (what can stand at the path, the table of what each moment does with it, and the moments
// themselves), and DatabaseUpkeep, its upkeep (where it is, its schema brought up to date, the hold
// on it for the run, the network's save and opening, the leftovers of copies cut short).
//
// The module's files call one way only: DatabaseFileUpkeep.cpp (the paths, the schema, the hold, the
// leftovers, the stamps) calls nothing of the rest; DatabaseFile.cpp (the table, examine(), the
// start, the opening and the exit's backup) calls the upkeep; DatabaseFileSave.cpp (the save, the
// kept copy and the network's opening under the progress window) calls both. DatabaseFileTexts.h
// holds the text numbers they word their boxes with, and calls nothing.
//
// The database file's life as a file, on one path. Whatever can happen to a file between two runs or
// under a run (the conditions below) meets the program at a few moments: the start, the opening, the
// save, the kept copy of the network, the exit's backup, and the export or printout written beside
// it. What the program does at each meeting, and which words the user reads, is one table
// (reaction()), and each moment asks it rather than judging the file in a way of its own. Every
// file a moment writes is written by the one checked write (core/CheckedFile.h).
//
// Entry points:
//   examine()        what is at a path. Never opens anything but a regular file, and opens that
//                    without waiting (a named pipe put at the name since the look cannot hold it).
//   reaction()       the table: the action and the text of the box for a condition at a moment.
//   atStart()        the start (DatabaseUpkeep::CheckDatabase): a missing file offers the backup and
//                    the newest kept copy, the network saved last first and each with the time of its
//                    last save, before an empty network (a backup not offered is said with the reason);
//                    a new network gets an identity of its own; with nothing beside it where a
//                    network was opened before (lastOpened()), the box offers to look for the file;
//                    a file this version cannot read is refused in words before anything is written
//                    to it.
//   recordOpened()   the settings' record of the network last opened or saved, and where.
//   mayOpen()        the opening: only a regular file is handed to the database library.
//   refuseOpening()  the opening's box for a file the database library could not read in full: a
//                    damaged file in words, looked at whole only then (never at each start).
//   saveFailureCondition()  the save (DatabaseUpkeep::saveNetwork, which looks at the name with
//                    examine() before the save): what a failed save found, as the table's condition.
//   backUpAtExit()   the exit's backup (DatabaseUpkeep::DatabaseBackup): checked before it is copied
//                    (only the network opened or saved whole in this run is copied: not one of another
//                    identity, and never a network begun empty over any file at the backup's name),
//                    copied through a descriptor that never waits, checked again, put in place in
//                    one step; every failure said in words, the earlier backup kept.
//   copyChecked()    a regular file copied through the checked write, the copy checked before it
//                    takes the target's place.
//   writeFailureCondition()  a checked write's failure as the table's condition; failedWriteText()
//                    the text of an export's or a printout's failed write.
//   (a write's failure in the user's words is CheckedFile's writeFailureReason())

#include "CheckedFile.h"
#include "DatabaseFilePorts.h"

#include "zamplatform/DateTime.h"
#include "zamplatform/ZamError.h"

#include <QString>

#include <functional>
#include <future>
#include <optional>

namespace zam {
class WorkProgress;
class cSystem;
} // namespace zam

namespace zamo {

class EarlyRead;
class TextProvider;

namespace DbFileLife {

// What can be found at a file's path, or happen to it at a moment (the table's rows).
enum class Condition {
    Whole,          // a database this version opens (at the exit's backup: also its quick check)
    Missing,        // nothing at the path
    MovedAway,      // nothing at the path nor beside it (no backup, no kept copy), though this program opened a
                    // network there before (OpenedRecord): its folder was moved, emptied or deleted
    Empty,          // a file of no bytes
    Cut,            // a database file shorter than its own header says
    Damaged,        // a database whose pages or indexes fail the database library's check
    Foreign,        // another program's file, or a database without this program's tables
    ForeignObjects, // a database holding what this program never makes (triggers, views, virtual tables):
                    // code or reads of another's making, which the program never runs
    OtherNetwork,   // a whole database of another network than the open one (found by the save)
    NewerVersion,   // written by a newer version: "DBVERSION" above the one this version reads
    UnknownVersion, // "DBVERSION" is no version number
    Pipe,           // a named pipe or a socket: opening or reading it could wait for ever
    Device,         // a device
    Folder,         // a folder
    DanglingLink,   // a symbolic link to nothing (a link to a regular file is that file)
    Unreadable,     // a regular file this run may not read
    ReadOnly,       // the file or its folder is on a disk that can only be read (found by the moment)
    Denied,         // this run's user may not write the file or its folder (found by the moment)
    DiskFull,       // the disk cannot take the write (found by the moment)
    Locked,         // another program holds the file (found by the moment)
    ChangedInPlace, // another program saved into the file since this run's last save (found by the save)
    NoFolder,       // the folder the file is in, or is to be written in, is not there (found by the moment)
    WriteFailed,    // the system refused a write for another reason, an input or output error (found by the moment)
};
inline constexpr int kConditionCount = int(Condition::WriteFailed) + 1;

// The moments. Start, Open, Save and ExitBackup meet the database file (ExitBackup also the backup's
// place, and the write of the backup); KeptCopy, Export and Printout meet the file they write and its
// folder.
enum class Moment { Start, Open, Save, KeptCopy, ExitBackup, Export, Printout };
inline constexpr int kMomentCount = int(Moment::Printout) + 1;

enum class Action {
    Proceed,       // the moment goes on with the file
    OfferCopies,   // start: the backup or the newest kept copy is offered, then an empty network
    OfferSearch,   // start: the box names what was opened there and offers to look for the file, an empty
                   // network, or to end with nothing written
    Refuse,        // the moment ends with the box; nothing is written to the file
    KeepBackup,    // exit: the earlier backup stays as it was, and the box says why
    OfferKeptCopy, // save: nothing was written; the box offers to keep the network in a new file
    OfferRetry,    // save: nothing was written; the box offers to try again, or to keep the network in a new file
    NewName,       // kept copy: what stands at the name stays; the copy takes the next free name
    OfferFolder,   // kept copy: nothing is left in the folder; the box says why and offers another folder
    RefuseTarget,  // export, printout: the box asks for another name; what stands there stays
    KeepOldFile,   // export, printout: the write failed; the old file (or none) stays, the box says why
    NotMet,        // the moment never meets the condition (an earlier moment stopped it)
};

struct Reaction {
    Action action = Action::NotMet;
    int text = 0; // the text number the box starts with; 0: no box
};

// The table: what the program does with a file in this condition at this moment.
Reaction reaction(Condition condition, Moment moment);

// How far examine() looks into a regular file: its kind and size only, also its header and schema
// version, or also the database library's quick check of every page.
enum class Depth { Kind, Version, Whole };

// What is at path, without following more than the link at its name, without opening anything but a
// regular file and without waiting. Never writes. progress, where given, counts the pages the whole
// look reads.
Condition examine(const QString& path, Depth depth = Depth::Version, zam::WorkProgress* progress = nullptr);

// The words of a condition found by examine(), for the box: what is there or what is wrong with it.
QString conditionInWords(const DatabaseFilePorts& ports, Condition condition, const QString& path);

// The start: the file is there and usable, or made from the template at a first start, or put in
// place from the backup or the newest kept copy the user chose. False when start-up ends (its box
// shown, hideSplash called before it). The ports' databaseFromTemplate tells the exit that the run
// began with an empty network (which gets an identity of its own).
bool atStart(const DatabaseFilePorts& ports, const std::function<void()>& hideSplash = {});

// What the settings say this program last opened or saved: the database file's path and the network
// in it (its system's name and its number of controllers). Written at each opening and save of the
// database file (DatabaseUpkeep::openNetwork, saveNetwork); the start tells a database folder moved
// away from a first start by it.
struct OpenedRecord {
    QString path;
    QString systemName;
    int controllers = 0;
};

// The record the settings hold, or none (a first start, or settings that cannot be read).
std::optional<OpenedRecord> lastOpened(const DatabaseFilePorts& ports);

// Writes the record into the settings (only what changed); a settings store that cannot keep it is
// left as it is.
void recordOpened(const DatabaseFilePorts& ports, const OpenedRecord& record);

// The opening: true when the file at path may be handed to the database library; otherwise the
// refusal's box is shown (hideSplash before it) and false.
bool mayOpen(const DatabaseFilePorts& ports, const QString& path, const std::function<void()>& hideSplash = {});

// The opening's refusal of a network the database library could not read in full (problem: what it
// raised, or the network's load problem): a file held by another program is said so; otherwise the
// file is looked at whole under the progress window, and one that is not a whole database of this
// version is refused with the words of what is wrong (the table's row at the opening); a value the
// library refused is named in its words.
void refuseOpening(const DatabaseFilePorts& ports, const QString& path, const zam::ZamError& problem);

// The exit's backup of the database file. Where a save kept the network in a new file during the run
// (the ports' networkKeptIn), the exit's box names that file, which holds the latest work. A file at
// the backup's name that is no whole database of this version is never replaced: it is first set
// aside beside it ("VIdA-aside.cdb", "VIdA-aside-2.cdb", ...), and the box names where it is.
void backUpAtExit(const DatabaseFilePorts& ports);

// The save: true when the database file at path may be saved into; otherwise its box is shown
// (beforeBox first) with the table's way on, and false. Nothing but a regular file is handed to the
// database library.
bool mayBeSaved(const DatabaseFilePorts& ports, const QString& path, const std::function<void()>& beforeBox = {});

// What a save of the database file at path that failed with the database library's error number
// found: the file changed in place, held by another writer, gone with or without its folder,
// read-only, not whole, on a full disk; Whole when the file is as a save expects it (the failure is
// of another kind). diskFull: the folder had no room for the save.
Condition saveFailureCondition(const QString& path, int errorNumber, bool diskFull);

// A checked write's failure as the table's condition: no room, no right to write, no folder, what
// stood at the name, the written file's check, or another refusal of the system's.
Condition writeFailureCondition(const WriteFailure& failure);

// The text the box of a failed export or printout write starts with (moment Export or Printout):
// the table's row of what the write met (the row of another refusal where it met nothing the table
// names).
int failedWriteText(const WriteFailure& failure, Moment moment);

// Copies the regular file at source to target through the checked write (mode: the copy's
// permissions; none: those of the file it replaces, or for a new file what the user's mask allows,
// as for every other program's files); check looks at the copy before it takes target's place. The failure, or none.
// The source is opened without waiting and never followed past a link at its name. progress, where
// given, counts the copy in megabytes (its stage 0).
std::optional<WriteFailure> copyChecked(const QString& source, const QString& target, std::optional<unsigned> mode,
                                        const CheckedFile::Check& check, zam::WorkProgress* progress = nullptr);

} // namespace DbFileLife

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

// The same stamp in two halves, for the start: begun on a thread of its own once the network is open,
// so that the main window is made and shown while the stamp's commit waits on the disk (on a file
// copied moments before the start, for every page of the copy); then waited for under the progress
// window (text 1980), its failure shown as StampAppVersion shows it. The thread reads the file's
// versions too (a file that needs no stamp is only read). Until the stamp has ended, nothing else may
// write into the file (the start keeps the run busy).
std::future<void> beginVersionStamp(const DatabaseFilePorts& ports);
void finishVersionStamp(const DatabaseFilePorts& ports, std::future<void>& stamp);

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
// read of the total, text 1413, or 2139 until the total is known; no Cancel). At start-up there is no main window yet:
// the window has no owner, and the splash stays. Raises what the opening raises; the caller checks LoadedInPart() and
// LoadProblem() after it.
void openNetwork(const DatabaseFilePorts& ports, zam::cSystem& network, const QString& path);

// The read of the file begun at the start (EarlyRead), waited for under the opening's progress window
// with its count.
void awaitEarlyRead(const DatabaseFilePorts& ports, EarlyRead& read);

// The opening's take of that read, under the same window: the network read, where it was read whole
// from the file at path and the file still stands as read, once what follows every opening (the
// refusal of over-long texts, the settings' record of the file) has run on it; null where the file
// is to be opened anew (openNetwork). Raises what that refusal raises.
std::shared_ptr<zam::cSystem> takeEarlyRead(const DatabaseFilePorts& ports, EarlyRead& read, const QString& path);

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
