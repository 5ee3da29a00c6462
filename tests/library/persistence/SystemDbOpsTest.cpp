// The system values and single statements on the database file.
#include "zamcore/SystemDbOps.h"
#include "DbConnection.h"
#include "DbValues.h"
#include "zamcore/DbSchema.h"
#include "zamplatform/ZamError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zam;

namespace {

// Exercises the reading and writing of system values, single SQL statements and the date stamps
// against a real database file. Every test gets a new file with the schema in place, and the
// object under test must be given its path through Initialize before use. Rows are prepared and
// checked over separate connections, so a mistake in the class cannot hide itself by being made
// both ways. Calls made before Initialize, and calls that fail, are covered too: some answer
// false, others throw an error naming the member.
class SystemDbOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        db::Schema::createEmpty(m_path);
    }

    // Rows of a key as they stand in the file, read past the class under test.
    QStringList valuesOf(const QString& key) const
    {
        db::Connection c(m_path, QStringLiteral("test"));
        // Ordering by rowid lists duplicates in the order they are stored, and a result of one
        // entry proves that no second row was left.
        db::Statement q(c, QStringLiteral("SELECT ItemValue FROM SystemValues WHERE ItemKey = ? ORDER BY rowid"));
        q.bind(0, key).exec();
        // A stored NULL is listed as "<null>" because a null QString equals an empty one, and the
        // two could not be told apart otherwise.
        QStringList out;
        while (q.next()) out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        return out;
    }
    // A plain insert with no look at existing rows, which lets a test set up duplicate keys and
    // NULL values.
    void insertRaw(const QString& key, const QVariant& value)
    {
        db::Connection c(m_path, QStringLiteral("test"));
        db::Statement q(c, QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES (?, ?)"));
        q.bind(0, key).bind(1, value).exec();
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(SystemDbOpsTest, GetSystemValue_AnswersTheDefaultForMissingAndNullValues)
{
    SystemDbOps ops;
    ops.Initialize(m_path);
    EXPECT_EQ(ops.GetSystemValue(QStringLiteral("DBVERSION"), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(ops.GetSystemValue(QStringLiteral("DBVERSION")), QString());
    // Checked separately because the comparison above also holds for a null string.
    EXPECT_FALSE(ops.GetSystemValue(QStringLiteral("DBVERSION")).isNull());

    // A typed but null QVariant is bound as SQL NULL, so the row exists while its value does not.
    // The default is expected just as for a missing row.
    insertRaw(QStringLiteral("NULLKEY"), QVariant(QMetaType::fromType<QString>()));
    insertRaw(QStringLiteral("DBVERSION"), QStringLiteral("1.1"));
    EXPECT_EQ(ops.GetSystemValue(QStringLiteral("NULLKEY"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ops.GetSystemValue(QStringLiteral("DBVERSION"), QStringLiteral("0")), QStringLiteral("1.1"));
    // Keys compare without regard to letter case; an apostrophe in a key is only a character.
    EXPECT_EQ(ops.GetSystemValue(QStringLiteral("dbVersion"), QStringLiteral("0")), QStringLiteral("1.1"));
    // The key is not in the table, so getting the default back shows that the apostrophe did not
    // break the statement.
    EXPECT_EQ(ops.GetSystemValue(QStringLiteral("it's"), QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(SystemDbOpsTest, SetSystemValue_AddsThenChangesOneRow)
{
    SystemDbOps ops;
    ops.Initialize(m_path);
    ops.SetSystemValue(QStringLiteral("APPVERSION"), QStringLiteral("1.0.0"));
    EXPECT_EQ(valuesOf(QStringLiteral("APPVERSION")), QStringList{QStringLiteral("1.0.0")});
    ops.SetSystemValue(QStringLiteral("APPVERSION"), QStringLiteral("1.2.3"));
    EXPECT_EQ(valuesOf(QStringLiteral("APPVERSION")), QStringList{QStringLiteral("1.2.3")});

    // A second object reads the value from the file, so the answer cannot come from anything the
    // first one holds.
    SystemDbOps fresh;
    fresh.Initialize(m_path);
    EXPECT_EQ(fresh.GetSystemValue(QStringLiteral("APPVERSION")), QStringLiteral("1.2.3"));

    // A null string must be stored as empty text; had it become NULL, the list below would hold
    // "<null>".
    ops.SetSystemValue(QStringLiteral("O'Key"), QString());
    EXPECT_EQ(valuesOf(QStringLiteral("O'Key")), QStringList{QString()});
}

TEST_F(SystemDbOpsTest, SetSystemValue_OnAKeyStoredTwice_LeavesOneRowWithTheNewValue)
{
    insertRaw(QStringLiteral("DBVERSION"), QStringLiteral("1.0"));
    // Differs from the row above only in letter case, so both count as the same key and one set
    // must leave a single row.
    insertRaw(QStringLiteral("dbversion"), QStringLiteral("0.9"));
    // An unrelated key, there to show that clearing duplicates touches no other row.
    insertRaw(QStringLiteral("WaterCost"), QStringLiteral("3"));
    SystemDbOps ops;
    ops.Initialize(m_path);
    ops.SetSystemValue(QStringLiteral("DBVERSION"), QStringLiteral("1.1"));
    EXPECT_EQ(valuesOf(QStringLiteral("DBVERSION")), QStringList{QStringLiteral("1.1")});
    EXPECT_EQ(valuesOf(QStringLiteral("WaterCost")), QStringList{QStringLiteral("3")});
    SystemDbOps fresh;
    fresh.Initialize(m_path);
    EXPECT_EQ(fresh.GetSystemValue(QStringLiteral("DBVERSION"), QStringLiteral("0")), QStringLiteral("1.1"));
}

TEST_F(SystemDbOpsTest, SQLAction_AnswersWhetherTheStatementRan)
{
    SystemDbOps ops;
    // Without a file this answers false, whereas GetSystemValue throws in the same state.
    EXPECT_FALSE(ops.SQLAction(QStringLiteral("DELETE FROM SystemValues"))); // not initialized
    ops.Initialize(m_path);
    EXPECT_FALSE(ops.SQLAction(QStringLiteral("DROP TABLE WaterWindows")));
    EXPECT_FALSE(ops.SQLAction(QStringLiteral("CREATE TABLE HistoricalEvents (HistID IDENTITY, LocalID INTEGER, "
                                              "StationID INTEGER, ProgramLocalID INTEGER, StartTime DATETIME, "
                                              "Duration INTEGER, WaterFlow INTEGER, EventDate DATETIME, "
                                              "CONSTRAINT PkKey PRIMARY KEY (HistID))")));
    EXPECT_FALSE(ops.SQLAction(QStringLiteral("update NoSuchTable set a = 1")));
    // True means that the statement ran; it says nothing about how many rows were changed.
    EXPECT_TRUE(ops.SQLAction(QStringLiteral("update Systems set SystemName = 'x'")));
    // The name is given in lower case on purpose: column names match whatever their case.
    EXPECT_TRUE(ops.HasColumn(QStringLiteral("Alarms"), QStringLiteral("locationid")));
    EXPECT_FALSE(ops.HasColumn(QStringLiteral("Alarms"), QStringLiteral("Colour")));
}

TEST_F(SystemDbOpsTest, Stamps_BindTheirValues)
{
    {
        // The inner block closes this connection before the object under test works on the file.
        db::Connection c(m_path, QStringLiteral("test"));
        c.exec(QStringLiteral("INSERT INTO Systems (SystemID, SystemName) VALUES (1, 'S')"));
        c.exec(QStringLiteral(
            "INSERT INTO Controllers (ControllerID, LocationID, UpdateDate, UpdateTime) VALUES (7, 3, 1, 1)"));
        // Shares location 3 with controller 7, so a stamp that matched on the location alone would
        // change this row as well.
        c.exec(QStringLiteral(
            "INSERT INTO Controllers (ControllerID, LocationID, UpdateDate, UpdateTime) VALUES (8, 3, 1, 1)"));
    }
    SystemDbOps ops;
    EXPECT_FALSE(ops.SetLastSyncDate(DateTime::fromParts(2024, 5, 6)));
    ops.Initialize(m_path);
    const DateTime day = DateTime::fromParts(2024, 5, 6);
    const DateTime time = DateTime::fromTimeOfDay(13, 14, 15);
    EXPECT_TRUE(ops.SetControllerUpdateDate(7, 3, day));
    EXPECT_TRUE(ops.SetControllerUpdateTime(7, 3, time));
    EXPECT_TRUE(ops.SetLastSyncDate(day));
    EXPECT_TRUE(ops.SetLastSyncTime(time));

    db::Connection c(m_path, QStringLiteral("test"));
    db::Statement q(c, QStringLiteral("SELECT UpdateDate, UpdateTime FROM Controllers ORDER BY ControllerID"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(db::readDate(q.value(0), "d"), day);
    EXPECT_EQ(db::readDate(q.value(1), "t"), time);
    ASSERT_TRUE(q.next());
    // The stored 1 stands for an empty date and reads back as empty text, which shows that the row
    // still has its inserted value.
    EXPECT_EQ(db::readDateText(q.value(0), "d", true), QString()); // another controller: untouched
    db::Statement s(c, QStringLiteral("SELECT LastSyncDate, LastSyncTime FROM Systems"));
    s.exec();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(db::readDate(s.value(0), "d"), day);
    EXPECT_EQ(db::readDate(s.value(1), "t"), time);
}

TEST_F(SystemDbOpsTest, Failures_CarryTheirMembersSource)
{
    SystemDbOps notYet;
    // Caught by hand because the number and source are checked, which EXPECT_THROW alone cannot
    // do.
    try {
        notYet.GetSystemValue(QStringLiteral("A"));
        FAIL();
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errObjectNotSet);
        EXPECT_EQ(e.source(), QStringLiteral("SystemDbOps.GetSystemValue"));
    }
    EXPECT_THROW(notYet.SetSystemValue(QStringLiteral("A"), QStringLiteral("b")), ZamError);

    SystemDbOps ops;
    try {
        // The missing file is reported here already, not at the first value read.
        ops.Initialize(m_dir.filePath(QStringLiteral("missing.mdb")));
        FAIL();
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errDatabase);
        EXPECT_EQ(e.source(), QStringLiteral("SystemDbOps.Initialize"));
    }

    // A file without table SystemValues fails at Initialize.
    const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
    {
        // Creates a valid database that lacks the expected table, so the failure below is not
        // about opening the file.
        db::Connection c(other, QStringLiteral("test"), db::Connection::Mode::CreateNew);
        c.exec(QStringLiteral("CREATE TABLE Something (A INTEGER)"));
    }
    EXPECT_THROW(ops.Initialize(other), ZamError);
}

} // namespace
