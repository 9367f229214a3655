#include "io/vcardwriter.h"
#include "structuredtesting.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

using namespace structured;

class TestVCardWriter : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void cards();
    void readBackByPython();
};

void TestVCardWriter::values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("colon kept") << "a:b" << "a:b";
    QTest::newRow("comma, semicolon, backslash") << "a,b;c\\d" << "a\\,b\\;c\\\\d";
    QTest::newRow("every line break") << "l1\r\nl2\rl3\nl4" << "l1\\nl2\\nl3\\nl4";
    QTest::newRow("trimmed") << "  x  " << "x";
    QTest::newRow("empty") << "" << "";
}

void TestVCardWriter::values()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(vCardValue(text), written);
}

void TestVCardWriter::cards()
{
    const Dataset dataset =
        makeDataset({"FN", "VERSION", "TEL;TYPE=CELL"}, {{"Ann", "2.1", "1"}, {"Bob", "", ""}});
    Output output;
    writeVCard(output.stream(), dataset, false, "UTF-8", LineEnding::Windows, nullptr);
    QCOMPARE(output.text(), QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=CELL:1\r\n"
                                           "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\n"
                                           "TEL;TYPE=CELL:\r\nEND:VCARD\r\n"));

    Output numbered;
    writeVCard(numbered.stream(), makeDataset({}, {{"x", "y"}}), false, "UTF-8", LineEnding::Unix,
               nullptr);
    QCOMPARE(numbered.text(),
             QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nvalue1:x\nvalue2:y\nEND:VCARD\n"));
}

void TestVCardWriter::readBackByPython()
{
    if (!hasPython())
        QSKIP("/usr/bin/python3 is missing");
    const QStringList values = awkwardValues();
    Rows rows;
    for (const QString &value : values)
        rows.append({value});
    const Dataset dataset = makeDataset({"NOTE"}, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.vcf");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        writeVCard(stream, dataset, false, "UTF-8", LineEnding::Windows, nullptr);
    }
    // A reader of vCard 3.0 as its standard describes it: lines end in CR LF,
    // the value follows the first colon, and \\, \, \; \n are the escapes.
    bool ok = false;
    const QByteArray out = runPython(
        "import json, re, sys\n"
        "data = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
        "data = re.sub('\\r\\n[ \\t]', '', data)\n"
        "cards, card = [], None\n"
        "for line in data.split('\\r\\n'):\n"
        "    if line == 'BEGIN:VCARD': card = {}\n"
        "    elif line == 'END:VCARD': cards.append(card); card = None\n"
        "    elif line:\n"
        "        name, value = line.split(':', 1)\n"
        "        value = re.sub(r'\\\\([\\\\,;nN])', lambda m: '\\n' if m.group(1) in 'nN' else m.group(1), value)\n"
        "        card[name] = value\n"
        "sys.stdout.write(json.dumps(cards))\n",
        path, &ok);
    QVERIFY(ok);
    const QJsonArray cards = QJsonDocument::fromJson(out).array();
    QCOMPARE(cards.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        QString expected = values.at(i).trimmed();
        expected.replace("\r\n", "\n").replace('\r', '\n');
        QCOMPARE(cards.at(i).toObject().value("VERSION").toString(), QStringLiteral("3.0"));
        QCOMPARE(cards.at(i).toObject().value("NOTE").toString(), expected);
    }
}

DARTFOLD_TEST_GUILESS_MAIN(TestVCardWriter)
#include "tst_vcardwriter.moc"
