/*
 * Converts violation rows to and from the XML form of a record set, and filters them. A document
 * is a fixed header with the schema, one element for each row, and a fixed footer. Rows are
 * written either one at a time from their fields or through RowWriter, which fills a buffer
 * measured beforehand with values already escaped; both must give the same text. Reading checks
 * each row's attributes against the schema met earlier in the document and raises an error for an
 * invalid one. Known entity, type and level texts are held as codes, and other texts are kept
 * beside them as they are.
 */
#include "zamcore/ViolationList.h"
#include "zamcore/ViolationFilter.h"

#include "zamcore/LibraryErrors.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QXmlStreamReader>

#include <array>
#include <cstring>

namespace zam {

namespace {

// The four namespaces of the record-set persistence layout: the schema, its data types, the
// row set attributes and the rows themselves.
const QString kNsSchema = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kNsDataType = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kNsRowset = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kNsRow = QStringLiteral("#RowsetSchema");

enum class FieldKind { Text, BigInt, Date };

struct FieldDef {
    const char* name;
    FieldKind kind;
};

// The list's fields in their order: text fields are BSTRs of defined size 0, the ID a 64-bit
// integer, the end a date (the start is deliberately a text field).
constexpr FieldDef kFields[7] = {
    {"entitytype", FieldKind::Text},     {"entityid", FieldKind::BigInt},   {"entityname", FieldKind::Text},
    {"violationstart", FieldKind::Text}, {"violationend", FieldKind::Date}, {"violationtype", FieldKind::Text},
    {"violationlevel", FieldKind::Text},
};

// Never returns, so callers can go on below it as if the input were good.
[[noreturn]] void raiseInvalid(const QString& detail = {})
{
    QString text = QStringLiteral("Recordset cannot be created. Source XML is incomplete or invalid.");
    if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QStringLiteral(")");
    raise(errDatabase, QStringLiteral("ViolationList.fromXml"), text);
}

// Two digits of a number below 100.
inline void putTwo(char16_t* at, int v)
{
    // The number 47 gives '4' and '7'. Above 99 the first character would no longer be a digit.
    at[0] = static_cast<char16_t>(u'0' + v / 10);
    at[1] = static_cast<char16_t>(u'0' + v % 10);
}

// The yyyy-mm-ddT of a date with a four-digit year, and the hh:mm:ss after it, in a text of 19.
void putDay(char16_t* text, QDate d)
{
    // The year goes in as two pairs: 2024 is written as 20 and 24.
    putTwo(text, d.year() / 100);
    putTwo(text + 2, d.year() % 100);
    text[4] = u'-';
    putTwo(text + 5, d.month());
    text[7] = u'-';
    putTwo(text + 8, d.day());
    text[10] = u'T';
}

void putTimeOfDay(char16_t* text, int s)
{
    // Touches only places 11 to 18, so the day in front can stay while the time changes. 3661
    // seconds become 01:01:01.
    putTwo(text + 11, s / 3600);
    text[13] = u':';
    putTwo(text + 14, s % 3600 / 60);
    text[16] = u':';
    putTwo(text + 17, s % 60);
}

bool yearHasFourDigits(int year)
{
    // putDay has exactly four places for the year; other years take the slower formatted way in
    // dateToXml.
    return year >= 0 && year <= 9999;
}

// Dates are written in the layout's own form, yyyy-mm-ddThh:mm:ss, whatever the regional settings.
QString dateToXml(DateTime t)
{
    // The date and the time of day worked out once each (a maximal day's list has some 800,000 rows).
    const QDate d = t.date();
    const int s = t.secondsOfDay();
    const int year = d.year();
    if (!yearHasFourDigits(year))
        return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", year, d.month(), d.day(), s / 3600, s % 3600 / 60,
                                 s % 60);
    char16_t text[19];
    putDay(text, d);
    putTimeOfDay(text, s);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

bool dateFromXml(const QString& text, DateTime& out)
{
    const QString s = text.trimmed();
    const qsizetype tpos = s.indexOf(QLatin1Char('T'));
    // The date part is required. Without a T the time is midnight, and out is written only when
    // everything could be read.
    const QDate date = QDate::fromString(tpos < 0 ? s : s.left(tpos), Qt::ISODate);
    if (!date.isValid()) return false;
    QTime time(0, 0);
    if (tpos >= 0) {
        QString timeText = s.mid(tpos + 1);
        const qsizetype dot = timeText.indexOf(QLatin1Char('.'));
        // Fractions of a second are dropped: 06:30:15.250 is read as 06:30:15.
        if (dot >= 0) timeText.truncate(dot);
        // Five characters or fewer are taken as hours and minutes, as in 06:30; anything longer
        // must have seconds too.
        time = QTime::fromString(timeText, timeText.size() > 5 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        if (!time.isValid()) return false;
    }
    out = DateTime::fromParts(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
    return true;
}

// The schema section: the seven fields with their types. Text fields are BSTRs of defined size 0,
// the ID a 64-bit integer, the end a date; the start is deliberately a text field.
const QString& headerText()
{
    // Built on first use and then shared. The text ends inside the open data element, so rows can
    // be appended directly and the footer closes what is still open.
    static const QString text = [] {
        QString t = QStringLiteral("<xml xmlns:s=\"") + kNsSchema + QStringLiteral("\" xmlns:dt=\"") + kNsDataType +
                    QStringLiteral("\" xmlns:rs=\"") + kNsRowset + QStringLiteral("\" xmlns:z=\"") + kNsRow +
                    QStringLiteral("\">\n"
                                   "\t<s:Schema id=\"RowsetSchema\">\n"
                                   "\t\t<s:ElementType name=\"row\" content=\"eltOnly\" rs:updatable=\"true\">\n");
        for (int i = 0; i < 7; ++i) {
            // The schema counts fields from 1 while the array counts from 0.
            t += QStringLiteral("\t\t\t<s:AttributeType name=\"%1\" rs:number=\"%2\" rs:write=\"true\">\n")
                     .arg(QLatin1String(kFields[i].name))
                     .arg(i + 1);
            switch (kFields[i].kind) {
            case FieldKind::Text:
                t += QStringLiteral("\t\t\t\t<s:datatype dt:type=\"string\" rs:dbtype=\"bstr\" dt:maxLength=\"0\"/>\n");
                break;
            case FieldKind::BigInt:
                t += QStringLiteral("\t\t\t\t<s:datatype dt:type=\"i8\" dt:maxLength=\"8\" rs:precision=\"19\" "
                                    "rs:fixedlength=\"true\"/>\n");
                break;
            case FieldKind::Date:
                t += QStringLiteral("\t\t\t\t<s:datatype dt:type=\"dateTime\" rs:dbtype=\"variantdate\" "
                                    "dt:maxLength=\"16\" rs:fixedlength=\"true\"/>\n");
                break;
            }
            t += QStringLiteral("\t\t\t</s:AttributeType>\n");
        }
        t += QStringLiteral("\t\t\t<s:extends type=\"rs:rowbase\"/>\n"
                            "\t\t</s:ElementType>\n"
                            "\t</s:Schema>\n"
                            "\t<rs:data>\n");
        return t;
    }();
    return text;
}

const QString kFooter = QStringLiteral("\t</rs:data>\n</xml>\n");

// An attribute value as XML text. Tabs and line breaks become character references so that they
// come back as they were; the other control characters have no place in XML text and are left out.
void appendEscaped(QString& out, QStringView value)
{
    // Runs of characters that stand as they are go in whole.
    const QChar* const begin = value.constData();
    const QChar* const end = begin + value.size();
    const QChar* run = begin;
    for (const QChar* p = begin; p != end; ++p) {
        const char16_t u = p->unicode();
        QLatin1String reference;
        switch (u) {
        case '&': reference = QLatin1String("&amp;"); break;
        case '<': reference = QLatin1String("&lt;"); break;
        case '>': reference = QLatin1String("&gt;"); break;
        case '"': reference = QLatin1String("&quot;"); break;
        case '\t': reference = QLatin1String("&#9;"); break;
        case '\n': reference = QLatin1String("&#10;"); break;
        case '\r': reference = QLatin1String("&#13;"); break;
        default:
            // This continue belongs to the for loop: an ordinary character only lengthens the run
            // and skips the copying below.
            if (u >= 0x20 && u != 0xFFFE && u != 0xFFFF) continue;
        }
        // For A&B the run "A" goes out first, then the reference, and the new run starts at B. The
        // append after the loop writes that last run.
        out.append(run, p - run);
        out += reference; // empty for a character left out
        run = p + 1;
    }
    out.append(run, end - run);
}

QString fieldText(const ViolationRow& r, int index)
{
    // The numbers follow the order of kFields. A change to that order must be made here as well,
    // and in RowWriter, which writes the same sequence.
    switch (index) {
    case 0: return r.entitytype();
    case 1: return QString::number(r.entityid);
    case 2: return r.entityname;
    case 3: return r.violationstart;
    case 4: return dateToXml(r.violationend);
    case 5: return r.violationtype();
    case 6: return r.violationlevel();
    }
    return {};
}

// Puts one attribute value of a row into the field it names; names are matched without regard to case.
void setField(ViolationRow& r, const QString& name, const QString& value)
{
    // A name outside the seven fields falls through and is ignored.
    const QString n = name.toLower();
    if (n == QLatin1String("entitytype"))
        r.setEntityType(value);
    else if (n == QLatin1String("entityid")) {
        bool ok = false;
        // Blanks around the number are allowed; empty text or something like 12a raises an error.
        r.entityid = value.trimmed().toLongLong(&ok);
        if (!ok) raiseInvalid(QStringLiteral("entityid"));
    } else if (n == QLatin1String("entityname"))
        r.entityname = value;
    else if (n == QLatin1String("violationstart"))
        r.violationstart = value;
    else if (n == QLatin1String("violationend")) {
        DateTime t;
        // The layout's own form is tried first, so a value in that form does not depend on the
        // regional settings. Only a text that fails there is read regionally.
        if (!dateFromXml(value, t) && !Regional::tryParse(value, t)) raiseInvalid(QStringLiteral("violationend"));
        r.violationend = t;
    } else if (n == QLatin1String("violationtype"))
        r.setViolationType(value);
    else if (n == QLatin1String("violationlevel"))
        r.setViolationLevel(value);
}

} // namespace

void ViolationRow::setEntityType(const QString& text)
{
    entity = verify::entityOf(text);
    // Either the code or the text is filled. Clearing the text for a known code keeps a row that
    // is set twice from holding both; the type and level setters work the same way.
    otherEntityType = entity ? QString() : text;
}

void ViolationRow::setViolationType(const QString& text)
{
    kind = verify::kindOf(text);
    otherType = kind ? QString() : text;
}

void ViolationRow::setViolationLevel(const QString& text)
{
    level = verify::levelOf(text);
    otherLevel = level ? QString() : text;
}

DateTime ViolationRow::startDateTime() const
{
    // A stored time wins over the text. Without one the text is parsed at each call, under the
    // regional settings of that moment.
    return start ? *start : Regional::parse(violationstart);
}

namespace verify {

const QString& levelText(MarkLevel level)
{
    // Static texts keep one buffer from call to call, which lets ViolationRowsWriter::Escaped
    // recognise a repeated value without comparing characters.
    static const QString site = QStringLiteral("Site"), controller = QStringLiteral("Controller"), none;
    switch (level) {
    case MarkLevel::Site: return site;
    case MarkLevel::Controller: return controller;
    // The system level has no text of its own and gives a null string.
    case MarkLevel::System: break;
    }
    return none;
}

const QString& kindText(MarkKind kind)
{
    static const QString flow = QStringLiteral("Maximum Flow"), window = QStringLiteral("Non Water Window");
    return kind == MarkKind::Window ? window : flow;
}

const QString& entityText(EntityKind kind)
{
    static const QString site = QStringLiteral("Site"), controller = QStringLiteral("Controller");
    return kind == EntityKind::Controller ? controller : site;
}

std::optional<MarkLevel> levelOf(QStringView text)
{
    // System is not tried, because its empty text would then match every empty input. Empty,
    // unknown or differently cased text gives no level.
    for (const MarkLevel level : {MarkLevel::Site, MarkLevel::Controller})
        if (text == levelText(level)) return level;
    return std::nullopt;
}

std::optional<MarkKind> kindOf(QStringView text)
{
    for (const MarkKind kind : {MarkKind::Flow, MarkKind::Window})
        if (text == kindText(kind)) return kind;
    return std::nullopt;
}

std::optional<EntityKind> entityOf(QStringView text)
{
    for (const EntityKind kind : {EntityKind::Site, EntityKind::Controller})
        if (text == entityText(kind)) return kind;
    return std::nullopt;
}

} // namespace verify

bool ViolationFilter::keeps(const ViolationRow& row) const
{
    switch (kind) {
    // The number alone is not enough, as a site and a controller can both be number 5. A row whose
    // entity has no code matches neither kind.
    case Site: return row.entityid == id && row.entity == verify::EntityKind::Site;
    case Controller: return row.entityid == id && row.entity == verify::EntityKind::Controller;
    case All: break;
    }
    return true;
}

namespace ViolationList {

void readCodes(ViolationRow& row)
{
    DateTime t;
    // A text that cannot be read removes an earlier time, so that start never disagrees with
    // violationstart.
    if (Regional::tryParse(row.violationstart, t))
        row.start = t;
    else
        row.start.reset();
}

ViolationRow rowOfTexts(const QString& entitytype, qint64 entityid, const QString& entityname,
                        const QString& violationstart, DateTime violationend, const QString& violationtype,
                        const QString& violationlevel)
{
    ViolationRow row{std::nullopt, entityid, entityname, violationstart, violationend};
    row.setEntityType(entitytype);
    row.setViolationType(violationtype);
    row.setViolationLevel(violationlevel);
    // Comes after the start text is in place, since the time is read from it.
    readCodes(row);
    return row;
}

ViolationRow makeRow(verify::EntityKind entity, qint64 entityid, const QString& entityname, DateTime start,
                     DateTime end, verify::MarkKind kind, verify::MarkLevel level)
{
    // The codes and the time are given, so nothing is looked up or parsed, and the texts for
    // unknown values stay empty.
    return ViolationRow{entity, entityid, entityname, startText(start), end, kind, level, {}, {}, start};
}

QString startText(DateTime t)
{
    return Regional::toText(t);
}

QString startTextFormatKey()
{
    // Start texts made under one key can be reused only while the key is the same: a change of
    // locale name, date pattern or time pattern gives a different one.
    const QLocale loc = Regional::locale();
    return loc.name() + QLatin1Char('|') + Regional::shortDatePattern() + QLatin1Char('|') +
           Regional::longTimePattern();
}

void appendRowXml(QString& out, const ViolationRow& row)
{
    out += QLatin1String("\t\t<z:row");
    for (int i = 0; i < 7; ++i) {
        out += QLatin1Char(' ');
        out += QLatin1String(kFields[i].name);
        out += QLatin1String("=\"");
        // Fields are escaped here, whereas RowWriter::write copies its values as they are and
        // expects them escaped already.
        appendEscaped(out, fieldText(row, i));
        out += QLatin1Char('"');
    }
    out += QLatin1String("/>\n");
}

QString escapedValue(QStringView value)
{
    QString out;
    appendEscaped(out, value);
    return out;
}

namespace {

// The text between a row's values: before the first, between each two, after the last.
const std::array<QString, 8>& rowSeparators()
{
    // Seven values need eight pieces. The names come from kFields, so both ways of writing a row
    // use the same attributes in the same order.
    static const std::array<QString, 8> separators = [] {
        std::array<QString, 8> s;
        s[0] = QStringLiteral("\t\t<z:row ") + QLatin1String(kFields[0].name) + QStringLiteral("=\"");
        for (int i = 1; i < 7; ++i)
            s[static_cast<size_t>(i)] = QStringLiteral("\" ") + QLatin1String(kFields[i].name) + QStringLiteral("=\"");
        s[7] = QStringLiteral("\"/>\n");
        return s;
    }();
    return separators;
}

qsizetype separatorsLength()
{
    static const qsizetype length = [] {
        qsizetype n = 0;
        for (const QString& s : rowSeparators()) n += s.size();
        return n;
    }();
    return length;
}

// The decimal digits of a number, written backwards from the end of a buffer of 20.
qsizetype numberText(qint64 v, char16_t* end)
{
    const bool negative = v < 0;
    // Negated as an unsigned number, because the smallest 64-bit value has no positive
    // counterpart: -9223372036854775808 becomes 9223372036854775808. Its 19 digits and the sign
    // just fit the 20 places.
    quint64 u = negative ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    char16_t* p = end;
    // The loop runs at least once, so 0 gives one digit rather than an empty text.
    do {
        *--p = static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative) *--p = u'-';
    return end - p;
}

inline QChar* put(QChar* to, QStringView text)
{
    // An empty view may have a null pointer, which memcpy must not be given even for a size of 0.
    if (!text.isEmpty())
        std::memcpy(static_cast<void*>(to), text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    return to + text.size();
}

inline QChar* put(QChar* to, const char16_t* text, qsizetype size)
{
    std::memcpy(static_cast<void*>(to), text, static_cast<size_t>(size) * sizeof(QChar));
    return to + size;
}

} // namespace

QStringView RowWriter::endText(DateTime t)
{
    const qint64 day = t.dayNumber();
    // Ends on the same day as the row before reuse the date already in the buffer. The flag covers
    // the first call, when no day has been stored yet.
    if (!m_haveDay || day != m_day) {
        m_haveDay = true;
        m_day = day;
        const QDate d = t.date();
        m_dayFits = yearHasFourDigits(d.year());
        if (m_dayFits) putDay(m_text, d);
    }
    if (!m_dayFits) {
        // The text is kept in a member because the result is only a view of it. Either view holds
        // until the next call.
        m_farEnd = dateToXml(t);
        return m_farEnd;
    }
    putTimeOfDay(m_text, t.secondsOfDay());
    return QStringView(m_text, 19);
}

qsizetype RowWriter::length(const Values& row)
{
    char16_t digits[20];
    // Has to count exactly what write puts down, as the buffer is sized by it. An ID of -45 adds 3
    // here.
    return separatorsLength() + row.entitytype.size() + numberText(row.entityid, digits + 20) + row.entityname.size() +
           row.violationstart.size() + endText(row.violationend).size() + row.violationtype.size() +
           row.violationlevel.size();
}

QChar* RowWriter::write(QChar* to, const Values& row)
{
    // Neither checks the room nor ends the text with a null character. The buffer must have at
    // least length(row) places, and the next row starts at the returned position.
    const auto& sep = rowSeparators();
    char16_t digits[20];
    const qsizetype idLength = numberText(row.entityid, digits + 20);
    to = put(to, sep[0]);
    to = put(to, row.entitytype);
    to = put(to, sep[1]);
    // The digits stand at the end of their buffer: for 45 they begin at place 18 and are 2 long.
    to = put(to, digits + 20 - idLength, idLength);
    to = put(to, sep[2]);
    to = put(to, row.entityname);
    to = put(to, sep[3]);
    to = put(to, row.violationstart);
    to = put(to, sep[4]);
    to = put(to, endText(row.violationend));
    to = put(to, sep[5]);
    to = put(to, row.violationtype);
    to = put(to, sep[6]);
    to = put(to, row.violationlevel);
    return put(to, sep[7]);
}

const QString& listHeaderXml()
{
    return headerText();
}
const QString& listFooterXml()
{
    return kFooter;
}

QString wrapRows(const QString& rowsXml)
{
    const QString& header = headerText();
    QString text;
    // Room for the whole document is made once, so that a long list is not moved while it is put
    // together.
    text.reserve(header.size() + rowsXml.size() + kFooter.size());
    text += header;
    text += rowsXml;
    text += kFooter;
    return text;
}

QString wrapRows(const std::vector<QString>& pieces, qsizetype length)
{
    QString text;
    wrapRowsInto(text, pieces, length);
    return text;
}

void wrapRowsInto(QString& text, const std::vector<QString>& pieces, qsizetype length)
{
    const QString& header = headerText();
    // The length is the sum of the pieces' sizes and only decides the room. The old buffer is used
    // again if nobody shares it and it is large enough but not too large: for a document of 10000
    // characters, between 10000 and 24096.
    const qsizetype size = header.size() + length + kFooter.size();
    // Room far beyond the need is let go rather than kept.
    if (text.isDetached() && text.capacity() >= size && text.capacity() <= 2 * size + 4096)
        text.resize(0);
    else
        text = QString();
    text.reserve(size);
    text += header;
    for (const QString& piece : pieces) text += piece;
    text += kFooter;
}

QString toXml(const ViolationRows& rows)
{
    QString body;
    for (const ViolationRow& r : rows) appendRowXml(body, r);
    return wrapRows(body);
}

QString emptyXml()
{
    // Header and footer without rows. Reading it back gives an empty list, whereas empty text
    // gives no list at all.
    return toXml({});
}

std::optional<ViolationRows> fromXml(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;

    QXmlStreamReader r(text);
    ViolationRows rows;
    // Filled as the schema is read, so the schema must stand before the rows: an attribute not yet
    // declared counts as an error.
    QStringList schemaFields;
    bool sawRoot = false, sawSchema = false, sawData = false;
    int depthInData = 0;

    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!sawRoot) {
                if (r.name() != QLatin1String("xml")) raiseInvalid(QStringLiteral("root"));
                sawRoot = true;
                // The root is checked by its local name only; the sections inside it are matched
                // by namespace too.
                continue;
            }
            if (r.namespaceUri() == kNsSchema && r.name() == QLatin1String("Schema"))
                sawSchema = true;
            else if (r.namespaceUri() == kNsSchema && r.name() == QLatin1String("AttributeType"))
                schemaFields.append(r.attributes().value(QLatin1String("name")).toString().toLower());
            else if (r.namespaceUri() == kNsRowset && r.name() == QLatin1String("data")) {
                sawData = true;
                // Used as a switch, 1 inside the data section and 0 outside. Row elements
                // elsewhere are passed over.
                depthInData = 1;
            } else if (depthInData > 0 && r.namespaceUri() == kNsRow && r.name() == QLatin1String("row")) {
                ViolationRow row;
                for (const QXmlStreamAttribute& a : r.attributes()) {
                    // Attributes with a namespace are not fields of the list and are skipped
                    // before the schema check.
                    if (!a.namespaceUri().isEmpty()) continue;
                    const QString name = a.name().toString().toLower();
                    if (!schemaFields.contains(name)) raiseInvalid(QStringLiteral("field ") + name);
                    setField(row, name, a.value().toString());
                }
                // Done after the loop because attributes may come in any order.
                readCodes(row);
                rows.push_back(std::move(row));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (r.namespaceUri() == kNsRowset && r.name() == QLatin1String("data")) depthInData = 0;
        }
    }
    // The reader also counts as being at its end after an error, so broken XML leaves the loop
    // normally and is noticed only here. The rows read until then are not returned.
    if (r.hasError()) raiseInvalid(r.errorString());
    // All three parts are required even for a list without rows.
    if (!sawRoot || !sawSchema || !sawData) raiseInvalid();
    return rows;
}

ViolationRows filter(const ViolationRows& rows, const std::function<bool(const ViolationRow&)>& keep)
{
    ViolationRows out;
    // Kept rows are copies in their old order, and the given list is unchanged.
    for (const ViolationRow& row : rows)
        if (keep(row)) out.push_back(row);
    return out;
}

std::optional<ViolationRows> fromXml(const QString& text, const ViolationFilter& keep)
{
    auto rows = fromXml(text);
    // A missing list stays missing, and the filter that keeps everything skips the copying.
    if (rows && keep.kind != ViolationFilter::All) *rows = filter(*rows, keep);
    return rows;
}

ViolationRows filter(const ViolationRows& rows, const ViolationFilter& keep)
{
    return filter(rows, [&keep](const ViolationRow& row) { return keep.keeps(row); });
}

ViolationRows filter(const ViolationRows& rows, const QString& field, const QString& value)
{
    const QString n = field.toLower();
    int index = -1;
    for (int i = 0; i < 7; ++i)
        if (n == QLatin1String(kFields[i].name)) index = i;
    // An unknown field name gives no rows, not the whole list.
    if (index < 0) return {};
    return filter(rows, [&](const ViolationRow& row) {
        if (index == 4) {
            DateTime t;
            // The end is compared as a time, so the layout's form and the regional form of one
            // moment both match. A value readable in neither form matches no row.
            return (dateFromXml(value, t) || Regional::tryParse(value, t)) && t == row.violationend;
        }
        // Other fields must match exactly, including case. The ID is compared as decimal text, so
        // 5 matches but 05 does not.
        return fieldText(row, index) == value;
    });
}

} // namespace ViolationList

} // namespace zam
