#include "PrintTestSupport.h"
#include "TestErrors.h"

#include "reports/PrintMgr.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/RecordingSurface.h"
#include "ui/LongWorkWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>
#include <vector>

using zamo::DisplayListSnapshot;
using zamo::RecordingSurface;
using zamo::PrintMgr::PrintDisplayList;

namespace {

QString chars(int n, QChar c = QLatin1Char('a'))
{
    return QString(n, c);
}

DisplayListSnapshot alarmList(const QString& caption)
{
    DisplayListSnapshot list;
    list.caption = caption;
    list.headers = {QStringLiteral("Site"), QStringLiteral("Controller"), QStringLiteral("Start Time"),
                    QStringLiteral("Response"), QStringLiteral("Description")};
    list.rows = {{chars(30, QLatin1Char('S')), chars(22, QLatin1Char('C')), chars(21, QLatin1Char('T')),
                  QStringLiteral("Report only"), chars(43, QLatin1Char('D'))},
                 {QStringLiteral("North"), QStringLiteral("Main"), QStringLiteral("06:00"),
                  QStringLiteral("Shutdown site"), chars(42, QLatin1Char('d'))}};
    return list;
}

struct Cell {
    double x;
    double y;
    QString text;
};

void expectCells(const std::vector<RecordingSurface::Item>& texts, size_t from, const std::vector<Cell>& cells)
{
    ASSERT_GE(texts.size(), from + cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(texts[from + i].x, cells[i].x) << i;
        EXPECT_EQ(texts[from + i].y, cells[i].y) << i;
        EXPECT_EQ(texts[from + i].text, cells[i].text) << i;
        EXPECT_FALSE(texts[from + i].bold) << i;
    }
}

// The left edge of each column: where the header row's texts stand.
std::vector<double> columnLefts(const std::vector<RecordingSurface::Item>& texts, double headerY)
{
    std::vector<double> lefts;
    for (const auto& t : texts)
        if (t.y == headerY) lefts.push_back(t.x);
    return lefts;
}

} // namespace

// Texts that fit side by side: each column as wide as its widest text, the spare room shared out
// equally; the title centred in bold over two empty lines.
TEST(PrintDisplayList, shortTexts_columnsAsWideAsTheirTexts_spareRoomSharedOut)
{
    RecordingSurface s(15120, 11520, 240); // every character 120 twips
    DisplayListSnapshot list;
    list.caption = QStringLiteral("Alarm Information");
    list.headers = {QStringLiteral("Site"), QStringLiteral("Controller"), QStringLiteral("Start Time")};
    list.rows = {{QStringLiteral("North"), QStringLiteral("Main"), QStringLiteral("06:00")}};
    PrintDisplayList(s, list);
    const auto texts = s.texts();
    ASSERT_EQ(texts.size(), 1u + 3u + 3u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Alarm Information"));
    EXPECT_EQ(texts[0].x, 7560.0 - 2040.0 / 2);
    EXPECT_TRUE(texts[0].bold);
    // Widths of 5, 10 and 10 characters and a gap of 150 each: 3450 of 15120, the rest shared out.
    const double spare = (15120.0 - (25 * 120 + 3 * 150)) / 3;
    const double first = 5 * 120 + 150 + spare, second = 10 * 120 + 150 + spare;
    expectCells(texts, 1,
                {{0, 720, QStringLiteral("Site")},
                 {first, 720, QStringLiteral("Controller")},
                 {first + second, 720, QStringLiteral("Start Time")}});
    expectCells(texts, 4,
                {{0, 960, QStringLiteral("North")},
                 {first, 960, QStringLiteral("Main")},
                 {first + second, 960, QStringLiteral("06:00")}});
    EXPECT_EQ(s.items().back().kind, RecordingSurface::Kind::DocEnd);
}

// A list whose texts do not fit side by side, in any language: no text is cut, none runs into the
// next column; the long ones wrap in their own column, and the row is as tall as its tallest cell.
TEST(PrintDisplayList, longTexts_wrapInTheirOwnColumns_noneCut_noneIntoTheNext)
{
    struct Case {
        const char* name;
        QStringList headers;
        QStringList row;
    };
    const Case cases[] = {
        {"a long controller name and a start and end time",
         {"Site", "Controller", "Station", "Date", "Start Time", "Duration", "Program", "Total water flow"},
         {"(01) Parc Ouest", "(02) Programmateur du terrain de jeux", "(01) Massif 1", "10/06/2026",
          "05:00:00 - 05:25:00", "0:25", "Programme A", "12,50"}},
        {"a long description",
         {"Site", "Controller", "Start Time", "Response", "Description"},
         {"(01) Parc Ouest", "(02) Gazon Est", "10/06/2026  06:15:00", "Arrêt du programmateur",
          "Capteur de pluie - Le capteur de pluie a interrompu l'arrosage du programmateur"}},
        {"a word wider than its share", {"A", "B"}, {QString(200, QLatin1Char('w')), "short"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface s(15120, 11520, 240);
        DisplayListSnapshot list;
        list.caption = QStringLiteral("Watering Event Information");
        list.headers = c.headers;
        list.rows = {c.row};
        PrintDisplayList(s, list);
        const auto texts = s.texts();
        const std::vector<double> lefts = columnLefts(texts, 720);
        ASSERT_EQ(lefts.size(), std::size_t(c.headers.size()));
        QString printed;
        int lines = 0;
        for (const auto& t : texts) {
            EXPECT_FALSE(t.text.contains(QChar(0x2026)) || t.text.contains(QLatin1String("...")))
                << t.text.toStdString();
            if (t.y <= 720) continue;
            printed += t.text;
            lines = std::max(lines, int((t.y - 960) / 240) + 1);
            // Inside its column: from its left edge up to the next one's.
            const auto next = std::upper_bound(lefts.begin(), lefts.end(), t.x);
            const double right = next == lefts.end() ? 15120.0 : *next;
            EXPECT_LE(t.x + s.TextWidth(t.text), right) << t.text.toStdString();
        }
        EXPECT_GT(lines, 1); // something wrapped
        // Every character of the row is printed, in its order.
        EXPECT_EQ(printed.remove(QLatin1Char(' ')), c.row.join(QString()).remove(QLatin1Char(' ')));
    }
}

TEST(PrintDisplayList, emptyList_titleAndHeaders_thenEnd)
{
    RecordingSurface s(15120, 11520, 240);
    DisplayListSnapshot list;
    list.caption = QStringLiteral("Communications Report");
    list.headers = {QStringLiteral("Device"), QStringLiteral("Type"), QStringLiteral("Message"),
                    QStringLiteral("Result")};
    PrintDisplayList(s, list);
    const auto texts = s.texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(columnLefts(texts, 720).size(), 4u);
    EXPECT_EQ(texts[1].text, QStringLiteral("Device"));
    EXPECT_EQ(texts[1].x, 0.0);
    EXPECT_EQ(s.CurrentY(), 0.0); // the document ended
    EXPECT_EQ(s.items().back().kind, RecordingSurface::Kind::DocEnd);
}

TEST(PrintDisplayList, rowAtFootOfPage_movesWholeToNextPage_underTheHeadersAgain)
{
    // Room for the title block, the headers and four rows: 720 + 240 + 4 * 240 = 1920 of 2000.
    RecordingSurface s(12000, 2000, 240);
    DisplayListSnapshot list;
    list.caption = QStringLiteral("Hydraulic Conflicts");
    list.headers = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int i = 1; i <= 6; ++i)
        list.rows.push_back(
            QStringList{QStringLiteral("row %1").arg(i), QStringLiteral("b%1").arg(i), QStringLiteral("c%1").arg(i)});
    PrintDisplayList(s, list);

    const auto page1 = s.textsOnPage(1);
    const auto page2 = s.textsOnPage(2);
    ASSERT_EQ(page1.size(), 1u + 3u + 4u * 3u);
    ASSERT_EQ(page2.size(), 3u + 2u * 3u);
    EXPECT_EQ(page1.back().text, QStringLiteral("c4"));
    EXPECT_EQ(page1.back().y, 1680.0);
    // The headers at the top of page 2, rows 5 and 6 whole under them.
    const std::vector<double> lefts = columnLefts(page1, 720);
    ASSERT_EQ(lefts.size(), 3u);
    expectCells(page2, 0,
                {{lefts[0], 0, QStringLiteral("A")},
                 {lefts[1], 0, QStringLiteral("B")},
                 {lefts[2], 0, QStringLiteral("C")},
                 {lefts[0], 240, QStringLiteral("row 5")},
                 {lefts[1], 240, QStringLiteral("b5")},
                 {lefts[2], 240, QStringLiteral("c5")},
                 {lefts[0], 480, QStringLiteral("row 6")},
                 {lefts[1], 480, QStringLiteral("b6")},
                 {lefts[2], 480, QStringLiteral("c6")}});
    EXPECT_EQ(s.pageEnds(), 1);
}

namespace {

// A surface whose printer fails on the n-th text.
class FailingSurface : public RecordingSurface {
public:
    explicit FailingSurface(int failAt) : m_failAt(failAt) {}

protected:
    void drawText(double x, double y, const QString& text) override
    {
        if (++m_count == m_failAt) zam::raise(482, QStringLiteral("Printer"), QStringLiteral("Printer error"));
        RecordingSurface::drawText(x, y, text);
    }

private:
    int m_failAt;
    int m_count = 0;
};

} // namespace

TEST(PrintDisplayList, failure_raisedWithPrefix_numberAndSourceKept)
{
    FailingSurface s(3);
    QString source, description;
    EXPECT_EQ(zamtest::errorOf([&] { PrintDisplayList(s, alarmList(QStringLiteral("Alarm Information"))); }, &source,
                               &description),
              482);
    EXPECT_EQ(source, QStringLiteral("Printer"));
    EXPECT_EQ(description, QStringLiteral("Print List: Printer error"));
}

namespace {

DisplayListSnapshot communicationsReport()
{
    DisplayListSnapshot list;
    list.caption = QStringLiteral("Communications Report");
    list.headers = {QStringLiteral("Device"), QStringLiteral("Device Type"), QStringLiteral("Message"),
                    QStringLiteral("Result")};
    for (int i = 1; i <= 80; ++i)
        list.rows.push_back(
            QStringList{QStringLiteral("Controller %1").arg(i), QStringLiteral("Controller"),
                        QStringLiteral("Programming sent to the controller with all of its programs %1").arg(i),
                        i % 7 ? QStringLiteral("Ok") : QStringLiteral("Fail")});
    return list;
}

} // namespace

TEST(PrintDisplayList, communicationsReport_asPdf_readsBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    zamtest::PrintContext ctx;
    ctx.app.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    zamo::PrintMgr::ShowPrintListStatus(ctx.app, communicationsReport());

    EXPECT_TRUE(ctx.statusJobs.empty()); // long work, not the status window's
    ASSERT_TRUE(QFile::exists(file));
    const QString text = zamtest::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Communications Report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Device Type")));
    EXPECT_TRUE(text.contains(QStringLiteral("Controller 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Controller 80")));
    // The message whole, not cut: it fits beside the other columns.
    EXPECT_TRUE(text.contains(QStringLiteral("Programming sent to the controller with all of its programs 80")));
    EXPECT_FALSE(text.contains(QStringLiteral("...")));
    // 80 rows do not fit one page of 11520 twips.
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
}

TEST(PrintDisplayList, failingPrintout_statusBoxAndNoPartialPdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("none.pdf"));
    zamtest::PrintContext ctx;
    ctx.app.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    zamo::PrintMgr::services(ctx.app).statusWindow = nullptr; // the status window's own error box
    DisplayListSnapshot list;
    list.caption = QStringLiteral("A list without columns"); // the title prints, the columns divide by zero
    ctx.boxes->expectBoxText(zamtest::BoxKind::Standard,
                             QStringLiteral("Error 11 (Print List: Division by zero) in procedure Form_Activate "
                                            "of Form frmStatusWindow"),
                             zamo::MessageBoxes::Ok);
    zamo::PrintMgr::ShowPrintListStatus(ctx.app, list);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(PrintDisplayList, communicationsReport_preview_samePagesAsPdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    zamtest::PrintContext ctx;
    ctx.app.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    int previewPages = -1;
    ctx.app.execDialog = [&](QDialog& dialog) {
        auto* window = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
        EXPECT_NE(window, nullptr);
        dialog.resize(900, 700);
        dialog.show();
        QApplication::processEvents();
        if (window) {
            previewPages = window->view().pageCount();
            window->view().fitWidth();
        }
        QApplication::processEvents();
        dialog.grab().save(QStringLiteral("/tmp/zamo-list-preview.png"));
        dialog.hide();
        return int(QDialog::Rejected);
    };
    zamo::PrintMgr::ShowPrintListStatus(ctx.app, communicationsReport(), true);
    EXPECT_FALSE(QFile::exists(file)); // a preview writes nothing
    zamo::PrintMgr::ShowPrintListStatus(ctx.app, communicationsReport());
    EXPECT_EQ(QString::number(previewPages), zamtest::pdfInfo(file, QStringLiteral("Pages")));
    EXPECT_EQ(previewPages, 2);
}

namespace {

// A list of a whole network: thousands of rows, a hundred pages and more.
DisplayListSnapshot longList()
{
    DisplayListSnapshot list = communicationsReport();
    list.rows.clear();
    for (int i = 1; i <= 12000; ++i)
        list.rows.push_back(QStringList{QStringLiteral("(%1) Controller %2").arg(i / 100 + 1).arg(i),
                                        QStringLiteral("Controller"),
                                        QStringLiteral("Programming sent to the controller %1").arg(i),
                                        i % 7 ? QStringLiteral("Ok") : QStringLiteral("Fail")});
    return list;
}

// The program's progress window over a printing context, its frames noted; Cancel pressed on the
// frame cancelOn says.
struct ListUnderTheProgressWindow {
    zamtest::PrintContext ctx;
    std::shared_ptr<zamo::ui::WindowLongWork> runner = std::make_shared<zamo::ui::WindowLongWork>(*ctx.app.texts);
    std::vector<zamo::LongWorkFrame> frames;
    std::function<bool(const zamo::LongWorkFrame&)> cancelOn;

    ListUnderTheProgressWindow()
    {
        ctx.texts->set(1408, QStringLiteral("Stopping…"));
        runner->setShowAfter(0);
        runner->setRefreshEvery(5);
        runner->setWatch([this](const zamo::LongWorkFrame& f) {
            frames.push_back(f);
            return cancelOn && cancelOn(f);
        });
        ctx.app.longWork = runner;
    }
    // The frames from the printout's start on: a frame shown before the work begins has the window's
    // first stage with nothing done yet.
    std::vector<zamo::LongWorkFrame> framesOfThePrintout() const
    {
        auto first = std::find_if(frames.begin(), frames.end(), [](const zamo::LongWorkFrame& f) {
            return !f.caption.endsWith(QStringLiteral("0 pages laid out")) || f.percent >= 0;
        });
        return {first, frames.end()};
    }
    // The pages each stage showed, in the order shown, each change once: (counted?, pages).
    std::vector<std::pair<bool, int>> counts() const
    {
        std::vector<std::pair<bool, int>> seen;
        for (const auto& f : framesOfThePrintout()) {
            const bool counted = f.caption.endsWith(QStringLiteral(" pages counted"));
            if (!counted && !f.caption.endsWith(QStringLiteral(" pages laid out"))) continue;
            const std::pair<bool, int> c{counted, f.caption.section(QLatin1Char(' '), 0, 0).toInt()};
            if (seen.empty() || seen.back() != c) seen.push_back(c);
        }
        return seen;
    }
};

} // namespace

// The list window's Print runs as long work under the progress window, titled as the status window
// was: the pages are counted, then laid out with the meter moving towards their number; the file is
// the one the list printed straight onto the file writes.
TEST(PrintDisplayList, aLongList_printsAsLongWork_countingItsPages_theSameFileAsPrintedStraight)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    const QString straight = dir.filePath(QStringLiteral("straight.pdf"));
    ListUnderTheProgressWindow w;
    w.ctx.app.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    const DisplayListSnapshot list = longList();
    zamo::PrintMgr::ShowPrintListStatus(w.ctx.app, list);

    EXPECT_TRUE(w.ctx.statusJobs.empty());
    EXPECT_TRUE(w.ctx.boxes->shown().empty());
    EXPECT_FALSE(w.ctx.app.busy->held());
    ASSERT_FALSE(w.frames.empty());
    EXPECT_EQ(w.frames.front().title, QStringLiteral("Print"));
    EXPECT_TRUE(w.frames.front().canCancel);
    const auto counts = w.counts();
    ASSERT_FALSE(counts.empty());
    // Counted before laid out, each stage's count only growing.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first : a.second < b.second;
    }));
    EXPECT_TRUE(std::any_of(counts.begin(), counts.end(), [](const auto& c) { return c.first && c.second > 0; }));
    std::vector<int> percents;
    for (const auto& f : w.framesOfThePrintout())
        if (f.caption.endsWith(QStringLiteral(" pages laid out"))) percents.push_back(f.percent);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(percents.front(), 0); // the number of pages known while they are laid out

    zamo::PrintMgr::runOnTarget(zamo::PrintTarget::pdfFile(straight),
                                [&list](zamo::PrinterSurface& s) { PrintDisplayList(s, list); });
    const QString pages = zamtest::pdfInfo(file, QStringLiteral("Pages"));
    EXPECT_GT(pages.toInt(), 100);
    EXPECT_EQ(pages, zamtest::pdfInfo(straight, QStringLiteral("Pages")));
    const QString text = zamtest::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Programming sent to the controller 12000")));
    EXPECT_EQ(text, zamtest::pdfText(straight));
}

// Cancel while the pages are counted, or while they are laid out, writes no file: none where there
// was none, and an earlier one stays whole and alone in its folder.
TEST(PrintDisplayList, aLongList_cancelWhileCountingOrLayingOut_writesNoFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    ListUnderTheProgressWindow w;
    w.ctx.app.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));
    const DisplayListSnapshot list = longList();

    w.cancelOn = [](const zamo::LongWorkFrame& f) { return f.caption.endsWith(QStringLiteral(" pages counted")); };
    zamo::PrintMgr::ShowPrintListStatus(w.ctx.app, list);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_FALSE(w.counts().empty());
    EXPECT_TRUE(w.counts().back().first); // stopped while counting
    EXPECT_TRUE(w.ctx.boxes->shown().empty());
    EXPECT_FALSE(w.ctx.app.busy->held());

    // An earlier printout of a short list, then the long one cancelled while its pages are laid out.
    w.cancelOn = nullptr;
    zamo::PrintMgr::ShowPrintListStatus(w.ctx.app, communicationsReport());
    ASSERT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
    w.frames.clear();
    w.cancelOn = [](const zamo::LongWorkFrame& f) {
        return f.caption.endsWith(QStringLiteral(" pages laid out")) &&
               f.caption.section(QLatin1Char(' '), 0, 0).toInt() >= 2;
    };
    w.ctx.boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("list.pdf already exists"),
                               zamo::MessageBoxes::Yes);
    zamo::PrintMgr::ShowPrintListStatus(w.ctx.app, list);
    w.ctx.boxes->verify();
    ASSERT_FALSE(w.counts().empty());
    EXPECT_FALSE(w.counts().back().first); // stopped while laying out
    EXPECT_EQ(zamtest::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.pdf")});
    EXPECT_FALSE(w.ctx.app.busy->held());
}
