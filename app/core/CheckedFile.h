#pragma once

// A file written beside its place and put there only once every byte of it is known to be on the
// disk. Every file the program writes whole (a PDF printout, an export, a detail file, a private
// file) goes through here:
// - only a file (or a name not taken yet) is replaced: a folder, a pipe or a device at the path is
//   refused before anything is opened (core/WriteTarget.h); a link is followed to its file;
// - the new content goes to a temporary file in the same folder, with no buffer of the system's
//   between them that could hide a failed write: each write is checked, then the file is flushed
//   to the disk (fsync) and closed, and each of these is checked too;
// - only then is the temporary file renamed over the old one, which stays as it was until that
//   moment; on any failure the temporary file is removed, so that nothing half-written is left;
// - the failure says why, as the system told it (its error number and words), for the box.
//
// A QIODevice, so that a writer of its own (a PDF writer) can write straight into it.

#include "core/WriteTarget.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <exception>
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
};

// The reason of a failed write in the program's language: no space left, no permission, a disk that
// can only be read, a folder that is missing, a file too large; else the system's number and words.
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
    // A file to be written at path. `mode`: the new file's permissions; none keeps an old file's
    // and gives a new one what the system's mask allows.
    explicit CheckedFile(const QString& path, std::optional<unsigned> mode = std::nullopt);
    ~CheckedFile() override; // a file not committed is removed, the old one left
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // Makes the temporary file beside the path (write only). False, with failure(), when the path
    // is no file or the folder refuses a new one.
    bool open(OpenMode mode = WriteOnly) override;
    // Writes what is still held, flushes the file to the disk, closes it and puts it in place. False,
    // with failure(), when any of that failed: the old file (or none) stays, the new one is removed.
    bool commit();
    // Drops what was written: the old file (or none) stays.
    void discard();
    // Anything but a commit drops the file.
    void close() override { discard(); }
    bool seek(qint64 pos) override;

    const QString& path() const { return m_path; }
    // Whether a write failed already (later writes are refused).
    bool failed() const { return m_failure.has_value(); }
    const WriteFailure& failure() const;

    // Writes data whole at path through a checked file. False with the failure when it could not.
    static bool writeWhole(const QString& path, const QByteArray& data, WriteFailure* failure = nullptr,
                           std::optional<unsigned> mode = std::nullopt);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int code);
    bool flushHeld();
    bool writeAll(const char* data, qint64 size);
    void removeTemporary();

    QString m_path;      // as given, for the caller
    QString m_place;     // where the file goes: the path, or the file a link at it leads to
    QString m_temporary; // the file being written
    std::optional<unsigned> m_mode;
    int m_fd = -1;
    QByteArray m_held; // written but not yet handed to the system
    std::optional<WriteFailure> m_failure;
};

} // namespace zamo
