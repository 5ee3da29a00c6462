// What a plot becomes on the Analysis screen, in its export and on paper: the chart's texts per
// evaluation type and flow setting, the layout, the comma-separated file against golden files under
// two locales with the export's questions and failures, and the printout's geometry.
#include "ScriptedBoxes.h"
#include "ScriptedFileChooser.h"
#include "WriteTargets.h"
#include "analysis/AnalysisChart.h"
#include "analysis/AnalysisExport.h"
#include "analysis/AnalysisPrint.h"

#include "core/ResourceTexts.h"
#include "reports/RecordingSurface.h"
#include "zamplatform/Regional.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zamo::analysis;
using zam::DateTime;
using zamtest::BoxKind;
namespace R = zam::Regional;

namespace {

DateTime d(int y, int m, int day)
{
    return DateTime::fromParts(y, m, day);
}

// Three days from 9 June 2025, today the 10th: one of history, two predicted.
DayValues plot(EvalTypes evalType, TimeUnits unit = eHours, zamo::FlowSetting flowSetting = zamo::FlowSetting::Gallons)
{
    DayValues v;
    v.evalType = evalType;
    v.unitChoice = unit;
    v.flowSetting = flowSetting;
    v.first = d(2025, 6, 9);
    v.values = {10.0, 110.5, 1234.567};
    v.firstPredicted = 1;
    return v;
}

QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(ANALYSIS_GOLDEN_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AnalysisOutputTest : public ::testing::Test {
protected:
    void TearDown() override { R::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
};

// A total of run time in hours keeps its minutes: 35 minutes are 0.58 hours, not 1, and 20 are not
// 0; the unit names a length of time in every language, not an hour of the day, in small letters
// after its number ("0,58 heures", not "Heures", in a French sentence).
TEST_F(AnalysisOutputTest, hoursTotal_keepsItsMinutes_andTheUnitNamesADuration)
{
    struct Case {
        int language;
        QLocale region;
        double minutes;
        const char* titleLine;
    };
    const Case cases[] = {
        {0, QLocale(QLocale::English, QLocale::UnitedStates), 35, "Total run time:  0.58 hours"},
        {0, QLocale(QLocale::English, QLocale::UnitedStates), 20, "Total run time:  0.33 hours"},
        {0, QLocale(QLocale::English, QLocale::UnitedStates), 1, "Total run time:  0.02 hours"},
        {0, QLocale(QLocale::English, QLocale::UnitedStates), 90, "Total run time:  1.50 hours"},
        {1, QLocale(QLocale::French, QLocale::France), 35, "Durée totale d'arrosage\u00A0:  0,58 heures"},
        {4, QLocale(QLocale::Spanish, QLocale::Spain), 35, "Tiempo total de riego:  0,58 horas"},
        {3, QLocale(QLocale::German, QLocale::Germany), 35, "Gesamtlaufzeit:  0,58 Stunden"},
        {2, QLocale(QLocale::Italian, QLocale::Italy), 35, "Tempo totale di irrigazione:  0,58 ore"},
    };
    for (const Case& c : cases) {
        R::setLocale(c.region);
        DayValues v = plot(eTime, eHours);
        // Run time is summed in minutes; the hours entry shows hours.
        v.values = {c.minutes / 60.0, 0.0, 0.0};
        const AnalysisChart chart = buildAnalysisChart(v, *zamo::createTextProvider(c.language));
        EXPECT_EQ(chart.titleLine, QString::fromUtf8(c.titleLine));
    }
}

TEST_F(AnalysisOutputTest, chartTexts_followTheEvaluationTypeAndTheFlowSetting)
{
    using enum zamo::FlowSetting;
    struct Case {
        EvalTypes type;
        TimeUnits unit;
        zamo::FlowSetting flow;
        const char* valueTitle;
        const char* titleLine;
    };
    const Case cases[] = {
        {eWaterFlow, eHours, Gallons, "Water flow (Gal)", "Total water flow:  1,355.1 Gal"},
        {eWaterFlow, eHours, Litres, "Water flow (L)", "Total water flow:  1,355.1 L"},
        {eWaterFlow, eHours, CubicMetres, "Water flow (m³)", "Total water flow:  1,355.1 m³"},
        // A number no setting has, from a settings file edited by hand.
        {eWaterFlow, eHours, zamo::flowSettingOf(7), "Water flow ()", "Total water flow:  1,355.1 "},
        {eCost, eHours, Gallons, "Cost", "Total cost  1,355.07"},
        {eTime, eMinutes, Gallons, "Time (min)", "Total run time:  1,355.1 min"},
        {eTime, eHours, Gallons, "Time (hours)", "Total run time:  1,355.07 hours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleLine);
        const AnalysisChart chart = buildAnalysisChart(plot(c.type, c.unit, c.flow), *texts);
        EXPECT_EQ(chart.valueTitle, QString::fromUtf8(c.valueTitle));
        EXPECT_EQ(chart.titleLine, QString::fromUtf8(c.titleLine));
        EXPECT_EQ(chart.categoryTitle, QStringLiteral("Date Period"));
        EXPECT_EQ(chart.pastName, QStringLiteral("Events before synchronization"));
        EXPECT_EQ(chart.predictedName, QStringLiteral("Predicted Events"));
        EXPECT_EQ(chart.dayLabels, (QStringList{"6/9/2025", "6/10/2025", "6/11/2025"}));
        EXPECT_EQ(chart.pastSeries, (std::vector<double>{10.0, 0.0, 0.0}));
        EXPECT_EQ(chart.predictedSeries, (std::vector<double>{0.0, 110.5, 1234.567}));
    }
    EXPECT_EQ(plotCaption(QStringLiteral("(01) North"), QStringLiteral("(All controllers)")),
              QStringLiteral("(01) North    |    (All controllers)"));
    // French: the regional decimal comma and group separator, the French texts.
    const QLocale france(QLocale::French, QLocale::France);
    R::setLocale(france);
    const AnalysisChart fr = buildAnalysisChart(plot(eCost), *zamo::createTextProvider(1));
    EXPECT_TRUE(fr.titleLine.endsWith(QStringLiteral("1") + france.groupSeparator() + QStringLiteral("355,07")))
        << fr.titleLine.toStdString();
    EXPECT_EQ(fr.dayLabels.first(), QStringLiteral("09/06/2025"));
}

TEST_F(AnalysisOutputTest, layout_keepsTheToolsWholeUnderTheChartAndFollowsTheFrame)
{
    const QSize least = analysisMinimumFrame();
    for (const auto& [w, h] :
         {std::pair{12000, 9000}, std::pair{15000, 11000}, std::pair{least.width(), least.height()}}) {
        const AnalysisGeometry g = analysisLayout(w, h);
        EXPECT_EQ(g.tools, QRect(380, h - 2355, 11655, 2295));
        EXPECT_LE(g.tools.top() + g.tools.height(), h); // the tools frame is never cut at the foot
        EXPECT_EQ(g.chart, QRect(600, 450, w - 1200, h - 2355 - 450 - 60));
        EXPECT_EQ(g.chart.top() + g.chart.height(), g.tools.top() - 60); // the chart ends above the tools
        EXPECT_EQ(g.title.left(), 600);
    }
    // The smallest frame holds the tools frame whole and a chart of 4200 twips.
    EXPECT_GE(least.width(), 380 + 11655);
    EXPECT_EQ(analysisLayout(least.width(), least.height()).chart.height(), 4200);
}

TEST_F(AnalysisOutputTest, dayLabels_lieLevelWhileTheyFit_andTurnLevelAgainOnlyWithRoomToSpare)
{
    struct Case {
        double widest;
        qsizetype days;
        double plotWidth;
        int current, expected;
    };
    for (const Case c : {Case{60, 7, 900, 0, 0},     // 7 x (60 + 24) = 588: level
                         Case{60, 7, 588, 0, 0},     // exactly fits
                         Case{60, 7, 587, 0, -90},   // one pixel short: on the side
                         Case{60, 14, 900, 0, -90},  // 1176
                         Case{60, 7, 600, -90, -90}, // fits, but not with a label to spare
                         Case{60, 7, 648, -90, 0},   // 588 + 60
                         Case{60, 365, 900, -90, -90}, Case{60, 0, 900, -90, -90}}) // no labels: left as they are
        EXPECT_EQ(dayLabelAngle(c.widest, c.days, c.plotWidth, c.current), c.expected)
            << c.widest << " " << c.days << " " << c.plotWidth << " " << c.current;
}

// Each character 10 pixels wide: the widths are easy to follow.
double tenPerCharacter(const QString& text)
{
    return 10.0 * double(text.size());
}

TEST_F(AnalysisOutputTest, axisTitle_wholeOnOneLineWhileItFits_elseBrokenAtTheBlankOfTheShorterLongestLine)
{
    struct Case {
        const char* title;
        double room;
        QStringList expected;
    };
    for (const Case& c : {Case{"Water flow (Gal)", 160, {QStringLiteral("Water flow (Gal)")}}, // exactly fits
                          Case{"Water flow (Gal)", 159, {QStringLiteral("Water flow"), QStringLiteral("(Gal)")}},
                          Case{"Durchfluss (m³)", 100, {QStringLiteral("Durchfluss"), QStringLiteral("(m³)")}},
                          Case{"Temps (Heure)", 40, {QStringLiteral("Temps"), QStringLiteral("(Heure)")}},
                          Case{" Water flow", 50, {QStringLiteral("Water"), QStringLiteral("flow")}}, // a leading blank
                          Case{"Kosten", 10, {QStringLiteral("Kosten")}}})                            // no blank: whole
        EXPECT_EQ(axisTitleLines(QString::fromUtf8(c.title), c.room, tenPerCharacter), c.expected)
            << c.title << " in " << c.room;
    // "a bb cccc dd": after "bb" the longer line has 7 characters, after "a" 10, after "cccc" 9.
    EXPECT_EQ(axisTitleLines(QStringLiteral("a bb cccc dd"), 50, tenPerCharacter),
              (QStringList{QStringLiteral("a bb"), QStringLiteral("cccc dd")}));
}

TEST_F(AnalysisOutputTest, plotErrorBox_inEveryLanguage_saysTheErrorInTheLanguagesOwnWords)
{
    const QString description = QStringLiteral("Invalid procedure call or argument");
    const PlotErrorBox english = plotErrorBox(*zamo::createTextProvider(0), description);
    EXPECT_EQ(english.title, QStringLiteral("Plot Error"));
    EXPECT_EQ(english.text,
              QStringLiteral("Error 'Invalid procedure call or argument' has occured in AnalysisPlotData. "
                             "Some information may not show properly."));
    for (int language = 1; language < 5; ++language) {
        SCOPED_TRACE(language);
        const PlotErrorBox box = plotErrorBox(*zamo::createTextProvider(language), description);
        EXPECT_NE(box.title, english.title);
        EXPECT_FALSE(box.title.isEmpty());
        EXPECT_TRUE(box.text.contains(description)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("AnalysisPlotData"))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QStringLiteral("Some information"))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(u'%')) << box.text.toStdString();
    }
}

TEST_F(AnalysisOutputTest, csv_matchesTheGoldenFilesUnderTwoLocales_withQuotedDecimalCommas)
{
    struct Case {
        const char* locale;
        int language;
        DayValues values;
        const char* file;
    };
    const Case cases[] = {
        {"en_US", 0, plot(eWaterFlow), "flow_en_US.csv"},
        {"en_US", 0, plot(eTime, eMinutes), "time_en_US.csv"},
        {"en_US", 0, plot(eCost), "cost_en_US.csv"},
        {"de_DE", 3, plot(eWaterFlow, eHours, zamo::FlowSetting::CubicMetres), "flow_de_DE.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        R::setLocale(QLocale(QString::fromLatin1(c.locale)));
        const QString text = buildAnalysisCsv(c.values, *zamo::createTextProvider(c.language), d(2025, 6, 10));
        EXPECT_EQ(text.toUtf8(), golden(c.file));
    }
    // One day gives one line, dated that day.
    R::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    DayValues one = plot(eWaterFlow);
    one.values = {4.0};
    EXPECT_TRUE(buildAnalysisCsv(one, *texts, d(2025, 6, 10)).endsWith(QStringLiteral(",Date\r\n4.00, 6/9/2025\r\n")));
}

// The save dialog lists the comma-separated files in the program's language.
TEST_F(AnalysisOutputTest, export_theSaveDialogNamesItsFiles_inTheProgramsLanguage)
{
    const DayValues last = plot(eWaterFlow);
    for (const auto& [language, expected] :
         {std::pair{1, "Fichiers CSV (*.csv)"}, std::pair{2, "File CSV (*.csv)"}, std::pair{3, "CSV-Dateien (*.csv)"},
          std::pair{4, "Archivos CSV (*.csv)"}}) {
        const std::shared_ptr<zamo::TextProvider> local = zamo::createTextProvider(language);
        auto boxes = std::make_shared<zamtest::ScriptedBoxes>(local);
        zamtest::ScriptedFileChooser files;
        ExportSeams seams{boxes.get(), local.get(), &files, d(2025, 6, 10)};
        boxes->expectBox(BoxKind::Standard, 629, zamo::MessageBoxes::Ok);
        EXPECT_TRUE(ExportAnalysisCSV(&last, seams).isEmpty());
        EXPECT_EQ(files.lastFilter, QString::fromUtf8(expected)) << language;
        boxes->verify();
    }
}

TEST_F(AnalysisOutputTest, export_writesTheLastPlot_cancelWritesNothing_andAFailureKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    auto boxes = std::make_shared<zamtest::ScriptedBoxes>(texts);
    zamtest::ScriptedFileChooser files;
    QStringList& asked = files.asked;
    QString& answer = files.answer;
    ExportSeams seams{boxes.get(), texts.get(), &files, d(2025, 6, 10)};
    const DayValues last = plot(eWaterFlow);

    // Cancel in the notice: no dialog, no file.
    boxes->expectBox(BoxKind::Standard, 629, zamo::MessageBoxes::Cancel);
    EXPECT_TRUE(ExportAnalysisCSV(&last, seams).isEmpty());
    EXPECT_TRUE(asked.isEmpty());
    // Cancel in the save dialog: no message, no file.
    boxes->expectBox(BoxKind::Standard, 629, zamo::MessageBoxes::Ok);
    EXPECT_TRUE(ExportAnalysisCSV(&last, seams).isEmpty());
    EXPECT_EQ(asked, QStringList{"Select file to save data in|Export1.csv|CSV Files (*.csv)"});
    EXPECT_FALSE(QFile::exists(path));
    boxes->verify();

    answer = path;
    boxes->expectBox(BoxKind::Standard, 629, zamo::MessageBoxes::Ok);
    EXPECT_EQ(ExportAnalysisCSV(&last, seams), path);
    EXPECT_EQ(readFile(path), golden("flow_en_US.csv"));
    boxes->verify();

    // A write that fails (the file size limit below the export's size) leaves the old file whole.
    DayValues longer = last;
    longer.values.assign(200, 1.0);
    longer.firstPredicted = 200;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    boxes->expectBox(BoxKind::Standard, 629, zamo::MessageBoxes::Ok);
    boxes->expectBox(BoxKind::Standard, 635, zamo::MessageBoxes::Ok);
    const QString written = ExportAnalysisCSV(&longer, seams);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(boxes->shown().back().text, QStringLiteral("Error while accessing the file: %1\n\nThe file would be "
                                                         "larger than the system allows.")
                                              .arg(path));
    EXPECT_EQ(boxes->shown().back().title, QStringLiteral("File Error"));
    EXPECT_EQ(boxes->shown().back().icon, zamo::MessageBoxes::Critical);
    EXPECT_EQ(readFile(path), golden("flow_en_US.csv"));
    boxes->verify();

    // Nothing plotted (a refused cost plot): the export refuses before asking anything.
    DayValues refused;
    refused.evalType = eCost;
    boxes->expectBox(BoxKind::Standard, 626, zamo::MessageBoxes::Ok);
    EXPECT_TRUE(ExportAnalysisCSV(&refused, seams).isEmpty());
    boxes->expectBox(BoxKind::Standard, 626, zamo::MessageBoxes::Ok);
    EXPECT_TRUE(ExportAnalysisCSV(nullptr, seams).isEmpty());
    EXPECT_EQ(asked.size(), 3);
}

// Whether a file can be written in a folder only its owner may write in, when this process is not
// its owner: in a child process, as nobody when the tests run as root (whom no permission stops). The
// child answers the reason the export would give, or nothing when it could not become another user.
QString reasonAsAnotherUser(const QString& path, const zamo::TextProvider& texts)
{
    int out[2];
    if (pipe(out) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        QByteArray answer;
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) {
            FileFailure failure;
            answer = writeTextFile(path, QStringLiteral("x"), &failure) ? QByteArray("written")
                                                                        : fileFailureReason(texts, failure).toUtf8();
        }
        const ssize_t written = write(out[1], answer.constData(), size_t(answer.size()));
        _exit(written == answer.size() ? 0 : 1);
    }
    close(out[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return QString::fromUtf8(answer);
}

// The export onto what is not a file: a pipe nobody reads (the program waited in open() for a reader,
// for ever), a device, a folder. Each is refused at once with a box in the program's language that
// names it and says what it is; the pipe and the device stay what they were, and nothing is written.
TEST_F(AnalysisOutputTest, export_ontoAPipeADeviceOrAFolder_refusedAtOnce_inTheProgramsLanguage)
{
    zamtest::WriteTargets targets;
    const struct {
        QString path;
        int text;
        bool (*still)(const QString&);
    } cases[] = {
        {targets.pipe, 1721, &zamtest::WriteTargets::isPipe},
        {targets.device, 1721, &zamtest::WriteTargets::isDevice},
        {targets.folder, 1720, &zamtest::WriteTargets::isFolder},
    };
    for (const int language : {0, 1}) {
        const auto local = zamo::createTextProvider(language);
        for (const auto& c : cases) {
            if (c.path.isEmpty()) {
                // Said, not passed silently: a run as an administrator that may not make a device of its own
                // never risks the system's.
                std::cerr << "[  SKIPPED ] the device: no device this run may make or safely write\n";
                continue;
            }
            SCOPED_TRACE(c.path.toStdString());
            auto boxes = std::make_shared<zamtest::ScriptedBoxes>(local);
            const QString path = c.path;
            zamtest::ScriptedFileChooser files;
            files.answer = path;
            ExportSeams seams{boxes.get(), local.get(), &files, d(2025, 6, 10)};
            const DayValues last = plot(eWaterFlow);
            boxes->expectBox(BoxKind::Standard, 629, zamo::MessageBoxes::Ok);
            boxes->expectBoxText(BoxKind::Standard, local->text(c.text).arg(path), zamo::MessageBoxes::Ok);
            zamtest::PipeWatch watch(targets.pipe);
            const QString written = ExportAnalysisCSV(&last, seams);
            watch.done();
            EXPECT_FALSE(watch.steppedIn()) << "the export waited for a reader";
            EXPECT_TRUE(written.isEmpty());
            boxes->verify();
            ASSERT_EQ(boxes->shown().size(), 2u);
            EXPECT_EQ(boxes->shown().back().text, local->text(c.text).arg(path));
            EXPECT_EQ(boxes->shown().back().title, local->text(636));
            EXPECT_TRUE(c.still(path));
        }
    }
    EXPECT_EQ(zamo::createTextProvider(1)->text(1720).arg(QStringLiteral("x")),
              QStringLiteral(
                  "«\u00A0x\u00A0» est un dossier, pas un fichier. Choisissez un nom de fichier, puis recommencez."));
    // writeTextFile itself writes nothing there either, and says what stood there.
    FileFailure failure;
    EXPECT_FALSE(writeTextFile(targets.pipe, QStringLiteral("x"), &failure));
    EXPECT_EQ(failure.target, zamo::WriteTarget::PipeOrDevice);
    EXPECT_TRUE(zamtest::WriteTargets::isPipe(targets.pipe));
}

// A write the system refuses names the system's reason in the program's language under the file's
// name: a full disk, a folder the user may not write in, a folder that is not there.
TEST_F(AnalysisOutputTest, export_aRefusedWrite_namesTheSystemsReason_inTheProgramsLanguage)
{
    for (const int language : {0, 3}) {
        const auto local = zamo::createTextProvider(language);
        EXPECT_EQ(fileFailureReason(*local, {ENOSPC, QStringLiteral("No space left on device")}), local->text(1475));
    }
    EXPECT_EQ(zamo::createTextProvider(3)->text(1475),
              QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr frei."));

    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString reason = reasonAsAnotherUser(locked + QStringLiteral("/out.csv"), *texts);
    if (reason.isEmpty()) GTEST_SKIP() << "no other user to write as";
    EXPECT_EQ(reason, QStringLiteral("You are not allowed to write to this folder or file."));
    // A folder that is not there.
    FileFailure failure;
    EXPECT_FALSE(writeTextFile(dir.filePath(QStringLiteral("gone/out.csv")), QStringLiteral("x"), &failure));
    EXPECT_EQ(fileFailureReason(*texts, failure), QStringLiteral("The folder does not exist."));
}

TEST_F(AnalysisOutputTest, printout_placesTitlePictureFrameAndFourLines)
{
    const AnalysisPrintLayout l = analysisPrintLayout(11520, 15120, 240);
    EXPECT_EQ(l.frameLeft, 2760);
    EXPECT_EQ(l.frameHeight, 3600);
    EXPECT_EQ(l.frameTop, 10800);

    zamo::RecordingSurface surface(11520, 15120, 240);
    int painted = 0;
    PrintAnalysis(surface, *texts,
                  {QStringLiteral("6/1/2025"), QStringLiteral("6/30/2025"), QStringLiteral("(01) North"),
                   QStringLiteral("(02) Lawn")},
                  [&](zamo::PrinterSurface& s, const QRectF& target) {
                      ++painted;
                      s.Line(target.left(), target.top(), target.right(), target.bottom());
                  });
    EXPECT_EQ(painted, 1);
    using K = zamo::RecordingSurface::Kind;
    std::vector<std::tuple<K, double, double, double, double, QString>> got;
    for (const auto& i : surface.items()) {
        const bool corners = i.kind == K::Line || i.kind == K::Box;
        if (i.kind == K::DocEnd)
            got.emplace_back(i.kind, 0, 0, 0, 0, QString());
        else
            got.emplace_back(i.kind, i.x, i.y, corners ? i.x2 : 0, corners ? i.y2 : 0, i.text);
    }
    const std::vector<std::tuple<K, double, double, double, double, QString>> expected = {
        {K::Text, (11520 - 16 * 120) / 2, 0, 0, 0, QStringLiteral("Analysis Results")},
        {K::Line, 1440, 720, 10080, 10560, QString()}, // the picture's rectangle
        {K::Box, 2760, 10800, 8760, 14400, QString()},
        {K::Text, 3000, 11760, 0, 0, QStringLiteral("Start date: 6/1/2025")},
        {K::Text, 3000, 12240, 0, 0, QStringLiteral("End date: 6/30/2025")},
        {K::Text, 3000, 12720, 0, 0, QStringLiteral("Site Name: (01) North")},
        {K::Text, 3000, 13200, 0, 0, QStringLiteral("Controller Name: (02) Lawn")},
        {K::DocEnd, 0, 0, 0, 0, QString()},
    };
    EXPECT_EQ(got, expected);
}

// A name longer than the frame is cut with an ellipsis inside it.
TEST_F(AnalysisOutputTest, printout_longNames_cutInsideTheFrame)
{
    zamo::RecordingSurface surface(11520, 15120, 240);
    const QString longName = QStringLiteral("(01) The north field along the river by the old mill pond");
    PrintAnalysis(surface, *texts, {QStringLiteral("6/1/2025"), QStringLiteral("6/30/2025"), longName, longName}, {});
    int cut = 0;
    for (const auto& t : surface.texts()) {
        EXPECT_LE(t.x + zamo::RecordingSurface::kCharWidth * t.text.size(), 8760 - 240) << t.text.toStdString();
        cut += t.text.endsWith(QChar(0x2026));
    }
    EXPECT_EQ(cut, 2);
}

} // namespace
