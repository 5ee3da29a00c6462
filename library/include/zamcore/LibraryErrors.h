#pragma once

#include "zamplatform/ZamError.h"

// Every error number the library raises, each once, with its meaning. The program's error boxes
// show number, source and description as raised. The source is always "Class.Member" (for a
// module's procedure "Module.Procedure"); where a database column is concerned its name
// ("Stations.CycleTime") is part of the description.
//
// Runtime numbers, defined once in zamplatform/ZamError.h (zam::RuntimeError) with their standard
// texts, because the platform's own conversions raise them too:
//      5 errInvalidProcedureCall   a key under which no item is filed (Item, Remove, lookups by key)
//      6 errOverflow               a value outside its type: 16/32-bit fields, summed seconds, dates
//      7 errOutOfMemory            a verification whose events cannot fit in the memory available,
//                                  refused before it starts (the description names the size)
//      9 errSubscriptOutOfRange    a position, index or buffer record that does not exist
//     13 errTypeMismatch           a text that is no number, date or time where one is needed
//     53 errFileNotFound           (raised by the program's file handling; the library does not)
//     91 errObjectNotSet           a collection or object the call needs is missing
//     94 errInvalidUseOfNull       (kept for the program; the library does not raise it)
//    448 errNamedArgumentNotFound  no station has the local number asked for
//    457 errDuplicateKey           an item filed under a key already taken; a station twice in a run
namespace zam {

// The library's own numbers.
enum LibraryError : int {
    // Any failure of the database file (missing, not a database, a statement or commit that failed;
    // a file locked by another program is errFileInUse) and a violation list text that is no saved
    // record set: the generic failure code 0x80004005. The description carries what failed and, for
    // the database, its own text.
    errDatabase = -2147467259,
    // A collection's Item found nothing at that key or position ("Element '<arg>' not found in
    // collection.").
    errElementNotFound = -1000,
    // A sensor beyond the controller's three inputs.
    errMaxSensors = -200,
    // A sensor slot outside 1 to 3 ("Invalid Index").
    errInvalidIndex = -5000,
    // A lookup on the current site when no site is current.
    errNoCurrentSiteRecord = -3323,
    errNoSiteCurrent = -3333,
    // A table that could not be read when opening a file (reported, the opening goes on), and the
    // refusal to save a network that was read only in part.
    errTableLoad = -40,
    // The database file is held by another program (its lock outlasted the wait for it). Nothing
    // was read from it or written to it.
    errFileInUse = -41,
    // The file was written by a newer version of the program: its "DBVERSION" is above the version
    // this library reads (both are named). It is neither read nor written.
    errNewerSchema = -42,
    // A table the save rewrites has a column this library does not know (table and column are
    // named): saving would lose that column's values, so the file is neither read nor written.
    errUnknownColumn = -43,
    // A value its column may not hold (DbTables.h, the column table): Null where a value is needed,
    // a value of another kind, or one outside the column's range. The description names the table,
    // the column, the row and the value. Raised by the opening for the table it stops, and by the
    // save before it changes anything.
    errValueRefused = -44,
    // A save that would remove rows left out by the opening because their owner is missing, before
    // the removal was accepted (cSystem::AcceptOrphanRemoval). The file was not changed.
    errOrphanRows = -45,
    // A save into the file the model was read from (or last saved to) after another program saved
    // that file: writing would erase that program's changes. The file was not changed, and the
    // model keeps its own.
    errSavedElsewhere = -46,
    // Long work stopped at the user's request (WorkProgress::cancel) before it finished. Whatever
    // the work was building has been let go; nothing it was to change has been changed.
    errCancelled = -47,
};

} // namespace zam
