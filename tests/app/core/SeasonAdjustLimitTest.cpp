// The season adjust's limit for each model: the first percentage of the command's window, the last
// one the controller's image holds for a long run time, and the one past it, which is refused with a
// text naming the controller, the station, the program and the limit, in each language.

#include "core/SeasonAdjustLimit.h"
#include "core/ResourceTexts.h"

#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"

#include <gtest/gtest.h>

namespace {

// One controller (local 2, "Front Lawn") with station 1 "Bed" watered by program B for `minutes`.
std::shared_ptr<zam::cController> controllerWith(zam::EnumControllerType model, qint64 minutes)
{
    auto c = std::make_shared<zam::cController>();
    c->setControllerID(11);
    c->setLocalID(2);
    c->setControllerType(model);
    c->setControllerName(QStringLiteral("Front Lawn"));
    c->Stations()->Add(100, 1, 11, QStringLiteral("Bed"), 0.0f, 0, false, 0, 0, true, false);
    for (int p = 1; p <= 2; ++p) {
        auto program =
            c->Programs()->Add(20 + p, p, 11, true, false, false, false, false, false, false, false, false, false,
                               false, false, 0, zam::DateTime::today(), false, std::make_shared<zam::StartTimes>(),
                               std::make_shared<zam::RunTimes>(), nullptr);
        // Program A waters briefly; B is the long one.
        program->RunTimes()->Add(200 + p, 1, 20 + p, p == 1 ? 5 : qint32(minutes), -1);
    }
    return c;
}

struct LimitCase {
    const char* what;
    zam::EnumControllerType model;
    qint64 minutes;     // program B's stored run time
    int percent;        // the percentage chosen
    qint64 sentMinutes; // what program B would then be sent; 0 when the percentage is taken
    qint64 most;        // the model's limit
};

class SeasonAdjustLimitTable : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SeasonAdjustLimitTable, firstAndLastAreTaken_onePastIsRefusedNamingControllerAndLimit)
{
    const LimitCase& c = GetParam();
    const zamo::SeasonAdjustLimit limit({controllerWith(c.model, c.minutes)});
    const auto english = zamo::createTextProvider(0);
    const auto refused = limit.refusal(c.percent, *english);
    if (c.sentMinutes == 0) {
        EXPECT_FALSE(refused.has_value()) << c.what << ": " << refused.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(refused.has_value()) << c.what;
    EXPECT_EQ(*refused,
              QStringLiteral("Controller \u2068(02) Front Lawn\u2069 cannot take a season adjust of %1%: the run "
                             "time of station \u2068(01) Bed\u2069 in program B would be sent as %2 min, "
                             "longer than the controller holds (%3 min). Choose a smaller percentage.")
                  .arg(c.percent)
                  .arg(c.sentMinutes)
                  .arg(c.most))
        << c.what;
    // Every language names the same controller, percentage and limit, in its own words.
    for (int language = 1; language <= 4; ++language) {
        const auto texts = zamo::createTextProvider(language);
        const QString text = limit.refusal(c.percent, *texts).value_or(QString());
        EXPECT_TRUE(text.contains(QStringLiteral("(02) Front Lawn"))) << c.what << " " << language;
        EXPECT_TRUE(text.contains(QStringLiteral("(%1 min)").arg(c.most))) << c.what << " " << language;
        // The percent as each language sets it: against its number in Italian, apart in the others.
        EXPECT_TRUE(text.contains(QStringLiteral("%1%").arg(c.percent)) ||
                    text.contains(QStringLiteral("%1 %").arg(c.percent)) ||
                    text.contains(QStringLiteral("%1\u00A0%").arg(c.percent)))
            << c.what << " " << language;
        EXPECT_FALSE(text.contains(QStringLiteral("Choose"))) << c.what << " " << language;
    }
}

// The window steps 10 to 150 % by ten. Vosk: 15 h 59 min; 685 min at 140 % is 959 min. Kelvo: 1479
// min; 1344 min at 110 % is 1478.4, so 1478 min. The Dax is sent its stored minutes at any percentage.
INSTANTIATE_TEST_SUITE_P(EachModel, SeasonAdjustLimitTable,
                         ::testing::Values(LimitCase{"vosk first", zam::eVoskController, 685, 10, 0, 959},
                                           LimitCase{"vosk last", zam::eVoskController, 685, 140, 0, 959},
                                           LimitCase{"vosk one past", zam::eVoskController, 685, 150, 1028, 959},
                                           LimitCase{"kelvo first", zam::eKelvoController, 1344, 10, 0, 1479},
                                           LimitCase{"kelvo last", zam::eKelvoController, 1344, 110, 0, 1479},
                                           LimitCase{"kelvo one past", zam::eKelvoController, 1344, 120, 1613, 1479},
                                           LimitCase{"dax first", zam::eDaxController, 255, 10, 0, 255},
                                           LimitCase{"dax last", zam::eDaxController, 255, 150, 0, 255}));

TEST(SeasonAdjustLimit, withoutControllers_everyPercentageIsTaken)
{
    const auto english = zamo::createTextProvider(0);
    EXPECT_FALSE(zamo::SeasonAdjustLimit().refusal(150, *english).has_value());
}

// Of several controllers the first that cannot hold the percentage is named.
TEST(SeasonAdjustLimit, ofSeveralControllers_theFirstThatCannotHoldItIsNamed)
{
    auto fits = controllerWith(zam::eKelvoController, 30);
    auto past = controllerWith(zam::eVoskController, 900);
    past->setLocalID(3);
    past->setControllerName(QStringLiteral("Back Lawn"));
    const auto english = zamo::createTextProvider(0);
    const auto refused = zamo::SeasonAdjustLimit({fits, past}).refusal(110, *english);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->startsWith(QStringLiteral("Controller \u2068(03) Back Lawn\u2069 cannot take")));
}

// Of one controller's run times the first too long in the order of its stations is named, then of its
// programs, whichever program lists its runs first; a run time of a station the controller lacks is never
// sent, so never refused.
TEST(SeasonAdjustLimit, ofOneController_theFirstRunTooLongInStationOrderIsNamed_andAStrangersRunIsNot)
{
    struct NameCase {
        const char* what;
        qint32 hedgeInA; // program A's run of station 2 "Hedge"
        qint32 bedInB;   // program B's run of station 1 "Bed"
        qint32 strangerInA;
        const char* named; // the station and program named at 150 %; "" for none
    };
    const NameCase cases[] = {
        {"station 1 before station 2, program B though A lists first", 900, 900, 0, "station (01) Bed in program B"},
        {"only station 2's run is too long", 900, 10, 0, "station (02) Hedge in program A"},
        {"a stranger's run only", 10, 10, 900, ""},
    };
    const auto english = zamo::createTextProvider(0);
    for (const NameCase& c : cases) {
        auto controller = controllerWith(zam::eVoskController, c.bedInB);
        controller->Stations()->Add(101, 2, 11, QStringLiteral("Hedge"), 0.0f, 0, false, 0, 0, true, false);
        auto programA = controller->Programs()->Item(1);
        programA->RunTimes()->Add(210, 2, 21, c.hedgeInA, -1);
        if (c.strangerInA > 0) programA->RunTimes()->Add(211, 9, 21, c.strangerInA, -1);
        const auto refused = zamo::SeasonAdjustLimit({controller}).refusal(150, *english);
        if (*c.named == 0) {
            EXPECT_FALSE(refused.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(refused.has_value()) << c.what;
        // The names stand isolated from the sentence (U+2068 ... U+2069).
        const QString plain = QString(*refused).remove(QChar(0x2068)).remove(QChar(0x2069));
        EXPECT_TRUE(plain.contains(QString::fromLatin1(c.named))) << c.what << ": " << refused->toStdString();
    }
}

} // namespace
