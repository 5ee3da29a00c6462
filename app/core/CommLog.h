#pragma once

#include <QString>
#include <QStringList>

namespace zamo {

// The communication log: the running record of every connection, modem command, transmission
// step and alarm upload. Writing it never changes what the caller does: a failure is reported by
// the writer (once) and the caller goes on.
class CommLog {
public:
    virtual ~CommLog() = default;
    // One line: an optional carriage return, the text, " - " and the date and time unless noDate,
    // an optional carriage return, the line end.
    virtual void WriteCommLog(const QString& text, bool noDate = false, bool leadingCR = false,
                              bool trailingCR = false) = 0;
    // Lines appended as they stand (the frame dumps of the link), each ended by the line end.
    virtual void appendLines(const QStringList& lines) = 0;
};

// A log kept in memory, for tests.
class MemoryCommLog : public CommLog {
public:
    void WriteCommLog(const QString& text, bool noDate = false, bool leadingCR = false,
                      bool trailingCR = false) override
    {
        Q_UNUSED(leadingCR);
        Q_UNUSED(trailingCR);
        m_lines << (noDate ? text : text + QStringLiteral(" - <now>"));
    }
    void appendLines(const QStringList& lines) override { m_lines << lines; }
    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

} // namespace zamo
