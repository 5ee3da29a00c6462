#include "ConfigReportRows.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

namespace zamo::configreport {

using GlobalValues::GetCommTypeName;

namespace {

// The hardwire unit's port is written after a fixed pad, whatever the language.
constexpr int kBaseUnitPortPad = 8;

ConfigRow headerRow(const QString& picture, const TextProvider& texts, std::initializer_list<int> numbers)
{
    ConfigRow row{picture, {}};
    row.cells.reserve(numbers.size());
    for (int n : numbers) row.cells.push_back(texts.text(n));
    return row;
}

ConfigRow stationHeaderRow(const TextProvider& texts)
{
    return headerRow(kPictureStation, texts, {textNo(938), textNo(932), textNo(933), textNo(934), textNo(935)});
}

ConfigRow controllerHeaderRow(const TextProvider& texts)
{
    return headerRow(kPictureController, texts, {textNo(936), textNo(926), textNo(927), textNo(929), textNo(930)});
}

ConfigRow stationRow(const zam::cStation& station, const TextProvider& texts)
{
    return {kPictureData,
            {deviceLabel(station.LocalID(), station.StationName()),
             texts.text(station.MasterValve() ? textNo(315) : textNo(314)),
             padded(texts, textNo(933), singleText(station.WaterFlow())),
             padded(texts, textNo(934), QString::number(station.CycleTime())),
             padded(texts, textNo(935), QString::number(station.SoakTime()))}};
}

// The controller row; the screen writes the description and the flow differently in a site's
// section and in a controller's own section.
ConfigRow controllerRow(const zam::cController& controller, const TextProvider& texts, bool ownSection)
{
    ConfigRow row{kPictureData, {deviceLabel(controller.LocalID(), controller.ControllerName())}};
    row.cells.push_back(ownSection ? padded(texts, textNo(926), controller.Desciption()) : controller.Desciption());
    row.cells.push_back(padded(texts, ownSection ? textNo(927) : textNo(931), singleText(controller.WaterFlowSingle())));
    row.cells.push_back(GlobalValues::ControllerTypeCaption(texts, controller.ControllerType()));
    row.cells.push_back(padded(texts, textNo(930), QString::number(controller.NumberOfStations())));
    return row;
}

// The controller's rows after its header row: its own row, the station header row (also without
// stations) and one row per station. Each row is appended as soon as it is made, so a failure keeps
// what came before it.
void appendControllerRows(ConfigRows& rows, const zam::cController& controller, const TextProvider& texts,
                          bool ownSection)
{
    rows.push_back(controllerRow(controller, texts, ownSection));
    rows.push_back(stationHeaderRow(texts));
    for (const auto& station : *controller.Stations())
        rows.push_back(stationRow(*station, texts));
}

} // namespace

ReportKind kindOfText(const TextProvider& texts, const QString& text)
{
    if (text == texts.text(textNo(178))) return ReportKind::System;
    if (text == texts.text(textNo(180))) return ReportKind::Site;
    if (text == texts.text(textNo(181))) return ReportKind::Controller;
    return ReportKind::None;
}

int columnCount(ReportKind kind)
{
    switch (kind) {
    case ReportKind::System: return 11;
    case ReportKind::Site:
    case ReportKind::Controller: return 5;
    case ReportKind::None: break;
    }
    return 0;
}

QString padded(const TextProvider& texts, int padText, const QString& value)
{
    return QString(texts.text(padText).size(), QLatin1Char(' ')) + value;
}

QString singleText(float value)
{
    QLocale locale = zam::Regional::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Seven significant digits are what a single-precision value holds; 'g' drops trailing zeros.
    return locale.toString(double(value), 'g', 7);
}

ConfigRow systemHeaderRow(const TextProvider& texts)
{
    return headerRow(kPictureSystem, texts,
                     {textNo(914), textNo(915), textNo(916), textNo(917), textNo(918), textNo(919), textNo(920),
                      textNo(921), textNo(922), textNo(923), textNo(924)});
}

ConfigRow systemRow(const zam::cSystem& system, const TextProvider& texts)
{
    return {kPictureData,
            {system.SystemName(), system.SpecialistName(), system.SpecialistEmail(), system.SpecialistAddress(),
             system.SpecialistPhone(), system.SpecialistFax(), system.SpecialistAccount(),
             QString(kBaseUnitPortPad, QLatin1Char(' ')) + QString::number(system.BaseUnitPort()),
             padded(texts, textNo(922), QString::number(system.ModemPort())),
             zam::Regional::toText(system.SyncStartTime()),
             padded(texts, textNo(924), QString::number(system.SyncPeriod()))}};
}

void appendSiteSection(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts, qint32 sitEID)
{
    try {
        const auto site = system.Sites()->byID(sitEID);
        rows.push_back(headerRow(kPictureSite, texts, {textNo(639), textNo(926), textNo(927), textNo(928)}));
        rows.back().cells[0] = rows.back().cells[0].toUpper();
        rows.push_back({kPictureData,
                        {deviceLabel(site->LocalID(), site->SiteName()), site->Description(),
                         padded(texts, textNo(927), QString::number(site->WaterFlow())),
                         GetCommTypeName(texts, site->CommType())}});
        for (const auto& controller : *system.Controllers()) {
            if (controller->LocationID() != sitEID) continue;
            rows.push_back(controllerHeaderRow(texts));
            appendControllerRows(rows, *controller, texts, false);
        }
    } catch (const zam::ZamError&) {
        // The section ends at its first failure; what was added stays.
    }
}

void appendControllerSection(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts,
                             qint32 controllerID)
{
    try {
        const auto controller = system.Controllers()->byID(controllerID);
        rows.push_back(controllerHeaderRow(texts));
        appendControllerRows(rows, *controller, texts, true);
    } catch (const zam::ZamError&) {
        // As a site section: the rows made so far stay.
    }
}

void appendSystemReport(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts)
{
    rows.push_back(systemHeaderRow(texts));
    rows.push_back(systemRow(system, texts));
    for (const auto& site : *system.Sites())
        appendSiteSection(rows, system, texts, site->sitEID());
}

} // namespace zamo::configreport
