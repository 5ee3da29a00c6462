#pragma once

// The database file's life as a file, on one path. Whatever can happen to a file between two runs or
// under a run (the conditions below) meets the program at a few moments: the start, the opening, the
// save, the kept copy of the network, the exit's backup, and the export or printout written beside
// it. What the program does at each meeting, and which words the user reads, is one table
// (reaction()), and each moment asks it rather than judging the file in a way of its own.
//
// Entry points:
//   examine()        what is at a path. Never opens anything but a regular file, and opens that
//                    without waiting (a named pipe put at the name since the look cannot hold it).
//   reaction()       the table: the action and the text of the box for a condition at a moment.
//   atStart()        the start (DatabaseUpkeep::CheckDatabase): a missing file offers the backup or
//                    the newest kept copy before an empty network; a file this version cannot read
//                    is refused in words before anything is written to it.
//   mayOpen()        the opening: only a regular file is handed to the database library.
//   backUpAtExit()   the exit's backup (DatabaseUpkeep::DatabaseBackup): checked before it is copied,
//                    copied through a descriptor that never waits, checked again, put in place in
//                    one step; every failure said in words, the earlier backup kept.
//   replaceFile()    the write every moment that makes a file uses: a hidden new file beside the
//                    target, written, flushed to the disk and checked before it is renamed over the
//                    target; on failure the target stays and nothing half-written is left. The save's
//                    kept copy, exports and printouts write through it (targetRefusal() first).
//   errorInWords()   a write's failure (errno) in the user's words.

#include <QString>

#include <functional>

namespace zamo {

struct AppServices;

namespace DbFileLife {

// What can be found at a file's path, or happen to it at a moment (the table's rows).
enum class Condition {
    Whole,          // a database this version opens (at the exit's backup: also its quick check)
    Missing,        // nothing at the path
    Empty,          // a file of no bytes
    Cut,            // a database file shorter than its own header says
    Damaged,        // a database whose pages or indexes fail the database library's check
    Foreign,        // another program's file, or a database without this program's tables
    OtherNetwork,   // a whole database of another network than the open one (found by the save)
    NewerVersion,   // written by a newer version: "DBVERSION" above the one this version reads
    UnknownVersion, // "DBVERSION" is no version number
    Pipe,           // a named pipe or a socket: opening or reading it could wait for ever
    Device,         // a device
    Folder,         // a folder
    DanglingLink,   // a symbolic link to nothing (a link to a regular file is that file)
    Unreadable,     // a regular file this run may not read
    ReadOnly,       // this run may not write the file or its folder (found by the moment)
    DiskFull,       // the disk cannot take the write (found by the moment)
    Locked,         // another program holds the file (found by the moment)
    ChangedInPlace, // another program saved into the file since this run's last save (found by the save)
};
inline constexpr int kConditionCount = int(Condition::ChangedInPlace) + 1;

enum class Moment { Start, Open, Save, KeptCopy, ExitBackup, Export };
inline constexpr int kMomentCount = int(Moment::Export) + 1;

enum class Action {
    Proceed,       // the moment goes on with the file
    OfferCopies,   // start: the backup or the newest kept copy is offered, then an empty network
    Refuse,        // the moment ends with the box; nothing is written to the file
    KeepBackup,    // exit: the earlier backup stays as it was, and the box says why
    OfferKeptCopy, // save: the box offers to keep the network in a new file
    RefuseTarget,  // kept copy, export, printout: the box asks for another name; the file stays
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
// regular file and without waiting. Never writes.
Condition examine(const QString& path, Depth depth = Depth::Version);

// The words of a condition found by examine(), for the box: what is there or what is wrong with it.
QString conditionInWords(const AppServices& services, Condition condition, const QString& path);

// The start: the file is there and usable, or made from the template at a first start, or put in
// place from the backup or the newest kept copy the user chose. False when start-up ends (its box
// shown, hideSplash called before it). AppServices::databaseFromTemplate tells the exit what the
// run began with.
bool atStart(AppServices& services, const std::function<void()>& hideSplash = {});

// The opening: true when the file at path may be handed to the database library; otherwise the
// refusal's box is shown (hideSplash before it) and false.
bool mayOpen(AppServices& services, const QString& path, const std::function<void()>& hideSplash = {});

// The exit's backup of the database file.
void backUpAtExit(AppServices& services);

// The outcome of replaceFile: empty problem when the target was replaced; otherwise the target is as
// it was, error holds the system's error number of a failed step (0 when the check refused) and
// problem says it.
struct Replaced {
    int error = 0;
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};

// Writes a new file for target: write gets the descriptor of a new hidden file beside the target
// (".<name>.<random>.partial", mode 0600) and answers 0 or the errno of its failure; the file is
// then flushed to the disk and check (when given) gets its path and answers why it must not replace
// the target (empty when it may); then it is renamed over the target in one step, and the folder is
// flushed. Refuses a target that is no regular file (a link at the name is replaced, not followed).
Replaced replaceFile(const QString& target, const std::function<int(int fd)>& write,
                     const std::function<QString(const QString& written)>& check = {});

// Why a file may not be written at target (a folder, a pipe, a device at its name), in words; empty
// when it may (a regular file, or nothing yet).
QString targetRefusal(const AppServices& services, const QString& target);

// A write's failure in the user's words: no space, not allowed, read-only, no folder, or the
// system's own words.
QString errorInWords(const AppServices& services, int error);

// The hidden names replaceFile gives its new files for target, as a pattern matching the whole name
// (the start's clean-up removes exactly these).
QString partialNamePattern(const QString& targetName);

} // namespace DbFileLife

} // namespace zamo
