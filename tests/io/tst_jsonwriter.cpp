/*
 * Checks the JSON writer on small datasets, either by comparing its text to the character or by
 * reading that text back. Most tests go through writeToText, which calls writeJson with fixed
 * settings and gathers text, issues and warnings in one JsonWritten; escaping tests jsonEscaped
 * alone. The last two tests read the output back, one with Python's json module and one with the
 * program's own readJson. In the table-driven tests a _data slot fills the rows that its partner
 * then fetches.
 */
#include "io/jsonreader.h"
#include "io/jsonwriter.h"
#include "io/textreadoptions.h"
#include "structuredtesting.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

using namespace structured;
Q_DECLARE_METATYPE(JsonColumnTypes)

namespace {

struct JsonWritten
{
    QString text;
    // Can be larger than issueTexts.size(): counting goes on after the texts stop at five.
    int issueCount = 0;
    QStringList issueTexts;
    QStringList warnings;
};

// Leaving out guessed marks no column as guessed, so a value that does not fit its type becomes
// null and an issue, as for a type set by hand. Line endings default to a bare \n, which lets the
// tests split the text into lines.
JsonWritten writeToText(const Dataset &dataset, const JsonColumnTypes &types,
                        bool removeEmpty = false, LineEnding lineEnding = LineEnding::Unix,
                        const GuessedColumns &guessed = GuessedColumns())
{
    Output output;
    JsonWritten written;
    writeJson(output.stream(), dataset, types, false, "UTF-8", 2, removeEmpty, lineEnding,
              &written.issueCount, &written.issueTexts, &written.warnings, nullptr, WrittenPart::Document, guessed);
    written.text = output.text();
    return written;
}

} // namespace

class TestJsonWriter : public QObject
{
    Q_OBJECT

private slots:
    void example();
    void emptyDataset();
    void valueTypes_data();
    void valueTypes();
    void guessedTypesHoldToTheGuess_data();
    void guessedTypesHoldToTheGuess();
    void issueTextsStopAtFive();
    void escaping_data();
    void escaping();
    void collidingColumns_data();
    void collidingColumns();
    void removeEmptyRecords();
    void readBackByPython();
    void readBackByOwnReader();
};

void TestJsonWriter::example()
{
    // The dots nest: name.first and name.last share the part before the dot, so they become two
    // members of one object called name. Just column 0 has a type, hence 7 without quotes and the
    // names with them.
    const Dataset dataset =
        makeDataset({"id", "name.first", "name.last"}, {{"7", "Ann", "Lee"}});
    const JsonWritten written = writeToText(dataset, {{0, JsonValueType::Number}});
    QCOMPARE(written.text, QStringLiteral("[\n"
                                          "  {\n"
                                          "    \"id\": 7,\n"
                                          "    \"name\": {\n"
                                          "      \"first\": \"Ann\",\n"
                                          "      \"last\": \"Lee\"\n"
                                          "    }\n"
                                          "  }\n"
                                          "]\n"));
    QCOMPARE(written.issueCount, 0);
}

void TestJsonWriter::emptyDataset()
{
    // No records still make a valid document: an empty array on two lines. The chosen line ending
    // follows both brackets, the last one included.
    const Dataset dataset = makeDataset({"a"}, {});
    QCOMPARE(writeToText(dataset, {}, false, LineEnding::Windows).text, QStringLiteral("[\r\n]\r\n"));
}

void TestJsonWriter::valueTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("issue");

    const int boolean = int(JsonValueType::Boolean);
    const int number = int(JsonValueType::Number);
    const int raw = int(JsonValueType::RawData);
    QTest::newRow("TRUE") << boolean << "TRUE" << "true" << "";
    QTest::newRow("false with spaces") << boolean << " false " << "false" << "";
    // With a type set by hand 2 is taken as true; in a guessed column the same 2 stays a string,
    // see guessedTypesHoldToTheGuess_data.
    QTest::newRow("2 is true") << boolean << "2" << "true" << "";
    QTest::newRow("Yes") << boolean << "Yes" << "null" << "'Yes' not of type Boolean in column 1.";
    QTest::newRow("empty boolean") << boolean << "" << "null" << "'' not of type Boolean in column 1.";
    // Leading zeros and a point without digits after it are not in JSON's number grammar, so 007
    // and 1. cannot be copied out as they stand.
    QTest::newRow("007") << number << "007" << "null" << "'007' not of type Number in column 1.";
    QTest::newRow("1.") << number << "1." << "null" << "'1.' not of type Number in column 1.";
    QTest::newRow("-0.5e3") << number << "-0.5e3" << "-0.5e3" << "";
    QTest::newRow("number with blanks") << number << " 12 " << "12" << "";
    // Needs the digits copied, not passed through a double: past 2^53 not every integer fits, and
    // this one would come back ending in 680 instead of 678.
    QTest::newRow("18 digits") << number << "123456789012345678" << "123456789012345678" << "";
    QTest::newRow("empty number") << number << "" << "null" << "'' not of type Number in column 1.";
    QTest::newRow("raw object") << raw << "{\"x\": [1, 2]}" << "{\"x\": [1, 2]}" << "";
    // Unlike an empty Boolean or Number, an empty raw cell gives null without an issue.
    QTest::newRow("empty raw is null") << raw << "" << "null" << "";
    QTest::newRow("raw that is no JSON") << raw << "abc" << "null"
                                         << "'abc' not of type Raw data in column 1.";
    QTest::newRow("automatic is a string") << int(JsonValueType::Automatic) << "1" << "\"1\"" << "";
}

void TestJsonWriter::valueTypes()
{
    QFETCH(int, type);
    QFETCH(QString, cell);
    QFETCH(QString, written);
    QFETCH(QString, issue);
    const Dataset dataset = makeDataset({"v"}, {{cell}});
    const JsonWritten result = writeToText(dataset, {{0, toJsonValueType(type)}});
    // With one column and one record the lines are [, {, the member, so the member is at index 2;
    // with no member after it, it ends without a comma.
    QCOMPARE(result.text.split('\n').at(2), QStringLiteral("    \"v\": ") + written);
    QCOMPARE(result.issueTexts, issue.isEmpty() ? QStringList() : QStringList{issue});
    QCOMPARE(result.issueCount, issue.isEmpty() ? 0 : 1);
    QVERIFY(!QJsonDocument::fromJson(result.text.toUtf8()).isNull());
}

void TestJsonWriter::guessedTypesHoldToTheGuess_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("issues");

    const int boolean = int(JsonValueType::Boolean);
    const int number = int(JsonValueType::Number);
    const auto notRead = [](const char *type) {
        return QStringLiteral("1 value(s) in column 'v' did not read as %1 and were written as strings, first in "
                              "row 2.")
            .arg(QLatin1String(type));
    };
    QTest::newRow("true") << boolean << " True " << "true" << "" << 0;
    QTest::newRow("2 is no truth value") << boolean << "2" << "\"2\"" << notRead("Boolean") << 0;
    QTest::newRow("-1 is no truth value") << boolean << "-1" << "\"-1\"" << notRead("Boolean") << 0;
    QTest::newRow("yes") << boolean << "yes" << "\"yes\"" << notRead("Boolean") << 0;
    // An empty cell is counted as an issue but gives no warning, the reverse of the misfits above.
    QTest::newRow("empty boolean") << boolean << "" << "null" << "" << 1;
    QTest::newRow("a number") << number << "-0.5e3" << "-0.5e3" << "" << 0;
    QTest::newRow("007") << number << "007" << "\"007\"" << notRead("Number") << 0;
    QTest::newRow("20 digits") << number << "12345678901234567890" << "12345678901234567890" << "" << 0;
    QTest::newRow("n/a") << number << "n/a" << "\"n\\/a\"" << notRead("Number") << 0;
    QTest::newRow("empty number") << number << "" << "null" << "" << 1;
}

// In a guessed column a value that does not fit is kept as a string and
// told; only an empty value is null, as in a column typed by hand.
void TestJsonWriter::guessedTypesHoldToTheGuess()
{
    QFETCH(int, type);
    QFETCH(QString, cell);
    QFETCH(QString, written);
    QFETCH(QString, warning);
    QFETCH(int, issues);
    // Row 1 holds a value that fits the type and row 2 the cell under test. So the expected
    // warning can have its count of 1 and its row 2 fixed in notRead.
    const QString first = type == int(JsonValueType::Boolean) ? QStringLiteral("false") : QStringLiteral("1");
    const Dataset dataset = makeDataset({"v"}, {{first}, {cell}});
    const JsonWritten result = writeToText(dataset, {{0, toJsonValueType(type)}}, false, LineEnding::Unix, {0});
    // Index 5 is the second record's member, after [, {, the first member, the closing brace with
    // its comma, and {.
    QCOMPARE(result.text.split('\n').at(5), QStringLiteral("    \"v\": ") + written);
    QCOMPARE(result.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(result.issueCount, issues);
    QVERIFY(!QJsonDocument::fromJson(result.text.toUtf8()).isNull());
}

void TestJsonWriter::issueTextsStopAtFive()
{
    Rows rows;
    for (int i = 0; i < 8; ++i)
        rows.append({QStringLiteral("x%1").arg(i), QStringLiteral("ok")});
    const Dataset dataset = makeDataset({"n", "b"}, rows);
    const JsonWritten result =
        writeToText(dataset, {{0, JsonValueType::Number}, {1, JsonValueType::Boolean}});
    // 8 rows with 2 misfits each give 16 issues. They are met row by row, so the text at index 1
    // is from the first row's second column, not from the second row.
    QCOMPARE(result.issueCount, 16);
    QCOMPARE(result.issueTexts.size(), 5);
    QCOMPARE(result.issueTexts.at(1), QStringLiteral("'ok' not of type Boolean in column 2."));
}

void TestJsonWriter::escaping_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("slash") << "a/b" << "a\\/b";
    QTest::newRow("quote and backslash") << "\"\\" << "\\\"\\\\";
    QTest::newRow("named controls") << "\b\f\n\r\t" << "\\b\\f\\n\\r\\t";
    QTest::newRow("start of heading") << "\x01" << "\\u0001";
    QTest::newRow("unit separator") << "\x1f" << "\\u001f";
    QTest::newRow("non-ASCII kept") << "caf\u00e9" << "caf\u00e9";
}

void TestJsonWriter::escaping()
{
    QFETCH(QString, cell);
    QFETCH(QString, escaped);
    QCOMPARE(jsonEscaped(cell), escaped);
}

void TestJsonWriter::collidingColumns_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("removeEmpty");
    QTest::addColumn<QStringList>("warnings");

    // A member a is either a string or an object. When a row has a value in both a and a.b, the
    // object is written and a's value is counted here; two such rows make %1 equal 2.
    const QString lost = QStringLiteral(
        "%1 value(s) of column 'a' not written: JSON cannot hold a value and the members of the "
        "columns below it ('a.…') in one member.");
    QTest::newRow("a beside a.b") << QStringList{"a", "a.b"} << Rows{{"1", "2"}, {"3", "4"}}
                                  << false << QStringList{lost.arg(2)};
    QTest::newRow("empty a loses nothing") << QStringList{"a", "a.b"} << Rows{{"", "2"}} << false
                                           << QStringList();
    // With empty values removed, a.b leaves no object behind, so a can hold its 1 and nothing is
    // lost.
    QTest::newRow("a.b removed as empty: a is a value")
        << QStringList{"a", "a.b"} << Rows{{"1", ""}} << true << QStringList();
}

void TestJsonWriter::collidingColumns()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(bool, removeEmpty);
    QFETCH(QStringList, warnings);
    const JsonWritten result = writeToText(makeDataset(header, rows), {}, removeEmpty);
    QCOMPARE(result.warnings, warnings);
    QVERIFY(!QJsonDocument::fromJson(result.text.toUtf8()).isNull());
}

void TestJsonWriter::removeEmptyRecords()
{
    // The empty b goes, and so do the two records with nothing left in them. No comma may follow
    // the first record, though more rows come after it in the dataset.
    const Dataset dataset = makeDataset({"a", "b"}, {{"1", ""}, {"", ""}, {"", ""}});
    const JsonWritten result = writeToText(dataset, {}, true);
    QCOMPARE(result.text, QStringLiteral("[\n  {\n    \"a\": \"1\"\n  }\n]\n"));
}

void TestJsonWriter::readBackByPython()
{
    if (!hasPython())
        QSKIP("/usr/bin/python3 is missing");
    const QStringList values = awkwardValues();
    Rows rows;
    for (const QString &value : values)
        rows.append({value, value, "12", "{\"k\": [true, null]}", ""});
    const Dataset dataset =
        makeDataset({"text", "nested.text", "number", "raw", "sp ace/\"q\""}, rows);
    // Column 4 is empty in each row. As raw data it gives null without an issue, which keeps the
    // count at 0 below; its name, with slash and quotes, tries the escaping of member names.
    const JsonColumnTypes types{{2, JsonValueType::Number},
                                {3, JsonValueType::RawData},
                                {4, JsonValueType::RawData}};
    QTemporaryDir dir;
    const QString path = dir.filePath("out.json");
    {
        // The inner block ends before Python runs: the stream is destroyed first and flushes, then
        // the file closes. Without it Python could read a file still missing its buffered end.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        int issues = 0;
        writeJson(stream, dataset, types, true, "UTF-8", 2, false, LineEnding::Windows, &issues,
                  nullptr, nullptr, nullptr);
        QCOMPARE(issues, 0);
    }
    bool ok = false;
    // utf-8-sig drops a byte-order mark if there is one. json.dumps escapes non-ASCII characters
    // by default, so what comes back does not depend on the encoding of Python's output.
    const QByteArray out = runPython(
        "import json, sys\n"
        "with open(sys.argv[1], encoding='utf-8-sig') as f:\n"
        "    records = json.load(f)\n"
        "sys.stdout.write(json.dumps(records))\n",
        path, &ok);
    QVERIFY(ok);
    const QJsonArray records = QJsonDocument::fromJson(out).array();
    QCOMPARE(records.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        QCOMPARE(record.value("text").toString(), values.at(i));
        QCOMPARE(record.value("nested").toObject().value("text").toString(), values.at(i));
        QCOMPARE(record.value("number").toInt(), 12);
        QCOMPARE(record.value("raw").toObject().value("k").toArray().at(0).toBool(), true);
        QVERIFY(record.contains("sp ace/\"q\""));
        QVERIFY(record.value("sp ace/\"q\"").isNull());
    }
}

void TestJsonWriter::readBackByOwnReader()
{
    const QStringList values = awkwardValues();
    Rows rows;
    for (const QString &value : values)
        rows.append({value, "1e-20", value});
    // 1e-20 in a Number column must return in the same spelling; b.c and b.d leave as one object
    // and come back as two dotted columns.
    const Dataset dataset = makeDataset({"a", "b.c", "b.d"}, rows);
    const JsonWritten written = writeToText(dataset, {{1, JsonValueType::Number}});
    TextReadOptions options;
    options.ignoreEmptyRows = true;
    const TextReadResult read = readJson(written.text, options);
    QCOMPARE(read.dataset.header(), QStringList({"a", "b.c", "b.d"}));
    QCOMPARE(datasetRows(read.dataset), rows);
}

DARTFOLD_TEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
