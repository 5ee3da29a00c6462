#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <vector>

namespace zam {
class cSystem;
class cSite;
class cController;
class CVerifyMgr;
} // namespace zam

namespace zamo {

class TextProvider;

namespace home {

// Positions of the cell icons in the list's small image list (ilsHomeListSmallIcons).
enum CellIcon { kNoIcon = -1, kIconNoneAlarm = 5, kIconNoneOff = 7, kIconNoneSensor = 8, kIconVerify = 25 };
// The keys of the small image list by position (26 pictures, "" where a picture has no key).
const QStringList& smallIconKeys();

// A node of the Home tree: the system (the root) or a site.
struct HomeNode {
    QString key;
    QString text;
    QString icon; // "System" or "Location"
};

struct HomeTree {
    std::vector<HomeNode> nodes; // the system node first, then one node per site in collection order
    QString selectedKey;         // the node to select; "" when none of the nodes has the key
};

// A cell of a list row: its text and its icon (a position in the small image list).
struct HomeCell {
    QString text;
    int icon = kNoIcon;
    bool operator==(const HomeCell&) const = default;
};

// A row of the Home list: a site of the system or a controller of a site.
struct HomeRow {
    QString key;
    QString icon;                  // row icon key: "Location", or the model name ("Vosk", "Kelvo", "Dax", ...)
    std::array<HomeCell, 6> cells; // by column: name, type, sensors, alarms, status, verification
    const QString& text() const { return cells[0].text; }
};

struct HomeListContent {
    QString label; // the name above the list
    std::vector<HomeRow> rows;
};

// What a row's cells are made from.
struct HomeCellSource {
    const zam::cSystem& system;
    const zam::CVerifyMgr* verifyMgr; // may be null: no verification has run
    const TextProvider& texts;
};

// Whether the Home screen shows a controller as one: every site holds an entry of model 0 for its site
// interface, which the trees and lists leave out. Every count of controllers, on the screen and on
// paper, counts what they show.
bool isShownController(const zam::cController& controller);

// What the Home screen and its printout count: the controllers shown, the stations and the sensors of
// every entry (a site interface's own sensors included), of the system's sites or of one site.
struct HomeCounts {
    qint32 controllers = 0;
    qint32 stations = 0;
    qint32 sensors = 0;
};
HomeCounts homeCounts(const zam::cSystem& system);
HomeCounts homeCounts(const zam::cSystem& system, qint32 sitEID);

// The controllers of one site, in the order of the system's controller collection (model 0 included).
using SiteControllers = std::vector<const zam::cController*>;

// One column of the Home list: its key, its header (a text number, or a fixed text where the
// number is 0), its width in twips, and how a site row and a controller row fill its cell.
struct HomeListColumn {
    QString key;
    int headerText;
    QString fixedHeader;
    int widthTwips;
    HomeCell (*siteCell)(const HomeCellSource&, const zam::cSite&, const SiteControllers&) = nullptr;
    HomeCell (*controllerCell)(const HomeCellSource&, const zam::cController&) = nullptr;
};

// The six columns in display order (C1 to C6).
const std::vector<HomeListColumn>& homeListColumns();
QStringList homeListHeaders(const TextProvider& texts);

// Entry texts: "(03) North" for a site or a controller; the label "North (03)" for a selected site.
QString siteEntryText(const zam::cSite& site);
QString controllerEntryText(const zam::cController& controller);
QString siteLabel(const zam::cSite& site);
// The verification word of a non-water-window violation: text 960 without its accelerator mark.
QString nonWaterWindowWord(const TextProvider& texts);

// The tree: the system node and one node per site. A selected site that no longer exists falls
// back to the system node (selectedKey is updated in place).
HomeTree buildHomeTree(const zam::cSystem& system, QString& selectedKey);

// The rows of the sites of the system.
std::vector<HomeRow> buildSiteRows(const HomeCellSource& source);
// The list of a site: its label and the rows of its controllers, model 0 left out. Raises the
// collection's error when the site does not exist. The model's current site and controller are left
// as they are.
HomeListContent buildSiteControllerList(const HomeCellSource& source, qint32 siteID);
// The list for a selected tree key: the sites for "TS1", for a site node its controllers.
HomeListContent buildHomeList(const HomeCellSource& source, const QString& selectedKey);

// The list's sorting as its column headers keep it: a click on a header sorts by that column,
// ascending, and a second click on the same header descending; each header keeps its direction.
class HomeListSort {
public:
    // column: 1 to 6, as the list numbers them.
    void columnClick(int column);
    bool sorted() const { return m_sorted; }
    // 0 the row's own text, 1 and up its cells.
    int sortKey() const { return m_sortKey; }
    bool ascending() const { return m_ascending; }
    QString tag(int column) const { return m_tags.at(static_cast<size_t>(column - 1)); }
    // Puts the rows in the current order (a stable sort by the sort key's text, letter case ignored);
    // rows stay in their order while no column was clicked.
    void apply(std::vector<HomeRow>& rows) const;

private:
    std::array<QString, 6> m_tags;
    bool m_sorted = false;
    int m_sortKey = 0;
    bool m_ascending = true;
};

} // namespace home
} // namespace zamo
