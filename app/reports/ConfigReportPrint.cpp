#include "ConfigReportPrint.h"

#include "ConfigReportRows.h"
#include "PrinterSurface.h"
#include "ReportPageEngine.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"

namespace zamo {

using configreport::ReportKind;
using GlobalValues::GetCommTypeName;
using GlobalValues::GetControllerTypeName;
using Cell = ReportPageEngine::Cell;

namespace {

class ConfigReportPrinter {
public:
    ConfigReportPrinter(PrinterSurface& out, const ConfigPrintSource& source)
        : m_source(source), m_page(out, source.valueOffsetUnit, source.texts.text(textNo(179)))
    {}

    void print(const QString& kindText, qint32 id)
    {
        const ReportKind kind = configreport::kindOfText(T(), kindText);
        m_page.titleBlock(T(textNo(177)) + kindText, m_source.today, nameLine(kind, id));
        switch (kind) {
        case ReportKind::System: systemReport(); break;
        case ReportKind::Controller: controllerReport(id); break;
        case ReportKind::Site: siteReport(id); break;
        case ReportKind::None: break;
        }
        m_page.endDocument();
    }

private:
    const TextProvider& T() const { return m_source.texts; }
    QString T(int number) const { return m_source.texts.text(number); }
    const zam::cSystem& system() const { return m_source.system; }

    std::optional<QString> nameLine(ReportKind kind, qint32 id) const
    {
        switch (kind) {
        case ReportKind::System: return system().SystemName();
        case ReportKind::Controller: return system().Controllers()->byID(id)->ControllerName();
        case ReportKind::Site: return system().Sites()->byID(id)->SiteName();
        case ReportKind::None: break;
        }
        return std::nullopt;
    }

    void systemReport()
    {
        const auto& s = system();
        m_page.setColumns(11);
        m_page.setBold(true);
        m_page.band();
        // Eleven narrow columns: a heading wraps onto the empty line under it.
        m_page.row({{T(textNo(178))},
                    {T(textNo(261))},
                    {T(textNo(544))},
                    {T(textNo(543))},
                    {T(textNo(546))},
                    {T(textNo(545))},
                    {T(textNo(547))},
                    {T(textNo(535))},
                    {T(textNo(529))},
                    {T(textNo(537))},
                    {T(textNo(536))}},
                   2);
        m_page.emptyLine();
        m_page.setBold(false);
        // An empty specialist field prints nothing.
        m_page.row({{s.SystemName()},
                    {s.SpecialistName()},
                    {s.SpecialistEmail()},
                    {s.SpecialistAddress()},
                    {s.SpecialistPhone()},
                    {s.SpecialistFax()},
                    {s.SpecialistAccount()},
                    {ReportPageEngine::integerText(s.BaseUnitPort()), 3},
                    {ReportPageEngine::integerText(s.ModemPort()), 3},
                    {zam::Regional::toText(s.SyncStartTime())},
                    {ReportPageEngine::integerText(s.SyncPeriod()), 3}});
        m_page.setLineCount(8);
        for (const auto& site : *s.Sites()) {
            m_page.breakTest();
            systemSiteBlock(*site);
            for (const auto& controller : *s.Controllers()) {
                m_page.breakTest();
                if (controller->LocationID() != site->sitEID()) continue;
                controllerBlock(*controller);
                stationRows(*controller);
            }
        }
    }

    void systemSiteBlock(const zam::cSite& site)
    {
        m_page.setColumns(5);
        m_page.setBold(true);
        m_page.emptyLine();
        m_page.row({{T(textNo(726)).toUpper()}, {T(textNo(139))}, {T(textNo(259))}, {T(textNo(257))}});
        m_page.addLines(2);
        m_page.setBold(false);
        m_page.row({{deviceLabel(site.LocalID(), site.SiteName())},
                    {site.Description()},
                    {GetCommTypeName(T(), site.CommType()), 3},
                    {ReportPageEngine::integerText(site.WaterFlow())}});
        m_page.addLines(1);
    }

    // The controller header row: the descriptions under "Description", the models under "Model:".
    void controllerHeaderRow()
    {
        m_page.row({{T(textNo(296))}, {T(textNo(139))}, {T(textNo(937))}, {T(textNo(257))}, {T(textNo(670))}});
    }

    // A controller's header row and its row; then an empty line and the station header row.
    void controllerBlock(const zam::cController& controller)
    {
        m_page.emptyLine();
        m_page.setColumns(5);
        m_page.setBold(true);
        controllerHeaderRow();
        m_page.addLines(2);
        m_page.setBold(false);
        controllerRow(controller);
        m_page.addLines(1);
        m_page.emptyLine();
        stationHeaderRow();
        m_page.addLines(2);
    }

    void controllerRow(const zam::cController& controller)
    {
        m_page.row({{deviceLabel(controller.LocalID(), controller.ControllerName())},
                    {controller.Desciption()},
                    {GetControllerTypeName(controller.ControllerType())},
                    {PrinterSurface::numberText(controller.WaterFlowSingle()), 3},
                    {ReportPageEngine::integerText(controller.NumberOfStations()), 6}});
    }

    void stationHeaderRow()
    {
        m_page.setBold(true);
        m_page.row({{T(textNo(727))}, {T(textNo(257))}, {T(textNo(550))}, {T(textNo(450))}, {T(textNo(451))}});
        m_page.setBold(false);
    }

    // Each station after its page-break test, so a row that follows a break stands whole on the new page.
    void stationRows(const zam::cController& controller)
    {
        for (const auto& station : *controller.Stations()) {
            m_page.breakTest();
            m_page.row({{deviceLabel(station->LocalID(), station->StationName())},
                        {PrinterSurface::numberText(station->WaterFlow()), 3},
                        {T(station->MasterValve() ? textNo(315) : textNo(314)), 3},
                        {ReportPageEngine::integerText(station->CycleTime()), 3},
                        {ReportPageEngine::integerText(station->SoakTime()), 3}});
            m_page.addLines(1);
        }
    }

    void siteReport(qint32 sitEID)
    {
        const auto site = system().Sites()->byID(sitEID);
        m_page.setColumns(5);
        m_page.setBold(true);
        m_page.band();
        m_page.row({{T(textNo(726)).toUpper()}, {T(textNo(139))}, {T(textNo(257))}, {T(textNo(259))}});
        m_page.setBold(false);
        m_page.emptyLine();
        m_page.setLineCount(8);
        m_page.row({{deviceLabel(site->LocalID(), site->SiteName())},
                    {site->Description()},
                    {ReportPageEngine::integerText(site->WaterFlow()), 3},
                    {GetCommTypeName(T(), site->CommType())}});
        m_page.addLines(1);
        for (const auto& controller : *system().Controllers()) {
            m_page.breakTest();
            if (controller->LocationID() != sitEID) continue;
            controllerBlock(*controller);
            stationRows(*controller);
        }
    }

    void controllerReport(qint32 controllerID)
    {
        const auto controller = system().Controllers()->byID(controllerID);
        m_page.setColumns(5);
        m_page.setBold(true);
        m_page.band();
        controllerHeaderRow();
        m_page.emptyLine();
        m_page.setLineCount(8);
        m_page.setBold(false);
        controllerRow(*controller);
        // The controller row counts two lines and the three under it four, so the first page breaks
        // earlier than its printed lines alone would need.
        m_page.addLines(2);
        m_page.emptyLine();
        stationHeaderRow();
        m_page.emptyLine();
        m_page.addLines(4);
        stationRows(*controller);
    }

    const ConfigPrintSource& m_source;
    ReportPageEngine m_page;
};

} // namespace

void PrintConfigReport(PrinterSurface& out, const ConfigPrintSource& source, const QString& kindText, qint32 id)
{
    ConfigReportPrinter(out, source).print(kindText, id);
}

} // namespace zamo
