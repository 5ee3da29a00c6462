// The library's errors as a user reads them: each error a user can meet, raised by the library (or
// as the library raises it, with the values it carries), is told in French and German from the text
// tables, with its values filled in, and no English description reaches the user; in English the
// library's own words stand.

#include "core/ErrorTexts.h"
#include "DbConnection.h"
#include "core/ResourceTexts.h"

#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cController.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The error a call raises.
zam::ZamError raisedBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const zam::ZamError& e) {
        return e;
    }
    ADD_FAILURE() << "the call raised nothing";
    return zam::ZamError(0, QString(), QString());
}

struct Met {
    const char* what;
    zam::ZamError error;
    int text;           // the text a user reads
    QString value = {}; // the value the text names, where it names one
};

std::vector<Met> errorsAUserCanMeet()
{
    zam::cSystem system;
    auto controller = std::make_shared<zam::cController>();
    return {
        {"a key no item is filed under", raisedBy([&] { system.Controllers()->Item(QStringLiteral("CON77")); }), 2111,
         QStringLiteral("CON77")},
        {"a position out of range", raisedBy([&] { system.Controllers()->Item(9); }), 2111, QStringLiteral("9")},
        {"a duplicate key", raisedBy([] { zam::raiseRuntime(zam::errDuplicateKey, QStringLiteral("Sites.Add")); }),
         2110},
        {"an invalid call", zam::ZamError::runtime(zam::errInvalidProcedureCall, QStringLiteral("DateTime")), 2101},
        {"an overflow", zam::ZamError::runtime(zam::errOverflow, QStringLiteral("Numeric")), 2102},
        {"out of memory", zam::ZamError::runtime(zam::errOutOfMemory, QStringLiteral("Verify")), 2103},
        {"a type mismatch", zam::ZamError::runtime(zam::errTypeMismatch, QStringLiteral("Regional.parse")), 2105},
        {"a file not found", zam::ZamError::runtime(zam::errFileNotFound, QStringLiteral("Open")), 2106},
        {"an object not set", zam::ZamError::runtime(zam::errObjectNotSet, QStringLiteral("SyncCommands")), 2107},
        {"an invalid null", zam::ZamError::runtime(zam::errInvalidUseOfNull, QStringLiteral("Open")), 2108},
        {"no station of that number",
         zam::ZamError(zam::errNamedArgumentNotFound, QStringLiteral("modThing.StationKeyByLocalID"),
                       QStringLiteral("Named argument not found")),
         2109},
        {"a sensor past the inputs",
         zam::ZamError(zam::errMaxSensors, QStringLiteral("Sensors.Add"),
                       QStringLiteral("Maximum sensors per controller reached.")),
         2112},
        {"a sensor slot outside 1 to 3", raisedBy([&] { (void)controller->SensorResponse(4); }), 2113},
        {"no current site",
         zam::ZamError(zam::errNoSiteCurrent, QStringLiteral("cSystem.ControllerByLocalID"),
                       QStringLiteral("No site current.")),
         2114},
        {"no current site record",
         zam::ZamError(zam::errNoCurrentSiteRecord, QStringLiteral("cSystem.NextControllerLocalID"),
                       QStringLiteral("No current record for sites.")),
         2114},
        {"work stopped",
         zam::ZamError(zam::errCancelled, QStringLiteral("Open"), QStringLiteral("The work was stopped by the user.")),
         2115},
        {"a file in use",
         zam::ZamError(zam::errFileInUse, QStringLiteral("OpenDB"),
                       QStringLiteral("The file '/tmp/a.mdb' is in use by another program.")),
         2118},
        {"a database file",
         zam::ZamError(
             zam::errDatabase, QStringLiteral("OpenDB"), QStringLiteral("Could not find file '/tmp/a.mdb'."),
             zam::ZamErrorDetail::databaseFile(QStringLiteral("/tmp/a.mdb"), zam::ZamErrorDetail::Failure::Missing)),
         2116, QStringLiteral("/tmp/a.mdb")},
        {"a database statement",
         zam::ZamError(zam::errDatabase, QStringLiteral("SaveDB"),
                       QStringLiteral("disk I/O error [INSERT INTO Sites]")),
         2117},
        {"a number the table does not know",
         zam::ZamError(zam::errOrphanRows, QStringLiteral("SaveDB"), QStringLiteral("Rows of missing owners.")), 2119},
    };
}

TEST(ErrorTexts, eachErrorAUserCanMeet_isToldInFrenchAndGerman_neverInEnglish)
{
    const auto english = zamo::createTextProvider(0);
    for (const int language : {1, 3}) {
        const auto texts = zamo::createTextProvider(language);
        for (const Met& m : errorsAUserCanMeet()) {
            SCOPED_TRACE(std::string(m.what) + " in language " + std::to_string(language));
            const QString shown = zamo::userDescription(m.error, *texts);
            QString expected = texts->text(m.text);
            if (m.text == 2119)
                expected = expected.arg(QString::number(m.error.number()), m.error.source());
            else if (!m.value.isEmpty())
                expected = expected.arg(m.value);
            EXPECT_EQ(shown, expected);
            EXPECT_FALSE(shown.contains(m.error.description())) << shown.toStdString();
            EXPECT_NE(texts->text(m.text), english->text(m.text));
        }
    }
}

// Each kind of value an error carries, as the library raises it, reaches the user's sentence in
// every language: the key looked for, the database file that could not be used.
TEST(ErrorTexts, eachKindOfValue_isInTheSentenceOfEveryLanguage)
{
    const QTemporaryDir dir;
    const auto path = [&](const char* name) { return QDir(dir.path()).filePath(QString::fromLatin1(name)); };
    const QString text = path("notes.mdb");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Notes of 'the north field'.\n").repeated(100));
    }
    const QString taken = path("taken.mdb");
    zam::db::Schema::createEmpty(taken);
    const auto opened = [](const QString& p, zam::db::Connection::Mode mode) {
        return [p, mode] { zam::db::Connection cn(p, QStringLiteral("cSystem.OpenDB"), mode); };
    };
    zam::cSystem system;
    const struct {
        const char* what;
        std::function<void()> raise;
        int text;
        QString value;
    } cases[] = {
        {"a key no item is filed under", [&] { system.Controllers()->Item(QStringLiteral("CON77")); }, 2111,
         QStringLiteral("CON77")},
        {"no file", opened(path("missing.mdb"), zam::db::Connection::Mode::Existing), 2116, path("missing.mdb")},
        {"a folder", opened(dir.path(), zam::db::Connection::Mode::Existing), 2116, dir.path()},
        {"a file that is no database", opened(text, zam::db::Connection::Mode::Existing), 2116, text},
        {"a name taken", opened(taken, zam::db::Connection::Mode::CreateNew), 2116, taken},
    };
    for (int language = 0; language < 5; ++language) {
        const auto texts = zamo::createTextProvider(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in language " + std::to_string(language));
            const zam::ZamError error = raisedBy(c.raise);
            const QString shown = zamo::userDescription(error, *texts);
            EXPECT_TRUE(shown.contains(c.value)) << shown.toStdString();
            if (language != 0) {
                EXPECT_EQ(shown, texts->text(c.text).arg(c.value));
            }
        }
    }
}

// A statement that fails on an open database, its text holding a quoted value: the value is no
// file, and the user is told the database could not be read or written, not that a file named by
// the value could not be opened.
TEST(ErrorTexts, aQuotedValueInAFailedStatement_isNeverShownAsTheFile)
{
    const QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("network.mdb"));
    zam::db::Schema::createEmpty(file);
    const zam::ZamError error = raisedBy([&] {
        zam::db::Connection cn(file, QStringLiteral("cSystem.SaveDB"));
        zam::db::Statement q(cn, QStringLiteral("SELECT Message FROM Notes WHERE Message = 'North field' AND No = 1"));
        q.exec();
    });
    ASSERT_TRUE(error.description().contains(QStringLiteral("'North field'")));
    for (int language = 1; language < 5; ++language) {
        const auto texts = zamo::createTextProvider(language);
        const QString shown = zamo::userDescription(error, *texts);
        EXPECT_EQ(shown, texts->text(2117)) << language;
        EXPECT_FALSE(shown.contains(QStringLiteral("North field"))) << shown.toStdString();
    }
}

TEST(ErrorTexts, inEnglish_theLibrarysOwnWordsStand)
{
    const auto english = zamo::createTextProvider(0);
    for (const Met& m : errorsAUserCanMeet())
        EXPECT_EQ(zamo::userDescription(m.error, *english), m.error.description()) << m.what;
    // Before the texts are loaded there is no other language.
    const zam::ZamError e = zam::ZamError::runtime(zam::errOverflow);
    EXPECT_EQ(zamo::userDescription(e, nullptr), e.description());
}

} // namespace
