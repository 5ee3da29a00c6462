#include "core/ErrorTexts.h"

#include "core/TextProvider.h"

#include "zamcore/LibraryErrors.h"

#include <QRegularExpression>
#include <array>

namespace zamo {

namespace {

// One of the library's errors: its number, the English wording it raises where the description
// carries a value (the value captured, in order; empty: any description of the number), and the
// text a user reads.
struct ErrorText {
    int number;
    const char* wording;
    int text;
};

constexpr std::array<ErrorText, 19> kErrorTexts = {{
    {zam::errInvalidProcedureCall, "", textNo(2101)},
    {zam::errOverflow, "", textNo(2102)},
    {zam::errOutOfMemory, "", textNo(2103)},
    {zam::errSubscriptOutOfRange, "", textNo(2104)},
    {zam::errTypeMismatch, "", textNo(2105)},
    {zam::errFileNotFound, "", textNo(2106)},
    {zam::errObjectNotSet, "", textNo(2107)},
    {zam::errInvalidUseOfNull, "", textNo(2108)},
    {zam::errNamedArgumentNotFound, "", textNo(2109)},
    {zam::errDuplicateKey, "", textNo(2110)},
    {zam::errElementNotFound, "Element '(.*)' not found in collection\\.", textNo(2111)},
    {zam::errElementNotFound, "", textNo(2104)},
    {zam::errMaxSensors, "", textNo(2112)},
    {zam::errInvalidIndex, "", textNo(2113)},
    {zam::errNoCurrentSiteRecord, "", textNo(2114)},
    {zam::errNoSiteCurrent, "", textNo(2114)},
    {zam::errCancelled, "", textNo(2115)},
    {zam::errFileInUse, "", textNo(2118)},
    // The database's failures that name the file (not found, not a database, could not be opened,
    // already there), and the others (a statement or commit that failed: the database's own words
    // stay in the log).
    {zam::errDatabase, "[^']*'([^']+)'.*", textNo(2116)},
}};

constexpr int kDatabaseText = textNo(2117);
constexpr int kUnknownText = textNo(2119); // "Error %1 in %2."

} // namespace

QString userDescription(const zam::ZamError& error, const TextProvider& texts)
{
    // In English the library's own words are the user's, and they carry every value they name.
    if (texts.languageIndex() == 0) return error.description();
    for (const ErrorText& e : kErrorTexts) {
        if (e.number != error.number()) continue;
        if (*e.wording == '\0') return texts.text(e.text);
        const QRegularExpression wording(QRegularExpression::anchoredPattern(QString::fromLatin1(e.wording)),
                                         QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = wording.match(error.description());
        if (!m.hasMatch()) continue;
        QString text = texts.text(e.text);
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) text = text.arg(m.captured(i));
        return text;
    }
    if (error.number() == zam::errDatabase) return texts.text(kDatabaseText);
    return texts.text(kUnknownText).arg(QString::number(error.number()), error.source());
}

QString userDescription(const zam::ZamError& error, const TextProvider* texts)
{
    return texts ? userDescription(error, *texts) : error.description();
}

} // namespace zamo
