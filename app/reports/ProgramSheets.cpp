/*
 * Builds the printed schedule sheets of three controller models and paints them on a printer
 * surface. PrintControllerSheet picks the model's function, which hands ProgramSheetBuilder that
 * model's table of positions, has it lay out the page, then fills in stations and totals. How far
 * the caption and master valve columns must widen for their texts is settled first, since the
 * origin and item positions depend on it. Items are found again by name and index, so a page must
 * be laid out before it is filled.
 */
#include "ProgramSheets.h"

#include "PrinterSurface.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/SeasonAdjust.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <cmath>

namespace zamo {

namespace {

// Sheet measures are in twips, like the surface's: a row of 240 is a sixth of an inch.
constexpr int kRowHeight = 240;
constexpr int kProgramWidth = 1950;
constexpr int kDaysInWeek = 7;
// Room kept inside the border for a line that reaches towards it.
constexpr int kBorderMargin = 90;

QString twoDigits(qint64 n)
{
    // Pads to two places with zeros, so 5 gives "05"; a longer number is written in full.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A heading over a column of the stations' own settings: its left offset and its text number.
struct SettingHeading {
    int left;
    int text;
};

// Where a model's items stand, as offsets from the sheet origin.
struct ProgramLayout {
    // The border's size before any growth. The builder adds the widening of two columns and the
    // height of extra rows to it, so the tables hold only the plain chart.
    int boxWidth;
    int boxHeight;
    int nameLeft;
    int headingLeft; // program A's heading
    // Program columns on the sheet. The run-time grid's program cells are columns 1 to this
    // number, and the master valve's column, where there is one, comes right after them.
    int programs;
    int headingText;
    QRect startGrid;
    int startSlots;
    // Width of the start grid's caption column. With the grid's left edge it must end where the
    // run grid's caption column ends, or the program columns of the two grids would not line up.
    int startCol0;
    QRect runGrid;
    int runRows;
    std::vector<int> runColumns; // widths: station, programs, then the station settings
    bool daxRunTimes;
    std::vector<SettingHeading> settingHeadings; // at the run grid's top - 255
    int settingHeadingWidth;
    QRect totalCaption;
    int seasonLeft; // 0: no season-adjust or valve-delay line
    int lineTop;
    int lineWidth;
    // In seconds: a valve delay below it is written as minutes and seconds, from it on as hours
    // and minutes.
    int valveThreshold;
};

// The measures depend on each other. The run columns add up to the grid's width (1440 + 4 x 1950 +
// 3 x 690 = 11310) and 24 rows of 240 to its height of 5760. The two lines of 3900 at the foot
// together span the four program columns. A change to one number needs the others changed with it.
const ProgramLayout kVosk{.boxWidth = 11400,
                          .boxHeight = 10740,
                          .nameLeft = 1200,
                          .headingLeft = 1440,
                          .programs = 4,
                          .headingText = textNo(853),
                          .startGrid = QRect(45, 1350, 9240, 1920),
                          .startSlots = 8,
                          .startCol0 = 1440,
                          .runGrid = QRect(45, 3285, 11310, 5760),
                          .runRows = 24,
                          .runColumns = {1440, 1950, 1950, 1950, 1950, 690, 690, 690},
                          .daxRunTimes = false,
                          .settingHeadings = {{.left = 9340, .text = textNo(943)},
                                              {.left = 10030, .text = textNo(941)},
                                              {.left = 10720, .text = textNo(942)}},
                          .settingHeadingWidth = 690,
                          .totalCaption = QRect(45, 9090, 1440, 240),
                          .seasonLeft = 1485,
                          .lineTop = 10170,
                          .lineWidth = 3900,
                          .valveThreshold = 600};
// The start grid begins at 1200 with a caption column of 1800, the run grid at 900 with one of
// 2100, so in both the programs start at 3000, which is also the headings' left. The single
// setting column of 750 is the master valve's.
const ProgramLayout kKelvo{.boxWidth = 10500,
                           .boxHeight = 6195,
                           .nameLeft = 750,
                           .headingLeft = 3000,
                           .programs = 3,
                           .headingText = textNo(944),
                           .startGrid = QRect(1200, 1350, 7650, 960),
                           .startSlots = 4,
                           .startCol0 = 1800,
                           .runGrid = QRect(900, 2325, 8700, 2880),
                           .runRows = 12,
                           .runColumns = {2100, 1950, 1950, 1950, 750},
                           .daxRunTimes = false,
                           .settingHeadings = {{.left = 8900, .text = textNo(943)}},
                           .settingHeadingWidth = 750,
                           .totalCaption = QRect(900, 5250, 2150, 240),
                           .seasonLeft = 3000,
                           .lineTop = 5670,
                           .lineWidth = 2962,
                           .valveThreshold = 60};
// No setting headings and no columns for them: the station rows end with the last program. The
// zeros at the end go with a first page asked for without its season-adjust and valve-delay lines.
const ProgramLayout kDax{.boxWidth = 9750,
                         .boxHeight = 5055,
                         .nameLeft = 375,
                         .headingLeft = 3000,
                         .programs = 3,
                         .headingText = textNo(944),
                         .startGrid = QRect(1200, 1350, 7650, 960),
                         .startSlots = 4,
                         .startCol0 = 1800,
                         .runGrid = QRect(900, 2325, 7950, 2160),
                         .runRows = 9,
                         .runColumns = {2100, 1950, 1950, 1950},
                         .daxRunTimes = true,
                         .settingHeadings = {},
                         .settingHeadingWidth = 0,
                         .totalCaption = QRect(900, 4530, 2100, 240),
                         .seasonLeft = 0,
                         .lineTop = 0,
                         .lineWidth = 0,
                         .valveThreshold = 0};

// Builds the pages of one controller. firstPage must run before the other page methods, because it
// sets the origin and the two growths they place items with; station and totals then write into a
// page already laid out. The controller is dereferenced without a test, so the id must name one in
// the system.
class ProgramSheetBuilder {
public:
    ProgramSheetBuilder(const SheetSource& source, const ProgramLayout& layout, qint32 controllerID)
        : m_source(source), m_layout(layout), m_controller(source.system.Controllers()->byID(controllerID))
    {}

    const zam::cController& controller() const { return *m_controller; }
    QString T(int n) const { return m_source.texts.text(n); }

    // The first page: layout, captions, controller line, programs, season adjust and station delay.
    SheetPage firstPage(int pageWidth, int pageHeight, int extraRows, bool settingsLines)
    {
        SheetPage page;
        page.width = pageWidth;
        page.height = pageHeight;
        // The order matters: the valve column may only use the room the caption column left. On a
        // page of 12000 with a box of 11400 there are 600 to share; if the captions take 400, at
        // most 200 remain. The origin comes last, as it centres the box with both growths in it.
        m_shift = captionGrowth(pageWidth);
        m_valveGrowth = masterValveGrowth(pageWidth - m_shift);
        m_origin = sheetOrigin(pageWidth, pageHeight, m_layout.boxWidth + m_shift + m_valveGrowth,
                               m_layout.boxHeight + extraRows * kRowHeight);
        border(page, extraRows);
        controllerLine(page);
        for (int i = 0; i < m_layout.programs; ++i) programColumn(page, i);
        startGrid(page);
        runGrid(page, m_layout.runGrid.top(), m_layout.runRows + extraRows);
        settingHeadings(page, m_layout.runGrid.top() - 255);
        totalLine(page, m_layout.totalCaption.top() + extraRows * kRowHeight);
        // Writes into the program labels, day rings and start grid placed above, so it can't move
        // ahead of them.
        fillPrograms(page);
        if (settingsLines) seasonAndValveLines(page, m_layout.lineTop + extraRows * kRowHeight);
        return page;
    }

    // The Vosk second page: headings, run-time grid and total line only.
    SheetPage voskSecondPage(int pageWidth, int pageHeight)
    {
        SheetPage page;
        page.width = pageWidth;
        page.height = pageHeight;
        // Uses the origin and growths left by firstPage, so both pages have the same border and
        // columns. The page size must therefore be the first page's too.
        border(page, 0);
        controllerLine(page);
        for (int i = 0; i < m_layout.programs; ++i) {
            // The headings are numbered on from the first page's: with four programs they are 4 to
            // 7. totalLine recognises the second page by the absence of heading 0.
            SheetLabel& heading = page.label(SheetPage::item("lblProgramID", i + m_layout.programs));
            heading.rect = at(headingLeft(i), 1350, kProgramWidth, 240);
            heading.text = T(m_layout.headingText) + QLatin1Char(' ') + QChar(u'A' + i);
        }
        runGrid(page, 1605, m_layout.runRows);
        settingHeadings(page, 1350);
        totalLine(page, 7410);
        return page;
    }

    // Station s (from 1) in a row of a page's run-time grid.
    void station(SheetPage& page, int row, int s, const zam::cStation& station)
    {
        // The row counts from 0 within the page, while s counts from 1 through the whole
        // controller and selects the run time in each program. On a second page the two drift
        // apart: station 25 stands in row 0.
        SheetGrid& grid = page.grid(QStringLiteral("mfgRunTime"));
        grid.setCellAlignment(row, 0, SheetAlign::LeftCentre);
        grid.setText(row, 0, stationCaption(s, station));
        const auto programs = m_controller->Programs();
        for (int p = 1; p <= m_layout.programs; ++p) {
            // Each program on the sheet must have a run time for station s. The Dax layout writes
            // the stored minutes as they are, 7 as "0:07"; the other layouts apply the season
            // adjust first.
            const qint32 minutes = programs->Item(p)->RunTimes()->Item(s)->RunTime();
            grid.setText(row, p,
                         m_layout.daxRunTimes ? QStringLiteral("0:") + twoDigits(minutes)
                                              : sheetRunTime(minutes, m_controller->SeasonAdjust()));
        }
        // The cells follow the layout's headings: none for Dax, the master valve alone for Kelvo,
        // and cycle and soak as well for Vosk. The number of headings must match the columns after
        // the programs in runColumns.
        int column = m_layout.programs + 1;
        if (!m_layout.settingHeadings.empty())
            grid.setText(row, column++, GlobalValues::MasterValveText(m_source.texts, station.MasterValve()));
        if (m_layout.settingHeadings.size() >= 3) {
            grid.setText(row, column++, QString::number(station.CycleTime()));
            grid.setText(row, column++, QString::number(station.SoakTime()));
        }
    }

    // The programs' totals, once each, on a page's total line ("0:00" without stations).
    void totals(SheetPage& page, int firstLabel)
    {
        const auto programs = m_controller->Programs();
        // A controller with fewer programs than the sheet has columns leaves the remaining total
        // labels as totalLine made them.
        const int count = std::min(m_layout.programs, int(programs->count()));
        for (int i = 0; i < count; ++i) {
            const qint32 seconds =
                programs->Item(i + 1)->ReturnTotalRunTime(m_controller->Stations(), 2, m_controller->ValveDelay(),
                                                          zam::DateTime::noDate(), m_controller->SeasonAdjust());
            // firstLabel must be the number totalLine started from on this page: 0 on a first
            // page, the layout's program count on the second.
            page.label(SheetPage::item("lblRunTimeValue", firstLabel + i)).text = sheetTotal(seconds);
        }
    }

private:
    QRect at(int left, int top, int width, int height) const
    {
        // Turns an offset in the chart into a place on the page. Since the origin is added here,
        // items must not add it themselves.
        return QRect(m_origin.x() + left, m_origin.y() + top, width, height);
    }
    // Where an item right of the caption column stands: moved along by the column's growth.
    int right(int left) const { return left + m_shift; }
    // Headings, day letters and totals all take their left edge from here, so they move together
    // with the program columns when the caption column widens.
    int headingLeft(int i) const { return right(m_layout.headingLeft) + kProgramWidth * i; }

    // A start-time row's caption and a station's, as the Scheduling tab writes them.
    QString startCaption(int row) const { return T(textNo(1535)).arg(row + 1); }
    static QString stationCaption(int s, const zam::cStation& station)
    {
        return QLatin1Char('(') + GlobalValues::FormatID2(s) + QStringLiteral(") ") + station.StationName();
    }

    // How much wider than the chart's the caption column must be for its widest caption (a start
    // time's in the language, or a station's name), as far as the page leaves room beside the chart.
    int captionGrowth(int pageWidth) const
    {
        // Without a way to measure text the chart keeps its own widths.
        if (!m_source.textWidth) return 0;
        double start = 0;
        for (int r = 0; r < m_layout.startSlots; ++r) start = std::max(start, m_source.textWidth(startCaption(r)));
        double station = 0;
        int s = 1;
        for (const auto& st : *m_controller->Stations())
            station = std::max(station, m_source.textWidth(stationCaption(s++, *st)));
        // Both grids get the same growth, the larger of the two needs, so that their program
        // columns stay in line. In the Vosk layout a start caption needing 1600 and a station
        // caption needing 1700 ask for 160 and 260, so 260 is taken; a page of 11600 leaves only
        // 200 beside the box and cuts it to that.
        const int need =
            std::max(sheetCellWidth(start) - m_layout.startCol0, sheetCellWidth(station) - m_layout.runColumns.front());
        // The inner max matters on a page narrower than the box: std::clamp needs an upper bound
        // that is not below the lower one.
        return std::clamp(need, 0, std::max(0, pageWidth - m_layout.boxWidth));
    }

    // How much wider than the chart's the master valve's column must be for the words it shows (on or
    // off in the language) and its heading, as far as the page leaves room.
    int masterValveGrowth(int pageWidth) const
    {
        // A layout without setting headings has no valve column, and the index used below would
        // lie past the end of its column list.
        if (!m_source.textWidth || m_layout.settingHeadings.empty()) return 0;
        double widest = 0;
        for (const int text : {textNo(1533), textNo(1534), textNo(943)})
            widest = std::max(widest, m_source.textWidth(T(text)));
        // The column right after the programs, counting the captions as column 0: the sixth width
        // in the Vosk layout, 690.
        const int need = sheetCellWidth(widest) - m_layout.runColumns[std::size_t(m_layout.programs) + 1];
        return std::clamp(need, 0, std::max(0, pageWidth - m_layout.boxWidth));
    }
    // The growth of a run-time grid column: the captions' column and the master valve's.
    int columnGrowth(int column) const
    {
        // These are the same two growths that runGrid adds to the grid's whole width, so the
        // columns still add up to it.
        return column == 0 ? m_shift : column == m_layout.programs + 1 ? m_valveGrowth : 0;
    }

    void border(SheetPage& page, int extraRows) const
    {
        SheetShape& border = page.shape(QStringLiteral("shpBorder"));
        // Must be the size firstPage gave to sheetOrigin, or the frame would not be centred on the
        // page.
        border.rect =
            at(0, 0, m_layout.boxWidth + m_shift + m_valveGrowth, m_layout.boxHeight + extraRows * kRowHeight);
        border.borderWidth = 2;
    }

    void controllerLine(SheetPage& page) const
    {
        SheetLabel& name = page.label(QStringLiteral("lblControllerName"));
        name.rect = at(m_layout.nameLeft, 120, 9000, 300);
        name.bold = true;
        name.fontSize = 12;
        name.text = T(textNo(310)) + QStringLiteral("  ") + m_controller->ControllerName();
    }

    // Program i's heading, schedule line, day letters with rings, odd/even words with boxes; all
    // letters, rings, words and boxes hidden until the program shows them.
    void programColumn(SheetPage& page, int i) const
    {
        const int left = headingLeft(i);
        SheetLabel& heading = page.label(SheetPage::item("lblProgramID", i));
        heading.rect = at(left, 510, kProgramWidth, 240);
        heading.text = T(m_layout.headingText) + QLatin1Char(' ') + QChar(u'A' + i);
        SheetLabel& scheduleLine = page.label(SheetPage::item("lblScheduleType", i));
        scheduleLine.rect = at(left, 780, kProgramWidth, 240);
        scheduleLine.shrinkToFit = true;
        for (int k = 0; k < kDaysInWeek; ++k) {
            // Seven letters and rings to a program, numbered straight on: program C's fourth day
            // is 7 x 2 + 3 = 17. schedule finds them by the same sum, and passes the same k as the
            // day to WaterDay, so letter and ring must keep one order of days.
            SheetLabel& day = page.label(SheetPage::item("lblWaterday", kDaysInWeek * i + k));
            day.rect = at(left + 45 + 270 * k, 1080, 240, 240);
            day.text = GlobalValues::GetWeekdayName(m_source.languageSetting, k).left(1);
            day.visible = false;
            SheetShape& ring = page.shape(SheetPage::item("shpWaterdaySel", kDaysInWeek * i + k));
            ring.kind = SheetShape::Kind::Circle;
            // The ring is 30 wider than the letter's box and starts 15 to its left, so the letter
            // stands in the middle of it.
            ring.rect = at(left + 30 + 270 * k, 1050, 270, 270);
            ring.visible = false;
        }
        for (int k = 0; k < 2; ++k) {
            // Two words to a program: the even number is the odd-days word, the one after it the
            // even-days word. schedule relies on this order when it shows the boxes.
            SheetLabel& word = page.label(SheetPage::item("lblOddEven", 2 * i + k));
            word.rect = at(left + 75 + 945 * k, 1080, 885, 240);
            word.text = T(k == 0 ? textNo(308) : textNo(309));
            word.visible = false;
            SheetShape& box = page.shape(SheetPage::item("shpOddEvenSel", 2 * i + k));
            box.rect = at(left + 60 + 945 * k, 1050, 915, 270);
            box.visible = false;
        }
    }

    void startGrid(SheetPage& page) const
    {
        SheetGrid& grid = page.grid(QStringLiteral("mfgStartTime"));
        // Only the caption column grows, so the grid grows by the same amount and the program
        // columns keep their width.
        grid.rect = at(m_layout.startGrid.left(), m_layout.startGrid.top(), m_layout.startGrid.width() + m_shift,
                       m_layout.startGrid.height());
        grid.Clear();
        grid.setRows(m_layout.startSlots);
        grid.setCols(m_layout.programs + 1);
        for (int c = 0; c <= m_layout.programs; ++c) {
            grid.setColAlignment(c, c == 0 ? SheetAlign::LeftCentre : SheetAlign::Centre);
            grid.setColWidth(c, c == 0 ? m_layout.startCol0 + m_shift : kProgramWidth);
        }
        for (int r = 0; r < m_layout.startSlots; ++r) {
            grid.setRowHeight(r, kRowHeight);
            grid.setText(r, 0, startCaption(r));
        }
    }

    void runGrid(SheetPage& page, int top, int rows) const
    {
        SheetGrid& grid = page.grid(QStringLiteral("mfgRunTime"));
        // The height follows the number of rows, so a grid with extra rows reaches further down;
        // firstPage moves the lines below it by the same amount.
        grid.rect =
            at(m_layout.runGrid.left(), top, m_layout.runGrid.width() + m_shift + m_valveGrowth, rows * kRowHeight);
        grid.Clear();
        grid.setRows(rows);
        grid.setCols(int(m_layout.runColumns.size()));
        for (int c = 0; c < grid.Cols(); ++c) {
            // The Dax grid centres its station column too; each station cell is then set left.
            grid.setColAlignment(c, c == 0 && !m_layout.daxRunTimes ? SheetAlign::LeftCentre : SheetAlign::Centre);
            grid.setColWidth(c, m_layout.runColumns[std::size_t(c)] + columnGrowth(c));
        }
        for (int r = 0; r < rows; ++r) grid.setRowHeight(r, kRowHeight);
    }

    void settingHeadings(SheetPage& page, int top) const
    {
        // One name for each possible setting, in the order of the columns. A layout must not list
        // more headings than there are names here.
        static const char* const kNames[] = {"lblMasterValve", "lblCycleTime", "lblSoakTime"};
        for (std::size_t h = 0; h < m_layout.settingHeadings.size(); ++h) {
            SheetLabel& heading = page.label(QLatin1String(kNames[h]));
            // The master valve's heading first, as wide as its column; the others after it.
            heading.rect = h == 0 ? at(right(m_layout.settingHeadings[h].left), top,
                                       m_layout.settingHeadingWidth + m_valveGrowth, 240)
                                  : at(right(m_layout.settingHeadings[h].left) + m_valveGrowth, top,
                                       m_layout.settingHeadingWidth, 240);
            heading.text = T(m_layout.settingHeadings[h].text);
            // Cycle and soak keep the chart's narrow columns: a long word steps its font down.
            heading.shrinkToFit = h > 0;
            // ... and both of them at one size, the size the longer word needed.
            heading.fitGroup = h > 0 ? 1 : 0;
        }
    }

    void totalLine(SheetPage& page, int top) const
    {
        // The run of one start time, under the Scheduling tab's own caption; a caption longer than
        // its room goes on below its first line.
        SheetLabel& caption = page.label(QStringLiteral("lblTotalRunTime"));
        caption.rect = at(m_layout.totalCaption.left(), top, m_layout.totalCaption.width() + m_shift, 240);
        caption.align = SheetAlign::RightCentre;
        caption.lines = 2;
        caption.text = T(textNo(774));
        // Decides which page this is: heading 0 exists only on a first page, so on the second the
        // value labels are numbered on from the program count. The headings must be placed before
        // this line runs.
        const int first = page.findLabel(SheetPage::item("lblProgramID", 0)) ? 0 : m_layout.programs;
        for (int i = 0; i < m_layout.programs; ++i)
            page.label(SheetPage::item("lblRunTimeValue", first + i)).rect =
                at(headingLeft(i) + 15, top, kProgramWidth, 240);
    }

    void fillPrograms(SheetPage& page) const
    {
        int i = 0;
        for (const auto& program : *m_controller->Programs()) {
            // The sheet has labels for the layout's programs only, so a further program is refused
            // here before anything of it is written. A controller with fewer programs leaves its
            // last columns without times and with their day letters hidden.
            if (i >= m_layout.programs)
                zam::raise(340, QStringLiteral("PrintController"),
                           QStringLiteral("Control array element does not exist"));
            schedule(page, i, *program);
            int slot = 0;
            for (const auto& start : *program->StartTimes()) {
                // Column 0 holds the row captions, so program i writes into column i + 1.
                page.grid(QStringLiteral("mfgStartTime")).setText(slot, i + 1, startTimeText(*start));
                ++slot;
            }
            ++i;
        }
    }

    // A start time as the Scheduling tab shows it (no seconds): an unused one in the word of the language.
    QString startTimeText(const zam::cStartTime& slot) const
    {
        const zam::SlotTime time = slot.slotTime();
        // The unused slot is sorted out first, so that what follows deals only with a slot meant
        // to hold a time.
        if (time.isOff()) return T(textNo(1300));
        if (const std::optional<zam::MinuteOfDay> minute = time.minute())
            return zam::Regional::startTime(minute->time(), m_source.shortTimeFormat);
        // A text that is no time of day is refused as reading it always was.
        return zam::Regional::startTime(zam::Regional::parse(slot.StartTime()), m_source.shortTimeFormat);
    }

    void schedule(SheetPage& page, int i, const zam::cProgram& program) const
    {
        SheetLabel& line = page.label(SheetPage::item("lblScheduleType", i));
        // programColumn left letters, words and marks hidden; each case shows just those of its
        // own kind, so no two kinds appear on top of each other in the same strip.
        switch (program.ScheduleType()) {
        case zam::Weekday_st:
            line.text = T(textNo(311));
            // All seven letters appear, and a ring only around the days the program waters.
            for (int k = 0; k < kDaysInWeek; ++k) {
                page.label(SheetPage::item("lblWaterday", kDaysInWeek * i + k)).visible = true;
                page.shape(SheetPage::item("shpWaterdaySel", kDaysInWeek * i + k)).visible =
                    program.WaterDay(zam::EnumDayNames(k));
            }
            break;
        case zam::odd_st:
        case zam::even_st:
            line.text = T(textNo(312));
            // Both words appear for either type; the boxes follow the program's own odd and even
            // settings, not the case taken.
            page.label(SheetPage::item("lblOddEven", 2 * i)).visible = true;
            page.label(SheetPage::item("lblOddEven", 2 * i + 1)).visible = true;
            page.shape(SheetPage::item("shpOddEvenSel", 2 * i)).visible = program.Odd();
            page.shape(SheetPage::item("shpOddEvenSel", 2 * i + 1)).visible = program.Even();
            break;
        case zam::interval_st:
            // The Dax model has no interval schedule: its line stays empty.
            if (!m_layout.daxRunTimes)
                line.text =
                    T(textNo(313)) + QStringLiteral(" (") + QString::number(program.IntervalDays()) + QLatin1Char(')');
            break;
        }
    }

    void seasonAndValveLines(SheetPage& page, int top) const
    {
        SheetLabel& season = page.label(QStringLiteral("lblSeasonAdjust"));
        // Starts at the program columns and takes the left half of the line; the valve delay
        // follows directly after it.
        season.rect = at(right(m_layout.seasonLeft), top, m_layout.lineWidth, 240);
        season.align = SheetAlign::LeftCentre;
        season.text = T(textNo(316)) + QStringLiteral("  ") + QString::number(m_controller->SeasonAdjust()) +
                      QStringLiteral(" %");
        season.lines = 2;
        SheetLabel& valve = page.label(QStringLiteral("lblValveDelay"));
        valve.text = sheetValveDelay(m_source.texts, m_controller->ValveDelay(), m_layout.valveThreshold);
        // A line longer than its half reaches further right, up to the border; longer still, it wraps.
        const int left = right(m_layout.seasonLeft) + m_layout.lineWidth;
        // What is left up to the margin inside the border. The caption growth is in both the box
        // and the left edge and cancels out: Vosk without growth has 11400 - 90 - 5385 = 5925.
        const int room = m_layout.boxWidth + m_shift + m_valveGrowth - kBorderMargin - left;
        // The text's width rounded up, but at least the half line. The clamp needs lineWidth to be
        // no more than the room, which holds for Vosk (3900 of 5925) and Kelvo (2962 of 4448); a
        // new layout must keep to it.
        const int width = m_source.textWidth
                              ? std::clamp(int(std::ceil(m_source.textWidth(valve.text))), m_layout.lineWidth, room)
                              : m_layout.lineWidth;
        valve.rect = at(left, top, width, 240);
        valve.align = SheetAlign::RightCentre;
        valve.lines = 2;
    }

    // Held by reference, as the layout is, so both must outlive the builder. The sheet functions
    // make the builder as a local and return only finished pages.
    const SheetSource& m_source;
    const ProgramLayout& m_layout;
    std::shared_ptr<zam::cController> m_controller;
    // Set by firstPage, with the two growths below; until then items would be placed from the
    // page's corner.
    QPoint m_origin;
    int m_shift = 0;       // the caption column's growth
    int m_valveGrowth = 0; // the master valve column's
};

} // namespace

QPoint sheetOrigin(int pageWidth, int pageHeight, int boxWidth, int boxHeight)
{
    return {centredOffset(pageWidth, boxWidth), centredOffset(pageHeight, boxHeight)};
}

QString sheetRunTime(qint32 minutes, int seasonAdjust)
{
    // The minutes the controller is sent and runs, as the Scheduling tab shows them.
    const qint64 m = zam::SentRunMinutes(minutes, seasonAdjust);
    // Hours are not wrapped at a day and minutes have two digits: 95 adjusted minutes give "1:35",
    // and 0 gives "0:00".
    return QString::number(m / 60) + QLatin1Char(':') + twoDigits(m % 60);
}

QString sheetTotal(qint32 seconds)
{
    // Seconds short of a full minute are dropped, not rounded: 5459 gives "1:30".
    return QString::number(seconds / 3600) + QLatin1Char(':') + twoDigits((seconds / 60) % 60);
}

QString sheetValveDelay(const TextProvider& texts, qint32 seconds, int threshold)
{
    const QString head = texts.text(textNo(318)) + QStringLiteral("  ");
    // The same form of digits means two things, so the unit text after it tells them apart. With a
    // threshold of 600, 599 seconds is "9:59" in minutes and seconds, while 600 is "0:10" in hours
    // and minutes; seconds beyond the full minute are then dropped.
    if (seconds < threshold)
        return head + QString::number(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60) + QLatin1Char(' ') +
               texts.text(textNo(940));
    return head + QString::number(seconds / 3600) + QLatin1Char(':') + twoDigits((seconds % 3600) / 60) +
           QLatin1Char(' ') + texts.text(textNo(939));
}

std::vector<SheetPage> VoskSheet(const SheetSource& source, qint32 controllerID, int pageWidth, int pageHeight)
{
    // Must equal the layout's run rows, since it also gives the row within the page.
    constexpr int kStationsPerPage = 24;
    try {
        ProgramSheetBuilder sheet(source, kVosk, controllerID);
        std::vector<SheetPage> pages;
        pages.push_back(sheet.firstPage(pageWidth, pageHeight, 0, true));
        // The second page depends on the controller's station number, but the loop below runs over
        // its station list. Should the list be longer than the pages made for it, the loop raises
        // an error instead of writing past them.
        const bool second = sheet.controller().NumberOfStations() > kStationsPerPage;
        if (second) pages.push_back(sheet.voskSecondPage(pageWidth, pageHeight));
        int s = 1;
        for (const auto& station : *sheet.controller().Stations()) {
            // Station 24 gives page 0, row 23; station 25 gives page 1, row 0.
            const std::size_t page = std::size_t((s - 1) / kStationsPerPage);
            if (page >= pages.size())
                zam::raise(381, QStringLiteral("MSHFlexGrid"), QStringLiteral("Subscript out of range"));
            sheet.station(pages[page], (s - 1) % kStationsPerPage, s, *station);
            ++s;
        }
        // Both pages carry the same totals for the whole controller, not a sum for each page's
        // stations.
        sheet.totals(pages[0], 0);
        if (second) sheet.totals(pages[1], kVosk.programs);
        return pages;
    } catch (const zam::ZamError& error) {
        // Puts the sheet's name before the message of a ZamError; other exceptions pass through
        // unchanged.
        throw error.prefixed(QStringLiteral("Print Controller: "));
    }
}

SheetPage KelvoSheet(const SheetSource& source, qint32 controllerID, int pageWidth, int pageHeight)
{
    // Stations a stored Kelvo may keep beyond the chart's twelve rows.
    constexpr int kMostExtraRows = 3;
    ProgramSheetBuilder sheet(source, kKelvo, controllerID);
    // Fourteen stations give two extra rows: the grid gets 14 rows, and the border's foot and the
    // lines under the grid move down by 480. Twelve or fewer leave the chart as it is.
    const int extra = std::clamp(int(sheet.controller().Stations()->count()) - kKelvo.runRows, 0, kMostExtraRows);
    SheetPage page = sheet.firstPage(pageWidth, pageHeight, extra, true);
    int s = 1;
    for (const auto& station : *sheet.controller().Stations()) sheet.station(page, s - 1, s, *station), ++s;
    sheet.totals(page, 0);
    return page;
}

SheetPage DaxSheet(const SheetSource& source, qint32 controllerID, int pageWidth, int pageHeight)
{
    ProgramSheetBuilder sheet(source, kDax, controllerID);
    // Neither extra rows nor settings lines: this layout has no places for the season adjust and
    // valve delay.
    SheetPage page = sheet.firstPage(pageWidth, pageHeight, 0, false);
    int s = 1;
    for (const auto& station : *sheet.controller().Stations()) sheet.station(page, s - 1, s, *station), ++s;
    sheet.totals(page, 0);
    return page;
}

void PrintControllerSheet(PrinterSurface& out, const SheetSource& source, zam::EnumControllerType model,
                          qint32 controllerID)
{
    // The sheet is laid out in whole twips, so the surface's measures are rounded to the nearest
    // one.
    const int width = int(std::nearbyint(out.ScaleWidth()));
    const int height = int(std::nearbyint(out.ScaleHeight()));
    // Texts are measured in the surface's font at the sheet's size, without changing the current
    // font. The function keeps its own copy of the style but refers to the surface, so it may be
    // used only while this call runs.
    PrinterSurface::TextStyle sheet = out.style();
    sheet.fontSize = kSheetFontSize;
    // A copy, because the caller's source is const and may come without a measuring function; one
    // that it brings is kept.
    SheetSource measured = source;
    if (!measured.textWidth)
        measured.textWidth = [&out, sheet](const QString& text) { return out.textWidthIn(sheet, text); };
    // All pages are built before any is painted, so an error while building leaves the surface
    // without output from this sheet.
    std::vector<SheetPage> pages;
    switch (model) {
    case zam::eDaxController: pages.push_back(DaxSheet(measured, controllerID, width, height)); break;
    case zam::eVoskController: pages = VoskSheet(measured, controllerID, width, height); break;
    case zam::eKelvoController: pages.push_back(KelvoSheet(measured, controllerID, width, height)); break;
    // A model without a sheet prints nothing and raises no error.
    default: return;
    }
    for (const SheetPage& page : pages) {
        page.paint(out);
        // Ends the document after each page; the surface then starts a new page by itself when the
        // next sheet draws, so no NewPage is needed between them.
        out.EndDoc();
    }
}

} // namespace zamo
