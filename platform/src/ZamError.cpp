/*
 * Builds and throws exceptions that carry a number, a source, a description and a typed detail.
 * raise() takes the description from its caller, while raiseRuntime() goes through
 * ZamError::runtime(), which looks it up in standardText(). Both always throw, so a caller's next
 * statement is not reached.
 */
#include "zamplatform/ZamError.h"

namespace zam {

ZamErrorDetail ZamErrorDetail::elementNotFound(QString key)
{
    ZamErrorDetail d;
    d.kind = Kind::ElementNotFound;
    d.key = std::move(key);
    return d;
}

ZamErrorDetail ZamErrorDetail::databaseFile(QString path, Failure failure)
{
    ZamErrorDetail d;
    d.kind = Kind::DatabaseFile;
    d.path = std::move(path);
    d.failure = failure;
    return d;
}

// Fills the same fields as databaseFile(); only kind tells the two apart.
ZamErrorDetail ZamErrorDetail::databaseWork(QString path, Failure failure)
{
    ZamErrorDetail d;
    d.kind = Kind::DatabaseWork;
    d.path = std::move(path);
    d.failure = failure;
    return d;
}

ZamError::ZamError(int number, QString source, QString description, ZamErrorDetail detail)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)), m_detail(std::move(detail))
{
    // Reads the members because the parameters have been moved from. Both texts go into one arg()
    // call, so a "%3" inside the description is not taken for the source's place.
    m_what = QStringLiteral("Error %1 (%2) in %3").arg(m_number).arg(m_description, m_source).toStdString();
}

ZamError ZamError::prefixed(const QString& prefix) const
{
    // The constructor runs again, so m_what carries the prefix too; this error stays as it was.
    return ZamError(m_number, m_source, prefix + m_description, m_detail);
}

QString ZamError::standardText(int number)
{
    switch (number) {
    case errInvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case errOverflow: return QStringLiteral("Overflow");
    case errOutOfMemory: return QStringLiteral("Out of memory");
    case errSubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case errTypeMismatch: return QStringLiteral("Type mismatch");
    case errFileNotFound: return QStringLiteral("File not found");
    case errObjectNotSet: return QStringLiteral("Object variable or With block variable not set");
    case errInvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case errNamedArgumentNotFound: return QStringLiteral("Named argument not found");
    case errDuplicateKey: return QStringLiteral("This key is already associated with an element of this collection");
    // An unlisted number yields a null text, and runtime() then makes an error with an empty
    // description.
    default: return {};
    }
}

ZamError ZamError::runtime(int number, const QString& source)
{
    return ZamError(number, source, standardText(number));
}

void raise(int number, const QString& source, const QString& description, ZamErrorDetail detail)
{
    throw ZamError(number, source, description, std::move(detail));
}

void raiseRuntime(int number, const QString& source)
{
    throw ZamError::runtime(number, source);
}

} // namespace zam
