/*
 * Turns a list of violation rows into an XML text that carries its own schema, reads such a text
 * back, and picks rows out of a list. One table of seven fields drives the writing of the schema,
 * the attribute names of each row and the lookup of a filter's field, so its order and the switch
 * that gives a field's text must agree. Reading needs the schema before the rows, since each row
 * attribute is checked against the names declared so far. Input that cannot be read raises one
 * error with a detail added where there is one, while an empty text gives no list at all.
 */
#include "zamcore/ViolationList.h"

#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zam {

namespace {

// The four namespaces of the record-set persistence layout: the schema, its data types, the
// row set attributes and the rows themselves.
const QString kNsSchema = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kNsDataType = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kNsRowset = QStringLiteral("urn:schemas-microsoft-com:rowset");
// The fragment names the Schema element's id, "RowsetSchema", as toXml writes it; the two must
// stay equal for the rows to point at their schema.
const QString kNsRow = QStringLiteral("#RowsetSchema");

// The kind decides only how writeField describes the field in the schema; the values themselves go
// through fieldText, by position.
enum class FieldKind { Text, BigInt, Date };

// The name serves as schema name, row attribute and filter key. It must be lower case, because
// setField and filter lower the caller's name before they compare.
struct FieldDef {
    const char* name;
    FieldKind kind;
};

// The list's fields in their order: text fields are BSTRs of defined size 0, the ID a 64-bit
// integer, the end a date (the start is deliberately a text field).
constexpr FieldDef kFields[7] = {
    {"entitytype", FieldKind::Text},     {"entityid", FieldKind::BigInt},      {"entityname", FieldKind::Text},
    {"violationstart", FieldKind::Text}, {"violationend", FieldKind::Date},    {"violationtype", FieldKind::Text},
    {"violationlevel", FieldKind::Text},
};

// Callers go on without a return after calling this, so it must not come back. The detail, when
// given, follows the fixed sentence in parentheses.
[[noreturn]] void raiseInvalid(const QString& detail = {})
{
    QString text = QStringLiteral("Recordset cannot be created. Source XML is incomplete or invalid.");
    if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QStringLiteral(")");
    raise(ViolationList::errInvalidRecordsetXml, QStringLiteral("ViolationList.fromXml"), text);
}

// Dates are written in the layout's own form, yyyy-mm-ddThh:mm:ss, whatever the regional settings.
QString dateToXml(DateTime t)
{
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", t.year(), t.month(), t.day(), t.hour(), t.minute(),
                             t.second());
}

// Reads what dateToXml writes, and also a date alone (midnight), a time without seconds and a time
// with a fraction, which is dropped. On false, out is left as it was, so a caller can try another
// form next.
bool dateFromXml(const QString& text, DateTime& out)
{
    const QString s = text.trimmed();
    const qsizetype tpos = s.indexOf(QLatin1Char('T'));
    const QDate date = QDate::fromString(tpos < 0 ? s : s.left(tpos), Qt::ISODate);
    if (!date.isValid()) return false;
    QTime time(0, 0);
    if (tpos >= 0) {
        QString timeText = s.mid(tpos + 1);
        const qsizetype dot = timeText.indexOf(QLatin1Char('.'));
        if (dot >= 0) timeText.truncate(dot);
        // The length picks the format once the fraction is gone: "06:30:15.250" is cut to 8
        // characters and read with seconds, "06:30" has 5 and is read without.
        time = QTime::fromString(timeText, timeText.size() > 5 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        if (!time.isValid()) return false;
    }
    out = DateTime::fromParts(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
    return true;
}

// Writes one field's declaration; number is its 1-based place in the list. The attributes written
// after the empty datatype element still belong to that element, so the switch must follow it
// directly, and the end element then closes AttributeType.
void writeField(QXmlStreamWriter& w, const FieldDef& f, int number)
{
    w.writeStartElement(kNsSchema, QStringLiteral("AttributeType"));
    w.writeAttribute(QStringLiteral("name"), QLatin1String(f.name));
    w.writeAttribute(kNsRowset, QStringLiteral("number"), QString::number(number));
    w.writeAttribute(kNsRowset, QStringLiteral("write"), QStringLiteral("true"));
    w.writeEmptyElement(kNsSchema, QStringLiteral("datatype"));
    switch (f.kind) {
    case FieldKind::Text:
        w.writeAttribute(kNsDataType, QStringLiteral("type"), QStringLiteral("string"));
        w.writeAttribute(kNsRowset, QStringLiteral("dbtype"), QStringLiteral("bstr"));
        w.writeAttribute(kNsDataType, QStringLiteral("maxLength"), QStringLiteral("0"));
        break;
    case FieldKind::BigInt:
        w.writeAttribute(kNsDataType, QStringLiteral("type"), QStringLiteral("i8"));
        w.writeAttribute(kNsDataType, QStringLiteral("maxLength"), QStringLiteral("8"));
        w.writeAttribute(kNsRowset, QStringLiteral("precision"), QStringLiteral("19"));
        w.writeAttribute(kNsRowset, QStringLiteral("fixedlength"), QStringLiteral("true"));
        break;
    case FieldKind::Date:
        w.writeAttribute(kNsDataType, QStringLiteral("type"), QStringLiteral("dateTime"));
        w.writeAttribute(kNsRowset, QStringLiteral("dbtype"), QStringLiteral("variantdate"));
        w.writeAttribute(kNsDataType, QStringLiteral("maxLength"), QStringLiteral("16"));
        w.writeAttribute(kNsRowset, QStringLiteral("fixedlength"), QStringLiteral("true"));
        break;
    }
    w.writeEndElement();
}

// The index is the field's position in kFields, so a change of order there must be made here too.
// An index outside 0 to 6 gives an empty text.
QString fieldText(const ViolationRow& r, int index)
{
    switch (index) {
    case 0: return r.entitytype;
    case 1: return QString::number(r.entityid);
    case 2: return r.entityname;
    case 3: return r.violationstart;
    case 4: return dateToXml(r.violationend);
    case 5: return r.violationtype;
    case 6: return r.violationlevel;
    }
    return {};
}

// Puts one attribute value of a row into the field it names; names are matched without regard to case.
void setField(ViolationRow& r, const QString& name, const QString& value)
{
    const QString n = name.toLower();
    if (n == QLatin1String("entitytype")) r.entitytype = value;
    else if (n == QLatin1String("entityid")) {
        bool ok = false;
        // An empty value fails the conversion as well, so an ID that is present but blank raises
        // the error instead of becoming 0.
        r.entityid = value.trimmed().toLongLong(&ok);
        if (!ok) raiseInvalid(QStringLiteral("entityid"));
    } else if (n == QLatin1String("entityname")) r.entityname = value;
    else if (n == QLatin1String("violationstart")) r.violationstart = value;
    else if (n == QLatin1String("violationend")) {
        DateTime t;
        // The layout's own form is tried first, so a text in that form reads the same under any
        // regional settings; only what it refuses goes to the regional parser.
        if (!dateFromXml(value, t) && !Regional::tryParse(value, t)) raiseInvalid(QStringLiteral("violationend"));
        r.violationend = t;
    } else if (n == QLatin1String("violationtype")) r.violationtype = value;
    else if (n == QLatin1String("violationlevel")) r.violationlevel = value;
}

} // namespace

// The start is kept as text and becomes a date only when asked for here; startText makes the text
// from a date.
DateTime ViolationRow::startDateTime() const { return Regional::parse(violationstart); }

namespace ViolationList {

QString startText(DateTime t) { return Regional::toText(t); }

QString toXml(const ViolationRows& rows)
{
    QString text;
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1); // tabs
    // The prefixes are declared before the first element so that they land on the root and hold
    // for everything inside it. The literal "rs:rowbase" below depends on the prefix "rs".
    w.writeNamespace(kNsSchema, QStringLiteral("s"));
    w.writeNamespace(kNsDataType, QStringLiteral("dt"));
    w.writeNamespace(kNsRowset, QStringLiteral("rs"));
    w.writeNamespace(kNsRow, QStringLiteral("z"));
    w.writeStartElement(QStringLiteral("xml"));

    w.writeStartElement(kNsSchema, QStringLiteral("Schema"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    w.writeStartElement(kNsSchema, QStringLiteral("ElementType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    w.writeAttribute(kNsRowset, QStringLiteral("updatable"), QStringLiteral("true"));
    for (int i = 0; i < 7; ++i) writeField(w, kFields[i], i + 1);
    w.writeEmptyElement(kNsSchema, QStringLiteral("extends"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    w.writeEndElement(); // ElementType
    w.writeEndElement(); // Schema

    w.writeStartElement(kNsRowset, QStringLiteral("data"));
    for (const ViolationRow& r : rows) {
        w.writeEmptyElement(kNsRow, QStringLiteral("row"));
        // Row attributes carry no namespace, as fromXml passes over those that have one.
        for (int i = 0; i < 7; ++i) w.writeAttribute(QLatin1String(kFields[i].name), fieldText(r, i));
    }
    w.writeEndElement(); // data
    w.writeEndElement(); // xml
    // The writer starts the document with a line break of its own; the list starts with its root.
    while (text.startsWith(QLatin1Char('\n'))) text.remove(0, 1);
    text += QLatin1Char('\n');
    return text;
}

// Still a full document, with the schema and a data element without rows, so fromXml gives an
// empty list for it and not nullopt.
QString emptyXml() { return toXml({}); }

// An empty text means no list (nullopt), which differs from a list without rows. Anything else
// must be well-formed and hold the root, a schema and a data element, or the error is raised.
std::optional<ViolationRows> fromXml(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;

    QXmlStreamReader r(text);
    ViolationRows rows;
    QStringList schemaFields;
    bool sawRoot = false, sawSchema = false, sawData = false;
    // Used as a flag: 1 between the start and the end of the data element, else 0. Row elements
    // met outside it are ignored.
    int depthInData = 0;

    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!sawRoot) {
                if (r.name() != QLatin1String("xml")) raiseInvalid(QStringLiteral("root"));
                sawRoot = true;
                continue;
            }
            if (r.namespaceUri() == kNsSchema && r.name() == QLatin1String("Schema")) sawSchema = true;
            else if (r.namespaceUri() == kNsSchema && r.name() == QLatin1String("AttributeType"))
                schemaFields.append(r.attributes().value(QLatin1String("name")).toString().toLower());
            else if (r.namespaceUri() == kNsRowset && r.name() == QLatin1String("data")) {
                sawData = true;
                depthInData = 1;
            } else if (depthInData > 0 && r.namespaceUri() == kNsRow && r.name() == QLatin1String("row")) {
                ViolationRow row;
                for (const QXmlStreamAttribute& a : r.attributes()) {
                    if (!a.namespaceUri().isEmpty()) continue;
                    const QString name = a.name().toString().toLower();
                    // A name the schema has not declared is refused, so a row placed before its
                    // schema fails at its first attribute. A declared name that setField does not
                    // know passes and is ignored there.
                    if (!schemaFields.contains(name)) raiseInvalid(QStringLiteral("field ") + name);
                    setField(row, name, a.value().toString());
                }
                rows.push_back(std::move(row));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (r.namespaceUri() == kNsRowset && r.name() == QLatin1String("data")) depthInData = 0;
        }
    }
    // A parse error also ends the loop, so it is looked for first: the parser's message is then
    // reported and not the bare sentence, and the rows read so far are dropped.
    if (r.hasError()) raiseInvalid(r.errorString());
    if (!sawRoot || !sawSchema || !sawData) raiseInvalid();
    return rows;
}

// Copies the rows that keep accepts, in their order; the given list is unchanged.
ViolationRows filter(const ViolationRows& rows, const std::function<bool(const ViolationRow&)>& keep)
{
    ViolationRows out;
    for (const ViolationRow& row : rows)
        if (keep(row)) out.push_back(row);
    return out;
}

// The field's name is matched without regard to case, its value exactly: an ID of 7 is found by
// "7" but not by "07". An unknown field gives an empty list, not the whole one.
ViolationRows filter(const ViolationRows& rows, const QString& field, const QString& value)
{
    const QString n = field.toLower();
    int index = -1;
    for (int i = 0; i < 7; ++i)
        if (n == QLatin1String(kFields[i].name)) index = i;
    if (index < 0) return {};
    return filter(rows, [&](const ViolationRow& row) {
        // The end is compared as a date and not as text, so "2024-03-05" and "2024-03-05T00:00:00"
        // find the same rows. A value that is no date matches no row and raises nothing.
        if (index == 4) {
            DateTime t;
            return (dateFromXml(value, t) || Regional::tryParse(value, t)) && t == row.violationend;
        }
        return fieldText(row, index) == value;
    });
}

} // namespace ViolationList

} // namespace zam
