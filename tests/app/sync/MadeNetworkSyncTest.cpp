// What the program itself makes reaches the field: a controller of each model, made by the wizard's
// Create or by Add Controller on the template network opened as a user opens it, at its defaults and
// after the Scheduling tab's usual edits (start times, run times, weekday, odd, even and interval
// schedules), is synchronized with its site against the simulated site interface on a
// pseudo-terminal: nothing is refused, every word of its image reaches the controller, and the
// report reads in the user's language.

#include "SyncRunSupport.h"

#include "core/NetworkNotifier.h"
#include "mainwindow/Operations.h"
#include "programming/scheduling/SchedulePresenter.h"
#include "programming/wizard/WizardCreate.h"

#include "sync/SyncServices.h"
#include "zamcore/DbSchema.h"
#include "zamcore/ModelShape.h"
#include "zamcore/cVerFunctions.h"

#include <QTemporaryDir>
#include <map>

using namespace zamtest;
using BoxAnswer = zamo::MessageBoxes::Answer;
namespace prog = zamo::programming;

namespace {

enum class Path { Wizard, AddController };
enum class Edits { Defaults, Typical };

struct Case {
    zam::EnumControllerType model;
    Path path;
    Edits edits;
    int language; // 0 English, 1 French
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    const Case& c = info.param;
    const char* model = c.model == zam::eVoskController ? "Vosk" : c.model == zam::eKelvoController ? "Kelvo" : "Dax";
    return std::string(model) + (c.path == Path::Wizard ? "_Wizard" : "_Add") +
           (c.edits == Edits::Defaults ? "_Defaults" : "_Edited") + (c.language == 0 ? "_en" : "_fr");
}

struct NoScheduleView : prog::ScheduleView {
    void showSchedule(const prog::ScheduleContent&) override {}
};

class MadeNetworkSyncTest : public SyncRunFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        language = GetParam().language;
        SyncRunFixture::SetUp();
    }

    // The template network, as the program opens it: a system with its defaults and no site.
    void openTemplate()
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Zamo.mdb"));
        zam::db::Schema::createTemplate(path);
        auto opened = std::make_shared<zam::cSystem>();
        ASSERT_TRUE(opened->OpenDB(path));
        ASSERT_FALSE(opened->LoadedInPart());
        ASSERT_EQ(opened->Sites()->count(), 0);
        services.system = opened;
        opened->setBaseUnitPort(1);
    }

    // A site whose one controller (number 2) is of the model, made the way the case says; its ID.
    qint32 makeController(const Case& c)
    {
        const zam::ModelShape& shape = zam::modelShapeOf(c.model);
        zam::cSystem& system = *services.system;
        if (c.path == Path::Wizard) {
            const prog::AddCommandNames names(system, *programTexts);
            const prog::WizardContext context = prog::wizardContextOf(system, *programTexts, names, {}, false);
            prog::WizardAnswers answers;
            answers.site.number = context.siteNumber;
            answers.site.name = context.siteName;
            answers.site.controllers = 1;
            prog::WizardController controller;
            controller.number = 2;
            controller.name = names.controllerName(2);
            controller.model = c.model;
            controller.stationCount = shape.fewestStations;
            controller.stations.resize(size_t(shape.fewestStations));
            answers.controllers.push_back(controller);
            const prog::WizardCreated made =
                prog::createWizardSite(system, *programTexts, nullptr, answers, zamo::FlowSetting::Gallons);
            EXPECT_TRUE(made.done()) << made.refusalText;
            siteID = made.siteID;
        } else {
            prog::DeviceEditor editor(system, *programTexts);
            const prog::DeviceChange site = editor.AddSite();
            EXPECT_TRUE(site.done());
            siteID = site.id;
            const prog::DeviceChange added = editor.AddController(siteID, c.model, shape.fewestStations);
            EXPECT_TRUE(added.done());
        }
        for (const auto& controller : *system.Controllers())
            if (controller->LocationID() == siteID && controller->ControllerType() == c.model)
                return controller->ControllerID();
        ADD_FAILURE() << "no controller of the model was made";
        return 0;
    }

    // The Scheduling tab's usual edits, through its presenter: two start times and three run times
    // in program A, then A on Monday and Thursday, B on odd days, C on even days, and the last
    // program every third day with one day to wait.
    void editSchedule(qint32 controllerID)
    {
        prog::SchedulePresenter::Seams seams;
        seams.texts = programTexts.get();
        seams.boxes = boxes.get();
        seams.hasPrivilege = [](zamo::Privilege, bool) { return true; };
        seams.now = [this] { return clock->now(); };
        seams.shortTimeFormat = [] { return QStringLiteral("HH:mm"); };
        seams.timeFormatSetting = [] { return QStringLiteral("24 Hour"); };
        NoScheduleView view;
        zam::cVerFunctions prediction;
        prog::SchedulePresenter tab(zamo::ScreenPorts{*services.system, nullptr, ops, notifier}, prediction,
                                    std::move(seams), view);
        tab.ShowSchedule(controllerID);
        ASSERT_TRUE(tab.CommitStartTime(0, prog::startColumnIndex(1), QStringLiteral("06:30")));
        ASSERT_TRUE(tab.CommitStartTime(3, prog::startColumnIndex(1), QStringLiteral("18:15")));
        ASSERT_TRUE(tab.CommitStartTime(0, prog::startColumnIndex(2), QStringLiteral("05:00")));
        const int a = prog::runColumnIndex(prog::RunColumnKind::RunTime, 1);
        ASSERT_TRUE(tab.CommitRunTime(0, a, QStringLiteral("25")));
        ASSERT_TRUE(tab.CommitRunTime(1, a, QStringLiteral("1:30")));
        ASSERT_TRUE(tab.CommitRunTime(2, a, QStringLiteral("0:05")));
        const int programs = zam::modelShapeOf(GetParam().model).programs;
        tab.WaterDayEditorOpened();
        tab.SetWaterdayType(1, zam::Weekday_st);
        tab.SetWaterDay(1, zam::eMonday);
        tab.SetWaterDay(1, zam::eThursday);
        tab.SetWaterdayType(2, zam::odd_st);
        tab.SetWaterdayType(3, zam::even_st);
        if (GetParam().model != zam::eDaxController) {
            tab.SetWaterdayType(programs, zam::interval_st);
            for (int step = 0; step < 3; ++step) tab.SetIntervalDay(programs, +1);
            tab.SetRemainingDay(programs, +1);
        }
        tab.WaterDayEditorClosed(true);
    }

    // The image the compile builds for the controller now, nibble by nibble (a later word for the same
    // nibble wins, as in the controller).
    std::map<int, int> compiledNibbles(qint32 controllerID, zamo::WordList* words)
    {
        RecordingBuffers recorded;
        zamo::SyncCommands compile(zamo::syncCommandPortsOf(services), recorded);
        const zamo::CompileResult r = compile.CompileController(controllerID);
        EXPECT_TRUE(r.ok) << r.notSent.join(QLatin1Char('\n')).toStdString();
        *words = r.words;
        std::map<int, int> nibbles;
        for (size_t k = 1; k < r.words.size(); ++k) {
            const auto w = static_cast<std::uint16_t>(r.words[k]);
            nibbles[w >> 4] = w & 0xF;
        }
        return nibbles;
    }

    QTemporaryDir dir;
    zamo::Operations ops;
    zamo::NetworkNotifier notifier;
    qint32 siteID = 0;
};

} // namespace

TEST_P(MadeNetworkSyncTest, synchronizes_withNothingRefused_everyWordApplied_inTheUsersLanguage)
{
    if (IsSkipped()) return;
    const Case& c = GetParam();
    openTemplate();
    if (HasFatalFailure()) return;
    const qint32 controllerID = makeController(c);
    ASSERT_NE(controllerID, 0);
    if (c.edits == Edits::Typical) editSchedule(controllerID);
    if (HasFatalFailure()) return;
    const auto controller = services.system->Controllers()->findByID(controllerID);
    const int local = controller->LocalID();

    boxes->expectBox(BoxKind::Standard, 811, BoxAnswer::Ok);
    commands->SyncSiteFull(siteID);
    boxes->verify();

    // Nothing refused: every row is a success, each in the language's own words.
    ASSERT_FALSE(rows().empty());
    for (const auto& r : rows()) {
        EXPECT_EQ(r.status, zamo::CommReport::kOk) << rowTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(r.message == T(827) || r.message == T(832) || r.message == T(836)) << r.message.toStdString();
    }
    const QString device = QStringLiteral("(%1) ").arg(local, 2, 10, QLatin1Char('0')) + controller->ControllerName();
    bool sent = false;
    for (const auto& r : rows()) sent = sent || (r.device == device && r.message == T(832));
    EXPECT_TRUE(sent) << rowTexts().join(QLatin1Char('\n')).toStdString();

    // The whole image reached the controller and was applied there.
    zamo::WordList words;
    const std::map<int, int> expected = compiledNibbles(controllerID, &words);
    ASSERT_EQ(transfers(local), 1);
    EXPECT_EQ(lastTransfer(local), unsignedWords(words));
    for (const auto& [address, value] : expected) EXPECT_EQ(nibble(local, address), value) << address;

    // What the user typed is where the controller reads it: program A's first start at 06:30
    // (26 quarter hours).
    if (c.edits == Edits::Typical) {
        const int startA1 = c.model == zam::eVoskController ? 0 : c.model == zam::eKelvoController ? 296 : 264;
        EXPECT_EQ(nibble(local, startA1), 0xA);
        EXPECT_EQ(nibble(local, startA1 + 1), 0x1);
    }
}

INSTANTIATE_TEST_SUITE_P(EachModelPathAndLanguage, MadeNetworkSyncTest, ::testing::ValuesIn([] {
                             std::vector<Case> cases;
                             for (auto model : {zam::eVoskController, zam::eKelvoController, zam::eDaxController})
                                 for (auto path : {Path::Wizard, Path::AddController})
                                     for (auto edits : {Edits::Defaults, Edits::Typical})
                                         for (int language : {0, 1}) cases.push_back({model, path, edits, language});
                             return cases;
                         }()),
                         caseName);
