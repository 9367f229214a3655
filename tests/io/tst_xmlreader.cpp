#include "io/textreadoptions.h"
#include "io/xmlreader.h"
#include "structuredtesting.h"

using namespace structured;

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
};

void TestXmlReader::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("arraysAsRows");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("attributes and elements")
        << R"(<root><r id="1"><a>x</a></r><r id="2"><a>y</a><b>z</b></r></root>)" << false
        << QStringList{"_id", "a", "b"} << Rows{{"1", "x", ""}, {"2", "y", "z"}};
    QTest::newRow("comment as a record")
        << "<root><!--note--><r><a>x</a></r></root>" << false << QStringList{"", "a"}
        << Rows{{"note", ""}, {"", "x"}};
    QTest::newRow("repeats as numbered columns")
        << "<root><r><t>1</t><t>2</t><t>3</t></r></root>" << false
        << QStringList{"t", "t.1", "t.2"} << Rows{{"1", "2", "3"}};
    QTest::newRow("repeats as rows, last first")
        << "<root><r><t>1</t><t>2</t><t>3</t></r></root>" << true << QStringList{"t"}
        << Rows{{"3"}, {"2"}, {"1"}};
    QTest::newRow("two repeated names as rows")
        << "<root><r><p>1</p><p>2</p><q>a</q><q>b</q></r></root>" << true
        << QStringList{"p", "q"} << Rows{{"2", "b"}, {"1", "b"}, {"2", "a"}, {"1", "a"}};
    QTest::newRow("names: underscore, dot")
        << "<root><r><_x>1</_x><a.b>2</a.b></r></root>" << false << QStringList{"x", "a-b"}
        << Rows{{"1", "2"}};
    QTest::newRow("text beside child elements")
        << "<root><r><a>t<b>u</b></a></r></root>" << false << QStringList{"a", "a.b"}
        << Rows{{"t", "u"}};
    QTest::newRow("element of elements has a column")
        << "<root><r><a><b>1</b></a></r></root>" << false << QStringList{"a", "a.b"}
        << Rows{{"", "1"}};
    QTest::newRow("CDATA is a child")
        << "<root><r><a>t<![CDATA[x<y]]></a></r></root>" << false
        << QStringList{"a", "a.#cdata-section"} << Rows{{"t", "x<y"}};
    QTest::newRow("nested attributes")
        << R"(<root><r><a k="v">1</a></r></root>)" << false << QStringList{"a", "a._k"}
        << Rows{{"1", "v"}};
    QTest::newRow("empty repeat reuses its column")
        << "<root><r><t></t><t>x</t><t>y</t></r></root>" << false << QStringList{"t", "t.1"}
        << Rows{{"x", "y"}};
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
    options.jsonArraysAsRows = arraysAsRows ? ReshapeDirection::Long : ReshapeDirection::Wide;
    const TextReadResult result = readXml(text, options);
    QCOMPARE(result.warnings, QStringList());
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(result.dataset.header(), header);
    QCOMPARE(datasetRows(result.dataset), rows);
}

void TestXmlReader::syntaxErrorEndsInError()
{
    const TextReadResult result = readXml("<root>\n<r><a>x</a></r>\n<r><a>y</a><b", {});
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY2(result.warnings.first().startsWith("Error parsing XML: ")
                 && result.warnings.first().contains(" at line 3 column "),
             qPrintable(result.warnings.first()));
    // What the parser delivered stays for the user to see.
    QCOMPARE(datasetRows(result.dataset), Rows({{"x"}, {"y"}}));
}

void TestXmlReader::manyRepeatsStayLinear()
{
    const int repeats = 20000;
    QString text = QStringLiteral("<root><r>");
    for (int i = 0; i < repeats; ++i)
        text += QStringLiteral("<t>%1</t>").arg(i);
    text += QStringLiteral("</r></root>");
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.dataset.columnCount(), repeats);
    QCOMPARE(result.dataset.header().last(), QStringLiteral("t.%1").arg(repeats - 1));
    QCOMPARE(result.dataset.constRow(0).last(), QString::number(repeats - 1));
}

void TestXmlReader::deepNestingIsRefused()
{
    const int depth = 100000;
    const QString text = QStringLiteral("<root><r>") + QStringLiteral("<a>").repeated(depth)
                         + QStringLiteral("</a>").repeated(depth) + QStringLiteral("</r></root>");
    const TextReadResult result = readXml(text, {});
    QCOMPARE(result.state, ItemStatus::Error);
    QCOMPARE(result.warnings,
             QStringList{"Error parsing XML: elements nested more than 1000 deep at line 1 "
                         "column 3006"});
    QVERIFY(!result.dataset.hasColumns());

    // At the limit a document still reads.
    const QString deepest = QStringLiteral("<root><r>") + QStringLiteral("<a>").repeated(997)
                            + QStringLiteral("x") + QStringLiteral("</a>").repeated(997)
                            + QStringLiteral("</r></root>");
    QCOMPARE(readXml(deepest, {}).state, ItemStatus::UpToDate);
}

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
    QCOMPARE(datasetRows(small.dataset), Rows({{"xxx", "xx"}}));
}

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

DARTFOLD_TEST_GUILESS_MAIN(TestXmlReader)
#include "tst_xmlreader.moc"
