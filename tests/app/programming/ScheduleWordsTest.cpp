// The Scheduling tab's words in the program's language: an empty start-time slot is stored and sent
// as "OFF" but shown in the language's own word, which the start-time entry also takes.
#include "ProgramWindow.h"

#include "programming/scheduling/SchedulePanel.h"
#include "programming/scheduling/ScheduleWidgets.h"

#include "zamcore/cProgram.h"
#include "zamcore/cStartTime.h"

#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString storedStart(zamtest::ProgramWindow& w, qint32 controller, int slot)
{
    for (const auto& p : *w.net.con(controller)->Programs())
        for (const auto& st : *p->StartTimes())
            if (st->LocalID() == slot) return st->StartTime();
    return {};
}

} // namespace

TEST(ScheduleWords, emptyStartSlot_shownInTheLanguage_storedAndTakenAsOFF)
{
    for (int language : {0, 1, 3}) {
        SCOPED_TRACE(language);
        zamtest::ProgramWindow w(language);
        const QString word = w.services.T(1300);
        w.go(zamo::levelOf(4), 102);
        QApplication::processEvents();
        zamo::programming::SchedulePanel* panel = w.screen->schedulePanel();
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(storedStart(w, 102, 1), QStringLiteral("OFF"));
        EXPECT_EQ(panel->startGrid()->item(0, 1)->text(), word);
        // The entry shows the word, and its host reads the word (in any case) as the stored "OFF".
        zamo::programming::StartTimeEntry entry(nullptr);
        entry.setEmptyText(word);
        entry.setMinute(std::nullopt);
        EXPECT_EQ(entry.text(), word);
        EXPECT_EQ(entry.typedText(), QStringLiteral("OFF"));
        entry.setText(word.toLower());
        EXPECT_EQ(entry.typedText(), QStringLiteral("OFF"));
        entry.setText(QStringLiteral("06:30"));
        EXPECT_EQ(entry.typedText(), QStringLiteral("06:30"));
        // The English "off" is the word itself in English only; elsewhere it goes to the host as typed.
        entry.setText(QStringLiteral("off"));
        EXPECT_EQ(entry.typedText(), language == 0 ? QStringLiteral("OFF") : QStringLiteral("off"));
    }
}
