#pragma once

#include "CommLog.h"

#include <QString>
#include <functional>
#include <memory>

namespace zam {
class Clock;
}

namespace zamo {

class MessageBoxes;

// The communication log as a file: "CommLog.txt" in the program's folder, readable by its owner
// only (mode 0600) and never written through a symbolic link. Each line is written by opening the
// file, appending and closing it, so the file is complete after every line. A write that fails is
// reported once (a plain box naming WriteCommLog) and the line is lost; the caller goes on.
class FileCommLog : public CommLog {
public:
    // Reports a failed write; empty: nothing is shown.
    using Reporter = std::function<void(const QString& message)>;

    FileCommLog(QString path, std::shared_ptr<zam::Clock> clock, Reporter report);
    // The log of the program folder.
    static QString defaultPath();

    // Replaces the file by its header line: the given text (text 994, "Zamo Communication Log: ")
    // followed by the date and time. False (with the path and the reason) when the file cannot be
    // written, among others when something else than a plain file is at its name.
    bool start(const QString& header, QString* error = nullptr);

    void WriteCommLog(const QString& text, bool noDate = false, bool leadingCR = false,
                      bool trailingCR = false) override;
    void appendLines(const QStringList& lines) override;

    const QString& path() const { return m_path; }

private:
    void append(const QString& lines);
    QString now() const;

    QString m_path;
    std::shared_ptr<zam::Clock> m_clock;
    Reporter m_report;
    bool m_reported = false;
};

// Appends one line (the text, a carriage return and the line end) to
// "<program folder>/<stem>_AutoSynchLog.txt". A failure shows "Error in sub WriteAutoSynchLog" in a
// plain box and the line is lost. The stem may not name another folder: one holding a path
// separator or ".." is refused as a failure.
void WriteAutoSynchLog(MessageBoxes& boxes, const QString& stem, const QString& text);

// The sink of the synchronization trace: writes nothing.
inline void WriteSynchLog(const QString&)
{}

} // namespace zamo
