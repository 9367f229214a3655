/*
 * Feeds text to the delimited parser by two routes and compares the rows that come out. One route
 * builds a Dataset from a text stream, through the free functions parse and rowsOf. The other runs
 * the parser template on bytes or on QChar units with a sink that gathers strings, and can cut the
 * input into pieces. The optimize setting is static in Dataset and so shared by the tests, which
 * is why it is reset after each of them.
 */
#include "core/dataset.h"
#include "core/delimitedparser.h"

#include <QtTest/QtTest>

using Rows = QList<QStringList>;

namespace {

Dataset parse(const QString &text, int rowsToSkip = 0, bool trim = false, bool flatten = false,
              bool skipEmptyRows = false, QChar delimiter = QLatin1Char(','))
{
    // QTextStream works on a pointer to the string, so it needs a string of its own that outlives
    // it.
    QString source = text;
    QTextStream stream(&source, QIODevice::ReadOnly);
    return Dataset(stream, delimiter, rowsToSkip, trim, flatten, skipEmptyRows);
}

// Copies the rows out for comparison. Once a header is set, the header row is not among them.
Rows rowsOf(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.constRow(r));
    return rows;
}

// Collects what a parser hands out, as text, for parsers of either unit.
struct TextSink
{
    Rows rows;
    QStringList row;
    // The parser for bytes calls this overload with UTF-8 and a size in bytes. The one for QChar
    // calls the next with a size in units. Both give QString, so rows from the two can be compared
    // directly.
    void addField(const char *utf8, qsizetype size) { row.append(QString::fromUtf8(utf8, int(size))); }
    void addField(const QChar *text, qsizetype size) { row.append(QString(text, int(size))); }
    void endRow()
    {
        rows.append(row);
        row.clear();
    }
    // The strings are built whole in addField, so there is no buffer to enlarge here.
    void fieldGrows(qsizetype) {}
};

// Hands the text over in pieces of pieceSize, the last one shorter if need be: 40 units in pieces
// of 16 go as 16, 16 and 8. pieceSize must be above 0, or the loop would not end.
template <typename Char>
Rows parsedRows(const DelimitedSyntax &syntax, const Char *text, qsizetype size, qsizetype pieceSize)
{
    TextSink sink;
    DelimitedParser<Char, TextSink> parser(syntax, sink);
    for (qsizetype at = 0; at < size; at += pieceSize)
        parser.parse(text + at, qMin(pieceSize, size - at));
    // The end of a piece does not tell the parser that the text is over, so finish has to follow
    // the last one before the rows are read.
    parser.finish();
    return sink.rows;
}

} // namespace

class TestDelimitedParser : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and data row, even a failed one, so a setting of 1 does not
    // leak into the next test.
    void cleanup() { Dataset::setOptimizeFor(0); }

    void parse_data();
    void parse();
    void bytesSplitAsUnits_data();
    void bytesSplitAsUnits();
    void options_data();
    void options();
    void rowSink();
    void resultHasNoHeaderAndNullIds();
    void crLfSplitAcrossChunks();
    void longFieldsAcrossChunks();
    void streamIsReadFromItsStart();
    void repeatedCellsShareStorage_data();
    void repeatedCellsShareStorage();
};

void TestDelimitedParser::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("columns");

    QTest::newRow("two rows") << "a,b\nc,d\n" << Rows{{"a", "b"}, {"c", "d"}} << 2;
    QTest::newRow("quoted delimiter") << "a,\"b,c\"\n" << Rows{{"a", "b,c"}} << 2;
    QTest::newRow("doubled quote") << "\"a\"\"b\"" << Rows{{"a\"b"}} << 1;
    QTest::newRow("quote inside unquoted field") << "a\"b,c" << Rows{{"a\"b", "c"}} << 2;
    // A delimiter opens another field even when nothing follows it, so two commas give three
    // fields.
    QTest::newRow("trailing delimiter at end keeps empty field") << "a,b," << Rows{{"a", "b", ""}} << 3;
    QTest::newRow("trailing delimiter before line end") << "a,b,\n" << Rows{{"a", "b", ""}} << 3;
    QTest::newRow("empty quoted field at end") << "a,\"\"" << Rows{{"a", ""}} << 2;
    QTest::newRow("line ends LF, CRLF, CR") << "a\nb\r\nc\rd" << Rows{{"a"}, {"b"}, {"c"}, {"d"}} << 1;
    QTest::newRow("CRLF inside quotes becomes LF") << "\"x\r\ny\"\n" << Rows{{"x\ny"}} << 1;
    QTest::newRow("lone CR inside quotes stays") << "\"x\ry\"" << Rows{{"x\ry"}} << 1;
    // The closing quote does not end the field: c is added to ab. The second row is then widened
    // with an empty cell to match the first.
    QTest::newRow("text after a closing quote is read unquoted") << "\"ab\"c,d\ne" << Rows{{"abc", "d"}, {"e", ""}} << 2;
    QTest::newRow("unclosed quote keeps the rest") << "a,\"b\nc,d\ne" << Rows{{"a", "b\nc,d\ne"}} << 2;
    QTest::newRow("empty text") << "" << Rows{} << 0;
    // Each line end closes a row with one empty field, while a wholly empty text has no rows at
    // all.
    QTest::newRow("only line ends") << "\n\n" << Rows{{""}, {""}} << 1;
    QTest::newRow("ragged rows widen") << "a\nb,c,d\n" << Rows{{"a", "", ""}, {"b", "c", "d"}} << 3;
    QTest::newRow("non-ASCII text") << QString::fromUtf8("é,ü\n") << Rows{{QString::fromUtf8("é"), QString::fromUtf8("ü")}} << 2;
}

void TestDelimitedParser::parse()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(int, columns);
    // Both settings must give the same cells, as they may differ only in how the cells are stored.
    for (int optimizeFor : {0, 1}) {
        Dataset::setOptimizeFor(optimizeFor);
        const Dataset dataset = ::parse(text);
        QCOMPARE(rowsOf(dataset), rows);
        QCOMPARE(dataset.columnCount(), columns);
    }
}

// Long runs of plain bytes are looked at many at a time: a special character
// at any place of a run, in any piece, splits the bytes as the units.
void TestDelimitedParser::bytesSplitAsUnits_data()
{
    QTest::addColumn<QChar>("special");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("delimiter") << QChar(',') << QChar(',') << true;
    QTest::newRow("quote") << QChar('"') << QChar(',') << true;
    QTest::newRow("quote, unquoted") << QChar('"') << QChar(',') << false;
    QTest::newRow("line feed") << QChar('\n') << QChar(',') << true;
    QTest::newRow("carriage return") << QChar('\r') << QChar(',') << true;
    QTest::newRow("other delimiter") << QChar(';') << QChar(';') << false;
    QTest::newRow("comma, other delimiter") << QChar(',') << QChar(';') << true;
}

void TestDelimitedParser::bytesSplitAsUnits()
{
    QFETCH(QChar, special);
    QFETCH(QChar, delimiter);
    QFETCH(bool, quoted);
    DelimitedSyntax syntax;
    syntax.delimiter = delimiter.unicode();
    syntax.quoted = quoted;
    // The é is one QChar but two bytes, so places after it differ between bytes and units. With
    // pieces of 7, the cut at byte 56 falls inside the é of the second row, once that row is long
    // enough to have one.
    const QString plain = QString::fromUtf8("abcdéfghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKL");
    // The special character visits the first 40 places of the 48 units, and the second row grows
    // along with it.
    for (int place = 0; place < 40; ++place) {
        QString text = plain;
        text.insert(place, special);
        text += QLatin1Char('\n') + plain.left(place) + QLatin1Char('\n');
        const QByteArray utf8 = text.toUtf8();
        // The result for QChar units, parsed in one piece, is the yardstick. The test proves that
        // both kinds of parser agree, not what the rows should be.
        const Rows expected = parsedRows(syntax, text.constData(), text.size(), text.size());
        for (const qsizetype piece : {qsizetype(utf8.size()), qsizetype(7), qsizetype(16), qsizetype(17)}) {
            // A piece never ends with a CR that a LF follows.
            if (piece != utf8.size() && utf8.contains('\r'))
                continue;
            QCOMPARE(parsedRows(syntax, utf8.constData(), utf8.size(), piece), expected);
        }
    }
}

void TestDelimitedParser::options_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<bool>("flatten");
    QTest::addColumn<bool>("skipEmpty");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<Rows>("rows");

    const QChar comma = QLatin1Char(',');
    QTest::newRow("skip one row") << "h1,h2\n1,2\n" << 1 << false << false << false << comma
                                  << Rows{{"1", "2"}};
    // The quoted line feed makes the first row span two lines. Skipping one row must therefore
    // leave only 2,y.
    QTest::newRow("skip counts rows not lines") << "\"h\n1\",x\n2,y\n" << 1 << false << false << false
                                                << comma << Rows{{"2", "y"}};
    // The first empty row uses up the skip and the second is dropped as empty. Dropping empty rows
    // first would make the skip take a,b.
    QTest::newRow("skipped rows count before empty rows drop") << "\n\na,b\n" << 1 << false << false
                                                               << true << comma << Rows{{"a", "b"}};
    QTest::newRow("line ends skipped as empty") << "\n\r\n\r" << 0 << false << false << true << comma
                                                << Rows{};
    // Trimming has to come before the check for emptiness, or the row of blanks would stay, as it
    // does in the next case.
    QTest::newRow("trim drops blank row") << "  ,  \na , b\n" << 0 << true << false << true << comma
                                          << Rows{{"a", "b"}};
    QTest::newRow("blank row kept without trim") << "  ,  \n" << 0 << false << false << true << comma
                                                 << Rows{{"  ", "  "}};
    // The tab becomes one blank, and so does the CRLF, which counts as a single line end.
    QTest::newRow("flatten") << "\"a\tb\r\nc\",d" << 0 << false << true << false << comma
                             << Rows{{"a b c", "d"}};
    QTest::newRow("trim after flatten order") << "\" x\n\"" << 0 << true << true << false << comma
                                              << Rows{{"x"}};
    QTest::newRow("tab delimiter") << "a\tb,c\n" << 0 << false << false << false << QChar(QLatin1Char('\t'))
                                   << Rows{{"a", "b,c"}};
}

void TestDelimitedParser::options()
{
    QFETCH(QString, text);
    QFETCH(int, skip);
    QFETCH(bool, trim);
    QFETCH(bool, flatten);
    QFETCH(bool, skipEmpty);
    QFETCH(QChar, delimiter);
    QFETCH(Rows, rows);
    QCOMPARE(rowsOf(::parse(text, skip, trim, flatten, skipEmpty, delimiter)), rows);
}

// The three flags are trim, flatten and skip empty rows. The second row is empty once trimmed and
// is dropped. The third has three fields, so rows before and after it are filled up with empty
// cells.
void TestDelimitedParser::rowSink()
{
    Dataset dataset;
    dataset.addParsedRow({" a ", "b"}, true, false, true);
    dataset.addParsedRow({" ", ""}, true, false, true);
    dataset.addParsedRow({"c\td", "e", "f"}, false, true, true);
    dataset.addParsedRow({"g"}, false, false, false);
    QCOMPARE(dataset.columnCount(), 3);
    QCOMPARE(rowsOf(dataset), (Rows{{"a", "b", ""}, {"c d", "e", "f"}, {"g", "", ""}}));
    QCOMPARE(dataset.columnIds().size(), 3);
}

void TestDelimitedParser::resultHasNoHeaderAndNullIds()
{
    Dataset dataset = ::parse(QStringLiteral("h1,h2\n1,2\n"));
    QVERIFY(!dataset.hasHeader());
    QCOMPARE(dataset.columnIds(), (QList<ColumnId>{ColumnId(), ColumnId()}));
    // Setting the header after parsing takes the first row out of the data and makes its cells the
    // column names.
    dataset.setHasHeader(true);
    QCOMPARE(dataset.columnNames(), (QStringList{"h1", "h2"}));
    QCOMPARE(rowsOf(dataset), (Rows{{"1", "2"}}));
}

void TestDelimitedParser::crLfSplitAcrossChunks()
{
    // The CR is character 2048, its LF the first of the next chunk.
    const QString first = QString(2047, QLatin1Char('x'));
    const Dataset dataset = ::parse(first + QLatin1String("\r\ny\r\n"));
    QCOMPARE(rowsOf(dataset), (Rows{{first}, {"y"}}));

    // Inside quotes the pair still becomes one LF.
    const QString quoted = QLatin1Char('"') + QString(2046, QLatin1Char('q'));
    // The opening quote and 2046 letters are again 2047 characters, so the CR falls on the same
    // place as above.
    const Dataset inQuotes = ::parse(quoted + QLatin1String("\r\nz\"\n"));
    QCOMPARE(rowsOf(inQuotes), Rows{{QString(2046, QLatin1Char('q')) + QLatin1String("\nz")}});
}

void TestDelimitedParser::longFieldsAcrossChunks()
{
    const QString longText = QString(5000, QLatin1Char('a'));
    const Dataset dataset = ::parse(longText + QLatin1String(",\"") + longText + QLatin1String("\"\"b\"\n"));
    QCOMPARE(rowsOf(dataset), (Rows{{longText, longText + QLatin1String("\"b")}}));
}

void TestDelimitedParser::streamIsReadFromItsStart()
{
    QString source = QStringLiteral("a,b\nc,d\n");
    QTextStream stream(&source, QIODevice::ReadOnly);
    // Moves the stream past the first line. Two rows are expected all the same, so the Dataset has
    // to go back to the start.
    stream.readLine();
    const Dataset dataset(stream, QLatin1Char(','), 0, false, false, false);
    QCOMPARE(dataset.rowCount(), 2);
}

void TestDelimitedParser::repeatedCellsShareStorage_data()
{
    QTest::addColumn<int>("optimizeFor");
    QTest::addColumn<bool>("shared");
    QTest::newRow("minimum memory") << 0 << true;
    QTest::newRow("maximum speed") << 1 << false;
}

void TestDelimitedParser::repeatedCellsShareStorage()
{
    QFETCH(int, optimizeFor);
    QFETCH(bool, shared);
    // Has to be set before parsing, since the cells are stored while the rows are read.
    Dataset::setOptimizeFor(optimizeFor);
    const Dataset dataset = ::parse(QStringLiteral("Paris,1\nParis,2\n"));
    QCOMPARE(dataset.cell(0, 0), dataset.cell(1, 0));
    // Equal addresses mean that both cells use one copy of the text. Equal text alone, checked
    // above, would not show it.
    QCOMPARE(dataset.cell(0, 0).constData() == dataset.cell(1, 0).constData(), shared);
    // Cells never keep the parser's reserved field buffer.
    QVERIFY(dataset.cell(0, 0).capacity() < 64);
    QVERIFY(dataset.cell(1, 1).capacity() < 64);
}

DARTFOLD_TEST_MAIN(TestDelimitedParser)
#include "tst_delimitedparser.moc"
