/*
 * Feeds XML texts to readXml() and checks the dataset, state and warnings that come back. The
 * tests share no state: each builds its own text, and the table-driven ones fetch it from the rows
 * of their _data() partner. Input that can be read is expected to give the header and rows in a
 * fixed order. Input that is malformed or passes a size limit is expected to end in
 * ItemStatus::Error with a single warning that begins "Error parsing XML: ". What is left in the
 * dataset after an error depends on the case.
 */
#include "io/textreadoptions.h"
#include "io/xmlreader.h"
#include "structuredtesting.h"

#include <QtCore/QTemporaryDir>

using namespace structured;

// Qt Test calls the private slots in the order declared. A slot whose name ends in _data is not a
// test itself: it fills the table for the slot of the same name without the suffix, which then
// runs once for each row. Renaming one of a pair without the other breaks the link.
class TestXmlReader : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void syntaxErrorEndsInError();
    void manyRepeatsStayLinear();
    void deepNestingIsRefused();
    void manyAttributesStayLinear();
    void entityExpansionIsBounded();
    void trimAndSimplify();
    void namesOfEveryPlane_data();
    void namesOfEveryPlane();
    void characterReferences_data();
    void characterReferences();
    void notWellFormed_data();
    void notWellFormed();
    void lineEndsAndAttributeValues();
    void documentTypeDeclaration();
    void externalEntitiesKeptAsWritten();
};

// The expected headers show how a column name encodes a path: a leading underscore marks an
// attribute and a dot joins a child to its parent. So _id is an attribute of the record, a.b an
// element inside a, and a._k an attribute of a.
void TestXmlReader::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("arraysAsRows");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");

    // Each child of the root is a record. The first has no b, so its cell is filled with an empty
    // string once the second record brings that column.
    QTest::newRow("attributes and elements")
        << R"(<root><r id="1"><a>x</a></r><r id="2"><a>y</a><b>z</b></r></root>)" << false
        << QStringList{"_id", "a", "b"} << Rows{{"1", "x", ""}, {"2", "y", "z"}};
    // A comment between records keeps its place as a record of its own, in a column whose name is
    // empty.
    QTest::newRow("comment as a record")
        << "<root><!--note--><r><a>x</a></r></root>" << false << QStringList{"", "a"}
        << Rows{{"note", ""}, {"", "x"}};
    // The first of the repeated elements keeps the plain name and numbering starts at .1 with the
    // second.
    QTest::newRow("repeats as numbered columns")
        << "<root><r><t>1</t><t>2</t><t>3</t></r></root>" << false
        << QStringList{"t", "t.1", "t.2"} << Rows{{"1", "2", "3"}};
    QTest::newRow("repeats as rows, last first")
        << "<root><r><t>1</t><t>2</t><t>3</t></r></root>" << true << QStringList{"t"}
        << Rows{{"3"}, {"2"}, {"1"}};
    // Every p is combined with every q, 2 x 2 = 4 rows. The first name changes fastest and both
    // run from the last value to the first.
    QTest::newRow("two repeated names as rows")
        << "<root><r><p>1</p><p>2</p><q>a</q><q>b</q></r></root>" << true
        << QStringList{"p", "q"} << Rows{{"2", "b"}, {"1", "b"}, {"2", "a"}, {"1", "a"}};
    // Underscore and dot have a meaning in column names, so an element's own leading underscore is
    // dropped and its dot becomes a hyphen. Without that, _x would look like an attribute and a.b
    // like a nested element.
    QTest::newRow("names: underscore, dot")
        << "<root><r><_x>1</_x><a.b>2</a.b></r></root>" << false << QStringList{"x", "a-b"}
        << Rows{{"1", "2"}};
    QTest::newRow("text beside child elements")
        << "<root><r><a>t<b>u</b></a></r></root>" << false << QStringList{"a", "a.b"}
        << Rows{{"t", "u"}};
    // The element a has no text, yet it takes a column ahead of its child, and the cell stays
    // empty.
    QTest::newRow("element of elements has a column")
        << "<root><r><a><b>1</b></a></r></root>" << false << QStringList{"a", "a.b"}
        << Rows{{"", "1"}};
    // The section is not joined to the text t before it, and its < is plain text.
    QTest::newRow("CDATA is a child")
        << "<root><r><a>t<![CDATA[x<y]]></a></r></root>" << false
        << QStringList{"a", "a.#cdata-section"} << Rows{{"t", "x<y"}};
    QTest::newRow("nested attributes")
        << R"(<root><r><a k="v">1</a></r></root>)" << false << QStringList{"a", "a._k"}
        << Rows{{"1", "v"}};
    // The first t is empty, so x still goes into column t and only y needs t.1. Three elements
    // give two columns.
    QTest::newRow("empty repeat reuses its column")
        << "<root><r><t></t><t>x</t><t>y</t></r></root>" << false << QStringList{"t", "t.1"}
        << Rows{{"x", "y"}};
    // No records means no columns either, but the read still counts as a success without warnings.
    QTest::newRow("empty document element") << "<root/>" << false << QStringList() << Rows();
}

void TestXmlReader::records()
{
    QFETCH(QString, text);
    QFETCH(bool, arraysAsRows);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    TextReadOptions options;
    options.fileType = FileFormat::Xml;
    // The option is named for JSON arrays but also steers repeated XML elements: Long spreads them
    // over rows, Wide over numbered columns.
    options.jsonArraysAsRows = arraysAsRows ? ReshapeDirection::Long : ReshapeDirection::Wide;
    const TextReadResult result = readXml(text, options);
    // QCOMPARE leaves the test at the first mismatch, so with the warnings compared first a failed
    // read shows the parser's message and not just a wrong state.
    QCOMPARE(result.warnings, QStringList());
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(result.dataset.header(), header);
    QCOMPARE(datasetRows(result.dataset), rows);
}

void TestXmlReader::syntaxErrorEndsInError()
{
    // The text stops inside the tag <b on its third line, after the record's a has been read in
    // full.
    const TextReadResult result = readXml("<root>\n<r><a>x</a></r>\n<r><a>y</a><b", {});
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY2(result.warnings.first().startsWith("Error parsing XML: ")
                 && result.warnings.first().contains(" at line 3 column "),
             qPrintable(result.warnings.first()));
    // What the parser delivered stays for the user to see.
    QCOMPARE(datasetRows(result.dataset), Rows({{"x"}, {"y"}}));
}

// The size is what matters here: work that grew with the square of the number of repeats would
// show as a run that drags on.
void TestXmlReader::manyRepeatsStayLinear()
{
    const int repeats = 20000;
    QString text = QStringLiteral("<root><r>");
    for (int i = 0; i < repeats; ++i)
        text += QStringLiteral("<t>%1</t>").arg(i);
    text += QStringLiteral("</r></root>");
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.dataset.columnCount(), repeats);
    // 20000 repeats give t, t.1 and so on up to t.19999, because the first one has no number.
    QCOMPARE(result.dataset.header().last(), QStringLiteral("t.%1").arg(repeats - 1));
    QCOMPARE(result.dataset.constRow(0).last(), QString::number(repeats - 1));
}

// Covers both sides of the nesting limit, with a document far beyond it and one just inside.
void TestXmlReader::deepNestingIsRefused()
{
    const int depth = 100000;
    const QString text = QStringLiteral("<root><r>") + QStringLiteral("<a>").repeated(depth)
                         + QStringLiteral("</a>").repeated(depth) + QStringLiteral("</r></root>");
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.state, ItemStatus::Error);
    // root and r are levels 1 and 2, so the 999th <a> is level 1001. It is preceded by 9 + 998 * 3
    // = 3003 characters, and its closing > is therefore column 3006.
    QCOMPARE(result.warnings,
             QStringList{"Error parsing XML: elements nested more than 1000 deep at line 1 "
                         "column 3006"});
    // In contrast to the broken text in syntaxErrorEndsInError(), nothing read so far is kept.
    QVERIFY(!result.dataset.hasColumns());

    // At the limit a document still reads.
    const QString deepest = QStringLiteral("<root><r>") + QStringLiteral("<a>").repeated(997)
                            + QStringLiteral("x") + QStringLiteral("</a>").repeated(997)
                            + QStringLiteral("</r></root>");
    // 997 nested elements inside root and r make 999 open elements around the text x.
    QCOMPARE(readXml(deepest, {}).state, ItemStatus::UpToDate);
}

// The attributes are all on one element, so checking each new name against all earlier ones would
// take billions of comparisons.
void TestXmlReader::manyAttributesStayLinear()
{
    const int count = 100000;
    QString text = QStringLiteral("<root><r ");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("a%1=\"%1\" ").arg(i);
    text += QStringLiteral("/></root>");
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(result.dataset.columnCount(), count);
    // Attributes come by name.
    QCOMPARE(result.dataset.header().first(), QStringLiteral("_a0"));
    // The order is that of text, not of numbers: _a10 follows _a1 directly, and _a2 comes only
    // after all names that begin with _a1.
    QCOMPARE(result.dataset.header().at(1), QStringLiteral("_a1"));
    QCOMPARE(result.dataset.header().at(2), QStringLiteral("_a10"));
    QCOMPARE(result.dataset.header().last(), QStringLiteral("_a99999"));
    QCOMPARE(result.dataset.constRow(0).last(), QStringLiteral("99999"));
}

void TestXmlReader::entityExpansionIsBounded()
{
    // One entity of 50,000 characters used 50,000 times would make 2.5 billion.
    const QString text = QStringLiteral("<!DOCTYPE root [<!ENTITY e \"%1\">]>\n<root><r>%2</r></root>")
                             .arg(QString(50000, QLatin1Char('x')), QStringLiteral("&e;").repeated(50000));
    // The text itself is only about 200,000 characters long, so the limit has to apply to what the
    // entities expand to, not to the size of the input.
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY2(result.warnings.first().startsWith(QStringLiteral("Error parsing XML: entities expand to more than ")),
             qPrintable(result.warnings.first()));
    QVERIFY(!result.dataset.hasColumns());

    // A few short ones read as declared.
    const TextReadResult small =
        readXml(QStringLiteral("<!DOCTYPE root [<!ENTITY e \"x\"><!ENTITY f \"&e;&e;\">]><root><r a=\"&f;\">&f;&e;</r></root>"),
                {});
    QCOMPARE(small.warnings, QStringList());
    // f expands to two e, so the attribute reads xx and the element text &f;&e; reads xxx. The
    // record's own text comes before its attribute.
    QCOMPARE(datasetRows(small.dataset), Rows({{"xxx", "xx"}}));
}

// Both options apply to attribute values as well as element text: outer spaces go, and the tab or
// line feed inside becomes one space.
void TestXmlReader::trimAndSimplify()
{
    TextReadOptions options;
    options.trimWhitespace = true;
    options.simplifyWhitespace = true;
    const TextReadResult result =
        readXml("<root><r v=\" a\tb \"><a> x\ny </a></r></root>", options);
    QCOMPARE(result.dataset.header(), QStringList({"_v", "a"}));
    QCOMPARE(datasetRows(result.dataset), Rows({{"a b", "x y"}}));
}

void TestXmlReader::namesOfEveryPlane_data()
{
    QTest::addColumn<QString>("name");
    // Letters of recent Unicode versions and characters beyond the Basic
    // Multilingual Plane are name characters in the fifth edition.
    QTest::newRow("recent letter") << QString::fromUtf8("\xea\x9f\x81x");
    QTest::newRow("older letter") << QString::fromUtf8("\xea\x9f\x87x");
    QTest::newRow("mathematical bold A") << QString::fromUtf8("\xf0\x9d\x90\x80");
    QTest::newRow("CJK extension B") << QString::fromUtf8("\xf0\xa0\x80\x80");
    QTest::newRow("emoji") << QString::fromUtf8("\xf0\x9f\x98\x80");
    // The literal is split before c because a hex escape takes in every hex digit that follows,
    // and c is one.
    QTest::newRow("colon and middle dot") << QString::fromUtf8("a:b\xc2\xb7" "c");
}

// The same name is used for an element and for its attribute, so both ways of reading a name are
// covered.
void TestXmlReader::namesOfEveryPlane()
{
    QFETCH(QString, name);
    const QString text = QStringLiteral("<root><record><%1 %1=\"v\">1</%1></record></root>").arg(name);
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.warnings, QStringList());
    QCOMPARE(result.state, ItemStatus::UpToDate);
    // The name must come through unchanged, colon included. The attribute's column is the
    // element's name, then "._", then the name again.
    QCOMPARE(result.dataset.header(), QStringList({name, name + QStringLiteral("._") + name}));
    QCOMPARE(datasetRows(result.dataset), Rows({{"1", "v"}}));
}

void TestXmlReader::characterReferences_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("value"); // empty: the reference is refused

    // Leading zeros must not count toward the size of the number, however many digits there are.
    QTest::newRow("leading zeros, beyond the BMP") << "&#x000001F600;" << QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("leading zeros, plane 2") << "&#x0000020000;" << QString::fromUtf8("\xf0\xa0\x80\x80");
    QTest::newRow("decimal with zeros") << "&#0000065;" << "A";
    QTest::newRow("last code point") << "&#x10FFFD;" << QString::fromUtf8("\xf4\x8f\xbf\xbd");
    // From here on the references name no character XML allows, or no number at all, and the null
    // QString marks them as refused.
    QTest::newRow("beyond Unicode") << "&#x110041;" << QString();
    QTest::newRow("NUL") << "&#0;" << QString();
    QTest::newRow("control") << "&#x1;" << QString();
    QTest::newRow("noncharacter") << "&#xFFFE;" << QString();
    QTest::newRow("surrogate") << "&#xD800;" << QString();
    QTest::newRow("no digits") << "&#x;" << QString();
}

void TestXmlReader::characterReferences()
{
    QFETCH(QString, reference);
    QFETCH(QString, value);
    // The reference stands in an attribute value and in element text, so an accepted one must give
    // the same character in both.
    const TextReadResult result =
        readXml(QStringLiteral("<root><r v=\"%1\"><t>%1</t></r></root>").arg(reference), {});
    if (value.isEmpty()) {
        QCOMPARE(result.state, ItemStatus::Error);
        QCOMPARE(result.warnings.size(), 1);
        // The attribute value is met first: <root> takes columns 1 to 6 and <r v=" columns 7 to
        // 12, so the reference starts at 13.
        QVERIFY2(result.warnings.first().startsWith(QStringLiteral("Error parsing XML: "))
                     && result.warnings.first().endsWith(QStringLiteral(" at line 1 column 13")),
                 qPrintable(result.warnings.first()));
        return;
    }
    QCOMPARE(result.warnings, QStringList());
    QCOMPARE(result.dataset.header(), QStringList({"_v", "t"}));
    QCOMPARE(datasetRows(result.dataset), Rows({{value, value}}));
}

// The full message is compared, position included. The column points at the start of the offending
// part: in the first row <root><r><a> fills columns 1 to 12 and the wrong end tag begins at 13.
void TestXmlReader::notWellFormed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    QTest::newRow("tags do not match") << "<root><r><a></b></r></root>"
                                       << "end tag '</b>' does not match the start tag '<a>' at line 1 column 13";
    QTest::newRow("attribute twice") << "<root><r x=\"1\" x=\"2\"/></root>"
                                     << "attribute 'x' appears twice in 'r' at line 1 column 16";
    // This is an error only because the text has no document type declaration;
    // externalEntitiesKeptAsWritten() shows the same reference being kept.
    QTest::newRow("undeclared entity") << "<root><r>&nbsp;</r></root>" << "undeclared entity '&nbsp;' at line 1 column 10";
    QTest::newRow("double hyphen in a comment") << "<root><!-- a -- b --></root>"
                                                << "'--' inside a comment at line 1 column 14";
    QTest::newRow("second root") << "<root/>\n<root/>" << "extra content after the document element at line 2 column 1";
    QTest::newRow("name starting with a digit") << "<root><1a/></root>"
                                                << "an element's name expected, found '1' at line 1 column 8";
    QTest::newRow("control character") << QStringLiteral("<root>a\x01</root>")
                                       << "character U+0001 is not allowed in XML at line 1 column 8";
    // The single space in front is enough to make the declaration an error, reported at column 2
    // where it starts.
    QTest::newRow("declaration not at the start")
        << " <?xml version=\"1.0\"?><root/>"
        << "the XML declaration is allowed only at the start of the document at line 1 column 2";
    QTest::newRow("empty text") << "" << "no document element at line 1 column 1";
}

void TestXmlReader::notWellFormed()
{
    QFETCH(QString, text);
    QFETCH(QString, warning);
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings, QStringList{QStringLiteral("Error parsing XML: ") + warning});
}

void TestXmlReader::lineEndsAndAttributeValues()
{
    // XML reads every line end as a line feed, and each white space
    // character of an attribute value as a space; a reference stays itself.
    const TextReadResult result = readXml(
        "<root>\r\n<r v=\"a\nb\tc\r\nd\" w=\"x&#10;y&#9;z\"><t>1\r\n2\r3</t>\r<c><![CDATA[p\r\nq]]></c></r></root>",
        {});
    QCOMPARE(result.warnings, QStringList());
    // The element c holds nothing but a CDATA section, so its own column is empty and the text is
    // in c.#cdata-section. The lone carriage return between the elements gives no column.
    QCOMPARE(result.dataset.header(), QStringList({"_v", "_w", "t", "c", "c.#cdata-section"}));
    // In v the pair \r\n becomes one space, not two, while the references in w keep their line
    // feed and tab. In t both \r\n and the lone \r become a line feed.
    QCOMPARE(datasetRows(result.dataset), Rows({{"a b c d", "x\ny\tz", "1\n2\n3", "", "p\nq"}}));
}

void TestXmlReader::documentTypeDeclaration()
{
    // Internal entities (markup included) and attribute defaults are read
    // from the internal subset; a tokenized attribute has its spaces collapsed.
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE root [\n"
        "  <!ELEMENT root (r*)>\n"
        "  <!ENTITY co \"Acme &amp; Sons\">\n"
        "  <!ENTITY addr \"<city>Leeds</city>\">\n"
        "  <!ENTITY % pe \"<!ENTITY fromPe 'P'>\"> %pe;\n"
        "  <!ATTLIST r kind CDATA \"person\" code NMTOKEN #IMPLIED>\n"
        "]>\n"
        "<root><r code=\"  x1  \"><name>&co;</name>&addr;<p>&fromPe;</p></r><r kind=\"firm\"/></root>");
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.warnings, QStringList());
    // The markup in addr is parsed where it is used, so city becomes a child of the record like
    // any element typed there.
    QCOMPARE(result.dataset.header(), QStringList({"_code", "_kind", "name", "city", "p"}));
    // The first record gets kind from its default and code without its outer spaces. The second
    // has its own kind, and code stays empty because #IMPLIED gives no default.
    QCOMPARE(datasetRows(result.dataset), Rows({{"x1", "person", "Acme & Sons", "Leeds", "P"}, {"", "firm", "", "", ""}}));
}

void TestXmlReader::externalEntitiesKeptAsWritten()
{
    // Nothing outside the text is ever read, not even a file that exists.
    QTemporaryDir dir;
    const QString declarations = dir.filePath(QStringLiteral("outside.dtd"));
    QFile file(declarations);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file really declares nbsp, so if it were read the reference would turn into a character
    // and the comparison below would fail.
    file.write("<!ENTITY nbsp \"&#160;\">");
    file.close();
    const QString text = QStringLiteral("<!DOCTYPE root SYSTEM \"%1\" [<!ENTITY ext SYSTEM \"%1\">]>\n"
                                        "<root><r><a>x&nbsp;y</a><b>&ext;</b></r></root>")
                             .arg(declarations);
    const TextReadResult result = readXml(text, {});
    // References to outside entities are not an error: the read succeeds and only a warning tells
    // of them.
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(datasetRows(result.dataset), Rows({{"x&nbsp;y", "&ext;"}}));
    // The count covers both &nbsp;, which is not declared in the text, and &ext;, which is
    // declared as external.
    QCOMPARE(result.warnings,
             QStringList{"2 entity reference(s) are kept as written: their entities are declared outside the file, "
                         "which is never read. The first is '&nbsp;' in line 2."});
}

// The class with Q_OBJECT is defined in this .cpp file, so the .moc file has to be included after
// it for its meta-object code to be compiled.
DARTFOLD_TEST_GUILESS_MAIN(TestXmlReader)
#include "tst_xmlreader.moc"
