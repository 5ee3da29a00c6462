#pragma once

#include <QString>
#include <exception>
#include <string>

namespace zam {

// Error numbers the runtime itself raises; the texts are the standard ones.
enum RuntimeError : int {
    errInvalidProcedureCall = 5,
    errOverflow = 6,
    errOutOfMemory = 7,
    errSubscriptOutOfRange = 9,
    errTypeMismatch = 13,
    errFileNotFound = 53,
    errObjectNotSet = 91,
    errInvalidUseOfNull = 94,
    errNamedArgumentNotFound = 448,
    errDuplicateKey = 457,
};

// The one raised error of the project: a number, the procedure that raised it and a description.
class ZamError : public std::exception {
public:
    ZamError(int number, QString source, QString description);

    int number() const noexcept { return m_number; }
    const QString& source() const noexcept { return m_source; }
    const QString& description() const noexcept { return m_description; }

    // The same error re-raised with a prefix before its description ("Error in Saving History: ...").
    ZamError prefixed(const QString& prefix) const;

    const char* what() const noexcept override { return m_what.c_str(); }

    // Standard text of a runtime error number; empty for numbers the runtime does not know.
    static QString standardText(int number);
    // A runtime error with its standard text.
    static ZamError runtime(int number, const QString& source = {});

private:
    int m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

[[noreturn]] void raise(int number, const QString& source, const QString& description);
[[noreturn]] void raiseRuntime(int number, const QString& source = {});

} // namespace zam
