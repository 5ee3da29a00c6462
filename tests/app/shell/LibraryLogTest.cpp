// The library's notes go to the communication log of the run, not to the terminal; Qt's other
// messages keep their way.
#include "shell/LibraryLog.h"

#include "core/CommLog.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

namespace {

Q_LOGGING_CATEGORY(lcLibraryNote, "zamo.db.sqlite")
Q_LOGGING_CATEGORY(lcOther, "other.category")

QStringList g_passedOn;
void recordPassedOn(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_passedOn << message;
}

TEST(LibraryLogRouting, libraryNotes_goToTheCommLog_othersPassOn)
{
    QLoggingCategory::setFilterRules(QStringLiteral("zamo.db.sqlite.info=true\nother.category.info=true"));
    const QtMessageHandler before = qInstallMessageHandler(recordPassedOn);
    g_passedOn.clear();
    auto log = std::make_shared<zamo::MemoryCommLog>();
    std::shared_ptr<zamo::CommLog> runLog; // empty until the run opens its log
    {
        const zamo::LibraryLogRouting routing(runLog);
        qCInfo(lcLibraryNote, "before the log is open");
        runLog = log;
        qCInfo(lcLibraryNote, "statements run on Qt's SQL layer: %s", "test");
        qCInfo(lcOther, "someone else's note");
    }
    qCInfo(lcLibraryNote, "after the routing ended");
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(log->lines().size(), 1);
    EXPECT_TRUE(log->lines()[0].startsWith(QStringLiteral("zamo.db.sqlite: statements run on Qt's SQL layer: test")));
    EXPECT_EQ(g_passedOn,
              (QStringList{QStringLiteral("someone else's note"), QStringLiteral("after the routing ended")}));
}

} // namespace
