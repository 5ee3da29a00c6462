// The printer surface's paper advance at the page's foot, and the paged printout's page total, on the
// recording surface (no widgets).
#include "reports/PagedPrintout.h"
#include "reports/RecordingSurface.h"

#include <gtest/gtest.h>

using zamo::PrinterSurface;
using zamo::RecordingSurface;

// A line whose foot is exactly the page's foot stays on the page; the next one starts a new page.
TEST(RecordingSurface, lineEndingExactlyAtTheFoot_staysOnItsPage)
{
    RecordingSurface s(5000, 960, 240); // four lines exactly
    for (int i = 0; i < 5; ++i) s.Print(QStringLiteral("row %1").arg(i));
    const auto texts = s.texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[3].y, 720.0);
    EXPECT_EQ(texts[3].page, 1);
    EXPECT_EQ(texts[4].y, 0.0);
    EXPECT_EQ(texts[4].page, 2);
    EXPECT_EQ(s.pageEnds(), 1);

    // The same for a line of another height placed to end at the foot, then one more.
    RecordingSurface t(5000, 1000, 250);
    t.setCurrentY(750);
    t.Print(QStringLiteral("last"));
    t.Print(QStringLiteral("next"));
    ASSERT_EQ(t.texts().size(), 2u);
    EXPECT_EQ(t.texts()[0].page, 1);
    EXPECT_EQ(t.texts()[1].page, 2);
}

// "Page n of m" needs m first: the counting pass sees the page breaks asked for and those of the
// paper advance, draws nothing, and the real pass gets the total.
TEST(PagedPrintout, totalCountsAskedAndAdvancedPageBreaks_andOnlyTheRealPassDraws)
{
    const struct {
        int lines;
        int breakEvery; // a NewPage after so many lines; 0: none (the paper advance alone)
        int pages;
    } cases[] = {{3, 0, 1}, {4, 0, 1}, {5, 0, 2}, {12, 0, 3}, {13, 0, 4}, {6, 2, 3}, {6, 3, 2}, {7, 3, 3}};
    for (const auto& c : cases) {
        RecordingSurface surface(5000, 960, 240); // four lines a page
        std::vector<int> totals;
        zamo::printWithPageTotal(surface, [&](PrinterSurface& out, int total) {
            totals.push_back(total);
            for (int i = 1; i <= c.lines; ++i) {
                out.Print(QStringLiteral("line %1 of %2").arg(i).arg(total));
                if (c.breakEvery && i % c.breakEvery == 0 && i < c.lines) out.NewPage();
            }
            out.EndDoc();
        });
        EXPECT_EQ(totals, (std::vector<int>{0, c.pages})) << c.lines << "/" << c.breakEvery;
        EXPECT_EQ(surface.Page(), c.pages) << c.lines << "/" << c.breakEvery;
        ASSERT_EQ(int(surface.texts().size()), c.lines);
        EXPECT_EQ(surface.texts().back().text, QStringLiteral("line %1 of %2").arg(c.lines).arg(c.pages));
    }
}

// The counting pass measures in its own current font, on the real surface's device: a layout that
// changes the font mid-way counts as it prints, and the real surface's font is left as it was.
TEST(PagedPrintout, countingPass_measuresInItsOwnFont_andLeavesTheSurfacesFontAlone)
{
    // A surface whose lines are as high as its font is large: 10 points, 240 twips.
    class SizedSurface : public RecordingSurface {
    public:
        SizedSurface() : RecordingSurface(5000, 2400, 240) {}
        double TextHeight(const QString& = QString()) const override { return FontSize() * 24.0; }
    } surface;
    surface.setFontSize(10);
    const auto layout = [](PrinterSurface& out, int) {
        out.setFontSize(20); // 480 twips a line: five lines a page
        for (int i = 0; i < 6; ++i) out.Print(QStringLiteral("big %1").arg(i));
        out.EndDoc();
    };
    EXPECT_EQ(zamo::countPages(surface, layout), 2);
    EXPECT_EQ(surface.FontSize(), 10.0);
    EXPECT_TRUE(surface.texts().empty());
}
