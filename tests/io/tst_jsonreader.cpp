/*
 * Runs JSON texts through the reader and compares the dataset, state and warnings that come back.
 * Most tests call readJson with options from jsonOptions; one goes through a file and
 * readTextFile, and one calls parseJsonDocument directly to look at the parsed values. Slots
 * ending in _data fill a table, and Qt Test runs the slot of the same base name once for each row.
 * Expected headers and warnings are compared whole, so an extra column or message fails a row too.
 */
#include "io/jsonreader.h"
#include "io/jsonvalue.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"
#include "structuredtesting.h"

#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

using namespace structured;

namespace {

// Fields not set here keep the defaults of TextReadOptions. Long gives each array element a row of
// its own; Wide gives each a numbered column, such as tags.0 and tags.1.
TextReadOptions jsonOptions(bool arraysAsRows, bool ignoreEmptyRows)
{
    TextReadOptions options;
    options.fileType = FileFormat::Json;
    options.jsonArraysAsRows = arraysAsRows ? ReshapeDirection::Long : ReshapeDirection::Wide;
    options.ignoreEmptyRows = ignoreEmptyRows;
    return options;
}

} // namespace

// Column names and types declared in a _data slot must match the QFETCH calls of its partner,
// because they are looked up by name at run time and the compiler does not check them.
class TestJsonReader : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void errors_data();
    void errors();
    void numbersKeepTheirTextInAnyLocale();
    void trimAndSimplify();
    void progressReachesTheEnd();
    void readsFileThroughTextReader();
    void parserKeepsLiterals_data();
    void parserKeepsLiterals();
    void keysOfOneName_data();
    void keysOfOneName();
};

void TestJsonReader::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("arraysAsRows");
    QTest::addColumn<bool>("ignoreEmptyRows");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");

    const QString twoRecords = R"([{"a": 1, "b": "x"}, {"a": 2, "b": "y"}])";
    QTest::newRow("array of records")
        << twoRecords << false << true << QStringList{"a", "b"} << Rows{{"1", "x"}, {"2", "y"}};
    // With ignoreEmptyRows off, a row of empty cells stands before each record, so two records
    // give four rows.
    QTest::newRow("empty row before each record")
        << twoRecords << false << false << QStringList{"a", "b"}
        << Rows{{"", ""}, {"1", "x"}, {"", ""}, {"2", "y"}};
    // Scalars of a top-level object share one row. Each object member then gets its own row, with
    // its key in _ObjectName_, and cells without a value stay empty.
    QTest::newRow("object members become rows")
        << R"({"x": 1, "y": {"p": 2}, "z": {"q": 3}})" << false << true
        << QStringList{"x", "_ObjectName_", "p", "q"}
        << Rows{{"1", "", "", ""}, {"", "y", "2", ""}, {"", "z", "", "3"}};
    QTest::newRow("line with an object member")
        << "{\"id\": 7, \"addr\": {\"city\": \"Oslo\"}}\n" << false << true
        << QStringList{"id", "_ObjectName_", "city"} << Rows{{"7", "", ""}, {"", "addr", "Oslo"}};
    QTest::newRow("array as columns")
        << R"([{"n": "a", "tags": ["x", "y"]}])" << false << true
        << QStringList{"n", "tags.0", "tags.1"} << Rows{{"a", "x", "y"}};
    QTest::newRow("array as rows")
        << R"([{"n": "a", "tags": ["x", "y"]}])" << true << true << QStringList{"n", "tags"}
        << Rows{{"a", "x"}, {"a", "y"}};
    // The header does not follow the text, where b comes before a: scalar z is first, then the
    // object's a.x, then the array's b.0.
    QTest::newRow("member order: scalars, objects, arrays")
        << R"([{"z": 1, "b": [5], "a": {"x": 2}}])" << false << true
        << QStringList{"z", "a.x", "b.0"} << Rows{{"1", "2", "5"}};
    // An empty array adds no column and must not drop its record: n still gives one row.
    QTest::newRow("empty array as rows")
        << R"([{"n": "a", "tags": []}])" << true << true << QStringList{"n"} << Rows{{"a"}};
    QTest::newRow("array of three objects as rows")
        << R"([{"n": "a", "items": [{"v": 1}, {"v": 2}, {"v": 3}]}])" << true << true
        << QStringList{"n", "items.v"} << Rows{{"a", "1"}, {"a", "2"}, {"a", "3"}};
    // The first array varies fastest: p runs through 1 and 2 for each value of q, giving 2 x 3 = 6
    // rows.
    QTest::newRow("two arrays give every combination")
        << R"([{"p": [1, 2], "q": ["a", "b", "c"]}])" << true << true << QStringList{"p", "q"}
        << Rows{{"1", "a"}, {"2", "a"}, {"1", "b"}, {"2", "b"}, {"1", "c"}, {"2", "c"}};
    // The blank line is skipped, CRLF and LF endings may mix, and column b, first seen in the
    // second record, is empty for the first.
    QTest::newRow("JSON lines")
        << "{\"a\": 1}\r\n\r\n{\"a\": 2, \"b\": 3}\n" << false << true << QStringList{"a", "b"}
        << Rows{{"1", ""}, {"2", "3"}};
    QTest::newRow("JSON lines with record separators")
        << "\x1e{\"a\": 1}\n\x1e{\"a\": 2}\n" << false << true << QStringList{"a"}
        << Rows{{"1"}, {"2"}};
    // A dot joins the levels of nested names, so a dot inside a key becomes a hyphen and d.e
    // cannot be taken for member e of d. Null is read as the text "null", not as an empty cell.
    QTest::newRow("null, booleans, dotted key")
        << R"([{"a": null, "b": true, "c": false, "d.e": "s"}])" << false << true
        << QStringList{"a", "b", "c", "d-e"} << Rows{{"null", "true", "false", "s"}};
    QTest::newRow("escapes")
        << R"([{"s": "caf\u00e9 \"q\" \\ \/ \n\t\ud83d\ude00"}])" << false << true
        << QStringList{"s"}
        << Rows{{QString::fromUtf8("caf\xc3\xa9 \"q\" \\ / \n\t\xf0\x9f\x98\x80")}};
    QTest::newRow("empty array document") << "[]" << false << true << QStringList() << Rows();
    QTest::newRow("empty text") << "" << false << true << QStringList() << Rows();
}

void TestJsonReader::records()
{
    QFETCH(QString, text);
    QFETCH(bool, arraysAsRows);
    QFETCH(bool, ignoreEmptyRows);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    const TextReadResult result = readJson(text, jsonOptions(arraysAsRows, ignoreEmptyRows));
    QCOMPARE(result.warnings, QStringList());
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(result.dataset.header(), header);
    // Only the rows without any column, such as the empty text, expect no header.
    QCOMPARE(result.dataset.hasHeader(), !header.isEmpty());
    QCOMPARE(datasetRows(result.dataset), rows);
}

void TestJsonReader::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    QTest::newRow("third line broken")
        << "{\"a\": 1}\n{\"a\": 2}\n{\"a\": \n{\"a\": 4}\n"
        << "Error parsing JSON lines: at line 3 offset 5: unterminated object.";
    // The line is valid JSON but not an object, so the message carries the parser's text for
    // success.
    QTest::newRow("line that is no object")
        << "{\"a\": 1}\n[1, 2]\n"
        << "Error parsing JSON lines: at line 2 offset 0: no error occurred.";
    QTest::newRow("top-level number") << "5"
                                      << "Error parsing JSON lines: at line 1 offset 1: illegal value.";
    QTest::newRow("missing value after comma")
        << "[1,]" << "Error parsing JSON: object is missing after a comma at offset 4.";
    QTest::newRow("unterminated array")
        << "[{\"a\": 1}" << "Error parsing JSON: unterminated array at offset 9.";
    QTest::newRow("bad number") << "[{\"a\": -}]" << "Error parsing JSON: illegal number at offset 8.";
    // Offset 17 is the x after the closing brace. The repeated key t adds no warning of its own
    // when the text fails to parse.
    QTest::newRow("repeated key holding an array, then garbage")
        << "{\"t\":[1],\"t\":[1]}x"
        << "Error parsing JSON lines: at line 1 offset 17: garbage at the end of the document.";
    // The accented letter takes two bytes in UTF-8, so x is at offset 12; counted in characters it
    // would be 11.
    QTest::newRow("offset in bytes of UTF-8")
        << QString::fromUtf8("[{\"\xc3\xa9\": 1}, x]") << "Error parsing JSON: illegal number at offset 12.";
    QTest::newRow("unterminated string") << "[\"abc" << "Error parsing JSON: unterminated string at offset 6.";
    // Offset 7 is where 1e-400 ends, so the error belongs to the number and not to the x at offset
    // 9.
    QTest::newRow("number too small, then a bad value")
        << "[1e-400, x]" << "Error parsing JSON: illegal number at offset 7.";
    QTest::newRow("missing comma between members")
        << "{\"a\": [1, 2] \"b\": 3}" << "Error parsing JSON: unterminated object at offset 14.";
}

void TestJsonReader::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, warning);
    const TextReadResult result = readJson(text, jsonOptions(false, true));
    QCOMPARE(result.warnings, QStringList{warning});
    QCOMPARE(result.state, ItemStatus::Error);
    // A failed read leaves no partial data: the two good lines before a broken third one are
    // dropped as well.
    QVERIFY(!result.dataset.hasColumns());
    QVERIFY(result.dataset.isEmpty());
}

// Each number would change if it passed through a double: the id has more digits than a double
// holds, 1E+400 overflows, and 1.50 would lose its zero. The German default locale, with its
// decimal comma, would show up in any locale-aware formatting.
void TestJsonReader::numbersKeepTheirTextInAnyLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TextReadResult result = readJson(
        R"([{"tiny": 1e-20, "id": 123456789012345678, "price": 1.50, "zero": -0, "big": 1E+400}])",
        jsonOptions(false, true));
    // Restored before the comparisons, since a failing QCOMPARE returns at once and would leave
    // the German locale to later tests.
    QLocale::setDefault(saved);
    // Scalar keys come out sorted, not in the order of the text.
    QCOMPARE(result.dataset.header(), QStringList({"big", "id", "price", "tiny", "zero"}));
    QCOMPARE(datasetRows(result.dataset),
             Rows({{"1E+400", "123456789012345678", "1.50", "1e-20", "-0"}}));
}

void TestJsonReader::trimAndSimplify()
{
    TextReadOptions options = jsonOptions(false, true);
    options.trimWhitespace = true;
    options.simplifyWhitespace = true;
    const TextReadResult result = readJson(R"([{" k ": " a\tb\r\nc "}])", options);
    QCOMPARE(result.dataset.header(), QStringList{"k"});
    QCOMPARE(datasetRows(result.dataset), Rows({{"a b c"}}));
}

void TestJsonReader::progressReachesTheEnd()
{
    QString text = QStringLiteral("[");
    for (int i = 0; i < 2500; ++i)
        text += QStringLiteral("{\"i\": %1},").arg(i);
    text += QStringLiteral("{\"i\": 2500}]");
    QList<qint64> reports;
    // QVERIFY returns from the lambda only, so a failed check here marks the test as failed while
    // the read goes on.
    const ReadProgress progress = [&reports](qint64 done, qint64 total, qint64) {
        QVERIFY(done <= total);
        reports.append(done);
    };
    const TextReadResult result = readJson(text, jsonOptions(false, true), progress);
    // The loop writes records 0 to 2499 and the closing line adds 2500, which makes 2501.
    QCOMPARE(result.dataset.rowCount(), 2501);
    QVERIFY(reports.size() >= 25);
}

void TestJsonReader::readsFileThroughTextReader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("records.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte-order mark, which must not reach the parser as text.
    file.write("\xef\xbb\xbf[{\"name\": \"Caf\xc3\xa9\"}]");
    file.close();
    TextReadOptions options = jsonOptions(false, true);
    options.path = path;
    const TextReadResult result = readTextFile(options);
    QCOMPARE(result.state, ItemStatus::UpToDate);
    QCOMPARE(datasetRows(result.dataset), Rows({{QString::fromUtf8("Caf\xc3\xa9")}}));
    // The options still name the file, yet the header is a and not name: the text passed in is
    // read instead of the path.
    QCOMPARE(readTextContent("{\"a\": 1}", options).dataset.header(), QStringList{"a"});
}

void TestJsonReader::parserKeepsLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("first");

    QTest::newRow("exponent") << "[1.5e-7]" << true << "1.5e-7";
    // Standard JSON forbids a raw tab inside a string; this parser accepts it and keeps it.
    QTest::newRow("raw tab in string") << "[\"a\tb\"]" << true << "a\tb";
    QTest::newRow("leading zero") << "[01]" << false << "";
    QTest::newRow("bare dot") << "[1.]" << false << "";
    QTest::newRow("scalar document") << "true" << false << "";
    // The brackets balance, so it is the depth of 2000 that gets the text refused.
    QTest::newRow("deep nesting") << QString(2000, '[') + QString(2000, ']') << false << "";
    QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "[null]" << true << "null";
}

void TestJsonReader::parserKeepsLiterals()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, first);
    JsonValue value;
    QJsonParseError error;
    QCOMPARE(parseJsonDocument(text, value, error), valid);
    // Rows that must fail have no element to look at, and at(0) needs one. Each valid row is
    // therefore an array with one element.
    if (valid)
        QCOMPARE(value.children.at(0).text, first);
}

void TestJsonReader::keysOfOneName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("warning");

    // Keys are numbered in sorted order, not text order. A hyphen sorts before a dot, so a-b keeps
    // the plain name with value 2 and a.b becomes a-b.1 with value 1.
    QTest::newRow("dot and hyphen") << R"([{"a.b": 1, "a-b": 2}])" << false << QStringList{"a-b", "a-b.1"}
                                    << Rows{{"2", "1"}}
                                    << "1 key(s) give the name of another key of the same object and are read into "
                                       "numbered columns, the first 'a.b' as 'a-b.1'.";
    // Trimming turns " x-y" into a third x-y. Its leading space sorts first, so value 3 takes the
    // plain name, and 2 and 1 follow.
    QTest::newRow("three of one name, nested")
        << R"([{"o": {"x.y": 1, "x-y": 2, " x-y": 3}}])" << true << QStringList{"o.x-y", "o.x-y.1", "o.x-y.2"}
        << Rows{{"3", "2", "1"}}
        << "2 key(s) give the name of another key of the same object and are read into numbered columns, the "
           "first 'x-y' as 'x-y.1'.";
    // The number is added to the object's own key, before the member name: p-q.1.v, not p-q.v.1.
    QTest::newRow("objects whose keys clash") << R"([{"p.q": {"v": 1}, "p-q": {"v": 2}}])" << false
                                              << QStringList{"p-q.v", "p-q.1.v"} << Rows{{"2", "1"}}
                                              << "1 key(s) give the name of another key of the same object and are "
                                                 "read into numbered columns, the first 'p.q' as 'p-q.1'.";
    // Names are compared within one object only, so the nested a-b needs no number.
    QTest::newRow("the same key in two objects is no clash")
        << R"([{"a.b": 1, "c": {"a.b": 2}}])" << false << QStringList{"a-b", "c.a-b"} << Rows{{"1", "2"}} << QString();
    // A key written twice keeps its last value, as JSON parsers read it, and is told.
    QTest::newRow("repeated key keeps the last value")
        << R"([{"a": 1, "a": 2}])" << false << QStringList{"a"} << Rows{{"2"}}
        << "1 key(s) repeat a key of the same object; only the last value of each is read, the first 'a'.";
    // The count covers both levels, k and v once each; k in the second record is no repeat. The
    // last v is an array, so the column is o.v.0 and the scalar 1 is gone. The message names k,
    // although the repeated v comes earlier in the text.
    QTest::newRow("a key twice in one object, and nested")
        << R"([{"k": 1, "o": {"v": 1, "v": [2]}, "k": 3}, {"k": 4}])" << false << QStringList{"k", "o.v.0"}
        << Rows{{"3", "2"}, {"4", ""}}
        << "2 key(s) repeat a key of the same object; only the last value of each is read, the first 'k'.";
}

// Keys that become one name lose no value: the later ones are numbered.
void TestJsonReader::keysOfOneName()
{
    QFETCH(QString, text);
    QFETCH(bool, trim);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, warning);
    TextReadOptions options = jsonOptions(false, true);
    options.trimWhitespace = trim;
    const TextReadResult result = readJson(text, options);
    QCOMPARE(result.dataset.header(), header);
    QCOMPARE(datasetRows(result.dataset), rows);
    // An empty warning cell stands for no warnings at all, not for one empty message.
    QCOMPARE(result.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
}

DARTFOLD_TEST_GUILESS_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
