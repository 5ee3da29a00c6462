/*
 * Turns the system model into the plain texts, icon positions and rows of the Home tree and list,
 * without touching a widget. buildHomeTree makes the nodes and may replace a stale selectedKey, so
 * it belongs before buildHomeList, which takes any key that is not the system's as a site's. Both
 * row builders walk the table of homeListColumns and call its function for a site or for a
 * controller, so a column's header, its cell and its sort position share one index. HomeListSort
 * stands apart: it keeps the header clicks and reorders finished rows by their cell text.
 */
#include "HomeContent.h"

#include "HomeKeys.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace zamo::home {

using GlobalValues::FormatID2;
using GlobalValues::GetControllerTypeName;

namespace {

// Bits of cSite::StatusValue the list reads.
constexpr qint32 kSiteHasSensor = 1;
constexpr qint32 kSiteHasOff = 2;

// A missing dictionary counts as no violation, so the callers need no null check of their own.
bool holds(const zam::ViolationDictionaryPtr& dictionary, qint32 id)
{
    return dictionary && dictionary->count(id) > 0;
}

// The Verification cell of a site or a controller: the flow word, the non-water-window word, or both.
HomeCell verificationCell(const HomeCellSource& source, bool site, qint32 id)
{
    // Without a verification manager the cell stays blank, exactly as it does for an entry without
    // violations.
    if (!source.verifyMgr) return {};
    const auto& mgr = *source.verifyMgr;
    const bool flow = holds(site ? mgr.FlowViolationsBySite() : mgr.FlowViolationsByController(), id);
    const bool window = holds(site ? mgr.NWWViolationsBySite() : mgr.NWWViolationsByController(), id);
    if (!flow && !window) return {};
    QString text = flow ? source.texts.text(955) : QString();
    if (window) {
        const QString word = nonWaterWindowWord(source.texts);
        // The separator goes in only when there is a flow word before it: both violations give
        // "flow word / window word", a window violation alone gives just its own word.
        text = text.isEmpty() ? word : text + QStringLiteral(" / ") + word;
    }
    return {text, kIconVerify};
}

// The site's status bits from its own controllers (the same bits cSite::StatusValue gives over the
// system's collection, without walking the whole collection once per site).
qint32 siteStatus(const SiteControllers& controllers)
{
    // The bits are collected over all controllers of the site, so one controller with a sensor and
    // another that is off give 1 | 2 = 3. A site without controllers gives 0.
    qint32 status = 0;
    for (const auto* c : controllers) {
        if (c->ReturnNumberSensors() != 0) status |= kSiteHasSensor;
        if (c->IsOff()) status |= kSiteHasOff;
    }
    return status;
}

HomeCell siteType(const HomeCellSource& source, const zam::cSite& site, const SiteControllers&)
{
    // The connection's kind in the program's language, as the Hardware tab names it.
    if (site.CommType() == zam::eHardwireComm) return {source.texts.text(892)};
    if (site.CommType() == zam::eModemComm) return {source.texts.text(893)};
    // A connection of another kind leaves the cell blank.
    return {};
}

// A site shows the icon alone; the number of sensors appears only on the controller rows.
HomeCell siteSensors(const HomeCellSource&, const zam::cSite&, const SiteControllers& controllers)
{
    return (siteStatus(controllers) & kSiteHasSensor) ? HomeCell{QString(), kIconNoneSensor} : HomeCell{};
}

HomeCell siteAlarms(const HomeCellSource&, const zam::cSite&, const SiteControllers& controllers)
{
    // One controller with an unread alarm is enough, and the search stops at the first one found.
    const bool unread = std::any_of(controllers.begin(), controllers.end(),
                                    [](const zam::cController* c) { return c->NumberAlarmsNotRead() > 0; });
    return unread ? HomeCell{QString(), kIconNoneAlarm} : HomeCell{};
}

// A site's season adjust when one of its controllers waters at another than 100 %: the one value all
// share ("80 %") or the lowest and the highest ("80–120 %"), so that the column says what differs.
QString siteSeasonAdjustText(const SiteControllers& controllers)
{
    const auto differs = [](const zam::cController* c) { return c->SeasonAdjust() != 100; };
    // This also returns for a site without controllers, since none_of is true for an empty range;
    // minmax_element below would otherwise give end iterators that must not be dereferenced.
    if (std::none_of(controllers.begin(), controllers.end(), differs)) return {};
    // The range covers every controller, those at 100 included: values 100, 80 and 100 read
    // "80–100 %", while 80 and 80 take the single form "80 %".
    const auto [low, high] = std::minmax_element(
        controllers.begin(), controllers.end(),
        [](const zam::cController* a, const zam::cController* b) { return a->SeasonAdjust() < b->SeasonAdjust(); });
    const QString lowest = QString::number((*low)->SeasonAdjust());
    if ((*low)->SeasonAdjust() == (*high)->SeasonAdjust()) return lowest + QStringLiteral(" %");
    return lowest + QChar(0x2013) + QString::number((*high)->SeasonAdjust()) + QStringLiteral(" %");
}

// Text and icon are independent here: a site with one controller off still shows its season adjust
// beside the off icon, unlike controllerStatus, where the off word takes the place of the
// percentage.
HomeCell siteStatusCell(const HomeCellSource&, const zam::cSite&, const SiteControllers& controllers)
{
    HomeCell cell;
    cell.text = siteSeasonAdjustText(controllers);
    if (siteStatus(controllers) & kSiteHasOff) cell.icon = kIconNoneOff;
    return cell;
}

HomeCell controllerSensors(const HomeCellSource&, const zam::cController& c)
{
    const int n = c.ReturnNumberSensors();
    if (n <= 0) return {};
    // The icon comes with the count in brackets, so three sensors read "(3)".
    return {QStringLiteral("(%1)").arg(n), kIconNoneSensor};
}

HomeCell controllerAlarms(const HomeCellSource&, const zam::cController& c)
{
    const qint32 n = c.NumberAlarmsNotRead();
    if (n == 0) return {};
    return {QStringLiteral("(%1)").arg(n), kIconNoneAlarm};
}

HomeCell controllerStatus(const HomeCellSource& source, const zam::cController& c)
{
    HomeCell cell;
    if (c.SeasonAdjust() != 100) cell.text = QString::number(c.SeasonAdjust()) + QStringLiteral(" %");
    // This check comes after the season adjust because it overwrites the text: a controller at 80
    // % that is off shows the off word, not "80 %".
    if (c.IsOff()) {
        cell.text = source.texts.text(314);
        cell.icon = kIconNoneOff;
    }
    return cell;
}

HomeRow siteRow(const HomeCellSource& source, const zam::cSite& site, const SiteControllers& controllers)
{
    HomeRow row;
    row.key = siteRowKey(site.sitEID());
    row.icon = QStringLiteral("Location");
    const auto& columns = homeListColumns();
    // HomeRow::cells has room for six and is indexed unchecked, so a seventh column in
    // homeListColumns needs a larger array there, and a larger tag array in HomeListSort.
    for (size_t i = 0; i < columns.size(); ++i) row.cells[i] = columns[i].siteCell(source, site, controllers);
    return row;
}

HomeRow controllerRow(const HomeCellSource& source, const zam::cController& controller)
{
    HomeRow row;
    row.key = controllerRowKey(controller.ControllerID());
    // The type name serves as the row's icon key and is also the text of column C2, so a changed
    // name affects both.
    row.icon = GetControllerTypeName(controller.ControllerType());
    const auto& columns = homeListColumns();
    for (size_t i = 0; i < columns.size(); ++i) row.cells[i] = columns[i].controllerCell(source, controller);
    return row;
}

} // namespace

// The order is binding: the CellIcon values are positions in this list, such as 5 for "NoneAlarm"
// and 25 for "verify". The empty key at position 24 holds a place; removing it, or inserting a key
// before the end, would shift the icons after it.
const QStringList& smallIconKeys()
{
    static const QStringList keys = {QStringLiteral("Location"),
                                     QStringLiteral("LocationAlarm"),
                                     QStringLiteral("LocationOff"),
                                     QStringLiteral("LocationRepair"),
                                     QStringLiteral("LocationSensor"),
                                     QStringLiteral("NoneAlarm"),
                                     QStringLiteral("NoneRepair"),
                                     QStringLiteral("NoneOff"),
                                     QStringLiteral("NoneSensor"),
                                     QStringLiteral("Vosk"),
                                     QStringLiteral("VoskAlarm"),
                                     QStringLiteral("VoskOff"),
                                     QStringLiteral("VoskRepair"),
                                     QStringLiteral("VoskSensor"),
                                     QStringLiteral("Kelvo"),
                                     QStringLiteral("KelvoAlarm"),
                                     QStringLiteral("KelvoOff"),
                                     QStringLiteral("KelvoRepair"),
                                     QStringLiteral("KelvoSensor"),
                                     QStringLiteral("Dax"),
                                     QStringLiteral("DaxAlarm"),
                                     QStringLiteral("DaxOff"),
                                     QStringLiteral("DaxRepair"),
                                     QStringLiteral("DaxSensor"),
                                     QString(),
                                     QStringLiteral("verify")};
    return keys;
}

// The table is built once, on the first call, and holds text numbers instead of words, so
// homeListHeaders looks the words up afresh each time. The entries are plain function pointers, so
// the lambdas can capture nothing and get what they need through HomeCellSource.
const std::vector<HomeListColumn>& homeListColumns()
{
    static const std::vector<HomeListColumn> columns = {
        {QStringLiteral("C1"),
         textNo(213),
         {},
         2500,
         [](const HomeCellSource&, const zam::cSite& s, const SiteControllers&) { return HomeCell{siteEntryText(s)}; },
         [](const HomeCellSource&, const zam::cController& c) { return HomeCell{controllerEntryText(c)}; }},
        {QStringLiteral("C2"),
         textNo(148),
         {},
         1200,
         siteType,
         [](const HomeCellSource&, const zam::cController& c) {
             return HomeCell{GetControllerTypeName(c.ControllerType())};
         }},
        {QStringLiteral("C3"), textNo(554), {}, 1200, siteSensors, controllerSensors},
        {QStringLiteral("C4"), textNo(322), {}, 1200, siteAlarms, controllerAlarms},
        {QStringLiteral("C5"), textNo(1301), {}, 1200, siteStatusCell, controllerStatus},
        {QStringLiteral("C6"),
         textNo(248),
         {},
         1800,
         [](const HomeCellSource& src, const zam::cSite& s, const SiteControllers&) {
             return verificationCell(src, true, s.sitEID());
         },
         [](const HomeCellSource& src, const zam::cController& c) {
             return verificationCell(src, false, c.ControllerID());
         }},
    };
    return columns;
}

QStringList homeListHeaders(const TextProvider& texts)
{
    QStringList headers;
    for (const auto& column : homeListColumns())
        headers << (column.headerText ? texts.text(column.headerText) : column.fixedHeader);
    return headers;
}

QString siteEntryText(const zam::cSite& site)
{
    // The number stands first, so a sort by the name column compares the formatted numbers before
    // the names.
    return QStringLiteral("(") + FormatID2(site.LocalID()) + QStringLiteral(") ") + site.SiteName();
}

QString controllerEntryText(const zam::cController& controller)
{
    return QStringLiteral("(") + FormatID2(controller.LocalID()) + QStringLiteral(") ") + controller.ControllerName();
}

QString siteLabel(const zam::cSite& site)
{
    return site.SiteName() + QStringLiteral(" (") + FormatID2(site.LocalID()) + QStringLiteral(")");
}

QString nonWaterWindowWord(const TextProvider& texts)
{
    // The menu caption with its accelerator mark taken out ("Non &WW" reads "Non WW").
    return withoutAccelerator(texts.text(960));
}

HomeTree buildHomeTree(const zam::cSystem& system, QString& selectedKey)
{
    HomeTree tree;
    tree.nodes.push_back({kSystemNodeKey, system.SystemName(), QStringLiteral("System")});
    const auto sites = system.Sites();
    for (const auto& site : *sites)
        tree.nodes.push_back({siteNodeKey(site->sitEID()), siteEntryText(*site), QStringLiteral("Location")});
    // Only a site key is checked against the collection. The caller's string is changed as well,
    // so a later buildHomeList with it lists the sites instead of asking for a site that is gone.
    if (GetKeyKind(selectedKey) == QLatin1String("L") && !sites->Exists(siteCollectionKey(selectedKey)))
        selectedKey = kSystemNodeKey;
    // The key is taken over only when a node carries it; a key of another kind leaves
    // tree.selectedKey empty and the caller's string as it was.
    for (const auto& node : tree.nodes)
        if (node.key == selectedKey) tree.selectedKey = selectedKey;
    return tree;
}

bool isShownController(const zam::cController& controller)
{
    return controller.ControllerType() != zam::eNoController;
}

namespace {

// One pass over the controller collection: those of the site, or of any site the system holds (an
// entry whose site is gone stands in no tree and is not counted).
HomeCounts countsOf(const zam::cSystem& system, std::optional<qint32> sitEID)
{
    QSet<qint32> held;
    // The set is needed only for the count of the whole system; for one site the comparison of IDs
    // below is enough.
    if (!sitEID)
        for (const auto& site : *system.Sites()) held.insert(site->sitEID());
    HomeCounts counts;
    for (const auto& c : *system.Controllers()) {
        if (sitEID ? c->LocationID() != *sitEID : !held.contains(c->LocationID())) continue;
        // Only this count leaves out model 0. Stations and sensors are added for every entry, so
        // an interface with one sensor beside two controllers without sensors gives controllers 2,
        // sensors 1.
        if (isShownController(*c)) ++counts.controllers;
        counts.stations += c->Stations()->count();
        counts.sensors += c->ReturnNumberSensors();
    }
    return counts;
}

} // namespace

HomeCounts homeCounts(const zam::cSystem& system)
{
    return countsOf(system, std::nullopt);
}

// An ID that no controller carries gives zeros, where buildSiteControllerList raises an error for
// a missing site.
HomeCounts homeCounts(const zam::cSystem& system, qint32 sitEID)
{
    return countsOf(system, sitEID);
}

std::vector<HomeRow> buildSiteRows(const HomeCellSource& source)
{
    // One pass groups the controllers by site, in collection order.
    QHash<qint32, SiteControllers> bySite;
    // Model 0 entries are grouped too, so a site interface's sensors, alarms and off state show in
    // the site's row although the site's own list leaves the interface out. The pointers are
    // borrowed from the collection and used only during this call.
    for (const auto& c : *source.system.Controllers()) bySite[c->LocationID()].push_back(c.get());
    std::vector<HomeRow> rows;
    const auto sites = source.system.Sites();
    rows.reserve(static_cast<size_t>(sites->count()));
    // Stands in for a site without controllers, which still gets its row. As a named object it
    // lets the conditional below pass a reference without copying a list.
    static const SiteControllers kNone;
    for (const auto& site : *sites) {
        const auto it = bySite.constFind(site->sitEID());
        rows.push_back(siteRow(source, *site, it == bySite.constEnd() ? kNone : *it));
    }
    return rows;
}

HomeListContent buildSiteControllerList(const HomeCellSource& source, qint32 siteID)
{
    const auto site = source.system.Sites()->byID(siteID);
    HomeListContent list;
    list.label = siteLabel(*site);
    for (const auto& c : *source.system.Controllers()) {
        if (c->LocationID() != siteID || !isShownController(*c)) continue;
        list.rows.push_back(controllerRow(source, *c));
    }
    return list;
}

HomeListContent buildHomeList(const HomeCellSource& source, const QString& selectedKey)
{
    // Any other kind of key goes on as a site key, and its ID must belong to an existing site.
    if (GetKeyKind(selectedKey) != QLatin1String("S")) return buildSiteControllerList(source, keyID(selectedKey));
    HomeListContent list;
    list.label = source.system.SystemName();
    list.rows = buildSiteRows(source);
    return list;
}

void HomeListSort::columnClick(int column)
{
    // A column outside 1 to 6 throws here, before any of the sort state has changed.
    QString& tag = m_tags.at(static_cast<size_t>(column - 1));
    // Each column's tag outlives clicks on other columns: clicks on 1, 2 and 1 leave column 1
    // descending, because its tag still reads "ASC" from the first click.
    m_ascending = tag != QLatin1String("ASC");
    tag = m_ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    m_sortKey = column - 1;
    m_sorted = true;
}

void HomeListSort::apply(std::vector<HomeRow>& rows) const
{
    if (!m_sorted) return;
    const auto key = static_cast<size_t>(m_sortKey);
    // Descending swaps the comparison instead of reversing the result, so rows with equal text
    // keep their incoming order both ways. Both comparisons must stay strict, as stable_sort
    // requires. Icons take no part, and numbers compare as text: "(10)" comes before "(2)" in
    // ascending order.
    std::stable_sort(rows.begin(), rows.end(), [&](const HomeRow& a, const HomeRow& b) {
        const int c = QString::compare(a.cells[key].text, b.cells[key].text, Qt::CaseInsensitive);
        return m_ascending ? c < 0 : c > 0;
    });
}

} // namespace zamo::home
