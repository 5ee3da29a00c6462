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

// What an error is about, where its raiser knows it: a kind and the values of that kind. A program
// words an error by these and never reads its description, which stays in the raiser's English for
// the logs.
struct ZamErrorDetail {
    enum class Kind {
        None,            // the number and the description are all there is
        ElementNotFound, // a collection was asked for a key it does not hold: key
        DatabaseFile,    // a database file could not be used as asked: path, failure
        DatabaseWork,    // a statement or a commit on an open database failed: path, failure
    };
    // What failed with the database file.
    enum class Failure {
        Unspecified,    // the database library's own failure (its words are in the description)
        Missing,        // nothing at the path
        NotAFile,       // a folder or another thing that is no file
        NotADatabase,   // a file, but no database (an empty file among them)
        NotEmpty,       // an empty file was wanted
        AlreadyExists,  // a new file was wanted and the name is taken
        NotOpened,      // the database library could not open it
        ForeignObjects, // it holds triggers, views or virtual tables
        InUse,          // another program holds it
        NoHistory,      // it holds no watering history to carry
        CopyNotMade,    // the copy kept before changing it could not be made
        NotNamed,       // a new file could not be given its name
        DiskFull,       // the disk under it is full
    };

    Kind kind = Kind::None;
    QString key;
    QString path;
    Failure failure = Failure::Unspecified;

    static ZamErrorDetail elementNotFound(QString key);
    static ZamErrorDetail databaseFile(QString path, Failure failure);
    static ZamErrorDetail databaseWork(QString path, Failure failure = Failure::Unspecified);

    friend bool operator==(const ZamErrorDetail&, const ZamErrorDetail&) = default;
};

// The one raised error of the project: a number, the procedure that raised it, a description and,
// where the raiser knows it, what the error is about.
class ZamError : public std::exception {
public:
    ZamError(int number, QString source, QString description, ZamErrorDetail detail = {});

    int number() const noexcept { return m_number; }
    const QString& source() const noexcept { return m_source; }
    const QString& description() const noexcept { return m_description; }
    const ZamErrorDetail& detail() const noexcept { return m_detail; }

    // The same error (its detail kept) re-raised with a prefix before its description ("Error in
    // Saving History: ...").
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
    ZamErrorDetail m_detail;
    std::string m_what;
};

[[noreturn]] void raise(int number, const QString& source, const QString& description, ZamErrorDetail detail = {});
[[noreturn]] void raiseRuntime(int number, const QString& source = {});

} // namespace zam
