#pragma once

#if defined(ZAMCORE_LAYER) && ZAMCORE_LAYER != 3
#error "Only the persistence layer uses the database file"
#endif

#include <QString>
#include <QStringList>

namespace zam::db {

class Connection;

// The one definition of the database file's tables, at the newest schema version the program's
// start-up upgrade knows. Conventions of the columns:
// - every ID column is INTEGER PRIMARY KEY, written with the model's ID; HistID is numbered by the
//   database and never reused;
// - integer, short and yes/no columns are INTEGER (yes is stored as -1, no as 0); single-precision
//   numbers are REAL;
// - date-time columns are REAL and hold the date-time value (days from 30 December 1899 with the
//   time of day as the fraction), so that a time alone (day 0) and the empty marker 1 of the
//   controller's text-held dates keep their meaning and no regional text is ever stored;
// - text columns are TEXT; the key of SystemValues compares without regard to letter case.
namespace Schema {

// The schema version the tables below are at, as the "DBVERSION" system value holds it.
QString version();

// Whether a "DBVERSION" text names a version above version(): "major" or "major.minor", compared
// as whole numbers ("1.10" is above "1.9"). A text of another form is no version and answers false.
bool isNewer(const QString& storedVersion);

// The CREATE statements of every table and index, in the order they are run.
const QStringList& statements();

// Creates every table and index on an empty database, in one transaction.
void create(Connection& connection);

// Makes the template a new user starts from at `path` (which must not exist yet): the tables, the
// schema version, an identity drawn for it, and one system with the default settings (named "Zamo Central", ports and
// period 0, synchronization at 7:00 PM, never synchronized) and no sites. Raises on any failure and then leaves no file
// behind.
void createTemplate(const QString& path);
// The same in the empty file at emptyFile, which its caller made (and removes on failure).
void createTemplateIn(const QString& emptyFile);

// Makes an empty database with the tables only (no system row, no values) at `path`.
void createEmpty(const QString& path);

} // namespace Schema

// Two system values the program keeps beside the schema version. "NETWORKID": the network's own
// identity, made when the network is made (the template, a new network begun from it, or the first
// save of a file that has none) and kept by every save and copy, so that another network of the same
// name is never taken for it. "LASTSAVED": when this program last saved the network into the file
// (ISO 8601, local time). A version that does not know them passes over their rows.
inline constexpr char kNetworkIdentityKey[] = "NETWORKID";
inline constexpr char kLastSavedKey[] = "LASTSAVED";

// A new identity, drawn at random (a UUID without braces).
QString newNetworkIdentity();

} // namespace zam::db
