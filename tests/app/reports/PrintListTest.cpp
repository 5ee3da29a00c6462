#include "PrintTestSupport.h"
#include "TestErrors.h"

#include "reports/PrintMgr.h"
#include "reports/RecordingSurface.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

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

} // namespace

TEST(PrintDisplayList, alarmList_workedRule_wideDescription)
{
    RecordingSurface s(15120, 11520, 240);
    PrintDisplayList(s, alarmList(QStringLiteral("Alarm Information")));
    const auto texts = s.texts();
    ASSERT_EQ(texts.size(), 1u + 5u + 5u + 5u);
    // Title centred on its regular width: 7560 - 2040 / 2.
    EXPECT_EQ(texts[0].text, QStringLiteral("Alarm Information"));
    EXPECT_EQ(texts[0].x, 6540.0);
    EXPECT_EQ(texts[0].y, 0.0);
    EXPECT_TRUE(texts[0].bold);
    // Two empty lines, then the headers; W = 15120 \ 6 = 2520.
    expectCells(texts, 1,
                {{0, 720, QStringLiteral("Site")},
                 {2520, 720, QStringLiteral("Controller")},
                 {5040, 720, QStringLiteral("Start Time")},
                 {7560, 720, QStringLiteral("Response")},
                 {10080, 720, QStringLiteral("Description")}});
    // A first column is cut to 21 characters without a mark; a sub-item to 21 plus "..."; a cell of
    // exactly the column width stays whole; the description holds 42 characters.
    expectCells(texts, 6,
                {{0, 960, chars(21, QLatin1Char('S'))},
                 {2520, 960, chars(21, QLatin1Char('C')) + QStringLiteral("...")},
                 {5040, 960, chars(21, QLatin1Char('T'))},
                 {7560, 960, QStringLiteral("Report only")},
                 {10080, 960, chars(42, QLatin1Char('D')) + QStringLiteral("...")}});
    expectCells(texts, 11,
                {{0, 1200, QStringLiteral("North")},
                 {2520, 1200, QStringLiteral("Main")},
                 {5040, 1200, QStringLiteral("06:00")},
                 {7560, 1200, QStringLiteral("Shutdown site")},
                 {10080, 1200, chars(42, QLatin1Char('d'))}});
    EXPECT_EQ(s.items().back().kind, RecordingSurface::Kind::DocEnd);
    EXPECT_EQ(s.pageEnds(), 0);
}

TEST(PrintDisplayList, alarmListUnderAnotherCaption_equalColumns)
{
    RecordingSurface s(15120, 11520, 240);
    DisplayListSnapshot list = alarmList(QStringLiteral("Informations sur les alarmes"));
    list.headers[4] = chars(30, QLatin1Char('H')); // a header wider than its column
    PrintDisplayList(s, list);
    const auto texts = s.texts();
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(texts[0].x, double(7560 - (28 * 120) / 2));
    // W = 15120 \ 5 = 3024: 25 characters to a column.
    expectCells(texts, 1,
                {{0, 720, QStringLiteral("Site")},
                 {3024, 720, QStringLiteral("Controller")},
                 {6048, 720, QStringLiteral("Start Time")},
                 {9072, 720, QStringLiteral("Response")},
                 {12096, 720, chars(25, QLatin1Char('H'))}});
    expectCells(texts, 6,
                {{0, 960, chars(25, QLatin1Char('S'))},
                 {3024, 960, chars(22, QLatin1Char('C'))},
                 {6048, 960, chars(21, QLatin1Char('T'))},
                 {9072, 960, QStringLiteral("Report only")},
                 {12096, 960, chars(25, QLatin1Char('D')) + QStringLiteral("...")}});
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
    expectCells(texts, 1,
                {{0, 720, QStringLiteral("Device")},
                 {3780, 720, QStringLiteral("Type")},
                 {7560, 720, QStringLiteral("Message")},
                 {11340, 720, QStringLiteral("Result")}});
    EXPECT_EQ(s.CurrentY(), 0.0); // the document ended
    EXPECT_EQ(s.items().back().kind, RecordingSurface::Kind::DocEnd);
}

TEST(PrintDisplayList, rowAtFootOfPage_movesWholeToNextPage)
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
    ASSERT_EQ(page2.size(), 2u * 3u);
    EXPECT_EQ(page1.back().text, QStringLiteral("c4"));
    EXPECT_EQ(page1.back().y, 1680.0);
    // Row 5 whole at the top of page 2, row 6 under it; neither title nor headers repeated.
    expectCells(page2, 0,
                {{0, 0, QStringLiteral("row 5")},
                 {4000, 0, QStringLiteral("b5")},
                 {8000, 0, QStringLiteral("c5")},
                 {0, 240, QStringLiteral("row 6")},
                 {4000, 240, QStringLiteral("b6")},
                 {8000, 240, QStringLiteral("c6")}});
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

    ASSERT_EQ(ctx.statusJobs.size(), 1u);
    EXPECT_EQ(ctx.statusJobs[0].code, zamo::StatusJob::PrintList);
    EXPECT_EQ(ctx.statusJobs[0].caption, QStringLiteral("Print"));
    EXPECT_EQ(ctx.statusJobs[0].message, QStringLiteral("Printing..."));
    ASSERT_TRUE(QFile::exists(file));
    const QString text = zamtest::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Communications Report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Device Type")));
    EXPECT_TRUE(text.contains(QStringLiteral("Controller 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Controller 80")));
    // W = 15120 \ 4 = 3780: the message is cut to 31 characters and a mark.
    EXPECT_TRUE(text.contains(QStringLiteral("Programming sent to the control...")));
    EXPECT_FALSE(text.contains(QStringLiteral("all of its programs")));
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
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&dialog), nullptr);
        dialog.resize(900, 700);
        dialog.show();
        QApplication::processEvents();
        if (auto* widget = dialog.findChild<QPrintPreviewWidget*>()) {
            previewPages = widget->pageCount();
            widget->fitToWidth();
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
