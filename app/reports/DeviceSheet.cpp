#include "DeviceSheet.h"

#include "PrinterSurface.h"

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

namespace zamo {

using namespace GlobalValues;

namespace {

enum Device { eSystemDevice = 0, eSiteDevice = 1, eControllerDevice = 2 };

constexpr int kGap = 300; // between the information frame and the window frame
const QSize kSystemFrame(4815, 2655);
const QSize kDeviceFrame(5775, 4215);
const QSize kWindowFrame(8175, 1815);
const QRect kSensorGrid(240, 360, 4815, 1215);
const QRect kWindowGrid(240, 360, 7695, 1215);
constexpr int kMostWindows = 7;
// Sensor types with a start-up delay and a shutdown time: wind, the moisture sensor and flow.
constexpr int kFirstDelayedSensor = 3;
constexpr int kLastDelayedSensor = 5;

class DeviceSheetBuilder {
public:
    DeviceSheetBuilder(const DeviceSheetSource& source, int pageWidth, int pageHeight) : m_source(source)
    {
        m_page.width = pageWidth;
        m_page.height = pageHeight;
    }

    SheetPage build(int device, qint32 id)
    {
        arrange(device);
        switch (device) {
        case eSystemDevice: systemLines(); windows(m_source.system.NonWaterBlocks()); break;
        case eSiteDevice: {
            const auto site = m_source.system.Sites()->byID(id);
            siteLines(*site);
            const auto first = siteController(*site);
            if (first) sensors(QStringLiteral("mfgLocationSensor"), *first);
            windows(site->NonWaterBlocks());
            break;
        }
        case eControllerDevice: {
            const auto controller = m_source.system.Controllers()->byID(id);
            controllerLines(*controller);
            sensors(QStringLiteral("mfgControllerSensor"), *controller);
            windows(controller->NonWaterBlocks());
            break;
        }
        default: windows(nullptr); break;
        }
        return std::move(m_page);
    }

private:
    QString T(int n) const { return m_source.texts.text(n); }

    // The information frame of the device and the window frame under it: one block centred on the
    // page, each frame centred across it.
    void arrange(int device)
    {
        const std::pair<const char*, QSize> frames[] = {
            {"fraSystemInfo", kSystemFrame}, {"fraLocationInfo", kDeviceFrame}, {"fraControllerInfo", kDeviceFrame}};
        for (int d = 0; d < 3; ++d) {
            SheetFrame& frame = m_page.frame(QLatin1String(frames[d].first));
            frame.visible = d == device;
            frame.rect.setSize(frames[d].second);
        }
        SheetFrame& windowFrame = m_page.frame(QStringLiteral("fraWaterWindowInfo"));
        windowFrame.rect = QRect(QPoint(centredOffset(m_page.width, kWindowFrame.width()), 0), kWindowFrame);
        if (device < eSystemDevice || device > eControllerDevice) return;
        SheetFrame& info = m_page.frame(QLatin1String(frames[device].first));
        const int top = centredOffset(m_page.height - info.rect.height() - kWindowFrame.height(), kGap);
        info.rect.moveTopLeft(QPoint(centredOffset(m_page.width, info.rect.width()), top));
        windowFrame.rect.moveTop(top + info.rect.height() + kGap);
        m_info = info.rect.topLeft();
    }

    void line(const char* name, QPoint offset, const QString& text)
    {
        SheetLabel& label = m_page.label(QLatin1String(name));
        label.rect = QRect(m_info + offset, QSize(0, 0));
        label.autoSize = true;
        label.align = SheetAlign::LeftCentre;
        label.text = text;
    }

    QString flowLine(double flow, qint32 storedUnit, zam::FlowUnitOwner owner) const
    {
        const auto unit = zam::FlowUnitOf(storedUnit, owner, m_source.flowSetting);
        QString text = T(textNo(274)) + QLatin1Char(' ') + QString::number(flow, 'f', 2);
        if (unit) text += QLatin1Char(' ') + GetFlowUnitName(m_source.texts, *unit);
        return text;
    }

    void systemLines()
    {
        const auto& s = m_source.system;
        m_page.frame(QStringLiteral("fraSystemInfo")).caption = T(textNo(252));
        line("lblSystemName", {240, 480}, T(textNo(261)) + QLatin1Char(' ') + s.SystemName());
        line("lblSystemCommPort", {240, 960},
             T(textNo(262)) + QLatin1Char(' ') +
                 (s.BaseUnitPort() != 0 ? QStringLiteral("COM%1").arg(s.BaseUnitPort()) : T(textNo(263))));
        const zam::DateTime start = s.SyncStartTime();
        line("lblSystemSyncTime", {240, 1440},
             T(textNo(264)) + QLatin1Char(' ') +
                 QStringLiteral("%1:%2").arg(start.hour(), 2, 10, QLatin1Char('0')).arg(start.minute(), 2, 10, QLatin1Char('0')));
        const int hours = GetSyncPeriodMinutes(s.SyncPeriod()) / 60;
        QString period = hours == 0    ? T(textNo(266))
                         : hours == 24 ? T(textNo(267))
                                       : T(textNo(269)) + QLatin1Char(' ') + QString::number(hours) + QLatin1Char(' ') +
                                             T(textNo(270));
        line("lblSystemSyncPeriod", {240, 1920}, T(textNo(265)) + QLatin1Char(' ') + period);
    }

    void siteLines(const zam::cSite& site)
    {
        m_page.frame(QStringLiteral("fraLocationInfo")).caption = T(textNo(271));
        line("lblLocationName", {840, 360},
             T(textNo(272)) + QLatin1Char(' ') + site.SiteName() + QStringLiteral(" (") + FormatID2(site.LocalID()) +
                 QLatin1Char(')'));
        line("lblLocationDescription", {840, 720}, T(textNo(273)) + QLatin1Char(' ') + site.Description());
        line("lblLocationWaterFlow", {840, 1080},
             flowLine(site.WaterFlow(), site.WaterFlowUnits(), zam::FlowUnitOwner::Site));
        line("lblLocationCommType", {840, 1440},
             T(textNo(275)) + QLatin1Char(' ') + GetCommTypeName(m_source.texts, site.CommType()));
        line("lblLocationPhoneNumber", {840, 1800}, T(textNo(276)) + QLatin1Char(' ') + site.PhoneNumber());
        m_page.label(QStringLiteral("lblLocationPhoneNumber")).visible = site.CommType() != zam::eHardwireComm;
        sensorFrame("fraLocationSensorInfo", {240, 2280});
    }

    void controllerLines(const zam::cController& c)
    {
        m_page.frame(QStringLiteral("fraControllerInfo")).caption = T(textNo(130));
        line("lblControllerName", {840, 360},
             T(textNo(272)) + QLatin1Char(' ') + c.ControllerName() + QStringLiteral(" (") +
                 QString::number(c.ControllerID()) + QLatin1Char(')'));
        line("lblControllerDescription", {840, 720}, T(textNo(273)) + QLatin1Char(' ') + c.Desciption());
        line("lblControllerType", {840, 1080},
             T(textNo(277)) + QLatin1Char(' ') + GetControllerTypeName(c.ControllerType()));
        line("lblControllerWaterFlow", {840, 1440},
             flowLine(c.WaterFlowSingle(), c.WaterFlowUnits(), zam::FlowUnitOwner::Controller));
        sensorFrame("fraControllerSensorInfo", {240, 2040});
    }

    void sensorFrame(const char* name, QPoint offset)
    {
        SheetFrame& frame = m_page.frame(QLatin1String(name));
        frame.rect = QRect(m_info + offset, QSize(5295, 1815));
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

    void sensors(const QString& name, const zam::cController& c)
    {
        SheetGrid& grid = m_page.grid(name);
        grid.rect = kSensorGrid.translated(m_sensorFrame);
        grid.setRows(5);
        grid.setCols(4);
        const int heads[] = {textNo(279), textNo(148), textNo(280), textNo(464), textNo(282)};
        for (int r = 0; r < 5; ++r) {
            for (int col = 0; col < 4; ++col) {
                grid.setText(r, col, col == 0 ? T(heads[r]) : sensorCell(c, qint16(col), r));
                if (r == 4) {
                    grid.setColWidth(col, grid.rect.width() / grid.Cols());
                    grid.setColAlignment(col, col == 0 ? SheetAlign::LeftCentre : SheetAlign::Centre);
                }
            }
            grid.setRowHeight(r, grid.rect.height() / grid.Rows());
        }
    }

    QString sensorCell(const zam::cController& c, qint16 slot, int row) const
    {
        const int type = c.SensorType(slot);
        const bool delayed = type >= kFirstDelayedSensor && type <= kLastDelayedSensor;
        switch (row) {
        case 0: return QString::number(slot);
        case 1: return GetSensorTypeName(type);
        case 2: return GetAlarmActionName(m_source.texts, c.SensorResponse(slot));
        case 3: return delayed ? QString::number(c.SensorTriggerDelay(slot)) : QStringLiteral("N/A");
        default: return delayed ? QString::number(c.SensorShutdownTime(slot)) : QStringLiteral("N/A");
        }
    }

    void windows(const std::shared_ptr<zam::NonWaterWindows>& list)
    {
        SheetFrame& frame = m_page.frame(QStringLiteral("fraWaterWindowInfo"));
        frame.caption = T(textNo(913));
        SheetGrid& grid = m_page.grid(QStringLiteral("mfgWaterWindow"));
        grid.rect = kWindowGrid.translated(frame.rect.topLeft());
        grid.Clear();
        grid.setRows(5);
        grid.setCols(kMostWindows + 1);
        const int count = list ? int(list->count()) : 0;
        const int heads[] = {textNo(287), textNo(150), textNo(143), textNo(149), textNo(283)};
        for (int r = 0; r < 5; ++r) {
            for (int col = 0; col <= std::min(count, kMostWindows); ++col) {
                grid.setText(r, col, col == 0 ? T(heads[r]) : windowCell(*list->Item(col), col, r));
                if (col == 0) {
                    grid.setColAlignment(col, SheetAlign::LeftCentre);
                    grid.setColWidth(col, grid.rect.width() / grid.Cols());
                } else {
                    grid.setColAlignment(col, SheetAlign::Centre);
                    grid.setColWidth(col, int(std::nearbyint(m_source.textWidth(grid.TextMatrix(2, col)))));
                }
            }
            grid.setRowHeight(r, grid.rect.height() / grid.Rows());
        }
    }

    QString windowCell(const zam::NonWaterWindow& w, int col, int row) const
    {
        switch (row) {
        case 0: return QString::number(col);
        case 1: return GetRepeatTypeName(m_source.texts, w.Repeat()).value_or(QString());
        case 2: return zam::Regional::toText(w.StartTime());
        case 3: return zam::Regional::toText(w.EndTime());
        default: return w.Note();
        }
    }

    const DeviceSheetSource& m_source;
    SheetPage m_page;
    QPoint m_info;
    QPoint m_sensorFrame;
};

} // namespace

SheetPage DeviceSheet(const DeviceSheetSource& source, int device, qint32 id, int pageWidth, int pageHeight)
{
    return DeviceSheetBuilder(source, pageWidth, pageHeight).build(device, id);
}

void PrintDeviceSheet(PrinterSurface& out, DeviceSheetSource source, int device, qint32 id)
{
    source.textWidth = [&out](const QString& text) { return out.TextWidth(text); };
    const SheetPage page = DeviceSheet(source, device, id, int(std::nearbyint(out.ScaleWidth())),
                                       int(std::nearbyint(out.ScaleHeight())));
    page.paint(out);
    out.EndDoc();
}

} // namespace zamo
