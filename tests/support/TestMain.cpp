// The main of every test binary: pins the environment before Qt starts, so that no test touches the
// user's own settings or program folder and every test sees the same locale, and installs the strict
// message sink (TestMessages.h).
//
// Test names, in every suite: TEST(<Class or subject>, <situation>_<expectedResult>) in lower camel
// case, e.g. TEST(cSite, hubObject_isNotOwnedAndReadsNullOnceGone); fixtures are named after their
// subject (SaveDBTest, WorkedExample). One file per subject, in the folder mirroring its source.
#include "TestEnvironment.h"
#include "TestMessages.h"

#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>

#if defined(ZAMO_UI_TESTS)
#include "ui/ZamApplication.h"
using TestApplication = zamo::ui::ZamApplication;
#elif defined(ZAMO_GUI_TESTS)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {
QTemporaryDir* g_home = nullptr;
QTemporaryDir* g_config = nullptr;

// The strict sink: what the running test expects, what it was shown.
class StrictMessageSink : public zam::MessageSink {
public:
    void show(Kind kind, const QString& text, const QString& title) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shown.push_back({kind, text, title});
        if (m_expected.empty()) {
            ADD_FAILURE() << "unexpected message (" << kindName(kind) << "): " << text.toStdString()
                          << (title.isEmpty() ? std::string() : " [" + title.toStdString() + "]");
            return;
        }
        const zamtest::ShownMessage e = m_expected.front();
        m_expected.pop_front();
        EXPECT_EQ(std::string(kindName(e.kind)), std::string(kindName(kind))) << "message: " << text.toStdString();
        EXPECT_EQ(e.text.toStdString(), text.toStdString());
        if (!e.title.isEmpty()) {
            EXPECT_EQ(e.title.toStdString(), title.toStdString());
        }
    }
    void expect(Kind kind, const QString& text, const QString& title)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_expected.push_back({kind, text, title});
    }
    std::vector<zamtest::ShownMessage> shown()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown;
    }
    // At the start of a test: nothing expected, nothing shown.
    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_expected.clear();
        m_shown.clear();
    }
    // At its end: an expected message that never came fails it.
    void verify()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& e : m_expected) ADD_FAILURE() << "expected message not shown: " << e.text.toStdString();
        m_expected.clear();
    }

private:
    static const char* kindName(Kind kind)
    {
        switch (kind) {
        case Kind::Information: return "Information";
        case Kind::Warning: return "Warning";
        case Kind::Error: return "Error";
        }
        return "?";
    }

    std::mutex m_mutex;
    std::deque<zamtest::ShownMessage> m_expected;
    std::vector<zamtest::ShownMessage> m_shown;
};

std::shared_ptr<StrictMessageSink> g_sink;

// Puts the strict sink in place before each test (a test may have replaced it) and checks it after.
class MessageListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        g_sink->reset();
        zam::setMessageSink(g_sink);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { g_sink->verify(); }
};
} // namespace

namespace zamtest {
void expectMessage(zam::MessageSink::Kind kind, const QString& text, const QString& title)
{
    g_sink->expect(kind, text, title);
}
std::vector<ShownMessage> shownMessages()
{
    return g_sink->shown();
}

QString programFolder()
{
    return g_home->path();
}
QString configFolder()
{
    return g_config->path();
}
void clearSettings()
{
    zam::setSettingsStore(nullptr);
    QDir(g_config->path()).removeRecursively();
    QDir().mkpath(g_config->path());
}
} // namespace zamtest

namespace {
// The one screen of the offscreen platform every test runs on: 1920 x 1080 at 96 dots per inch, or
// the size ZAMO_TEST_SCREEN gives ("1024x768") for the tests of windows on a smaller desktop. The
// platform reads it from a file in a folder of its own.
QByteArray offscreenPlatform(const QString& folder)
{
    int width = 1920, height = 1080;
    static const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+)$"));
    if (const auto m = size.match(qEnvironmentVariable("ZAMO_TEST_SCREEN")); m.hasMatch()) {
        width = m.captured(1).toInt();
        height = m.captured(2).toInt();
    }
    const QString path = QDir(folder).filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return "offscreen";
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": %1, "
                              "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    return "offscreen:configfile=" + path.toUtf8();
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zamo-home-XXXXXX"));
    QTemporaryDir config(QDir::tempPath() + QStringLiteral("/zamo-config-XXXXXX"));
    g_home = &home;
    g_config = &config;
    qputenv("ZAMO_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QTemporaryDir screen(QDir::tempPath() + QStringLiteral("/zamo-screen-XXXXXX"));
    qputenv("QT_QPA_PLATFORM", offscreenPlatform(screen.path()));
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "UTC");

    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    ::testing::InitGoogleTest(&argc, argv);
    g_sink = std::make_shared<StrictMessageSink>();
    zam::setMessageSink(g_sink);
    ::testing::UnitTest::GetInstance()->listeners().Append(new MessageListener);
    return RUN_ALL_TESTS();
}
