#pragma once

// The rows of the configuration report window: the System report (the system and every site with its
// controllers and stations), a site's section and a controller's section, each row a picture key and
// plain text cells. Built from the model alone; nothing here changes it.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace zam {
class cStation;
class cSystem;
} // namespace zam

namespace zamo {

class TextProvider;

namespace configreport {

// The pictures of the report's image list, by key.
inline const QString kPictureSystem = QStringLiteral("sys");
inline const QString kPictureSite = QStringLiteral("sit");
inline const QString kPictureController = QStringLiteral("ctl");
inline const QString kPictureData = QStringLiteral("non");
inline const QString kPictureStation = QStringLiteral("sta");

// One row of the list: a header row (column titles, with its object kind's picture) or a data row
// (one object's values, picture "non").
struct ConfigRow {
    QString picture;
    std::vector<QString> cells; // column 1 first
    bool header() const { return picture != kPictureData; }
    bool operator==(const ConfigRow&) const = default;
};
using ConfigRows = std::vector<ConfigRow>;

struct StationTexts;

// The rows of a report as the window keeps them: the header, system, site and controller rows made
// at once (a few for each controller), a station's row made when it is read, from the station as it
// is then. A maximal network's System report holds about half a million station rows, of which the
// window paints a few dozen. A station removed from its controller since reads as it was, or as an
// empty row once nothing holds it, until the report is built again.
class ReportRows {
public:
    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool empty() const { return m_lines.empty(); }
    void clear();
    ConfigRow at(qsizetype i) const;
    // Every row made (a report to compare or to print whole).
    ConfigRows all() const;

    void append(ConfigRow row);
    void appendStation(const std::shared_ptr<zam::cStation>& station, std::shared_ptr<const StationTexts> texts);

private:
    struct Line {
        qint32 made = -1; // the row in m_made, or -1 for a station's
        std::weak_ptr<const zam::cStation> station;
    };
    ConfigRows m_made;
    std::vector<Line> m_lines;
    std::shared_ptr<const StationTexts> m_stationTexts;
};

// The report kinds, as the kind selector names them (texts 178, 180, 181).
enum class ReportKind { None, System, Site, Controller };
// The kind a selector text names in the current language; None for any other text.
ReportKind kindOfText(const TextProvider& texts, const QString& text);
// The columns of a kind: System 11, Site and Controller 5, none otherwise.
int columnCount(ReportKind kind);

// n blanks, n the length of text `padText` in the current language, then the value's text.
QString padded(const TextProvider& texts, int padText, const QString& value);
// A single-precision value as the list writes it: as many decimals as needed, no trailing zeros, in
// the user's number format without group separators.
QString singleText(float value);

// The system header row and the system row. Raises on a failure (the caller ends the report).
ConfigRow systemHeaderRow(const TextProvider& texts);
ConfigRow systemRow(const zam::cSystem& system, const TextProvider& texts);

// Appends the section of the site whose sitEID is given: site header row, site row, then every
// controller of the site (in the system's collection order) with its station rows. A failure ends
// the section where it happens, without a message; the rows made so far stay.
void appendSiteSection(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts, qint32 sitEID);
// Appends the section of one controller: header row, controller row, station header row, station
// rows. Failures as for a site section.
void appendControllerSection(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts,
                             qint32 controllerID);
// Appends the System report's own rows: the system header row and the system row. Raises on a failure.
void appendSystemRows(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts);
// Appends the whole System report: the system header row, the system row and every site's section.
// A failure in the system rows raises (no site section follows); site sections handle their own.
void appendSystemReport(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts);

// The same, every row made at once.
void appendSiteSection(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts, qint32 sitEID);
void appendControllerSection(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts,
                             qint32 controllerID);
void appendSystemReport(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts);

} // namespace configreport
} // namespace zamo
