// The list window through the dialog manager: the communication report with several rows, the
// overview's lists, sorting, the print snapshot and OK.
#include "DialogFixture.h"

#include "core/CommReport.h"
#include "core/LongWork.h"
#include "dialogs/ListPrinter.h"
#include "dialogs/frmDisplayList.h"
#include "dialogs/frmStatusWindow.h"
#include "ui/ScreenFit.h"

#include "zamplatform/Regional.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include <cstdlib>
#include <memory>
#include <thread>

using dlgtest::DialogFixture;
using zam::DateTime;

namespace {
// The icon of a row of the list.
QIcon rowIcon(const QAbstractItemModel& list, int row)
{
    return qvariant_cast<QIcon>(list.index(row, 0).data(Qt::DecorationRole));
}

class DisplayList : public DialogFixture {
protected:
    zamo::frmDisplayList& window() { return zamo::dialogsOf(services).displayList(); }

    void writeRun()
    {
        zamo::AddCommReportLine(zamo::dialogsOf(services), QStringLiteral("(01) North Field"), QStringLiteral("Site"),
                                QStringLiteral("Connected to the site interface"), QStringLiteral("Ok"));
        zamo::AddCommReportLine(zamo::dialogsOf(services), QStringLiteral("(02) Pump House"),
                                QStringLiteral("Controller"), QStringLiteral("No acknowledgement after 3 attempts"),
                                QStringLiteral("Fail"));
        zamo::AddCommReportLine(zamo::dialogsOf(services), QStringLiteral("(01) North Field"), QStringLiteral("Site"),
                                QStringLiteral("Alarms uploaded"), QStringLiteral("Ok"));
    }
};
} // namespace

TEST_F(DisplayList, commReport_rowsIconsAndMarks_okEmptiesButRunFailedStays)
{
    zamo::InitCommReport(zamo::dialogsOf(services));
    writeRun();
    EXPECT_TRUE(zamo::GetCommError(zamo::dialogsOf(services)));
    const auto rows = window().shownRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].icon, QStringLiteral("Fail"));
    EXPECT_EQ(rows[1].cells,
              (QStringList{QStringLiteral("(02) Pump House"), QStringLiteral("5/15/2024 2:30:00 PM"),
                           QStringLiteral("Controller"), QStringLiteral("No acknowledgement after 3 attempts")}));
    EXPECT_EQ(rows[0].icon, QStringLiteral("Ok"));

    const zamo::DisplayListSnapshot snap = window().snapshot();
    EXPECT_EQ(snap.caption, QStringLiteral("Communications Report"));
    EXPECT_EQ(snap.headers, (QStringList{QStringLiteral("Name"), QStringLiteral("Time"), QStringLiteral("Device"),
                                         QStringLiteral("Report")}));
    ASSERT_EQ(snap.rows.size(), 3u);
    EXPECT_EQ(snap.rows[2][3], QStringLiteral("Alarms uploaded"));

    // A second run before OK adds to the report (initialising the report keeps its rows).
    zamo::InitCommReport(zamo::dialogsOf(services));
    zamo::AddCommReportLine(zamo::dialogsOf(services), QStringLiteral("(03) East"), QStringLiteral("Site"),
                            QStringLiteral("Connected"), QStringLiteral("Ok"));
    EXPECT_EQ(window().shownRows().size(), 4u);
    EXPECT_TRUE(zamo::GetCommError(zamo::dialogsOf(services)));

    screenshot = QStringLiteral("frmDisplayList_commreport_en");
    onShow(QStringLiteral("frmDisplayList"), [](QDialog& d) {
        const QAbstractItemModel* list = child<QTreeView>(d, "lvwInformation")->model();
        EXPECT_EQ(list->rowCount(), 4);
        EXPECT_FALSE(rowIcon(*list, 1).isNull());
        EXPECT_EQ(child<QLabel>(d, "lblDescription")->text(),
                  QStringLiteral("Status of communications between PC and site interfaces:"));
        EXPECT_EQ(child(d, "cmdOK")->text(), QStringLiteral("&OK"));
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Communications Report"));
    EXPECT_TRUE(window().shownRows().empty());
    EXPECT_FALSE(zamo::GetCommError(zamo::dialogsOf(services)));
    EXPECT_TRUE(window().RunFailed());
}

namespace {
// A style that counts the standard icons asked of it.
class CountingStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        ++asked;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable int asked = 0;
};
} // namespace

// A day's watering of many controllers is written row by row before the window shows, and a whole
// network's communication report has a row per site: the view gets the rows once, as the window
// shows, and the style is asked once per kind of icon, not per row (a look-up in the icon theme's
// folders each time).
TEST_F(DisplayList, manyRows_reachTheViewOnceAsItShows_andEachKindOfIconIsLookedUpOnce)
{
    zamo::InitEventList(zamo::dialogsOf(services));
    const QAbstractItemModel* rows = child<QTreeView>(window(), "lvwInformation")->model();
    qsizetype delivered = 0;
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { delivered += rows->rowCount(); });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { delivered += last - first + 1; });
    constexpr int kRows = 3000;
    const auto cells = [](int n) {
        return QStringList{
            QStringLiteral("(01) North"), QStringLiteral("(02) Pump"), QStringLiteral("(%1) Bed").arg(n % 48 + 1),
            QStringLiteral("5/16/2024"),  QStringLiteral("5:00 AM"),   QStringLiteral("0:15"),
            QStringLiteral("Program A"),  QStringLiteral("12.50")};
    };
    // Written a line at a time, then the rest at once.
    for (int n = 0; n < kRows / 2; ++n) {
        const QStringList c = cells(n);
        zamo::AddEventLine(zamo::dialogsOf(services), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    }
    std::vector<QStringList> rest;
    for (int n = kRows / 2; n < kRows; ++n) rest.push_back(cells(n));
    zamo::AddEventLines(zamo::dialogsOf(services), std::move(rest));
    int shownRows = 0;
    QString lastStation, middleStation;
    onShow(QStringLiteral("frmDisplayList"), [&](QDialog& d) {
        const QAbstractItemModel* shown = child<QTreeView>(d, "lvwInformation")->model();
        shownRows = shown->rowCount();
        lastStation = shown->index(kRows - 1, 2).data().toString();
        middleStation = shown->index(kRows / 2, 2).data().toString();
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
    EXPECT_EQ(shownRows, kRows);
    EXPECT_EQ(lastStation, QStringLiteral("(24) Bed"));   // 2999 % 48 + 1
    EXPECT_EQ(middleStation, QStringLiteral("(13) Bed")); // 1500 % 48 + 1
    EXPECT_EQ(delivered, kRows);

    const auto style = std::make_unique<CountingStyle>();
    window().setStyle(style.get());
    zamo::InitCommReport(zamo::dialogsOf(services));
    for (int site = 1; site <= 100; ++site)
        zamo::AddCommReportLine(zamo::dialogsOf(services), QStringLiteral("(%1) Site").arg(site),
                                QStringLiteral("Site interface"), QStringLiteral("No COM port was chosen"),
                                site % 2 ? QStringLiteral("Fail") : QStringLiteral("Ok"));
    onShow(QStringLiteral("frmDisplayList"), [&](QDialog& d) {
        auto* view = child<QTreeView>(d, "lvwInformation");
        view->viewport()->grab(); // every row in sight painted, with its icon
        const QAbstractItemModel* list = view->model();
        ASSERT_EQ(list->rowCount(), 100);
        for (int row = 0; row < 100; ++row) EXPECT_FALSE(rowIcon(*list, row).isNull()) << row;
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
    EXPECT_GT(style->asked, 0);
    EXPECT_LE(style->asked, 2) << "two kinds of icon";
    window().setStyle(nullptr);
}

// A minimise and a restore, or a maximise (which the list refuses), give the window back as it was:
// the window system's show of a list already open fills and lays out nothing again.
TEST_F(DisplayList, commReport_aMinimiseAndARestore_showTheRowsAsTheyWere_withoutFillingThemAgain)
{
    zamo::InitCommReport(zamo::dialogsOf(services));
    writeRun();
    int fills = -1;
    int shown = -1;
    onShow(QStringLiteral("frmDisplayList"), [&](QDialog& d) {
        const QAbstractItemModel* list = child<QTreeView>(d, "lvwInformation")->model();
        fills = 0;
        const QMetaObject::Connection counting =
            QObject::connect(list, &QAbstractItemModel::modelReset, &d, [&fills] { ++fills; });
        for (const Qt::WindowState state :
             {Qt::WindowMinimized, Qt::WindowNoState, Qt::WindowMaximized, Qt::WindowNoState}) {
            d.setWindowState(state);
            QCoreApplication::processEvents();
        }
        QObject::disconnect(counting);
        shown = list->rowCount();
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(shown, 3);
}

// Escape and the window system's close box close the report as OK does: emptied, mark cleared.
TEST_F(DisplayList, commReport_escapeAndTheCloseBox_closeItAsOkDoes)
{
    for (const bool escape : {true, false}) {
        zamo::InitCommReport(zamo::dialogsOf(services));
        writeRun();
        onShow(QStringLiteral("frmDisplayList"), [escape](QDialog& d) {
            if (escape) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&d, &key);
            } else {
                d.close();
            }
            EXPECT_FALSE(d.isVisible()) << (escape ? "Escape" : "close box");
        });
        zamo::ShowDisplayList(zamo::dialogsOf(services));
        EXPECT_TRUE(window().shownRows().empty());
        EXPECT_FALSE(zamo::GetCommError(zamo::dialogsOf(services)));
    }
}

TEST_F(DisplayList, commReport_unknownStatusIsLeftOut_flagsUnchanged)
{
    zamo::InitCommReport(zamo::dialogsOf(services));
    zamo::AddCommReportLine(zamo::dialogsOf(services), QStringLiteral("(01) North"), QStringLiteral("Site"),
                            QStringLiteral("?"), QStringLiteral("Failed"));
    EXPECT_TRUE(window().shownRows().empty());
    EXPECT_FALSE(zamo::GetCommError(zamo::dialogsOf(services)));
    EXPECT_FALSE(window().RunFailed());
}

TEST_F(DisplayList, commReport_french_andSortedByAColumnTwice)
{
    useLanguage(1);
    zamo::InitCommReport(zamo::dialogsOf(services));
    writeRun();
    window().sortByColumn(3);
    window().sortByColumn(3); // a second click keeps the ascending order
    const auto rows = window().shownRows();
    EXPECT_EQ(rows[0].cells[3], QStringLiteral("Alarms uploaded"));
    EXPECT_EQ(rows[1].cells[3], QStringLiteral("Connected to the site interface"));
    EXPECT_EQ(rows[2].cells[3], QStringLiteral("No acknowledgement after 3 attempts"));
    screenshot = QStringLiteral("frmDisplayList_commreport_fr");
    onShow(QStringLiteral("frmDisplayList"), [this](QDialog& d) {
        EXPECT_EQ(child<QTreeView>(d, "lvwInformation")->model()->headerData(2, Qt::Horizontal).toString(),
                  QStringLiteral("Appareil"));
        // What Print hands over is the list as shown, in its order.
        const zamo::DisplayListSnapshot printed = window().snapshot();
        ASSERT_EQ(printed.rows.size(), 3u);
        EXPECT_EQ(printed.rows[0][3], QStringLiteral("Alarms uploaded"));
        EXPECT_EQ(printed.rows[2][3], QStringLiteral("No acknowledgement after 3 attempts"));
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Rapport de communication"));
}

TEST_F(DisplayList, alarmsAndEvents_anotherKindEmptiesTheRows)
{
    zamo::InitCommReport(zamo::dialogsOf(services));
    writeRun();
    zamo::InitAlarmList(zamo::dialogsOf(services));
    EXPECT_TRUE(window().shownRows().empty());                  // the report's rows shared the one list
    EXPECT_TRUE(zamo::GetCommError(zamo::dialogsOf(services))); // its mark stays until OK
    zamo::AddAlarmLine(zamo::dialogsOf(services), QStringLiteral("(01) North"), QStringLiteral("(02) Pump"),
                       QStringLiteral("5/15/2024"), QStringLiteral("6:00 AM"), QStringLiteral("12"),
                       QStringLiteral("Report only"), QStringLiteral("Rain sensor"));
    zamo::AddAlarmLine(zamo::dialogsOf(services), QStringLiteral("(01) North"), QStringLiteral("(03) Lawn"),
                       QStringLiteral("5/15/2024"), QStringLiteral("7:10 AM"), QStringLiteral("3"),
                       QStringLiteral("Shut down controller"), QStringLiteral("Flow sensor"));
    const auto rows = window().shownRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].icon, QStringLiteral("ReportAlarm"));
    EXPECT_EQ(rows[1].icon, QStringLiteral("Warning"));
    EXPECT_EQ(rows[1].cells[2], QStringLiteral("5/15/2024  7:10 AM"));
    screenshot = QStringLiteral("frmDisplayList_alarms_en");
    onShow(QStringLiteral("frmDisplayList"), [](QDialog& d) { click(d, "cmdOK"); });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Alarm Information"));
    screenshot.clear();

    zamo::InitEventList(zamo::dialogsOf(services));
    zamo::AddEventLine(zamo::dialogsOf(services), QStringLiteral("(01) North"), QStringLiteral("(02) Pump"),
                       QStringLiteral("(04) Bed"), QStringLiteral("5/16/2024"), QStringLiteral("5:00 AM"),
                       QStringLiteral("0:15"), QStringLiteral("Program A"), QStringLiteral("12.5"));
    EXPECT_EQ(window().snapshot().headers.size(), 8);
    EXPECT_EQ(window().snapshot().rows.at(0).at(6), QStringLiteral("Program A"));
}

TEST_F(DisplayList, emptyList_columnsTakeTheirFixedWidth)
{
    zamo::InitCommReport(zamo::dialogsOf(services));
    onShow(QStringLiteral("frmDisplayList"), [](QDialog& d) {
        auto* list = child<QTreeView>(d, "lvwInformation");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->columnWidth(i), 100) << i; // 1500 twips
        EXPECT_EQ(d.width(), 4 * 100 + 26);
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
}

namespace {
// Long work run on a thread of its own, as the program's runner does, recording what it was given.
class ThreadLongWork : public zamo::LongWork {
public:
    std::vector<zamo::LongWorkSpec> specs;
    std::thread::id ranOn;
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        specs.push_back(spec);
        std::thread worker([&] {
            ranOn = std::this_thread::get_id();
            zam::WorkProgress progress;
            work(progress);
        });
        worker.join();
        return zamo::LongWorkEnd::Done;
    }
};
} // namespace

// A header click on a long list (a whole site's day) sorts it as long work, off the screen's thread,
// under the window's title; a short one is sorted there and then.
TEST_F(DisplayList, aHeaderClickOnALongList_sortsItAsLongWork_aShortOneAtOnce)
{
    auto work = std::make_shared<ThreadLongWork>();
    services.longWork = work;
    texts->set(1452, QStringLiteral("Sorting the list: %1 of %2 rows"));
    for (const int count : {3, 20000}) {
        SCOPED_TRACE(count);
        work->specs.clear();
        zamo::InitEventList(zamo::dialogsOf(services));
        std::vector<QStringList> lines;
        for (int n = count; n > 0; --n)
            lines.push_back({QStringLiteral("(01) North"), QStringLiteral("(02) Pump"),
                             QStringLiteral("Station %1").arg(n, 5, 10, QLatin1Char('0')), QStringLiteral("5/16/2024"),
                             QStringLiteral("5:00 AM"), QStringLiteral("0:15"), QStringLiteral("Program A"),
                             QStringLiteral("12.50")});
        zamo::AddEventLines(zamo::dialogsOf(services), std::move(lines));
        window().sortByColumn(2);
        const auto rows = window().shownRows();
        ASSERT_EQ(rows.size(), size_t(count));
        EXPECT_EQ(rows.front().cells[2], QStringLiteral("Station 00001"));
        EXPECT_EQ(rows.back().cells[2], QStringLiteral("Station %1").arg(count, 5, 10, QLatin1Char('0')));
        const QAbstractItemModel* view = child<QTreeView>(window(), "lvwInformation")->model();
        EXPECT_EQ(view->index(0, 2).data().toString(), QStringLiteral("Station 00001"));
        if (count < 20000) {
            EXPECT_TRUE(work->specs.empty());
        } else {
            ASSERT_EQ(work->specs.size(), 1u);
            EXPECT_EQ(work->specs[0].title, window().windowTitle());
            EXPECT_EQ(work->specs[0].stages, QStringList{QStringLiteral("Sorting the list: %1 of %2 rows")});
            EXPECT_NE(work->ranOn, std::this_thread::get_id());
        }
    }
}

// A column whose heading is wider than its first row's text is as wide as the heading, and the
// window holds its columns and the scroll bar beside them: nothing to scroll across.
TEST_F(DisplayList, shortCells_theColumnsKeepTheirHeadingsWhole_andNothingScrollsAcross)
{
    zamo::InitEventList(zamo::dialogsOf(services));
    for (int n = 0; n < 60; ++n) // more rows than the list shows: its scroll bar is up
        zamo::AddEventLine(zamo::dialogsOf(services), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                           QStringLiteral("8"));
    onShow(QStringLiteral("frmDisplayList"), [](QDialog& d) {
        auto* view = child<QTreeView>(d, "lvwInformation");
        QApplication::processEvents();
        const QFontMetrics headings(view->header()->font());
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString heading = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_GT(view->columnWidth(c), headings.horizontalAdvance(heading)) << heading.toStdString();
        }
        EXPECT_TRUE(view->verticalScrollBar()->isVisible());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
}

namespace {
// The list window with the program's own texts of a language.
class DisplayListInLanguage : public zamtest::DialogFixture, public ::testing::WithParamInterface<int> {};
} // namespace

// A day's watering whose site and station names are longer than the screen is wide, in each language,
// on the test's screen (1920 x 1080, and 1024 x 768 under screen.1024x768): the two long columns give
// way in turn and their texts wrap, every heading stays whole, the window keeps within the screen's
// room and nothing scrolls across.
TEST_P(DisplayListInLanguage, rowsWiderThanTheScreen_wrapInTheirWidestColumns_headingsWhole_nothingScrollsAcross)
{
    useLanguage(GetParam());
    zamo::InitEventList(zamo::dialogsOf(services));
    const QString site =
        QStringLiteral("(01) ") + QStringLiteral("North terraces above the lower reservoir, ").repeated(5);
    const QString station =
        QStringLiteral("Station 12 ") + QStringLiteral("beside the east gate of the rose garden, ").repeated(4);
    std::vector<QStringList> lines(40, {site, QStringLiteral("(02) Pump House"), station, QStringLiteral("15/06/2024"),
                                        QStringLiteral("05:00"), QStringLiteral("0:15"), QStringLiteral("A"),
                                        QStringLiteral("12.50")});
    zamo::AddEventLines(zamo::dialogsOf(services), std::move(lines));
    onShow(QStringLiteral("frmDisplayList"), [&](QDialog& d) {
        auto* view = child<QTreeView>(d, "lvwInformation");
        QApplication::processEvents();
        const QFontMetrics cells(view->font());
        const QFontMetrics headings(view->header()->font());
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString heading = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_GT(view->columnWidth(c), headings.horizontalAdvance(heading)) << heading.toStdString();
        }
        // Both long columns wrap, at one width: neither is left wider while the other is cut down.
        EXPECT_LT(view->columnWidth(0), cells.horizontalAdvance(site));
        EXPECT_LT(view->columnWidth(2), cells.horizontalAdvance(station));
        EXPECT_LE(std::abs(view->columnWidth(0) - view->columnWidth(2)), 1);
        EXPECT_TRUE(view->wordWrap());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(d.width(), zamo::ui::screenRoom(&d).width());
        const QRect onScreen = d.screen()->availableGeometry();
        EXPECT_TRUE(onScreen.contains(d.geometry())) << d.geometry().x() << "," << d.geometry().width();
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
}

// A whole site's day as the Overview lists it, its longest names last: in each language and on both
// test screens every text stays on one line (the room beside the texts gives way before any text
// wraps), every heading is whole and nothing scrolls across.
TEST_P(DisplayListInLanguage, aSitesDay_everyTextOnOneLine_theLongestNameLast)
{
    useLanguage(GetParam());
    zamo::InitEventList(zamo::dialogsOf(services));
    std::vector<QStringList> lines;
    for (int c = 1; c <= 100; ++c)
        for (int s = 1; s <= 3; ++s)
            lines.push_back({QStringLiteral("(01) Site 1"),
                             QStringLiteral("(%1) Controller %2").arg(c, 2, 10, QLatin1Char('0')).arg(c),
                             QStringLiteral("(%1) Station").arg(s, 2, 10, QLatin1Char('0')),
                             QStringLiteral("15/06/2024"), QStringLiteral("00:00:00 - 00:02:00"),
                             QStringLiteral("0:02"), QStringLiteral("Program A"), QStringLiteral("18.00")});
    const std::vector<QStringList> written = lines;
    zamo::AddEventLines(zamo::dialogsOf(services), std::move(lines));
    onShow(QStringLiteral("frmDisplayList"), [&](QDialog& d) {
        auto* view = child<QTreeView>(d, "lvwInformation");
        QApplication::processEvents();
        EXPECT_FALSE(view->wordWrap());
        const QFontMetrics cells(view->font());
        const QFontMetrics headings(view->header()->font());
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString heading = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_GT(view->columnWidth(c), headings.horizontalAdvance(heading)) << heading.toStdString();
            int widest = 0;
            for (const QStringList& line : written) widest = std::max(widest, cells.horizontalAdvance(line[c]));
            EXPECT_GE(view->columnWidth(c), widest + 8) << heading.toStdString();
        }
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(d.width(), zamo::ui::screenRoom(&d).width());
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
}

INSTANTIATE_TEST_SUITE_P(Languages, DisplayListInLanguage, ::testing::Values(0, 1, 2, 3, 4));

// The list never holds the focus, OK does; from there the keyboard alone scrolls a long list: End to
// its last rows, Home back to the first, Page Down a page on, Down a row. Return is still OK's.
TEST_F(DisplayList, fromOK_theKeysOfAListScrollIt)
{
    zamo::InitEventList(zamo::dialogsOf(services));
    std::vector<QStringList> lines;
    for (int n = 1; n <= 500; ++n)
        lines.push_back({QStringLiteral("(01) North"), QStringLiteral("(02) Pump"), QStringLiteral("Station %1").arg(n),
                         QStringLiteral("5/16/2024"), QStringLiteral("5:00 AM"), QStringLiteral("0:15"),
                         QStringLiteral("Program A"), QStringLiteral("12.50")});
    zamo::AddEventLines(zamo::dialogsOf(services), std::move(lines));
    onShow(QStringLiteral("frmDisplayList"), [](QDialog& d) {
        auto* view = child<QTreeView>(d, "lvwInformation");
        auto* ok = child<QPushButton>(d, "cmdOK");
        QApplication::processEvents();
        EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
        QScrollBar* bar = view->verticalScrollBar();
        const auto press = [&](Qt::Key key) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(ok, &down); // OK has no use for it: the window has
            return bar->value();
        };
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(press(Qt::Key_End), bar->maximum());
        EXPECT_EQ(press(Qt::Key_Home), 0);
        const int page = press(Qt::Key_PageDown);
        EXPECT_GT(page, 0);
        EXPECT_EQ(page, std::min(bar->pageStep(), bar->maximum()));
        EXPECT_EQ(press(Qt::Key_Down), page + bar->singleStep());
        EXPECT_EQ(press(Qt::Key_Up), page);
        EXPECT_EQ(press(Qt::Key_PageUp), 0);
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
}

TEST_F(DisplayList, waterWindows_weeklyRowShowsWeekdayAndTime_callersTextsReplaced)
{
    zamo::InitWaterWindowList(zamo::dialogsOf(services));
    QString start = zam::Regional::toText(DateTime::fromParts(2024, 5, 15, 6, 0));
    QString end = zam::Regional::toText(DateTime::fromParts(2024, 5, 15, 9, 30));
    zamo::AddWaterWindowLine(zamo::dialogsOf(services), QStringLiteral("(01) North"), start, end,
                             QStringLiteral("Weekly"), QStringLiteral("Mowing"));
    EXPECT_EQ(start, QStringLiteral("Wednesday 6:00:00 AM"));
    QString dailyStart = zam::Regional::toText(DateTime::fromParts(2024, 5, 16, 22, 0));
    QString dailyEnd = zam::Regional::toText(DateTime::fromParts(2024, 5, 17, 4, 0));
    const QString keptStart = dailyStart;
    zamo::AddWaterWindowLine(zamo::dialogsOf(services), QStringLiteral("System"), dailyStart, dailyEnd,
                             QStringLiteral("Daily"), QString());
    EXPECT_EQ(dailyStart, keptStart);
    const auto snap = window().snapshot();
    EXPECT_EQ(snap.caption, QStringLiteral("Non Water Window Information"));
    ASSERT_EQ(snap.rows.size(), 2u);
    EXPECT_EQ(snap.rows[0], (QStringList{QStringLiteral("(01) North"), QStringLiteral("Wednesday 6:00:00 AM"),
                                         QStringLiteral("Wednesday 9:30:00 AM"), QStringLiteral("Weekly"),
                                         QStringLiteral("Mowing")}));
    EXPECT_EQ(snap.rows[1][1], QStringLiteral("5/16/2024 10:00:00 PM"));
    screenshot = QStringLiteral("frmDisplayList_waterwindows_en");
    onShow(QStringLiteral("frmDisplayList"), [](QDialog& d) { click(d, "cmdOK"); });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
}

TEST_F(DisplayList, printButton_runsTheListPrintJobInTheStatusWindow)
{
    zamo::InitCommReport(zamo::dialogsOf(services));
    writeRun();
    // The list's print job: what the list window shows while it runs.
    struct ListJob final : zamo::StatusJobBody {
        explicit ListJob(zamo::frmDisplayList& list) : list(list) {}
        void runStatusJob() override
        {
            ++printed;
            seen = list.snapshot();
        }
        zamo::frmDisplayList& list;
        int printed = 0;
        zamo::DisplayListSnapshot seen;
    } job(window());
    zamo::dialogsOf(services).statusWindow().setJobBody(zamo::StatusJob::PrintList, &job);
    const int& printed = job.printed;
    const zamo::DisplayListSnapshot& seen = job.seen;
    onShow(QStringLiteral("frmDisplayList"), [this](QDialog& d) {
        EXPECT_FALSE(window().cmdPreview()->isVisible()); // no printer to preview with
        click(d, "cmdPrint");
        EXPECT_TRUE(d.isVisible()); // the list stays open
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(seen.rows.size(), 3u);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Print"));
}

namespace {
// Says which of its two members each button reached, with the caption and row count it was given.
class RecordingListPrinter final : public zamo::ListPrinter {
public:
    explicit RecordingListPrinter(QStringList& calls) : m_calls(calls) {}
    void printList(const zamo::DisplayListSnapshot& list) override { record(QStringLiteral("print"), list); }
    void previewList(const zamo::DisplayListSnapshot& list) override { record(QStringLiteral("preview"), list); }

private:
    void record(const QString& what, const zamo::DisplayListSnapshot& list)
    {
        m_calls << QStringLiteral("%1 %2 %3").arg(what, list.caption).arg(list.rows.size());
    }
    QStringList& m_calls;
};
} // namespace

TEST_F(DisplayList, withAListPrinter_printAndPreviewHandItTheListShown)
{
    QStringList calls;
    texts->set(1071, QStringLiteral("&Preview")); // the button's caption, beyond the small dialogs' table
    zamo::dialogsOf(services).setListPrinter(std::make_unique<RecordingListPrinter>(calls));
    zamo::InitCommReport(zamo::dialogsOf(services));
    writeRun();
    struct CountingJob final : zamo::StatusJobBody {
        int runs = 0;
        void runStatusJob() override { ++runs; }
    } job;
    zamo::dialogsOf(services).statusWindow().setJobBody(zamo::StatusJob::PrintList, &job);
    const int& statusJobs = job.runs;
    onShow(QStringLiteral("frmDisplayList"), [this](QDialog& d) {
        EXPECT_TRUE(window().cmdPreview()->isVisible());
        EXPECT_EQ(window().cmdPreview()->text(), QStringLiteral("&Preview"));
        click(d, "cmdPreview");
        click(d, "cmdPrint");
        EXPECT_TRUE(d.isVisible()); // the list stays open
        click(d, "cmdOK");
    });
    zamo::ShowDisplayList(zamo::dialogsOf(services));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("preview Communications Report 3"),
                                  QStringLiteral("print Communications Report 3")}));
    EXPECT_EQ(statusJobs, 0); // the printer, not the status window's own list job
}
