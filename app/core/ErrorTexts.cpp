#include "core/ErrorTexts.h"

#include "core/TextProvider.h"

#include "zamcore/LibraryErrors.h"

#include "zamplatform/ZamError.h"

#include <array>

namespace zamo {

namespace {

using Kind = zam::ZamErrorDetail::Kind;

// One of the library's errors: its number, the kind of detail it must carry for this text (None:
// any error of the number) and the text a user reads. A text with a value takes it from the detail:
// the key looked for, the database file's path.
struct ErrorText {
    int number;
    Kind kind;
    int text;
};

constexpr std::array<ErrorText, 19> kErrorTexts = {{
    {zam::errInvalidProcedureCall, Kind::None, textNo(2101)},
    {zam::errOverflow, Kind::None, textNo(2102)},
    {zam::errOutOfMemory, Kind::None, textNo(2103)},
    {zam::errSubscriptOutOfRange, Kind::None, textNo(2104)},
    {zam::errTypeMismatch, Kind::None, textNo(2105)},
    {zam::errFileNotFound, Kind::None, textNo(2106)},
    {zam::errObjectNotSet, Kind::None, textNo(2107)},
    {zam::errInvalidUseOfNull, Kind::None, textNo(2108)},
    {zam::errNamedArgumentNotFound, Kind::None, textNo(2109)},
    {zam::errDuplicateKey, Kind::None, textNo(2110)},
    {zam::errElementNotFound, Kind::ElementNotFound, textNo(2111)},
    {zam::errElementNotFound, Kind::None, textNo(2104)},
    {zam::errMaxSensors, Kind::None, textNo(2112)},
    {zam::errInvalidIndex, Kind::None, textNo(2113)},
    {zam::errNoCurrentSiteRecord, Kind::None, textNo(2114)},
    {zam::errNoSiteCurrent, Kind::None, textNo(2114)},
    {zam::errCancelled, Kind::None, textNo(2115)},
    {zam::errFileInUse, Kind::None, textNo(2118)},
    // The database's failures with the file itself name it (not found, not a database, could not be
    // opened, already there); a statement or commit that failed does not (the database's own words
    // stay in the log).
    {zam::errDatabase, Kind::DatabaseFile, textNo(2116)},
}};

constexpr int kDatabaseText = textNo(2117);
constexpr int kUnknownText = textNo(2119); // "Error %1 in %2."

// The value the text of a kind names.
QString valueOf(const zam::ZamErrorDetail& detail)
{
    switch (detail.kind) {
    case Kind::ElementNotFound: return detail.key;
    case Kind::DatabaseFile: return detail.path;
    case Kind::None:
    case Kind::DatabaseWork: break;
    }
    return {};
}

} // namespace

QString userDescription(const zam::ZamError& error, const TextProvider& texts)
{
    // In English the library's own words are the user's, and they carry every value they name.
    if (texts.languageIndex() == 0) return error.description();
    const zam::ZamErrorDetail& detail = error.detail();
    for (const ErrorText& e : kErrorTexts) {
        if (e.number != error.number()) continue;
        if (e.kind == Kind::None) return texts.text(e.text);
        if (e.kind == detail.kind) return texts.text(e.text).arg(valueOf(detail));
    }
    if (error.number() == zam::errDatabase) return texts.text(kDatabaseText);
    return texts.text(kUnknownText).arg(QString::number(error.number()), error.source());
}

QString userDescription(const zam::ZamError& error, const TextProvider* texts)
{
    return texts ? userDescription(error, *texts) : error.description();
}

} // namespace zamo
