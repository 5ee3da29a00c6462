/*
 * Checks that violation rows survive the trip into their XML record set and back, and that
 * filters, codes and the other ways of writing a list agree with that trip. Most tests build rows
 * from texts with row(), turn them into a list with toXml and read them with fromXml, which has
 * three outcomes: no value for empty text, a list that may have no rows, or a ZamError for text
 * that is not a valid list. shapeOf reads the schema without fromXml, so a mistake made alike in
 * writing and reading still shows. The tests of wrapRowsInto and RowWriter take toXml, wrapRows
 * and appendRowXml as their reference and ask for exactly the same text.
 */
#include "TestErrors.h"

#include "zamcore/ViolationFilter.h"
#include "zamcore/ViolationList.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <limits>

using namespace zam;

namespace {

// Builds a row the way a reader of texts would, with the start turned into text first. The type is
// passed twice, as entity type and as violation level, so a test that needs the two to differ has
// to call rowOfTexts itself.
ViolationRow row(const char* type, qint64 id, const QString& name, DateTime start, DateTime end, const char* kind)
{
    return ViolationList::rowOfTexts(QString::fromLatin1(type), id, name, ViolationList::startText(start), end,
                                     QString::fromLatin1(kind), QString::fromLatin1(type));
}

// The field names of the schema section, in document order, and the number of z:row elements.
struct Shape {
    QStringList fields;
    // Paired with fields by position only: each list grows as its own elements are met, so an
    // s:AttributeType without an s:datatype would shift the later pairs.
    QStringList fieldTypes;
    int rows = 0;
    QString rootName;
};

// Walks the document once with Qt's stream reader and compares qualified names, so the prefixes s,
// dt and z must be written exactly as here for anything to be counted.
Shape shapeOf(const QString& xml)
{
    Shape s;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        // The first start element of a document is its root, so the name is taken once and later
        // elements leave it alone.
        if (s.rootName.isEmpty()) s.rootName = r.qualifiedName().toString();
        if (r.qualifiedName() == QLatin1String("s:AttributeType"))
            s.fields << r.attributes().value(QLatin1String("name")).toString();
        if (r.qualifiedName() == QLatin1String("s:datatype"))
            s.fieldTypes << r.attributes().value(QLatin1String("dt:type")).toString();
        if (r.qualifiedName() == QLatin1String("z:row")) ++s.rows;
    }
    // atEnd() is also true after a parse error, so the loop ends on malformed text too and only
    // this check tells the two apart. It has to be an EXPECT, because a fatal ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return s;
}

} // namespace

TEST(ViolationList, emptyList_hasTheSevenFieldsAndNoRows)
{
    const QString xml = ViolationList::emptyXml();
    ASSERT_FALSE(xml.isEmpty());
    const Shape s = shapeOf(xml);
    EXPECT_EQ(s.rootName, QStringLiteral("xml"));
    EXPECT_EQ(s.fields, (QStringList{"entitytype", "entityid", "entityname", "violationstart", "violationend",
                                     "violationtype", "violationlevel"}));
    // The start is a text field, the ID a 64-bit integer, the end a date.
    EXPECT_EQ(s.fieldTypes, (QStringList{"string", "i8", "string", "string", "dateTime", "string", "string"}));
    EXPECT_EQ(s.rows, 0);
    // Looked for in the raw text, since shapeOf records neither namespace declarations nor the
    // schema's id.
    for (const char* ns :
         {"xmlns:s=", "xmlns:dt=", "xmlns:rs=", "xmlns:z=", "<rs:data", "s:Schema id=\"RowsetSchema\""})
        EXPECT_TRUE(xml.contains(QLatin1String(ns))) << ns;

    // A list without rows reads back as a value holding no rows, which callers can tell from the
    // missing value that empty text gives.
    const auto rows = ViolationList::fromXml(xml);
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
    EXPECT_EQ(ViolationList::toXml({}), xml);
}

TEST(ViolationList, rowsRoundTrip_keepOrderValuesAndAccents)
{
    const DateTime d = DateTime::fromParts(2007, 6, 1);
    // The rows gather awkward values: a name with accents and all five XML markup characters, the
    // largest 32-bit ID, a negative ID, an empty name, a start at 23:59 (minute 1439) and an end
    // at the next midnight.
    const ViolationRows rows = {
        row("Site", 3, QStringLiteral("(1) Café Ñandú & <Müller> \"A\" 'B'"), d.addMinutes(360), d.addMinutes(375),
            "Maximum Flow"),
        row("Controller", 2147483647, QStringLiteral("(12) Jardín über"), d.addMinutes(1439), d.addDays(1),
            "Non Water Window"),
        row("Controller", -5, QString(), d, d, "Maximum Flow"),
    };
    const QString xml = ViolationList::toXml(rows);
    EXPECT_EQ(shapeOf(xml).rows, 3);
    // Accented letters stand in the text as themselves, not as numeric references.
    EXPECT_TRUE(xml.contains(QStringLiteral("Café Ñandú")));

    const auto back = ViolationList::fromXml(xml);
    ASSERT_TRUE(back.has_value());
    // Fatal on purpose: the loop below indexes back by the size of rows.
    ASSERT_EQ(back->size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ((*back)[i], rows[i]) << i;
    // 360 minutes after midnight is 06:00. The start is stored as text, so this shows that the
    // text still yields the same moment.
    EXPECT_EQ((*back)[0].startDateTime(), d.addMinutes(360));
    EXPECT_EQ((*back)[1].startDateTime(), d.addMinutes(1439));
    EXPECT_EQ((*back)[1].violationend, d.addDays(1));
    // Written again, the text is the same.
    EXPECT_EQ(ViolationList::toXml(*back), xml);
}

TEST(ViolationList, startIsRegionalText_endIsIsoDate)
{
    const DateTime start = DateTime::fromParts(2007, 6, 1, 18, 5);
    const DateTime end = DateTime::fromParts(2007, 6, 1, 18, 30);
    const QString xml = ViolationList::toXml({row("Site", 1, "x", start, end, "Maximum Flow")});
    // The expected text comes from Regional::toText and not from a literal, so the check follows
    // whatever form that function gives.
    EXPECT_TRUE(xml.contains(QStringLiteral("violationstart=\"%1\"").arg(Regional::toText(start))))
        << xml.toStdString();
    // The end has one fixed form, with 18:30 written as 18:30:00, and does not go through the
    // regional text.
    EXPECT_TRUE(xml.contains(QStringLiteral("violationend=\"2007-06-01T18:30:00\""))) << xml.toStdString();
    // At midnight the start text is the date alone and still reads back.
    const ViolationRow midnight = row("Site", 1, "x", DateTime::fromParts(2007, 6, 2), end, "Maximum Flow");
    EXPECT_EQ(midnight.startDateTime(), DateTime::fromParts(2007, 6, 2));

    // The end's form at the edges of the day and of the calendar, and before the epoch.
    const struct {
        // DateTime::zero() is 1899-12-30, so the case of 1899-12-29 lies before it. Its time must
        // still count forward from its own midnight, giving 06:00:01 on the 29th.
        DateTime end;
        const char* text;
    } ends[] = {
        {DateTime::fromParts(100, 1, 1), "0100-01-01T00:00:00"},
        {DateTime::fromParts(9999, 12, 31, 23, 59, 59), "9999-12-31T23:59:59"},
        {DateTime::fromParts(2024, 2, 29, 12, 34, 56), "2024-02-29T12:34:56"},
        {DateTime::fromParts(1899, 12, 29, 6, 0, 1), "1899-12-29T06:00:01"},
        {DateTime::zero(), "1899-12-30T00:00:00"},
    };
    for (const auto& e : ends) {
        const QString text = ViolationList::toXml({row("Site", 1, "x", start, e.end, "Maximum Flow")});
        EXPECT_TRUE(text.contains(QStringLiteral("violationend=\"%1\"").arg(QLatin1String(e.text)))) << e.text;
        // Reading back must give the same value to the second, so a right text with a wrong
        // reading fails here.
        EXPECT_EQ(ViolationList::fromXml(text)->at(0).violationend, e.end) << e.text;
    }
}

TEST(ViolationList, readsListsWrittenWithSingleQuotesAndPendingRows)
{
    // The layout as other writers of it produce it: single quotes, tabs, rows inside rs:insert and
    // fields left out for empty values.
    const QString text = QStringLiteral(
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
        "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
        "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
        "\txmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'>\n"
        "\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n"
        "\t\t<s:AttributeType name='entitytype' rs:number='1' rs:write='true'><s:datatype dt:type='string' "
        "dt:maxLength='0'/></s:AttributeType>\n"
        "\t\t<s:AttributeType name='entityid' rs:number='2' rs:write='true'><s:datatype dt:type='i8' "
        "dt:maxLength='8'/></s:AttributeType>\n"
        "\t\t<s:AttributeType name='entityname' rs:number='3' rs:write='true'><s:datatype dt:type='string' "
        "dt:maxLength='0'/></s:AttributeType>\n"
        "\t\t<s:AttributeType name='violationstart' rs:number='4' rs:write='true'><s:datatype dt:type='string' "
        "dt:maxLength='0'/></s:AttributeType>\n"
        "\t\t<s:AttributeType name='violationend' rs:number='5' rs:write='true'><s:datatype dt:type='dateTime' "
        "dt:maxLength='16'/></s:AttributeType>\n"
        "\t\t<s:AttributeType name='violationtype' rs:number='6' rs:write='true'><s:datatype dt:type='string' "
        "dt:maxLength='0'/></s:AttributeType>\n"
        "\t\t<s:AttributeType name='violationlevel' rs:number='7' rs:write='true'><s:datatype dt:type='string' "
        "dt:maxLength='0'/></s:AttributeType>\n"
        "\t\t<s:extends type='rs:rowbase'/>\n"
        "\t</s:ElementType>\n"
        "</s:Schema>\n"
        "<rs:data>\n"
        "\t<rs:insert>\n"
        "\t\t<z:row entitytype='Controller' entityid='7' entityname='(2) North' violationstart='6/1/2007 6:00:00 AM'\n"
        "\t\t\t violationend='2007-06-01T06:20:00' violationtype='Maximum Flow' violationlevel='Controller'/>\n"
        "\t\t<z:row entitytype='Site' entityid='1' violationend='2007-06-01T07:00:00'/>\n"
        "\t</rs:insert>\n"
        "</rs:data>\n"
        "</xml>\n");
    const auto rows = ViolationList::fromXml(text);
    ASSERT_TRUE(rows.has_value());
    // Both rows count although they sit in rs:insert, one level deeper than the rows of a plain
    // list.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].entityid, 7);
    EXPECT_EQ((*rows)[0].entityname, QStringLiteral("(2) North"));
    // The start text is read month first: 6/1/2007 is 1 June, not 6 January.
    EXPECT_EQ((*rows)[0].startDateTime(), DateTime::fromParts(2007, 6, 1, 6, 0));
    EXPECT_EQ((*rows)[0].violationend, DateTime::fromParts(2007, 6, 1, 6, 20));
    // The second row leaves out its name, start, type and level. The attributes present are still
    // read, and a missing name becomes an empty text instead of an error.
    EXPECT_EQ((*rows)[1].entitytype(), QStringLiteral("Site"));
    EXPECT_TRUE((*rows)[1].entityname.isEmpty());
}

TEST(ViolationList, emptyText_givesNoList_andBadText_raises)
{
    // Empty text means there is no list, which is an ordinary answer and not an error.
    EXPECT_FALSE(ViolationList::fromXml(QString()).has_value());
    // A row of a field the schema does not declare.
    const char* const undeclaredField =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
        "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'/><rs:data><z:row entitytype='Site'/></rs:data></xml>";
    // Each text is wrong in its own way, from no XML at all to well-formed XML without the data
    // section, and all of them must end in the same error number.
    const char* bad[] = {
        "not a record set",
        "<xml><rs:data/></xml>",                                                 // undeclared prefix
        "<other xmlns:rs='urn:schemas-microsoft-com:rowset'><rs:data/></other>", // wrong root
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'><s:Schema id='RowsetSchema'/></xml>", // no data
        undeclaredField,
        "<xml", // cut short
    };
    for (const char* text : bad) {
        try {
            ViolationList::fromXml(QString::fromLatin1(text));
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining texts are still tried.
            ADD_FAILURE() << "no error for " << text;
        } catch (const ZamError& e) {
            EXPECT_EQ(e.number(), errDatabase) << text;
        }
    }
    // A truncated real list raises as well.
    const QString xml = ViolationList::toXml(
        {row("Site", 1, "x", DateTime::fromParts(2007, 6, 1), DateTime::fromParts(2007, 6, 1), "Maximum Flow")});
    // The first half of the text cannot hold the closing root tag, so the document is unfinished
    // wherever the cut happens to fall.
    EXPECT_THROW(ViolationList::fromXml(xml.left(xml.size() / 2)), ZamError);
}

TEST(ViolationList, filter_byPredicateAndByField)
{
    const DateTime d = DateTime::fromParts(2007, 6, 1);
    const ViolationRows rows = {
        row("Site", 1, "(1) A", d, d.addMinutes(5), "Maximum Flow"),
        row("Controller", 1, "(1) C", d, d.addMinutes(5), "Non Water Window"),
        row("Site", 2, "(2) B", d, d.addMinutes(9), "Maximum Flow"),
        row("Controller", 4, "(4) D", d, d.addMinutes(9), "Maximum Flow"),
    };
    // The predicate form gives back the matching rows in their original order, here rows 0 and 2.
    const auto sites = ViolationList::filter(rows, [](const ViolationRow& r) { return r.violationlevel() == "Site"; });
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].entityname, QStringLiteral("(1) A"));
    EXPECT_EQ(sites[1].entityname, QStringLiteral("(2) B"));

    // The expected numbers are indexes into rows. EntityID shows that the case of a field name
    // does not matter, and a value is compared with the field's text: the end of rows 2 and 3,
    // nine minutes after midnight, matches as 2007-06-01T00:09:00. An unknown field selects
    // nothing and raises nothing.
    struct Case {
        const char* field;
        QString value;
        std::vector<int> expected;
    } cases[] = {
        {"violationtype", "Non Water Window", {1}},
        {"EntityID", "1", {0, 1}},
        {"violationlevel", "Controller", {1, 3}},
        {"violationend", "2007-06-01T00:09:00", {2, 3}},
        {"entityname", "(4) D", {3}},
        {"nosuchfield", "1", {}},
    };
    for (const auto& c : cases) {
        const auto got = ViolationList::filter(rows, QString::fromLatin1(c.field), c.value);
        // Stops before the loop, which uses the position in got to index the expected numbers.
        ASSERT_EQ(got.size(), c.expected.size()) << c.field;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], rows[static_cast<size_t>(c.expected[i])]) << c.field;
    }
}

TEST(ViolationList, controlCharacters_tabsAndLineBreaksSurvive_othersAreLeftOut)
{
    const DateTime d = DateTime::fromParts(2007, 6, 1);
    // An XML reader turns a raw tab or line break in an attribute into a space, so these three
    // survive only if written as character references. U+0001 is not allowed in XML 1.0 even as a
    // reference, so it has to be dropped.
    ViolationRow r =
        row("Site", 1, QStringLiteral("a\tb\nc\rd") + QChar(0x01) + QStringLiteral("e"), d, d, "Maximum Flow");
    const auto back = ViolationList::fromXml(ViolationList::toXml({r}));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0].entityname, QStringLiteral("a\tb\nc\rde"));

    // Markup characters become references wherever they stand; characters left out leave no gap.
    const struct {
        // A name before escaping and the whole attribute expected after it. U+FFFE and U+FFFF are
        // dropped like the control characters, and a name made only of dropped characters still
        // gives an empty attribute, so the attribute itself is not lost.
        QString name;
        QString attribute;
    } cases[] = {
        {QStringLiteral("&<>\""), QStringLiteral("entityname=\"&amp;&lt;&gt;&quot;\"")},
        {QChar(0x02) + QStringLiteral("Front & back") + QChar(0xFFFF),
         QStringLiteral("entityname=\"Front &amp; back\"")},
        {QStringLiteral("\t") + QChar(0xFFFE) + QStringLiteral("x\n"), QStringLiteral("entityname=\"&#9;x&#10;\"")},
        {QString(QChar(0x1F)), QStringLiteral("entityname=\"\"")},
    };
    for (const auto& c : cases) {
        QString text;
        // appendRowXml gives the bare row without the list around it, which is enough here because
        // the text is searched and not parsed.
        ViolationList::appendRowXml(text, row("Site", 1, c.name, d, d, "Maximum Flow"));
        EXPECT_TRUE(text.contains(c.attribute)) << text.toStdString();
    }
}

TEST(ViolationList, textIsTheRowsWrapped)
{
    const DateTime d = DateTime::fromParts(2007, 6, 1);
    const ViolationRows rows = {row("Site", 1, "x", d, d, "Maximum Flow"),
                                row("Controller", 2, "y", d, d, "Maximum Flow")};
    QString body;
    for (const auto& r : rows) ViolationList::appendRowXml(body, r);
    // The list is a fixed opening and closing around the joined rows, so rows can be turned into
    // text separately and wrapped later with the same result. An empty body gives the empty list.
    EXPECT_EQ(ViolationList::wrapRows(body), ViolationList::toXml(rows));
    EXPECT_EQ(ViolationList::wrapRows(QString()), ViolationList::emptyXml());

    // Written into a text already holding a list: the new list replaces it, and a copy of the old
    // one held elsewhere stays as it was.
    const std::vector<QString> pieces = {body, body};
    // Three whole lists are longer than the one list written over them next, so any leftover of
    // the old content would show in the comparison.
    QString text = ViolationList::toXml(rows) + ViolationList::toXml(rows) + ViolationList::toXml(rows);
    // QString copies share their characters until one is changed, so at this point text and old
    // use the same memory and writing into it directly would change both.
    const QString old = text;
    // The last argument is the total length of the pieces: two bodies here, one in the next call
    // and 0 for none.
    ViolationList::wrapRowsInto(text, pieces, 2 * body.size());
    EXPECT_EQ(text, ViolationList::wrapRows(body + body));
    EXPECT_EQ(old, ViolationList::toXml(rows) + ViolationList::toXml(rows) + ViolationList::toXml(rows));
    ViolationList::wrapRowsInto(text, {body}, body.size()); // alone now: written in its own room
    EXPECT_EQ(text, ViolationList::toXml(rows));
    ViolationList::wrapRowsInto(text, {}, 0);
    EXPECT_EQ(text, ViolationList::emptyXml());
}

// A report keeps the rows recorded against the chosen site or controller itself: the same ID under
// the other entity type belongs to somebody else, and every row passes with no filter.
TEST(ViolationList, typedFilter_keepsTheEntityOfItsKindOnly_inOrder)
{
    const DateTime t = DateTime::fromParts(2024, 5, 6, 8, 0);
    // ID 10 belongs to both a site and a controller, and 101 begins with the same digits, so a
    // filter that looks at the ID alone or at part of it keeps too much. Site 10 returns on the
    // next day to show that several rows are kept in order.
    const ViolationRows rows{
        row("Site", 10, "(01) North", t, t.addMinutes(5), "Maximum Flow"),
        row("Controller", 10, "(02) Lawn", t, t.addMinutes(6), "Non Water Window"),
        row("Controller", 101, "(02) Lawn", t, t.addMinutes(7), "Maximum Flow"),
        row("Site", 20, "(02) South", t, t.addMinutes(8), "Maximum Flow"),
        row("Site", 10, "(01) North", t.addDays(1), t.addDays(1).addMinutes(9), "Non Water Window")};
    // The kept numbers are indexes into rows. Site 101 must give nothing, because that ID occurs
    // only as a controller, and site 99 because the ID does not occur at all.
    struct Case {
        ViolationFilter filter;
        std::vector<int> kept;
    } cases[] = {
        {ViolationFilter::all(), {0, 1, 2, 3, 4}}, {ViolationFilter::site(10), {0, 4}},
        {ViolationFilter::controller(10), {1}},    {ViolationFilter::controller(101), {2}},
        {ViolationFilter::site(101), {}},          {ViolationFilter::site(99), {}},
    };
    const QString xml = ViolationList::toXml(rows);
    for (const Case& c : cases) {
        ViolationRows expected;
        for (int i : c.kept) expected.push_back(rows[size_t(i)]);
        EXPECT_EQ(ViolationList::filter(rows, c.filter), expected) << c.filter.kind << " " << c.filter.id;
        // Filtering while reading must give the same rows as filtering rows already in memory, so
        // both are held against one expected list.
        const auto read = ViolationList::fromXml(xml, c.filter);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, expected) << c.filter.kind << " " << c.filter.id;
    }
    // No list stays no list, whatever the filter.
    EXPECT_FALSE(ViolationList::fromXml(QString(), ViolationFilter::site(10)).has_value());
    // The start read back as a date-time.
    EXPECT_EQ(rows[4].startDateTime(), t.addDays(1));
}

// Rows put down in place by a writer are the text appendRowXml writes, row after row (the writer
// remembers the last end's date): escaped texts, IDs of any sign and size, ends on other days, at
// the calendar's edges and beyond year 9999.
TEST(ViolationList, rowWriter_writesTheTextOfAppendRowXml)
{
    const DateTime d = DateTime::fromParts(2007, 6, 1, 23, 59, 59);
    // The ends are ordered to try the remembered date. The first is 23:59:59 on 1 June, and one
    // second later the date changes; the next two stay on 2 June. Then the date jumps back to year
    // 100, far forward to two values with the same whole part, 3000000, and different fractions,
    // and back again twice.
    const ViolationRows rows = {
        row("Site", 1, QStringLiteral("Hill"), d, d, "Maximum Flow"),
        row("Controller", -42, QStringLiteral("Tab\there & <\"there\">") + QChar(0x01), d, d.addSeconds(1),
            "Non Water Window"),
        row("Controller", std::numeric_limits<qint64>::max(), QString(), d, d.addSeconds(2), "Maximum Flow"),
        row("Controller", std::numeric_limits<qint64>::min(), QStringLiteral("x"), d, d.addSeconds(2), "Maximum Flow"),
        row("Site", 0, QStringLiteral("Vale"), d, DateTime::fromParts(100, 1, 1), "Maximum Flow"),
        row("Site", 7, QStringLiteral("Vale"), d, DateTime(3000000.25), "Maximum Flow"),
        row("Site", 7, QStringLiteral("Vale"), d, DateTime(3000000.75), "Maximum Flow"),
        row("Site", 7, QStringLiteral("Vale"), d, DateTime::fromParts(9999, 12, 31, 23, 59, 59), "Maximum Flow"),
        row("Site", 7, QStringLiteral("Vale"), d, DateTime::zero(), "Maximum Flow"),
    };
    QString expected;
    for (const auto& r : rows) ViolationList::appendRowXml(expected, r);

    ViolationList::RowWriter writer;
    // Filled completely before any pointer into it is taken, because push_back may move the
    // elements.
    std::vector<QString> escaped; // each row's texts, kept while the row is measured and written
    std::vector<ViolationList::RowWriter::Values> values;
    for (const auto& r : rows) {
        // Five texts for each row, in the order in which they are taken out again below. Taking
        // their addresses works because the accessors return references and not temporary strings.
        for (const QString* text :
             {&r.entitytype(), &r.entityname, &r.violationstart, &r.violationtype(), &r.violationlevel()})
            escaped.push_back(ViolationList::escapedValue(*text));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Row i starts at i * 5, so the texts of row 2 are elements 10 to 14. The ID and the end
        // need no escaping and come straight from the row.
        const QString* e = &escaped[i * 5];
        values.push_back({e[0], rows[i].entityid, e[1], e[2], rows[i].violationend, e[3], e[4]});
    }
    qsizetype length = 0;
    // The rows are measured first, so that the text can be made at its full size once and then
    // filled without growing.
    for (const auto& v : values) length += writer.length(v);
    ASSERT_EQ(length, expected.size());
    // Filled with a character that none of the rows contains, so a position the writer skips shows
    // up in the comparison with expected.
    QString text(length, QChar(u'#'));
    QChar* at = text.data();
    // write returns the position just after its row, and that is where the next row begins.
    for (const auto& v : values) at = writer.write(at, v);
    // Ending exactly at the end of the buffer shows that length and write agree. If write put down
    // more than length had counted, it would run past the text.
    EXPECT_EQ(at, text.data() + text.size());
    EXPECT_EQ(text, expected);
}

// The codes and the start a row carries beside its texts: the engine's own for the texts it writes,
// none for any other text (compared exactly), the start as the date-time its text stands for.
TEST(ViolationList, codes_readFromTheTextsOnce_noneForTextsTheEngineDoesNotWrite)
{
    // The start has seconds, so a start text that dropped them would fail the comparisons below.
    const DateTime start = DateTime::fromParts(2024, 5, 15, 6, 30, 15);
    const DateTime end = start.addMinutes(20);
    struct Case {
        const char* kindText;
        const char* levelText;
        std::optional<verify::MarkKind> kind;
        std::optional<verify::MarkLevel> level;
    };
    const Case cases[] = {
        {"Maximum Flow", "Site", verify::MarkKind::Flow, verify::MarkLevel::Site},
        {"Non Water Window", "Controller", verify::MarkKind::Window, verify::MarkLevel::Controller},
        {"maximum flow", "site", std::nullopt, std::nullopt},
        {"Flow", "System", std::nullopt, std::nullopt},
        {"", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindText);
        // levelText serves as entity type and level at once, because row() uses its first argument
        // for both.
        const ViolationRows rows{row(c.levelText, 7, QStringLiteral("(07) x"), start, end, c.kindText)};
        const auto back = ViolationList::fromXml(ViolationList::toXml(rows));
        // Fatal, because front() needs a row to be there.
        ASSERT_TRUE(back && back->size() == 1);
        const ViolationRow& r = back->front();
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.level, c.level);
        EXPECT_EQ(r.start, start);
        EXPECT_EQ(r.startDateTime(), start);
        // A row made from its texts holds their codes; readCodes reads its start back from its text.
        ViolationRow read = rows.front();
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.level, c.level);
        // With the start cleared, only the violationstart text is left to restore it from, so the
        // value seen after readCodes must come from that text.
        read.start.reset();
        ViolationList::readCodes(read);
        EXPECT_EQ(read.start, start);
    }
}

// A row holds the engine's codes; a text the engine does not write is kept as read, beside no code,
// and goes back into the list's text as it came.
TEST(ViolationList, rowOfTexts_holdsCodesForTheEnginesTexts_andKeepsOthersAsRead)
{
    const DateTime start = DateTime::fromParts(2024, 5, 15, 6, 0);
    // The type and level vary while the entity type stays Site. The last case has an empty level,
    // which is no code either and must come back as an empty text.
    struct {
        const char* kindText;
        const char* levelText;
        std::optional<verify::MarkKind> kind;
        std::optional<verify::MarkLevel> level;
    } cases[] = {
        {"Maximum Flow", "Site", verify::MarkKind::Flow, verify::MarkLevel::Site},
        {"Non Water Window", "Controller", verify::MarkKind::Window, verify::MarkLevel::Controller},
        {"Leak", "Zone", std::nullopt, std::nullopt},
        {"maximum flow", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const ViolationRow r = ViolationList::rowOfTexts(QStringLiteral("Site"), 3, QStringLiteral("(01) x"),
                                                         ViolationList::startText(start), start.addMinutes(5),
                                                         QString::fromUtf8(c.kindText), QString::fromUtf8(c.levelText));
        EXPECT_EQ(r.kind, c.kind) << c.kindText;
        EXPECT_EQ(r.level, c.level) << c.levelText;
        // otherType is filled only when the type has no code: it is empty for Maximum Flow and not
        // empty for Leak.
        EXPECT_EQ(r.otherType.isEmpty(), c.kind.has_value()) << c.kindText;
        EXPECT_EQ(r.violationtype(), QString::fromUtf8(c.kindText));
        EXPECT_EQ(r.violationlevel(), QString::fromUtf8(c.levelText));
        const auto back = ViolationList::fromXml(ViolationList::toXml({r}));
        ASSERT_TRUE(back && back->size() == 1);
        EXPECT_EQ(back->front(), r);
        EXPECT_EQ(back->front().violationtype(), QString::fromUtf8(c.kindText));
        EXPECT_EQ(back->front().kind, c.kind);
    }
}

TEST(ViolationList, codesAndTexts_oneMapBothWays)
{
    // Going from code to text and back must return the same code. MarkLevel::System is left out of
    // the loop below because its text is empty, and an empty text gives no level.
    for (const auto kind : {verify::MarkKind::Flow, verify::MarkKind::Window})
        EXPECT_EQ(verify::kindOf(verify::kindText(kind)), kind);
    for (const auto level : {verify::MarkLevel::Site, verify::MarkLevel::Controller})
        EXPECT_EQ(verify::levelOf(verify::levelText(level)), level);
    // The texts are spelled out because the loops above would still pass if both directions of the
    // map changed together, while lists already written hold these exact words.
    EXPECT_EQ(verify::kindText(verify::MarkKind::Flow), QStringLiteral("Maximum Flow"));
    EXPECT_EQ(verify::kindText(verify::MarkKind::Window), QStringLiteral("Non Water Window"));
    EXPECT_EQ(verify::levelText(verify::MarkLevel::Site), QStringLiteral("Site"));
    EXPECT_EQ(verify::levelText(verify::MarkLevel::Controller), QStringLiteral("Controller"));
    EXPECT_TRUE(verify::levelText(verify::MarkLevel::System).isEmpty());
    EXPECT_EQ(verify::levelOf(QString()), std::nullopt);
}

// The entity type: the engine's two texts stand for its codes and back; any other text (another
// case, the placeholder's "NONE", a level the engine marks but never records against, none) is no
// code and is kept as read, in the row, its list text and what the typed filter sees.
TEST(ViolationList, entityType_codesAndTextsMapBothWays_otherTextsAreKeptAsRead)
{
    const DateTime t = DateTime::fromParts(2024, 5, 15, 6, 0);
    const struct {
        const char* text;
        std::optional<verify::EntityKind> code;
    } cases[] = {
        {"Site", verify::EntityKind::Site},
        {"Controller", verify::EntityKind::Controller},
        {"site", std::nullopt},
        {"CONTROLLER", std::nullopt},
        {"NONE", std::nullopt},
        {"System", std::nullopt},
        {"Site ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        // The comparison is exact: another case or a trailing space, as in "Site ", is enough to
        // give no code.
        EXPECT_EQ(verify::entityOf(text), c.code);
        if (c.code) {
            EXPECT_EQ(verify::entityText(*c.code), text);
        }
        const ViolationRow r =
            ViolationList::rowOfTexts(text, 10, QStringLiteral("(01) x"), ViolationList::startText(t), t.addMinutes(5),
                                      QStringLiteral("Maximum Flow"), QStringLiteral("Site"));
        EXPECT_EQ(r.entity, c.code);
        EXPECT_EQ(r.entitytype(), text);
        // The text is kept aside only when it has no code and is not empty. NONE fills
        // otherEntityType, while Site and the empty text leave it empty.
        EXPECT_EQ(r.otherEntityType.isEmpty(), c.code.has_value() || text.isEmpty());
        const QString xml = ViolationList::toXml({r});
        // The text can go into the pattern unescaped because none of the cases contains a markup
        // character.
        EXPECT_TRUE(xml.contains(QStringLiteral("<z:row entitytype=\"%1\" entityid=\"10\"").arg(text)))
            << xml.toStdString();
        const auto back = ViolationList::fromXml(xml);
        ASSERT_TRUE(back && back->size() == 1);
        EXPECT_EQ(back->front().entity, c.code);
        EXPECT_EQ(back->front().entitytype(), text);
        // Only the engine's own texts are a site's or a controller's rows.
        EXPECT_EQ(ViolationFilter::site(10).keeps(r), c.code == verify::EntityKind::Site);
        // The ID is 10 in every case, so only the entity type decides. A row without a code
        // compares unequal to both kinds, and neither filter keeps it.
        EXPECT_EQ(ViolationFilter::controller(10).keeps(r), c.code == verify::EntityKind::Controller);
    }
}

TEST(ViolationList, makeRow_writesTheTextsOfItsCodes_andAStartTextThatIsNoDateRaisesOnRead)
{
    // Thirty minutes after 23:50 is 00:20 on the next day, so the start and end dates differ.
    const DateTime start = DateTime::fromParts(2024, 5, 15, 23, 50);
    const ViolationRow made =
        ViolationList::makeRow(verify::EntityKind::Controller, 101, QStringLiteral("(02) y"), start,
                               start.addMinutes(30), verify::MarkKind::Window, verify::MarkLevel::Controller);
    // A row made from codes must equal one made from the matching texts, whichever way it was
    // built.
    EXPECT_EQ(made, row("Controller", 101, QStringLiteral("(02) y"), start, start.addMinutes(30), "Non Water Window"));
    EXPECT_EQ(made.kind, verify::MarkKind::Window);
    EXPECT_EQ(made.level, verify::MarkLevel::Controller);
    EXPECT_EQ(made.start, start);

    // Changing the text alone leaves the start already read in place, so readCodes has to run
    // afterwards to bring the two in step.
    ViolationRow unread = made;
    unread.violationstart = QStringLiteral("not a date");
    ViolationList::readCodes(unread);
    // A text that is no date clears the old start without raising. The error comes only when
    // startDateTime() is asked for the value.
    EXPECT_EQ(unread.start, std::nullopt);
    EXPECT_EQ(zamtest::errorOf([&] { (void)unread.startDateTime(); }), errTypeMismatch);
}
