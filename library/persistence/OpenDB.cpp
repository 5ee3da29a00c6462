// The one read of the database file into the model: cSystem::OpenDB, the file and its checks.
// What it reads is in the files beside it: the network's tables (OpenNetworkTables.cpp), the
// programs' (OpenProgramTables.cpp) and the tables read whole, on helper threads where the file is
// large (OpenTableReads.cpp).
#include "zamcore/cSystem.h"

#include "OpenLoader.h"

#include "DbConnection.h"
#include "DbSqliteApi.h"
#include "DbTables.h"
#include "ModelStore.h"
#include "SaveStamp.h"
#include "zamcore/BulkAllocator.h"
#include "zamcore/Controllers.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cSite.h"
#include "zamplatform/ZamError.h"

#include <QLoggingCategory>
#include <algorithm>
#include <future>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zam {

namespace {

using opening::kSource;

Q_LOGGING_CATEGORY(lcOpen, "zamo.persistence.open")

// How many helper threads read tables ahead for this opening: none on Qt's statement layer (its
// connections are kept to one thread), with one core, or for a file too small to gain from them.
unsigned openHelpers(db::Connection& cn, unsigned threads)
{
    constexpr unsigned kTablesReadAhead = 4;
    constexpr qint64 kLargeFrom = 20000; // run times
    if (threads == 1 || !db::sqlite::api(cn.database())) return 0;
    if (threads > 1) return std::min(threads - 1, kTablesReadAhead);
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores < 2) return 0;
    try {
        db::Statement q(cn, QStringLiteral("SELECT max(rowid) FROM RunTimes"));
        const QVariant last = q.scalar();
        if (last.isNull() || last.toLongLong() < kLargeFrom) return 0;
    } catch (const ZamError&) {
        return 0; // the table is left to the opening, which says what is wrong with it
    }
    return std::min(kTablesReadAhead, cores - 1); // one core stays with the calling thread
}

// The rows the opening reads, for its progress: every row of the tables it reads but the system's
// first alone (0, a meter without a total, where a table is missing: the opening says what).
qint64 rowsToRead(db::Connection& cn)
{
    try {
        QString sql = QStringLiteral("SELECT min((SELECT count(*) FROM Systems), 1)");
        for (const char* table : {"Locations", "Controllers", "Stations", "Programs", "RunTimes", "StartTimes",
                                  "Events", "Alarms", "NonWaterWindows", "OffDates", "Notes"})
            sql += QStringLiteral(" + (SELECT count(*) FROM %1)").arg(QLatin1String(table));
        db::Statement q(cn, sql);
        return db::readInt64(q.scalar(), "count");
    } catch (const ZamError&) {
        return 0;
    }
}

// The progress's total of an opening: the rows it reads (rowsToRead). Where the opening reads on
// helper threads, they are counted on a connection of their own beside the reading (the count goes
// through every page of those tables: on a large file it takes a tenth as long as the reading) and
// given as the total once known, the progress counting without one until then; otherwise counted
// first, on the opening's own connection. A count that fails leaves the meter without a total.
class RowTotal {
public:
    RowTotal(db::Connection& cn, const QString& fileName, WorkProgress* progress, bool beside) : m_progress(progress)
    {
        if (!progress) return;
        progress->setStage(0, 0);
        if (beside) {
            try {
                m_count = std::async(std::launch::async, [fileName, progress] {
                    try {
                        db::Connection counter(fileName, kSource);
                        counter.exec(QStringLiteral("PRAGMA cache_size = -128"));
                        const db::ReadTransaction snapshot(counter);
                        progress->setTotal(rowsToRead(counter));
                    } catch (const ZamError&) {
                        // The meter goes on without a total.
                    }
                });
                return;
            } catch (const std::system_error&) {
                // No thread to be had: counted here.
            }
        }
        progress->setTotal(rowsToRead(cn));
    }
    // Waits for the count: nothing the opening started outlives it.
    ~RowTotal() { waitForCount(); }
    RowTotal(const RowTotal&) = delete;
    RowTotal& operator=(const RowTotal&) = delete;

    // The opening has read every row: the count is waited for and the meter filled.
    void readAll()
    {
        waitForCount();
        if (m_progress) m_progress->setDone(m_progress->total());
    }

private:
    void waitForCount()
    {
        if (m_count.valid()) m_count.wait();
    }

    WorkProgress* m_progress;
    std::future<void> m_count;
};

// What the opening read through and let go (rows of the tables it only passed through, the texts
// of its pools, its helpers' connections) stays with the heap, resident, unless it is given back
// to the system; the program draws its windows on top of the model next.
void giveBackFreeHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// One step of an opening: a step that fails is reported as -40 with the cause's source and
// description and the opening goes on with the next one. The first cause is kept, with its own
// number, as the system's LoadProblem.
template <class Body>
void loadStep(cSystem& system, const char* name, Body&& body)
{
    try {
        body();
    } catch (const ZamError& e) {
        system.setLoadedInPart(true);
        const QString source = e.source().isEmpty() ? kSource : e.source();
        if (system.LoadProblem().number() == 0)
            system.setLoadProblem(ZamError(e.number(), source, e.description(), e.detail()));
        const ZamError marked(errTableLoad, source, e.description());
        qCWarning(lcOpen, "%s did not load in full: %s", name, marked.what());
    }
}

} // namespace

bool cSystem::OpenDB(const QString& fileName, WorkProgress* progress)
{
    // Cleared here and set by any step that does not run to its end: a model loaded only in part
    // must never be saved back over the file it came from.
    setLoadedInPart(false);
    clearLoadProblem();
    setOrphanRows({}, QString());

    const auto step = [this](const char* name, auto&& body) { loadStep(*this, name, body); };

    try {
        step("ResetCollections", [this] {
            setControllers(std::make_shared<zam::Controllers>());
            setSites(std::make_shared<zam::Sites>());
            setOffDates(std::make_shared<zam::OffDates>());
            setNotes(std::make_shared<zam::Notes>());
        });

        db::Connection cn(fileName, kSource);
        // Every table is read once from start to end: a small page cache reads as fast as the
        // large one the connections keep for saving, and spares its 30 MB at the opening's peak.
        cn.exec(QStringLiteral("PRAGMA cache_size = -256"));
        // One state of the file: a save by another connection cannot land between two tables.
        db::ReadTransaction snapshot(cn);
        // A file this version could not save back unchanged is not read at all.
        db::checkFileSchema(cn);
        // The file and its counts as read: a later save finds whether another program wrote it in
        // between.
        db::FileTie::take(*this, cn, fileName);
        const unsigned helpers = openHelpers(cn, openThreads());
        RowTotal rows(cn, fileName, progress, helpers > 0);
        // The model's many small blocks are carved from large ones while it is read.
        const bulk::Scope bulkMemory;
        opening::Loader load(*this, cn, progress);
        if (helpers > 0) load.ReadAheadOn(fileName, helpers);
        step("LoadSystemData", [&] { load.LoadSystemData(); });
        load.InitRunTimeNextID();
        step("LoadControllers", [&] { load.LoadControllers(); });
        step("LoadSites", [&] { load.LoadSites(); });
        step("LoadOffDates", [&] { load.LoadOffDates(); });
        step("LoadNotes", [&] { load.LoadNotes(); });
        load.InitNextIDs();
        step("orphans", [&] {
            std::vector<OrphanCount> orphans = load.orphans();
            setOrphanRows(orphans, orphans.empty() ? QString() : db::orphanCopyPath(fileName));
        });
        // Rows that could not be read are done with too.
        rows.readAll();
    } catch (const ZamError& e) {
        setLoadedInPart(true);
        setLoadProblem(e);
        throw;
    } catch (...) {
        setLoadedInPart(true);
        throw;
    }
    giveBackFreeHeap();
    return true;
}

} // namespace zam
