// The status window: a job runs on the first showing and hides the window; an error inside a job is
// shown and the window still goes; the launchers' captions and messages.
#include "DialogFixture.h"

#include "dialogs/frmStatusWindow.h"
#include "ui/Twips.h"

#include "zamplatform/ZamError.h"

#include "FakeMainWindow.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

using dlgtest::DialogFixture;

namespace {

// A job body that runs a function of the test.
class FunctionBody final : public zamo::StatusJobBody {
public:
    explicit FunctionBody(std::function<void()> fn) : m_fn(std::move(fn)) {}
    void runStatusJob() override { m_fn(); }

private:
    std::function<void()> m_fn;
};

class StatusWindow : public DialogFixture {
protected:
    zamo::frmStatusWindow& window() { return zamo::dialogsOf(services).statusWindow(); }
    // Sets the job's body to fn, kept for the test's life.
    void setJobBody(zamo::StatusJob job, std::function<void()> fn)
    {
        m_bodies.push_back(std::make_unique<FunctionBody>(std::move(fn)));
        window().setJobBody(job, m_bodies.back().get());
    }

private:
    std::vector<std::unique_ptr<FunctionBody>> m_bodies;
};

} // namespace

TEST_F(StatusWindow, jobRuns_windowShownWithItsMessage_thenHidden)
{
    struct Case {
        zamo::StatusJob job;
        void (zamo::frmStatusWindow::*launcher)();
        const char* caption;
        const char* message;
    };
    const Case cases[] = {
        {zamo::StatusJob::PrintHome, &zamo::frmStatusWindow::PrintHomeStatusWindow, "Print Home", "Printing..."},
        {zamo::StatusJob::PrintProgram, &zamo::frmStatusWindow::PrintProgramStatusWindow, "Print Program",
         "Printing..."},
        {zamo::StatusJob::PrintOverview, &zamo::frmStatusWindow::PrintOverviewStatusWindow, "Print Overview",
         "Printing..."},
        {zamo::StatusJob::PrintAnalysis, &zamo::frmStatusWindow::PrintAnalysisStatusWindow, "Print Analysis",
         "Printing..."},
        {zamo::StatusJob::Overview, &zamo::frmStatusWindow::OverviewStatusWindow, "Overview", "Refreshing..."},
        {zamo::StatusJob::PrintList, &zamo::frmStatusWindow::printListStatusWindow, "Print", "Printing..."},
    };
    for (const auto& c : cases) {
        QString messageDuringJob;
        bool visibleDuringJob = false;
        setJobBody(c.job, [&] {
            messageDuringJob = window().message();
            visibleDuringJob = window().isVisible();
        });
        (window().*c.launcher)();
        EXPECT_TRUE(visibleDuringJob) << c.caption;
        EXPECT_EQ(messageDuringJob, QString::fromLatin1(c.message)) << c.caption;
        EXPECT_EQ(shownCaptions.back(), QString::fromLatin1(c.caption)) << c.caption;
        EXPECT_FALSE(window().isVisible()) << c.caption;
        EXPECT_FALSE(window().hasRun()) << c.caption;
        EXPECT_EQ(window().job(), c.job) << c.caption;
    }
}

TEST_F(StatusWindow, french_overviewCaption_andScreenshot)
{
    useLanguage(1);
    screenshot = QStringLiteral("frmStatusWindow_fr");
    int runs = 0;
    setJobBody(zamo::StatusJob::Overview, [&] { ++runs; });
    zamo::ShowOverviewStatus(zamo::dialogsOf(services));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Vue d'ensemble"));
    useLanguage(0);
    screenshot = QStringLiteral("frmStatusWindow_en");
    window().PrintHomeStatusWindow();
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Print Home"));
}

// The printing windows' titles in the five languages: the title bar shows each whole ("Imprimir vista
// general" was cut to "Impr…neral" in the design's width), and a short title keeps the design's width.
TEST_F(StatusWindow, printingTitles_fitTheTitleBarInEveryLanguage)
{
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(language);
        useLanguage(language);
        for (void (zamo::frmStatusWindow::*print)() :
             {&zamo::frmStatusWindow::PrintHomeStatusWindow, &zamo::frmStatusWindow::PrintProgramStatusWindow,
              &zamo::frmStatusWindow::PrintOverviewStatusWindow, &zamo::frmStatusWindow::PrintAnalysisStatusWindow}) {
            std::optional<int> shownWidth;
            onShow(QStringLiteral("frmStatusWindow"), [&](QDialog& d) { shownWidth = d.width(); });
            (window().*print)();
            ASSERT_TRUE(shownWidth.has_value());
            QFont bold = window().font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            const QString title = shownCaptions.back();
            EXPECT_GE(*shownWidth, metrics.horizontalAdvance(title) + 4 * metrics.height()) << title.toStdString();
            EXPECT_GE(*shownWidth, zamo::ui::px(&window(), 2715));
        }
    }
}

TEST_F(StatusWindow, failingJob_showsItsBox_andTheWindowStillHides)
{
    setJobBody(zamo::StatusJob::PrintHome,
               [] { zam::raise(482, QStringLiteral("Printer"), QStringLiteral("Printer error")); });
    boxes->expectBoxText(zamtest::BoxKind::Standard,
                         QStringLiteral("Error 482 (Printer error) in procedure Form_Activate of Form frmStatusWindow"),
                         zamo::MessageBoxes::Ok);
    window().PrintHomeStatusWindow(); // returns: the window did not stay up after the box
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().hasRun());

    // The next job runs normally.
    int runs = 0;
    setJobBody(zamo::StatusJob::PrintHome, [&] { ++runs; });
    window().PrintHomeStatusWindow();
    EXPECT_EQ(runs, 1);
}

TEST_F(StatusWindow, jobOpeningAnotherModalWindow_runsOnce)
{
    int runs = 0;
    setJobBody(zamo::StatusJob::PrintOverview, [&] {
        ++runs;
        // A window of the job: the status window is shown again when it closes, without a new run.
        window().hide();
        window().show();
        QCoreApplication::processEvents();
    });
    window().PrintOverviewStatusWindow();
    EXPECT_EQ(runs, 1);
}

TEST_F(StatusWindow, jobWithoutBody_andJobFive_showAndHideAtOnce)
{
    window().AnalysisStatusWindow();
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Analysis"));
    window().PrintAnalysisStatusWindow();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(StatusWindow, syncStatus_passesIdentifierAndType)
{
    struct Marker final : zamo::FullSyncMarker {
        zamo::DeviceRef seen{zamo::Level::Controller, -1};
        void MarkForFullSync(zamo::DeviceRef device) override { seen = device; }
    } marker;
    window().setSyncJobBody(&marker);
    zamo::ShowSyncStatus(zamo::dialogsOf(services), {zamo::Level::Site, 100000});
    window().setSyncJobBody(nullptr);
    EXPECT_EQ(marker.seen, (zamo::DeviceRef{zamo::Level::Site, 100000}));
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Database Creation"));
}

// The window made before the main window (no owner then) still shows centred on the main window, and
// it is on screen and painted when the job starts.
TEST_F(StatusWindow, shownCentredOnTheMainWindow_andExposedWhenTheJobRuns)
{
    struct MainWithOwner : zamtest::FakeMainWindow {
        QWidget* owner = nullptr;
        QWidget* dialogOwner() override { return owner; }
    };
    zamo::frmStatusWindow& status = window(); // made with no owner
    QWidget main;
    main.setGeometry(520, 310, 700, 500);
    main.show();
    MainWithOwner hooks;
    hooks.owner = &main;
    services.window = &hooks;
    QPoint centreDuringJob;
    bool exposedDuringJob = false;
    setJobBody(zamo::StatusJob::PrintHome, [&] {
        centreDuringJob = status.frameGeometry().center();
        exposedDuringJob = status.windowHandle() && status.windowHandle()->isExposed();
    });
    status.PrintHomeStatusWindow();
    services.window = nullptr;
    const QPoint expected = main.frameGeometry().center();
    // Within the frame the window system adds once the window is shown.
    EXPECT_LE((centreDuringJob - expected).manhattanLength(), 6)
        << centreDuringJob.x() << "," << centreDuringJob.y() << " vs " << expected.x() << "," << expected.y();
    EXPECT_TRUE(exposedDuringJob);
}
