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
using GlobalValues::ControllerTypeCaption;
using GlobalValues::GetCommTypeName;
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
        // The system's eleven fields as labels and values in two columns on the grey band: as a row
        // of eleven narrow columns their labels and values could not stand whole in every language.
        // An empty specialist field prints nothing after its label.
        const std::vector<ReportPageEngine::Pair> fields = {
            {T(textNo(178)), s.SystemName()},
            {T(textNo(261)), s.SpecialistName()},
            {T(textNo(544)), s.SpecialistEmail()},
            {T(textNo(543)), s.SpecialistAddress()},
            {T(textNo(546)), s.SpecialistPhone()},
            {T(textNo(545)), s.SpecialistFax()},
            {T(textNo(547)), s.SpecialistAccount()},
            {T(textNo(535)), ReportPageEngine::integerText(s.BaseUnitPort()).trimmed()},
            {T(textNo(529)), ReportPageEngine::integerText(s.ModemPort()).trimmed()},
            {T(textNo(537)), zam::Regional::toText(s.SyncStartTime())},
            {T(textNo(536)), ReportPageEngine::integerText(s.SyncPeriod()).trimmed()}};
        const int lines = m_page.pairLines(fields, 2);
        m_page.band(lines);
        m_page.pairs(fields, 2);
        m_page.setLineCount(5 + lines);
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
        m_page.addLines(m_page.wrappedRow({{deviceLabel(site.LocalID(), site.SiteName())},
                                           {site.Description()},
                                           {GetCommTypeName(T(), site.CommType()), 3},
                                           {ReportPageEngine::integerText(site.WaterFlow())}}));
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
        m_page.addLines(controllerRow(controller));
        m_page.emptyLine();
        stationHeaderRow();
        m_page.addLines(2);
    }

    // A long name or description wraps onto the lines under it: the lines it took.
    int controllerRow(const zam::cController& controller)
    {
        return m_page.wrappedRow({{deviceLabel(controller.LocalID(), controller.ControllerName())},
                                  {controller.Desciption()},
                                  {ControllerTypeCaption(T(), controller.ControllerType())},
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
            m_page.addLines(m_page.wrappedRow({{deviceLabel(station->LocalID(), station->StationName())},
                                               {PrinterSurface::numberText(station->WaterFlow()), 3},
                                               {T(station->MasterValve() ? textNo(315) : textNo(314)), 3},
                                               {ReportPageEngine::integerText(station->CycleTime()), 3},
                                               {ReportPageEngine::integerText(station->SoakTime()), 3}}));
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
        m_page.addLines(m_page.wrappedRow({{deviceLabel(site->LocalID(), site->SiteName())},
                                           {site->Description()},
                                           {ReportPageEngine::integerText(site->WaterFlow()), 3},
                                           {GetCommTypeName(T(), site->CommType())}}));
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
        // The controller row counts a line more than it takes and the three under it four, so the
        // first page breaks earlier than its printed lines alone would need.
        m_page.addLines(controllerRow(*controller) + 1);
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
