// Start-up without a display: the choice made before Qt starts, and the program itself run with no
// DISPLAY (one clear line and status 1; a screenshot alone still works, offscreen).
#include "ui/DisplayCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zamo::ui::DisplayChoice;

namespace {

// Builds the environment from nothing, so a display set on the test machine can't leak into a
// case. Each assignment is split at its first '=': "DISPLAY=:0" gives DISPLAY the value ":0", and
// "DISPLAY=" gives a variable that is set but empty.
QProcessEnvironment environmentWith(const QStringList& assignments)
{
    QProcessEnvironment env;
    for (const QString& a : assignments) env.insert(a.section(u'=', 0, 0), a.section(u'=', 1));
    return env;
}

TEST(DisplayCheck, choice_table)
{
    struct Case {
        QStringList environment;
        QStringList arguments;
        bool screenshot;
        DisplayChoice expected;
    };
    // An empty DISPLAY counts as no display, and the platform argument is accepted both as two
    // words and joined by '='. A screenshot changes the outcome only when nothing else names a
    // display: with DISPLAY=:1 the choice stays AsGiven.
    const Case cases[] = {
        {{QStringLiteral("DISPLAY=:0")}, {}, false, DisplayChoice::AsGiven},
        {{QStringLiteral("WAYLAND_DISPLAY=wayland-0")}, {}, false, DisplayChoice::AsGiven},
        {{QStringLiteral("QT_QPA_PLATFORM=offscreen")}, {}, false, DisplayChoice::AsGiven},
        {{}, {QStringLiteral("-platform"), QStringLiteral("offscreen")}, false, DisplayChoice::AsGiven},
        {{}, {QStringLiteral("--platform=vnc")}, false, DisplayChoice::AsGiven},
        {{QStringLiteral("DISPLAY=")}, {}, false, DisplayChoice::NoDisplay},
        {{}, {}, false, DisplayChoice::NoDisplay},
        {{}, {QStringLiteral("--screenshot"), QStringLiteral("a.png")}, true, DisplayChoice::Offscreen},
        {{QStringLiteral("DISPLAY=:1")}, {}, true, DisplayChoice::AsGiven},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zamo::ui::chooseDisplay(c.arguments, environmentWith(c.environment), c.screenshot), c.expected)
            << c.environment.join(u' ').toStdString() << " | " << c.arguments.join(u' ').toStdString();
}

// The built program, run as a user would on a machine without a display.
class ProgramWithoutDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("home"));
        QDir(dir.path()).mkpath(QStringLiteral("config"));
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        // Qt warns on stderr about a runtime directory that others can access, and the test of the
        // single error line compares all of stderr.
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The rest of the caller's environment is kept; only the three variables that could give
        // the program a display or platform are taken out.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("ZAMO_HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        process.setProcessEnvironment(env);
    }

    // Gives the exit code, or -1 after a crash, which matches neither status the tests expect.
    // What the program wrote to stderr stays in `process` for the caller to read.
    int run(const QStringList& arguments)
    {
        process.start(QStringLiteral(ZAMO_EXECUTABLE), arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Declared before `process` and so destroyed after it: a program still running is killed
    // before its directories are removed.
    QTemporaryDir dir;
    QProcess process;
};

TEST_F(ProgramWithoutDisplay, noScreenshot_oneClearLine_andStatusOne)
{
    EXPECT_EQ(run({}), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // The whole trimmed output must equal the message, so an extra line from Qt or the program
    // fails the test.
    EXPECT_EQ(err, zamo::ui::noDisplayMessage());
    EXPECT_TRUE(err.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen")));
}

TEST_F(ProgramWithoutDisplay, screenshotAlone_savesThePicture)
{
    const QString shot = dir.filePath(QStringLiteral("main.png"));
    EXPECT_EQ(run({QStringLiteral("--screenshot"), shot}), 0)
        << QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
    // A missing or unreadable file gives a null image, so this also proves that the picture was
    // written.
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 400);
}

} // namespace
