#include "DeviceSheet.h"

#include "PrinterSurface.h"
#include "TextFit.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/FlowUnits.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"

#include <cmath>
#include <numeric>

namespace zamo {

using namespace GlobalValues;

namespace {

constexpr int kGap = 300; // between the information frame and the window frame
const QSize kSystemFrame(4815, 2655);
const QSize kDeviceFrame(5775, 4215);
const QSize kWindowFrame(8175, 1815);
const QSize kSensorFrame(5295, 1815);
const QRect kSensorGrid(240, 360, 4815, 1215);
const QRect kWindowGrid(240, 360, 7695, 1215);
// The window grid's first column is an eighth of the grid, as when it held seven windows.
constexpr int kWindowColumns = 8;
constexpr int kGridRows = 5;
constexpr int kRowHeight = 1215 / kGridRows; // both grids' rows, as the grids were laid out
// Between two bands of windows, and under the last one to the frame's foot.
constexpr int kBandGap = 120;
// What a frame takes on the page beside its grid's width: from the page's edges.
constexpr int kFrameSides = 240;
constexpr int kFrameFoot = 240;
// A cell wraps onto at most this many lines; a window's note onto more.
constexpr int kCellLines = 2;
constexpr int kNoteLines = 3;
// Room kept between a line's end and its frame's right edge.
constexpr int kLineMargin = 120;
// Sensor types with a start-up delay and a shutdown time: wind, the moisture sensor and flow.
constexpr int kFirstDelayedSensor = 3;
constexpr int kLastDelayedSensor = 5;

using Cells = std::vector<std::vector<QString>>; // [row][column]

// Windows side by side in one grid: which ones, each column's width, each row's height.
struct WindowBand {
    int first = 0; // index of its first window in the cells
    std::vector<int> widths;
    std::vector<int> heights;
    int height() const { return std::accumulate(heights.begin(), heights.end(), 0); }
};

class DeviceSheetBuilder {
public:
    DeviceSheetBuilder(const DeviceSheetSource& source, int pageWidth, int pageHeight)
        : m_source(source), m_width(pageWidth), m_height(pageHeight)
    {
        newPage();
    }

    std::vector<SheetPage> build(Level device, qint32 id)
    {
        std::shared_ptr<zam::NonWaterWindows> windows;
        std::shared_ptr<zam::cController> sensorController;
        switch (device) {
        case Level::System: windows = m_source.system.NonWaterBlocks(); break;
        case Level::Site: {
            const auto site = m_source.system.Sites()->byID(id);
            sensorController = siteController(*site);
            windows = site->NonWaterBlocks();
            break;
        }
        case Level::Controller: {
            const auto controller = m_source.system.Controllers()->byID(id);
            sensorController = controller;
            windows = controller->NonWaterBlocks();
            break;
        }
        default: break;
        }
        m_sensorCells = sensorController ? sensorCells(*sensorController) : Cells();
        m_sensorWidths = sensorWidths();
        m_sensorHeights = rowHeights(m_sensorCells, m_sensorWidths, kCellLines);
        m_windowCells = windowCells(windows);
        m_windowGridWidth = windowGridWidth();
        m_bands = windowBands();
        arrange(device);
        switch (device) {
        case Level::System: systemLines(); break;
        case Level::Site: siteLines(*m_source.system.Sites()->byID(id)); break;
        case Level::Controller: controllerLines(*m_source.system.Controllers()->byID(id)); break;
        default: break;
        }
        if (sensorController)
            sensors(device == Level::Site ? QStringLiteral("mfgLocationSensor")
                                          : QStringLiteral("mfgControllerSensor"));
        placeWindows();
        return std::move(m_pages);
    }

private:
    QString T(int n) const { return m_source.texts.text(n); }
    SheetPage& page() { return m_pages.back(); }
    double measure(const QString& text) const { return m_source.textWidth ? m_source.textWidth(text) : 0.0; }

    void newPage()
    {
        m_pages.emplace_back();
        page().width = m_width;
        page().height = m_height;
    }

    // The sensor grid's columns: a quarter of the grid each, or as wide as the widest word a cell of
    // the column holds, so that a cell's text wraps at its blanks and no word is cut.
    std::vector<int> sensorWidths() const
    {
        std::vector<int> widths = equalWidths(kSensorGrid.width(), 4);
        for (const auto& row : m_sensorCells)
            for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
                for (const QString& word : row[c].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    widths[c] = std::max(widths[c], sheetCellWidth(measure(word)));
        return widths;
    }
    // How much wider the sensor grid is than the chart's, and its frames with it.
    int sensorWidening() const
    {
        return std::accumulate(m_sensorWidths.begin(), m_sensorWidths.end(), 0) - kSensorGrid.width();
    }

    static std::vector<int> equalWidths(int gridWidth, int columns)
    {
        return std::vector<int>(std::size_t(columns), gridWidth / columns);
    }

    // Each row as tall as the most lines one of its cells wraps onto (at most maxLines), at least
    // the grid's own row height.
    std::vector<int> rowHeights(const Cells& cells, const std::vector<int>& widths, int maxLines,
                                int lastRowLines = 0) const
    {
        std::vector<int> heights;
        for (std::size_t r = 0; r < cells.size(); ++r) {
            const int most = r + 1 == cells.size() && lastRowLines > 0 ? lastRowLines : maxLines;
            qsizetype lines = 1;
            for (std::size_t c = 0; c < cells[r].size() && c < widths.size(); ++c)
                lines = std::max(lines,
                                 wrappedText(m_source.textWidth, cells[r][c], sheetCellRoom(widths[c]), most).size());
            const int base = kRowHeight;
            heights.push_back(lines == 1 ? base : std::max(base, int(std::ceil(double(lines) * m_source.lineHeight))));
        }
        return heights;
    }

    // The frames of the device: the information frame (grown by what its sensor rows need) and the
    // window frame under it, one block centred on the page, each frame centred across it. A block
    // taller than the page starts at its top and the windows that do not fit go on further pages.
    void arrange(Level device)
    {
        const std::pair<const char*, QSize> frames[] = {
            {"fraSystemInfo", kSystemFrame}, {"fraLocationInfo", kDeviceFrame}, {"fraControllerInfo", kDeviceFrame}};
        for (int d = 0; d < 3; ++d) {
            SheetFrame& frame = page().frame(QLatin1String(frames[d].first));
            frame.visible = d == levelNumber(device);
            frame.rect.setSize(frames[d].second + QSize(d == 0 ? 0 : std::max(0, sensorWidening()), 0));
        }
        m_windowTop = 0;
        m_windowRoom = m_height;
        if (device != Level::System && device != Level::Site && device != Level::Controller) return;
        SheetFrame& info = page().frame(QLatin1String(frames[levelNumber(device)].first));
        if (device != Level::System) info.rect.setHeight(info.rect.height() + sensorGrowth());
        const int windowHeight = windowFrameHeight(0, int(m_bands.size()));
        const int block = info.rect.height() + kGap + windowHeight;
        const int top = block <= m_height ? centredOffset(m_height - info.rect.height() - windowHeight, kGap) : 0;
        info.rect.moveTopLeft(QPoint(centredOffset(m_width, info.rect.width()), top));
        m_windowTop = top + info.rect.height() + kGap;
        m_windowRoom = m_height - m_windowTop;
        m_info = info.rect.topLeft();
        m_infoWidth = info.rect.width();
    }

    int sensorGrowth() const
    {
        if (m_sensorHeights.empty()) return 0;
        return std::accumulate(m_sensorHeights.begin(), m_sensorHeights.end(), 0) - kSensorGrid.height();
    }

    void line(const char* name, QPoint offset, const QString& text)
    {
        SheetLabel& label = page().label(QLatin1String(name));
        label.rect = QRect(m_info + offset, QSize(0, 0));
        label.autoSize = true;
        label.maxWidth = std::max(0, m_infoWidth - offset.x() - kLineMargin);
        label.align = SheetAlign::LeftCentre;
        label.text = text;
    }

    QString flowLine(double flow, qint32 storedUnit, zam::FlowUnitOwner owner) const
    {
        const auto unit = zam::FlowUnitOf(storedUnit, owner, flowSettingNumber(m_source.flowSetting));
        QString text = T(textNo(274)) + QLatin1Char(' ') + zam::Regional::fixedNumber(flow, 2);
        if (unit) text += QLatin1Char(' ') + GetFlowUnitName(m_source.texts, *unit);
        return text;
    }

    void systemLines()
    {
        const auto& s = m_source.system;
        page().frame(QStringLiteral("fraSystemInfo")).caption = T(textNo(252));
        line("lblSystemName", {240, 480}, T(textNo(261)) + QLatin1Char(' ') + s.SystemName());
        line("lblSystemCommPort", {240, 960},
             T(textNo(262)) + QLatin1Char(' ') +
                 (s.BaseUnitPort() != 0 ? QStringLiteral("COM%1").arg(s.BaseUnitPort()) : T(textNo(263))));
        const zam::DateTime start = s.SyncStartTime();
        line("lblSystemSyncTime", {240, 1440},
             T(textNo(264)) + QLatin1Char(' ') +
                 QStringLiteral("%1:%2")
                     .arg(start.hour(), 2, 10, QLatin1Char('0'))
                     .arg(start.minute(), 2, 10, QLatin1Char('0')));
        const int hours = GetSyncPeriodMinutes(s.SyncPeriod()) / 60;
        QString period = hours == 0    ? T(textNo(266))
                         : hours == 24 ? T(textNo(267))
                                       : T(textNo(269)) + QLatin1Char(' ') + QString::number(hours) + QLatin1Char(' ') +
                                             T(textNo(270));
        line("lblSystemSyncPeriod", {240, 1920}, T(textNo(265)) + QLatin1Char(' ') + period);
    }

    void siteLines(const zam::cSite& site)
    {
        page().frame(QStringLiteral("fraLocationInfo")).caption = T(textNo(271));
        line("lblLocationName", {840, 360},
             T(textNo(272)) + QLatin1Char(' ') + site.SiteName() + QStringLiteral(" (") + FormatID2(site.LocalID()) +
                 QLatin1Char(')'));
        line("lblLocationDescription", {840, 720}, T(textNo(273)) + QLatin1Char(' ') + site.Description());
        line("lblLocationWaterFlow", {840, 1080},
             flowLine(site.WaterFlow(), site.WaterFlowUnits(), zam::FlowUnitOwner::Site));
        line("lblLocationCommType", {840, 1440},
             T(textNo(275)) + QLatin1Char(' ') + GetCommTypeName(m_source.texts, site.CommType()));
        line("lblLocationPhoneNumber", {840, 1800}, T(textNo(276)) + QLatin1Char(' ') + site.PhoneNumber());
        page().label(QStringLiteral("lblLocationPhoneNumber")).visible = site.CommType() != zam::eHardwireComm;
        sensorFrame("fraLocationSensorInfo", {240, 2280});
    }

    void controllerLines(const zam::cController& c)
    {
        page().frame(QStringLiteral("fraControllerInfo")).caption = T(textNo(130));
        line("lblControllerName", {840, 360},
             T(textNo(272)) + QLatin1Char(' ') + c.ControllerName() + QStringLiteral(" (") +
                 QString::number(c.ControllerID()) + QLatin1Char(')'));
        line("lblControllerDescription", {840, 720}, T(textNo(273)) + QLatin1Char(' ') + c.Desciption());
        line("lblControllerType", {840, 1080},
             T(textNo(277)) + QLatin1Char(' ') + ControllerTypeCaption(m_source.texts, c.ControllerType()));
        line("lblControllerWaterFlow", {840, 1440},
             flowLine(c.WaterFlowSingle(), c.WaterFlowUnits(), zam::FlowUnitOwner::Controller));
        sensorFrame("fraControllerSensorInfo", {240, 2040});
    }

    void sensorFrame(const char* name, QPoint offset)
    {
        SheetFrame& frame = page().frame(QLatin1String(name));
        frame.rect = QRect(m_info + offset, kSensorFrame + QSize(std::max(0, sensorWidening()), sensorGrowth()));
        frame.caption = T(textNo(278));
        m_sensorFrame = frame.rect.topLeft();
    }

    // The site's controller number 1, which carries the site's sensor settings; none when it has none.
    std::shared_ptr<zam::cController> siteController(const zam::cSite& site) const
    {
        for (const auto& c : *m_source.system.Controllers())
            if (c->LocationID() == site.sitEID() && c->LocalID() == 1) return c;
        return nullptr;
    }

    Cells sensorCells(const zam::cController& c) const
    {
        const int heads[] = {textNo(279), textNo(148), textNo(280), textNo(464), textNo(282)};
        Cells cells(kGridRows);
        for (int r = 0; r < kGridRows; ++r)
            for (int col = 0; col < 4; ++col)
                cells[std::size_t(r)].push_back(col == 0 ? T(heads[r]) : sensorCell(c, qint16(col), r));
        return cells;
    }

    void sensors(const QString& name)
    {
        SheetGrid& grid = page().grid(name);
        grid.rect = kSensorGrid.translated(m_sensorFrame);
        grid.rect.setWidth(grid.rect.width() + std::max(0, sensorWidening()));
        grid.rect.setHeight(grid.rect.height() + sensorGrowth());
        grid.setRows(kGridRows);
        grid.setCols(4);
        for (int r = 0; r < kGridRows; ++r) {
            for (int col = 0; col < 4; ++col) {
                grid.setText(r, col, m_sensorCells[std::size_t(r)][std::size_t(col)]);
                grid.setColWidth(col, m_sensorWidths[std::size_t(col)]);
                grid.setColAlignment(col, col == 0 ? SheetAlign::LeftCentre : SheetAlign::Centre);
            }
            grid.setRowHeight(r, m_sensorHeights[std::size_t(r)]);
        }
    }

    QString sensorCell(const zam::cController& c, qint16 slot, int row) const
    {
        const int type = c.SensorType(slot);
        const bool delayed = type >= kFirstDelayedSensor && type <= kLastDelayedSensor;
        switch (row) {
        case 0: return QString::number(slot);
        // No sensor in the slot in the word the Hardware tab shows; a time the sensor has not as a dash,
        // the same in every language.
        case 1: return SensorTypeCaption(m_source.texts, type);
        case 2: return GetAlarmActionName(m_source.texts, c.SensorResponse(slot));
        case 3: return delayed ? QString::number(c.SensorTriggerDelay(slot)) : QStringLiteral("\u2013");
        default: return delayed ? QString::number(c.SensorShutdownTime(slot)) : QStringLiteral("\u2013");
        }
    }

    // The grid's cells: the headings in column 0, then one column per window of the list, in its order.
    Cells windowCells(const std::shared_ptr<zam::NonWaterWindows>& list) const
    {
        const int heads[] = {textNo(287), textNo(150), textNo(143), textNo(149), textNo(283)};
        Cells cells(kGridRows);
        for (int r = 0; r < kGridRows; ++r) cells[std::size_t(r)].push_back(T(heads[r]));
        const int count = list ? int(list->count()) : 0;
        for (int w = 1; w <= count; ++w) {
            const auto window = list->Item(w);
            for (int r = 0; r < kGridRows; ++r) cells[std::size_t(r)].push_back(windowCell(*window, w, r));
        }
        return cells;
    }

    QString windowCell(const zam::NonWaterWindow& w, int number, int row) const
    {
        switch (row) {
        case 0: return QString::number(number);
        case 1: return GetRepeatTypeName(m_source.texts, w.Repeat()).value_or(QString());
        // The start and end as the Scheduling tab lists them, without seconds.
        case 2: return GlobalValues::WindowTimeText(w.StartTime(), w.Repeat() == zam::weekly, m_source.shortTimeFormat);
        case 3: return GlobalValues::WindowTimeText(w.EndTime(), w.Repeat() == zam::weekly, m_source.shortTimeFormat);
        default: return w.Note();
        }
    }

    // A window's column is as wide as its number, repeat, start and end texts with the cell's
    // margins (its note wraps); never wider than the grid leaves beside the headings.
    int windowWidth(std::size_t column, int room) const
    {
        double widest = 0;
        for (int r = 0; r + 1 < kGridRows; ++r)
            widest = std::max(widest, measure(m_windowCells[std::size_t(r)][column]));
        return std::min(room, sheetCellWidth(widest));
    }

    // The headings' column: an eighth of the grid, wider where a heading needs it (up to half).
    int headingWidth() const
    {
        double widest = 0;
        for (int r = 0; r < kGridRows; ++r) widest = std::max(widest, measure(m_windowCells[std::size_t(r)][0]));
        return std::clamp(sheetCellWidth(widest), kWindowGrid.width() / kWindowColumns, kWindowGrid.width() / 2);
    }

    // The window grid's width: its own, or wider, as far as the page allows, to hold three windows
    // (or all, when fewer) side by side.
    int windowGridWidth() const
    {
        const std::size_t windows = m_windowCells[0].size() - 1;
        int widest = 0;
        for (std::size_t c = 1; c <= windows; ++c) widest = std::max(widest, windowWidth(c, m_width));
        const int wanted = headingWidth() + int(std::min<std::size_t>(windows, 3)) * widest;
        const int most = m_width - kFrameSides - 2 * kWindowGrid.left();
        return std::max(kWindowGrid.width(), std::min(wanted, most));
    }

    // The windows in bands: each band as many windows side by side as the grid's width holds.
    std::vector<WindowBand> windowBands() const
    {
        const int first = headingWidth();
        const int room = m_windowGridWidth - first;
        std::vector<WindowBand> bands(1);
        bands.back().widths.push_back(first);
        int used = 0;
        for (std::size_t c = 1; c < m_windowCells[0].size(); ++c) {
            const int width = windowWidth(c, room);
            if (used + width > room && used > 0) {
                bands.emplace_back();
                bands.back().first = int(c);
                bands.back().widths.push_back(first);
                used = 0;
            }
            if (bands.back().first == 0) bands.back().first = int(c);
            bands.back().widths.push_back(width);
            used += width;
        }
        for (WindowBand& band : bands) band.heights = rowHeights(bandCells(band), band.widths, kCellLines, kNoteLines);
        return bands;
    }

    // A band's cells: the headings, then its windows' columns.
    Cells bandCells(const WindowBand& band) const
    {
        Cells cells(kGridRows);
        for (int r = 0; r < kGridRows; ++r) {
            const auto& row = m_windowCells[std::size_t(r)];
            cells[std::size_t(r)].push_back(row[0]);
            for (std::size_t k = 1; k < band.widths.size(); ++k)
                cells[std::size_t(r)].push_back(row[std::size_t(band.first) + k - 1]);
        }
        return cells;
    }

    // The window frame's height around bands [from, to): at least its own height.
    int windowFrameHeight(int from, int to) const
    {
        int height = kWindowGrid.top() + kFrameFoot;
        for (int b = from; b < to; ++b) height += m_bands[std::size_t(b)].height() + (b > from ? kBandGap : 0);
        return std::max(kWindowFrame.height(), height);
    }

    // The bands in window frames: on the first page under the information frame, then as many
    // further pages as the rest need, each frame holding the bands its page has room for.
    void placeWindows()
    {
        int band = 0;
        do {
            int last = band + 1;
            while (last < int(m_bands.size()) && windowFrameHeight(band, last + 1) <= m_windowRoom) ++last;
            windowFrame(band, last);
            band = last;
            if (band < int(m_bands.size())) {
                newPage();
                m_windowTop = 0;
                m_windowRoom = m_height;
            }
        } while (band < int(m_bands.size()));
    }

    void windowFrame(int from, int to)
    {
        SheetFrame& frame = page().frame(QStringLiteral("fraWaterWindowInfo"));
        frame.caption = T(textNo(913));
        if (m_pages.size() > 1) frame.caption += QLatin1Char(' ') + T(textNo(1281));
        const int width = m_windowGridWidth + kWindowFrame.width() - kWindowGrid.width();
        frame.rect =
            QRect(QPoint(centredOffset(m_width, width), m_windowTop), QSize(width, windowFrameHeight(from, to)));
        int top = frame.rect.top() + kWindowGrid.top();
        for (int b = from; b < to; ++b) {
            const WindowBand& band = m_bands[std::size_t(b)];
            SheetGrid& grid =
                page().grid(b == 0 ? QStringLiteral("mfgWaterWindow") : SheetPage::item("mfgWaterWindow", b));
            grid.rect = QRect(frame.rect.left() + kWindowGrid.left(), top, m_windowGridWidth, band.height());
            fillBand(grid, band);
            top += band.height() + kBandGap;
        }
    }

    void fillBand(SheetGrid& grid, const WindowBand& band) const
    {
        const Cells cells = bandCells(band);
        grid.Clear();
        grid.setRows(kGridRows);
        grid.setCols(int(band.widths.size()));
        for (int col = 0; col < grid.Cols(); ++col) {
            grid.setColAlignment(col, col == 0 ? SheetAlign::LeftCentre : SheetAlign::Centre);
            grid.setColWidth(col, band.widths[std::size_t(col)]);
        }
        for (int r = 0; r < kGridRows; ++r) {
            for (int col = 0; col < grid.Cols(); ++col) grid.setText(r, col, cells[std::size_t(r)][std::size_t(col)]);
            grid.setRowHeight(r, band.heights[std::size_t(r)]);
        }
    }

    const DeviceSheetSource& m_source;
    int m_width;
    int m_height;
    std::vector<SheetPage> m_pages;
    QPoint m_info;
    int m_infoWidth = 0;
    QPoint m_sensorFrame;
    Cells m_sensorCells;
    std::vector<int> m_sensorWidths;
    std::vector<int> m_sensorHeights;
    Cells m_windowCells;
    int m_windowGridWidth = 0;
    std::vector<WindowBand> m_bands;
    int m_windowTop = 0;
    int m_windowRoom = 0;
};

} // namespace

std::vector<SheetPage> DeviceSheetPages(const DeviceSheetSource& source, DeviceRef device, int pageWidth,
                                        int pageHeight)
{
    return DeviceSheetBuilder(source, pageWidth, pageHeight).build(device.level, device.id);
}

SheetPage DeviceSheet(const DeviceSheetSource& source, DeviceRef device, int pageWidth, int pageHeight)
{
    return DeviceSheetPages(source, device, pageWidth, pageHeight).front();
}

void PrintDeviceSheet(PrinterSurface& out, DeviceSheetSource source, DeviceRef device)
{
    PrinterSurface::TextStyle sheet = out.style();
    sheet.fontSize = kSheetFontSize;
    source.textWidth = [&out, sheet](const QString& text) { return out.textWidthIn(sheet, text); };
    source.lineHeight = out.textHeightIn(sheet, QString());
    const std::vector<SheetPage> pages =
        DeviceSheetPages(source, device, int(std::nearbyint(out.ScaleWidth())), int(std::nearbyint(out.ScaleHeight())));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) out.NewPage();
        pages[p].paint(out);
    }
    out.EndDoc();
}

} // namespace zamo
