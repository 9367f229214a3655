// The texts items give of themselves: short counts, sizes, the run-log line,
// tool tips and summary tables.
#include <QtTest>

#include "graph/nodetexts.h"
#include "graph/notenode.h"
#include "testnodes.h"

#include "../core/testapplication.h"

// Compares the texts built by items and by free helper functions with exact strings, or with their
// fixed parts where a time or id varies. Most tests make a FakeInputNode on its own, without a
// scene, then process it or set its data directly and ask for the text. Several expectations
// contain formatted numbers, so the default locale is fixed once before the first test. The later
// tests turn to limits: where long texts are wrapped, cut or ended with an ellipsis.
class TestNodeTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void abbreviateCount_data();
    void abbreviateCount();
    void sizeTexts_data();
    void sizeTexts();
    void logLine();
    void exampleItem();
    void resultSummary();
    void toolTipClipsWarnings();
    void summaryStopsAtTotalLimit();
    void summaryKeepsCharactersWhole();
    void nodeTypeNames_data();
    void nodeTypeNames();
    void htmlRows();
    void fileCreatedComment();

private:
    TestApplication m_application;
};

void TestNodeTexts::initTestCase()
{
    // Expected texts such as 1.2k need a point as the decimal sign, whatever the language of the
    // machine running the test.
    QLocale::setDefault(QLocale::c());
}

// The value is divided by the base until it is small enough, then shown with at most one decimal:
// 1234 gives 1.2k and 1000 gives 1k without a zero decimal. For 123456 the number 123.5 would have
// five characters, so the decimal goes and 123k remains. With base 1024, 1536 / 1024 gives 1.5k.
void TestNodeTexts::abbreviateCount_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");
    QTest::newRow("below base") << qint64(999) << 1000 << QStringLiteral("999");
    QTest::newRow("whole thousand") << qint64(1000) << 1000 << QStringLiteral("1k");
    QTest::newRow("one decimal") << qint64(1234) << 1000 << QStringLiteral("1.2k");
    QTest::newRow("five characters drop the decimal") << qint64(123456) << 1000 << QStringLiteral("123k");
    QTest::newRow("millions") << qint64(2500000) << 1000 << QStringLiteral("2.5m");
    QTest::newRow("billions") << qint64(1000000000) << 1000 << QStringLiteral("1g");
    QTest::newRow("file size") << qint64(1536) << 1024 << QStringLiteral("1.5k");
    QTest::newRow("zero") << qint64(0) << 1000 << QStringLiteral("0");
}

void TestNodeTexts::abbreviateCount()
{
    QFETCH(qint64, value);
    QFETCH(int, base);
    QFETCH(QString, text);
    // The leading colons are needed because the test method of the same name hides the free
    // function inside the class.
    QCOMPARE(::abbreviateCount(value, base), text);
}

void TestNodeTexts::sizeTexts_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("shortText");
    QTest::newRow("singular") << 1 << 1 << QStringLiteral("1 col x 1 row");
    // Zero takes the plural; only exactly one is singular.
    QTest::newRow("plural") << 2 << 0 << QStringLiteral("2 cols x 0 rows");
    QTest::newRow("abbreviated") << 3 << 1500 << QStringLiteral("3 cols x 1.5k rows");
}

void TestNodeTexts::sizeTexts()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, shortText);
    FakeInputNode node;
    node.dataset().setColumnCount(columns);
    node.dataset().setRowCount(rows);
    QCOMPARE(node.shortSizeText(), shortText);
    QVERIFY(node.sizeText().startsWith(QString::number(columns)));
}

// The time taken differs from run to run, so only the text before and after it is compared. The id
// is read from the item because it is not fixed either.
void TestNodeTexts::logLine()
{
    FakeInputNode node;
    node.process(false, false);
    const QString expected = QStringLiteral("  Processed Input '/data/in.csv' Id=%1 (2 cols x 1 row) in ").arg(node.id());
    QVERIFY2(node.logLine().startsWith(expected), qPrintable(node.logLine()));
    QVERIFY(node.logLine().endsWith(QStringLiteral(" [read], Up to date")));
    // The item is not processed again, so the line must be put together from its current state on
    // each call.
    node.addWarning(QStringLiteral("careful"));
    QVERIFY(node.logLine().endsWith(QStringLiteral("[read], Up to date - has warnings")));
}

// An example item is never processed here, yet it reports a made-up size and counts as up to date,
// and its tool tip is empty.
void TestNodeTexts::exampleItem()
{
    FakeInputNode node;
    node.setExample(true);
    QCOMPARE(node.toolTipHtml(false), QString());
    QCOMPARE(node.shortSizeText(), QStringLiteral("100 cols x 100k rows"));
    QCOMPARE(node.state(), int(ItemStatus::UpToDate));
}

void TestNodeTexts::resultSummary()
{
    FakeInputNode node;
    node.fails = true;
    node.process(false, false);
    QCOMPARE(node.resultSummary(), QStringLiteral("read"));
    node.fails = false;
    node.source = Dataset();
    // Puts the item back to needing an update, so that the second process() starts from an item
    // that is due. Its source is now empty, which turns the summary into "No data".
    node.setState(int(ItemStatus::NeedsUpdating), false);
    node.process(false, false);
    QCOMPARE(node.resultSummary(), QStringLiteral("No data"));
    NoteNode note;
    QCOMPARE(note.resultSummary(), QString());
}

// A warning of 200 characters is cut to 63 and an ellipsis, 64 in all.
void TestNodeTexts::toolTipClipsWarnings()
{
    FakeInputNode node;
    node.process(false, false);
    node.addWarning(QString(200, QLatin1Char('w')));
    const QString html = node.toolTipHtml(false);
    const QString clipped = QString(63, QLatin1Char('w')) + QChar(0x2026);
    QVERIFY2(html.contains(QStringLiteral("<span style=\"color: red;\">%1</span>").arg(clipped)), qPrintable(html));
    QVERIFY(html.startsWith(QStringLiteral("<table><tr><td>Name: </td><td>in.csv</td></tr>")));
}

// The last argument limits the whole table. At 100 it ends in a row of ellipses, the fourth row
// counted here; with -1, as below, the total sets no limit.
void TestNodeTexts::summaryStopsAtTotalLimit()
{
    FakeInputNode node;
    node.setComment(QString(60, QLatin1Char('c')));
    const QString html = node.summaryTableHtml(true, false, 128, 512, 100);
    const QString ellipsisRow = QStringLiteral("<tr><td>%1</td><td>%1</td></tr>").arg(QChar(0x2026));
    QVERIFY2(html.endsWith(ellipsisRow + QStringLiteral("</table>")), qPrintable(html));
    QCOMPARE(html.count(QStringLiteral("<tr>")), 4);
    // Labels and values are broken every wrapAt characters, then cut.
    const QString wrapped = node.summaryTableHtml(true, false, 10, 512, -1);
    QVERIFY(wrapped.contains(QStringLiteral("cccccccccc\ncccccccccc")));
}

// Line breaks and cuts keep every character whole.
void TestNodeTexts::summaryKeepsCharactersWhole()
{
    // This character lies outside the basic plane and takes two UTF-16 units in a QString, so a
    // cut at a fixed index could fall between its halves.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    FakeInputNode node;
    node.setComment(QString(9, QLatin1Char('c')) + emoji + QStringLiteral("dd"));
    // Nine letters and the emoji make 11 units. A break after 10 would split the pair, so the line
    // runs one unit over and breaks behind it.
    const QString html = node.summaryTableHtml(true, false, 10, 512, -1);
    QVERIFY2(html.contains(QString(9, QLatin1Char('c')) + emoji + QStringLiteral("\ndd")), qPrintable(html));
    // A limit of 11 leaves 10 units before the ellipsis. The tenth would be half of the emoji, so
    // the whole character is dropped and nine letters remain.
    const QString clipped = node.summaryTableHtml(true, false, 128, 11, -1);
    QVERIFY2(clipped.contains(QString(9, QLatin1Char('c')) + QChar(0x2026)), qPrintable(clipped));
    // The tool tip keeps 63 units: 61 letters plus the emoji just fit. With 62 letters, in the
    // next case, the pair would reach 64 and is left out whole.
    node.setComment(QString(61, QLatin1Char('c')) + emoji + QStringLiteral("dd"));
    node.process(false, false);
    QVERIFY(node.toolTipHtml(false).contains(QString(61, QLatin1Char('c')) + emoji + QChar(0x2026)));
    node.setComment(QString(62, QLatin1Char('c')) + emoji + QStringLiteral("dd"));
    QVERIFY(node.toolTipHtml(false).contains(QString(62, QLatin1Char('c')) + QChar(0x2026)));
}

void TestNodeTexts::nodeTypeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ampersand");
    QTest::addColumn<QString>("name");
    QTest::newRow("input") << int(Node::InputType) << false << QStringLiteral("Input");
    QTest::newRow("transform") << int(Node::TransformType) << true << QStringLiteral("&Transform");
    QTest::newRow("output") << int(Node::OutputType) << false << QStringLiteral("Output");
    QTest::newRow("note") << int(Node::NoteType) << false << QStringLiteral("Note");
    // A number that is no item type has no name, so nothing but the requested ampersand comes
    // back.
    QTest::newRow("other with ampersand") << 7 << true << QStringLiteral("&");
    QTest::newRow("other") << 7 << false << QString();
}

void TestNodeTexts::nodeTypeNames()
{
    QFETCH(int, type);
    QFETCH(bool, ampersand);
    QFETCH(QString, name);
    QCOMPARE(nodeTypeName(type, ampersand), name);
    // The range check relies on the order of the enum, in which the transform type lies between
    // input and output.
    QCOMPARE(isDataNodeType(type), type >= Node::InputType && type <= Node::OutputType);
}

// The last flag escapes the value and turns line breaks into HTML ones. The flag before it wraps
// the value in red, and without escaping, markup inside the value passes through unchanged.
void TestNodeTexts::htmlRows()
{
    QCOMPARE(toHtmlText(QStringLiteral("L"), QStringLiteral("<a>\nb"), false, true).second,
             QStringLiteral("&lt;a&gt;<br>b"));
    QCOMPARE(toHtmlText(QStringLiteral("L"), QStringLiteral("<a>"), true, false).second,
             QStringLiteral("<span style=\"color: red;\"><a></span>"));
}

void TestNodeTexts::fileCreatedComment()
{
    const QString text = ::fileCreatedComment();
    // Version and time change, so only their shape is checked. The anchors at both ends rule out
    // extra text around the sentence.
    QVERIFY2(QRegularExpression(QStringLiteral("^File created by Dartfold v\\d+\\.\\d+\\.\\d+ at "
                                               "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.$"))
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
}

// The moc include has to follow the class, since the generated code needs the full declaration of
// a Q_OBJECT class defined in a source file.
DARTFOLD_TEST_APPLESS_MAIN(TestNodeTexts)
#include "tst_nodetexts.moc"
