#pragma once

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

#include <QString>

#include <functional>
#include <optional>

namespace zam {
class WorkProgress;
class ZamError;
} // namespace zam

namespace zamo {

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

} // namespace zamo
