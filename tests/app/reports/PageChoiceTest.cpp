/*
 * Checks that a choice of pages, order and copies comes out the same in three places: the page
 * sequence worked out from it, a PDF printed with it and read back, and the settings of a
 * QPrinter. The sequence is tested first on plain numbers, so a failure in the PDF test alone
 * points at the printing.
 */
#include "PdfLayout.h"
#include "PrintTestSupport.h"

#include "reports/PageChoice.h"
#include "reports/PrintTarget.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using zamo::PageChoice;

namespace {

struct SequenceCase {
    const char* what;
    // Initialised below as first page, last page, copies, collated, last page first. A last page
    // of 0 runs to the end: {4, 0, ...} of 5 pages gives 4, 5.
    PageChoice choice;
    int pageCount;
    std::vector<int> pages;
};

// The range is cut to the printout and reversed before copies are made: pages 2 to 3, last first,
// twice, give 3, 2, 3, 2 collated and 3, 3, 2, 2 uncollated.
const SequenceCase kSequences[] = {
    {"whole printout", {}, 3, {1, 2, 3}},
    {"first page only", {1, 1, 1, true, false}, 274, {1}},
    {"range", {2, 4, 1, true, false}, 5, {2, 3, 4}},
    {"range to the last", {4, 0, 1, true, false}, 5, {4, 5}},
    {"range past the printout", {3, 9, 1, true, false}, 4, {3, 4}},
    {"range beyond the printout", {6, 9, 1, true, false}, 4, {}},
    {"last first", {0, 0, 1, true, true}, 3, {3, 2, 1}},
    {"copies collated", {0, 0, 2, true, false}, 3, {1, 2, 3, 1, 2, 3}},
    {"copies uncollated", {0, 0, 2, false, false}, 3, {1, 1, 2, 2, 3, 3}},
    {"range, last first, copies", {2, 3, 2, true, true}, 4, {3, 2, 3, 2}},
    {"range, last first, uncollated", {2, 3, 2, false, true}, 4, {3, 3, 2, 2}},
    {"empty printout", {0, 0, 3, true, false}, 0, {}},
};

} // namespace

TEST(PageChoice, sequence_rangeOrderAndCopies)
{
    for (const SequenceCase& c : kSequences) EXPECT_EQ(c.choice.sequence(c.pageCount), c.pages) << c.what;
}

TEST(PageChoice, wholePrintout_onlyWithoutRangeOrderOrCopies)
{
    EXPECT_TRUE(PageChoice{}.wholePrintout());
    // Starting at page 1 with no last page still means everything, and collation makes no
    // difference to a single copy.
    EXPECT_TRUE((PageChoice{1, 0, 1, false, false}.wholePrintout()));
    EXPECT_FALSE((PageChoice{1, 1, 1, true, false}.wholePrintout()));
    EXPECT_FALSE((PageChoice{0, 0, 2, true, false}.wholePrintout()));
    EXPECT_FALSE((PageChoice{0, 0, 1, true, true}.wholePrintout()));
}

// The printout's pages as they reach the PDF: the heading each page begins with.
TEST(PageChoice, pdfPrintout_getsThePagesOrderAndCopiesChosen)
{
    struct PdfCase {
        const char* what;
        PageChoice choice;
        QStringList headings;
    };
    const PdfCase cases[] = {
        {"first page only", {1, 1, 1, true, false}, {QStringLiteral("Sheet 1")}},
        {"two to three, last first, two sets",
         {2, 3, 2, true, true},
         {QStringLiteral("Sheet 3"), QStringLiteral("Sheet 2"), QStringLiteral("Sheet 3"), QStringLiteral("Sheet 2")}},
        {"two copies of each page",
         {3, 4, 2, false, false},
         {QStringLiteral("Sheet 3"), QStringLiteral("Sheet 3"), QStringLiteral("Sheet 4"), QStringLiteral("Sheet 4")}},
    };
    // Page numbers must stay at one digit, because the line check below takes a heading's last
    // character as its page number.
    const zamo::PrintJob fourPages = zamtest::numberedPages(4, 3, QStringLiteral("Sheet %1"));
    for (const PdfCase& c : cases) {
        // A new folder for each case, so the PDF read back cannot be one left by the case before.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
        zamo::printOnTarget(zamo::PrintTarget::pdfFile(file).withPageChoice(c.choice), fourPages);
        const QStringList pages = zamtest::pdfPages(file);
        // Stops the test on a mismatch, since the loop indexes the headings by the PDF's page
        // count.
        ASSERT_EQ(pages.size(), c.headings.size()) << c.what;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(), c.headings[i]) << c.what;
            // The page's lines came with it, in place.
            EXPECT_TRUE(pages[i].contains(QStringLiteral("Line 2 of page %1").arg(c.headings[i].right(1)))) << c.what;
        }
    }
}

TEST(PageChoice, printerAfterPrintSetup_givesTheTargetItsChoice_andProposesItAgain)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/tmp/x.pdf"));
    // These settings differ from a new QPrinter's defaults, so one that is not carried over shows
    // up.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 5);
    printer.setCopyCount(3);
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::LastPageFirst);
    const zamo::PrintTarget target = zamo::PrintTarget::fromPrinter(printer);
    EXPECT_EQ(target.pageChoice(), (PageChoice{2, 5, 3, false, true}));

    QPrinter again(QPrinter::HighResolution);
    target.proposeTo(again);
    EXPECT_EQ(zamo::PrintTarget::fromPrinter(again).pageChoice(), target.pageChoice());
    // The printer the printout is drawn on prints each page it is given once.
    QPrinter output(QPrinter::HighResolution);
    // The page sequence already holds the copies and the order; a printer still set to 3 copies
    // would turn them into 9.
    target.applyTo(output);
    EXPECT_EQ(output.copyCount(), 1);
    EXPECT_EQ(output.pageOrder(), QPrinter::FirstPageFirst);
}
