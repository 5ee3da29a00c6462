// Every printout of the program, in each of the five languages, printed to a PDF file and read back
// as a user reads the paper: no text cut, none over another, none off its page, no colon left alone,
// and no English word where the language has its own (PaperCheck.h). One row a printout; the network
// holds what a real one holds, in names that fit where the program means them to. The files are
// also copied to the temporary folder's "zamo-paper" for a look at their pages.
#include "HeldPrediction.h"
#include "NetworkBuilder.h"
#include "OverviewTestPorts.h"
#include "PaperCheck.h"

#include "analysis/AnalysisPrint.h"
#include "dialogs/DialogLogic.h"
#include "home/HomePrint.h"
#include "overview/CheckTreeModel.h"
#include "overview/IrrigationSummary.h"
#include "overview/OverviewRows.h"
#include "reports/ConfigReportPrint.h"
#include "reports/DeviceSheet.h"
#include "reports/PrintMgr.h"
#include "reports/ProgramSheets.h"
#include "verification/ScheduleChart.h"
#include "verification/VerificationPrint.h"

#include "core/GlobalValues.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include "zamcore/DbSchema.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cEvent.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamplatform/Regional.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace zamo;
using zam::DateTime;

namespace {

// The printed day, which is also today.
const DateTime kDay = DateTime::fromParts(2026, 6, 10);

DateTime at(int hour, int minute, int days = 0)
{
    return DateTime::fromParts(2026, 6, 10, hour, minute, 0).addDays(days);
}

// A network as a user keeps one: a system with its specialist, two sites with their site interfaces,
// a Vosk of 26 stations, a Kelvo (under a long name, with a station of the longest name) and a Dax
// with their programs, windows on every level, sensors, alarms, a note and the day's watering.
// Everything it names is listed in `names`.
struct PaperNetwork : zamtest::NetworkBuilder {
    QStringList names;

    PaperNetwork()
    {
        system->setSystemID(1);
        system->setSystemName(named(QStringLiteral("Zamo Central")));
        system->setSpecialistName(named(QStringLiteral("Ana Ruiz")));
        system->setSpecialistEmail(named(QStringLiteral("ana.ruiz@zamo.example")));
        system->setSpecialistAddress(named(QStringLiteral("12 Rue Haute")));
        system->setSpecialistPhone(QStringLiteral("555-0100"));
        system->setSpecialistFax(QStringLiteral("555-0101"));
        system->setSpecialistAccount(named(QStringLiteral("K-17")));
        system->setBaseUnitPort(1);
        system->setModemPort(2);
        system->setSyncPeriod(3);
        system->setSyncStartTime(DateTime::fromParts(1899, 12, 30, 2, 0, 0));

        auto west = addSite(10, 1, named(QStringLiteral("Parc Ouest")), zam::eHardwireComm);
        west->setDescription(named(QStringLiteral("Pelouses et massifs")));
        west->setWaterFlow(120);
        auto south = addSite(20, 2, named(QStringLiteral("Vignes Sud")), zam::eModemComm);
        south->setPhoneNumber(QStringLiteral("555-0199"));
        south->setWaterFlow(80);

        auto westHub = addSiteInterface(100, 10);
        westHub->setSensorType(1, 1);
        westHub->setSensorResponse(1, 1);
        westHub->setSensorType(2, 3);
        westHub->setSensorTriggerDelay(2, 30);
        westHub->setSensorShutdownTime(2, 15);
        addSiteInterface(200, 20);

        vosk = controller(101, 10, 2, zam::eVoskController, QStringLiteral("Gazon Est"), 26, 4);
        vosk->setDesciption(named(QStringLiteral("Terrain de jeux")));
        vosk->setWaterFlow(20.5f);
        kelvo = controller(102, 10, 3, zam::eKelvoController, QStringLiteral("Programmateur des rosiers"), 12, 3);
        dax = controller(201, 20, 2, zam::eDaxController, QStringLiteral("Rangs Haut"), 9, 3);
        // The longest name a station takes.
        kelvo->Stations()->Item(2)->setStationName(named(QStringLiteral("Arroseurs du parking nord")));
        programs();
        windowsAlarmsAndNotes();
        watering();
    }

    QString named(const QString& name)
    {
        names << name;
        return name;
    }

    std::shared_ptr<zam::cController> controller(qint32 id, qint32 siteID, qint32 localID, zam::EnumControllerType type,
                                                 const QString& name, qint16 stations, int programCount)
    {
        auto c = addController(id, siteID, localID, type, named(name), stations, programCount);
        for (const auto& s : *c->Stations()) s->setStationName(named(QStringLiteral("Massif %1").arg(s->LocalID())));
        c->Stations()->Item(1)->setMasterValve(true);
        c->Stations()->Item(1)->setCycleTime(5);
        c->Stations()->Item(1)->setSoakTime(10);
        c->Stations()->Item(1)->setWaterFlow(2.5f);
        return c;
    }

    void programs()
    {
        for (const auto& c : {vosk, kelvo, dax}) {
            auto a = c->Programs()->Item(1);
            a->setScheduleType(zam::Weekday_st);
            for (int k = 0; k < 7; ++k) a->setWaterDay(zam::EnumDayNames(k), k % 2 == 1);
            a->StartTimes()->Item(1)->setStartTime(zam::Regional::longTime(at(5, 0)));
            for (const auto& rt : *a->RunTimes()) rt->setRunTime(rt->LocalID() <= 3 ? 25 : 10);
            c->Programs()->Item(2)->setScheduleType(zam::odd_st);
            c->Programs()->Item(2)->setOdd(true);
            c->Programs()->Item(3)->setScheduleType(zam::interval_st);
            c->Programs()->Item(3)->setIntervalDays(3);
        }
        vosk->setSeasonAdjust(90);
        vosk->setValveDelay(30);
        kelvo->setValveDelay(45);
    }

    void windowsAlarmsAndNotes()
    {
        auto systemWindows = std::make_shared<zam::NonWaterWindows>();
        systemWindows->Add(1, 1, 0, at(22, 0), at(23, 0), 3, named(QStringLiteral("Tonte")));
        system->setNonWaterBlocks(systemWindows);
        sit(10)->NonWaterBlocks()->Add(2, 10, 1, at(12, 0), at(14, 0), 1, named(QStringLiteral("Entretien")));
        vosk->NonWaterBlocks()->Add(3, 101, 2, at(8, 0), at(9, 30), 0, named(QStringLiteral("Fontaine")));
        vosk->Alarms()->Add(1, 1, 101, 2, zam::Regional::shortDate(kDay), zam::Regional::toText(at(6, 15)), 125, false,
                            true);
        con(100)->Alarms()->Add(2, 1, 100, 130, zam::Regional::shortDate(kDay), zam::Regional::toText(at(1, 0)), 60,
                                false, true);
        system->Notes()->Add(1, kDay, named(QStringLiteral("Vannes neuves")), 0);
    }

    // The day's watering as the prediction hands it over: three stations of each controller.
    void watering()
    {
        qint32 id = 1;
        for (const auto& c : {vosk, kelvo, dax}) {
            auto events = c->Programs()->Item(1)->Events_prg();
            for (int s = 1; s <= 3; ++s, ++id)
                events->Add(id, 1, 1, c->Stations()->Item(s)->StationID(), 1, kDay, at(5, 25 * (s - 1)), 25 * 60, 60);
        }
    }

    std::shared_ptr<zam::cController> vosk, kelvo, dax;
};

struct Language {
    int index;
    QLocale locale;
};

const Language kLanguages[] = {{0, QLocale(QLocale::English, QLocale::UnitedStates)},
                               {1, QLocale(QLocale::French, QLocale::France)},
                               {2, QLocale(QLocale::Italian, QLocale::Italy)},
                               {3, QLocale(QLocale::German, QLocale::Germany)},
                               {4, QLocale(QLocale::Spanish, QLocale::Spain)}};

// What a printout is printed from: the network, its database file (the watering history a day list
// reads) and the language's texts, with the locale set.
struct Paper {
    PaperNetwork net;
    const TextProvider& texts;
    int language;
    QString database;
};

using PrintFn = std::function<void(PrinterSurface&, Paper&)>;

// The list window's printout of a day list, as the Overview fills the window.
DisplayListSnapshot dayList(Paper& p, ListKind kind)
{
    overview::CheckTreeModel tree;
    tree.build(*p.net.system);
    DisplayListModel model;
    model.initialize(kind, p.texts);
    switch (kind) {
    case ListKind::Events: {
        zamtest::FunctionPrediction held{zamtest::heldPrediction(p.net.system)};
        for (const auto& l : overview::dayWateringLines(*p.net.system, tree, p.texts, p.database, kDay, &held, kDay))
            model.addEvent({l.site, l.controller, l.station, l.date, l.time, l.duration, l.program, l.flow});
        break;
    }
    case ListKind::Alarms:
        for (const auto& l : overview::dayAlarmLines(*p.net.system, tree, p.texts, kDay))
            model.addAlarm(l.site, l.controller, l.date, l.time, l.duration, l.response, l.description);
        break;
    case ListKind::WaterWindows:
        for (const auto& l :
             overview::dayWindowLines(*p.net.system, tree, p.texts, QStringLiteral("WAT1 WAT2 WAT3 "))) {
            const WaterWindowTimes t = waterWindowTimes(l.start, l.end, l.repeats, p.texts.text(228));
            model.addWaterWindow({l.type, t.start, t.end, l.repeats, l.notes});
        }
        break;
    default: break;
    }
    DisplayListSnapshot list;
    list.caption = model.caption();
    for (const auto& c : model.columns()) list.headers << c.header;
    for (const auto& r : model.rows()) list.rows.push_back(r.cells);
    return list;
}

// The communication report after a run: a site interface reached, a controller sent, one not.
DisplayListSnapshot commReport(Paper& p)
{
    DisplayListModel model;
    model.initialize(ListKind::CommReport, p.texts);
    DisplayListSnapshot list;
    list.caption = model.caption();
    for (const auto& c : model.columns()) list.headers << c.header;
    const QString time = zam::Regional::toText(at(2, 0));
    list.rows = {{QStringLiteral("(01) Parc Ouest"), time, p.texts.text(820), p.texts.text(832)},
                 {QStringLiteral("(02) Gazon Est"), time, p.texts.text(831), p.texts.text(832)},
                 {QStringLiteral("(03) Rosiers"), time, p.texts.text(831), p.texts.text(833)}};
    return list;
}

// The verification results as the results window prints them: its chart, then its violations.
void verificationResults(PrinterSurface& out, Paper& p)
{
    verification::ScheduleChartModel chart;
    chart.setFirstDate(kDay);
    chart.setLastDay(kDay.dayNumber());
    const bool twelveHour = p.language == 0;
    chart.setTimeLabels(!twelveHour, twelveHour ? QStringLiteral("am") : QString(),
                        twelveHour ? QStringLiteral("pm") : QString());
    const int style = chart.addStyle(0, 0);
    chart.setStyleColour(style, 0x00C0C0FF);
    for (const auto& c : {p.net.vosk, p.net.kelvo, p.net.dax}) {
        const int row = chart.addRow(deviceLabel(c->LocalID(), c->ControllerName()));
        const int bar = chart.addBar(row, 300, 375, chart.firstDay(), chart.firstDay());
        chart.setBarStyle(row, bar, style);
        chart.setBarText(row, bar, QStringLiteral("A"));
    }
    const zam::ViolationRow flow = zam::ViolationList::makeRow(
        zam::verify::EntityKind::Controller, 101, QStringLiteral("(02) Gazon Est"), at(5, 0), at(5, 50),
        zam::verify::MarkKind::Flow, zam::verify::MarkLevel::Controller);
    const zam::ViolationRow window =
        zam::ViolationList::makeRow(zam::verify::EntityKind::Site, 10, QStringLiteral("(01) Parc Ouest"), at(12, 0),
                                    at(13, 15), zam::verify::MarkKind::Window, zam::verify::MarkLevel::Site);
    verification::printResults(out, chart, {flow, window}, p.texts);
}

// The column headings a printout prints, in the language of its texts.
using HeadingsFn = std::function<QStringList(const TextProvider&)>;

HeadingsFn headingTexts(std::initializer_list<int> numbers)
{
    const std::vector<int> kept(numbers);
    return [kept](const TextProvider& texts) {
        QStringList headings;
        for (const int n : kept) headings << texts.text(n);
        return headings;
    };
}

HeadingsFn listHeadings(ListKind kind)
{
    return [kind](const TextProvider& texts) {
        DisplayListModel model;
        model.initialize(kind, texts);
        QStringList headings;
        for (const auto& c : model.columns()) headings << c.header;
        return headings;
    };
}

// The configuration reports head their sites' column in capitals.
const HeadingsFn kConfigurationHeadings = [](const TextProvider& texts) {
    return QStringList{texts.text(726).toUpper()} +
           headingTexts({139, 259, 257, 296, 937, 670, 727, 550, 450, 451})(texts);
};

// A controller's report heads its controller and its stations only.
const HeadingsFn kControllerHeadings = headingTexts({296, 139, 937, 257, 670, 727, 550, 450, 451});

struct Sheet {
    const char* name;
    PrintFn print;
    HeadingsFn headings = {}; // none: the printout has no table of columns
};

void PrintTo(const Sheet& sheet, std::ostream* out)
{
    *out << sheet.name;
}

const Sheet kSheets[] = {
    {"configuration-system",
     [](PrinterSurface& out, Paper& p) {
         PrintConfigReport(out, {*p.net.system, p.texts, zam::Regional::shortDate(kDay), 150.0}, p.texts.text(178), 1);
     },
     kConfigurationHeadings},
    {"configuration-site",
     [](PrinterSurface& out, Paper& p) {
         PrintConfigReport(out, {*p.net.system, p.texts, zam::Regional::shortDate(kDay), 150.0}, p.texts.text(180), 10);
     },
     kConfigurationHeadings},
    {"configuration-controller",
     [](PrinterSurface& out, Paper& p) {
         PrintConfigReport(out, {*p.net.system, p.texts, zam::Regional::shortDate(kDay), 150.0}, p.texts.text(181),
                           101);
     },
     kControllerHeadings},
    {"program-sheet-vosk",
     [](PrinterSurface& out, Paper& p) {
         PrintControllerSheet(out, {*p.net.system, p.texts, p.language}, zam::eVoskController, 101);
     },
     headingTexts({943, 941, 942})},
    {"program-sheet-kelvo",
     [](PrinterSurface& out, Paper& p) {
         PrintControllerSheet(out, {*p.net.system, p.texts, p.language}, zam::eKelvoController, 102);
     },
     headingTexts({943})},
    {"program-sheet-dax",
     [](PrinterSurface& out, Paper& p) {
         PrintControllerSheet(out, {*p.net.system, p.texts, p.language}, zam::eDaxController, 201);
     }},
    {"device-sheet-system",
     [](PrinterSurface& out, Paper& p) {
         PrintDeviceSheet(out, {*p.net.system, p.texts, zamo::FlowSetting::Gallons, {}}, {Level::System, 1});
     }},
    {"device-sheet-site",
     [](PrinterSurface& out, Paper& p) {
         PrintDeviceSheet(out, {*p.net.system, p.texts, zamo::FlowSetting::Gallons, {}}, {Level::Site, 10});
     }},
    {"irrigation-summary",
     [](PrinterSurface& out, Paper& p) {
         overview::SummaryOptions options;
         options.startDate = options.endDate = kDay;
         zamtest::FunctionPrediction held{zamtest::heldPrediction(p.net.system)};
         overview::PrintSystemIrrigationSummary(out, *p.net.system, p.texts, options, &held, kDay);
     },
     headingTexts({726, 296, 727, 728, 143, 729, 139, 148, 149, 150, 283, 732, 136})},
    {"day-list-watering",
     [](PrinterSurface& out, Paper& p) { PrintMgr::PrintDisplayList(out, dayList(p, ListKind::Events)); },
     listHeadings(ListKind::Events)},
    {"day-list-alarms",
     [](PrinterSurface& out, Paper& p) { PrintMgr::PrintDisplayList(out, dayList(p, ListKind::Alarms)); },
     listHeadings(ListKind::Alarms)},
    {"day-list-windows",
     [](PrinterSurface& out, Paper& p) { PrintMgr::PrintDisplayList(out, dayList(p, ListKind::WaterWindows)); },
     listHeadings(ListKind::WaterWindows)},
    {"communication-report", [](PrinterSurface& out, Paper& p) { PrintMgr::PrintDisplayList(out, commReport(p)); },
     listHeadings(ListKind::CommReport)},
    {"home-list",
     [](PrinterSurface& out, Paper& p) {
         home::PrintHomeList(out, {*p.net.system, p.texts, kDay});
     }},
    {"home-information",
     [](PrinterSurface& out, Paper& p) {
         home::PrintHomeInformation(out, {*p.net.system, p.texts, kDay});
     }},
    {"verification-results", verificationResults,
     headingTexts({verification::ViolationListPrinter::kHeadings[0], verification::ViolationListPrinter::kHeadings[1],
                   verification::ViolationListPrinter::kHeadings[2], verification::ViolationListPrinter::kHeadings[3],
                   verification::ViolationListPrinter::kHeadings[4]})},
    {"analysis",
     [](PrinterSurface& out, Paper& p) {
         analysis::PrintAnalysis(out, p.texts,
                                 {zam::Regional::shortDate(kDay.addDays(-6)), zam::Regional::shortDate(kDay),
                                  QStringLiteral("(01) Parc Ouest"), QStringLiteral("(02) Gazon Est")},
                                 [](PrinterSurface&, const QRectF&) {});
     }},
};

// The printable area of the default page in points: the region's paper across (A4, or US Letter in
// the US and Canada) less margins of 18 points.
QRectF printableArea()
{
    return zamo::PrintTarget::defaultLayout().paintRect(QPageLayout::Point);
}

class PaperWalk : public ::testing::TestWithParam<Sheet> {
protected:
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }

    // The printout in one language: its file, and what is wrong with it.
    QStringList faultsIn(const Language& language)
    {
        zam::Regional::setLocale(language.locale);
        const auto texts = createTextProvider(language.index);
        Paper paper{PaperNetwork(), *texts, language.index, dir.filePath(QStringLiteral("Zamo.mdb"))};
        QFile::remove(paper.database);
        zam::db::Schema::createTemplate(paper.database);
        const QString name =
            QStringLiteral("%1-%2.pdf").arg(QLatin1String(GetParam().name), languageCode(language.index));
        const QString file = dir.filePath(name);
        const auto drawn = zamtest::printToPdf(file, [&](PrinterSurface& out) { GetParam().print(out, paper); });
        keepForALook(file, name);

        zamtest::PaperRules rules;
        rules.printable = printableArea();
        if (language.index != 0) rules.refusedWords = refused(language.index);
        // The network's own names, and the models of controllers and sensors: names, the same in
        // every language.
        QStringList names = paper.net.names;
        for (int model = 1; model <= 5; ++model) names << GlobalValues::GetSensorTypeName(model);
        for (const int model : {zam::eDaxController, zam::eVoskController, zam::eKelvoController})
            names << GlobalValues::GetControllerTypeName(model);
        for (const QString& n : names)
            for (const QString& w : zamtest::letterWords(n)) rules.dataWords.insert(w);
        const auto words = zamtest::pdfWords(file);
        if (words.empty()) return {QStringLiteral("nothing printed")};
        return zamtest::pdfWordFaults(words, rules) + zamtest::drawnTextFaults(drawn);
    }

    // The English words a language refuses, worked out once a language.
    static const QSet<QString>& refused(int language)
    {
        static std::map<int, QSet<QString>> words;
        auto it = words.find(language);
        if (it == words.end()) it = words.emplace(language, zamtest::refusedEnglishWords(language)).first;
        return it->second;
    }

    static void keepForALook(const QString& file, const QString& name)
    {
        const QDir look(QDir::temp().filePath(QStringLiteral("zamo-paper")));
        QDir().mkpath(look.path());
        QFile::remove(look.filePath(name));
        QFile::copy(file, look.filePath(name));
    }

    QTemporaryDir dir;
};

TEST_P(PaperWalk, everyLanguage_nothingCut_nothingOver_noEnglishWord)
{
    for (const Language& language : kLanguages) {
        const QStringList faults = faultsIn(language);
        // The first few tell what is wrong; the count tells how much.
        EXPECT_TRUE(faults.isEmpty()) << languageCode(language.index).toStdString() << ": " << faults.size()
                                      << " faults\n  " << faults.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
    }
}

// The faults of a printout's column headings on paper: a word of a heading read in two pieces, the
// first ending a line and the second starting the line under it no further right (a word broken
// where it stopped fitting its column), or a word of a heading nowhere whole on the paper. Words are
// compared as written: a network's name that starts with a heading's word in capitals is no heading.
QStringList headingFaults(const std::vector<zamtest::PdfWord>& words, const QStringList& headings)
{
    QSet<QString> headingWords;
    for (const QString& h : headings)
        for (const QString& w : zamtest::letterWords(h)) headingWords.insert(w);
    QSet<QString> printed;
    for (const auto& w : words)
        for (const QString& run : zamtest::letterWords(w.text)) printed.insert(run);
    QStringList faults;
    for (const QString& w : headingWords)
        if (w.size() > 1 && !printed.contains(w)) faults << QStringLiteral("not whole anywhere: \"%1\"").arg(w);
    for (const auto& a : words) {
        const QStringList first = zamtest::letterWords(a.text);
        if (first.isEmpty() || headingWords.contains(first.last())) continue;
        for (const auto& b : words) {
            const QStringList second = zamtest::letterWords(b.text);
            const double below = b.box.top() - a.box.top();
            if (b.page != a.page || second.isEmpty() || below < 0.5 * a.box.height() || below > 1.6 * a.box.height() ||
                b.box.left() > a.box.left() + 1.0)
                continue;
            const QString joined = first.last() + second.first();
            if (headingWords.contains(joined))
                faults << QStringLiteral("broken inside a word: ") +
                              zamtest::where(a.page, a.text + QStringLiteral("|") + b.text);
        }
    }
    return faults;
}

class PaperHeadings : public PaperWalk {};

// Every column heading of every printout stands on paper broken only between its words, in a smaller
// font where a word is wider than its column: in every language, on A4 and Letter, upright and across
// (the French "Nom du programmateur" on A4 upright once broke as "programmat|eur").
TEST_P(PaperHeadings, everyPaper_everyLanguage_headingsBrokenOnlyBetweenWords)
{
    if (!GetParam().headings) GTEST_SKIP() << "no table of columns";
    const QPageSize papers[] = {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)};
    for (const QPageSize& paper : papers)
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape})
            for (const Language& language : kLanguages) {
                const QPageLayout layout(paper, orientation, QMarginsF(18, 18, 18, 18), QPageLayout::Point);
                zam::Regional::setLocale(language.locale);
                const auto texts = createTextProvider(language.index);
                Paper p{PaperNetwork(), *texts, language.index, dir.filePath(QStringLiteral("Zamo.mdb"))};
                QFile::remove(p.database);
                zam::db::Schema::createTemplate(p.database);
                const QString name = QStringLiteral("%1-%2-%3-%4.pdf")
                                         .arg(QLatin1String(GetParam().name), languageCode(language.index), paper.key(),
                                              orientation == QPageLayout::Portrait ? QStringLiteral("upright")
                                                                                   : QStringLiteral("across"));
                const QString file = dir.filePath(name);
                zamtest::printToPdf(
                    file, [&](PrinterSurface& out) { GetParam().print(out, p); }, layout);
                keepForALook(file, name);
                const QStringList faults = headingFaults(zamtest::pdfWords(file), GetParam().headings(*texts));
                EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ": " << faults.size() << " faults\n  "
                                              << faults.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
            }
}

// The program sheet's schedule lines of four programs on the days of the week stand apart, each
// whole, in every language: the Italian "Giorno della settimana:" is wider than its program's column.
TEST(PaperSheet, fourWeekdaySchedules_standApart_eachWhole_inEveryLanguage)
{
    QTemporaryDir dir;
    for (const Language& language : kLanguages) {
        zam::Regional::setLocale(language.locale);
        const auto texts = createTextProvider(language.index);
        PaperNetwork net;
        for (const auto& program : *net.vosk->Programs()) program->setScheduleType(zam::Weekday_st);
        const QString file = dir.filePath(QStringLiteral("weekdays-%1.pdf").arg(languageCode(language.index)));
        const auto drawn = zamtest::printToPdf(file, [&](PrinterSurface& out) {
            PrintControllerSheet(out, {*net.system, *texts, language.index}, zam::eVoskController, 101);
        });
        const QString line = texts->text(311);
        std::vector<zamtest::DrawnText> lines;
        for (const auto& d : drawn)
            if (d.text.startsWith(line.left(4))) lines.push_back(d);
        ASSERT_EQ(lines.size(), 4U) << languageCode(language.index).toStdString();
        std::sort(lines.begin(), lines.end(),
                  [](const zamtest::DrawnText& a, const zamtest::DrawnText& b) { return a.box.left() < b.box.left(); });
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].text, line) << languageCode(language.index).toStdString();
            // A blank's room at least between two schedule lines.
            if (k > 0) {
                EXPECT_GE(lines[k].box.left() - lines[k - 1].box.right(), 90.0)
                    << languageCode(language.index).toStdString() << " program " << k;
            }
        }
    }
    zam::Regional::setLocale(std::nullopt);
}

// The lines of a cell: its first line, then the texts drawn under it at the same left, each the
// nearest below the one before (a cell in a smaller font keeps its row's lines, taller than its
// letters), until they hold as many letters as the text wanted, blanks left out: a wrapped text read
// back whole, or as far as it was printed.
QStringList cellLines(const std::vector<zamtest::DrawnText>& drawn, const zamtest::DrawnText& first,
                      const QString& wanted)
{
    const qsizetype letters = QString(wanted).remove(u' ').size();
    QStringList lines{first.text};
    qsizetype held = QString(first.text).remove(u' ').size();
    double y = first.box.top();
    while (held < letters) {
        const zamtest::DrawnText* next = nullptr;
        for (const auto& d : drawn)
            if (d.page == first.page && qAbs(d.box.left() - first.box.left()) < 1 && d.box.top() > y + 1 &&
                d.box.top() < y + 3 * first.box.height() && (!next || d.box.top() < next->box.top()))
                next = &d;
        if (!next) break;
        lines << next->text;
        held += QString(next->text).remove(u' ').size();
        y = next->box.top();
    }
    return lines;
}

// The controller's name in its cells of the irrigation summary: each of the Kelvo's three waterings
// names it whole, on the lines under its label, and so does the Vosk's window its owner; broken only
// between its words where brokenOnlyBetweenWords.
void expectNameCells(const std::vector<zamtest::DrawnText>& drawn, const TextProvider& texts, const QString& name,
                     bool brokenOnlyBetweenWords, const std::string& at)
{
    struct Cell {
        QString text, start;
        int rows;
    };
    const Cell cells[] = {{deviceLabel(3, name), QStringLiteral("(03)"), 3},
                          {texts.text(1001) + name, texts.text(1001).trimmed(), 1}};
    for (const Cell& cell : cells) {
        int rows = 0;
        for (const auto& d : drawn) {
            if (!cell.text.startsWith(d.text) || !d.text.startsWith(cell.start)) continue;
            ++rows;
            const QStringList lines = cellLines(drawn, d, cell.text);
            EXPECT_EQ(lines.join(QString()).remove(u' ').toStdString(), QString(cell.text).remove(u' ').toStdString())
                << at;
            if (brokenOnlyBetweenWords) {
                EXPECT_EQ(lines.join(u' ').toStdString(), cell.text.toStdString()) << at << ": broken inside a word";
            }
        }
        EXPECT_EQ(rows, cell.rows) << at << " " << cell.text.toStdString();
    }
}

// A controller's name as long as its field takes (50 characters: several words, capitals, one word
// with no blank) stands whole in its column of the irrigation summary (a watering's, an alarm's and a
// window's row), on as many lines as it needs, the row as tall as its tallest cell: in every
// language, on A4 and Letter, upright and across. A name of several words, each narrower than its
// column in the smallest font a name is printed in, is broken only between its words (the French
// "(03) Programmateu|r des rosiers" on A4 upright once broke inside one); the name with no blank is
// broken within its one word, as it must be.
TEST(PaperSummary, longestControllerNames_standWholeInTheirColumn_onEveryPaper_inEveryLanguage)
{
    struct Name {
        QString text;
        bool brokenOnlyBetweenWords;
    };
    const Name names[] = {{QStringLiteral("Programmateur des rosiers et des massifs du parc 7"), true},
                          {QStringLiteral("PROGRAMMATEUR DES ROSIERS ET DES MASSIFS DU PARC 7"), true},
                          {QStringLiteral("Programmateurdesrosiersetdesmassifsduparcdelouest7"), false}};
    const QPageSize papers[] = {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)};
    QTemporaryDir dir;
    for (const auto& [name, brokenOnlyBetweenWords] : names) {
        ASSERT_EQ(name.size(), 50);
        for (const QPageSize& paper : papers)
            for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape})
                for (const Language& language : kLanguages) {
                    const QPageLayout layout(paper, orientation, QMarginsF(18, 18, 18, 18), QPageLayout::Point);
                    const std::string at = QStringLiteral("%1 %2 %3 %4")
                                               .arg(languageCode(language.index), paper.key(),
                                                    orientation == QPageLayout::Portrait ? QStringLiteral("upright")
                                                                                         : QStringLiteral("across"),
                                                    name)
                                               .toStdString();
                    zam::Regional::setLocale(language.locale);
                    const auto texts = createTextProvider(language.index);
                    PaperNetwork net;
                    // The Kelvo's name on its waterings, the Vosk's also on its alarm and its window.
                    net.kelvo->setControllerName(name);
                    net.vosk->setControllerName(name);
                    const QString file = dir.filePath(QStringLiteral("summary.pdf"));
                    const auto drawn = zamtest::printToPdf(
                        file,
                        [&](PrinterSurface& out) {
                            overview::SummaryOptions options;
                            options.startDate = options.endDate = kDay;
                            zamtest::FunctionPrediction held{zamtest::heldPrediction(net.system)};
                            overview::PrintSystemIrrigationSummary(out, *net.system, *texts, options, &held, kDay);
                        },
                        layout);
                    zamtest::PaperRules rules;
                    rules.printable = layout.paintRect(QPageLayout::Point);
                    const QStringList faults =
                        zamtest::pdfWordFaults(zamtest::pdfWords(file), rules) + zamtest::drawnTextFaults(drawn);
                    EXPECT_TRUE(faults.isEmpty())
                        << at << "\n  " << faults.mid(0, 8).join(QStringLiteral("\n  ")).toStdString();
                    expectNameCells(drawn, *texts, name, brokenOnlyBetweenWords, at);
                }
    }
    zam::Regional::setLocale(std::nullopt);
}

std::string sheetName(const ::testing::TestParamInfo<Sheet>& info)
{
    QString name = QLatin1String(info.param.name);
    return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Printouts, PaperWalk, ::testing::ValuesIn(kSheets), sheetName);
INSTANTIATE_TEST_SUITE_P(Printouts, PaperHeadings, ::testing::ValuesIn(kSheets), sheetName);

} // namespace
