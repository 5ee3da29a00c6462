// The programming wizard's page machine as walks of Next and Back: the pages, the buttons, the
// title line, the sensors' branches, the controller records, and the site flow's stepping.

#include "programming/wizard/WizardFlow.h"

#include "core/ResourceTexts.h"

#include <gtest/gtest.h>

using namespace zamo::programming;

namespace {

struct Walk {
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    WizardFlow flow{*texts};
    WizardInputs in;

    // Moves by a script of 'N' (Next) and 'B' (Back); returns the pages reached, comma-separated.
    QString go(const char* script)
    {
        QStringList pages;
        for (const char* c = script; *c; ++c) {
            *c == 'N' ? flow.next(in) : flow.back(in);
            pages << QString::number(flow.page());
        }
        return pages.join(',');
    }
};

} // namespace

TEST(WizardFlow, walks_table)
{
    const struct {
        const char* what;
        std::vector<int> sensorTypes; // the type chosen on each visit of page 4, in order
        const char* script;
        const char* pages;
    } cases[] = {
        {"no sensor at all: page 4 three times, then 7", {0, 0, 0}, "NNNNNNNN", "1,2,3,4,4,4,7,8"},
        {"the flow sensor for sensor 2", {0, 5, 0}, "NNNNNNNN", "1,2,3,4,4,5,6,4"},
        {"a rain sensor for sensor 1", {1, 0, 0}, "NNNNNNN", "1,2,3,4,6,4,4"},
        {"Back from the intro's next", {}, "NB", "1,0"},
        {"to the end and back", {0, 0, 0}, "NNNNNNNNNNNNNNNNNNNNNB", "1,2,3,4,4,4,7,8,9,10,11,12,13,14,15,16,17,18,19,20,20,19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Walk w;
        QStringList pages;
        size_t visit = 0;
        for (const char* s = c.script; *s; ++s) {
            if (w.flow.page() == WizardFlow::kSensorType && visit < c.sensorTypes.size()) w.in.choice = c.sensorTypes[visit++];
            else if (w.flow.page() != WizardFlow::kSensorType) w.in.choice = 0;
            *s == 'N' ? w.flow.next(w.in) : w.flow.back(w.in);
            pages << QString::number(w.flow.page());
        }
        EXPECT_EQ(pages.join(','), c.pages);
    }
}

TEST(WizardFlow, buttonsAndTitle_andTheSensorBacks)
{
    Walk w;
    EXPECT_FALSE(w.flow.backEnabled());
    EXPECT_TRUE(w.flow.nextEnabled());
    EXPECT_FALSE(w.flow.titleVisible());
    w.go("N");
    EXPECT_TRUE(w.flow.backEnabled());
    EXPECT_EQ(w.flow.title(), "(0) Site 0");
    EXPECT_EQ(w.flow.site().name, "Site 0");
    EXPECT_EQ(w.flow.controllers().size(), 2u);
    EXPECT_EQ(w.flow.currentController(), 0);

    // The name kept from page 1 titles the next pages.
    w.in.siteName = "Hill";
    w.in.flow = 12.5;
    w.in.unit = 1;
    w.go("NN");
    EXPECT_EQ(w.flow.page(), 3);
    EXPECT_EQ(w.flow.title(), "(0) Hill");
    w.go("N");
    EXPECT_EQ(w.flow.title(), "(0) Hill - Sensor 1");
    EXPECT_DOUBLE_EQ(w.flow.site().flow, 12.5);
    EXPECT_EQ(w.flow.site().unit, 1);

    // Sensor 1 the flow sensor, with its delays, then a response.
    w.in.choice = 5;
    w.in.startup = 40.4;
    w.in.interrupt = 9.6;
    EXPECT_EQ(w.go("N"), "5");
    w.in.choice = 2;
    EXPECT_EQ(w.go("N"), "6");
    // Back from page 6 goes to page 5 of the flow sensor, which keeps its delays.
    EXPECT_EQ(w.go("B"), "5");
    EXPECT_EQ(w.flow.controllers()[0].sensors[0].response, 2);
    EXPECT_EQ(w.go("B"), "4");
    EXPECT_EQ(w.flow.controllers()[0].sensors[0].delay, 40);
    EXPECT_EQ(w.flow.controllers()[0].sensors[0].period, 10);
    // Entering page 4 shows the kept type chosen.
    EXPECT_EQ(w.flow.choice(), 5);
    w.in.choice = 5;
    w.go("NN");
    w.in.choice = 2;
    EXPECT_EQ(w.go("N"), "4");
    EXPECT_EQ(w.flow.currentSensor(), 1);
    EXPECT_EQ(w.flow.title(), "(0) Hill - Sensor 2");
    // Back from sensor 2's type: sensor 1's response, with its kept answer.
    EXPECT_EQ(w.go("B"), "6");
    EXPECT_EQ(w.flow.currentSensor(), 0);
    EXPECT_EQ(w.flow.choice(), 2);
    w.in.choice = 2;
    w.go("N");
    w.in.choice = 0;
    EXPECT_EQ(w.go("NN"), "4,7");
    // Back from page 7: sensor 3's response page.
    EXPECT_EQ(w.go("B"), "6");
    EXPECT_EQ(w.flow.currentSensor(), 2);
    EXPECT_EQ(w.flow.title(), "(0) Hill - Sensor 3");
    w.in.choice = 0;
    // Page 8 sets up record 1, "Controller 1", as the current controller.
    EXPECT_EQ(w.go("NNN"), "7,8,9");
    EXPECT_EQ(w.flow.currentController(), 1);
    EXPECT_EQ(w.flow.controllers()[1].name, "Controller 1");
    EXPECT_EQ(w.flow.controllers()[1].model, 2);
    EXPECT_EQ(w.flow.title(), "(0) Hill - (1) Controller 1");
    // Pages 11 to 19 keep the title as it was.
    w.go("NN");
    EXPECT_EQ(w.flow.page(), 11);
    EXPECT_EQ(w.flow.title(), "(0) Hill - (1) Controller 1");
    w.go("NNNNNNNNN");
    EXPECT_EQ(w.flow.page(), 20);
    EXPECT_FALSE(w.flow.nextEnabled());
    EXPECT_EQ(w.flow.title(), "(0) Hill");
    // Next on the last page does nothing.
    EXPECT_EQ(w.go("N"), "20");
}

TEST(WizardFlow, siteFlowSteps_wrapBetween0And1000)
{
    const struct {
        double flow;
        int direction;
        double expected;
    } cases[] = {
        {0, -1, 1000}, {1000, +1, 0}, {0, +1, 0.01}, {12.34, -1, 12.33}, {999.99, +1, 1000}, {0.01, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flow << " " << c.direction);
        EXPECT_DOUBLE_EQ(WizardFlow::steppedFlow(c.flow, c.direction), c.expected);
    }
    EXPECT_FALSE(WizardFlow::unitEnabled(0));
    EXPECT_TRUE(WizardFlow::unitEnabled(0.01));
    EXPECT_TRUE(WizardFlow::phoneEnabled(1));
    EXPECT_FALSE(WizardFlow::phoneEnabled(0));
}
