/*
 * Compares the YAML text for single values and for small datasets with the exact characters
 * expected, then lets Python's yaml module read a written file back. A table of strings goes
 * through yamlValue one at a time; whole documents go through writeYaml into a stream, with
 * comment text and line endings chosen per call. The last test needs Python and is skipped without
 * it.
 */
#include "io/yamlwriter.h"
#include "structuredtesting.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

using namespace structured;

class TestYamlWriter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs scalars once for each row that scalars_data adds, since the names differ by the
    // _data suffix alone.
    void scalars_data();
    void scalars();
    void document();
    void readBackByPython();
};

void TestYamlWriter::scalars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("plain") << "plain text" << "plain text";
    QTest::newRow("apostrophe") << "it's" << "'it''s'";
    // YAML knows backslash escapes in double quotes alone, so control characters force that style,
    // while an apostrophe is simply doubled inside single quotes.
    QTest::newRow("line break") << "a\nb" << "\"a\\nb\"";
    QTest::newRow("carriage return") << "a\rb" << "\"a\\rb\"";
    QTest::newRow("tab") << "a\tb" << "\"a\\tb\"";
    QTest::newRow("control character") << "a\x01" << "\"a\\u0001\"";
    QTest::newRow("quotes and backslash in double quotes") << "\"\\\n" << "\"\\\"\\\\\\n\"";
    // Left bare, these words and the number and date forms below would load as booleans, nulls,
    // numbers or dates instead of text.
    QTest::newRow("yes") << "yes" << "'yes'";
    QTest::newRow("Off") << "Off" << "'Off'";
    QTest::newRow("null") << "null" << "'null'";
    QTest::newRow("tilde") << "~" << "'~'";
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("1.0") << "1.0" << "'1.0'";
    QTest::newRow("007") << "007" << "'007'";
    QTest::newRow("date") << "2024-01-31" << "'2024-01-31'";
    QTest::newRow("colon space") << "a: b" << "'a: b'";
    QTest::newRow("colon at end") << "a:" << "'a:'";
    // A colon separates key and value when a blank or the line end follows, so this one may stay
    // bare.
    QTest::newRow("colon inside") << "a:b" << "a:b";
    QTest::newRow("hash") << "#x" << "'#x'";
    QTest::newRow("space hash") << "x #y" << "'x #y'";
    QTest::newRow("hash inside") << "x#y" << "x#y";
    QTest::newRow("dash space") << "- x" << "'- x'";
    QTest::newRow("flow sequence") << "[x]" << "'[x]'";
    QTest::newRow("leading blank") << " a" << "' a'";
    QTest::newRow("trailing blank") << "a " << "'a '";
    QTest::newRow("double quotes") << "say \"hi\"" << "'say \"hi\"'";
    QTest::newRow("backslash") << "back\\slash" << "'back\\slash'";
    QTest::newRow("non-ASCII letters") << "caf\u00e9" << "caf\u00e9";
}

void TestYamlWriter::scalars()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(yamlValue(text), written);
}

void TestYamlWriter::document()
{
    const Dataset dataset = makeDataset({"name", "a:b"}, {{"it's", ""}, {"Ann", "x"}});
    Output output;
    writeYaml(output.stream(), dataset, false, "UTF-8", 2, "made\nby a test", LineEnding::Unix,
              nullptr);
    // The key a:b is quoted here, although the table leaves the same text bare as a value.
    QCOMPARE(output.text(), QStringLiteral("#made\n#by a test\n---\n"
                                           "-\n  name: 'it''s'\n  'a:b': ''\n"
                                           "-\n  name: Ann\n  'a:b': x\n"));

    Output numbered;
    writeYaml(numbered.stream(), makeDataset({}, {{"1", "yes"}}), false, "UTF-8", 2, QString(),
              LineEnding::Windows, nullptr);
    // Without header names the keys become value1 and value2, counted from 1.
    QCOMPARE(numbered.text(), QStringLiteral("---\r\n-\r\n  value1: '1'\r\n  value2: 'yes'\r\n"));
}

void TestYamlWriter::readBackByPython()
{
    if (!hasPython())
        QSKIP("/usr/bin/python3 is missing");
    const QStringList values = awkwardValues();
    Rows rows;
    for (const QString &value : values)
        rows.append({value, value});
    // The column name yes is deliberate: written bare, it would load as True and fail the script's
    // check for text keys.
    const Dataset dataset = makeDataset({"text", "yes"}, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.yaml");
    {
        // At the end of this block the stream is destroyed before the file, which flushes and
        // closes it before Python opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        writeYaml(stream, dataset, true, "UTF-8", 2, "a comment: #1\nsecond line", LineEnding::Windows,
                  nullptr);
    }
    bool ok = false;
    // json.dumps escapes non-ASCII characters by default, so the output does not depend on
    // Python's console encoding.
    const QByteArray out = runPython(
        "import json, sys, yaml\n"
        "with open(sys.argv[1], encoding='utf-8-sig') as f:\n"
        "    records = yaml.safe_load(f)\n"
        "for record in records:\n"
        "    for key, value in record.items():\n"
        "        if not isinstance(key, str) or not isinstance(value, str):\n"
        "            raise SystemExit('not text: %r: %r' % (key, value))\n"
        "sys.stdout.write(json.dumps(records))\n",
        path, &ok);
    QVERIFY(ok);
    const QJsonArray records = QJsonDocument::fromJson(out).array();
    QCOMPARE(records.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        QCOMPARE(record.value("text").toString(), values.at(i));
        QCOMPARE(record.value("yes").toString(), values.at(i));
    }
}

DARTFOLD_TEST_GUILESS_MAIN(TestYamlWriter)
#include "tst_yamlwriter.moc"
