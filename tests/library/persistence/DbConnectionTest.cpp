// The connection, transaction and statement layer, the value conversions and the schema with its
// template.
#include "DbConnection.h"
#include "DbSqliteApi.h"
#include "DbTables.h"
#include "DbTestUtil.h"
#include "DbValues.h"
#include "zamcore/DbSchema.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zam;
using namespace zam::db;

namespace {

// Each test runs on a fresh fixture object and so has a temporary folder of its own, removed with
// its content when the fixture ends. Connections are locals of the test bodies, so they are closed
// before the folder goes.
class DbConnectionTest : public ::testing::Test {
protected:
    // Only builds a path inside the temporary folder and creates nothing, so a test may use it for
    // a file that must not exist.
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Makes a database with the schema. The file name is fixed, so a test calls this once and
    // keeps the path; a second database in the same test needs another name, as work.mdb has
    // further down.
    QString emptyDb()
    {
        const QString p = file(QStringLiteral("empty.mdb"));
        Schema::createEmpty(p);
        return p;
    }
    QTemporaryDir m_dir;
};

// Counts through a connection of its own, so it sees only what others have committed to the file,
// never a change still pending in a transaction. The table name is joined into the SQL because a
// name cannot be bound as a value; pass fixed names only.
qint64 countRows(const QString& path, const QString& table)
{
    Connection c(path, QStringLiteral("test"));
    Statement q(c, QStringLiteral("SELECT count(*) FROM ") + table);
    return readInt64(q.scalar(), "count");
}

// Every connection the library opens, to an existing file or a new one, keeps the rollback journal
// (the file alone holds every committed state) and syncs each commit to the disk (a save that
// reported success survives a power cut). Weakening either must fail a test.
TEST_F(DbConnectionTest, EveryConnection_KeepsTheDurabilitySettings)
{
    const QString existing = emptyDb();
    const QString created = file(QStringLiteral("new.mdb"));
    struct Case {
        QString path;
        Connection::Mode mode;
    };
    // The second case needs a path where nothing lies yet: new.mdb is named above but not made,
    // and the connection itself creates it.
    for (const Case& c : {Case{existing, Connection::Mode::Existing}, Case{created, Connection::Mode::CreateNew}}) {
        Connection cn(c.path, QStringLiteral("test"), c.mode);
        Statement journal(cn, QStringLiteral("PRAGMA journal_mode"));
        EXPECT_EQ(journal.scalar().toString().toLower(), QStringLiteral("delete")) << c.path.toStdString();
        // SQLite does not keep this setting in the file: it belongs to the connection, so it has
        // to be read on each one and a right value on one proves nothing about the next.
        Statement sync(cn, QStringLiteral("PRAGMA synchronous"));
        EXPECT_EQ(sync.scalar().toInt(), 2) << "synchronous FULL: " << c.path.toStdString();
        // Inside a write transaction too, where a save does its work.
        Transaction tx(cn);
        // The statement is a temporary that ends with this line, so it is gone before the
        // rollback.
        EXPECT_EQ(Statement(cn, QStringLiteral("PRAGMA synchronous")).scalar().toInt(), 2);
        tx.rollback();
    }
}

// Under a read transaction every read sees one state of the file: no writer commits in between.
TEST_F(DbConnectionTest, ReadTransaction_KeepsWritersOutUntilItEnds)
{
    const QString p = emptyDb();
    Connection writer(p, QStringLiteral("writer"));
    // Without a wait the refused insert fails at once. Reader and writer run on the same thread
    // here, so waiting could not help: the reader cannot end its transaction while the writer
    // waits for it.
    writer.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    const QString insert =
        QStringLiteral("INSERT INTO Notes (NoteID, Date, Message, Recurrence) VALUES (%1, 0, 'n', 0)");
    {
        Connection reader(p, QStringLiteral("reader"));
        // Declared after its connection, so at the end of the block it ends first and lets go of
        // the file while the connection is still open.
        ReadTransaction snapshot(reader);
        EXPECT_EQ(readInt64(Statement(reader, QStringLiteral("SELECT count(*) FROM Notes")).scalar(), "n"), 0);
        QString error;
        // The insert runs outside a transaction and so would have to commit by itself, which the
        // reader's hold on the file prevents. The count is read again below to show that the
        // reader still sees the state it started with.
        EXPECT_FALSE(writer.tryExec(insert.arg(1), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("locked"))) << error.toStdString();
        EXPECT_EQ(readInt64(Statement(reader, QStringLiteral("SELECT count(*) FROM Notes")).scalar(), "n"), 0);
    }
    // The same connection succeeds once the reader is gone. It uses ID 2, so the final count of 1
    // also shows that the refused row with ID 1 was not written later; had it been, the count
    // would be 2.
    EXPECT_TRUE(writer.tryExec(insert.arg(2)));
    EXPECT_EQ(countRows(p, QStringLiteral("Notes")), 1);
}

TEST_F(DbConnectionTest, MissingFile_RaisesAndCreatesNothing)
{
    const QString p = file(QStringLiteral("missing.mdb"));
    try {
        Connection c(p, QStringLiteral("cSystem.OpenDB"));
        FAIL() << "opened a missing file";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errDatabase);
        EXPECT_EQ(e.source(), QStringLiteral("cSystem.OpenDB"));
        EXPECT_TRUE(e.description().contains(p));
    }
    // SQLite by default creates a file that is missing when it opens it, so raising the error is
    // not enough: an empty file left at the path would look like a database at the next attempt.
    EXPECT_FALSE(QFileInfo::exists(p));
}

TEST_F(DbConnectionTest, FileThatIsNoDatabase_IsRefusedAndLeftAsItWas)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    // The two contents test different things. The text is 47 bytes taken 200 times, 9400 in all,
    // well past the 100 bytes of an SQLite header, so it fails by content and not by being short.
    // The file of no bytes is one that SQLite itself would take for a new, empty database, so its
    // refusal has to come from the connection layer.
    const Case cases[] = {
        {"text.mdb", QByteArray("This is not a database at all, only some text.\n").repeated(200)},
        {"zero.mdb", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString p = file(QString::fromLatin1(c.name));
        {
            // The inner block closes the file, which writes out its buffer, before the connection
            // looks at it.
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        EXPECT_THROW(Connection(p, QStringLiteral("x")), ZamError) << c.name;
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content) << c.name;
    }
}

TEST_F(DbConnectionTest, Folder_IsRefused)
{
    // The folder exists, so a check that merely asks whether something is at the path would let it
    // through.
    EXPECT_THROW(Connection(m_dir.path(), QStringLiteral("x")), ZamError);
}

// Each refusal of a file carries, besides its English words, the file's path and what failed with
// it, and a statement that fails on an open file carries the file too: a program words the error
// from these, never from the description.
TEST_F(DbConnectionTest, EachRefusal_CarriesTheFileAndWhatFailed)
{
    using Failure = ZamErrorDetail::Failure;
    // The file closes as the function returns, so the content is on disk before the path is used.
    // The check is EXPECT because the ASSERT forms return without a value, which a function that
    // returns the path cannot do.
    const auto write = [&](const char* name, const QByteArray& content) {
        const QString p = file(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    };
    const QString withView = file(QStringLiteral("view.mdb"));
    {
        // The file with the view is made through plain Qt. Both the database handle and the query
        // live in this block, because Qt wants no handle or query left on a connection when
        // removeDatabase is called below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(withView);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (a)")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW v AS SELECT a FROM t")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    struct Case {
        const char* what;
        QString path;
        Connection::Mode mode;
        Failure failure;
    };
    // All the files are made while this array is filled, before the first case runs. The mode
    // decides what counts as wrong: a file of no bytes is refused as an existing database, while
    // one byte is already too much where an empty file is wanted.
    const Case cases[] = {
        {"nothing there", file(QStringLiteral("missing.mdb")), Connection::Mode::Existing, Failure::Missing},
        {"a folder", m_dir.path(), Connection::Mode::Existing, Failure::NotAFile},
        {"an empty file", write("zero.mdb", {}), Connection::Mode::Existing, Failure::NotADatabase},
        {"a text file", write("text.mdb", QByteArray("Only 'some' text.\n").repeated(300)), Connection::Mode::Existing,
         Failure::NotADatabase},
        {"a view in it", withView, Connection::Mode::Existing, Failure::ForeignObjects},
        {"a new file where one is", emptyDb(), Connection::Mode::CreateNew, Failure::AlreadyExists},
        {"an empty file wanted", write("full.mdb", "x"), Connection::Mode::EmptyFile, Failure::NotEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Connection cn(c.path, QStringLiteral("cSystem.OpenDB"), c.mode);
            // ADD_FAILURE lets the loop go on, so one file wrongly opened does not hide the cases
            // after it.
            ADD_FAILURE() << "opened";
        } catch (const ZamError& e) {
            EXPECT_EQ(e.number(), errDatabase);
            // The whole detail is compared, so both the path as it was passed in and the kind of
            // failure must agree.
            EXPECT_EQ(e.detail(), ZamErrorDetail::databaseFile(c.path, c.failure));
        }
    }
    // A statement that fails, on either path, names the open file; a quoted value in it is no file.
    const QString p = file(QStringLiteral("work.mdb"));
    Schema::createEmpty(p);
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native" : "Qt");
        // Declared before the connection, so the choice of path is in force when the connection
        // opens and outlasts every statement made on it.
        const zamtest::StatementPath path(native);
        Connection cn(p, QStringLiteral("cSystem.SaveDB"));
        try {
            // Notes has no column named Nothing, so the statement cannot be prepared. The try
            // block holds both the making and the running, so the error may come from either.
            Statement q(cn, QStringLiteral("SELECT Message FROM Notes WHERE Message = 'North field' AND Nothing = 1"));
            q.exec();
            ADD_FAILURE() << "ran";
        } catch (const ZamError& e) {
            EXPECT_EQ(e.detail(), ZamErrorDetail::databaseWork(p));
        }
        // The file may grow no further: the disk is full as far as the database is concerned.
        cn.exec(QStringLiteral("PRAGMA max_page_count = 1"));
        try {
            Statement ins(cn, QStringLiteral("INSERT INTO Notes (NoteID, Message) VALUES (?, ?)"));
            // SQLite does not cut the limit below the size the file already has, so small inserts
            // may still fit into the pages there are. 200 rows of 500 letters are 100,000 bytes,
            // more than one page can hold, so at some row a new page is needed and the insert
            // fails before the loop ends.
            for (int id = 1; id <= 200; ++id) ins.bind(0, id).bind(1, QString(500, QLatin1Char('w'))).exec();
            ADD_FAILURE() << "the file grew past its last page";
        } catch (const ZamError& e) {
            // Qt's layer does not pass the database library's result code of a failed step on; the
            // library's own entry points, which the program runs on wherever it can, do.
            EXPECT_EQ(e.detail(), ZamErrorDetail::databaseWork(p, native ? Failure::DiskFull : Failure::Unspecified));
        }
    }
}

TEST_F(DbConnectionTest, EveryConnectionIsRemovedWhenItEnds)
{
    const QString p = emptyDb();
    // The list of names is shared by the whole process, so the test compares with the count it
    // starts from and does not assume zero.
    const int before = QSqlDatabase::connectionNames().size();
    {
        Connection a(p, QStringLiteral("a"));
        Connection b(p, QStringLiteral("b"));
        // Qt keeps connections by name, and adding a name a second time replaces the first
        // connection. Two connections to one file therefore need different names.
        EXPECT_NE(a.database().connectionName(), b.database().connectionName());
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before + 2);
    }
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
    try {
        // When a constructor throws, the destructor of that object does not run, so the
        // constructor has to take its name off Qt's list itself on this path.
        Connection c(file(QStringLiteral("nope.mdb")), QStringLiteral("x"));
    } catch (const ZamError&) {}
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}

TEST_F(DbConnectionTest, TransactionNotCommitted_IsRolledBack)
{
    const QString p = emptyDb();
    {
        Connection c(p, QStringLiteral("t"));
        // Locals end in reverse order: first the statement, then the transaction, which rolls
        // back, then the connection. Declaring the transaction before the connection could not
        // work, as it needs an open one to the end.
        Transaction tx(c);
        Statement ins(c, QStringLiteral("INSERT INTO Notes (NoteID, Date, Message, Recurrence) VALUES (?, ?, ?, ?)"));
        ins.bind(0, 1).bind(1, 3.0).bind(2, QStringLiteral("a")).bind(3, 0).exec();
        EXPECT_TRUE(tx.active());
    }
    EXPECT_EQ(countRows(p, QStringLiteral("Notes")), 0);

    {
        Connection c(p, QStringLiteral("t"));
        Transaction tx(c);
        Statement ins(c, QStringLiteral("INSERT INTO Notes (NoteID, Date, Message, Recurrence) VALUES (?, ?, ?, ?)"));
        // The same NoteID 1 is accepted again only because the first block left no row behind; the
        // ID is unique in Notes.
        ins.bind(0, 1).bind(1, 3.0).bind(2, QStringLiteral("a")).bind(3, 0).exec();
        // Moved into a helper and back: still one transaction, committed once.
        Transaction moved(std::move(tx));
        // A transaction moved from holds nothing: its end rolls nothing back.
        EXPECT_FALSE(tx.active()); // NOLINT(bugprone-use-after-move)
        moved.commit();
        // After the commit the transaction is no longer active, so its destructor has nothing to
        // roll back and the row stays.
        EXPECT_FALSE(moved.active());
    }
    EXPECT_EQ(countRows(p, QStringLiteral("Notes")), 1);
}

TEST_F(DbConnectionTest, FailingStatement_RaisesWithTheDatabaseText)
{
    const QString p = emptyDb();
    Connection c(p, QStringLiteral("cSystem.SaveDB"));
    try {
        // The unknown column is found when the statement is prepared, so the constructor raises
        // and no exec is needed.
        Statement q(c, QStringLiteral("SELECT NoSuchColumn FROM Notes"));
        FAIL();
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errDatabase);
        EXPECT_EQ(e.source(), QStringLiteral("cSystem.SaveDB"));
        EXPECT_TRUE(e.description().contains(QStringLiteral("NoSuchColumn")));
    }
    Statement ins(c, QStringLiteral("INSERT INTO Notes (NoteID) VALUES (?)"));
    ins.bind(0, 5).exec();
    // The statement is used a second time without being made anew. The bind stands outside the
    // check below, so only the exec can satisfy it.
    ins.bind(0, 5);
    EXPECT_THROW(ins.exec(), ZamError); // the same ID twice
}

TEST_F(DbConnectionTest, BoundTextIsStoredAsItStands)
{
    const QString p = emptyDb();
    // Joined into the SQL, the first quote would end the literal and the rest would be read as
    // SQL; bound, it is only text.
    const QString nasty = QStringLiteral("O'Brien\"; DROP TABLE Notes; --");
    {
        Connection c(p, QStringLiteral("t"));
        Statement ins(c, QStringLiteral("INSERT INTO Notes (NoteID, Date, Message, Recurrence) VALUES (?, ?, ?, ?)"));
        ins.bind(0, 1).bind(1, date(DateTime::fromParts(2024, 2, 29))).bind(2, text(nasty)).bind(3, 0).exec();
        // The second row passes a null QString through text(), which must turn it into empty text.
        // Bound without that helper, a null QString is stored as Null, as the test of both
        // statement paths shows.
        ins.bind(0, 2).bind(1, date(DateTime::zero())).bind(2, text(QString())).bind(3, 0).exec();
    }
    Connection c(p, QStringLiteral("t"));
    Statement q(c, QStringLiteral("SELECT Message, Date, typeof(Message) FROM Notes ORDER BY NoteID"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(readText(q.value(0)), nasty);
    EXPECT_EQ(readDate(q.value(1), "Notes.Date"), DateTime::fromParts(2024, 2, 29));
    ASSERT_TRUE(q.next());
    // An empty result alone would not tell the two apart, since readText gives the same for Null
    // and for empty text. That is why typeof is read as well.
    EXPECT_EQ(readText(q.value(0)), QString());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("text")); // empty text, not Null
}

// Values bound and read back are the same on the database library's entry points and on Qt's
// layer alone.
TEST_F(DbConnectionTest, BothStatementPaths_BindAndReadAlike)
{
    const QString p = emptyDb();
    auto roundTrip = [&](bool native) {
        const zamtest::StatementPath path(native);
        Connection c(p, QStringLiteral("t"));
        // Both runs share one file, and the second would otherwise fail on NoteID 1.
        c.exec(QStringLiteral("DELETE FROM Notes"));
        Statement ins(c, QStringLiteral("INSERT INTO Notes (NoteID, Date, Message, Recurrence) VALUES (?, ?, ?, ?)"));
        ins.bind(0, 1)
            .bind(1, 45000.25)
            .bind(2, QStringLiteral("Grüße, O'Neill"))
            .bind(3, static_cast<qint16>(-3))
            .exec();
        // The null cases: a null QString and bindNull both store Null, so this row reads back as
        // "2|2.50||0|null|null|1", with 0 for the missing number. 2.5 is exact as a float, so
        // widening it to a double changes nothing.
        ins.bind(0, 2LL).bind(1, QVariant(2.5f)).bind(2, QString()).bindNull(3).exec();
        // An invalid QVariant is stored as Null and reads back as 0.00, an empty QString that is
        // not null stays text, and true becomes the integer 1.
        ins.bind(0, QVariant(3)).bind(1, QVariant()).bind(2, QStringLiteral("")).bind(3, QVariant(true)).exec();
        Statement q(c, QStringLiteral("SELECT NoteID, Date, Message, Recurrence, typeof(Message), typeof(Recurrence) "
                                      "FROM Notes ORDER BY NoteID"));
        q.exec();
        QStringList out;
        while (q.next()) {
            // The calls fill the lowest open place each time, so a bound text holding something
            // like %4 would upset the line; the texts above hold none.
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(readInt32(q, 0, "id"))
                       .arg(readDouble(q, 1, "d"), 0, 'f', 2)
                       .arg(readText(q, 2))
                       .arg(readInt32(q, 3, "r"))
                       .arg(q.value(4).toString(), q.value(5).toString())
                       .arg(isNull(q, 2));
        }
        return out;
    };
    // The first path is compared with values written out here and the second with the first, so a
    // mistake made alike on both paths still fails.
    const QStringList native = roundTrip(true);
    EXPECT_EQ(native,
              (QStringList{QStringLiteral("1|45000.25|Grüße, O'Neill|-3|text|integer|0"),
                           QStringLiteral("2|2.50||0|null|null|1"), QStringLiteral("3|0.00||1|text|integer|0")}));
    EXPECT_EQ(roundTrip(false), native);
}

// Texts of every kind (plain and not, short and long, around the length up to which plain texts
// take a shorter way to the library) are stored as the same UTF-8 bytes on both statement paths,
// as text, and read back as bound.
TEST_F(DbConnectionTest, TextsOfEveryKind_AreStoredAsTheirUtf8OnBothPaths)
{
    const QString p = emptyDb();
    // The lengths step over 256 one by one. The 255 letters followed by an accented one are 256
    // characters but 257 bytes in UTF-8, so counting characters and counting bytes give different
    // answers. The text with \0 must not be cut at that character, and 0x7F is the last code that
    // takes one byte in UTF-8.
    const QStringList texts{QString(""),
                            QStringLiteral("a"),
                            QStringLiteral("Zone 12"),
                            QString(255, QLatin1Char('x')),
                            QString(256, QLatin1Char('y')),
                            QString(257, QLatin1Char('z')),
                            QString(255, QLatin1Char('w')) + QStringLiteral("é"),
                            QStringLiteral("é") + QString(10, QLatin1Char('v')),
                            QStringLiteral("Parc O'Neill – Zürich"),
                            QStringLiteral("日本の庭 🌱"),
                            QStringLiteral("tab\there\nand a \0 escape"),
                            QString(QChar(0x7F)) + QStringLiteral("~")};
    auto store = [&](bool native) {
        const zamtest::StatementPath path(native);
        Connection c(p, QStringLiteral("t"));
        c.exec(QStringLiteral("DELETE FROM Notes"));
        Statement ins(c, QStringLiteral("INSERT INTO Notes (NoteID, Message) VALUES (?, ?)"));
        for (int i = 0; i < texts.size(); ++i) ins.bind(0, i).bind(1, texts[i]).exec();
        Statement q(c, QStringLiteral("SELECT Message, typeof(Message), hex(Message) FROM Notes ORDER BY NoteID"));
        q.exec();
        QStringList out;
        // The index was stored as NoteID and the rows come in that order, so row i belongs to
        // texts[i]. A missing row would only end the loop early, which the size check after it
        // catches.
        for (int i = 0; q.next(); ++i) {
            EXPECT_EQ(readText(q, 0), texts[i]) << native << " " << i;
            EXPECT_EQ(q.value(1).toString(), QStringLiteral("text")) << native << " " << i;
            // hex shows the stored bytes themselves, including those after a zero character, so a
            // wrong encoding cannot be hidden by a reading that undoes it.
            EXPECT_EQ(q.value(2).toString(), QString::fromLatin1(texts[i].toUtf8().toHex().toUpper()))
                << native << " " << i;
            out << q.value(2).toString();
        }
        EXPECT_EQ(out.size(), texts.size());
        return out;
    };
    EXPECT_EQ(store(true), store(false));
}

// The library's entry points are used only when the library that serves the driver's connection
// reports the same version and source; otherwise statements stay on Qt's layer.
TEST_F(DbConnectionTest, NativeEntryPoints_OnlyWhenTheDriversLibraryMatches)
{
    const QString p = emptyDb();
    const zamtest::StatementPath nativeWherePossible(true);
    Connection c(p, QStringLiteral("t"));
    QSqlQuery q(c.database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT sqlite_version(), sqlite_source_id()")) && q.next());
    int number = 0;
    // Builds the single number SQLite uses for a version, three digits for each later part:
    // "1.2.3" goes 1, 1002, 1002003. A fourth part, where there is one, is left out.
    for (const QString& part : q.value(0).toString().split(QLatin1Char('.')).mid(0, 3))
        number = number * 1000 + part.toInt();
    const QByteArray source = q.value(1).toString().toLatin1();
    q.finish();

    EXPECT_TRUE(sqlite::matchesDriver(c.database(), number, source));
    // Each of these calls changes one thing only, so version and source must both be compared: the
    // same version with another source is refused too. The last one passes a database handle that
    // stands for no connection.
    EXPECT_FALSE(sqlite::matchesDriver(c.database(), number + 1, source));
    EXPECT_FALSE(sqlite::matchesDriver(c.database(), number, source + "-other-build"));
    EXPECT_FALSE(sqlite::matchesDriver(QSqlDatabase(), number, source));

    // Where the entry points are reached, statements run on them; where not, on Qt's layer.
    const bool reached = sqlite::api(c.database()) != nullptr;
    EXPECT_EQ(Statement(c, QStringLiteral("SELECT 1")).isNative(), reached);
    {
        const zamtest::StatementPath qtOnly(false);
        // Refusing must win over availability: with the path set to Qt, the entry points are
        // reported as not there even where they were reached just above.
        EXPECT_EQ(sqlite::api(c.database()), nullptr);
        EXPECT_FALSE(Statement(c, QStringLiteral("SELECT 1")).isNative());
    }
#if defined(__linux__)
    // The driver of this platform's packages links the system's library: the fast path is on.
    EXPECT_TRUE(reached);
#endif
}

TEST(DbValuesTest, ReadingIsLenientWithNullAndNumbersAsText)
{
    // A Null from a column still carries a type, so nulls of several types are tried as well as a
    // QVariant with nothing in it.
    const QVariant null(QMetaType::fromType<qlonglong>());
    EXPECT_EQ(readInt32(null, "c"), 0);
    EXPECT_EQ(readText(QVariant(QMetaType::fromType<QString>())), QString());
    EXPECT_FALSE(readBool(null, "c"));
    EXPECT_EQ(readDate(QVariant(QMetaType::fromType<double>()), "c"), DateTime::zero());
    EXPECT_EQ(readSingle(QVariant(), "c"), 0.0f);

    EXPECT_EQ(readInt32(QVariant(QStringLiteral(" 42 ")), "c"), 42);
    // The pair is needed: rounding halves up would give 3 and 4, cutting off would give 2 and 3,
    // and only rounding to the even neighbour gives 2 and 4.
    EXPECT_EQ(readInt16(QVariant(2.5), "c"), 2); // half to even
    EXPECT_EQ(readInt16(QVariant(3.5), "c"), 4);
    EXPECT_TRUE(readBool(QVariant(qlonglong(-1)), "c"));
    EXPECT_FLOAT_EQ(readSingle(QVariant(QStringLiteral("12.5")), "c"), 12.5f);

    struct Bad {
        QVariant value;
        int number;
    };
    // 40000 is a sound number but lies above 32767, the largest a 16-bit integer holds, so it must
    // raise an overflow and not wrap to a negative value.
    const Bad bad[] = {
        {QVariant(QStringLiteral("abc")), errTypeMismatch}, {QVariant(qlonglong(40000)), errOverflow}, // for a short
    };
    for (const Bad& b : bad) {
        try {
            readInt16(b.value, "Stations.CycleTime");
            FAIL() << b.value.toString().toStdString();
        } catch (const ZamError& e) {
            EXPECT_EQ(e.number(), b.number);
            // The conversion names the column in its description; the source is the entry point's.
            EXPECT_TRUE(e.source().isEmpty());
            EXPECT_TRUE(e.description().contains(QStringLiteral("Stations.CycleTime")))
                << e.description().toStdString();
            try {
                // withSource runs the same conversion and adds the source to an error that passes
                // through it; number and description must come out unchanged.
                withSource(QStringLiteral("cSystem.OpenDB"), [&] { return readInt16(b.value, "Stations.CycleTime"); });
                FAIL();
            } catch (const ZamError& sourced) {
                EXPECT_EQ(sourced.number(), b.number);
                EXPECT_EQ(sourced.source(), QStringLiteral("cSystem.OpenDB"));
                EXPECT_EQ(sourced.description(), e.description());
            }
        }
    }
    // The low 32 bits of this value are all zero, so a plain cast would quietly give 0 where the
    // reader must raise.
    EXPECT_THROW(readInt32(QVariant(qlonglong(1) << 40), "c"), ZamError);
}

TEST(DbValuesTest, DateTextColumns_KeepTheEmptyMarkerAndTheGeneralForm)
{
    struct Case {
        QVariant stored;
        bool marker;
        QString expected;
    };
    // The flag says whether the stored value 1 means "no date". With it, 1 reads as empty text;
    // without it, 1 is an ordinary day, 12/31/1899. A value below 1, such as 22/24 for 22:00, has
    // no day part and shows the time alone, and a date at midnight shows no time.
    const Case cases[] = {
        {QVariant(1.0), true, QString()},
        {QVariant(qlonglong(1)), true, QString()},
        {QVariant(QMetaType::fromType<double>()), true, QString()},
        {QVariant(1.0), false, QStringLiteral("12/31/1899")},
        {QVariant(DateTime::fromTimeOfDay(22, 0).value()), false, QStringLiteral("10:00:00 PM")},
        {QVariant(DateTime::fromParts(2005, 3, 4).value()), true, QStringLiteral("3/4/2005")},
        {QVariant(DateTime::fromParts(2005, 3, 4, 6, 10).value()), true, QStringLiteral("3/4/2005 6:10:00 AM")},
        // A statement of the program may have stored the text itself.
        {QVariant(QStringLiteral("3/4/2005 6:10:00 AM")), true, QStringLiteral("3/4/2005 6:10:00 AM")},
        {QVariant(QStringLiteral("not a date")), true, QStringLiteral("not a date")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readDateText(c.stored, "Controllers.UpdateDate", c.marker), c.expected)
            << c.stored.toString().toStdString();

    // The way back: empty text is stored as 1 where the column uses the marker and as Null where
    // it does not, so the same flag has to be given for writing and for reading.
    EXPECT_EQ(dateText(QString(), "c", true), QVariant(1.0));
    EXPECT_TRUE(dateText(QString(), "c", false).isNull());
    EXPECT_DOUBLE_EQ(dateText(QStringLiteral("3/4/2005"), "c", true).toDouble(),
                     DateTime::fromParts(2005, 3, 4).value());
    EXPECT_DOUBLE_EQ(dateText(QStringLiteral("10:00 PM"), "c", false).toDouble(),
                     DateTime::fromTimeOfDay(22, 0).value());
    // Writing is stricter than reading: a text that is no date raises here, while one already
    // stored is handed back as it stands.
    EXPECT_THROW(dateText(QStringLiteral("soon"), "c", true), ZamError);
}

TEST_F(DbConnectionTest, Template_HoldsTheSchemaOneDefaultSystemAndNoSites)
{
    const QString p = file(QStringLiteral("DareVSample.mdb"));
    Schema::createTemplate(p);
    Connection c(p, QStringLiteral("t"));
    for (const char* table :
         {"Systems", "SystemValues", "Locations", "Controllers", "Stations", "Alarms", "Programs", "RunTimes",
          "StartTimes", "Events", "NonWaterWindows", "OffDates", "Notes", "HistoricalEvents"}) {
        // This gives one row for each column, and for a table that does not exist it gives no rows
        // and no error, so a count of 0 means a missing table. Its argument is a value and can be
        // bound, unlike a table name after FROM.
        Statement q(c, QStringLiteral("SELECT count(*) FROM pragma_table_info(?)"));
        q.bind(0, QString::fromLatin1(table));
        EXPECT_GT(readInt64(q.scalar(), "n"), 0) << table;
    }
    Statement alarmsLocation(
        c, QStringLiteral("SELECT count(*) FROM pragma_table_info('Alarms') WHERE name = 'LocationID'"));
    EXPECT_EQ(readInt64(alarmsLocation.scalar(), "n"), 1);

    Statement sys(c, QStringLiteral("SELECT SystemID, SystemName, BaseUnitPort, ModemPort, syncPeriod, SyncStartTime, "
                                    "SpecialistName FROM Systems"));
    sys.exec();
    ASSERT_TRUE(sys.next());
    EXPECT_EQ(readInt32(sys.value(0), "id"), 1);
    EXPECT_EQ(readText(sys.value(1)), QStringLiteral("Zamo Central"));
    EXPECT_EQ(readInt32(sys.value(2), "p"), 0);
    EXPECT_EQ(readInt32(sys.value(3), "p"), 0);
    EXPECT_EQ(readInt32(sys.value(4), "p"), 0);
    EXPECT_EQ(readDate(sys.value(5), "t"), DateTime::fromTimeOfDay(19, 0));
    EXPECT_EQ(readText(sys.value(6)), QString());
    // Together with the first next() this proves exactly one system row.
    EXPECT_FALSE(sys.next());

    Statement version(c, QStringLiteral("SELECT ItemValue FROM SystemValues WHERE ItemKey = 'dbversion'"));
    EXPECT_EQ(readText(version.scalar()), Schema::version());
    Statement sites(c, QStringLiteral("SELECT count(*) FROM Locations"));
    EXPECT_EQ(readInt64(sites.scalar(), "n"), 0);
}

TEST_F(DbConnectionTest, Template_RefusesToOverwriteAFile)
{
    const QString p = emptyDb();
    const qint64 size = QFileInfo(p).size();
    EXPECT_THROW(Schema::createTemplate(p), ZamError);
    EXPECT_EQ(QFileInfo(p).size(), size);
    // The size alone would not prove it, since a small row can fit into a page the file already
    // has. An empty schema has no system, while the template adds one, so 0 shows that nothing of
    // the template was written.
    EXPECT_EQ(countRows(p, QStringLiteral("Systems")), 0);
}

TEST_F(DbConnectionTest, HistoryIdsAreNeverReused)
{
    const QString p = emptyDb();
    Connection c(p, QStringLiteral("t"));
    c.exec(QStringLiteral("INSERT INTO HistoricalEvents (LocalID) VALUES (1)"));
    c.exec(QStringLiteral("INSERT INTO HistoricalEvents (LocalID) VALUES (1)"));
    // The highest ID is the one that matters: a plain SQLite row ID is one above the highest
    // present, so it would be given out as 2 again. The expected 3 shows that the table remembers
    // IDs already used.
    c.exec(QStringLiteral("DELETE FROM HistoricalEvents WHERE HistID = 2"));
    c.exec(QStringLiteral("INSERT INTO HistoricalEvents (LocalID) VALUES (1)"));
    Statement q(c, QStringLiteral("SELECT max(HistID) FROM HistoricalEvents"));
    EXPECT_EQ(readInt64(q.scalar(), "n"), 3);
}

} // namespace

// The column tables the save and the load are made from name every column of the schema, in the
// schema's order: a column added to one and not the other fails here.
TEST_F(DbConnectionTest, ColumnTables_MatchTheSchema)
{
    const QString p = emptyDb();
    Connection c(p, QStringLiteral("t"));
    // Reads the names from the database itself, ordered by cid, the column's place in the table,
    // so the comparison below covers order as well as names.
    auto columnsOf = [&](const char* table) {
        QStringList names;
        Statement q(c,
                    QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(QLatin1String(table)));
        q.exec();
        while (q.next()) names << q.value(0).toString();
        return names;
    };
    auto listed = [](const auto& columns) {
        QStringList names;
        for (const char* name : columns) names << QString::fromLatin1(name);
        return names;
    };
    using namespace zam::db::tables;
    // Comparing whole lists catches a column that is missing, extra, renamed or moved. The tables
    // are written out one by one, so a new column table needs a line of its own here.
    EXPECT_EQ(columnsOf(Systems::kName), listed(Systems::kColumns));
    EXPECT_EQ(columnsOf(Locations::kName), listed(Locations::kColumns));
    EXPECT_EQ(columnsOf(Controllers::kName), listed(Controllers::kColumns));
    EXPECT_EQ(columnsOf(Stations::kName), listed(Stations::kColumns));
    EXPECT_EQ(columnsOf(Programs::kName), listed(Programs::kColumns));
    EXPECT_EQ(columnsOf(RunTimes::kName), listed(RunTimes::kColumns));
    EXPECT_EQ(columnsOf(StartTimes::kName), listed(StartTimes::kColumns));
    EXPECT_EQ(columnsOf(Alarms::kName), listed(Alarms::kColumns));
    EXPECT_EQ(columnsOf(Events::kName), listed(Events::kColumns));
    EXPECT_EQ(columnsOf(NonWaterWindows::kName), listed(NonWaterWindows::kColumns));
    EXPECT_EQ(columnsOf(OffDates::kName), listed(OffDates::kColumns));
    EXPECT_EQ(columnsOf(Notes::kName), listed(Notes::kColumns));
    // The text is spelled out because the question marks are bound by position: the value at index
    // 0 goes to NoteID, the one at index 3 to Recurrence, so a change of order would put values
    // into the wrong columns.
    EXPECT_EQ(insertSql<Notes>(),
              QStringLiteral("INSERT INTO Notes (NoteID, Date, Message, Recurrence) VALUES (?, ?, ?, ?)"));
    EXPECT_EQ(selectSql<Alarms>(QStringLiteral("ORDER BY AlarmID")),
              QStringLiteral("SELECT AlarmID, LocalID, ControllerID, Type, Date, StartTime, Duration, CompleteFlag, "
                             "NotReadFlag FROM Alarms ORDER BY AlarmID"));
}
