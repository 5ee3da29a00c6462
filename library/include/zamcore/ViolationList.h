#pragma once

#include "zamcore/LibraryErrors.h"
#include "zamcore/ViolationCodes.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zam {

// One row of a violation list, with the list's seven fields in their order. The start is carried as
// text (the regional date-and-time form it has in the lists), the end as a date-time.
//
// The entity type, kind and level are held as the engine's codes; their texts (entitytype,
// violationtype, violationlevel) are made where a list, its text or a published property shows them.
// A text the engine does not write (read from a list's text) is kept as read, beside no code. Beside
// its text the row carries the start as a date-time, set where a row is made (the entities' lists, a
// list's text read, ViolationList::readCodes); none where the text holds none.
struct ViolationRow {
    std::optional<verify::EntityKind> entity; // none: otherEntityType
    qint64 entityid = 0;                      // the site's sitEID or the controller's ControllerID
    QString entityname;                       // "(<LocalID>) <name>" as it was when the list was made
    QString violationstart;                   // text, regional date and time
    DateTime violationend;
    std::optional<verify::MarkKind> kind{};   // none: otherType
    std::optional<verify::MarkLevel> level{}; // none: otherLevel
    // A kind or level text the engine does not write, kept as it was read; empty beside a code.
    QString otherType{};
    QString otherLevel{};
    std::optional<DateTime> start{}; // violationstart
    // An entity type text the engine does not write, kept as it was read; empty beside a code.
    QString otherEntityType{};

    // "Site" or "Controller".
    const QString& entitytype() const { return entity ? verify::entityText(*entity) : otherEntityType; }
    // "Maximum Flow" or "Non Water Window"; "Site" or "Controller" (the system level has no text).
    const QString& violationtype() const { return kind ? verify::kindText(*kind) : otherType; }
    const QString& violationlevel() const { return level ? verify::levelText(*level) : otherLevel; }
    // The code a text stands for, or the text kept as it is.
    void setEntityType(const QString& text);
    void setViolationType(const QString& text);
    void setViolationLevel(const QString& text);

    // The start as a date-time; a row whose start text holds none raises error 13, as reading the
    // text does.
    DateTime startDateTime() const;

    // Rows are the same when their seven fields are (the start stands for its text).
    friend bool operator==(const ViolationRow& a, const ViolationRow& b)
    {
        return a.entitytype() == b.entitytype() && a.entityid == b.entityid && a.entityname == b.entityname &&
               a.violationstart == b.violationstart && a.violationend == b.violationend &&
               a.violationtype() == b.violationtype() && a.violationlevel() == b.violationlevel();
    }
};

using ViolationRows = std::vector<ViolationRow>;

// The violation list as text: a record set of seven fields saved in the XML persistence layout of
// record sets (schema section, then one z:row per violation). The text is made and read in memory,
// so any character of a name survives the round trip and nothing is written to disk. (Control
// characters other than tab and line breaks cannot be carried by XML and are left out of values.)
namespace ViolationList {

// The field names, lower case, in their order.
inline constexpr const char* fieldNames[7] = {"entitytype",   "entityid",      "entityname",    "violationstart",
                                              "violationend", "violationtype", "violationlevel"};

// The text of a list holding these rows in this order (no rows: the schema alone, never "").
QString toXml(const ViolationRows& rows);
QString emptyXml();

// The same text built from its pieces: one row's element (appended to out), and the whole list
// around rows already written that way. toXml(rows) is wrapRows of the rows' elements.
void appendRowXml(QString& out, const ViolationRow& row);
QString wrapRows(const QString& rowsXml);
// The same with the rows in pieces (length: their total size), copied once into the list.
QString wrapRows(const std::vector<QString>& pieces, qsizetype length);
// The same into text, which is emptied first (keeping its room when nobody else holds it).
void wrapRowsInto(QString& text, const std::vector<QString>& pieces, qsizetype length);
// The list's text before its rows and after them: wrapRows(rows) is header, rows, footer.
const QString& listHeaderXml();
const QString& listFooterXml();

// A value as it stands in a row's text (the escaping appendRowXml applies).
QString escapedValue(QStringView value);

// Writes rows straight into room set aside for them, for lists put together in place (and by
// several threads, one writer each): length() is what write() puts down, and the text is that of
// appendRowXml. The texts a writer is given already stand as in the list (escapedValue), so that a
// text many rows share is escaped once. A writer remembers the date of the last end it wrote.
class RowWriter {
public:
    struct Values {
        QStringView entitytype; // each text escaped
        qint64 entityid = 0;
        QStringView entityname;
        QStringView violationstart;
        DateTime violationend;
        QStringView violationtype;
        QStringView violationlevel;
    };
    qsizetype length(const Values& row);
    QChar* write(QChar* to, const Values& row);

private:
    // The end's text (yyyy-mm-ddThh:mm:ss), valid until the next call.
    QStringView endText(DateTime t);

    qint64 m_day = 0;
    bool m_haveDay = false;
    bool m_dayFits = false; // years 0 to 9999: written from m_text; others through m_farEnd
    char16_t m_text[19] = {};
    QString m_farEnd;
};

// Sets a row's start from its text (for a row whose start was given as text alone).
void readCodes(ViolationRow& row);
// A row from its seven fields as a list's text gives them: the entity type, kind and level read into
// codes, the start into a date-time.
ViolationRow rowOfTexts(const QString& entitytype, qint64 entityid, const QString& entityname,
                        const QString& violationstart, DateTime violationend, const QString& violationtype,
                        const QString& violationlevel);
// A row as the engine records one: the texts of its codes and its start in the list's form.
ViolationRow makeRow(verify::EntityKind entity, qint64 entityid, const QString& entityname, DateTime start,
                     DateTime end, verify::MarkKind kind, verify::MarkLevel level);

// The rows of a list text. The empty text gives no list (std::nullopt); a text that is not a saved
// record set raises errDatabase (zamcore/LibraryErrors.h).
std::optional<ViolationRows> fromXml(const QString& text);

// The rows a predicate keeps, in their order.
ViolationRows filter(const ViolationRows& rows, const std::function<bool(const ViolationRow&)>& keep);
// Rows whose field (by name, any case) equals the value as text; a name no field has keeps nothing.
ViolationRows filter(const ViolationRows& rows, const QString& field, const QString& value);

// The text a date-time takes in the violationstart field, and a key that changes whenever the
// regional settings would write it differently.
QString startText(DateTime t);
QString startTextFormatKey();

} // namespace ViolationList

} // namespace zam
