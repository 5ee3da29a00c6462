#pragma once

// The tables the opening reads whole, before it hands their rows out per owner: each read from a
// connection and the texts of the thread reading it alone, so that any of them can be read on a
// helper thread while the opening's own thread builds the model (ReadAhead).
#include "OpenRows.h"
#include "OpenTexts.h"

#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"

#include <QString>
#include <future>
#include <optional>
#include <system_error>

namespace zam::opening {

// The flow-unit setting; missing or not a number reads as 0 (gallons), the setting's default.
qint16 flowUnitSetting();

// Each counts the rows it reads to the opening's progress, where it has one.
Table<cStation> readStations(db::Connection& cn, TextPool& texts, qint16 flowSetting, WorkProgress* progress);
// Read with their stored text; number and text are set once the program's slots are known.
Table<cStartTime> readStartTimes(db::Connection& cn, TextPool& texts, WorkProgress* progress);
Table<ProgramRow> readPrograms(db::Connection& cn, WorkProgress* progress);
Table<cRunTime> readRunTimes(db::Connection& cn, WorkProgress* progress);
Table<EventRow> readEvents(db::Connection& cn, WorkProgress* progress);

// The programs and their events, read together (both are small beside the tables below them).
struct ProgramTables {
    Table<ProgramRow> programs;
    Table<EventRow> events;
};

// Whether a table read on a helper thread can stand for the read of the opening's own connection:
// a table that could not be read at all is read again there (the helper's failure may be its own,
// such as another program holding the file when it began), so that the opening fails as it always
// did. Rows that could not be converted fail alike on any connection and are kept as read.
template <class Row, class Key>
bool readInFull(const Table<Row, Key>& t)
{
    return !t.tableError;
}
inline bool readInFull(const ProgramTables& t)
{
    return readInFull(t.programs) && readInFull(t.events);
}

// A table read ahead on a helper thread, on a connection of its own. The opening's own read
// transaction is taken (and has read) before any helper starts and is held until every helper is
// joined, so that no save can commit in between: with the rollback journal a writer commits only
// when no connection holds the shared lock. Each helper's connection therefore reads the state the
// opening's own does. A helper that cannot connect or read leaves its table to the opening's own
// connection, which then reads it as it always did.
template <class T>
class ReadAhead {
public:
    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Waits for the helper: a table is never left being read past the opening.
    ~ReadAhead()
    {
        if (m_result.valid()) m_result.wait();
    }

    // read(connection) reads the table on the helper's thread.
    template <class Read>
    void start(const QString& path, Read read)
    {
        try {
            m_result = std::async(std::launch::async, [path, read = std::move(read)]() -> std::optional<T> {
                try {
                    db::Connection cn(path, kSource);
                    cn.exec(QStringLiteral("PRAGMA cache_size = -128"));
                    db::ReadTransaction snapshot(cn);
                    std::optional<T> t(read(cn));
                    if (!readInFull(*t)) t.reset();
                    return t;
                } catch (const ZamError&) {
                    return std::nullopt;
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the table is read on the opening's own thread.
        }
    }

    // The table read ahead, or nothing (never started, or left to the opening's own connection).
    // Anything else the helper raised (memory ran out) is raised here, where the read would have
    // raised it.
    std::optional<T> take()
    {
        if (!m_result.valid()) return std::nullopt;
        return m_result.get();
    }

private:
    std::future<std::optional<T>> m_result;
};

} // namespace zam::opening
