// The Home printouts on a recording printer: exact lines and positions, page breaks and footers,
// the page total, and the two documents of a selection.
#include "HomeNetwork.h"

#include "home/HomePrint.h"

#include "TestErrors.h"
#include "core/ResourceTexts.h"
#include "reports/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using zamo::home::HomePrintContext;
using zamtest::HomeNetwork;

namespace {

// The printouts on the recording printer surface, read back as the lines of each page of each
// document with their horizontal position; a blank line (printed empty, so nothing is drawn) is read
// back from the gap it leaves before the next line of its page.
class RecordingHomeSurface : public zamo::RecordingSurface {
public:
    // Documents count from 0 and pages from 1, so the first page of the second document is
    // document 1, page 1. A blank read back from a gap has x 0 and an empty text, which shown()
    // gives as "0|"; a printed space is a drawn text and gives "0| ".
    struct Line {
        int document;
        int page;
        double x;
        QString text;
    };
    // The line height goes to the base class and is also kept here, because lines() needs it to
    // turn a y position back into a line number.
    RecordingHomeSurface(double width, double height, double lineHeight)
        : RecordingSurface(width, height, lineHeight), m_lineHeight(lineHeight)
    {}

    // Every line, in order.
    std::vector<Line> lines() const
    {
        std::vector<Line> out;
        int document = 0;
        int page = 1;
        int nextLine = 0; // the line of the page the next text would stand on without a gap
        // True from the end of a document until the next text. A page end met in that time belongs
        // to the change of document: text, document end, page end, text puts the second text on
        // page 1 of document 1, not on page 2.
        bool ended = false;
        for (const auto& item : items()) {
            switch (item.kind) {
            case Kind::Text: {
                ended = false;
                const int line = int(std::lround(item.y / m_lineHeight));
                for (; nextLine < line; ++nextLine) out.push_back({document, page, 0.0, QString()});
                out.push_back({document, page, item.x, item.text});
                ++nextLine;
                break;
            }
            case Kind::PageEnd:
                // The break that starts a document after the one ended is no page of the ended one.
                if (!ended) ++page;
                nextLine = 0;
                break;
            case Kind::DocEnd:
                ++document;
                page = 1;
                nextLine = 0;
                ended = true;
                break;
            default: break;
            }
        }
        return out;
    }
    int documents() const
    {
        // Counts document ends, so text printed without a document end after it shows up in
        // lines() but adds nothing here.
        int n = 0;
        for (const auto& item : items()) n += item.kind == Kind::DocEnd ? 1 : 0;
        return n;
    }
    // The lines of one page of one document.
    std::vector<Line> pageLines(int document, int p) const
    {
        std::vector<Line> out;
        for (const auto& l : lines())
            if (l.document == document && l.page == p) out.push_back(l);
        return out;
    }
    int pagesOf(int document) const
    {
        // The highest page with a line on it; 0 for a document that printed no text.
        int n = 0;
        for (const auto& l : lines())
            if (l.document == document) n = std::max(n, l.page);
        return n;
    }

private:
    double m_lineHeight;
};

// GoogleTest makes a new fixture for each test, so the sites, controllers and names a test changes
// in net don't reach the next one.
class HomePrintTest : public ::testing::Test {
protected:
    HomeNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    // The time is the fixed test time, not the system clock, which is why the printouts can be
    // compared with a literal "Date: 3/3/2026".
    HomePrintContext context() const { return {*net.system, *texts, zamtest::homeTestNow()}; }

    // "x|text" for each line, x in twips.
    static std::vector<std::string> shown(const std::vector<RecordingHomeSurface::Line>& lines, size_t first,
                                          size_t count)
    {
        std::vector<std::string> out;
        // Stops at the last line there is, so a printout that is too short gives a shorter list
        // and a failed comparison instead of a read past the end.
        for (size_t i = first; i < first + count && i < lines.size(); ++i)
            out.push_back(QStringLiteral("%1|%2").arg(lines[i].x).arg(lines[i].text).toStdString());
        return out;
    }
};

TEST_F(HomePrintTest, listing_sitesAtOneThirdControllersAtTwoThirdsFooterOnTheLastLine)
{
    RecordingHomeSurface surface(12000, 14400, 240); // 60 lines a page
    zamo::home::PrintHomeList(surface, context());
    // The page is 12000 wide, so the site column stands at 12000 / 3 = 4000 and the controller
    // column at 8000. A site without controllers, such as East, still gets its line.
    const std::vector<std::string> head = {"0|Date: 3/3/2026", "0| ",
                                           "0|Green Valley",   "4000|(01) North",
                                           "8000|(02) Lawn",   "8000|(03) Beds",
                                           "4000|(02) South",  "8000|(02) Orchard",
                                           "4000|(03) East",   "0| "};
    EXPECT_EQ(shown(surface.lines(), 0, 10), head);
    ASSERT_EQ(surface.lines().size(), 60u);
    EXPECT_EQ(surface.lines()[57].text, " ");
    EXPECT_EQ(surface.lines()[58].text, "  ");
    EXPECT_EQ(surface.lines()[59].text, "Page 1 of 1");
    EXPECT_EQ(surface.documents(), 1);
    EXPECT_EQ(surface.pagesOf(0), 1);
}

TEST_F(HomePrintTest, listing_pageBreakBeforeTheEntryThatReachesTheFoot)
{
    // The date, the space, the system name, North, Lawn and Beds make six lines, so South is still
    // printed as the seventh; Orchard then finds seven counted and starts page 2.
    RecordingHomeSurface surface(12000, 2400, 240); // 10 lines a page: entries while fewer than 7 are counted
    zamo::home::PrintHomeList(surface, context());
    ASSERT_EQ(surface.pagesOf(0), 2);
    const auto first = surface.pageLines(0, 1);
    // Page 1 has nine lines, not ten: after a break the footer follows the entries and one space,
    // while the last page is filled down to its tenth line. The footer of page 1 already carries
    // the total of 2.
    const std::vector<std::string> page1 = {
        "0|Date: 3/3/2026", "0| ", "0|Green Valley", "4000|(01) North", "8000|(02) Lawn", "8000|(03) Beds",
        "4000|(02) South",  "0| ", "0|Page 1 of 2"};
    EXPECT_EQ(shown(first, 0, first.size()), page1);
    // The second page goes straight on with the next entry; the date and the system name are not
    // repeated.
    const auto second = surface.pageLines(0, 2);
    ASSERT_EQ(second.size(), 10u);
    EXPECT_EQ(shown(second, 0, 2), (std::vector<std::string>{"8000|(02) Orchard", "4000|(03) East"}));
    EXPECT_EQ(second[8].text, "  ");
    EXPECT_EQ(second[9].text, "Page 2 of 2");
}

TEST_F(HomePrintTest, information_totalsThenABlockPerSiteAndController)
{
    RecordingHomeSurface surface(12000, 14400, 240);
    zamo::home::PrintHomeInformation(surface, context());
    // Site lines are indented by 720 and controller lines by 1440. A site's controller count comes
    // after its controllers, and the totals at the top agree with the blocks: 2 + 1 + 0
    // controllers and 12 + 6 + 8 = 26 stations.
    const std::vector<std::string> expected = {"0|Date: 3/3/2026",
                                               "0| ",
                                               "0|System name:  Green Valley",
                                               "0|Number of sites:  3",
                                               "0|Number of site interfaces:  3",
                                               "0|Number of controllers:  3",
                                               "0|Number of stations:  26",
                                               "0|",
                                               "0|",
                                               "720|Site Name:  North",
                                               "720|Site ID:  01",
                                               "720|Type of communication:  Hardwire",
                                               "0|",
                                               "1440|Controller Name:  Lawn",
                                               "1440|Controller ID:  02",
                                               "1440|Controller model:  Vosk",
                                               "1440|Number of stations:  12",
                                               "0|",
                                               "1440|Controller Name:  Beds",
                                               "1440|Controller ID:  03",
                                               "1440|Controller model:  Dax",
                                               "1440|Number of stations:  6",
                                               "720|Number of controllers:  2",
                                               "0|",
                                               "0|",
                                               "720|Site Name:  South",
                                               "720|Site ID:  02",
                                               "720|Type of communication:  Modem  (555-0100)",
                                               "0|",
                                               "1440|Controller Name:  Orchard",
                                               "1440|Controller ID:  02",
                                               "1440|Controller model:  Kelvo",
                                               "1440|Number of stations:  8",
                                               "720|Number of controllers:  1",
                                               "0|",
                                               "0|",
                                               "720|Site Name:  East",
                                               "720|Site ID:  03",
                                               "720|Type of communication:  Hardwire",
                                               "720|Number of controllers:  0",
                                               "0| "};
    // Compares only the content and the first space after it; the rest of the page is fill,
    // checked through the line count and the last two lines.
    EXPECT_EQ(shown(surface.lines(), 0, expected.size()), expected);
    ASSERT_EQ(surface.lines().size(), 60u);
    EXPECT_EQ(surface.lines()[58].text, "  ");
    EXPECT_EQ(surface.lines()[59].text, "Page 1 of 1");
}

// One site interface with two controllers is one site interface, and two controllers: the site
// interface's own entry of model 0 is counted as the Home screen counts it, not as a controller.
TEST_F(HomePrintTest, information_countsTheSiteInterfaces_andTheControllersTheScreenShows)
{
    zam::cSystem one;
    one.setSystemName(QStringLiteral("One"));
    one.Sites()->AddDefault(1, 1, 10, QStringLiteral("North"), zam::eHardwireComm);
    qint32 prog = 1, station = 1, runTime = 1, start = 1;
    // Three entries under one site: the one with local number 0 and no controller model is the
    // site interface, the other two are controllers. Counting entries alone would give 3
    // controllers.
    for (const auto& [id, local, model] :
         {std::tuple{100, 0, zam::eNoController}, std::tuple{101, 1, zam::eVoskController},
          std::tuple{102, 2, zam::eDaxController}})
        one.Controllers()->AddDefault(id, 10, local, model, 3, 2, 4, prog, station, runTime, start);
    RecordingHomeSurface surface(12000, 14400, 240);
    zamo::home::PrintHomeInformation(surface, {one, *texts, zamtest::homeTestNow()});
    EXPECT_EQ(shown(surface.lines(), 3, 3),
              (std::vector<std::string>{"0|Number of sites:  1", "0|Number of site interfaces:  1",
                                        "0|Number of controllers:  2"}));
}

// A name too long for the rest of its line is cut with an ellipsis at the page's right edge.
TEST_F(HomePrintTest, longNames_cutAtTheRightEdge)
{
    const QString longName = QStringLiteral("The long lawn along the river by the old orchard gate ").repeated(3);
    // One controller and the site it belongs to, site 10, get the long name, so each printout has
    // exactly two names to cut.
    net.controller(103, 10, 4, zam::eVoskController, longName, 2);
    net.system->Sites()->byID(10)->setSiteName(longName);
    // The two printouts start their names at different positions and the information puts a label
    // before them, so the room left for the name differs and both need checking.
    for (bool information : {false, true}) {
        RecordingHomeSurface surface(12000, 14400, 240);
        if (information)
            zamo::home::PrintHomeInformation(surface, context());
        else
            zamo::home::PrintHomeList(surface, context());
        int cut = 0;
        for (const auto& l : surface.lines()) {
            // The surface gives each character the same width, so the right end of a line is its x
            // plus that width times its length, the ellipsis included.
            EXPECT_LE(l.x + zamo::RecordingSurface::kCharWidth * l.text.size(), 12000) << l.text.toStdString();
            cut += l.text.endsWith(QChar(0x2026));
        }
        // Exactly 2 also catches an ellipsis on a line that had room enough.
        EXPECT_EQ(cut, 2) << information;
    }
}

TEST_F(HomePrintTest, systemWithoutSites_headerFillAndFooter_pagesNumberedThroughTheSelection)
{
    zam::cSystem empty;
    empty.setSystemName(QStringLiteral("Empty"));
    RecordingHomeSurface surface(12000, 4800, 240); // 20 lines
    zamo::home::PrintHomeSelection(surface, {empty, *texts, zamtest::homeTestNow()}, true, true);
    ASSERT_EQ(surface.documents(), 2);
    // Two documents of a page each, numbered through as the one printout they make.
    for (int doc = 0; doc < 2; ++doc) {
        // The page is 1 for both documents because lines() starts its count again at each document
        // end; only the printed footer runs on, with "Page 2 of 2" on the first page of document
        // 1.
        const auto page = surface.pageLines(doc, 1);
        ASSERT_EQ(page.size(), 20u) << doc;
        EXPECT_EQ(page[18].text, "  ");
        EXPECT_EQ(page[19].text, QStringLiteral("Page %1 of 2").arg(doc + 1));
        EXPECT_EQ(surface.pagesOf(doc), 1);
    }
    EXPECT_EQ(surface.pageLines(0, 1)[2].text, "Empty");
    EXPECT_EQ(surface.pageLines(1, 1)[2].text, "System name:  Empty");
}

TEST_F(HomePrintTest, selection_listingFirstEachItsOwnDocument_noneChosenPrintsNothing)
{
    RecordingHomeSurface none(12000, 14400, 240);
    zamo::home::PrintHomeSelection(none, context(), false, false);
    // lines() is built from drawn texts, so an empty result means that not even a date or a footer
    // was printed.
    EXPECT_TRUE(none.lines().empty());
    RecordingHomeSurface both(12000, 14400, 240);
    zamo::home::PrintHomeSelection(both, context(), true, true);
    EXPECT_EQ(both.documents(), 2);
    EXPECT_EQ(both.pageLines(0, 1)[2].text, "Green Valley");
    EXPECT_EQ(both.pageLines(1, 1)[2].text, "System name:  Green Valley");
}

// A network of many sites with many controllers, printed on pages of several heights: no page holds
// more lines than fit, and each page ends with its own footer.
TEST_F(HomePrintTest, largeNetwork_everyPageFitsAndEndsWithItsFooter)
{
    // The new sites take numbers 4 to 9, after the network's own three, and have 3, 5, 7, 9, 11
    // and 13 controllers. IDs step by 100 per site and the local number stays at 14 or below, so
    // they can't collide: site 6 uses 2600 for its hub and 2602 to 2614.
    for (qint32 s = 1; s <= 6; ++s) {
        const qint32 siteID = 1000 + s;
        net.addSite(siteID, 3 + s, QStringLiteral("Site %1").arg(s), zam::eHardwireComm);
        net.hub(2000 + s * 100, siteID);
        for (qint32 c = 2; c <= 2 + s * 2; ++c)
            net.controller(2000 + s * 100 + c, siteID, c, zam::eVoskController, QStringLiteral("C%1").arg(c), 4);
    }
    // Neighbouring and odd heights move the page breaks to different places within the site and
    // controller blocks.
    for (int linesPerPage : {16, 17, 23, 31, 40}) {
        for (bool information : {false, true}) {
            RecordingHomeSurface surface(12000, 240.0 * linesPerPage, 240);
            if (information)
                zamo::home::PrintHomeInformation(surface, context());
            else
                zamo::home::PrintHomeList(surface, context());
            const int pages = surface.pagesOf(0);
            // Guards against a network too small to test breaks. Even the listing has 3 head
            // lines, 9 sites and 51 controllers, 63 lines in all, against at most 40 on a page.
            EXPECT_GT(pages, 1);
            for (int p = 1; p <= pages; ++p) {
                const auto lines = surface.pageLines(0, p);
                // Not an equality, since a page that ends at a break may stop short of the last
                // line.
                EXPECT_LE(int(lines.size()), linesPerPage) << linesPerPage << " page " << p << " info " << information;
                // The total is compared with the number of pages read back from the surface, so a
                // total that differs from the pages really printed fails here.
                EXPECT_EQ(lines.back().text, QStringLiteral("Page %1 of %2").arg(p).arg(pages));
            }
        }
    }
}

TEST_F(HomePrintTest, failure_raisedAgainWithThePrintoutsPrefix)
{
    // Holds no texts, so both printouts fail when they look up their words.
    zamo::MapTextProvider lacking;
    RecordingHomeSurface surface(12000, 14400, 240);
    QString description;
    EXPECT_NE(zamtest::errorOf(
                  [&] {
                      zamo::home::PrintHomeList(surface, {*net.system, lacking, zamtest::homeTestNow()});
                  },
                  nullptr, &description),
              0);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Print List: "))) << description.toStdString();
    // Uses the same surface and description again; the second prefix differs from the first, so a
    // description left over from the listing would not pass.
    EXPECT_NE(zamtest::errorOf(
                  [&] {
                      zamo::home::PrintHomeInformation(surface, {*net.system, lacking, zamtest::homeTestNow()});
                  },
                  nullptr, &description),
              0);
    EXPECT_TRUE(description.startsWith(QStringLiteral("PrintHomeInformation: "))) << description.toStdString();
}

} // namespace
