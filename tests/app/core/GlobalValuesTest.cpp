#include "TestErrors.h"

#include "core/ControllerModels.h"
#include "core/GlobalValues.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace GV = zamo::GlobalValues;

namespace {

// A provider that answers "#N" for every number, so that a lookup shows which text it asked for.
class NumberTexts : public zamo::TextProvider {
public:
    QString text(int number) const override { return QStringLiteral("#%1").arg(number); }
    bool has(int) const override { return true; }
    int languageIndex() const override { return 0; }
};

} // namespace

TEST(GlobalValues, formatID2)
{
    const std::pair<int, const char*> cases[] = {{0, "00"}, {7, "07"}, {10, "10"}, {100, "100"}, {-3, "-3"}, {9, "09"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(GV::FormatID2(n), QLatin1String(text)) << n;
}

TEST(GlobalValues, daysInMonth)
{
    const zam::DateTime today = zam::DateTime::fromParts(2026, 4, 17);
    zam::DateTime d = zam::DateTime::fromParts(2024, 2, 10);
    EXPECT_EQ(GV::DaysInMonth(d, today), 29);
    d = zam::DateTime::fromParts(2023, 2, 28, 13, 0);
    EXPECT_EQ(GV::DaysInMonth(d, today), 28);
    d = zam::DateTime::fromParts(2025, 12, 31);
    EXPECT_EQ(GV::DaysInMonth(d, today), 31);
    d = zam::DateTime();
    EXPECT_EQ(GV::DaysInMonth(d, today), 30);
    EXPECT_EQ(d.value(), today.value());
}

TEST(GlobalValues, syncPeriods)
{
    NumberTexts t;
    const std::pair<int, int> minutes[] = {{0, 0}, {1, 60}, {3, 240}, {6, 720}, {7, 1440}, {8, 0}, {-1, 0}};
    for (const auto& [i, m] : minutes) EXPECT_EQ(GV::GetSyncPeriodMinutes(i), m) << i;
    EXPECT_EQ(GV::GetSyncPeriodName(t, 0), QStringLiteral("#652"));
    EXPECT_EQ(GV::GetSyncPeriodName(t, 7), QStringLiteral("#659"));
    EXPECT_EQ(GV::GetSyncPeriodName(t, 8), QStringLiteral("#661"));
    EXPECT_EQ(GV::GetSyncPeriodName(t, -1), QStringLiteral("#661"));
}

TEST(GlobalValues, alarmCodes)
{
    NumberTexts t;
    const std::pair<int, int> cases[] = {{1, 897},   {3, 899},    {32, 1053},  {35, 1056},  {129, 894}, {130, 895},
                                         {131, 896}, {200, 1041}, {202, 1043}, {203, 1044}, {36, 1044}, {0, 1044},
                                         {-5, 1044}, {4, 1044},   {128, 1044}, {199, 1044}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GV::GetAlarmCodeText(t, code), QStringLiteral("#%1").arg(text)) << code;
}

TEST(GlobalValues, textTables_andOutOfRange)
{
    NumberTexts t;
    EXPECT_EQ(GV::GetRepeatTypeName(t, 0), QStringLiteral("#890"));
    EXPECT_EQ(GV::GetRepeatTypeName(t, 4), QStringLiteral("#226"));
    EXPECT_FALSE(GV::GetRepeatTypeName(t, 5).has_value());
    EXPECT_EQ(GV::GetProgramName(t, 0), QStringLiteral("#363"));
    EXPECT_EQ(GV::GetProgramName(t, 3), QStringLiteral("#360"));
    EXPECT_EQ(GV::GetRecurrenceName(t, 0), QStringLiteral("#266"));
    EXPECT_EQ(GV::GetFlowUnitName(t, 2), QStringLiteral("#371"));
    EXPECT_EQ(GV::GetWaterDayTypeName(t, 3), QStringLiteral("#313"));
    EXPECT_EQ(GV::GetCommTypeName(t, 1), QStringLiteral("#893"));
    EXPECT_EQ(GV::GetAlarmActionName(t, 2), QStringLiteral("#952"));
    EXPECT_EQ(GV::GetControllerTypeName(3), QStringLiteral("Kelvo"));
    EXPECT_EQ(GV::GetSensorTypeName(1), QStringLiteral("Rain-Tesk/Zavi-Tesk"));
    EXPECT_EQ(zamtest::errorOf([&] { GV::GetProgramName(t, 4); }), zam::errSubscriptOutOfRange);
    EXPECT_EQ(zamtest::errorOf([&] { GV::GetControllerTypeName(6); }), zam::errSubscriptOutOfRange);
    EXPECT_EQ(zamtest::errorOf([&] { GV::GetAlarmActionName(t, -1); }), zam::errSubscriptOutOfRange);
}

// The model lists show Dax, Vosk and Kelvo in that order; any other model has no row, and a row
// outside the list names no model.
TEST(ControllerModels, listRowsAndModels)
{
    struct Case {
        zam::EnumControllerType model;
        int row;
    };
    const Case cases[] = {{zam::eDaxController, 0}, {zam::eVoskController, 1},   {zam::eKelvoController, 2},
                          {zam::eNoController, -1}, {zam::eOtherController, -1}, {zam::eJebCommand, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(zamo::modelListIndex(c.model), c.row) << c.model;
        if (c.row >= 0) {
            EXPECT_EQ(zamo::modelAtListIndex(c.row), c.model) << c.row;
        }
    }
    for (const int outside : {-1, 3, 4}) EXPECT_EQ(zamo::modelAtListIndex(outside), zam::eNoController) << outside;
}

TEST(GlobalValues, weekdayNames)
{
    EXPECT_EQ(GV::GetWeekdayName(3, 10), QStringLiteral("Nie"));
    EXPECT_EQ(GV::GetWeekdayName(0, 0), QStringLiteral("Sunday"));
    EXPECT_EQ(GV::GetWeekdayName(4, 3), QStringLiteral("Miércoles"));
    EXPECT_EQ(GV::GetWeekdayName(7, 3), QString());
    EXPECT_EQ(zamtest::errorOf([] { GV::GetWeekdayName(1, 11); }), zam::errSubscriptOutOfRange);
}

// The weekday names of each language are as the language writes them, accents included
// ("Lunedì"), with a capital as they stand alone.
TEST(GlobalValues, weekdayNames_areEachLanguagesOwn)
{
    // By the language setting: English, French, Italian, German, Spanish.
    const QLocale::Language languages[] = {QLocale::English, QLocale::French, QLocale::Italian, QLocale::German,
                                           QLocale::Spanish};
    for (int setting = 0; setting < 5; ++setting) {
        const QLocale own(languages[setting]);
        for (int day = 0; day < 7; ++day) {
            // Qt counts the days from Monday (1) to Sunday (7), the program from Sunday (0).
            QString name = own.standaloneDayName(day == 0 ? 7 : day, QLocale::LongFormat);
            name[0] = name[0].toUpper();
            EXPECT_EQ(GV::GetWeekdayName(setting, day), name) << "language " << setting << ", day " << day;
        }
    }
}

TEST(GlobalValues, nextSiteLocal_andAlarmSensorPrefix)
{
    const std::vector<std::vector<int>> locals = {{}, {1, 2, 4}, {1, 2, 3}, {3, 5}};
    const int expected[] = {1, 3, 4, 1};
    for (size_t i = 0; i < locals.size(); ++i) {
        zam::cSystem sys;
        int id = 1;
        for (int local : locals[i])
            sys.Sites()->Add(id, id, local, sys.SystemID(), QString(), 0, QString(), 0, 0, zam::eHardwireComm,
                             QString(), false, zam::DateTime(), zam::DateTime(), false,
                             std::make_shared<zam::NonWaterWindows>()),
                ++id;
        EXPECT_EQ(GV::NextSiteLocal(*sys.Sites()), expected[i]) << i;
    }

    zam::cSystem sys;
    auto c = std::make_shared<zam::cController>();
    c->setControllerID(7);
    c->setSensorType(2, 1);
    sys.Controllers()->AddByObject(c);
    EXPECT_EQ(GV::GetAlarmSensorPrefix(sys, 5, QStringLiteral("CON99")), QString()); // no look-up at all
    EXPECT_EQ(GV::GetAlarmSensorPrefix(sys, 130, QStringLiteral("CON7")), QStringLiteral("Rain-Tesk/Zavi-Tesk - "));
    EXPECT_EQ(GV::GetAlarmSensorPrefix(sys, 1, QStringLiteral("CON7")), QStringLiteral("None - "));
    EXPECT_EQ(zamtest::errorOf([&] { GV::GetAlarmSensorPrefix(sys, 2, QStringLiteral("CON99")); }),
              zam::errElementNotFound);
}

// "None" agrees with the noun it stands for, in each language: a sensor's or a controller's model
// (neuter in German, masculine in Italian) and a port option (text 444: "Porta" is feminine in Italian,
// "Anschluss" masculine in German) have a word each; English says "None" for all.
TEST(GlobalValues, none_agreesWithTheNounItStandsFor_inEveryLanguage)
{
    const struct {
        int language;
        const char* model;
        const char* port;
    } cases[] = {{0, "None", "None"},
                 {1, "Aucun", "Aucun"},
                 {2, "Nessuno", "Nessuna"},
                 {3, "Keines", "Keiner"},
                 {4, "Ninguno", "Ninguno"}};
    for (const auto& c : cases) {
        const auto texts = zamo::createTextProvider(c.language);
        SCOPED_TRACE(zamo::languageCode(c.language).toStdString());
        EXPECT_EQ(GV::SensorTypeCaption(*texts, 0), QString::fromUtf8(c.model));
        EXPECT_EQ(GV::ControllerTypeCaption(*texts, 0), QString::fromUtf8(c.model));
        EXPECT_EQ(texts->text(444), QString::fromUtf8(c.port));
        // A model is named as before when there is one.
        EXPECT_EQ(GV::SensorTypeCaption(*texts, 2), GV::GetSensorTypeName(2));
    }
}
