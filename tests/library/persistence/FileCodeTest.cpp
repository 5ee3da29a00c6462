// Nothing a database file brings runs against the user's data: triggers, views and virtual tables,
// which this program never makes, are refused at every connection and told by kind; the program's
// own schema opens as it always did; and on a connection that must look at such a file, the file's
// triggers do not fire and its views are not read.
#include "DbConnection.h"
#include "DbSqliteApi.h"
#include "DbTestUtil.h"
#include "NetworkFixture.h"

#include "zamcore/DbFileCheck.h"
#include "zamcore/DbSchema.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zam;
using namespace zam::db;

namespace {

const QString kWipeOnSave =
    QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON Systems BEGIN DELETE FROM HistoricalEvents; END");
const QString kWipeOnValue =
    QStringLiteral("CREATE TRIGGER wipeToo AFTER INSERT ON SystemValues BEGIN DELETE FROM HistoricalEvents; END");
const QString kViewForNotes = QStringLiteral("CREATE VIEW Notes AS SELECT * FROM Controllers");

// The count of stored watering rows, as another program reads them.
int historyRows(const QString& path)
{
    const QString name = QStringLiteral("history-reader");
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM HistoricalEvents")) && q.next()) count = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

class FileCode : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        QFile::remove(m_path);
        Schema::createTemplate(m_path);
        cSystem built;
        zamfixture::buildNetwork(built, zamfixture::NetworkSize{1, 2, 3, 1, 1, 1, 1});
        ASSERT_TRUE(built.SaveDB(m_path));
        const QString insert = QStringLiteral(
            "INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, WaterFlow, "
            "EventDate) VALUES (1, 1, 1, 46400.25, 900, 60, 46400.0)");
        for (int i = 0; i < 3; ++i) zamtest::exec(m_path, insert);
        ASSERT_EQ(historyRows(m_path), 3);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

struct Planted {
    const char* name;
    QStringList statements;
    std::vector<SchemaKind> kinds;
};

const Planted kPlanted[] = {
    {"triggers", {kWipeOnSave, kWipeOnValue}, {SchemaKind::Trigger}},
    {"a view in a table's place", {QStringLiteral("DROP TABLE Notes"), kViewForNotes}, {SchemaKind::View}},
    {"a trigger and a view",
     {kWipeOnSave, QStringLiteral("CREATE VIEW Extra AS SELECT 1")},
     {SchemaKind::Trigger, SchemaKind::View}},
};

} // namespace

TEST_F(FileCode, theProgramsOwnSchema_holdsNothingForeign_andOpensWhole)
{
    EXPECT_TRUE(foreignSchemaKinds(m_path).empty());
    EXPECT_FALSE(wholeDatabaseProblem(m_path));
    const QString empty = m_dir.filePath(QStringLiteral("empty.mdb"));
    Schema::createEmpty(empty);
    EXPECT_TRUE(foreignSchemaKinds(empty).empty());
    EXPECT_NO_THROW(Connection(empty, QStringLiteral("test")));
}

// Each planted object is named by kind; every connection but the look refuses the file, so that
// neither the opening nor the save reads or writes it, and the stored watering stays.
TEST_F(FileCode, plantedObjects_areToldByKind_andTheFileIsNeitherReadNorSaved)
{
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.name);
        SetUp();
        cSystem network;
        ASSERT_TRUE(network.OpenDB(m_path));
        ASSERT_TRUE(zamtest::execAsAnotherProgram(m_path, p.statements));
        EXPECT_EQ(foreignSchemaKinds(m_path), p.kinds);
        const FileProblem problem = wholeDatabaseProblem(m_path);
        EXPECT_EQ(problem.kind, FileProblem::Kind::ForeignObjects);
        EXPECT_EQ(problem.kinds, p.kinds);
        EXPECT_EQ(problem.path, m_path);
        try {
            Connection cn(m_path, QStringLiteral("test"));
            ADD_FAILURE() << "the file was not refused";
        } catch (const ZamError& e) {
            EXPECT_EQ(e.number(), errDatabase);
        }
        // The save of a network read before the objects were planted changes nothing.
        network.setSystemName(QStringLiteral("Renamed"));
        network.setsaveDirty(true);
        bool saved = false;
        try {
            saved = network.SaveDB(m_path);
        } catch (const ZamError&) {
            saved = false;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(historyRows(m_path), 3);
        cSystem reread;
        bool opened = false;
        try {
            opened = reread.OpenDB(m_path) && !reread.LoadedInPart();
        } catch (const ZamError&) {
            opened = false;
        }
        EXPECT_FALSE(opened);
    }
}

// Where the file is looked at as it is, its code still does not run: a write its trigger answers
// deletes nothing, and its view is not read in a table's place.
TEST_F(FileCode, onALook_theFilesTriggersDoNotFire_andItsViewsAreNotRead)
{
    ASSERT_TRUE(zamtest::execAsAnotherProgram(m_path, {kWipeOnSave, QStringLiteral("CREATE VIEW Extra AS SELECT 1")}));
    {
        Connection look(m_path, QStringLiteral("test"), Connection::Mode::Inspect);
        if (!sqlite::dbConfig(look.database()))
            GTEST_SKIP() << "the SQLite library's connection settings cannot be reached here";
        look.exec(QStringLiteral("UPDATE Systems SET SystemName = 'Changed'"));
        QString error;
        EXPECT_FALSE(look.tryExec(QStringLiteral("SELECT * FROM Extra"), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(historyRows(m_path), 3);
}

// Why a file is not whole is told by its kind, with the values it names, never by its words.
TEST_F(FileCode, wholeDatabaseProblem_namesTheKindAndItsValues)
{
    const QString lacking = m_dir.filePath(QStringLiteral("lacking.mdb"));
    Schema::createEmpty(lacking);
    ASSERT_TRUE(zamtest::execAsAnotherProgram(lacking, {QStringLiteral("DROP TABLE Notes")}));
    const FileProblem lacks = wholeDatabaseProblem(lacking);
    EXPECT_EQ(lacks.kind, FileProblem::Kind::LacksTables);
    EXPECT_EQ(lacks.values, QStringList{QStringLiteral("Notes")});
    EXPECT_EQ(lacks.path, lacking);

    const QString notADatabase = m_dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Site notes, not a database\n");
    }
    const FileProblem notOpened = wholeDatabaseProblem(notADatabase);
    EXPECT_EQ(notOpened.kind, FileProblem::Kind::NotOpened);
    EXPECT_EQ(notOpened.errorNumber, errDatabase);
}
