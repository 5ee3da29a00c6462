/*
 * Turns the system model into list rows: header rows of column titles and data rows of text cells.
 * The append functions walk sites, controllers and stations and fill a ReportRows, which stores
 * finished rows, weak references to stations, or makers for whole sections. Reading row i finds
 * the piece holding it, then copies a finished row, formats the station, or runs the section's
 * maker and asks the result. Station rows share one StationTexts, so headings and blanks are
 * fetched once per report. The ConfigRows overloads run the same functions and then read every row
 * out.
 */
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

#include <algorithm>
#include <iterator>
#include <unordered_map>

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

} // namespace

// What every station row of a report repeats, fetched from the texts once.
struct StationTexts {
    // Each pad has as many blanks as its column's heading has characters, so a nine-character
    // heading puts nine blanks before the value. The texts are held here as built, so rows
    // formatted later keep the wording and widths of that moment.
    explicit StationTexts(const TextProvider& texts)
        : on(GlobalValues::MasterValveText(texts, true)), off(GlobalValues::MasterValveText(texts, false)),
          flowPad(texts.text(textNo(933)).size(), QLatin1Char(' ')),
          cyclePad(texts.text(textNo(934)).size(), QLatin1Char(' ')),
          soakPad(texts.text(textNo(935)).size(), QLatin1Char(' ')), header(stationHeaderRow(texts))
    {}
    QString on, off;
    QString flowPad, cyclePad, soakPad;
    ConfigRow header;
};

namespace {

// Runs each time a station row is read, so it uses the ready pads instead of calling padded() and
// looking the headings up again. The cell order must match stationHeaderRow.
ConfigRow stationRow(const zam::cStation& station, const StationTexts& texts)
{
    return {kPictureData,
            {deviceLabel(station.LocalID(), station.StationName()), station.MasterValve() ? texts.on : texts.off,
             texts.flowPad + singleText(station.WaterFlow()), texts.cyclePad + QString::number(station.CycleTime()),
             texts.soakPad + QString::number(station.SoakTime())}};
}

// The controller row; the screen writes the description and the flow differently in a site's
// section and in a controller's own section.
ConfigRow controllerRow(const zam::cController& controller, const TextProvider& texts, bool ownSection)
{
    ConfigRow row{kPictureData, {deviceLabel(controller.LocalID(), controller.ControllerName())}};
    row.cells.push_back(ownSection ? padded(texts, textNo(926), controller.Desciption()) : controller.Desciption());
    // The pad's length comes from a different text in each case, 927 in the controller's own
    // section and 931 under a site, so the blanks before the same flow can differ between the two.
    row.cells.push_back(
        padded(texts, ownSection ? textNo(927) : textNo(931), singleText(controller.WaterFlowSingle())));
    row.cells.push_back(GlobalValues::ControllerTypeCaption(texts, controller.ControllerType()));
    row.cells.push_back(padded(texts, textNo(930), QString::number(controller.NumberOfStations())));
    return row;
}

// The controller's rows after its header row: its own row, the station header row (also without
// stations) and one row per station. Each row is appended as soon as it is made, so a failure keeps
// what came before it.
void appendControllerRows(ReportRows& rows, const zam::cController& controller, const TextProvider& texts,
                          const std::shared_ptr<const StationTexts>& stationTexts, bool ownSection)
{
    rows.append(controllerRow(controller, texts, ownSection));
    rows.append(stationTexts->header);
    for (const auto& station : *controller.Stations()) rows.appendStation(station, stationTexts);
}

void appendSiteRows(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts,
                    const std::shared_ptr<const StationTexts>& stationTexts, qint32 sitEID)
{
    // Only ZamError ends the section quietly; other exceptions pass through to the caller. The
    // site is looked up before anything is appended, so a lookup that raises leaves no rows, not
    // even the header.
    try {
        const auto site = system.Sites()->byID(sitEID);
        ConfigRow header = headerRow(kPictureSite, texts, {textNo(639), textNo(926), textNo(927), textNo(928)});
        header.cells[0] = header.cells[0].toUpper();
        rows.append(std::move(header));
        rows.append({kPictureData,
                     {deviceLabel(site->LocalID(), site->SiteName()), site->Description(),
                      padded(texts, textNo(927), QString::number(site->WaterFlow())),
                      GetCommTypeName(texts, site->CommType())}});
        // Built once and copied for each matching controller, which saves fetching the five titles
        // again.
        const ConfigRow controllerHeader = controllerHeaderRow(texts);
        for (const auto& controller : *system.Controllers()) {
            if (controller->LocationID() != sitEID) continue;
            rows.append(controllerHeader);
            appendControllerRows(rows, *controller, texts, stationTexts, false);
        }
    } catch (const zam::ZamError&) {
        // The section ends at its first failure; what was added stays.
    }
}

// A report made whole into rows: also the rows made before a failure, which then passes on.
template <class Fill>
void appendMade(ConfigRows& rows, Fill&& fill)
{
    // Rows are collected apart first because stations become text only in all(); both paths then
    // move the finished rows behind whatever the caller's list already holds.
    ReportRows report;
    try {
        fill(report);
    } catch (...) {
        for (ConfigRow& row : report.all()) rows.push_back(std::move(row));
        throw;
    }
    for (ConfigRow& row : report.all()) rows.push_back(std::move(row));
}

} // namespace

// The kept sections must go together with the makers: they are keyed by maker index, which starts
// again at 0, so a leftover section would be returned for a new maker with the same number.
void ReportRows::clear()
{
    m_made.clear();
    m_lines.clear();
    m_stationTexts.reset();
    m_pieces.clear();
    m_makers.clear();
    m_size = 0;
    m_kept.clear();
}

ConfigRow ReportRows::lineAt(qsizetype i) const
{
    const Line& line = m_lines[std::size_t(i)];
    if (line.made >= 0) return m_made[std::size_t(line.made)];
    // The lock keeps the station alive while its row is formatted. If it is already gone, the row
    // still exists but has no cells, so the row count does not change.
    const std::shared_ptr<const zam::cStation> station = line.station.lock();
    if (!station || !m_stationTexts) return {kPictureData, {}};
    return stationRow(*station, *m_stationTexts);
}

// Keeps the sections in order of last use. With 0, 1, 2, 3 kept, reading 1 gives 0, 2, 3, 1, and
// reading 4 then drops 0. A dropped section is made anew on its next read. The reference returned
// lasts only until that section is dropped or the rows are cleared, so at() copies its row out at
// once. Though const, this changes m_kept, so reads from several threads need a lock outside.
const ReportRows& ReportRows::section(qsizetype later) const
{
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [later](const auto& k) { return k.first == later; });
    if (kept != m_kept.end()) {
        // Read again: it becomes the last to go.
        std::rotate(kept, kept + 1, m_kept.end());
        return *m_kept.back().second;
    }
    auto made = std::make_shared<ReportRows>();
    // The maker runs before anything is dropped, so if it raises, the kept sections stay as they
    // were.
    m_makers[std::size_t(later)](*made);
    if (qsizetype(m_kept.size()) >= kSectionsKept) m_kept.erase(m_kept.begin());
    m_kept.emplace_back(later, std::move(made));
    return *m_kept.back().second;
}

// Requires 0 <= i < size(). Pieces lie in rising order of `first`, so the one before the first
// piece starting after i holds the row. With pieces starting at 0, 2 and 9, row 5 falls in the
// piece at 2, with offset 3.
ConfigRow ReportRows::at(qsizetype i) const
{
    const auto piece = std::prev(std::upper_bound(m_pieces.begin(), m_pieces.end(), i,
                                                  [](qsizetype row, const Piece& p) { return row < p.first; }));
    const qsizetype offset = i - piece->first;
    if (piece->later < 0) return lineAt(piece->line + offset);
    const ReportRows& rows = section(piece->later);
    // A section can come out shorter than counted, also when a failure ended it. Blank data rows
    // fill the gap, so the row numbers of later sections stay put.
    return offset < rows.size() ? rows.at(offset) : ConfigRow{kPictureData, {}};
}

ConfigRows ReportRows::all() const
{
    ConfigRows out;
    out.reserve(std::size_t(m_size));
    for (qsizetype i = 0; i < size(); ++i) out.push_back(at(i));
    return out;
}

void ReportRows::append(ConfigRow row)
{
    // A piece covers consecutive entries of m_lines, so a new one is opened at the start or after
    // a section made later; otherwise the last piece just grows.
    if (m_pieces.empty() || m_pieces.back().later >= 0) m_pieces.push_back({m_size, 0, qsizetype(m_lines.size()), -1});
    m_lines.push_back({qint32(m_made.size()), {}});
    m_made.push_back(std::move(row));
    ++m_pieces.back().count;
    ++m_size;
}

void ReportRows::appendStation(const std::shared_ptr<zam::cStation>& station, std::shared_ptr<const StationTexts> texts)
{
    // There is one set of texts for the whole object: passing another set also changes how station
    // rows appended earlier read.
    if (m_stationTexts != texts) m_stationTexts = std::move(texts);
    if (m_pieces.empty() || m_pieces.back().later >= 0) m_pieces.push_back({m_size, 0, qsizetype(m_lines.size()), -1});
    m_lines.push_back({-1, station});
    ++m_pieces.back().count;
    ++m_size;
}

void ReportRows::appendLater(qsizetype count, SectionMaker make)
{
    // A section counted as empty gets no piece, and its maker is dropped without being called.
    if (count <= 0) return;
    m_pieces.push_back({m_size, count, 0, qsizetype(m_makers.size())});
    m_makers.push_back(std::move(make));
    m_size += count;
}

ReportKind kindOfText(const TextProvider& texts, const QString& text)
{
    if (text == texts.text(textNo(178))) return ReportKind::System;
    if (text == texts.text(textNo(180))) return ReportKind::Site;
    if (text == texts.text(textNo(181))) return ReportKind::Controller;
    return ReportKind::None;
}

// These are the widest rows of each kind. A site's header and data rows fill only four of the five
// columns.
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
    // The option is set on a local copy, so other users of the regional format are not affected.
    // Rounding to seven digits also hides the widening to double: 0.1f becomes about 0.1000000015
    // but is written as 0.1.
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
    // The eleven cells follow the title order of systemHeaderRow. The modem port and the sync
    // period are padded by their own titles, 922 and 924.
    return {kPictureData,
            {system.SystemName(), system.SpecialistName(), system.SpecialistEmail(), system.SpecialistAddress(),
             system.SpecialistPhone(), system.SpecialistFax(), system.SpecialistAccount(),
             QString(kBaseUnitPortPad, QLatin1Char(' ')) + QString::number(system.BaseUnitPort()),
             padded(texts, textNo(922), QString::number(system.ModemPort())),
             zam::Regional::toText(system.SyncStartTime()),
             padded(texts, textNo(924), QString::number(system.SyncPeriod()))}};
}

void appendSiteSection(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts, qint32 sitEID)
{
    appendSiteRows(rows, system, texts, std::make_shared<const StationTexts>(texts), sitEID);
}

void appendControllerSection(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts,
                             qint32 controllerID)
{
    try {
        const auto controller = system.Controllers()->byID(controllerID);
        rows.append(controllerHeaderRow(texts));
        appendControllerRows(rows, *controller, texts, std::make_shared<const StationTexts>(texts), true);
    } catch (const zam::ZamError&) {
        // As a site section: the rows made so far stay.
    }
}

void appendSystemRows(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts)
{
    // Appended before the values are read, so the header row remains if systemRow raises.
    rows.append(systemHeaderRow(texts));
    rows.append(systemRow(system, texts));
}

void appendSystemReport(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts)
{
    appendSystemRows(rows, system, texts);
    const auto stationTexts = std::make_shared<const StationTexts>(texts);
    for (const auto& site : *system.Sites()) appendSiteRows(rows, system, texts, stationTexts, site->sitEID());
}

void appendSystemReportLater(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts)
{
    appendSystemRows(rows, system, texts);
    // A site's section: its header and row, then per controller a header, its row, the station
    // header and a row per station.
    std::unordered_map<qint32, qsizetype> controllerRows;
    // Three fixed rows per controller plus its stations: a site whose two controllers have 4 and 2
    // stations counts 2 + 7 + 5 = 14 rows. This must agree with what appendSiteRows appends, or
    // the section's end is cut off or reads blank.
    for (const auto& controller : *system.Controllers())
        controllerRows[controller->LocationID()] += 3 + controller->Stations()->count();
    const auto stationTexts = std::make_shared<const StationTexts>(texts);
    for (const auto& site : *system.Sites()) {
        const qint32 id = site->sitEID();
        // A site without controllers gets 0 from the map and counts 2 rows. The id and the shared
        // texts are captured by value because the maker runs after this function has returned.
        rows.appendLater(2 + controllerRows[id], [&system, &texts, stationTexts, id](ReportRows& section) {
            appendSiteRows(section, system, texts, stationTexts, id);
        });
    }
}

void appendSiteSection(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts, qint32 sitEID)
{
    appendMade(rows, [&](ReportRows& report) { appendSiteSection(report, system, texts, sitEID); });
}

void appendControllerSection(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts,
                             qint32 controllerID)
{
    appendMade(rows, [&](ReportRows& report) { appendControllerSection(report, system, texts, controllerID); });
}

void appendSystemReport(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts)
{
    // If the system row raises, the caller's list still receives the header row before the
    // exception arrives.
    appendMade(rows, [&](ReportRows& report) { appendSystemReport(report, system, texts); });
}

} // namespace zamo::configreport
