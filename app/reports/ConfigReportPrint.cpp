#include "ConfigReportPrint.h"

#include "ConfigReportRows.h"
#include "PagedPrintout.h"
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
    ConfigReportPrinter(PrinterSurface& out, const ConfigPrintSource& source, int pageTotal)
        : m_source(source), m_page(out, source.valueOffsetUnit, [&source, pageTotal](int page) {
              return pageNumberText(source.texts.text(textNo(179)), source.texts.text(textNo(682)), page, pageTotal);
          })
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
    // A column's heading, and a whole number under it: each value starts where its heading starts.
    QString heading(int number) const { return asHeading(T(number)); }
    static QString number(qint64 value) { return ReportPageEngine::integerText(value).trimmed(); }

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
        // Each label by the language's one rule for a label beside its value (asLabel).
        const auto label = [this](int number) { return asLabel(T(), T(number)); };
        const std::vector<ReportPageEngine::Pair> fields = {
            {label(textNo(178)), s.SystemName()},
            {label(textNo(261)), s.SpecialistName()},
            {label(textNo(544)), s.SpecialistEmail()},
            {label(textNo(543)), s.SpecialistAddress()},
            {label(textNo(546)), s.SpecialistPhone()},
            {label(textNo(545)), s.SpecialistFax()},
            {label(textNo(547)), s.SpecialistAccount()},
            {label(textNo(535)), ReportPageEngine::integerText(s.BaseUnitPort()).trimmed()},
            {label(textNo(529)), ReportPageEngine::integerText(s.ModemPort()).trimmed()},
            {label(textNo(537)), zam::Regional::toText(s.SyncStartTime())},
            {label(textNo(536)), ReportPageEngine::integerText(s.SyncPeriod()).trimmed()}};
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
                m_page.breakTest(blockLines(*controller));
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
        m_page.addLines(1 +
                        m_page.headingRow({{heading(726).toUpper()}, {heading(139)}, {heading(259)}, {heading(257)}}));
        m_page.setBold(false);
        m_page.addLines(m_page.wrappedRow({{deviceLabel(site.LocalID(), site.SiteName())},
                                           {site.Description()},
                                           {GetCommTypeName(T(), site.CommType())},
                                           {number(site.WaterFlow())}}));
    }

    // The column headings of the controller and station tables, each listed once: the rows printed
    // are the rows measured. The descriptions stand under "Description", the models under "Model:".
    std::vector<Cell> controllerHeadings() const
    {
        return {{heading(296)}, {heading(139)}, {heading(937)}, {heading(257)}, {heading(670)}};
    }
    std::vector<Cell> stationHeadings() const
    {
        return {{heading(727)}, {heading(257)}, {heading(550)}, {heading(450)}, {heading(451)}};
    }
    // A row of headings measured in bold, as it is printed.
    int boldHeadingLines(const std::vector<Cell>& headings)
    {
        m_page.setBold(true);
        const int lines = m_page.headingRowLines(headings);
        m_page.setBold(false);
        return lines;
    }

    // The controller header row: the lines it took (controllerHeaderLines).
    int controllerHeaderRow() { return m_page.headingRow(controllerHeadings()); }
    int controllerHeaderLines() { return boldHeadingLines(controllerHeadings()); }

    // A controller's header row and its row; then an empty line and the station header row, which
    // heads every page its stations go on to.
    void controllerBlock(const zam::cController& controller)
    {
        m_page.emptyLine();
        m_page.setColumns(5);
        m_page.setBold(true);
        m_page.addLines(1 + controllerHeaderRow());
        m_page.setBold(false);
        m_page.addLines(controllerRow(controller));
        m_page.pager().setHeading(0, [this] {
            m_page.emptyLine();
            m_page.addLines(1 + stationHeaderRow());
        });
    }

    std::vector<Cell> controllerCells(const zam::cController& controller) const
    {
        return {{deviceLabel(controller.LocalID(), controller.ControllerName())},
                {controller.Desciption()},
                {ControllerTypeCaption(T(), controller.ControllerType())},
                {PrinterSurface::numberText(controller.WaterFlowSingle()).trimmed()},
                {number(controller.NumberOfStations())}};
    }
    // A long name or description wraps onto the lines under it: the lines it took.
    int controllerRow(const zam::cController& controller) { return m_page.wrappedRow(controllerCells(controller)); }

    // The lines a controller's block counts, and the line of its first station row: they stand on one
    // page, so that the station heading never ends a page whose next opens with its rows.
    int blockLines(const zam::cController& controller)
    {
        const int row = m_page.wrappedRowLines(controllerCells(controller));
        const bool stations = controller.Stations() && controller.Stations()->count() > 0;
        return 1 + controllerHeaderLines() + row + 1 + stationHeaderLines() + (stations ? 1 : 0);
    }

    // The station header row in bold: the lines it took (stationHeaderLines).
    int stationHeaderRow()
    {
        m_page.setBold(true);
        const int lines = m_page.headingRow(stationHeadings());
        m_page.setBold(false);
        return lines;
    }
    int stationHeaderLines() { return boldHeadingLines(stationHeadings()); }

    // Each station after its page-break test, so a row that follows a break stands whole on the new
    // page under the station headings; after the last, the headings end.
    void stationRows(const zam::cController& controller)
    {
        for (const auto& station : *controller.Stations()) {
            m_page.breakTest();
            m_page.addLines(m_page.wrappedRow({{deviceLabel(station->LocalID(), station->StationName())},
                                               {PrinterSurface::numberText(station->WaterFlow()).trimmed()},
                                               {GlobalValues::MasterValveText(T(), station->MasterValve())},
                                               {number(station->CycleTime())},
                                               {number(station->SoakTime())}}));
        }
        m_page.pager().clearHeadings(0);
    }

    void siteReport(qint32 sitEID)
    {
        const auto site = system().Sites()->byID(sitEID);
        m_page.setColumns(5);
        m_page.setBold(true);
        const std::vector<Cell> headings = {{heading(726).toUpper()}, {heading(139)}, {heading(257)}, {heading(259)}};
        // The band behind the headings, however many lines they take, the empty line and the site's row.
        const int headingLines = m_page.headingRowLines(headings);
        m_page.band(2 + headingLines);
        m_page.headingRow(headings);
        m_page.setBold(false);
        m_page.emptyLine();
        m_page.setLineCount(7 + headingLines);
        m_page.addLines(m_page.wrappedRow({{deviceLabel(site->LocalID(), site->SiteName())},
                                           {site->Description()},
                                           {number(site->WaterFlow())},
                                           {GetCommTypeName(T(), site->CommType())}}));
        for (const auto& controller : *system().Controllers()) {
            m_page.breakTest();
            if (controller->LocationID() != sitEID) continue;
            m_page.breakTest(blockLines(*controller));
            controllerBlock(*controller);
            stationRows(*controller);
        }
    }

    void controllerReport(qint32 controllerID)
    {
        const auto controller = system().Controllers()->byID(controllerID);
        m_page.setColumns(5);
        const int headingLines = controllerHeaderLines();
        m_page.setBold(true);
        m_page.band(2 + headingLines);
        controllerHeaderRow();
        m_page.emptyLine();
        m_page.setLineCount(7 + headingLines);
        m_page.setBold(false);
        // The controller row counts a line more than it takes and the three under it four, so the
        // first page breaks earlier than its printed lines alone would need.
        m_page.addLines(controllerRow(*controller) + 1);
        m_page.emptyLine();
        // The station headings head every page the stations go on to.
        m_page.pager().setHeading(0, [this] { m_page.addLines(stationHeaderRow()); });
        m_page.emptyLine();
        m_page.addLines(3);
        stationRows(*controller);
    }

    const ConfigPrintSource& m_source;
    ReportPageEngine m_page;
};

} // namespace

void PrintConfigReport(PrinterSurface& out, const ConfigPrintSource& source, const QString& kindText, qint32 id)
{
    printWithPageTotal(out, [&](PrinterSurface& surface, int total) {
        ConfigReportPrinter(surface, source, total).print(kindText, id);
    });
}

} // namespace zamo
