#pragma once

// A file written beside its place and put there only once every byte of it is known to be on the
// disk: the program's one way of writing a file whole. Every file it writes (the database's backup
// at exit, the database put back from its backup or a kept copy, the network kept in a new file, a
// PDF printout, an export, a detail or log file, a private file) goes through here:
// - only a file (or a name not taken yet) is replaced: a folder, a pipe or a device at the path is
//   refused before anything is opened (core/WriteTarget.h); a link is followed to its file;
// - the new content goes to a hidden temporary file in the same folder (".<name>.<random>.partial",
//   temporaryNamePattern()), with no buffer of the system's between them that could hide a failed
//   write: each write is checked, then the file is flushed to the disk (fsync) and closed, and each
//   of these is checked too;
// - then the caller's check, where it gives one, looks at the written file (a database: it opens,
//   passes its quick check and holds the network) and may refuse it in words;
// - only then is the temporary file renamed over the old one, which stays as it was until that
//   moment (or, for a file that must never replace one, given a name no file has), and the folder
//   is flushed so that the new name is on the disk too; on any failure the temporary file is
//   removed, so that nothing half-written is left;
// - the failure says why, as the system told it (its error number and words) or as the check did.
//
// A QIODevice, so that a writer of its own (a PDF writer) can write straight into it; a writer that
// makes the file by its path (the database library) writes temporaryPath() instead.

#include "core/WriteTarget.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace zamo {

class TextProvider;

// Why a file could not be written: what stood at the path, and as the system told it, its error
// number (errno; 0 when it gave none) and its own words for it.
struct WriteFailure {
    int code = 0;
    QString systemText;
    WriteTarget target = WriteTarget::File; // a folder, a pipe or a device is not even opened
    QString refusal = {};                   // the check's words when it refused the written file (code 0)
};

// The reason of a failed write in the program's language: no space left, no permission, a disk that
// can only be read, a folder that is missing, a file too large, a name taken; the check's refusal;
// else the system's number and words.
QString writeFailureReason(const TextProvider& texts, const WriteFailure& failure);

// Carried by an error raised for a failed write (beside the program's error type), so that the box
// that tells it can say the system's reason in the program's language wherever the error is caught.
class CarriesWriteFailure {
public:
    explicit CarriesWriteFailure(WriteFailure failure) : m_writeFailure(std::move(failure)) {}
    virtual ~CarriesWriteFailure() = default;
    const WriteFailure& writeFailure() const { return m_writeFailure; }

private:
    WriteFailure m_writeFailure;
};

// The reason an error carries (writeFailureReason), as a paragraph of its own for a box; empty when
// it carries none.
QString carriedWriteReason(const TextProvider& texts, const std::exception& error);

class CheckedFile final : public QIODevice {
public:
    // How the new file takes its place: over the old one (a link at the path is followed to its
    // file and stays a link), or only at a name that no file, folder or link has.
    enum class Place { Replace, NewNameOnly };
    // Why the written file, at its temporary path, must not take the place, in words; empty when
    // it may.
    using Check = std::function<QString(const QString& written)>;
    struct Options {
        // The new file's permissions; none keeps an old file's and gives a new one what the
        // system's mask allows.
        std::optional<unsigned> mode;
        Place place = Place::Replace;
        Check check;
    };

    // A file to be written at path.
    explicit CheckedFile(const QString& path, std::optional<unsigned> mode = std::nullopt);
    CheckedFile(const QString& path, Options options);
    ~CheckedFile() override; // a file not committed is removed, the old one left
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // Makes the temporary file beside the path (write only). False, with failure(), when the path
    // is no file (or, for a new name only, is taken) or the folder refuses a new one.
    bool open(OpenMode mode = WriteOnly) override;
    // Writes what is still held, flushes the file to the disk, closes it, has it checked and puts it
    // in place. False, with failure(), when any of that failed: the old file (or none) stays, the new
    // one is removed.
    bool commit();
    // Drops what was written: the old file (or none) stays.
    void discard();
    // Copies what is left of the open file source into this one, by the system itself where it can
    // (the bytes then never pass through this process); copied is told the bytes of each piece as it
    // is written. 0 when source was read to its end (a failed write is this file's failure()), or
    // the errno of a failed read.
    int copyFrom(int source, const std::function<void(qint64)>& copied = {});
    // Anything but a commit drops the file.
    void close() override { discard(); }
    bool seek(qint64 pos) override;

    const QString& path() const { return m_path; }
    // The hidden file being written, while open: what a writer that makes the file by its path
    // writes (it stays open here, and is flushed to the disk with it).
    const QString& temporaryPath() const { return m_temporary; }
    // Whether a write failed already (later writes are refused).
    bool failed() const { return m_failure.has_value(); }
    const WriteFailure& failure() const;

    // Writes data whole at path through a checked file. False with the failure when it could not.
    static bool writeWhole(const QString& path, const QByteArray& data, WriteFailure* failure = nullptr,
                           std::optional<unsigned> mode = std::nullopt);

    // The hidden names a checked file for a file named by namePattern (a regular expression of the
    // whole name) is written under, as a regular expression of the whole name: what a clean-up of
    // files a write cut short may remove, and nothing else.
    static QString temporaryNamePattern(const QString& namePattern);

    // The template a scratch file of kind the program keeps in its own folder while it works is made
    // from ("summary": the Overview printout's day spool, ".summary-XXXXXX.spool"; QTemporaryFile
    // puts six letters in place of the X's), and the names it gives, as a regular expression of the
    // whole name: what the start's clean-up of scratch files a run cut short may remove.
    static QString scratchTemplate(const QString& kind);
    static QString scratchNamePattern(const QString& kind);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int code);
    bool refuse(const QString& why);
    bool putInPlace();
    bool flushHeld();
    bool writeAll(const char* data, qint64 size);
    void removeTemporary();

    QString m_path;      // as given, for the caller
    QString m_place;     // where the file goes: the path, or the file a link at it leads to
    QString m_temporary; // the file being written
    Options m_options;
    int m_fd = -1;
    QByteArray m_held; // written but not yet handed to the system
    std::optional<WriteFailure> m_failure;
};

} // namespace zamo
