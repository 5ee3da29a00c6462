#pragma once

// The rows of the configuration report window: the System report (the system and every site with its
// controllers and stations), a site's section and a controller's section, each row a picture key and
// plain text cells. Built from the model alone; nothing here changes it.

#include <QString>
#include <QtGlobal>
#include <functional>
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
//
// A section may also be counted when the report is built and made only when one of its rows is read
// (appendLater): the report then knows its length at once, and holds only the sections read last.
// Such a section reads as it is made from the model then; rows it no longer has read empty, rows it
// has gained since it was counted are left out, until the report is built again.
class ReportRows {
public:
    // Appends a section's rows to the (empty) rows given.
    using SectionMaker = std::function<void(ReportRows&)>;

    qsizetype size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear();
    ConfigRow at(qsizetype i) const;
    // Every row made (a report to compare or to print whole).
    ConfigRows all() const;

    void append(ConfigRow row);
    void appendStation(const std::shared_ptr<zam::cStation>& station, std::shared_ptr<const StationTexts> texts);
    // Appends a section of `count` rows that `make` makes when one of them is first read.
    void appendLater(qsizetype count, SectionMaker make);
    // How many of the sections appended later are made and kept now.
    qsizetype sectionsMade() const { return qsizetype(m_kept.size()); }
    // The most sections appended later that are kept made at once: a screen of rows spans two.
    static constexpr qsizetype kSectionsKept = 4;

private:
    struct Line {
        qint32 made = -1; // the row in m_made, or -1 for a station's
        std::weak_ptr<const zam::cStation> station;
    };
    // A run of rows: lines made at once (from `line` in m_lines) or a section made later (its maker).
    struct Piece {
        qsizetype first = 0;
        qsizetype count = 0;
        qsizetype line = 0;
        qsizetype later = -1;
    };
    ConfigRow lineAt(qsizetype line) const;
    const ReportRows& section(qsizetype later) const;

    ConfigRows m_made;
    std::vector<Line> m_lines;
    std::shared_ptr<const StationTexts> m_stationTexts;
    std::vector<Piece> m_pieces;
    std::vector<SectionMaker> m_makers;
    qsizetype m_size = 0;
    // The sections made, the one read last at the end.
    mutable std::vector<std::pair<qsizetype, std::shared_ptr<const ReportRows>>> m_kept;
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
// The same, as the window shows it: every site's section counted in one pass over the controllers and
// made when one of its rows is read. The system and the texts must outlive the rows.
void appendSystemReportLater(ReportRows& rows, const zam::cSystem& system, const TextProvider& texts);

// The same, every row made at once.
void appendSiteSection(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts, qint32 sitEID);
void appendControllerSection(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts,
                             qint32 controllerID);
void appendSystemReport(ConfigRows& rows, const zam::cSystem& system, const TextProvider& texts);

} // namespace configreport
} // namespace zamo
